#pragma once

#include "BaseWindowCore.h"

#include <QDialog>

// The base of every window of the program except the main window. A window derives from it,
// names its stored controls and values in the hooks, and is opened with ShowModal() or Show():
//
//     class T_frmX : public TfrmBaseForm {
//         void DeclareStoredComponents() override { RegisterComponentInstance(cbxPokazArchiwum); }
//         void LoadControlsState() override {
//             TfrmBaseForm::LoadControlsState();
//             m_month = ReadVariable("Miesiac", 1).toInt();
//         }
//         void SaveControlsState() override {
//             TfrmBaseForm::SaveControlsState();
//             WriteVariable("Miesiac", m_month);
//         }
//     };
//
// Closing (accept, reject, the window button, Esc) saves the state and tells the observers.
class TfrmBaseForm : public QDialog, public BaseWindowCore
{
    Q_OBJECT

public:
    explicit TfrmBaseForm(QWidget *owner = nullptr);

    int ShowModal() override;
    void Show() override;
    QWidget *widget() override { return this; }

public Q_SLOTS:
    void done(int result) override;

protected:
    void showEvent(QShowEvent *event) override;
};
