#include "ConcurrencyCases.h"
#include "PausePoint.h"

#include "core/Money.h"
#include "core/db/Database.h"
#include "core/db/DbError.h"
#include "core/db/Query.h"
#include "core/db/Transaction.h"
#include "core/settings/TKonfiguracja.h"
#include "core/settings/WorkstationKey.h"
#include "finance/calculation/TypOperacji.h"
#include "finance/ledger/GuardianLock.h"
#include "finance/payments/Wplaty.h"
#include "support/TestDb.h"
#include "support/TestProgram.h"

#include <QDeadlineTimer>
#include <QDir>
#include <QFile>
#include <QProcess>
#include <QTest>
#include <QThread>

#include <csignal>
#include <sys/types.h>

namespace {

const int ProgramTimeoutMs = 300000;

QString readAll(const QString &file)
{
    QFile f(file);
    return f.open(QIODevice::ReadOnly) ? QString::fromUtf8(f.readAll()) : QString();
}

// A fedmir-cli calculation held at a pause point: started, it runs until it reaches the point
// with its locks taken and waits there until resume().
class HeldCalculation
{
public:
    HeldCalculation(const ConcurrencyCases::Target &t, const QString &name, const QString &point,
                    const QStringList &args)
        : m_folder(emptyFolder(TestDb::workDir() + QStringLiteral("/pause-") + name)),
          m_point(m_folder, point)
    {
        QProcessEnvironment env = t.environment;
        env.insert(QStringLiteral("FEDMIR_TEST_PAUSE_DIR"), m_folder);
        m_process.setProcessEnvironment(env);
        m_process.setStandardOutputFile(QDir(m_folder).filePath(QStringLiteral("out.txt")));
        m_process.setStandardErrorFile(QDir(m_folder).filePath(QStringLiteral("err.txt")));
        m_process.start(TestProgram::cliPath(),
                        QStringList{QStringLiteral("--database"), t.database, QStringLiteral("calculate")}
                            + args);
    }
    ~HeldCalculation()
    {
        if (m_process.state() != QProcess::NotRunning) {
            m_process.kill();
            m_process.waitForFinished();
        }
    }

    // Until the program waits at its point; false (with its output) when it ended or timed out.
    bool waitHeld()
    {
        QDeadlineTimer deadline(ProgramTimeoutMs);
        while (!m_point.held()) {
            if (m_process.state() == QProcess::NotRunning || deadline.hasExpired())
                return false;
            QThread::msleep(10);
        }
        return true;
    }
    void resume() { m_point.release(); }
    TestProgram::Run finish()
    {
        TestProgram::Run r;
        if (m_process.waitForFinished(ProgramTimeoutMs) && m_process.exitStatus() == QProcess::NormalExit)
            r.exitCode = m_process.exitCode();
        r.out = readAll(QDir(m_folder).filePath(QStringLiteral("out.txt")));
        r.err = readAll(QDir(m_folder).filePath(QStringLiteral("err.txt")));
        return r;
    }
    void killHard()
    {
        ::kill(pid_t(m_process.processId()), SIGKILL);
        m_process.waitForFinished(ProgramTimeoutMs);
    }
    qint64 pid() const { return m_process.processId(); }
    QString output() { return readAll(QDir(m_folder).filePath(QStringLiteral("err.txt"))); }

private:
    static QString emptyFolder(const QString &folder)
    {
        QDir(folder).removeRecursively();
        return folder;
    }

    QString m_folder;
    PausePoint m_point;
    QProcess m_process;
};

QString who(const QString &operatorName)
{
    return QStringLiteral(" (komputer: ") + WorkstationKey::computerName()
        + QStringLiteral(", program: fedmir-cli, operator: ") + operatorName + QStringLiteral(").");
}

ManualEntry payment(int idOpiekuna, const QDate &date)
{
    ManualEntry w;
    w.idOpiekuna = idOpiekuna;
    w.typOperacji = TypOperacji::WplataOdOpiekuna;
    w.kwota = Money::fromGrosze(12345);
    w.opis = QStringLiteral("Wpłata w trakcie przeliczania");
    w.dataOperacji = date;
    w.dataRozliczenia = date;
    return w;
}

} // namespace

ConcurrencyCases::ConcurrencyCases(Target target) : m_target(std::move(target))
{
    m_target.environment.remove(QStringLiteral("FEDMIR_PASSWORD"));
    m_target.environment.remove(QStringLiteral("FEDMIR_TEST_PAUSE_DIR"));
}

QStringList ConcurrencyCases::rows(const QString &sql) const
{
    fdb::Database db;
    m_target.open(db);
    fdb::Transaction tr(db);
    tr.start();
    fdb::Query q(tr, sql);
    QStringList result;
    for (q.execute(); !q.eof(); q.next()) {
        QStringList fields;
        for (int i = 0; i < q.fieldCount(); ++i)
            fields << q.field(i).asString();
        result << fields.join(QLatin1Char('|'));
    }
    q.close();
    tr.commit();
    return result;
}

