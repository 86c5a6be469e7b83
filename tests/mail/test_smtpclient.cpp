// The SMTP client against real servers on 127.0.0.1 (python3-aiosmtpd), with a certificate
// authority made for the test. What the server receives is read back by Python's email
// package.

#include "SmtpTestSupport.h"
#include "mail/MimePartStore.h"
#include "mail/TvdMailMessage.h"
#include "mail/TvdSMTPClient.h"
#include "support/TestMain.h"

#include <QCryptographicHash>
#include <QProcessEnvironment>
#include <QRandomGenerator>
#include <QTemporaryDir>
#include <QtTest>

#include <map>

using SmtpTest::SmtpServer;

namespace {

// Sets the sender for the account settings, the envelope check and the --from option. The
// Message-ID test also relies on its domain part, example.test.
const QString kSender = QStringLiteral("szkola@example.test");
// The letters outside ASCII are deliberate: the name has to be encoded in the From header and must
// decode to the same text.
const QString kSenderName = QStringLiteral("Przedszkole Słoneczko");

// fromUtf16 is called without a length, so it reads up to the terminating zero unit of the
// constant.
QString password()
{
    return QString::fromUtf16(SmtpServer::Password);
}

// Every form in which a password could leak into a log.
QStringList secretForms()
{
    // The password is taken as UTF-8 because these are the bytes that get Base64-encoded for the
    // server.
    const QByteArray pw = password().toUtf8();
    const QByteArray user = SmtpServer::User;
    // Built with an explicit count because a "\0" literal converted to QByteArray would give an
    // empty array, and the separators below would vanish.
    const QByteArray nul(1, '\0');
    // SASL PLAIN joins authorization identity, user and password with NUL bytes. The identity may
    // be left empty, as here, or repeat the user, as in the next form, and the two give different
    // Base64 text.
    const QByteArray plain = nul + user + nul + pw;
    const QByteArray plainWithId = user + nul + user + nul + pw;
    // The Base64 of the bare password is listed as well, because AUTH LOGIN sends the password as
    // a separate Base64 line.
    return {QString::fromUtf8(pw), QString::fromLatin1(pw.toBase64()), QString::fromLatin1(plain.toBase64()),
            QString::fromLatin1(plainWithId.toBase64())};
}

// Returns what follows the first empty line, or an empty array when there is none. For "A: b",
// CRLF, CRLF, "x" the separator is found at 4 and the result starts at 8, which is "x".
QByteArray bodyOf(const QByteArray &aMessage)
{
    const qsizetype i = aMessage.indexOf("\r\n\r\n");
    return i < 0 ? QByteArray() : aMessage.mid(i + 4);
}

} // namespace

// The servers are started once in initTestCase and shared by the test slots, so a test that counts
// messages or events on a server calls clear() on it first. Each client, by contrast, is created
// inside the test that uses it.
class TestSmtpClient : public QObject
{
    Q_OBJECT

private:
    // Holds certificates, server directories and attachment files. It is declared first so that it
    // is destroyed last, after the servers that work inside it.
    QTemporaryDir m_dir;
    SmtpTest::TestPki m_pki;
    // Owns the servers by name. std::map accepts the move-only unique_ptr, which the implicitly
    // shared QMap does not.
    std::map<QString, std::unique_ptr<SmtpServer>> m_servers;
    // Filled at the end of initTestCase and handed out by portOf() under the name "zamknięty",
    // which has no entry in m_servers.
    int m_closedPort = 0;

    // Starts one server in its own subdirectory. QVERIFY2 leaves only this function on failure, so
    // a server that did not start is never registered and server() returns null for its name.
    void startServer(const QString &aName, SmtpServer::Options aOptions)
    {
        auto server = std::make_unique<SmtpServer>();
        QString error;
        QVERIFY2(server->start(aOptions, m_dir.filePath(QStringLiteral("serwer-") + aName), &error),
                 qPrintable(error));
        m_servers[aName] = std::move(server);
    }

    // Returns a pointer that stays owned by the map, or null for an unknown name. The count()
    // check comes first because operator[] would insert an empty entry for that name.
    SmtpServer *server(const QString &aName)
    {
        return m_servers.count(aName) ? m_servers[aName].get() : nullptr;
    }

    // The closed port has to be handled before the lookup, since server() gives null for it. Other
    // names must belong to a server that was started.
    int portOf(const QString &aName)
    {
        if (aName == QStringLiteral("zamknięty"))
            return m_closedPort;
        return server(aName)->port();
    }

    // Fills in a complete account for one of the test servers. The default arguments give the
    // right password and the test authority, so a caller passes them only to make the login or the
    // certificate check fail.
    void configure(TvdSMTPClient &aClient, const QString &aServer, TTLSMode aTls, TAuthenticationType aAuth,
                   const QString &aPassword = password(), bool aCa = true)
    {
        IvdSMTPAccountSettings &s = aClient.SMTPAccountSettings();
        // The link must be off before port and mode are set. With it on, choosing ExplicitTLS
        // after the port could move the port to 587, away from the one the test server listens on.
        s.setLinkedTlsModeAndPort(false);
        s.setSmtpHost(QStringLiteral("127.0.0.1"));
        s.setSmtpPort(portOf(aServer));
        s.setTlsMode(aTls);
        s.setAuthenticationType(aAuth);
        s.setUserName(QString::fromLatin1(SmtpServer::User));
        s.SetPassword(aPassword);
        s.setSenderEmail(kSender);
        s.setSenderName(kSenderName);
        s.setSenderOrganization(QStringLiteral("Przedszkole nr 7 w Łodzi"));
        // Without the file the client has no reason to accept the test authority, and the rows
        // with useCa set to false expect the connection to fail.
        s.setCaFile(aCa ? m_pki.caCert : QString());
        // The rows for the silent server and the full connection queue last until one of these
        // limits runs out, so the values decide how long those rows take.
        aClient.setTimeouts(1000, 1000);
    }

