/*
 * Keeps grid layouts as base64 text in one XML file per operator, under a root with one named
 * element per grid. Nothing is cached: Load parses the file at each call, and Save reads the file,
 * swaps the one grid's element and writes the document back. The layout bytes pass through without
 * being interpreted.
 */
#include "GridLayoutStore.h"

#include "SaverStream.h"
#include "XmlTree.h"
#include "core/settings/PathUtil.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QSaveFile>

namespace {
const QString kRoot = QStringLiteral("GridLayouts");
const QString kGrid = QStringLiteral("Grid");
const QString kName = QStringLiteral("name");

// Gives callers a usable root in every case: a file that cannot be opened, does not parse or has
// another root name yields an empty one.
XmlElement readFile(const QString &path)
{
    QFile file(path);
    if (file.open(QIODevice::ReadOnly)) {
        std::optional<XmlElement> root = XmlTree::parse(file.readAll());
        if (root && root->Name == kRoot)
            return *root;
        qCWarning(lcWindowState) << "grid layout file damaged, starting empty:" << path;
    }
    return XmlElement(kRoot);
}
} // namespace

GridLayoutStore::GridLayoutStore(const QString &folder) : m_folder(folder)
{ }

QString GridLayoutStore::FileName(const QString &userName) const
{
    const QString folder = m_folder.isEmpty() ? windowStateFolder() : m_folder;
    if (folder.isEmpty())
        return {};
    return QDir(folder).filePath(QStringLiteral("_placementGrids ") + PathUtil::safeFileName(userName)
                                 + QStringLiteral(".dat.grid"));
}

QByteArray GridLayoutStore::Load(const QString &userName, const QString &gridName) const
{
    const QString path = FileName(userName);
    if (path.isEmpty() || !QFileInfo::exists(path))
        return {};
    const XmlElement root = readFile(path);
    for (const XmlElement &grid : root.Children) {
        if (grid.Name == kGrid && grid.attribute(kName) == gridName) {
            // Strict decoding turns damaged text into an empty result instead of a partly decoded
            // layout. The trim is needed because surrounding white space would count as an error.
            const auto decoded = QByteArray::fromBase64Encoding(grid.Text.trimmed().toLatin1(),
                                                                QByteArray::AbortOnBase64DecodingErrors);
            return decoded ? *decoded : QByteArray();
        }
    }
    return {};
}

bool GridLayoutStore::Save(const QString &userName, const QString &gridName, const QByteArray &layout) const
{
    const QString path = FileName(userName);
    if (path.isEmpty())
        return false;
    XmlElement root = QFileInfo::exists(path) ? readFile(path) : XmlElement(kRoot);
    // Removing the old element before appending keeps one entry per grid name, and for an empty
    // layout the removal is the whole job.
    root.Children.removeIf(
        [&](const XmlElement &g) { return g.Name == kGrid && g.attribute(kName) == gridName; });
    if (!layout.isEmpty()) {
        XmlElement &grid = root.appendChild(kGrid);
        grid.setAttribute(kName, gridName);
        grid.Text = QString::fromLatin1(layout.toBase64());
    }
    // QSaveFile writes to a temporary file and replaces the target in commit(), so a failed write
    // leaves the previous file in place.
    QSaveFile file(path);
    if (!file.open(QIODevice::WriteOnly))
        return false;
    file.write(XmlTree::write(root));
    return file.commit();
}
