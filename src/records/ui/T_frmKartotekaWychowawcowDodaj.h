#pragma once

#include "records/teachers/TeacherRepository.h"
#include "ui/grid/RecordTableModel.h"
#include "ui/records/RecordEditorWindow.h"

class QLineEdit;
class QPlainTextEdit;
class QPushButton;
class Grid;

// "Dodawanie/edycja wychowawcy": the teacher's name, e-mail, telephone and note, and the
// proximity cards they hold. Taking a card away is written at once in the window's transaction,
// so "&Anuluj" gives the card back. Assigning a card and the card's reader events need the card
// dictionary and the reader-event windows, which are not built yet: their buttons are shown
// disabled.
class T_frmKartotekaWychowawcowDodaj : public RecordEditorWindow
{
    Q_OBJECT

public:
    // A new teacher when `idWychowawcy` is 0.
    T_frmKartotekaWychowawcowDodaj(FacilitySession &session, int idWychowawcy, QWidget *owner = nullptr);

public Q_SLOTS:
    void actOdbierzKarteExecute();

protected:
    void loadRecord(fdb::Transaction &tr) override;
    int Save(fdb::Transaction &tr) override;

private:
    void loadCards(int currentCard = 0);
    void updateCardActions();

    int m_idWychowawcy;
    TeacherRecord m_teacher;
    RecordTableModel<TeacherCard> *m_cards;
    QLineEdit *m_edNazwisko;
    QLineEdit *m_edMail;
    QLineEdit *m_edTelefon;
    QPlainTextEdit *m_mmKomentarz;
    Grid *m_grdKarty;
    QPushButton *m_btnPokazZdarzenia;
    QPushButton *m_btnOdbierzKarte;
    QPushButton *m_btnPrzypiszKarte;
};
