#pragma once

#include <QMainWindow>

class QLabel;

// The main window after a facility has been opened.
class T_frmMain : public QMainWindow
{
    Q_OBJECT

public:
    explicit T_frmMain(QWidget *parent = nullptr);

    // Fills the title and the status area from the data module's current facility.
    void showFacility();
    // When set, closing asks nothing (the gallery and tests close it themselves).
    void setAskOnClose(bool ask) { m_askOnClose = ask; }

protected:
    void closeEvent(QCloseEvent *event) override;

private:
    QLabel *lblFacility;
    QLabel *lblVersions;
    QLabel *lblStatus;
    bool m_askOnClose = true;
};
