// Which facility a start opens: the default facility of a new installation, the facility
// used last, and a facility named on the command line.

#include "core/facility/FacilityChoice.h"
#include "core/facility/FacilityList.h"
#include "support/TestMain.h"

#include <QDir>
#include <QFile>
#include <QTemporaryDir>
#include <QTest>
#include <QUuid>

// The tests work on a real list file in a temporary folder. Facilities are entered through
// FacilityList, and FacilityChoice is then asked what it makes of the file, so the rules for a
// missing, an emptied and a damaged list are each checked against what is on disk.
class TestFacilityChoice : public QObject
{
    Q_OBJECT

private:
    // One folder serves all tests and is deleted with this object; init clears only the list file
    // in it.
    QTemporaryDir m_dir;
    QString m_list;
    QString m_databases;

    // A file that cannot be opened gives the same empty result as a file of no length.
    QByteArray listBytes() const
    {
        QFile f(m_list);
        return f.open(QIODevice::ReadOnly) ? f.readAll() : QByteArray();
    }

private Q_SLOTS:
    // Qt Test calls this before each test function and also before each data row, so every row
    // starts without a list file.
    void init()
    {
        QVERIFY(m_dir.isValid());
        // The name has a space and a Polish letter, so the file handling is exercised with both.
        m_list = m_dir.filePath(QStringLiteral("lista placówek.xml"));
        m_databases = m_dir.filePath(QStringLiteral("Bazy danych"));
        QFile::remove(m_list);
    }

    void defaultFacilityOnMissingList()
    {
        // True means that the default entry was written; false, as in the second call below, that
        // a list was already there.
        QVERIFY(FacilityChoice::ensureDefaultFacility(m_list, m_databases));
        const QVector<TBazaDanych> list = FacilityList::load(m_list);
        QCOMPARE(list.size(), 1);
        const TBazaDanych &f = list.first();
        QCOMPARE(f.NazwaBazyDanych, QStringLiteral("Fedmir - placówka domyślna"));
        QCOMPARE(f.PelnaNazwaPlikuBazyDanych, QDir(m_databases).filePath(QStringLiteral("FEDMIR.FDB")));
        QCOMPARE(f.PortSerwera, 3050);
        QVERIFY(!f.BazaZdalna);
        QVERIFY(f.IPBazyDanych.isEmpty());
        // QUuid also parses an identifier without braces, so the braces are checked separately on
        // the next line.
        QVERIFY(!QUuid::fromString(f.UUID).isNull());
        QVERIFY(f.UUID.startsWith(QLatin1Char('{')) && f.UUID.endsWith(QLatin1Char('}')));
        // Only the list entry: the database itself is made when the facility is first opened.
        QVERIFY(!QFileInfo::exists(f.PelnaNazwaPlikuBazyDanych));

        // A second start finds the list and leaves it alone.
        const QByteArray before = listBytes();
        QVERIFY(!FacilityChoice::ensureDefaultFacility(m_list, m_databases));
        QCOMPARE(listBytes(), before);
    }

    void existingListIsLeftAlone_data()
    {
        QTest::addColumn<bool>("withEntry");
        QTest::newRow("with a facility") << true;
        QTest::newRow("whose facilities were all removed") << false;
    }

    // The file's existence decides, not its content: a list whose facilities were all removed gets
    // no default entry again.
    void existingListIsLeftAlone()
    {
        QFETCH(bool, withEntry);
        const QString uuid = FacilityList::addOrUpdate(m_list, QStringLiteral("Przedszkole Nr 5"),
                                                       QStringLiteral("/srv/p5.fdb"), QString(), 3051, true,
                                                       QStringLiteral("serwer"));
        // Leaves a list file that exists but holds no entry, which is a different case from no
        // file at all.
        if (!withEntry)
            FacilityList::remove(m_list, uuid);
        const QByteArray before = listBytes();
        QVERIFY(!FacilityChoice::ensureDefaultFacility(m_list, m_databases));
        QCOMPARE(listBytes(), before);
        QCOMPARE(FacilityList::load(m_list).size(), withEntry ? 1 : 0);
    }

    void facilityToOpen_data()
    {
        QTest::addColumn<QStringList>("names"); // the list, in its order
        QTest::addColumn<int>("lastUsed"); // index of the facility used last; -1 none; -2 unknown id
        QTest::addColumn<QString>("expected"); // "" for none

        QTest::newRow("used last") << QStringList{"A", "B", "C"} << 1 << "B";
        QTest::newRow("used last is the last one") << QStringList{"A", "B", "C"} << 2 << "C";
        QTest::newRow("none used yet: the first") << QStringList{"A", "B", "C"} << -1 << "A";
        QTest::newRow("used last was removed: the first") << QStringList{"A", "B"} << -2 << "A";
        QTest::newRow("only one") << QStringList{"A"} << -1 << "A";
        QTest::newRow("empty list") << QStringList{} << -1 << "";
    }

