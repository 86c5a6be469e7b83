#pragma once

#include <QString>

// "(COLUMN=1 OR COLUMN=5) " for the list "1,5"; "(COLUMN=0)" for an empty list.
// The values must be numbers (keys); anything else is left out, so a list read from outside can
// never change what the statement does.
QString WarunekListy(const QString &aList, const QString &aColumn);
