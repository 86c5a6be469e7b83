/*
 * Turns the skin name kept in the local settings into the path of an existing style sheet, or an
 * empty string.
 */
#include "Skins.h"

#include "core/facility/FacilityList.h"

#include <QDir>
#include <QFileInfo>

namespace Skins {

QString resolveSkinFile(const QString &programFolder, const QString &localSettingsFile)
{
    const QDir skins(QDir(programFolder).filePath(QStringLiteral("skins")));
    QString name = LocalSettings::read(localSettingsFile, LocalSettings::SkinKey, DefaultSkin);
    if (name.isEmpty())
        name = DefaultSkin;
    // Only a plain name chooses a file inside the skins folder.
    const bool plain = !name.contains(QLatin1Char('/')) && !name.contains(QLatin1Char('\\'))
        && !name.startsWith(QLatin1Char('.'));
    // A name such as "../other" is replaced just like a missing one, and the default is stored so
    // the next start finds it directly.
    if (!plain || !QFileInfo::exists(skins.filePath(name + QStringLiteral(".qss")))) {
        name = DefaultSkin;
        LocalSettings::write(localSettingsFile, LocalSettings::SkinKey, name);
    }
    // Checked again because the default's own file may be missing.
    const QString file = skins.filePath(name + QStringLiteral(".qss"));
    return QFileInfo::exists(file) ? file : QString();
}

} // namespace Skins