    // The QFile destructor flushes and closes the file on return, so the path handed back names a
    // complete file. Writing the same name again replaces the old content.
    QString writeFile(const QString &aName, const QByteArray &aData)
    {
        const QString path = m_dir.filePath(aName);
        QFile f(path);
        f.open(QIODevice::WriteOnly);
        f.write(aData);
        return path;
    }

    // An empty object stands for a parser failure. The reason is printed here because the caller's
    // comparison would otherwise show only a missing value.
    QJsonObject parsed(const QString &aFile)
    {
        QString error;
        const QJsonObject p = SmtpTest::parseMessage(aFile, &error);
        if (p.isEmpty())
            qWarning() << "parser:" << error;
        return p;
    }

private Q_SLOTS:
    void initTestCase()
    {
        QVERIFY(m_dir.isValid());
        QString error;
        QVERIFY2(m_pki.create(m_dir.path(), &error), qPrintable(error));
        // One Options value is changed step by step and passed on each time, so a setting stays in
        // force for later servers until it is overwritten. For example, auth is set once and also
        // holds for the STARTTLS and implicit TLS servers.
        SmtpServer::Options o;
        o.auth = true;
        startServer(QStringLiteral("zwykły"), o);
        o.mode = QStringLiteral("starttls");
        o.requireStartTls = true;
        o.cert = m_pki.serverCert;
        o.key = m_pki.serverKey;
        startServer(QStringLiteral("starttls"), o);
        // Same behaviour as the previous server but with the other certificate, so that a failure
        // here can be put down to the certificate alone.
        o.cert = m_pki.wrongCert;
        o.key = m_pki.wrongKey;
        startServer(QStringLiteral("obca-nazwa"), o);
        o.mode = QStringLiteral("implicit");
        // Has to be switched off again: with implicit TLS the connection is encrypted from its
        // first byte and the client sends no STARTTLS command.
        o.requireStartTls = false;
        o.cert = m_pki.serverCert;
        o.key = m_pki.serverKey;
        startServer(QStringLiteral("implicit"), o);
        // A fresh value, so that the silent server does not inherit the login and certificate
        // settings collected above.
        SmtpServer::Options silent;
        silent.mode = QStringLiteral("silent");
        startServer(QStringLiteral("milczący"), silent);
        SmtpServer::Options backlog;
        backlog.mode = QStringLiteral("backlog");
        startServer(QStringLiteral("pełna-kolejka"), backlog);
        // Asked for after the servers have taken their ports, so that none of them can end up on
        // the port that is meant to refuse connections.
        m_closedPort = SmtpTest::closedPort();
    }

    // Destroys the servers while the temporary directory still exists, rather than leaving it to
    // the destruction of the test object.
    void cleanupTestCase() { m_servers.clear(); }

