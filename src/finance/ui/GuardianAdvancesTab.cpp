/*
 * Lists one guardian's advances and runs the commands on them, with writes going through the
 * window's ledger transaction. Commands on an existing advance take the selected record by key,
 * check the operator's right, open a dialog or ask, and then hand over to afterChange, which
 * commits, reads the list again and tells the window. Filter changes go through reload, which
 * keeps the selected advance. Each read ends in updateActions, so the buttons follow the current
 * record.
 */
#include "GuardianAdvancesTab.h"

#include "FinanceUi.h"
#include "MonthRangeFilter.h"
#include "T_frmZaliczkaDodaj.h"
#include "T_frmZuzyteZaliczki.h"
#include "T_frmZwrotZaliczki.h"
#include "core/Messages.h"
#include "core/db/Transaction.h"
#include "core/facility/FacilitySession.h"
#include "core/settings/TKonfiguracja.h"
#include "core/users/TUzytkownik.h"
#include "finance/payments/OstatnieWybory.h"
#include "ui/grid/Grid.h"
#include "ui/records/UserWrite.h"

#include <QCheckBox>
#include <QHBoxLayout>
#include <QPushButton>
#include <QVBoxLayout>

namespace {

// The values are positions in the column list given to the model in the constructor, and
// setSummary uses them: Kwota is 2 and Pozostalo 3. Moving a column there without moving it here
// puts a sum under the wrong column.
enum Kolumna {
    DataPrzyjecia,
    Cel,
    Kwota,
    Pozostalo
};

} // namespace

GuardianAdvancesTab::GuardianAdvancesTab(FacilitySession &session, const GuardianWindowContext &context,
                                         QWidget *parent)
    : GuardianWindowTab(session, context, parent),
      m_model(new RecordTableModel<AdvanceRecord>(
          {{QStringLiteral("DATA_PRZYJECIA"), QStringLiteral("Data przyjęcia"), GridColumnKind::Date, 115,
            &AdvanceRecord::dataPrzyjecia},
           {QStringLiteral("CEL_ZALICZKI"), QStringLiteral("Cel zaliczki"), GridColumnKind::Text, 280,
            &AdvanceRecord::cel},
           {QStringLiteral("KWOTA"), QStringLiteral("Kwota"), GridColumnKind::Money, 100,
            [](const AdvanceRecord &r) { return QVariant::fromValue(r.kwota); }},
           {QStringLiteral("POZOSTALO"), QStringLiteral("Pozostało"), GridColumnKind::Money, 100,
            [](const AdvanceRecord &r) { return QVariant::fromValue(r.pozostalo); }}},
          {QStringLiteral("IDZALICZKI"), &AdvanceRecord::idZaliczki}, this))
{
    setObjectName(QStringLiteral("tsZaliczki"));
    m_zakres = new MonthRangeFilter(QStringLiteral("Pokaż tylko zaliczki od"), QStringLiteral("Zaliczki"),
                                    this);
    cbUkryjRozliczone = new QCheckBox(QStringLiteral("Ukryj zaliczki rozliczone"), this);
    cbUkryjRozliczone->setObjectName(QStringLiteral("cbUkryjRozliczone"));
    m_grid = new Grid(this);
    m_grid->setObjectName(QStringLiteral("grdZaliczki"));
    m_grid->setModel(m_model);
    m_grid->setSummary(Kwota, GridSummaryKind::Sum, QStringLiteral("%1 zł"));
    m_grid->setSummary(Pozostalo, GridSummaryKind::Sum, QStringLiteral("%1 zł"));
    m_grid->setEmptyText(QStringLiteral("<Brak zaliczek>"));
    btnDodajZaliczke = commandButton(this, "btnDodajZaliczke", "Dodaj zaliczkę");
    btnEdytujZaliczke = commandButton(this, "btnEdytujZaliczke", "Edytuj zaliczkę");
    btnUsunZaliczke = commandButton(this, "btnUsunZaliczke", "Usuń zaliczkę");
    btnZwrocZaliczke = commandButton(this, "btnZwrocZaliczke", "Zwróć zaliczkę");
    btnZwrocZaliczke->setToolTip(QStringLiteral("Zwrot niewykorzystanej kwoty zaliczki"));
    btnPokazWydania = commandButton(this, "btnPokazWydania", "Pokaż wydania");
    btnDrukuj = commandButton(this, "btnDrukuj", "Drukuj");

    auto *filtr = new QHBoxLayout;
    filtr->addWidget(m_zakres);
    filtr->addWidget(cbUkryjRozliczone);
    filtr->addStretch(1);
    auto *komendy = new QVBoxLayout;
    for (QPushButton *b :
         {btnDodajZaliczke, btnEdytujZaliczke, btnUsunZaliczke, btnZwrocZaliczke, btnPokazWydania, btnDrukuj})
        komendy->addWidget(b);
    komendy->addStretch(1);
    auto *srodek = new QHBoxLayout;
    srodek->addWidget(m_grid, 1);
    srodek->addLayout(komendy);
    auto *layout = new QVBoxLayout(this);
    layout->addLayout(filtr);
    layout->addLayout(srodek, 1);

    connect(btnDodajZaliczke, &QPushButton::clicked, this, &GuardianAdvancesTab::actDodajZaliczkeExecute);
    connect(btnEdytujZaliczke, &QPushButton::clicked, this, &GuardianAdvancesTab::actEdytujZaliczkeExecute);
    connect(btnUsunZaliczke, &QPushButton::clicked, this, &GuardianAdvancesTab::actUsunZaliczkeExecute);
    connect(btnZwrocZaliczke, &QPushButton::clicked, this, &GuardianAdvancesTab::actZwrocZaliczkeExecute);
    connect(btnPokazWydania, &QPushButton::clicked, this, &GuardianAdvancesTab::actPokazWydaniaExecute);
    connect(btnDrukuj, &QPushButton::clicked, this, &showNotReady);
    connect(m_grid, &Grid::rowActivated, this, [this] { actEdytujZaliczkeExecute(); });
    connect(m_grid, &Grid::currentRowChanged, this, [this] { updateActions(); });
    connect(m_zakres, &MonthRangeFilter::changed, this, [this] { reload(); });
    connect(cbUkryjRozliczone, &QCheckBox::toggled, this, [this] { reload(); });
    {
        // The starting range is set with the filter's signals blocked; a changed signal here would
        // start a reload while the tab is still being built.
        const QSignalBlocker cisza(m_zakres);
        m_zakres->setSchoolYear(session.settings());
    }
    updateActions();
}

