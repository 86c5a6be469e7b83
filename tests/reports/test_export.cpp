// Exports of a prepared report: every format writes a file a reader can open; spreadsheets
// hold the data rows (typed in XLSX), HTML escapes text, a failed write leaves no file.
#include "EngineFixture.h"
#include "core/Money.h"
#include "reports/engine/ReportDataset.h"
#include "reports/engine/ReportEngine.h"
#include "reports/export/ReportExport.h"
#include "support/TestDb.h"
#include "support/TestMain.h"

#include <QDir>
#include <QFile>
#include <QImage>
#include <QProcess>
#include <QTest>

using namespace report;
using namespace EngineFixture;

// Builds one small report in memory, exports it in each supported format and reads the resulting
// files back. The tests share sampleReport for the input and work for the output paths, and each
// makes its own report and its own file or folder names, so none depends on another having run.
// Expected texts, numbers and page counts in the tests all come from the two rows and the template
// in sampleReport, so a change there reaches nearly every check below. Registering the enum as a
// metatype lets the data-driven tests carry a format in a QVariant-based column.
Q_DECLARE_METATYPE(report::ExportFormat)

namespace {

// Two guardians on two pages: a column header, rows with texts a writer must quote or escape,
// amounts and dates.
PreparedReport sampleReport()
{
    // The dataset name must stay equal to the dataset attribute and the [Lista.…] fields of the
    // template. Amounts are given in grosze: 123450 prints as 1 234,50 zł and -1000 as -10,00 zł.
    // The first name holds a semicolon and double quotes to exercise CSV quoting, the second holds
    // markup characters for HTML and XML.
    MemoryDataset rows(QStringLiteral("Lista"),
                       {QStringLiteral("NAZWISKO"), QStringLiteral("DATA"), QStringLiteral("KWOTA")},
                       {{QStringLiteral("Kowalski; Jan \"Junior\""), QDate(2025, 3, 5),
                         QVariant::fromValue(Money::fromGrosze(123450))},
                        {QStringLiteral("<Nowak> & syn"), QDate(2025, 3, 6),
                         QVariant::fromValue(Money::fromGrosze(-1000))}});
    // The break after each data band puts one row on each page, and the repeating header comes
    // back on page two. The amount text is written before the date text although it lies further
    // right (x 120 against 80), so a writer that followed template order instead of position would
    // swap the columns and fail the row checks. The name attribute passed last is what the HTML
    // test expects as title.
    const QByteArray xml = reportXml(QStringLiteral(R"(
  <band type="pageHeader" height="8"><text width="190" height="6" font-size="12" bold="true">Zestawienie wpłat – żółć</text></band>
  <band type="data" dataset="Lista" height="6" page-break-after="true">
    <band type="header" height="6" repeat="true">
      <text width="80" height="5" bold="true" fill="#dddddd" frame="all">Nazwisko</text>
      <text x="80" width="40" height="5" bold="true" frame="all">Data</text>
      <text x="120" width="40" height="5" bold="true" frame="all" align="right">Kwota</text>
    </band>
    <text width="80" height="5" frame="left bottom">[Lista.NAZWISKO]</text>
    <text x="120" width="40" height="5" format="money" align="right">[Lista.KWOTA]</text>
    <text x="80" width="40" height="5" format="date">[Lista.DATA]</text>
    <line x1="0" y1="5.5" x2="160" y2="5.5" color="#999999"/>
    <rect x="165" width="4" height="4" fill="#ff0000"/>
  </band>
  <band type="pageFooter" height="6"><text x="120" width="70" height="5" align="right">Strona [Page] z [Pages]</text></band>)"),
                                     QStringLiteral("name=\"Zestawienie\""));
    QString error;
    const auto tpl = parseTemplate(xml, &error);
    // QVERIFY returns without a value, so it cannot be used in a helper that returns a report;
    // qFatal stops the whole run with the parser's message instead.
    if (!tpl)
        qFatal("sample template: %s", qPrintable(error));
    // The dataset is handed over by address and lives only until this function returns, so all
    // rows have to be read while preparing. The tests work on the returned report after the
    // dataset is gone.
    PrepareResult r = prepareReport(*tpl, {&rows}, {});
    if (!r.ok)
        qFatal("sample report: %s", qPrintable(r.error));
    return r.report;
}

// Only joins the name to the work folder. Nothing is created, so a test that wants a subfolder
// calls mkpath first, and missingFolder relies on getting a path that does not exist.
QString work(const QString &name)
{
    return QDir(TestDb::workDir()).filePath(name);
}

} // namespace

