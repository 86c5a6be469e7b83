/*
 * Sends queued mail through one SMTP client on a single worker thread. SendMessage hands the
 * depended message to the base bus; DoJob makes one attempt at it, and OnJobResultFalse decides
 * whether a failed attempt is repeated and after what pause. The two share fResolved,
 * fResolveFailed and fTestFailure without a lock, which relies on there being just one worker.
 */
#include "TSMTPBus.h"

#include <QRandomGenerator>

TSMTPBus::TSMTPBus(std::unique_ptr<IvdSMTPClient> aClient, const QString &aDebugName, QObject *aParent)
    : TProcessBus(aDebugName, aParent), fClient(std::move(aClient))
{
    fSlowdownFactor = 10;
    AddWorkerThread(QThread::NormalPriority);
}

// fClient is destroyed before the base class part, so stopping the worker cannot be left to the
// base destructor.
TSMTPBus::~TSMTPBus()
{
    // The worker uses the client: it must be gone before the client is.
    shutDown();
}

bool TSMTPBus::SendMessage(const TvdDependedMessageString &aMessage, quint32 *aMessageId)
{
    return ProcessData(aMessage, aMessageId);
}

void TSMTPBus::setRetryPolicy(int aMaxRetries, qint64 aFirstPauseMs)
{
    // Negative values become 0; with 0 retries the first failure is final.
    fMaxRetries = qMax(0, aMaxRetries);
    fFirstRetryPauseMs = qMax<qint64>(0, aFirstPauseMs);
}

QString TSMTPBus::cancelledMessage() const
{
    return QStringLiteral("Wysyłka przerwana przed wysłaniem wiadomości; wiadomość nadal czeka na wysłanie.");
}

TSMTPBus::JobResult TSMTPBus::DoJob(TvdDependedMessageString &aData, int aAttempt)
{
    fResolveFailed = false;
    fTestFailure = false;
    if (fSentBefore) {
        for (;;) {
            // The limit is read again on each pass, so a change also reaches a message already
            // waiting. With a limit of 1000 and 950 ms elapsed, the wait is 50 ms.
            const qint64 elapsed = clock().nowMs() - fPreviousSendTime;
            const qint64 limit = qint64(fSendNextTimeLimit.load());
            if (elapsed >= limit)
                break;
            if (!waitUnlessTerminated(qMin<qint64>(100, limit - elapsed)))
                return JobResult{false, ResultCancelled, cancelledMessage(), true};
        }
    }
    if (fTestMode.load()) {
        if (!waitUnlessTerminated(200))
            return JobResult{false, ResultCancelled, cancelledMessage(), true};
        fPreviousSendTime = clock().nowMs();
        fSentBefore = true;
        if (QRandomGenerator::global()->bounded(2) == 0)
            return JobResult{true, SmtpResultCode::Ok, QString()};
        fTestFailure = true;
        return JobResult{false, SmtpResultCode::GeneralError,
                         QStringLiteral("Tryb testowy: losowy błąd wysyłki.")};
    }
    // The parts are taken from the store once per message; a retry sends the same bytes
    // again even if the store has been purged in between.
    if (aAttempt == 0) {
        fResolved.clear();
        try {
            if (aData.IsEmpty())
                throw EvdMailMessageError(QStringLiteral("Message stream is empty!"));
            fResolved = DependedMessage::decode(aData);
        } catch (const EvdMailError &e) {
            fResolveFailed = true;
            return JobResult{false, SmtpResultCode::InvalidMessage, e.message()};
        }
    }
    // Stamped before the send, so the time the send takes counts towards the limit. A message that
    // fails to decode returns earlier and does not delay the next one.
    fPreviousSendTime = clock().nowMs();
    fSentBefore = true;
    if (fClient->SendMessage(fResolved))
        return JobResult{true, SmtpResultCode::Ok, QString()};
    return JobResult{false, fClient->ResultCode(), fClient->ResultDescription()};
}

bool TSMTPBus::OnJobResultFalse(const TvdDependedMessageString &aData, int aAttempt, const JobResult &aResult,
                                qint64 &aPauseMs)
{
    Q_UNUSED(aData);
    Q_UNUSED(aResult);
    // After a test or decode failure the client was not called, so its state would describe an
    // earlier message. fTestFailure still holds if test mode has been switched off since the
    // attempt.
    if (fTestMode.load() || fTestFailure || fResolveFailed)
        return false;
    if (fClient->deliveryUncertain() || !fClient->transientFailure())
        return false;
    if (aAttempt >= fMaxRetries)
        return false;
    // With the default 30000 ms, attempts 0 to 4 give pauses of 30, 60, 120, 240 and 480 seconds.
    aPauseMs = fFirstRetryPauseMs << qMin(aAttempt, 20);
    return true;
}
