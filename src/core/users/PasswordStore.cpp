/*
 * Turns a password into the text kept for an operator and checks typed text against such a text.
 * hash() joins a fresh salt and two derived keys with '$'; parse() takes the same five parts apart
 * again. The four public comparisons end in verify(), which lets formOf() choose how the stored
 * text is read. No state is kept between calls, and saving a new hash is left to the caller.
 */
#include "PasswordStore.h"

#include "TRights.h"
#include "TkxCrypt.h"

#include <QByteArray>
#include <QStringList>

#include <openssl/crypto.h>
#include <openssl/evp.h>
#include <openssl/rand.h>

#include <stdexcept>

namespace PasswordStore {

namespace {

// Both sizes are part of the stored format: parse() refuses a salt or hash of another length, so
// changing either makes the hashes already stored unreadable.
constexpr int SaltBytes = 16;
constexpr int HashBytes = 32;
// A stored count outside these bounds is not ours (and a huge one would stall the login).
constexpr int MinIterations = 1000;
constexpr int MaxIterations = 50000000;

struct Parsed
{
    int iterations = 0;
    QByteArray salt;
    QByteArray folded;
    QByteArray exact;
};

// The length is passed explicitly, so a zero character inside the text does not cut it short. The
// same text, salt and count give the same 32 bytes, which is what lets verify() repeat the
// calculation.
QByteArray derive(const QString &text, const QByteArray &salt, int iterations)
{
    const QByteArray utf8 = text.toUtf8();
    QByteArray out(HashBytes, Qt::Uninitialized);
    if (PKCS5_PBKDF2_HMAC(utf8.constData(), int(utf8.size()),
                          reinterpret_cast<const unsigned char *>(salt.constData()), int(salt.size()),
                          iterations, EVP_sha256(), HashBytes, reinterpret_cast<unsigned char *>(out.data()))
        != 1)
        throw std::runtime_error("PBKDF2 failed");
    return out;
}

bool decodeBase64(const QString &text, int expectedSize, QByteArray *out)
{
    // A character outside Latin-1 becomes '?', which is not a base64 character, so it fails here
    // like other damage.
    const auto r = QByteArray::fromBase64Encoding(text.toLatin1(), QByteArray::AbortOnBase64DecodingErrors);
    if (!r || r.decoded.size() != expectedSize)
        return false;
    *out = r.decoded;
    return true;
}

// On false, p may be partly filled and must not be used.
bool parse(const QString &stored, Parsed *p)
{
    const QStringList parts = stored.split(QLatin1Char('$'));
    if (parts.size() != 5 || parts[0] != Scheme)
        return false;
    bool ok = false;
    p->iterations = parts[1].toInt(&ok);
    if (!ok || p->iterations < MinIterations || p->iterations > MaxIterations)
        return false;
    return decodeBase64(parts[2], SaltBytes, &p->salt) && decodeBase64(parts[3], HashBytes, &p->folded)
        && decodeBase64(parts[4], HashBytes, &p->exact);
}

bool sameBytes(const QByteArray &a, const QByteArray &b)
{
    // The size test comes first because CRYPTO_memcmp reads the given length from both arrays; its
    // running time does not depend on where they differ.
    return a.size() == b.size() && CRYPTO_memcmp(a.constData(), b.constData(), size_t(a.size())) == 0;
}

QString b64(const QByteArray &bytes)
{
    return QString::fromLatin1(bytes.toBase64());
}

Result verify(const QString &stored, const QString &typed, const TkxCrypt &crypt, bool ignoreCase)
{
    switch (formOf(stored)) {
    case Form::None:
        return typed.isEmpty() ? Result::Match : Result::Mismatch;
    case Form::Hash: {
        Parsed p;
        // The result can be ignored: formOf() returns Hash only after the same parse succeeded.
        parse(stored, &p);
        // For the password "Haslo1" the typed "HASLO1" folds to "haslo1" and matches the first
        // hash, while the exact comparison derives from "HASLO1" and fails.
        const QByteArray got = derive(ignoreCase ? foldCase(typed) : typed, p.salt, p.iterations);
        return sameBytes(got, ignoreCase ? p.folded : p.exact) ? Result::Match : Result::Mismatch;
    }
    case Form::Legacy: {
        QString plain;
        if (!crypt.tryDecodeString(stored, &plain))
            return Result::Unreadable;
        const bool same = ignoreCase ? foldCase(plain) == foldCase(typed) : plain == typed;
        return same ? Result::Match : Result::Mismatch;
    }
    case Form::Unreadable:
        break;
    }
    return Result::Unreadable;
}

} // namespace

Form formOf(const QString &stored)
{
    if (stored.isEmpty())
        return Form::None;
    // The hash form is tried before the legacy one, so a well-formed hash never reaches the
    // cipher.
    Parsed p;
    if (parse(stored, &p))
        return Form::Hash;
    if (TkxCrypt::looksEncoded(stored))
        return Form::Legacy;
    return Form::Unreadable;
}

QString foldCase(const QString &text)
{
    return text.toCaseFolded();
}

QString hash(const QString &password, int iterations)
{
    // Precedes the count check, so an empty password gives an empty text even with a count out of
    // range.
    if (password.isEmpty())
        return {};
    if (iterations < MinIterations || iterations > MaxIterations)
        throw std::invalid_argument("PBKDF2 iteration count out of range");
    QByteArray salt(SaltBytes, Qt::Uninitialized);
    if (RAND_bytes(reinterpret_cast<unsigned char *>(salt.data()), SaltBytes) != 1)
        throw std::runtime_error("no random bytes for the password salt");
    // Two derivations run here but one in verify(), so storing costs about twice as much as a
    // login.
    return Scheme + QLatin1Char('$') + QString::number(iterations) + QLatin1Char('$') + b64(salt)
        + QLatin1Char('$') + b64(derive(foldCase(password), salt, iterations)) + QLatin1Char('$')
        + b64(derive(password, salt, iterations));
}

Result verifyIgnoringCase(const QString &stored, const QString &typed, const TkxCrypt &crypt)
{
    return verify(stored, typed, crypt, true);
}

Result verifyExact(const QString &stored, const QString &typed, const TkxCrypt &crypt)
{
    return verify(stored, typed, crypt, false);
}

Result verifyIgnoringCase(const QString &stored, const QString &typed)
{
    return verifyIgnoringCase(stored, typed, TkxCrypt());
}

Result verifyExact(const QString &stored, const QString &typed)
{
    return verifyExact(stored, typed, TkxCrypt());
}

QString unreadableMessage(const QString &operatorName)
{
    return QStringLiteral("Zapisanego hasła operatora \"") + operatorName
        + QStringLiteral(
               "\" nie można odczytać. Logowanie tego operatora jest niemożliwe, dopóki nowego hasła nie "
               "ustawi operator z prawem \"")
        + Rights::displayName(TRights::ur_ZmianaDanychUzytkownikaBezZnajomosciPoprzedniegoHasla)
        + QStringLiteral("\".");
}

} // namespace PasswordStore