QString ConcurrencyCases::value(const QString &sql) const
{
    return rows(sql).value(0);
}

// Everything a calculation writes, without the keys the database hands out: the ledger and what
// is left of every advance.
QStringList ConcurrencyCases::ledger() const
{
    QStringList all = rows(QStringLiteral("SELECT IDOPIEKUNA, IDDZIECKA, TYPOPERACJI, KWOTA, OPIS, "
                                          "DATANALEZNOSCI, DATAKSIEGOWANIA, TYLKODOODCZYTU, "
                                          "KATEGORIA, IDDZIECIOPLATY FROM FINANSE"));
    all += rows(
        QStringLiteral("SELECT 'zaliczka', IDZALICZKI, POZOSTALO, (SELECT COUNT(*) FROM ZALICZKIWYDANIA W "
                       "WHERE W.IDZALICZKI = Z.IDZALICZKI) FROM ZALICZKI Z"));
    all.sort();
    return all;
}

QStringList ConcurrencyCases::cli(const QStringList &args) const
{
    const TestProgram::Run r = TestProgram::run(
        TestProgram::cliPath(), QStringList{QStringLiteral("--database"), m_target.database} + args,
        m_target.environment, ProgramTimeoutMs);
    return {QString::number(r.exitCode), r.out, r.err};
}

// The guardians in the order a calculation takes them; `skip` of them are passed over.
int ConcurrencyCases::firstGuardian(int skip) const
{
    return value(QStringLiteral(
                     "SELECT O.IDOPIEKUNA FROM OPIEKUNOWIEDOMYSLNI O WHERE EXISTS (SELECT 1 FROM DZIECI D "
                     "JOIN DZIECIOPLATY P ON P.IDDZIECKA = D.IDDZIECKA WHERE D.IDOPIEKUNA = "
                     "O.IDOPIEKUNA) ORDER BY O.IDOPIEKUNA ROWS %1 TO %1")
                     .arg(skip + 1))
        .toInt();
}

void ConcurrencyCases::prepare()
{
    const QStringList demo = cli({QStringLiteral("demo-data"), QStringLiteral("--children"),
                                  QStringLiteral("60"), QStringLiteral("--date"),
                                  QStringLiteral("2024-03-15"), QStringLiteral("--months"),
                                  QStringLiteral("3")});
    QVERIFY2(demo[0] == QLatin1String("0"), qPrintable(demo[2]));
    m_operator = value(QStringLiteral("SELECT NAZWISKO FROM UZYTKOWNICY WHERE IDUZYTKOWNIKA = 1"));
    QVERIFY(!m_operator.isEmpty());
    QVERIFY(firstGuardian(1) > 0);
}

void ConcurrencyCases::twoCalculationsOneLedger()
{
    // Nobody has calculated these months yet.
    QCOMPARE(value(QStringLiteral("SELECT COUNT(*) FROM FINANSE WHERE TYLKODOODCZYTU = 1 AND "
                                  "DATAKSIEGOWANIA BETWEEN '2024-01-01' AND '2024-02-29'")),
             QStringLiteral("0"));

    // The first holds its lock; the second is refused before it writes anything.
    const QStringList before = ledger();
    HeldCalculation first(m_target, QStringLiteral("first"), QStringLiteral("blokada"),
                          {QStringLiteral("--from"), QStringLiteral("2024-01")});
    QVERIFY2(first.waitHeld(), qPrintable(first.output()));
    const QStringList second = cli({QStringLiteral("calculate"), QStringLiteral("--from"),
                                    QStringLiteral("2023-12"), QStringLiteral("--to"),
                                    QStringLiteral("2024-01")});
    QCOMPARE(second[0], QStringLiteral("1"));
    QVERIFY2(second[2].contains(
                 QStringLiteral("Miesiąc styczeń 2024 jest właśnie przeliczany na innym stanowisku")
                 + who(m_operator)
                 + QStringLiteral(" Przeliczanie nie zostało rozpoczęte; spróbuj ponownie, gdy tamto "
                                  "stanowisko skończy pracę z tym miesiącem.")),
             qPrintable(second[2]));
    QCOMPARE(ledger(), before);
    first.resume();
    const TestProgram::Run done = first.finish();
    QVERIFY2(done.exitCode == 0, qPrintable(done.err));
    QVERIFY(ledger() != before);
    // One more calculation deletes and writes again what one calculation writes: the same ledger.
    const QStringList once = ledger();
    QCOMPARE(cli({QStringLiteral("calculate"), QStringLiteral("--from"), QStringLiteral("2024-01")})[0],
             QStringLiteral("0"));
    QCOMPARE(ledger(), once);

    // Started together, without anything holding either: each runs alone or is refused.
    const auto start = [&](QProcess &p, const QString &name) {
        p.setProcessEnvironment(m_target.environment);
        p.setStandardOutputFile(TestDb::workDir() + QStringLiteral("/") + name + QStringLiteral(".out"));
        p.start(TestProgram::cliPath(),
                {QStringLiteral("--database"), m_target.database, QStringLiteral("calculate"),
                 QStringLiteral("--from"), QStringLiteral("2024-02")});
    };
    QProcess a, b;
    start(a, QStringLiteral("a"));
    start(b, QStringLiteral("b"));
    int succeeded = 0;
    for (QProcess *p : {&a, &b}) {
        QVERIFY(p->waitForFinished(ProgramTimeoutMs));
        const QString err = QString::fromUtf8(p->readAllStandardError());
        QCOMPARE(p->exitStatus(), QProcess::NormalExit);
        if (p->exitCode() == 0) {
            ++succeeded;
        } else {
            QCOMPARE(p->exitCode(), 1);
            QVERIFY2(err.contains(
                         QStringLiteral("Miesiąc luty 2024 jest właśnie przeliczany na innym stanowisku")),
                     qPrintable(err));
        }
    }
    QVERIFY(succeeded >= 1);
    const QStringList together = ledger();
    QCOMPARE(cli({QStringLiteral("calculate"), QStringLiteral("--from"), QStringLiteral("2024-02")})[0],
             QStringLiteral("0"));
    QCOMPARE(ledger(), together);
}

