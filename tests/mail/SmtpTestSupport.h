/*
 * Runs external programs for the mail tests and hands their results back as paths, ports and JSON
 * objects. TestPki::create writes PEM files whose paths can go into SmtpServer::Options; start
 * then launches the server and learns its port from the first output line. After that the server
 * and the test share only the mail directory: messages, envelope and events read the files found
 * there, and the parse functions pass a message to a second script. Calls that run a program block
 * until it answers or a time limit passes.
 */
#pragma once

// Shared by the mail tests: a test certificate authority made with openssl, the loopback
// SMTP server (tests/mail/smtp_test_server.py on Debian's python3-aiosmtpd) and the
// independent message parser (tests/mail/parse_message.py, Python's email package).

#include <QDir>
#include <QFile>
#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>
#include <QProcess>
#include <QStringList>
#include <QTcpServer>
#include <QThread>

#include <memory>

namespace SmtpTest {

// Debian's own interpreter: the one first on PATH may lack python3-aiosmtpd.
inline const QString python = QStringLiteral("/usr/bin/python3");

// FEDMIR_SOURCE_DIR has to be a string literal set by the build, since it is joined to the next
// literal at compile time.
inline QString script(const QString &aName)
{
    return QStringLiteral(FEDMIR_SOURCE_DIR "/tests/mail/") + aName;
}

// Runs a program to its end and succeeds only on a normal exit with code 0. aError may be null and
// is left alone on success; an empty aDir keeps the test's own working directory.
inline bool run(const QString &aProgram, const QStringList &aArgs, QString *aError, const QString &aDir = {})
{
    QProcess p;
    if (!aDir.isEmpty())
        p.setWorkingDirectory(aDir);
    p.start(aProgram, aArgs);
    // waitForFinished is also false when the program could not be started, so a missing openssl
    // ends up here too. The exit status is tested before the code because the code means nothing
    // after a crash.
    if (!p.waitForFinished(60000) || p.exitStatus() != QProcess::NormalExit || p.exitCode() != 0) {
        if (aError)
            *aError = aProgram + u' ' + aArgs.join(u' ') + QStringLiteral(": ")
                + QString::fromLocal8Bit(p.readAllStandardError());
        return false;
    }
    return true;
}

// A certificate authority and two server certificates signed by it: one for 127.0.0.1 and
// localhost, one for another name.
struct TestPki
{
    // These are file paths, not contents. create sets them as it goes, so they may be used only
    // after it has returned true.
    QString caCert;
    QString serverCert;
    QString serverKey;
    QString wrongCert;
    QString wrongKey;

    // aDir must already exist, as nothing here creates it. The authority comes first because both
    // server certificates are signed with its key.
    bool create(const QString &aDir, QString *aError)
    {
        const QString openssl = QStringLiteral("openssl");
        // A fresh P-256 key for each certificate; -nodes leaves it without a pass phrase, which
        // nobody could type during a test.
        const QStringList ec{QStringLiteral("-newkey"), QStringLiteral("ec"), QStringLiteral("-pkeyopt"),
                             QStringLiteral("ec_paramgen_curve:prime256v1"), QStringLiteral("-nodes")};
        caCert = aDir + QStringLiteral("/ca.pem");
        const QString caKey = aDir + QStringLiteral("/ca.key");
        if (!run(openssl,
                 QStringList{QStringLiteral("req"), QStringLiteral("-x509")} + ec
                     + QStringList{QStringLiteral("-keyout"), caKey, QStringLiteral("-out"), caCert,
                                   QStringLiteral("-days"), QStringLiteral("2"), QStringLiteral("-subj"),
                                   QStringLiteral("/CN=Fedmir Test CA"), QStringLiteral("-addext"),
                                   QStringLiteral("basicConstraints=critical,CA:TRUE"),
                                   QStringLiteral("-addext"),
                                   QStringLiteral("keyUsage=critical,keyCertSign,cRLSign")},
                 aError))
            return false;
        // Makes one server certificate in two steps: a key with a signing request, then the
        // certificate signed by the authority. The host names come from the extension file given
        // at signing, not from the request.
        auto leaf = [&](const QString &aName, const QString &aAltNames, QString &aCert, QString &aKey) {
            aCert = aDir + u'/' + aName + QStringLiteral(".pem");
            aKey = aDir + u'/' + aName + QStringLiteral(".key");
            const QString csr = aDir + u'/' + aName + QStringLiteral(".csr");
            const QString ext = aDir + u'/' + aName + QStringLiteral(".ext");
            QFile f(ext);
            if (!f.open(QIODevice::WriteOnly))
                return false;
            f.write(("subjectAltName=" + aAltNames
                     + "\nbasicConstraints=CA:FALSE\n"
                       "keyUsage=digitalSignature\nextendedKeyUsage=serverAuth\n")
                        .toLatin1());
            // Closing writes out the buffered text before openssl reads the file.
            f.close();
            return run(openssl,
                       QStringList{QStringLiteral("req")} + ec
                           + QStringList{QStringLiteral("-keyout"), aKey, QStringLiteral("-out"), csr,
                                         QStringLiteral("-subj"), QStringLiteral("/CN=") + aName},
                       aError)
                && run(openssl,
                       {QStringLiteral("x509"), QStringLiteral("-req"), QStringLiteral("-in"), csr,
                        QStringLiteral("-CA"), caCert, QStringLiteral("-CAkey"), caKey,
                        QStringLiteral("-CAcreateserial"), QStringLiteral("-out"), aCert,
                        QStringLiteral("-days"), QStringLiteral("2"), QStringLiteral("-extfile"), ext},
                       aError, aDir);
        };
        return leaf(QStringLiteral("localhost"), QStringLiteral("IP:127.0.0.1,DNS:localhost"), serverCert,
                    serverKey)
            && leaf(QStringLiteral("inny-serwer.test"), QStringLiteral("DNS:inny-serwer.test"), wrongCert,
                    wrongKey);
    }
};

// One server process on 127.0.0.1.
class SmtpServer
{
public:
    // The key is passed on only when cert is set, so the two are given together.
    struct Options
    {
        QString mode = QStringLiteral("plain");
        bool auth = false;
        bool requireStartTls = false;
        QString cert;
        QString key;
    };