// Keeps no members; everything a test needs is built inside it.
class TestExport : public QObject
{
    Q_OBJECT

private Q_SLOTS:
    // Qt Test runs each private slot as a test and calls the slot with the same name plus _data
    // first to fill its table, so such a pair must be renamed together.
    void formatList();
    void everyFormatWritesAFile_data();
    void everyFormatWritesAFile();
    void pdfTextIsSelectable();
    void imagesOnePerPage();
    void csvRows();
    void xlsxRowsAndTypes();
    void htmlEscapesText();
    void plainTextKeepsLines();
    void odtHoldsTables();
    void missingFolder_data();
    void missingFolder();
    void failedExportKeepsOldFile();
};

// Pins the ids and their order, so adding or moving a format means changing this list too. The
// lookup ignores case (TXT finds txt), accepts jpeg as a second name for the listed jpg, and gives
// a false value for an unknown id.
void TestExport::formatList()
{
    QStringList ids;
    for (const ExportFormatInfo &f : exportFormats())
        ids << f.id;
    // The extra parentheses keep the commas inside the braces from being read as further macro
    // arguments.
    QCOMPARE(ids,
             (QStringList{QStringLiteral("pdf"), QStringLiteral("png"), QStringLiteral("jpg"),
                          QStringLiteral("html"), QStringLiteral("txt"), QStringLiteral("csv"),
                          QStringLiteral("xlsx"), QStringLiteral("odt")}));
    QCOMPARE(exportFormatById(QStringLiteral("TXT"))->caption, QStringLiteral("Prosty tekst"));
    QCOMPARE(exportFormatById(QStringLiteral("jpeg"))->format, ExportFormat::Jpeg);
    QVERIFY(!exportFormatById(QStringLiteral("rtf")));
}

// Pairs a format with the bytes its file must begin with. Image formats are left to
// imagesOnePerPage, because a two-page report gives numbered files instead of the single path this
// test reads.
void TestExport::everyFormatWritesAFile_data()
{
    QTest::addColumn<ExportFormat>("format");
    QTest::addColumn<QByteArray>("start");
    QTest::newRow("pdf") << ExportFormat::Pdf << QByteArray("%PDF-");
    QTest::newRow("html") << ExportFormat::Html << QByteArray("<!DOCTYPE html>");
    QTest::newRow("txt") << ExportFormat::Text << QByteArray();
    // The UTF-8 byte-order mark.
    QTest::newRow("csv") << ExportFormat::Csv << QByteArray("\xEF\xBB\xBF");
    // The signature of a ZIP entry; XLSX and ODT are both ZIP packages, so this start alone does
    // not tell them apart.
    QTest::newRow("xlsx") << ExportFormat::Xlsx << QByteArray("PK\x03\x04");
    QTest::newRow("odt") << ExportFormat::Odt << QByteArray("PK\x03\x04");
}

// Each format gives a non-empty file of its kind and nothing else beside it (no temporary).
void TestExport::everyFormatWritesAFile()
{
    QFETCH(ExportFormat, format);
    QFETCH(QByteArray, start);
    // The row's name doubles as the format id, so a new row must be named by an id the lookup
    // knows.
    const ExportFormatInfo &info = *exportFormatById(QTest::currentDataTag());
    const QString dir = work(QStringLiteral("every-%1").arg(info.id));
    QDir().mkpath(dir);
    const QString path = QDir(dir).filePath(QStringLiteral("raport.") + info.suffix);
    QString error;
    QVERIFY2(exportReport(sampleReport(), format, path, &error), qPrintable(error));
    const QByteArray data = readAll(path);
    // Plain text has no signature and any data starts with an empty prefix, so for that row this
    // size check is the one that looks at the content.
    QVERIFY(data.size() > 20);
    QVERIFY(data.startsWith(start));
    QCOMPARE(QDir(dir).entryList(QDir::Files), QStringList{QStringLiteral("raport.") + info.suffix});
}

