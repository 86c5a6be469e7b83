// Hostile templates, data and files against the report engine. Each case is either refused with
// a Polish message naming the element at fault, or laid out sanely: every page carries some of
// the report's own content and no empty page trails — never a crash or an endless run. Also the
// exports of a report without pages, of awkward texts and into a folder, and saved reports that
// are cut short, random or damaged behind a valid checksum.
#include "EngineFixture.h"
#include "core/Money.h"
#include "reports/engine/PageRenderer.h"
#include "reports/engine/ReportDataset.h"
#include "reports/engine/ReportEngine.h"
#include "reports/engine/ReportTemplate.h"
#include "reports/export/ReportExport.h"
#include "support/TestDb.h"
#include "support/TestMain.h"

#include <QBuffer>
#include <QDataStream>
#include <QDir>
#include <QFile>
#include <QImage>
#include <QPixmap>
#include <QProcess>
#include <QRandomGenerator>
#include <QTest>
#include <QXmlStreamReader>

#include <algorithm>
#include <functional>
#include <limits>

using namespace report;
using namespace EngineFixture;

// The test columns below carry the export format by its metatype. The macro specialises a Qt
// template, so it has to stand at global scope, outside every namespace, and ahead of the first
// addColumn or QFETCH that uses the type.
Q_DECLARE_METATYPE(report::ExportFormat)

