#pragma once

#include <QList>
#include <QString>
#include <optional>

namespace fdb {
class Transaction;
}

// A room of the facility (SALE).
struct RoomRecord
{
    int idSali = 0; // 0 until it is saved
    QString nazwaSali;

    bool operator==(const RoomRecord &) const = default;
};

// The rooms in the transaction the caller gives. Throws fdb::DbError for what the database
// refuses, RecordRefusedError / RecordInUseError (Polish texts) for what the rules refuse;
// nothing is written when it throws.
class RoomRepository
{
public:
    explicit RoomRepository(fdb::Transaction &tr) : m_tr(tr) { }

    // All rooms, by name.
    QList<RoomRecord> list() const;
    std::optional<RoomRecord> load(int idSali) const;
    // Inserts a room without a key (its key comes from GEN_SALE_ID and is set in `room`),
    // updates one with a key. An empty name is refused: "Nazwa sali nie może być pusta.".
    int save(RoomRecord &room);
    // Deletes a room no group and no activity term uses; a used one is refused with a text that
    // names the users.
    void remove(int idSali);
    // What uses the room, as the refusal names it ("grupa „Żabki”"); empty when nothing does.
    QStringList usedBy(int idSali) const;

private:
    fdb::Transaction &m_tr;
};
