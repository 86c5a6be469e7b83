// The report engine over datasets kept in memory: page layout (headers repeated on overflow,
// [Pages], keep-together, page breaks, stretching), groups and sums, conditions, formats,
// broken templates and unknown names, cancelling, and a prepared report saved and loaded.
#include "EngineFixture.h"
#include "core/Money.h"
#include "reports/engine/ReportDataset.h"
#include "reports/engine/ReportEngine.h"
#include "reports/engine/ReportTemplate.h"

#include "support/TestDb.h"
#include "support/TestMain.h"

#include <QBuffer>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QTest>

using namespace report;
using namespace EngineFixture;

namespace {

// Each row holds number, text and amount, in the column order the callers declare. The amount is i
// * 100 + 50 grosze, so row 1 carries 1,50 zł and row 70 carries 70,50 zł. Counting starts at 1
// and the texts differ from row to row, which lets a test look up a single row by its text. A
// count of 0 gives an empty list.
QList<QVariantList> numberedRows(int count)
{
    QList<QVariantList> rows;
    for (int i = 1; i <= count; ++i)
        rows.append(
            {i, QStringLiteral("Wiersz %1").arg(i), QVariant::fromValue(Money::fromGrosze(i * 100 + 50))});
    return rows;
}

// Shared path of most tests: parse the XML, then lay it out over the datasets. Parsing has to
// succeed before the template is dereferenced, so a template that does not parse comes back as a
// result with a fixed English error. Tests that compare the error with an exact Polish message
// therefore also prove that the fault was found while preparing and not while parsing. The
// datasets are passed as pointers and stay owned by the test.
PrepareResult prepare(const QByteArray &xml, const ReportDatasets &datasets, const VariableChain &vars = {},
                      const PrepareOptions &options = {})
{
    auto tpl = parse(xml);
    if (!tpl) {
        PrepareResult r;
        r.error = QStringLiteral("template not parsed");
        return r;
    }
    return prepareReport(*tpl, datasets, vars, options);
}

// The band with a text item of exactly this text, with the page it stands on.
const PreparedBand *bandWith(const PreparedReport &r, const QString &text, int *page = nullptr)
{
    // Pages, bands and items are searched in printing order and the first match wins, so a text
    // printed twice yields its earlier band. The result points into the report passed in and is
    // valid only while that report lives unchanged. Without a match the result is null and the
    // page argument keeps its old value.
    for (int p = 0; p < r.pages.size(); ++p)
        for (const PreparedBand &b : r.pages.at(p).bands)
            for (const PreparedItem &it : b.items)
                if (it.text == text) {
                    // The loop index starts at 0 while the reported page starts at 1, as in the
                    // page lists the tests compare with.
                    if (page)
                        *page = p + 1;
                    return &b;
                }
    return nullptr;
}

// A dataset in memory that counts what the engine asks of it: how often it is opened, and how
// often onRow reaches each row (by the row's TEKST).
class CountingDataset : public MemoryDataset
{
public:
    // The columns are fixed, so each row must be given as IDM, ID, TEKST: the key of its master
    // row, its own key, and the text it is counted by. A top-level dataset can put any value in
    // IDM as long as no master link is set on it.
    CountingDataset(const QString &name, const QList<QVariantList> &rows)
        : MemoryDataset(name, {QStringLiteral("IDM"), QStringLiteral("ID"), QStringLiteral("TEKST")}, rows)
    {
        // The hash creates a missing entry as 0 before the increment, so a first visit gives 1.
        // Rows with equal TEKST would share one counter, which is why the test using this class
        // gives its rows distinct texts. The lambda holds the address of this object, so a copy of
        // the object would go on counting into the original.
        onRow = [this](ReportDataset &ds) { ++rowsReached[ds.value(QStringLiteral("TEKST")).toString()]; };
    }
    bool open(const MasterRows &masters, QString *error) override
    {
        // Counted before the base class does the work, so an open that fails is counted as well.
        ++opens;
        return MemoryDataset::open(masters, error);
    }

    int opens = 0;
    QHash<QString, int> rowsReached;
};

} // namespace

// Qt Test calls the private slots as separate tests. A slot ending in _data fills the table for
// the slot of the same name, which then runs once per table row and reads its columns with QFETCH.
// The class has no fields: each test builds its own datasets, variables and template, so the tests
// do not depend on one another's order. A new test has to be declared here and defined below.
class TestEngine : public QObject
{
    Q_OBJECT

private Q_SLOTS:
    void detailHeaderRepeatsOnNextPage();
    void pagesCountOnEveryPage();
    void pageFooterSumsItsPage();
    void keepTogether_data();
    void keepTogether();
    void keptRowMovesWithoutReadingAgain_data();
    void keptRowMovesWithoutReadingAgain();
    void pageBreakAfterMasterRows();
    void stretchingBandPushesNextDown();
    void pageLevelBands();
    void imageSources_data();
    void imageSources();
    void groupsWithSums();
    void masterLinkShowsOwnRows();
    void conditions_data();
    void conditions();
    void formats_data();
    void formats();
    void brokenTemplates_data();
    void brokenTemplates();
    void unknownNamesAtPrepare_data();
    void unknownNamesAtPrepare();
    void variablesFromChainThenTemplate();
    void cancelThroughProgress();
    void templateRoundTrip();
    void documentedExampleWorks();
    void savedReportLoadsAgain();
    void damagedSavedReportRefused();
};

