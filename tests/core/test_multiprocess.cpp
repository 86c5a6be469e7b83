// Several of our programs on one facility at once through the embedded engine: a running
// `fedmir-cli calculate`, a second `fedmir-cli info` and this test's own attachment open the
// same file, each having prepared its engine with prepareFirebirdEnvironment.

#include "core/db/Database.h"
#include "core/db/DbError.h"
#include "core/facility/TDM.h"
#include "support/TestDb.h"
#include "support/TestMain.h"
#include "support/TestProgram.h"

#include <QDeadlineTimer>
#include <QDir>
#include <QFile>
#include <QProcess>
#include <QTest>

#include <fcntl.h>
#include <poll.h>
#include <sys/stat.h>
#include <unistd.h>

namespace {

const int ProgramTimeoutMs = 300000;

using TestProgram::cliPath;
using TestProgram::Run;

// The engine variables as this test was started with, before it prepared its own engine: a
// child given them prepares its engine by itself, as a program the user starts does.
struct StartEnvironment
{
    bool firebirdSet = false;
    QByteArray firebird;
    bool lockSet = false;
    QByteArray lock;
};

// The end of a named pipe this test reads a child's standard output from, in lines, each read
// bounded in time. The pipe holds little, so a child writing more than that waits for the test.
class OutputPipe
{
public:
    explicit OutputPipe(const QString &path) : m_path(path)
    {
        QFile::remove(path);
        if (::mkfifo(QFile::encodeName(path).constData(), 0600) != 0)
            qFatal("cannot make the pipe %s", qPrintable(path));
        // Open before the child does, so that its open does not wait for a reader.
        m_fd = ::open(QFile::encodeName(path).constData(), O_RDONLY | O_NONBLOCK | O_CLOEXEC);
        if (m_fd < 0)
            qFatal("cannot open the pipe %s", qPrintable(path));
        m_capacity = ::fcntl(m_fd, F_SETPIPE_SZ, 4096);
        if (m_capacity <= 0)
            m_capacity = ::fcntl(m_fd, F_GETPIPE_SZ);
    }
    ~OutputPipe()
    {
        ::close(m_fd);
        QFile::remove(m_path);
    }
    OutputPipe(const OutputPipe &) = delete;
    OutputPipe &operator=(const OutputPipe &) = delete;

    int capacity() const { return m_capacity; }
    qint64 bytesRead() const { return m_bytes; }
    QString text() const { return QString::fromUtf8(m_all); }

    // Reads until a whole line passes `wanted` or the writer closes the pipe; false at the timeout.
    template<typename Predicate>
    bool readUntil(Predicate wanted, int timeoutMs)
    {
        QDeadlineTimer deadline(timeoutMs);
        for (;;) {
            while (m_scanned < m_all.size()) {
                const qsizetype end = m_all.indexOf('\n', m_scanned);
                if (end < 0)
                    break;
                const QString line = QString::fromUtf8(m_all.mid(m_scanned, end - m_scanned));
                m_scanned = end + 1;
                if (wanted(line))
                    return true;
            }
            if (m_eof)
                return false;
            pollfd p{m_fd, POLLIN, 0};
            const int left = int(qMax<qint64>(0, deadline.remainingTime()));
            if (::poll(&p, 1, qMin(left, 200)) < 0 && errno != EINTR)
                return false;
            char buffer[4096];
            const ssize_t n = ::read(m_fd, buffer, sizeof buffer);
            if (n > 0) {
                m_all.append(buffer, n);
                m_bytes += n;
            } else if (n == 0 && m_writerSeen) {
                m_eof = true;
            } else if (deadline.hasExpired()) {
                return false;
            }
        }
    }
    // Until the writer has closed its end.
    bool readToEnd(int timeoutMs)
    {
        return readUntil([](const QString &) { return false; }, timeoutMs) || m_eof;
    }
    // A read of 0 bytes means the end only after a writer has opened the pipe.
    void writerOpened() { m_writerSeen = true; }

private:
    QString m_path;
    int m_fd = -1;
    int m_capacity = 0;
    QByteArray m_all;
    qsizetype m_scanned = 0;
    qint64 m_bytes = 0;
    bool m_eof = false;
    bool m_writerSeen = false;
};

} // namespace

class TestMultiProcess : public QObject
{
    Q_OBJECT