    // One row is one send. The last columns hold the expected outcome: result is the category,
    // code is ResultCode() and internal is InternalErrorCode(), which carries the server's reply
    // number where there is one. A wrong password gives BadPassword, 10 and 535.
    void sendIsClassified_data()
    {
        QTest::addColumn<QString>("serverName");
        QTest::addColumn<int>("tls");
        QTest::addColumn<int>("auth");
        QTest::addColumn<QString>("mechanism");
        QTest::addColumn<QString>("secret");
        QTest::addColumn<bool>("useCa");
        QTest::addColumn<QString>("recipient");
        QTest::addColumn<int>("result");
        QTest::addColumn<int>("code");
        QTest::addColumn<int>("internal");
        QTest::addColumn<bool>("delivered");
        QTest::addColumn<QString>("authMechanism"); // expected AUTH seen by the server; "-" none
        QTest::addColumn<QString>("descriptionPart");

        const QString ok = QStringLiteral("rodzic@example.test");
        // Enum values travel through the table as int, so the enum types need no metatype
        // registration. The test casts them back.
        const int noTls = int(TTLSMode::NoTLS), implicit = int(TTLSMode::ImplicitTLS),
                  require = int(TTLSMode::RequireTLS), explicitTls = int(TTLSMode::ExplicitTLS);
        const int none = int(TAuthenticationType::NoneAuth), def = int(TAuthenticationType::DefaultAuth),
                  sasl = int(TAuthenticationType::SASLAuth);
        const int properly = int(TSendResult::Properly);
        const int connEx = int(TSendResult::ConnectionException);
        const QString pw = password();
        // Means "not fixed" in several columns: as mechanism it leaves the choice open, as
        // authMechanism it accepts whichever mechanism the server saw, and as descriptionPart it
        // skips the text check.
        const QString any;

        QTest::newRow("bez szyfrowania, bez logowania")
            << "zwykły" << noTls << none << any << pw << true << ok << properly << 0 << 0 << true << "-"
            << "OK";
        QTest::newRow("bez szyfrowania, logowanie domyślne")
            << "zwykły" << noTls << def << any << pw << true << ok << properly << 0 << 0 << true << "PLAIN"
            << "OK";
        QTest::newRow("SASL PLAIN") << "zwykły" << noTls << sasl << "PLAIN" << pw << true << ok << properly
                                    << 0 << 0 << true << "PLAIN"
                                    << "OK";
        QTest::newRow("SASL LOGIN") << "zwykły" << noTls << sasl << "LOGIN" << pw << true << ok << properly
                                    << 0 << 0 << true << "LOGIN"
                                    << "OK";
        QTest::newRow("SASL wybór serwera") << "zwykły" << noTls << sasl << any << pw << true << ok
                                            << properly << 0 << 0 << true << any << "OK";
        // Here the server does see one AUTH attempt, recorded as not ok, which is why a mechanism
        // is expected although nothing is delivered.
        QTest::newRow("złe hasło 535") << "zwykły" << noTls << def << any << "złe-hasło" << true << ok
                                       << int(TSendResult::BadPassword) << 10 << 535 << false << "PLAIN"
                                       << "Authentication credentials invalid";
        // The client gives up before sending AUTH: the server records no attempt, and the internal
        // code is 0 because no reply of the server caused the failure.
        QTest::newRow("mechanizm, którego serwer nie oferuje")
            << "zwykły" << noTls << sasl << "CRAM-MD5" << pw << true << ok << int(TSendResult::BadLogin) << 10
            << 0 << false << "-"
            << "uwierzytelniania";
        QTest::newRow("adresat nie istnieje 550")
            << "zwykły" << noTls << none << any << pw << true << "nieistnieje@example.test"
            << int(TSendResult::DestinationAccountNotExist) << 10 << 550 << false << "-"
            << "User unknown";
        // A temporary 451 falls into the same category as the permanent 550 above. Only the
        // internal code tells the two apart.
        QTest::newRow("skrzynka zajęta 451")
            << "zwykły" << noTls << none << any << pw << true << "zajety@example.test"
            << int(TSendResult::DestinationAccountNotExist) << 10 << 451 << false << "-"
            << "try again later";
        QTest::newRow("STARTTLS wymagany") << "starttls" << require << def << any << pw << true << ok
                                           << properly << 0 << 0 << true << "PLAIN"
                                           << "OK";
        QTest::newRow("STARTTLS opcjonalny") << "starttls" << explicitTls << def << any << pw << true << ok
                                             << properly << 0 << 0 << true << "PLAIN"
                                             << "OK";
        // The handshake fails before the login, so the expected "-" also proves that the password
        // was not sent to a server whose certificate could not be verified.
        QTest::newRow("STARTTLS bez pliku urzędu certyfikacji")
            << "starttls" << explicitTls << def << any << pw << false << ok << connEx << 10 << 0 << false
            << "-"
            << "bezpiecznego połączenia";
        QTest::newRow("TLS od początku") << "implicit" << implicit << def << any << pw << true << ok
                                         << properly << 0 << 0 << true << "PLAIN"
                                         << "OK";
        QTest::newRow("TLS od początku bez pliku urzędu certyfikacji")
            << "implicit" << implicit << def << any << pw << false << ok << connEx << 10 << 0 << false << "-"
            << "bezpiecznego połączenia";
        // The authority file is given here, so the refusal comes from the name in the certificate
        // and not from an unknown issuer.
        QTest::newRow("certyfikat na inną nazwę") << "obca-nazwa" << explicitTls << def << any << pw << true
                                                  << ok << connEx << 10 << 0 << false << "-"
                                                  << "bezpiecznego połączenia";
        // ExplicitTLS falls back to an unencrypted session only when there is no login. With a
        // password to protect, a server that lacks STARTTLS is refused; the next row sends the
        // same mail without a login and succeeds.
        QTest::newRow("brak STARTTLS, tryb opcjonalny z hasłem")
            << "zwykły" << explicitTls << def << any << pw << true << ok << connEx << 10 << 0 << false << "-"
            << "STARTTLS";
        QTest::newRow("brak STARTTLS, tryb opcjonalny bez hasła")
            << "zwykły" << explicitTls << none << any << pw << true << ok << properly << 0 << 0 << true << "-"
            << "OK";
        // RequireTLS refuses the same server even without a login, which is the difference from
        // ExplicitTLS.
        QTest::newRow("brak STARTTLS, tryb wymagany")
            << "zwykły" << require << none << any << pw << true << ok << connEx << 10 << 0 << false << "-"
            << "STARTTLS";
        // The refusal comes from the server this time, so its reply 530 shows up as the internal
        // code, unlike the client's own refusals above, which leave 0.
        QTest::newRow("serwer wymaga STARTTLS, konto bez szyfrowania")
            << "starttls" << noTls << none << any << pw << true << ok << int(TSendResult::SomeError) << 10
            << 530 << false << "-"
            << "STARTTLS";
        // Also a ConnectionException, but with code 100 instead of the 10 used for TLS failures,
        // so a caller can tell the two apart by ResultCode().
        QTest::newRow("zamknięty port") << "zamknięty" << noTls << none << any << pw << true << ok << connEx
                                        << 100 << 111 << false << "-" << any;
        // The connection is accepted but no greeting follows, so the read limit runs out. In the
        // next row the connection itself is never completed, which gives ConnectionTimeout and
        // code 3 instead.
        QTest::newRow("serwer, który się nie wita")
            << "milczący" << noTls << none << any << pw << true << ok << int(TSendResult::ReadTimeout) << 2
            << 0 << false << "-" << any;
        QTest::newRow("pełna kolejka połączeń")
            << "pełna-kolejka" << noTls << none << any << pw << true << ok
            << int(TSendResult::ConnectionTimeout) << 3 << 0 << false << "-" << any;
        // Caught by the check of the settings, so the server must see no AUTH and receive no
        // message.
        QTest::newRow("brak hasła") << "zwykły" << noTls << def << any << QString() << true << ok
                                    << int(TSendResult::SomeError) << int(SmtpResultCode::InvalidSettings)
                                    << 0 << false << "-"
                                    << "SMTP password not defined";
    }

