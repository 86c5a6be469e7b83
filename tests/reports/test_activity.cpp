// The operators' activity report on a real facility database: the period's bounds, the
// operator and kind filters, the title, and what the printed pages show.
#include "PdfTextSupport.h"
#include "core/db/Database.h"
#include "core/db/Query.h"
#include "core/db/Transaction.h"
#include "reports/activity/ActivityReport.h"
#include "reports/export/ReportExport.h"
#include "reports/store/TemplateStore.h"
#include "support/AroundToday.h"
#include "support/TestDb.h"
#include "support/TestMain.h"

#include <QTest>
#include <memory>
#include <optional>

using report::ActivityReport;
using report::ActivityReportOptions;

namespace {

// The period most tests ask for. Three days leave room for entries on both edges and for one day
// strictly inside, 5 March.
const QDate From(2025, 3, 4);
const QDate To(2025, 3, 6);

ActivityReportOptions options(QDate from = From, QDate to = To, std::optional<int> op = std::nullopt,
                              QList<int> kinds = {})
{
    // operatorName and kindsDescription stay at their defaults, as they only matter for the title;
    // title() sets them itself. No operator and an empty list of kinds mean no filter.
    ActivityReportOptions o;
    o.from = from;
    o.to = to;
    o.operatorId = op;
    o.kinds = kinds;
    return o;
}

// The texts of the template's items of one name, page after page.
QStringList itemTexts(const report::PreparedReport &r, const QString &name)
{
    QStringList texts;
    for (const report::PreparedPage &p : r.pages)
        for (const report::PreparedBand &b : p.bands)
            for (const report::PreparedItem &i : b.items)
                if (i.name == name)
                    texts << i.text;
    return texts;
}

// The whole text has to match, not a part of it, so "Liczba czynności: 1" is not found in an item
// saying "Liczba czynności: 16".
bool hasText(const report::PreparedReport &r, const QString &text)
{
    for (const report::PreparedPage &p : r.pages)
        for (const report::PreparedBand &b : p.bands)
            for (const report::PreparedItem &i : b.items)
                if (i.kind == report::PreparedItem::Text && i.text == text)
                    return true;
    return false;
}

} // namespace

// All tests share one database copy, one transaction and one template store, set up in
// initTestCase. The entries of March 2025 are compared as exact lists, so a test that adds rows
// must keep them outside 3 to 7 March, as printedPages does with a day in April.
class TestActivity : public QObject
{
    Q_OBJECT

    fdb::Database db;
    // Declared after db, so both this and the store are destroyed before the database they follow,
    // even when cleanupTestCase has not run.
    std::unique_ptr<fdb::Transaction> trx;
    std::unique_ptr<report::TemplateStore> store;

    void exec(const QString &sql, const QVariantMap &params = {}) { TestDb::exec(*trx, sql, params); }

    // The caller picks the key, so it must be unique in the table: initTestCase uses 1 to 7 and
    // printedPages 100 to 259. An op of 0 stands for an entry made with nobody logged in.
    void entry(int id, const QDateTime &when, int op, int kind, const QString &text)
    {
        exec(QStringLiteral("INSERT INTO AKTYWNOSC (IDAKTYWNOSCI, RODZAJ, UZYTKOWNIK, CZAS, OPIS) "
                            "VALUES (:ID, :RODZAJ, :UZYTKOWNIK, :CZAS, :OPIS)"),
             {{QStringLiteral("ID"), id},
              {QStringLiteral("RODZAJ"), kind},
              {QStringLiteral("UZYTKOWNIK"), op},
              {QStringLiteral("CZAS"), when},
              {QStringLiteral("OPIS"), text}});
    }

