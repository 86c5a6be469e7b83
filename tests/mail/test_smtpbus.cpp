// The process bus and the SMTP bus: order, counts, termination, notification threads,
// throttle and retries. The SMTP bus sends to a real server on 127.0.0.1; time-dependent
// parts run on a clock of the test. Also run under ThreadSanitizer (tests/mail/run-tsan.sh).

#include "SmtpTestSupport.h"
#include "mail/MimePartStore.h"
#include "mail/TSMTPBus.h"
#include "mail/TvdMailMessage.h"
#include "support/TestMain.h"

#include <QTemporaryDir>
#include <QtTest>

#include <thread>

namespace {

// Time that moves only when the bus waits.
class FakeClock : public BusClock
{
public:
    // Called from worker threads and from listeners, hence the atomic value.
    qint64 nowMs() override { return m_now.load(); }
    // Stands in for a real pause: it notes the length, moves the time forward by it and returns at
    // once. With 1000 ms, the time goes from 1000000 to 1001000. True means the pause ran its full
    // length, false that the stop event ended it.
    bool wait(qint64 aMs, TvdSimpleEvent &aStop) override
    {
        // Checked first, so a pause refused because of termination neither appears in waits() nor
        // moves the time.
        if (aStop.isSet())
            return false;
        {
            std::lock_guard<std::mutex> lock(m_lock);
            m_waits << aMs;
        }
        m_now += aMs;
        return true;
    }
    // Returns a copy made under the lock, so a test can go through it while a worker adds more.
    QList<qint64> waits()
    {
        std::lock_guard<std::mutex> lock(m_lock);
        return m_waits;
    }

private:
    std::atomic<qint64> m_now{1000000};
    std::mutex m_lock;
    QList<qint64> m_waits;
};

// One call of the listener, with the thread it ran on. The time is that of the clock given to
// listen(), or 0 when there was none.
struct Notice
{
    quint32 id;
    int code;
    QString message;
    QThread *thread;
    qint64 time;
};

// Collects notifications from any thread.
class Notices
{
public:
    void add(const Notice &aNotice)
    {
        std::lock_guard<std::mutex> lock(m_lock);
        m_list << aNotice;
    }
    QList<Notice> list()
    {
        std::lock_guard<std::mutex> lock(m_lock);
        return m_list;
    }
    // Goes through list() and so takes the lock; tests poll it while workers are still adding.
    int size() { return int(list().size()); }
    // The ids in order of arrival, on which the order tests rely.
    QList<quint32> ids()
    {
        QList<quint32> out;
        for (const Notice &n : list())
            out << n.id;
        return out;
    }

private:
    std::mutex m_lock;
    QList<Notice> m_list;
};

// Waits on this thread until `condition` holds (for a thread that has no event loop to spin).
void waitUntil(const std::function<bool()> &condition)
{
    // There is no time limit here: if the condition never holds, the thread calling this does not
    // end and the test that joins it hangs.
    while (!condition())
        std::this_thread::sleep_for(std::chrono::milliseconds(1));
}

// A gate a job can wait at until the test opens it.
class Gate
{
public:
    void open() { m_open.setEvent(); }
    // Called inside a job, and holds the worker there. A test that uses it must call open() before
    // or while the bus waits for that worker, or the shutdown cannot finish.
    void pass()
    {
        // Set before the wait, because the test waits in reached() for this signal before it opens
        // the gate.
        m_reached.setEvent();
        m_open.waitFor(-1);
    }
    // Tells the test that the worker is inside the job, so items added from then on stay queued
    // behind it.
    bool reached(int aMs = 10000) { return m_reached.waitFor(aMs); }

private:
    TvdSimpleEvent m_open{true};
    TvdSimpleEvent m_reached{true};
};

// A bus of plain numbers whose work and retry rule come from the test as functions. The number is
// also the item's id in notifications, and each attempt is recorded, so retries show up as
// repeated numbers in calls().
class TestBus : public TProcessBus<int>
{
public:
    using Job = std::function<JobResult(int aItem, int aAttempt)>;
    using Retry = std::function<bool(int aItem, int aAttempt, qint64 &aPauseMs)>;

