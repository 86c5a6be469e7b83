/*
 * Builds a dialog's button row and its keyboard shortcut. The buttons and the action belong to the
 * dialog, while the returned layout has no parent until the caller adds it to one.
 */
#include "OkCancelRow.h"

#include <QAction>
#include <QDialog>
#include <QHBoxLayout>
#include <QPushButton>

QHBoxLayout *makeOkCancelRow(QDialog *dialog, bool okDefault)
{
    auto *ok = new QPushButton(QStringLiteral("&OK"), dialog);
    ok->setObjectName(QStringLiteral("btnOK"));
    ok->setDefault(okDefault);
    // Auto-default buttons in a dialog can answer Enter themselves, which would defeat okDefault
    // being false.
    ok->setAutoDefault(false);
    auto *anuluj = new QPushButton(QStringLiteral("&Anuluj"), dialog);
    anuluj->setObjectName(QStringLiteral("btnAnuluj"));
    anuluj->setAutoDefault(false);
    QObject::connect(ok, &QPushButton::clicked, dialog, &QDialog::accept);
    QObject::connect(anuluj, &QPushButton::clicked, dialog, &QDialog::reject);

    auto *skrot = new QAction(dialog);
    // Return is the main key, Enter the one on the keypad.
    skrot->setShortcuts({QKeySequence(Qt::CTRL | Qt::Key_Return), QKeySequence(Qt::CTRL | Qt::Key_Enter)});
    QObject::connect(skrot, &QAction::triggered, dialog, &QDialog::accept);
    dialog->addAction(skrot);

    auto *row = new QHBoxLayout;
    row->addStretch(1);
    row->addWidget(ok);
    row->addWidget(anuluj);
    return row;
}
