/*
 * Shows a guardian's ledger entries with the sum of unspent advances and runs the commands that
 * add, change, delete, lock and settle entries. A command on an entry takes the selected row by
 * key, checks that the row allows it and that the operator has the right, and works in the
 * window's ledger transaction. Completed writes go through commitLedger and the list is read
 * again. The month's calculation is different: its rows wait for the window to be saved.
 * m_zaliczki, refreshed with each read, decides together with the selected row whether paying from
 * an advance is offered.
 */
#include "GuardianFinanceTab.h"

#include "FinanceUi.h"
#include "GuardianAdvancesTab.h"
#include "MonthRangeFilter.h"
#include "T_frmPrzeliczanieMiesiaca.h"
#include "T_frmWplataDodaj.h"
#include "T_frmZuzyteZaliczki.h"
#include "core/Messages.h"
#include "core/db/Transaction.h"
#include "core/facility/FacilitySession.h"
#include "core/settings/TKonfiguracja.h"
#include "core/users/TUzytkownik.h"
#include "finance/calculation/TypOperacji.h"
#include "finance/closing/ZamknieteMiesiace.h"
#include "finance/payments/OstatnieWybory.h"
#include "finance/payments/Zaliczki.h"
#include "ui/grid/Grid.h"
#include "ui/records/UserWrite.h"

#include <QAction>
#include <QCheckBox>
#include <QComboBox>
#include <QHBoxLayout>
#include <QLabel>
#include <QPushButton>
#include <QVBoxLayout>

namespace {

// Positions in the column list passed to the model below. Kwota, which is 4, is handed to
// setSummary, so a column inserted before it has to be added in both places.
enum Kolumna {
    DataRozliczenia,
    DataOperacji,
    Typ,
    Opis,
    Kwota,
    TytulPrzelewu,
    Blokada
};

} // namespace

