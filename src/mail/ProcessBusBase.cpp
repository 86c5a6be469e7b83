/*
 * Delivers the result of a bus item first to an optional callback and then through the
 * dataProcessed signal. The callback runs on the calling thread or, in safe mode, on the
 * application's thread while the caller waits.
 */
#include "ProcessBusBase.h"

#include <QCoreApplication>
#include <QThread>

ProcessBusBase::ProcessBusBase(const QString &aDebugName, QObject *aParent)
    : QObject(aParent), fDebugName(aDebugName), fClock(std::make_shared<RealBusClock>())
{ }

ProcessBusBase::ProcessDataProc ProcessBusBase::OnProcessData() const
{
    std::lock_guard<std::mutex> lock(fProcLock);
    return fOnProcessData;
}

void ProcessBusBase::setOnProcessData(ProcessDataProc aProc)
{
    std::lock_guard<std::mutex> lock(fProcLock);
    fOnProcessData = std::move(aProc);
}

void ProcessBusBase::setClock(std::shared_ptr<BusClock> aClock)
{
    // The pointer is swapped without a lock, so no thread may be using the clock yet; null
    // restores the real one.
    fClock = aClock ? std::move(aClock) : std::make_shared<RealBusClock>();
}

void ProcessBusBase::Notify(quint32 aDataId, int aResultCode, const QString &aResultMessage)
{
    // Works on a copy, so fProcLock is free during the call and the listener may itself call
    // setOnProcessData.
    const ProcessDataProc proc = OnProcessData();
    if (proc) {
        QCoreApplication *app = QCoreApplication::instance();
        if (UseSafeModeForNotify() && app && QThread::currentThread() != app->thread()) {
            // Run the listener on the application's thread and wait for it, but never past
            // the start of a termination: the thread that terminates may be that very thread.
            auto done = std::make_shared<TvdSimpleEvent>(true);
            // The lambda owns copies and shares done, since it may still run after the wait below
            // was abandoned and Notify has returned.
            QMetaObject::invokeMethod(
                app,
                [proc, done, aDataId, aResultCode, aResultMessage] {
                    proc(aDataId, aResultCode, aResultMessage);
                    done->setEvent();
                },
                Qt::QueuedConnection);
            while (!done->waitFor(50)) {
                if (InTerminate())
                    break;
            }
        } else {
            proc(aDataId, aResultCode, aResultMessage);
        }
    }
    Q_EMIT dataProcessed(aDataId, aResultCode, aResultMessage);
}