    // The workers are added in the body, when the job, the retry rule and the lock already exist;
    // a worker may use them as soon as it gets an item.
    TestBus(Job aJob, Retry aRetry = {}, int aWorkers = 1)
        : TProcessBus(QStringLiteral("test")), m_job(std::move(aJob)), m_retry(std::move(aRetry))
    {
        fSlowdownFactor = 1;
        for (int i = 0; i < aWorkers; ++i)
            AddWorkerThread();
    }
    // The workers have to stop here and not in the base destructor: they call DoJob() and use the
    // members of this class, which are gone by then.
    ~TestBus() override { shutDown(); }

    QList<int> calls()
    {
        std::lock_guard<std::mutex> lock(m_lock);
        return m_calls;
    }

protected:
    quint32 DataUniqueId(const int &aData) const override { return quint32(aData); }
    // The call is noted under the lock, but the job runs outside it. A job held at a Gate would
    // otherwise block calls() and the other workers. Without a job function each item succeeds at
    // once.
    JobResult DoJob(int &aData, int aAttempt) override
    {
        {
            std::lock_guard<std::mutex> lock(m_lock);
            m_calls << aData;
        }
        return m_job ? m_job(aData, aAttempt) : JobResult{true, 0, QString()};
    }
    // Decides whether a failed item is tried again and after what pause. Without a retry rule the
    // answer is no and the failure is final.
    bool OnJobResultFalse(const int &aData, int aAttempt, const JobResult &, qint64 &aPauseMs) override
    {
        return m_retry && m_retry(aData, aAttempt, aPauseMs);
    }

private:
    Job m_job;
    Retry m_retry;
    std::mutex m_lock;
    QList<int> m_calls;
};

// The listener keeps references to the notices and the bare clock pointer, so both must outlive
// the bus. The tests therefore declare them before it.
void listen(ProcessBusBase &aBus, Notices &aNotices, BusClock *aClock = nullptr)
{
    aBus.setOnProcessData([&aNotices, aClock](quint32 aId, int aCode, const QString &aMessage) {
        aNotices.add(Notice{aId, aCode, aMessage, QThread::currentThread(), aClock ? aClock->nowMs() : 0});
    });
}

} // namespace

class TestSmtpBus : public QObject
{
    Q_OBJECT

private:
    QTemporaryDir m_dir;
    // Accepts messages and supports login. Recipient names such as "zajety" or "cisza" select how
    // it answers.
    SmtpTest::SmtpServer m_server;
    // Used only for the connection timeout row of smtpRetriesAreBounded().
    SmtpTest::SmtpServer m_backlog;

    // Makes a client for the local server without TLS. An empty password turns authentication off,
    // and port 0 selects m_server.
    std::unique_ptr<TvdSMTPClient> client(const QString &aPassword = QString(), int aPort = 0)
    {
        auto c = std::make_unique<TvdSMTPClient>();
        IvdSMTPAccountSettings &s = c->SMTPAccountSettings();
        s.setLinkedTlsModeAndPort(false);
        s.setSmtpHost(QStringLiteral("127.0.0.1"));
        s.setSmtpPort(aPort ? aPort : m_server.port());
        s.setTlsMode(TTLSMode::NoTLS);
        s.setAuthenticationType(aPassword.isEmpty() ? TAuthenticationType::NoneAuth
                                                    : TAuthenticationType::DefaultAuth);
        s.setUserName(QString::fromLatin1(SmtpTest::SmtpServer::User));
        s.SetPassword(aPassword);
        s.setSenderEmail(QStringLiteral("szkola@example.test"));
        // The rows for a missing connection and a missing reply in smtpRetriesAreBounded() run
        // into these limits, so larger values make the test slower.
        c->setTimeouts(300, 1000);
        return c;
    }

