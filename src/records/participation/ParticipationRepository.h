#pragma once

#include "OkresUczestnictwa.h"
#include "RokSzkolny.h"

#include <QDate>
#include <QList>
#include <QString>
#include <QTime>
#include <optional>

class IConfiguration;

namespace fdb {
class Transaction;
}

// A period of a child in a group (DZIECIGRUPY) with what was declared for it.
struct ParticipationRecord
{
    int idDzieciGrupy = 0; // 0 until it is saved
    int idDziecka = 0;
    int idGrupy = 0;
    QDate uczestniczyOd;
    QDate uczestniczyDo;
    int ktoryRok = 1; // which year of the child's stay in the facility
    QString przyczynaWypisania;
    QString uwagi;
    int kwalifikacjaGodzin = 8; // declared hours a day
    bool kwalifikacjaSniadanie = true;
    bool kwalifikacjaObiad = true;
    bool kwalifikacjaPodwieczorek = false;
    QString numerUmowy;
    QString nazwaGrupy; // read with the list, never written

    ParticipationPeriod okres() const { return {idDzieciGrupy, idGrupy, uczestniczyOd, uczestniczyDo}; }
    bool operator==(const ParticipationRecord &) const = default;
};

// The start and end time of a group's day.
struct GroupHours
{
    QTime od;
    QTime do_;
    bool operator==(const GroupHours &) const = default;
};

// The participation periods in the transaction the caller gives. Throws fdb::DbError for what the
// database refuses and RecordRefusedError (the Polish text the window shows) for what the rules
// refuse; nothing is written when it throws.
class ParticipationRepository
{
public:
    explicit ParticipationRepository(fdb::Transaction &tr) : m_tr(tr) { }

    // The child's periods with their group's name, by start; with `naDzien` only the period
    // covering that day.
    QList<ParticipationRecord> list(int idDziecka, std::optional<QDate> naDzien = std::nullopt) const;
    std::optional<ParticipationRecord> load(int idDzieciGrupy) const;
    // The child's period ending last (the one the next period follows).
    std::optional<ParticipationRecord> latest(int idDziecka) const;
    // How many periods the child has.
    int count(int idDziecka) const;

    // The group the child attends on a day (the first period covering it, other than the period
    // `pominKlucz`), -1 when none.
    int groupOnDay(int idDziecka, const QDate &dzien, int pominKlucz = 0) const;
    // The group's hours; both 00:00 for a group that is not there, or with `domyslne` the
    // settings' free hours ("Godziny bezpłatne od"/"do") instead. A time left empty is 00:00.
    GroupHours groupHours(int idGrupy, IConfiguration *domyslne = nullptr) const;

    // What an admission proposes: the child, `idGrupy` (0: none yet), the whole `rokSzkolny`, the
    // next year of stay (periods + 1), 8 hours with breakfast and lunch.
    ParticipationRecord admissionDefaults(int idDziecka, int idGrupy,
                                          const TWybranyZakresDat &rokSzkolny) const;

    // Inserts a period without a key (its key from GEN_DZIECIGRUPY_ID is set in `r`), updates one
    // with a key. Refused as the participation dialog refuses it (SprawdzOkresUczestnictwa): the end
    // before the start, a day in common with any other period of the child, no group; then no
    // child ("Proszę wybrać dziecko.").
    int save(ParticipationRecord &r);
    // The bulk admission's write: the period of the same child with the same first and last day is
    // overwritten, otherwise a new one is inserted (a second run adds nothing). Refused when it
    // has a day in common with any other period of the child. Returns the key.
    int saveMatchingPeriod(ParticipationRecord &r);
    void remove(int idDzieciGrupy);

    // A transfer to `idNowejGrupy` on `dataZakonczenia`: the period ends that day with the reason
    // and a copy of it in the new group runs from the next day to the old end, without a reason.
    // Refused with the dialog's texts (PrzeniesDoGrupy). Returns the new period's key.
    int transfer(int idDzieciGrupy, const QDate &dataZakonczenia, int idNowejGrupy, const QString &przyczyna);
    // A discharge: the period ends on `dataZakonczenia` (strictly inside it) with the reason.
    void discharge(int idDzieciGrupy, const QDate &dataZakonczenia, const QString &przyczyna);

private:
    ParticipationRecord loadExisting(int idDzieciGrupy) const;
    QList<ParticipationPeriod> periodsOf(int idDziecka) const;
    void write(ParticipationRecord &r);

    fdb::Transaction &m_tr;
};
