/*
 * Builds and runs the editor window of one guardian account: a note field above five tabs for
 * persons, children, finance, advances and bank accounts. loadRecord fills the grids through
 * GuardianRepository, and a command on a row checks its preconditions, opens a dialog or asks for
 * confirmation, writes under a savepoint and then reloads its grid. Two transactions stay open
 * side by side: persons, children and the note go through Transaction(), bank accounts through
 * m_ledgerTr, which is also handed to the finance and advances tabs. Save commits m_ledgerTr, and
 * commitAll commits both while the window stays open. The reload methods end in updateActions,
 * which derives the state of the buttons from the current rows and the list of persons.
 */
#include "T_frmKartotekaOpiekunowDodaj.h"

#include "T_frmDodawanieRachunkuBankowego.h"
#include "T_frmKartotekaDzieci.h"
#include "T_frmKartotekaDzieciDodaj.h"
#include "T_frmKartotekaOpiekunowDodajDetail.h"
#include "core/Messages.h"
#include "core/db/DbError.h"
#include "core/db/RecordErrors.h"
#include "core/facility/FacilitySession.h"
#include "core/users/TUzytkownik.h"
#include "records/guardians/GuardianBusy.h"
#include "ui/commands/MainWindowCommands.h"
#include "ui/grid/Grid.h"
#include "ui/grid/RecordTableModel.h"
#include "ui/messages/MessageBoxService.h"
#include "ui/records/UserWrite.h"
#include "ui/windows/NotReadyPage.h"

#include <QAction>
#include <QColor>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QShowEvent>
#include <QTabWidget>
#include <QTimer>
#include <QVBoxLayout>

namespace {

const QString Tytul = QStringLiteral("Dodawanie/edycja opiekunów");

// Asks a Yes/No question under a caption of its own and returns true only for Yes, so closing the
// box in another way counts as a refusal. The caption is a setting of the message service that
// outlasts the call, so it is cleared before returning; otherwise later messages would carry it
// too.
bool confirm(const QString &caption, const QString &text)
{
    messageBoxes().setCaptionOverride(caption);
    const int odpowiedz = messageBoxes().ShowMessageDialog(text, MsgDlgType::mtConfirmation, {mbYes, mbNo});
    messageBoxes().setCaptionOverride(QString());
    return odpowiedz == mrYes;
}

// Record is deduced from the model, so one helper serves the three record types. The model is not
// handed over to the grid here: the builders create it with the window as parent.
template<typename Record>
Grid *makeGrid(QWidget *parent, const QString &objectName, const QString &emptyText,
               RecordTableModel<Record> *model)
{
    auto *grid = new Grid(parent);
    grid->setObjectName(objectName);
    grid->setModel(model);
    grid->setEmptyText(emptyText);
    return grid;
}

// Translates the grid's current row to the key of its record. Callers take a result above 0 as a
// real record and anything else as "no row selected", so they must test it before asking the model
// for the record.
template<typename Record>
int currentKey(Grid *grid, RecordTableModel<Record> *model)
{
    return model->keyOfRow(grid->currentSourceRow());
}

} // namespace

