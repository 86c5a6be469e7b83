/*
 * Turns text into upper-case hexadecimal cipher text and back. A key text becomes bytes once, when
 * a TkxCrypt is built; each call then keys a new Sapphire from them, and the code-page bytes pass
 * through it one at a time. Each byte first shuffles the cards, then is combined with a keystream
 * byte, then is recorded in the state, so both directions must handle the same bytes in the same
 * order from the start.
 */
#include "TkxCrypt.h"

#include "core/settings/InstallationSettings.h"

#include <QRegularExpression>
#include <QStringDecoder>
#include <QStringEncoder>

// --- Sapphire II ------------------------------------------------------------------------------

Sapphire::Sapphire(const QByteArray &key)
{
    if (key.isEmpty())
        hashInit();
    else
        initialize(key.left(255));
}

Sapphire::~Sapphire()
{
    // The state is as good as the key: leave nothing of it behind.
    cards.fill(0);
    rotor = ratchet = avalanche = lastPlain = lastCipher = 0;
}

std::uint8_t Sapphire::keyrand(int limit, const QByteArray &key, std::uint8_t &rsum, int &keypos)
{
    if (limit == 0)
        return 0;
    int retries = 0;
    unsigned mask = 1;
    // Grows the mask to the smallest run of one bits that covers limit: 100 gives 127. Values
    // above limit are drawn again, which keeps the result within 0 to limit inclusive.
    while (mask < unsigned(limit))
        mask = (mask << 1) + 1;
    unsigned u;
    do {
        rsum = std::uint8_t(cards[rsum] + std::uint8_t(key.at(keypos++)));
        if (keypos >= key.size()) {
            keypos = 0;
            // Adding the length at each wrap makes a key differ from the same key written twice.
            rsum = std::uint8_t(rsum + key.size());
        }
        u = mask & rsum;
        // Ends the search: on the twelfth draw the remainder is below limit, so the loop condition
        // fails.
        if (++retries > 11)
            u %= unsigned(limit);
    } while (u > unsigned(limit));
    return std::uint8_t(u);
}

void Sapphire::initialize(const QByteArray &key)
{
    for (int i = 0; i < 256; ++i)
        cards[i] = std::uint8_t(i);
    int keypos = 0;
    std::uint8_t rsum = 0;
    // Both rsum and keypos carry over from one draw to the next, so the order of this loop is part
    // of the key set-up. At i = 0 keyrand returns 0 without using a key byte.
    for (int i = 255; i >= 0; --i) {
        const std::uint8_t toswap = keyrand(i, key, rsum, keypos);
        std::swap(cards[i], cards[toswap]);
    }
    rotor = cards[1];
    ratchet = cards[3];
    avalanche = cards[5];
    lastPlain = cards[7];
    lastCipher = cards[rsum];
}

void Sapphire::hashInit()
{
    rotor = 1;
    ratchet = 3;
    avalanche = 5;
    lastPlain = 7;
    lastCipher = 11;
    for (int i = 0; i < 256; ++i)
        cards[i] = std::uint8_t(255 - i);
}

void Sapphire::shuffle()
{
    // The old rotor picks the card and then moves on, wrapping from 255 to 0 as an 8-bit value.
    // The four assignments below pass cards around a ring, so their order matters.
    ratchet = std::uint8_t(ratchet + cards[rotor++]);
    const std::uint8_t swaptemp = cards[lastCipher];
    cards[lastCipher] = cards[ratchet];
    cards[ratchet] = cards[lastPlain];
    cards[lastPlain] = cards[rotor];
    cards[rotor] = swaptemp;
    avalanche = std::uint8_t(avalanche + cards[swaptemp]);
}

std::uint8_t Sapphire::keystream() const
{
    // The casts bring each sum back to 0 to 255; without them the int result could index past the
    // 256 cards.
    return cards[std::uint8_t(cards[ratchet] + cards[rotor])]
        ^ cards[cards[std::uint8_t(cards[lastPlain] + cards[lastCipher] + cards[avalanche])]];
}

std::uint8_t Sapphire::encrypt(std::uint8_t b)
{
    shuffle();
    lastCipher = b ^ keystream();
    lastPlain = b;
    return lastCipher;
}

