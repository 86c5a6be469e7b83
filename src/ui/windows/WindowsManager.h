#pragma once

#include "BaseWindowCore.h"
#include "WindowInterfaces.h"

#include <QHash>
#include <QList>
#include <QPointer>
#include <QUuid>
#include <QWidget>
#include <functional>
#include <stdexcept>

// A window kind asked for that was never entered ("Unregistered WindowKind {...}").
class WindowsManagerError : public std::runtime_error
{
public:
    explicit WindowsManagerError(const QString &message)
        : std::runtime_error(message.toStdString()), m_message(message)
    { }
    const QString &message() const { return m_message; }

private:
    QString m_message;
};

// Makes a window of one class, owned by `owner`.
using WindowFactory = std::function<BaseWindowCore *(QWidget *owner)>;

class IWindowsManager
{
public:
    virtual ~IWindowsManager() = default;
    virtual void AddWindowClass(WindowFactory factory, const QUuid &interfaceId) = 0;
    virtual IWindowTypical *CreateWindow(const QUuid &interfaceId, QWidget *owner) = 0;
    virtual void AddWindowInstance(BaseWindowCore *window) = 0;
};

// Creates windows from the identifier of their interface, so a caller needs only the interface:
//
//     WindowsManager().AddWindowClass<T_frmKategorieOplat>(IID_IWindowSlownikKategoriiOplat);
//     auto *w = dynamic_cast<IWindowSlownikKategoriiOplat *>(
//         WindowsManager().CreateWindow(IID_IWindowSlownikKategoriiOplat, this));
//     w->ShowModal();
//
// The new window belongs to its owner; the manager keeps the windows it created until they go
// away, and destroys those still there when it ends itself.
class TWindowsManager : public IWindowsManager, public IWindowsObserver
{
public:
    TWindowsManager() = default;
    ~TWindowsManager() override;
    TWindowsManager(const TWindowsManager &) = delete;
    TWindowsManager &operator=(const TWindowsManager &) = delete;

    void AddWindowClass(WindowFactory factory, const QUuid &interfaceId) override;
    template<class Window>
    void AddWindowClass(const QUuid &interfaceId)
    {
        AddWindowClass([](QWidget *owner) -> BaseWindowCore * { return new Window(owner); }, interfaceId);
    }
    // Constructs, enters and initialises a window; throws WindowsManagerError for an unknown kind.
    IWindowTypical *CreateWindow(const QUuid &interfaceId, QWidget *owner) override;
    void AddWindowInstance(BaseWindowCore *window) override;
    void WindowDestroyed(IWindowTypical *window) override;

    QList<BaseWindowCore *> windows() const;

    // The identifier as the error text writes it: braced, upper case.
    static QString idText(const QUuid &id);

private:
    struct Instance
    {
        BaseWindowCore *window;
        QPointer<QWidget> widget;
    };
    QHash<QUuid, WindowFactory> m_classes;
    QList<Instance> fWindowsInstances;
};

// The program's windows manager, created on first use.
TWindowsManager &WindowsManager();
// Ends the program's windows manager (destroying the windows it still holds); call before the
// application object goes away.
void releaseWindowsManager();
