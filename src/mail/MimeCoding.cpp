/*
 * Converts header text, addresses, file names, dates and bodies to their MIME form, and reads
 * header values back. The header text, name and address encoders first turn control characters
 * into spaces, then keep plain ASCII where it will do and fall back to encoded words or percent
 * escapes where it will not. The aUsed arguments tell how much of the current line is already
 * taken, so that folding counts the header name. For reading, unfold comes first, and its result
 * goes to the parsing functions. No function keeps state that changes between calls.
 */
#include "MimeCoding.h"

#include <QLocale>
#include <QRegularExpression>
#include <QStringDecoder>
#include <QTimeZone>

namespace MimeCoding {

namespace {

// Folding aims at this length, but a single word or address longer than it is left whole.
constexpr int kFoldLength = 78;
// Bytes of UTF-8 per encoded word: 45 bytes give 60 base64 characters, so that
// "=?UTF-8?B?" + 60 + "?=" stays within the 75 characters a word may have.
constexpr int kWordBytes = 45;

// Covers the C0 and C1 ranges, DEL and the Unicode line and paragraph separators; tab, CR and LF
// are among them.
bool isControl(char16_t c)
{
    return c < 0x20 || c == 0x7F || (c >= 0x80 && c < 0xA0) || c == 0x2028 || c == 0x2029;
}

// Empty text passes, so callers that treat it differently have to test for it first.
bool isPrintableAscii(const QString &aText)
{
    for (const QChar c : aText) {
        if (c.unicode() < 0x20 || c.unicode() > 0x7E)
            return false;
    }
    return true;
}

// The space is let in because a phrase may be several atoms in a row. The dot is not, so "Sales
// Dept." ends up quoted.
bool isAtomText(const QString &aText)
{
    static const QString specials = QStringLiteral("!#$%&'*+-/=?^_`{|}~ ");
    for (const QChar c : aText) {
        if (!(c.isLetterOrNumber() && c.unicode() < 0x80) && !specials.contains(c))
            return false;
    }
    return true;
}

// Encoded words of the UTF-8 form of aText, cut only between characters.
QList<QByteArray> encodedWords(const QString &aText)
{
    QList<QByteArray> words;
    QByteArray chunk;
    for (qsizetype i = 0; i < aText.size(); ++i) {
        // A surrogate pair is taken as one unit, because half of it has no UTF-8 form.
        qsizetype len = (aText.at(i).isHighSurrogate() && i + 1 < aText.size()) ? 2 : 1;
        const QByteArray bytes = aText.mid(i, len).toUtf8();
        i += len - 1;
        // Closing the word before it overflows lets each one decode by itself. Of 23 letters "ą",
        // two bytes each, 22 fill 44 bytes; the next would make 46 and starts a second word.
        if (chunk.size() + bytes.size() > kWordBytes) {
            words << QByteArray("=?UTF-8?B?") + chunk.toBase64() + "?=";
            chunk.clear();
        }
        chunk += bytes;
    }
    if (!chunk.isEmpty())
        words << QByteArray("=?UTF-8?B?") + chunk.toBase64() + "?=";
    return words;
}

// Needs printable ASCII, because each character is narrowed to one byte; the callers check that
// first. The text a"b comes out as "a\"b".
QByteArray quoted(const QString &aText)
{
    QByteArray out = "\"";
    for (const QChar c : aText) {
        if (c == u'"' || c == u'\\')
            out += '\\';
        out += char(c.unicode());
    }
    out += '"';
    return out;
}

QByteArray hexByte(uchar b)
{
    static const char digits[] = "0123456789ABCDEF";
    QByteArray out = "=";
    out += digits[b >> 4];
    out += digits[b & 0x0F];
    return out;
}

// In this encoding an underscore stands for a space, and "=C4=85" gives the two bytes of "ą". An
// "=" that is too near the end or not followed by a hex number is kept as it is, so malformed
// input still yields text.
QByteArray decodeQ(const QByteArray &aText)
{
    QByteArray out;
    for (qsizetype i = 0; i < aText.size(); ++i) {
        const char c = aText.at(i);
        if (c == '_') {
            out += ' ';
        } else if (c == '=' && i + 2 < aText.size()) {
            bool ok = false;
            const int v = aText.mid(i + 1, 2).toInt(&ok, 16);
            if (ok) {
                out += char(v);
                i += 2;
            } else {
                out += c;
            }
        } else {
            out += c;
        }
    }
    return out;
}

// Latin-1 has a character for each byte value, so an unknown charset still gives readable ASCII
// instead of an empty string.
QString decodeCharset(const QByteArray &aCharset, const QByteArray &aBytes)
{
    QStringDecoder decoder(aCharset.constData());
    if (!decoder.isValid())
        return QString::fromLatin1(aBytes);
    return decoder.decode(aBytes);
}

} // namespace

// A line break left in a subject or name would start a new header line. Each control character
// becomes one space, so the length stays the same and CR LF turns into two spaces.
QString neutralizeHeaderText(const QString &aText)
{
    QString out = aText;
    for (QChar &c : out) {
        if (isControl(c.unicode()))
            c = u' ';
    }
    return out;
}

QString cleanAddress(const QString &aAddress)
{
    return neutralizeHeaderText(aAddress).trimmed();
}

// Looks only at single characters, those that could end the address or split a list. No "@" is
// asked for: "root" passes, "a b" and "a,b" do not.
bool isUsableAddress(const QString &aAddress)
{
    if (aAddress.isEmpty())
        return false;
    static const QString forbidden = QStringLiteral(" \t<>,;\"()\\[]:");
    for (const QChar c : aAddress) {
        if (isControl(c.unicode()) || forbidden.contains(c) || c.isSpace())
            return false;
    }
    return true;
}

QByteArray encodeUnstructured(const QString &aText, int aUsed)
{
    const QString text = neutralizeHeaderText(aText);
    if (text.isEmpty())
        return {};
    // Text containing "=?" could be decoded by the reader as an encoded word, and spaces at either
    // end could be lost from a plain header, so both cases are encoded although they are ASCII.
    const bool plain = isPrintableAscii(text) && !text.contains(QLatin1String("=?"))
        && text.trimmed() == text;
    if (plain) {
        // Fold in front of a space; unfolding (removing the CRLF) gives the text back.
        QByteArray out;
        int lineLength = aUsed;
        const QByteArray bytes = text.toLatin1();
        qsizetype start = 0;
        while (start < bytes.size()) {
            // Searching from start + 1 skips the word's own leading space, so "ab cd" is cut into
            // "ab" and " cd".
            qsizetype next = bytes.indexOf(' ', start + 1);
            if (next < 0)
                next = bytes.size();
            const QByteArray word = bytes.mid(start, next - start);
            // The space that begins the word becomes the one that marks a continuation line. With
            // 75 characters on the line, " word" would make 80 and moves down; the first word
            // stays where it is.
            if (lineLength + word.size() > kFoldLength && start > 0 && word.startsWith(' ')) {
                out += "\r\n";
                lineLength = 0;
            }
            out += word;
            lineLength += int(word.size());
            start = next;
        }
        return out;
    }
    // Readers drop white space between neighbouring encoded words, so these folds add nothing to
    // the decoded text.
    return encodedWords(text).join("\r\n ");
}

// Chooses the form of a display name: "Sales" stays bare, "Sales, East" is quoted and "Dział"
// becomes an encoded word.
QByteArray encodePhrase(const QString &aName)
{
    const QString name = neutralizeHeaderText(aName).trimmed();
    if (name.isEmpty())
        return {};
    // Text that looks like an encoded word would be decoded by the reader: encode it too.
    if (!isPrintableAscii(name) || name.contains(QLatin1String("=?")))
        return encodedWords(name).join(' ');
    // Repeated spaces between bare atoms carry no meaning and may collapse; quoting keeps them.
    if (isAtomText(name) && !name.contains(QLatin1String("  ")))
        return name.toLatin1();
    return quoted(name);
}

// Without a name the address stands alone, with no angle brackets. It goes out as UTF-8 because
// encoded words are not allowed inside an address.
QByteArray formatAddress(const TRecipient &aRecipient)
{
    const QByteArray address = cleanAddress(aRecipient.EmailAddress).toUtf8();
    const QByteArray phrase = encodePhrase(aRecipient.Name);
    if (phrase.isEmpty())
        return address;
    return phrase + " <" + address + ">";
}

// Folds only between recipients. If the comma ends at column 60, an item of 18 characters would
// make 60 + 1 + 18 = 79, one too many, and goes to the next line.
QByteArray formatAddressList(const QList<TRecipient> &aList, int aUsed)
{
    QByteArray out;
    int lineLength = aUsed;
    for (qsizetype i = 0; i < aList.size(); ++i) {
        const QByteArray item = formatAddress(aList.at(i));
        if (i > 0) {
            out += ',';
            ++lineLength;
            if (lineLength + 1 + item.size() > kFoldLength) {
                out += "\r\n";
                lineLength = 0;
            }
            // After a fold this space is what marks the line as a continuation, so it must follow
            // the CRLF.
            out += ' ';
            ++lineLength;
        }
        out += item;
        lineLength += int(item.size());
    }
    return out;
}

// Removes CRLF pairs and single LFs but keeps the white space after them: "a\r\n b" gives "a b". A
// CR without an LF stays.
QByteArray unfold(const QByteArray &aValue)
{
    QByteArray out;
    out.reserve(aValue.size());
    for (qsizetype i = 0; i < aValue.size(); ++i) {
        const char c = aValue.at(i);
        if (c == '\r' && i + 1 < aValue.size() && aValue.at(i + 1) == '\n')
            continue;
        if (c == '\n')
            continue;
        out += c;
    }
    return out;
}

// Bytes of neighbouring words in one charset are collected before decoding, because a sender may
// cut a character in two: "=?UTF-8?B?xA==?= =?UTF-8?B?hQ==?=" holds C4 and 85, which only together
// give "ą".
QString decodeHeaderText(const QByteArray &aValue)
{
    static const QRegularExpression word(QStringLiteral("=\\?([^?\\s]+)\\?([BbQq])\\?([^?\\s]*)\\?="));
    // Latin-1 maps each byte to one character, so toLatin1 below gets the raw bytes back, and
    // unencoded parts can be read as UTF-8.
    const QString text = QString::fromLatin1(aValue);
    QString out;
    qsizetype pos = 0;
    QByteArray pendingCharset;
    QByteArray pendingBytes;
    auto flush = [&]() {
        if (!pendingBytes.isEmpty() || !pendingCharset.isEmpty())
            out += decodeCharset(pendingCharset, pendingBytes);
        pendingBytes.clear();
        pendingCharset.clear();
    };
    auto it = word.globalMatch(text);
    bool lastWasWord = false;
    while (it.hasNext()) {
        const QRegularExpressionMatch m = it.next();
        const QString between = text.mid(pos, m.capturedStart() - pos);
        // White space between two encoded words is not part of the text. Anything else is, and the
        // pending bytes must be written before it to keep the order.
        if (!(lastWasWord && between.trimmed().isEmpty())) {
            flush();
            out += QString::fromUtf8(between.toLatin1());
        }
        // The charset may carry an RFC 2231 language suffix ("UTF-8*pl").
        const QByteArray charset = m.captured(1).section(u'*', 0, 0).toLatin1().toUpper();
        const QByteArray payload = m.captured(3).toLatin1();
        const QByteArray bytes = m.captured(2).compare(QLatin1String("B"), Qt::CaseInsensitive) == 0
            ? QByteArray::fromBase64(payload)
            : decodeQ(payload);
        if (charset != pendingCharset)
            flush();
        pendingCharset = charset;
        pendingBytes += bytes;
        pos = m.capturedEnd();
        lastWasWord = true;
    }
    flush();
    out += QString::fromUtf8(text.mid(pos).toLatin1());
    return out;
}

// Cuts the list at commas outside quotes and angle brackets, then splits each item into name and
// address: "A, B" <x>, y gives x with the name A, B, and y without a name. Empty items, as after a
// trailing comma, are skipped. Addresses are not checked here; isUsableAddress does that.
QList<TRecipient> parseAddressList(const QByteArray &aValue)
{
    QList<TRecipient> result;
    QList<QByteArray> items;
    QByteArray current;
    bool inQuote = false;
    bool inAngle = false;
    for (qsizetype i = 0; i < aValue.size(); ++i) {
        const char c = aValue.at(i);
        // An escaped quote must not end the quoted string. The backslash is kept, because the
        // second pass removes the escapes.
        if (inQuote && c == '\\' && i + 1 < aValue.size()) {
            current += c;
            current += aValue.at(++i);
            continue;
        }
        if (c == '"' && !inAngle)
            inQuote = !inQuote;
        else if (c == '<' && !inQuote)
            inAngle = true;
        else if (c == '>' && !inQuote)
            inAngle = false;
        if (c == ',' && !inQuote && !inAngle) {
            items << current;
            current.clear();
            continue;
        }
        current += c;
    }
    items << current;
    for (const QByteArray &raw : std::as_const(items)) {
        const QByteArray item = raw.trimmed();
        if (item.isEmpty())
            continue;
        TRecipient r;
        // Taking the last brackets keeps a "<" inside a quoted name from being read as the start
        // of the address.
        const qsizetype lt = item.lastIndexOf('<');
        const qsizetype gt = item.lastIndexOf('>');
        if (lt >= 0 && gt > lt) {
            r.EmailAddress = QString::fromUtf8(item.mid(lt + 1, gt - lt - 1).trimmed());
            const QByteArray phrase = item.left(lt).trimmed();
            if (phrase.size() >= 2 && phrase.startsWith('"') && phrase.endsWith('"')) {
                QByteArray unq;
                // Leaves out the outer quotes and undoes the escapes. A quoted name is not
                // searched for encoded words, unlike a bare one.
                for (qsizetype i = 1; i < phrase.size() - 1; ++i) {
                    if (phrase.at(i) == '\\' && i + 1 < phrase.size() - 1)
                        ++i;
                    unq += phrase.at(i);
                }
                r.Name = QString::fromUtf8(unq);
            } else {
                r.Name = decodeHeaderText(phrase);
            }
        } else {
            r.EmailAddress = QString::fromUtf8(item);
        }
        result << r;
    }
    return result;
}

// Line breaks of any of the three kinds come out as CRLF, and each source line is encoded by
// itself. The result ends with a break only if the text does.
QByteArray encodeQuotedPrintableText(const QString &aText)
{
    if (aText.isEmpty())
        return {};
    static const QRegularExpression lineBreak(QStringLiteral("\r\n|\r|\n"));
    const QStringList lines = aText.split(lineBreak);
    QByteArray out;
    for (qsizetype n = 0; n < lines.size(); ++n) {
        if (n > 0)
            out += "\r\n";
        const QByteArray bytes = lines.at(n).toUtf8();
        int lineLength = 0;
        for (qsizetype i = 0; i < bytes.size(); ++i) {
            const uchar b = uchar(bytes.at(i));
            const bool last = i == bytes.size() - 1;
            // A space or tab at the end of a line may be stripped on the way, so there it is
            // written in hex: "a " gives "a=20".
            QByteArray token;
            if ((b == ' ' || b == '\t') && !last)
                token = QByteArray(1, char(b));
            else if (b == '[' && lineLength == 0)
                token = hexByte(b); // keeps a body line from ever reading as a part reference
            else if (b > 32 && b < 127 && b != '=')
                token = QByteArray(1, char(b));
            else
                token = hexByte(b);
            // 76 characters per line at most, the soft break's "=" included.
            if (lineLength + token.size() > 75) {
                // The token moves whole to the next line: after 73 characters "=C4" would make 76
                // and leave no room for the "=" of the soft break.
                out += "=\r\n";
                lineLength = 0;
                // The soft break has just put this "[" at the start of a line, so the choice made
                // above no longer holds.
                if (b == '[')
                    token = hexByte(b);
            }
            out += token;
            lineLength += int(token.size());
        }
    }
    return out;
}

// Puts breaks between lines but none after the last: 60 bytes give 80 characters, written as lines
// of 76 and 4. Empty data gives an empty result.
QByteArray encodeBase64Lines(const QByteArray &aData)
{
    const QByteArray b64 = aData.toBase64();
    QByteArray out;
    out.reserve(b64.size() + b64.size() / 76 * 2 + 2);
    for (qsizetype i = 0; i < b64.size(); i += 76) {
        if (i > 0)
            out += "\r\n";
        out += b64.mid(i, 76);
    }
    return out;
}

QByteArray formatDate(const QDateTime &aMoment)
{
    const QDateTime local = aMoment.toLocalTime();
    // Works in minutes, with the sign taken off before dividing so that it appears only once: 330
    // gives "+0530" and -210 gives "-0330".
    const int offset = local.offsetFromUtc() / 60;
    const int absOffset = offset < 0 ? -offset : offset;
    const QString zone = QString(offset < 0 ? QLatin1Char('-') : QLatin1Char('+'))
        + QStringLiteral("%1%2")
              .arg(absOffset / 60, 2, 10, QLatin1Char('0'))
              .arg(absOffset % 60, 2, 10, QLatin1Char('0'));
    // The C locale gives the English day and month names mail dates require, whatever language the
    // user has set.
    return (QLocale::c().toString(local, QStringLiteral("ddd, dd MMM yyyy HH:mm:ss ")) + zone).toLatin1();
}

// The result begins with the semicolon and a fold, ready to be appended to a header value. A name
// outside ASCII is written as encoded words in quotes, while dispositionFileNameParam uses percent
// escapes for it.
QByteArray contentTypeNameParam(const QString &aFileName)
{
    const QString name = neutralizeHeaderText(aFileName);
    if (isPrintableAscii(name))
        return ";\r\n\tname=" + quoted(name);
    return ";\r\n\tname=\"" + encodedWords(name).join(' ') + "\"";
}

// Outside ASCII this uses the extended parameter form of RFC 2231: "ż.txt" gives
// filename*=UTF-8''%C5%BC.txt.
QByteArray dispositionFileNameParam(const QString &aFileName)
{
    const QString name = neutralizeHeaderText(aFileName);
    if (isPrintableAscii(name))
        return ";\r\n\tfilename=" + quoted(name);
    // The asterisk, the apostrophe and the percent sign are left out because they have a meaning
    // in this syntax, so they are escaped.
    static const QByteArray attrChars = "!#$&+-.^_`|~";
    QByteArray out = ";\r\n\tfilename*=UTF-8''";
    const QByteArray utf8 = name.toUtf8();
    for (const char ch : utf8) {
        const uchar b = uchar(ch);
        if ((b >= 'A' && b <= 'Z') || (b >= 'a' && b <= 'z') || (b >= '0' && b <= '9')
            || attrChars.contains(ch)) {
            out += ch;
        } else {
            out += '%';
            out += QByteArray::number(b, 16).rightJustified(2, '0').toUpper();
        }
    }
    return out;
}

// Quotes and escapes are removed while splitting, so the value comes back bare: for text/plain;
// name="a;b" the parameter name gives a;b. Names match in any letter case and the first match
// wins. An absent parameter and an empty one both give an empty result.
QByteArray headerParameter(const QByteArray &aUnfoldedValue, const QByteArray &aName)
{
    // Split on semicolons outside quoted strings.
    QList<QByteArray> parts;
    QByteArray current;
    bool inQuote = false;
    for (qsizetype i = 0; i < aUnfoldedValue.size(); ++i) {
        const char c = aUnfoldedValue.at(i);
        if (inQuote && c == '\\' && i + 1 < aUnfoldedValue.size()) {
            current += aUnfoldedValue.at(++i);
            continue;
        }
        if (c == '"') {
            inQuote = !inQuote;
            continue;
        }
        if (c == ';' && !inQuote) {
            parts << current;
            current.clear();
            continue;
        }
        current += c;
    }
    parts << current;
    // Part 0 is the main value, such as the media type, and is not a parameter.
    for (qsizetype i = 1; i < parts.size(); ++i) {
        const QByteArray part = parts.at(i).trimmed();
        const qsizetype eq = part.indexOf('=');
        if (eq <= 0)
            continue;
        if (part.left(eq).trimmed().compare(aName, Qt::CaseInsensitive) == 0)
            return part.mid(eq + 1).trimmed();
    }
    return {};
}

// Turns CRLF, a single CR and a single LF into CRLF. A CRLF pair is taken as one break, so running
// this twice changes nothing more.
QByteArray normalizeLineEnds(const QByteArray &aData)
{
    QByteArray out;
    out.reserve(aData.size() + aData.size() / 32);
    for (qsizetype i = 0; i < aData.size(); ++i) {
        const char c = aData.at(i);
        if (c == '\r') {
            out += "\r\n";
            if (i + 1 < aData.size() && aData.at(i + 1) == '\n')
                ++i;
        } else if (c == '\n') {
            out += "\r\n";
        } else {
            out += c;
        }
    }
    return out;
}

} // namespace MimeCoding
