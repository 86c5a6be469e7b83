#pragma once

#include "ProcessBusBase.h"

#include <QList>
#include <QThread>

#include <memory>
#include <vector>

// A producer/consumer engine: callers hand items in from any thread (ProcessData), worker
// threads process them one by one in the order handed in, and each item's result is
// notified exactly once (OnProcessData and the DataProcessed signal).
//
// Items pass from the input list to the output list (both guarded by their own reader/
// writer lock, always taken input first) and from there, a whole batch at a time, to a
// worker. Termination:
//  - Terminate(true): no new item is accepted; every item already handed in is still
//    processed, but no wait (throttle, retry pause) is kept: an item that would have to wait
//    is reported as cancelled. Returns when every item has been taken by a worker.
//  - Terminate(false), the forced one: additionally the item being processed is the last;
//    every other one is reported as cancelled (ResultCancelled).
// A derived class must call shutDown() first in its destructor, before its own members
// (those DoJob uses) go away. Destroying a bus that was not terminated terminates it forcibly.
template<typename TData>
class TProcessBus : public ProcessBusBase
{
public:
    struct JobResult
    {
        bool ok = false;
        int code = 0;
        QString message;
        bool cancelled = false;
    };

    explicit TProcessBus(const QString &aDebugName, QObject *aParent = nullptr)
        : ProcessBusBase(aDebugName, aParent)
    { }
    ~TProcessBus() override { shutDown(); }

    // False (and the item dropped, never notified) once the bus is terminating.
    bool ProcessData(const TData &aData, quint32 *aDataId = nullptr)
    {
        const quint32 id = DataUniqueId(aData);
        if (aDataId)
            *aDataId = id;
        TvdWriteGuard input(fInputLock);
        if (fInTerminate.load())
            return false;
        fInput.append(Item{id, aData});
        if (fWaitingForData.load()) {
            TvdWriteGuard output(fOutputLock);
            moveInputToOutput();
            fWaitingForData = false;
            fCanReplace.setEvent();
        }
        return true;
    }

    // Items handed in and not yet notified (an estimate at the moment of reading).
    qint64 DataCountInProcessing() const
    {
        qint64 count = 0;
        {
            std::lock_guard<std::mutex> lock(fWorkersLock);
            for (const auto &w : fWorkers)
                count += w->counter.load();
        }
        {
            TvdReadGuard input(fInputLock);
            count += fInput.size();
        }
        {
            TvdReadGuard output(fOutputLock);
            count += fOutput.size();
        }
        return count;
    }

    int WorkerThreadsCount() const
    {
        std::lock_guard<std::mutex> lock(fWorkersLock);
        return int(fWorkers.size());
    }

    void Terminate(bool aWaitToEnd)
    {
        {
            TvdWriteGuard input(fInputLock);
            const bool first = !fInTerminate.exchange(true);
            if (!aWaitToEnd) {
                // Before the items move on, so that no worker starts a new one.
                std::lock_guard<std::mutex> lock(fWorkersLock);
                for (const auto &w : fWorkers) {
                    w->force = true;
                    w->terminate = true;
                }
            }
            if (first) {
                TvdWriteGuard output(fOutputLock);
                moveInputToOutput();
            }
        }
        fStop.setEvent();
        fCanReplace.setEvent();
        if (aWaitToEnd) {
            while (WorkerThreadsCount() > 0) {
                {
                    TvdReadGuard output(fOutputLock);
                    if (fOutput.isEmpty())
                        break;
                }
                QThread::msleep(fSlowdownFactor * 10);
            }
            std::lock_guard<std::mutex> lock(fWorkersLock);
            for (const auto &w : fWorkers)
                w->terminate = true;
        }
    }

protected:
    virtual quint32 DataUniqueId(const TData &aData) const = 0;
    // One attempt at an item (aAttempt counts from 0).
    virtual JobResult DoJob(TData &aData, int aAttempt) = 0;
    // After a failed attempt: true to try again after aPauseMs. The default never retries.
    virtual bool OnJobResultFalse(const TData &aData, int aAttempt, const JobResult &aResult,
                                  qint64 &aPauseMs)
    {
        Q_UNUSED(aData);
        Q_UNUSED(aAttempt);
        Q_UNUSED(aResult);
        Q_UNUSED(aPauseMs);
        return false;
    }
    // Called after an item has been notified.
    virtual void dataRelease(TData &aData) { Q_UNUSED(aData); }
    // The text notified with ResultCancelled.
    virtual QString cancelledMessage() const
    {
        return QStringLiteral("Anulowano: zadanie nie zostało wykonane.");
    }

    void AddWorkerThread(QThread::Priority aPriority = QThread::NormalPriority)
    {
        auto worker = std::make_unique<Worker>();
        Worker *w = worker.get();
        int index;
        {
            std::lock_guard<std::mutex> lock(fWorkersLock);
            index = int(fWorkers.size());
            fWorkers.push_back(std::move(worker));
        }
        w->thread.reset(QThread::create([this, w] { workerLoop(*w); }));
        w->thread->setObjectName(DebugName() + QLatin1Char('[') + QString::number(index) + QLatin1Char(']'));
        w->thread->start(aPriority);
    }

