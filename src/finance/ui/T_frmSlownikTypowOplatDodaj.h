#pragma once

#include "finance/fees/FeeTypeRepository.h"
#include "ui/records/RecordEditorWindow.h"

class QCheckBox;
class QComboBox;
class QDoubleSpinBox;
class QLabel;
class QLineEdit;
class QPlainTextEdit;
class QPushButton;
class QSpinBox;
class QTabWidget;

// "Dodawanie/edycja opłaty": a fee type on three tabs, "Informacje ogólne", "Opłata" (hidden for
// a refund-only type) and "Zwrot". The refund method is checked against the charging method
// when it changes (an invalid one falls back to "Brak zwrotów") and again on OK, which then asks
// for the categories of the tabs shown.
class T_frmSlownikTypowOplatDodaj : public RecordEditorWindow
{
    Q_OBJECT

public:
    // A type with a key is edited; `idTypuOplaty` 0 is a new type of `rodzaj` with its defaults.
    T_frmSlownikTypowOplatDodaj(FacilitySession &session, int idTypuOplaty,
                                ::RodzajOplaty rodzaj = ::RodzajOplaty::Oplata, QWidget *owner = nullptr);

    ::RodzajOplaty RodzajOplaty() const { return m_typ.rodzaj; }

protected:
    void loadRecord(fdb::Transaction &tr) override;
    QString Validate() override;
    int Save(fdb::Transaction &tr) override;

private:
    void setRodzaj(::RodzajOplaty rodzaj);
    void fillCategories(QComboBox *combo, int selected);
    void fillAccounts(int selected);
    void chooseCategory(QComboBox *combo);
    void naliczanieChanged();
    void zwrotChanged();
    void updateRefundField();
    SposobNaliczania naliczanie() const;
    SposobZwrotu zwrot() const;
    FeeTypeRecord fromControls() const;

    int m_idTypuOplaty;
    FeeTypeRecord m_typ;
    QTabWidget *pcZakladki;
    QWidget *tsOplata;
    QLineEdit *edSymbol;
    QLineEdit *edNazwa;
    QPlainTextEdit *mmNotatka;
    QCheckBox *cbOplataDomyslna;
    QLabel *lblRodzaj;
    QComboBox *cbxRachunek;
    QCheckBox *cbPlatneZGory;
    QSpinBox *seDzienPlatnosci;
    QComboBox *cbxSposobNaliczania;
    QDoubleSpinBox *seDomyslnaKwotaOplaty;
    QLabel *lblObjasnienieNaliczania;
    QComboBox *cbxKategoria;
    QPushButton *btnKategoria;
    QLineEdit *edNazwaZwrotu;
    QComboBox *cbxSposobZwrotu;
    QLabel *lblDomyslnyZwrot;
    QDoubleSpinBox *seDomyslnyProcentZwrotu;
    QDoubleSpinBox *seDomyslnaKwotaZwrotu;
    QLabel *lblObjasnienieZwrotu;
    QComboBox *cbxKategoriaZwrotu;
    QPushButton *btnKategoriaZwrotu;
    QCheckBox *cbZwrotPlatnyZGory;
};
