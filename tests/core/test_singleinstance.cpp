// One copy of the program at a time, and the switch that turns the rule off.

#include "core/platform/SingleInstance.h"
#include "support/TestDb.h"
#include "support/TestMain.h"

#include <QTest>

// Checks the lock file that lets one copy of the program run at a time, and the command-line
// switch that turns this off. The two lock tests use different files in the work folder, so a lock
// held in one cannot affect the other.
class TestSingleInstance : public QObject
{
    Q_OBJECT

private Q_SLOTS:
    void secondCopyIsRefused()
    {
        const QString path = TestDb::workDir() + QStringLiteral("/Fedmir 1.x.lock");
        SingleInstance first(path);
        QVERIFY(first.acquire());
        QVERIFY(first.acquire()); // asking again keeps it
        // While the first copy runs, a second one is refused.
        SingleInstance second(path);
        // Both objects live in this one process, so the refusal must hold between two owners here
        // and not just between two processes.
        QVERIFY(!second.acquire());
        QVERIFY(!second.isHeld());
    }

    void lockIsFreedWithItsOwner()
    {
        const QString path = TestDb::workDir() + QStringLiteral("/again.lock");
        {
            // The inner block ends the owner's life before next asks; nothing else releases the
            // lock here.
            SingleInstance first(path);
            QVERIFY(first.acquire());
        }
        SingleInstance next(path);
        QVERIFY(next.acquire());
    }

    void noMutexSwitch_data()
    {
        QTest::addColumn<QStringList>("args");
        QTest::addColumn<bool>("off");
        QTest::newRow("none") << QStringList{} << false;
        QTest::newRow("upper") << QStringList{QStringLiteral("/NOMUTEX")} << true;
        QTest::newRow("lower, among others")
            << QStringList{QStringLiteral("x"), QStringLiteral("/nomutex"), QStringLiteral("y")} << true;
        // The switch has to be a whole argument; one extra letter makes it something else.
        QTest::newRow("part of a word") << QStringList{QStringLiteral("/NOMUTEXX")} << false;
    }
    void noMutexSwitch()
    {
        QFETCH(QStringList, args);
        QFETCH(bool, off);
        QCOMPARE(SingleInstance::switchedOff(args), off);
    }
};

FEDMIR_TEST_GUILESS_MAIN(TestSingleInstance)
#include "test_singleinstance.moc"
