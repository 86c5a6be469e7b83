/*
 * Builds a mail message from its fields and turns it into raw or depended form, and reads the
 * depended form back. Setters only record values; PrepareMessage does the work in two stages.
 * buildBody makes the MIME tree from the text, image and attachment fields and runs only while
 * fPrepared is false, because it reads files. applyHeaders runs at every preparation and rewrites
 * subject, recipients and priority, so setters for those leave fPrepared alone. Import fills the
 * fields from the headers and keeps the received body as already prepared.
 */
#include "TvdMailMessage.h"

#include <QDateTime>
#include <QFile>
#include <QFileInfo>
#include <QMimeDatabase>
#include <QRandomGenerator>

namespace {

// One MIME entity while the message is built: a leaf with its encoded body, or a multipart
// with its children.
struct Entity
{
    // A non-empty boundary marks a multipart, for which serialize uses children and ignores body;
    // a leaf leaves boundary empty.
    QList<QPair<QByteArray, QByteArray>> headers;
    QByteArray body;
    QByteArray boundary;
    QList<Entity> children;
};

QByteArray newBoundary()
{
    // "=_" cannot occur in quoted-printable or base64 text, so no body line can look like a
    // delimiter.
    QByteArray random(12, Qt::Uninitialized);
    // Three 32-bit values fill exactly the 12 bytes, which become 24 hex digits.
    QRandomGenerator::global()->fillRange(reinterpret_cast<quint32 *>(random.data()), 3);
    return "=_fedmir_" + random.toHex();
}

Entity multipart(const QByteArray &aSubtype, const QList<Entity> &aChildren, const QByteArray &aExtra = {})
{
    Entity e;
    e.boundary = newBoundary();
    // The boundary has to be quoted because it contains "=". aExtra goes between two parameters,
    // so it must bring its own leading space and closing semicolon.
    e.headers << qMakePair(QByteArray("Content-Type"),
                           "multipart/" + aSubtype + ";" + aExtra + "\r\n\tboundary=\"" + e.boundary + "\"");
    e.children = aChildren;
    return e;
}

QByteArray serialize(const Entity &aEntity, bool aWithHeaders)
{
    QByteArray out;
    // The top entity is written without headers, since buildBody puts them among the message's
    // own; children always carry theirs.
    if (aWithHeaders) {
        for (const auto &h : aEntity.headers)
            out += h.first + ": " + h.second + "\r\n";
        out += "\r\n";
    }
    if (aEntity.boundary.isEmpty()) {
        out += aEntity.body;
        return out;
    }
    // An entity ends without a line break; the CRLF in front of each delimiter belongs to it.
    for (const Entity &child : aEntity.children) {
        out += "--" + aEntity.boundary + "\r\n";
        out += serialize(child, true);
        out += "\r\n";
    }
    out += "--" + aEntity.boundary + "--";
    return out;
}

Entity textLeaf(const QByteArray &aSubtype, const QString &aText)
{
    Entity e;
    e.headers << qMakePair(QByteArray("Content-Type"), "text/" + aSubtype + "; charset=\"UTF-8\"");
    e.headers << qMakePair(QByteArray("Content-Transfer-Encoding"), QByteArray("quoted-printable"));
    e.body = MimeCoding::encodeQuotedPrintableText(aText);
    return e;
}

QByteArray readFile(const QString &aPath, const QString &aWhat)
{
    QFile file(aPath);
    // A directory is reported as a missing file too.
    if (!QFileInfo(aPath).isFile())
        throw EvdMailMessageError(QStringLiteral("Brak pliku %1 \"%2\".").arg(aWhat, aPath));
    if (!file.open(QIODevice::ReadOnly))
        throw EvdMailMessageError(
            QStringLiteral("Nie można odczytać pliku %1 \"%2\": %3").arg(aWhat, aPath, file.errorString()));
    return file.readAll();
}

QByteArray contentIdOf(const QString &aFileName)
{
    QByteArray id;
    for (const QChar c : aFileName) {
        // The HTML body is not rewritten, so its cid: links must already use the converted name:
        // "logo firmy.png" becomes "logo_firmy.png". Each UTF-16 unit outside the allowed set
        // gives one underscore.
        const bool safe = (c.unicode() < 0x80 && c.isLetterOrNumber()) || c == u'.' || c == u'_' || c == u'-';
        id += safe ? char(c.unicode()) : '_';
    }
    return id;
}

Entity fileLeaf(const QString &aPath, bool aInline)
{
    const QByteArray data = readFile(aPath,
                                     aInline ? QStringLiteral("obrazu") : QStringLiteral("załącznika"));
    const QString name = QFileInfo(aPath).fileName();
    static const QMimeDatabase mimeDb;
    // The type is taken from the file name alone; the content is not examined.
    const QByteArray type = mimeDb.mimeTypeForFile(aPath, QMimeDatabase::MatchExtension).name().toLatin1();
    Entity e;
    e.headers << qMakePair(QByteArray("Content-Type"),
                           (type.isEmpty() ? QByteArray("application/octet-stream") : type)
                               + MimeCoding::contentTypeNameParam(name));
    e.headers << qMakePair(QByteArray("Content-Transfer-Encoding"), QByteArray("base64"));
    if (aInline)
        e.headers << qMakePair(QByteArray("Content-ID"), "<" + contentIdOf(name) + ">");
    e.headers << qMakePair(QByteArray("Content-Disposition"),
                           QByteArray(aInline ? "inline" : "attachment")
                               + MimeCoding::dispositionFileNameParam(name));
    e.body = MimeCoding::encodeBase64Lines(data);
    return e;
}

bool containsCaseInsensitive(const QStringList &aList, const QString &aValue)
{
    // Used for paths as well as addresses. Paths are compared as written, so a relative and an
    // absolute path to one file count as two entries.
    return aList.contains(aValue, Qt::CaseInsensitive);
}

QList<TRecipient> plainRecipients(const QStringList &aAddresses)
{
    QList<TRecipient> out;
    for (const QString &a : aAddresses)
        out << TRecipient{a, QString()};
    return out;
}

void checkAddresses(const QList<TRecipient> &aList)
{
    // Throws at the first unusable address, naming it in the message.
    for (const TRecipient &r : aList) {
        if (!MimeCoding::isUsableAddress(r.EmailAddress))
            throw EvdMailMessageError(
                QStringLiteral("Nieprawidłowy adres e-mail: \"%1\".").arg(r.EmailAddress));
    }
}

QByteArray priorityValue(TMessagePriority aPriority)
{
    switch (aPriority) {
    case TMessagePriority::Highest:
        return "1 (Highest)";
    case TMessagePriority::High:
        return "2 (High)";
    case TMessagePriority::Normal:
        // Normal priority is expressed by having no X-Priority header: applyHeaders removes the
        // header when the value is empty.
        return {};
    case TMessagePriority::Low:
        return "4 (Low)";
    case TMessagePriority::Lowest:
        return "5 (Lowest)";
    }
    return {};
}

} // namespace