    // Stops the workers (forcibly unless a termination with waiting was asked for first),
    // waits for their threads and reports every item still waiting as cancelled. Idempotent.
    void shutDown()
    {
        if (fShutDown.exchange(true))
            return;
        if (!fInTerminate.load())
            Terminate(false);
        std::vector<QThread *> threads;
        {
            std::lock_guard<std::mutex> lock(fWorkersLock);
            for (const auto &w : fWorkers) {
                w->terminate = true;
                threads.push_back(w->thread.get());
            }
        }
        for (QThread *t : threads)
            t->wait();
        {
            // Orders everything the workers did before everything that follows, in a way
            // ThreadSanitizer sees (QThread::wait may return without a sync it knows of).
            std::lock_guard<std::mutex> lock(fExitLock);
        }
        cancelWaitingItems();
    }

private:
    struct Item
    {
        quint32 id = 0;
        TData data;
    };

    struct Worker
    {
        std::unique_ptr<QThread> thread;
        std::atomic<quint32> counter{0};
        std::atomic<bool> terminate{false};
        std::atomic<bool> force{false};
    };

    // Both list locks held by the caller, input first.
    void moveInputToOutput()
    {
        if (fOutput.isEmpty())
            fOutput.swap(fInput);
        else
            fOutput.append(std::move(fInput));
        fInput.clear();
    }

    void takeInputIfWaiting()
    {
        {
            TvdReadGuard input(fInputLock);
            if (fInput.isEmpty())
                return;
        }
        TvdWriteGuard input(fInputLock);
        TvdWriteGuard output(fOutputLock);
        if (fWaitingForData.load() && !fInput.isEmpty()) {
            moveInputToOutput();
            fWaitingForData = false;
        }
    }

    QList<Item> getData(Worker &aWorker)
    {
        bool empty;
        {
            TvdReadGuard output(fOutputLock);
            empty = fOutput.isEmpty();
        }
        if (empty && !fInTerminate.load()) {
            fWaitingForData = true;
            fCanReplace.resetEvent();
            // A producer may have appended just before the flag was set.
            takeInputIfWaiting();
            while (fWaitingForData.load() && !fInTerminate.load() && !aWorker.terminate.load()) {
                if (!fCanReplace.waitFor(qint64(fSlowdownFactor) * 200))
                    takeInputIfWaiting();
            }
        }
        QList<Item> batch;
        {
            TvdWriteGuard output(fOutputLock);
            batch.swap(fOutput);
            aWorker.counter = quint32(batch.size());
        }
        return batch;
    }

    void finish(Worker &aWorker, Item &aItem, int aCode, const QString &aMessage)
    {
        Notify(aItem.id, aCode, aMessage);
        dataRelease(aItem.data);
        aWorker.counter.fetch_sub(1);
    }

    void processBatch(Worker &aWorker, QList<Item> &aBatch)
    {
        for (Item &item : aBatch) {
            if (aWorker.force.load()) {
                finish(aWorker, item, ResultCancelled, cancelledMessage());
                continue;
            }
            JobResult result;
            for (int attempt = 0;; ++attempt) {
                result = DoJob(item.data, attempt);
                if (result.ok || result.cancelled)
                    break;
                qint64 pause = 0;
                if (aWorker.force.load() || !OnJobResultFalse(item.data, attempt, result, pause))
                    break;
                if (!waitUnlessTerminated(pause)) {
                    result = JobResult{false, ResultCancelled, cancelledMessage(), true};
                    break;
                }
            }
            if (result.cancelled)
                finish(aWorker, item, ResultCancelled,
                       result.message.isEmpty() ? cancelledMessage() : result.message);
            else
                finish(aWorker, item, result.code, result.message);
        }
        aBatch.clear();
    }

    void cancelList(QList<Item> &aItems)
    {
        for (Item &item : aItems) {
            Notify(item.id, ResultCancelled, cancelledMessage());
            dataRelease(item.data);
        }
        aItems.clear();
    }

    // Items no worker will take any more.
    void cancelWaitingItems()
    {
        QList<Item> left;
        {
            TvdWriteGuard input(fInputLock);
            TvdWriteGuard output(fOutputLock);
            moveInputToOutput();
            left.swap(fOutput);
        }
        cancelList(left);
    }

    void workerLoop(Worker &aWorker)
    {
        sleepUnlessTerminated(qint64(fSlowdownFactor) * 2);
        while (!aWorker.terminate.load()) {
            QList<Item> batch = getData(aWorker);
            if (batch.isEmpty()) {
                if (!aWorker.terminate.load())
                    sleepUnlessTerminated(qint64(fSlowdownFactor) * 40);
                if (fInTerminate.load())
                    QThread::msleep(qMax(1, fSlowdownFactor));
                continue;
            }
            processBatch(aWorker, batch);
        }
        if (aWorker.force.load())
            cancelWaitingItems();
        std::lock_guard<std::mutex> lock(fExitLock);
    }

    mutable TvdOptimalMREW fInputLock;
    mutable TvdOptimalMREW fOutputLock;
    QList<Item> fInput;
    QList<Item> fOutput;
    TvdSimpleEvent fCanReplace{false};
    std::atomic<bool> fWaitingForData{false};
    std::atomic<bool> fShutDown{false};
    mutable std::mutex fWorkersLock;
    std::mutex fExitLock;
    std::vector<std::unique_ptr<Worker>> fWorkers;
};
