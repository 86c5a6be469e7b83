#pragma once

#include <QByteArray>
#include <QString>
#include <array>
#include <cstdint>

// The Sapphire II stream cipher (M. P. Johnson, 1995): a card-shuffling byte cipher whose
// output depends on every byte before it, so encryption and decryption run in step from the
// same keyed state.
class Sapphire
{
public:
    // Keys of 1 to 255 bytes; an empty key gives the cipher's unkeyed (hash) set-up.
    explicit Sapphire(const QByteArray &key);
    ~Sapphire();
    Sapphire(const Sapphire &) = delete;
    Sapphire &operator=(const Sapphire &) = delete;

    std::uint8_t encrypt(std::uint8_t b);
    std::uint8_t decrypt(std::uint8_t b);
    QByteArray encrypt(const QByteArray &plain);
    QByteArray decrypt(const QByteArray &cipher);

private:
    void initialize(const QByteArray &key);
    void hashInit();
    std::uint8_t keyrand(int limit, const QByteArray &key, std::uint8_t &rsum, int &keypos);
    void shuffle();
    std::uint8_t keystream() const;

    std::array<std::uint8_t, 256> cards{};
    std::uint8_t rotor = 0, ratchet = 0, avalanche = 0, lastPlain = 0, lastCipher = 0;
};

// The reversible cipher of stored secrets (the SMTP accounts' user names and passwords, and
// operator passwords written by older versions): the text in WIN1250 bytes, enciphered with
// Sapphire II keyed from the installation's cipher key, written as upper-case hexadecimal.
// Every text starts from a freshly keyed cipher.
class TkxCrypt
{
public:
    static constexpr int HexFormat = 16;

    // The installation's key (InstallationSettings::cipherKey()).
    TkxCrypt();
    // A key text of hexadecimal digits is used as those bytes; any other text as its UTF-8 bytes.
    explicit TkxCrypt(const QString &cipherKey);

    // Format 16 is the only one; any other gives an empty text.
    QString EncodeString(const QString &text, int format = HexFormat) const;
    // Any failure (not hexadecimal, odd length, other format) gives an empty text.
    QString DecodeString(const QString &text, int format = HexFormat) const;
    // The same, telling a failure apart from an empty text.
    bool tryDecodeString(const QString &text, QString *plain, int format = HexFormat) const;

    // True when the text has the form EncodeString writes (hexadecimal, even length, not empty).
    static bool looksEncoded(const QString &text);
    static QByteArray keyBytes(const QString &cipherKey);

private:
    QByteArray m_key;
};