// Builds the controls first, then connects them, then sets the starting range with the filter's
// signals blocked. The check mark and the combo box entries are in place before their signals are
// connected, so none of these steps reads the ledger; the first read comes with a later reload.
GuardianFinanceTab::GuardianFinanceTab(FacilitySession &session, const GuardianWindowContext &context,
                                       QWidget *parent)
    : GuardianWindowTab(session, context, parent),
      m_model(new RecordTableModel<LedgerRow>(
          {{QStringLiteral("DATAKSIEGOWANIA"), QStringLiteral("Data rozliczenia"), GridColumnKind::Date, 112,
            &LedgerRow::dataRozliczenia},
           {QStringLiteral("DATANALEZNOSCI"), QStringLiteral("Data operacji"), GridColumnKind::Date, 98,
            &LedgerRow::dataOperacji},
           {QStringLiteral("TYPOPERACJI"), QStringLiteral("Typ operacji"), GridColumnKind::Text, 135,
            [](const LedgerRow &r) { return TypOperacji::nazwa(r.typOperacji); }},
           {QStringLiteral("OPIS"), QStringLiteral("Opis należności"), GridColumnKind::Text, 210,
            &LedgerRow::opis},
           {QStringLiteral("KWOTA"), QStringLiteral("Kwota"), GridColumnKind::Money, 90,
            [](const LedgerRow &r) { return QVariant::fromValue(r.kwota); }},
           {QStringLiteral("OPISPRZELEWU"), QStringLiteral("Tytuł przelewu"), GridColumnKind::Text, 160,
            &LedgerRow::opisPrzelewu},
           {QStringLiteral("BLOKADA"), QStringLiteral("B"), GridColumnKind::Text, 85,
            [](const LedgerRow &r) {
                return r.blokada ? QStringLiteral("zablokowana") : QStringLiteral("odblokowana");
            }}},
          {QStringLiteral("IDFINANSE"), &LedgerRow::idFinanse}, this))
{
    setObjectName(QStringLiteral("tsFinanse"));
    m_zakres = new MonthRangeFilter(QStringLiteral("Pokaż tylko należności od"), QStringLiteral("Naleznosci"),
                                    this);
    cbxWgDaty = new QComboBox(this);
    cbxWgDaty->setObjectName(QStringLiteral("cbxWgDaty"));
    cbxWgDaty->addItems({QStringLiteral("rozliczenia"), QStringLiteral("operacji")});
    cbIgnorujSalda = new QCheckBox(QStringLiteral("Ignoruj salda miesięcy"), this);
    cbIgnorujSalda->setObjectName(QStringLiteral("cbIgnorujSalda"));
    cbIgnorujSalda->setChecked(true);
    lblZaliczki = new QLabel(this);
    lblZaliczki->setObjectName(QStringLiteral("lblZaliczki"));

    m_grid = new Grid(this);
    m_grid->setObjectName(QStringLiteral("grdFinanse"));
    m_grid->setModel(m_model);
    // Amounts carry a sign: what the guardian owes is negative and payments are positive. A charge
    // of -300 zł and a payment of 200 zł add up to -100 zł here.
    m_grid->setSummary(Kwota, GridSummaryKind::Sum, QStringLiteral("%1 zł"));
    m_grid->setEmptyText(QStringLiteral("<Brak operacji finansowych>"));
    actZablokuj = new QAction(QStringLiteral("Zablokuj operację"), this);
    actZablokuj->setObjectName(QStringLiteral("actZablokuj"));
    actOdblokuj = new QAction(QStringLiteral("Odblokuj operację"), this);
    actOdblokuj->setObjectName(QStringLiteral("actOdblokuj"));
    m_grid->addContextAction(actZablokuj);
    m_grid->addContextAction(actOdblokuj);

    btnDodajWplate = commandButton(this, "btnDodajWplate", "Dodaj wpłatę");
    btnEdytuj = commandButton(this, "btnEdytuj", "Edytuj");
    btnUsun = commandButton(this, "btnUsun", "Usuń");
    btnZaplacZaliczka = commandButton(this, "btnZaplacZaliczka", "Zapłać zaliczką");
    btnZaplacZaliczka->setToolTip(QStringLiteral("Użyj kwoty zaliczki do zapłaty zobowiązania opiekuna"));
    btnZwrocSrodki = commandButton(this, "btnZwrocSrodki", "Zwróć środki opiekunowi");
    btnPokazZuzyteZaliczki = commandButton(this, "btnPokazZuzyteZaliczki", "Pokaż zużyte zaliczki");
    btnPrzeliczMiesiac = commandButton(this, "btnPrzeliczMiesiac", "Przelicz miesiąc");
    btnDrukujListe = commandButton(this, "btnDrukujListe", "Drukuj listę operacji");
    btnRozliczenie = commandButton(this, "btnRozliczenie", "Rozliczenie finansowe");

    auto *filtr = new QHBoxLayout;
    filtr->addWidget(m_zakres);
    filtr->addWidget(new QLabel(QStringLiteral("wg daty"), this));
    filtr->addWidget(cbxWgDaty);
    filtr->addWidget(cbIgnorujSalda);
    filtr->addStretch(1);
    auto *komendy = new QVBoxLayout;
    for (QPushButton *b : {btnDodajWplate, btnEdytuj, btnUsun, btnZaplacZaliczka, btnZwrocSrodki,
                           btnPokazZuzyteZaliczki, btnPrzeliczMiesiac, btnDrukujListe, btnRozliczenie})
        komendy->addWidget(b);
    komendy->addStretch(1);
    auto *srodek = new QHBoxLayout;
    auto *lista = new QVBoxLayout;
    lista->addWidget(m_grid, 1);
    auto *zaliczki = new QHBoxLayout;
    zaliczki->addWidget(new QLabel(QStringLiteral("Kwota nierozdysponowanych zaliczek:"), this));
    zaliczki->addWidget(lblZaliczki);
    zaliczki->addStretch(1);
    lista->addLayout(zaliczki);
    srodek->addLayout(lista, 1);
    srodek->addLayout(komendy);
    auto *layout = new QVBoxLayout(this);
    layout->addLayout(filtr);
    layout->addLayout(srodek, 1);

    connect(btnDodajWplate, &QPushButton::clicked, this, &GuardianFinanceTab::actDodajWplateExecute);
    connect(btnEdytuj, &QPushButton::clicked, this, &GuardianFinanceTab::actEdytujExecute);
    connect(btnUsun, &QPushButton::clicked, this, &GuardianFinanceTab::actUsunExecute);
    connect(btnZaplacZaliczka, &QPushButton::clicked, this, &GuardianFinanceTab::actZaplacZaliczkaExecute);
    connect(btnZwrocSrodki, &QPushButton::clicked, this, &GuardianFinanceTab::actZwrocSrodkiExecute);
    connect(btnPokazZuzyteZaliczki, &QPushButton::clicked, this,
            &GuardianFinanceTab::actPokazZuzyteZaliczkiExecute);
    connect(btnPrzeliczMiesiac, &QPushButton::clicked, this, &GuardianFinanceTab::actPrzeliczMiesiacExecute);
    connect(btnDrukujListe, &QPushButton::clicked, this, &showNotReady);
    connect(btnRozliczenie, &QPushButton::clicked, this, &showNotReady);
    connect(actZablokuj, &QAction::triggered, this, &GuardianFinanceTab::actZablokujExecute);
    connect(actOdblokuj, &QAction::triggered, this, &GuardianFinanceTab::actOdblokujExecute);
    // Activating a row goes through the edit command, which itself returns for rows where reczny()
    // is false, so activating such an entry opens nothing.
    connect(m_grid, &Grid::rowActivated, this, [this] { actEdytujExecute(); });
    connect(m_grid, &Grid::currentRowChanged, this, [this] { updateActions(); });
    connect(m_zakres, &MonthRangeFilter::changed, this, [this] { reload(); });
    connect(cbxWgDaty, &QComboBox::currentIndexChanged, this, [this] { reload(); });
    connect(cbIgnorujSalda, &QCheckBox::toggled, this, [this] { reload(); });

    {
        const QSignalBlocker cisza(m_zakres);
        m_zakres->setSchoolYear(session.settings());
    }
    updateActions();
}