bool TvdMailMessage::HasBody() const
{
    // This and the next three queries look at the built message, not at the fields, so a new value
    // shows only after the next preparation.
    return !fMessage.body().isEmpty();
}

bool TvdMailMessage::HasSender() const
{
    // Nothing in this class writes From, so it can only come from an imported message.
    return !fMessage.headerValue("From").trimmed().isEmpty();
}

bool TvdMailMessage::HasRecipients() const
{
    return !fMessage.headerValue("To").trimmed().isEmpty() || !fMessage.headerValue("Cc").trimmed().isEmpty()
        || !fMessage.headerValue("Bcc").trimmed().isEmpty();
}

bool TvdMailMessage::HasSubject() const
{
    return !fMessage.headerValue("Subject").trimmed().isEmpty();
}

void TvdMailMessage::AddAttachment(const QString &aFileName)
{
    // Empty names and repeated ones are ignored and do not force a rebuild. The file itself is not
    // touched until buildBody reads it, so a missing file is reported at preparation.
    if (aFileName.isEmpty() || containsCaseInsensitive(fAttachments, aFileName))
        return;
    fAttachments << aFileName;
    fPrepared = false;
}

void TvdMailMessage::ClearAttachments()
{
    fAttachments.clear();
    fPrepared = false;
}

