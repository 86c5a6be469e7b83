/*
 * Shows one child's fees in a filtered grid and routes adding, editing and deleting through the
 * child window's transaction. Every change of a filter control and every successful write ends in
 * reloadAndLocate, which builds the filter from the controls, reads the list and puts the
 * selection back by fee key. Both add commands and the edit command meet in edit(), which runs the
 * fee window. loadDefaults sets the month controls with their signals blocked, so it triggers no
 * read itself.
 */
#include "ChildFeesTab.h"

#include "T_frmKartotekaDzieciDodajOplate.h"
#include "core/Messages.h"
#include "core/db/DbError.h"
#include "core/db/Transaction.h"
#include "core/facility/FacilitySession.h"
#include "core/settings/TKonfiguracja.h"
#include "ui/grid/Grid.h"
#include "ui/messages/MessageBoxService.h"
#include "ui/records/UserWrite.h"
#include "ui/windows/MonthYearFields.h"

#include <QCheckBox>
#include <QComboBox>
#include <QGridLayout>
#include <QHBoxLayout>
#include <QPushButton>
#include <QSpinBox>
#include <QVBoxLayout>

namespace {
// Passed to prepare() by the two add commands; editing and deleting leave that argument out.
const QString ZapiszDziecko = QStringLiteral("Aby przypisać dziecku opłaty, należy zapisać dane dziecka.");
} // namespace