    // A text-only message has no part references, so it can be sent whatever the part store holds
    // at that time.
    static TvdDependedMessageString message(const QString &aSubject, const QString &aTo)
    {
        TvdMailMessage m;
        m.setSubject(aSubject);
        m.setTextBody(QStringLiteral("Treść: ") + aSubject);
        m.AddRecipient(aTo, QString());
        return m.ExportDependedMessage();
    }

    // Counts the times the server was given this address, refused ones included, which makes it a
    // count of attempts. The comparison yields 1 or 0 and is added directly.
    int rcptCount(const QString &aAddress)
    {
        int n = 0;
        for (const QJsonObject &e : m_server.events(QStringLiteral("rcpt")))
            n += e.value("address").toString() == aAddress;
        return n;
    }

private Q_SLOTS:
    void initTestCase()
    {
        QVERIFY(m_dir.isValid());
        QString error;
        SmtpTest::SmtpServer::Options o;
        o.auth = true;
        QVERIFY2(m_server.start(o, m_dir.filePath(QStringLiteral("serwer")), &error), qPrintable(error));
        SmtpTest::SmtpServer::Options b;
        b.mode = QStringLiteral("backlog");
        QVERIFY2(m_backlog.start(b, m_dir.filePath(QStringLiteral("kolejka")), &error), qPrintable(error));
    }

    // The main server runs for the whole test class, so its recorded events and messages are
    // cleared before each test. Counts then refer to the current test only.
    void init() { m_server.clear(); }

    void orderIsKeptAndEachItemNotifiedOnce_data()
    {
        QTest::addColumn<int>("producers");
        QTest::addColumn<int>("workers");
        QTest::newRow("jeden producent") << 1 << 1;
        QTest::newRow("czterech producentów") << 4 << 1;
        QTest::newRow("czterech producentów, dwa wątki") << 4 << 2;
    }

    // Several threads hand in numbered items at the same time. Each item must be reported exactly
    // once, and a single worker must also keep the order of each producer.
    void orderIsKeptAndEachItemNotifiedOnce()
    {
        QFETCH(int, producers);
        QFETCH(int, workers);
        constexpr int perProducer = 150;
        Notices notices;
        TestBus bus({}, {}, workers);
        listen(bus, notices);
        QCOMPARE(bus.WorkerThreadsCount(), workers);
        std::vector<std::thread> threads;
        for (int p = 0; p < producers; ++p) {
            // p is captured by value because the loop goes on changing it while the threads run.
            // The bus may be captured by reference, as all threads are joined below.
            threads.emplace_back([&bus, p] {
                for (int i = 0; i < perProducer; ++i) {
                    // The thousands hold the producer and the rest its sequence number: item 37 of
                    // producer 2 is 2037. This needs perProducer to stay below 1000.
                    bus.ProcessData(p * 1000 + i);
                    if (i % 37 == 0)
                        std::this_thread::yield();
                }
            });
        }
        for (std::thread &t : threads)
            t.join();
        QTRY_COMPARE_WITH_TIMEOUT(notices.size(), producers * perProducer, 20000);
        QList<quint32> ids = notices.ids();
        // The set drops repeated ids, so one item reported twice while another is missing would
        // make it too small, although the total is right.
        QCOMPARE(QSet<quint32>(ids.begin(), ids.end()).size(), producers * perProducer);
        if (workers == 1) {
            // One worker takes the items in the order each producer handed them in.
            for (int p = 0; p < producers; ++p) {
                int last = -1;
                for (const quint32 id : ids) {
                    if (int(id) / 1000 != p)
                        continue;
                    // Producers may be interleaved, so 0, 1000, 1, 1001 is in order; only the
                    // numbers of one producer have to rise. With two workers a later item may
                    // finish first, so that case is left out.
                    QVERIFY(int(id) > last);
                    last = int(id);
                }
            }
        }
        QCOMPARE(bus.DataCountInProcessing(), 0);
    }

