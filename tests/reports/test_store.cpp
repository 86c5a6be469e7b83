// The template store: which templates a kind lists, which names reach a file, what saving
// refuses, and the remembered choice of a report window.
#include "PdfTextSupport.h"
#include "core/settings/SettingKeys.h"
#include "core/settings/TKonfiguracja.h"
#include "reports/engine/ReportEngine.h"
#include "reports/engine/ReportTemplate.h"
#include "reports/export/ReportExport.h"
#include "reports/store/RememberedTemplate.h"
#include "reports/store/TemplateStore.h"
#include "support/TestDb.h"
#include "support/TestFacility.h"
#include "support/TestMain.h"

#include <QDir>
#include <QFile>
#include <QTest>

using report::TemplateStore;
namespace kinds = report::kinds;

namespace {

// Name of the default template of the Aktywnosc kind. The cases use it as a list entry, as a file
// name when a file replaces the default, and with another kind to show that defaults are not
// shared.
const QString Builtin = QStringLiteral("Wykonywane czynności");

// Only clears what an earlier run left and does not create the folder, because several cases check
// that it is still missing afterwards. The returned path ends in a slash, so callers append kind
// and file names directly.
QString freshFolder(const QString &name)
{
    const QString folder = TestDb::workDir() + QLatin1Char('/') + name + QLatin1Char('/');
    QDir(folder).removeRecursively();
    return folder;
}

// Makes the parent folders first, so a case can put a file into a kind folder the store has not
// made. QVERIFY2 returns from this helper only: after a failed open the calling case is marked as
// failed but still runs on.
void writeFile(const QString &path, const QByteArray &content)
{
    QDir().mkpath(QFileInfo(path).absolutePath());
    QFile f(path);
    QVERIFY2(f.open(QIODevice::WriteOnly), qPrintable(path));
    f.write(content);
}

// A file that cannot be opened reads as empty, so comparing the result with a template's bytes
// fails for a missing file too.
QByteArray readFile(const QString &path)
{
    QFile f(path);
    return f.open(QIODevice::ReadOnly) ? f.readAll() : QByteArray();
}

// Reads through a store whose folder does not exist, so no file can take the default's place and
// the bytes are the program's own. A failed read gives an empty array, which save refuses as a
// template.
QByteArray builtinXml()
{
    QByteArray xml;
    QString error;
    const bool read = TemplateStore(QStringLiteral("/nonexistent-reports-folder"))
                          .source(kinds::Aktywnosc, Builtin, &xml, &error);
    return read ? xml : QByteArray();
}

// A small template that prints one text, so a listed file can be told from another.
QByteArray markerTemplate(const QString &marker)
{
    // One arg call fills both %1 places, so the marker ends up in the report's name attribute and
    // in its printed text. The name attribute is what a loaded template shows as its name,
    // whatever the file is called.
    return QStringLiteral("<report version=\"1\" name=\"%1\"><band type=\"reportTitle\" height=\"10\">"
                          "<text x=\"0\" y=\"0\" width=\"100\" height=\"5\">%1</text></band></report>")
        .arg(marker)
        .toUtf8();
}

// The ".fmr" files of a folder in the order the directory listing gives them.
QStringList listingOrder(const QString &folder)
{
    // Built independently of the store, to be compared with its list. The suffix test is
    // case-sensitive and the filter leaves folders out; chopped(4) removes just the final ".fmr",
    // so "b.kopia.fmr" becomes "b.kopia".
    QStringList names;
    for (const QString &f : QDir(folder).entryList(QDir::Files, QDir::Unsorted))
        if (f.endsWith(QLatin1String(".fmr")))
            names << f.chopped(4);
    return names;
}

} // namespace

