/*
 * Gives a window its remembered state: controls and grid layouts are restored when it is first
 * shown and written back when it finishes. The show handler runs the one-time initialisation,
 * which creates the form storage that variables and component registration depend on; finishing
 * saves through that same storage and then tells the observers. Size and position also go through
 * a separate placement store, but only while m_placementActive is set. The user name taken at
 * initialisation is used for both loading and saving.
 */
#include "BaseWindowCore.h"

#include "core/settings/ContextUser.h"
#include "ui/storage/PlacementStore.h"
#include "ui/storage/SaverStream.h"
#include "ui/storage/StandardStorers.h"
#include "ui/storage/XmlTree.h"

#include <QApplication>
#include <QGuiApplication>
#include <QScreen>
#include <QWidget>

BaseWindowCore::~BaseWindowCore()
{
    // A window destroyed without being closed still leaves its observers' lists.
    if (!m_notified) {
        // The derived parts of the object are already destroyed here, so observers can use the
        // pointer they get only as an identity. Nothing is saved on this path.
        m_notified = true;
        NotifyObservers();
    }
}

// An object name such as "Main Form" fails the XML name test because of its space, and the class
// name is used instead.
QString BaseWindowCore::computeFormId()
{
    QWidget *w = widget();
    const QString name = w->objectName();
    if (XmlTree::isValidName(name))
        return name;
    return QString::fromLatin1(w->metaObject()->className());
}

QString BaseWindowCore::FormID() const
{
    if (fFormStorage)
        return fFormStorage->GetFormID();
    return const_cast<BaseWindowCore *>(this)->computeFormId();
}

// Keyed by class and not by object name, so windows of one class share one placement entry.
QString BaseWindowCore::placementPath() const
{
    return WindowPlacementStore::pathFor(
        QString::fromLatin1(const_cast<BaseWindowCore *>(this)->widget()->metaObject()->className()));
}

// Does its work once per window. m_initializing turns away a nested call, which the geometry
// change or a hook could cause by showing the window before the work is done.
void BaseWindowCore::initializeWindow()
{
    if (m_initialized || m_initializing)
        return;
    m_initializing = true;
    QWidget *w = widget();
    const QRect designed = w->geometry();

    if (m_placementActive) {
        if (const std::optional<WindowPlacement> p = placementStore().read(placementPath())) {
            w->setGeometry(p->Normal);
            m_restoreMaximized = p->Maximized;
        }
    }
    // The form storage is not yet created inside this hook on a first run: ReadVariable returns
    // its fallback, WriteVariable drops the value and RegisterComponentInstance returns null.
    AfterFormCreate();

    fControlsStateRestored = false;
    fLoggedUserName = contextUser().GetUserName();
    fFormStorage = formStorageManager().GetFormStorage(computeFormId(), w);
    // With placement off, the geometry must not come back through the form storage either, so its
    // four properties are switched off before anything is loaded.
    if (!m_placementActive && fFormStorage->Storer()) {
        for (const char *part : {"Left", "Top", "Width", "Height"})
            fFormStorage->Storer()->SetStoreableProperties(QString::fromLatin1(part), false);
    }

    try {
        DeclareStoredComponents();
        LoadControlsState();
    } catch (const std::exception &e) {
        // A window always opens, whatever its stored state.
        qCWarning(lcWindowState) << "window state of" << FormID() << "not restored:" << e.what();
    }
    // Checked only after the load, because the form storage can also move the window. One still at
    // its designed geometry is left alone.
    if (m_placementActive && w->geometry() != designed) {
        QScreen *screen = w->screen() ? w->screen() : QGuiApplication::primaryScreen();
        if (screen)
            w->setGeometry(fitWindowOnScreen(w->geometry(), screen->availableGeometry()));
    }
    // Maximising comes last, so that the fitted rectangle is already in place as the normal
    // geometry to return to.
    if (m_placementActive && m_restoreMaximized)
        w->setWindowState(w->windowState() | Qt::WindowMaximized);

    m_initializing = false;
    m_initialized = true;
}

void BaseWindowCore::handleShowEvent()
{
    initializeWindow();
    OnWindowShown();
}

void BaseWindowCore::OnWindowShown()
{
    fControlsStateRestored = true;
}

// The user is set before the stream is requested, and grids follow the other controls. Sorting is
// cleared even when a grid had no stored layout, so registered grids open unsorted.
void BaseWindowCore::LoadControlsState()
{
    IFormStorageSaverStream &saverStream = formStorageSaverStream();
    saverStream.setUserName(fLoggedUserName);
    ICollectionStream &stream = saverStream.GetStream();
    TXMLFormStorageLoader loader;
    fFormStorage->Load(loader, stream);
    for (IStoredGridLayout *grid : std::as_const(m_grids)) {
        LoadcxGridSettings(grid);
        grid->clearSorting();
    }
}

