#pragma once

#include "records/guardians/GuardianRepository.h"
#include "ui/records/RecordEditorWindow.h"

class QCheckBox;
class QComboBox;
class QLineEdit;
class QPlainTextEdit;
class QTabWidget;

// "Dodawanie/edycja opiekuna": one person of a guardian account, in the account window's
// transaction (its "&Zapisz" commits, its "&Anuluj" undoes). Marking the person main clears the
// mark on the account's other persons; unmarking the main person hands it to another.
class T_frmKartotekaOpiekunowDodajDetail : public RecordEditorWindow
{
    Q_OBJECT

public:
    // `idOpiekunaDetail` 0: a new person of the account `idOpiekuna`.
    T_frmKartotekaOpiekunowDodajDetail(FacilitySession &session, fdb::Transaction &accountTransaction,
                                       int idOpiekuna, int idOpiekunaDetail, QWidget *owner = nullptr);
    // In a transaction of its own (the gallery shows it without its account window).
    T_frmKartotekaOpiekunowDodajDetail(FacilitySession &session, int idOpiekuna, int idOpiekunaDetail,
                                       QWidget *owner = nullptr);

    const GuardianPersonRecord &Person() const { return m_person; }

protected:
    void loadRecord(fdb::Transaction &tr) override;
    QString Validate() override;
    int Save(fdb::Transaction &tr) override;

private:
    void build();
    QWidget *buildDaneOgolne();

    int m_idOpiekuna;
    int m_idOpiekunaDetail;
    GuardianPersonRecord m_person;

    QTabWidget *pcOpiekun;
    QLineEdit *edNazwisko;
    QLineEdit *edImie;
    QLineEdit *edTelefon;
    QLineEdit *edMail;
    QCheckBox *cbOpiekunDomyslny;
    QCheckBox *cbOpiekunPrawny;
    QLineEdit *edUlica;
    QLineEdit *edKodPocztowy;
    QLineEdit *edPoczta;
    QComboBox *cbxTypDowodu;
    QLineEdit *edSeriaDowodu;
    QLineEdit *edNumerDowodu;
    QLineEdit *edZwrotGrzecznosciowy;
    QPlainTextEdit *memUwagi;
};
