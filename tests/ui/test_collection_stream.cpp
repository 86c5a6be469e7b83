// The per-operator window-state file: a plain sequence of items, each 1 byte key length (32),
// 32 bytes key (upper-case hex MD5 of the upper-cased identifier), 1 byte kind, 8 bytes size
// little-endian, then the data. The files below are put together byte by byte from that layout.
#include "support/TestMain.h"
#include "ui/storage/CollectionStream.h"

#include <QBuffer>
#include <QFile>
#include <QTemporaryDir>
#include <QTest>
#include <optional>

namespace {

// Well-known MD5 digests: of "ABC" (the identifier "abc" upper-cased) and of the empty text.
const QByteArray KeyAbc = "902FBDD2B1DF0C4F70B4A5D23525E932";
const QByteArray KeyEmptyText = "D41D8CD98F00B204E9800998ECF8427E"; // MD5 of ""

// One item as the layout describes it; `lengthByte` and `size` can lie, to make damaged files.
QByteArray item(const QByteArray &key, quint8 kind, const QByteArray &data, int lengthByte = -1,
                std::optional<qint64> size = std::nullopt)
{
    // A negative `lengthByte` means "tell the truth": the key's own size is written, 32 for the
    // two constants above and 0 for an empty key.
    QByteArray out;
    out.append(char(lengthByte < 0 ? key.size() : lengthByte));
    // Padded with zeros or cut to exactly 32 bytes whatever the length byte says, so a false
    // length never shifts the fields that follow.
    out.append(key.leftJustified(32, '\0', true));
    out.append(char(kind));
    // Going through an unsigned type keeps the shifts below well defined for a negative size: -5
    // is written as FB followed by seven bytes FF.
    const quint64 n = quint64(size.value_or(data.size()));
    // Lowest byte first: 70000 is 0x11170, so it goes out as 70 11 01 and five zero bytes.
    for (int i = 0; i < 8; ++i)
        out.append(char((n >> (8 * i)) & 0xFF));
    out.append(data);
    return out;
}

} // namespace

// Each test builds its own streams, so none depends on what another left behind. A slot ending in
// `_data` fills a table, and Qt Test calls the slot without that ending once for each row.
class TestCollectionStream : public QObject
{
    Q_OBJECT

private Q_SLOTS:
    void itemHash_data();
    void itemHash();
    void writesTheLayout();
    void readsAHandWrittenFile();
    void emptyItemsAreNotWritten();
    void savingReplacesAnItem();
    void damagedInput_data();
    void damagedInput();
    void reloadKeepsMemoryAndDropsVanishedItems();
    void fileRoundTrip();
};

void TestCollectionStream::itemHash_data()
{
    QTest::addColumn<QString>("identifier");
    QTest::addColumn<QByteArray>("key");
    QTest::newRow("lower case is upper-cased first") << QStringLiteral("abc") << KeyAbc;
    QTest::newRow("upper case") << QStringLiteral("ABC") << KeyAbc;
    QTest::newRow("mixed case") << QStringLiteral("aBc") << KeyAbc;
    QTest::newRow("empty identifier") << QString() << KeyEmptyText;
}

void TestCollectionStream::itemHash()
{
    QFETCH(QString, identifier);
    QFETCH(QByteArray, key);
    QCOMPARE(TCollectionStream::itemHash(identifier), key);
}

void TestCollectionStream::writesTheLayout()
{
    TCollectionStream stream;
    stream.SaveCollectionItem(QStringLiteral("abc"), ckFormState, "hello");
    // The lengths are given because the literals hold zero bytes: without the 8, the size field
    // would end after its first byte. The kind byte 1 also pins the number behind `ckFormState`,
    // which existing files depend on.
    const QByteArray expected = QByteArray("\x20", 1) + KeyAbc + QByteArray("\x01", 1)
        + QByteArray("\x05\x00\x00\x00\x00\x00\x00\x00", 8) + "hello";
    QCOMPARE(stream.toBytes(), expected);
    // The header takes 1 + 32 + 1 + 8 = 42 bytes, and "hello" adds 5.
    QCOMPARE(stream.toBytes().size(), 42 + 5);
}

