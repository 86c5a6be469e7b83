// Settings values, the workstation key and the settings object without a facility database.
#include "core/settings/ContextUser.h"
#include "core/settings/SettingKeys.h"
#include "core/settings/SettingValue.h"
#include "core/settings/TKonfiguracja.h"
#include "core/settings/WorkstationKey.h"
#include "support/AroundToday.h"
#include "support/TestMain.h"

#include <QTest>
#include <QTimeZone>
#include <ctime>

using namespace SettingKeys;

// Checks how stored setting texts turn into values and back, how a computer name becomes a signed
// 32-bit key, and what the settings object gives when it has no database. The conversion tests are
// table-driven: a _data method fills rows, and the method of the same name reads one row per run.
// initTestCase comes before them and sets the time zone that the date-time rows rely on. The later
// tests build their own TKonfiguracja but share the process-wide operator, so scopeKeys sets that
// back to null when it is done.
class TestSettings : public QObject
{
    Q_OBJECT

private Q_SLOTS:
    void initTestCase();

    void workstationKey_data();
    void workstationKey();
    void crcCheckValue();

    void readBoolean_data();
    void readBoolean();
    void writeBoolean();
    void readInteger_data();
    void readInteger();
    void dateTimeKeepsWallClock_data();
    void dateTimeKeepsWallClock();
    void nullDateTime();

    void scopeKeys();
    void withoutDatabaseReadsGiveDefaults();
    void withoutDatabaseWritesStoreNothing();
    void currentMonthRange();
};

void TestSettings::initTestCase()
{
    // Date-times must survive the Polish daylight-saving changes.
    qputenv("TZ", "Europe/Warsaw");
    // The C library may have read TZ already; this makes it take the new value before the first
    // QDateTime below is built.
    tzset();
    const QDateTime winter(QDate(2024, 1, 15), QTime(12, 0));
    const QDateTime summer(QDate(2024, 7, 15), QTime(12, 0));
    // Warsaw is one hour ahead of UTC in winter (3600 s) and two in summer (7200 s). Other offsets
    // mean the zone was not found, and a skip in initTestCase skips the whole class.
    if (winter.offsetFromUtc() != 3600 || summer.offsetFromUtc() != 7200)
        QSKIP("the Europe/Warsaw zone is not available on this machine");
}

// Expected keys computed apart from this code: Python's zlib.crc32 of the cp1250 bytes,
// packed most significant byte first, reversed and unpacked as little-endian signed int.
void TestSettings::workstationKey_data()
{
    QTest::addColumn<QString>("computerName");
    QTest::addColumn<int>("key");

    // The CRC of this text is 0xCBF43926, or 3421780262 unsigned. Its top bit is set, so the
    // signed key is 3421780262 - 4294967296 = -873187034.
    QTest::newRow("check string") << QStringLiteral("123456789") << -873187034;
    QTest::newRow("office computer") << QStringLiteral("KANCELARIA-PC") << 1442367017;
    QTest::newRow("short lower-case") << QStringLiteral("vm") << 197120362;
    QTest::newRow("Polish letters in cp1250") << QStringLiteral("Żłobek") << -468471947;
    QTest::newRow("case is kept") << QStringLiteral("Sekretariat-łód") << 731167167;
    // The name is 11 letters, a hyphen and 3 more letters: exactly 15. The next row adds a 16th
    // and expects the same key, so the cut comes before the CRC.
    QTest::newRow("15 characters") << QStringLiteral("SEKRETARIAT-ŁÓD") << 1155893548;
    QTest::newRow("16th character ignored") << QStringLiteral("SEKRETARIAT-ŁÓDŹ") << 1155893548;
    QTest::newRow("16th ASCII ignored") << QStringLiteral("ABCDEFGHIJKLMNOP") << 846996348;
    QTest::newRow("empty name") << QString() << 0;
}

void TestSettings::workstationKey()
{
    QFETCH(QString, computerName);
    QFETCH(int, key);
    QCOMPARE(WorkstationKey::workstationKeyFor(computerName), key);
}

