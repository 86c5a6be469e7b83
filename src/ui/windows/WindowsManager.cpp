/*
 * Creates windows through factories keyed by interface identifier and keeps a list of those alive.
 * CreateWindow() enters a new window in the list and observes it before initialising it;
 * WindowDestroyed() takes it out again. One shared manager is made on first use and ended by
 * releaseWindowsManager().
 */
#include "WindowsManager.h"

#include <QCoreApplication>
#include <memory>

TWindowsManager::~TWindowsManager()
{
    // Works on a copy, since deleting an owner also deletes its child windows; their QPointers
    // then read null and are skipped, and notifications cannot disturb the loop.
    const QList<Instance> remaining = fWindowsInstances;
    fWindowsInstances.clear();
    if (!QCoreApplication::instance())
        return; // widgets cannot outlive the application object; nothing left to destroy
    for (const Instance &i : remaining) {
        if (i.widget) {
            i.window->DetachObserver(this);
            delete i.widget.data();
        }
    }
}

QString TWindowsManager::idText(const QUuid &id)
{
    return id.toString(QUuid::WithBraces).toUpper();
}

void TWindowsManager::AddWindowClass(WindowFactory factory, const QUuid &interfaceId)
{
    m_classes.insert(interfaceId, std::move(factory)); // a second entry replaces the first
}

IWindowTypical *TWindowsManager::CreateWindow(const QUuid &interfaceId, QWidget *owner)
{
    const auto it = m_classes.constFind(interfaceId);
    if (it == m_classes.cend() || !*it)
        throw WindowsManagerError(QStringLiteral("Unregistered WindowKind ") + idText(interfaceId));
    BaseWindowCore *window = (*it)(owner);
    AddWindowInstance(window);
    window->initializeWindow();
    return window;
}

void TWindowsManager::AddWindowInstance(BaseWindowCore *window)
{
    if (!window)
        return;
    window->AttachObserver(this);
    fWindowsInstances.append({window, QPointer<QWidget>(window->widget())});
}

void TWindowsManager::WindowDestroyed(IWindowTypical *window)
{
    // Compared as IWindowTypical, because the same object can have a different address as a
    // BaseWindowCore.
    fWindowsInstances.removeIf(
        [window](const Instance &i) { return static_cast<IWindowTypical *>(i.window) == window; });
}

QList<BaseWindowCore *> TWindowsManager::windows() const
{
    QList<BaseWindowCore *> list;
    for (const Instance &i : fWindowsInstances)
        if (i.widget)
            list << i.window;
    return list;
}

namespace {
std::unique_ptr<TWindowsManager> &manager()
{
    static std::unique_ptr<TWindowsManager> m;
    return m;
}
} // namespace

TWindowsManager &WindowsManager()
{
    auto &m = manager();
    if (!m)
        m = std::make_unique<TWindowsManager>();
    return *m;
}

void releaseWindowsManager()
{
    // A later WindowsManager() call would start a new manager with no window classes entered.
    manager().reset();
}
