#pragma once

#include <QReadWriteLock>

#include <condition_variable>
#include <mutex>

// Many readers or one writer. Not re-entrant: a thread that holds it must not take it again,
// not even to read while it writes.
class TvdOptimalMREW
{
public:
    TvdOptimalMREW();
    ~TvdOptimalMREW();
    TvdOptimalMREW(const TvdOptimalMREW &) = delete;
    TvdOptimalMREW &operator=(const TvdOptimalMREW &) = delete;

    void BeginRead();
    void EndRead();
    // Always true: no other writer can slip in between with this lock.
    bool BeginWrite();
    void EndWrite();

private:
    QReadWriteLock fLock;
};

class TvdReadGuard
{
public:
    explicit TvdReadGuard(TvdOptimalMREW &aLock) : fLock(aLock) { fLock.BeginRead(); }
    ~TvdReadGuard() { fLock.EndRead(); }
    TvdReadGuard(const TvdReadGuard &) = delete;
    TvdReadGuard &operator=(const TvdReadGuard &) = delete;

private:
    TvdOptimalMREW &fLock;
};

class TvdWriteGuard
{
public:
    explicit TvdWriteGuard(TvdOptimalMREW &aLock) : fLock(aLock) { fLock.BeginWrite(); }
    ~TvdWriteGuard() { fLock.EndWrite(); }
    TvdWriteGuard(const TvdWriteGuard &) = delete;
    TvdWriteGuard &operator=(const TvdWriteGuard &) = delete;

private:
    TvdOptimalMREW &fLock;
};

// An event a thread waits on. With automatic reset a successful wait clears it again.
class TvdSimpleEvent
{
public:
    explicit TvdSimpleEvent(bool aManualReset);

    void setEvent();
    void resetEvent();
    bool isSet() const;
    // True when the event was set within aTimeoutMs (a negative time waits without limit).
    bool waitFor(qint64 aTimeoutMs);

private:
    const bool fManualReset;
    mutable std::mutex fMutex;
    std::condition_variable fCondition;
    bool fSignaled = false;
};
