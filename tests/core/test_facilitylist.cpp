// The facility list file and the local settings kept in it.
#include "core/facility/FacilityList.h"
#include "support/TestMain.h"

#include <QDomDocument>
#include <QFile>
#include <QRegularExpression>
#include <QTemporaryDir>
#include <QTest>

namespace {

// Replaces the file's content; the QFile destructor flushes and closes it, so callers can read it
// at once. A failed QVERIFY records the failure and returns from this helper only, not from the
// calling test.
void writeFile(const QString &path, const QByteArray &content)
{
    QFile f(path);
    QVERIFY(f.open(QIODevice::WriteOnly));
    f.write(content);
}

// Gives empty bytes for a file that cannot be opened, the same as for an empty one.
QByteArray readFile(const QString &path)
{
    QFile f(path);
    return f.open(QIODevice::ReadOnly) ? f.readAll() : QByteArray();
}

// A local facility on the default port whose file is named after it.
QString addLocal(const QString &file, const QString &name, const QString &uuid = {})
{
    // A null uuid asks for a new facility with a generated identifier; a given one updates the
    // entry that has it or adds an entry under it. The identifier in use is returned. The name "A"
    // gives the path "/A.fdb".
    return FacilityList::addOrUpdate(file, name, QLatin1Char('/') + name + QStringLiteral(".fdb"), uuid,
                                     FacilityList::DefaultPort, false, QString());
}

} // namespace

// The tests check the file from both sides: what FacilityList and LocalSettings read back, and the
// bytes or XML elements on disk. Both kinds of data share one document, so several tests make sure
// that changing one part leaves the other alone.
class TestFacilityList : public QObject
{
    Q_OBJECT

private:
    QTemporaryDir m_dir;
    QString m_file;

private Q_SLOTS:
    void init();

    void missingFileIsAnEmptyList();
    void addCreatesTheFile();
    void updateByUuidKeepsOrder();
    void deleteEntry();
    void deleteOnMissingFileOrEntry();
    void find();
    void entryWithoutPort();
    void remoteFlag_data();
    void remoteFlag();
    void lastUsed();
    void lastUsedOnMissingFileDoesNothing();
    void localSettings();
    void changesKeepOtherContent();
    void emptyFileHoldsNothingToLose();
    void damagedFileIsNeverOverwritten_data();
    void damagedFileIsNeverOverwritten();
};

// Runs before each test and each data row; every one of them starts with no list file.
void TestFacilityList::init()
{
    QVERIFY(m_dir.isValid());
    m_file = m_dir.filePath(FacilityList::FileName);
    QFile::remove(m_file);
}

void TestFacilityList::missingFileIsAnEmptyList()
{
    QVERIFY(FacilityList::load(m_file).isEmpty());
    // Reading must not create the file.
    QVERIFY(!QFile::exists(m_file));
}