// The constructor only builds widgets and reads no account data; loadRecord does that later.
// m_ledgerTr is opened on the same database as the session but is separate from the window's
// Transaction().
T_frmKartotekaOpiekunowDodaj::T_frmKartotekaOpiekunowDodaj(FacilitySession &session, int idOpiekuna,
                                                           QWidget *owner)
    : RecordEditorWindow(session, owner), m_idOpiekuna(idOpiekuna), m_ledgerTr(session.database())
{
    setObjectName(QStringLiteral("frmKartotekaOpiekunowDodaj"));
    setWindowTitle(Tytul);

    edNotatka = new QLineEdit(this);
    edNotatka->setObjectName(QStringLiteral("edNotatka"));
    // The limit also holds for setText: QLineEdit cuts a longer text to 80 characters, and Save
    // then writes the cut text.
    edNotatka->setMaxLength(80);
    auto *lblNotatka = new QLabel(QStringLiteral("&Krótka notatka:"), this);
    lblNotatka->setBuddy(edNotatka);
    auto *notatka = new QHBoxLayout;
    notatka->addWidget(lblNotatka);
    notatka->addWidget(edNotatka, 1);

    // The tabs get both transactions and two callbacks. The callbacks capture the window and look
    // at its state when called, so the second one gives the name of the first person in the list
    // at that moment, or an empty text while there is none.
    const GuardianWindowContext context{
        Transaction(), m_ledgerTr, [this] { return commitAll(); },
        [this] { return m_persons.isEmpty() ? QString() : m_persons.first().nazwiskoImie; }};
    pcOpiekunowie = new QTabWidget(this);
    pcOpiekunowie->setObjectName(QStringLiteral("pcOpiekunowie"));
    tsOpiekunowie = buildOpiekunowie();
    tsDzieci = buildDzieci();
    GuardianWindowTab *finanse = makeGuardianWindowTab(QStringLiteral("Finanse"), session, context, this);
    GuardianWindowTab *zaliczki = makeGuardianWindowTab(QStringLiteral("Zaliczki"), session, context, this);
    // makeGuardianWindowTab may return null. Only tabs that exist enter m_tabs, so the loops over
    // m_tabs elsewhere need no null check.
    for (GuardianWindowTab *tab : {finanse, zaliczki}) {
        if (tab) {
            m_tabs << tab;
            // runTabCommand finds a tab by this property, not by the visible tab text, which also
            // carries the shortcut.
            tab->setProperty("tabCaption", tab == finanse ? QStringLiteral("Finanse") : QStringLiteral("Zaliczki"));
            connect(tab, &GuardianWindowTab::changed, this, &T_frmKartotekaOpiekunowDodaj::updateCaption);
        }
    }
    // A tab that was not supplied is replaced by a placeholder page, so the tab widget still has
    // five pages and the indexes below stay valid.
    tsFinanse = finanse ? finanse : makeNotReadyPage(this, QStringLiteral("tsFinanse"));
    tsZaliczki = zaliczki ? zaliczki : makeNotReadyPage(this, QStringLiteral("tsZaliczki"));
    tsRachunki = buildRachunki();
    // The order of these calls fixes the indexes 0 to 4. The visibility calls below, the F1–F5
    // shortcuts, setStartTab and the remembered page index all rely on it, so a new or moved tab
    // has to be matched in each of them.
    pcOpiekunowie->addTab(tsOpiekunowie, QStringLiteral("Opiekunowie (F1)"));
    pcOpiekunowie->addTab(tsDzieci, QStringLiteral("Dzieci (F2)"));
    pcOpiekunowie->addTab(tsFinanse, QStringLiteral("Finanse (F3)"));
    pcOpiekunowie->addTab(tsZaliczki, QStringLiteral("Zaliczki (F4)"));
    pcOpiekunowie->addTab(tsRachunki, QStringLiteral("Rachunki bankowe (F5)"));
    const TUzytkownik &op = session.currentOperator();
    // Without the viewing right the tab is hidden but not removed, which keeps the later indexes
    // unchanged. It also stays in m_tabs and is still given the guardian on loading.
    pcOpiekunowie->setTabVisible(2, op.HaveRight(TRights::ur_KartotekaOpiekunow_FinansePrzegladanie));
    pcOpiekunowie->setTabVisible(3, op.HaveRight(TRights::ur_KartotekaOpiekunow_ZaliczkiPrzegladanie));
    const Qt::Key klawisze[] = {Qt::Key_F1, Qt::Key_F2, Qt::Key_F3, Qt::Key_F4, Qt::Key_F5};
    // Key i opens tab i, so F4 gives i = 3, the advances tab. The visibility test inside keeps the
    // shortcut from opening a tab hidden for lack of rights.
    for (int i = 0; i < 5; ++i) {
        auto *a = new QAction(this);
        a->setShortcut(QKeySequence(klawisze[i]));
        connect(a, &QAction::triggered, this, [this, i] {
            if (pcOpiekunowie->isTabVisible(i))
                pcOpiekunowie->setCurrentIndex(i);
        });
        addAction(a);
    }

    contentLayout()->addLayout(notatka);
    contentLayout()->addWidget(pcOpiekunowie, 1);
    okButton()->setText(QStringLiteral("&Zapisz"));
    // Saving starts disabled; updateActions enables it as soon as the account has a person.
    okButton()->setEnabled(false);
    // Wide enough for the finance tab's dates, operation, description and amount side by side.
    resize(1040, 580);
}

// Members are destroyed after this body but before the QObject base deletes child widgets, so
// without the explicit delete the tabs would outlive m_ledgerTr. A deleted child takes itself off
// its parent's list, so the base does not delete it a second time.
T_frmKartotekaOpiekunowDodaj::~T_frmKartotekaOpiekunowDodaj()
{
    // The supplied tabs hold the ledger transaction, which goes before the widgets would.
    qDeleteAll(m_tabs);
}

QPushButton *T_frmKartotekaOpiekunowDodaj::command(const QString &objectName, const QString &caption,
                                                   void (T_frmKartotekaOpiekunowDodaj::*run)(),
                                                   QWidget *parent)
{
    auto *b = new QPushButton(caption, parent);
    b->setObjectName(objectName);
    // Push buttons in a dialog are auto-default, so Enter pressed in a field could trigger one of
    // these commands. Turning that off leaves them to a click or their own keyboard focus.
    b->setAutoDefault(false);
    connect(b, &QPushButton::clicked, this, run);
    return b;
}

void T_frmKartotekaOpiekunowDodaj::wire(Grid *grid, void (T_frmKartotekaOpiekunowDodaj::*activate)())
{
    connect(grid, &Grid::rowActivated, this, activate);
    // updateActions reads the models and buttons of all three grids, whichever grid sent the
    // signal. Rows may therefore be put into a grid only after the three pages are built; the
    // builders leave the models empty.
    connect(grid, &Grid::currentRowChanged, this, &T_frmKartotekaOpiekunowDodaj::updateActions);
}

void T_frmKartotekaOpiekunowDodaj::gridWithCommands(QWidget *page, Grid *grid,
                                                    const QList<QPushButton *> &commands, QWidget *under)
{
    auto *przyciski = new QVBoxLayout;
    for (QPushButton *b : commands)
        przyciski->addWidget(b);
    // The stretch takes up the spare height, so the buttons stay together at the top of the
    // column.
    przyciski->addStretch(1);
    auto *lewa = new QVBoxLayout;
    lewa->addWidget(grid, 1);
    if (under)
        lewa->addWidget(under);
    auto *layout = new QHBoxLayout(page);
    layout->addLayout(lewa, 1);
    layout->addLayout(przyciski);
}

