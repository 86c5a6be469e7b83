#pragma once

#include <QString>

// "<title> - <name>": the title of a window showing a record; a record without a name yet (a new
// child) gets the title alone, with no separator left dangling.
inline QString titleWithName(const QString &title, const QString &name)
{
    const QString trimmed = name.trimmed();
    return trimmed.isEmpty() ? title : title + QStringLiteral(" - ") + trimmed;
}
