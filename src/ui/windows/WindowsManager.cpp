#include "WindowsManager.h"

#include <QCoreApplication>
#include <memory>

TWindowsManager::~TWindowsManager()
{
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

QString TWindowsManager::IdText(const QUuid &id)
{
    return id.toString(QUuid::WithBraces).toUpper();
}

void TWindowsManager::AddWindowClass(TWindowFactory factory, const QUuid &interfaceId)
{
    m_classes.insert(interfaceId, std::move(factory)); // a second entry replaces the first
}

IWindowTypical *TWindowsManager::CreateWindow(const QUuid &interfaceId, QWidget *owner)
{
    const auto it = m_classes.constFind(interfaceId);
    if (it == m_classes.cend() || !*it)
        throw TWindowsManagerError(QStringLiteral("Unregistered WindowKind ") + IdText(interfaceId));
    TBaseWindowCore *window = (*it)(owner);
    AddWindowInstance(window);
    window->InitializeWindow();
    return window;
}

void TWindowsManager::AddWindowInstance(TBaseWindowCore *window)
{
    if (!window)
        return;
    window->AttachObserver(this);
    fWindowsInstances.append({window, QPointer<QWidget>(window->Widget())});
}

void TWindowsManager::WindowDestroyed(IWindowTypical *window)
{
    fWindowsInstances.removeIf(
        [window](const Instance &i) { return static_cast<IWindowTypical *>(i.window) == window; });
}

QList<TBaseWindowCore *> TWindowsManager::Windows() const
{
    QList<TBaseWindowCore *> list;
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

void ReleaseWindowsManager()
{
    manager().reset();
}