// Qt Test runs the private slots in the order declared and calls a case once for each row of its
// _data function. Cases that write templates begin with a cleared folder under a name of their
// own, so they do not depend on one another's files. The remembered choice is different: its first
// checks need a process in which no facility is open yet, so a case added before it must not leave
// one open.
class TestStore : public QObject
{
    Q_OBJECT

private Q_SLOTS:
    void kindsAreTheReportFolders();
    void builtinsOnlyWithoutFolder();
    void listingOrderAndOverride();
    void savedCopyWithNewTitleIsListedAndPrinted();
    void namesOutsideTheListAreRefused_data();
    void namesOutsideTheListAreRefused();
    void missingTemplateIsAnError();
    void damagedFileNamesTemplateAndElement();
    void saveRefusesBrokenXml_data();
    void saveRefusesBrokenXml();
    void newNames_data();
    void newNames();
    void rememberedChoicePerComputer();
    void startingTemplate_data();
    void startingTemplate();
};

void TestStore::kindsAreTheReportFolders()
{
    QCOMPARE(kinds::All.size(), 17);
    // A set drops duplicates, so equal sizes mean that no kind is entered twice.
    QCOMPARE(QSet<QString>(kinds::All.begin(), kinds::All.end()).size(), kinds::All.size());
    // Kind names double as folder names, so the Polish letters and the spaces around the hyphen
    // must match exactly.
    QVERIFY(kinds::All.contains(QStringLiteral("Raport rozliczenie finansowe rodziców")));
    QVERIFY(kinds::All.contains(QStringLiteral("Dziennik - tygodniowy rozkład zajęć dodatkowych")));
    QVERIFY(kinds::All.contains(QStringLiteral("Aktywność")));
    // Every built-in default sits in a kind folder of the program.
    const QStringList roots = QDir(QStringLiteral(":/reports")).entryList(QDir::Dirs | QDir::NoDotAndDotDot);
    // Without this check, a program built without its report resources would pass, since the loop
    // below would have nothing to go through.
    QVERIFY(!roots.isEmpty());
    const TemplateStore store(QStringLiteral("/nonexistent-reports-folder"));
    for (const QString &kind : roots) {
        QVERIFY2(kinds::All.contains(kind), qPrintable(kind));
        const QStringList names = TemplateStore::builtInTemplates(kind);
        // A resource folder that holds no template would otherwise slip through the inner loop
        // unchecked.
        QVERIFY2(!names.isEmpty(), qPrintable(kind));
        for (const QString &name : names) {
            QString error;
            // Loading parses the template, so a default that is listed but damaged fails here with
            // the parser's message.
            QVERIFY2(store.load(kind, name, &error), qPrintable(error));
        }
    }
}

void TestStore::builtinsOnlyWithoutFolder()
{
    const QString folder = freshFolder(QStringLiteral("missing"));
    const TemplateStore store(folder);
    // The comparison is with the whole list, so an extra entry fails as well as a missing one.
    QCOMPARE(store.templates(kinds::Aktywnosc), QStringList{Builtin});
    QVERIFY(store.isBuiltIn(kinds::Aktywnosc, Builtin));
    // Being built in and having a file are separate answers: here only the first is true, and once
    // a file replaces the default both are.
    QVERIFY(!store.hasFile(kinds::Aktywnosc, Builtin));
    // With no file in its place, a default is located by its resource path.
    QCOMPARE(store.location(kinds::Aktywnosc, Builtin),
             QStringLiteral(":/reports/Aktywność/Wykonywane czynności.fmr"));
    QString error;
    QVERIFY2(store.load(kinds::Aktywnosc, Builtin, &error), qPrintable(error));
    // A default belongs to its own kind only.
    QVERIFY(!store.templates(kinds::RaportZaliczki).contains(Builtin));
    // Reading never makes the reports folder.
    QVERIFY(!QFileInfo::exists(folder));
}