// Columns read straight from the record or through a small converter: the two dates drop their
// time part, and the fee and refund amounts are worded by ChildFees. The fee key is given to the
// model separately from the visible columns, and it is what selection and commands work with.
ChildFeesTab::ChildFeesTab(FacilitySession &session, fdb::Transaction &tr, SaveFirst saveFirst,
                           QWidget *parent)
    : ChildWindowTab(session, tr, std::move(saveFirst), parent),
      m_model(new RecordTableModel<ChildFeeRecord>(
          {{QStringLiteral("SYMBOLTYPUOPLATY"), QStringLiteral("Symbol opłaty"), GridColumnKind::Text, 180,
            &ChildFeeRecord::symbolTypu},
           {QStringLiteral("UCZESZCZAOD"), QStringLiteral("Obowiązuje od"), GridColumnKind::Date, 0,
            [](const ChildFeeRecord &r) { return r.uczeszczaOd.date(); }},
           {QStringLiteral("UCZESZCZADO"), QStringLiteral("Obowiązuje do"), GridColumnKind::Date, 0,
            [](const ChildFeeRecord &r) { return r.uczeszczaDo.date(); }},
           {QStringLiteral("OPLATA"), QStringLiteral("Wysokość opłaty"), GridColumnKind::Text, 120,
            ChildFees::tekstOplaty},
           {QStringLiteral("ZWROT"), QStringLiteral("Wysokość zwrotu"), GridColumnKind::Text, 120,
            ChildFees::tekstZwrotu},
           {QStringLiteral("PLACZALICZKAMI"), QStringLiteral("Zal."), GridColumnKind::Flag, 40,
            &ChildFeeRecord::placZaliczkami}},
          {QStringLiteral("IDDZIECIOPLATY"), &ChildFeeRecord::idDzieciOplaty}, this))
{
    // The gallery code finds this page by its object name, so renaming it means changing that
    // lookup too.
    setObjectName(QStringLiteral("tsOplaty"));
    cbOplatyWMiesiacu = new QCheckBox(QStringLiteral("Pokaż tylko opłaty obowiązujące w miesiącu"), this);
    cbOplatyWMiesiacu->setObjectName(QStringLiteral("cbOplatyWMiesiacu"));
    cbxOplatyMiesiac = makeMonthBox(this, QStringLiteral("cbxOplatyMiesiac"));
    seOplatyRok = makeYearBox(this, QStringLiteral("seOplatyRok"));
    cbOplatyRodzaj = new QCheckBox(QStringLiteral("Pokaż tylko"), this);
    cbOplatyRodzaj->setObjectName(QStringLiteral("cbOplatyRodzaj"));
    cbxOplatyRodzaj = new QComboBox(this);
    cbxOplatyRodzaj->setObjectName(QStringLiteral("cbxOplatyRodzaj"));
    // The kind travels as item data, so the order and wording of the entries can change without
    // affecting the filter.
    cbxOplatyRodzaj->addItem(QStringLiteral("opłaty zwykłe"), QVariant::fromValue(RodzajOplaty::Oplata));
    cbxOplatyRodzaj->addItem(QStringLiteral("posiłki"), QVariant::fromValue(RodzajOplaty::Posilek));

    m_grid = new Grid(this);
    m_grid->setObjectName(QStringLiteral("grdOplaty"));
    m_grid->setModel(m_model);
    m_grid->setEmptyText(QStringLiteral("<Dziecko nie ma przypisanych opłat>"));

    btnDodajOplateCykliczna = commandButton(QStringLiteral("btnDodajOplateCykliczna"),
                                            QStringLiteral("Dodaj opłatę cykliczną"));
    btnDodajOplateJednorazowa = commandButton(QStringLiteral("btnDodajOplateJednorazowa"),
                                              QStringLiteral("Dodaj opłatę jednorazową"));
    btnEdytujOplate = commandButton(QStringLiteral("btnEdytujOplate"), QStringLiteral("Edytuj opłatę"));
    btnUsunOplate = commandButton(QStringLiteral("btnUsunOplate"), QStringLiteral("Usuń opłatę"));

    auto *filtr = new QGridLayout;
    filtr->addWidget(cbOplatyWMiesiacu, 0, 0);
    filtr->addWidget(cbxOplatyMiesiac, 0, 1);
    filtr->addWidget(seOplatyRok, 0, 2);
    filtr->addWidget(cbOplatyRodzaj, 1, 0);
    filtr->addWidget(cbxOplatyRodzaj, 1, 1);
    filtr->setColumnStretch(3, 1);
    auto *komendy = new QVBoxLayout;
    for (QPushButton *b :
         {btnDodajOplateCykliczna, btnDodajOplateJednorazowa, btnEdytujOplate, btnUsunOplate})
        komendy->addWidget(b);
    komendy->addStretch(1);
    auto *dol = new QHBoxLayout;
    dol->addWidget(m_grid, 1);
    dol->addLayout(komendy);
    auto *layout = new QVBoxLayout(this);
    layout->addLayout(filtr);
    layout->addLayout(dol, 1);

    connect(btnDodajOplateCykliczna, &QPushButton::clicked, this, &ChildFeesTab::actDodajCyklicznaExecute);
    connect(btnDodajOplateJednorazowa, &QPushButton::clicked, this,
            &ChildFeesTab::actDodajJednorazowaExecute);
    connect(btnEdytujOplate, &QPushButton::clicked, this, &ChildFeesTab::actEdytujExecute);
    connect(btnUsunOplate, &QPushButton::clicked, this, &ChildFeesTab::actUsunExecute);
    // Activating a row takes the same path as the edit button, including its rights check.
    connect(m_grid, &Grid::rowActivated, this, [this] { actEdytujExecute(); });
    connect(m_grid, &Grid::currentRowChanged, this, [this] { updateActions(); });
    // The month, year and kind controls also reload while their checkbox is off; the filter then
    // simply leaves their value out.
    for (QCheckBox *c : {cbOplatyWMiesiacu, cbOplatyRodzaj})
        connect(c, &QCheckBox::toggled, this, [this] { reload(); });
    for (QComboBox *c : {cbxOplatyMiesiac, cbxOplatyRodzaj})
        connect(c, &QComboBox::currentIndexChanged, this, [this] { reload(); });
    connect(seOplatyRok, &QSpinBox::valueChanged, this, [this] { reload(); });
    // Sets the initial state of the edit and delete buttons, before the first row change can do
    // so.
    updateActions();
}

