#include "FbServices.h"

#include "core/db/FbApi.h"

#include <QByteArray>
#include <optional>

using namespace Firebird;
using namespace fdb::detail;

namespace fdb {

namespace {

// Large enough for the longest line and for the list of attached databases.
constexpr unsigned QueryBufferSize = 32 * 1024;

int readInt(const unsigned char *p, int length)
{
    return int(isc_portable_integer(p, short(length)));
}

// Lengths in an answer are two little-endian bytes, unsigned.
int readLength(const unsigned char *p)
{
    return p[0] | (p[1] << 8);
}

// One attachment to the services manager, detached when it goes out of scope.
class ServiceAttachment
{
public:
    explicit ServiceAttachment(const ServiceTarget &target)
    {
        Xpb spb(IXpbBuilder::SPB_ATTACH);
        if (!target.user.isEmpty())
            spb.string(isc_spb_user_name, target.user.toUtf8());
        if (!target.password.isEmpty())
            spb.string(isc_spb_password, target.password.toUtf8());
        // Paths we pass and the output we read are UTF-8, also with a server on another system.
        spb.tag(isc_spb_utf8_filename);
        Status st;
        const QByteArray name = target.serviceName().toUtf8();
        m_service = provider()->attachServiceManager(st.get(), name.constData(), spb.length(), spb.buffer());
        st.throwIfError();
    }

    ~ServiceAttachment() { detach(); }
    ServiceAttachment(const ServiceAttachment &) = delete;
    ServiceAttachment &operator=(const ServiceAttachment &) = delete;

    void detach() noexcept
    {
        if (!m_service)
            return;
        Status st;
        m_service->detach(st.get());
        if (st.hasError())
            m_service->release();
        m_service = nullptr;
    }

    void start(const Xpb &spb)
    {
        Status st;
        m_service->start(st.get(), spb.length(), spb.buffer());
        st.throwIfError();
    }

    // Asks for the given items; the answer is left in m_buffer.
    const unsigned char *query(const unsigned char *items, unsigned itemCount)
    {
        Status st;
        m_buffer.fill('\0', int(QueryBufferSize));
        m_service->query(st.get(), 0, nullptr, itemCount, items, QueryBufferSize,
                         reinterpret_cast<unsigned char *>(m_buffer.data()));
        st.throwIfError();
        return reinterpret_cast<const unsigned char *>(m_buffer.constData());
    }