namespace {

// Both arguments go in as raw XML, so a caller escapes whatever needs it. The two-argument arg()
// fills both places in one pass, so a percent sign and digit inside the body are not taken for a
// place marker.
QByteArray withPage(const QString &pageAttributes, const QString &body)
{
    return QStringLiteral("<?xml version=\"1.0\" encoding=\"UTF-8\"?>\n<report version=\"1\">\n"
                          "  <page %1/>\n%2\n</report>\n")
        .arg(pageAttributes, body)
        .toUtf8();
}

// Leaves the second argument of reportXml at its default; awkwardReport calls reportXml directly
// because it also passes attributes there.
QByteArray body(const QString &b)
{
    return reportXml(b);
}

// Only builds the path and creates nothing. Tests that need a folder of their own call mkpath on
// the result first.
QString work(const QString &name)
{
    return QDir(TestDb::workDir()).filePath(name);
}

// The datasets every case may name: "Lista" (its row count set by the case), "Wpisy" and
// "Duze" (two huge integers), and D1 ... D5 for nesting.
struct Datasets
{
    // "Lista" starts with its columns only and gets its rows in the body, because their number
    // depends on the case. With listRows 0 the loop does not run and the dataset stays empty,
    // which suits the cases that use only variables or the other datasets.
    explicit Datasets(int listRows)
        : lista(
            QStringLiteral("Lista"),
            {QStringLiteral("NR"), QStringLiteral("OPIS"), QStringLiteral("KWOTA"), QStringLiteral("DATA")}),
          wpisy(QStringLiteral("Wpisy"), {QStringLiteral("NR"), QStringLiteral("OPIS")},
                {{1, QStringLiteral("pierwszy")}, {2, QStringLiteral("drugi")}}),
          duze(QStringLiteral("Duze"), {QStringLiteral("N")},
               {{std::numeric_limits<qint64>::max()}, {std::numeric_limits<qint64>::max()}})
    {
        // Row i holds the number i, the text "Wiersz i", i*100+50 grosze and a day in March 2025.
        // Row 2 is thus worth 2,50, which the case with the garbage number pattern looks for. The
        // remainder keeps the date inside the month: i = 27 gives 28 March, i = 28 goes back to 1
        // March.
        QList<QVariantList> rows;
        for (int i = 1; i <= listRows; ++i)
            rows.append({i, QStringLiteral("Wiersz %1").arg(i),
                         QVariant::fromValue(Money::fromGrosze(i * 100 + 50)),
                         QDate(2025, 3, 1).addDays(i % 28)});
        lista.setRows(rows);
        // Two rows in each of the five datasets make 2*2*2*2*2 = 32 innermost rows when all five
        // are nested, and the last of them prints as 22222.
        for (int i = 1; i <= 5; ++i)
            nested.append(std::make_shared<MemoryDataset>(QStringLiteral("D%1").arg(i),
                                                          QStringList{QStringLiteral("N")},
                                                          QList<QVariantList>{{1}, {2}}));
    }
    // The list holds bare pointers into this object, so the object has to outlive each
    // prepareReport call that uses the list. Callers therefore keep it in a named local instead of
    // a temporary.
    ReportDatasets all()
    {
        ReportDatasets out{&lista, &wpisy, &duze};
        for (const auto &d : nested)
            out.append(d.get());
        return out;
    }
    MemoryDataset lista, wpisy, duze;
    // Held by pointer, so the addresses handed out by all() do not depend on where the list keeps
    // its elements.
    QList<std::shared_ptr<MemoryDataset>> nested;
};

// Values meant to strain layout and image loading. The texts go in by name in a template's
// brackets, the "Obraz" ones through the variable attribute of an image. A QPixmap needs a running
// GUI application, so this can be called from a test but not while static objects are being built.
VariableChain variables()
{
    VariableChain vars;
    // Six characters 20000 times: 120000 characters with a space after each word, so the text can
    // wrap and, when stretched, grows far past one page.
    vars.set(QStringLiteral("Długi tekst"), QStringLiteral("słowo ").repeated(20000));
    // A single word of 1048576 characters with no place to break it, unlike the next variable,
    // which is about as long but wraps at its spaces.
    vars.set(QStringLiteral("Megabajt"), QString(1024 * 1024, QLatin1Char('x')));
    vars.set(QStringLiteral("Megabajt słów"), QStringLiteral("ab cd ").repeated(1024 * 1024 / 6));
    vars.set(QStringLiteral("Obraz mapa"), QVariantMap{{QStringLiteral("a"), 1}});
    vars.set(QStringLiteral("Obraz liczba"), 42);
    vars.set(QStringLiteral("Obraz folder"), TestDb::workDir());
    // A new pixmap has undefined pixels until it is filled.
    QPixmap pixmap(4, 2);
    pixmap.fill(Qt::blue);
    vars.set(QStringLiteral("Obraz pixmapa"), pixmap);
    return vars;
}

// Takes a template through parsing and preparation in one call. The tests look at the result after
// the datasets and variables made here are gone, so the returned report has to stand on its own.
PrepareResult run(const QByteArray &xml, int listRows)
{
    QString error;
    const auto tpl = parseTemplate(xml, &error);
    if (!tpl) {
        PrepareResult r;
        // The prefix sets a parse failure apart from a refusal while preparing: refusedAtPrepare
        // compares the whole message, so a template that does not even parse cannot pass there.
        r.error = QStringLiteral("template not parsed: ") + error;
        return r;
    }
    Datasets data(listRows);
    return prepareReport(*tpl, data.all(), variables());
}

// Decides whether a band proves that its page was worth printing. Page headers and footers do not
// count, nor does a band marked as repeated. A column header or footer counts only the first time
// and only when it belongs to a dataset. A page holding just a page header and a repeated column
// header thus has no content, and saneLayouts fails on it.
bool isContent(const PreparedBand &b)
{
    switch (b.kind) {
    case BandKind::PageHeader:
    case BandKind::PageFooter:
        return false;
    case BandKind::ColumnHeader:
    case BandKind::ColumnFooter:
        return !b.repeated && !b.dataset.isEmpty();
    default:
        return !b.repeated;
    }
}

// A small report of awkward texts for the exports: markup characters, Polish letters, a
// vertical tab (Word puts one in for a manual line break) and other control characters.
PreparedReport awkwardReport()
{
    // The amounts are 123,45 and a negative one below a whole unit, -0,05. The first text mixes
    // the markup characters with Polish letters, so one search in an export checks both the
    // escaping and the encoding.
    MemoryDataset rows(
        QStringLiteral("Lista"), {QStringLiteral("OPIS"), QStringLiteral("KWOTA")},
        {{QStringLiteral("<&\"'> Zażółć gęślą jaźń"), QVariant::fromValue(Money::fromGrosze(12345))},
         {QStringLiteral("linia\x0Bdruga\x01\x1F koniec"), QVariant::fromValue(Money::fromGrosze(-5))}});
    // The title and the report's name are escaped here for the template's own XML. Once parsed
    // they hold the bare characters, so an export has to escape them anew; the HTML case looks for
    // the name in the document's title.
    const QByteArray xml = reportXml(QStringLiteral(R"(
  <band type="reportTitle" height="8"><text width="190" height="6">Tytuł &lt;&amp;&quot;&apos;&gt; ŻÓŁW</text></band>
  <band type="data" dataset="Lista" height="6">
    <text width="120" height="5">[Lista.OPIS]</text>
    <text x="120" width="40" height="5" format="money">[Lista.KWOTA]</text>
  </band>)"),
                                     QStringLiteral("name=\"Raport &lt;&amp;&gt; żółć\""));
    QString error;
    const auto tpl = parseTemplate(xml, &error);
    // QVERIFY returns from its function without a value, so it cannot be used in a helper that
    // returns a report. qFatal ends the run instead, as no export case makes sense without this
    // report.
    if (!tpl)
        qFatal("awkward template: %s", qPrintable(error));
    PrepareResult r = prepareReport(*tpl, {&rows}, {});
    if (!r.ok)
        qFatal("awkward report: %s", qPrintable(r.error));
    return r.report;
}

// The first XML error of a document, empty when it is well formed.
QString xmlError(const QByteArray &xml)
{
    QXmlStreamReader r(xml);
    // atEnd() also becomes true after an error, so the loop stops at the first fault instead of
    // reading on.
    while (!r.atEnd())
        r.readNext();
    return r.hasError() ? r.errorString() : QString();
}

// A saved report's file around a payload, with a valid header and checksum.
QByteArray savedFile(const QByteArray &payload)
{
    // The header takes 20 bytes: 4 for the letters, 4 for the version, 8 for the payload's size
    // and 4 for the checksum, with the numbers in big-endian order, the stream's default.
    // loadSurvivesDamageBehindChecksum relies on this length when it cuts the payload out of a
    // saved file.
    QByteArray out;
    QDataStream h(&out, QIODevice::WriteOnly);
    // writeRawData puts down the four letters alone; the stream operator would write a length
    // before them.
    h.writeRawData("FMRP", 4);
    // qChecksum gives 16 bits, widened here because the header keeps 32 for it.
    h << quint32(1) << quint64(payload.size()) << quint32(qChecksum(payload));
    // Appended past the stream, as streaming a QByteArray would put its length in front and shift
    // the payload.
    out += payload;
    return out;
}

// The values a damaged case may change, with ordinary ones as defaults: an A4 page in millimetres
// and an item well inside it. payloadOf streams the fields in their declared types, so giving one
// another width would shift all the values written after it.
struct OneItem
{
    quint32 pages = 1;
    QSizeF pageSize{210, 297};
    QRectF itemRect{10, 10, 50, 5};
    qreal fontSize = 9;
    qreal lineWidth = 0.2;
    qint32 itemKind = 0;
};

// A payload in the saved layout: pages of one band with one text item.
QByteArray payloadOf(const OneItem &o)
{
    QByteArray payload;
    QDataStream s(&payload, QIODevice::WriteOnly);
    // How Qt writes types such as QVariant, QColor and QImage depends on the stream's version.
    // Fixing it keeps the bytes the same whichever Qt builds the test.
    s.setVersion(QDataStream::Qt_6_4);
    // The page count comes last before the pages, so with pages = 0 the payload simply ends here.
    s << QStringLiteral("Tytuł") << quint32(DefaultPreviewButtons) << o.pages;
    // The stream carries no names, so the values must follow the order and widths that
    // PreparedReport::load reads. The damaged cases share one message, so a value out of place
    // here would be refused just like the one a case means to spoil. A field added to the saved
    // layout has to be added here at the same place.
    for (quint32 p = 0; p < o.pages; ++p) {
        // The 1 after the page's size is the number of its bands; the one that closes the band
        // below is the number of its items.
        s << o.pageSize << quint32(1);
        s << QStringLiteral("Pasmo") << qint32(BandKind::MasterData) << QString() << qint32(0) << false
          << QRectF(10, 10, 190, 5) << quint32(1);
        s << o.itemKind << QStringLiteral("T") << o.itemRect << QStringLiteral("tekst");
        s << quint8(0) << QVariant();
        s << QStringLiteral("DejaVu Sans") << o.fontSize << false << false << false << QColor(Qt::black)
          << quint32(Qt::AlignLeft | Qt::AlignTop) << false;
        s << false << false << false << false << qreal(0.2) << QColor(Qt::black);
        s << QColor() << o.lineWidth << QImage();
    }
    return payload;
}

// A saved file of payloadOf(o) after change(o).
QByteArray savedWith(const std::function<void(OneItem &)> &change)
{
    // The change is made before the payload is built, so size and checksum fit the altered bytes.
    // A refusal then has to come from checking the values, not from the checksum.
    OneItem o;
    change(o);
    return savedFile(payloadOf(o));
}

// Cut files, noise and impossible values share this message, and both loading tests compare it
// whole, so a change of wording in the reader has to be made here too.
const QString kDamaged = QStringLiteral("Plik nie jest zapisanym raportem albo jest uszkodzony.");

} // namespace

