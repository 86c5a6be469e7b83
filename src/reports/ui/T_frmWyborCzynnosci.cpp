/*
 * Shows a list of entries with a box at each and hands back the keys of the ticked ones. The
 * caller fills it with setPozycje, runs it modally and reads wybrane() after it was accepted. The
 * list items hold all the state: the key sits in the item's user data and the choice in its check
 * state, so there is no second copy to keep in step.
 */
#include "T_frmWyborCzynnosci.h"

#include <QHBoxLayout>
#include <QLabel>
#include <QListWidget>
#include <QPushButton>
#include <QVBoxLayout>

T_frmWyborCzynnosci::T_frmWyborCzynnosci(QWidget *owner) : TfrmBaseForm(owner)
{
    setObjectName(QStringLiteral("frmWyborCzynnosci"));
    setWindowTitle(QStringLiteral("Wybór czynności"));

    lbCzynnosci = new QListWidget(this);
    lbCzynnosci->setObjectName(QStringLiteral("lbCzynnosci"));
    lbCzynnosci->setAlternatingRowColors(true);
    btnZaznaczWszystkie = new QPushButton(QStringLiteral("Zaznacz wszystkie"), this);
    btnZaznaczWszystkie->setObjectName(QStringLiteral("btnZaznaczWszystkie"));
    btnOdznaczWszystkie = new QPushButton(QStringLiteral("Odznacz wszystkie"), this);
    btnOdznaczWszystkie->setObjectName(QStringLiteral("btnOdznaczWszystkie"));
    btnOK = new QPushButton(QStringLiteral("&OK"), this);
    btnOK->setObjectName(QStringLiteral("btnOK"));
    btnOK->setDefault(true);
    btnAnuluj = new QPushButton(QStringLiteral("&Anuluj"), this);
    btnAnuluj->setObjectName(QStringLiteral("btnAnuluj"));

    auto *zaznaczanie = new QHBoxLayout;
    zaznaczanie->addWidget(btnZaznaczWszystkie);
    zaznaczanie->addWidget(btnOdznaczWszystkie);
    zaznaczanie->addStretch(1);
    auto *przyciski = new QHBoxLayout;
    przyciski->addStretch(1);
    przyciski->addWidget(btnOK);
    przyciski->addWidget(btnAnuluj);

    auto *layout = new QVBoxLayout(this);
    layout->setContentsMargins(12, 12, 12, 12);
    layout->addWidget(
        new QLabel(QStringLiteral("Zaznacz czynności, które mają się znaleźć w raporcie:"), this));
    // The list alone has a stretch factor, so it takes the extra height when the window grows.
    layout->addWidget(lbCzynnosci, 1);
    layout->addLayout(zaznaczanie);
    layout->addLayout(przyciski);

    // Both buttons change the boxes and leave the window open; the choice counts once the user
    // accepts.
    connect(btnZaznaczWszystkie, &QPushButton::clicked, this, [this] { zaznacz(true); });
    connect(btnOdznaczWszystkie, &QPushButton::clicked, this, [this] { zaznacz(false); });
    connect(btnOK, &QPushButton::clicked, this, &QDialog::accept);
    connect(btnAnuluj, &QPushButton::clicked, this, &QDialog::reject);
    resize(440, 420);
}

// Replaces the whole list. Keys in wybrane that have no entry in pozycje are dropped silently,
// since a key lives here only through its item.
void T_frmWyborCzynnosci::setPozycje(const QList<ChoiceItem> &pozycje, const QList<int> &wybrane)
{
    lbCzynnosci->clear();
    for (const ChoiceItem &p : pozycje) {
        // Giving the list as parent appends the item and makes the list its owner, so clear()
        // deletes it.
        auto *item = new QListWidgetItem(p.nazwa, lbCzynnosci);
        item->setData(Qt::UserRole, p.id);
        // The flags leave out editing, so the user can tick a name but not change it.
        item->setFlags(Qt::ItemIsEnabled | Qt::ItemIsUserCheckable | Qt::ItemIsSelectable);
        item->setCheckState(wybrane.contains(p.id) ? Qt::Checked : Qt::Unchecked);
    }
}

QList<int> T_frmWyborCzynnosci::wybrane() const
{
    QList<int> ids;
    for (int i = 0; i < lbCzynnosci->count(); ++i) {
        if (lbCzynnosci->item(i)->checkState() == Qt::Checked)
            ids << lbCzynnosci->item(i)->data(Qt::UserRole).toInt();
    }
    return ids;
}

void T_frmWyborCzynnosci::zaznacz(bool wszystkie)
{
    for (int i = 0; i < lbCzynnosci->count(); ++i)
        lbCzynnosci->item(i)->setCheckState(wszystkie ? Qt::Checked : Qt::Unchecked);
}
