/*
 * Sends one mail over SMTP with the account copied by AssignAccount(). The SendMessage() overloads
 * hand send() a function that builds the message; send() clears the last result, runs that
 * function and passes the message to internalSend(), which checks the settings, rewrites headers,
 * collects the envelope and runs the transfer. A failed transfer goes through classify(), a thrown
 * error through the handlers in send(), and both end in fail(), which fills the result fields.
 * Those fields describe the latest send only, so they must be read before the next one starts.
 */
#include "TvdSMTPClient.h"

#include "CurlSmtpTransfer.h"
#include "MimeCoding.h"
#include "TvdMailMessage.h"
#include "TvdMimeMessage.h"

#include <QDateTime>
#include <QFile>
#include <QFileInfo>
#include <QRegularExpression>
#include <QUrl>
#include <QUuid>

#include <curl/curl.h>

namespace {

// Where the transfer failed, with the name the log gives the failure.
struct Failure
{
    QString className;
    TSendResult result;
    int code;
    // Holds the server's reply code for reply errors, the system error number for plain socket
    // errors and 0 for the rest.
    quint32 internal;
    QString description;
    // Set for replies from 400 to 499 and for timeouts, but not for a timeout that leaves delivery
    // uncertain.
    bool transient = false;
    bool uncertain = false;
};

TSendResult resultOfReply(int aReplyCode)
{
    switch (aReplyCode) {
    case 451:
    case 550:
        return TSendResult::DestinationAccountNotExist;
    case 535:
    case 554:
        return TSendResult::BadPassword;
    default:
        return TSendResult::SomeError;
    }
}

bool isSocketError(int aCurlCode)
{
    switch (aCurlCode) {
    case CURLE_COULDNT_RESOLVE_HOST:
    case CURLE_COULDNT_RESOLVE_PROXY:
    case CURLE_COULDNT_CONNECT:
    case CURLE_SEND_ERROR:
    case CURLE_RECV_ERROR:
    case CURLE_GOT_NOTHING:
        return true;
    default:
        return false;
    }
}

bool isTlsError(int aCurlCode)
{
    switch (aCurlCode) {
    case CURLE_SSL_CONNECT_ERROR:
    case CURLE_PEER_FAILED_VERIFICATION:
    case CURLE_SSL_CERTPROBLEM:
    case CURLE_SSL_CIPHER:
    case CURLE_SSL_CACERT_BADFILE:
    case CURLE_SSL_ENGINE_NOTFOUND:
    case CURLE_SSL_ENGINE_SETFAILED:
    case CURLE_SSL_ENGINE_INITFAILED:
    case CURLE_SSL_ISSUER_ERROR:
    case CURLE_SSL_CRL_BADFILE:
    case CURLE_SSL_PINNEDPUBKEYNOTMATCH:
    case CURLE_SSL_INVALIDCERTSTATUS:
    case CURLE_SSL_SHUTDOWN_FAILED:
        return true;
    default:
        return false;
    }
}

// Tests run in a fixed order and the first match wins. Delivery doubt comes first, then the
// server's own reply, then the curl code. A login refused with 535 is therefore reported from the
// reply, and the CURLE_LOGIN_DENIED branch is reached only when the reply code is below 400.
Failure classify(const SmtpTransferOutcome &o, const IvdSMTPAccountSettings &aSettings)
{
    const bool timedOut = o.curlCode == CURLE_OPERATION_TIMEDOUT;
    // The whole message went out and no reply to the end of data came back: the server may
    // have accepted it. Such a message is never sent again automatically.
    if (o.dataEnded && !o.replyAfterDataEnd) {
        return {
            timedOut ? QStringLiteral("EReadTimeout") : QStringLiteral("ESocketError"),
            timedOut ? TSendResult::ReadTimeout : TSendResult::ConnectionException,
            SmtpResultCode::DeliveryUncertain,
            0,
            QStringLiteral("Serwer otrzymał całą wiadomość, ale nie potwierdził jej przyjęcia (%1). "
                           "Wiadomość mogła zostać dostarczona; nie zostanie wysłana ponownie automatycznie.")
                .arg(o.errorText),
            false,
            true};
    }
    // A reply of 451 gives internal 451 and transient true, while 550 gives transient false. A
    // timeout is left to the branch below even if a reply code is present.
    if (o.replyCode >= 400 && !timedOut) {
        return {QStringLiteral("ESMTPReplyError"),
                resultOfReply(o.replyCode),
                SmtpResultCode::SmtpError,
                quint32(o.replyCode),
                o.replyText.trimmed(),
                o.replyCode < 500};
    }
    if (o.curlCode == CURLE_WEIRD_SERVER_REPLY) {
        return {QStringLiteral("ESMTPReplyError"), TSendResult::GeneralException, SmtpResultCode::SmtpError,
                quint32(qMax(0, o.replyCode)), o.errorText};
    }
    if (timedOut) {
        // A connection or greeting shows that the server was reached, so the wait was for an
        // answer. Without either, the connecting itself ran out of time. Both count as transient.
        if (o.tcpConnected || o.greeted)
            return {QStringLiteral("EReadTimeout"),
                    TSendResult::ReadTimeout,
                    SmtpResultCode::ReadTimeout,
                    0,
                    o.errorText,
                    true};
        return {QStringLiteral("EConnectTimeout"),
                TSendResult::ConnectionTimeout,
                SmtpResultCode::ConnectTimeout,
                0,
                o.errorText,
                true};
    }
    if (isSocketError(o.curlCode)) {
        return {QStringLiteral("ESocketError"), TSendResult::ConnectionException, SmtpResultCode::SocketError,
                quint32(o.osErrno), o.errorText};
    }
    if (o.curlCode == CURLE_USE_SSL_FAILED) {
        // With ExplicitTLS internalSend() demands STARTTLS only when the account authenticates,
        // which is why this text speaks of the password.
        const QString why = aSettings.TLSMode() == TTLSMode::ExplicitTLS
            ? QStringLiteral("Serwer nie oferuje szyfrowania STARTTLS, a konto wymaga "
                             "uwierzytelnienia: hasło nie zostanie wysłane bez szyfrowania.")
            : QStringLiteral("Serwer nie oferuje szyfrowania STARTTLS wymaganego przez konto.");
        return {QStringLiteral("ESMTPError"), TSendResult::ConnectionException, SmtpResultCode::SmtpError, 0,
                why + QStringLiteral(" (") + o.errorText + QStringLiteral(")")};
    }
    if (o.curlCode == CURLE_LOGIN_DENIED) {
        return {QStringLiteral("ESMTPError"), TSendResult::BadLogin, SmtpResultCode::SmtpError, 0,
                QStringLiteral("Serwer nie oferuje żadnej z dozwolonych metod uwierzytelniania (%1).")
                    .arg(o.errorText)};
    }
    if (isTlsError(o.curlCode)) {
        return {
            QStringLiteral("ESMTPError"), TSendResult::ConnectionException, SmtpResultCode::SmtpError, 0,
            QStringLiteral("Nie udało się nawiązać bezpiecznego połączenia z serwerem: %1").arg(o.errorText)};
    }
    return {QStringLiteral("ESMTPError"), TSendResult::ConnectionException, SmtpResultCode::SmtpError, 0,
            o.errorText};
}

bool isValidHost(const QString &aHost)
{
    // A name must begin and end with a letter, digit or underscore and may close with one dot:
    // "smtp.example.com." passes, "-smtp" and "smtp-" do not.
    static const QRegularExpression name(QStringLiteral("^[A-Za-z0-9_]([A-Za-z0-9._-]*[A-Za-z0-9_])?\\.?$"));
    static const QRegularExpression ipv6(QStringLiteral("^[0-9A-Fa-f:.]+$"));
    // A colon marks an IPv6 literal, so "::1" is accepted, while "smtp.example.com:25" fails on
    // letters outside a to f.
    if (aHost.contains(u':'))
        return ipv6.match(aHost).hasMatch();
    return name.match(aHost).hasMatch();
}

QByteArray domainOf(const QString &aAddress)
{
    // The last @ counts, as a quoted local part may hold one too. An address without a domain, or
    // one whose domain has no ACE form, gives "localhost", so the Message-ID still has a
    // right-hand side.
    const qsizetype at = aAddress.lastIndexOf(u'@');
    const QString domain = at >= 0 ? aAddress.mid(at + 1) : QString();
    const QByteArray ace = QUrl::toAce(domain);
    return ace.isEmpty() ? QByteArray("localhost") : ace;
}

} // namespace

