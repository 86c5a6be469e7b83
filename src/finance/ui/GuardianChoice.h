#pragma once

#include <QWidget>

class FacilitySession;
class QComboBox;
class QPushButton;

namespace fdb {
class Transaction;
}

// "Opiekun" of the payment and advance dialogs: the guardian accounts by their main person
// (cbxOpiekun) and the picker button (btnWybierzOpiekuna) opening the guardian list, shown when a
// guardian picker is registered and allowed with ur_KartotekaOpiekunow_Przegladanie. A guardian
// set as fixed disables both.
class GuardianChoice : public QWidget
{
    Q_OBJECT

public:
    GuardianChoice(FacilitySession &session, QWidget *parent);

    // Reads the accounts in `tr` (kept for the picker's reload), keeping the guardian chosen.
    void fill(fdb::Transaction &tr);
    // Selects `idOpiekuna` (none for 0); `fixed` with a guardian disables the choice.
    void setGuardian(int idOpiekuna, bool fixed);
    int guardian() const;
    // The chosen guardian's name; empty when none is chosen.
    QString name() const;
    QComboBox *comboBox() const { return cbxOpiekun; }

private:
    void pick();

    FacilitySession &m_session;
    fdb::Transaction *m_tr = nullptr;
    QComboBox *cbxOpiekun;
    QPushButton *btnWybierzOpiekuna;
};
