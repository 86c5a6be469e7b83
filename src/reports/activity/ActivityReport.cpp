/*
 * Builds the report of logged activity for a period, optionally narrowed to one operator and to
 * some kinds of action. prepare() runs the whole path: it validates the options, loads the
 * template, creates the dataset, adds the variables and passes them all to prepareReport. sql()
 * and dataset() belong together, since the first decides which named parameters the text contains
 * and the second has to set exactly those.
 */
#include "ActivityReport.h"

#include "core/db/Query.h"
#include "core/db/Transaction.h"
#include "reports/RaportyUtil.h"
#include "reports/engine/ReportTemplate.h"
#include "reports/store/TemplateStore.h"

#include <QDateTime>
#include <QSet>

namespace report {

namespace {

const QString DateFormat = QStringLiteral("dd.MM.yyyy");

} // namespace

// The period is always named, the filters only when set. operatorName and kindsDescription are
// printed as the caller filled them in; they are not derived from the ids here.
QString ActivityReport::title(const ActivityReportOptions &options)
{
    QString text = QStringLiteral("Aktywność od dnia ") + options.from.toString(DateFormat)
        + QStringLiteral(" do dnia ") + options.to.toString(DateFormat);
    if (options.operatorId)
        text += QStringLiteral(", tylko operator ") + options.operatorName;
    if (!options.kinds.isEmpty())
        text += QStringLiteral(", tylko czynności: ") + options.kindsDescription;
    return text;
}

QString ActivityReport::sql(const ActivityReportOptions &options)
{
    // Actions of operators removed later stay in (no condition on U.USUNIETY), and so do entries
    // written before anyone logged in. The period's end is the first moment after it.
    QString text = QStringLiteral(
        "SELECT A.CZAS, A.RODZAJ, A.UZYTKOWNIK, A.OPIS, U.NAZWISKO, R.NAZWA FROM AKTYWNOSC A "
        "LEFT JOIN UZYTKOWNICY U ON A.UZYTKOWNIK = U.IDUZYTKOWNIKA "
        "LEFT JOIN RODZAJEAKTYWNOSCI R ON A.RODZAJ = R.IDRODZAJUAKTYWNOSCI "
        "WHERE A.CZAS >= :FROMDATE AND A.CZAS < :TODATE");
    // The test is for presence, not for the value, so an operator id of 0 would still filter.
    // dataset() repeats it before setting the parameter.
    if (options.operatorId)
        text += QStringLiteral(" AND A.UZYTKOWNIK = :UZYTKOWNIK");
    if (!options.kinds.isEmpty()) {
        // Built from the numeric keys only, never from a text.
        QStringList conditions;
        // Each kind is used once, in the order given: 3, 5, 3 becomes AND (A.RODZAJ = 3 OR
        // A.RODZAJ = 5). The brackets are needed because AND binds tighter than OR; without them
        // entries of kind 5 from outside the period would match too.
        QSet<int> seen;
        for (const int kind : options.kinds) {
            if (seen.contains(kind))
                continue;
            seen.insert(kind);
            conditions << QStringLiteral("A.RODZAJ = ") + QString::number(kind);
        }
        text += QStringLiteral(" AND (") + conditions.join(QStringLiteral(" OR ")) + QLatin1Char(')');
    }
    // The id settles the order of entries with the same time, so repeated runs list them alike.
    text += QStringLiteral(" ORDER BY A.CZAS, A.IDAKTYWNOSCI");
    return text;
}

QList<ActivityKind> ActivityReport::kinds(fdb::Transaction &tr)
{
    fdb::Query q(tr,
                 QStringLiteral("SELECT IDRODZAJUAKTYWNOSCI, NAZWA FROM RODZAJEAKTYWNOSCI "
                                "ORDER BY IDRODZAJUAKTYWNOSCI"));
    QList<ActivityKind> list;
    for (q.execute(); !q.eof(); q.next())
        list.append({q.field(0).asInt(), q.field(1).asString()});
    return list;
}

bool ActivityReport::hasEntries(fdb::Transaction &tr, const QDate &from)
{
    // One row is enough to prove that entries exist, so FIRST 1 ends the search there. There is no
    // upper limit: any entry from the start of that day onwards counts.
    fdb::Query q(tr, QStringLiteral("SELECT FIRST 1 1 FROM AKTYWNOSC WHERE CZAS >= :OD"));
    q.param(QStringLiteral("OD")).setDate(from);
    q.execute();
    return !q.eof();
}

// Returns the message of the first check that fails, or an empty text. Both dates must be known to
// be valid before they are compared. Equal dates pass and give a report for one day.
QString ActivityReport::validate(const ActivityReportOptions &options)
{
    if (!options.from.isValid())
        return QStringLiteral("Podaj poprawną datę \"Od dnia\".");
    if (!options.to.isValid())
        return QStringLiteral("Podaj poprawną datę \"do dnia\".");
    if (options.to < options.from)
        return QStringLiteral("Data \"do dnia\" (%1) jest wcześniejsza niż data \"Od dnia\" (%2).")
            .arg(options.to.toString(DateFormat), options.from.toString(DateFormat));
    return {};
}

QDateTime ActivityReport::periodStart(const ActivityReportOptions &options)
{
    return QDateTime(options.from, QTime(0, 0));
}

QDateTime ActivityReport::periodEnd(const ActivityReportOptions &options)
{
    // Midnight after the last day, to go with the "<" in sql(). If the period ends on the 31st,
    // this is 00:00 on the 1st: an entry at 23:59:59 on the 31st is in, one at midnight is out.
    return QDateTime(options.to.addDays(1), QTime(0, 0));
}

PrepareResult ActivityReport::prepare(fdb::Transaction &tr, const TemplateStore &store,
                                      const ActivityReportOptions &options, const QString &templateName,
                                      const PrepareOptions &prepareOptions)
{
    PrepareResult result;
    result.error = validate(options);
    // Bad dates end the run before anything is read. A failed template load returns through the
    // same field, as store.load receives a pointer to it.
    if (!result.error.isEmpty())
        return result;
    const std::shared_ptr<const ReportTemplate> tpl = store.load(kinds::Aktywnosc, templateName,
                                                                 &result.error);
    if (!tpl)
        return result;

    // This function owns the dataset and lends prepareReport a bare pointer, so the dataset has to
    // live until that call returns.
    const std::unique_ptr<SqlDataset> activities = dataset(tr, options);
    VariableChain variables;
    addVariables(variables, tr, options);
    return prepareReport(*tpl, {activities.get()}, variables, prepareOptions);
}

std::unique_ptr<SqlDataset> ActivityReport::dataset(fdb::Transaction &tr,
                                                    const ActivityReportOptions &options)
{
    // Parameter names are given without the colon they carry in the SQL text.
    auto activities = std::make_unique<SqlDataset>(DatasetName, tr, sql(options));
    activities->setParam(QStringLiteral("FROMDATE"), periodStart(options));
    activities->setParam(QStringLiteral("TODATE"), periodEnd(options));
    if (options.operatorId)
        activities->setParam(QStringLiteral("UZYTKOWNIK"), *options.operatorId);
    return activities;
}

void ActivityReport::addVariables(VariableChain &variables, fdb::Transaction &tr,
                                  const ActivityReportOptions &options)
{
    // The facility resolver goes in before the report's own title variable.
    RaportyUtil::addFacilityVariables(variables, tr);
    variables.set(QStringLiteral("Tytuł raportu"), title(options));
}

} // namespace report
