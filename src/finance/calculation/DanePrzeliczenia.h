#pragma once

#include "core/Money.h"
#include "finance/CalculationMonth.h"
#include "finance/fees/KodyOplat.h"

#include <QDate>
#include <QDateTime>
#include <QList>
#include <QString>
#include <QTime>
#include <optional>

// The rows the monthly calculation reads, as plain values. An integer column read as null is
// 0 (as the calculation always took it); codes are their enumerations (KodyOplat.h), and a 0/1
// column whose null must match neither 0 nor 1 is an optional.

struct GuardianData
{
    int id = 0;
    QString nazwisko; // NAZWISKOOPIEKUNA
};

struct ChildData
{
    int id = 0;
    int idOpiekuna = 0;
    QString imie;
    QString nazwiskoImie;
};

struct FeeTypeData
{
    int id = 0;
    QString nazwa;
    QString nazwaZwrotu;
    RodzajOplaty rodzajOplaty = RodzajOplaty::Oplata;
    SposobNaliczania sposobNaliczania = SposobNaliczania::Miesieczny;
    int dzienPlatnosci = 0;
    std::optional<bool> platneZGory; // none: charged neither in advance nor in arrears
    std::optional<bool> zwrotPlatnyZGory; // none: never refunded
    SposobZwrotu sposobZwrotu = SposobZwrotu::Brak;
    int idKategorii = 0;
    int idKategoriiZwrotu = 0;
};

// A DZIECIOPLATY row: a fee assignment (idTypuOplaty > 0) or an activity enrolment.
struct AssignmentData
{
    int id = 0;
    int idDziecka = 0;
    int idTypuOplaty = 0;
    int idZajec = 0;
    Money oplata;
    bool oplataNull = true;
    Money zwrot;
    Money procentZwrotu;
    QString sposobZwrotu; // activities: the tier list
    bool sposobZwrotuNull = true;
    int zwrotRozszerzony = 0;
    bool zwrotRozszerzonyNull = true;
    QTime darmoweOd{0, 0};
    QTime darmoweDo{0, 0};
    QDateTime uczeszczaOd; // null: never covers a month
    QDateTime uczeszczaDo;
    int placZaliczkami = 0;

    // Valid for the whole month: from its first moment to its last.
    bool pokrywa(const CalculationMonth &m) const
    {
        return uczeszczaOd.isValid() && uczeszczaDo.isValid() && uczeszczaOd <= m.poczatek()
            && uczeszczaDo >= m.koniec();
    }
};

struct ActivityData
{
    int id = 0;
    QString nazwa;
    SposobNaliczaniaZajec sposobNaliczania = SposobNaliczaniaZajec::Miesiecznie;
    std::optional<bool> platneZGory; // none: charged neither in advance nor in arrears
    int dzienPlatnosci = 1; // null reads as 1
    bool odbywajaSieWSwieta = false; // held on public holidays (null: not held)
    bool zwrotZaNieobecnosc = false; // the child's absence is refunded (null: not refunded)
    int idKategorii = 0;
    int idKategoriiZwrotu = 0;
    bool aktywne = false; // USUNIETY = 0; archived (or null) is never charged
    QList<int> dniTerminow; // DZIENTYGODNIA of every term (1 = Sunday ... 7 = Saturday)
};

struct ParticipationData
{
    int idGrupy = 0;
    QDate od;
    QDate do_;
    int deklarowaneGodziny = 0; // KWALIFIKACJAGODZIN, null reads as 0

    bool obejmuje(const QDate &d) const { return od.isValid() && do_.isValid() && od <= d && d <= do_; }
};

struct CalculationGroupHours
{
    QTime start{0, 0};
    QTime koniec{0, 0};
};

struct JournalEntry
{
    QDate data;
    int nieobecny = 0;
    QTime przyjscie; // null when not recorded
    QTime wyjscie;

    // A present day whose times are not known: a time missing, or both 00:00 as the journal
    // filler leaves them before anyone records the real ones.
    bool brakCzasow() const
    {
        return przyjscie.isNull() || wyjscie.isNull() || (przyjscie == QTime(0, 0) && wyjscie == QTime(0, 0));
    }
};
