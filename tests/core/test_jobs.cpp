// The job runner on its own: reports reaching the owner's thread in order, the stop request read
// between units, a thrown error becoming a failed outcome, work on an attachment of its own, work
// run on the owner's thread, and a job destroyed while it runs.
#include "core/db/Database.h"
#include "core/db/DbError.h"
#include "core/db/Query.h"
#include "core/db/Transaction.h"
#include "core/jobs/Job.h"
#include "support/TestDb.h"
#include "support/TestMain.h"

#include <QDir>
#include <QSignalSpy>
#include <QTest>
#include <QThread>
#include <atomic>

Q_DECLARE_METATYPE(JobOutcome)

namespace {

// Everything the owner was told, in the order it was told, each checked to arrive on its thread.
struct Dziennik
{
    QStringList zdarzenia;
    QList<int> postep;
    int rekordy = 0;
    bool obcyWatek = false;
    bool postepPrzedRekordem = false;

    void sluchaj(Job &job)
    {
        QThread *wlasciciel = QThread::currentThread();
        const auto sprawdz = [this, wlasciciel] {
            obcyWatek = obcyWatek || QThread::currentThread() != wlasciciel;
        };
        QObject::connect(&job, &Job::recordAdded, &job, [this, sprawdz](const JobRecord &r) {
            sprawdz();
            ++rekordy;
            zdarzenia << QStringLiteral("rekord %1 %2").arg(r.key, r.text);
        });
        QObject::connect(&job, &Job::progressChanged, &job, [this, sprawdz](int zrobione, int wszystkie) {
            sprawdz();
            // Progress n is reported after record n: it must never come before it.
            postepPrzedRekordem = postepPrzedRekordem || rekordy < zrobione;
            postep << zrobione;
            zdarzenia << QStringLiteral("postęp %1/%2").arg(zrobione).arg(wszystkie);
        });
        QObject::connect(&job, &Job::finished, &job, [this, sprawdz](JobOutcome, const QString &komunikat) {
            sprawdz();
            zdarzenia << QStringLiteral("koniec ") + komunikat;
        });
    }
};

bool czekaj(QSignalSpy &koniec)
{
    return koniec.count() > 0 || koniec.wait(60000);
}

} // namespace

class TestJobs : public QObject
{
    Q_OBJECT

private Q_SLOTS:
    void raportyWKolejnosci()
    {
        constexpr int n = 3000;
        Job job;
        Dziennik d;
        d.sluchaj(job);
        QSignalSpy koniec(&job, &Job::finished);
        QSignalSpy status(&job, &Job::statusChanged);
        job.start([](JobContext &ctx) {
            for (int i = 1; i <= n; ++i) {
                ctx.setStatus(QStringLiteral("jednostka %1").arg(i));
                ctx.add(QString::number(i), QStringLiteral("zrobione"));
                ctx.setProgress(i, n);
            }
        });
        QVERIFY(job.isRunning());
        QVERIFY(czekaj(koniec));
        QVERIFY(!job.isRunning());
        QCOMPARE(job.outcome(), JobOutcome::Done);
        QVERIFY(job.failure().isEmpty());
        QVERIFY(!d.obcyWatek);
        QVERIFY(!d.postepPrzedRekordem);

        // Every record, in the order added; progress only rises and ends at the last unit;
        // finished comes last.
        QCOMPARE(d.rekordy, n);
        QCOMPARE(job.records().size(), n);
        for (int i = 0; i < n; ++i)
            QCOMPARE(job.records().at(i), (JobRecord{QString::number(i + 1), QStringLiteral("zrobione")}));
        QVERIFY(std::is_sorted(d.postep.cbegin(), d.postep.cend()));
        QCOMPARE(d.postep.last(), n);
        QCOMPARE(d.zdarzenia.last(), QStringLiteral("koniec "));
        QCOMPARE(status.last().first().toString(), QStringLiteral("jednostka %1").arg(n));
        QCOMPARE(koniec.count(), 1);
    }

    void przerwanieMiedzyJednostkami_data()
    {
        QTest::addColumn<bool>("czytaPrzerwanie");
        QTest::addColumn<JobOutcome>("wynik");
        QTest::newRow("the work reads the request") << true << JobOutcome::Cancelled;
        QTest::newRow("the work never asks") << false << JobOutcome::Done;
    }

