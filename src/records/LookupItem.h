#pragma once

#include <QList>
#include <QString>

namespace fdb {
class Query;
}

// One entry of a choice list: a key, its text and, where the list shows one, a second text (a
// group's room).
struct LookupItem
{
    int key = 0;
    QString text;
    QString detail;
    bool operator==(const LookupItem &) const = default;
};

// Runs `q` and reads its rows as "key, text[, detail]" (fdb::DbError).
QList<LookupItem> readLookupItems(fdb::Query &q);