void TestExport::pdfTextIsSelectable()
{
    // Two data rows with a break after each must give exactly two pages, without an empty third
    // one from the last break.
    const QStringList pages = pdfPages(sampleReport(), QStringLiteral("export"));
    QCOMPARE(pages.size(), 2);
    // simplified turns line breaks and runs of spaces into single spaces, so the row is found
    // however the extracted text is spaced. The order of name, date and amount still counts.
    QVERIFY(
        pages.at(0).simplified().contains(QStringLiteral("Kowalski; Jan \"Junior\" 05.03.2025 1 234,50 zł")));
    QVERIFY(pages.at(1).simplified().contains(QStringLiteral("<Nowak> & syn 06.03.2025 -10,00 zł")));
    QVERIFY(pages.at(1).contains(QStringLiteral("Zestawienie wpłat – żółć")));
}

// A page an image: "<base>-1.png", "<base>-2.png"; a one-page report keeps the name given.
void TestExport::imagesOnePerPage()
{
    const QString dir = work(QStringLiteral("images"));
    QDir().mkpath(dir);
    QString error;
    QVERIFY2(exportReport(sampleReport(), ExportFormat::Png, QDir(dir).filePath(QStringLiteral("strony.png")),
                          &error),
             qPrintable(error));
    QVERIFY2(exportReport(sampleReport(), ExportFormat::Jpeg,
                          QDir(dir).filePath(QStringLiteral("strony.jpg")), &error),
             qPrintable(error));
    // Dropping the second page leaves a report of one page, the case in which no number is added
    // to the file name.
    PreparedReport single = sampleReport();
    single.pages.removeLast();
    QVERIFY2(exportReport(single, ExportFormat::Png, QDir(dir).filePath(QStringLiteral("jedna.png")), &error),
             qPrintable(error));
    // Sorting by name makes the comparison independent of the order in which the file system lists
    // entries. Two PNG pages, two JPEG pages and the single image make five files.
    QStringList files = QDir(dir).entryList(QDir::Files, QDir::Name);
    QCOMPARE(files,
             (QStringList{QStringLiteral("jedna.png"), QStringLiteral("strony-1.jpg"),
                          QStringLiteral("strony-1.png"), QStringLiteral("strony-2.jpg"),
                          QStringLiteral("strony-2.png")}));
    const QImage page(QDir(dir).filePath(QStringLiteral("strony-1.png")));
    QVERIFY(!page.isNull());
    // An upright A4 page has a ratio of 297 / 210, about 1.414. The tolerance absorbs rounding to
    // whole pixels: 1123 / 794 differs by about 0.0001, while a page on its side would give about
    // 0.707.
    QVERIFY(qAbs(double(page.height()) / page.width() - 297.0 / 210.0) < 0.01);
    // Something is printed on it: not every pixel is white.
    bool ink = false;
    // Looks at every third pixel in both directions and stops at the first one that is not white,
    // as both loop conditions test ink.
    for (int y = 0; y < page.height() && !ink; y += 3)
        for (int x = 0; x < page.width() && !ink; x += 3)
            ink = page.pixel(x, y) != qRgb(255, 255, 255);
    QVERIFY(ink);
}

// The column header once as the first row, then one row per data band in the order of its
// items on the page; RFC 4180 quoting; UTF-8 with a byte-order mark; CRLF.
void TestExport::csvRows()
{
    const QString path = work(QStringLiteral("wiersze.csv"));
    QString error;
    QVERIFY2(exportReport(sampleReport(), ExportFormat::Csv, path, &error), qPrintable(error));
    // Compared byte for byte, so a missing last line end or a second header from page two fails.
    // The comma in 1 234,50 needs no quotes because the separator is a semicolon, whereas the
    // first name is quoted for its semicolon and has its own quotes doubled.
    const QByteArray expected = "\xEF\xBB\xBF"
                                "Nazwisko;Data;Kwota\r\n"
                                "\"Kowalski; Jan \"\"Junior\"\"\";05.03.2025;1 234,50 zł\r\n"
                                "<Nowak> & syn;06.03.2025;-10,00 zł\r\n";
    QCOMPARE(readAll(path), expected);
}