    // The count has to include the item being worked on as well as those still queued: item 1 is
    // held in its job while 2, 3 and 4 wait, which makes four.
    void countCoversEveryStage()
    {
        Gate gate;
        Notices notices;
        TestBus bus([&gate](int aItem, int) {
            if (aItem == 1)
                gate.pass();
            return TestBus::JobResult{true, 0, QString()};
        });
        listen(bus, notices);
        bus.ProcessData(1);
        QVERIFY(gate.reached());
        for (int i = 2; i <= 4; ++i)
            bus.ProcessData(i);
        QCOMPARE(bus.DataCountInProcessing(), 4);
        gate.open();
        QTRY_COMPARE(notices.size(), 4);
        QTRY_COMPARE(bus.DataCountInProcessing(), 0);
    }

    void terminationNotifiesEachPendingItemOnce_data()
    {
        QTest::addColumn<bool>("forced");
        QTest::newRow("z czekaniem") << false;
        QTest::newRow("wymuszone") << true;
    }

    // Compares both ways of ending a bus with one item running and three queued. With waiting, all
    // four are done and report 0. When forced, item 1 still finishes with 0 while items 2 to 4
    // report ResultCancelled.
    void terminationNotifiesEachPendingItemOnce()
    {
        QFETCH(bool, forced);
        Gate gate;
        Notices notices;
        auto bus = std::make_unique<TestBus>([&gate](int aItem, int) {
            if (aItem == 1)
                gate.pass();
            return TestBus::JobResult{true, 0, QString()};
        });
        listen(*bus, notices);
        bus->ProcessData(1);
        QVERIFY(gate.reached());
        for (int i = 2; i <= 4; ++i)
            QVERIFY(bus->ProcessData(i));
        if (forced) {
            // Must come before the gate opens; otherwise the worker could finish item 1 and take
            // item 2 before the termination begins.
            bus->Terminate(false);
            gate.open();
        } else {
            // Terminate waits until a worker has taken every item; the worker is held by item 1
            // until the termination has begun.
            std::thread terminator([&bus] { bus->Terminate(true); });
            // Terminate(true) blocks its own thread, so this one watches for the moment the
            // termination has started and only then releases the worker.
            QTRY_VERIFY(bus->InTerminate());
            gate.open();
            terminator.join();
        }
        QVERIFY(bus->InTerminate());
        // A terminated bus refuses new items and sends no notification for them, so the total
        // stays at four.
        QVERIFY(!bus->ProcessData(5));
        QTRY_COMPARE(notices.size(), 4);
        // The bus is destroyed before the list is read, so a second notification sent by the
        // destructor would be counted too.
        bus.reset();
        const QList<Notice> list = notices.list();
        QCOMPARE(list.size(), 4);
        for (int i = 0; i < 4; ++i) {
            QCOMPARE(int(list[i].id), i + 1);
            const int expected = (forced && i > 0) ? ProcessBusBase::ResultCancelled : 0;
            QCOMPARE(list[i].code, expected);
        }
    }

    // Destruction without a call of Terminate() acts like a forced end: the running item finishes
    // and the queued ones are cancelled, each with its own notification.
    void destroyingARunningBusCancelsTheRest()
    {
        Gate gate;
        Notices notices;
        auto bus = std::make_unique<TestBus>([&gate](int aItem, int) {
            if (aItem == 1)
                gate.pass();
            return TestBus::JobResult{true, 0, QString()};
        });
        listen(*bus, notices);
        bus->ProcessData(1);
        QVERIFY(gate.reached());
        bus->ProcessData(2);
        bus->ProcessData(3);
        // The worker is held by item 1 until the destructor has begun the termination.
        TestBus *terminated = bus.get();
        std::thread opener([&gate, terminated] {
            waitUntil([terminated] { return terminated->InTerminate(); });
            gate.open();
        });
        bus.reset();
        opener.join();
        const QList<Notice> list = notices.list();
        QCOMPARE(list.size(), 3);
        QCOMPARE(list[0].code, 0);
        QCOMPARE(list[1].code, ProcessBusBase::ResultCancelled);
        QCOMPARE(list[2].code, ProcessBusBase::ResultCancelled);
    }

