#pragma once

#include "ui/windows/TfrmBaseForm.h"

#include <QList>
#include <QString>

class QListWidget;
class QPushButton;

// One entry of a list to tick: a key and what the user reads.
struct ChoiceItem
{
    int id = 0;
    QString nazwa;
};

// "Wybór czynności": the activity kinds with a box to tick at each; OK hands back the ticked keys.
class T_frmWyborCzynnosci : public TfrmBaseForm
{
    Q_OBJECT

public:
    explicit T_frmWyborCzynnosci(QWidget *owner = nullptr);

    void setPozycje(const QList<ChoiceItem> &pozycje, const QList<int> &wybrane);
    // The ticked keys, in the list's order.
    QList<int> wybrane() const;

    QListWidget *lbCzynnosci;
    QPushButton *btnZaznaczWszystkie;
    QPushButton *btnOdznaczWszystkie;
    QPushButton *btnOK;
    QPushButton *btnAnuluj;

private:
    void zaznacz(bool wszystkie);
};