void TestStore::listingOrderAndOverride()
{
    const QString folder = freshFolder(QStringLiteral("order"));
    // The store is created before any file exists and is then asked again after each change, so
    // its answers must follow the folder's present content and not a list taken at construction.
    const TemplateStore store(folder);
    const QString kindFolder = store.kindFolder(kinds::Aktywnosc);
    QCOMPARE(kindFolder, folder + QStringLiteral("Aktywność/"));
    // The names are out of alphabetical order, one has a Polish capital and one a dot inside, so
    // sorting, a wrong encoding or cutting at the first dot can show up in the comparison.
    for (const char *name : {"zeta", "alfa", "Środa", "b.kopia"})
        writeFile(kindFolder + QString::fromUtf8(name) + QStringLiteral(".fmr"),
                  markerTemplate(QString::fromUtf8(name)));
    // Not templates: another suffix, the suffix in capitals, a folder with the suffix.
    writeFile(kindFolder + QStringLiteral("notatka.txt"), "x");
    writeFile(kindFolder + QStringLiteral("DUZE.FMR"), markerTemplate(QStringLiteral("DUZE")));
    QDir().mkpath(kindFolder + QStringLiteral("folder.fmr"));

    const QStringList files = listingOrder(kindFolder);
    // Checks the helper itself: of the seven entries made above, only the four templates may
    // remain.
    QCOMPARE(files.size(), 4);
    // Files come first in directory order, then the defaults that no file replaces.
    QCOMPARE(store.templates(kinds::Aktywnosc), files + QStringList{Builtin});

    // A file of the built-in's name takes its place: listed once, where the listing puts it.
    writeFile(kindFolder + Builtin + QStringLiteral(".fmr"), markerTemplate(QStringLiteral("własny")));
    const QStringList withOverride = store.templates(kinds::Aktywnosc);
    // Equality with the directory listing also proves that the default is not appended a second
    // time at the end.
    QCOMPARE(withOverride, listingOrder(kindFolder));
    QCOMPARE(withOverride.count(Builtin), 1);
    QVERIFY(store.hasFile(kinds::Aktywnosc, Builtin));
    QVERIFY(store.isBuiltIn(kinds::Aktywnosc, Builtin));
    QByteArray xml;
    QString error;
    QVERIFY2(store.source(kinds::Aktywnosc, Builtin, &xml, &error), qPrintable(error));
    // The bytes of the file win over those of the resource.
    QCOMPARE(xml, markerTemplate(QStringLiteral("własny")));
    const auto tpl = store.load(kinds::Aktywnosc, Builtin, &error);
    QVERIFY2(tpl, qPrintable(error));
    // The file is called "Wykonywane czynności" but its name attribute says "własny", so this
    // shows both that the file was loaded and that the name comes from the XML.
    QCOMPARE(tpl->name, QStringLiteral("własny"));
}