void TestSettings::crcCheckValue()
{
    // 0xCBF43926 is the well-known CRC-32 check value for these nine digits; it pins the checksum
    // itself, apart from the way a name is turned into bytes.
    QCOMPARE(WorkstationKey::crc32("123456789"), 0xCBF43926u);
    QCOMPARE(WorkstationKey::current(), WorkstationKey::workstationKeyFor(WorkstationKey::computerName()));
    QVERIFY(WorkstationKey::computerName().size() <= 15);
}

void TestSettings::readBoolean_data()
{
    QTest::addColumn<QString>("stored");
    QTest::addColumn<bool>("valid");
    QTest::addColumn<bool>("value");

    QTest::newRow("program's true") << QStringLiteral("-1") << true << true;
    QTest::newRow("false") << QStringLiteral("0") << true << false;
    QTest::newRow("one") << QStringLiteral("1") << true << true;
    QTest::newRow("any other number") << QStringLiteral("7") << true << true;
    QTest::newRow("older True") << QStringLiteral("True") << true << true;
    QTest::newRow("older False") << QStringLiteral("False") << true << false;
    QTest::newRow("lower-case true") << QStringLiteral("true") << true << true;
    QTest::newRow("upper-case FALSE") << QStringLiteral("FALSE") << true << false;
    QTest::newRow("word") << QStringLiteral("abc") << false << false;
    QTest::newRow("empty") << QString() << false << false;
    QTest::newRow("yes") << QStringLiteral("Tak") << false << false;
}

void TestSettings::readBoolean()
{
    QFETCH(QString, stored);
    QFETCH(bool, valid);
    QFETCH(bool, value);
    if (!valid) {
        QVERIFY_THROWS_EXCEPTION(SettingConversionError, SettingValue::toBool(stored));
        return;
    }
    QCOMPARE(SettingValue::toBool(stored), value);
}

void TestSettings::writeBoolean()
{
    QCOMPARE(SettingValue::fromBool(true), QStringLiteral("-1"));
    QCOMPARE(SettingValue::fromBool(false), QStringLiteral("0"));
    // Catches by hand rather than with the macro, because the message is checked too: it must
    // quote the refused text. QFAIL reports the case where toBool returns normally.
    try {
        SettingValue::toBool(QStringLiteral("abc"));
        QFAIL("no error");
    } catch (const SettingConversionError &e) {
        QVERIFY(e.message().contains(QStringLiteral("\"abc\"")));
    }
}

void TestSettings::readInteger_data()
{
    QTest::addColumn<QString>("stored");
    QTest::addColumn<bool>("valid");
    QTest::addColumn<qint64>("value");

    QTest::newRow("port") << QStringLiteral("3") << true << qint64(3);
    QTest::newRow("no port") << QStringLiteral("-1") << true << qint64(-1);
    QTest::newRow("beyond 32 bits") << QStringLiteral("2147483648") << true << qint64(2147483648LL);
    QTest::newRow("word") << QStringLiteral("abc") << false << qint64(0);
    QTest::newRow("empty") << QString() << false << qint64(0);
    QTest::newRow("fraction") << QStringLiteral("1.5") << false << qint64(0);
}

void TestSettings::readInteger()
{
    QFETCH(QString, stored);
    QFETCH(bool, valid);
    QFETCH(qint64, value);
    if (!valid) {
        QVERIFY_THROWS_EXCEPTION(SettingConversionError, SettingValue::toInt64(stored));
        QVERIFY_THROWS_EXCEPTION(SettingConversionError, SettingValue::toInt(stored));
        return;
    }
    QCOMPARE(SettingValue::toInt64(stored), value);
    // Tells whether the value survives a cut to int. 3 does, so toInt must return it; 2147483648
    // is one above the largest int, so toInt must throw and not give a cut number.
    if (value == qint64(int(value)))
        QCOMPARE(SettingValue::toInt(stored), int(value));
    else
        QVERIFY_THROWS_EXCEPTION(SettingConversionError, SettingValue::toInt(stored));
    QCOMPARE(SettingValue::fromInt(value), stored);
}