    // Attempts are counted from 0. In the first part attempts 0 and 1 fail with code 7 and attempt
    // 2 succeeds, so the listener hears only the final result, 0, and nothing about the failures
    // in between.
    void retryPausesGoThroughTheClockAndEndOnTermination()
    {
        auto clock = std::make_shared<FakeClock>();
        Notices notices;
        TestBus bus(
            [](int, int aAttempt) {
                return TestBus::JobResult{aAttempt >= 2, aAttempt >= 2 ? 0 : 7, QString()};
            },
            [](int, int aAttempt, qint64 &aPause) {
                // Doubles the pause with each attempt: 1000 << 0 is 1000 ms and 1000 << 1 is 2000
                // ms, the two waits expected below.
                aPause = 1000 << aAttempt;
                return true;
            });
        bus.setClock(clock);
        listen(bus, notices);
        bus.ProcessData(1);
        QTRY_COMPARE(notices.size(), 1);
        QCOMPARE(notices.list().first().code, 0);
        QCOMPARE(clock->waits(), (QList<qint64>{1000, 2000}));
        QCOMPARE(bus.calls(), (QList<int>{1, 1, 1}));

        // A pause of a minute on the real clock ends at once when the bus is terminated.
        Notices waiting;
        TestBus stuck(
            [](int, int) {
                return TestBus::JobResult{false, 7, QStringLiteral("błąd")};
            },
            [](int, int, qint64 &aPause) {
                aPause = 60000;
                return true;
            });
        listen(stuck, waiting);
        stuck.ProcessData(1);
        // Once the first attempt is recorded, the bus is about to pause or already pausing, and
        // the termination has to end that pause.
        QTRY_COMPARE(stuck.calls().size(), 1);
        stuck.Terminate(false);
        // QTRY_COMPARE gives up after five seconds by default, so sitting out the minute would
        // fail the test. The item ends as cancelled and not with the code 7 of its last attempt.
        QTRY_COMPARE(waiting.size(), 1);
        QCOMPARE(waiting.list().first().code, ProcessBusBase::ResultCancelled);
    }

    // With safe mode on, the listener has to run on the main thread although the jobs run on a
    // worker. QTRY_COMPARE keeps the event loop running, which the calls need to get through.
    void resultsReachTheMainThread()
    {
        Notices notices;
        QList<QThread *> signalThreads;
        TestBus bus({});
        bus.setUseSafeModeForNotify(true);
        listen(bus, notices);
        // Passing this as the context makes Qt deliver the signal in the thread of the test
        // object, independently of the safe mode for the listener.
        connect(&bus, &ProcessBusBase::dataProcessed, this, [&signalThreads](quint32, int, const QString &) {
            signalThreads << QThread::currentThread();
        });
        for (int i = 1; i <= 5; ++i)
            bus.ProcessData(i);
        QTRY_COMPARE(notices.size(), 5);
        QTRY_COMPARE(signalThreads.size(), 5);
        for (const Notice &n : notices.list())
            QCOMPARE(n.thread, QThread::currentThread());
        for (QThread *t : std::as_const(signalThreads))
            QCOMPARE(t, QThread::currentThread());
    }

    // Both items must be reported even though the bus is destroyed while its worker is waiting for
    // this thread. The destructor has to return with the gate still closed, so it cannot depend on
    // item 2 running its job.
    void terminatingWhileTheListenerWaitsForTheMainThreadDoesNotDeadlock()
    {
        Notices notices;
        Gate gate;
        auto bus = std::make_unique<TestBus>([&gate](int aItem, int) {
            if (aItem == 2)
                gate.pass();
            return TestBus::JobResult{true, 0, QString()};
        });
        bus->setUseSafeModeForNotify(true);
        listen(*bus, notices);
        bus->ProcessData(1);
        bus->ProcessData(2);
        // The worker now waits for the main thread to run the listener of item 1; the main
        // thread, without returning to its event loop, destroys the bus.
        bus.reset();
        // Notifications may still be pending when the bus is gone; this runs the event loop so
        // that they arrive. The notices therefore have to outlive the bus.
        QTRY_COMPARE(notices.size(), 2);
        gate.open();
    }