    void przerwanieMiedzyJednostkami()
    {
        QFETCH(bool, czytaPrzerwanie);
        QFETCH(JobOutcome, wynik);
        constexpr int jednostki = 200;
        std::atomic<int> zaczete{0}, skonczone{0};
        Job job;
        QSignalSpy koniec(&job, &Job::finished);
        int przyPrzerwaniu = -1;
        connect(&job, &Job::progressChanged, &job, [&](int zrobione, int) {
            if (zrobione >= 5 && przyPrzerwaniu < 0) {
                przyPrzerwaniu = zrobione;
                job.cancel();
            }
        });
        job.start([&, czytaPrzerwanie](JobContext &ctx) {
            for (int i = 0; i < jednostki; ++i) {
                if (czytaPrzerwanie && ctx.cancelled())
                    return;
                ++zaczete;
                QThread::msleep(2);
                ++skonczone;
                ctx.setProgress(i + 1, jednostki);
            }
        });
        QVERIFY(czekaj(koniec));
        QCOMPARE(job.outcome(), wynik);
        QCOMPARE(koniec.first().at(0).value<JobOutcome>(), wynik);
        // No unit is left half done, and the work stops at the first check after the request.
        QCOMPARE(zaczete.load(), skonczone.load());
        QVERIFY(przyPrzerwaniu >= 5);
        if (czytaPrzerwanie)
            QVERIFY2(skonczone < jednostki && skonczone >= przyPrzerwaniu,
                     qPrintable(QString::number(skonczone)));
        else
            QCOMPARE(skonczone.load(), jednostki);
    }

    void bladToNieudanyWynik_data()
    {
        QTest::addColumn<int>("rodzaj");
        QTest::addColumn<QString>("komunikat");
        QTest::newRow("std::exception") << 0 << QStringLiteral("Zapis się nie powiódł: ąę");
        QTest::newRow("database error") << 1 << QStringLiteral("lock conflict on no wait transaction");
        QTest::newRow("anything else") << 2 << QStringLiteral("Nieznany błąd.");
    }

    void bladToNieudanyWynik()
    {
        QFETCH(int, rodzaj);
        QFETCH(QString, komunikat);
        Job job;
        Dziennik d;
        d.sluchaj(job);
        QSignalSpy koniec(&job, &Job::finished);
        job.start([rodzaj, komunikat](JobContext &ctx) {
            ctx.add(QStringLiteral("1"), QStringLiteral("przed błędem"), JobRecord::Kind::Warning);
            if (rodzaj == 0)
                throw std::runtime_error(komunikat.toStdString());
            if (rodzaj == 1)
                throw fdb::DbError(komunikat);
            throw 7;
        });
        QVERIFY(czekaj(koniec));
        QCOMPARE(job.outcome(), JobOutcome::Failed);
        QCOMPARE(job.failure(), komunikat);
        QCOMPARE(koniec.first().at(1).toString(), komunikat);
        // What the work reported before it failed still arrives, before the end.
        QCOMPARE(
            d.zdarzenia,
            (QStringList{QStringLiteral("rekord 1 przed błędem"), QStringLiteral("koniec ") + komunikat}));
        QCOMPARE(job.records().first().kind, JobRecord::Kind::Warning);
    }

