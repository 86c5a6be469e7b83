/*
 * Prepares a named report from the facility's database and exports it to a file. The table in
 * reports() drives the work: each entry holds a report's options, its required right, a check and
 * a prepare function, and runReport, the help text and the command list read it. runReport parses
 * the options, runs the check and picks the format before it connects, then logs in, prepares the
 * report in a transaction that is rolled back, and exports the result. prepareActivity relies on
 * the check having passed, since it reads the same options again without testing them.
 */
#include "CliApplication.h"

#include "CliSession.h"
#include "core/db/DbError.h"
#include "core/db/Query.h"
#include "core/db/Transaction.h"
#include "core/facility/TDM.h"
#include "core/users/TRights.h"
#include "reports/activity/ActivityReport.h"
#include "reports/export/ReportExport.h"
#include "reports/store/TemplateStore.h"
#include "reports/teachers/TeachersReport.h"

#include <QDate>
#include <QFileInfo>
#include <QHash>
#include <functional>
#include <optional>

namespace {

using report::ExportFormatInfo;

// The options given to one report, each with its values in the order given.
class ReportOptions
{
public:
    // Appends rather than replaces; runReport refuses repeats of single options before calling
    // this.
    void add(const QString &name, const QString &value) { m_values[name].append(value); }
    bool has(const QString &name) const { return m_values.contains(name); }
    // The first value, or an empty text when the option was not given, so callers can test
    // isEmpty() without has().
    QString value(const QString &name) const { return m_values.value(name).value(0); }
    QStringList values(const QString &name) const { return m_values.value(name); }

private:
    QHash<QString, QStringList> m_values;
};

// One report of "fedmir-cli report <name>". A new report is one more entry in reports().
struct ReportSubcommand
{
    QString name;
    QString options; // its own options, for the help text
    QString description;
    TRights right;
    // Checks the report's own options (already parsed) before anything is opened; returns the
    // Polish reason when they are wrong.
    std::function<QString(const ReportOptions &)> check;
    // Prepares the report over tr with the named template (empty: the report's own).
    std::function<report::PrepareResult(CliApplication::Context &, fdb::Transaction &, const ReportOptions &,
                                        const QString &templateName, const report::PrepareOptions &)>
        prepare;
    // A name missing here is refused as unknown, unless it is a common option, even if check or
    // prepare reads it.
    QStringList valueOptions; // its own options that take a value
    // Each name must also stand in valueOptions, because that list is tested first.
    QStringList repeatedOptions; // of those, the ones that may be given more than once
};

// Accepted for each report in addition to its valueOptions; no entry lists them as repeated, so
// each may come once.
const QStringList CommonOptions{QStringLiteral("--template"), QStringLiteral("--format"),
                                QStringLiteral("--out")};

QString formatIds()
{
    // Joined as the usage line shows choices, with a bar between them, so help and error texts
    // follow the formats the exporter offers.
    QStringList ids;
    for (const ExportFormatInfo &f : report::exportFormats())
        ids << f.id;
    return ids.join(QLatin1Char('|'));
}

// --- the activity report --------------------------------------------------------------------

std::optional<QDate> isoDate(const QString &text)
{
    const QDate d = QDate::fromString(text, QStringLiteral("yyyy-MM-dd"));
    if (!d.isValid())
        return std::nullopt;
    return d;
}

std::optional<int> positiveInt(const QString &text)
{
    // Zero, negative numbers, other text and numbers too large for int give nothing, so a returned
    // value can serve as a key.
    bool ok = false;
    const int n = text.toInt(&ok);
    if (!ok || n <= 0)
        return std::nullopt;
    return n;
}

// Returns the first problem found, or an empty text when the options are good. It covers what
// prepareActivity later dereferences or converts without a test.
QString checkActivity(const ReportOptions &o)
{
    if (!o.has(QStringLiteral("--from")) || !o.has(QStringLiteral("--to")))
        return QStringLiteral("Podaj okres raportu: --from RRRR-MM-DD i --to RRRR-MM-DD.");
    for (const char *name : {"--from", "--to"}) {
        const QString value = o.value(QString::fromLatin1(name));
        if (!isoDate(value))
            return QStringLiteral("Nieprawidłowa data %1 %2 (oczekiwano RRRR-MM-DD).")
                .arg(QString::fromLatin1(name), value);
    }
    // Absence is fine here, but a given value must be a positive number.
    if (o.has(QStringLiteral("--operator-id")) && !positiveInt(o.value(QStringLiteral("--operator-id"))))
        return QStringLiteral("Nieprawidłowy identyfikator operatora: %1.")
            .arg(o.value(QStringLiteral("--operator-id")));
    for (const QString &kind : o.values(QStringLiteral("--kind")))
        if (!positiveInt(kind))
            return QStringLiteral("Nieprawidłowy rodzaj czynności: %1.").arg(kind);
    // Only the dates are filled in here; the operator and the kinds need the database and are
    // looked up in prepareActivity.
    report::ActivityReportOptions options;
    options.from = *isoDate(o.value(QStringLiteral("--from")));
    options.to = *isoDate(o.value(QStringLiteral("--to")));
    return report::ActivityReport::validate(options);
}

// NAZWISKO of an operator, also of one removed later; nothing when there is no such key.
std::optional<QString> operatorName(fdb::Transaction &tr, int id)
{
    fdb::Query q(tr, QStringLiteral("SELECT NAZWISKO FROM UZYTKOWNICY WHERE IDUZYTKOWNIKA = :ID"));
    q.param(QStringLiteral("ID")).setInt(id);
    q.execute();
    // Separates a missing row, which gives nothing, from a row whose name is empty.
    std::optional<QString> name;
    if (!q.eof())
        name = q.field(0).asString();
    q.close();
    return name;
}

// The names of the kinds in the order given, joined by ", "; the first unknown key in *unknown.
QString kindsDescription(fdb::Transaction &tr, const QList<int> &kinds, int *unknown)
{
    QStringList names;
    // One query object is run again for each kind, and is closed after each row before the next
    // execute.
    fdb::Query q(tr, QStringLiteral("SELECT NAZWA FROM RODZAJEAKTYWNOSCI WHERE IDRODZAJUAKTYWNOSCI = :ID"));
    for (const int kind : kinds) {
        q.param(QStringLiteral("ID")).setInt(kind);
        q.execute();
        // Stops at the first missing key. The caller starts *unknown at 0 and reads any other
        // value as a failure, which works because checkActivity lets through only keys above 0.
        if (q.eof()) {
            *unknown = kind;
            q.close();
            return {};
        }
        names << q.field(0).asString();
        q.close();
    }
    return names.join(QStringLiteral(", "));
}

report::PrepareResult prepareActivity(CliApplication::Context &, fdb::Transaction &tr, const ReportOptions &o,
                                      const QString &templateName,
                                      const report::PrepareOptions &prepareOptions)
{
    report::ActivityReportOptions options;
    // The optionals are dereferenced without a test, since checkActivity has already parsed the
    // same texts; calling this without that check could dereference an empty optional.
    options.from = *isoDate(o.value(QStringLiteral("--from")));
    options.to = *isoDate(o.value(QStringLiteral("--to")));
    // Returned with only error set; ok keeps its default, which has to mean failure for runReport
    // to print the message.
    report::PrepareResult failed;
    if (o.has(QStringLiteral("--operator-id"))) {
        const int id = *positiveInt(o.value(QStringLiteral("--operator-id")));
        const std::optional<QString> name = operatorName(tr, id);
        if (!name) {
            failed.error = QStringLiteral("Nie ma operatora o identyfikatorze %1.").arg(id);
            return failed;
        }
        options.operatorId = id;
        options.operatorName = *name;
    }
    // The kinds in the order given on the command line, each once.
    for (const QString &k : o.values(QStringLiteral("--kind")))
        if (!options.kinds.contains(k.toInt()))
            options.kinds << k.toInt();
    // By now --kind 5 --kind 3 --kind 5 has become 5, 3. With no --kind the list and its
    // description stay empty and no lookup is made.
    if (!options.kinds.isEmpty()) {
        int unknown = 0;
        options.kindsDescription = kindsDescription(tr, options.kinds, &unknown);
        if (unknown) {
            failed.error = QStringLiteral("Nie ma rodzaju czynności o identyfikatorze %1.").arg(unknown);
            return failed;
        }
    }
    const report::TemplateStore store;
    return report::ActivityReport::prepare(
        tr, store, options, templateName.isEmpty() ? report::ActivityReport::TemplateName : templateName,
        prepareOptions);
}

// --- the teachers' register -----------------------------------------------------------------

report::PrepareResult prepareTeachers(CliApplication::Context &, fdb::Transaction &tr, const ReportOptions &,
                                      const QString &templateName, const report::PrepareOptions &prepareOptions)
{
    const report::TemplateStore store;
    return report::TeachersReport::prepare(
        tr, store, templateName.isEmpty() ? report::TeachersReport::TemplateName : templateName, prepareOptions);
}

const QList<ReportSubcommand> &reports()
{
    // Static, because runReport keeps a pointer to an entry and needs it to stay valid. Entries
    // are filled by position, in the order of the ReportSubcommand members.
    static const QList<ReportSubcommand> list{
        {QStringLiteral("activity"),
         QStringLiteral("--from RRRR-MM-DD --to RRRR-MM-DD [--operator-id N] [--kind N]..."),
         QStringLiteral("aktywność operatorów (raport wykonywanych czynności)"),
         TRights::ur_Raporty_AktywnoscOperatorow,
         checkActivity,
         prepareActivity,
         {QStringLiteral("--from"), QStringLiteral("--to"), QStringLiteral("--operator-id"),
          QStringLiteral("--kind")},
         {QStringLiteral("--kind")}},
        {QStringLiteral("teachers"),
         QString(),
         QStringLiteral("kartoteka wychowawców (grupy i zajęcia dodatkowe każdego wychowawcy)"),
         TRights::ur_Wychowawcy_Wydruk,
         [](const ReportOptions &) { return QString(); },
         prepareTeachers,
         {},
         {}},
    };
    return list;
}

// --- the command ----------------------------------------------------------------------------

void printUsage(QTextStream &err)
{
    err << "Użycie: fedmir-cli [--database BAZA] [--operator NAZWA] report RAPORT [OPCJE] "
           "[--template NAZWA] [--format FORMAT] --out PLIK\n"
        << "  --template NAZWA  szablon wydruku z folderu raportów (domyślnie szablon raportu)\n"
        << "  --format FORMAT   " << formatIds() << " (domyślnie według rozszerzenia pliku, inaczej pdf)\n"
        << "  --out PLIK        plik wynikowy; obrazy: jeden plik na stronę (PLIK-1.png, PLIK-2.png ...)\n"
        << "Raporty:\n";
    for (const ReportSubcommand &r : reports())
        err << "  " << r.name << " " << r.options << "\n      " << r.description << "\n";
}

// The format asked for, else the one of the output file's suffix, else PDF.
const ExportFormatInfo *outputFormat(const ReportOptions &o, QString *error)
{
    // An explicit format wins over the file's suffix, so --format pdf --out a.png selects PDF. An
    // unknown one is an error, with null returned and *error set.
    if (o.has(QStringLiteral("--format"))) {
        const QString id = o.value(QStringLiteral("--format")).toLower();
        const ExportFormatInfo *f = report::exportFormatById(
            id == QLatin1String("jpeg") ? QStringLiteral("jpg") : id);
        if (!f)
            *error = QStringLiteral("Nieznany format raportu: %1 (dostępne: %2).")
                         .arg(o.value(QStringLiteral("--format")), formatIds());
        return f;
    }
    // suffix() takes the part after the last dot: raport.JPEG gives jpeg and then jpg. Without a
    // suffix, or with one that no format uses, the result is PDF and no error.
    QString suffix = QFileInfo(o.value(QStringLiteral("--out"))).suffix().toLower();
    if (suffix == QLatin1String("jpeg"))
        suffix = QStringLiteral("jpg");
    for (const ExportFormatInfo &f : report::exportFormats())
        if (f.suffix.compare(suffix, Qt::CaseInsensitive) == 0)
            return &f;
    return report::exportFormatById(QStringLiteral("pdf"));
}

int runReport(CliApplication::Context &ctx)
{
    QTextStream &out = *ctx.out;
    QTextStream &err = *ctx.err;
    // Recognised only as the first argument. Asking for help counts as success, though the text
    // goes to err as it does after a mistake.
    if (!ctx.args.isEmpty()
        && (ctx.args.first() == QLatin1String("--help") || ctx.args.first() == QLatin1String("-h"))) {
        printUsage(err);
        return CliApplication::Success;
    }
    // The report's name has to come first, because its entry decides which options are valid.
    if (ctx.args.isEmpty() || ctx.args.first().startsWith(QLatin1String("--"))) {
        printUsage(err);
        return CliApplication::Usage;
    }
    const ReportSubcommand *sub = nullptr;
    for (const ReportSubcommand &r : reports())
        if (r.name == ctx.args.first())
            sub = &r;
    if (!sub) {
        err << "Nieznany raport: " << ctx.args.first() << "\n";
        printUsage(err);
        return CliApplication::Usage;
    }

    // Every option takes one value; only the report's repeated options may come more than once.
    ReportOptions o;
    const QStringList &a = ctx.args;
    for (int i = 1; i < a.size(); ++i) {
        const QString &name = a[i];
        if (!CommonOptions.contains(name) && !sub->valueOptions.contains(name)) {
            err << "Nieznana opcja raportu " << sub->name << ": " << name << "\n";
            printUsage(err);
            return CliApplication::Usage;
        }
        if (i + 1 >= a.size()) {
            err << "Brak wartości opcji " << name << "\n";
            printUsage(err);
            return CliApplication::Usage;
        }
        // --kind 3 --kind 5 passes and keeps both values, while a second --from is refused.
        if (o.has(name) && !sub->repeatedOptions.contains(name)) {
            err << "Opcję " << name << " można podać tylko raz.\n";
            return CliApplication::Usage;
        }
        o.add(name, a[++i]);
    }
    if (o.value(QStringLiteral("--out")).isEmpty()) {
        err << "Podaj plik wynikowy raportu: --out PLIK.\n";
        printUsage(err);
        return CliApplication::Usage;
    }
    // Run before connecting, so wrong options are reported without a database or a password.
    QString problem = sub->check(o);
    if (!problem.isEmpty()) {
        err << problem << "\n";
        return CliApplication::Usage;
    }
    // problem is empty at this point and is used again for the format's message.
    const ExportFormatInfo *format = outputFormat(o, &problem);
    if (!format) {
        err << problem << "\n";
        return CliApplication::Usage;
    }

    CliSession session(ctx);
    // connect() is enough, as a report only reads; openForWork could update the database.
    if (!session.connect())
        return CliApplication::Failure;
    if (!session.loginWithRight(sub->right))
        return CliApplication::Failure;

    try {
        fdb::Transaction tr(session.dm().DB());
        tr.start();
        out << "Przygotowywanie raportu...\n";
        out.flush();
        report::PrepareOptions prepareOptions;
        // At the start -1 / 25 is 0, as integer division drops the fraction toward zero, so the
        // first line comes at 25 or above: 10 is silent, 30 prints, 45 is silent, 52 prints. 100
        // is left out; a successful run ends with the line about the saved file.
        int lastShown = -1;
        prepareOptions.progress = [&](const report::PrepareProgress &p) {
            if (p.percent / 25 > lastShown / 25 && p.percent < 100) {
                lastShown = p.percent;
                out << "  " << p.percent << "%\n";
                out.flush();
            }
            return true;
        };
        const report::PrepareResult result = sub->prepare(ctx, tr, o, o.value(QStringLiteral("--template")),
                                                          prepareOptions);
        // The export below works from result.report and is given no transaction, so this one can
        // end first.
        tr.rollback(); // read only
        if (!result.ok) {
            err << (result.error.isEmpty() ? QStringLiteral("Nie przygotowano raportu.") : result.error)
                << "\n";
            return CliApplication::Failure;
        }
        const QString path = o.value(QStringLiteral("--out"));
        QString exportError;
        if (!report::exportReport(result.report, format->format, path, &exportError)) {
            err << exportError << "\n";
            return CliApplication::Failure;
        }
        out << "Zapisano raport (" << format->caption << ", stron: " << result.report.pages.size()
            << "): " << path << "\n";
        return CliApplication::Success;
    } catch (const fdb::DbError &e) {
        err << "Nie przygotowano raportu: " << e.message() << "\n";
    }
    return CliApplication::Failure;
}

} // namespace

QList<CliApplication::Command> reportCommands()
{
    // The names are added from the table, so a new entry in reports() appears in this text without
    // a change here.
    QString usage = QStringLiteral(
        "report RAPORT [OPCJE] [--template NAZWA] [--format FORMAT] --out PLIK\n"
        "                             raport do pliku (report --help: opcje); raporty:");
    for (const ReportSubcommand &r : reports())
        usage += QLatin1Char(' ') + r.name;
    return {
        {QStringLiteral("report"), usage, runReport, true},
    };
}