void GuardianFinanceTab::setDateRange(const QDate &from, const QDate &to)
{
    m_zakres->setRange(from, to);
}

// The row is found through its key and returned as a copy, so the commands can use it after the
// model has been refilled; empty means no row is selected.
std::optional<LedgerRow> GuardianFinanceTab::current() const
{
    return m_model->recordOfKey(m_model->keyOfRow(m_grid->currentSourceRow()));
}

void GuardianFinanceTab::reload()
{
    reloadAndLocate(m_model->keyOfRow(m_grid->currentSourceRow()));
}

// Refills the grid, the advances label and the buttons in one go. The key may be 0 or belong to an
// entry the filter leaves out; then this method does not move the cursor.
void GuardianFinanceTab::reloadAndLocate(int key)
{
    LedgerFilter filtr;
    // Index 0 is "rozliczenia", the first item added in the constructor; changing the order of the
    // items there changes which date the range is applied to.
    filtr.wgDatyRozliczenia = cbxWgDaty->currentIndex() == 0;
    filtr.od = m_zakres->from();
    filtr.do_ = m_zakres->to();
    filtr.ignorujSalda = cbIgnorujSalda->isChecked();
    QList<LedgerRow> wiersze;
    // Reset before the read: with no guardian or a failed read it stays zero, so paying from an
    // advance is disabled and not judged by an old balance.
    m_zaliczki = Money();
    if (idOpiekuna() > 0)
        readShowingFailure(QStringLiteral("Nie udało się odczytać operacji finansowych opiekuna."), [&] {
            wiersze = LedgerRepository(context().ledgerTransaction).list(idOpiekuna(), filtr);
            m_zaliczki = AdvanceRepository(context().ledgerTransaction).pozostale(idOpiekuna());
        });
    // On a failed read the tab shows nothing rather than stale rows.
    m_model->setRecords(wiersze);
    const int row = m_model->rowOfKey(key);
    if (row >= 0)
        m_grid->setCurrentSourceRow(row);
    lblZaliczki->setText(m_zaliczki.toCurrencyString());
    updateActions();
}

void GuardianFinanceTab::updateActions()
{
    const std::optional<LedgerRow> r = current();
    const bool reczny = r && r->reczny();
    btnEdytuj->setEnabled(reczny);
    btnUsun->setEnabled(reczny);
    // Paying from an advance is for a read-only, negative entry that is neither a settlement nor a
    // Przeniesienie. With 50 zł of unspent advances a read-only charge of -300 zł enables it; an
    // entry of +300 zł or an advance balance of zero does not.
    btnZaplacZaliczka->setEnabled(r && r->tylkoDoOdczytu && r->typOperacji != TypOperacji::RozliczenieZaliczki
                                  && r->typOperacji != TypOperacji::Przeniesienie && r->kwota < Money()
                                  && m_zaliczki > Money());
    btnPokazZuzyteZaliczki->setEnabled(r && r->typOperacji == TypOperacji::RozliczenieZaliczki);
    actZablokuj->setEnabled(r && !r->blokada);
    actOdblokuj->setEnabled(r && r->blokada);
    btnDrukujListe->setEnabled(bool(r));
    btnDodajWplate->setEnabled(idOpiekuna() > 0);
    btnZwrocSrodki->setEnabled(idOpiekuna() > 0);
    btnPrzeliczMiesiac->setEnabled(idOpiekuna() > 0);
}