    // Reads through the same transaction that wrote the entries, so the report sees them whether
    // or not they have been committed.
    report::PrepareResult prepare(const ActivityReportOptions &o,
                                  const QString &templateName = ActivityReport::TemplateName)
    {
        return ActivityReport::prepare(*trx, *store, o, templateName);
    }

private Q_SLOTS:
    void initTestCase()
    {
        // The order matters: the transaction is built on the opened database, and the statements
        // below need it started.
        TestDb::open(db, TestDb::freshCopy(QStringLiteral("activity")));
        trx = std::make_unique<fdb::Transaction>(db);
        trx->start();
        // Only the built-in template: a folder that does not exist.
        store = std::make_unique<report::TemplateStore>(TestDb::workDir() + QStringLiteral("/no-reports"));
        exec(QStringLiteral("UPDATE DANEPRZEDSZKOLA SET NAZWA_AD = 'Przedszkole „Pod Żaglami”'"));
        // Entries that came with the copied database would spoil the exact lists and counts, so
        // the table starts empty.
        exec(QStringLiteral("DELETE FROM AKTYWNOSC"));
        exec(QStringLiteral(
            "INSERT INTO UZYTKOWNICY (IDUZYTKOWNIKA, NAZWISKO, USUNIETY) VALUES (2, 'Nowak Anna', 0)"));
        // Marked as removed (USUNIETY = 1), yet the entries of this operator must still be listed
        // and carry the name; rowColumns and the "operator removed later" row check that.
        exec(QStringLiteral(
            "INSERT INTO UZYTKOWNICY (IDUZYTKOWNIKA, NAZWISKO, USUNIETY) VALUES (3, 'Zieliński Piotr', 1)"));
        // Entries 1 and 2 sit one millisecond apart around the start of the period: 3 March
        // 23:59:59.999 must stay out and 4 March 00:00 must be in.
        entry(1, QDateTime(From.addDays(-1), QTime(23, 59, 59, 999)), 2, 1,
              QStringLiteral("dzień przed okresem"));
        entry(2, QDateTime(From, QTime(0, 0)), 2, 1, QStringLiteral("pierwsza chwila okresu"));
        // No operator is meant here, so the row must appear with an empty name; a query that drops
        // entries without a matching operator would lose it.
        entry(3, QDateTime(From.addDays(1), QTime(8, 0)), 0, 2, QStringLiteral("zanim ktoś się zalogował"));
        entry(4, QDateTime(From.addDays(1), QTime(12, 30)), 3, 5,
              QStringLiteral(
                  "wpłata operatora usuniętego później; opis na tyle długi, że zawija się w kolumnie "
                  "opisu na kilka wierszy i rozsuwa wiersz raportu"));
        entry(5, QDateTime(To, QTime(23, 59, 59)), 2, 15, QStringLiteral("ostatnia sekunda okresu"));
        // The last millisecond of 6 March. An upper bound of "up to 23:59:59" would keep entry 5
        // and lose this one, while a bound of "before 7 March 00:00" keeps both and leaves out
        // entry 7.
        entry(6, QDateTime(To, QTime(23, 59, 59, 999)), 3, 15, QStringLiteral("ostatnia chwila okresu"));
        entry(7, QDateTime(To.addDays(1), QTime(0, 0)), 2, 1, QStringLiteral("pierwsza chwila po okresie"));
    }

    void cleanupTestCase()
    {
        store.reset();
        trx.reset();
        db.close();
    }

