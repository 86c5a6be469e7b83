#pragma once

#include <QByteArray>
#include <QDateTime>
#include <QList>
#include <QString>

struct TRecipient
{
    QString EmailAddress;
    QString Name;
};

// Encoders and decoders of the Internet message format used by the mail message and the
// SMTP client. Everything written is 7-bit: header texts outside ASCII become RFC 2047
// encoded words, bodies quoted-printable or base64.
namespace MimeCoding {

// A text taken from data for a header: every control character (line breaks included)
// becomes a space, so that no text can start a header of its own.
QString neutralizeHeaderText(const QString &aText);

// An address as given by the caller, trimmed and neutralised; empty when nothing is left.
QString cleanAddress(const QString &aAddress);
// True when the address can stand in a header and an SMTP command as it is: no spaces and
// none of the characters that delimit addresses.
bool isUsableAddress(const QString &aAddress);

// An unstructured header text (Subject): plain ASCII stays as it is, anything else becomes
// encoded words. aUsed is the length of "Name: " already on the first line; long values are
// folded (CRLF + space).
QByteArray encodeUnstructured(const QString &aText, int aUsed);
// A display name for an address: an atom run, a quoted string or encoded words.
QByteArray encodePhrase(const QString &aName);
QByteArray formatAddress(const TRecipient &aRecipient);
// A comma-separated address list folded after the commas.
QByteArray formatAddressList(const QList<TRecipient> &aList, int aUsed);

// Removes folding (CRLF followed by white space).
QByteArray unfold(const QByteArray &aValue);
// Decodes encoded words (B and Q, any character set Qt knows) in an unfolded header value.
QString decodeHeaderText(const QByteArray &aValue);
QList<TRecipient> parseAddressList(const QByteArray &aValue);

// Quoted-printable of UTF-8 text; line breaks of any kind become CRLF. Like every encoded
// body here it has no line break after its last line: the one that follows belongs to the
// next boundary (or to the end of data).
QByteArray encodeQuotedPrintableText(const QString &aText);
// Base64 in lines of 76 characters separated by CRLF.
QByteArray encodeBase64Lines(const QByteArray &aData);

// "Date:" value in RFC 5322 form.
QByteArray formatDate(const QDateTime &aMoment);

// Parameters naming a file: ` name="..."` for Content-Type and ` filename=...` for
// Content-Disposition (RFC 2231 for names outside ASCII).
QByteArray contentTypeNameParam(const QString &aFileName);
QByteArray dispositionFileNameParam(const QString &aFileName);

// A value of a parameter (boundary, charset) in a Content-Type header, or empty.
QByteArray headerParameter(const QByteArray &aUnfoldedValue, const QByteArray &aName);

// Every bare CR or LF becomes CRLF.
QByteArray normalizeLineEnds(const QByteArray &aData);

} // namespace MimeCoding
