#pragma once

#include "GuardianWindowTabs.h"
#include "core/db/Transaction.h"
#include "records/guardians/GuardianRepository.h"
#include "ui/records/RecordEditorWindow.h"

#include <QSet>
#include <functional>

class Grid;
class QLineEdit;
class QPushButton;
class QTabWidget;
template<typename Record>
class RecordTableModel;

// "Dodawanie/edycja opiekunów": one guardian account with its persons, children, bank account
// numbers and the finance and advances tabs the finance windows supply. Persons and children are
// written in the window's transaction, the ledger, advances and bank numbers in a second one; "&Zapisz"
// (enabled once the account has a person) commits both, "&Anuluj" undoes what was not committed.
// Opening the window writes nothing of the account's own row: it is written on "&Zapisz" and only
// when its note changed, so an open window never holds back another workstation's payment or
// calculation of this guardian.
class T_frmKartotekaOpiekunowDodaj : public RecordEditorWindow
{
    Q_OBJECT

public:
    // `idOpiekuna` 0: a new account, made by the load step in the window's transaction.
    T_frmKartotekaOpiekunowDodaj(FacilitySession &session, int idOpiekuna, QWidget *owner = nullptr);
    ~T_frmKartotekaOpiekunowDodaj() override;

    void setIdOpiekuna(int idOpiekuna) { m_idOpiekuna = idOpiekuna; }
    int IdOpiekuna() const { return m_idOpiekuna; }
    // "Dodaj dziecko", "Edytuj dziecko" and "Usuń dziecko" are off.
    void ZablokujEdycjeDzieci();
    void setNotatka(const QString &notatka);
    QString Notatka() const;
    // The finance range the tabs show (not stored as their remembered range).
    void SetDateRange(int odMiesiaca, int odRoku, int doRoku, int doMiesiaca);
    // Add-and-save: the person dialog opens as the window shows, and its OK saves the account.
    void setDodajIZapisz(bool on) { m_dodajIZapisz = on; }
    // Runs the command `objectName` of the supplied tab `caption` ("Finanse") on the loaded
    // account, the window need not be shown; false when there is no such tab or command.
    bool runTabCommand(const QString &caption, const QString &objectName);
    // The tab shown when the window opens, instead of the one the operator used last (0–4).
    void setStartTab(int index) { m_startTab = index; }

Q_SIGNALS:
    // The account was committed while the window stays open (before a command that needs it).
    void accountSaved(int idOpiekuna);

public Q_SLOTS:
    void actDodajOpiekunaExecute();
    void actEdytujOpiekunaExecute();
    void actUsunOpiekunaExecute();
    void actDodajDzieckoExecute();
    void actEdytujDzieckoExecute();
    void actUsunDzieckoExecute();
    void actDodajRachunekExecute();
    void actEdytujRachunekExecute();
    void actUsunRachunekExecute();
    void reject() override;

protected:
    void loadRecord(fdb::Transaction &tr) override;
    QString Validate() override;
    int Save(fdb::Transaction &tr) override;
    void DeclareStoredComponents() override;
    void LoadControlsState() override;
    void SaveControlsState() override;
    void showEvent(QShowEvent *event) override;

private:
    QWidget *buildOpiekunowie();
    QWidget *buildDzieci();
    QWidget *buildRachunki();
    // A tab's grid: a double click runs `activate`, a move of the current row updates the commands.
    void wire(Grid *grid, void (T_frmKartotekaOpiekunowDodaj::*activate)());
    // The grid (with `under` below it) on the left of the page, its commands in a column on the right.
    void gridWithCommands(QWidget *page, Grid *grid, const QList<QPushButton *> &commands,
                          QWidget *under = nullptr);
    QPushButton *command(const QString &objectName, const QString &caption,
                         void (T_frmKartotekaOpiekunowDodaj::*run)(), QWidget *parent);
    void reloadPersons(fdb::Transaction &tr);
    void reloadChildren(fdb::Transaction &tr);
    void reloadBankAccounts(fdb::Transaction &tr);
    void updateCaption();
    void updateActions();
    // A write of a command under a savepoint of `tr`: a refusal or a database error is shown and
    // nothing of it stays. False when it failed.
    bool write(fdb::Transaction &tr, const std::function<void(fdb::Transaction &)> &work);
    // Commits both transactions keeping the window open (GuardianWindowContext::commitAll).
    bool commitAll();
    void bankNumber(int idRachunku, const QString &current);
    // Each grid of the window with the stored name of its find panel's visibility.
    QList<std::pair<Grid *, QString>> findPanels() const;

    int m_idOpiekuna;
    bool m_dodajIZapisz = false;
    int m_startTab = -1;
    bool m_dzieciZablokowane = false;
    bool m_dodajPokazany = false;
    QString m_notatkaZapisana;
    QSet<int> m_dzieciZmienione; // children whose guardian this window changed, not yet committed
    fdb::Transaction m_ledgerTr;
    QList<GuardianPersonRecord> m_persons;
    QList<GuardianChildItem> m_children;
    QList<GuardianWindowTab *> m_tabs;

    QLineEdit *edNotatka;
    QTabWidget *pcOpiekunowie;
    QWidget *tsOpiekunowie;
    QWidget *tsDzieci;
    QWidget *tsFinanse;
    QWidget *tsZaliczki;
    QWidget *tsRachunki;
    Grid *grdOpiekunowie;
    Grid *grdDzieci;
    Grid *grdRachunki;
    RecordTableModel<GuardianPersonRecord> *m_personsModel;
    RecordTableModel<GuardianChildItem> *m_childrenModel;
    RecordTableModel<GuardianBankAccount> *m_bankModel;
    QPushButton *btnDodajOpiekuna;
    QPushButton *btnEdytujOpiekuna;
    QPushButton *btnUsunOpiekuna;
    QPushButton *btnDodajDziecko;
    QPushButton *btnEdytujDziecko;
    QPushButton *btnUsunDziecko;
    QPushButton *btnDodajRachunek;
    QPushButton *btnEdytujRachunek;
    QPushButton *btnUsunRachunek;
};
