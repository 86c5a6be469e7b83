#pragma once

#include "core/users/TGroupOperatorRight.h"

#include <QList>
#include <QString>
#include <QTime>
#include <optional>

namespace fdb {
class Transaction;
}

// A group of children (GRUPY) as the groups list shows it.
struct GroupRecord
{
    int idGrupy = 0; // 0 until it is saved (or reserveKey() gave one)
    QString nazwaGrupy;
    int idSali = 0; // 0: no room
    QTime godzinaRozpoczecia;
    QTime godzinaZakonczenia;
    bool usunieta = false;
    // Read only: the room's name and the teachers' names as the database lists them
    // (LIST(W.NAZWISKO), joined by ",").
    QString nazwaSali;
    QString nazwiskaWychowawcow;

    bool operator==(const GroupRecord &) const = default;
};

// One teacher linked to a group (WYCHOWAWCYGRUPY with the teacher's data).
struct GroupTeacherLink
{
    int idWychowawcyGrupy = 0;
    int idWychowawcy = 0;
    int idGrupy = 0;
    QString nazwisko;
    QString mail;
    QString telefon;
};

// One operator in the group's list of authorised operators: ticked when a GRUPYPRAWA row
// exists or the user ticked it.
struct GroupOperatorChoice
{
    QString nazwisko;
    TGroupOperatorRight right;
    bool checked = false;
};

// The groups of children in the transaction the caller gives: the group rows, their teachers
// and the operators authorised for them. Throws fdb::DbError for what the database refuses,
// RecordRefusedError (Polish text) for what the rules refuse; nothing is written when it throws.
// Groups are never deleted, only archived.
class GroupRepository
{
public:
    explicit GroupRepository(fdb::Transaction &tr) : m_tr(tr) { }

    // The groups list's query: the groups not archived with their room and teachers.
    static const QString ListSql;
    static const QString ArchivedSuffix; // " (usunięta)"
    // A group's name as the lists that offer archived groups show it: an archived one marked once,
    // whether archive() already wrote the mark into its name or not.
    static QString shownName(const QString &nazwaGrupy, bool usunieta);

    // The groups not archived, in one query, in the order the database gives.
    QList<GroupRecord> list() const;
    // One group, archived or not.
    std::optional<GroupRecord> load(int idGrupy) const;

    // A key from GEN_GRUPY_ID for a group not stored yet, so that its teacher links and operator
    // assignments can be made before the group is saved.
    int reserveKey();
    // What keeps the group from being saved, every text ending with two line breaks, in this
    // order: an empty name, no teacher linked. Empty when it may be saved.
    QString missing(const GroupRecord &group) const;
    // Inserts a group without a key (the key comes from GEN_GRUPY_ID and is set in `group`), or one
    // with a reserved key not stored yet; updates a stored one. Refused (RecordRefusedError with
    // missing()'s texts) without a name or a teacher. Returns the key.
    int save(GroupRecord &group);
    // Archives the group: " (usunięta)" after its name, USUNIETA = 1.
    void archive(int idGrupy);

    // The group's teachers, by name.
    QList<GroupTeacherLink> teachers(int idGrupy) const;
    // Links the teacher to the group; false (nothing written) when the teacher is linked already.
    bool addTeacher(int idGrupy, int idWychowawcy);
    void removeTeacher(int idWychowawcyGrupy);

    // The operators not deleted, by name, each ticked when authorised for the group.
    QList<GroupOperatorChoice> operators(int idGrupy) const;
    // Writes only what changed: an assignment that exists and is now unticked is deleted, one
    // that does not exist and is now ticked is inserted. Returns the number of rows written.
    int saveOperators(const QList<GroupOperatorChoice> &choices);

private:
    fdb::Transaction &m_tr;
};