// QtTest runs the private slots as tests and pairs each with the slot of the same name ending in
// _data, which supplies its rows. The column names given to addColumn must match the names in
// QFETCH, in text and in type.
class TestEngineRobustness : public QObject
{
    Q_OBJECT

private Q_SLOTS:
    void refusedTemplates_data();
    void refusedTemplates();
    void refusedAtPrepare_data();
    void refusedAtPrepare();
    void saneLayouts_data();
    void saneLayouts();
    void exportOfNoPages_data();
    void exportOfNoPages();
    void exportOfAwkwardTexts_data();
    void exportOfAwkwardTexts();
    void exportIntoAFolder_data();
    void exportIntoAFolder();
    void loadRefusesDamagedFiles_data();
    void loadRefusesDamagedFiles();
    // Has no _data slot: it makes its own damaged files in a loop and counts those the reader
    // accepts.
    void loadSurvivesDamageBehindChecksum();
};

// Each row gives a template and the fragments its error message must contain. Fragments leave the
// wording between them free while still fixing which element, attribute and value are named.
void TestEngineRobustness::refusedTemplates_data()
{
    QTest::addColumn<QByteArray>("xml");
    QTest::addColumn<QStringList>("parts");
    // Wraps an item in a sound 5 mm band, so the fault under test is the only one in the template.
    auto summary = [](const QString &inner) {
        return body(QStringLiteral("<band type=\"summary\" height=\"5\">%1</band>").arg(inner));
    };
    // QString::toDouble reads "nan", and NaN passes every range check.
    QTest::newRow("band height nan") << body(QStringLiteral("<band type=\"summary\" height=\"nan\"/>"))
                                     << QStringList{QStringLiteral("<band>"),
                                                    QStringLiteral("„height”: „nan”")};
    QTest::newRow("item x NaN") << summary(QStringLiteral("<text name=\"T\" x=\"NaN\">x</text>"))
                                << QStringList{QStringLiteral("<text>"), QStringLiteral("„x”: „NaN”")};
    QTest::newRow("decimals nan") << summary(
        QStringLiteral("<text format=\"number\" decimals=\"nan\">[Page]</text>"))
                                  << QStringList{QStringLiteral("<text>"), QStringLiteral("„decimals”")};
    // Painting draws a hairline for a pen wider than about 650 mm.
    QTest::newRow("line width 1000 mm")
        << summary(QStringLiteral("<line x2=\"5\" line-width=\"1000\"/>"))
        << QStringList{QStringLiteral("<line>"), QStringLiteral("„line-width”: „1000”")};
    QTest::newRow("frame width 1000 mm")
        << summary(QStringLiteral("<text frame=\"all\" frame-width=\"1000\">x</text>"))
        << QStringList{QStringLiteral("<text>"), QStringLiteral("„frame-width”: „1000”")};
    // The body stays empty in the page cases: the attribute is refused without any band to print.
    QTest::newRow("margins nan") << withPage(QStringLiteral("margins=\"nan\""), {})
                                 << QStringList{QStringLiteral("<page>"), QStringLiteral("„margins”")};
    QTest::newRow("margin-top nan") << withPage(QStringLiteral("margin-top=\"nan\""), {})
                                    << QStringList{QStringLiteral("<page>"), QStringLiteral("„margin-top”")};
    QTest::newRow("page width nan") << withPage(QStringLiteral("width=\"nan\""), {})
                                    << QStringList{QStringLiteral("<page>"), QStringLiteral("„width”")};
    // 103 mm on both sides of a page 210 mm wide leaves 4 mm. That is still more than zero, so the
    // check asks for some room, not merely for margins that do not overlap.
    QTest::newRow("margins leave no room")
        << withPage(QStringLiteral("margins=\"103\""), {})
        << QStringList{QStringLiteral("<page>"), QStringLiteral("marginesy")};
    QTest::newRow("font size 0") << summary(QStringLiteral("<text font-size=\"0\">x</text>"))
                                 << QStringList{QStringLiteral("„font-size”: „0”")};
    QTest::newRow("font size negative") << summary(QStringLiteral("<text font-size=\"-5\">x</text>"))
                                        << QStringList{QStringLiteral("„font-size”: „-5”")};
    // Refused, while saneLayouts lays out a font size of 400, so the upper limit lies somewhere
    // between the two.
    QTest::newRow("font size 10000") << summary(QStringLiteral("<text font-size=\"10000\">x</text>"))
                                     << QStringList{QStringLiteral("„font-size”: „10000”")};
    // Only heights below zero are at fault: the case with zero heights in saneLayouts has to be
    // laid out.
    QTest::newRow("negative band height") << body(QStringLiteral("<band type=\"summary\" height=\"-1\"/>"))
                                          << QStringList{QStringLiteral("„height”: „-1”")};
    QTest::newRow("nested brackets") << summary(QStringLiteral("<text name=\"T\">[Lista.[NR]]</text>"))
                                     << QStringList{QStringLiteral("„T”"), QStringLiteral("nawias")};
    QTest::newRow("empty brackets") << summary(QStringLiteral("<text name=\"T\">Suma []</text>"))
                                    << QStringList{QStringLiteral("„T”"), QStringLiteral("puste")};
    // A condition belongs to the band, so the message names the band, where the same fault in a
    // text names the item.
    QTest::newRow("empty brackets in a condition")
        << body(QStringLiteral("<band type=\"summary\" height=\"5\" visible-if=\"[] = 1\"/>"))
        << QStringList{QStringLiteral("<band>"), QStringLiteral("puste")};
    // "[[" is a literal bracket in a text; as an operand it would compare the text "[Page".
    QTest::newRow("doubled bracket in a condition")
        << body(QStringLiteral("<band type=\"summary\" height=\"5\" visible-if=\"[[Page] = 1\"/>"))
        << QStringList{QStringLiteral("<band>"), QStringLiteral("błędny warunek")};
    QTest::newRow("unclosed bracket in a condition")
        << body(QStringLiteral("<band type=\"summary\" height=\"5\" visible-if=\"[Page = 1\"/>"))
        << QStringList{QStringLiteral("<band>"), QStringLiteral("nawias")};
    // Parentheses and "not" nest by recursion: a damaged file must not exhaust the stack.
    QTest::newRow("condition nested 100000 deep")
        << body(QStringLiteral("<band type=\"summary\" height=\"5\" visible-if=\"%1[Page]%2\"/>")
                    .arg(QString(100000, QLatin1Char('(')), QString(100000, QLatin1Char(')'))))
        << QStringList{QStringLiteral("<band>"), QStringLiteral("zbyt głęboko")};
    QTest::newRow("100000 times not")
        << body(QStringLiteral("<band type=\"summary\" height=\"5\" visible-if=\"%1[Page]\"/>")
                    .arg(QStringLiteral("not ").repeated(100000)))
        << QStringList{QStringLiteral("<band>"), QStringLiteral("zbyt głęboko")};
    // A template has no use for a document type: refusing it closes entity expansion for good.
    QTest::newRow("DOCTYPE") << QByteArray(
        "<?xml version=\"1.0\"?>\n<!DOCTYPE report>\n<report version=\"1\"/>\n")
                             << QStringList{QStringLiteral("Szablon, wiersz 2:"), QStringLiteral("DOCTYPE")};
    // Each level multiplies the one before it, so one reference to d stands for thousands of
    // copies of the first text. The refusal has to come at the declaration, before anything is
    // expanded.
    QTest::newRow("entity bomb") << QByteArray(
        "<?xml version=\"1.0\"?>\n<!DOCTYPE report [\n"
        "<!ENTITY a "
        "\"aaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaa\">\n"
        "<!ENTITY b \"&a;&a;&a;&a;&a;&a;&a;&a;&a;&a;&a;&a;&a;&a;&a;&a;&a;&a;&a;&a;\">\n"
        "<!ENTITY c \"&b;&b;&b;&b;&b;&b;&b;&b;&b;&b;&b;&b;&b;&b;&b;&b;&b;&b;&b;&b;\">\n"
        "<!ENTITY d \"&c;&c;&c;&c;&c;&c;&c;&c;&c;&c;&c;&c;&c;&c;&c;&c;&c;&c;&c;&c;\">\n"
        "]>\n<report version=\"1\" name=\"&d;\"><band type=\"summary\"><text>&d;</text></band></report>\n")
                                 << QStringList{QStringLiteral("DOCTYPE")};
    QTest::newRow("external entity") << QByteArray(
        "<?xml version=\"1.0\"?>\n<!DOCTYPE report [<!ENTITY e SYSTEM \"file:///etc/passwd\">]>\n"
        "<report version=\"1\"><band type=\"summary\"><text>&e;</text></band></report>\n")
                                     << QStringList{QStringLiteral("DOCTYPE")};
    // With no document type this gets as far as the text itself. XML predefines only five entities
    // and foo is none of them. The fragment is a word stem, so it fits any case ending of the
    // Polish word.
    QTest::newRow("undeclared entity")
        << summary(QStringLiteral("<text>&foo;</text>"))
        << QStringList{QStringLiteral("<text>"), QStringLiteral("encj"), QStringLiteral("foo")};
    // The bytes replace the marker only after the template has been encoded, because a QString
    // could not carry them through toUtf8 unchanged.
    QTest::newRow("bytes that are not UTF-8")
        << body(QStringLiteral("<band type=\"summary\" height=\"5\"><text>%1</text></band>"))
               .replace("%1", QByteArray("Za\xBF\xF3\xB3\xE6 g\xEA\x9Cl\xB9"))
        << QStringList{QStringLiteral("Szablon, wiersz 4:"), QStringLiteral("UTF-8")};
}