void TestFacilityList::addCreatesTheFile()
{
    const QString id = FacilityList::addOrUpdate(m_file, QStringLiteral("Przedszkole „Słoneczko”"),
                                                 QStringLiteral("/dane/Bazy danych/FEDMIR.FDB"), QString(),
                                                 3050, false, QString());
    // Anchored at both ends and with capital hex digits only: a generated identifier has braces
    // and no lower-case letters.
    const QRegularExpression guid(
        QStringLiteral("^\\{[0-9A-F]{8}-[0-9A-F]{4}-[0-9A-F]{4}-[0-9A-F]{4}-[0-9A-F]{12}\\}$"));
    QVERIFY(guid.match(id).hasMatch());

    const QByteArray content = readFile(m_file);
    QVERIFY(content.startsWith("<?xml version=\"1.0\" encoding=\"UTF-8\"?>"));
    // Indented, attributes always in the same order.
    QVERIFY(content.contains("\n  <bazy>\n    <baza Nazwa=\"Przedszkole „Słoneczko”\" "
                             "Plik=\"/dane/Bazy danych/FEDMIR.FDB\" IP=\"\" Zdalna=\"false\" Port=\"3050\" "
                             "UUID=\"{"));
    QVERIFY(content.contains("Przedszkole „Słoneczko”")); // UTF-8, not character references

    // The text checks above fix the layout; parsing the file as well shows that it is well-formed
    // and that the attributes sit in XML/bazy/baza.
    QDomDocument doc;
    QVERIFY(doc.setContent(content));
    QCOMPARE(doc.documentElement().tagName(), QStringLiteral("XML"));
    const QDomElement baza = doc.documentElement()
                                 .firstChildElement(QStringLiteral("bazy"))
                                 .firstChildElement(QStringLiteral("baza"));
    QCOMPARE(baza.attribute(QStringLiteral("Zdalna")), QStringLiteral("false"));
    QCOMPARE(baza.attribute(QStringLiteral("Port")), QStringLiteral("3050"));
    QCOMPARE(baza.attribute(QStringLiteral("UUID")), id);
    // The attribute is written even when its value is empty. attribute() returns an empty string
    // in both cases, so only hasAttribute can tell.
    QVERIFY(baza.hasAttribute(QStringLiteral("IP")));

    const QVector<TBazaDanych> list = FacilityList::load(m_file);
    QCOMPARE(list.size(), 1);
    QCOMPARE(list[0].NazwaBazyDanych, QStringLiteral("Przedszkole „Słoneczko”"));
    QCOMPARE(list[0].PelnaNazwaPlikuBazyDanych, QStringLiteral("/dane/Bazy danych/FEDMIR.FDB"));
    QCOMPARE(list[0].IPBazyDanych, QString());
    QCOMPARE(list[0].BazaZdalna, false);
    QCOMPARE(list[0].PortSerwera, 3050);
    QCOMPARE(list[0].UUID, id);
}

void TestFacilityList::updateByUuidKeepsOrder()
{
    const QString a = addLocal(m_file, QStringLiteral("A"));
    // An identifier that is not in the list yet is no error: the entry is added under it and the
    // same text is returned.
    const QString b = addLocal(m_file, QStringLiteral("B"), QStringLiteral("{B}"));
    const QString c = addLocal(m_file, QStringLiteral("C"));
    QCOMPARE(b, QStringLiteral("{B}"));
    QVERIFY(a != c);

    // The identifier of an existing entry replaces its name, path, address, port and remote flag
    // in place; the list keeps its three entries.
    const QString again = FacilityList::addOrUpdate(m_file, QStringLiteral("B na serwerze"),
                                                    QStringLiteral("/srv/b.fdb"), b, 3051, true,
                                                    QStringLiteral("serwer"));
    QCOMPARE(again, b);
    const QByteArray content = readFile(m_file);
    QVERIFY(content.startsWith("<?xml version=\"1.0\" encoding=\"UTF-8\"?>\n<XML>\n  <bazy>\n"));
    QVERIFY(content.contains("<baza Nazwa=\"B na serwerze\" Plik=\"/srv/b.fdb\" IP=\"serwer\" "
                             "Zdalna=\"true\" Port=\"3051\" UUID=\"{B}\"/>"));

    const QVector<TBazaDanych> list = FacilityList::load(m_file);
    QCOMPARE(list.size(), 3);
    // B was changed last but stays between A and C.
    QCOMPARE(list[0].UUID, a);
    QCOMPARE(list[1].UUID, b);
    QCOMPARE(list[2].UUID, c);
    QCOMPARE(list[1].NazwaBazyDanych, QStringLiteral("B na serwerze"));
    QCOMPARE(list[1].PelnaNazwaPlikuBazyDanych, QStringLiteral("/srv/b.fdb"));
    QCOMPARE(list[1].IPBazyDanych, QStringLiteral("serwer"));
    QCOMPARE(list[1].BazaZdalna, true);
    QCOMPARE(list[1].PortSerwera, 3051);
    QCOMPARE(list[0].NazwaBazyDanych, QStringLiteral("A"));
}

void TestFacilityList::deleteEntry()
{
    const QString a = addLocal(m_file, QStringLiteral("A"));
    const QString b = addLocal(m_file, QStringLiteral("B"));
    FacilityList::remove(m_file, a);
    const QVector<TBazaDanych> list = FacilityList::load(m_file);
    QCOMPARE(list.size(), 1);
    QCOMPARE(list[0].UUID, b);
}