void BaseWindowCore::SaveControlsState()
{
    for (IStoredGridLayout *grid : std::as_const(m_grids))
        SavecxGridSettings(grid);
}

// A window that was never initialised skips the saving, so it cannot overwrite stored state with
// its defaults, yet its observers are still told. A second call saves again but does not notify
// again.
void BaseWindowCore::finishWindow()
{
    if (m_initialized && fFormStorage) {
        try {
            SaveControlsState();
            IFormStorageSaverStream &saverStream = formStorageSaverStream();
            saverStream.setUserName(fLoggedUserName);
            ICollectionStream &stream = saverStream.GetStream();
            TXMLFormStorageSaver saver;
            fFormStorage->Save(saver, stream);
            saverStream.SaveStreamContext();
        } catch (const std::exception &e) {
            qCWarning(lcWindowState) << "window state of" << FormID() << "not saved:" << e.what();
        }
        // Outside the try block, so a failure to save the controls does not cost the window its
        // placement.
        if (m_placementActive) {
            QWidget *w = widget();
            WindowPlacement p;
            p.Maximized = w->isMaximized();
            // A window of 800x600 maximised to 1920x1040 stores 800x600 plus the flag; the current
            // geometry serves only when it is not maximised or no valid normal geometry exists.
            p.Normal = p.Maximized && w->normalGeometry().isValid() ? w->normalGeometry() : w->geometry();
            placementStore().write(placementPath(), p);
            if (!placementStore().flush())
                qCWarning(lcWindowState) << "placement file not written:" << placementStore().filePath();
        }
    }
    if (!m_notified) {
        m_notified = true;
        NotifyObservers();
    }
}

// Null and repeated observers are ignored. The list holds plain pointers, so an observer must
// detach before it is destroyed.
void BaseWindowCore::AttachObserver(IWindowsObserver *observer)
{
    if (observer && !fObserversList.contains(observer))
        fObserversList.append(observer);
}

void BaseWindowCore::DetachObserver(IWindowsObserver *observer)
{
    fObserversList.removeAll(observer);
}

void BaseWindowCore::NotifyObservers()
{
    // An observer may detach itself while being told.
    const QList<IWindowsObserver *> observers = fObserversList;
    // An observer detached by another one during this loop is still called, since the copy holds
    // it, and must still be alive then.
    for (IWindowsObserver *observer : observers)
        observer->WindowDestroyed(this);
}

// Hidden windows count as well, and the name must be that of the window's own class, not a base
// class. Without a QApplication there are no widgets to ask.
bool BaseWindowCore::CzyIstniejeOknoTejKlasy(const QString &className)
{
    if (!qobject_cast<QApplication *>(QCoreApplication::instance()))
        return false;
    const QWidgetList windows = QApplication::topLevelWidgets();
    for (const QWidget *w : windows) {
        if (QString::fromLatin1(w->metaObject()->className()).compare(className, Qt::CaseInsensitive) == 0)
            return true;
    }
    return false;
}

// Grids are not owned and must outlive the last save, which goes through these pointers.
void BaseWindowCore::registerGrid(IStoredGridLayout *grid)
{
    if (grid && !m_grids.contains(grid))
        m_grids.append(grid);
}

// Form "Orders" with layout "Main" gives "Orders.Main". Grids of one window need different layout
// names, or they share one entry.
QString BaseWindowCore::gridKey(IStoredGridLayout *grid) const
{
    return FormID() + QLatin1Char('.') + grid->layoutName();
}

void BaseWindowCore::SavecxGridSettings(IStoredGridLayout *grid)
{
    if (!grid)
        return;
    if (!GridLayoutStore().Save(fLoggedUserName, gridKey(grid), grid->saveLayout()))
        qCWarning(lcWindowState) << "grid layout not written:" << gridKey(grid);
}

void BaseWindowCore::LoadcxGridSettings(IStoredGridLayout *grid)
{
    if (!grid)
        return;
    const QByteArray layout = GridLayoutStore().Load(fLoggedUserName, gridKey(grid));
    // An empty result leaves the grid with the layout it already has.
    if (!layout.isEmpty())
        grid->restoreLayout(layout);
}

IComponentStorer *BaseWindowCore::RegisterComponentInstance(QObject *component, const QString &instanceId)
{
    return fFormStorage ? fFormStorage->RegisterComponentInstance(component, instanceId) : nullptr;
}

QVariant BaseWindowCore::ReadVariable(const QString &name, const QVariant &fallback) const
{
    return fFormStorage ? fFormStorage->ReadVariable(name, fallback) : fallback;
}

void BaseWindowCore::WriteVariable(const QString &name, const QVariant &value)
{
    if (fFormStorage)
        fFormStorage->WriteVariable(name, value);
}
