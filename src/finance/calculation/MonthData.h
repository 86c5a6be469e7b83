#pragma once

#include "DanePrzeliczenia.h"
#include "attendance/calendar/Kalendarz.h"

#include <QHash>
#include <memory>
#include <optional>

// Everything the fee and activity steps read for one calculated month C (and its previous
// month P), read once per month instead of once per child, day or activity date. The ledger
// and the advances are not here: the steps that read them see their own writes.
class MonthData
{
public:
    explicit MonthData(const CalculationMonth &biezacy);

    const CalculationMonth &biezacy() const { return m_c; }
    const CalculationMonth &poprzedni() const { return m_p; }

    // Calendar over P and C.
    void ustawKalendarz(std::unique_ptr<WorkingDayCalendar> kalendarz);
    // Rows of SWIETA with DZIENROBOCZY = 1 in a month (P or C).
    int dniRobocze(const CalculationMonth &m) const;
    // SWIETO = 1 on a date of P or C.
    bool swieto(const QDate &data) const;

    // Dictionaries.
    QList<GuardianData> opiekunowie;
    QHash<int, FeeTypeData> typyOplat;
    QHash<int, ActivityData> zajecia;
    QHash<int, CalculationGroupHours> grupy;

    // Per child (active children of the guardians being calculated).
    QHash<int, QList<ChildData>> dzieciOpiekuna; // by guardian, in key order
    QHash<int, QList<AssignmentData>> przydzialy; // by child, in key order
    QHash<int, QList<ParticipationData>> uczestnictwa; // by child, in key order
    QHash<int, QList<JournalEntry>> dziennik; // by child, P and C, by date
    QHash<int, QList<QPair<int, QDate>>> odliczenia; // by child: (assignment, date) with ZWROT = 1
    QHash<QPair<int, QDate>, int> okienka; // (activity, date) -> cancellations

    const FeeTypeData *typOplaty(int id) const;
    const ActivityData *zajeciaDodatkowe(int id) const;

    // The child's group on a date: the first participation covering it, -1 when none.
    int grupaWDniu(int idDziecka, const QDate &data) const;
    // Declared hours of stay on a date (0 when none).
    int deklarowaneGodziny(int idDziecka, const QDate &data) const;
    // Start and end of a group; both 00:00 when there is no such group.
    CalculationGroupHours godzinyGrupy(int idGrupy) const;

    // Journal rows of the child in a month, and the days it was absent.
    QList<JournalEntry> wpisy(int idDziecka, const CalculationMonth &m) const;
    int nieobecnosci(int idDziecka, const CalculationMonth &m) const;
    bool nieobecny(int idDziecka, const QDate &data) const;
    // Days of a month marked for a refund of the assignment.
    int dniDoZwrotu(int idDziecka, int idDzieciOplaty, const CalculationMonth &m) const;
    // Cancellations of an activity on a date.
    int liczbaOkienek(int idZajec, const QDate &data) const
    {
        return okienka.value(qMakePair(idZajec, data));
    }

private:
    const ParticipationData *uczestnictwoWDniu(int idDziecka, const QDate &data) const;
    CalculationMonth m_c;
    CalculationMonth m_p;
    std::unique_ptr<WorkingDayCalendar> m_kalendarz;
    int m_dniRoboczeC = 0;
    int m_dniRoboczeP = 0;
};