void TestStore::savedCopyWithNewTitleIsListedAndPrinted()
{
    const QString folder = freshFolder(QStringLiteral("copy"));
    const TemplateStore store(folder);
    QByteArray xml = builtinXml();
    // Guards the replacement below: if the title text were absent, replace would change nothing
    // and the copy would be identical to the default.
    QVERIFY(xml.contains(">[Tytuł raportu]<"));
    xml.replace(">[Tytuł raportu]<", ">Zestawienie kontrolne: [Tytuł raportu]<");
    QString error;
    QVERIFY2(store.save(kinds::Aktywnosc, QStringLiteral("Kopia"), xml, &error), qPrintable(error));
    // The reports folder did not exist before, so save has made it together with the kind folder.
    // The new file is listed ahead of the default.
    QCOMPARE(store.templates(kinds::Aktywnosc), (QStringList{QStringLiteral("Kopia"), Builtin}));
    // The store writes the bytes as given and does not format the XML anew.
    QCOMPARE(readFile(folder + QStringLiteral("Aktywność/Kopia.fmr")), xml);

    // Returns failures as text instead of using QVERIFY, whose bare return does not compile in a
    // lambda that gives a QString. The checks below then print the reason as the text they
    // searched.
    auto print = [&](const QString &name) -> QString {
        QString err;
        const auto tpl = store.load(kinds::Aktywnosc, name, &err);
        if (!tpl)
            return QStringLiteral("load failed: ") + err;
        // One row is enough: its surname is looked for in the PDF of the copy, to show that data
        // still reach the page beside the changed title.
        report::MemoryDataset rows(QStringLiteral("Czynności"),
                                   {QStringLiteral("CZAS"), QStringLiteral("NAZWISKO"),
                                    QStringLiteral("NAZWA"), QStringLiteral("OPIS")},
                                   {{QDateTime(QDate(2025, 3, 4), QTime(8, 15)), QStringLiteral("Kowalska"),
                                     QStringLiteral("Zalogowanie do programu"), QStringLiteral("pierwsze")}});
        report::VariableChain vars;
        // The variable carries the name that stands in brackets in the template, so "[Tytuł
        // raportu]" prints as this value and the copy puts "Zestawienie kontrolne: " before it.
        vars.set(QStringLiteral("Tytuł raportu"),
                 QStringLiteral("Aktywność od dnia 04.03.2025 do dnia 04.03.2025"));
        const report::PrepareResult r = report::prepareReport(*tpl, {&rows}, vars);
        if (!r.ok)
            return QStringLiteral("prepare failed: ") + r.error;
        // The PDF is named after the template, so the second print does not overwrite the first.
        const QString pdf = TestDb::workDir() + QLatin1Char('/') + name + QStringLiteral(".pdf");
        if (!report::exportReport(r.report, report::ExportFormat::Pdf, pdf, &err))
            return QStringLiteral("export failed: ") + err;
        return PdfTextSupport::simplifiedText(pdf);
    };
    const QString copy = print(QStringLiteral("Kopia"));
    QVERIFY2(copy.contains(
                 QStringLiteral("Zestawienie kontrolne: Aktywność od dnia 04.03.2025 do dnia 04.03.2025")),
             qPrintable(copy));
    QVERIFY2(copy.contains(QStringLiteral("Kowalska")), qPrintable(copy));
    const QString original = print(Builtin);
    QVERIFY2(original.contains(QStringLiteral("Aktywność od dnia 04.03.2025")), qPrintable(original));
    // Saving under a new name must leave the default as it was.
    QVERIFY(!original.contains(QStringLiteral("Zestawienie kontrolne")));
}

// The rows try each way out of a kind folder: through the name, with either slash, by an absolute
// path, and through the kind itself.
void TestStore::namesOutsideTheListAreRefused_data()
{
    QTest::addColumn<QString>("kind");
    QTest::addColumn<QString>("name");
    const QString a = kinds::Aktywnosc;
    QTest::newRow("parent folder") << a << QStringLiteral("../Poza");
    QTest::newRow("deeper parent") << a << QStringLiteral("../../Poza");
    QTest::newRow("subfolder") << a << QStringLiteral("pod/Ukryty");
    QTest::newRow("backslash") << a << QStringLiteral("..\\Poza");
    QTest::newRow("absolute") << a << QStringLiteral("ABSOLUTE");
    QTest::newRow("dot dot") << a << QStringLiteral("..");
    QTest::newRow("empty") << a << QString();
    QTest::newRow("kind upwards") << QStringLiteral("..") << QStringLiteral("Poza");
    QTest::newRow("kind with a slash") << QStringLiteral("Aktywność/pod") << QStringLiteral("Ukryty");
}