    const unsigned char *bufferEnd() const
    {
        return reinterpret_cast<const unsigned char *>(m_buffer.constData()) + m_buffer.size();
    }

private:
    IService *m_service = nullptr;
    QByteArray m_buffer;
};

[[noreturn]] void malformedAnswer()
{
    throw DbError(QStringLiteral("Nieprawidłowa odpowiedź menedżera usług serwera Firebird."));
}

// Reads a text item (2-byte length, then the bytes) at p and moves p past it.
QString readText(const unsigned char *&p, const unsigned char *end)
{
    if (end - p < 2)
        malformedAnswer();
    const int length = readLength(p);
    p += 2;
    if (end - p < length)
        malformedAnswer();
    const QString text = QString::fromUtf8(reinterpret_cast<const char *>(p), length);
    p += length;
    return text;
}

int readInt32(const unsigned char *&p, const unsigned char *end)
{
    if (end - p < 4)
        malformedAnswer();
    const int value = readInt(p, 4);
    p += 4;
    return value;
}

// The attachment and database counts. The names of the attached databases follow; they are
// not needed, and a long list that did not fit the answer is simply cut.
void readDatabaseInfo(const unsigned char *&p, const unsigned char *end, FirebirdInfoRecord &info)
{
    while (p < end && *p != isc_info_flag_end) {
        switch (*p++) {
        case isc_spb_num_att:
            info.NumberOfAttachments = readInt32(p, end);
            break;
        case isc_spb_num_db:
            info.NumberOfDatabases = readInt32(p, end);
            break;
        case isc_spb_dbname:
            if (end - p < 2 || end - p - 2 < readLength(p)) {
                p = end;
                return;
            }
            p += 2 + readLength(p);
            break;
        default:
            p = end;
            return;
        }
    }
    if (p < end)
        ++p; // isc_info_flag_end
}

// The last line gbak writes when a backup or a restore has really come to its end. A verbose
// service output that stops short of it failed, even when the service reports no error: the
// embedded Firebird 3 engine ends the output of a restore from a cut backup file without any
// error (gbak asks the process console for the next volume instead).
const QLatin1String BackupFinishedMarker("closing file, committing, and finishing");
const QLatin1String RestoreFinishedMarker("finishing, closing, and going home");

// Reads the output of the running service line by line until it ends and returns whether a
// line contained `finishedMarker`. Each line goes to the handler. When the handler returns
// false, no more lines go to it, the rest of the output is read until the server has ended
// the job, and the operation counts as cancelled. An error the service ends with is thrown
// with the server's message.
bool readLines(ServiceAttachment &service, const ServiceOutputHandler &handler, QLatin1String finishedMarker,
               QString *lastLine)
{
    const unsigned char items[] = {isc_info_svc_line};
    bool finished = false;
    bool cancelled = false;
    for (;;) {
        const unsigned char *p = service.query(items, sizeof items);
        const unsigned char *end = service.bufferEnd();
        std::optional<QString> line;
        bool notReady = false;
        while (p < end && *p != isc_info_end) {
            switch (*p++) {
            case isc_info_svc_line:
                line = readText(p, end);
                break;
            case isc_info_data_not_ready:
                notReady = true;
                break;
            case isc_info_truncated:
                break;
            default:
                malformedAnswer();
            }
        }
        if (!line && notReady)
            continue;
        if (!line)
            malformedAnswer();
        // An empty answer ends the output. Each line comes with its line feed turned into a
        // space, so an empty line of the output arrives as a single space.
        if (line->isEmpty())
            break;
        if (line->endsWith(QLatin1Char(' ')))
            line->chop(1);
        if (line->contains(finishedMarker))
            finished = true;
        if (!line->trimmed().isEmpty())
            *lastLine = line->trimmed();
        if (handler && !cancelled && !handler(*line))
            cancelled = true;
    }
    if (cancelled)
        throw ServiceCancelledError(QStringLiteral("Operacja została przerwana."));
    return finished;
}

QString notFinishedMessage(const QString &what, const QString &lastLine)
{
    QString message = what;
    if (!lastLine.isEmpty())
        message += QStringLiteral("\nOstatni komunikat serwera: \"") + lastLine + QLatin1Char('"');
    return message;
}

// Reads the whole output of the running service as it was written.
QString readAll(ServiceAttachment &service)
{
    const unsigned char items[] = {isc_info_svc_to_eof};
    QByteArray output;
    for (;;) {
        const unsigned char *p = service.query(items, sizeof items);
        const unsigned char *end = service.bufferEnd();
        bool gotData = false;
        while (p < end && *p != isc_info_end) {
            switch (*p++) {
            case isc_info_svc_to_eof: {
                if (end - p < 2)
                    malformedAnswer();
                const int length = readLength(p);
                p += 2;
                if (end - p < length)
                    malformedAnswer();
                output.append(reinterpret_cast<const char *>(p), length);
                p += length;
                gotData = length > 0;
                break;
            }
            case isc_info_truncated:
            case isc_info_data_not_ready:
                break;
            default:
                malformedAnswer();
            }
        }
        // A chunk may end inside a multi-byte character, so the bytes are decoded at the end.
        if (!gotData)
            return QString::fromUtf8(output);
    }
}

} // namespace

ServiceTarget ServiceTarget::local(const QString &user, const QString &password)
{
    ServiceTarget t;
    t.user = user;
    t.password = password;
    return t;
}

ServiceTarget ServiceTarget::server(const QString &host, int port, const QString &user,
                                    const QString &password)
{
    ServiceTarget t = local(user, password);
    t.host = host;
    t.port = port;
    return t;
}

QString ServiceTarget::serviceName() const
{
    const QString manager = QStringLiteral("service_mgr");
    if (isLocal())
        return manager;
    return host + QLatin1Char('/') + QString::number(port) + QLatin1Char(':') + manager;
}

FbServices::FbServices(ServiceTarget target) : m_target(std::move(target))
{ }

FirebirdInfoRecord FbServices::serverInfo()
{
    ServiceAttachment service(m_target);
    const unsigned char items[] = {
        isc_info_svc_server_version,
        isc_info_svc_implementation,
        isc_info_svc_version,
        isc_info_svc_get_env,
        isc_info_svc_get_env_lock,
        isc_info_svc_get_env_msg,
        isc_info_svc_user_dbpath,
        // Last: its list of database names is the only part that can outgrow the buffer.
        isc_info_svc_svr_db_info,
    };
    const unsigned char *p = service.query(items, sizeof items);
    const unsigned char *end = service.bufferEnd();

    FirebirdInfoRecord info;
    while (p < end && *p != isc_info_end) {
        switch (*p++) {
        case isc_info_svc_server_version:
            info.ServerVersion = readText(p, end);
            break;
        case isc_info_svc_implementation:
            info.ServerImplementation = readText(p, end);
            break;
        case isc_info_svc_version:
            info.ServiceVersion = readInt32(p, end);
            break;
        case isc_info_svc_svr_db_info:
            readDatabaseInfo(p, end, info);
            break;
        case isc_info_svc_get_env:
            info.BaseFile = readText(p, end);
            break;
        case isc_info_svc_get_env_lock:
            info.LockFile = readText(p, end);
            break;
        case isc_info_svc_get_env_msg:
            info.MessageFile = readText(p, end);
            break;
        case isc_info_svc_user_dbpath:
            info.SecurityDatabase = readText(p, end);
            break;
        case isc_info_truncated:
            p = end;
            break;
        default:
            malformedAnswer();
        }
    }
    service.detach();
    return info;
}

QString FbServices::headerStatistics(const QString &databasePath)
{
    ServiceAttachment service(m_target);
    Xpb spb(IXpbBuilder::SPB_START, isc_action_svc_db_stats);
    spb.string(isc_spb_dbname, databasePath.toUtf8());
    spb.integer(isc_spb_options, isc_spb_sts_hdr_pages);
    service.start(spb);

    const QString output = readAll(service);
    service.detach();
    return output;
}

void FbServices::backup(const QString &databasePath, const QString &backupPath,
                        const ServiceOutputHandler &output)
{
    ServiceAttachment service(m_target);
    Xpb spb(IXpbBuilder::SPB_START, isc_action_svc_backup);
    spb.string(isc_spb_dbname, databasePath.toUtf8());
    spb.string(isc_spb_bkp_file, backupPath.toUtf8());
    spb.integer(isc_spb_options, isc_spb_bkp_ignore_limbo);
    // Always verbose: the closing line is the proof that the backup is complete.
    spb.tag(isc_spb_verbose);
    service.start(spb);
    QString lastLine;
    const bool finished = readLines(service, output, BackupFinishedMarker, &lastLine);
    service.detach();
    if (!finished)
        throw DbError(notFinishedMessage(
            QStringLiteral("Kopia zapasowa nie została ukończona: serwer nie potwierdził jej zakończenia."),
            lastLine));
}

void FbServices::restore(const QString &backupPath, const QString &databasePath,
                         const ServiceOutputHandler &output)
{
    ServiceAttachment service(m_target);
    Xpb spb(IXpbBuilder::SPB_START, isc_action_svc_restore);
    spb.string(isc_spb_bkp_file, backupPath.toUtf8());
    spb.string(isc_spb_dbname, databasePath.toUtf8());
    spb.integer(isc_spb_options, isc_spb_res_replace);
    // Always verbose: the closing line is the proof that the restore is complete.
    spb.tag(isc_spb_verbose);
    service.start(spb);
    QString lastLine;
    const bool finished = readLines(service, output, RestoreFinishedMarker, &lastLine);
    service.detach();
    if (!finished)
        throw DbError(notFinishedMessage(
            QStringLiteral("Odtwarzanie bazy danych nie zostało ukończone: serwer nie potwierdził jego "
                           "zakończenia."),
            lastLine));
}

} // namespace fdb