    // Each row gives a filter and the descriptions expected in the order of time. The entries are
    // the seven from initTestCase, so a new entry within the period changes the expected lists
    // here.
    void rows_data()
    {
        QTest::addColumn<QDate>("from");
        QTest::addColumn<QDate>("to");
        QTest::addColumn<int>("operatorId"); // 0: every operator
        QTest::addColumn<QList<int>>("kinds");
        QTest::addColumn<QStringList>("shown");
        const QString first = QStringLiteral("pierwsza chwila okresu");
        const QString beforeLogin = QStringLiteral("zanim ktoś się zalogował");
        const QString removed = QStringLiteral(
            "wpłata operatora usuniętego później; opis na tyle długi, że zawija "
            "się w kolumnie opisu na kilka wierszy i rozsuwa wiersz raportu");
        const QString lastSecond = QStringLiteral("ostatnia sekunda okresu");
        const QString lastMoment = QStringLiteral("ostatnia chwila okresu");
        QTest::newRow("whole period, bounds")
            << From << To << 0 << QList<int>()
            << QStringList{first, beforeLogin, removed, lastSecond, lastMoment};
        // The same date on both ends means that whole day, not an empty span: 6 March gives
        // entries 5 and 6 and not entry 7 at the next midnight.
        QTest::newRow("one day up to midnight")
            << To << To << 0 << QList<int>() << QStringList{lastSecond, lastMoment};
        QTest::newRow("one operator") << From << To << 2 << QList<int>() << QStringList{first, lastSecond};
        QTest::newRow("operator removed later")
            << From << To << 3 << QList<int>() << QStringList{removed, lastMoment};
        // The kinds are given as 15, 1 on purpose: the result still follows time, with the kind 1
        // entry of 4 March ahead of the two of kind 15 on 6 March.
        QTest::newRow("kinds") << From << To << 0 << QList<int>{15, 1}
                               << QStringList{first, lastSecond, lastMoment};
        // A kind named twice must not list its entry twice; entry 4 is the only one of kind 5.
        QTest::newRow("kind twice") << From << To << 0 << QList<int>{5, 5} << QStringList{removed};
        QTest::newRow("operator and kind") << From << To << 3 << QList<int>{15} << QStringList{lastMoment};
        // Kind 5 occurs only with operator 3, so both filters together leave nothing, though each
        // alone finds entries. This is the row that checks the empty report.
        QTest::newRow("nothing matches") << From << To << 2 << QList<int>{5} << QStringList();
        QTest::newRow("day before only") << From.addDays(-1) << From.addDays(-1) << 0 << QList<int>()
                                         << QStringList{QStringLiteral("dzień przed okresem")};
    }

    void rows()
    {
        QFETCH(QDate, from);
        QFETCH(QDate, to);
        QFETCH(int, operatorId);
        QFETCH(QList<int>, kinds);
        QFETCH(QStringList, shown);
        // The table's 0 becomes "no filter" here, so these rows cannot ask for the entries of
        // operator 0 alone.
        const std::optional<int> op = operatorId ? std::optional<int>(operatorId) : std::nullopt;
        const report::PrepareResult r = prepare(options(from, to, op, kinds));
        QVERIFY2(r.ok, qPrintable(r.error));
        // The lists are compared whole, so a missing, extra, repeated or misplaced row fails.
        QCOMPARE(itemTexts(r.report, QStringLiteral("Opis")), shown);
        // An empty period still prints its header and the count.
        QVERIFY(!r.report.pages.isEmpty());
        // The printed count is held against the number of expected rows: "Liczba czynności: 5" for
        // the whole period and "Liczba czynności: 0" when nothing matches.
        QVERIFY(hasText(r.report, QStringLiteral("Liczba czynności: %1").arg(shown.size())));
    }

    // The first two days hold entries 2, 3 and 4, and each column is checked as a list in that
    // order, so the values at one position of the three lists belong to one entry. The kinds 1, 2
    // and 5 must come out as their names, not as numbers.
    void rowColumns()
    {
        const report::PrepareResult r = prepare(options(From, From.addDays(1)));
        QVERIFY2(r.ok, qPrintable(r.error));
        QCOMPARE(itemTexts(r.report, QStringLiteral("Czas")),
                 (QStringList{QStringLiteral("04.03.2025 00:00"), QStringLiteral("05.03.2025 08:00"),
                              QStringLiteral("05.03.2025 12:30")}));
        // The middle value is the entry of operator 0: its item is still there, with an empty
        // text. The last is the removed operator, named all the same.
        QCOMPARE(itemTexts(r.report, QStringLiteral("Operator")),
                 (QStringList{QStringLiteral("Nowak Anna"), QString(), QStringLiteral("Zieliński Piotr")}));
        QCOMPARE(
            itemTexts(r.report, QStringLiteral("Rodzaj")),
            (QStringList{QStringLiteral("Zalogowanie do programu"), QStringLiteral("Zamknięcie programu"),
                         QStringLiteral("Dodanie wpłaty lub zwrotu środków opiekunowi")}));
    }

