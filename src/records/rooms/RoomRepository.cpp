/*
 * Keeps the rooms in the SALE table through queries on the transaction the caller owns; nothing
 * here commits it. Both reading methods turn rows into records with the same mapper, so their
 * SELECT lists must keep naming the columns it reads. Deletion first collects the texts naming the
 * room's users, and a non-empty result becomes the body of the refusal instead of a DELETE.
 */
#include "RoomRepository.h"

#include "core/db/Query.h"
#include "core/db/RecordErrors.h"
#include "core/db/Transaction.h"

namespace {

RoomRecord readRoom(const fdb::Query &q)
{
    RoomRecord r;
    r.idSali = q.field(QStringLiteral("IDSALI")).asInt();
    r.nazwaSali = q.field(QStringLiteral("NAZWASALI")).asString();
    return r;
}

} // namespace

QList<RoomRecord> RoomRepository::list() const
{
    fdb::Query q(m_tr, QStringLiteral("SELECT IDSALI, NAZWASALI FROM SALE\nORDER BY NAZWASALI"));
    QList<RoomRecord> rooms;
    for (q.execute(); !q.eof(); q.next())
        rooms.append(readRoom(q));
    return rooms;
}

std::optional<RoomRecord> RoomRepository::load(int idSali) const
{
    fdb::Query q(m_tr, QStringLiteral("SELECT IDSALI, NAZWASALI FROM SALE WHERE IDSALI = :IDSALI"));
    q.param(QStringLiteral("IDSALI")).setInt(idSali);
    q.execute();
    if (q.eof())
        return std::nullopt;
    return readRoom(q);
}

// The key picks the statement: above 0 updates that row, 0 or less inserts one and takes its key
// from RETURNING. `room` is changed only after the statement has run, so a throw leaves the
// caller's record as it was.
int RoomRepository::save(RoomRecord &room)
{
    // Trimming comes before the check, so a name of spaces alone is refused as empty too.
    const QString nazwa = room.nazwaSali.trimmed();
    if (nazwa.isEmpty())
        throw RecordRefusedError(QStringLiteral("Nazwa sali nie może być pusta."));
    if (room.idSali > 0) {
        fdb::Query q(m_tr, QStringLiteral("UPDATE SALE SET NAZWASALI = :NAZWASALI WHERE IDSALI = :IDSALI"));
        q.param(QStringLiteral("NAZWASALI")).setString(nazwa);
        q.param(QStringLiteral("IDSALI")).setInt(room.idSali);
        q.execute();
    } else {
        fdb::Query q(m_tr, QStringLiteral("INSERT INTO SALE (NAZWASALI) VALUES (:NAZWASALI) RETURNING IDSALI"));
        q.param(QStringLiteral("NAZWASALI")).setString(nazwa);
        q.execute();
        room.idSali = q.field(QStringLiteral("IDSALI")).asInt();
    }
    room.nazwaSali = nazwa;
    return room.idSali;
}

QStringList RoomRepository::usedBy(int idSali) const
{
    QStringList users;
    fdb::Query grupy(m_tr, QStringLiteral("SELECT NAZWAGRUPY FROM GRUPY WHERE IDSALI = :IDSALI ORDER BY NAZWAGRUPY"));
    grupy.param(QStringLiteral("IDSALI")).setInt(idSali);
    for (grupy.execute(); !grupy.eof(); grupy.next())
        users.append(QStringLiteral("grupa \"%1\"").arg(grupy.field(0).asString()));
    // DISTINCT names an activity once even when several of its terms are held in this room.
    fdb::Query zajecia(m_tr, QStringLiteral("SELECT DISTINCT Z.NAZWAZAJEC FROM ZAJECIADODATKOWETERMINY T "
                                            "JOIN ZAJECIADODATKOWE Z ON Z.IDZAJEC = T.IDZAJECDODATKOWYCH "
                                            "WHERE T.IDSALI = :IDSALI ORDER BY 1"));
    zajecia.param(QStringLiteral("IDSALI")).setInt(idSali);
    for (zajecia.execute(); !zajecia.eof(); zajecia.next())
        users.append(QStringLiteral("zajęcia dodatkowe \"%1\"").arg(zajecia.field(0).asString()));
    return users;
}

void RoomRepository::remove(int idSali)
{
    const QStringList users = usedBy(idSali);
    if (!users.isEmpty()) {
        // Loaded just for the name in the message; if the row cannot be found the name stays
        // empty.
        const auto room = load(idSali);
        throw RecordInUseError(QStringLiteral("Sali \"%1\" nie można usunąć, ponieważ korzystają z niej: %2.")
                                   .arg(room ? room->nazwaSali : QString(), users.join(QStringLiteral(", "))));
    }
    fdb::Query q(m_tr, QStringLiteral("DELETE FROM SALE WHERE IDSALI = :IDSALI"));
    q.param(QStringLiteral("IDSALI")).setInt(idSali);
    q.execute();
}
