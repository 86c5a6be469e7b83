#pragma once

#include "ui/windows/TfrmBaseForm.h"

#include <QDate>

class QDateEdit;

// "Zwrot zaliczki": asks for the date an advance's rest is returned on (today at first).
class T_frmZwrotZaliczki : public TfrmBaseForm
{
    Q_OBJECT

public:
    explicit T_frmZwrotZaliczki(QWidget *owner = nullptr);
    QDate DataZwrotu() const;

private:
    QDateEdit *deDataZwrotu;
};