// Each of these is refused while reading, with the line and the element at fault.
void TestEngineRobustness::refusedTemplates()
{
    QFETCH(QByteArray, xml);
    QFETCH(QStringList, parts);
    QString error;
    const auto tpl = parseTemplate(xml, &error);
    QVERIFY(!tpl);
    QVERIFY2(error.startsWith(QStringLiteral("Szablon, wiersz ")), qPrintable(error));
    // On failure the fragment is shown together with the whole message, since the row's name alone
    // would not tell which of its fragments is absent.
    for (const QString &part : parts)
        QVERIFY2(error.contains(part), qPrintable(QStringLiteral("„%1” not in: %2").arg(part, error)));
}

// Here the whole message is compared, with the values from the data in it, such as "Wiersz 1" from
// the first of the three rows the test asks for.
void TestEngineRobustness::refusedAtPrepare_data()
{
    QTest::addColumn<QString>("band");
    QTest::addColumn<QString>("expected");
    // A detail reopening its own master's dataset rewinds the master: it would print the first
    // master row only, as if that were the whole report.
    QTest::newRow("detail on its master's dataset")
        << R"(<band type="data" name="Master" dataset="Lista" height="5"><text>[Lista.OPIS]</text>
               <band type="data" name="Detail" dataset="Lista" height="5"/></band>)"
        << "Pasmo „Detail”: zbiór danych „Lista” przegląda już pasmo nadrzędne „Master”.";
    // Two rules in one case: the search goes past the direct master "Mid" up to "Master", and
    // dataset names match whatever their letter case. The message repeats the name as the inner
    // band spells it.
    QTest::newRow("detail two levels down on the top dataset")
        << R"(<band type="data" name="Master" dataset="Lista" height="5">
               <band type="data" name="Mid" dataset="Wpisy" height="5">
                 <band type="data" name="Inner" dataset="lista" height="5"/></band></band>)"
        << "Pasmo „Inner”: zbiór danych „lista” przegląda już pasmo nadrzędne „Master”.";
    QTest::newRow("unknown function")
        << R"(<band type="summary" height="5"><text name="F">[FOO(Lista.NR)]</text></band>)"
        << "Element „F”: nieznana funkcja „FOO” w [FOO(Lista.NR)] (znane: SUM, COUNT, AVG, MIN, MAX).";
    QTest::newRow("sum of a text field")
        << R"(<band type="data" dataset="Lista" height="5"><band type="footer" height="5">
               <text name="S">[SUM(Lista.OPIS)]</text></band></band>)"
        << "Element „S”: w [SUM(Lista.OPIS)] wartość „Wiersz 1” nie jest liczbą.";
    // The average stands in a summary, outside the band that goes through "Lista" and ahead of it
    // in the template, and is still worked out over that dataset.
    QTest::newRow("average of a text field")
        << R"(<band type="summary" height="5"><text name="A">[AVG(Lista.OPIS)]</text></band>
             <band type="data" dataset="Lista" height="5"/>)"
        << "Element „A”: w [AVG(Lista.OPIS)] wartość „Wiersz 1” nie jest liczbą.";
    const QString missing = QDir(TestDb::workDir()).filePath(QStringLiteral("nie-ma-takiego.png"));
    QTest::newRow("image file missing")
        << QStringLiteral(
               R"(<band type="summary" height="5"><image name="I" width="5" height="5" file="%1"/></band>)")
               .arg(missing)
        << QStringLiteral("Element „I”: nie można wczytać obrazu „%1”.").arg(missing);
    QTest::newRow("image file is a folder")
        << QStringLiteral(
               R"(<band type="summary" height="5"><image name="I" width="5" height="5" file="%1"/></band>)")
               .arg(TestDb::workDir())
        << QStringLiteral("Element „I”: nie można wczytać obrazu „%1”.").arg(TestDb::workDir());
    QTest::newRow("inline bytes not an image")
        << R"(<band type="summary" height="5"><image name="I" width="5" height="5">aGVsbG8gd29ybGQ=</image></band>)"
        << "Element „I”: obraz zapisany w szablonie jest uszkodzony.";
    QTest::newRow("image variable a map")
        << R"(<band type="summary" height="5"><image name="I" width="5" height="5" variable="Obraz mapa"/></band>)"
        << "Element „I”: zmienna [Obraz mapa] nie zawiera obrazu w znanym formacie.";
    QTest::newRow("image variable a number")
        << R"(<band type="summary" height="5"><image name="I" width="5" height="5" variable="Obraz liczba"/></band>)"
        << "Element „I”: zmienna [Obraz liczba] nie zawiera obrazu w znanym formacie.";
    // A text in an image variable is taken as a file's path, so this gets the message about
    // loading a file, not the one about an unknown format given for the map and the number.
    QTest::newRow("image variable a folder")
        << R"(<band type="summary" height="5"><image name="I" width="5" height="5" variable="Obraz folder"/></band>)"
        << QStringLiteral("Element „I”: nie można wczytać obrazu „%1”.").arg(TestDb::workDir());
    // Bands printed on every page that fill it leave no room: every row would stand alone on a
    // page of its own, running off its bottom.
    QTest::newRow("page header taller than the page")
        << R"(<band type="pageHeader" name="Naglowek" height="300"/><band type="data" dataset="Lista" height="5"/>)"
        << "Pasmo „Naglowek”: nagłówki i stopki drukowane na każdej stronie zajmują 300,0 mm, a strona ma na "
           "treść 277,0 mm.";
    QTest::newRow("page footer taller than the page")
        << R"(<band type="data" dataset="Lista" height="5"/><band type="pageFooter" name="Stopka" height="280"/>)"
        << "Pasmo „Stopka”: nagłówki i stopki drukowane na każdej stronie zajmują 280,0 mm, a strona ma na "
           "treść 277,0 mm.";
    // Neither band is too tall alone: 150 mm fits in 277 mm, but the two together take 300 mm. The
    // message then names the header.
    QTest::newRow("header and footer together")
        << R"(<band type="pageHeader" name="Naglowek" height="150"/><band type="data" dataset="Lista" height="5"/>
             <band type="pageFooter" name="Stopka" height="150"/>)"
        << "Pasmo „Naglowek”: nagłówki i stopki drukowane na każdej stronie zajmują 300,0 mm, a strona ma na "
           "treść 277,0 mm.";
    // A column header counts towards the limit once it is set to repeat, as it then takes its room
    // on each page its data runs on to.
    QTest::newRow("repeated header taller than the page")
        << R"(<band type="data" dataset="Lista" height="5"><band type="header" name="Kolumny" height="280" repeat="true"/></band>)"
        << "Pasmo „Kolumny”: nagłówki i stopki drukowane na każdej stronie zajmują 280,0 mm, a strona ma na "
           "treść 277,0 mm.";
}