void TestStore::namesOutsideTheListAreRefused()
{
    QFETCH(QString, kind);
    QFETCH(QString, name);
    const QString folder = freshFolder(QStringLiteral("outside"));
    const TemplateStore store(folder);
    // Real templates lie where each refused name would lead.
    writeFile(folder + QStringLiteral("Poza.fmr"), markerTemplate(QStringLiteral("Poza")));
    writeFile(folder + QStringLiteral("Aktywność/pod/Ukryty.fmr"), markerTemplate(QStringLiteral("Ukryty")));
    writeFile(folder + QStringLiteral("Aktywność/Zwykły.fmr"), markerTemplate(QStringLiteral("Zwykły")));
    // The full path depends on the folder chosen in this function, so the row only marks the case
    // and the path is put in here, without the suffix.
    if (name == QLatin1String("ABSOLUTE"))
        name = folder + QStringLiteral("Poza");

    QVERIFY(!store.templates(kinds::Aktywnosc).contains(name));
    // A known content shows that a failed read leaves the caller's buffer untouched.
    QByteArray xml = "unchanged";
    QString error;
    QVERIFY(!store.source(kind, name, &xml, &error));
    QCOMPARE(xml, QByteArray("unchanged"));
    // Either refusal will do: an invalid name or kind, or a template not found. The first text is
    // cut before its ending so that different Polish endings match.
    QVERIFY2(error.startsWith(QStringLiteral("Nieprawidłow"))
                 || error.startsWith(QStringLiteral("Nie znaleziono")),
             qPrintable(error));
    // Cleared so that the text checked next can only come from load; the same is done before save.
    error.clear();
    QVERIFY(!store.load(kind, name, &error));
    QVERIFY(!error.isEmpty());
    QVERIFY(store.location(kind, name).isEmpty());
    QVERIFY(!store.hasFile(kind, name));
    error.clear();
    // The XML is a valid template, so only the kind or the name can be the reason for refusing.
    QVERIFY(!store.save(kind, name, builtinXml(), &error));
    QVERIFY(!error.isEmpty());
    QCOMPARE(readFile(folder + QStringLiteral("Poza.fmr")), markerTemplate(QStringLiteral("Poza")));
    // The listed one next to them is read.
    QVERIFY(store.source(kinds::Aktywnosc, QStringLiteral("Zwykły"), &xml, &error));
}

void TestStore::missingTemplateIsAnError()
{
    const QString folder = freshFolder(QStringLiteral("absent"));
    const TemplateStore store(folder);
    QString error;
    QVERIFY(!store.load(kinds::Aktywnosc, QStringLiteral("Nie ma takiego"), &error));
    QVERIFY2(error.startsWith(QStringLiteral("Nie znaleziono szablonu wydruku \"Nie ma takiego\"")),
             qPrintable(error));
    error.clear();
    // The name exists, but under another kind. The message has to name the kind that was asked
    // for, since the template name alone would not explain the failure.
    QVERIFY(!store.load(kinds::RaportZaliczki, Builtin, &error));
    QVERIFY2(error.contains(QStringLiteral("Raport zaliczki")), qPrintable(error));
}

void TestStore::damagedFileNamesTemplateAndElement()
{
    const QString folder = freshFolder(QStringLiteral("damaged"));
    const TemplateStore store(folder);
    // This is well-formed XML with a known band type; what it lacks is the dataset of a data band,
    // so the error comes from checking the template and not from the XML parser.
    writeFile(folder + QStringLiteral("Aktywność/Zepsuty.fmr"),
              "<report version=\"1\">\n<band type=\"data\" height=\"5\"/>\n</report>\n");
    // Listing goes by file name and does not read the content, so a damaged template stays visible
    // and fails only when loaded.
    QVERIFY(store.templates(kinds::Aktywnosc).contains(QStringLiteral("Zepsuty")));
    QString error;
    QVERIFY(!store.load(kinds::Aktywnosc, QStringLiteral("Zepsuty"), &error));
    QVERIFY2(error.contains(QStringLiteral("\"Zepsuty\"")), qPrintable(error));
    // The message must say what is wrong inside the template as well as which template it is.
    QVERIFY2(error.contains(QStringLiteral("dataset")), qPrintable(error));
}

// The last two rows are well-formed XML, so save has to check the root element and the band types
// and cannot stop at parsing.
void TestStore::saveRefusesBrokenXml_data()
{
    QTest::addColumn<QByteArray>("xml");
    QTest::newRow("empty") << QByteArray();
    QTest::newRow("not xml") << QByteArray("Wykonywane czynności");
    QTest::newRow("unclosed") << QByteArray("<report version=\"1\"><band type=\"summary\" height=\"5\">");
    QTest::newRow("other root") << QByteArray("<html><body/></html>");
    QTest::newRow("unknown band") << QByteArray("<report><band type=\"nonsense\"/></report>");
}