void TestFacilityList::deleteOnMissingFileOrEntry()
{
    // Removing from a list that does not exist must not leave an empty file behind.
    FacilityList::remove(m_file, QStringLiteral("{X}"));
    QVERIFY(!QFile::exists(m_file));

    addLocal(m_file, QStringLiteral("A"), QStringLiteral("{A}"));
    const QByteArray before = readFile(m_file);
    FacilityList::remove(m_file, QStringLiteral("{X}"));
    // An unknown identifier leaves the file the same byte for byte.
    QCOMPARE(readFile(m_file), before);
}

void TestFacilityList::find()
{
    // The search works on a list in memory, no file is involved. Entries 1 and 2 share the
    // identifier {2} on purpose.
    QVector<TBazaDanych> list(3);
    list[0].UUID = QStringLiteral("{1}");
    list[1].UUID = QStringLiteral("{2}");
    list[1].NazwaBazyDanych = QStringLiteral("druga");
    list[2].UUID = QStringLiteral("{2}");

    TBazaDanych found;
    // With duplicates the first match counts: index 1, whose name "druga" shows which entry was
    // copied out.
    QCOMPARE(FacilityList::find(list, QStringLiteral("{2}"), &found), 1);
    QCOMPARE(found.NazwaBazyDanych, QStringLiteral("druga"));
    // The output argument can be left out when only the index is wanted; -1 means not found.
    QCOMPARE(FacilityList::find(list, QStringLiteral("{9}")), -1);
    QCOMPARE(FacilityList::find(list, QString()), -1);

    // Now an entry without an identifier exists, so a plain comparison of strings would return 0
    // here.
    list[0].UUID.clear();
    QCOMPARE(FacilityList::find(list, QString()), -1); // an empty identifier never matches
}

void TestFacilityList::entryWithoutPort()
{
    // The first entry has no Port at all, the second one has text that is no number. Neither makes
    // the file damaged: both entries load with port 3050. The second also lacks IP and Zdalna.
    writeFile(m_file,
              "<?xml version=\"1.0\" encoding=\"UTF-8\"?>\n<XML><bazy>"
              "<baza Nazwa=\"Stara\" Plik=\"C:\\Bazy\\FEDMIR.FDB\" IP=\"\" Zdalna=\"false\""
              " UUID=\"{S}\"/>"
              "<baza Nazwa=\"Zepsuty port\" Plik=\"x\" Port=\"abc\" UUID=\"{P}\"/>"
              "</bazy></XML>");
    const QVector<TBazaDanych> list = FacilityList::load(m_file);
    QCOMPARE(list.size(), 2);
    QCOMPARE(list[0].PortSerwera, 3050);
    QCOMPARE(list[0].PelnaNazwaPlikuBazyDanych, QStringLiteral("C:\\Bazy\\FEDMIR.FDB"));
    QCOMPARE(list[1].PortSerwera, 3050);
}

// The flag is true for "true" in either spelling and for the numbers 1 and -1, and false for
// "false", 0 and an absent attribute.
void TestFacilityList::remoteFlag_data()
{
    QTest::addColumn<QString>("stored");
    QTest::addColumn<bool>("remote");

    QTest::newRow("true") << QStringLiteral("true") << true;
    QTest::newRow("True") << QStringLiteral("True") << true;
    QTest::newRow("1") << QStringLiteral("1") << true;
    QTest::newRow("-1") << QStringLiteral("-1") << true;
    QTest::newRow("false") << QStringLiteral("false") << false;
    QTest::newRow("False") << QStringLiteral("False") << false;
    QTest::newRow("0") << QStringLiteral("0") << false;
    // A null string, not just an empty one, tells remoteFlag to leave the attribute out.
    QTest::newRow("missing") << QString() << false;
}