// These templates read well but cannot make an honest report over the data: the run stops with
// a message naming the band or element, and no pages come back.
void TestEngineRobustness::refusedAtPrepare()
{
    QFETCH(QString, band);
    QFETCH(QString, expected);
    const PrepareResult r = run(body(band), 3);
    QVERIFY(!r.ok);
    QCOMPARE(r.error, expected);
    QVERIFY(r.report.isEmpty());
}

void TestEngineRobustness::saneLayouts_data()
{
    // Each row gives the template, the length of "Lista", the expected page count and a text to
    // find. The other datasets keep their fixed rows, so cases that do not use "Lista" set 0.
    QTest::addColumn<QByteArray>("xml");
    QTest::addColumn<int>("rows");
    QTest::addColumn<int>("pages"); // -1: any count
    QTest::addColumn<QString>("text"); // a text the report shows somewhere; empty: none checked

    // No two rows of 400 mm can share a page, so three rows make three pages, each running over
    // the bottom instead of being pushed on for ever.
    QTest::newRow("band taller than the page")
        << body(R"(<band type="data" dataset="Lista" height="400"><text>[Lista.OPIS]</text></band>)") << 3
        << 3 << "Wiersz 3";
    // A stretched band is not split: each of the two rows takes one page however long its text is.
    QTest::newRow("stretching band taller than the page")
        << body(R"(<band type="data" dataset="Lista" height="5" stretch="true">
                     <text width="190" height="5" wrap="true" stretch="text">[Lista.OPIS] [Długi tekst]</text></band>)")
        << 2 << 2 << QString();
    // The three rows fill 15 mm of the first page. The summary grows past what is left there and
    // moves whole to a second page.
    QTest::newRow("stretching summary after rows")
        << body(R"(<band type="data" dataset="Lista" height="5"><text>[Lista.OPIS]</text></band>
                   <band type="summary" height="5" stretch="true"><text width="190" wrap="true" stretch="text">[Długi tekst]</text></band>)")
        << 3 << 2 << "Wiersz 2";
    QTest::newRow("zero heights") << body(
        R"(<band type="pageHeader" height="0"/><band type="data" dataset="Lista" height="0">
                     <text width="0" height="0">[Lista.OPIS]</text></band>)")
                                  << 3 << 1 << "Wiersz 3";
    // 300 mm never fits in 277 mm, so keeping the row together cannot be met by moving it on. It
    // is placed anyway, one row to a page.
    QTest::newRow("keep-together row taller than a page") << body(
        R"(<band type="data" dataset="Lista" height="300" keep-together="true"><text>[Lista.OPIS]</text></band>)")
                                                          << 3 << 3 << "Wiersz 2";
    QTest::newRow("keep-together master with a tall detail")
        << body(R"(<band type="data" dataset="Lista" height="5" keep-together="true"><text>[Lista.OPIS]</text>
                     <band type="data" dataset="Wpisy" height="200"><text>[Wpisy.OPIS]</text></band></band>)")
        << 3 << -1 << "drugi";
    // The break after the third row must not open a fourth, empty page.
    QTest::newRow("page break after the last row") << body(
        R"(<band type="data" dataset="Lista" height="5" page-break-after="true"><text>[Lista.OPIS]</text></band>)")
                                                   << 3 << 3 << "Wiersz 3";
    // The break after the footer starts page two, which takes the summary and its child band
    // together. The breaks set on those two add nothing: one between them would make three pages,
    // as would one at the very end.
    QTest::newRow("page break after the summary")
        << body(R"(<band type="data" dataset="Lista" height="5"><text>[Lista.OPIS]</text>
                     <band type="footer" height="5" page-break-after="true"><text>Razem [COUNT()]</text></band></band>
                   <band type="summary" height="5" page-break-after="true"><text>Koniec</text>
                     <band type="child" height="5" page-break-after="true"><text>Po końcu</text></band></band>)")
        << 3 << 2 << "Po końcu";
    // 277 mm of room takes 55 rows of 5 mm.
    QTest::newRow("10000 rows") << body(
        R"(<band type="pageHeader" height="0"/><band type="data" dataset="Lista" height="5"><text>[Lista.NR]</text></band>)")
                                << 10000 << (10000 + 54) / 55 << "10000";
    // Bands side by side may share a dataset, unlike a detail and its master. The second band has
    // to start again from the first row to reach "B 3".
    QTest::newRow("two masters on one dataset")
        << body(R"(<band type="data" dataset="Lista" height="5"><text>A [Lista.NR]</text></band>
                   <band type="data" dataset="Lista" height="5"><text>B [Lista.NR]</text></band>)")
        << 3 << 1 << "B 3";
    // The same for details: "Wpisy" is gone through twice for each row of "Lista", four times in
    // all.
    QTest::newRow("two details on one dataset")
        << body(R"(<band type="data" dataset="Lista" height="5"><text>[Lista.NR]</text>
                     <band type="data" dataset="Wpisy" height="5"><text>A [Wpisy.OPIS]</text></band>
                     <band type="data" dataset="Wpisy" height="5"><text>B [Wpisy.OPIS]</text></band></band>)")
        << 2 << 1 << "B drugi";
    // The bands number 2+4+8+16+32 = 62, at 2 mm each 124 mm, so everything fits on one page.
    QTest::newRow("data bands nested five deep")
        << body(R"(<band type="data" dataset="D1" height="2"><band type="data" dataset="D2" height="2">
                   <band type="data" dataset="D3" height="2"><band type="data" dataset="D4" height="2">
                   <band type="data" dataset="D5" height="2"><text height="2">[D1.N][D2.N][D3.N][D4.N][D5.N]</text>
                   </band></band></band></band></band>)")
        << 0 << 1 << "22222";
    QTest::newRow("1 MB in one line")
        << body(R"(<band type="summary" height="5"><text width="190">[Megabajt]</text></band>)") << 0 << 1
        << QString();
    QTest::newRow("1 MB wrapped and stretched") << body(
        R"(<band type="summary" height="5" stretch="true"><text width="190" wrap="true" stretch="text">[Megabajt słów]</text></band>)")
                                                << 0 << 1 << QString();
    QTest::newRow("huge font in a tiny box") << body(
        R"(<band type="summary" height="5" stretch="true"><text width="2" height="2" font-size="400" wrap="true" stretch="text">Zażółć gęślą jaźń</text></band>)")
                                             << 0 << 1 << "Zażółć gęślą jaźń";
    QTest::newRow("template with a BOM")
        << QByteArray("\xEF\xBB\xBF") + body(R"(<band type="summary" height="5"><text>Łódź</text></band>)")
        << 0 << 1 << "Łódź";
    // 17 mm between the margins: three rows of 5 mm a page.
    QTest::newRow("margins leaving little room") << withPage(
        QStringLiteral("margins=\"100 140 100 140\""),
        QStringLiteral(
            R"(<band type="data" dataset="Lista" height="5"><text width="10">[Lista.NR]</text></band>)"))
                                                 << 7 << 3 << "7";
    QTest::newRow("garbage number pattern") << body(
        R"(<band type="data" dataset="Lista" height="5"><text format="custom" pattern="%%%/0.#x">[Lista.KWOTA]</text>
                     <text x="50" format="custom" pattern="qqq/\\'">[Lista.DATA]</text></band>)")
                                            << 2 << 1 << "2,5";
    QTest::newRow("division-like pattern") << body(
        R"(<band type="data" dataset="Lista" height="5"><text format="custom" pattern="0/0">[Lista.NR]</text></band>)")
                                           << 2 << 1 << "2";
    // The exact sum, 2 * (2^63 - 1), ends in 614 and does not fit in a signed 64-bit integer. The
    // expected text ends in 616, which is 2^64: the sum is taken in floating point, where it
    // rounds to that power of two instead of wrapping round to a negative number.
    QTest::newRow("sum past the largest integer") << body(
        R"(<band type="data" dataset="Duze" height="5"/><band type="summary" height="5"><text format="number" decimals="0">[SUM(Duze.N)]</text></band>)")
                                                  << 0 << 1 << "18 446 744 073 709 551 616";
    QTest::newRow("image from a pixmap") << body(
        R"(<band type="summary" height="5"><image name="I" width="5" height="5" variable="Obraz pixmapa"/><text x="6">obok</text></band>)")
                                         << 0 << 1 << "obok";
}