void TestCollectionStream::readsAHandWrittenFile()
{
    const QByteArray big(70000, 'x'); // more than 16 bits of size
    // The key starting with "9" sorts before the one starting with "D"; the comparison of bytes at
    // the end needs the items in this order.
    const QByteArray file = item(KeyAbc, 1, "<frmA/>") + item(KeyEmptyText, 7, big);
    TCollectionStream stream;
    QVERIFY(stream.loadFromBytes(file));
    QCOMPARE(stream.count(), 2);

    QByteArray data;
    QCOMPARE(stream.LoadCollectionItem(QStringLiteral("Abc"), &data), quint8(1));
    QCOMPARE(data, QByteArray("<frmA/>"));
    QCOMPARE(stream.LoadCollectionItem(QString(), &data), quint8(7));
    QCOMPARE(data, big);
    // `data` still holds the 70000 bytes of the previous call, so the next check proves that a
    // miss empties the caller's buffer.
    QCOMPARE(stream.LoadCollectionItem(QStringLiteral("missing"), &data), quint8(ckAbsent));
    QVERIFY(data.isEmpty());
    QVERIFY(!stream.GetStream(QStringLiteral("missing")).has_value());

    // Written back, the same bytes (items in key order, as they already were).
    QCOMPARE(stream.toBytes(), file);
}

void TestCollectionStream::emptyItemsAreNotWritten()
{
    TCollectionStream stream;
    stream.SaveCollectionItem(QStringLiteral("abc"), ckFormState, QByteArray());
    // The item exists in memory with its kind although it has no data; a caller that wants just
    // the kind may pass a null pointer. Such an item is left out when the bytes are written, so it
    // does not survive a save and a load.
    QCOMPARE(stream.LoadCollectionItem(QStringLiteral("abc"), nullptr), quint8(ckFormState));
    QVERIFY(stream.toBytes().isEmpty());
}

void TestCollectionStream::savingReplacesAnItem()
{
    TCollectionStream stream;
    // Both spellings upper-case to "OKNO" and so share one key; the second save overwrites the
    // first instead of adding an item.
    stream.SaveCollectionItem(QStringLiteral("okno"), ckFormState, "first");
    stream.SaveCollectionItem(QStringLiteral("OKNO"), ckFormState, "second");
    QCOMPARE(stream.count(), 1);
    QCOMPARE(stream.GetStream(QStringLiteral("Okno")).value(), QByteArray("second"));
    stream.RemoveCollectionItem(QStringLiteral("okno"));
    QCOMPARE(stream.count(), 0);
}

void TestCollectionStream::damagedInput_data()
{
    QTest::addColumn<QByteArray>("bytes");
    // The expected result of `loadFromBytes`. A false result does not mean an empty stream: the
    // items read before the damage stay loaded.
    QTest::addColumn<bool>("clean");
    QTest::addColumn<QStringList>("present"); // identifiers whose items must be loaded
    QTest::addColumn<int>("count");

    const QByteArray good = item(KeyAbc, 1, "dane");
    const QByteArray other = item(KeyEmptyText, 1, "inne");

    QTest::newRow("empty file") << QByteArray() << true << QStringList() << 0;
    // 41 bytes are one short of a header. They are filled with 0x20, a valid key length, so the
    // shortness alone is what stops the reading.
    QTest::newRow("fewer than 42 bytes after the last item")
        << good + QByteArray(41, '\x20') << false << QStringList{QStringLiteral("abc")} << 1;
    QTest::newRow("only a short piece") << QByteArray(10, '\x20') << false << QStringList() << 0;
    QTest::newRow("last item announces more than the file holds")
        << good + item(KeyEmptyText, 1, "abc", -1, 1000) << false << QStringList{QStringLiteral("abc")} << 1;
    QTest::newRow("negative size") << good + item(KeyEmptyText, 1, "abc", -1, -5) << false
                                   << QStringList{QStringLiteral("abc")} << 1;
    // The reader has to step over the 7 bytes of "garbage" to find the next item, and a skipped
    // item does not count as damage.
    QTest::newRow("empty key skipped with its data")
        << item(QByteArray(), 1, "garbage", 0) + other << true << QStringList{QString()} << 1;
    // `other` is intact but lies behind the bad length, so it must not be loaded: the count stays
    // at 1.
    QTest::newRow("key length over 32 stops reading")
        << good + item(KeyEmptyText, 1, "x", 200) + other << false << QStringList{QStringLiteral("abc")} << 1;
    QTest::newRow("a key twice: the first copy counts")
        << good + item(KeyAbc, 1, "later") << true << QStringList{QStringLiteral("abc")} << 1;
}

