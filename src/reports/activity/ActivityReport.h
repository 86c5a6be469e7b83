#pragma once

#include "reports/data/SqlDataset.h"
#include "reports/engine/ReportEngine.h"

#include <QDate>
#include <QDateTime>
#include <QList>
#include <QString>
#include <memory>
#include <optional>

namespace fdb {
class Transaction;
}

namespace report {

class TemplateStore;

// The operators' activity report ("Raport wykonywanych czynności"): the activity log of a
// period, optionally of one operator and of chosen kinds. Actions of operators removed later
// stay in the report. The period runs from the first moment of `from` up to, not including,
// the first moment of the day after `to`.
struct ActivityReportOptions
{
    QDate from;
    QDate to;
    std::optional<int> operatorId; // "W raporcie uwzględnij tylko czynności operatora:"
    QString operatorName; // the chooser's text, for the title
    QList<int> kinds; // "W raporcie uwzględnij tylko wybrane czynności" (empty: all)
    QString kindsDescription; // the chosen kinds' names, for the title
};

// An activity kind the report can be limited to (RODZAJEAKTYWNOSCI).
struct ActivityKind
{
    int id = 0;
    QString name;
    bool operator==(const ActivityKind &) const = default;
};

class ActivityReport
{
public:
    static inline const QString TemplateName = QStringLiteral("Wykonywane czynności");
    static inline const QString DatasetName = QStringLiteral("Czynności");

    // "Aktywność od dnia dd.mm.yyyy do dnia dd.mm.yyyy[, tylko operator X][, tylko czynności: Y]"
    static QString title(const ActivityReportOptions &options);
    // The dataset's SQL for these options (kinds become a condition on numeric keys only; the
    // operator is the parameter :UZYTKOWNIK).
    static QString sql(const ActivityReportOptions &options);
    // Empty when the options can be printed, else the Polish reason (a date missing, "do dnia"
    // before "Od dnia").
    static QString validate(const ActivityReportOptions &options);
    // FROMDATE and TODATE: 00:00 of `from` and 00:00 of the day after `to` (not included).
    static QDateTime periodStart(const ActivityReportOptions &options);
    static QDateTime periodEnd(const ActivityReportOptions &options);

    // The dataset "Czynności" for these options with its parameters set (FROMDATE, TODATE and,
    // for one operator, UZYTKOWNIK): what prepare() hands the engine, for a window's own use too.
    static std::unique_ptr<SqlDataset> dataset(fdb::Transaction &tr, const ActivityReportOptions &options);
    // The report's variables: the facility's first, then "Tytuł raportu".
    static void addVariables(VariableChain &variables, fdb::Transaction &tr,
                             const ActivityReportOptions &options);

    // The kinds of the log, by key (fdb::DbError).
    static QList<ActivityKind> kinds(fdb::Transaction &tr);
    // Whether the log holds an entry written on `from` or later (fdb::DbError).
    static bool hasEntries(fdb::Transaction &tr, const QDate &from);

    // Prepares the report over tr with the fixed template (or another listed name of the kind
    // folder). Facility variables and "Tytuł raportu" are answered.
    static PrepareResult prepare(fdb::Transaction &tr, const TemplateStore &store,
                                 const ActivityReportOptions &options,
                                 const QString &templateName = TemplateName,
                                 const PrepareOptions &prepareOptions = {});
};

} // namespace report
