#pragma once

#include "core/users/TRights.h"
#include "records/children/ChildRepository.h"
#include "ui/records/RecordListWindow.h"

class QCheckBox;
class QComboBox;
class QDateEdit;
class QLineEdit;
class QPushButton;
class T_frmKartotekaDzieciDodaj;

// "Kartoteka dzieci": the active children and the archive, with the filters (no guardian, a group
// on a day), adding, editing, archiving, restoring and the permanent removal; also the child
// picker (pickChild) and, for one guardian (IdOpiekuna), the list the guardian's window opens.
// The group column's header hint names the day the groups are read for.
class T_frmKartotekaDzieci : public RecordList<ChildListItem>
{
    Q_OBJECT

public:
    explicit T_frmKartotekaDzieci(FacilitySession &session, QWidget *owner = nullptr);

    // Above 0: the list works for one guardian: new children get it, the child window's guardian
    // choice is locked and there is no previous/next child.
    void setIdOpiekuna(int idOpiekuna) { m_idOpiekuna = idOpiekuna; }
    int IdOpiekuna() const { return m_idOpiekuna; }
    // "Pokaż tylko dzieci którym nie przypisano jeszcze opiekuna"; ChangeSQL() applies it.
    void setTylkoBezOpiekuna(bool on);
    // The list read again after the filters changed.
    void ChangeSQL() { reload(); }
    // The keys listed, in the order shown.
    QList<int> kluczeWKolejnosci() const { return keysInOrder(); }

public Q_SLOTS:
    void actPrzeniesDoArchiwumExecute();
    void actPrzywrocExecute();
    void actUsunBezpowrotnieExecute();
    void actDziennikExecute();
    void actPrzyjmijNaKolejnyOkresExecute();
    // "Pokaż &opiekuna": the account window of the child's guardian, its children left alone.
    void actPokazOpiekunaExecute();

protected:
    void LoadControlsState() override;
    void loadRows() override;
    void afterUpdateActions() override;

private:
    static RecordListDeclaration<ChildListItem> declaration(T_frmKartotekaDzieci *list);
    bool archiwum() const;
    ChildListFilter filter() const;
    void fillGroups();
    // The child window on `idDziecka` (0: a new child), tied to this list: previous/next walk
    // the list's order, and every save shows in the list at once.
    std::unique_ptr<T_frmKartotekaDzieciDodaj> childWindow(int idDziecka);
    // The key before (-1) or after (+1) `key` in the order shown; 0 at the list's ends.
    int neighbour(int key, int step) const;
    // The "Wlasne" or "Obce" right of a pair for the child, as its group today decides; shows the
    // no-right message when it is missing.
    bool requireChildRight(int idDziecka, TRights wlasne, TRights obce);
    // A mark command on the current child of the active list or (`zArchiwum`) of the archive: the
    // right of its pair, the question with the child's name, then the mark.
    void mark(bool zArchiwum, TRights wlasne, TRights obce, const QString &question, const QString &caption,
              void (ChildRepository::*write)(int));

    QCheckBox *cbTylkoBezOpiekuna;
    QCheckBox *cbTylkoZGrupy;
    QComboBox *cbxGrupa;
    QDateEdit *deNaDzien;
    QLineEdit *edSzukaj;
    QPushButton *btnDziennik;
    QPushButton *btnPokazOpiekuna;
    QPushButton *btnPrzyjmij;
    QPushButton *btnDrukuj;
    int m_idOpiekuna = 0;
};