void TvdMailMessage::AddImageToHTMLMessage(const QString &aFileName)
{
    if (aFileName.isEmpty() || containsCaseInsensitive(fImages, aFileName))
        return;
    fImages << aFileName;
    fPrepared = false;
}

void TvdMailMessage::ClearHTMLImages()
{
    fImages.clear();
    fPrepared = false;
}

void TvdMailMessage::AddBCCRecipient(const QString &aAddress)
{
    // The address is cleaned before the comparison, so two spellings that clean to the same
    // address are stored once. Duplicates are looked for in this list only; the same address may
    // also stand in To or Cc.
    const QString address = MimeCoding::cleanAddress(aAddress);
    if (!address.isEmpty() && !containsCaseInsensitive(fBCCRecipients, address))
        fBCCRecipients << address;
}

void TvdMailMessage::AddCCRecipient(const QString &aAddress)
{
    const QString address = MimeCoding::cleanAddress(aAddress);
    if (!address.isEmpty() && !containsCaseInsensitive(fCCRecipients, address))
        fCCRecipients << address;
}

void TvdMailMessage::AddRecipient(const QString &aAddress, const QString &aName)
{
    const QString address = MimeCoding::cleanAddress(aAddress);
    if (address.isEmpty())
        return;
    for (const TRecipient &r : std::as_const(fRecipients)) {
        // The first entry wins: adding the address again with another name does not change the
        // stored name.
        if (r.EmailAddress.compare(address, Qt::CaseInsensitive) == 0)
            return;
    }
    fRecipients << TRecipient{address, MimeCoding::neutralizeHeaderText(aName).trimmed()};
}

void TvdMailMessage::ClearRecipients()
{
    fRecipients.clear();
    fCCRecipients.clear();
    fBCCRecipients.clear();
}

void TvdMailMessage::setHtmlBody(const QString &aValue)
{
    // At most one of the two bodies is set, because a new value clears the other. An equal value
    // returns before that, so setting an empty HTML body when there is none leaves the text body
    // in place.
    if (aValue == fHTMLBody)
        return;
    fHTMLBody = aValue;
    fTextBody.clear();
    fPrepared = false;
}

void TvdMailMessage::setTextBody(const QString &aValue)
{
    if (aValue == fTextBody)
        return;
    fTextBody = aValue;
    fHTMLBody.clear();
    fPrepared = false;
}

void TvdMailMessage::setPriority(TMessagePriority aValue)
{
    // An enum can hold a number outside its named values after a cast, hence the check on the
    // integers.
    if (int(aValue) < int(TMessagePriority::Highest) || int(aValue) > int(TMessagePriority::Lowest))
        throw EvdMailMessageError(QStringLiteral("Unknown priority value"));
    fPriority = aValue;
}

void TvdMailMessage::buildBody()
{
    Entity main;
    // HTML takes precedence over text, and images are used only with an HTML body. With both
    // images and attachments the tree is mixed(related(html, images), attachments).
    if (!fHTMLBody.isEmpty()) {
        main = textLeaf("html", fHTMLBody);
        if (!fImages.isEmpty()) {
            QList<Entity> parts{main};
            for (const QString &path : std::as_const(fImages))
                parts << fileLeaf(path, true);
            // The HTML leaf comes first because readers take the first part of a related group as
            // its root; the type parameter repeats that part's type.
            main = multipart("related", parts, " type=\"text/html\";");
        }
    } else {
        main = textLeaf("plain", fTextBody);
    }
    Entity top = main;
    if (!fAttachments.isEmpty()) {
        QList<Entity> parts{main};
        for (const QString &path : std::as_const(fAttachments))
            parts << fileLeaf(path, false);
        top = multipart("mixed", parts);
    }
    // Starts from an empty message, so no header of the previous one survives, and Date is the
    // time of this build.
    TvdMimeMessage m;
    m.setHeader("Date", MimeCoding::formatDate(QDateTime::currentDateTime()));
    m.setHeader("MIME-Version", "1.0");
    for (const auto &h : std::as_const(top.headers))
        m.setHeader(h.first, h.second);
    m.setBody(serialize(top, false));
    // Assigned last: if a file cannot be read, the exception leaves the previous message whole.
    fMessage = m;
}