    void facilityToOpen()
    {
        QFETCH(QStringList, names);
        QFETCH(int, lastUsed);
        QFETCH(QString, expected);

        // Filled in the order of names, so that lastUsed can serve as an index into it: for A, B,
        // C and 1 it picks the identifier of B.
        QStringList ids;
        for (const QString &n : names)
            ids << FacilityList::addOrUpdate(m_list, n, QLatin1Char('/') + n + QStringLiteral(".fdb"),
                                             QString(), 3050, false, QString());
        // The loop above wrote nothing for an empty list. Adding one facility and removing it
        // leaves an existing file without entries; the missing file has a test of its own.
        if (names.isEmpty()) {
            const QString id = FacilityList::addOrUpdate(
                m_list, QStringLiteral("X"), QStringLiteral("/x.fdb"), QString(), 3050, false, QString());
            FacilityList::remove(m_list, id);
        }
        // For -1 nothing is stored. For -2 an identifier is stored that no entry carries, as
        // happens after the facility used last was removed.
        if (lastUsed >= 0)
            FacilityList::setLastUsed(m_list, ids.at(lastUsed));
        else if (lastUsed == -2)
            FacilityList::setLastUsed(m_list, QStringLiteral("{00000000-0000-0000-0000-0000000000aa}"));

        const std::optional<TBazaDanych> f = FacilityChoice::facilityToOpen(m_list);
        QCOMPARE(f.has_value(), !expected.isEmpty());
        if (f) {
            QCOMPARE(f->NazwaBazyDanych, expected);
            // The path was made from the name, so B must come with "/B.fdb"; this shows that name
            // and path belong to the same entry.
            QCOMPARE(f->PelnaNazwaPlikuBazyDanych, QLatin1Char('/') + expected + QStringLiteral(".fdb"));
        }
    }

    void facilityToOpenWithoutList() { QVERIFY(!FacilityChoice::facilityToOpen(m_list).has_value()); }

    // A list that cannot be parsed is an error, not "no facility": the caller can tell it from an
    // empty or missing list, which give no value.
    void facilityToOpenFromDamagedList()
    {
        QFile f(m_list);
        QVERIFY(f.open(QIODevice::WriteOnly));
        f.write("<XML><bazy><baza Nazwa=\"A\"");
        // The bytes must be on disk before the list is read through another file object.
        f.close();
        QVERIFY_THROWS_EXCEPTION(FacilityListError, FacilityChoice::facilityToOpen(m_list));
    }

    void fromArgument_data()
    {
        QTest::addColumn<QString>("argument");
        QTest::addColumn<bool>("remote");
        QTest::addColumn<QString>("host");
        QTest::addColumn<int>("port");
        QTest::addColumn<QString>("path");

        QTest::newRow("absolute path") << "/x/y.fdb" << false << "" << 3050 << "/x/y.fdb";
        // The expected path is worked out from the current directory when the row is made, so that
        // directory must not change before the test runs.
        QTest::newRow("relative path becomes absolute")
            << "rel/a.fdb" << false << "" << 3050 << QDir::current().absoluteFilePath("rel/a.fdb");
        QTest::newRow("path with spaces")
            << "/dane/Przedszkole Nr 1.fdb" << false << "" << 3050 << "/dane/Przedszkole Nr 1.fdb";
        // The colon does not make "/dane/a" a server: the argument stays a local path as a whole.
        QTest::newRow("colon inside a path") << "/dane/a:b.fdb" << false << "" << 3050 << "/dane/a:b.fdb";
        QTest::newRow("server and path") << "srv:/data/a.fdb" << true << "srv" << 3050 << "/data/a.fdb";
        QTest::newRow("server, port and path")
            << "10.0.0.5/3051:/d/a.fdb" << true << "10.0.0.5" << 3051 << "/d/a.fdb";
        QTest::newRow("named host with port") << "serwer.przedszkole.lan/3050:/srv/fedmir.fdb" << true
                                              << "serwer.przedszkole.lan" << 3050 << "/srv/fedmir.fdb";
        // Only the first colon separates the server. The one after the drive letter stays in the
        // path, "C:\Bazy\A.FDB".
        QTest::newRow("server with a Windows path")
            << "srv:C:\\Bazy\\A.FDB" << true << "srv" << 3050 << "C:\\Bazy\\A.FDB";
        // What follows the server is passed on as written: "fedmir" is not made absolute, unlike
        // the local "rel/a.fdb" above.
        QTest::newRow("server alias") << "srv:fedmir" << true << "srv" << 3050 << "fedmir";
    }

    void fromArgument()
    {
        QFETCH(QString, argument);
        QFETCH(bool, remote);
        QFETCH(QString, host);
        QFETCH(int, port);
        QFETCH(QString, path);

        const TBazaDanych f = FacilityChoice::fromArgument(argument);
        QCOMPARE(f.BazaZdalna, remote);
        QCOMPARE(f.IPBazyDanych, host);
        QCOMPARE(f.PortSerwera, port);
        QCOMPARE(f.PelnaNazwaPlikuBazyDanych, path);
        // The argument carries no name, yet the facility must have one; which one is left open
        // here.
        QVERIFY(!f.NazwaBazyDanych.isEmpty());
    }
};

FEDMIR_TEST_GUILESS_MAIN(TestFacilityChoice)
#include "test_facilitychoice.moc"
