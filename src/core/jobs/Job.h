#pragma once

#include "core/failures/FailureReport.h"

#include <QElapsedTimer>
#include <QList>
#include <QMutex>
#include <QObject>
#include <QString>
#include <QTimer>
#include <atomic>
#include <functional>
#include <memory>
#include <optional>

class QThread;

namespace fdb {
class Database;
struct ConnectParams;
} // namespace fdb

// One line of what a job produced about one item: `key` names the item as the job knows it
// (a guardian's key, a file name, an address), `text` says what happened to it.
struct JobRecord
{
    enum class Kind {
        Result,
        Warning,
        Error
    };

    QString key;
    QString text;
    Kind kind = Kind::Result;

    bool operator==(const JobRecord &) const = default;
};

enum class JobOutcome {
    Done, // the work returned without being asked to stop
    Cancelled, // the work saw the stop request and ended early
    Failed, // the work threw; the message says why
};

class Job;

// What the work of a job sees on its thread. Every call is safe from any thread and cheap: the
// reports wait here until the owner collects them (40 times a second), texts and progress
// keeping only their latest value (a busy owner never falls behind a fast job), records all of
// them in the order they were added. The owner hands on the records before the progress, so
// progress reported after a record never arrives first.
class JobContext
{
public:
    // What the job is doing as a whole (a progress window's header).
    void setHeader(const QString &text);
    // The unit of work in hand (a guardian, a file); clears the detail.
    void setStatus(const QString &text);
    // The step within the unit (the entry being computed).
    void setDetail(const QString &text);
    // Units done of all units (total 0: not counted).
    void setProgress(int done, int total);
    void add(JobRecord record);
    void add(const QString &key, const QString &text, JobRecord::Kind kind = JobRecord::Kind::Result)
    {
        add(JobRecord{key, text, kind});
    }

    // Whether the owner asked the job to stop; read between units of work. Once it has been read
    // as true the run counts as cancelled (the work is expected to end without the next unit).
    bool cancelled();

private:
    friend class Job;
    struct Batch
    {
        std::optional<QString> header, status, detail;
        std::optional<std::pair<int, int>> progress;
        QList<JobRecord> records;
        bool empty() const { return !header && !status && !detail && !progress && records.isEmpty(); }
    };
    JobContext(Job *owner, bool onOwnerThread) : m_owner(owner), m_onOwnerThread(onOwnerThread) { }
    // On the owner's thread the reports are handed on at once, with pending input let in.
    void reported(bool urgent);
    Batch take();
    // The owner's collection: nothing when the job's thread is writing a report just now (the
    // window thread never waits for the job's).
    std::optional<Batch> tryTake();

    Job *m_owner;
    const bool m_onOwnerThread;
    std::atomic<bool> m_cancel{false};
    std::atomic<bool> m_cancelSeen{false};
    QMutex m_mutex;
    Batch m_batch;
    QElapsedTimer m_sinceDelivery;
};

// A long piece of work run off the window thread: a function on a worker thread that reports
// through its JobContext. The Job lives on the owner's thread (the window's), collects the
// reports there and hands them on as signals; finished() comes after the last report. The
// worker yields the processor to the window thread. Work that needs the database opens an
// attachment of its own on the worker (withOwnAttachment below): a connection is never shared
// between threads. The Job must not be destroyed from a slot of its own signals.
//
//     auto *job = new Job(this);
//     connect(job, &Job::finished, this, &Window::done);
//     job->start(withOwnAttachment(db.params(), [](JobContext &ctx, fdb::Database &db) { ... }));
class Job : public QObject
{
    Q_OBJECT

public:
    using Work = std::function<void(JobContext &)>;

    explicit Job(QObject *parent = nullptr);
    // Asks a running job to stop and waits for its thread.
    ~Job() override;

    // Runs `work` on a thread of its own; returns at once.
    void start(Work work);
    // Runs `work` on this thread and returns when it is done (for work that must use something of
    // this thread, such as the caller's transaction). Reports are delivered as they come, and
    // pending input is let in with them, so a progress window can still be moved and stopped.
    void runHere(Work work);
    // Asks the work to stop at its next check (JobContext::cancelled).
    void cancel();

    bool isRunning() const { return m_running; }
    // The last run's outcome, failure message and records (complete once finished() was sent).
    // The message is what the user reads (describeFailure: a refusal's own text, a Polish text
    // for a database error); the details are the technical part (the database's message, its
    // SQL code, the statement). A failure is also written to the program log.
    JobOutcome outcome() const { return m_outcome; }
    const QString &failure() const { return m_failure; }
    const QString &failureDetails() const { return m_failureDetails; }
    const QList<JobRecord> &records() const { return m_records; }

Q_SIGNALS:
    void headerChanged(const QString &text);
    void statusChanged(const QString &text);
    // The detail under the status; empty when a new status cleared it.
    void detailChanged(const QString &text);
    void progressChanged(int done, int total);
    void recordAdded(const JobRecord &record);
    // `message` is the failure's text (empty unless Failed).
    void finished(JobOutcome outcome, const QString &message);

private:
    friend class JobContext;
    struct Ending
    {
        JobOutcome outcome = JobOutcome::Done;
        FailureReport failure;
    };
    void begin(bool onOwnerThread);
    void deliver(JobContext::Batch batch);
    void end(Ending ending);
    // Runs the work and gives its outcome and, when it threw, what failed.
    static Ending perform(const Work &work, JobContext &context);

    std::shared_ptr<JobContext> m_context;
    QThread *m_thread = nullptr;
    QTimer m_collect;
    bool m_running = false;
    JobOutcome m_outcome = JobOutcome::Done;
    QString m_failure;
    QString m_failureDetails;
    QList<JobRecord> m_records;
};

// Work that runs in a database: `work` gets an attachment of its own, opened on the job's thread
// with `params` (those of the owner's connection, fdb::Database::params()) and closed after it.
// A failure to attach fails the job with the database's message.
Job::Work withOwnAttachment(const fdb::ConnectParams &params,
                            std::function<void(JobContext &, fdb::Database &)> work);