TvdSMTPClient::TvdSMTPClient(LogProc aOnLog, TWhatLogs aWhatLogs)
    : fOnLog(std::move(aOnLog)), fWhatLogs(aWhatLogs), fMailAgent(QStringLiteral("Fedmir " FEDMIR_VERSION))
{ }

void TvdSMTPClient::AssignAccount(const IvdSMTPAccountSettings &aSettings)
{
    fSettings.setAuthenticationType(aSettings.AuthenticationType());
    fSettings.setUserName(aSettings.GetUserName());
    fSettings.SetPassword(aSettings.GetPassword());
    fSettings.setSenderEmail(aSettings.SenderEmail());
    fSettings.setSenderName(aSettings.SenderName());
    fSettings.setSmtpHost(aSettings.SMTPHost());
    fSettings.setSenderOrganization(aSettings.SenderOrganization());
    fSettings.setCaFile(aSettings.caFile());
    fSettings.setAuthMechanism(aSettings.authMechanism());
    // With the link off the copied port and mode stay exactly as given.
    fSettings.setLinkedTlsModeAndPort(false);
    // With the link on, port 2525 with ExplicitTLS would end as port 587, because setTlsMode()
    // would overwrite the port just copied.
    fSettings.setSmtpPort(aSettings.SMTPPort());
    fSettings.setTlsMode(aSettings.TLSMode());
    fSettings.setLinkedTlsModeAndPort(aSettings.LinkedTLSModeAndPort());
}