QWidget *T_frmKartotekaOpiekunowDodaj::buildOpiekunowie()
{
    auto *page = new QWidget(this);
    page->setObjectName(QStringLiteral("tsOpiekunowie"));
    // Each column gives its name, heading, kind, width and a function that reads the value from
    // the record. The last pair names the key field; keyOfRow and rowOfKey work on it, which is
    // how the selection survives a reload.
    m_personsModel = new RecordTableModel<GuardianPersonRecord>(
        {{QStringLiteral("NAZWISKOIMIE"), QStringLiteral("Nazwisko i imię"), GridColumnKind::Text, 220,
          [](const GuardianPersonRecord &p) { return p.nazwiskoImie; }},
         {QStringLiteral("MAIL"), QStringLiteral("Mail"), GridColumnKind::Text, 180,
          [](const GuardianPersonRecord &p) { return p.mail; }},
         {QStringLiteral("TELEFON"), QStringLiteral("Telefon"), GridColumnKind::Text, 135,
          [](const GuardianPersonRecord &p) { return p.telefon; }},
         {QStringLiteral("UWAGI"), QStringLiteral("Uwagi"), GridColumnKind::Text, 220,
          [](const GuardianPersonRecord &p) { return p.uwagi; }}},
        {QStringLiteral("IDOPIEKUNADETAIL"), &GuardianPersonRecord::idOpiekunaDetail}, this);
    grdOpiekunowie = makeGrid(page, QStringLiteral("grdOpiekunowie"), QStringLiteral("<Dodaj opiekuna>"),
                              m_personsModel);
    wire(grdOpiekunowie, &T_frmKartotekaOpiekunowDodaj::actEdytujOpiekunaExecute);
    btnDodajOpiekuna = command(QStringLiteral("btnDodajOpiekuna"), QStringLiteral("&Dodaj opiekuna"),
                               &T_frmKartotekaOpiekunowDodaj::actDodajOpiekunaExecute, page);
    btnEdytujOpiekuna = command(QStringLiteral("btnEdytujOpiekuna"), QStringLiteral("&Edytuj opiekuna"),
                                &T_frmKartotekaOpiekunowDodaj::actEdytujOpiekunaExecute, page);
    btnUsunOpiekuna = command(QStringLiteral("btnUsunOpiekuna"), QStringLiteral("U&suń opiekuna"),
                              &T_frmKartotekaOpiekunowDodaj::actUsunOpiekunaExecute, page);
    auto *legenda = new QLabel(QStringLiteral("Pogrubiony: opiekun główny; szary: osoba upoważniona, "
                                              "która nie jest opiekunem prawnym"),
                               page);
    // Disabled only to have the legend drawn in the muted colour of inactive text.
    legenda->setEnabled(false);
    gridWithCommands(page, grdOpiekunowie, {btnDodajOpiekuna, btnEdytujOpiekuna, btnUsunOpiekuna}, legenda);
    return page;
}

QWidget *T_frmKartotekaOpiekunowDodaj::buildDzieci()
{
    auto *page = new QWidget(this);
    page->setObjectName(QStringLiteral("tsDzieci"));
    // Same layout as the persons model, keyed by idDziecka. That key is also what assignChild,
    // detachChild and m_dzieciZmienione work with.
    m_childrenModel = new RecordTableModel<GuardianChildItem>(
        {{QStringLiteral("NAZWISKOIMIE"), QStringLiteral("Nazwisko i imię dziecka"), GridColumnKind::Text,
          220, [](const GuardianChildItem &c) { return c.nazwiskoImie; }},
         {QStringLiteral("NAZWAGRUPY"), QStringLiteral("Grupa"), GridColumnKind::Text, 140,
          [](const GuardianChildItem &c) { return c.nazwaGrupy; }},
         {QStringLiteral("NAZWISKAWYCHOWAWCOW"), QStringLiteral("Wychowawca"), GridColumnKind::Text, 220,
          [](const GuardianChildItem &c) { return c.nazwiskaWychowawcow; }}},
        {QStringLiteral("IDDZIECKA"), &GuardianChildItem::idDziecka}, this);
    grdDzieci = makeGrid(page, QStringLiteral("grdDzieci"),
                         QStringLiteral("<Opiekun nie ma przypisanych dzieci>"), m_childrenModel);
    wire(grdDzieci, &T_frmKartotekaOpiekunowDodaj::actEdytujDzieckoExecute);
    btnDodajDziecko = command(QStringLiteral("btnDodajDziecko"), QStringLiteral("Dodaj dziecko"),
                              &T_frmKartotekaOpiekunowDodaj::actDodajDzieckoExecute, page);
    btnDodajDziecko->setToolTip(QStringLiteral("Przypisanie dziecka do opiekuna"));
    btnEdytujDziecko = command(QStringLiteral("btnEdytujDziecko"), QStringLiteral("Edytuj dziecko"),
                               &T_frmKartotekaOpiekunowDodaj::actEdytujDzieckoExecute, page);
    btnUsunDziecko = command(QStringLiteral("btnUsunDziecko"), QStringLiteral("Usuń dziecko"),
                             &T_frmKartotekaOpiekunowDodaj::actUsunDzieckoExecute, page);
    btnUsunDziecko->setToolTip(QStringLiteral(
        "Usunięcie przypisania dziecka do opiekuna.\r\nDziecko nie zostaje usunięte z kartoteki "
        "dzieci, jedynie staje się dzieckiem bez opiekuna."));
    gridWithCommands(page, grdDzieci, {btnDodajDziecko, btnEdytujDziecko, btnUsunDziecko});
    return page;
}

