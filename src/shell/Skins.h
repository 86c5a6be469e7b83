#pragma once

#include <QString>

// Colour schemes are Qt style sheets "<name>.qss" in the "skins" folder beside the program.
namespace Skins {

inline const QString DefaultSkin = QStringLiteral("Office2007Blue");

// The style sheet file of the skin chosen in the local settings. A chosen skin whose file is
// missing falls back to the default one, and that choice is stored. Empty when even the default
// file is missing (the toolkit's own look is used).
QString resolveSkinFile(const QString &programFolder, const QString &localSettingsFile);

} // namespace Skins