void ConcurrencyCases::closingDuringCalculation()
{
    const QString closed = QStringLiteral("SELECT MIESIAC, ROK FROM ZAMKNIETE_MIESIACE");
    const QString logged = QStringLiteral("SELECT UZYTKOWNIK, OPIS FROM AKTYWNOSC WHERE RODZAJ = 16");
    const QStringList closeNovember{QStringLiteral("close-month"), QStringLiteral("2023-11")};

    // As the main window offers it: only with the facility's setting.
    QStringList r = cli(closeNovember);
    QCOMPARE(r[0], QStringLiteral("1"));
    QVERIFY2(r[2].contains(QStringLiteral("Zamykanie miesięcy jest wyłączone w ustawieniach placówki")),
             qPrintable(r[2]));
    QVERIFY(rows(closed).isEmpty());
    {
        fdb::Database db;
        m_target.open(db);
        TKonfiguracja(WorkstationKey::current(), nullptr, &db).setZamykanieMiesiaca(true);
    }

    HeldCalculation calculation(m_target, QStringLiteral("closing"), QStringLiteral("blokada"),
                                {QStringLiteral("--from"), QStringLiteral("2023-10"), QStringLiteral("--to"),
                                 QStringLiteral("2023-11")});
    QVERIFY2(calculation.waitHeld(), qPrintable(calculation.output()));
    r = cli(closeNovember);
    QCOMPARE(r[0], QStringLiteral("1"));
    QVERIFY2(r[2].contains(
                 QStringLiteral("Miesiąc listopad 2023 jest właśnie przeliczany na innym stanowisku")
                 + who(m_operator)
                 + QStringLiteral(" Miesiąc nie został zamknięty; spróbuj ponownie, gdy tamto stanowisko "
                                  "skończy pracę z tym miesiącem.")),
             qPrintable(r[2]));
    QVERIFY(rows(closed).isEmpty());
    QVERIFY(rows(logged).isEmpty());
    calculation.resume();
    const TestProgram::Run done = calculation.finish();
    QVERIFY2(done.exitCode == 0, qPrintable(done.err));
    QVERIFY2(done.out.contains(QStringLiteral("miesiące przeliczone: 2, pominięte: 0")),
             qPrintable(done.out));

    // Afterwards the closing waits for no one.
    r = cli(closeNovember);
    QVERIFY2(r[0] == QLatin1String("0"), qPrintable(r[2]));
    QCOMPARE(r[1], QStringLiteral("Zamknięto miesiąc listopad 2023.\n"));
    QCOMPARE(rows(closed), QStringList{QStringLiteral("11|2023")});
    QCOMPARE(rows(logged), QStringList{QStringLiteral("1|listopad 2023")});
    // Closed already: nothing more is written, and it is no failure.
    r = cli(closeNovember);
    QCOMPARE(r[0], QStringLiteral("0"));
    QCOMPARE(r[1], QStringLiteral("Miesiąc listopad 2023 jest już zamknięty.\n"));
    QCOMPARE(rows(logged).size(), 1);
    // And the month is not calculated any more.
    r = cli({QStringLiteral("calculate"), QStringLiteral("--from"), QStringLiteral("2023-11")});
    QCOMPARE(r[0], QStringLiteral("0"));
    QVERIFY2(
        r[1].contains(QStringLiteral("Miesiąc listopad 2023 jest zamknięty i nie zostanie przeliczony.")),
        qPrintable(r[1]));
}