void ChildFeesTab::loadDefaults()
{
    // The month filter shows the settlement month.
    IConfiguration &konfiguracja = session().settings();
    // Without the blockers, setting the month and then the year would each start a reload, the
    // first one with a half-set pair.
    const QSignalBlocker miesiac(cbxOplatyMiesiac);
    const QSignalBlocker rok(seOplatyRok);
    // The box counts from 0 and months from 1, so September (9) becomes index 8. A stored month
    // outside the range is clamped: 0 gives January, 13 gives December.
    cbxOplatyMiesiac->setCurrentIndex(qBound(1, konfiguracja.BiezacyMiesiac(), 12) - 1);
    seOplatyRok->setValue(konfiguracja.BiezacyRok());
}

void ChildFeesTab::reload()
{
    // The selected key is taken before the records are replaced, because row numbers may mean
    // other fees afterwards.
    reloadAndLocate(m_model->keyOfRow(m_grid->currentSourceRow()));
}

// Reads the list again and selects the fee with the given key, if the current filter still lets it
// through. A fee just saved for another month can therefore be missing from the grid.
void ChildFeesTab::reloadAndLocate(int key)
{
    ChildFeeFilter filtr;
    // An unchecked box leaves its member at the default of ChildFeeFilter. The index is turned
    // back into a month here: index 8 with year 2024 gives September 2024.
    if (cbOplatyWMiesiacu->isChecked())
        filtr.miesiac = CalculationMonth(seOplatyRok->value(), cbxOplatyMiesiac->currentIndex() + 1);
    if (cbOplatyRodzaj->isChecked())
        filtr.rodzaj = cbxOplatyRodzaj->currentData().value<RodzajOplaty>();
    QList<ChildFeeRecord> oplaty;
    try {
        Transaction().startIfNeeded();
        // A child not saved yet has no key, so nothing is queried and the grid shows its empty
        // text.
        if (IdDziecka() > 0)
            oplaty = ChildFeeRepository(Transaction()).list(IdDziecka(), filtr);
    } catch (const fdb::DbError &e) {
        Messages::info(e.message());
    }
    // On a failed read the tab shows nothing rather than another child's fees.
    m_model->setRecords(oplaty);
    const int row = m_model->rowOfKey(key);
    if (row >= 0)
        m_grid->setCurrentSourceRow(row);
    // Called explicitly because replacing the records need not produce a row change signal, for
    // example when the list ends up empty.
    updateActions();
}

void ChildFeesTab::updateActions()
{
    // Stored fees have keys above 0, so a key above 0 means that a real row is selected.
    const bool wiersz = m_model->keyOfRow(m_grid->currentSourceRow()) > 0;
    btnEdytujOplate->setEnabled(wiersz);
    btnUsunOplate->setEnabled(wiersz);
}

// Only adding saves the child first: a fee listed belongs to a saved child, and a save would
// commit the window's earlier changes that "Anuluj" must still be able to undo.
void ChildFeesTab::actDodajCyklicznaExecute()
{
    if (prepare(TRights::ur_KartotekaDzieci_WlasneOplatyDodawanieOplatyCyklicznej,
                TRights::ur_KartotekaDzieci_ObceOplatyDodawanieOplatyCyklicznej, ZapiszDziecko))
        add(false);
}

void ChildFeesTab::actDodajJednorazowaExecute()
{
    if (prepare(TRights::ur_KartotekaDzieci_WlasneDodawanieOplatyJednorazowej,
                TRights::ur_KartotekaDzieci_ObceDodawanieOplatyJednorazowej, ZapiszDziecko))
        add(true);
}

void ChildFeesTab::add(bool jednorazowa)
{
    // The default record stands for a new fee; the one-time setting is applied to the window
    // through the callback.
    edit(ChildFeeRecord(),
         [jednorazowa](T_frmKartotekaDzieciDodajOplate &okno) { okno.setOplataJednorazowa(jednorazowa); });
}