void TvdSMTPClient::setTimeouts(int aConnectTimeoutMs, int aReadTimeoutMs)
{
    fConnectTimeoutMs = qMax(1, aConnectTimeoutMs);
    fReadTimeoutMs = qMax(1, aReadTimeoutMs);
}

bool TvdSMTPClient::SendMessage(const TvdDependedMessageString &aMessage)
{
    // The message is decoded and parsed inside send(), so an exception thrown there meets its
    // handlers. Capturing by reference is enough, since send() calls the function before it
    // returns.
    return send([&aMessage] {
        if (aMessage.IsEmpty())
            throw EvdMailMessageError(QStringLiteral("Message stream is empty!"));
        return TvdMimeMessage::parse(DependedMessage::decode(aMessage));
    });
}

bool TvdSMTPClient::SendMessage(const TvdRawMessageString &aMessage)
{
    return send([&aMessage] {
        if (aMessage.isEmpty())
            throw EvdMailMessageError(QStringLiteral("Message stream is empty!"));
        return TvdMimeMessage::parse(aMessage);
    });
}

bool TvdSMTPClient::SendMessage(IvdMailMessage &aMessage)
{
    return send([&aMessage] { return TvdMimeMessage::parse(aMessage.ExportRawMessage()); });
}

void TvdSMTPClient::resetResult()
{
    // A send that ends without a result of its own must never read as a success.
    fSendResult = TSendResult::SomeError;
    fResultCode = SmtpResultCode::GeneralError;
    fInternalErrorCode = 0;
    fResultDescription.clear();
    // Cleared here because fail() does not touch these flags, and a send that throws would
    // otherwise show those of the one before.
    fDeliveryUncertain = false;
    fTransientFailure = false;
}

// Also records success: internalSend() passes Properly and Ok through it. It leaves the uncertain
// and transient flags alone, so the caller sets those itself.
void TvdSMTPClient::fail(TSendResult aResult, int aCode, quint32 aInternal, const QString &aDescription)
{
    fSendResult = aResult;
    fResultCode = aCode;
    fInternalErrorCode = aInternal;
    fResultDescription = aDescription;
}

