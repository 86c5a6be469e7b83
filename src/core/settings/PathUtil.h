#pragma once

#include <QString>
#include <QStringList>

// Small file-name helpers used with the program folders.
namespace PathUtil {

// Removes the last dot and what follows it; a name without a dot comes back unchanged.
QString nameWithoutExtension(const QString &fileName);

// Replaces each of # % & * : < > ? / \ { | } by "_", so a user's text can name a file.
QString safeFileName(const QString &name);

// The name itself when folder + name does not exist, otherwise the first free
// "name (1).ext", "name (2).ext" ... The result is a name, not a path.
QString uniqueFileName(const QString &folder, const QString &fileName);

// Names (without extension) of the files in the folder that end with the extension
// ("fmr" or ".fmr", compared case-insensitively), in the order the system lists them.
QStringList filesWithExtension(const QString &folder, const QString &extension);

// The program's version: "major.minor", or "major.minor.release.build" when full.
// Empty when the build carries no version.
QString fileVersion(bool full = false);

} // namespace PathUtil