QWidget *T_frmKartotekaOpiekunowDodaj::buildRachunki()
{
    auto *page = new QWidget(this);
    page->setObjectName(QStringLiteral("tsRachunki"));
    // A single column, keyed by idRachunku. This grid is filled and changed through m_ledgerTr,
    // not through the window's main transaction.
    m_bankModel = new RecordTableModel<GuardianBankAccount>(
        {{QStringLiteral("NRRACHUNKU"), QStringLiteral("Numer rachunku"), GridColumnKind::Text, 320,
          [](const GuardianBankAccount &r) { return r.nrRachunku; }}},
        {QStringLiteral("IDRACHUNKU"), &GuardianBankAccount::idRachunku}, this);
    grdRachunki = makeGrid(page, QStringLiteral("grdRachunki"),
                           QStringLiteral("<Opiekun nie ma rachunków bankowych>"), m_bankModel);
    wire(grdRachunki, &T_frmKartotekaOpiekunowDodaj::actEdytujRachunekExecute);
    btnDodajRachunek = command(QStringLiteral("btnDodajRachunek"), QStringLiteral("Dodaj rachunek"),
                               &T_frmKartotekaOpiekunowDodaj::actDodajRachunekExecute, page);
    btnEdytujRachunek = command(QStringLiteral("btnEdytujRachunek"), QStringLiteral("Edytuj rachunek"),
                                &T_frmKartotekaOpiekunowDodaj::actEdytujRachunekExecute, page);
    btnUsunRachunek = command(QStringLiteral("btnUsunRachunek"), QStringLiteral("Usuń rachunek"),
                              &T_frmKartotekaOpiekunowDodaj::actUsunRachunekExecute, page);
    gridWithCommands(page, grdRachunki, {btnDodajRachunek, btnEdytujRachunek, btnUsunRachunek});
    return page;
}

// Loads an existing account, or creates one when the id is not above 0. The id must be settled
// first, because the reloads and the tabs below all use m_idOpiekuna. An account that has been
// removed in the meantime is refused with an exception before any grid is filled.
void T_frmKartotekaOpiekunowDodaj::loadRecord(fdb::Transaction &tr)
{
    GuardianRepository repo(tr);
    if (m_idOpiekuna > 0) {
        if (!repo.exists(m_idOpiekuna))
            throw RecordRefusedError(QStringLiteral("Tego opiekuna nie ma już w kartotece opiekunów."));
    } else {
        // Only this window knows the new account until "&Zapisz".
        m_idOpiekuna = repo.createAccount();
    }
    m_notatkaZapisana = repo.notatka(m_idOpiekuna);
    edNotatka->setText(m_notatkaZapisana);
    // The bank accounts are read in this transaction a few lines below, so it has to be running by
    // then.
    m_ledgerTr.startIfNeeded();
    reloadPersons(tr);
    reloadChildren(tr);
    // Read in m_ledgerTr because bankNumber writes there: a number that is added but not yet
    // committed would not show up in a read through tr.
    reloadBankAccounts(m_ledgerTr);
    for (GuardianWindowTab *tab : std::as_const(m_tabs))
        tab->setGuardian(m_idOpiekuna);
}

// Stops at the first tab with this caption and passes on the result of its runCommand. A tab that
// was not supplied is not in m_tabs, so asking for it gives false.
bool T_frmKartotekaOpiekunowDodaj::runTabCommand(const QString &caption, const QString &objectName)
{
    for (GuardianWindowTab *tab : std::as_const(m_tabs))
        if (tab->property("tabCaption").toString() == caption)
            return tab->runCommand(objectName);
    return false;
}

void T_frmKartotekaOpiekunowDodaj::reloadPersons(fdb::Transaction &tr)
{
    // The key is taken before the records are replaced, because row numbers may shift. With keys 5
    // and 8 and the cursor on 8 (row 1), a reload giving 3, 5, 8 moves the cursor to row 2. If 8
    // is gone, rowOfKey gives a negative row and the cursor goes to row 0.
    const int current = currentKey(grdOpiekunowie, m_personsModel);
    m_persons = GuardianRepository(tr).persons(m_idOpiekuna);
    m_personsModel->setRecords(m_persons);
    // The main person in bold, those who only bring and collect the children in grey.
    for (int row = 0; row < m_personsModel->rowCount(); ++row) {
        const GuardianPersonRecord &p = m_personsModel->record(row);
        // Styles are set by row number, so they are worked out again for each new list. Bold and
        // grey are independent: a default guardian who is not a legal one gets both.
        GridRowStyle style;
        style.bold = p.opiekunDomyslny;
        if (!p.opiekunPrawny)
            style.foreground = QColor(Qt::gray);
        m_personsModel->setRowStyle(row, style);
    }
    const int row = m_personsModel->rowOfKey(current);
    grdOpiekunowie->setCurrentSourceRow(row >= 0 ? row : 0);
    // The title and the save button depend on m_persons, so both are refreshed once the new list
    // is in place.
    updateCaption();
    updateActions();
}