    void sendIsClassified()
    {
        QFETCH(QString, serverName);
        QFETCH(int, tls);
        QFETCH(int, auth);
        QFETCH(QString, mechanism);
        QFETCH(QString, secret);
        QFETCH(bool, useCa);
        QFETCH(QString, recipient);
        QFETCH(int, result);
        QFETCH(int, code);
        QFETCH(int, internal);
        QFETCH(bool, delivered);
        QFETCH(QString, authMechanism);
        QFETCH(QString, descriptionPart);

        SmtpServer *srv = server(serverName);
        // The server pointer is null for the closed port, and a server without an existing mail
        // directory has nothing to count. The server-side checks at the end are skipped in those
        // cases.
        const bool records = srv && !srv->maildir().isEmpty() && QDir(srv->maildir()).exists();
        if (records)
            srv->clear();
        // The logger keeps a reference to this list, so it is declared before the client and
        // outlives it.
        QStringList log;
        TvdSMTPClient client([&log](const QString &aLine) { log << aLine; },
                             LogHighLevel | LogSMTP | LogLowLevel | Configuration);
        configure(client, serverName, TTLSMode(tls), TAuthenticationType(auth), secret, useCa);
        // configure() does not set the mechanism, so it is added here. Only the SASL rows name
        // one.
        client.SMTPAccountSettings().setAuthMechanism(mechanism);

        TvdMailMessage message;
        message.setSubject(QStringLiteral("Próba wysyłki"));
        message.setTextBody(QStringLiteral("Treść próbna."));
        message.AddRecipient(recipient, QStringLiteral("Rodzic"));
        const bool sent = client.SendMessage(message);

        const QString joinedLog = log.join(u'\n');
        // The return value and the result category must agree: true goes with Properly and false
        // with the other categories.
        QCOMPARE(sent, result == int(TSendResult::Properly));
        // Names are compared instead of numbers so that a failure prints a readable category.
        QCOMPARE(sendResultName(client.SendResult()), sendResultName(TSendResult(result)));
        QCOMPARE(client.ResultCode(), code);
        QCOMPARE(int(client.InternalErrorCode()), internal);
        // The expected text may stand in the description, where case is ignored, or only in the
        // log, where it must match exactly.
        if (!descriptionPart.isEmpty())
            QVERIFY2(client.ResultDescription().contains(descriptionPart, Qt::CaseInsensitive)
                         || joinedLog.contains(descriptionPart),
                     qPrintable(client.ResultDescription()));
        QVERIFY(!client.ResultDescription().isEmpty());
        // The forms are built from the right password, also in the rows that log in with a wrong
        // or missing one.
        for (const QString &s : secretForms())
            QVERIFY2(!joinedLog.contains(s), "the log holds the password");
        // 334 is the SMTP reply that carries a login challenge, so the log must not show that part
        // of the exchange.
        QVERIFY(!joinedLog.contains(QLatin1String("<< 334")));

        if (records) {
            // The count is taken on the server's side, so a failed send that still delivered
            // something would be noticed.
            QCOMPARE(srv->messages().size(), delivered ? 1 : 0);
            const QList<QJsonObject> auths = srv->events(QStringLiteral("auth"));
            if (authMechanism == QLatin1String("-")) {
                QCOMPARE(auths.size(), 0);
            } else {
                QCOMPARE(auths.size(), 1);
                if (!authMechanism.isEmpty())
                    QCOMPARE(auths.first().value("mechanism").toString(), authMechanism);
                // In the rows that reach AUTH, a rejected login is the only thing that can stop
                // the mail, so the login result equals the send result.
                QCOMPARE(auths.first().value("ok").toBool(), sent);
                // A password travels in the clear only under the plain mode.
                if (tls != int(TTLSMode::NoTLS))
                    QVERIFY(auths.first().value("tls").toBool());
            }
            if (delivered) {
                const QJsonObject envelope = SmtpServer::envelope(srv->messages().first());
                QCOMPARE(envelope.value("mail_from").toString(), kSender);
                // Of the servers that get a delivery in this table, only "zwykły" works without
                // TLS.
                QCOMPARE(envelope.value("tls").toBool(), serverName != QStringLiteral("zwykły"));
            }
        }
    }