    static constexpr const char *User = "nadawca";
    // Kept as UTF-16 because it holds a letter outside ASCII. start passes just the --auth switch,
    // not the user or the password.
    static constexpr const char16_t *Password = u"Tajne-Hasło-1";

    SmtpServer() = default;
    SmtpServer(const SmtpServer &) = delete;
    SmtpServer &operator=(const SmtpServer &) = delete;
    ~SmtpServer() { stop(); }

    // Returns true only once the server has reported a usable port. After a failure the process
    // object stays until stop or the destructor clears it.
    bool start(const Options &aOptions, const QString &aMaildir, QString *aError)
    {
        m_maildir = aMaildir;
        QDir().mkpath(aMaildir);
        QStringList args{script(QStringLiteral("smtp_test_server.py")), QStringLiteral("--mode"),
                         aOptions.mode, QStringLiteral("--maildir"), aMaildir};
        if (aOptions.auth)
            args << QStringLiteral("--auth");
        if (aOptions.requireStartTls)
            args << QStringLiteral("--require-starttls");
        if (!aOptions.cert.isEmpty())
            args << QStringLiteral("--cert") << aOptions.cert << QStringLiteral("--key") << aOptions.key;
        m_process = std::make_unique<QProcess>();
        // With stderr kept apart, warnings from Python cannot get into the line that carries the
        // port.
        m_process->setProcessChannelMode(QProcess::SeparateChannels);
        m_process->start(python, args);
        if (!m_process->waitForStarted(10000)) {
            *aError = QStringLiteral("nie uruchomiono serwera SMTP");
            return false;
        }
        QByteArray out;
        // Waits up to 200 times 100 ms, about 20 seconds, for a whole line, collecting it in
        // pieces. Output is read before the state is checked, so what a dying process wrote still
        // reaches the error text.
        for (int i = 0; i < 200 && !out.contains('\n'); ++i) {
            m_process->waitForReadyRead(100);
            out += m_process->readAllStandardOutput();
            if (m_process->state() != QProcess::Running)
                break;
        }
        if (!out.startsWith("READY ")) {
            *aError = QStringLiteral("serwer SMTP nie wystartował: ") + QString::fromLocal8Bit(out)
                + QString::fromLocal8Bit(m_process->readAllStandardError());
            return false;
        }
        // For "READY 40123" and a newline, mid(6) leaves the number and the newline, and trimmed
        // drops the latter. Text that is not a number gives 0 and so false.
        m_port = out.mid(6).trimmed().toInt();
        return m_port > 0;
    }

    // Asks the process to end, and kills it if it is still running after five seconds. A second
    // call does nothing. Port and directory are kept, so messages and events can still be read
    // afterwards.
    void stop()
    {
        if (!m_process)
            return;
        if (m_process->state() != QProcess::NotRunning) {
            m_process->terminate();
            if (!m_process->waitForFinished(5000)) {
                m_process->kill();
                m_process->waitForFinished(5000);
            }
        }
        m_process.reset();
    }