void TestStore::saveRefusesBrokenXml()
{
    QFETCH(QByteArray, xml);
    const QString folder = freshFolder(QStringLiteral("broken"));
    const TemplateStore store(folder);
    QString error;
    // A new name: nothing is written, not even the folders.
    QVERIFY(!store.save(kinds::Aktywnosc, QStringLiteral("Nowy"), xml, &error));
    QVERIFY2(error.startsWith(QStringLiteral("Szablon wydruku \"Nowy\" nie został zapisany")),
             qPrintable(error));
    // The folder was cleared at the start, so its absence shows that the XML is checked before any
    // folder is made.
    QVERIFY(!QFileInfo::exists(folder));
    // An existing file keeps its content.
    const QString path = folder + QStringLiteral("Aktywność/Stary.fmr");
    writeFile(path, markerTemplate(QStringLiteral("Stary")));
    QVERIFY(!store.save(kinds::Aktywnosc, QStringLiteral("Stary"), xml, &error));
    QCOMPARE(readFile(path), markerTemplate(QStringLiteral("Stary")));
    // The exact list shows that a refused save leaves no second file beside the old one; this
    // filter does not report hidden files.
    QCOMPARE(QDir(folder + QStringLiteral("Aktywność")).entryList(QDir::Files),
             QStringList{QStringLiteral("Stary.fmr")});
}

// A single dot inside a name is accepted, as in "wersja 2.1", but two in a row or one at the end
// are not.
void TestStore::newNames_data()
{
    QTest::addColumn<QString>("name");
    QTest::addColumn<bool>("accepted");
    QTest::newRow("plain") << QStringLiteral("Mój szablon") << true;
    QTest::newRow("dots inside") << QStringLiteral("wersja 2.1") << true;
    QTest::newRow("polish") << QStringLiteral("Zażółć gęślą jaźń") << true;
    QTest::newRow("empty") << QString() << false;
    QTest::newRow("blank") << QStringLiteral("   ") << false;
    QTest::newRow("slash") << QStringLiteral("a/b") << false;
    QTest::newRow("backslash") << QStringLiteral("a\\b") << false;
    QTest::newRow("dot dot") << QStringLiteral("a..b") << false;
    QTest::newRow("absolute") << QStringLiteral("/tmp/x") << false;
    QTest::newRow("colon") << QStringLiteral("C:x") << false;
    QTest::newRow("question mark") << QStringLiteral("co?") << false;
    QTest::newRow("control") << QStringLiteral("a\tb") << false;
    QTest::newRow("trailing dot") << QStringLiteral("koniec.") << false;
    QTest::newRow("leading space") << QStringLiteral(" spacja") << false;
    // The length has to be judged in encoded bytes: common Linux file systems allow 255 bytes in a
    // file name, which 200 characters of two bytes each exceed.
    QTest::newRow("too long") << QString(200, QChar(0x0105)) << false; // 400 bytes in UTF-8
}

// Asks the name check and save about the same name and expects one verdict from both, so a window
// that checks first cannot be contradicted by the save that follows.
void TestStore::newNames()
{
    QFETCH(QString, name);
    QFETCH(bool, accepted);
    QString error;
    QCOMPARE(TemplateStore::isAcceptableNewName(name, &error), accepted);
    // The error text is empty exactly when the name is accepted.
    QCOMPARE(error.isEmpty(), accepted);

    const QString folder = freshFolder(QStringLiteral("names"));
    const TemplateStore store(folder);
    error.clear();
    QCOMPARE(store.save(kinds::Aktywnosc, name, builtinXml(), &error), accepted);
    if (accepted) {
        // The folder starts empty, so the new file comes first and the default follows it.
        QCOMPARE(store.templates(kinds::Aktywnosc).first(), name);
        QVERIFY(QFileInfo(folder + QStringLiteral("Aktywność/") + name + QStringLiteral(".fmr")).isFile());
    } else {
        QVERIFY(!error.isEmpty());
        // A refused name must leave no trace on disk, not even an empty folder.
        QVERIFY(!QFileInfo::exists(folder));
    }
}

