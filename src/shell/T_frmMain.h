#pragma once

#include "core/facility/FacilitySession.h"
#include "ui/windows/TfrmBaseMainForm.h"

#include <QHash>
#include <memory>

class QAction;
class QComboBox;
class QLabel;
class QMenu;
class QPushButton;
class QSpinBox;
class QToolBar;

// The main window: menus, six toolbars and the bottom strip with the settlement month and year,
// "Zamknij miesiąc" and the status text. Every command checks its right first.
class T_frmMain : public TfrmBaseMainForm
{
    Q_OBJECT

public:
    explicit T_frmMain(QWidget *parent = nullptr);

    // The login and the steps after it; false when the user did not log in.
    bool loginStep();
    // The steps after a login that happened elsewhere (the gallery, tests).
    void afterLogin();

    // Runs a command as its menu item does: the right first, then the command.
    void runCommand(const QString &actionName);
    QAction *action(const QString &actionName) const;
    QToolBar *toolBar(const QString &objectName) const;

    // "Fedmir 1.0.0.0 [operator]"
    QString buildTitle() const;
    void refreshCloseMonthButton();
    QPushButton *closeMonthButton() const { return btnCloseMonth; }
    QComboBox *monthBox() const { return cbxBiezacyMiesiac; }
    QSpinBox *yearBox() const { return seBiezacyRok; }

    // Skins offered in "Widok / Schematy wyglądu" and the choice of one.
    bool chooseSkin(const QString &name);
    QString currentSkin() const { return m_skin; }

    // Closing without the question (the gallery and tests).
    void setAskOnClose(bool ask) { m_askOnClose = ask; }

    // The facility opened by the last login (null before one); every command gets it.
    FacilitySession *session() const { return m_session.get(); }

protected:
    void closeEvent(QCloseEvent *event) override;

private:
    void buildActions();
    void buildMenus();
    void buildToolBars();
    void buildBottomStrip();
    void buildCentralPanel();
    void refreshCentralPanel();
    void fillSkinMenus();
    void monthOrYearChanged();
    void closeMonthClicked();
    bool askBeforeClosing();

    QHash<QString, QAction *> m_actions;
    QHash<QString, QToolBar *> m_toolBars;
    QComboBox *cbxBiezacyMiesiac = nullptr;
    QSpinBox *seBiezacyRok = nullptr;
    QPushButton *btnCloseMonth = nullptr;
    QLabel *lblStatus = nullptr;
    QLabel *lblFacility = nullptr;
    QLabel *lblDetails = nullptr;
    QMenu *mnuSchematy = nullptr;
    QMenu *mnuWiecejSchematow = nullptr;
    QAction *lblWybranySchemat = nullptr;
    QString m_skin;
    bool m_askOnClose = true;
    bool m_loadingMonth = false;
    bool m_backupAtExit = false; // the closing question's "Wykonaj kopię zapasową", when offered
    std::unique_ptr<FacilitySession> m_session;
};
