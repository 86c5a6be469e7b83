#pragma once

#include <QDateTime>
#include <QString>

namespace fdb {
class Database;
class Transaction;
} // namespace fdb

// The operators' audit trail (table AKTYWNOSC). Each entry carries its kind, the key of the
// operator who acted (0 before a login; the caller names them, the log reads no global), the local
// time of writing and a description. The names of the kinds live in RODZAJEAKTYWNOSCI.
namespace ActivityLog {

enum Kind : int {
    Zalogowanie = 1, // a login succeeded; no description
    ZamkniecieProgramu = 2, // the program closes while an operator is logged in; no description
    KopiaZapasowa = 3, // the backup file's name
    OdtworzenieZKopii = 4, // the archive file's name
    DodanieWplaty = 5, // a payment, also a refund to a guardian
    UsuniecieWplaty = 6,
    EdycjaWplaty = 7,
    UsuniecieZaliczki = 9,
    ZaplataZaliczka = 11,
    PrzeliczenieMiesiaca = 15,
    ZamkniecieMiesiaca = 16, // the month text
    ZablokowanieOperacji = 17,
    OdblokowanieOperacji = 18,
};

inline const QString InsertSql = QStringLiteral(
    "INSERT INTO AKTYWNOSC (RODZAJ, UZYTKOWNIK, CZAS, OPIS) VALUES (:RODZAJ, :UZYTKOWNIK, :CZAS, :OPIS)");

// The main writer. The entry joins the caller's work and the caller commits. A failure throws
// fdb::DbError to the caller.
void write(int kind, const QString &description, fdb::Transaction &work, int operatorId);
// The same in a transaction of its own on `db`, committed at once (a login, a program close, a
// month closed: the entry stands whatever the caller does next).
void write(int kind, const QString &description, fdb::Database &db, int operatorId);

// The second writer, through the query wrapper, in the given transaction (the caller commits).
// A failing statement is shown by the wrapper; the result is false and the caller goes on.
bool writeWithWrapper(int kind, const QString &description, fdb::Transaction &tr, int operatorId);

// The entry of a program close: kind 2 when an operator is logged in (`operatorId` above 0);
// nothing otherwise. Returns false when the entry could not be written (the reason has been shown).
bool writeLogout(fdb::Database &db, int operatorId);

// What the writers store: the kind's low 8 bits, now.
int storedKind(int kind);
QDateTime now();

} // namespace ActivityLog