// A detail that runs over a page prints its header (repeat="true") again at the top of the
// next page, below the page header; the master's data is not repeated.
void TestEngine::detailHeaderRepeatsOnNextPage()
{
    MemoryDataset master(QStringLiteral("Opiekunowie"), {QStringLiteral("ID"), QStringLiteral("NAZWISKO")},
                         {{1, QStringLiteral("Kowalska")}});
    // 70 rows of 6 mm need 420 mm, more than one page. With margins of 10 mm a page has 277 mm:
    // page 1 loses 8 + 8 + 6 mm to the page header, the master and the detail header and takes 42
    // rows, and page 2 loses 8 + 6 mm and has room for the other 28.
    MemoryDataset detail(QStringLiteral("Wpisy"),
                         {QStringLiteral("NR"), QStringLiteral("OPIS"), QStringLiteral("KWOTA")},
                         numberedRows(70));
    const QByteArray xml = reportXml(QStringLiteral(R"(
  <band type="pageHeader" height="8"><text name="Naglowek" width="100" height="6">Rozliczenie</text></band>
  <band type="data" name="Master" dataset="Opiekunowie" height="8">
    <text name="Nazwisko" width="100" height="6">[Opiekunowie.NAZWISKO]</text>
    <band type="data" name="Detail" dataset="Wpisy" height="6">
      <band type="header" name="DetailHeader" height="6" repeat="true">
        <text name="Kolumny" width="100" height="5">Nr Opis Kwota</text>
      </band>
      <text name="Opis" width="60" height="5">[Wpisy.OPIS]</text>
    </band>
  </band>)"));
    const PrepareResult r = prepare(xml, {&master, &detail});
    QVERIFY2(r.ok, qPrintable(r.error));
    QCOMPARE(r.report.pages.size(), 2);
    // The parentheses around the list are needed: the preprocessor does not treat braces as
    // grouping, so the comma between 1 and 2 would otherwise split the macro's arguments.
    QCOMPARE(pagesWith(r.report, QStringLiteral("Nr Opis Kwota")), (QList<int>{1, 2}));
    QCOMPARE(pagesWith(r.report, QStringLiteral("Kowalska")), (QList<int>{1}));

    // On page 2: the page header, the repeated detail header, then the rows that did not fit.
    const PreparedPage &second = r.report.pages.at(1);
    // Checked first because the lines below index bands 0 to 2. A failed QVERIFY returns from the
    // test, so a short page gives a test failure and not an access outside the list.
    QVERIFY(second.bands.size() > 2);
    QCOMPARE(second.bands.at(0).kind, BandKind::PageHeader);
    QCOMPARE(second.bands.at(1).name, QStringLiteral("DetailHeader"));
    // The flag tells a header printed again from the one that opened the detail, which is
    // otherwise the same band with the same name.
    QVERIFY(second.bands.at(1).repeated);
    QCOMPARE(second.bands.at(2).kind, BandKind::DetailData);
    // Positions are sums of floating-point millimetres, so touching edges may differ in the last
    // digits. The 0.001 mm allowance accepts that but still catches a real overlap.
    QVERIFY(second.bands.at(1).rect.bottom() <= second.bands.at(2).rect.top() + 0.001);
    // Every row printed once, and nothing below the bottom margin.
    for (int i = 1; i <= 70; ++i)
        QCOMPARE(pagesWith(r.report, QStringLiteral("Wiersz %1").arg(i)).size(), 1);
    // Rectangles are measured from the top edge of the sheet, so the lowest permitted bottom edge
    // is the 297 mm page height less the 10 mm margin, 287 mm.
    for (const PreparedPage &p : r.report.pages)
        for (const PreparedBand &b : p.bands)
            QVERIFY2(b.rect.bottom() <= 297 - 10 + 0.001, qPrintable(b.name));

    // What a reader of the PDF sees.
    const QStringList pdf = pdfPages(r.report, QStringLiteral("repeat-header"));
    QCOMPARE(pdf.size(), 2);
    QVERIFY(pdf.at(1).contains(QStringLiteral("Nr Opis Kwota")));
    // Row 70 is the last one and must be on page 2, so it can stand for the rows there. The check
    // before this one matters: indexOf gives -1 for a missing text, and a missing header would
    // then count as coming before the row.
    QVERIFY(pdf.at(1).indexOf(QStringLiteral("Nr Opis Kwota"))
            < pdf.at(1).indexOf(QStringLiteral("Wiersz 70")));
}

// [Pages] is the final page count on every page, [Page] each page's own number.
void TestEngine::pagesCountOnEveryPage()
{
    // 150 rows of 5 mm take 750 mm. A page has 277 mm less the 6 mm footer, which is room for 54
    // rows, so the list needs three pages: 54, 54 and 42 rows.
    MemoryDataset rows(QStringLiteral("Lista"),
                       {QStringLiteral("NR"), QStringLiteral("OPIS"), QStringLiteral("KWOTA")},
                       numberedRows(150));
    const QByteArray xml = reportXml(QStringLiteral(R"(
  <band type="data" dataset="Lista" height="5"><text width="60" height="5">[Lista.OPIS]</text></band>
  <band type="pageFooter" height="6"><text name="Stopka" x="150" width="40" height="5" align="right">Strona [Page] z [Pages]</text></band>)"));
    const PrepareResult r = prepare(xml, {&rows});
    QVERIFY2(r.ok, qPrintable(r.error));
    const int n = int(r.report.pages.size());
    QVERIFY(n >= 3);
    // The total is only known once the last page has been laid out, yet page 1 must already show
    // it. The expected texts are built from the real page count, so a change in layout that adds a
    // page does not break this test.
    QStringList expected;
    for (int i = 1; i <= n; ++i)
        expected << QStringLiteral("Strona %1 z %2").arg(i).arg(n);
    QCOMPARE(itemTexts(r.report, QStringLiteral("Stopka")), expected);

    const QStringList pdf = pdfPages(r.report, QStringLiteral("pages"));
    QCOMPARE(pdf.size(), n);
    // The footer comes at the end of a page's text, so a failure prints only the last 200
    // characters.
    for (int i = 0; i < n; ++i)
        QVERIFY2(pdf.at(i).contains(expected.at(i)), qPrintable(pdf.at(i).right(200)));
}

// A sum in the page footer covers the rows printed on that page, also the row that moved to
// the next page because it did not fit.
void TestEngine::pageFooterSumsItsPage()
{
    // With 271 mm left above the footer, 54 rows of 5 mm fit on a page, so 130 rows give pages of
    // 54, 54 and 22. The first footer then reads 1485/54, as 1 + 2 + ... + 54 is 1485.
    MemoryDataset rows(QStringLiteral("Lista"),
                       {QStringLiteral("NR"), QStringLiteral("OPIS"), QStringLiteral("KWOTA")},
                       numberedRows(130));
    const QByteArray xml = reportXml(QStringLiteral(R"(
  <band type="data" dataset="Lista" height="5"><text name="Nr" width="60" height="5">[Lista.NR]</text></band>
  <band type="pageFooter" height="6"><text name="Suma" width="60" height="5">[SUM(Lista.NR)]/[COUNT()]</text></band>)"));
    const PrepareResult r = prepare(xml, {&rows});
    QVERIFY2(r.ok, qPrintable(r.error));
    QVERIFY(r.report.pages.size() >= 3);
    const QStringList sums = itemTexts(r.report, QStringLiteral("Suma"));
    // One sum per page, in page order, is what allows sums.at(p) to be matched with page p in the
    // loop.
    QCOMPARE(sums.size(), r.report.pages.size());
    int total = 0;
    // The expected sum and count are worked out from the row items that really stand on the page,
    // not from an assumed number of rows per page. A row counted on the page it was moved away
    // from would make two neighbouring footers wrong.
    for (int p = 0; p < r.report.pages.size(); ++p) {
        int sum = 0, count = 0;
        for (const PreparedBand &b : r.report.pages.at(p).bands)
            for (const PreparedItem &it : b.items)
                if (it.name == QLatin1String("Nr")) {
                    sum += it.text.toInt();
                    ++count;
                }
        QCOMPARE(sums.at(p), QStringLiteral("%1/%2").arg(sum).arg(count));
        total += count;
    }
    // The per-page comparison alone would still pass if a row were missing from both the page and
    // its sum. The total shows that the 130 rows were all printed.
    QCOMPARE(total, 130);
}

void TestEngine::keepTogether_data()
{
    QTest::addColumn<bool>("keep");
    QTest::addColumn<int>("secondMasterPage");
    QTest::newRow("kept together: moves to page 2") << true << 2;
    QTest::newRow("not kept: starts on page 1") << false << 1;
}

// The first guardian's rows fill most of page 1; the second one's ten rows do not fit in what
// is left. With keep-together the second guardian with all its rows moves to page 2.
void TestEngine::keepTogether()
{
    QFETCH(bool, keep);
    QFETCH(int, secondMasterPage);
    MemoryDataset master(QStringLiteral("M"), {QStringLiteral("ID"), QStringLiteral("NAZWA")},
                         {{1, QStringLiteral("Pierwszy")}, {2, QStringLiteral("Drugi")}});
    // The first master takes 8 + 48 * 5 = 248 mm of the 277 mm on the page and leaves 29 mm. The
    // second needs 8 + 10 * 5 = 58 mm, so kept together it has to move. Not kept, its own 8 mm and
    // four rows still fit in the 29 mm. Changing a height or a row count here can remove the
    // difference between the two cases.
    QList<QVariantList> detailRows;
    for (int i = 0; i < 48; ++i)
        detailRows.append({1, QStringLiteral("a%1").arg(i)});
    for (int i = 0; i < 10; ++i)
        detailRows.append({2, QStringLiteral("b%1").arg(i)});
    MemoryDataset detail(QStringLiteral("D"), {QStringLiteral("IDM"), QStringLiteral("TEKST")}, detailRows);
    // The arguments are the master dataset, the master's key field and the matching field of this
    // dataset. Without the link the detail would not be limited to the current master's rows, and
    // the page arithmetic of this test would no longer hold.
    detail.setMasterLink(QStringLiteral("M"), QStringLiteral("ID"), QStringLiteral("IDM"));
    const QByteArray xml = reportXml(QStringLiteral(R"(
  <band type="data" dataset="M" height="8" keep-together="%1">
    <text width="60" height="6">[M.NAZWA]</text>
    <band type="data" dataset="D" height="5"><text width="60" height="5">[D.TEKST]</text></band>
  </band>)")
                                         .arg(keep ? QStringLiteral("true") : QStringLiteral("false")));
    const PrepareResult r = prepare(xml, {&master, &detail});
    QVERIFY2(r.ok, qPrintable(r.error));
    QCOMPARE(r.report.pages.size(), 2);
    QCOMPARE(pagesWith(r.report, QStringLiteral("Drugi")), QList<int>{secondMasterPage});
    // Only the kept case fixes where the detail rows stand. In the other case they are split over
    // pages 1 and 2, and the page of the master row is enough to tell the cases apart.
    if (keep) {
        for (int i = 0; i < 10; ++i)
            QCOMPARE(pagesWith(r.report, QStringLiteral("b%1").arg(i)), QList<int>{2});
    }
    // Moving never loses or doubles a row.
    for (int i = 0; i < 48; ++i)
        QCOMPARE(pagesWith(r.report, QStringLiteral("a%1").arg(i)), QList<int>{1});
}

void TestEngine::keptRowMovesWithoutReadingAgain_data()
{
    QTest::addColumn<bool>("innerKept"); // the detail band keeps its rows together too
    QTest::addColumn<int>("secondDetails"); // rows of the second master's detail
    QTest::addColumn<int>("pages");
    // The footer leaves 271 mm for rows and the first master takes 248 mm, so 23 mm remain. The
    // second master needs 8 mm plus 9 mm for each detail row with its sub-row, 98 mm for ten of
    // them, and moves to page 2.
    QTest::newRow("master with details and their details") << false << 10 << 2;
    // In the 23 mm left on page 1, the master (8), b0 with c0 (9) and b1 (5) reach 22 mm, and c1
    // needs 4 more. The page thus runs out between a detail row and its sub-row while both the
    // detail row and the master row are being kept together, so one move happens inside another.
    QTest::newRow("page full inside a kept detail row") << true << 10 << 2;
    // Moved to page 2, the row still runs on to page 3.
    QTest::newRow("row longer than a page") << false << 50 << 3;
}

// The first master's 48 rows fill page 1; the second master with its detail rows, each with a
// row of its own detail, does not fit below them and moves to page 2. Moving it reads nothing
// again: every detail is opened once per master row and onRow reaches every row once, and the
// page footer counts each detail row on the page it is printed on.
void TestEngine::keptRowMovesWithoutReadingAgain()
{
    QFETCH(bool, innerKept);
    QFETCH(int, secondDetails);
    QFETCH(int, pages);
    CountingDataset master(QStringLiteral("M"),
                           {{0, 1, QStringLiteral("Pierwszy")}, {0, 2, QStringLiteral("Drugi")}});
    // The three levels are joined by keys: detail rows of master 1 have the keys 100 to 147, those
    // of master 2 start at 200, and sub-rows exist only for the keys from 200. The 48 rows on page
    // 1 therefore have an empty sub-detail, which is still opened for each of them.
    QList<QVariantList> detailRows, subRows;
    for (int i = 0; i < 48; ++i)
        detailRows.append({1, 100 + i, QStringLiteral("a%1").arg(i)});
    for (int i = 0; i < secondDetails; ++i) {
        detailRows.append({2, 200 + i, QStringLiteral("b%1").arg(i)});
        subRows.append({200 + i, 0, QStringLiteral("c%1").arg(i)});
    }
    CountingDataset detail(QStringLiteral("D"), detailRows);
    detail.setMasterLink(QStringLiteral("M"), QStringLiteral("ID"), QStringLiteral("IDM"));
    CountingDataset sub(QStringLiteral("E"), subRows);
    sub.setMasterLink(QStringLiteral("D"), QStringLiteral("ID"), QStringLiteral("IDM"));
    const QByteArray xml = reportXml(QStringLiteral(R"(
  <band type="pageFooter" height="6"><text name="Stopka" width="60" height="5">[COUNT(D)]</text></band>
  <band type="data" dataset="M" height="8" keep-together="true">
    <text width="60" height="6">[M.TEKST]</text>
    <band type="data" dataset="D" height="5" keep-together="%1">
      <text width="60" height="5">[D.TEKST]</text>
      <band type="data" dataset="E" height="4"><text width="60" height="4">[E.TEKST]</text></band>
    </band>
  </band>)")
                                         .arg(innerKept ? QStringLiteral("true") : QStringLiteral("false")));
    const PrepareResult r = prepare(xml, {&master, &detail, &sub});
    QVERIFY2(r.ok, qPrintable(r.error));
    QCOMPARE(r.report.pages.size(), pages);

    // The master is opened once, the detail once for each of the 2 masters, and the sub-detail
    // once for each detail row: 48 + 10 = 58, or 98 with 50 second details. An engine that moved a
    // row by laying it out again would open the datasets more often than this.
    QCOMPARE(master.opens, 1);
    QCOMPARE(detail.opens, 2);
    QCOMPARE(sub.opens, 48 + secondDetails);
    for (const CountingDataset *ds : {&master, &detail, &sub}) {
        // The size shows that no row was skipped and the loop below that none was visited twice.
        // Both are needed, since a row that was never reached has no entry in the hash and the
        // loop would not notice it. onRow may have side effects, so a second visit would matter
        // even if the pages looked right.
        QCOMPARE(ds->rowsReached.size(),
                 ds == &master       ? 2
                     : ds == &detail ? 48 + secondDetails
                                     : secondDetails);
        for (auto it = ds->rowsReached.cbegin(); it != ds->rowsReached.cend(); ++it)
            QVERIFY2(
                it.value() == 1,
                qPrintable(QStringLiteral("onRow of %1 reached %2 times").arg(it.key()).arg(it.value())));
    }

    QCOMPARE(pagesWith(r.report, QStringLiteral("Pierwszy")), QList<int>{1});
    QCOMPARE(pagesWith(r.report, QStringLiteral("Drugi")), QList<int>{2});
    for (int i = 0; i < 48; ++i)
        QCOMPARE(pagesWith(r.report, QStringLiteral("a%1").arg(i)), QList<int>{1});
    // From page 2 on: the moved master, then its rows in order, each followed by its own
    // detail row, none of them twice.
    QStringList moved;
    // Index 1 is page 2. Footers are left out because they stand between the rows of two pages
    // when the moved row runs on to page 3, and would break up the expected sequence.
    for (int p = 1; p < pages; ++p)
        for (const PreparedBand &b : r.report.pages.at(p).bands)
            if (b.kind != BandKind::PageFooter)
                for (const PreparedItem &it : b.items)
                    moved << it.text;
    QStringList expected{QStringLiteral("Drugi")};
    for (int i = 0; i < secondDetails; ++i)
        expected << QStringLiteral("b%1").arg(i) << QStringLiteral("c%1").arg(i);
    QCOMPARE(moved, expected);
    QCOMPARE(pagesWith(r.report, QStringLiteral("b0")), QList<int>{2});
    const QStringList footers = itemTexts(r.report, QStringLiteral("Stopka"));
    QCOMPARE(footers.size(), pages);
    // Some rows of the second master could have been placed on page 1 before the move. A number
    // above 48 here would mean that rows taken off the page were still in its count.
    QCOMPARE(footers.first(), QStringLiteral("48"));
    int counted = 0;
    for (const QString &f : std::as_const(footers))
        counted += f.toInt();
    // A row moved between pages must be counted on exactly one of them, so the footers together
    // give the number of detail rows: 58, or 98 in the long case.
    QCOMPARE(counted, 48 + secondDetails);
}

// page-break-after on a master: each master row with its details on a page of its own, and no
// empty page after the last one.
void TestEngine::pageBreakAfterMasterRows()
{
    // The summary is placed after the last master row, so this also covers a break that is due
    // with no further master row to come. The summary has to join C on page 3; a break carried out
    // at once would put it on a fourth page. Its count of 3 covers the whole report, not one page.
    MemoryDataset master(QStringLiteral("M"), {QStringLiteral("NAZWA")},
                         {{QStringLiteral("A")}, {QStringLiteral("B")}, {QStringLiteral("C")}});
    const QByteArray xml = reportXml(QStringLiteral(R"(
  <band type="data" dataset="M" height="8" page-break-after="true"><text width="60" height="6">[M.NAZWA] [Line]</text></band>
  <band type="summary" height="8"><text width="60" height="6">Razem [COUNT()]</text></band>)"));
    const PrepareResult r = prepare(xml, {&master});
    QVERIFY2(r.ok, qPrintable(r.error));
    QCOMPARE(r.report.pages.size(), 3);
    QCOMPARE(pagesWith(r.report, QStringLiteral("A 1")), QList<int>{1});
    QCOMPARE(pagesWith(r.report, QStringLiteral("B 2")), QList<int>{2});
    QCOMPARE(pagesWith(r.report, QStringLiteral("C 3")), QList<int>{3});
    QCOMPARE(pagesWith(r.report, QStringLiteral("Razem 3")), QList<int>{3});
}

// A wrapped text that needs more room makes its band taller; the next band starts below it.
void TestEngine::stretchingBandPushesNextDown()
{
    const QString longText = QStringLiteral("Zażółć gęślą jaźń ").repeated(20).trimmed();
    MemoryDataset rows(QStringLiteral("L"), {QStringLiteral("T")}, {{longText}, {QStringLiteral("krótki")}});
    const QByteArray xml = reportXml(QStringLiteral(R"(
  <band type="data" dataset="L" height="6" stretch="true">
    <text name="T" width="50" height="5" wrap="true" stretch="text">[L.T]</text>
    <text name="Ramka" x="50" width="20" height="5" frame="all" stretch="band">x</text>
  </band>)"));
    const PrepareResult r = prepare(xml, {&rows});
    QVERIFY2(r.ok, qPrintable(r.error));
    const PreparedBand *first = bandWith(r.report, longText);
    const PreparedBand *second = bandWith(r.report, QStringLiteral("krótki"));
    // Both pointers are null when the text was not printed, so they are checked before anything is
    // read through them.
    QVERIFY(first && second);
    QVERIFY2(first->rect.height() > 20, qPrintable(QString::number(first->rect.height())));
    // The second row's text is short, so its band keeps the 6 mm of the template. This shows that
    // the height gained by the first row is not carried over to the next one.
    QCOMPARE(second->rect.height(), 6.0);
    QVERIFY(qAbs(second->rect.top() - first->rect.bottom()) < 0.001);
    // The framed cell follows the band's height, so a table row keeps one height.
    QCOMPARE(first->items.at(1).rect.bottom(), first->rect.bottom());
}

// The title once, before the first page header; a page header that skips the first page; the
// page-level column header on every page; a child band after each of its parent's rows; a row
// hidden by its band's condition; the summary last.
void TestEngine::pageLevelBands()
{
    MemoryDataset rows(QStringLiteral("Lista"),
                       {QStringLiteral("NR"), QStringLiteral("OPIS"), QStringLiteral("KWOTA")},
                       numberedRows(100));
    // The comparison signs in visible-if are written as entities, because a bare less-than sign is
    // not allowed inside an XML attribute. The template reads them back as the operators.
    const QByteArray xml = reportXml(QStringLiteral(R"(
  <band type="reportTitle" height="10"><text width="100" height="8">Tytuł</text></band>
  <band type="pageHeader" height="6" first-page="false"><text width="100" height="5">Nagłówek strony</text></band>
  <band type="columnHeader" height="6"><text width="100" height="5">Kolumny</text></band>
  <band type="data" dataset="Lista" height="5" visible-if="[Lista.NR] &lt;&gt; 2">
    <text width="60" height="5">[Lista.OPIS]</text>
    <band type="child" height="4" visible-if="[Lista.NR] &lt;= 3"><text width="60" height="4">pod [Lista.NR]</text></band>
  </band>
  <band type="summary" height="6"><text width="60" height="5">Koniec</text></band>)"));
    const PrepareResult r = prepare(xml, {&rows});
    QVERIFY2(r.ok, qPrintable(r.error));
    const int n = int(r.report.pages.size());
    QVERIFY(n >= 2);
    QCOMPARE(pagesWith(r.report, QStringLiteral("Tytuł")), QList<int>{1});
    // The expected page lists are built from the real page count, so the test fixes which pages
    // carry a band and not how many pages there are.
    QList<int> all, allButFirst;
    for (int i = 1; i <= n; ++i) {
        all << i;
        if (i > 1)
            allButFirst << i;
    }
    QCOMPARE(pagesWith(r.report, QStringLiteral("Kolumny")), all);
    QCOMPARE(pagesWith(r.report, QStringLiteral("Nagłówek strony")), allButFirst);
    QCOMPARE(pagesWith(r.report, QStringLiteral("Koniec")), QList<int>{n});
    const QStringList first = pageTexts(r.report, 0);
    // Row 2 is hidden by its band's condition, and its child goes with it although 2 <= 3 holds
    // for the child itself. Rows 1 and 3 pass both conditions. The page header is absent between
    // title and column header because it skips the first page.
    QCOMPARE(first.mid(0, 6),
             (QStringList{QStringLiteral("Tytuł"), QStringLiteral("Kolumny"), QStringLiteral("Wiersz 1"),
                          QStringLiteral("pod 1"), QStringLiteral("Wiersz 3"), QStringLiteral("pod 3")}));
    QVERIFY(!first.contains(QStringLiteral("pod 4")));
    const QStringList second = pageTexts(r.report, 1);
    QCOMPARE(second.mid(0, 2), (QStringList{QStringLiteral("Nagłówek strony"), QStringLiteral("Kolumny")}));
}

void TestEngine::imageSources_data()
{
    QTest::addColumn<QVariant>("logo");
    QTest::addColumn<QSize>("size"); // invalid: no image printed
    QTest::addColumn<QString>("error");
    // One 4 x 2 image is offered in two forms, as encoded PNG bytes and as a QImage, since a
    // variable may hold either. The odd 2:1 shape lets the test see whether proportions are kept.
    QImage red(4, 2, QImage::Format_RGB32);
    red.fill(Qt::red);
    QByteArray png;
    QBuffer buf(&png);
    buf.open(QIODevice::WriteOnly);
    red.save(&buf, "PNG");
    QTest::newRow("PNG bytes") << QVariant(png) << QSize(4, 2) << QString();
    QTest::newRow("an image") << QVariant(red) << QSize(4, 2) << QString();
    // A default-constructed QSize is invalid, which imageSources() reads as no image expected. The
    // difference between this row and the next one is the error text: empty bytes are accepted,
    // bytes that cannot be decoded are reported.
    QTest::newRow("no logo") << QVariant(QByteArray()) << QSize() << QString();
    QTest::newRow("not an image")
        << QVariant(QByteArray("to nie obraz")) << QSize()
        << QStringLiteral("Element „Logo”: zmienna [Logo placówki] nie zawiera obrazu w znanym formacie.");
}

// The facility's logo comes from a variable; an empty one prints nothing, bytes that are no
// image stop the report. Kept in proportion inside its box.
void TestEngine::imageSources()
{
    QFETCH(QVariant, logo);
    QFETCH(QSize, size);
    QFETCH(QString, error);
    VariableChain vars;
    vars.set(QStringLiteral("Logo placówki"), logo);
    const QByteArray xml = reportXml(QStringLiteral(R"(
  <band type="reportTitle" height="20"><image name="Logo" x="10" width="40" height="10" variable="Logo placówki"/></band>)"));
    const PrepareResult r = prepare(xml, {}, vars);
    // Compared in all cases, so the rows that expect no error also prove that none was set. An
    // expected error ends the test here, before anything is read from the pages.
    QCOMPARE(r.error, error);
    if (!error.isEmpty())
        return;
    const QList<PreparedItem> items = r.report.pages.first().bands.first().items;
    // The band itself is still printed, only without items, so taking the first page and its first
    // band above works for an empty logo too.
    if (!size.isValid()) {
        QVERIFY(items.isEmpty());
        return;
    }
    QCOMPARE(items.size(), 1);
    QCOMPARE(items.first().image.size(), size);
    // 4:2 in a 40 x 10 box: 20 x 10, centred.
    QCOMPARE(items.first().rect, QRectF(10 + 10 + 10, 10, 20, 10));
}

// Groups by a field: a header and a footer per run of equal values, the footer's sums over the
// group only and its fields from the group's last row; the data footer sums everything.
void TestEngine::groupsWithSums()
{
    auto m = [](qint64 grosze) { return QVariant::fromValue(Money::fromGrosze(grosze)); };
    // Equal categories stand next to each other, which the groups rely on: a new group starts when
    // the value changes from one row to the next, so unsorted rows would produce several groups
    // with the same name. The sums are 400,00 + 123,45 = 523,45 and 1 + 2 + 3 = 6,00, and all rows
    // give 1 529,44. The middle group has a single row, so it opens and closes on the same row.
    MemoryDataset rows(QStringLiteral("Finanse"), {QStringLiteral("KATEGORIA"), QStringLiteral("KWOTA")},
                       {{QStringLiteral("Czesne"), m(40000)},
                        {QStringLiteral("Czesne"), m(12345)},
                        {QStringLiteral("Wyżywienie"), m(99999)},
                        {QStringLiteral("Zajęcia"), m(100)},
                        {QStringLiteral("Zajęcia"), m(200)},
                        {QStringLiteral("Zajęcia"), m(300)}});
    const QByteArray xml = reportXml(QStringLiteral(R"(
  <band type="data" name="Wiersze" dataset="Finanse" height="5">
    <group by="[Finanse.KATEGORIA]">
      <band type="groupHeader" height="6"><text name="GH" width="60" height="5">Kategoria: [Finanse.KATEGORIA]</text></band>
      <band type="groupFooter" height="6">
        <text name="GF" width="60" height="5">Razem [Finanse.KATEGORIA] ([COUNT()])</text>
        <text name="GFSuma" x="60" width="40" height="5" format="money">[SUM(Finanse.KWOTA)]</text>
      </band>
    </group>
    <text name="Kwota" width="40" height="5" format="money">[Finanse.KWOTA]</text>
    <band type="footer" height="6"><text name="Suma" width="60" height="5" format="money">[SUM(Finanse.KWOTA)]</text></band>
  </band>)"));
    const PrepareResult r = prepare(xml, {&rows});
    QVERIFY2(r.ok, qPrintable(r.error));
    QCOMPARE(itemTexts(r.report, QStringLiteral("GH")),
             (QStringList{QStringLiteral("Kategoria: Czesne"), QStringLiteral("Kategoria: Wyżywienie"),
                          QStringLiteral("Kategoria: Zajęcia")}));
    // The footer is printed when the next row already belongs to another group, yet it must show
    // the name of the group it closes.
    QCOMPARE(itemTexts(r.report, QStringLiteral("GF")),
             (QStringList{QStringLiteral("Razem Czesne (2)"), QStringLiteral("Razem Wyżywienie (1)"),
                          QStringLiteral("Razem Zajęcia (3)")}));
    QCOMPARE(
        itemTexts(r.report, QStringLiteral("GFSuma")),
        (QStringList{QStringLiteral("523,45 zł"), QStringLiteral("999,99 zł"), QStringLiteral("6,00 zł")}));
    QCOMPARE(itemTexts(r.report, QStringLiteral("Suma")), QStringList{QStringLiteral("1 529,44 zł")});
    // The sum's typed value goes to spreadsheets as money.
    const PreparedBand *footer = bandWith(r.report, QStringLiteral("1 529,44 zł"));
    QVERIFY(footer);
    // The item keeps the amount beside the formatted text, so an export does not have to read a
    // number back from a string with spaces and a currency sign. 152944 grosze is 1 529,44 zł.
    QCOMPARE(footer->items.first().value.value<Money>(), Money::fromGrosze(152944));
    // Order: header, rows, footer for each group.
    const QStringList texts = pageTexts(r.report);
    QVERIFY(texts.indexOf(QStringLiteral("Razem Czesne (2)"))
            < texts.indexOf(QStringLiteral("Kategoria: Wyżywienie")));
    QVERIFY(texts.indexOf(QStringLiteral("123,45 zł")) < texts.indexOf(QStringLiteral("Razem Czesne (2)")));
}

// A detail with a master link shows only the rows of its master's current row, and a footer's
// sum restarts for each master row.
void TestEngine::masterLinkShowsOwnRows()
{
    // The detail rows of masters 7 and 9 alternate, so the link has to filter the whole dataset
    // and cannot rely on sorted input. Master 11 has no detail rows at all.
    MemoryDataset master(QStringLiteral("Opiekunowie"),
                         {QStringLiteral("IDOPIEKUNA"), QStringLiteral("NAZWISKO")},
                         {{7, QStringLiteral("Nowak")},
                          {9, QStringLiteral("Wiśniewska")},
                          {11, QStringLiteral("Bez wpisów")}});
    MemoryDataset detail(QStringLiteral("Finanse"),
                         {QStringLiteral("IDOPIEKUNA"), QStringLiteral("OPIS"), QStringLiteral("KWOTA")},
                         {{7, QStringLiteral("n1"), 10},
                          {9, QStringLiteral("w1"), 1},
                          {7, QStringLiteral("n2"), 20},
                          {9, QStringLiteral("w2"), 2}});
    detail.setMasterLink(QStringLiteral("Opiekunowie"), QStringLiteral("IDOPIEKUNA"),
                         QStringLiteral("IDOPIEKUNA"));
    const QByteArray xml = reportXml(QStringLiteral(R"(
  <band type="data" dataset="Opiekunowie" height="6">
    <text width="60" height="5">[Opiekunowie.NAZWISKO]</text>
    <band type="data" dataset="Finanse" height="5">
      <text width="60" height="5">[Finanse.OPIS] [Line]</text>
      <band type="footer" height="5"><text name="Suma" width="60" height="5">[Opiekunowie.NAZWISKO]: [SUM(Finanse.KWOTA)]</text></band>
    </band>
  </band>)"));
    const PrepareResult r = prepare(xml, {&master, &detail});
    QVERIFY2(r.ok, qPrintable(r.error));
    // The full list of texts fixes the order and the restarts. [Line] begins at 1 again for the
    // second master, and its sum is 1 + 2 = 3, not 33. The last master prints only its own band:
    // with no detail rows there is no detail footer either.
    QCOMPARE(
        pageTexts(r.report),
        (QStringList{QStringLiteral("Nowak"), QStringLiteral("n1 1"), QStringLiteral("n2 2"),
                     QStringLiteral("Nowak: 30"), QStringLiteral("Wiśniewska"), QStringLiteral("w1 1"),
                     QStringLiteral("w2 2"), QStringLiteral("Wiśniewska: 3"), QStringLiteral("Bez wpisów")}));
}

void TestEngine::conditions_data()
{
    QTest::addColumn<QString>("condition");
    QTest::addColumn<QStringList>("shown");
    // All cases are judged against the three rows in conditions(): 99,50 zł with a null note, 250
    // zł with a note, and 5 zł with a note of two spaces. The shown column lists the rows that
    // pass, in dataset order.
    const QStringList all{QStringLiteral("Kowalski"), QStringLiteral("Nowak"), QStringLiteral("Żak")};
    QTest::newRow("greater than a number") << "[L.KWOTA] > 100" << QStringList{QStringLiteral("Nowak")};
    // 99,5 must equal the 9950 grosze of the first row for that row to pass. Reading the comma as
    // the end of the number would give a limit of 99, which lets the same rows through.
    QTest::newRow("money compared with decimal comma")
        << "[L.KWOTA] >= 99,5" << QStringList{QStringLiteral("Kowalski"), QStringLiteral("Nowak")};
    QTest::newRow("text equal") << "[L.NAZWA] = 'Żak'" << QStringList{QStringLiteral("Żak")};
    // The same kind of text literal in double quotes. Inside the visible-if attribute these quotes
    // survive only because conditions() escapes the condition.
    QTest::newRow("text not equal") << "[L.NAZWA] <> \"Żak\""
                                    << QStringList{QStringLiteral("Kowalski"), QStringLiteral("Nowak")};
    // Both the null note and the one made of spaces count as empty, so blanks typed into a field
    // do not pass for content.
    QTest::newRow("empty") << "[L.UWAGI] empty"
                           << QStringList{QStringLiteral("Kowalski"), QStringLiteral("Żak")};
    QTest::newRow("not empty") << "[L.UWAGI] not empty" << QStringList{QStringLiteral("Nowak")};
    QTest::newRow("and") << "[L.KWOTA] < 200 and [L.NAZWA] <> 'Kowalski'"
                         << QStringList{QStringLiteral("Żak")};
    // Row by row: 99,50 is below 100, so the negation fails and the name does not match either;
    // 250 passes the negated part; 5 fails it but passes through the name. Applying not to the
    // whole expression would give a different list.
    QTest::newRow("or with parentheses and not")
        << "not ([L.KWOTA] < 100) or [L.NAZWA] = 'Żak'"
        << QStringList{QStringLiteral("Nowak"), QStringLiteral("Żak")};
    QTest::newRow("or of all") << "[L.KWOTA] > 1000 or [L.NAZWA] <> ''" << all;
    QTest::newRow("variable") << "[Pokaż] = 'tak' and [L.NAZWA] = 'Nowak'"
                              << QStringList{QStringLiteral("Nowak")};
    // The second row is dated exactly 01.03.2025 and is not shown, so the comparison is strict.
    QTest::newRow("date") << "[L.DATA] < '01.03.2025'" << QStringList{QStringLiteral("Kowalski")};
    // An operand without an operator is true when it has content, with the same rule for blanks as
    // the empty test.
    QTest::newRow("lone operand") << "[L.UWAGI]" << QStringList{QStringLiteral("Nowak")};
}

void TestEngine::conditions()
{
    QFETCH(QString, condition);
    QFETCH(QStringList, shown);
    MemoryDataset rows(
        QStringLiteral("L"),
        {QStringLiteral("NAZWA"), QStringLiteral("KWOTA"), QStringLiteral("UWAGI"), QStringLiteral("DATA")},
        {{QStringLiteral("Kowalski"), QVariant::fromValue(Money::fromGrosze(9950)), QVariant(),
          QDate(2025, 2, 1)},
         {QStringLiteral("Nowak"), QVariant::fromValue(Money::fromZlote(250)), QStringLiteral("uwaga"),
          QDate(2025, 3, 1)},
         {QStringLiteral("Żak"), QVariant::fromValue(Money::fromZlote(5)), QStringLiteral("  "),
          QDate(2025, 4, 1)}});
    // Read only by the case that mixes a variable with a field; the other conditions do not
    // mention it.
    VariableChain vars;
    vars.set(QStringLiteral("Pokaż"), QStringLiteral("tak"));
    // The condition becomes part of an XML attribute in double quotes, so its <, > and double
    // quotes must be escaped first. Single quotes can stay as they are. The condition sits on the
    // text item and not on the band, so a hidden row still has its band.
    const QByteArray xml = reportXml(QStringLiteral(R"(
  <band type="data" dataset="L" height="5"><text name="N" width="60" height="5" visible-if="%1">[L.NAZWA]</text></band>)")
                                         .arg(condition.toHtmlEscaped()));
    const PrepareResult r = prepare(xml, {&rows}, vars);
    QVERIFY2(r.ok, qPrintable(r.error));
    QCOMPARE(itemTexts(r.report, QStringLiteral("N")), shown);
}

void TestEngine::formats_data()
{
    QTest::addColumn<QVariant>("value");
    QTest::addColumn<QString>("attributes");
    QTest::addColumn<QString>("expected");
    // 123450 grosze. The money format adds the currency sign, the general format prints the same
    // digits without it.
    const QVariant money = QVariant::fromValue(Money::fromGrosze(123450));
    QTest::newRow("money as money") << money << "format=\"money\""
                                    << "1 234,50 zł";
    QTest::newRow("money in general format") << money << ""
                                             << "1 234,50";
    // An amount below one złoty keeps its leading zero, and the sign comes before it.
    QTest::newRow("negative money") << QVariant::fromValue(Money::fromGrosze(-5)) << "format=\"money\""
                                    << "-0,05 zł";
    QTest::newRow("number, two decimals") << QVariant(1234567.891) << "format=\"number\""
                                          << "1 234 567,89";
    QTest::newRow("number, no decimals") << QVariant(1234) << "format=\"number\" decimals=\"0\""
                                         << "1 234";
    // A plain integer is taken as whole złote, so 12 becomes 12,00 and not 0,12. Only a Money
    // value counts in grosze.
    QTest::newRow("integer as money") << QVariant(12) << "format=\"money\""
                                      << "12,00 zł";
    QTest::newRow("date") << QVariant(QDate(2025, 3, 5)) << "format=\"date\""
                          << "05.03.2025";
    QTest::newRow("date in general format") << QVariant(QDate(2025, 3, 5)) << ""
                                            << "05.03.2025";
    // One second before midnight: the day must be cut off from the time, not rounded up to the
    // 6th.
    QTest::newRow("timestamp as date")
        << QVariant(QDateTime(QDate(2025, 3, 5), QTime(23, 59, 59))) << "format=\"date\""
        << "05.03.2025";
    QTest::newRow("time") << QVariant(QTime(7, 5, 30)) << "format=\"time\""
                          << "07:05";
    QTest::newRow("date and time") << QVariant(QDateTime(QDate(2025, 3, 5), QTime(7, 5)))
                                   << "format=\"datetime\""
                                   << "05.03.2025 07:05";
    QTest::newRow("custom date pattern")
        << QVariant(QDate(2025, 3, 5)) << "format=\"custom\" pattern=\"yyyy-MM\""
        << "2025-03";
    // The pattern is written with a dot, while the output uses the Polish decimal comma.
    QTest::newRow("custom number pattern") << QVariant(2.5) << "format=\"custom\" pattern=\"0.000\""
                                           << "2,500";
    QTest::newRow("null value") << QVariant() << "format=\"money\""
                                << "";
    // A value that cannot be read as a number is printed unchanged. A null value, in the case
    // before, prints as empty text and not as zero.
    QTest::newRow("text in money format stays") << QVariant(QStringLiteral("brak")) << "format=\"money\""
                                                << "brak";
}

void TestEngine::formats()
{
    QFETCH(QVariant, value);
    QFETCH(QString, attributes);
    QFETCH(QString, expected);
    VariableChain vars;
    vars.set(QStringLiteral("Wartość"), value);
    // The attributes go into the tag as they stand, so the table has to supply well-formed XML. An
    // empty string leaves the item in its general format.
    const QByteArray xml = reportXml(QStringLiteral(R"(
  <band type="reportTitle" height="6"><text name="W" width="80" height="5" %1>[Wartość]</text></band>)")
                                         .arg(attributes));
    const PrepareResult r = prepare(xml, {}, vars);
    QVERIFY2(r.ok, qPrintable(r.error));
    QCOMPARE(itemTexts(r.report, QStringLiteral("W")), QStringList{expected});
}

void TestEngine::brokenTemplates_data()
{
    QTest::addColumn<QByteArray>("xml");
    QTest::addColumn<QStringList>("parts");
    auto body = [](const char *b) { return reportXml(QString::fromUtf8(b)); };
    // reportXml puts the body on line 4.
    QTest::newRow("unclosed tag") << body("<band type=\"summary\" height=\"5\">\n<text>x</text>")
                                  << QStringList{QStringLiteral("Szablon, wiersz"),
                                                 QStringLiteral("<band> z wiersza 4 nie został zamknięty")};
    // Given as raw bytes because reportXml would add the closing tag that has to be missing here.
    QTest::newRow("file cut short") << QByteArray("<report>\n<band type=\"summary\">\n")
                                    << QStringList{QStringLiteral("<band>"),
                                                   QStringLiteral("nie został zamknięty")};
    QTest::newRow("unknown band type") << body("<band type=\"stopka\" height=\"5\"/>")
                                       << QStringList{QStringLiteral("Szablon, wiersz 4:"),
                                                      QStringLiteral("„stopka”"), QStringLiteral("<band>")};
    QTest::newRow("missing attribute")
        << body("<band height=\"5\"/>")
        << QStringList{QStringLiteral("Szablon, wiersz 4: element <band> nie ma atrybutu „type”.")};
    QTest::newRow("data band without dataset")
        << body("<band type=\"data\" height=\"5\"/>")
        << QStringList{QStringLiteral("<band> nie ma atrybutu „dataset”")};
    QTest::newRow("bad number")
        << body("<band type=\"summary\" height=\"abc\"/>")
        << QStringList{QStringLiteral(
               "Szablon, wiersz 4: element <band> ma błędną wartość atrybutu „height”: „abc”.")};
    QTest::newRow("negative size") << body(
        "<band type=\"summary\" height=\"5\">\n  <text width=\"-3\">x</text>\n</band>")
                                   << QStringList{QStringLiteral("Szablon, wiersz 5:"),
                                                  QStringLiteral("<text>"), QStringLiteral("„width”")};
    QTest::newRow("unknown attribute")
        << body("<band type=\"summary\" height=\"5\"><text colour=\"red\">x</text></band>")
        << QStringList{QStringLiteral("<text> ma nieznany atrybut „colour”")};
    QTest::newRow("unknown element") << body("<band type=\"summary\" height=\"5\"><memo/></band>")
                                     << QStringList{QStringLiteral("nieznany element <memo>")};
    QTest::newRow("unclosed bracket in text")
        << body("<band type=\"summary\" height=\"5\"><text name=\"Memo1\">Suma [SUM(A.B)</text></band>")
        << QStringList{QStringLiteral("„Memo1”"), QStringLiteral("niezamknięty nawias")};
    QTest::newRow("bad condition") << body("<band type=\"summary\" height=\"5\" visible-if=\"[A.B] === 1\"/>")
                                   << QStringList{QStringLiteral("<band>"), QStringLiteral("błędny warunek")};
    QTest::newRow("group outside a data band")
        << body("<band type=\"summary\" height=\"5\"><group by=\"[A.B]\"/></band>")
        << QStringList{QStringLiteral("<group>")};
    QTest::newRow("detail in a page header")
        << body("<band type=\"pageHeader\" height=\"5\"><band type=\"data\" dataset=\"A\"/></band>")
        << QStringList{QStringLiteral("„data”"), QStringLiteral("nie może stać")};
    // 40 child bands, each inside the one before, with all tags closed again. The nesting itself
    // is thus what gets refused, and the message must speak of depth and not of an unclosed tag.
    QString deep;
    for (int i = 0; i < 40; ++i)
        deep += QStringLiteral("<band type=\"child\" height=\"1\">");
    for (int i = 0; i < 40; ++i)
        deep += QStringLiteral("</band>");
    QTest::newRow("nesting too deep")
        << reportXml(QStringLiteral("<band type=\"summary\" height=\"5\">%1</band>").arg(deep))
        << QStringList{QStringLiteral("zagnieżdżone zbyt głęboko")};
    QTest::newRow("font too large") << body(
        "<band type=\"summary\" height=\"5\"><text font-size=\"100000\">x</text></band>")
                                    << QStringList{QStringLiteral("„font-size”: „100000”")};
    QTest::newRow("not a template") << QByteArray("<html><body/></html>")
                                    << QStringList{QStringLiteral("<report>")};
    // With no bytes at all the parser must still return a message that follows the common pattern
    // with a line number.
    QTest::newRow("empty file") << QByteArray() << QStringList{QStringLiteral("Szablon, wiersz")};
    QTest::newRow("newer format") << QByteArray("<report version=\"9\"/>")
                                  << QStringList{QStringLiteral("nowszej wersji")};
    QTest::newRow("bad base64 image")
        << body("<band type=\"summary\" height=\"5\"><image width=\"5\" height=\"5\">@@@</image></band>")
        << QStringList{QStringLiteral("<image>"), QStringLiteral("base64")};
}

// A broken template is refused with a Polish message that names the line and the element;
// nothing is returned to lay out.
void TestEngine::brokenTemplates()
{
    QFETCH(QByteArray, xml);
    QFETCH(QStringList, parts);
    // The parser reports through this string and its empty result. Each case lists fragments that
    // must all occur in the message, so the wording around them may change without breaking the
    // test.
    QString error;
    const auto tpl = parseTemplate(xml, &error);
    QVERIFY(!tpl);
    // The two-argument form of arg fills both places in one pass. Chained calls would replace a
    // percent mark followed by a digit if the error text happened to contain one.
    for (const QString &part : parts)
        QVERIFY2(error.contains(part), qPrintable(QStringLiteral("„%1” not in: %2").arg(part, error)));
}

void TestEngine::unknownNamesAtPrepare_data()
{
    QTest::addColumn<QString>("band");
    QTest::addColumn<QString>("expected");
    // These templates are well formed and parse, because the parser cannot know which names the
    // caller will supply. The names are resolved only when the template meets its datasets and
    // variables.
    QTest::newRow("unknown variable")
        << R"(<band type="reportTitle" height="5"><text name="Memo3">Dla [Foo]</text></band>)"
        << "Element „Memo3”: nieznana zmienna [Foo]";
    QTest::newRow("unknown variable in a condition")
        << R"(<band type="reportTitle" height="5" name="Tytul" visible-if="[Bar] = 1"/>)"
        << "Pasmo „Tytul”: nieznana zmienna [Bar]";
    QTest::newRow("unknown dataset of a band")
        << R"(<band type="data" name="Dane" dataset="Nieznany" height="5"/>)"
        << "Pasmo „Dane”: brak zbioru danych „Nieznany”.";
    QTest::newRow("unknown field")
        << R"(<band type="data" dataset="Lista" height="5"><text name="Pole">[Lista.BRAK]</text></band>)"
        << "Element „Pole”: zbiór danych „Lista” nie ma pola „BRAK”.";
    QTest::newRow("sum over no dataset")
        << R"(<band type="summary" height="5"><text name="Suma">[SUM(Inne.KWOTA)]</text></band>)"
        << "Element „Suma”: w [SUM(Inne.KWOTA)] nie ma znanego zbioru danych i pola (zapis: Zbiór.POLE)";
    QTest::newRow("image variable unknown")
        << R"(<band type="reportTitle" height="5"><image name="Logo" width="5" height="5" variable="Logo placówki"/></band>)"
        << "Element „Logo”: nieznana zmienna [Logo placówki]";
}

// Names a template uses but the caller does not give stop the run with a message naming the
// element and the name; no pages come back.
void TestEngine::unknownNamesAtPrepare()
{
    QFETCH(QString, band);
    QFETCH(QString, expected);
    // The one dataset offered is Lista with the single field NAZWA. Lista.BRAK thus fails on the
    // field, while Nieznany and Inne fail on the dataset.
    MemoryDataset rows(QStringLiteral("Lista"), {QStringLiteral("NAZWA")}, {{QStringLiteral("x")}});
    const PrepareResult r = prepare(reportXml(band), {&rows});
    QVERIFY(!r.ok);
    // A failed run and a cancelled run both have ok unset, and the cancelled flag is what
    // separates them for a caller that wants to show a message only for a failure.
    QVERIFY(!r.cancelled);
    QCOMPARE(r.error, expected);
    QVERIFY(r.report.isEmpty());
}

// Variables: the caller's chain first (case-insensitive, Polish letters and spaces in names),
// the template's default only when no resolver answers.
void TestEngine::variablesFromChainThenTemplate()
{
    VariableChain vars;
    // Returning false means that this resolver does not know the name, so the search goes on and
    // ends at the template's default. That is how the report title gets Rozliczenie, while the
    // resolver's value replaces the default written for the other variable. The comparison ignores
    // case for Ó as well, since Qt folds Unicode letters.
    vars.add([](const QString &name, QVariant &v) {
        if (name.compare(QStringLiteral("nazwa placówki"), Qt::CaseInsensitive) != 0)
            return false;
        v = QStringLiteral("Przedszkole „Słoneczko”");
        return true;
    });
    const QByteArray xml = reportXml(QStringLiteral(R"(
  <variable name="Tytuł raportu" default="Rozliczenie"/>
  <variable name="NAZWA PLACÓWKI" default="nie ta"/>
  <band type="reportTitle" height="10">
    <text name="T" width="100" height="5">[Tytuł raportu] – [NAZWA PLACÓWKI]</text>
    <text name="D" y="5" width="100" height="5">[Date]</text>
  </band>)"));
    // The date is read before and after the run, because midnight may fall between the two.
    // Accepting either day keeps the test from failing on that rare occasion.
    const QDate before = QDate::currentDate();
    const PrepareResult r = prepare(xml, {}, vars);
    const QDate after = QDate::currentDate();
    QVERIFY2(r.ok, qPrintable(r.error));
    QCOMPARE(itemTexts(r.report, QStringLiteral("T")),
             QStringList{QStringLiteral("Rozliczenie – Przedszkole „Słoneczko”")});
    const QStringList dates = itemTexts(r.report, QStringLiteral("D"));
    QCOMPARE(dates.size(), 1);
    QVERIFY(dates.first() == before.toString(QStringLiteral("dd.MM.yyyy"))
            || dates.first() == after.toString(QStringLiteral("dd.MM.yyyy")));
}

// Returning false from the progress callback stops the run: cancelled, no pages.
void TestEngine::cancelThroughProgress()
{
    MemoryDataset rows(QStringLiteral("Lista"),
                       {QStringLiteral("NR"), QStringLiteral("OPIS"), QStringLiteral("KWOTA")},
                       numberedRows(200));
    const QByteArray xml = reportXml(QStringLiteral(R"(
  <band type="data" dataset="Lista" height="5"><text width="60" height="5">[Lista.OPIS]</text></band>)"));
    QList<PrepareProgress> seen;
    PrepareOptions options;
    // The first call that reports 50 % or more returns false. The calls are recorded before the
    // decision, so the one that cancels is in the list too.
    options.progress = [&](const PrepareProgress &p) {
        seen.append(p);
        return p.percent < 50;
    };
    const PrepareResult r = prepare(xml, {&rows}, {}, options);
    QVERIFY(!r.ok);
    QVERIFY(r.cancelled);
    QVERIFY(r.report.isEmpty());
    QVERIFY(!seen.isEmpty());
    // Two things in one check: the run passed through exactly 50 %, and no further call came after
    // the callback had returned false.
    QCOMPARE(seen.last().percent, 50);
    for (int i = 1; i < seen.size(); ++i)
        QVERIFY(seen.at(i).percent >= seen.at(i - 1).percent);
    // Half of the 200 rows at 5 mm each take 500 mm, so the run was already past its first page
    // when it stopped. The empty report above therefore means that finished pages were dropped as
    // well.
    QVERIFY(seen.last().pages >= 2);

    // The same run without a cancel goes to the end and reports 100 %.
    seen.clear();
    // The same dataset object is used again after a cancelled run, so this also shows that opening
    // it anew starts from the first row.
    options.progress = [&](const PrepareProgress &p) {
        seen.append(p);
        return true;
    };
    const PrepareResult full = prepare(xml, {&rows}, {}, options);
    QVERIFY(full.ok);
    QCOMPARE(seen.last().percent, 100);
}

// What the writer makes of a template reads back into the same template (the editor's save).
void TestEngine::templateRoundTrip()
{
    // The template uses many kinds of element and attribute on purpose, among them escaped text,
    // embedded image data, groups and nested details. A new attribute should be added here,
    // because one that the writer drops is noticed only if the template contains it.
    const QByteArray xml = reportXml(QStringLiteral(R"(
  <preview export="false" noemail="true"/>
  <font font-family="DejaVu Serif" font-size="10"/>
  <variable name="Tytuł raportu" default="Zestawienie &lt;roczne&gt;"/>
  <band type="reportTitle" height="12" page-break-after="true">
    <text name="Tytul" width="190" height="8" font-size="14" bold="true" align="center" valign="center">[Tytuł raportu]</text>
    <image name="Logo" x="0" y="0" width="10" height="10">iVBORw0KGgoAAAANSUhEUgAAAAEAAAABCAYAAAAfFcSJAAAADUlEQVR42mP8z8DwHwAFBQIAX8jx0gAAAABJRU5ErkJggg==</image>
  </band>
  <band type="pageHeader" height="6" first-page="false"><line x1="0" y1="5" x2="190" y2="5" line-width="0.5" color="#808080"/></band>
  <band type="data" name="M" dataset="Opiekunowie" height="6" keep-together="true" visible-if="[Opiekunowie.ID] &gt; 0">
    <band type="header" height="6" repeat="true"><rect width="190" height="6" fill="#eeeeee" color="none"/></band>
    <group by="[Opiekunowie.GRUPA]">
      <band type="groupHeader" height="5"><text width="50" height="5" italic="true">[Opiekunowie.GRUPA]</text></band>
      <band type="groupFooter" height="5"><text width="50" height="5" format="money">[SUM(Opiekunowie.SALDO)]</text></band>
    </group>
    <text name="N" width="50" height="5" wrap="true" stretch="text" frame="left bottom" frame-width="0.3" frame-color="#ff0000" fill="#ffffe0">[Opiekunowie.NAZWISKO]</text>
    <text name="D" x="50" width="30" height="5" format="custom" pattern="yyyy-MM" visible-if="[Opiekunowie.DATA] not empty">[Opiekunowie.DATA]</text>
    <band type="child" height="4"><text width="50" height="4" underline="true" color="#0000ff">dziecko</text></band>
    <band type="data" dataset="Finanse" height="5" print-if-empty="true">
      <text width="50" height="5" format="number" decimals="3" align="right">[Finanse.KWOTA]</text>
      <band type="footer" height="5"><text width="50" height="5">[COUNT()]</text></band>
    </band>
  </band>
  <band type="summary" height="5"><text width="50" height="5">[COUNT(Opiekunowie)]</text></band>
  <band type="pageFooter" height="5"><text width="50" height="5">Strona [Page] z [Pages]</text></band>)"),
                                     QStringLiteral("name=\"Próba\" description=\"opis\""));
    const auto first = parse(xml);
    QVERIFY(first);
    const QByteArray written = first->toXml();
    const auto second = parse(written);
    QVERIFY(second);
    // The writer's output is compared with the output made from reading it back, not with the text
    // above, whose line breaks and attribute order need not be the writer's. This alone would miss
    // something lost in the first parse or write, so the checks below look at single values.
    QCOMPARE(QString::fromUtf8(second->toXml()), QString::fromUtf8(written));
    QCOMPARE(second->name, QStringLiteral("Próba"));
    // The template names only the two buttons it changes: export is switched off and noemail on.
    // The other bits must keep their defaults through saving and loading.
    QCOMPARE(second->previewButtons,
             (ReportTemplate::defaultPreviewButtons() & ~quint32(pbExport)) | pbNoEmail);
    QCOMPARE(second->defaultStyle.fontFamily, QStringLiteral("DejaVu Serif"));
    QCOMPARE(second->variables.first().defaultValue, QStringLiteral("Zestawienie <roczne>"));
    const TemplateBand &m = second->masters.first();
    QVERIFY(m.keepTogether);
    QCOMPARE(m.groups.size(), 1);
    QCOMPARE(m.details.first().footers.size(), 1);
    // Red written as #ff0000 is read back as the same colour. The next check shows that the item
    // takes the font family set for the whole report, as its own element names none.
    QCOMPARE(m.items.first().frame.color, QColor(Qt::red));
    QCOMPARE(m.items.first().style.fontFamily, QStringLiteral("DejaVu Serif"));
    // Item 1 of the title band is the image, after the title text. Equality would also hold if
    // both parses had lost the data, so the next check asks that it is not empty.
    QCOMPARE(second->reportTitle.first().items.at(1).imageData,
             first->reportTitle.first().items.at(1).imageData);
    QVERIFY(!second->reportTitle.first().items.at(1).imageData.isEmpty());
}

// The complete example of docs/report-templates.md, loaded from a file, lays out as described.
void TestEngine::documentedExampleWorks()
{
    QFile doc(QStringLiteral(FEDMIR_SOURCE_DIR "/docs/report-templates.md"));
    QVERIFY(doc.open(QIODevice::ReadOnly));
    const QString text = QString::fromUtf8(doc.readAll());
    // The fence and the XML declaration are searched for together, so a shorter XML snippet
    // earlier in the document is passed over.
    const qsizetype start = text.indexOf(QStringLiteral("```xml\n<?xml"));
    QVERIFY(start >= 0);
    // The search for the closing fence starts behind the opening one, which would otherwise match
    // itself. The 7 skipped below are the length of the opening fence line with its line break, so
    // the text begins right at the XML declaration.
    const qsizetype end = text.indexOf(QStringLiteral("```"), start + 6);
    const QString xml = text.mid(start + 7, end - start - 7);
    const QString path = QDir(TestDb::workDir()).filePath(QStringLiteral("Rozliczenie.fmr"));
    QFile file(path);
    QVERIFY(file.open(QIODevice::WriteOnly));
    file.write(xml.toUtf8());
    // Closing writes out what QFile still buffers. The loader opens the same path on its own and
    // could otherwise read a shortened file.
    file.close();
    QString error;
    const auto tpl = loadTemplateFile(path, &error);
    QVERIFY2(tpl, qPrintable(error));
    // A template loaded from a file remembers the folder it came from, as an absolute path. One
    // parsed from bytes has no such folder to take.
    QCOMPARE(tpl->baseDir, QFileInfo(path).absolutePath());
    QCOMPARE(tpl->previewButtons & pbLoad, 0u);

    MemoryDataset guardians(
        QStringLiteral("Opiekunowie"),
        {QStringLiteral("IDOPIEKUNA"), QStringLiteral("NAZWISKOIMIE"), QStringLiteral("MAIL")},
        {{1, QStringLiteral("Kowalska Anna"), QStringLiteral("anna@example.com")},
         {2, QStringLiteral("Zieliński Łukasz"), QVariant()}});
    QList<QVariantList> entries;
    // The remainder of i by 28 keeps the dates between 1 and 28 March, whatever the number of
    // rows. 60 entries of -10 zł add up to the -600,00 zł expected below, and the single entry of
    // the second guardian gives -400,00 zł.
    for (int i = 0; i < 60; ++i)
        entries.append({1, QDate(2025, 3, 1).addDays(i % 28), QStringLiteral("Pozycja %1").arg(i),
                        QVariant::fromValue(Money::fromZlote(-10))});
    entries.append(
        {2, QDate(2025, 3, 10), QStringLiteral("Czesne"), QVariant::fromValue(Money::fromZlote(-400))});
    MemoryDataset ledger(QStringLiteral("Finanse"),
                         {QStringLiteral("IDOPIEKUNA"), QStringLiteral("DATANALEZNOSCI"),
                          QStringLiteral("OPIS"), QStringLiteral("KWOTA")},
                         entries);
    ledger.setMasterLink(QStringLiteral("Opiekunowie"), QStringLiteral("IDOPIEKUNA"),
                         QStringLiteral("IDOPIEKUNA"));
    VariableChain vars;
    vars.set(QStringLiteral("NAZWA PLACÓWKI"), QStringLiteral("Przedszkole „Słoneczko”"));
    vars.set(QStringLiteral("Miesiąc"), QStringLiteral("marzec 2025"));
    // Set but empty: leaving the variable out altogether would stop the run with an unknown name,
    // while an empty value just prints no logo.
    vars.set(QStringLiteral("Logo placówki"), QByteArray());
    const PrepareResult r = prepareReport(*tpl, {&guardians, &ledger}, vars);
    QVERIFY2(r.ok, qPrintable(r.error));
    QCOMPARE(r.report.title, QStringLiteral("Rozliczenie finansowe"));
    // 60 rows run over a page; the second guardian starts a page of its own.
    QCOMPARE(r.report.pages.size(), 3);
    QCOMPARE(pagesWith(r.report, QStringLiteral("Termin")), (QList<int>{1, 2, 3}));
    QCOMPARE(pagesWith(r.report, QStringLiteral("Zieliński Łukasz")), QList<int>{3});
    // One balance for each guardian, so the sum starts afresh at the second one.
    QCOMPARE(itemTexts(r.report, QStringLiteral("Saldo")),
             (QStringList{QStringLiteral("-600,00 zł"), QStringLiteral("-400,00 zł")}));
    // The second guardian has a null address, and the list has one entry only, so that item is
    // left out and not printed as empty text.
    QCOMPARE(itemTexts(r.report, QStringLiteral("Mail")), QStringList{QStringLiteral("anna@example.com")});
    QCOMPARE(itemTexts(r.report, QStringLiteral("Strona")).last(), QStringLiteral("Strona 3 z 3"));
    QCOMPARE(itemTexts(r.report, QStringLiteral("Tytul")).first(),
             QStringLiteral("Rozliczenie finansowe – marzec 2025"));
}

// A prepared report written by "Zapisz" and read by "Otwórz" is the same report.
void TestEngine::savedReportLoadsAgain()
{
    MemoryDataset rows(QStringLiteral("Lista"),
                       {QStringLiteral("NR"), QStringLiteral("OPIS"), QStringLiteral("KWOTA")},
                       numberedRows(80));
    const QByteArray xml = reportXml(QStringLiteral(R"(
  <band type="data" dataset="Lista" height="5">
    <text name="K" width="60" height="5" format="money" frame="all" fill="#eeeeee" bold="true">[Lista.KWOTA]</text>
    <line x1="60" y1="0" x2="60" y2="5"/>
    <image x="70" width="5" height="5">iVBORw0KGgoAAAANSUhEUgAAAAEAAAABCAYAAAAfFcSJAAAADUlEQVR42mP8z8DwHwAFBQIAX8jx0gAAAABJRU5ErkJggg==</image>
  </band>)"),
                                     QStringLiteral("name=\"Lista wpłat\""));
    PrepareResult r = prepare(xml, {&rows});
    QVERIFY2(r.ok, qPrintable(r.error));
    QBuffer buffer;
    buffer.open(QIODevice::WriteOnly);
    QString error;
    QVERIFY2(r.report.save(buffer, &error), qPrintable(error));
    // Reopening the buffer puts the read position back to the start; without it the loader would
    // begin behind the last byte written.
    buffer.close();
    buffer.open(QIODevice::ReadOnly);
    PreparedReport loaded;
    QVERIFY2(loaded.load(buffer, &error), qPrintable(error));
    QCOMPARE(loaded.title, QStringLiteral("Lista wpłat"));
    QCOMPARE(loaded.pages.size(), r.report.pages.size());
    // Texts are compared over the whole report. The checks after it take one item as a sample for
    // what the texts do not show: typed value, position, style, frame and fill.
    QCOMPARE(pageTexts(loaded), pageTexts(r.report));
    const PreparedItem &item = loaded.pages.first().bands.first().items.first();
    const PreparedItem &orig = r.report.pages.first().bands.first().items.first();
    // The amount must come back as Money, not only as its printed text, so that a loaded report
    // still exports real numbers.
    QCOMPARE(item.value.value<Money>(), orig.value.value<Money>());
    QCOMPARE(item.rect, orig.rect);
    QCOMPARE(item.style.bold, true);
    QCOMPARE(item.frame.any(), true);
    QCOMPARE(item.fill, orig.fill);
    // Items keep the order of the template, text, line, image, so index 2 is the picture. Its size
    // shows that the image was stored in the saved report and decoded again.
    QCOMPARE(loaded.pages.first().bands.first().items.at(2).image.size(), QSize(1, 1));
}

void TestEngine::damagedSavedReportRefused()
{
    MemoryDataset rows(QStringLiteral("Lista"),
                       {QStringLiteral("NR"), QStringLiteral("OPIS"), QStringLiteral("KWOTA")},
                       numberedRows(3));
    PrepareResult r = prepare(
        reportXml(QStringLiteral(
            R"(<band type="data" dataset="Lista" height="5"><text width="60">[Lista.OPIS]</text></band>)")),
        {&rows});
    QVERIFY(r.ok);
    QByteArray bytes;
    {
        QBuffer out(&bytes);
        out.open(QIODevice::WriteOnly);
        QVERIFY(r.report.save(out));
    }
    // Four kinds of damage: a file cut in half, one byte changed near the end, foreign text behind
    // a ZIP signature, and no bytes at all. The changed byte is made in a copy, so the good bytes
    // stay intact for the test.
    const QList<QByteArray> damaged = {bytes.left(bytes.size() / 2),
                                       QByteArray(bytes).replace(bytes.size() - 10, 1, "X"),
                                       QByteArray("PK\x03\x04 not a report"), QByteArray()};
    for (const QByteArray &bad : damaged) {
        // The target starts as a copy of a good report, so the page count at the end shows that a
        // failed load leaves the present content in place. A loader that cleared or half filled
        // the report before finding the damage would fail there.
        PreparedReport target = r.report;
        QBuffer in;
        in.setData(bad);
        in.open(QIODevice::ReadOnly);
        QString error;
        QVERIFY(!target.load(in, &error));
        // The same message is expected for all four inputs, so the user is not shown the details
        // of a lower layer.
        QCOMPARE(error, QStringLiteral("Plik nie jest zapisanym raportem albo jest uszkodzony."));
        QCOMPARE(target.pages.size(), r.report.pages.size());
    }
}

FEDMIR_TEST_MAIN(TestEngine)
#include "test_engine.moc"
