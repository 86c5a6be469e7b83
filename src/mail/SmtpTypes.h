#pragma once

#include <QFlags>
#include <QString>
#include <stdexcept>

// Enumerations of the mail layer. TTLSMode and TAuthenticationType are stored in the
// database by ordinal (MAIL_KONTASMTP), so the order of their values must not change.

enum class TTLSMode {
    NoTLS = 0,
    ImplicitTLS = 1,
    RequireTLS = 2,
    ExplicitTLS = 3
};

enum class TAuthenticationType {
    NoneAuth = 0,
    DefaultAuth = 1,
    SASLAuth = 2
};

enum TWhatLog {
    LogHighLevel = 0x1, // one line per message sent
    LogSMTP = 0x2, // the SMTP dialogue (commands and replies, never the AUTH exchange)
    LogLowLevel = 0x4, // the transport's own status lines
    Configuration = 0x8, // the account configuration and the TLS library check
};
Q_DECLARE_FLAGS(TWhatLogs, TWhatLog)
Q_DECLARE_OPERATORS_FOR_FLAGS(TWhatLogs)

enum class TSendResult {
    Properly,
    SomeError,
    ReadTimeout,
    ConnectionException,
    GeneralException,
    ConnectionTimeout,
    BadLogin,
    BadPassword,
    DestinationAccountNotExist,
};

enum class TMessagePriority {
    Highest = 0,
    High = 1,
    Normal = 2,
    Low = 3,
    Lowest = 4
};

// Values of TvdSMTPClient::ResultCode (also what the SMTP bus reports for a message).
namespace SmtpResultCode {
constexpr int Ok = 0;
constexpr int ReadTimeout = 2;
constexpr int ConnectTimeout = 3;
// The server took the whole message but its final reply never came: it may have been
// delivered, so it is never sent again automatically.
constexpr int DeliveryUncertain = 4;
constexpr int SmtpError = 10;
// The account settings are incomplete or invalid; nothing was sent.
constexpr int InvalidSettings = 20;
// The message could not be built (missing attachment, unresolved part, bad address).
constexpr int InvalidMessage = 30;
constexpr int SocketError = 100;
constexpr int GeneralError = 1000;
} // namespace SmtpResultCode

QString tlsModeName(TTLSMode aMode);
QString authenticationTypeName(TAuthenticationType aType);
QString sendResultName(TSendResult aResult);

// A failure of the mail layer that the caller turns into a result (settings, message
// building, part references). message() is the text shown to the user.
class EvdMailError : public std::runtime_error
{
public:
    EvdMailError(const QString &aClassName, const QString &aMessage)
        : std::runtime_error(aMessage.toStdString()), fClassName(aClassName), fMessage(aMessage)
    { }
    const QString &className() const { return fClassName; }
    const QString &message() const { return fMessage; }

private:
    QString fClassName;
    QString fMessage;
};

// Invalid account settings or enumeration values of the client.
class EvdSMTPClientError : public EvdMailError
{
public:
    explicit EvdSMTPClientError(const QString &aMessage)
        : EvdMailError(QStringLiteral("EvdSMTPClientError"), aMessage)
    { }
};

// A message that cannot be built or read back.
class EvdMailMessageError : public EvdMailError
{
public:
    explicit EvdMailMessageError(const QString &aMessage)
        : EvdMailError(QStringLiteral("EvdMailMessageError"), aMessage)
    { }
};