    // Sends an HTML message with image, attachment, copy and hidden copy, then a plain text one,
    // and checks both as Python parsed them. In the list of received messages the HTML one is
    // expected at index 0 and the text one at index 1.
    void receivedMessageReadsBackIndependently()
    {
        SmtpServer *srv = server(QStringLiteral("starttls"));
        srv->clear();
        TvdSMTPClient client;
        configure(client, QStringLiteral("starttls"), TTLSMode::ExplicitTLS,
                  TAuthenticationType::DefaultAuth);
        client.setMailAgent(QStringLiteral("program Fedmir 1.0 (test)"));

        // A fixed seed gives the same bytes in each run, so a failure can be repeated.
        QRandomGenerator gen(5);
        QByteArray pdf(120000, Qt::Uninitialized);
        // Values from 0 to 255 make the data truly binary, including NUL, CR, LF and bytes above
        // 127, which an encoding fault would damage.
        for (char &c : pdf)
            c = char(gen.bounded(256));
        QByteArray png(4000, Qt::Uninitialized);
        for (char &c : png)
            c = char(gen.bounded(256));
        const QString subject = QStringLiteral("Rozliczenie finansowe – październik 2024 (Łucja Żółkiewska)");
        // The cid equals the file name under which the image is added below; that is how the HTML
        // finds the picture.
        const QString html = QStringLiteral("<html><body><p>Szanowni Państwo,</p><p>w załączniku rozliczenie."
                                            "</p><img src=\"cid:logo.png\"></body></html>");
        // A line holding a single dot ends the data in SMTP. Unless the client doubles it, the
        // server would cut the message there and the last line would be missing.
        const QString text = QStringLiteral("Dzień dobry,\n.\nkropka w osobnej linii i zażółć gęślą jaźń.\n");

        TvdMailMessage htmlMessage;
        htmlMessage.setSubject(subject);
        htmlMessage.setHtmlBody(html);
        htmlMessage.AddImageToHTMLMessage(writeFile(QStringLiteral("logo.png"), png));
        htmlMessage.AddAttachment(writeFile(QStringLiteral("Rozliczenie październik.pdf"), pdf));
        htmlMessage.AddRecipient(QStringLiteral("rodzic@example.test"), QStringLiteral("Łucja Żółkiewska"));
        htmlMessage.AddCCRecipient(QStringLiteral("kopia@example.test"));
        htmlMessage.AddBCCRecipient(QStringLiteral("ukryta@example.test"));
        htmlMessage.setDispositionNotification(true);
        // Exported before the send to serve as the reference for the received body. The comparison
        // needs both exports of this message to give the same body, part boundaries included.
        const TvdRawMessageString raw = htmlMessage.ExportRawMessage();
        QVERIFY(client.SendMessage(htmlMessage.ExportDependedMessage()));

        TvdMailMessage textMessage;
        textMessage.setSubject(subject);
        textMessage.setTextBody(text);
        textMessage.AddRecipient(QStringLiteral("rodzic@example.test"), QString());
        QVERIFY(client.SendMessage(textMessage));

        const QStringList files = srv->messages();
        QCOMPARE(files.size(), 2);

        const QJsonObject envelope = SmtpServer::envelope(files[0]);
        QStringList rcpt;
        for (const QJsonValue &v : envelope.value("rcpt_tos").toArray())
            rcpt << v.toString();
        // Sorted because the order of the recipients is not under test. The hidden recipient must
        // appear here in the envelope, while the checks below make sure it is absent from the
        // message itself.
        rcpt.sort();
        QCOMPARE(rcpt,
                 (QStringList{QStringLiteral("kopia@example.test"), QStringLiteral("rodzic@example.test"),
                              QStringLiteral("ukryta@example.test")}));

        QFile f(files[0]);
        QVERIFY(f.open(QIODevice::ReadOnly));
        const QByteArray received = f.readAll();
        // The body travels byte for byte (dot-stuffing undone by the server); the data ends
        // with the line break of its last line.
        QCOMPARE(bodyOf(received), bodyOf(raw) + "\r\n");

        const QJsonObject p = parsed(files[0]);
        QCOMPARE(p.value("defects").toArray(), QJsonArray());
        QCOMPARE(p.value("subject").toString(), subject);
        // Line ends arrive as CRLF while the source text uses LF, so they are made equal before
        // comparing.
        QCOMPARE(p.value("html").toString().replace(QLatin1String("\r\n"), QLatin1String("\n")), html);
        const QStringList names = SmtpTest::headerNames(p);
        QVERIFY(!names.contains(QStringLiteral("Bcc"), Qt::CaseInsensitive));
        QVERIFY(!names.contains(QStringLiteral("DispositionNotificationHeader"), Qt::CaseInsensitive));
        // fromLatin1 maps each byte to one character, so the search covers the whole raw message,
        // headers and body, whatever their encoding.
        QVERIFY(!QString::fromLatin1(received).contains(QLatin1String("ukryta@example.test")));
        QCOMPARE(SmtpTest::headerValue(p, QStringLiteral("Disposition-Notification-To")),
                 kSenderName + QStringLiteral(" <") + kSender + u'>');
        QCOMPARE(SmtpTest::headerValue(p, QStringLiteral("From")),
                 kSenderName + QStringLiteral(" <") + kSender + u'>');
        // Unlike From, this header carries the bare address without the display name.
        QCOMPARE(SmtpTest::headerValue(p, QStringLiteral("Reply-To")), kSender);
        QCOMPARE(SmtpTest::headerValue(p, QStringLiteral("Organization")),
                 QStringLiteral("Przedszkole nr 7 w Łodzi"));
        QCOMPARE(SmtpTest::headerValue(p, QStringLiteral("X-Mailer")),
                 QStringLiteral("program Fedmir 1.0 (test)"));
        // The part after the @ is the domain of the sender's address, not the name of the machine
        // that runs the test.
        QVERIFY(
            SmtpTest::headerValue(p, QStringLiteral("Message-ID")).endsWith(QLatin1String("@example.test>")));
        QCOMPARE(p.value("cc").toArray().size(), 1);
        const QJsonArray fileList = p.value("files").toArray();
        QCOMPARE(fileList.size(), 2);
        for (const QJsonValue &v : fileList) {
            const QJsonObject o = v.toObject();
            // A file not named logo.png is compared with the PDF data. Comparing hashes proves
            // that both files survived encoding and transport unchanged.
            const QByteArray &data = o.value("filename").toString() == QLatin1String("logo.png") ? png : pdf;
            QCOMPARE(o.value("sha256").toString(),
                     QString::fromLatin1(QCryptographicHash::hash(data, QCryptographicHash::Sha256).toHex()));
        }
        // The attachment is expected after the inline image, hence index 1. Its name tests the
        // encoding of spaces and Polish letters.
        QCOMPARE(fileList.at(1).toObject().value("filename").toString(),
                 QStringLiteral("Rozliczenie październik.pdf"));

        const QJsonObject t = parsed(files[1]);
        QCOMPARE(t.value("subject").toString(), subject);
        QCOMPARE(t.value("text").toString().replace(QLatin1String("\r\n"), QLatin1String("\n")), text);
        // No receipt was requested for this message, so the header must be absent and not merely
        // empty.
        QVERIFY(!SmtpTest::headerNames(t).contains(QStringLiteral("Disposition-Notification-To")));
    }