// Stored texts from Python's calendar.timegm of the same wall-clock reading.
void TestSettings::dateTimeKeepsWallClock_data()
{
    QTest::addColumn<QDate>("date");
    QTest::addColumn<QTime>("time");
    QTest::addColumn<QString>("stored");

    QTest::newRow("epoch") << QDate(1970, 1, 1) << QTime(0, 0) << QStringLiteral("0");
    // The clock reading is counted as if it were UTC: noon gives 1705320000, while the real moment
    // of noon in Warsaw, an hour earlier, would be 1705316400.
    QTest::newRow("winter") << QDate(2024, 1, 15) << QTime(12, 0) << QStringLiteral("1705320000");
    // Clocks go from 02:00 to 03:00 that night, so 02:30 does not exist in Warsaw; the 02:30 of
    // the next row happens twice. A conversion through real moments would shift the first and be
    // ambiguous for the second.
    QTest::newRow("skipped spring hour")
        << QDate(2024, 3, 31) << QTime(2, 30) << QStringLiteral("1711852200");
    QTest::newRow("repeated autumn hour")
        << QDate(2024, 10, 27) << QTime(2, 30) << QStringLiteral("1729996200");
    // This is second 2147483648, the first that does not fit a signed 32-bit counter.
    QTest::newRow("past 2038") << QDate(2038, 1, 19) << QTime(3, 14, 8) << QStringLiteral("2147483648");
}

void TestSettings::dateTimeKeepsWallClock()
{
    QFETCH(QDate, date);
    QFETCH(QTime, time);
    QFETCH(QString, stored);

    const QDateTime local(date, time);
    QCOMPARE(SettingValue::fromDateTime(local), stored);
    // The zone of the value does not matter, only its reading.
    QCOMPARE(SettingValue::fromDateTime(QDateTime(date, time, QTimeZone::utc())), stored);

    const QDateTime back = SettingValue::toDateTime(stored);
    QCOMPARE(back.date(), date);
    QCOMPARE(back.time(), time);
}

void TestSettings::nullDateTime()
{
    // A null date-time is stored as empty text and not as 0, because 0 is a real value: midnight
    // on 1 January 1970.
    QCOMPARE(SettingValue::fromDateTime(QDateTime()), QString());
    QVERIFY(SettingValue::toDateTime(QString()).isNull());
    QVERIFY_THROWS_EXCEPTION(SettingConversionError, SettingValue::toDateTime(QStringLiteral("wczoraj")));
}

void TestSettings::scopeKeys()
{
    TContextUser user;
    user.setUserId(17);
    TKonfiguracja cfg(-468471947, &user);
    QCOMPARE(cfg.scopeKey(Scope::User), 17);
    QCOMPARE(cfg.scopeKey(Scope::Computer), -468471947);
    QCOMPARE(cfg.scopeKey(Scope::Facility), 0);
    QVERIFY_THROWS_EXCEPTION(std::invalid_argument, cfg.scopeKey(3));

    // Before login the process-wide operator has key 0.
    setContextUser(nullptr);
    // Built without a user, so the object asks for the process-wide operator at the time of the
    // call: the same object gives 0, and then 4 once the operator's key changes.
    TKonfiguracja global(5);
    QCOMPARE(global.scopeKey(Scope::User), 0);
    contextUser().setUserId(4);
    QCOMPARE(global.scopeKey(Scope::User), 4);
    // Drops the operator with key 4, so the tests that follow start from the same state as before
    // login.
    setContextUser(nullptr);
}

