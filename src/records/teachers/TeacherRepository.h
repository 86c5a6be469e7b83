#pragma once

#include <QList>
#include <QString>
#include <QStringList>
#include <optional>

namespace fdb {
class Transaction;
}

// A teacher (WYCHOWAWCY).
struct TeacherRecord
{
    int idWychowawcy = 0; // 0 until it is saved
    QString nazwisko; // "Nazwisko i imię"
    QString telefon;
    QString mail;
    QString komentarz;

    bool operator==(const TeacherRecord &) const = default;
};

// A proximity card the teacher holds (KARTYZBLIZENIOWE with owner kind 3).
struct TeacherCard
{
    int idKartyZblizeniowej = 0;
    int idKartyWCzytnikach = 0;
    QString numerKarty; // as stored: hexadecimal digits without separators
    QString nazwiskoWrazZTytulem; // the owner as the cards list names them

    // The number as the card windows show it: upper case, pairs joined by "-" ("0A-1B-2C-3D-4E").
    static QString numerKartyTekst(const QString &numer);
};

// The teachers in the transaction the caller gives, with the cards they hold. Throws
// fdb::DbError for what the database refuses, RecordInUseError (Polish text) for a teacher still
// in use; nothing is written when it throws.
class TeacherRepository
{
public:
    // Owner kind of a teacher's card (KARTYZBLIZENIOWE.RODZAJWLASCICIELA).
    static constexpr int RodzajWlascicielaWychowawca = 3;

    explicit TeacherRepository(fdb::Transaction &tr) : m_tr(tr) { }

    // All teachers, by name, in one query.
    QList<TeacherRecord> list() const;
    std::optional<TeacherRecord> load(int idWychowawcy) const;
    // Inserts a teacher without a key (its key comes from GEN_WYCHOWAWCY_ID and is set in
    // `teacher`), updates one with a key. Texts are stored without surrounding spaces.
    int save(TeacherRecord &teacher);
    // Deletes a teacher that no group in use, no activity and no card uses; a used one is refused
    // with a text that names the users. The teacher's links to archived groups go with it.
    void remove(int idWychowawcy);
    // What uses the teacher, as the refusal names it ("grupa \"Żabki\""), archived groups left
    // out; empty when nothing does.
    QStringList usedBy(int idWychowawcy) const;

    // The cards the teacher holds (not removed from the system), by their number in the readers.
    QList<TeacherCard> cards(int idWychowawcy) const;
    // Takes the card away from its owner (owner key and kind become null); the readers keep
    // their permissions.
    void takeCardAway(int idKartyZblizeniowej);

private:
    fdb::Transaction &m_tr;
};
