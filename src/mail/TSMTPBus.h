#pragma once

#include "TProcessBus.h"
#include "TvdDependedMessage.h"
#include "TvdSMTPClient.h"

#include <memory>

// The bus that sends e-mail through one SMTP account: one worker thread with its own SMTP
// client, so messages go out one at a time in the order handed in.
//
// - Throttle: a message waits until SendNextTimeLimit ms have passed since the previous
//   send began (measured on the bus's clock). Termination ends the wait at once and the
//   message is reported as cancelled.
// - Retries: a failure before the server had the whole message that may pass (time-outs,
//   4xx replies) is retried at most MaxRetries times, after pauses growing from
//   FirstRetryPauseMs (doubling each time). After the server had the whole message nothing
//   is sent again (the result says the delivery is uncertain).
// - Results: OnProcessMessage (message id, result code, result text) and DataProcessed;
//   0 and an empty text for a sent message, otherwise the client's ResultCode and
//   ResultDescription; ResultCancelled for a message the termination left unsent.
class ISMTPBus
{
public:
    virtual ~ISMTPBus() = default;

    virtual ProcessBusBase::ProcessDataProc OnProcessMessage() const = 0;
    virtual void setOnProcessMessage(ProcessBusBase::ProcessDataProc aProc) = 0;
    virtual qint64 MessageCountInProcessing() const = 0;
    virtual IvdSMTPClient *GetSMTPClient() const = 0;
    virtual quint32 SendNextTimeLimit() const = 0;
    virtual void setSendNextTimeLimit(quint32 aValue) = 0;
    virtual bool TestMode() const = 0;
    virtual void setTestMode(bool aValue) = 0;
    virtual bool getUseSafeModeForNotify() const = 0;
    virtual void setUseSafeModeForNotify(bool aValue) = 0;
    virtual bool SendMessage(const TvdDependedMessageString &aMessage, quint32 *aMessageId = nullptr) = 0;
    virtual void Terminate() = 0;
    virtual void ForceTerminate() = 0;
};

class TSMTPBus : public TProcessBus<TvdDependedMessageString>, public ISMTPBus
{
public:
    static constexpr int DefaultMaxRetries = 5;
    static constexpr qint64 DefaultFirstRetryPauseMs = 30000;

    explicit TSMTPBus(std::unique_ptr<IvdSMTPClient> aClient, const QString &aDebugName = QString(),
                      QObject *aParent = nullptr);
    ~TSMTPBus() override;

    ProcessDataProc OnProcessMessage() const override { return OnProcessData(); }
    void setOnProcessMessage(ProcessDataProc aProc) override { setOnProcessData(std::move(aProc)); }
    qint64 MessageCountInProcessing() const override { return DataCountInProcessing(); }
    // The worker thread uses the client between the first message and termination.
    IvdSMTPClient *GetSMTPClient() const override { return fClient.get(); }
    quint32 SendNextTimeLimit() const override { return fSendNextTimeLimit.load(); }
    void setSendNextTimeLimit(quint32 aValue) override { fSendNextTimeLimit = aValue; }
    bool TestMode() const override { return fTestMode.load(); }
    void setTestMode(bool aValue) override { fTestMode = aValue; }
    bool getUseSafeModeForNotify() const override { return UseSafeModeForNotify(); }
    void setUseSafeModeForNotify(bool aValue) override { ProcessBusBase::setUseSafeModeForNotify(aValue); }
    bool SendMessage(const TvdDependedMessageString &aMessage, quint32 *aMessageId = nullptr) override;
    void Terminate() override { TProcessBus::Terminate(true); }
    void ForceTerminate() override { TProcessBus::Terminate(false); }

    // Set before the first message is handed in.
    void setRetryPolicy(int aMaxRetries, qint64 aFirstPauseMs);

protected:
    quint32 DataUniqueId(const TvdDependedMessageString &aData) const override { return aData.hash(); }
    JobResult DoJob(TvdDependedMessageString &aData, int aAttempt) override;
    bool OnJobResultFalse(const TvdDependedMessageString &aData, int aAttempt, const JobResult &aResult,
                          qint64 &aPauseMs) override;
    QString cancelledMessage() const override;

private:
    std::unique_ptr<IvdSMTPClient> fClient;
    std::atomic<quint32> fSendNextTimeLimit{0};
    std::atomic<bool> fTestMode{false};
    int fMaxRetries = DefaultMaxRetries;
    qint64 fFirstRetryPauseMs = DefaultFirstRetryPauseMs;
    // Worker-thread state.
    qint64 fPreviousSendTime = 0;
    bool fSentBefore = false;
    TvdRawMessageString fResolved; // the current message with its parts put back
    bool fResolveFailed = false;
    bool fTestFailure = false;
};