// XLSX: the same rows; amounts as numbers with a money format, dates as dates.
void TestExport::xlsxRowsAndTypes()
{
    const QString path = work(QStringLiteral("wiersze.xlsx"));
    QString error;
    QVERIFY2(exportReport(sampleReport(), ExportFormat::Xlsx, path, &error), qPrintable(error));
    // Cell texts, cell values and number formats sit in separate members of the package, so each
    // is read on its own.
    const QString sheet = QString::fromUtf8(zipMember(path, QStringLiteral("xl/worksheets/sheet1.xml")));
    const QString strings = QString::fromUtf8(zipMember(path, QStringLiteral("xl/sharedStrings.xml")));
    const QString styles = QString::fromUtf8(zipMember(path, QStringLiteral("xl/styles.xml")));
    QVERIFY2(!sheet.isEmpty(), "no sheet in the workbook");
    for (const QString &s :
         {QStringLiteral("Nazwisko"), QStringLiteral("Kwota"), QStringLiteral("Kowalski; Jan \"Junior\""),
          QStringLiteral("&lt;Nowak&gt; &amp; syn")})
        QVERIFY2(strings.contains(s), qPrintable(s + QStringLiteral(" not in ") + strings));
    // The stored value is the bare number with a decimal point: 123450 grosze become 1234.5.
    // Grouping and the two decimals come from the format in the styles member.
    QVERIFY(sheet.contains(QStringLiteral("<v>1234.5</v>")));
    QVERIFY(sheet.contains(QStringLiteral("<v>-10</v>")));
    QVERIFY(sheet.contains(QStringLiteral("<v>45721</v>"))); // 05.03.2025 as a spreadsheet date
    QVERIFY(styles.contains(QStringLiteral("#,##0.00")));
    QVERIFY(styles.contains(QStringLiteral("dd.mm.yyyy")));
    // Header plus two data rows end at row 3. A row 4 would mean that the header repeated on page
    // two had been written again.
    QVERIFY(sheet.contains(QStringLiteral("<row r=\"3\"")));
    QVERIFY(!sheet.contains(QStringLiteral("<row r=\"4\"")));
}

void TestExport::htmlEscapesText()
{
    const QString path = work(QStringLiteral("strona.html"));
    QString error;
    QVERIFY2(exportReport(sampleReport(), ExportFormat::Html, path, &error), qPrintable(error));
    const QString html = QString::fromUtf8(readAll(path));
    QVERIFY(html.contains(QStringLiteral("&lt;Nowak&gt; &amp; syn")));
    // The raw form must be absent as well, since an escaped copy alone would not rule out an
    // unescaped one elsewhere in the page.
    QVERIFY(!html.contains(QStringLiteral("<Nowak>")));
    QVERIFY(html.contains(QStringLiteral("Kowalski; Jan &quot;Junior&quot;")));
    QVERIFY(html.contains(QStringLiteral("<title>Zestawienie</title>")));
    // One element of this class is expected for each of the two pages.
    QCOMPARE(html.count(QStringLiteral("class=\"p\"")), 2);
    QVERIFY(html.contains(QStringLiteral("Strona 2 z 2")));
}

// Plain text: the page's lines in order, items of one line side by side, pages split by a
// form feed, Polish letters in UTF-8.
void TestExport::plainTextKeepsLines()
{
    const QString path = work(QStringLiteral("tekst.txt"));
    QString error;
    QVERIFY2(exportReport(sampleReport(), ExportFormat::Text, path, &error), qPrintable(error));
    const QString text = QString::fromUtf8(readAll(path));
    // A form feed stands only between pages: one after the last page would give a third part here.
    const QStringList pages = text.split(QLatin1Char('\f'));
    QCOMPARE(pages.size(), 2);
    const QStringList lines = pages.at(0).split(QLatin1Char('\n'));
    // Returns the first line holding the text, or a null string when there is none. For a missing
    // Kowalski row every search in it then gives -1, and -1 < -1 fails the checks below.
    auto lineWith = [&](const QString &s) {
        for (const QString &l : lines)
            if (l.contains(s))
                return l;
        return QString();
    };
    QVERIFY(lineWith(QStringLiteral("Zestawienie wpłat – żółć")).size() > 0);
    const QString row = lineWith(QStringLiteral("Kowalski"));
    QVERIFY(row.indexOf(QStringLiteral("Kowalski")) < row.indexOf(QStringLiteral("05.03.2025")));
    QVERIFY(row.indexOf(QStringLiteral("05.03.2025")) < row.indexOf(QStringLiteral("1 234,50 zł")));
    QVERIFY(lines.indexOf(lineWith(QStringLiteral("Nazwisko"))) < lines.indexOf(row));
    QVERIFY(lines.indexOf(row) < lines.indexOf(lineWith(QStringLiteral("Strona 1 z 2"))));
}