    // The period always opens the title; the operator and then the kinds are appended when their
    // filter is set. The names are passed as ready texts, as the title is built from the options
    // alone, without the database.
    void title_data()
    {
        QTest::addColumn<int>("operatorId");
        QTest::addColumn<QString>("operatorName");
        QTest::addColumn<QList<int>>("kinds");
        QTest::addColumn<QString>("kindsDescription");
        QTest::addColumn<QString>("title");
        const QString base = QStringLiteral("Aktywność od dnia 04.03.2025 do dnia 06.03.2025");
        QTest::newRow("period only") << 0 << QString() << QList<int>() << QString() << base;
        QTest::newRow("operator") << 2 << QStringLiteral("Nowak Anna") << QList<int>() << QString()
                                  << base + QStringLiteral(", tylko operator Nowak Anna");
        QTest::newRow("kinds") << 0 << QString() << QList<int>{1, 15}
                               << QStringLiteral("Zalogowanie do programu, Przeliczenie miesiąca")
                               << base
                + QStringLiteral(", tylko czynności: Zalogowanie do programu, Przeliczenie "
                                 "miesiąca");
        QTest::newRow("both") << 3 << QStringLiteral("Zieliński Piotr") << QList<int>{5}
                              << QStringLiteral("Dodanie wpłaty lub zwrotu środków opiekunowi")
                              << base
                + QStringLiteral(", tylko operator Zieliński Piotr, tylko czynności: Dodanie "
                                 "wpłaty lub zwrotu środków opiekunowi");
        // A chooser's text without its option ticked says nothing.
        QTest::newRow("texts without options") << 0 << QStringLiteral("Nowak Anna") << QList<int>()
                                               << QStringLiteral("Zalogowanie do programu") << base;
    }

    // Checks the title twice: as ActivityReport::title builds it from the options, and as one
    // whole text item of the prepared report, next to the facility's name set in initTestCase.
    void title()
    {
        QFETCH(int, operatorId);
        QFETCH(QString, operatorName);
        QFETCH(QList<int>, kinds);
        QFETCH(QString, kindsDescription);
        QFETCH(QString, title);
        ActivityReportOptions o = options(From, To,
                                          operatorId ? std::optional<int>(operatorId) : std::nullopt, kinds);
        o.operatorName = operatorName;
        o.kindsDescription = kindsDescription;
        QCOMPARE(ActivityReport::title(o), title);
        const report::PrepareResult r = prepare(o);
        QVERIFY2(r.ok, qPrintable(r.error));
        QVERIFY(hasText(r.report, title));
        QVERIFY(hasText(r.report, QStringLiteral("Przedszkole „Pod Żaglami”")));
    }

    // Options that must be turned down, each with the opening words of its own message, so that
    // one refusal cannot pass for another.
    void refused_data()
    {
        QTest::addColumn<QDate>("from");
        QTest::addColumn<QDate>("to");
        QTest::addColumn<QString>("templateName");
        QTest::addColumn<QString>("message");
        // The two ends are swapped, so the period would run from 6 March to 4 March; the message
        // has to quote both dates, each beside its own field.
        QTest::newRow("to before from")
            << To << From << ActivityReport::TemplateName
            << QStringLiteral("Data \"do dnia\" (04.03.2025) jest wcześniejsza niż data "
                              "\"Od dnia\" (06.03.2025).");
        // A default QDate is invalid, which is how a missing date reaches the report.
        QTest::newRow("no from") << QDate() << To << ActivityReport::TemplateName
                                 << QStringLiteral("Podaj poprawną datę \"Od dnia\".");
        QTest::newRow("no to") << From << QDate() << ActivityReport::TemplateName
                               << QStringLiteral("Podaj poprawną datę \"do dnia\".");
        QTest::newRow("missing template")
            << From << To << QStringLiteral("Nie ma takiego")
            << QStringLiteral("Nie znaleziono szablonu wydruku \"Nie ma takiego\"");
        // A name with ".." in it must be rejected as a name, with a different message from the one
        // for a template that is merely not found.
        QTest::newRow("template outside its folder")
            << From << To << QStringLiteral("../Raport zaliczki/Zaliczki")
            << QStringLiteral("Nieprawidłowa nazwa szablonu wydruku");
    }

