#pragma once

#include "ui/windows/TfrmBaseForm.h"

class QCheckBox;
class QLabel;
class QPushButton;

// "Zamykanie miesiąca": asks the user to confirm closing the current settlement month. The
// window writes nothing; its result says whether the user confirmed.
class T_frmCloseMonth : public TfrmBaseForm
{
    Q_OBJECT

public:
    explicit T_frmCloseMonth(QWidget *owner = nullptr);

    // The month text shown ("marzec 2024").
    void setMonthName(const QString &monthName);
    const QString &MonthName() const { return fMonthName; }

    // The page of the manual the link opens.
    static QUrl manualPage();

    QLabel *lbl1;
    QLabel *lblMonthName;
    QLabel *lbl2;
    QCheckBox *cbCanCloseMonth;
    QPushButton *btnWybierz;
    QPushButton *btnZamknij;
    QLabel *lblCloseMonthShowMore;

private:
    QString fMonthName;
};
