#pragma once

#include <QByteArray>
#include <QList>

// One message in Internet-message form as a list of header fields and the body bytes.
// Header fields keep their bytes exactly as read (folding included), so a message read and
// written again without changes gives the same bytes.
class TvdMimeMessage
{
public:
    struct Field
    {
        QByteArray name;
        QByteArray raw; // the whole field: name, colon, value, inner folding; no final CRLF
    };

    void Clear();
    bool IsEmpty() const { return fFields.isEmpty() && fBody.isEmpty(); }

    // Reads headers up to the first empty line; the rest is the body. Lines may end with
    // CRLF or LF.
    static TvdMimeMessage parse(const QByteArray &aBytes);
    QByteArray toBytes() const;

    bool hasHeader(const QByteArray &aName) const;
    // The value of the first field of that name, unfolded and without leading white space.
    QByteArray headerValue(const QByteArray &aName) const;
    // Replaces the first field of that name in place and drops the others; an absent field
    // is inserted before aBefore (when present) or appended. aValue may hold folding.
    void setHeader(const QByteArray &aName, const QByteArray &aValue, const QByteArray &aBefore = {});
    void prependHeader(const QByteArray &aName, const QByteArray &aValue);
    void removeHeader(const QByteArray &aName);

    const QList<Field> &fields() const { return fFields; }
    const QByteArray &body() const { return fBody; }
    void setBody(const QByteArray &aBody) { fBody = aBody; }

private:
    qsizetype indexOf(const QByteArray &aName, qsizetype aFrom = 0) const;

    QList<Field> fFields;
    QByteArray fBody;
};