void GuardianAdvancesTab::setDateRange(const QDate &from, const QDate &to)
{
    m_zakres->setRange(from, to);
}

// Goes from the grid's row to the key and from the key to the record. The result is a copy, so a
// command can keep using it while a dialog is open or the model is refilled; it is empty when no
// advance is selected.
std::optional<AdvanceRecord> GuardianAdvancesTab::current() const
{
    return m_model->recordOfKey(m_model->keyOfRow(m_grid->currentSourceRow()));
}

void GuardianAdvancesTab::reload()
{
    reloadAndLocate(m_model->keyOfRow(m_grid->currentSourceRow()));
}

// Reads the list with the present filter and puts the cursor on the advance with the given key.
// The key has to be taken before setRecords replaces the rows, which is why reload passes it as an
// argument.
void GuardianAdvancesTab::reloadAndLocate(int key)
{
    AdvanceFilter filtr{m_zakres->from(), m_zakres->to(), cbUkryjRozliczone->isChecked()};
    QList<AdvanceRecord> zaliczki;
    if (idOpiekuna() > 0)
        readShowingFailure(QStringLiteral("Nie udało się odczytać zaliczek opiekuna."), [&] {
            zaliczki = AdvanceRepository(context().ledgerTransaction).list(idOpiekuna(), filtr);
        });
    // The list is still empty here when no guardian is set or the read failed, so the grid is
    // cleared and does not keep earlier rows.
    m_model->setRecords(zaliczki);
    const int row = m_model->rowOfKey(key);
    // A negative row means the advance is not in the list, for instance when the filter leaves it
    // out; the cursor is then not set.
    if (row >= 0)
        m_grid->setCurrentSourceRow(row);
    updateActions();
}

// Returning needs a rest, and the issues button needs something issued. An advance with 30 zł
// issued and 70 zł left enables both; one with 100 zł issued and nothing left enables just the
// issues button of the two.
void GuardianAdvancesTab::updateActions()
{
    const std::optional<AdvanceRecord> r = current();
    btnDodajZaliczke->setEnabled(idOpiekuna() > 0);
    btnEdytujZaliczke->setEnabled(bool(r));
    btnUsunZaliczke->setEnabled(bool(r));
    btnZwrocZaliczke->setEnabled(r && r->pozostalo > Money());
    btnPokazWydania->setEnabled(r && r->wydano > Money());
}

// Common end of the commands that wrote something. The retaining commit makes the change permanent
// but leaves the transaction usable for the window's next reads and writes; key names the advance
// to select afterwards.
void GuardianAdvancesTab::afterChange(int key)
{
    writeShowingRefusal([this] {
        if (context().ledgerTransaction.isActive())
            context().ledgerTransaction.commitRetaining();
    });
    reloadAndLocate(key);
    Q_EMIT changed();
}