void T_frmKartotekaOpiekunowDodaj::reloadChildren(fdb::Transaction &tr)
{
    const int current = currentKey(grdDzieci, m_childrenModel);
    // The list is asked for as of today's date, and m_children keeps a copy from which
    // updateCaption takes the names.
    m_children = GuardianRepository(tr).children(m_idOpiekuna, QDate::currentDate());
    m_childrenModel->setRecords(m_children);
    const int row = m_childrenModel->rowOfKey(current);
    grdDzieci->setCurrentSourceRow(row >= 0 ? row : 0);
    updateCaption();
    updateActions();
}

// Keeps the current row by key in the same way as reloadPersons. The window title shows no account
// numbers, so only the buttons are refreshed.
void T_frmKartotekaOpiekunowDodaj::reloadBankAccounts(fdb::Transaction &tr)
{
    const int current = currentKey(grdRachunki, m_bankModel);
    m_bankModel->setRecords(GuardianRepository(tr).bankAccounts(m_idOpiekuna));
    const int row = m_bankModel->rowOfKey(current);
    grdRachunki->setCurrentSourceRow(row >= 0 ? row : 0);
    updateActions();
}

// Joins the names held in m_persons and m_children, without reading the database. Persons A and B
// with child C give "Dodawanie/edycja opiekunów A, B (dzieci: C)"; with no children the brackets
// stay, as "(dzieci: )".
void T_frmKartotekaOpiekunowDodaj::updateCaption()
{
    QStringList osoby, dzieci;
    for (const GuardianPersonRecord &p : std::as_const(m_persons))
        osoby << p.nazwiskoImie;
    for (const GuardianChildItem &c : std::as_const(m_children))
        dzieci << c.nazwiskoImie;
    setWindowTitle(Tytul + QLatin1Char(' ') + osoby.join(QStringLiteral(", ")) + QStringLiteral(" (dzieci: ")
                   + dzieci.join(QStringLiteral(", ")) + QLatin1Char(')'));
}

// Works out the buttons from the current state alone, so it can be called at any time after the
// pages are built. Editing and removing need a selected row; adding does not.
void T_frmKartotekaOpiekunowDodaj::updateActions()
{
    const bool osoba = currentKey(grdOpiekunowie, m_personsModel) > 0;
    btnEdytujOpiekuna->setEnabled(osoba);
    btnUsunOpiekuna->setEnabled(osoba);
    const bool dziecko = currentKey(grdDzieci, m_childrenModel) > 0;
    // The lock covers all three child commands. The buttons are only half of it: a double click on
    // the grid reaches actEdytujDzieckoExecute directly, so the slots test m_dzieciZablokowane
    // themselves.
    btnDodajDziecko->setEnabled(!m_dzieciZablokowane);
    btnEdytujDziecko->setEnabled(!m_dzieciZablokowane && dziecko);
    btnUsunDziecko->setEnabled(!m_dzieciZablokowane && dziecko);
    const bool rachunek = currentKey(grdRachunki, m_bankModel) > 0;
    btnEdytujRachunek->setEnabled(rachunek);
    btnUsunRachunek->setEnabled(rachunek);
    // The same condition as in Validate: an account without a person cannot be saved.
    okButton()->setEnabled(!m_persons.isEmpty());
}

void T_frmKartotekaOpiekunowDodaj::ZablokujEdycjeDzieci()
{
    m_dzieciZablokowane = true;
    updateActions();
}

void T_frmKartotekaOpiekunowDodaj::setNotatka(const QString &notatka)
{
    // loadRecord replaces this text with the stored note, so a note set before loading is lost.
    edNotatka->setText(notatka);
}

QString T_frmKartotekaOpiekunowDodaj::Notatka() const
{
    return edNotatka->text();
}

// Note the order of the parameters: month, year, then year, month. The range runs from the first
// day of the first month to the last day of the last one: (9, 2023, 2024, 2) gives 2023-09-01 to
// 2024-02-29, since February 2024 has 29 days and 28 are added to its first. A month outside 1–12
// makes a date invalid and leaves the tabs as they were.
void T_frmKartotekaOpiekunowDodaj::SetDateRange(int odMiesiaca, int odRoku, int doRoku, int doMiesiaca)
{
    const QDate od(odRoku, odMiesiaca, 1);
    const QDate doMies(doRoku, doMiesiaca, 1);
    if (!od.isValid() || !doMies.isValid())
        return;
    for (GuardianWindowTab *tab : std::as_const(m_tabs))
        tab->setDateRange(od, doMies.addDays(doMies.daysInMonth() - 1));
}

// An empty result means there is nothing to object to. Otherwise the text tells what is missing,
// and missingField is given the button that puts it right.
QString T_frmKartotekaOpiekunowDodaj::Validate()
{
    if (!m_persons.isEmpty())
        return {};
    missingField(btnDodajOpiekuna);
    return QStringLiteral("Dodaj co najmniej jednego opiekuna\r\n\r\n");
}