void TestCollectionStream::damagedInput()
{
    QFETCH(QByteArray, bytes);
    QFETCH(bool, clean);
    QFETCH(QStringList, present);
    QFETCH(int, count);

    TCollectionStream stream;
    QCOMPARE(stream.loadFromBytes(bytes), clean);
    QCOMPARE(stream.count(), count);
    // Together with the count, this fixes exactly which items were loaded.
    for (const QString &id : present)
        QVERIFY2(stream.GetStream(id).has_value(), qPrintable(id));
    // "dane" is the data of the first copy; had the repeated key replaced it, "later" would stand
    // here.
    if (present.contains(QStringLiteral("abc")))
        QCOMPARE(stream.GetStream(QStringLiteral("abc")).value(), QByteArray("dane"));
}

void TestCollectionStream::reloadKeepsMemoryAndDropsVanishedItems()
{
    TCollectionStream stream;
    stream.SaveCollectionItem(QStringLiteral("abc"), 1, "in memory");
    stream.SaveCollectionItem(QStringLiteral("gone"), 1, "not in the file");
    // Loading into a filled stream merges: a key known to both sides keeps its data from memory, a
    // key new in the file is added, and one missing from the file is dropped.
    QVERIFY(stream.loadFromBytes(item(KeyAbc, 1, "in file") + item(KeyEmptyText, 1, "new")));
    QCOMPARE(stream.count(), 2);
    QCOMPARE(stream.GetStream(QStringLiteral("abc")).value(), QByteArray("in memory"));
    QCOMPARE(stream.GetStream(QString()).value(), QByteArray("new"));
    QVERIFY(!stream.GetStream(QStringLiteral("gone")).has_value());
}

void TestCollectionStream::fileRoundTrip()
{
    QTemporaryDir dir;
    QVERIFY(dir.isValid());
    const QString path = dir.filePath(QStringLiteral("_placementAnna.settings"));

    TCollectionStream written;
    written.SaveCollectionItem(QStringLiteral("frmJeden"), ckFormState, "<frmJeden/>");
    written.SaveCollectionItem(QStringLiteral("frmDwa"), ckFormState, "<frmDwa/>");
    QVERIFY(written.SaveToFile(path));

    TCollectionStream read;
    QVERIFY(read.LoadFromFile(path));
    QCOMPARE(read.count(), 2);
    QCOMPARE(read.GetStream(QStringLiteral("FRMJEDEN")).value(), QByteArray("<frmJeden/>"));

    QFile file(path);
    QVERIFY(file.open(QIODevice::ReadOnly));
    // Two headers of 42 bytes, then 11 bytes of `<frmJeden/>` and 9 of `<frmDwa/>`, 104 in all.
    QCOMPARE(file.size(), qint64(2 * 42 + 11 + 9));

    QBuffer buffer;
    buffer.open(QIODevice::ReadWrite);
    QVERIFY(read.SaveToStream(buffer));
    // Writing leaves the position at the end of the buffer; reading has to begin at the first
    // item.
    buffer.seek(0);
    TCollectionStream fromStream;
    QVERIFY(fromStream.LoadFromStream(buffer));
    QCOMPARE(fromStream.count(), 2);
}

FEDMIR_TEST_GUILESS_MAIN(TestCollectionStream)
#include "test_collection_stream.moc"
