/*
 * Wraps Qt's reader/writer lock for scoped guards and builds a waitable event from a mutex, a
 * condition variable and a flag. In a ThreadSanitizer build each lock operation is bracketed by a
 * pre and a post annotation; otherwise it is the bare Qt call. The event's flag is touched only
 * under its mutex, so a set that comes before the wait is not lost.
 */
#include "TvdSynchro.h"

#include <chrono>

// Qt's reader/writer lock lives in an uninstrumented library, so a ThreadSanitizer build is
// told about its acquire and release edges here; without them every value it guards would
// be reported as a race.
#if defined(__SANITIZE_THREAD__) && __has_include(<sanitizer/tsan_interface.h>)
#include <sanitizer/tsan_interface.h>
#define FEDMIR_TSAN 1
#endif

TvdOptimalMREW::TvdOptimalMREW()
{
#ifdef FEDMIR_TSAN
    // The object's own address identifies the lock to ThreadSanitizer, so every annotation below
    // has to pass the same pointer.
    __tsan_mutex_create(this, 0);
#endif
}

TvdOptimalMREW::~TvdOptimalMREW()
{
#ifdef FEDMIR_TSAN
    __tsan_mutex_destroy(this, 0);
#endif
}

void TvdOptimalMREW::BeginRead()
{
#ifdef FEDMIR_TSAN
    __tsan_mutex_pre_lock(this, __tsan_mutex_read_lock);
#endif
    fLock.lockForRead();
#ifdef FEDMIR_TSAN
    __tsan_mutex_post_lock(this, __tsan_mutex_read_lock, 0);
#endif
}

void TvdOptimalMREW::EndRead()
{
#ifdef FEDMIR_TSAN
    __tsan_mutex_pre_unlock(this, __tsan_mutex_read_lock);
#endif
    fLock.unlock();
#ifdef FEDMIR_TSAN
    __tsan_mutex_post_unlock(this, __tsan_mutex_read_lock);
#endif
}

bool TvdOptimalMREW::BeginWrite()
{
#ifdef FEDMIR_TSAN
    __tsan_mutex_pre_lock(this, 0);
#endif
    fLock.lockForWrite();
#ifdef FEDMIR_TSAN
    __tsan_mutex_post_lock(this, 0, 0);
#endif
    return true;
}

void TvdOptimalMREW::EndWrite()
{
#ifdef FEDMIR_TSAN
    __tsan_mutex_pre_unlock(this, 0);
#endif
    fLock.unlock();
#ifdef FEDMIR_TSAN
    __tsan_mutex_post_unlock(this, 0);
#endif
}

TvdSimpleEvent::TvdSimpleEvent(bool aManualReset) : fManualReset(aManualReset)
{ }

void TvdSimpleEvent::setEvent()
{
    {
        std::lock_guard<std::mutex> lock(fMutex);
        fSignaled = true;
    }
    // Notifying after the mutex is released spares woken threads from blocking on it at once. With
    // automatic reset all waiters wake, but the first to retake the mutex clears the flag and the
    // others go on waiting.
    fCondition.notify_all();
}

void TvdSimpleEvent::resetEvent()
{
    std::lock_guard<std::mutex> lock(fMutex);
    fSignaled = false;
}

bool TvdSimpleEvent::isSet() const
{
    std::lock_guard<std::mutex> lock(fMutex);
    return fSignaled;
}

bool TvdSimpleEvent::waitFor(qint64 aTimeoutMs)
{
    std::unique_lock<std::mutex> lock(fMutex);
    bool signaled;
    if (aTimeoutMs < 0) {
        fCondition.wait(lock, [this] { return fSignaled; });
        signaled = true;
    } else {
        signaled = fCondition.wait_for(lock, std::chrono::milliseconds(aTimeoutMs),
                                       [this] { return fSignaled; });
    }
    // Still under the mutex, so testing and clearing are one step. A time-out leaves the flag
    // alone.
    if (signaled && !fManualReset)
        fSignaled = false;
    return signaled;
}