    // Sends three messages with a required gap of 5000 ms. The gap passes on the fake clock, so
    // the test needs no real seconds for it, and the notices carry bus time because the same clock
    // is given to listen().
    void smtpThrottleKeepsTheGapOnTheBusClock()
    {
        auto clock = std::make_shared<FakeClock>();
        Notices notices;
        TSMTPBus bus(client());
        bus.setClock(clock);
        bus.setSendNextTimeLimit(5000);
        listen(bus, notices, clock.get());
        QList<quint32> ids;
        for (int i = 1; i <= 3; ++i) {
            quint32 id = 0;
            // The id handed back on queueing must be the one in the notification, as callers have
            // no other way to match a result to its message.
            QVERIFY(bus.SendMessage(
                message(QStringLiteral("Wiadomość %1").arg(i), QStringLiteral("rodzic@example.test")), &id));
            ids << id;
        }
        QTRY_COMPARE_WITH_TIMEOUT(notices.size(), 3, 20000);
        const QList<Notice> list = notices.list();
        for (int i = 0; i < 3; ++i) {
            QCOMPARE(list[i].id, ids[i]);
            QCOMPARE(list[i].code, 0);
            if (i > 0)
                QVERIFY(list[i].time - list[i - 1].time >= 5000);
        }
        // The gap is waited for in slices of at most 100 ms, so a full gap of 5000 ms takes at
        // least 50 of them. A slice of zero would not move the time.
        for (const qint64 w : clock->waits())
            QVERIFY(w > 0 && w <= 100);
        const QStringList files = m_server.messages();
        QCOMPARE(files.size(), 3);
        for (int i = 0; i < 3; ++i)
            QCOMPARE(SmtpTest::parseMessage(files[i]).value("subject").toString(),
                     QStringLiteral("Wiadomość %1").arg(i + 1));
    }

    // The attempts column includes the first send, and delivered is the number of messages the
    // server has kept. With two retries allowed, three attempts is the most a row can have.
    void smtpRetriesAreBounded_data()
    {
        QTest::addColumn<QString>("recipient");
        QTest::addColumn<QString>("secret");
        QTest::addColumn<int>("port"); // 0: the server, 1: the full-backlog server
        QTest::addColumn<int>("code");
        QTest::addColumn<int>("attempts");
        QTest::addColumn<int>("delivered");
        // Replies starting with 4 are temporary in SMTP, so the message is tried again; the third
        // attempt is accepted and the earlier refusals are not reported.
        QTest::newRow("451 dwa razy, potem przyjęta")
            << "odrzuc2@example.test" << QString() << 0 << 0 << 3 << 1;
        QTest::newRow("451 zawsze") << "zajety@example.test" << QString() << 0 << 10 << 3 << 0;
        // Replies starting with 5 are permanent, so trying again would only repeat the refusal.
        QTest::newRow("550 bez ponowień") << "nieistnieje@example.test" << QString() << 0 << 10 << 1 << 0;
        QTest::newRow("złe hasło bez ponowień") << "rodzic@example.test"
                                                << "złe" << 0 << 10 << 1 << 0;
        QTest::newRow("limit czasu połączenia") << "rodzic@example.test" << QString() << 1 << 3 << 3 << 0;
        // The server has the whole message but does not confirm it. Sending again could deliver it
        // twice, so there is one attempt, one stored message and a result code of its own.
        QTest::newRow("brak odpowiedzi po całej wiadomości")
            << "cisza@example.test" << QString() << 0 << int(SmtpResultCode::DeliveryUncertain) << 1 << 1;
    }