void TestFacilityList::remoteFlag()
{
    QFETCH(QString, stored);
    QFETCH(bool, remote);
    // For "-1" this gives ' Zdalna="-1"' with its leading space, ready to follow UUID; for the
    // missing case nothing is inserted.
    const QString attribute = stored.isNull() ? QString() : QStringLiteral(" Zdalna=\"%1\"").arg(stored);
    writeFile(
        m_file,
        QStringLiteral("<XML><bazy><baza Nazwa=\"N\" UUID=\"{U}\"%1/></bazy></XML>").arg(attribute).toUtf8());
    const QVector<TBazaDanych> list = FacilityList::load(m_file);
    QCOMPARE(list.size(), 1);
    QCOMPARE(list[0].BazaZdalna, remote);
}

void TestFacilityList::lastUsed()
{
    addLocal(m_file, QStringLiteral("A"), QStringLiteral("{A}"));
    // The file exists but nothing was stored yet, which reads as an empty string.
    QCOMPARE(FacilityList::lastUsed(m_file), QString());
    FacilityList::setLastUsed(m_file, QStringLiteral("{A}"));
    QCOMPARE(FacilityList::lastUsed(m_file), QStringLiteral("{A}"));
    // The identifier is stored without a look at the list: {B} is not the identifier of any entry
    // here.
    FacilityList::setLastUsed(m_file, QStringLiteral("{B}"));
    QCOMPARE(FacilityList::lastUsed(m_file), QStringLiteral("{B}"));

    // Reading the value back would not show a leftover element, so the document is parsed to see
    // that the second call replaced the first value instead of adding another element.
    QDomDocument doc;
    QVERIFY(doc.setContent(readFile(m_file)));
    const QDomElement konfiguracja = doc.documentElement().firstChildElement(QStringLiteral("Konfiguracja"));
    QCOMPARE(konfiguracja.elementsByTagName(QStringLiteral("OstatnioUzywanaPlacowka")).size(), 1);
    QCOMPARE(konfiguracja.firstChildElement(QStringLiteral("OstatnioUzywanaPlacowka")).text(),
             QStringLiteral("{B}"));
    QCOMPARE(FacilityList::load(m_file).size(), 1);
}

// The identifier alone is no reason to create a list, so the call passes without error and nothing
// is stored.
void TestFacilityList::lastUsedOnMissingFileDoesNothing()
{
    FacilityList::setLastUsed(m_file, QStringLiteral("{A}"));
    QVERIFY(!QFile::exists(m_file));
    QCOMPARE(FacilityList::lastUsed(m_file), QString());
}

// The default is given only when a Konfiguracja element exists but lacks the key. Without the file
// or the element the answer is empty, so a caller can tell the cases apart.
void TestFacilityList::localSettings()
{
    using namespace LocalSettings;
    // No file: empty, and writing creates nothing.
    QCOMPARE(read(m_file, SkinKey, SkinDefault), QString());
    write(m_file, SkinKey, QStringLiteral("Lilian"));
    QVERIFY(!QFile::exists(m_file));

    // No Konfiguracja element: still empty.
    writeFile(m_file, "<XML><bazy/></XML>");
    QCOMPARE(read(m_file, SkinKey, SkinDefault), QString());

    // Konfiguracja without the key: the default.
    writeFile(m_file,
              "<XML><bazy/><Konfiguracja><OstatnioUzywanaPlacowka>{A}</OstatnioUzywanaPlacowka>"
              "</Konfiguracja></XML>");
    QCOMPARE(read(m_file, SkinKey, SkinDefault), QStringLiteral("Office2007Blue"));

    write(m_file, SkinKey, QStringLiteral("Lilian"));
    QCOMPARE(read(m_file, SkinKey, SkinDefault), QStringLiteral("Lilian"));
    // The identifier lives in the same Konfiguracja element as the skin and must survive the
    // writing of the skin.
    QCOMPARE(FacilityList::lastUsed(m_file), QStringLiteral("{A}"));
    // The key becomes the name of an XML element, and a name with a space is not allowed there.
    QVERIFY_THROWS_EXCEPTION(std::invalid_argument, write(m_file, QStringLiteral("Nie nazwa"), QString()));
}