    void refused()
    {
        QFETCH(QDate, from);
        QFETCH(QDate, to);
        QFETCH(QString, templateName);
        QFETCH(QString, message);
        const report::PrepareResult r = prepare(options(from, to), templateName);
        QVERIFY(!r.ok);
        QVERIFY(r.report.isEmpty());
        // Only the beginning is compared, so a message may go on with further details after the
        // expected words.
        QVERIFY2(r.error.startsWith(message), qPrintable(r.error));
    }

    // Many entries: the column captions head every page, and the footer counts the pages.
    void printedPages()
    {
        // A day outside March 2025, so these rows do not show up in the exact lists of the other
        // tests, whatever order the tests run in.
        const QDate day(2025, 4, 10);
        // One entry a minute from 07:00, the last (i = 159) at 09:39, so all 160 stay within the
        // one day. That is enough rows to fill more than one page, which is checked below.
        for (int i = 0; i < 160; ++i)
            entry(100 + i, QDateTime(day, QTime(7, 0).addSecs(i * 60)), 2, 15,
                  QStringLiteral("Wpłata nr %1 od opiekuna").arg(i + 1));
        report::PrepareResult r;
        // The printout carries the date on which it was made, so the preparation runs inside
        // aroundToday and the date is checked at the end through its result.
        const AroundToday today = aroundToday([&] { r = prepare(options(day, day)); });
        QVERIFY2(r.ok, qPrintable(r.error));
        const int pages = int(r.report.pages.size());
        // With a single page the checks of repeated captions and of page numbers would prove
        // nothing.
        QVERIFY2(pages >= 2, qPrintable(QString::number(pages)));

        const QString pdf = TestDb::workDir() + QStringLiteral("/aktywnosc.pdf");
        QString error;
        QVERIFY2(report::exportReport(r.report, report::ExportFormat::Pdf, pdf, &error), qPrintable(error));
        // pageCount gives -1 when no text could be read, which never equals the number of prepared
        // pages, so a failed conversion fails here.
        QCOMPARE(PdfTextSupport::pageCount(pdf), pages);
        // With whitespace runs reduced to single spaces, the cells of a row read as one line,
        // which lets the check of the first entry cover all four columns at once.
        const QString text = PdfTextSupport::simplifiedText(pdf);
        QVERIFY2(text.contains(QStringLiteral("Aktywność od dnia 10.04.2025 do dnia 10.04.2025")),
                 qPrintable(text));
        QVERIFY(text.contains(QStringLiteral("Przedszkole „Pod Żaglami”")));
        QVERIFY(text.contains(
            QStringLiteral("10.04.2025 07:00 Nowak Anna Przeliczenie miesiąca Wpłata nr 1 od opiekuna")));
        QVERIFY(text.contains(QStringLiteral("Wpłata nr 160 od opiekuna")));
        QVERIFY(text.contains(QStringLiteral("Liczba czynności: 160")));
        // Exactly one caption line for each page: fewer means a page without its header, more
        // means a header repeated within a page.
        QCOMPARE(text.count(QStringLiteral("Czas Operator Rodzaj czynności Opis")), pages);
        for (int p = 1; p <= pages; ++p)
            QVERIFY2(text.contains(QStringLiteral("Strona %1 z %2").arg(p).arg(pages)), qPrintable(text));
        // Tells whether the PDF shows the given day as its print date; the day itself is supplied
        // by fits.
        const auto printed = [&text](const QDate &d) {
            return text.contains(QStringLiteral("Wydrukowano: ") + d.toString(QStringLiteral("dd.MM.yyyy")));
        };
        QVERIFY2(today.fits(true, printed), qPrintable(text));
    }
};

// The include below pulls in the code moc generates for the class; it is needed because a Q_OBJECT
// class is declared in a .cpp file.
FEDMIR_TEST_MAIN(TestActivity)
#include "test_activity.moc"