// Names who makes the change for the ledger's writes: the current operator and the main person's
// name. The name callback may be unset, so it is tested before the call, and an empty name goes
// along instead.
LedgerAuthor GuardianFinanceTab::author() const
{
    return {session().currentOperator(), context().mainPersonName ? context().mainPersonName() : QString()};
}

bool GuardianFinanceTab::commitLedger()
{
    // Each change stands at once; the window goes on in the same transaction.
    return writeShowingRefusal([this] {
        if (context().ledgerTransaction.isActive())
            context().ledgerTransaction.commitRetaining();
    });
}

// Common end of adding and editing. A key from runEditor means the entry was saved: it is
// committed before the list is read again, selected by that key and announced to the window.
// Without a key none of this happens.
void GuardianFinanceTab::runDialog(T_frmWplataDodaj &okno)
{
    if (const std::optional<int> key = runEditor(okno)) {
        commitLedger();
        reloadAndLocate(*key);
        Q_EMIT changed();
    }
}

// Opens the dialog for a new entry. The amount is passed in as positive and gets its sign here: 50
// zł becomes -50 zł for a refund and stays 50 zł for other types. Payments and refunds pass zero
// amounts; a settlement passes the same maximum as the proposal and as the limit.
void GuardianFinanceTab::addEntry(int typ, const QString &opis, Money kwota, Money maxKwota)
{
    IConfiguration &ustawienia = session().settings();
    T_frmWplataDodaj okno(session(), context().ledgerTransaction, this);
    if (!okno.Load())
        return;
    okno.setWpis(
        Wplaty::nowyWpis(idOpiekuna(), typ, opis, typ == TypOperacji::ZwrotSrodkowOpiekunowi ? -kwota : kwota,
                         QDate::currentDate(), ustawienia.BiezacyMiesiac(), ustawienia.BiezacyRok()));
    okno.setMaxKwota(maxKwota);
    runDialog(okno);
}

// A payment (type 1) or a refund (type 10): its right, then the description proposed last.
void GuardianFinanceTab::addWithRight(TRights prawo, int typ, OstatnieWybory::Rodzaj opis)
{
    if (idOpiekuna() > 0 && requireRight(session().currentOperator(), prawo))
        addEntry(typ, OstatnieWybory::odczytaj(session().settings(), opis), Money(), Money());
}

void GuardianFinanceTab::actDodajWplateExecute()
{
    addWithRight(TRights::ur_KartotekaOpiekunow_FinanseDodawanieIEdycjaWplat, TypOperacji::WplataOdOpiekuna,
                 OstatnieWybory::Rodzaj::TypWplaty);
}

void GuardianFinanceTab::actZwrocSrodkiExecute()
{
    addWithRight(TRights::ur_KartotekaOpiekunow_FinanseZwracanieIEdycjaSrodkow,
                 TypOperacji::ZwrotSrodkowOpiekunowi, OstatnieWybory::Rodzaj::TypZwrotu);
}

// Pays the selected charge from unspent advances by adding a settlement entry. The button's state
// stands in for the row conditions of updateActions, which keeps them in one place, so
// updateActions has to have run for the current row.
void GuardianFinanceTab::actZaplacZaliczkaExecute()
{
    const std::optional<LedgerRow> r = current();
    if (!r || !btnZaplacZaliczka->isEnabled()
        || !requireRight(session().currentOperator(),
                         TRights::ur_KartotekaOpiekunow_ZaliczkiPlacenieZaliczka))
        return;
    if (!askYesNo(QStringLiteral("Zapłata środkami z zaliczki"),
                  QStringLiteral(
                      "Zobowiązanie \"%1\" zostanie zapłacone z salda nierozdysponowanych zaliczek "
                      "opiekuna.\r\nZostanie utworzona wpłata od opiekuna w podanej wysokości (maksymalnie "
                      "do kwoty zobowiązania lub do kwoty nierozdysponowanych zaliczek.\r\n\r\nNa pewno "
                      "kontynuować?")
                      .arg(r->opis)))
        return;
    // Read again from the database, as m_zaliczki dates from the last reload and knows the balance
    // alone. By the rule in the question, a charge of 300 zł with 120 zł of advances can be paid
    // up to 120 zł, and one of 80 zł up to 80 zł.
    Money maks;
    if (!readShowingFailure(QStringLiteral("Nie udało się odczytać zaliczek opiekuna."), [&] {
            maks = Wplaty::maksymalnaZaplataZaliczka(context().ledgerTransaction, r->idFinanse);
        }))
        return;
    if (maks <= Money()) {
        Messages::info(QStringLiteral("Opiekun nie ma już nierozdysponowanych zaliczek."));
        reload();
        return;
    }
    addEntry(TypOperacji::RozliczenieZaliczki, Wplaty::opisRozliczenia(r->opis), maks, maks);
}

