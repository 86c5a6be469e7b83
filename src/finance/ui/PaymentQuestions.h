#pragma once

#include <QString>

// A Yes/No question with its title bar text; true for "Tak".
bool askYesNo(const QString &caption, const QString &text);
