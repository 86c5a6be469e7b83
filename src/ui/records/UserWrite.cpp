/*
 * Runs the caller's callback and turns the exceptions a function catches into a shown message and
 * a false result. writeShowingRefusal lets other exceptions through to its caller, while
 * readShowingFailure also reports what derives from std::exception.
 */
#include "UserWrite.h"

#include "core/Messages.h"
#include "core/db/DbError.h"
#include "core/db/RecordErrors.h"

bool writeShowingRefusal(const std::function<void()> &write)
{
    try {
        write();
        return true;
    } catch (const RecordError &e) {
        Messages::info(e.message());
    } catch (const fdb::DbError &e) {
        Messages::info(e.message());
    }
    return false;
}

bool readShowingFailure(const QString &lead, const std::function<void()> &read)
{
    try {
        read();
        return true;
    } catch (const RecordError &e) {
        Messages::info(e.message());
    } catch (const fdb::DbError &e) {
        Messages::info(lead + QStringLiteral("\r\n\r\n") + e.message());
    } catch (const std::exception &e) {
        Messages::info(lead + QStringLiteral("\r\n\r\n") + QString::fromUtf8(e.what()));
    }
    return false;
}