void TestFacilityList::changesKeepOtherContent()
{
    // Konfiguracja stands before bazy here, and both an unknown setting and an unknown attribute
    // are present; none of this may be lost when the file is written again.
    writeFile(m_file,
              "<?xml version=\"1.0\" encoding=\"UTF-8\"?>\n"
              "<XML><Konfiguracja><Skin>Lilian</Skin><Inne>x</Inne></Konfiguracja>"
              "<bazy><baza Nazwa=\"A\" Plik=\"/a\" UUID=\"{A}\" Dodatkowy=\"zostaje\"/></bazy>"
              "</XML>");
    // {A} is already in the file, so this renames that entry and keeps its extra attribute, while
    // {B} below is added. Two entries result, not three.
    addLocal(m_file, QStringLiteral("A2"), QStringLiteral("{A}"));
    addLocal(m_file, QStringLiteral("B"), QStringLiteral("{B}"));
    QCOMPARE(LocalSettings::read(m_file, LocalSettings::SkinKey, LocalSettings::SkinDefault),
             QStringLiteral("Lilian"));
    QCOMPARE(LocalSettings::read(m_file, QStringLiteral("Inne")), QStringLiteral("x"));
    QVERIFY(readFile(m_file).contains("Dodatkowy=\"zostaje\""));
    QCOMPARE(FacilityList::load(m_file).size(), 2);
}

// A file of no length is not XML either, but it counts as an empty list and not as a damaged one,
// so adding a facility may write to it.
void TestFacilityList::emptyFileHoldsNothingToLose()
{
    writeFile(m_file, QByteArray());
    QVERIFY(FacilityList::load(m_file).isEmpty());
    const QString id = addLocal(m_file, QStringLiteral("A"));
    QCOMPARE(FacilityList::load(m_file).size(), 1);
    QCOMPARE(FacilityList::load(m_file).at(0).UUID, id);
}

void TestFacilityList::damagedFileIsNeverOverwritten_data()
{
    QTest::addColumn<QByteArray>("content");

    // Ends in the middle of an attribute name, after part of an entry.
    QTest::newRow("cut off while writing") << QByteArray("<?xml version=\"1.0\" encoding=\"UTF-8\"?>\n"
                                                         "<XML>\n  <bazy>\n    <baza Nazwa=\"Słońce\" Pl");
    QTest::newRow("not XML") << QByteArray("to nie jest XML");
    // The baza entry is complete, but bazy is not closed; one readable entry is not enough to
    // accept the file.
    QTest::newRow("unclosed element") << QByteArray("<XML><bazy><baza Nazwa=\"A\" UUID=\"{A}\"/></XML>");
}

// Any change reads the whole document and writes it back, so going on from a file that failed to
// parse would lose its content. Each changing call must therefore throw before it writes.
void TestFacilityList::damagedFileIsNeverOverwritten()
{
    QFETCH(QByteArray, content);
    writeFile(m_file, content);

    QVERIFY_THROWS_EXCEPTION(FacilityListError, FacilityList::load(m_file));
    // The macro above checks only the type of the exception, so load is called again to look at
    // the message, which must name the file.
    try {
        FacilityList::load(m_file);
    } catch (const FacilityListError &e) {
        QVERIFY(e.message().contains(FacilityList::FileName));
    }
    QVERIFY_THROWS_EXCEPTION(FacilityListError, addLocal(m_file, QStringLiteral("Nowa")));
    QVERIFY_THROWS_EXCEPTION(FacilityListError, FacilityList::remove(m_file, QStringLiteral("{A}")));
    QVERIFY_THROWS_EXCEPTION(FacilityListError, FacilityList::setLastUsed(m_file, QStringLiteral("{A}")));
    QVERIFY_THROWS_EXCEPTION(FacilityListError,
                             LocalSettings::write(m_file, LocalSettings::SkinKey, QStringLiteral("Lilian")));
    // Single values read as if absent.
    QCOMPARE(FacilityList::lastUsed(m_file), QString());
    // Compared once after all four attempts to change the file: none of them may have touched a
    // byte.
    QCOMPARE(readFile(m_file), content);
}

FEDMIR_TEST_GUILESS_MAIN(TestFacilityList)
#include "test_facilitylist.moc"