void TvdMailMessage::applyHeaders()
{
    const QList<TRecipient> cc = plainRecipients(fCCRecipients);
    const QList<TRecipient> bcc = plainRecipients(fBCCRecipients);
    // All three lists are checked before the first header is written, so a bad address leaves the
    // headers as they were.
    checkAddresses(fRecipients);
    checkAddresses(cc);
    checkAddresses(bcc);
    auto set = [this](const QByteArray &aName, const QByteArray &aValue) {
        // Removing the header matters when a value has been cleared: after ClearRecipients the old
        // To, Cc and Bcc lines would otherwise stay in a message that is not rebuilt.
        if (aValue.isEmpty())
            fMessage.removeHeader(aName);
        else
            fMessage.setHeader(aName, aValue, "MIME-Version");
    };
    set("Subject", MimeCoding::encodeUnstructured(fSubject, 9));
    set("To", MimeCoding::formatAddressList(fRecipients, 4));
    set("Cc", MimeCoding::formatAddressList(cc, 4));
    set("Bcc", MimeCoding::formatAddressList(bcc, 5));
    set("X-Priority", priorityValue(fPriority));
}

void TvdMailMessage::PrepareMessage()
{
    if (!fPrepared) {
        buildBody();
        // Set only after buildBody returns, so a failed build is tried again at the next call.
        fPrepared = true;
    }
    applyHeaders();
}

TvdRawMessageString TvdMailMessage::ExportRawMessage()
{
    PrepareMessage();
    // The receipt request goes into a copy, so fMessage and GetMessage never show this header.
    // Import checks only that it is present, not its value.
    TvdMimeMessage m = fMessage;
    if (fDispositionNotification)
        m.setHeader(DispositionNotificationHeader, "1", "MIME-Version");
    else
        m.removeHeader(DispositionNotificationHeader);
    return m.toBytes();
}

TvdDependedMessageString TvdMailMessage::ExportDependedMessage()
{
    // Every call adds its own references to the part store, so each exported message can be
    // decoded on its own account.
    return DependedMessage::encode(ExportRawMessage());
}

void TvdMailMessage::ImportDependedMessage(const TvdDependedMessageString &aMessage)
{
    // Resolve first: a message whose parts are gone leaves this object as it was.
    const TvdRawMessageString raw = aMessage.IsEmpty() ? TvdRawMessageString()
                                                       : DependedMessage::decode(aMessage);
    fMessage.Clear();
    fTextBody.clear();
    fHTMLBody.clear();
    fAttachments.clear();
    fImages.clear();
    fRecipients.clear();
    fCCRecipients.clear();
    fBCCRecipients.clear();
    fSubject.clear();
    fDispositionNotification = false;
    fPriority = TMessagePriority::Normal;
    fPrepared = false;
    // Importing an empty message therefore just resets the object.
    if (raw.isEmpty())
        return;
    fMessage = TvdMimeMessage::parse(raw);
    fDispositionNotification = fMessage.hasHeader(DispositionNotificationHeader);
    fMessage.removeHeader(DispositionNotificationHeader);
    fSubject = MimeCoding::decodeHeaderText(fMessage.headerValue("Subject"));
    fRecipients = MimeCoding::parseAddressList(fMessage.headerValue("To"));
    // Only the addresses are kept for Cc and Bcc, so display names there are gone once the headers
    // are written again.
    for (const TRecipient &r : MimeCoding::parseAddressList(fMessage.headerValue("Cc")))
        fCCRecipients << r.EmailAddress;
    for (const TRecipient &r : MimeCoding::parseAddressList(fMessage.headerValue("Bcc")))
        fBCCRecipients << r.EmailAddress;
    const QByteArray priority = fMessage.headerValue("X-Priority").trimmed();
    // Only the first character counts, so "1 (Highest)" and "1" give the same priority. Anything
    // outside 1 to 5 leaves it at Normal.
    if (!priority.isEmpty() && priority.at(0) >= '1' && priority.at(0) <= '5')
        fPriority = TMessagePriority(priority.at(0) - '1');
    // The body stays as imported until a body, attachment or image is set again.
    fPrepared = true;
}
