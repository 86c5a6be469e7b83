#pragma once

#include "WindowInterfaces.h"
#include "ui/storage/FormStorage.h"
#include "ui/storage/GridLayoutStore.h"

#include <QList>
#include <QString>
#include <memory>

class QWidget;

// The life every window of the program shares, whatever Qt class it is (TfrmBaseForm for dialogs,
// TfrmBaseMainForm for the main window):
//
//  1. initializeWindow(), once, after construction: called by whoever opens the window (the
//     windows manager does), by ShowModal()/Show(), or at the first show at the latest. It puts
//     back the shared placement, runs AfterFormCreate(), takes the logged-in operator, creates the
//     window's form storage, runs DeclareStoredComponents() and LoadControlsState().
//  2. OnWindowShown() each time the window is shown.
//  3. finishWindow() when the window closes: SaveControlsState(), the form storage goes to the
//     operator's file, the placement to the placement file, and the observers hear
//     WindowDestroyed (once).
//
// The hooks are never called from a constructor or destructor, so a window's overrides always run.
class BaseWindowCore : public virtual IWindowTypical, public IWindowSubject
{
public:
    ~BaseWindowCore() override;

    void initializeWindow();
    bool isInitialized() const { return m_initialized; }
    void finishWindow();

    // The window itself.
    virtual QWidget *widget() = 0;

    void AttachObserver(IWindowsObserver *observer) override;
    void DetachObserver(IWindowsObserver *observer) override;
    void NotifyObservers() override;

    // True while a window of that class (compared without regard to case) exists.
    static bool CzyIstniejeOknoTejKlasy(const QString &className);

    // Grids whose layouts the window keeps in the operator's grid layout file; the base
    // LoadControlsState restores them (and clears their sorting), SaveControlsState stores them.
    void registerGrid(IStoredGridLayout *grid);
    void SavecxGridSettings(IStoredGridLayout *grid);
    void LoadcxGridSettings(IStoredGridLayout *grid);

    // The window's form storage (null before InitializeWindow).
    IFormStorage *formStorage() const { return fFormStorage.get(); }
    QString FormID() const;
    QString loggedUserName() const { return fLoggedUserName; }
    bool controlsStateRestored() const { return fControlsStateRestored; }
    // "Polozenie_okien_" + class name.
    QString placementPath() const;

protected:
    virtual void AfterFormCreate() { }
    virtual void OnWindowShown();
    virtual void DeclareStoredComponents() { }
    virtual void LoadControlsState();
    virtual void SaveControlsState();

    // A window whose placement is not kept (the progress window); call before InitializeWindow.
    void setPlacementActive(bool active) { m_placementActive = active; }
    // For the concrete window's showEvent.
    void handleShowEvent();
    // Shortcuts for windows: add a control to the stored ones, read and write a named value.
    IComponentStorer *RegisterComponentInstance(QObject *component, const QString &instanceId = {});
    QVariant ReadVariable(const QString &name, const QVariant &fallback = {}) const;
    void WriteVariable(const QString &name, const QVariant &value);

    bool fControlsStateRestored = false;
    QString fLoggedUserName;
    std::unique_ptr<IFormStorage> fFormStorage;

private:
    QString gridKey(IStoredGridLayout *grid) const;
    QString computeFormId();

    QList<IWindowsObserver *> fObserversList;
    QList<IStoredGridLayout *> m_grids;
    bool m_initialized = false;
    bool m_initializing = false;
    bool m_notified = false;
    bool m_placementActive = true;
    bool m_restoreMaximized = false;
};
