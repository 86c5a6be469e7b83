#pragma once

#include "TPrzeliczenieMiesiaca.h"

#include <QStringList>
#include <optional>

// A range of months as the calculation window offers it ("Od" month and year, "Do" month and
// year); months 1-12.
struct MonthRange
{
    int odMiesiaca = 1;
    int odRoku = 0;
    int doMiesiaca = 1;
    int doRoku = 0;

    // From "Od" to "Do" in ascending order; empty when "Do" lies before "Od".
    QList<CalculationMonth> miesiace() const;
};

struct RangeResult
{
    QList<CalculationMonth> przeliczone;
    QList<CalculationMonth> pominiete; // closed (or refused by the closed-month guard, unreadable, or
        // holding a code the calculation does not know)
    QStringList komunikaty; // what the run reported for the skipped months and the log
    CalculationResult razem;
};

// The run behind the calculation window's OK: every month of the range, oldest first; a closed
// month is skipped with "Miesiąc <name> <year> jest zamknięty i nie zostanie przeliczony.";
// after each calculated month the activity log gets an entry of kind 15 with the guardian's text
// and key. Stops after the month in progress when the calculation is asked to stop.
//
// The whole range is locked first (MonthLock, naming the calculation's Stanowisko) and stays
// locked until the run ends, however it ends: while another workstation calculates or closes one
// of its months, wykonaj() throws MonthBusyError before anything is written.
class PrzeliczanieZakresu
{
public:
    // The guardian text when all guardians are calculated.
    static QString wszyscyOpiekunowie();

    // `tr`: the caller's transaction (the log entry joins it), or none (the entry is committed
    // on its own).
    PrzeliczanieZakresu(fdb::Database &db, fdb::Transaction *tr = nullptr);

    // Told before each month of the range is calculated (or found closed).
    void setPoczatekMiesiaca(std::function<void(const CalculationMonth &)> poczatek)
    {
        m_poczatek = std::move(poczatek);
    }

    // Progress over the whole range: the months done and the guardians done within the month in
    // hand, out of all months (each counted as many guardians as a month has). Told at the start
    // of every month, after every guardian and at the end of every month, calculated or skipped.
    // The share done (zrobione / wszystkie) never goes back, though the units get finer once the
    // first month has told its guardians; the last report has `zrobione` equal to `wszystkie`.
    void setPostep(TPrzeliczenieMiesiaca::ProgressProc postep) { m_postep = std::move(postep); }

    // The operator the activity-log entries name; the caller hands it over before the run (0, as
    // before a login, until it does).
    void setOperator(int idUzytkownika) { m_operator = idUzytkownika; }

    RangeResult wykonaj(TPrzeliczenieMiesiaca &przeliczenie, const MonthRange &zakres, int idOpiekuna,
                        const QString &opisOpiekuna);

private:
    void zapiszAktywnosc(const QString &opis);
    fdb::Database &m_db;
    fdb::Transaction *m_tr;
    std::function<void(const CalculationMonth &)> m_poczatek;
    TPrzeliczenieMiesiaca::ProgressProc m_postep;
    int m_operator = 0;
};

// What a run did, in the words fedmir-cli calculate prints after "Przeliczanie miesiąca
// zakończone" and the calculation window shows: "miesiące przeliczone: 3, pominięte: 0" and
// "opiekunowie: 120, zapisane pozycje: 2400, błędy: 1".
QStringList podsumowanieZakresu(const RangeResult &w);
// A guardian whose month was not calculated, and why: "Nie przeliczono miesiąca luty 2026 dla
// opiekuna Nowak Jan (12): <the message>".
QString opisPominietegoOpiekuna(const CalculationError &b);

class JobContext;

// What one run of a range asks for, taken before the run starts (the calculation window's OK).
struct RangeRequest
{
    MonthRange zakres;
    int idOpiekuna = 0; // 0: all guardians
    QString opisOpiekuna;
    bool tylkoImie = false;
    WorkingWeek tydzien;
    int idOperatora = 0; // named in the activity log
    QString nazwaOperatora; // named to a workstation the run's lock refuses
};

// The run of a range as a job (core/jobs): the month as the header, the guardians (and the
// month-level messages) as the status, the entry being computed as the detail, every guardian not
// calculated as an error record; the job's cancel stops it between guardians. `tr`: the opener's
// transaction (the run then stays on its thread), or none.
RangeResult przeliczZakres(JobContext &ctx, fdb::Database &db, fdb::Transaction *tr, const RangeRequest &z);