    StartEnvironment m_start;
    QString m_facility; // demo data, calculated by a child while others open it
    QString m_plain; // the template's copy the engine-folder rows open

    QProcessEnvironment childEnvironment() const
    {
        QProcessEnvironment env = QProcessEnvironment::systemEnvironment();
        env.remove(QStringLiteral("FEDMIR_PASSWORD"));
        env.remove(QStringLiteral("FIREBIRD"));
        env.remove(QStringLiteral("FIREBIRD_LOCK"));
        if (m_start.firebirdSet)
            env.insert(QStringLiteral("FIREBIRD"), QString::fromLocal8Bit(m_start.firebird));
        if (m_start.lockSet)
            env.insert(QStringLiteral("FIREBIRD_LOCK"), QString::fromLocal8Bit(m_start.lock));
        return env;
    }

    Run cli(const QString &database, const QStringList &args, const QProcessEnvironment &env)
    {
        return TestProgram::run(cliPath(), QStringList{QStringLiteral("--database"), database} + args, env,
                                ProgramTimeoutMs);
    }

    static void verifyInfo(const Run &r, const QString &database)
    {
        QVERIFY2(r.exitCode == 0, qPrintable(r.err));
        QVERIFY2(r.out.contains(QStringLiteral("Baza danych: ") + database), qPrintable(r.out));
        const QString version = QString::number(TDM::WersjaBazyObslugiwana);
        QVERIFY2(r.out.contains(QStringLiteral("Wersja danych: %1 (obsługiwana: %1)").arg(version)),
                 qPrintable(r.out));
        QVERIFY2(r.out.contains(QStringLiteral("Serwer Firebird: ")), qPrintable(r.out));
        QVERIFY2(!r.out.contains(QStringLiteral("Serwer Firebird: nieznany")), qPrintable(r.out));
    }

private Q_SLOTS:
    void initTestCase()
    {
        // Before anything in this process prepares the engine.
        m_start.firebirdSet = qEnvironmentVariableIsSet("FIREBIRD");
        m_start.firebird = qgetenv("FIREBIRD");
        m_start.lockSet = qEnvironmentVariableIsSet("FIREBIRD_LOCK");
        m_start.lock = qgetenv("FIREBIRD_LOCK");
        m_plain = TestDb::freshCopy(QStringLiteral("plain"));
        m_facility = TestDb::freshCopy(QStringLiteral("demo"));
        const Run demo = cli(m_facility,
                             {QStringLiteral("demo-data"), QStringLiteral("--children"), QStringLiteral("60"),
                              QStringLiteral("--date"), QStringLiteral("2024-03-15"),
                              QStringLiteral("--months"), QStringLiteral("3")},
                             childEnvironment());
        QVERIFY2(demo.exitCode == 0, qPrintable(demo.err));
    }