bool TvdSMTPClient::send(const std::function<TvdMimeMessage()> &aBuild)
{
    resetResult();
    try {
        // Without TLS the OpenSSL check is not needed. A failed check is only logged and the send
        // goes on.
        if (fSettings.TLSMode() != TTLSMode::NoTLS)
            checkTls();
        // Building comes before the settings check, so with both a bad message and bad settings
        // the message error is the one reported.
        TvdMimeMessage message = aBuild();
        return internalSend(message);
    } catch (const EvdSMTPClientError &e) {
        logAlways(QStringLiteral("SendMessage raised %1 exception: [%2]").arg(e.className(), e.message()));
        fail(TSendResult::SomeError, SmtpResultCode::InvalidSettings, 0, e.message());
    } catch (const EvdMailError &e) {
        logAlways(QStringLiteral("SendMessage raised %1 exception: [%2]").arg(e.className(), e.message()));
        fail(TSendResult::SomeError, SmtpResultCode::InvalidMessage, 0, e.message());
    } catch (const std::exception &e) {
        const QString text = QString::fromUtf8(e.what());
        logAlways(
            QStringLiteral("SendMessage raised %1 exception: [%2]").arg(QStringLiteral("Exception"), text));
        fail(TSendResult::GeneralException, SmtpResultCode::GeneralError, fInternalErrorCode, text);
    }
    return false;
}

void TvdSMTPClient::checkTls()
{
    if (fTlsChecked)
        return;
    QString version;
    if (curlHasOpenSsl(&version)) {
        // Only success is remembered, so a failed check runs again on the next TLS send.
        fTlsChecked = true;
        log(Configuration, QStringLiteral("CheckSSL... correct"));
        return;
    }
    log(Configuration, QStringLiteral("[CheckSSL] %1").arg(QStringLiteral("LoadOpenSSLLibrary () failed!")));
    log(Configuration, QStringLiteral("[CheckSSL] %1").arg(version));
}

// Throws at the first setting that fails a test and changes nothing. internalSend() relies on it
// for the host, port and mode, and calls it before touching the message.
void TvdSMTPClient::checkSettings() const
{
    const QString sender = MimeCoding::cleanAddress(fSettings.SenderEmail());
    if (sender.isEmpty())
        throw EvdSMTPClientError(QStringLiteral("Sender e-mail not defined"));
    if (!MimeCoding::isUsableAddress(sender))
        throw EvdSMTPClientError(QStringLiteral("Nieprawidłowy adres e-mail nadawcy: \"%1\".").arg(sender));
    const QString host = fSettings.SMTPHost().trimmed();
    if (host.isEmpty())
        throw EvdSMTPClientError(QStringLiteral("SMTP host not defined"));
    // toAce() gives an empty result for a name it cannot convert, and isValidHost() refuses that
    // too. An IPv6 literal skips the conversion.
    if (!isValidHost(host.contains(u':') ? host : QString::fromLatin1(QUrl::toAce(host))))
        throw EvdSMTPClientError(QStringLiteral("Nieprawidłowa nazwa serwera SMTP: \"%1\".").arg(host));
    if (fSettings.SMTPPort() < 1 || fSettings.SMTPPort() > 65535)
        throw EvdSMTPClientError(
            QStringLiteral("Nieprawidłowy port serwera SMTP: %1.").arg(fSettings.SMTPPort()));
    // Guards against numbers cast to the enum. The test takes NoTLS as the lowest and ExplicitTLS
    // as the highest value, so a mode added outside that span would be refused here.
    const int tls = int(fSettings.TLSMode());
    if (tls < int(TTLSMode::NoTLS) || tls > int(TTLSMode::ExplicitTLS))
        throw EvdSMTPClientError(QStringLiteral("Bad TLS mode"));
    const int auth = int(fSettings.AuthenticationType());
    if (auth < int(TAuthenticationType::NoneAuth) || auth > int(TAuthenticationType::SASLAuth))
        throw EvdSMTPClientError(QStringLiteral("Bad authentication type"));
    if (fSettings.AuthenticationType() != TAuthenticationType::NoneAuth) {
        if (fSettings.GetUserName().isEmpty())
            throw EvdSMTPClientError(QStringLiteral("SMTP user name not defined"));
        if (fSettings.GetPassword().isEmpty())
            throw EvdSMTPClientError(QStringLiteral("SMTP password not defined"));
        // The name is later put behind "AUTH=" in the login options, so a character such as ";"
        // that could start another option is refused.
        static const QRegularExpression mechanism(QStringLiteral("^[A-Za-z0-9_-]+$"));
        if (!fSettings.authMechanism().isEmpty() && !mechanism.match(fSettings.authMechanism()).hasMatch())
            throw EvdSMTPClientError(QStringLiteral("Nieprawidłowa metoda uwierzytelniania: \"%1\".")
                                         .arg(fSettings.authMechanism()));
    }
    if (!fSettings.caFile().isEmpty() && !QFileInfo(fSettings.caFile()).isFile())
        throw EvdSMTPClientError(
            QStringLiteral("Brak pliku urzędów certyfikacji \"%1\".").arg(fSettings.caFile()));
}