void TestExport::odtHoldsTables()
{
    const QString path = work(QStringLiteral("dokument.odt"));
    QString error;
    QVERIFY2(exportReport(sampleReport(), ExportFormat::Odt, path, &error), qPrintable(error));
    const QString content = QString::fromUtf8(zipMember(path, QStringLiteral("content.xml")));
    // The space after the name matters: without it table:table-row or table:table-cell would match
    // too.
    QVERIFY2(content.contains(QStringLiteral("table:table ")), qPrintable(content.left(500)));
    QVERIFY(content.contains(QStringLiteral("&lt;Nowak&gt; &amp; syn")));
    QVERIFY(content.contains(QStringLiteral("Zestawienie wpłat – żółć")));
    QVERIFY(content.indexOf(QStringLiteral("Nazwisko")) < content.indexOf(QStringLiteral("Kowalski")));
}

// Built from exportFormats, so a newly listed format is covered here without adding a row.
void TestExport::missingFolder_data()
{
    QTest::addColumn<ExportFormat>("format");
    for (const ExportFormatInfo &f : exportFormats())
        QTest::newRow(qPrintable(f.id)) << f.format;
}

// A folder that does not exist: the Polish message names the file and the folder; nothing is
// created.
void TestExport::missingFolder()
{
    QFETCH(ExportFormat, format);
    const QString dir = work(QStringLiteral("nie-ma-takiego"));
    // The format comes from the argument, not from the suffix, so one odd name serves all rows.
    // For images too the message must show this path as given, without a page number.
    const QString path = QDir(dir).filePath(QStringLiteral("raport.dat"));
    QString error;
    QVERIFY(!exportReport(sampleReport(), format, path, &error));
    // The two-argument arg replaces both places in one pass, so a percent sign in the path cannot
    // be taken for a placeholder.
    QCOMPARE(error, QStringLiteral("Nie można zapisać pliku „%1”: folder „%2” nie istnieje.").arg(path, dir));
    QVERIFY(!QFileInfo::exists(dir));
}

// An export that fails after the file was opened leaves the earlier file as it was: here the
// second page's image cannot be written because a folder stands under its name.
void TestExport::failedExportKeepsOldFile()
{
    const QString dir = work(QStringLiteral("keep"));
    QDir().mkpath(dir);
    // Makes a folder, not a file, under the name the second page's image will need.
    QDir(dir).mkpath(QStringLiteral("obraz-2.png"));
    QFile old(QDir(dir).filePath(QStringLiteral("obraz-1.png")));
    QVERIFY(old.open(QIODevice::WriteOnly));
    old.write("stary");
    // Closing flushes the bytes to disk before the export looks at the folder.
    old.close();
    QString error;
    QVERIFY(!exportReport(sampleReport(), ExportFormat::Png, QDir(dir).filePath(QStringLiteral("obraz.png")),
                          &error));
    // The message names the numbered file that could not be written, not the obraz.png that was
    // asked for.
    QVERIFY2(error.startsWith(QStringLiteral("Nie można zapisać pliku „%1”")
                                  .arg(QDir(dir).filePath(QStringLiteral("obraz-2.png")))),
             qPrintable(error));
    QVERIFY2(error.endsWith(QStringLiteral("pod tą nazwą jest folder.")), qPrintable(error));
    // Page one could have been written by itself, yet its old content must survive: the images of
    // one export replace earlier files together or not at all.
    QCOMPARE(readAll(old.fileName()), QByteArray("stary"));
    // The listing takes files only, so the obraz-2.png folder does not appear; anything else would
    // be a leftover of the failed export.
    QCOMPARE(QDir(dir).entryList(QDir::Files), QStringList{QStringLiteral("obraz-1.png")});
}

// The class with Q_OBJECT is defined in this source file, so its generated moc code has to be
// included here, after the class.
FEDMIR_TEST_MAIN(TestExport)
#include "test_export.moc"
