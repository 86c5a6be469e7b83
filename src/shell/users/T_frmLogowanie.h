#pragma once

#include "core/users/LoginSession.h"
#include "ui/windows/TfrmBaseForm.h"

#include <QString>
#include <functional>
#include <memory>

class QComboBox;
class QLabel;
class QLineEdit;
class QPushButton;
class TDM;

// "Weryfikacja dostępu": the facility, the operator and the password. Result OK means the
// operator is logged in and the facility is open for work.
class T_frmLogowanie : public TfrmBaseForm
{
    Q_OBJECT

public:
    // The facility management window, when the program has it: opened with the identifier of the
    // facility chosen in the box; returns the position it left selected (-1: none).
    using FacilityManagement = std::function<int(QWidget *parent, const QString &selectedUuid)>;
    static FacilityManagement &facilityManagement();

    // `dm` and the list file default to the program's own; `databasesFolder` to its facility
    // databases folder.
    explicit T_frmLogowanie(QWidget *owner = nullptr, TDM *dm = nullptr, const QString &listFile = {},
                            const QString &databasesFolder = {});
    ~T_frmLogowanie() override;

    // Called when the window has filled its lists (the start-up hides its splash then).
    void setOnReady(std::function<void()> onReady) { m_onReady = std::move(onReady); }

    // The controls, for tests and the window gallery.
    QComboBox *cbxBazaDanych = nullptr;
    QComboBox *cbxUzytkownik = nullptr;
    QLineEdit *edtHaslo = nullptr;
    QPushButton *btnOK = nullptr;
    QPushButton *btnAnuluj = nullptr;
    QPushButton *btnPolaczenie = nullptr;
    QLabel *lblSciezka = nullptr;
    QLabel *lblWersjaZDnia = nullptr;
    QLabel *lblWersjaProgramu = nullptr;
    QLabel *lblFirebird = nullptr;

    LoginSession &session() { return *m_session; }

    // The day the program was built.
    static QDate buildDate();

public Q_SLOTS:
    void cbxBazaDanychClick();
    void cbxUzytkownikClick();
    void btnOKClick();
    void btnPolaczenieClick();

protected:
    void AfterFormCreate() override;

private:
    void fillFacilities(bool choose);
    void clearOperators();

    std::unique_ptr<LoginSession> m_session;
    std::function<void()> m_onReady;
    TDM *m_dm;
};
