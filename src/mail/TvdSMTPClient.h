#pragma once

#include "SmtpTypes.h"
#include "TvdDependedMessage.h"
#include "TvdSMTPAccountSettings.h"

#include <functional>

class IvdMailMessage;
class TvdMimeMessage;

// Sends one message per connection through the account's SMTP server and classifies the
// outcome (SendResult, ResultCode, InternalErrorCode, ResultDescription). Every send starts
// from a clean result. Used by one thread at a time.
class IvdSMTPClient
{
public:
    using LogProc = std::function<void(const QString &aLine)>;

    virtual ~IvdSMTPClient() = default;

    virtual LogProc OnLog() const = 0;
    virtual int ResultCode() const = 0;
    virtual TSendResult SendResult() const = 0;
    virtual QString ResultDescription() const = 0;
    virtual TWhatLogs WhatLogs() const = 0;
    virtual void setOnLog(LogProc aValue) = 0;
    virtual void setWhatLogs(TWhatLogs aValue) = 0;
    virtual void AssignAccount(const IvdSMTPAccountSettings &aSettings) = 0;
    virtual quint32 InternalErrorCode() const = 0;
    virtual QString MailAgent() const = 0;
    virtual IvdSMTPAccountSettings &SMTPAccountSettings() = 0;
    virtual bool SendMessage(const TvdDependedMessageString &aMessage) = 0;
    virtual bool SendMessage(const TvdRawMessageString &aMessage) = 0;
    virtual bool SendMessage(IvdMailMessage &aMessage) = 0;
    virtual void setMailAgent(const QString &aValue) = 0;

    // The server took the whole message but did not confirm it (time-out or lost connection
    // after the end of data): it may have been delivered and must not be sent again
    // automatically. ResultCode is then SmtpResultCode::DeliveryUncertain.
    virtual bool deliveryUncertain() const = 0;
    // The failure may go away when the same message is sent again later: a time-out or a
    // 4xx reply before the server had the whole message, or a 4xx reply to the end of data.
    virtual bool transientFailure() const = 0;
};

class TvdSMTPClient : public IvdSMTPClient
{
public:
    static constexpr int DefaultTimeoutMs = 10000;

    explicit TvdSMTPClient(LogProc aOnLog = {}, TWhatLogs aWhatLogs = {});

    LogProc OnLog() const override { return fOnLog; }
    int ResultCode() const override { return fResultCode; }
    TSendResult SendResult() const override { return fSendResult; }
    QString ResultDescription() const override { return fResultDescription; }
    TWhatLogs WhatLogs() const override { return fWhatLogs; }
    void setOnLog(LogProc aValue) override { fOnLog = std::move(aValue); }
    void setWhatLogs(TWhatLogs aValue) override { fWhatLogs = aValue; }
    void AssignAccount(const IvdSMTPAccountSettings &aSettings) override;
    quint32 InternalErrorCode() const override { return fInternalErrorCode; }
    QString MailAgent() const override { return fMailAgent; }
    IvdSMTPAccountSettings &SMTPAccountSettings() override { return fSettings; }
    bool SendMessage(const TvdDependedMessageString &aMessage) override;
    bool SendMessage(const TvdRawMessageString &aMessage) override;
    bool SendMessage(IvdMailMessage &aMessage) override;
    void setMailAgent(const QString &aValue) override { fMailAgent = aValue; }
    bool deliveryUncertain() const override { return fDeliveryUncertain; }
    bool transientFailure() const override { return fTransientFailure; }

    // Connect and read time-outs (10 s each by default). curl counts the wait for a reply
    // in whole seconds, so the read time-out is rounded up to a second.
    void setTimeouts(int aConnectTimeoutMs, int aReadTimeoutMs);

private:
    bool send(const std::function<TvdMimeMessage()> &aBuild);
    void resetResult();
    void checkSettings() const;
    void checkTls();
    bool internalSend(TvdMimeMessage &aMessage);
    void fail(TSendResult aResult, int aCode, quint32 aInternal, const QString &aDescription);
    void log(TWhatLog aKind, const QString &aLine) const;
    void logAlways(const QString &aLine) const;

    LogProc fOnLog;
    TWhatLogs fWhatLogs;
    TvdSMTPAccountSettings fSettings;
    QString fMailAgent;
    int fResultCode = 0;
    TSendResult fSendResult = TSendResult::SomeError;
    QString fResultDescription;
    quint32 fInternalErrorCode = 0;
    bool fDeliveryUncertain = false;
    bool fTransientFailure = false;
    bool fTlsChecked = false;
    int fConnectTimeoutMs = DefaultTimeoutMs;
    int fReadTimeoutMs = DefaultTimeoutMs;
};