    // The server stores the message sent to this address but the client gets no final reply.
    // SendMessage() returns false although one message arrived, so the failure must not count as
    // transient: a retry could deliver the mail twice.
    void deliveryAfterTheWholeMessageIsUncertain()
    {
        SmtpServer *srv = server(QStringLiteral("zwykły"));
        srv->clear();
        TvdSMTPClient client;
        configure(client, QStringLiteral("zwykły"), TTLSMode::NoTLS, TAuthenticationType::NoneAuth);
        TvdMailMessage m;
        m.setSubject(QStringLiteral("Cisza po danych"));
        m.setTextBody(QStringLiteral("x"));
        m.AddRecipient(QStringLiteral("cisza@example.test"), QString());
        QVERIFY(!client.SendMessage(m));
        QCOMPARE(client.ResultCode(), SmtpResultCode::DeliveryUncertain);
        QCOMPARE(client.SendResult(), TSendResult::ReadTimeout);
        QVERIFY(client.deliveryUncertain());
        QVERIFY(!client.transientFailure());
        QCOMPARE(srv->messages().size(), 1);

        // A timeout before the end of data is a plain read timeout that may be retried.
        TvdSMTPClient silent;
        configure(silent, QStringLiteral("milczący"), TTLSMode::NoTLS, TAuthenticationType::NoneAuth);
        QVERIFY(!silent.SendMessage(m));
        QVERIFY(!silent.deliveryUncertain());
        QVERIFY(silent.transientFailure());
    }

    // Reuses one client for a rejected, a successful and an invalid send, in that order, so that
    // values left over from the previous send would show up.
    void everySendStartsFromACleanResult()
    {
        TvdSMTPClient client;
        configure(client, QStringLiteral("zwykły"), TTLSMode::NoTLS, TAuthenticationType::NoneAuth);
        TvdMailMessage m;
        m.setTextBody(QStringLiteral("x"));
        m.AddRecipient(QStringLiteral("nieistnieje@example.test"), QString());
        QVERIFY(!client.SendMessage(m));
        QCOMPARE(client.InternalErrorCode(), 550u);

        // The recipients stay in the message after a send. Without clearing them the rejected
        // address would be tried again.
        m.ClearRecipients();
        m.AddRecipient(QStringLiteral("rodzic@example.test"), QString());
        QVERIFY(client.SendMessage(m));
        QCOMPARE(client.SendResult(), TSendResult::Properly);
        QCOMPARE(client.ResultCode(), 0);
        QCOMPARE(client.InternalErrorCode(), 0u);
        QCOMPARE(client.ResultDescription(), QStringLiteral("OK"));

        // A failed settings check after a success is never read as a result of 0.
        client.SMTPAccountSettings().setSenderEmail(QString());
        QStringList log;
        // The log callback is installed only now, so the list holds lines from the failing
        // settings check alone.
        client.setOnLog([&log](const QString &aLine) { log << aLine; });
        QVERIFY(!client.SendMessage(m));
        QCOMPARE(client.SendResult(), TSendResult::SomeError);
        QCOMPARE(client.ResultCode(), SmtpResultCode::InvalidSettings);
        QCOMPARE(client.ResultDescription(), QStringLiteral("Sender e-mail not defined"));
        QVERIFY(log.join(u'\n').contains(
            QLatin1String("SendMessage raised EvdSMTPClientError exception: [Sender e-mail not defined]")));
    }

    // Each row spoils one setting and leaves the others valid, so the expected message can only
    // come from that setting.
    void settingsCheck_data()
    {
        QTest::addColumn<QString>("host");
        QTest::addColumn<int>("port");
        QTest::addColumn<QString>("user");
        QTest::addColumn<QString>("secret");
        QTest::addColumn<QString>("caFile");
        QTest::addColumn<QString>("message");
        QTest::newRow("brak serwera") << QString() << 25 << "u"
                                      << "p" << QString() << "SMTP host not defined";
        QTest::newRow("brak użytkownika")
            << "127.0.0.1" << 25 << QString() << "p" << QString() << "SMTP user name not defined";
        QTest::newRow("brak hasła") << "127.0.0.1" << 25 << "u" << QString() << QString()
                                    << "SMTP password not defined";
        QTest::newRow("nazwa serwera z ukośnikiem") << "serwer/../x" << 25 << "u"
                                                    << "p" << QString() << "Nieprawidłowa nazwa serwera SMTP";
        // 70000 lies above 65535, the highest TCP port.
        QTest::newRow("port poza zakresem") << "127.0.0.1" << 70000 << "u"
                                            << "p" << QString() << "Nieprawidłowy port serwera SMTP";
        QTest::newRow("brak pliku urzędu certyfikacji") << "127.0.0.1" << 25 << "u"
                                                        << "p"
                                                        << "/nie/ma/ca.pem"
                                                        << "Brak pliku urzędów certyfikacji";
    }

