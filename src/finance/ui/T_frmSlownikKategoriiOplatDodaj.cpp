/*
 * Edits one fee category: its name and its sign in the report's total. loadRecord fills the
 * controls from m_kategoria, Validate refuses a blank name, and Save copies the controls over the
 * loaded record and stores it. The sign exists on screen as two radio buttons and in the record as
 * znak, 1 or -1.
 */
#include "T_frmSlownikKategoriiOplatDodaj.h"

#include <QFormLayout>
#include <QGroupBox>
#include <QLineEdit>
#include <QRadioButton>
#include <QVBoxLayout>

T_frmSlownikKategoriiOplatDodaj::T_frmSlownikKategoriiOplatDodaj(FacilitySession &session, int idKategorii,
                                                                 QWidget *owner)
    : RecordEditorWindow(session, owner), m_idKategorii(idKategorii)
{
    setObjectName(QStringLiteral("frmSlownikKategoriiOplatDodaj"));
    setWindowTitle(QStringLiteral("Dodawanie/edycja kategorii opłat"));

    edNazwaKategorii = new QLineEdit(this);
    edNazwaKategorii->setObjectName(QStringLiteral("edNazwaKategorii"));
    edNazwaKategorii->setMaxLength(100);
    auto *znak = new QGroupBox(QStringLiteral("Do ogólnej sumy w raporcie tę kategorię należy"), this);
    znak->setObjectName(QStringLiteral("rgZnak"));
    // Both buttons have the group box as parent, which makes them exclude each other.
    rbDodac = new QRadioButton(QStringLiteral("dodać"), znak);
    rbDodac->setObjectName(QStringLiteral("rbDodac"));
    rbOdjac = new QRadioButton(QStringLiteral("odjąć"), znak);
    rbOdjac->setObjectName(QStringLiteral("rbOdjac"));
    auto *radio = new QVBoxLayout(znak);
    radio->addWidget(rbDodac);
    radio->addWidget(rbOdjac);

    auto *form = new QFormLayout;
    form->addRow(QStringLiteral("Nazwa kategorii opłat:"), edNazwaKategorii);
    contentLayout()->addLayout(form);
    contentLayout()->addWidget(znak);
    contentLayout()->addStretch(1);

    setMinimumWidth(420);
    resize(440, sizeHint().height());
}

void T_frmSlownikKategoriiOplatDodaj::loadRecord(fdb::Transaction &tr)
{
    // With key 0 nothing is read and m_kategoria keeps its initial values, which then fill the
    // controls.
    if (m_idKategorii > 0)
        m_kategoria = existing(FeeCategoryRepository(tr).load(m_idKategorii),
                               QStringLiteral("Kategorii opłat nie ma już w słowniku."));
    edNazwaKategorii->setText(m_kategoria.nazwa);
    (m_kategoria.znak < 0 ? rbOdjac : rbDodac)->setChecked(true);
}

QString T_frmSlownikKategoriiOplatDodaj::Validate()
{
    // A name of spaces alone trims to nothing and is refused like an empty one.
    if (!edNazwaKategorii->text().trimmed().isEmpty())
        return {};
    missingField(edNazwaKategorii);
    return QStringLiteral("Nazwa kategorii opłat nie może być pusta.");
}

int T_frmSlownikKategoriiOplatDodaj::Save(fdb::Transaction &tr)
{
    // Starting from the loaded record keeps the fields that have no control here, such as the key.
    FeeCategoryRecord k = m_kategoria;
    k.nazwa = edNazwaKategorii->text();
    // Mirrors loadRecord: a stored -1 selects "odjąć" and is saved as -1, while 0 or more selects
    // "dodać" and is saved as 1.
    k.znak = rbOdjac->isChecked() ? -1 : 1;
    return FeeCategoryRepository(tr).save(k);
}