void GuardianFinanceTab::actEdytujExecute()
{
    const std::optional<LedgerRow> r = current();
    if (!r || !r->reczny())
        return;
    if (r->typOperacji == TypOperacji::RozliczenieZaliczki) {
        // A settlement is changed through its issues.
        actPokazZuzyteZaliczkiExecute();
        return;
    }
    // The right follows the type of entry, in the same pairs as for adding: refunds need the
    // refund right, the other entries reaching this point the payment right.
    const TRights prawo = r->typOperacji == TypOperacji::ZwrotSrodkowOpiekunowi
        ? TRights::ur_KartotekaOpiekunow_FinanseZwracanieIEdycjaSrodkow
        : TRights::ur_KartotekaOpiekunow_FinanseDodawanieIEdycjaWplat;
    if (!requireRight(session().currentOperator(), prawo))
        return;
    T_frmWplataDodaj okno(session(), context().ledgerTransaction, this);
    if (!okno.Load())
        return;
    okno.setWpis(r->wpis(), r->idFinanse);
    runDialog(okno);
}

// Deletes a manual entry unless its month is closed. The month is checked before the question, so
// the user is not asked to confirm something that will be refused.
void GuardianFinanceTab::actUsunExecute()
{
    const std::optional<LedgerRow> r = current();
    if (!r || !r->reczny()
        || !requireRight(session().currentOperator(), TRights::ur_KartotekaOpiekunow_FinanseUsuwanieWplat))
        return;
    bool zamkniety = false;
    if (!readShowingFailure(QStringLiteral("Nie udało się sprawdzić miesiąca operacji."), [&] {
            zamkniety = miesiacZamkniety(context().ledgerTransaction, r->dataRozliczenia);
        }))
        return;
    if (zamkniety) {
        Messages::info(QStringLiteral("Nie można usunąć operacji finansowej w zamkniętym miesiącu."));
        return;
    }
    QString pytanie;
    // Each text has one %1 for the description, filled in when the question is asked. The one for
    // a settlement also tells the user that the used advance returns to the unspent balance.
    if (r->typOperacji == TypOperacji::RozliczenieZaliczki)
        pytanie = QStringLiteral(
            "Wpłata \"%1\" zostanie usunięta.\r\nWpłata powstała z rozliczenia zaliczki, więc "
            "zużyta zaliczka powróci teraz na konto opiekuna do salda nierozdysponowanych "
            "zaliczek.\r\n\r\nNa pewno kontynuować?");
    else if (r->typOperacji == TypOperacji::ZwrotSrodkowOpiekunowi)
        pytanie = QStringLiteral(
            "Zwrot środków opiekunowi \"%1\" zostanie usunięty.\r\n\r\nNa pewno kontynuować?");
    else
        pytanie = QStringLiteral("Wpłata \"%1\" zostanie usunięta.\r\n\r\nNa pewno kontynuować?");
    if (!askYesNo(QStringLiteral("Usuwanie operacji"), pytanie.arg(r->opis)))
        return;
    fdb::Transaction &tr = context().ledgerTransaction;
    // The transaction has to be running before the guard is set on it. An exception from
    // Wplaty::usun skips praca.commit, so the guarded work is confirmed only after the deletion
    // has run through.
    tr.startIfNeeded();
    fdb::TransactionGuard praca(tr);
    const bool usunieto = writeShowingRefusal([&] {
        Wplaty::usun(tr, r->idFinanse, author());
        praca.commit();
    });
    if (usunieto) {
        commitLedger();
        Q_EMIT changed();
    }
    // Runs after a refusal too, so the list shows the ledger's present state; the key is 0 because
    // the entry may be gone.
    reloadAndLocate(0);
}

