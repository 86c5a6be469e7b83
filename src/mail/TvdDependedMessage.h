#pragma once

#include <QByteArray>
#include <QtGlobal>

// One complete message in Internet-message form (headers, empty line, MIME body).
using TvdRawMessageString = QByteArray;

// The same message with every MIME part longer than 128 characters replaced by a line
// "[part:<md5>]" that refers to the process-wide part store (MimePartStore). Queued
// messages that share an attachment thus hold it once.
class TvdDependedMessageString
{
public:
    TvdDependedMessageString() = default;
    explicit TvdDependedMessageString(const QByteArray &aBytes) : fBytes(aBytes) { }

    const QByteArray &bytes() const { return fBytes; }
    bool IsEmpty() const { return fBytes.isEmpty(); }
    // CRC-32 of the bytes, computed on the first request (0: not computed yet). Not safe to
    // call on one object from two threads at once; copies are independent.
    quint32 hash() const;

    bool operator==(const TvdDependedMessageString &aOther) const { return fBytes == aOther.fBytes; }

private:
    QByteArray fBytes;
    mutable quint32 fHash = 0;
};

namespace DependedMessage {

// The depended writer: every leaf part of a multipart body longer than the inline limit goes
// to the part store (one more reference) and is replaced by its reference line. Purges the
// store afterwards.
TvdDependedMessageString encode(const TvdRawMessageString &aRaw);

// The depended reader: every reference line is replaced by its part (one reference fewer).
// A reference whose part is not in the store throws EvdMailMessageError: the message is
// never rebuilt with a reference line in it. Purges the store afterwards.
TvdRawMessageString decode(const TvdDependedMessageString &aDepended);

// True when some line of aBytes is a part reference.
bool containsPartReference(const QByteArray &aBytes);

} // namespace DependedMessage
