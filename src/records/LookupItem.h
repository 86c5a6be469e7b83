#pragma once

#include <QString>

// One entry of a choice list: a key, its text and, where the list shows one, a second text (a
// group's room).
struct LookupItem
{
    int key = 0;
    QString text;
    QString detail;
    bool operator==(const LookupItem &) const = default;
};
