#pragma once

#include <QString>
#include <functional>

// Runs a write the user asked for (a save, a delete, a transfer). What the rules refuse
// (RecordError) or the database refuses (fdb::DbError) is shown as its message and the result is
// false; the caller's savepoint or transaction undoes what was half done.
bool writeShowingRefusal(const std::function<void()> &write);

// Runs a read a window needs (a list, the record of an editor). A refusal of the rules
// (RecordError: the record is gone) is shown as it stands; a failure of the database as `lead`
// with the database's message under it. False when it failed.
bool readShowingFailure(const QString &lead, const std::function<void()> &read);
