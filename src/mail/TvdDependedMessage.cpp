/*
 * Converts a message between its full form and the depended form, in which long MIME parts are
 * swapped for reference lines into the shared part store. encode walks the MIME tree: writeEntity
 * finds a multipart and writeMultipartBody cuts it at its delimiters, while writePart recurses
 * into nested multiparts or stores long leaves. decode needs no MIME knowledge and works line by
 * line, putting each stored part back in place of its line. Everything that is not moved to the
 * store is copied byte for byte, so a decoded message equals the encoded one.
 */
#include "TvdDependedMessage.h"

#include "MimeCoding.h"
#include "MimePartStore.h"
#include "SmtpTypes.h"
#include "TvdMimeMessage.h"

#include <QRegularExpression>

#include <zlib.h>

quint32 TvdDependedMessageString::hash() const
{
    // A CRC that happens to be 0 looks like "not computed" and is worked out again on each call,
    // with the same result.
    if (fHash == 0 && !fBytes.isEmpty()) {
        uLong crc = crc32(0L, Z_NULL, 0);
        qsizetype done = 0;
        while (done < fBytes.size()) {
            // zlib takes the length as a uInt, so longer data is fed in pieces of at most 1 GiB
            // and the CRC is carried from one to the next.
            const uInt chunk = uInt(qMin<qsizetype>(fBytes.size() - done, 1 << 30));
            crc = crc32(crc, reinterpret_cast<const Bytef *>(fBytes.constData() + done), chunk);
            done += chunk;
        }
        fHash = quint32(crc);
    }
    return fHash;
}

