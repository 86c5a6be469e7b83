#pragma once

#include <QByteArray>
#include <QList>
#include <QString>

#include <functional>

// One SMTP transaction over libcurl: connect, EHLO, STARTTLS, AUTH, MAIL, RCPT, DATA, the
// message, the end of data. The caller decides every option; this file only drives curl and
// watches the dialogue through curl's debug callback, which tells which command a failure
// answered and whether the server already had the whole message.
struct SmtpTransferRequest
{
    enum class Tls {
        None,
        Implicit,
        StartTlsRequired,
        StartTlsOptional
    };

    QString host; // already checked: a host name or an IP address
    int port = 25;
    Tls tls = Tls::None;
    QByteArray caFile;
    bool authenticate = false;
    QByteArray userName;
    QByteArray password;
    QByteArray loginOptions; // "AUTH=…" entries for CURLOPT_LOGIN_OPTIONS
    QByteArray mailFrom;
    QList<QByteArray> recipients;
    QByteArray data; // CRLF lines, not yet dot-stuffed
    int connectTimeoutMs = 10000;
    int readTimeoutMs = 10000;

    // Receives the dialogue with the AUTH exchange left out (aSmtp true) and curl's own status
    // lines (aSmtp false).
    std::function<void(bool aSmtp, const QString &aLine)> log;
};

struct SmtpTransferOutcome
{
    int curlCode = 0; // CURLcode
    QString errorText;
    long osErrno = 0;
    bool tcpConnected = false;
    bool greeted = false;
    // The last complete reply of the server.
    int replyCode = 0;
    QString replyText;
    // The server answered "354" to DATA.
    bool dataAccepted = false;
    // The read callback has handed over the whole message; curl sends the end of data next.
    bool dataEnded = false;
    // A reply came after the whole message was handed over (the end-of-data reply).
    bool replyAfterDataEnd = false;
};

SmtpTransferOutcome runSmtpTransfer(const SmtpTransferRequest &aRequest);

// libcurl's version text and whether it has TLS through OpenSSL.
bool curlHasOpenSsl(QString *aVersionText);