std::uint8_t Sapphire::decrypt(std::uint8_t b)
{
    shuffle();
    // The keystream is read while lastPlain and lastCipher still describe the previous byte. Both
    // directions then store the same pair, which keeps their states in step.
    lastPlain = b ^ keystream();
    lastCipher = b;
    return lastPlain;
}

QByteArray Sapphire::encrypt(const QByteArray &plain)
{
    QByteArray out(plain.size(), Qt::Uninitialized);
    for (qsizetype i = 0; i < plain.size(); ++i)
        out[i] = char(encrypt(std::uint8_t(plain.at(i))));
    return out;
}

QByteArray Sapphire::decrypt(const QByteArray &cipher)
{
    QByteArray out(cipher.size(), Qt::Uninitialized);
    for (qsizetype i = 0; i < cipher.size(); ++i)
        out[i] = char(decrypt(std::uint8_t(cipher.at(i))));
    return out;
}

// --- TkxCrypt ---------------------------------------------------------------------------------

namespace {

bool isHexText(const QString &text)
{
    static const QRegularExpression hex(QStringLiteral("^(?:[0-9A-Fa-f]{2})+$"));
    return hex.match(text).hasMatch();
}

// The text in WIN1250; a character the code page lacks becomes "?", as the system's
// conversion to the 8-bit code page always did (the converter itself would write 0x1A).
QByteArray toCodePage(const QString &text)
{
    QByteArray out;
    out.reserve(text.size());
    QStringEncoder encoder("windows-1250");
    for (qsizetype i = 0; i < text.size(); ++i) {
        // A surrogate pair is converted as one character, so it yields one "?" and not two.
        const qsizetype n = text.at(i).isHighSurrogate() && i + 1 < text.size() ? 2 : 1;
        const QStringView one = QStringView(text).mid(i, n);
        const QByteArray b = encoder.encode(one);
        const bool lost = encoder.hasError() || (b == QByteArray(1, '\x1a') && one != QStringView(u"\x1a"));
        out += lost ? QByteArray(1, '?') : b;
        encoder.resetState();
        i += n - 1;
    }
    return out;
}

} // namespace

TkxCrypt::TkxCrypt() : TkxCrypt(InstallationSettings::current().cipherKey())
{ }

TkxCrypt::TkxCrypt(const QString &cipherKey) : m_key(keyBytes(cipherKey))
{ }

QByteArray TkxCrypt::keyBytes(const QString &cipherKey)
{
    const QString key = cipherKey.trimmed();
    // "ABCD" becomes the two bytes AB and CD, but "ABC", with its odd length, becomes three UTF-8
    // bytes.
    if (isHexText(key))
        return QByteArray::fromHex(key.toLatin1());
    return key.toUtf8();
}

bool TkxCrypt::looksEncoded(const QString &text)
{
    return isHexText(text);
}

QString TkxCrypt::EncodeString(const QString &text, int format) const
{
    if (format != HexFormat)
        return {};
    const QByteArray bytes = toCodePage(text);
    Sapphire cipher(m_key);
    return QString::fromLatin1(cipher.encrypt(bytes).toHex().toUpper());
}

bool TkxCrypt::tryDecodeString(const QString &text, QString *plain, int format) const
{
    if (plain)
        plain->clear();
    if (format != HexFormat)
        return false;
    // isHexText needs at least one pair of digits, so empty text is accepted here as a successful
    // empty result.
    if (text.isEmpty())
        return true;
    if (!isHexText(text))
        return false;
    Sapphire cipher(m_key);
    const QByteArray bytes = cipher.decrypt(QByteArray::fromHex(text.toLatin1()));
    // Every byte decodes to something; a byte the code page leaves undefined (only a wrong key
    // produces one) becomes a replacement character that no typed text matches.
    QStringDecoder decoder("windows-1250");
    const QString decoded = decoder.decode(bytes);
    if (plain)
        *plain = decoded;
    return true;
}

QString TkxCrypt::DecodeString(const QString &text, int format) const
{
    QString plain;
    return tryDecodeString(text, &plain, format) ? plain : QString();
}
