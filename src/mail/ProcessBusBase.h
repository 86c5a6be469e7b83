#pragma once

#include "BusClock.h"
#include "TvdSynchro.h"

#include <QObject>
#include <QString>

#include <atomic>
#include <functional>
#include <memory>
#include <mutex>

// The part of the process bus that does not depend on the item type: notifying results,
// the stop signal and the clock. See TProcessBus.
class ProcessBusBase : public QObject
{
    Q_OBJECT

public:
    // The result code of an item that was never processed because the bus was terminated:
    // not a failure, the item is simply still waiting.
    static constexpr int ResultCancelled = -1;

    using ProcessDataProc =
        std::function<void(quint32 aDataId, int aResultCode, const QString &aResultMessage)>;

    explicit ProcessBusBase(const QString &aDebugName, QObject *aParent = nullptr);

    bool InTerminate() const { return fInTerminate.load(); }
    QString DebugName() const { return fDebugName; }

    // Called once per item: on the worker thread, or with UseSafeModeForNotify on the
    // thread of the application object while the worker waits (a terminating bus stops
    // waiting). Besides it, DataProcessed is emitted; connected to an object of the
    // user-interface thread it arrives there queued, never blocking that thread.
    ProcessDataProc OnProcessData() const;
    void setOnProcessData(ProcessDataProc aProc);
    bool UseSafeModeForNotify() const { return fUseSafeModeForNotify.load(); }
    void setUseSafeModeForNotify(bool aValue) { fUseSafeModeForNotify = aValue; }

    // Set before the first item is handed in.
    void setClock(std::shared_ptr<BusClock> aClock);

Q_SIGNALS:
    void dataProcessed(quint32 aDataId, int aResultCode, const QString &aResultMessage);

protected:
    // Every wait of the bus is scaled by this factor.
    int fSlowdownFactor = 5;

    void Notify(quint32 aDataId, int aResultCode, const QString &aResultMessage);
    BusClock &clock() const { return *fClock; }
    // Waits through the clock; false (at once) when the bus is terminating.
    bool waitUnlessTerminated(qint64 aMs) { return fClock->wait(aMs, fStop); }
    // Sleeps aMs of real time unless the bus is terminating.
    void sleepUnlessTerminated(qint64 aMs) { fStop.waitFor(aMs); }

    std::atomic<bool> fInTerminate{false};
    // Set once on termination; every throttle wait and retry pause ends on it.
    TvdSimpleEvent fStop{true};

private:
    QString fDebugName;
    std::atomic<bool> fUseSafeModeForNotify{false};
    mutable std::mutex fProcLock;
    ProcessDataProc fOnProcessData;
    std::shared_ptr<BusClock> fClock;
};