// Hostile layouts still finish: every page carries some of the report's own bands (never only
// headers and footers, never an empty page at the end), and every page paints.
void TestEngineRobustness::saneLayouts()
{
    QFETCH(QByteArray, xml);
    QFETCH(int, rows);
    QFETCH(int, pages);
    QFETCH(QString, text);
    const PrepareResult r = run(xml, rows);
    QVERIFY2(r.ok, qPrintable(r.error));
    if (pages >= 0)
        QCOMPARE(r.report.pages.size(), pages);
    QVERIFY(!r.report.pages.isEmpty());
    // Looking at each page, not only the last, also catches an empty page in the middle and one
    // that holds nothing but repeated headers.
    for (int p = 0; p < r.report.pages.size(); ++p) {
        const PreparedPage &page = r.report.pages.at(p);
        QVERIFY2(
            std::any_of(page.bands.begin(), page.bands.end(), isContent),
            qPrintable(QStringLiteral("page %1 of %2 has no content").arg(p + 1).arg(r.report.pages.size())));
    }
    // The text may stand on any page, so this shows that the rows reached the report, not where
    // they were put.
    if (!text.isEmpty()) {
        const QStringList all = pageTexts(r.report);
        QVERIFY2(std::any_of(all.begin(), all.end(), [&](const QString &t) { return t.contains(text); }),
                 qPrintable(QStringLiteral("„%1” not shown").arg(text)));
    }
    // Painting goes through the same measuring; a few pages are enough.
    for (int p = 0; p < qMin<qsizetype>(r.report.pages.size(), 3); ++p)
        QVERIFY(!renderPageImage(r.report.pages.at(p), 10).isNull());
}

// Takes the formats from the exporter's own list, so a new format gets its rows without a change
// here. The row's name is the format's id, which the tests use again for folder names and file
// extensions. The other two export tests call this function for their own rows.
void TestEngineRobustness::exportOfNoPages_data()
{
    QTest::addColumn<ExportFormat>("format");
    for (const ExportFormatInfo &f : exportFormats())
        QTest::newRow(qPrintable(f.id)) << f.format;
}

// A report without pages is no document: every format says so and writes nothing.
void TestEngineRobustness::exportOfNoPages()
{
    QFETCH(ExportFormat, format);
    const QString dir = work(QStringLiteral("no-pages-%1").arg(QTest::currentDataTag()));
    QDir().mkpath(dir);
    const QString path = QDir(dir).filePath(QStringLiteral("raport.%1").arg(QTest::currentDataTag()));
    QString error;
    QVERIFY(!exportReport(PreparedReport(), format, path, &error));
    QCOMPARE(error, QStringLiteral("Nie można zapisać pliku „%1”: raport nie ma żadnej strony.").arg(path));
    // Hidden files are counted too, so a temporary file left behind would also fail the test.
    QVERIFY(QDir(dir).entryList(QDir::Files | QDir::Hidden).isEmpty());
}