void TestSettings::withoutDatabaseReadsGiveDefaults()
{
    TKonfiguracja cfg(1);
    QCOMPARE(cfg.GetOpcja(Rcp78wrPort, Rcp78wrPortDomyslnie, Scope::Computer), -1);
    QCOMPARE(cfg.GetOpcja(OstatniTypWplaty, OstatniTypWplatyDomyslnie, Scope::User),
             QStringLiteral("Należność za przedszkole"));
    // C++ prefers to turn a string literal into bool rather than into QString, so this shows that
    // a literal reaches an overload that returns text.
    QCOMPARE(cfg.GetOpcja(OstatniTypWplaty, "literal default", Scope::User),
             QStringLiteral("literal default"));
    QCOMPARE(cfg.GetOpcja(ArchiwizacjaAutomatyczna, true, Scope::Computer), true);
    QCOMPARE(cfg.GetOpcja(ZamykanieMiesiaca, false, Scope::Facility), false);
    QCOMPARE(cfg.GetOpcja(QStringLiteral("x"), qint64(5000000000LL), Scope::Facility), qint64(5000000000LL));
    const QDateTime when(QDate(2024, 5, 6), QTime(7, 8, 9));
    QCOMPARE(cfg.GetOpcja(QStringLiteral("x"), Scope::Facility, when), when);
    QVERIFY(cfg.IsNull());
    QVERIFY(cfg.IsEmpty());

    QCOMPARE(cfg.ZamykanieMiesiaca(), false);
    QCOMPARE(cfg.OstatnioZalogowanyUzytkownik(), 1);
    // Without a database the settlement month is today's.
    int month = 0;
    int year = 0;
    // The expected month and year are passed as functions of a date, which leaves it to the helper
    // which day they are worked out for.
    const AroundToday today = aroundToday([&] {
        month = cfg.BiezacyMiesiac();
        year = cfg.BiezacyRok();
    });
    QVERIFY2(today.fits(month, [](const QDate &d) { return d.month(); }), qPrintable(QString::number(month)));
    QVERIFY2(today.fits(year, [](const QDate &d) { return d.year(); }), qPrintable(QString::number(year)));
    QVERIFY(cfg.ustalUuidPlacowki().isEmpty());
}

void TestSettings::withoutDatabaseWritesStoreNothing()
{
    TKonfiguracja cfg(1);
    // A write that cannot be stored is reported by a false result. The month set further down is
    // checked by reading it back: it must still be today's.
    QVERIFY(!cfg.SetOpcja(Rcp78wrPort, 3, Scope::Computer));
    QVERIFY(!cfg.SetOpcja(OstatniTypWplaty, "inna", Scope::User));
    QVERIFY(!cfg.SetOpcja(ZamykanieMiesiaca, true, Scope::Facility));
    cfg.setBiezacyMiesiac(2);
    int month = 0;
    const AroundToday today = aroundToday([&] { month = cfg.BiezacyMiesiac(); });
    QVERIFY2(today.fits(month, [](const QDate &d) { return d.month(); }), qPrintable(QString::number(month)));
}

void TestSettings::currentMonthRange()
{
    TKonfiguracja cfg(1);
    QDateTime start;
    QDateTime end;
    const AroundToday today = aroundToday([&] {
        start = cfg.PoczatekBiezacegoMiesiaca();
        end = cfg.KoniecBiezacegoMiesiaca();
    });
    // For 10 February 2024 firstMoment gives 1 February 00:00 and lastMoment 29 February
    // 23:59:59.999. The end is the month's last millisecond, not the start of the next month.
    const auto firstMoment = [](const QDate &d) {
        return QDateTime(QDate(d.year(), d.month(), 1), QTime(0, 0));
    };
    const auto lastMoment = [](const QDate &d) {
        return QDateTime(QDate(d.year(), d.month(), d.daysInMonth()), QTime(23, 59, 59, 999));
    };
    QVERIFY2(today.fits(start, firstMoment), qPrintable(start.toString(Qt::ISODateWithMs)));
    QVERIFY2(today.fits(end, lastMoment), qPrintable(end.toString(Qt::ISODateWithMs)));
}

FEDMIR_TEST_GUILESS_MAIN(TestSettings)
#include "test_settings.moc"
