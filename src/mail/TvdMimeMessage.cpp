/*
 * Splits a message into header fields and body, lets callers read and change the fields by name,
 * and joins it all again. Each field holds its raw text beside the name cut out of it; lookups
 * compare the name, while output writes only the raw text, so a change must renew both. Name
 * matching ignores case and goes through indexOf().
 */
#include "TvdMimeMessage.h"

#include "MimeCoding.h"

void TvdMimeMessage::Clear()
{
    fFields.clear();
    fBody.clear();
}

TvdMimeMessage TvdMimeMessage::parse(const QByteArray &aBytes)
{
    TvdMimeMessage m;
    qsizetype pos = 0;
    while (pos < aBytes.size()) {
        qsizetype eol = aBytes.indexOf('\n', pos);
        // A last line without LF ends at the end of the data, so the loop still finishes.
        const qsizetype next = eol < 0 ? aBytes.size() : eol + 1;
        QByteArray line = aBytes.mid(pos, next - pos);
        if (line.endsWith('\n'))
            line.chop(1);
        if (line.endsWith('\r'))
            line.chop(1);
        if (line.isEmpty()) {
            pos = next;
            break;
        }
        const bool continuation = line.startsWith(' ') || line.startsWith('\t');
        // A folded line joins the field above it with CRLF, even when the input used bare LF. With
        // no field above, it becomes a field itself.
        if (continuation && !m.fFields.isEmpty()) {
            m.fFields.last().raw += "\r\n" + line;
        } else {
            const qsizetype colon = line.indexOf(':');
            Field f;
            f.name = (colon < 0 ? line : line.left(colon)).trimmed();
            f.raw = line;
            m.fFields << f;
        }
        pos = next;
    }
    // Without an empty line pos is at the end here and the body stays empty.
    m.fBody = aBytes.mid(pos);
    return m;
}

QByteArray TvdMimeMessage::toBytes() const
{
    QByteArray out;
    qsizetype size = fBody.size() + 2;
    for (const Field &f : fFields)
        size += f.raw.size() + 2;
    out.reserve(size);
    for (const Field &f : fFields) {
        out += f.raw;
        out += "\r\n";
    }
    out += "\r\n";
    out += fBody;
    return out;
}

qsizetype TvdMimeMessage::indexOf(const QByteArray &aName, qsizetype aFrom) const
{
    for (qsizetype i = aFrom; i < fFields.size(); ++i) {
        if (fFields.at(i).name.compare(aName, Qt::CaseInsensitive) == 0)
            return i;
    }
    return -1;
}

bool TvdMimeMessage::hasHeader(const QByteArray &aName) const
{
    return indexOf(aName) >= 0;
}

QByteArray TvdMimeMessage::headerValue(const QByteArray &aName) const
{
    const qsizetype i = indexOf(aName);
    if (i < 0)
        return {};
    const QByteArray &raw = fFields.at(i).raw;
    const qsizetype colon = raw.indexOf(':');
    if (colon < 0)
        return {};
    QByteArray value = MimeCoding::unfold(raw.mid(colon + 1));
    while (!value.isEmpty() && (value.at(0) == ' ' || value.at(0) == '\t'))
        value.remove(0, 1);
    return value;
}

void TvdMimeMessage::setHeader(const QByteArray &aName, const QByteArray &aValue, const QByteArray &aBefore)
{
    Field f{aName, aName + ": " + aValue};
    qsizetype i = indexOf(aName);
    if (i >= 0) {
        fFields[i] = f;
        // i keeps its place, because only fields after it go; each search starts again at i + 1.
        qsizetype j;
        while ((j = indexOf(aName, i + 1)) >= 0)
            fFields.removeAt(j);
        return;
    }
    const qsizetype before = aBefore.isEmpty() ? -1 : indexOf(aBefore);
    if (before >= 0)
        fFields.insert(before, f);
    else
        fFields << f;
}

void TvdMimeMessage::prependHeader(const QByteArray &aName, const QByteArray &aValue)
{
    // Unlike setHeader(), this moves an existing field to the top, since the old ones go first.
    removeHeader(aName);
    fFields.prepend(Field{aName, aName + ": " + aValue});
}

void TvdMimeMessage::removeHeader(const QByteArray &aName)
{
    qsizetype i;
    while ((i = indexOf(aName)) >= 0)
        fFields.removeAt(i);
}