void TestEngineRobustness::exportOfAwkwardTexts_data()
{
    exportOfNoPages_data();
}

// Markup characters, Polish letters and control characters come through every format: the
// markup ones escaped, the documents well formed, the letters intact.
void TestEngineRobustness::exportOfAwkwardTexts()
{
    QFETCH(ExportFormat, format);
    const QString id = QString::fromLatin1(QTest::currentDataTag());
    const QString dir = work(QStringLiteral("awkward-%1").arg(id));
    // Clears what an earlier run left, so the file read below can only come from this export.
    QDir(dir).removeRecursively();
    QDir().mkpath(dir);
    const QString path = QDir(dir).filePath(QStringLiteral("raport.%1").arg(id));
    QString error;
    QVERIFY2(exportReport(awkwardReport(), format, path, &error), qPrintable(error));
    const QByteArray data = readAll(path);
    QVERIFY(data.size() > 20);
    const QString polish = QStringLiteral("Zażółć gęślą jaźń");
    // Each format escapes in its own way, so each is searched for its own form of the same text.
    // With no default branch, a compiler that warns about unhandled enum values points here when a
    // format is added.
    switch (format) {
    case ExportFormat::Pdf: {
        const QString text = pdfToText(path);
        QVERIFY2(text.contains(QStringLiteral("<&\"'> ") + polish), qPrintable(text));
        QVERIFY(text.contains(QStringLiteral("ŻÓŁW")));
        break;
    }
    // The texts are only pixels here, so the test goes no further than the file decoding as an
    // image.
    case ExportFormat::Png:
    case ExportFormat::Jpeg:
        QVERIFY(!QImage(path).isNull());
        break;
    // The double quote is expected escaped and the apostrophe bare. The last check covers the
    // whole document: a bare opening bracket followed by an ampersand would mean that some place
    // wrote the text unescaped.
    case ExportFormat::Html: {
        const QString html = QString::fromUtf8(data);
        QVERIFY(html.contains(QStringLiteral("&lt;&amp;&quot;'&gt; ") + polish));
        QVERIFY(html.contains(QStringLiteral("<title>Raport &lt;&amp;&gt; żółć</title>")));
        QVERIFY(!html.contains(QStringLiteral("<&")));
        break;
    }
    case ExportFormat::Text:
    case ExportFormat::Csv:
        // CSV writes a quote inside a field twice, so the expected text gains a second one there,
        // while plain text keeps the single one.
        QVERIFY(QString::fromUtf8(data).contains(QStringLiteral("<&\"")
                                                 + (format == ExportFormat::Csv ? "\"" : "")
                                                 + QStringLiteral("'> ") + polish));
        break;
    // XML 1.0 does not allow control characters such as U+0001 and U+001F, not even as references.
    // One of them passed on from the second row would make this member ill formed, which xmlError
    // reports.
    case ExportFormat::Xlsx: {
        const QByteArray strings = zipMember(path, QStringLiteral("xl/sharedStrings.xml"));
        QVERIFY(!strings.isEmpty());
        QCOMPARE(xmlError(strings), QString());
        QVERIFY(QString::fromUtf8(strings).contains(QStringLiteral("&lt;&amp;\"'&gt; ") + polish));
        break;
    }
    case ExportFormat::Odt: {
        const QByteArray content = zipMember(path, QStringLiteral("content.xml"));
        QVERIFY(!content.isEmpty());
        QCOMPARE(xmlError(content), QString());
        QVERIFY(QString::fromUtf8(content).contains(polish));
        // This word stands after the control characters in its text, so finding it shows that the
        // text was not cut off at them.
        QVERIFY(QString::fromUtf8(content).contains(QStringLiteral("koniec")));
        break;
    }
    }
}

void TestEngineRobustness::exportIntoAFolder_data()
{
    exportOfNoPages_data();
}

// A folder under the target's name: a message saying so, and the folder stays as it was.
void TestEngineRobustness::exportIntoAFolder()
{
    QFETCH(ExportFormat, format);
    const QString id = QString::fromLatin1(QTest::currentDataTag());
    const QString parent = work(QStringLiteral("into-folder-%1").arg(id));
    // The last check wants an exact listing of the parent folder, so leftovers of an earlier run
    // have to go first.
    QDir(parent).removeRecursively();
    const QString path = QDir(parent).filePath(QStringLiteral("cel.%1").arg(id));
    // Creates a folder under the very name the export is about to write, extension included.
    QVERIFY(QDir().mkpath(path));
    QString error;
    QVERIFY(!exportReport(awkwardReport(), format, path, &error));
    QCOMPARE(error, QStringLiteral("Nie można zapisać pliku „%1”: pod tą nazwą jest folder.").arg(path));
    QVERIFY(QFileInfo(path).isDir());
    // An export must not write inside the folder, and the listing that follows shows that nothing
    // was left beside it either.
    QVERIFY(QDir(path).isEmpty());
    QCOMPARE(QDir(parent).entryList(QDir::AllEntries | QDir::Hidden | QDir::NoDotAndDotDot),
             QStringList{QStringLiteral("cel.%1").arg(id)});
}

