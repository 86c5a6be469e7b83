#pragma once

#include <QDate>
#include <QList>
#include <QString>
#include <optional>

// One period of a child in a group (a row of DZIECIGRUPY): from its first to its last day, both
// included.
struct ParticipationPeriod
{
    qint64 id = 0; // 0: not stored yet
    int idGrupy = 0;
    QDate od;
    QDate do_;

    bool obejmuje(const QDate &dzien) const { return dzien >= od && dzien <= do_; }
    // Any day in common, at the ends or inside.
    bool nakladaSie(const ParticipationPeriod &inny) const { return od <= inny.do_ && inny.od <= do_; }
};

// What refuses a period in the participation dialog, in the order it is checked: the end before
// the start, a day in common with another period of the same child (a child attends one group at
// a time), no group. Nothing when the period may be stored. `inne` may hold the period itself
// (the same key is skipped).
std::optional<QString> sprawdzOkresUczestnictwa(const ParticipationPeriod &okres,
                                                const QList<ParticipationPeriod> &inne);

// A transfer to another group on `dataZakonczenia`: the period ends that day and a new one in
// the new group starts the next day and ends where the old one did.
struct CarryOver
{
    ParticipationPeriod zakonczony;
    ParticipationPeriod nowy;
};

// The end date a transfer or a discharge may set: strictly inside the period (on its first or last
// day the period would end where it is). Nothing when it may; otherwise "Data zakończenia
// uczestnictwa/wypisania musi być w zakresie od <second day> do <day before the last>".
std::optional<QString> sprawdzDateZakonczenia(const ParticipationPeriod &okres, const QDate &dataZakonczenia);

// Refuses a day that is not strictly inside the period (a transfer on its first or last day would
// leave an empty period) with the dialog's message, and no group with "Nie wybrano nowej grupy".
struct CarryOverResult
{
    std::optional<CarryOver> przeniesienie;
    QString blad;
};
CarryOverResult przeniesDoGrupy(const ParticipationPeriod &okres, const QDate &dataZakonczenia,
                                int idNowejGrupy);

// The group a child attends on a day, from its periods (0: none).
int grupaWDniu(const QList<ParticipationPeriod> &okresy, const QDate &dzien);