    // Does not use configure(), so the authentication type keeps its default, DefaultAuth. That is
    // why a missing user name or password is an error here.
    void settingsCheck()
    {
        QFETCH(QString, host);
        QFETCH(int, port);
        QFETCH(QString, user);
        QFETCH(QString, secret);
        QFETCH(QString, caFile);
        QFETCH(QString, message);
        TvdSMTPClient client;
        IvdSMTPAccountSettings &s = client.SMTPAccountSettings();
        s.setSmtpHost(host);
        s.setSmtpPort(port);
        s.setUserName(user);
        s.SetPassword(secret);
        s.setSenderEmail(kSender);
        s.setCaFile(caFile);
        TvdMailMessage m;
        m.setTextBody(QStringLiteral("x"));
        m.AddRecipient(QStringLiteral("a@example.test"), QString());
        QVERIFY(!client.SendMessage(m));
        QCOMPARE(client.ResultCode(), SmtpResultCode::InvalidSettings);
        // Only the start is compared, which leaves room for details after the fixed text.
        QVERIFY2(client.ResultDescription().startsWith(message), qPrintable(client.ResultDescription()));
    }

    // The number selects the branch in the test below; the row name tells what is wrong with the
    // message.
    void messageThatCannotBeBuiltIsNeverSent_data()
    {
        QTest::addColumn<int>("form");
        QTest::newRow("depended z usuniętą częścią") << 0;
        QTest::newRow("surowa z wierszem odwołania") << 1;
        QTest::newRow("pusta depended") << 2;
        QTest::newRow("brak pliku załącznika") << 3;
    }

    void messageThatCannotBeBuiltIsNeverSent()
    {
        QFETCH(int, form);
        SmtpServer *srv = server(QStringLiteral("zwykły"));
        srv->clear();
        TvdSMTPClient client;
        configure(client, QStringLiteral("zwykły"), TTLSMode::NoTLS, TAuthenticationType::NoneAuth);
        TvdMailMessage m;
        m.setTextBody(QStringLiteral("x"));
        m.AddRecipient(QStringLiteral("rodzic@example.test"), QString());
        m.AddAttachment(writeFile(QStringLiteral("część.bin"), QByteArray(5000, 'z')));
        const TvdDependedMessageString depended = m.ExportDependedMessage();
        // A depended message refers to its parts in this store instead of containing them.
        // Clearing the store after the export leaves it with references that no longer resolve.
        // The store is shared by the whole process, so other exported messages lose their parts
        // too.
        MimePartStore::instance().Clear();
        // Starts as true so that a form whose branch does not set it fails the test.
        bool sent = true;
        if (form == 0)
            sent = client.SendMessage(depended);
        else if (form == 1)
            sent = client.SendMessage(TvdRawMessageString(depended.bytes()));
        else if (form == 2)
            sent = client.SendMessage(TvdDependedMessageString());
        else {
            // The file is never created, so this message fails while it is being built, in
            // contrast to the exported one above.
            TvdMailMessage missing;
            missing.setTextBody(QStringLiteral("x"));
            missing.AddRecipient(QStringLiteral("rodzic@example.test"), QString());
            missing.AddAttachment(m_dir.filePath(QStringLiteral("nie-ma.pdf")));
            sent = client.SendMessage(missing);
        }
        QVERIFY(!sent);
        QCOMPARE(client.ResultCode(), SmtpResultCode::InvalidMessage);
        if (form == 2)
            QCOMPARE(client.ResultDescription(), QStringLiteral("Message stream is empty!"));
        QCOMPARE(srv->messages().size(), 0);
        // Not even a recipient may have been announced, which shows that the message is checked
        // before the mail transaction gets that far.
        QCOMPARE(srv->events(QStringLiteral("rcpt")).size(), 0);
    }

    // A step is "port N" or "tls N", where N is the number of the TTLSMode value: 0 NoTLS, 1
    // ImplicitTLS, 2 RequireTLS, 3 ExplicitTLS. The steps run in order on fresh settings, and the
    // last two columns give the state after the final step.
    void portAndTlsModeFollowEachOther_data()
    {
        QTest::addColumn<bool>("linked");
        QTest::addColumn<QStringList>("steps");
        QTest::addColumn<int>("port");
        QTest::addColumn<int>("tls");
        const int implicit = int(TTLSMode::ImplicitTLS), explicitTls = int(TTLSMode::ExplicitTLS);
        QTest::newRow("port 465") << true << QStringList{"port 465"} << 465 << implicit;
        // Port 465 first selects ImplicitTLS. Changing the mode to ExplicitTLS then moves the port
        // to 587.
        QTest::newRow("port 465, potem ExplicitTLS")
            << true << QStringList{"port 465", "tls 3"} << 587 << explicitTls;
        QTest::newRow("port 587") << true << QStringList{"port 587"} << 587 << explicitTls;
        QTest::newRow("RequireTLS") << true << QStringList{"tls 2"} << 587 << int(TTLSMode::RequireTLS);
        QTest::newRow("inny port zostawia tryb")
            << true << QStringList{"tls 1", "port 2525"} << 2525 << implicit;
        QTest::newRow("NoTLS zostawia port")
            << true << QStringList{"tls 1", "tls 0"} << 465 << int(TTLSMode::NoTLS);
        // Mode 1 moves the port to 465, then port 25 is set and leaves the mode alone. Setting
        // mode 1 again is no change, so the port stays 25 instead of jumping back to 465.
        QTest::newRow("ta sama wartość nic nie zmienia")
            << true << QStringList{"tls 1", "port 25", "tls 1"} << 25 << implicit;
        QTest::newRow("bez powiązania") << false << QStringList{"port 465", "tls 3"} << 465 << explicitTls;
    }