    // Sends one message under each condition and checks the final code, the number of attempts,
    // the pauses between them and what the server received. However many attempts are made, there
    // is one notification.
    void smtpRetriesAreBounded()
    {
        QFETCH(QString, recipient);
        QFETCH(QString, secret);
        QFETCH(int, port);
        QFETCH(int, code);
        QFETCH(int, attempts);
        QFETCH(int, delivered);
        auto clock = std::make_shared<FakeClock>();
        Notices notices;
        std::atomic<int> sends{0};
        // The port column is only a switch; its value 1 is not used as a port number.
        auto c = client(secret, port ? m_backlog.port() : 0);
        c->setWhatLogs(Configuration);
        c->setOnLog([&sends](const QString &aLine) {
            // The log has one such line for each send, so counting them gives the attempts even
            // when no connection is made. The callback runs on the worker, hence the atomic
            // counter.
            if (aLine.startsWith(QLatin1String("Host/Port:")))
                ++sends;
        });
        TSMTPBus bus(std::move(c));
        bus.setClock(clock);
        // Two retries after the first attempt, with a pause of 1000 ms that doubles each time.
        bus.setRetryPolicy(2, 1000);
        listen(bus, notices);
        QVERIFY(bus.SendMessage(message(QStringLiteral("Ponowienia"), recipient)));
        QTRY_COMPARE_WITH_TIMEOUT(notices.size(), 1, 20000);
        const Notice n = notices.list().first();
        QCOMPARE(n.code, code);
        QCOMPARE(n.message.isEmpty(), code == 0);
        QList<qint64> pauses;
        // There is one pause fewer than attempts: three attempts expect 1000 and 2000, a single
        // attempt expects none.
        for (int i = 1; i < attempts; ++i)
            pauses << (1000 << (i - 1));
        QCOMPARE(clock->waits(), pauses);
        QCOMPARE(sends.load(), attempts);
        // The backlog server and a failed login end the session before a recipient is named, so
        // the count holds only for the other rows.
        if (port == 0 && secret.isEmpty())
            QCOMPARE(rcptCount(recipient), attempts);
        QCOMPARE(int(m_server.messages().size()), delivered);
        QCOMPARE(notices.size(), 1);
    }

    // Uses the real clock with a gap of ten minutes. The first message goes out at once and the
    // second waits for its turn; forced termination has to end that wait within the limit of ten
    // seconds.
    void forcedTerminationEndsTheThrottleWait()
    {
        Notices notices;
        TSMTPBus bus(client());
        bus.setSendNextTimeLimit(600000);
        listen(bus, notices);
        bus.SendMessage(message(QStringLiteral("Pierwsza"), QStringLiteral("rodzic@example.test")));
        bus.SendMessage(message(QStringLiteral("Druga"), QStringLiteral("rodzic@example.test")));
        QTRY_COMPARE_WITH_TIMEOUT(notices.size(), 1, 10000);
        // The message held back by the gap still counts as being processed.
        QCOMPARE(bus.MessageCountInProcessing(), 1);
        bus.ForceTerminate();
        QTRY_COMPARE_WITH_TIMEOUT(notices.size(), 2, 10000);
        QCOMPARE(notices.list().at(0).code, 0);
        QCOMPARE(notices.list().at(1).code, ProcessBusBase::ResultCancelled);
        QCOMPARE(m_server.messages().size(), 1);
        QVERIFY(!bus.SendMessage(
            message(QStringLiteral("Po zakończeniu"), QStringLiteral("rodzic@example.test"))));
    }

