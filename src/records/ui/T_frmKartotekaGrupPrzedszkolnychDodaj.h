#pragma once

#include "records/groups/GroupRepository.h"
#include "ui/grid/RecordTableModel.h"
#include "ui/records/RecordEditorWindow.h"

class QComboBox;
class QLabel;
class QLineEdit;
class QListWidget;
class QPushButton;
class QTabWidget;
class QTimeEdit;
class QToolButton;
class Grid;

// "Dodawanie/edycja grupy przedszkolnej": the group's name, room and hours, its teachers and the
// operators authorised for it. Teacher links are written at once, in the window's transaction,
// so "&Anuluj" takes them back together with everything else; a new group has its key from the
// start for them. "&OK" needs a name and at least one teacher (both texts together) and then
// writes the group and only the changed operator assignments.
class T_frmKartotekaGrupPrzedszkolnychDodaj : public RecordEditorWindow
{
    Q_OBJECT

public:
    // A new group (hours 07:00–17:00) when `idGrupy` is 0.
    T_frmKartotekaGrupPrzedszkolnychDodaj(FacilitySession &session, int idGrupy, QWidget *owner = nullptr);

    // The group's key: a reserved one for a new group (once loaded).
    int groupKey() const { return m_group.idGrupy; }

public Q_SLOTS:
    void actDodajWychowawceExecute();
    void actUsunWychowawceExecute();
    void actWybierzSaleExecute();
    void actZaznaczWszystkieExecute();
    void actOdznaczWszystkieExecute();

protected:
    void loadRecord(fdb::Transaction &tr) override;
    QString Validate() override;
    int Save(fdb::Transaction &tr) override;

private:
    QWidget *makeTeachersPage();
    QWidget *makeOperatorsPage();
    void loadRooms(int idSali);
    void loadTeachers(int currentLink = 0);
    void loadOperators();
    void tickAll(bool ticked);
    void updateTeacherActions();
    GroupRecord fromControls() const;

    int m_idGrupy;
    GroupRecord m_group;
    QList<GroupOperatorChoice> m_operators;
    RecordTableModel<GroupTeacherLink> *m_teachers;

    QLineEdit *m_edNazwaGrupy;
    QComboBox *m_cbxSala;
    QToolButton *m_btnSala;
    QTimeEdit *m_teGodzinaRozpoczecia;
    QTimeEdit *m_teGodzinaZakonczenia;
    QTabWidget *m_strony;
    Grid *m_grdWychowawcy;
    QPushButton *m_btnDodajWychowawce;
    QPushButton *m_btnUsunWychowawce;
    QListWidget *m_lbOperatorzy;
    QPushButton *m_btnZaznaczWszystkie;
    QPushButton *m_btnOdznaczWszystkie;
    QLabel *m_lblBrakUprawnien;
};
