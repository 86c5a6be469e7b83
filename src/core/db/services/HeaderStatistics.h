#pragma once

#include "ServerInfo.h"

#include <QString>

namespace fdb {

// Reads the header statistics text of a database (the output of the statistics service with
// header pages only) into a record. Lines are recognised by their label at the beginning,
// case-insensitively; numbers that cannot be read stay -1, unknown lines are ignored.
DatabaseInfoRecord parseHeaderStatistics(const QString &output);

} // namespace fdb