// Changes aMessage as it goes: sender headers are replaced and Bcc is dropped, so it must be
// handed a message of its own, not one the caller wants to keep.
bool TvdSMTPClient::internalSend(TvdMimeMessage &aMessage)
{
    checkSettings();
    const bool authenticate = fSettings.AuthenticationType() != TAuthenticationType::NoneAuth;
    const QString sender = MimeCoding::cleanAddress(fSettings.SenderEmail());
    const QString host = fSettings.SMTPHost().trimmed();
    const TRecipient senderRecipient{sender, fSettings.SenderName()};

    SmtpTransferRequest request;
    request.host = host.contains(u':') ? host : QString::fromLatin1(QUrl::toAce(host));
    request.port = fSettings.SMTPPort();
    switch (fSettings.TLSMode()) {
    case TTLSMode::NoTLS:
        request.tls = SmtpTransferRequest::Tls::None;
        break;
    case TTLSMode::ImplicitTLS:
        request.tls = SmtpTransferRequest::Tls::Implicit;
        break;
    case TTLSMode::RequireTLS:
        request.tls = SmtpTransferRequest::Tls::StartTlsRequired;
        break;
    case TTLSMode::ExplicitTLS:
        // Optional STARTTLS may fall back to a clear connection only when no password would
        // travel over it.
        request.tls = authenticate ? SmtpTransferRequest::Tls::StartTlsRequired
                                   : SmtpTransferRequest::Tls::StartTlsOptional;
        break;
    }
    request.caFile = QFile::encodeName(fSettings.caFile());
    request.authenticate = authenticate;
    if (authenticate) {
        request.userName = fSettings.GetUserName().toUtf8();
        request.password = fSettings.GetPassword().toUtf8();
        // A named mechanism wins over the authentication type: "plain" gives "AUTH=PLAIN".
        // Otherwise DefaultAuth limits curl to LOGIN and PLAIN, and "AUTH=*" accepts any
        // mechanism.
        if (!fSettings.authMechanism().isEmpty())
            request.loginOptions = "AUTH=" + fSettings.authMechanism().toUpper().toLatin1();
        else if (fSettings.AuthenticationType() == TAuthenticationType::DefaultAuth)
            request.loginOptions = "AUTH=LOGIN;AUTH=PLAIN";
        else
            request.loginOptions = "AUTH=*";
    }
    request.connectTimeoutMs = fConnectTimeoutMs;
    request.readTimeoutMs = fReadTimeoutMs;

    log(Configuration, QStringLiteral("Host/Port: %1/%2").arg(host).arg(request.port));
    log(Configuration, QStringLiteral("Login: %1").arg(fSettings.GetUserName()));
    log(Configuration, QStringLiteral("Sender: %1").arg(sender));
    log(Configuration, QStringLiteral("TLS Mode: %1").arg(tlsModeName(fSettings.TLSMode())));
    log(Configuration,
        QStringLiteral("Authentication Type: %1%2")
            .arg(authenticationTypeName(fSettings.AuthenticationType()),
                 request.loginOptions.isEmpty()
                     ? QString()
                     : QStringLiteral(" (") + QString::fromLatin1(request.loginOptions) + u')'));

    // Sender headers come from the account.
    const QString organization = MimeCoding::neutralizeHeaderText(fSettings.SenderOrganization()).trimmed();
    // Each prepend goes on top of the one before, so the finished order is From, Reply-To,
    // Organization. An empty organization removes the header, so one that came with the message is
    // not passed on.
    if (organization.isEmpty())
        aMessage.removeHeader("Organization");
    else
        aMessage.prependHeader("Organization", MimeCoding::encodeUnstructured(organization, 14));
    aMessage.prependHeader("Reply-To", MimeCoding::formatAddress(TRecipient{sender, QString()}));
    aMessage.prependHeader("From", MimeCoding::formatAddress(senderRecipient));
    // Only the marker header can ask for a receipt. Any ready-made Disposition-Notification-To
    // goes first, and the marker itself is removed so that it is not sent; the receipt address is
    // the account's sender, whatever the marker held.
    aMessage.removeHeader("Disposition-Notification-To");
    if (aMessage.hasHeader(TvdMailMessage::DispositionNotificationHeader)) {
        aMessage.removeHeader(TvdMailMessage::DispositionNotificationHeader);
        aMessage.setHeader("Disposition-Notification-To", MimeCoding::formatAddress(senderRecipient),
                           "MIME-Version");
    }
    if (!fMailAgent.isEmpty())
        aMessage.setHeader("X-Mailer", MimeCoding::encodeUnstructured(fMailAgent, 10), "MIME-Version");
    // Date and Message-ID are filled in only when missing, so a message that brings its own keeps
    // them when sent again.
    if (!aMessage.hasHeader("Date"))
        aMessage.setHeader("Date", MimeCoding::formatDate(QDateTime::currentDateTime()), "MIME-Version");
    if (!aMessage.hasHeader("Message-ID"))
        aMessage.setHeader("Message-ID",
                           "<" + QUuid::createUuid().toString(QUuid::WithoutBraces).toLatin1() + "@"
                               + domainOf(sender) + ">",
                           "MIME-Version");

    // The envelope: every To, Cc and Bcc address once; the Bcc header itself stays here.
    QStringList recipients;
    for (const char *name : {"To", "Cc", "Bcc"}) {
        for (const TRecipient &r : MimeCoding::parseAddressList(aMessage.headerValue(name))) {
            const QString address = MimeCoding::cleanAddress(r.EmailAddress);
            if (!MimeCoding::isUsableAddress(address))
                throw EvdMailMessageError(QStringLiteral("Nieprawidłowy adres e-mail: \"%1\".").arg(address));
            if (!recipients.contains(address, Qt::CaseInsensitive))
                recipients << address;
        }
    }
    // Must follow the loop, which still needs the Bcc addresses, and precede toBytes(), or the
    // recipients would see them.
    aMessage.removeHeader("Bcc");
    if (recipients.isEmpty())
        throw EvdMailMessageError(QStringLiteral("Wiadomość nie ma adresata."));

    request.mailFrom = sender.toUtf8();
    for (const QString &r : std::as_const(recipients))
        request.recipients << r.toUtf8();
    request.data = MimeCoding::normalizeLineEnds(aMessage.toBytes());
    // Searches the finished bytes, so a reference left in a header or in the body stops the send.
    if (DependedMessage::containsPartReference(request.data))
        throw EvdMailMessageError(QStringLiteral(
            "Wiadomość zawiera nierozwiązane odwołanie do części \"[part:…]\" i nie zostanie wysłana."));

    const int port = request.port;
    request.log = [this, port](bool aSmtp, const QString &aLine) {
        if (aSmtp)
            log(LogSMTP, QStringLiteral("[SMTP:%1] %2").arg(port).arg(aLine));
        else
            log(LogLowLevel, aLine);
    };

    const SmtpTransferOutcome outcome = runSmtpTransfer(request);
    if (outcome.curlCode == CURLE_OK) {
        fail(TSendResult::Properly, SmtpResultCode::Ok, 0, QStringLiteral("OK"));
        const QString subject = MimeCoding::decodeHeaderText(aMessage.headerValue("Subject"));
        // The dots are added whatever the length: "Hello" is logged as "Hello...", and a longer
        // subject is cut to 20 characters.
        log(LogHighLevel,
            QStringLiteral("E-mail \"%1...\" sent to the recipient: %2")
                .arg(subject.left(20), recipients.join(QStringLiteral(", "))));
        return true;
    }
    const Failure f = classify(outcome, fSettings);
    fail(f.result, f.code, f.internal, f.description);
    fDeliveryUncertain = f.uncertain;
    fTransientFailure = f.transient;
    logAlways(QStringLiteral("InternalSend() raised %1 exception: [%2]").arg(f.className, f.description));
    return false;
}

void TvdSMTPClient::log(TWhatLog aKind, const QString &aLine) const
{
    if (fOnLog && fWhatLogs.testFlag(aKind))
        fOnLog(aLine);
}

void TvdSMTPClient::logAlways(const QString &aLine) const
{
    // Skips the fWhatLogs filter, so failures are logged even when every log kind is off.
    if (fOnLog)
        fOnLog(aLine);
}
