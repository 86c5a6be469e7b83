/*
 * File-name helpers that work on names and directory listings without creating or changing files.
 * The extension is what follows the last dot, and the numbering and listing functions both rely on
 * that one split.
 */
#include "PathUtil.h"

#include <QDir>
#include <QFileInfo>

namespace PathUtil {

QString nameWithoutExtension(const QString &fileName)
{
    const qsizetype dot = fileName.lastIndexOf(QLatin1Char('.'));
    return dot < 0 ? fileName : fileName.left(dot);
}

QString safeFileName(const QString &name)
{
    // Each character is swapped one for one, so the length stays the same, but different names can
    // meet: "a/b" and "a:b" both become "a_b".
    static const QString forbidden = QStringLiteral("#%&*:<>?/\\{|}");
    QString result = name;
    for (QChar &c : result) {
        if (forbidden.contains(c))
            c = QLatin1Char('_');
    }
    return result;
}

QString uniqueFileName(const QString &folder, const QString &fileName)
{
    const QDir dir(folder);
    if (!QFileInfo::exists(dir.filePath(fileName)))
        return fileName;

    const QString base = nameWithoutExtension(fileName);
    // For "raport.fmr" the base is "raport" and the rest ".fmr", so the first candidate is "raport
    // (1).fmr".
    const QString extension = fileName.mid(base.size()); // with its dot, or empty
    for (int counter = 1;; ++counter) {
        const QString candidate = base + QStringLiteral(" (") + QString::number(counter) + QLatin1Char(')')
            + extension;
        if (!QFileInfo::exists(dir.filePath(candidate)))
            return candidate;
    }
}

QStringList filesWithExtension(const QString &folder, const QString &extension)
{
    QString suffix = extension;
    // With the dot included, "fmr" matches "a.fmr" but not "afmr".
    if (!suffix.startsWith(QLatin1Char('.')))
        suffix.prepend(QLatin1Char('.'));

    QStringList names;
    const QDir dir(folder);
    const QStringList entries = dir.entryList(QDir::Files | QDir::Hidden, QDir::Unsorted);
    for (const QString &entry : entries) {
        if (entry.endsWith(suffix, Qt::CaseInsensitive))
            names << nameWithoutExtension(entry);
    }
    return names;
}

QString fileVersion(bool full)
{
#ifdef FEDMIR_VERSION
    const QString version = QStringLiteral(FEDMIR_VERSION);
#else
    const QString version;
#endif
    if (version.isEmpty())
        return {};
    QStringList parts = version.split(QLatin1Char('.'));
    while (parts.size() < 4)
        parts << QStringLiteral("0");
    return full ? parts.mid(0, 4).join(QLatin1Char('.')) : parts.mid(0, 2).join(QLatin1Char('.'));
}

} // namespace PathUtil