void TestEngineRobustness::loadRefusesDamagedFiles_data()
{
    QTest::addColumn<QByteArray>("bytes");
    // Built inside the block and saved after it, when the datasets are gone, so the report has to
    // hold its own copies of the texts. Seventy rows run to two pages, 55 and 15, and each carries
    // an image, so a cut can fall within different kinds of data.
    PreparedReport good;
    {
        Datasets data(70);
        const auto tpl = parse(body(R"(<band type="data" dataset="Lista" height="5"><text>[Lista.OPIS]</text>
              <image x="60" width="5" height="5">iVBORw0KGgoAAAANSUhEUgAAAAEAAAABCAYAAAAfFcSJAAAADUlEQVR42mP8z8DwHwAFBQIAX8jx0gAAAABJRU5ErkJggg==</image></band>)"));
        QVERIFY(tpl);
        PrepareResult r = prepareReport(*tpl, data.all(), {});
        QVERIFY(r.ok);
        good = r.report;
    }
    QByteArray saved;
    {
        // The block closes the buffer before the bytes are cut up below.
        QBuffer out(&saved);
        out.open(QIODevice::WriteOnly);
        QVERIFY(good.save(out));
    }
    // The header is 20 bytes long, so the cuts fall after one letter, after the four letters, one
    // byte short of the header, right after it and one byte into the payload. The last two leave a
    // third of the file and all but its final byte.
    for (qsizetype cut : {qsizetype(1), qsizetype(4), qsizetype(19), qsizetype(20), qsizetype(21),
                          saved.size() / 3, saved.size() - 1})
        QTest::addRow("cut to %lld bytes", qlonglong(cut)) << saved.left(cut);
    // The fixed seed gives the same noise on each run, so a failing row can be repeated.
    QRandomGenerator random(20250305);
    for (int i = 0; i < 8; ++i) {
        // bounded() leaves out its upper end, so the length is from 1 to 3999 bytes. The array
        // starts uninitialised, as the loop sets each byte.
        QByteArray noise(int(random.bounded(1, 4000)), Qt::Uninitialized);
        for (char &c : noise)
            c = char(random.bounded(256));
        QTest::addRow("random %d", i) << noise;
        // The right letters and version 1 in big-endian order, so the noise is read as the size,
        // the checksum and the payload. The length 8 has to be given, because the text contains
        // zero bytes and would otherwise end at the first of them.
        QTest::addRow("random %d after the header", i) << QByteArray("FMRP\0\0\0\x01", 8) + noise;
    }
    // Size and checksum are right, so the reader has to notice the nonsense itself. The payload
    // starts with the title's length, here 0xA5A5A5A5 bytes, while only 300 are there.
    QTest::newRow("valid header, random payload") << savedFile(QByteArray(300, '\xA5'));
    QTest::newRow("no pages") << savedWith([](OneItem &o) { o.pages = 0; });
    QTest::newRow("page size NaN") << savedWith(
        [](OneItem &o) { o.pageSize.setWidth(std::numeric_limits<qreal>::quiet_NaN()); });
    // Sizes are in millimetres, so 1e6 is a kilometre.
    QTest::newRow("page size a kilometre") << savedWith([](OneItem &o) { o.pageSize.setHeight(1e6); });
    QTest::newRow("page size negative") << savedWith([](OneItem &o) { o.pageSize.setWidth(-210); });
    // moveLeft shifts the rectangle and keeps its width of 50, so only the position is infinite.
    QTest::newRow("item at infinity")
        << savedWith([](OneItem &o) { o.itemRect.moveLeft(std::numeric_limits<qreal>::infinity()); });
    QTest::newRow("item far away") << savedWith(
        [](OneItem &o) { o.itemRect = QRectF(1e300, 1e300, 1e300, 5); });
    QTest::newRow("font size 1e300") << savedWith([](OneItem &o) { o.fontSize = 1e300; });
    QTest::newRow("font size NaN") << savedWith(
        [](OneItem &o) { o.fontSize = std::numeric_limits<qreal>::quiet_NaN(); });
    QTest::newRow("line width negative") << savedWith([](OneItem &o) { o.lineWidth = -1; });
    QTest::newRow("unknown item kind") << savedWith([](OneItem &o) { o.itemKind = 7; });
}

// Cut, random or nonsensical files are refused as a whole with one message; the report that
// was open stays as it was.
void TestEngineRobustness::loadRefusesDamagedFiles()
{
    QFETCH(QByteArray, bytes);
    // A title and one page stand for the report that is already open. A reader that filled the
    // target as it went would leave some trace in them before it met the damage.
    PreparedReport target;
    target.title = QStringLiteral("Otwarty");
    target.pages.append(PreparedPage());
    QBuffer in;
    in.setData(bytes);
    in.open(QIODevice::ReadOnly);
    QString error;
    QVERIFY(!target.load(in, &error));
    QCOMPARE(error, kDamaged);
    QCOMPARE(target.title, QStringLiteral("Otwarty"));
    QCOMPARE(target.pages.size(), 1);
}

// Bytes changed behind a recomputed checksum reach the reader itself: whatever it accepts must
// paint and export, whatever it refuses gets the one message.
void TestEngineRobustness::loadSurvivesDamageBehindChecksum()
{
    // The template has a framed text, a filled one, a line, a rectangle and an image, so the
    // random changes can land in the saved form of each of them.
    Datasets data(4);
    const auto tpl = parse(body(
        R"(<band type="pageHeader" height="6"><text width="100" font-size="12" frame="all">Nagłówek [Page]</text></band>
      <band type="data" dataset="Lista" height="6"><text width="60" format="money" fill="#eeeeee">[Lista.KWOTA]</text>
        <line x1="60" y1="0" x2="60" y2="6"/><rect x="70" width="4" height="4" fill="red"/>
        <image x="80" width="5" height="5">iVBORw0KGgoAAAANSUhEUgAAAAEAAAABCAYAAAAfFcSJAAAADUlEQVR42mP8z8DwHwAFBQIAX8jx0gAAAABJRU5ErkJggg==</image></band>)"));
    QVERIFY(tpl);
    const PrepareResult r = prepareReport(*tpl, data.all(), {});
    QVERIFY(r.ok);
    QByteArray saved;
    {
        QBuffer out(&saved);
        out.open(QIODevice::WriteOnly);
        QVERIFY(r.report.save(out));
    }
    // Drops the 20-byte header; savedFile puts a fresh one around the changed payload.
    const QByteArray payload = saved.mid(20);
    // A fixed seed again: the same 300 files on each run, so a failing round can be repeated.
    QRandomGenerator random(7);
    int accepted = 0;
    for (int round = 0; round < 300; ++round) {
        QByteArray changed = payload;
        // From one to four bytes a round. Two changes may hit the same place, and a new value may
        // equal the old one, so a round can also leave the payload as it was.
        const int flips = int(random.bounded(1, 5));
        for (int f = 0; f < flips; ++f)
            changed[random.bounded(int(changed.size()))] = char(random.bounded(256));
        QBuffer in;
        // The checksum is worked out over the changed bytes; with the old one, the files would be
        // stopped there and the reader would never see the damage.
        in.setData(savedFile(changed));
        in.open(QIODevice::ReadOnly);
        PreparedReport loaded;
        QString error;
        // A refusal is a good outcome as long as it gives the one message; the round then ends, as
        // there is nothing to paint.
        if (!loaded.load(in, &error)) {
            QCOMPARE(error, kDamaged);
            continue;
        }
        ++accepted;
        // A report that loads must have pages, since an export without any is refused.
        QVERIFY(!loaded.pages.isEmpty());
        for (const PreparedPage &page : loaded.pages)
            QVERIFY(!renderPageImage(page, 10).isNull());
        // Each round writes over the same two files, so the run leaves no trail of hundreds.
        const QString path = work(QStringLiteral("fuzz.txt"));
        QString exportError;
        QVERIFY2(exportReport(loaded, ExportFormat::Text, path, &exportError), qPrintable(exportError));
        QVERIFY2(exportReport(loaded, ExportFormat::Html, work(QStringLiteral("fuzz.html")), &exportError),
                 qPrintable(exportError));
    }
    // Most single-byte changes fall in texts, names and colours, which load and show.
    QVERIFY(accepted > 0);
}

// The class with Q_OBJECT is defined in a .cpp file, so the code that moc makes for it is included
// at the end, after the class. Without it the program would not link.
FEDMIR_TEST_MAIN(TestEngineRobustness)
#include "test_engine_robustness.moc"