// Writes the note through tr and commits m_ledgerTr, but leaves the commit of tr to the caller, as
// commitAll shows. A lock conflict on the account's row is turned into a refusal with a readable
// message; other database errors pass through unchanged.
int T_frmKartotekaOpiekunowDodaj::Save(fdb::Transaction &tr)
{
    try {
        GuardianRepository(tr).setNotatka(m_idOpiekuna, edNotatka->text());
    } catch (const fdb::DbError &e) {
        if (e.isLockConflict())
            throw RecordRefusedError(guardianBusyMessage(session().database(), e));
        throw;
    }
    m_ledgerTr.startIfNeeded();
    // A retaining commit keeps the transaction open, so the bank accounts and the supplied tabs
    // can go on using it when the window stays open after commitAll.
    m_ledgerTr.commitRetaining();
    m_notatkaZapisana = edNotatka->text().trimmed();
    // With the set empty, editing a child no longer asks for a commit first.
    m_dzieciZmienione.clear();
    return m_idOpiekuna;
}

// Lets a command that depends on stored data go ahead while the window stays open. It returns
// false, after a message, when there is no person yet, when the write fails or when the commit
// fails; the caller must then drop its command.
bool T_frmKartotekaOpiekunowDodaj::commitAll()
{
    if (m_persons.isEmpty()) {
        Messages::info(QStringLiteral("Aby to zrobić, należy najpierw dodać opiekuna i zapisać jego dane."));
        return false;
    }
    // Save runs inside write, so its refusals and database errors are shown there and need no
    // message here.
    if (!write(Transaction(), [this](fdb::Transaction &tr) { Save(tr); }))
        return false;
    try {
        // This commit lies outside write, so its errors are caught here. A lock conflict gets the
        // busy message, anything else the text of the database error.
        Transaction().commitRetaining();
    } catch (const fdb::DbError &e) {
        Messages::info(e.isLockConflict() ? guardianBusyMessage(session().database(), e) : e.message());
        return false;
    }
    Q_EMIT accountSaved(m_idOpiekuna);
    return true;
}

// Runs one step under a savepoint inside tr. If work throws, zapis.commit() is not reached, the
// step is undone and the error goes on to writeShowingRefusal. Success only keeps the step within
// tr, so cancelling the window can still undo it as long as tr has not been committed.
bool T_frmKartotekaOpiekunowDodaj::write(fdb::Transaction &tr,
                                         const std::function<void(fdb::Transaction &)> &work)
{
    return writeShowingRefusal([&tr, &work] {
        tr.startIfNeeded();
        fdb::TransactionGuard zapis(tr);
        work(tr);
        zapis.commit();
    });
}

void T_frmKartotekaOpiekunowDodaj::reject()
{
    // m_ledgerTr belongs to this window and is rolled back here, before the base class closes it.
    // The rollback undoes what was done since the last retaining commit; work already committed by
    // commitAll stays.
    if (m_ledgerTr.isActive()) {
        try {
            m_ledgerTr.rollback();
        } catch (const fdb::DbError &) {
            // A broken attachment took the transaction with it.
        }
    }
    RecordEditorWindow::reject();
}

void T_frmKartotekaOpiekunowDodaj::showEvent(QShowEvent *event)
{
    // The person dialog must open once only, though show events can come again; m_dodajPokazany
    // guards that. Spontaneous events come from the window system, for instance on restoring a
    // minimised window, and are skipped. The zero timer delays the dialog until this event is
    // finished, and the visibility test covers a window closed in the meantime.
    RecordEditorWindow::showEvent(event);
    // Add-and-save starts with the first person, once the window stands.
    if (m_dodajIZapisz && !m_dodajPokazany && !event->spontaneous()) {
        m_dodajPokazany = true;
        QTimer::singleShot(0, this, [this] {
            if (isVisible())
                actDodajOpiekunaExecute();
        });
    }
}

void T_frmKartotekaOpiekunowDodaj::DeclareStoredComponents()
{
    registerGrid(grdOpiekunowie);
    registerGrid(grdDzieci);
    registerGrid(grdRachunki);
    // A supplied tab may have no grid, and then there is nothing to register for it.
    for (GuardianWindowTab *tab : std::as_const(m_tabs))
        if (Grid *g = tab->grid())
            registerGrid(g);
}

// Loading and saving both go through this list, so the two sides use the same names. The names are
// keys of stored settings: changing one makes the window forget that panel's remembered state.
QList<std::pair<Grid *, QString>> T_frmKartotekaOpiekunowDodaj::findPanels() const
{
    QList<std::pair<Grid *, QString>> panele{
        {grdOpiekunowie, QStringLiteral("FindPanelVisibleOpiekunowie")},
        {grdDzieci, QStringLiteral("FindPanelVisibleDzieci")},
        {grdRachunki, QStringLiteral("FindPanelVisibleRachunkiBankowe")}};
    for (GuardianWindowTab *tab : std::as_const(m_tabs)) {
        // m_tabs can hold only the finance and the advances tab, so whatever is not tsFinanse is
        // the advances tab.
        if (Grid *g = tab->grid())
            panele.append({g,
                           tab == tsFinanse ? QStringLiteral("FindPanelVisibleFinanse")
                                            : QStringLiteral("FindPanelVisibleZaliczki")});
    }
    return panele;
}

void T_frmKartotekaOpiekunowDodaj::LoadControlsState()
{
    RecordEditorWindow::LoadControlsState();
    // A start tab set by the caller wins over the remembered one; -1 means that none was set. The
    // result is used only if that tab exists and is visible: a remembered 2 is ignored when the
    // operator may not see finances, and the tab widget keeps its current page.
    const int strona = m_startTab >= 0
        ? m_startTab
        : ReadVariable(QStringLiteral("PageOpiekunowieLastActivePageIndex"), 0).toInt();
    if (strona >= 0 && strona < pcOpiekunowie->count() && pcOpiekunowie->isTabVisible(strona))
        pcOpiekunowie->setCurrentIndex(strona);
    for (const auto &[grid, nazwa] : findPanels())
        grid->setFindPanelVisible(ReadVariable(nazwa, false).toBool());
}

