#pragma once

#include "finance/fees/KodyOplat.h"
#include "ui/windows/TfrmBaseForm.h"

class QLabel;
class QPushButton;
class QRadioButton;

// "Nowa opłata - wybór typu opłaty": the kind of a new fee type, a regular fee or a meal, with a
// description of the kind chosen ("&Dalej" goes on to the edit dialog).
class T_frmSlownikTypowOplatWyborTypuOplaty : public TfrmBaseForm
{
    Q_OBJECT

public:
    explicit T_frmSlownikTypowOplatWyborTypuOplaty(QWidget *owner = nullptr);

    // A regular fee or a meal.
    ::RodzajOplaty RodzajOplaty() const;

private:
    void updateDescription();

    QRadioButton *rbZwyklaOplata;
    QRadioButton *rbPosilek;
    QLabel *lblOpis;
    QPushButton *btnDalej;
    QPushButton *btnAnuluj;
};
