#pragma once

#include "records/participation/ParticipationRepository.h"
#include "ui/records/RecordEditorWindow.h"

class QCheckBox;
class QComboBox;
class QDateEdit;
class QLabel;
class QLineEdit;
class QPlainTextEdit;
class QPushButton;
class QSpinBox;
class QToolButton;

// "Przyjmowanie/edycja uczestnictwa dziecka w grupie": one period of a child in a group with what
// was declared for it. "&OK" writes the period under a savepoint, in the given transaction (the
// child window's; it is not committed here) or in one of its own; a period the rules refuse (the
// end before the start, a day in common with another period of the child, no group) is named in a
// message and the window stays open with nothing written. A new period with "Załóż dziennik
// obecności" ticked also gets its journal (working days, the group's hours, entries already there
// kept). The lists of children and groups are read in the load step.
class T_frmKartotekaDzieciGrupa : public RecordEditorWindow
{
    Q_OBJECT

public:
    // Works in `tr`, which the caller commits.
    T_frmKartotekaDzieciGrupa(FacilitySession &session, fdb::Transaction &tr,
                              const ParticipationRecord &record, QWidget *owner = nullptr);
    // Works in a transaction of its own, committed on OK.
    T_frmKartotekaDzieciGrupa(FacilitySession &session, const ParticipationRecord &record,
                              QWidget *owner = nullptr);

    // The child is given (the child window's): its choice is hidden and `nazwa` shown instead.
    void ZablokujWyborDziecka(const QString &nazwa);

    // After OK: the period as written, with its key.
    const ParticipationRecord &record() const { return m_saved; }
    // After OK: whether the period's journal was filled.
    bool dziennikZalozony() const { return m_dziennikZalozony; }

protected:
    void loadRecord(fdb::Transaction &tr) override;
    int Save(fdb::Transaction &tr) override;

private:
    void build();
    void fillChildren();
    void fillGroups();
    void selectData(QComboBox *combo, int key);
    void chooseChild();
    void chooseGroup();
    ParticipationRecord edited() const;

    ParticipationRecord m_record;
    ParticipationRecord m_saved;
    bool m_dziennikZalozony = false;
    bool m_wyborZablokowany = false;

    QComboBox *cbxDziecko;
    QToolButton *btnWybierzDziecko;
    QLabel *lblDziecko;
    QComboBox *cbxGrupa;
    QToolButton *btnWybierzGrupe;
    QDateEdit *deUczestniczyOd;
    QDateEdit *deUczestniczyDo;
    QSpinBox *seKtoryRok;
    QSpinBox *seKwalifikacjaGodzin;
    QCheckBox *cbKwalifikacjaSniadanie;
    QCheckBox *cbKwalifikacjaObiad;
    QCheckBox *cbKwalifikacjaPodwieczorek;
    QLineEdit *edNumerUmowy;
    QPlainTextEdit *meUwagi;
    QPlainTextEdit *mePrzyczynaWypisania;
    QCheckBox *cbZalozDziennik;
};
