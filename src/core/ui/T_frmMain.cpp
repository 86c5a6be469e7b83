/*
 * Builds the main window, fills it with the open facility's details and asks before closing. The
 * constructor only lays out empty labels; showFacility must be called once the data module has a
 * facility, and can be called again to refresh the texts.
 */
#include "T_frmMain.h"

#include "core/db/TDM.h"

#include <QApplication>
#include <QCloseEvent>
#include <QLabel>
#include <QMenuBar>
#include <QMessageBox>
#include <QPushButton>
#include <QStatusBar>
#include <QVBoxLayout>

T_frmMain::T_frmMain(QWidget *parent) : QMainWindow(parent)
{
    setObjectName(QStringLiteral("T_frmMain"));
    setWindowTitle(QStringLiteral("Fedmir"));
    resize(1000, 680);

    QMenu *program = menuBar()->addMenu(QStringLiteral("&Program"));
    QAction *quit = program->addAction(QStringLiteral("&Koniec pracy"));
    quit->setObjectName(QStringLiteral("actKoniecPracy"));
    // The menu item goes through close(), so it meets the same question in closeEvent as the
    // window's own close button.
    connect(quit, &QAction::triggered, this, &QWidget::close);

    auto *central = new QWidget(this);
    auto *layout = new QVBoxLayout(central);
    layout->setContentsMargins(40, 40, 40, 40);
    lblFacility = new QLabel(central);
    QFont big = lblFacility->font();
    big.setPointSize(big.pointSize() + 8);
    big.setBold(true);
    lblFacility->setFont(big);
    lblVersions = new QLabel(central);
    lblVersions->setTextFormat(Qt::PlainText);
    layout->addWidget(lblFacility);
    layout->addWidget(lblVersions);
    layout->addStretch();
    setCentralWidget(central);

    lblStatus = new QLabel(this);
    statusBar()->addPermanentWidget(lblStatus);
}

void T_frmMain::showFacility()
{
    TDM *dm = TDM::instance();
    // Without a data module or a facility the window keeps the texts it already has.
    if (!dm || !dm->Database())
        return;
    const TBazaDanych &f = *dm->Database();
    setWindowTitle(QStringLiteral("Fedmir - ") + f.NazwaBazyDanych);
    lblFacility->setText(f.NazwaBazyDanych);
    lblVersions->setText(QStringLiteral("Baza danych: %1\nWersja danych: %2\nSerwer Firebird: %3")
                             .arg(f.ConnectionString)
                             .arg(dm->WersjaBazy())
                             .arg(dm->WersjaSerweraFirebird()));
    lblStatus->setText(dm->SerwerEmbeded() ? QStringLiteral("Serwer osadzony") : QStringLiteral("Serwer: ")
                                                                                   + dm->ServerHost());
}

void T_frmMain::closeEvent(QCloseEvent *event)
{
    // The question is asked only when this window is the active one; a close request that reaches
    // it in the background is accepted at once.
    if (m_askOnClose && isActiveWindow()) {
        QMessageBox box(QMessageBox::Question, QApplication::applicationDisplayName() + QStringLiteral(" - pytanie"),
                        QStringLiteral("Na pewno zakończyć pracę programu?"), QMessageBox::NoButton, this);
        box.setTextFormat(Qt::PlainText);
        QPushButton *yes = box.addButton(QStringLiteral("&Tak"), QMessageBox::YesRole);
        box.addButton(QStringLiteral("&Nie"), QMessageBox::NoRole);
        box.exec();
        // Anything but a click on "Tak" counts as no, including dismissing the box with Escape.
        // Ignoring the event keeps the window open.
        if (box.clickedButton() != static_cast<QAbstractButton *>(yes)) {
            event->ignore();
            return;
        }
    }
    event->accept();
}