void TestStore::rememberedChoicePerComputer()
{
    const QString kind = kinds::RozliczenieRodzicow;
    QCOMPARE(report::rememberedTemplateKey(kind), SettingKeys::SzablonRozliczeniaRodzicow);
    // No facility yet: the default, and nothing stored.
    QCOMPARE(report::rememberedTemplate(kind, QStringLiteral("domyślny")), QStringLiteral("domyślny"));
    // With no facility open there is nowhere to store the choice, and the caller learns this from
    // the false result.
    QVERIFY(!report::rememberTemplate(kind, QStringLiteral("inny")));

    TestFacility fac;
    // An empty string means success here. Nobody is logged in, so the choice must work without a
    // user.
    QCOMPARE(fac.open(QStringLiteral("remembered"), TestFacility::LoggedIn::Nobody), QString());
    // Two configurations with different numbers act as two computers on the same facility.
    TKonfiguracja office(1001), reception(2002);
    QCOMPARE(report::rememberedTemplate(office, kind, SettingKeys::SzablonRozliczeniaRodzicowDomyslnie),
             QStringLiteral("rozliczenie finansowe"));
    QVERIFY(report::rememberTemplate(office, kind, QStringLiteral("Rozliczenie z logo")));
    // The fallback "x" differs from the stored name, so a lookup that missed the stored value
    // would be noticed.
    QCOMPARE(report::rememberedTemplate(office, kind, QStringLiteral("x")),
             QStringLiteral("Rozliczenie z logo"));
    // Another computer keeps its own choice; another kind has its own key.
    QCOMPARE(report::rememberedTemplate(reception, kind, QStringLiteral("domyślny")),
             QStringLiteral("domyślny"));
    QCOMPARE(report::rememberedTemplate(office, kinds::KartaRodzica, QStringLiteral("karta")),
             QStringLiteral("karta"));
    // Comes after the reads on purpose: the single row shows that the choice was committed under
    // number 1001, and that asking for 2002 stored no default of its own.
    QCOMPARE(fac.committed(QStringLiteral("SELECT IDUZYTKOWNIKA, WARTOSC FROM SYSTEM WHERE NAZWA = "
                                          "'Szablon domyślny - Raport rozliczenie finansowe rodziców'")),
             QStringList{QStringLiteral("1001|Rozliczenie z logo")});
}

// The wanted template is used only if it is listed in exactly that spelling; otherwise the first
// one listed is taken. "Rozliczenie finansowe" with a capital therefore gives "a", and an empty
// list gives an empty name.
void TestStore::startingTemplate_data()
{
    QTest::addColumn<QStringList>("listed");
    QTest::addColumn<QString>("wanted");
    QTest::addColumn<QString>("starting");
    // The wanted name stands in the middle, so finding it cannot be confused with falling back to
    // the first entry.
    const QStringList three{QStringLiteral("a"), QStringLiteral("rozliczenie finansowe"),
                            QStringLiteral("c")};
    QTest::newRow("listed") << three << QStringLiteral("rozliczenie finansowe")
                            << QStringLiteral("rozliczenie finansowe");
    QTest::newRow("not listed") << three << QStringLiteral("usunięty") << QStringLiteral("a");
    QTest::newRow("case differs") << three << QStringLiteral("Rozliczenie finansowe") << QStringLiteral("a");
    QTest::newRow("nothing listed") << QStringList() << QStringLiteral("a") << QString();
}

void TestStore::startingTemplate()
{
    QFETCH(QStringList, listed);
    QFETCH(QString, wanted);
    QFETCH(QString, starting);
    QCOMPARE(report::startingTemplate(listed, wanted), starting);
}

FEDMIR_TEST_MAIN(TestStore)
#include "test_store.moc"
