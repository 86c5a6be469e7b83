#pragma once

#include <functional>

// Runs a write the user asked for (a save, a delete, a transfer). What the rules refuse
// (RecordError) or the database refuses (fdb::DbError) is shown as its message and the result is
// false; the caller's savepoint or transaction undoes what was half done.
bool WriteShowingRefusal(const std::function<void()> &write);
