/*
 * Runs one SMTP transaction on a curl easy handle and works out from the dialogue how far it got.
 * runSmtpTransfer sets the options and blocks in curl_easy_perform, during which curl passes
 * commands, replies and status text to debugCallback and fetches the message through readCallback.
 * Both callbacks share one TransferState, which points to the request and to the outcome being
 * filled. The curl code, error text and system error are added once curl returns.
 */
#include "CurlSmtpTransfer.h"

#include <curl/curl.h>

#include <mutex>

namespace {

// Lives for one runSmtpTransfer call. Both pointers are borrowed and must be set before curl runs,
// since the callbacks use them unchecked.
struct TransferState
{
    const SmtpTransferRequest *request = nullptr;
    SmtpTransferOutcome *outcome = nullptr;
    qsizetype offset = 0;
    // Set by the AUTH command and cleared by the first complete reply other than 334.
    bool inAuth = false;
    bool replyOpen = false;
    QStringList replyLines;
    QByteArray lastCommand;
};

// Calling an empty std::function throws, so a request without a log has to be caught here.
void log(TransferState &aState, bool aSmtp, const QString &aLine)
{
    if (aState.request->log)
        aState.request->log(aSmtp, aLine);
}

// One callback may bring several lines, and the data has no terminating zero. "A\r\nB\r\n" gives
// "A" and "B".
QList<QByteArray> splitLines(const char *aData, size_t aSize)
{
    QList<QByteArray> out;
    const QByteArray all(aData, qsizetype(aSize));
    for (QByteArray line : all.split('\n')) {
        if (line.endsWith('\r'))
            line.chop(1);
        if (!line.isEmpty())
            out << line;
    }
    return out;
}

void onCommand(TransferState &aState, const QByteArray &aLine)
{
    const QList<QByteArray> words = aLine.split(' ');
    const QByteArray verb = words.value(0).toUpper();
    if (verb == "AUTH") {
        // Neither the credentials nor the challenges ever reach the log: only the mechanism.
        aState.inAuth = true;
        aState.lastCommand = verb;
        log(aState, true,
            QStringLiteral(">> AUTH %1 (dalsza wymiana uwierzytelniania pominięta w logu)")
                .arg(QString::fromLatin1(words.value(1))));
        return;
    }
    // These are the client's answers inside the exchange; taken as commands, they would be logged
    // and would overwrite lastCommand.
    if (aState.inAuth)
        return;
    aState.lastCommand = verb;
    log(aState, true, QStringLiteral(">> ") + QString::fromUtf8(aLine));
}

// Gathers a reply line by line and updates the outcome only at its last line: "250-SIZE" and then
// "250 HELP" give code 250 and text "SIZE HELP".
void onReplyLine(TransferState &aState, const QByteArray &aLine)
{
    SmtpTransferOutcome &o = *aState.outcome;
    bool ok = false;
    const int code = aLine.left(3).toInt(&ok);
    // A hyphen after the code announces more lines; a bare three-digit line also ends the reply.
    const bool last = aLine.size() < 4 || aLine.at(3) != '-';
    if (!aState.replyOpen) {
        aState.replyLines.clear();
        aState.replyOpen = true;
    }
    aState.replyLines << QString::fromUtf8(aLine.mid(4)).trimmed();
    const bool hidden = aState.inAuth && code == 334;
    if (!hidden)
        log(aState, true, QStringLiteral("<< ") + QString::fromUtf8(aLine));
    if (!last)
        return;
    aState.replyOpen = false;
    // curl says QUIT after a failure too; the reply that matters is the one before it.
    if (aState.lastCommand == "QUIT")
        return;
    o.replyCode = ok ? code : 0;
    o.replyText = aState.replyLines.join(u' ').trimmed();
    o.greeted = true;
    // 334 asks for a further step, so the exchange stays open; 235 or 535 ends it, and later
    // commands are logged again.
    if (aState.inAuth && code != 334)
        aState.inAuth = false;
    if (aState.lastCommand == "DATA" && code == 354)
        o.dataAccepted = true;
    // The 354 reply to DATA comes before the message is read, so it cannot set this flag.
    if (o.dataEnded)
        o.replyAfterDataEnd = true;
}

// curl calls this only because CURLOPT_VERBOSE is on; switching that off would leave the reply
// fields of the outcome unfilled.
int debugCallback(CURL *, curl_infotype aType, char *aData, size_t aSize, void *aUser)
{
    TransferState &state = *static_cast<TransferState *>(aUser);
    switch (aType) {
    case CURLINFO_HEADER_OUT:
        for (const QByteArray &line : splitLines(aData, aSize))
            onCommand(state, line);
        break;
    case CURLINFO_HEADER_IN:
        for (const QByteArray &line : splitLines(aData, aSize))
            onReplyLine(state, line);
        break;
    case CURLINFO_TEXT:
        for (const QByteArray &line : splitLines(aData, aSize)) {
            // Relies on the wording of curl's status text; the connect time read after the
            // transfer is a second source for the flag.
            if (line.startsWith("Connected to"))
                state.outcome->tcpConnected = true;
            log(state, false, QStringLiteral("[curl] ") + QString::fromUtf8(line));
        }
        break;
    default:
        // The message itself and the TLS records are not logged.
        break;
    }
    return 0;
}

// Returning 0 tells curl that the message is complete. With 40000 bytes and a 16384-byte buffer
// the calls return 16384, 16384, 7232 and 0, so dataEnded is set one call after the last byte. An
// empty message ends at the first call.
size_t readCallback(char *aBuffer, size_t aSize, size_t aCount, void *aUser)
{
    TransferState &state = *static_cast<TransferState *>(aUser);
    const QByteArray &data = state.request->data;
    const qsizetype left = data.size() - state.offset;
    if (left <= 0) {
        if (!state.outcome->dataEnded)
            log(state, true, QStringLiteral(">> (treść wiadomości, %1 B)").arg(data.size()));
        state.outcome->dataEnded = true;
        return 0;
    }
    const qsizetype n = qMin<qsizetype>(left, qsizetype(aSize * aCount));
    memcpy(aBuffer, data.constData() + state.offset, size_t(n));
    state.offset += n;
    return size_t(n);
}

// Must run before other curl calls; call_once makes threads that start together wait for the one
// initialisation.
void globalInit()
{
    static std::once_flag once;
    std::call_once(once, [] { curl_global_init(CURL_GLOBAL_DEFAULT); });
}

} // namespace