void ConcurrencyCases::paymentDuringCalculation()
{
    const int guardian = firstGuardian(0);
    const QString id = QString::number(guardian);
    const QDate march(2024, 3, 20);
    const QString payments = QStringLiteral(
                                 "SELECT KWOTA FROM FINANSE WHERE IDOPIEKUNA = %1 AND TYPOPERACJI = 1 AND "
                                 "OPIS = 'Wpłata w trakcie przeliczania'")
                                 .arg(guardian);
    const QString carried = QStringLiteral(
                                "SELECT COALESCE(SUM(KWOTA), 0) FROM FINANSE WHERE IDOPIEKUNA = %1 AND "
                                "TYPOPERACJI = 6 AND DATAKSIEGOWANIA = '2024-04-01'")
                                .arg(guardian);

    HeldCalculation calculation(
        m_target, QStringLiteral("payment"), QStringLiteral("opiekun-") + id,
        {QStringLiteral("--from"), QStringLiteral("2024-03"), QStringLiteral("--guardian"), id});
    QVERIFY2(calculation.waitHeld(), qPrintable(calculation.output()));
    {
        fdb::Database db;
        m_target.open(db);
        fdb::Transaction tr(db);
        try {
            Wplaty::dodaj(tr, payment(guardian, march));
            QFAIL("the payment was saved while its guardian was being calculated");
        } catch (const GuardianBusyError &e) {
            QCOMPARE(e.message(),
                     QStringLiteral("Rozliczenia tego opiekuna są w tej chwili zapisywane na innym "
                                    "stanowisku (np. trwa przeliczanie miesiąca). Nic nie zostało "
                                    "zapisane – spróbuj ponownie za chwilę."));
        }
        tr.rollback();
    }
    QVERIFY(rows(payments).isEmpty());
    calculation.resume();
    const TestProgram::Run done = calculation.finish();
    QVERIFY2(done.exitCode == 0, qPrintable(done.err));
    const Money before = *Money::parse(value(carried));

    // A moment later the payment is saved, and the next calculation carries it over.
    {
        fdb::Database db;
        m_target.open(db);
        fdb::Transaction tr(db);
        Wplaty::dodaj(tr, payment(guardian, march));
        tr.commit();
    }
    QCOMPARE(rows(payments), QStringList{QStringLiteral("123.4500")});
    const QStringList again = cli({QStringLiteral("calculate"), QStringLiteral("--from"),
                                   QStringLiteral("2024-03"), QStringLiteral("--guardian"), id});
    QVERIFY2(again[0] == QLatin1String("0"), qPrintable(again[2]));
    QCOMPARE(*Money::parse(value(carried)), before + Money::fromGrosze(12345));
}

void ConcurrencyCases::killedCalculationLeavesNoLock()
{
    // Held at its second guardian: the month and that guardian locked, the first guardian written.
    const int guardian = firstGuardian(1);
    HeldCalculation calculation(m_target, QStringLiteral("killed"),
                                QStringLiteral("opiekun-") + QString::number(guardian),
                                {QStringLiteral("--from"), QStringLiteral("2023-12")});
    QVERIFY2(calculation.waitHeld(), qPrintable(calculation.output()));
    const qint64 pid = calculation.pid();
    calculation.killHard();
    if (m_target.waitForKilledAttachment) {
        QDeadlineTimer deadline(60000);
        while (!rows(QStringLiteral("SELECT 1 FROM MON$ATTACHMENTS WHERE MON$REMOTE_PID = %1").arg(pid))
                    .isEmpty()) {
            QVERIFY2(!deadline.hasExpired(), "the server keeps the killed program's attachment");
            QThread::msleep(20);
        }
    }

    // At once: the guardian takes a payment and the month another calculation.
    {
        fdb::Database db;
        m_target.open(db);
        fdb::Transaction tr(db);
        Wplaty::dodaj(tr, payment(guardian, QDate(2023, 12, 5)));
        tr.commit();
    }
    const QStringList next = cli(
        {QStringLiteral("calculate"), QStringLiteral("--from"), QStringLiteral("2023-12")});
    QVERIFY2(next[0] == QLatin1String("0"), qPrintable(next[2]));
    const QStringList afterNext = ledger();
    QCOMPARE(cli({QStringLiteral("calculate"), QStringLiteral("--from"), QStringLiteral("2023-12")})[0],
             QStringLiteral("0"));
    QCOMPARE(ledger(), afterNext);
}