// Shared by adding and editing: idZaliczki is 0 for a new advance. Load has to succeed before the
// record is put into the dialog, and without a key from runEditor nothing is committed or reloaded
// here.
void GuardianAdvancesTab::edit(const TZaliczka &z, int idZaliczki)
{
    T_frmZaliczkaDodaj okno(session(), context().ledgerTransaction, this);
    if (!okno.Load())
        return;
    okno.SetZaliczka(z, idZaliczki);
    if (const std::optional<int> key = runEditor(okno))
        afterChange(*key);
}

void GuardianAdvancesTab::actDodajZaliczkeExecute()
{
    if (idOpiekuna() <= 0
        || !requireRight(session().currentOperator(),
                         TRights::ur_KartotekaOpiekunow_ZaliczkiDodawanieIEdycja))
        return;
    IConfiguration &ustawienia = session().settings();
    TZaliczka z;
    z.ParentID = idOpiekuna();
    z.Purpose = OstatnieWybory::odczytaj(ustawienia, OstatnieWybory::Rodzaj::CelZaliczki);
    // The proposed day is worked out from today and the settlement month held in the settings,
    // which need not be the calendar month; startOfDay then turns the date into a date with time.
    z.IncomeDate = Wplaty::domyslnaDataRozliczenia(QDate::currentDate(), ustawienia.BiezacyMiesiac(),
                                                   ustawienia.BiezacyRok())
                       .startOfDay();
    edit(z, 0);
}

void GuardianAdvancesTab::actEdytujZaliczkeExecute()
{
    const std::optional<AdvanceRecord> r = current();
    if (r
        && requireRight(session().currentOperator(), TRights::ur_KartotekaOpiekunow_ZaliczkiDodawanieIEdycja))
        edit(r->zaliczka(), r->idZaliczki);
}

void GuardianAdvancesTab::actUsunZaliczkeExecute()
{
    const std::optional<AdvanceRecord> r = current();
    if (!r || !requireRight(session().currentOperator(), TRights::ur_KartotekaOpiekunow_ZaliczkiUsuwanie))
        return;
    // Checked before the question, on the amounts read with the list, so the user is sent to the
    // issues first instead of confirming a deletion that will not go ahead.
    if (r->wydano > Money()) {
        Messages::info(
            QStringLiteral("Z tej zaliczki istnieją wydania. Nie można jej usunąć. Należy najpierw usunąć "
                           "wydania (użyj przycisku \"Pokaż wydania\")"));
        return;
    }
    if (!askYesNo(
            QStringLiteral("Usuwanie zaliczki"),
            QStringLiteral("Zaliczka \"%1\" zostanie usunięta.\r\n\r\nNa pewno kontynuować?").arg(r->cel)))
        return;
    const LedgerAuthor kto{session().currentOperator(),
                           context().mainPersonName ? context().mainPersonName() : QString()};
    // Key 0 is passed on because the deleted advance can no longer be selected.
    if (writeShowingRefusal(
            [&] { AdvanceRepository(context().ledgerTransaction).remove(r->idZaliczki, kto); }))
        afterChange(0);
}

void GuardianAdvancesTab::actZwrocZaliczkeExecute()
{
    const std::optional<AdvanceRecord> r = current();
    if (!r || !requireRight(session().currentOperator(), TRights::ur_KartotekaOpiekunow_ZaliczkiZwracanie))
        return;
    T_frmZwrotZaliczki okno(this);
    if (okno.ShowModal() != QDialog::Accepted)
        return;
    const QDate data = okno.DataZwrotu();
    if (writeShowingRefusal(
            [&] { AdvanceRepository(context().ledgerTransaction).zwroc(r->idZaliczki, data); }))
        afterChange(r->idZaliczki);
}

void GuardianAdvancesTab::actPokazWydaniaExecute()
{
    const std::optional<AdvanceRecord> r = current();
    if (!r || r->wydano <= Money()
        || !requireRight(session().currentOperator(), TRights::ur_KartotekaOpiekunow_ZaliczkiWydania))
        return;
    T_frmZuzyteZaliczki okno(session(), this);
    okno.setTransaction(&context().ledgerTransaction);
    okno.SetIdZaliczki(r->idZaliczki, r->cel, r->dataPrzyjecia);
    okno.ShowModal();
    // The issues window was given the same transaction, so its changes are committed here after it
    // closes; without changes a fresh read is enough.
    if (okno.zmieniono())
        afterChange(r->idZaliczki);
    else
        reload();
}