namespace DependedMessage {

namespace {

// The part store is purged whenever a writer or reader is done, as the store's owner
// promises in its contract.
struct PurgeOnExit
{
    // As a destructor this also runs when decode leaves by an exception.
    ~PurgeOnExit() { MimePartStore::instance().purge(); }
};

const QRegularExpression &referenceLine()
{
    static const QRegularExpression re(QStringLiteral("^\\[part:([0-9a-f]{32})\\]$"));
    return re;
}

QByteArray withoutLineEnd(const QByteArray &aLine)
{
    QByteArray s = aLine;
    if (s.endsWith('\n'))
        s.chop(1);
    if (s.endsWith('\r'))
        s.chop(1);
    return s;
}

// Lines of aBytes, each with its line end.
QList<QByteArray> lines(const QByteArray &aBytes)
{
    // The last line may lack a line end; joining the lines gives aBytes back unchanged.
    QList<QByteArray> out;
    qsizetype pos = 0;
    while (pos < aBytes.size()) {
        const qsizetype eol = aBytes.indexOf('\n', pos);
        const qsizetype next = eol < 0 ? aBytes.size() : eol + 1;
        out << aBytes.mid(pos, next - pos);
        pos = next;
    }
    return out;
}

// The length of the header section including the empty line, or -1.
qsizetype headerLength(const QByteArray &aEntity)
{
    // Accepts both CRLF and bare LF. For "A: b\\r\\n\\r\\nX" the result is 8: six bytes of header
    // line plus two for the empty line.
    qsizetype pos = 0;
    while (pos < aEntity.size()) {
        const qsizetype eol = aEntity.indexOf('\n', pos);
        if (eol < 0)
            return -1;
        const qsizetype length = eol + 1 - pos;
        if (length == 1 || (length == 2 && aEntity.at(pos) == '\r'))
            return eol + 1;
        pos = eol + 1;
    }
    return -1;
}

QByteArray multipartBoundary(const QByteArray &aHeaders)
{
    const TvdMimeMessage m = TvdMimeMessage::parse(aHeaders);
    const QByteArray type = m.headerValue("Content-Type");
    // An empty result tells the callers to treat the entity as a leaf.
    if (!type.trimmed().toLower().startsWith("multipart/"))
        return {};
    return MimeCoding::headerParameter(type, "boundary");
}

void writeEntity(const QByteArray &aEntity, QByteArray &aOut);

void writePart(const QByteArray &aPart, QByteArray &aOut)
{
    const qsizetype h = headerLength(aPart);
    // A multipart is never stored whole: its leaves are looked at one by one, so an attachment
    // deep in the tree can still be shared between messages.
    if (h > 0 && !multipartBoundary(aPart.left(h)).isEmpty()) {
        writeEntity(aPart, aOut);
    } else if (aPart.size() > MimePartStore::InlineLimit) {
        // The stored bytes include the part's headers and the line end before the next delimiter.
        // The CRLF written here only ends the reference line, and decode drops it together with
        // that line.
        const QString key = MimePartStore::instance().addReference(aPart);
        aOut += "[part:" + key.toLatin1() + "]\r\n";
    } else {
        aOut += aPart;
    }
}

void writeMultipartBody(const QByteArray &aBody, const QByteArray &aBoundary, QByteArray &aOut)
{
    const QByteArray delimiter = "--" + aBoundary;
    const QByteArray close = delimiter + "--";
    const QList<QByteArray> all = lines(aBody);
    QByteArray part;
    bool inPart = false;
    for (qsizetype i = 0; i < all.size(); ++i) {
        const QByteArray &line = all.at(i);
        QByteArray bare = withoutLineEnd(line);
        // Blanks after a delimiter are allowed in MIME, so they are ignored in the comparison; the
        // line itself is copied with them.
        while (bare.endsWith(' ') || bare.endsWith('\t'))
            bare.chop(1);
        if (bare == delimiter || bare == close) {
            if (inPart)
                writePart(part, aOut);
            part.clear();
            aOut += line;
            if (bare == close) {
                // Text after the closing delimiter is copied as it is, even if it contains lines
                // that look like delimiters.
                for (qsizetype j = i + 1; j < all.size(); ++j)
                    aOut += all.at(j);
                return;
            }
            inPart = true;
        } else if (inPart) {
            part += line;
        } else {
            aOut += line;
        }
    }
    // No closing delimiter: what is left stays as it is.
    aOut += part;
}

void writeEntity(const QByteArray &aEntity, QByteArray &aOut)
{
    // An entity without an empty line or without a multipart boundary is copied unchanged, so a
    // message with a single body stays inline whatever its length.
    const qsizetype h = headerLength(aEntity);
    const QByteArray boundary = h > 0 ? multipartBoundary(aEntity.left(h)) : QByteArray();
    if (boundary.isEmpty()) {
        aOut += aEntity;
        return;
    }
    aOut += aEntity.left(h);
    writeMultipartBody(aEntity.mid(h), boundary, aOut);
}

} // namespace

TvdDependedMessageString encode(const TvdRawMessageString &aRaw)
{
    PurgeOnExit purge;
    QByteArray out;
    out.reserve(aRaw.size());
    writeEntity(aRaw, out);
    return TvdDependedMessageString(out);
}

TvdRawMessageString decode(const TvdDependedMessageString &aDepended)
{
    PurgeOnExit purge;
    const QByteArray &bytes = aDepended.bytes();
    QByteArray out;
    out.reserve(bytes.size());
    qsizetype pos = 0;
    while (pos < bytes.size()) {
        const qsizetype eol = bytes.indexOf('\n', pos);
        const qsizetype next = eol < 0 ? bytes.size() : eol + 1;
        const QByteArray line = bytes.mid(pos, next - pos);
        pos = next;
        // A cheap test that spares ordinary lines the regular expression. A line such as
        // "[part:xyz]" passes it, fails the full match and is copied as text.
        if (!line.startsWith("[part:")) {
            out += line;
            continue;
        }
        const QRegularExpressionMatch m = referenceLine().match(QString::fromLatin1(withoutLineEnd(line)));
        if (!m.hasMatch()) {
            out += line;
            continue;
        }
        const QString key = m.captured(1);
        const std::optional<QByteArray> content = MimePartStore::instance().takeReference(key);
        if (!content)
            throw EvdMailMessageError(
                QStringLiteral("Nie można odtworzyć wiadomości: brak części [part:%1] w magazynie części.")
                    .arg(key));
        // The content is not scanned again, so text inside a stored part that looks like a
        // reference stays as it is.
        out += *content;
    }
    return out;
}

bool containsPartReference(const QByteArray &aBytes)
{
    qsizetype pos = 0;
    while ((pos = aBytes.indexOf("[part:", pos)) >= 0) {
        // Only a match at the start of a line counts, as in decode.
        if (pos == 0 || aBytes.at(pos - 1) == '\n') {
            const qsizetype eol = aBytes.indexOf('\n', pos);
            const QByteArray line = aBytes.mid(pos, eol < 0 ? -1 : eol - pos + 1);
            if (referenceLine().match(QString::fromLatin1(withoutLineEnd(line))).hasMatch())
                return true;
        }
        pos += 6;
    }
    return false;
}

} // namespace DependedMessage
