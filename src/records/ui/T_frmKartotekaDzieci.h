#pragma once

#include "core/users/TRights.h"
#include "records/children/ChildRepository.h"
#include "ui/grid/RecordTableModel.h"
#include "ui/records/RecordListWindow.h"

class QCheckBox;
class QComboBox;
class QDateEdit;
class QLabel;
class QLineEdit;
class QPushButton;
class QTabBar;

// The children as the list shows them. The group column's header hint names the day the groups
// are read for.
class ChildTableModel : public RecordTableModel<ChildListItem>
{
public:
    enum Column {
        NazwiskoImie,
        Grupa,
        Wychowawcy,
        Opiekun,
        Pesel,
        DataUrodzenia,
        Plec,
        Notatka,
        MiejsceUrodzenia,
        Ulica,
        KodPocztowy,
        Poczta,
        IdDziecka,
    };
    explicit ChildTableModel(QObject *parent = nullptr);

    void setGroupHint(const QString &hint);
    QVariant headerData(int section, Qt::Orientation orientation, int role = Qt::DisplayRole) const override;

private:
    QString m_groupHint;
};

// "Kartoteka dzieci": the active children and the archive, with the filters (no guardian, a group
// on a day), adding, editing, archiving, restoring and the permanent removal; also the child
// picker (pickChild) and, for one guardian (IdOpiekuna), the list the guardian's window opens.
class T_frmKartotekaDzieci : public RecordListWindow
{
    Q_OBJECT

public:
    explicit T_frmKartotekaDzieci(FacilitySession &session, QWidget *owner = nullptr);

    // Above 0: the list works for one guardian: new children get it, the child window's guardian
    // choice is locked and there is no previous/next child.
    void SetIdOpiekuna(int idOpiekuna) { m_idOpiekuna = idOpiekuna; }
    int IdOpiekuna() const { return m_idOpiekuna; }
    // "Pokaż tylko dzieci którym nie przypisano jeszcze opiekuna"; ChangeSQL() applies it.
    void SetTylkoBezOpiekuna(bool on);
    // The list read again after the filters changed.
    void ChangeSQL() { Reload(); }
    // The keys listed, in the order shown.
    QList<int> KluczeWKolejnosci() const;

public Q_SLOTS:
    void actDodajExecute();
    void actEdytujExecute();
    void actPrzeniesDoArchiwumExecute();
    void actPrzywrocExecute();
    void actUsunBezpowrotnieExecute();
    void actDziennikExecute();
    void actPrzyjmijNaKolejnyOkresExecute();

protected:
    void LoadRows() override;
    void LoadRow(int key) override;
    int KeyOfRow(int sourceRow) const override { return m_model->keyOfRow(sourceRow); }
    void ActivateRow(int) override { actEdytujExecute(); }
    void AfterUpdateActions() override;
    void DeclareStoredComponents() override;

private:
    bool archiwum() const;
    ChildListFilter filter() const;
    void fillGroups();
    void updateGroupHint();
    void updateCount();
    void edit(int idDziecka, bool dziennik);
    // The key before (-1) or after (+1) `key` in the order shown; 0 at the list's ends.
    int neighbour(int key, int step) const;
    // The "Wlasne" or "Obce" right of a pair for the child, as its group today decides; shows the
    // no-right message when it is missing.
    bool requireChildRight(int idDziecka, TRights wlasne, TRights obce);
    // Asks the question of a mark command; true on "Tak".
    bool confirm(const QString &text, const QString &title);
    void setMark(int idDziecka, void (ChildRepository::*mark)(int));

    ChildTableModel *m_model;
    QTabBar *tcKartoteka;
    QCheckBox *cbTylkoBezOpiekuna;
    QCheckBox *cbTylkoZGrupy;
    QComboBox *cbxGrupa;
    QDateEdit *deNaDzien;
    QLineEdit *edSzukaj;
    QLabel *lblLiczbaDzieci;
    QPushButton *btnArchiwum;
    QPushButton *btnUsunBezpowrotnie;
    QPushButton *btnDziennik;
    QPushButton *btnPokazOpiekuna;
    QPushButton *btnPrzyjmij;
    QPushButton *btnDrukuj;
    int m_idOpiekuna = 0;
};