    // In test mode the bus reports a mixture of successes and failures without contacting the
    // server. A retry after a failure would add waits, so exactly one wait for each of the 40
    // messages shows that there was none.
    void testModeMixesResultsAndNeverRetries()
    {
        auto clock = std::make_shared<FakeClock>();
        Notices notices;
        TSMTPBus bus(client());
        bus.setClock(clock);
        bus.setTestMode(true);
        listen(bus, notices);
        constexpr int count = 40;
        for (int i = 0; i < count; ++i)
            bus.SendMessage(message(QStringLiteral("Test %1").arg(i), QStringLiteral("rodzic@example.test")));
        QTRY_COMPARE_WITH_TIMEOUT(notices.size(), count, 20000);
        int ok = 0;
        for (const Notice &n : notices.list())
            ok += n.code == 0;
        QVERIFY(ok > 0 && ok < count);
        QCOMPARE(clock->waits().size(), count); // the 200 ms of each send, no retry pause
        QCOMPARE(m_server.messages().size(), 0);
    }

    // Four threads each export and import 25 messages with the same attachment. All 100 refer to
    // one stored part, so a race in the store would show as differing bytes, a wrong part count or
    // a usage count other than zero.
    void partStoreIsSharedBetweenThreads()
    {
        MimePartStore &store = MimePartStore::instance();
        // The store is shared by the whole process, so parts left by earlier tests would spoil the
        // count.
        store.Clear();
        const QString path = m_dir.filePath(QStringLiteral("wspolny.bin"));
        QFile f(path);
        QVERIFY(f.open(QIODevice::WriteOnly));
        f.write(QByteArray(20000, 'w'));
        f.close();
        // Threads only count differences; the check is made on the test's own thread after they
        // have been joined.
        std::atomic<int> mismatches{0};
        std::vector<std::thread> threads;
        for (int t = 0; t < 4; ++t) {
            threads.emplace_back([&, t] {
                for (int i = 0; i < 25; ++i) {
                    TvdMailMessage m;
                    m.setSubject(QStringLiteral("Wątek %1, wiadomość %2").arg(t).arg(i));
                    m.setTextBody(QStringLiteral("Krótko."));
                    m.AddRecipient(QStringLiteral("rodzic@example.test"), QString());
                    m.AddAttachment(path);
                    const TvdRawMessageString raw = m.ExportRawMessage();
                    TvdMailMessage imported;
                    // The export adds one use of the part and the import takes it away again, so
                    // the count returns to zero however the threads interleave.
                    imported.ImportDependedMessage(m.ExportDependedMessage());
                    if (imported.ExportRawMessage() != raw)
                        ++mismatches;
                }
            });
        }
        for (std::thread &t : threads)
            t.join();
        QCOMPARE(mismatches.load(), 0);
        QCOMPARE(store.count(), 1);
        // The searched text "key":" with its quotes has 7 characters, and the key after it has 32.
        // This relies on JSON written without blanks and on the store holding just one part.
        const QString key = QString::fromLatin1(
            store.SavePartStore().mid(store.SavePartStore().indexOf("\"key\":\"") + 7, 32));
        QCOMPARE(store.UsageCount(key), 0);
    }

    // The attachment is far over the inline limit, so the message holds only a reference to it,
    // and clearing the store makes that reference unresolvable before the bus gets the message.
    // The bus must report InvalidMessage once and not offer the recipient to the server.
    void messageWithMissingPartFailsOnce()
    {
        TvdMailMessage m;
        m.setTextBody(QStringLiteral("x"));
        m.AddRecipient(QStringLiteral("rodzic@example.test"), QString());
        const QString path = m_dir.filePath(QStringLiteral("duzy.bin"));
        QFile f(path);
        QVERIFY(f.open(QIODevice::WriteOnly));
        f.write(QByteArray(4000, 'q'));
        f.close();
        m.AddAttachment(path);
        const TvdDependedMessageString depended = m.ExportDependedMessage();
        MimePartStore::instance().Clear();

        Notices notices;
        TSMTPBus bus(client());
        listen(bus, notices);
        bus.SendMessage(depended);
        QTRY_COMPARE(notices.size(), 1);
        QCOMPARE(notices.list().first().code, SmtpResultCode::InvalidMessage);
        QCOMPARE(m_server.events(QStringLiteral("rcpt")).size(), 0);
    }
};

FEDMIR_TEST_GUILESS_MAIN(TestSmtpBus)
#include "test_smtpbus.moc"
