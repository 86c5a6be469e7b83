/*
 * Reads and edits the dictionary of payment titles in TYPYWPLAT. Each method starts the
 * transaction if needed, but none commits, so a saved or removed title stands only once the caller
 * commits.
 */
#include "PaymentTypeRepository.h"

#include "core/db/Query.h"
#include "core/db/RecordErrors.h"
#include "core/db/Transaction.h"

QList<PaymentTypeRecord> PaymentTypeRepository::list() const
{
    m_tr.startIfNeeded();
    fdb::Query q(
        m_tr, QStringLiteral("SELECT IDTYPUWPLATY, NAZWATYPUWPLATY FROM TYPYWPLAT ORDER BY NAZWATYPUWPLATY"));
    QList<PaymentTypeRecord> wynik;
    for (q.execute(); !q.eof(); q.next())
        wynik.append({q.field(0).asInt(), q.field(1).asString()});
    return wynik;
}

std::optional<PaymentTypeRecord> PaymentTypeRepository::load(int id) const
{
    m_tr.startIfNeeded();
    fdb::Query q(
        m_tr, QStringLiteral("SELECT IDTYPUWPLATY, NAZWATYPUWPLATY FROM TYPYWPLAT WHERE IDTYPUWPLATY = :ID"));
    q.param(QStringLiteral("ID")).setInt(id);
    q.execute();
    if (q.eof())
        return std::nullopt;
    return PaymentTypeRecord{q.field(0).asInt(), q.field(1).asString()};
}

QStringList PaymentTypeRepository::nazwy() const
{
    QStringList wynik;
    for (const PaymentTypeRecord &r : list())
        wynik.append(r.nazwaTypuWplaty);
    return wynik;
}

// A positive key selects UPDATE, otherwise INSERT. The new key is put back into `r`, so saving the
// same record again updates it: key 0 inserts, the database returns 7, and the next save changes
// row 7.
int PaymentTypeRepository::save(PaymentTypeRecord &r)
{
    if (r.nazwaTypuWplaty.trimmed().isEmpty())
        throw RecordRefusedError(QStringLiteral("Typ wpłaty nie może być pusty."));
    m_tr.startIfNeeded();
    fdb::Query q(
        m_tr,
        r.idTypuWplaty > 0
            ? QStringLiteral("UPDATE TYPYWPLAT SET NAZWATYPUWPLATY = :NAZWA WHERE IDTYPUWPLATY = :ID "
                             "RETURNING IDTYPUWPLATY")
            : QStringLiteral(
                "INSERT INTO TYPYWPLAT (NAZWATYPUWPLATY) VALUES (:NAZWA) RETURNING IDTYPUWPLATY"));
    // Only the stored text is cut to 200 characters; `r` keeps the full one.
    q.param(QStringLiteral("NAZWA")).setString(r.nazwaTypuWplaty.left(200));
    if (r.idTypuWplaty > 0)
        q.param(QStringLiteral("ID")).setInt(r.idTypuWplaty);
    q.execute();
    // An UPDATE that matches no row returns null here, which means the title was deleted
    // meanwhile.
    if (q.field(0).isNull())
        throw RecordRefusedError(QStringLiteral("Tego typu wpłaty nie ma już w słowniku."));
    r.idTypuWplaty = q.field(0).asInt();
    q.close();
    return r.idTypuWplaty;
}

// A key that is already gone deletes nothing and is not refused.
void PaymentTypeRepository::remove(int id)
{
    m_tr.startIfNeeded();
    fdb::Query q(m_tr, QStringLiteral("DELETE FROM TYPYWPLAT WHERE IDTYPUWPLATY = :ID"));
    q.param(QStringLiteral("ID")).setInt(id);
    q.execute();
}