// Asks first because the month's calculation leaves a locked entry alone and can then add its own
// entry beside it, so the same charge would count twice.
void GuardianFinanceTab::actZablokujExecute()
{
    const std::optional<LedgerRow> r = current();
    if (!r || r->blokada
        || !requireRight(session().currentOperator(),
                         TRights::ur_KartotekaOpiekunow_FinanseDodawanieIEdycjaWplat))
        return;
    if (!askYesNo(QStringLiteral("Blokowanie operacji"),
                  QStringLiteral(
                      "Operacja \"%1\" zostanie zablokowana.\r\nZablokowanie operacji finansowej "
                      "spowoduje, że nie będzie ona usuwana/modyfikowana w procesie przeliczania miesiąca. W "
                      "szczególności może to spowodować, że operacja \"zostanie podwojona\", jeśli miesiąc "
                      "zostanie przeliczony. \r\nStosować tylko w uzasadnionych przypadkach, na przykład "
                      "zmiany sposobu rozliczenia zwrotów z \"z dołu\" na \"z góry\" w trakcie obowiązywania "
                      "opłaty, w miesiącu zmiany!\r\n\r\nNa pewno kontynuować?")
                      .arg(r->opis)))
        return;
    if (writeShowingRefusal(
            [&] { Wplaty::zablokuj(context().ledgerTransaction, r->idFinanse, true, author()); }))
        commitLedger();
    reload();
}

// The same write as locking with the flag false, and under the same right; it runs without a
// question.
void GuardianFinanceTab::actOdblokujExecute()
{
    const std::optional<LedgerRow> r = current();
    if (!r || !r->blokada
        || !requireRight(session().currentOperator(),
                         TRights::ur_KartotekaOpiekunow_FinanseDodawanieIEdycjaWplat))
        return;
    if (writeShowingRefusal(
            [&] { Wplaty::zablokuj(context().ledgerTransaction, r->idFinanse, false, author()); }))
        commitLedger();
    reload();
}

// Serves both its button and actEdytujExecute, for settlement entries. The window gets the ledger
// transaction before the entry's id, so that it works on the same state of the ledger as this tab.
void GuardianFinanceTab::actPokazZuzyteZaliczkiExecute()
{
    const std::optional<LedgerRow> r = current();
    if (!r || r->typOperacji != TypOperacji::RozliczenieZaliczki)
        return;
    T_frmZuzyteZaliczki okno(session(), this);
    okno.setTransaction(&context().ledgerTransaction);
    okno.SetIdWplaty(r->idFinanse, r->opis, r->dataRozliczenia);
    okno.ShowModal();
    // The window itself reports whether it changed anything; the commit and the changed signal
    // depend on that, the reload does not.
    if (okno.zmieniono()) {
        commitLedger();
        Q_EMIT changed();
    }
    reload();
}

void GuardianFinanceTab::actPrzeliczMiesiacExecute()
{
    if (idOpiekuna() <= 0
        || !requireRight(session().currentOperator(),
                         TRights::ur_KartotekaOpiekunow_FinansePrzeliczanieMiesiaca))
        return;
    // commitAll is optional; when it is set, it has to succeed before the calculation window
    // opens.
    if (context().commitAll && !context().commitAll())
        return;
    // The run works in the window's ledger transaction: its rows stand when the window is saved,
    // and the guardian stays locked until then, so no closing of the month can slip in between.
    T_frmPrzeliczanieMiesiaca okno(session(), this);
    okno.setTransaction(&context().ledgerTransaction);
    okno.setIdOpiekuna(idOpiekuna());
    okno.setMoznaZmienicOpiekuna(false);
    // No commitLedger here, unlike the other commands that write: the calculated rows are left for
    // the window's own saving.
    if (okno.ShowModal() == QDialog::Accepted)
        Q_EMIT changed();
    reload();
}

// Registers factories, not tabs: each is called with the session, context and parent of a guardian
// window and returns a new tab, so windows do not share a tab or its filter.
void registerGuardianFinanceTabs()
{
    registerGuardianWindowTab(
        QStringLiteral("Finanse"),
        [](FacilitySession &session, const GuardianWindowContext &context, QWidget *parent) {
            return new GuardianFinanceTab(session, context, parent);
        });
    registerGuardianWindowTab(
        QStringLiteral("Zaliczki"),
        [](FacilitySession &session, const GuardianWindowContext &context, QWidget *parent) {
            return new GuardianAdvancesTab(session, context, parent);
        });
}
