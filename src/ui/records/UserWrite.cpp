#include "UserWrite.h"

#include "core/Messages.h"
#include "core/db/DbError.h"
#include "core/db/RecordErrors.h"

bool WriteShowingRefusal(const std::function<void()> &write)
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
