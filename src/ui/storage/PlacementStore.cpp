/*
 * Holds window rectangles and maximised flags in memory and exchanges them with an XML file. Load
 * fills the table, read and write work on memory, and flush puts the table on disk if a write
 * changed something. A single shared store is created and loaded on first use. A separate helper
 * fits a rectangle to the screen area and does not touch the store.
 */
#include "PlacementStore.h"

#include "SaverStream.h"
#include "XmlTree.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QSaveFile>
#include <algorithm>

namespace {
const QString kRoot = QStringLiteral("Configuration");

// Gives nothing for a missing child, a child without a value or text that is not a whole number,
// so a caller can tell these cases from a stored 0.
std::optional<int> intChild(const XmlElement &e, const char *name)
{
    const XmlElement *child = e.findChild(QString::fromLatin1(name));
    if (!child || !child->hasValue())
        return std::nullopt;
    bool ok = false;
    const int v = child->Text.trimmed().toInt(&ok);
    return ok ? std::optional<int>(v) : std::nullopt;
}
} // namespace

WindowPlacementStore::WindowPlacementStore(const QString &filePath) : m_filePath(filePath)
{ }

QString WindowPlacementStore::filePath() const
{
    if (!m_filePath.isEmpty())
        return m_filePath;
    const QString folder = windowStateFolder();
    return folder.isEmpty() ? QString() : QDir(folder).filePath(QStringLiteral("_placement.xml"));
}

QString WindowPlacementStore::pathFor(const QString &windowClass)
{
    return QStringLiteral("Polozenie_okien_") + windowClass;
}

std::optional<bool> WindowPlacementStore::parseBool(const QString &text)
{
    const QString t = text.trimmed().toUpper();
    if (t == QLatin1String("TRUE") || t == QLatin1String("YES") || t == QLatin1String("Y"))
        return true;
    if (t == QLatin1String("FALSE") || t == QLatin1String("NO") || t == QLatin1String("N"))
        return false;
    return std::nullopt;
}

bool WindowPlacementStore::Load()
{
    // Clearing first means that the early returns below, failures included, leave an empty store
    // with nothing to flush.
    m_windows.clear();
    m_dirty = false;
    const QString path = filePath();
    if (path.isEmpty() || !QFileInfo::exists(path))
        return true;
    QFile file(path);
    if (!file.open(QIODevice::ReadOnly))
        return false;
    const std::optional<XmlElement> root = XmlTree::parse(file.readAll());
    if (!root || root->Name != kRoot)
        return false;
    for (const XmlElement &window : root->Children) {
        const auto left = intChild(window, "Left");
        const auto top = intChild(window, "Top");
        const auto width = intChild(window, "Width");
        const auto height = intChild(window, "Height");
        // A window needs all four numbers and a positive size. Left and Top may be negative, as on
        // a screen to the left of the main one.
        if (!left || !top || !width || !height || *width <= 0 || *height <= 0)
            continue;
        WindowPlacement p;
        p.Normal = QRect(*left, *top, *width, *height);
        // A missing or unrecognised flag counts as not maximised and does not cost the window its
        // rectangle.
        if (const XmlElement *max = window.findChild(QStringLiteral("Maximized")))
            p.Maximized = parseBool(max->Text).value_or(false);
        m_windows.insert(window.Name, p);
    }
    return true;
}

bool WindowPlacementStore::flush()
{
    if (!m_dirty)
        return true;
    const QString path = filePath();
    if (path.isEmpty())
        return false;

    XmlElement root(kRoot);
    // QHash has no stable order, so sorting the names keeps the order of elements in the file the
    // same from one write to the next.
    QStringList names = m_windows.keys();
    names.sort();
    for (const QString &name : names) {
        const WindowPlacement &p = m_windows[name];
        XmlElement &w = root.appendChild(name);
        w.appendChild(QStringLiteral("Left")).Text = QString::number(p.Normal.x());
        w.appendChild(QStringLiteral("Top")).Text = QString::number(p.Normal.y());
        w.appendChild(QStringLiteral("Width")).Text = QString::number(p.Normal.width());
        w.appendChild(QStringLiteral("Height")).Text = QString::number(p.Normal.height());
        w.appendChild(QStringLiteral("Maximized")).Text = p.Maximized ? QStringLiteral("TRUE")
                                                                      : QStringLiteral("FALSE");
    }
    QSaveFile file(path);
    if (!file.open(QIODevice::WriteOnly))
        return false;
    file.write(XmlTree::write(root));
    if (!file.commit())
        return false;
    // Reached only after a successful commit. The earlier failure returns keep the flag set, so
    // the next flush tries again.
    m_dirty = false;
    return true;
}

std::optional<WindowPlacement> WindowPlacementStore::read(const QString &path) const
{
    const auto it = m_windows.constFind(path);
    if (it == m_windows.cend())
        return std::nullopt;
    return *it;
}

// The path becomes an element name in the file, so a name that XML does not allow is ignored here,
// as is an empty rectangle.
void WindowPlacementStore::write(const QString &path, const WindowPlacement &placement)
{
    if (!XmlTree::isValidName(path) || !placement.Normal.isValid())
        return;
    // An unchanged placement does not mark the store dirty, which spares flush a file write.
    const auto it = m_windows.constFind(path);
    if (it != m_windows.cend() && it->Normal == placement.Normal && it->Maximized == placement.Maximized)
        return;
    m_windows.insert(path, placement);
    m_dirty = true;
}

namespace {
std::unique_ptr<WindowPlacementStore> &savedStore()
{
    static std::unique_ptr<WindowPlacementStore> store;
    return store;
}
} // namespace

WindowPlacementStore &placementStore()
{
    auto &store = savedStore();
    if (!store) {
        store = std::make_unique<WindowPlacementStore>();
        if (!store->Load())
            qCWarning(lcWindowState) << "placement file unreadable, starting empty:" << store->filePath();
    }
    return *store;
}

// The old store is destroyed without a flush, so unsaved changes are lost and references obtained
// from placementStore() become invalid.
void setPlacementStore(std::unique_ptr<WindowPlacementStore> store)
{
    savedStore() = std::move(store);
}

// Shrinks first and moves second. On an area of 1920 by 1040 at 0,0, a window 400 wide at x 1800
// moves to x 1520, since 1920 - 400 = 1520. If either rectangle is empty, the wanted one comes
// back unchanged.
QRect fitWindowOnScreen(const QRect &wanted, const QRect &available)
{
    if (!available.isValid() || !wanted.isValid())
        return wanted;
    const int width = std::min(wanted.width(), available.width());
    const int height = std::min(wanted.height(), available.height());
    // The width was cut to the area's width above, so the upper bound cannot fall below the lower
    // one, which std::clamp requires.
    const int x = std::clamp(wanted.x(), available.left(), available.left() + available.width() - width);
    const int y = std::clamp(wanted.y(), available.top(), available.top() + available.height() - height);
    return QRect(x, y, width, height);
}