void T_frmKartotekaOpiekunowDodaj::SaveControlsState()
{
    RecordEditorWindow::SaveControlsState();
    // The index is stored as a plain number, so it also depends on the fixed order of the tabs.
    WriteVariable(QStringLiteral("PageOpiekunowieLastActivePageIndex"), pcOpiekunowie->currentIndex());
    for (const auto &[grid, nazwa] : findPanels())
        WriteVariable(nazwa, grid->isFindPanelVisible());
}

// --- persons ---

void T_frmKartotekaOpiekunowDodaj::actDodajOpiekunaExecute()
{
    // Before loading, a new account has no id yet, and the person would have nothing to belong to.
    if (!isLoaded() || !requireRight(session().currentOperator(), TRights::ur_KartotekaOpiekunow_Dodawanie))
        return;
    // The dialog works in the window's own transaction, so the new person is final only when the
    // account is saved. The 0 stands for a new person; actEdytujOpiekunaExecute passes a key in
    // its place.
    T_frmKartotekaOpiekunowDodajDetail okno(session(), Transaction(), m_idOpiekuna, 0, this);
    const std::optional<int> saved = runEditor(okno);
    if (!saved)
        return;
    readShowingFailure(QStringLiteral("Nie udało się odczytać opiekunów."),
                       [this] { reloadPersons(Transaction()); });
    grdOpiekunowie->setCurrentSourceRow(m_personsModel->rowOfKey(*saved));
    // In add-and-save mode the first saved person completes the job, so the window is accepted at
    // once. A cancelled dialog returns earlier and leaves the window open.
    if (m_dodajIZapisz)
        accept();
}

void T_frmKartotekaOpiekunowDodaj::actEdytujOpiekunaExecute()
{
    const int key = currentKey(grdOpiekunowie, m_personsModel);
    if (key <= 0 || !requireRight(session().currentOperator(), TRights::ur_KartotekaOpiekunow_Edycja))
        return;
    T_frmKartotekaOpiekunowDodajDetail okno(session(), Transaction(), m_idOpiekuna, key, this);
    // The result is not looked at: the list is read again even after a cancelled dialog.
    runEditor(okno);
    readShowingFailure(QStringLiteral("Nie udało się odczytać opiekunów."),
                       [this] { reloadPersons(Transaction()); });
}

void T_frmKartotekaOpiekunowDodaj::actUsunOpiekunaExecute()
{
    const int key = currentKey(grdOpiekunowie, m_personsModel);
    if (key <= 0
        || !requireRight(session().currentOperator(), TRights::ur_KartotekaOpiekunow_UsuwanieBezpowrotne))
        return;
    // This reference points into the model's records, so it may be used only until reloadPersons
    // replaces them. The lambda below captures the key by value instead.
    const GuardianPersonRecord &p = m_personsModel->record(m_personsModel->rowOfKey(key));
    if (!confirm(QStringLiteral("Usuwanie opiekuna"),
                 QStringLiteral("Opiekun \"%1\" zostanie usunięty z programu.\r\n\r\nNa pewno kontynuować?")
                     .arg(p.nazwisko)))
        return;
    // The outcome is ignored because the reload follows in either case: after a failed removal the
    // person simply appears again.
    write(Transaction(), [key](fdb::Transaction &tr) { GuardianRepository(tr).removePerson(key); });
    readShowingFailure(QStringLiteral("Nie udało się odczytać opiekunów."),
                       [this] { reloadPersons(Transaction()); });
}

// --- children ---

void T_frmKartotekaOpiekunowDodaj::actDodajDzieckoExecute()
{
    const TUzytkownik &op = session().currentOperator();
    // Two rights are needed: one to look through the list of children and one to change the
    // assignments.
    if (m_dzieciZablokowane || !requireRight(op, TRights::ur_KartotekaDzieci_Przegladanie)
        || !requireRight(op, TRights::ur_KartotekaOpiekunow_DzieciDodawanieIEdycja))
        return;
    T_frmKartotekaDzieci lista(session(), this);
    lista.setIdOpiekuna(m_idOpiekuna);
    // Limits the picker to children without a guardian, going by the name of the setting; a
    // cancelled choice gives no value and nothing is written.
    lista.setTylkoBezOpiekuna(true);
    const std::optional<int> dziecko = lista.runPicker({});
    if (!dziecko)
        return;
    const int id = *dziecko;
    // The child is marked as changed only if the write succeeded. The mark makes
    // actEdytujDzieckoExecute commit before it opens the child's own window.
    if (write(Transaction(),
              [this, id](fdb::Transaction &tr) { GuardianRepository(tr).assignChild(m_idOpiekuna, id); }))
        m_dzieciZmienione.insert(id);
    readShowingFailure(QStringLiteral("Nie udało się odczytać dzieci opiekuna."),
                       [this] { reloadChildren(Transaction()); });
    grdDzieci->setCurrentSourceRow(m_childrenModel->rowOfKey(id));
}