    void wlasnePolaczenie()
    {
        const QString plik = TestDb::freshCopy(QStringLiteral("jobs"));
        fdb::Database db;
        TestDb::open(db, plik);
        fdb::Transaction tr(db);
        tr.start();

        // The work writes through an attachment of its own and commits; this connection's open
        // transaction does not hold it up, and the row is there once it has committed.
        Job job;
        QSignalSpy koniec(&job, &Job::finished);
        job.start(withOwnAttachment(db.params(), [](JobContext &ctx, fdb::Database &wlasna) {
            fdb::Transaction t(wlasna);
            t.start();
            fdb::Query q(
                t, QStringLiteral("INSERT INTO SALE (NAZWASALI) VALUES ('Sala zadania') RETURNING IDSALI"));
            q.execute();
            ctx.add(QString::number(q.field(0).asInt()), QStringLiteral("dodana"));
            t.commit();
        }));
        QVERIFY(czekaj(koniec));
        QCOMPARE(job.outcome(), JobOutcome::Done);
        QCOMPARE(job.records().size(), 1);
        tr.commit();
        QCOMPARE(TestDb::committedRows(
                     plik, QStringLiteral("SELECT IDSALI FROM SALE WHERE NAZWASALI = 'Sala zadania'")),
                 QStringList{job.records().first().key});

        // No database there: the job fails with the database's message and never runs the work.
        fdb::ConnectParams brak = db.params();
        brak.database = QDir(TestDb::workDir()).filePath(QStringLiteral("nie-ma-takiej.fdb"));
        bool uruchomiona = false;
        QSignalSpy koniec2(&job, &Job::finished);
        job.start(
            withOwnAttachment(brak, [&uruchomiona](JobContext &, fdb::Database &) { uruchomiona = true; }));
        QVERIFY(czekaj(koniec2));
        QCOMPARE(job.outcome(), JobOutcome::Failed);
        QVERIFY(!job.failure().isEmpty());
        QVERIFY(!uruchomiona);
        QVERIFY(job.records().isEmpty());
    }

    // A statement the database refuses: the user reads a Polish text with the SQL code, and the
    // details keep the database's own message and codes.
    void bladBazyDanychZeSzczegolami()
    {
        const QString plik = TestDb::freshCopy(QStringLiteral("jobs-db-error"));
        fdb::Database db;
        TestDb::open(db, plik);
        Job job;
        QSignalSpy koniec(&job, &Job::finished);
        job.start(withOwnAttachment(db.params(), [](JobContext &, fdb::Database &wlasna) {
            TestDb::exec(wlasna, QStringLiteral("SELECT NAZWA FROM NIE_MA_TAKIEJ_TABELI"));
        }));
        QVERIFY(czekaj(koniec));
        QCOMPARE(job.outcome(), JobOutcome::Failed);
        QCOMPARE(job.failure(), QStringLiteral("Baza danych odmówiła wykonania operacji (kod SQL -204)."));
        QCOMPARE(koniec.first().at(1).toString(), job.failure());
        for (const char *czesc : {"Komunikat bazy danych: ", "NIE_MA_TAKIEJ_TABELI", "Kod SQL: -204",
                                  "Kody błędu: 335544569", "Rodzaj błędu: fdb::DbError"})
            QVERIFY2(job.failureDetails().contains(QString::fromUtf8(czesc)),
                     qPrintable(job.failureDetails()));
    }

    void naWatkuWlasciciela()
    {
        Job job;
        Dziennik d;
        d.sluchaj(job);
        QSignalSpy koniec(&job, &Job::finished);
        QThread *watek = nullptr;
        job.runHere([&watek](JobContext &ctx) {
            watek = QThread::currentThread();
            for (int i = 1; i <= 3; ++i) {
                ctx.add(QString::number(i), QStringLiteral("zrobione"));
                ctx.setProgress(i, 3);
            }
        });
        // Everything has been delivered by the time it returns.
        QCOMPARE(watek, QThread::currentThread());
        QCOMPARE(koniec.count(), 1);
        QCOMPARE(job.outcome(), JobOutcome::Done);
        QCOMPARE(d.zdarzenia,
                 (QStringList{QStringLiteral("rekord 1 zrobione"), QStringLiteral("postęp 1/3"),
                              QStringLiteral("rekord 2 zrobione"), QStringLiteral("postęp 2/3"),
                              QStringLiteral("rekord 3 zrobione"), QStringLiteral("postęp 3/3"),
                              QStringLiteral("koniec ")}));
    }

    void usunieciePodczasPracy()
    {
        // The work runs until it is asked to stop; destroying the job asks and waits for it.
        std::atomic<bool> zakonczona{false};
        std::atomic<bool> zaczeta{false};
        auto job = std::make_unique<Job>();
        job->start([&](JobContext &ctx) {
            zaczeta = true;
            while (!ctx.cancelled())
                QThread::msleep(1);
            ctx.add(QStringLiteral("x"), QStringLiteral("po przerwaniu"));
            zakonczona = true;
        });
        QTRY_VERIFY(zaczeta.load());
        job.reset();
        QVERIFY(zakonczona.load());
    }
};

FEDMIR_TEST_GUILESS_MAIN(TestJobs)
#include "test_jobs.moc"