bool curlHasOpenSsl(QString *aVersionText)
{
    globalInit();
    const curl_version_info_data *info = curl_version_info(CURLVERSION_NOW);
    const QString ssl = info && info->ssl_version ? QString::fromLatin1(info->ssl_version) : QString();
    if (aVersionText)
        *aVersionText =
            QStringLiteral("libcurl %1, %2").arg(info ? QString::fromLatin1(info->version) : QString(), ssl);
    return info && (info->features & CURL_VERSION_SSL) && ssl.contains(QLatin1String("OpenSSL"));
}

// Failures come back in the outcome. The error buffer, the recipient list and the state are not
// copied by curl, so they have to outlive the transfer.
SmtpTransferOutcome runSmtpTransfer(const SmtpTransferRequest &aRequest)
{
    globalInit();
    SmtpTransferOutcome outcome;
    TransferState state;
    state.request = &aRequest;
    state.outcome = &outcome;

    CURL *curl = curl_easy_init();
    if (!curl) {
        outcome.curlCode = CURLE_FAILED_INIT;
        outcome.errorText = QStringLiteral("curl_easy_init failed");
        return outcome;
    }
    char errorBuffer[CURL_ERROR_SIZE] = {0};
    curl_slist *recipients = nullptr;
    for (const QByteArray &r : aRequest.recipients)
        recipients = curl_slist_append(recipients, QByteArray("<" + r + ">").constData());

    const bool ipv6 = aRequest.host.contains(u':');
    const QByteArray url = QByteArray(aRequest.tls == SmtpTransferRequest::Tls::Implicit ? "smtps://"
                                                                                         : "smtp://")
        + (ipv6 ? "[" + aRequest.host.toLatin1() + "]" : aRequest.host.toLatin1()) + ":"
        + QByteArray::number(aRequest.port);
    const QByteArray mailFrom = "<" + aRequest.mailFrom + ">";
    // Both options below take whole seconds, so this rounds up: 1500 ms gives 2. The minimum is 1
    // because 0 would switch the low-speed check off.
    const long responseSeconds = qMax(1L, long((aRequest.readTimeoutMs + 999) / 1000));

    curl_easy_setopt(curl, CURLOPT_URL, url.constData());
    curl_easy_setopt(curl, CURLOPT_PROTOCOLS_STR, "smtp,smtps");
    // Keeps curl from using signals for its timeouts, which would disturb a program with several
    // threads.
    curl_easy_setopt(curl, CURLOPT_NOSIGNAL, 1L);
    curl_easy_setopt(curl, CURLOPT_ERRORBUFFER, errorBuffer);
    curl_easy_setopt(curl, CURLOPT_VERBOSE, 1L);
    curl_easy_setopt(curl, CURLOPT_DEBUGFUNCTION, debugCallback);
    curl_easy_setopt(curl, CURLOPT_DEBUGDATA, &state);
    curl_easy_setopt(curl, CURLOPT_MAIL_FROM, mailFrom.constData());
    curl_easy_setopt(curl, CURLOPT_MAIL_RCPT, recipients);
    curl_easy_setopt(curl, CURLOPT_READFUNCTION, readCallback);
    curl_easy_setopt(curl, CURLOPT_READDATA, &state);
    curl_easy_setopt(curl, CURLOPT_UPLOAD, 1L);
    curl_easy_setopt(curl, CURLOPT_CONNECTTIMEOUT_MS, long(aRequest.connectTimeoutMs));
    curl_easy_setopt(curl, CURLOPT_SERVER_RESPONSE_TIMEOUT, responseSeconds);
    // A stalled upload counts as a read timeout too.
    curl_easy_setopt(curl, CURLOPT_LOW_SPEED_LIMIT, 1L);
    curl_easy_setopt(curl, CURLOPT_LOW_SPEED_TIME, responseSeconds);

    switch (aRequest.tls) {
    case SmtpTransferRequest::Tls::None:
        curl_easy_setopt(curl, CURLOPT_USE_SSL, long(CURLUSESSL_NONE));
        break;
    case SmtpTransferRequest::Tls::Implicit:
    case SmtpTransferRequest::Tls::StartTlsRequired:
        // ALL fails the transfer when TLS cannot be had; for Implicit the smtps scheme already
        // encrypts from the first byte.
        curl_easy_setopt(curl, CURLOPT_USE_SSL, long(CURLUSESSL_ALL));
        break;
    case SmtpTransferRequest::Tls::StartTlsOptional:
        // TRY carries on without TLS if the server does not offer STARTTLS.
        curl_easy_setopt(curl, CURLOPT_USE_SSL, long(CURLUSESSL_TRY));
        break;
    }
    // The first option checks the certificate chain, the second that the certificate belongs to
    // the host in the URL.
    curl_easy_setopt(curl, CURLOPT_SSL_VERIFYPEER, 1L);
    curl_easy_setopt(curl, CURLOPT_SSL_VERIFYHOST, 2L);
    curl_easy_setopt(curl, CURLOPT_SSLVERSION, long(CURL_SSLVERSION_TLSv1_2));
    if (!aRequest.caFile.isEmpty())
        curl_easy_setopt(curl, CURLOPT_CAINFO, aRequest.caFile.constData());

    if (aRequest.authenticate) {
        curl_easy_setopt(curl, CURLOPT_USERNAME, aRequest.userName.constData());
        curl_easy_setopt(curl, CURLOPT_PASSWORD, aRequest.password.constData());
        if (!aRequest.loginOptions.isEmpty())
            curl_easy_setopt(curl, CURLOPT_LOGIN_OPTIONS, aRequest.loginOptions.constData());
    }

    const CURLcode code = curl_easy_perform(curl);
    outcome.curlCode = int(code);
    // curl's own buffer is more specific than the general text. Success leaves a text here too, so
    // test curlCode, not errorText.
    outcome.errorText = errorBuffer[0] ? QString::fromUtf8(errorBuffer).trimmed()
                                       : QString::fromUtf8(curl_easy_strerror(code));
    long osErrno = 0;
    curl_easy_getinfo(curl, CURLINFO_OS_ERRNO, &osErrno);
    outcome.osErrno = osErrno;
    curl_off_t connectTime = 0;
    if (curl_easy_getinfo(curl, CURLINFO_CONNECT_TIME_T, &connectTime) == CURLE_OK && connectTime > 0)
        outcome.tcpConnected = true;

    curl_slist_free_all(recipients);
    curl_easy_cleanup(curl);
    return outcome;
}