    void portAndTlsModeFollowEachOther()
    {
        QFETCH(bool, linked);
        QFETCH(QStringList, steps);
        QFETCH(int, port);
        QFETCH(int, tls);
        TvdSMTPAccountSettings s;
        // The rows build on these defaults; "port 465" alone, for example, has to move the mode
        // away from NoTLS.
        QCOMPARE(s.SMTPPort(), 25);
        QCOMPARE(s.TLSMode(), TTLSMode::NoTLS);
        QCOMPARE(s.AuthenticationType(), TAuthenticationType::DefaultAuth);
        s.setLinkedTlsModeAndPort(linked);
        for (const QString &step : steps) {
            // Takes the text after the space, so "port 465" gives 465.
            const int value = step.section(u' ', 1).toInt();
            if (step.startsWith(QLatin1String("port")))
                s.setSmtpPort(value);
            else
                s.setTlsMode(TTLSMode(value));
        }
        QCOMPARE(s.SMTPPort(), port);
        QCOMPARE(int(s.TLSMode()), tls);
    }

    void assignedAccountKeepsPortAndModeAsGiven()
    {
        TvdSMTPAccountSettings source;
        // Port 25 with ExplicitTLS is a pair that the link would not leave alone, so it is
        // switched off while the two are set and on again afterwards.
        source.setLinkedTlsModeAndPort(false);
        source.setSmtpPort(25);
        source.setTlsMode(TTLSMode::ExplicitTLS);
        source.setLinkedTlsModeAndPort(true);
        source.setSmtpHost(QStringLiteral("smtp.example.test"));
        source.SetPassword(QStringLiteral("p"));
        source.setCaFile(QStringLiteral("/etc/ca.pem"));
        TvdSMTPClient client;
        // The copy must take port and mode as they are. Replaying them through linked setters
        // could turn port 25 into 587.
        client.AssignAccount(source);
        const IvdSMTPAccountSettings &s = client.SMTPAccountSettings();
        QCOMPARE(s.SMTPPort(), 25);
        QCOMPARE(s.TLSMode(), TTLSMode::ExplicitTLS);
        QVERIFY(s.LinkedTLSModeAndPort());
        QCOMPARE(s.SMTPHost(), QStringLiteral("smtp.example.test"));
        QCOMPARE(s.GetPassword(), QStringLiteral("p"));
        QCOMPARE(s.caFile(), QStringLiteral("/etc/ca.pem"));
    }

    // The word CA in the arguments is a placeholder for the path of the authority file, which the
    // test fills in. Exit code 0 means sent, 1 a failed send and 2 a bad argument.
    void cliSmtpTest_data()
    {
        QTest::addColumn<QStringList>("args");
        QTest::addColumn<QString>("serverName");
        QTest::addColumn<int>("exitCode");
        QTest::addColumn<QString>("output");
        QTest::addColumn<int>("delivered");
        QTest::newRow("bez szyfrowania") << QStringList{"--tls", "none"} << "zwykły" << 0 << "Properly" << 1;
        QTest::newRow("starttls z logowaniem")
            << QStringList{"--tls", "starttls", "--user", "nadawca", "--ca-file", "CA"} << "starttls" << 0
            << "Properly" << 1;
        QTest::newRow("adresat odrzucony") << QStringList{"--tls", "none", "--to", "nieistnieje@example.test"}
                                           << "zwykły" << 1 << "DestinationAccountNotExist" << 0;
        QTest::newRow("zły tryb") << QStringList{"--tls", "ssl"} << "zwykły" << 2 << "--tls" << 0;
    }

    void cliSmtpTest()
    {
        QFETCH(QStringList, args);
        QFETCH(QString, serverName);
        QFETCH(int, exitCode);
        QFETCH(QString, output);
        QFETCH(int, delivered);
        const QString cli = QStringLiteral(FEDMIR_BIN_DIR "/fedmir-cli");
        QVERIFY2(QFile::exists(cli), "fedmir-cli is built with the tests");
        SmtpServer *srv = server(serverName);
        srv->clear();
        // The replacement works inside each argument and respects case, so the option --ca-file is
        // left as it is.
        args.replaceInStrings(QStringLiteral("CA"), m_pki.caCert);
        QStringList all{QStringLiteral("smtp-test"),
                        QStringLiteral("--server"),
                        QStringLiteral("127.0.0.1"),
                        QStringLiteral("--port"),
                        QString::number(srv->port()),
                        QStringLiteral("--from"),
                        kSender};
        all += args;
        // A default recipient is added only if the row has none, so the row with the rejected
        // address sends to that address alone.
        if (!args.contains(QStringLiteral("--to")))
            all << QStringLiteral("--to") << QStringLiteral("rodzic@example.test");
        QProcess p;
        QProcessEnvironment env = QProcessEnvironment::systemEnvironment();
        // The password goes through the environment and not through the argument list, where other
        // processes could read it.
        env.insert(QStringLiteral("FEDMIR_SMTP_PASSWORD"), password());
        p.setProcessEnvironment(env);
        p.start(cli, all);
        // Waits at most 30 seconds and also fails if the program could not be started.
        QVERIFY(p.waitForFinished(30000));
        // Both output streams are joined, so the checks below hold no matter which one the program
        // writes to, and a password printed on either is found.
        const QString out = QString::fromUtf8(p.readAllStandardOutput() + p.readAllStandardError());
        QVERIFY2(out.contains(output), qPrintable(out));
        QCOMPARE(p.exitCode(), exitCode);
        QVERIFY2(!out.contains(password()), "the password is never printed");
        QCOMPARE(srv->messages().size(), delivered);
    }
};

FEDMIR_TEST_GUILESS_MAIN(TestSmtpClient)
#include "test_smtpclient.moc"
