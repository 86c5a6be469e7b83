#include "core/VersionUtil.h"
#include "support/TestMain.h"

#include <QTest>

class TestVersions : public QObject
{
    Q_OBJECT

private Q_SLOTS:
    void compareDottedVersions_data();
    void compareDottedVersions();
    void parseServerVersion_data();
    void parseServerVersion();
};

void TestVersions::compareDottedVersions_data()
{
    QTest::addColumn<QString>("a");
    QTest::addColumn<QString>("b");
    QTest::addColumn<int>("expected");

    QTest::newRow("equal") << "11.1"
                           << "11.1" << 0;
    QTest::newRow("older minor") << "11.1"
                                 << "11.2" << -1;
    QTest::newRow("newer minor") << "11.2"
                                 << "11.1" << 1;
    QTest::newRow("older major beats higher minor") << "10.9"
                                                    << "11.1" << -1;
    QTest::newRow("numeric, not text order") << "11.10"
                                             << "11.9" << 1;
    QTest::newRow("ODS 12 is supported") << "12.0"
                                         << "11.1" << 1;
    QTest::newRow("missing part is zero") << "11"
                                          << "11.0" << 0;
    QTest::newRow("missing part below one") << "11"
                                            << "11.1" << -1;
    QTest::newRow("four parts") << "3.0.11.33703"
                                << "3.0.11.33637" << 1;
    QTest::newRow("fifth part ignored") << "1.2.3.4.9"
                                        << "1.2.3.4.1" << 0;
    QTest::newRow("non-numeric part is zero") << "11.x"
                                              << "11.0" << 0;
    QTest::newRow("non-numeric against one") << "11.x"
                                             << "11.1" << -1;
    QTest::newRow("empty equals zero") << ""
                                       << "0.0.0.0" << 0;
    QTest::newRow("empty below any version") << ""
                                             << "11.1" << -1;
    QTest::newRow("build decides last") << "2.5.9.27139"
                                        << "2.5.9.27140" << -1;
    QTest::newRow("surrounding spaces") << " 11 . 2 "
                                        << "11.2" << 0;
}

void TestVersions::compareDottedVersions()
{
    QFETCH(QString, a);
    QFETCH(QString, b);
    QFETCH(int, expected);
    QCOMPARE(::compareDottedVersions(a, b), expected);
    QCOMPARE(::compareDottedVersions(b, a), -expected);
}

void TestVersions::parseServerVersion_data()
{
    QTest::addColumn<QString>("version");
    QTest::addColumn<int>("majorVersion");
    QTest::addColumn<int>("minorVersion");

    QTest::newRow("Linux 3.0") << "LI-V3.0.11.33703 Firebird 3.0" << 3 << 0;
    QTest::newRow("Windows 2.5") << "WI-V2.5.9.27139 Firebird 2.5" << 2 << 5;
    QTest::newRow("two-digit minor") << "WI-V2.10.1.1 Firebird" << 2 << 10;
    QTest::newRow("no -V") << "Firebird 3.0" << 0 << 0;
    QTest::newRow("test build marker") << "LI-T4.0.0.1 Firebird 4.0" << 0 << 0;
    QTest::newRow("empty") << "" << 0 << 0;
    QTest::newRow("no space after version") << "LI-V4.0.2.2816" << 4 << 0;
    QTest::newRow("garbage numbers") << "LI-Vx.y.z Firebird" << 0 << 0;
    QTest::newRow("garbage minor") << "LI-V3.beta Firebird" << 3 << 0;
    QTest::newRow("only major") << "LI-V5 Firebird 5" << 5 << 0;
    QTest::newRow("nothing after -V") << "LI-V Firebird 3.0" << 0 << 0;
}

void TestVersions::parseServerVersion()
{
    QFETCH(QString, version);
    QFETCH(int, majorVersion);
    QFETCH(int, minorVersion);
    const ServerVersionNumbers numbers = ::parseServerVersion(version);
    QCOMPARE(numbers.majorVersion, majorVersion);
    QCOMPARE(numbers.minorVersion, minorVersion);
}

FEDMIR_TEST_GUILESS_MAIN(TestVersions)
#include "test_versions.moc"