void ChildFeesTab::edit(const ChildFeeRecord &oplata,
                        const std::function<void(T_frmKartotekaDzieciDodajOplate &)> &setUp)
{
    T_frmKartotekaDzieciDodajOplate okno(session(), Transaction(), this);
    if (!okno.Load())
        return;
    // The callback runs after the window has loaded and before it receives the child and the fee.
    // Keep that order, since the fee is filled in on a window already set up as recurring or
    // one-time.
    if (setUp)
        setUp(okno);
    okno.edytujOplateDziecka(IdDziecka(), oplata);
    // A key comes back when the editor wrote something; otherwise the grid is left as it was.
    if (const std::optional<int> key = runEditor(okno))
        reloadAndLocate(*key);
}

void ChildFeesTab::actEdytujExecute()
{
    const int key = m_model->keyOfRow(m_grid->currentSourceRow());
    // The key is tested first, so with no row selected prepare() is not called and the operator
    // gets no rights message.
    if (key <= 0
        || !prepare(TRights::ur_KartotekaDzieci_WlasneEdycjaOplaty,
                    TRights::ur_KartotekaDzieci_ObceEdycjaOplaty))
        return;
    std::optional<ChildFeeRecord> oplata;
    // The fee is read again from the database rather than taken from the grid, so the window
    // starts from the stored values. A failed read shows the message and ends the command.
    if (!readShowingFailure(QStringLiteral("Nie udało się odczytać opłaty."),
                            [&] { oplata = ChildFeeRepository(Transaction()).load(key); }))
        return;
    // No record means the fee has gone since the list was read, so the list is refreshed instead
    // of opening the window.
    if (oplata)
        edit(*oplata, {});
    else
        reload();
}

void ChildFeesTab::actUsunExecute()
{
    const int key = m_model->keyOfRow(m_grid->currentSourceRow());
    if (key <= 0
        || !prepare(TRights::ur_KartotekaDzieci_WlasneUsuwanieOplaty,
                    TRights::ur_KartotekaDzieci_ObceUsuwanieOplaty))
        return;
    // The listed record is enough here, as it supplies the symbol and dates for the question; the
    // deletion itself goes by key.
    const std::optional<ChildFeeRecord> r = m_model->recordOfKey(key);
    if (!r)
        return;
    // The caption is set on the shared message service and stays until replaced, so it is cleared
    // right after the question, before the answer is examined.
    messageBoxes().setCaptionOverride(QStringLiteral("Usuwanie opłaty"));
    const int odpowiedz = messageBoxes().ShowMessageDialog(
        QStringLiteral("Opłata \"%1\" od %2 do %3 zostanie usunięta.\r\n\r\nNa pewno kontynuować?")
            .arg(r->symbolTypu, r->uczeszczaOd.date().toString(QStringLiteral("dd.MM.yyyy")),
                 r->uczeszczaDo.date().toString(QStringLiteral("dd.MM.yyyy"))),
        MsgDlgType::mtConfirmation, {mbYes, mbNo});
    messageBoxes().setCaptionOverride(QString());
    if (odpowiedz != mrYes)
        return;
    // The reload follows a successful deletion and asks for key 0, since the deleted row can no
    // longer be selected. After a refusal the grid and its selection stay untouched.
    if (writeShowingRefusal([&] { ChildFeeRepository(Transaction()).remove(key); }))
        reloadAndLocate(0);
}

void registerChildFeesTab()
{
    // The child window receives a factory rather than a tab, so each call builds a new page bound
    // to the session and transaction it is given.
    registerChildWindowTab(
        QStringLiteral("Opłaty"),
        [](FacilitySession &session, fdb::Transaction &tr, ChildWindowTab::SaveFirst saveFirst,
           QWidget *parent) { return new ChildFeesTab(session, tr, std::move(saveFirst), parent); });
}
