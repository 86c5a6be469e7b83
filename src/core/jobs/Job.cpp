#include "Job.h"

#include "core/db/Database.h"
#include "core/failures/FailureReport.h"

#include <QCoreApplication>
#include <QMetaObject>
#include <QMutexLocker>
#include <QThread>
#include <exception>
#include <utility>

#ifdef Q_OS_LINUX
#include <sys/resource.h>
#include <unistd.h>
#endif

namespace {

// On the owner's thread a text is shown at most this often; progress, records and new units
// are shown at once.
constexpr qint64 OdstepSzczegolowMs = 100;

// How often the owner collects what a job on its own thread has reported.
constexpr int OdstepOdbioruMs = 25;

// The window thread comes first: when both want the processor, the work waits. (Qt's thread
// priorities do not reach normal threads on Linux, so the thread's nice value is raised.)
void ustapOknu()
{
#ifdef Q_OS_LINUX
    ::setpriority(PRIO_PROCESS, static_cast<id_t>(::gettid()), 5);
#endif
}

} // namespace

void JobContext::setHeader(const QString &text)
{
    {
        QMutexLocker lock(&m_mutex);
        m_batch.header = text;
    }
    reported(true);
}

void JobContext::setStatus(const QString &text)
{
    {
        QMutexLocker lock(&m_mutex);
        m_batch.status = text;
        m_batch.detail = QString();
    }
    reported(true);
}

void JobContext::setDetail(const QString &text)
{
    {
        QMutexLocker lock(&m_mutex);
        m_batch.detail = text;
    }
    reported(false);
}

void JobContext::setProgress(int done, int total)
{
    {
        QMutexLocker lock(&m_mutex);
        m_batch.progress = std::make_pair(done, total);
    }
    reported(true);
}

void JobContext::add(JobRecord record)
{
    {
        QMutexLocker lock(&m_mutex);
        m_batch.records.append(std::move(record));
    }
    reported(true);
}

bool JobContext::cancelled()
{
    if (!m_cancel.load())
        return false;
    m_cancelSeen.store(true);
    return true;
}

void JobContext::reported(bool urgent)
{
    // A job on its own thread only leaves its reports here; the owner collects them.
    if (!m_onOwnerThread)
        return;
    if (!urgent && m_sinceDelivery.isValid() && m_sinceDelivery.elapsed() < OdstepSzczegolowMs)
        return;
    m_sinceDelivery.start();
    m_owner->deliver(take());
    // The work holds this thread: let the input in that would otherwise wait for its end.
    QCoreApplication::processEvents();
}

JobContext::Batch JobContext::take()
{
    QMutexLocker lock(&m_mutex);
    return std::exchange(m_batch, Batch());
}

std::optional<JobContext::Batch> JobContext::tryTake()
{
    if (!m_mutex.tryLock())
        return std::nullopt;
    Batch batch = std::exchange(m_batch, Batch());
    m_mutex.unlock();
    return batch;
}

Job::Job(QObject *parent) : QObject(parent)
{
    m_collect.setInterval(OdstepOdbioruMs);
    connect(&m_collect, &QTimer::timeout, this, [this] {
        // Never waits for the job's thread: what it is writing now comes with the next round.
        if (std::optional<JobContext::Batch> batch = m_context->tryTake())
            deliver(std::move(*batch));
    });
}

Job::~Job()
{
    if (m_thread) {
        cancel();
        m_thread->wait();
        delete m_thread;
    }
}

void Job::begin(bool onOwnerThread)
{
    Q_ASSERT(!m_running);
    m_running = true;
    m_outcome = JobOutcome::Done;
    m_failure.clear();
    m_failureDetails.clear();
    m_records.clear();
    m_context.reset(new JobContext(this, onOwnerThread));
}

Job::Ending Job::perform(const Work &work, JobContext &context)
{
    // Whatever the work throws ends here: the thread never takes an exception out with it.
    try {
        work(context);
    } catch (...) {
        return {JobOutcome::Failed, describeFailure(std::current_exception())};
    }
    return {context.m_cancelSeen.load() ? JobOutcome::Cancelled : JobOutcome::Done, {}};
}

void Job::start(Work work)
{
    begin(false);
    std::shared_ptr<JobContext> context = m_context;
    m_thread = QThread::create([this, context, work = std::move(work)] {
        ustapOknu();
        const Ending ending = perform(work, *context);
        // The call is dropped with the Job if it is gone by then (its destructor waits for this
        // thread first, so the Job is alive while this runs).
        QMetaObject::invokeMethod(
            this, [this, ending] { end(ending); }, Qt::QueuedConnection);
    });
    m_thread->start();
    m_collect.start();
}

void Job::runHere(Work work)
{
    begin(true);
    end(perform(work, *m_context));
}

void Job::cancel()
{
    if (m_context)
        m_context->m_cancel.store(true);
}

void Job::deliver(JobContext::Batch batch)
{
    if (batch.header)
        Q_EMIT headerChanged(*batch.header);
    if (batch.status)
        Q_EMIT statusChanged(*batch.status);
    if (batch.detail)
        Q_EMIT detailChanged(*batch.detail);
    for (const JobRecord &r : std::as_const(batch.records)) {
        m_records.append(r);
        Q_EMIT recordAdded(r);
    }
    if (batch.progress)
        Q_EMIT progressChanged(batch.progress->first, batch.progress->second);
}

void Job::end(Ending ending)
{
    m_collect.stop();
    if (m_thread) {
        m_thread->wait();
        delete m_thread;
        m_thread = nullptr;
    }
    try {
        deliver(m_context->take());
    } catch (...) {
        // A receiver of the last reports failed: the job still ends, and finished() still comes,
        // so no one waiting for it waits for ever.
        if (ending.outcome != JobOutcome::Failed)
            ending = {JobOutcome::Failed, describeFailure(std::current_exception())};
    }
    m_running = false;
    m_outcome = ending.outcome;
    m_failure = ending.failure.message;
    m_failureDetails = ending.failure.details;
    if (ending.outcome == JobOutcome::Failed)
        logFailure(QStringLiteral("Zadanie w tle"), ending.failure);
    Q_EMIT finished(m_outcome, m_failure);
}

Job::Work withOwnAttachment(const fdb::ConnectParams &params,
                            std::function<void(JobContext &, fdb::Database &)> work)
{
    return [params, work = std::move(work)](JobContext &context) {
        fdb::Database db;
        db.open(params);
        work(context, db);
    };
}
