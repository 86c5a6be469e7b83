#pragma once

#include <QString>

class TkxCrypt;

// How operators' passwords are kept in UZYTKOWNICY.HASLO.
//
// A password is stored as a salted PBKDF2-HMAC-SHA256 hash, never in a reversible form:
//
//     pbkdf2-sha256$<iterations>$<salt, base64>$<hash of the case-folded text>$<hash of the text>
//
// The login compares without regard to letter case, so it checks the first hash; the operator
// window asks for the current password with an exact comparison and checks the second. Both use
// the same salt and iteration count. The whole text is about 140 characters (HASLO holds 255).
//
// Older versions kept the password enciphered (TkxCrypt, upper-case hexadecimal); such a value is
// still accepted and is replaced by a hash at the next successful login. An empty value means
// the operator has no password. Anything else cannot be read and never lets anybody in.
namespace PasswordStore {

inline constexpr int DefaultIterations = 600000;
inline const QString Scheme = QStringLiteral("pbkdf2-sha256");

enum class Form {
    None, // empty: no password
    Hash, // our hash
    Legacy, // enciphered by an older version
    Unreadable, // neither: damaged or written by something else
};

enum class Result {
    Match,
    Mismatch,
    Unreadable, // the stored value cannot be read; the typed text is not compared
};

Form formOf(const QString &stored);

// The stored form of a password; an empty password gives an empty text (no password).
QString hash(const QString &password, int iterations = DefaultIterations);

// The login's comparison: letter case is ignored. An empty stored value matches only an empty
// text.
Result verifyIgnoringCase(const QString &stored, const QString &typed, const TkxCrypt &crypt);
// The operator window's comparison of "dotychczasowe hasło": exact.
Result verifyExact(const QString &stored, const QString &typed, const TkxCrypt &crypt);

// The same, with the installation's cipher key for legacy values.
Result verifyIgnoringCase(const QString &stored, const QString &typed);
Result verifyExact(const QString &stored, const QString &typed);

// The text a login compares after folding letter case.
QString foldCase(const QString &text);

// Shown when an operator's stored password cannot be read.
QString unreadableMessage(const QString &operatorName);

} // namespace PasswordStore
