#pragma once

#include "finance/fees/BulkFeeJob.h"
#include "finance/fees/FeeTypeRepository.h"
#include "records/participation/RokSzkolny.h"
#include "ui/records/RecordEditorWindow.h"

#include <optional>

class QCheckBox;
class QComboBox;
class QDoubleSpinBox;
class QGroupBox;
class QLabel;
class QPushButton;
class QRadioButton;
class QSpinBox;
class QTimeEdit;

// "Dodawanie/edycja opłaty": a fee for a child, a group, every child or chosen children, for a
// range of months (one month for a one-time fee), with its rate, refund, free hours and whether
// the guardian's advances may pay it. OK refuses, in this order, a missing type, child or group,
// a zero rate and a period ending before it starts; a negative rate is warned about and accepted.
// For one child's fee (EdytujOplateDziecka, the child window's fees tab) OK writes the fee in the
// opener's transaction; for the other targets the opener reads the choice after OK (oplata(),
// zlecenie()) and runs the bulk assignment.
//
// The lists are read in the load step (Load()), which the opener runs before it sets the fee
// type, the target and the fee.
class T_frmKartotekaDzieciDodajOplate : public RecordEditorWindow
{
    Q_OBJECT

public:
    // Works in `tr` (the opener's transaction), which the opener commits.
    T_frmKartotekaDzieciDodajOplate(FacilitySession &session, fdb::Transaction &tr, QWidget *owner = nullptr);

    // Selects a fee type and fills the rate fields with its defaults.
    void setIdTypuOplaty(int idTypuOplaty);
    int IdTypuOplaty() const;
    // One month only: "Od" reads "Za", "Do" is hidden, the month is the school year's first.
    void setOplataJednorazowa(bool jednorazowa);
    bool OplataJednorazowa() const { return m_jednorazowa; }
    void setWybranyZakresDat(const TWybranyZakresDat &zakres);
    TWybranyZakresDat WybranyZakresDat() const;
    void setCel(CelOplaty cel);
    CelOplaty cel() const;
    void setIdDziecka(int idDziecka);
    void setIdGrupy(int idGrupy);
    void setWybraneDzieci(const QList<int> &dzieci);
    QList<int> wybraneDzieci() const { return m_wybraneDzieci; }
    // The fee type choice and the four target choices.
    void ZablokujOplaty(bool enabled);
    void zablokujCele(bool enabled);
    // "Opłata zostanie dodana tylko tym dzieciom które jej nie posiadają" (the bulk assignment).
    void pokazTylkoNieposiadajacym(bool visible);
    // An existing fee: its type first (the defaults), then its one-time flag, months and values.
    void setOplata(const ChildFeeRecord &oplata);
    // The fee of one child, written by OK: `oplata` with a key is edited (shown first), without
    // one a new fee is added. The target is locked to the child.
    void edytujOplateDziecka(int idDziecka, const ChildFeeRecord &oplata);

    // After OK: the fee as chosen (type, months, values, one-time flag; no child or key).
    ChildFeeRecord oplata() const;
    // After OK: the bulk assignment of the choice.
    BulkFeeOrder zlecenie() const;

protected:
    void loadRecord(fdb::Transaction &tr) override;
    QString Validate() override;
    int Save(fdb::Transaction &tr) override;

private:
    void fillTypes(int include);
    void fillChildren();
    void fillGroups();
    void typeChanged();
    void chooseChildren();
    const FeeTypeRecord *currentType() const;

    FacilitySession &m_session;
    fdb::Transaction &m_tr;
    QList<FeeTypeRecord> m_typy;
    QList<int> m_wybraneDzieci;
    bool m_jednorazowa = false;
    std::optional<ChildFeeRecord> m_oplataDziecka;

    QComboBox *cbxOplata;
    QPushButton *btnOplata;
    QRadioButton *rbDziecku;
    QComboBox *cbxDziecko;
    QPushButton *btnDziecko;
    QRadioButton *rbCalejGrupie;
    QComboBox *cbxGrupa;
    QPushButton *btnGrupa;
    QRadioButton *rbWszystkim;
    QRadioButton *rbWybranym;
    QPushButton *btnWybierzDzieci;
    QLabel *lblWybraneDzieci;
    QLabel *lblOd;
    QComboBox *cbxOdMiesiaca;
    QSpinBox *seOdRoku;
    QLabel *lblDo;
    QComboBox *cbxDoMiesiaca;
    QSpinBox *seDoRoku;
    QPushButton *btnZakres;
    QGroupBox *gbOplata;
    QDoubleSpinBox *seOplata;
    QLabel *lblJednostka;
    QLabel *lblZwrot;
    QDoubleSpinBox *seZwrot;
    QDoubleSpinBox *seProcentZwrotu;
    QLabel *lblJednostkaZwrotu;
    QWidget *pnlGodzinyBezplatne;
    QTimeEdit *teDarmoweOd;
    QTimeEdit *teDarmoweDo;
    QCheckBox *cbPlacZaliczkami;
    QLabel *lblTylkoNieposiadajacym;
};
