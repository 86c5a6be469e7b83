/*
 * Claims a guardian's account for one transaction by selecting its row WITH LOCK, and turns a lock
 * conflict into an error the windows can show.
 */
#include "GuardianLock.h"

#include "core/db/DbError.h"
#include "core/db/Transaction.h"

namespace {

QString komunikat()
{
    return QStringLiteral("Rozliczenia tego opiekuna są w tej chwili zapisywane na innym stanowisku "
                          "(np. trwa przeliczanie miesiąca). Nic nie zostało zapisane – spróbuj ponownie "
                          "za chwilę.");
}

} // namespace

// what() carries the text as UTF-8 for generic handlers, message() the same text for windows.
GuardianBusyError::GuardianBusyError(int idOpiekuna)
    : std::runtime_error(komunikat().toStdString()), m_idOpiekuna(idOpiekuna), m_message(komunikat())
{ }

GuardianLock::GuardianLock(fdb::Transaction &tr)
    : m_lock(tr,
             QStringLiteral("SELECT IDOPIEKUNA FROM OPIEKUNOWIE WHERE IDOPIEKUNA = :IDOPIEKUNA WITH LOCK"))
{ }

bool GuardianLock::lock(int idOpiekuna)
{
    m_lock.param(QStringLiteral("IDOPIEKUNA")).setInt(idOpiekuna);
    bool jest = false;
    try {
        // The row is locked as it is fetched.
        m_lock.execute();
        jest = !m_lock.eof();
    } catch (const fdb::DbError &e) {
        // The cursor is closed on the failing path too, so that the prepared statement can be
        // executed again for another guardian. Closing it does not release a lock already taken.
        m_lock.close();
        if (e.isLockConflict())
            throw GuardianBusyError(idOpiekuna);
        throw;
    }
    m_lock.close();
    return jest;
}

bool zablokujOpiekuna(fdb::Transaction &tr, int idOpiekuna)
{
    tr.startIfNeeded();
    return GuardianLock(tr).lock(idOpiekuna);
}