void T_frmKartotekaOpiekunowDodaj::actEdytujDzieckoExecute()
{
    // If child 12 was assigned a moment ago, it is in m_dzieciZmienione and commitAll runs first;
    // if that fails, the child window does not open. Child 15, already assigned when the window
    // loaded, is not in the set and opens at once.
    const int id = currentKey(grdDzieci, m_childrenModel);
    if (m_dzieciZablokowane || id <= 0)
        return;
    // The child window writes in a transaction of its own: what this window changed of the child
    // is committed first, or that window would wait for it.
    if (m_dzieciZmienione.contains(id) && !commitAll())
        return;
    T_frmKartotekaDzieciDodaj okno(session(), id, this);
    // The child's guardian is managed by this window, so its choice is locked in the child window.
    okno.ZablokujWyborOpiekuna();
    runEditor(okno);
    readShowingFailure(QStringLiteral("Nie udało się odczytać dzieci opiekuna."),
                       [this] { reloadChildren(Transaction()); });
}

void T_frmKartotekaOpiekunowDodaj::actUsunDzieckoExecute()
{
    const int id = currentKey(grdDzieci, m_childrenModel);
    if (m_dzieciZablokowane || id <= 0
        || !requireRight(session().currentOperator(), TRights::ur_KartotekaOpiekunow_DzieciDodawanieIEdycja))
        return;
    const GuardianChildItem &c = m_childrenModel->record(m_childrenModel->rowOfKey(id));
    if (!confirm(QStringLiteral("Usuwanie przypisania dziecka do opiekuna"),
                 QStringLiteral("Dziecku \"%1\" zostanie usunięty opiekun.\r\n\r\nNa pewno kontynuować?")
                     .arg(c.nazwiskoImie)))
        return;
    const TUzytkownik &op = session().currentOperator();
    // The reference to op may be captured because write runs the lambda before it returns. A
    // detached child is marked as changed too; it may be assigned again later, and a set takes the
    // second insert without a duplicate.
    if (write(Transaction(), [id, &op](fdb::Transaction &tr) { GuardianRepository(tr).detachChild(id, op); }))
        m_dzieciZmienione.insert(id);
    readShowingFailure(QStringLiteral("Nie udało się odczytać dzieci opiekuna."),
                       [this] { reloadChildren(Transaction()); });
}

// --- bank account numbers ---

void T_frmKartotekaOpiekunowDodaj::bankNumber(int idRachunku, const QString &current)
{
    // One text serves two cases: the dialog was cancelled, or the repository reported that it
    // stored nothing.
    const QString brakZmian = QStringLiteral(
        "Nie dokonano żadnych zmian lub rachunek o takim numerze już istnieje");
    T_frmDodawanieRachunkuBankowego okno(this);
    okno.setNrKonta(current);
    if (okno.ShowModal() != QDialog::Accepted) {
        Messages::info(brakZmian);
        return;
    }
    const QString nr = okno.NrKonta();
    // Two results are kept apart: ok tells whether the write ran without an error, zapisano
    // whether the repository stored the number. If it declines the number, ok is true and zapisano
    // false, and the message below appears. After a database error ok is false and write has
    // already shown the reason, so no second message follows.
    bool zapisano = false;
    const bool ok = write(m_ledgerTr, [&](fdb::Transaction &tr) {
        GuardianRepository repo(tr);
        // An id above 0 changes that account's number; 0, as passed by actDodajRachunekExecute,
        // adds a new one.
        zapisano = idRachunku > 0 ? repo.updateBankAccount(idRachunku, m_idOpiekuna, nr)
                                  : repo.addBankAccount(m_idOpiekuna, nr);
    });
    if (ok && !zapisano)
        Messages::info(brakZmian);
    readShowingFailure(QStringLiteral("Nie udało się odczytać rachunków bankowych opiekuna."),
                       [this] { reloadBankAccounts(m_ledgerTr); });
}

void T_frmKartotekaOpiekunowDodaj::actDodajRachunekExecute()
{
    bankNumber(0, QString());
}

void T_frmKartotekaOpiekunowDodaj::actEdytujRachunekExecute()
{
    const int id = currentKey(grdRachunki, m_bankModel);
    // Without a selected row the id is not above 0 and nothing happens, so a record is never asked
    // for with an invalid row.
    if (id > 0)
        bankNumber(id, m_bankModel->record(m_bankModel->rowOfKey(id)).nrRachunku);
}

void T_frmKartotekaOpiekunowDodaj::actUsunRachunekExecute()
{
    const int id = currentKey(grdRachunki, m_bankModel);
    if (id <= 0)
        return;
    const QString nr = m_bankModel->record(m_bankModel->rowOfKey(id)).nrRachunku;
    if (!confirm(QStringLiteral("Usuwanie rachunku bankowego"),
                 QStringLiteral("Usunąć opiekunowi rachunek bankowy \"%1\"?").arg(nr)))
        return;
    // Removed in m_ledgerTr, the transaction the grid is read in, so the reload below shows the
    // change before it is committed and cancelling the window brings the number back.
    write(m_ledgerTr, [id](fdb::Transaction &tr) { GuardianRepository(tr).removeBankAccount(id); });
    readShowingFailure(QStringLiteral("Nie udało się odczytać rachunków bankowych opiekuna."),
                       [this] { reloadBankAccounts(m_ledgerTr); });
}