    // A calculation holds the facility open in the middle of its run (it waits for the test to
    // read its output) while a second program and this test's own attachment open the file.
    void infoWhileCalculationRuns()
    {
        OutputPipe pipe(TestDb::workDir() + QStringLiteral("/calculate.out"));
        QProcess calculation;
        calculation.setProcessEnvironment(childEnvironment());
        calculation.setStandardOutputFile(TestDb::workDir() + QStringLiteral("/calculate.out"));
        calculation.start(cliPath(),
                          {QStringLiteral("--database"), m_facility, QStringLiteral("calculate"),
                           QStringLiteral("--from"), QStringLiteral("2024-01"), QStringLiteral("--to"),
                           QStringLiteral("2024-03")});
        QVERIFY2(calculation.waitForStarted(30000), qPrintable(calculation.errorString()));
        pipe.writerOpened();
        const auto guardianLine = [](const QString &line) {
            return line.startsWith(QStringLiteral("  Przeliczanie opłat miesięcznych dla opiekuna "));
        };
        QVERIFY2(pipe.readUntil(guardianLine, ProgramTimeoutMs),
                 qPrintable(pipe.text() + QString::fromUtf8(calculation.readAllStandardError())));
        const qint64 readBeforeOthers = pipe.bytesRead();

        // This process's own attachment, then another program, while the calculation is at work.
        int guardians = 0;
        try {
            guardians = TestDb::committedRows(m_facility,
                                              QStringLiteral("SELECT COUNT(*) FROM OPIEKUNOWIEDOMYSLNI"))
                            .value(0)
                            .toInt();
        } catch (const fdb::DbError &e) {
            QFAIL(qPrintable(e.message()));
        }
        QVERIFY(guardians > 0);
        verifyInfo(cli(m_facility, {QStringLiteral("info")}, childEnvironment()), m_facility);

        // The calculation carries on to its usual end.
        QVERIFY2(pipe.readToEnd(ProgramTimeoutMs), qPrintable(pipe.text()));
        QVERIFY(calculation.waitForFinished(ProgramTimeoutMs));
        const QString err = QString::fromUtf8(calculation.readAllStandardError());
        QCOMPARE(calculation.exitStatus(), QProcess::NormalExit);
        QVERIFY2(calculation.exitCode() == 0, qPrintable(err));
        const QString out = pipe.text();
        QVERIFY2(out.contains(QStringLiteral("Miesiąc marzec 2024")), qPrintable(out));
        QVERIFY2(out.contains(QStringLiteral("  miesiące przeliczone: 3, pominięte: 0\n")), qPrintable(out));
        QVERIFY2(out.contains(QStringLiteral(", błędy: 0\n")), qPrintable(out));
        // More output came after the test stopped reading than the pipe holds: the calculation
        // was still inside its run, the facility open, while the others opened it.
        QVERIFY2(pipe.bytesRead() - readBeforeOthers > pipe.capacity(),
                 qPrintable(QStringLiteral("%1 bytes after the pause, pipe of %2")
                                .arg(pipe.bytesRead() - readBeforeOthers)
                                .arg(pipe.capacity())));
    }

    // While this test holds the facility open, a program opens it by the engine folder it is
    // given: its own (prepared at its start), one inherited from a program of ours, or the
    // user's own, which is used as it is even when its configuration locks the file.
    void engineFolder_data()
    {
        QTest::addColumn<QString>("firebird"); // "own", "inherited", or a configuration to write
        QTest::addColumn<bool>("opens");
        QTest::newRow("prepared by the program") << QStringLiteral("own") << true;
        QTest::newRow("inherited from a program of ours") << QStringLiteral("inherited") << true;
        QTest::newRow("the user's, exclusive mode") << QStringLiteral("ServerMode = Super\n") << false;
    }

    void engineFolder()
    {
        QFETCH(QString, firebird);
        QFETCH(bool, opens);
        fdb::Database db;
        TestDb::open(db, m_plain);
        QVERIFY(db.isOpen());

        QProcessEnvironment env = childEnvironment();
        QString userFolder;
        if (firebird == QLatin1String("inherited")) {
            QVERIFY(qEnvironmentVariableIsSet("FIREBIRD"));
            env.insert(QStringLiteral("FIREBIRD"), qEnvironmentVariable("FIREBIRD"));
        } else if (firebird != QLatin1String("own")) {
            userFolder = TestDb::workDir() + QStringLiteral("/user-firebird");
            QDir(userFolder).removeRecursively();
            QVERIFY(QDir().mkpath(userFolder));
            QFile conf(userFolder + QStringLiteral("/firebird.conf"));
            QVERIFY(conf.open(QIODevice::WriteOnly));
            conf.write(firebird.toUtf8());
            conf.close();
            env.insert(QStringLiteral("FIREBIRD"), userFolder);
        }

        const Run r = cli(m_plain, {QStringLiteral("info")}, env);
        if (opens) {
            verifyInfo(r, m_plain);
        } else {
            QCOMPARE(r.exitCode, 1);
            QVERIFY2(r.err.contains(QStringLiteral("incompatible with current")), qPrintable(r.err));
        }
        if (!userFolder.isEmpty()) {
            // Left as the user made it.
            QCOMPARE(QDir(userFolder).entryList(QDir::AllEntries | QDir::NoDotAndDotDot | QDir::Hidden),
                     QStringList{QStringLiteral("firebird.conf")});
            QFile conf(userFolder + QStringLiteral("/firebird.conf"));
            QVERIFY(conf.open(QIODevice::ReadOnly));
            QCOMPARE(QString::fromUtf8(conf.readAll()), firebird);
        }
    }
};

FEDMIR_TEST_GUILESS_MAIN(TestMultiProcess)
#include "test_multiprocess.moc"