    int port() const { return m_port; }
    QString maildir() const { return m_maildir; }

    // Gives full paths sorted by file name, so they follow the order of arrival only as far as the
    // names do.
    QStringList messages() const
    {
        QStringList out;
        const QDir dir(m_maildir);
        for (const QString &f : dir.entryList({QStringLiteral("*.eml")}, QDir::Files, QDir::Name))
            out << dir.filePath(f);
        return out;
    }

    // The envelope of a message file (mail_from, rcpt_tos, tls, auth).
    static QJsonObject envelope(const QString &aMessageFile)
    {
        // The envelope lies beside the message under the same name, so 1.eml goes with 1.json. The
        // path is copied first because replace changes the string in place.
        QFile f(QString(aMessageFile).replace(QLatin1String(".eml"), QLatin1String(".json")));
        if (!f.open(QIODevice::ReadOnly))
            return {};
        return QJsonDocument::fromJson(f.readAll()).object();
    }

    // Reads the log afresh on each call, one JSON object per line; an empty aKind gives them all.
    // No log yet means an empty list.
    QList<QJsonObject> events(const QString &aKind = QString()) const
    {
        QList<QJsonObject> out;
        QFile f(m_maildir + QStringLiteral("/events.log"));
        if (!f.open(QIODevice::ReadOnly))
            return out;
        for (const QByteArray &line : f.readAll().split('\n')) {
            const QJsonObject o = QJsonDocument::fromJson(line).object();
            // The piece after the last newline, or a line only half written, does not parse and
            // gives an empty object, which is skipped.
            if (!o.isEmpty() && (aKind.isEmpty() || o.value(QStringLiteral("event")).toString() == aKind))
                out << o;
        }
        return out;
    }

    // Removes messages, envelopes and the event log alike, so later counts start from zero.
    // Subdirectories stay and the server process is not touched.
    void clear() const
    {
        QDir dir(m_maildir);
        for (const QString &f : dir.entryList(QDir::Files | QDir::Hidden))
            dir.remove(f);
    }

private:
    std::unique_ptr<QProcess> m_process;
    QString m_maildir;
    int m_port = 0;
};

// A port on 127.0.0.1 that nothing listens on (taken and released again).
inline int closedPort()
{
    QTcpServer s;
    // Port 0 lets the system choose a free one. It is read before close, since serverPort gives 0
    // once the socket no longer listens.
    s.listen(QHostAddress::LocalHost, 0);
    const int port = s.serverPort();
    s.close();
    return port;
}

// The message parsed by Python's email package.
inline QJsonObject parseMessage(const QString &aFile, QString *aError = nullptr)
{
    // Returns an empty object on failure, with the script's error output in aError if one was
    // given.
    QProcess p;
    p.start(python, {script(QStringLiteral("parse_message.py")), aFile});
    if (!p.waitForFinished(30000) || p.exitCode() != 0) {
        if (aError)
            *aError = QString::fromLocal8Bit(p.readAllStandardError());
        return {};
    }
    return QJsonDocument::fromJson(p.readAllStandardOutput()).object();
}

inline QJsonObject parseBytes(const QByteArray &aBytes, const QString &aWorkDir, QString *aError = nullptr)
{
    // Shared by all callers in the program, so each call writes a new file, parsed-1.eml, then
    // parsed-2.eml, and earlier ones stay for inspection.
    static int counter = 0;
    const QString file = aWorkDir + QStringLiteral("/parsed-%1.eml").arg(++counter);
    QFile f(file);
    if (!f.open(QIODevice::WriteOnly))
        return {};
    f.write(aBytes);
    f.close();
    return parseMessage(file, aError);
}

// Header names of a parsed message, as written.
inline QStringList headerNames(const QJsonObject &aParsed)
{
    QStringList out;
    // Headers come as an array of name and value pairs, which keeps their order and any repeated
    // names.
    for (const QJsonValue &h : aParsed.value(QStringLiteral("headers")).toArray())
        out << h.toArray().at(0).toString();
    return out;
}

// Gives the value of the first header with that name, ignoring case. A missing header and an empty
// one both give an empty string; headerNames tells them apart.
inline QString headerValue(const QJsonObject &aParsed, const QString &aName)
{
    for (const QJsonValue &h : aParsed.value(QStringLiteral("headers")).toArray()) {
        if (h.toArray().at(0).toString().compare(aName, Qt::CaseInsensitive) == 0)
            return h.toArray().at(1).toString();
    }
    return {};
}

} // namespace SmtpTest
