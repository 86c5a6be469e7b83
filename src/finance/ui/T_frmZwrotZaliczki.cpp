/*
 * Builds a small dialog: a prompt, a date field with a calendar popup that starts at the current
 * date, and the OK/Cancel row.
 */
#include "T_frmZwrotZaliczki.h"

#include "ui/windows/OkCancelRow.h"

#include <QDateEdit>
#include <QLabel>
#include <QVBoxLayout>

T_frmZwrotZaliczki::T_frmZwrotZaliczki(QWidget *owner) : TfrmBaseForm(owner)
{
    setObjectName(QStringLiteral("frmZwrotZaliczki"));
    setWindowTitle(QStringLiteral("Zwrot zaliczki"));
    auto *etykieta = new QLabel(QStringLiteral("Podaj datę zwrotu zaliczki:"), this);
    etykieta->setObjectName(QStringLiteral("lblDataZwrotu"));
    deDataZwrotu = new QDateEdit(QDate::currentDate(), this);
    deDataZwrotu->setObjectName(QStringLiteral("deDataZwrotu"));
    deDataZwrotu->setCalendarPopup(true);
    deDataZwrotu->setDisplayFormat(QStringLiteral("dd.MM.yyyy"));
    auto *layout = new QVBoxLayout(this);
    layout->setContentsMargins(12, 12, 12, 12);
    layout->addWidget(etykieta);
    layout->addWidget(deDataZwrotu);
    layout->addStretch(1);
    layout->addLayout(makeOkCancelRow(this));
    setMinimumWidth(300);
}

// Reads the field as it stands, however the window was closed, so the caller must check the
// dialog's result before using the date.
QDate T_frmZwrotZaliczki::DataZwrotu() const
{
    return deDataZwrotu->date();
}
