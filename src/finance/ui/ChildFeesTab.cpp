#include "ChildFeesTab.h"

#include "T_frmKartotekaDzieciDodajOplate.h"
#include "core/Messages.h"
#include "core/db/DbError.h"
#include "core/db/RecordErrors.h"
#include "core/db/Transaction.h"
#include "core/facility/FacilitySession.h"
#include "core/settings/TKonfiguracja.h"
#include "core/users/TUzytkownik.h"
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
const QString ZapiszDziecko = QStringLiteral("Aby przypisać dziecku opłaty, należy zapisać dane dziecka.");
} // namespace

ChildFeeTableModel::ChildFeeTableModel(QObject *parent)
    : RecordTableModel<ChildFeeRecord>(
        {TGridColumn(QStringLiteral("SYMBOLTYPUOPLATY"), QStringLiteral("Symbol opłaty"),
                     TGridColumnKind::Text, TGridColumnShow::Visible, 180),
         TGridColumn(QStringLiteral("UCZESZCZAOD"), QStringLiteral("Obowiązuje od"), TGridColumnKind::Date),
         TGridColumn(QStringLiteral("UCZESZCZADO"), QStringLiteral("Obowiązuje do"), TGridColumnKind::Date),
         TGridColumn(QStringLiteral("OPLATA"), QStringLiteral("Wysokość opłaty"), TGridColumnKind::Text,
                     TGridColumnShow::Visible, 120),
         TGridColumn(QStringLiteral("ZWROT"), QStringLiteral("Wysokość zwrotu"), TGridColumnKind::Text,
                     TGridColumnShow::Visible, 120),
         TGridColumn(QStringLiteral("PLACZALICZKAMI"), QStringLiteral("Zal."), TGridColumnKind::Flag,
                     TGridColumnShow::Visible, 40),
         TGridColumn(QStringLiteral("IDDZIECIOPLATY"), QStringLiteral("ID"), TGridColumnKind::Integer,
                     TGridColumnShow::Internal)},
        [](const ChildFeeRecord &r) {
            return QVariantList{r.symbolTypu,
                                r.uczeszczaOd.date(),
                                r.uczeszczaDo.date(),
                                ChildFees::tekstOplaty(r),
                                ChildFees::tekstZwrotu(r),
                                r.placZaliczkami,
                                r.idDzieciOplaty};
        },
        [](const ChildFeeRecord &r) { return r.idDzieciOplaty; }, parent)
{ }

ChildFeesTab::ChildFeesTab(FacilitySession &session, fdb::Transaction &tr, SaveFirst saveFirst,
                           QWidget *parent)
    : ChildWindowTab(parent), m_session(session), m_tr(tr), m_saveFirst(std::move(saveFirst)),
      m_model(new ChildFeeTableModel(this))
{
    setObjectName(QStringLiteral("tsOplaty"));
    cbOplatyWMiesiacu = new QCheckBox(QStringLiteral("Pokaż tylko opłaty obowiązujące w miesiącu"), this);
    cbOplatyWMiesiacu->setObjectName(QStringLiteral("cbOplatyWMiesiacu"));
    IConfiguration &konfiguracja = session.settings();
    cbxOplatyMiesiac = makeMonthBox(this, QStringLiteral("cbxOplatyMiesiac"),
                                    qBound(1, konfiguracja.BiezacyMiesiac(), 12));
    seOplatyRok = makeYearBox(this, QStringLiteral("seOplatyRok"), konfiguracja.BiezacyRok());
    cbOplatyRodzaj = new QCheckBox(QStringLiteral("Pokaż tylko"), this);
    cbOplatyRodzaj->setObjectName(QStringLiteral("cbOplatyRodzaj"));
    cbxOplatyRodzaj = new QComboBox(this);
    cbxOplatyRodzaj->setObjectName(QStringLiteral("cbxOplatyRodzaj"));
    cbxOplatyRodzaj->addItem(QStringLiteral("opłaty zwykłe"), QVariant::fromValue(RodzajOplaty::Oplata));
    cbxOplatyRodzaj->addItem(QStringLiteral("posiłki"), QVariant::fromValue(RodzajOplaty::Posilek));

    m_grid = new TGrid(this);
    m_grid->setObjectName(QStringLiteral("grdOplaty"));
    m_grid->setModel(m_model);
    m_grid->setEmptyText(QStringLiteral("<Dziecko nie ma przypisanych opłat>"));

    auto przycisk = [this](const QString &nazwa, const QString &tekst) {
        auto *b = new QPushButton(tekst, this);
        b->setObjectName(nazwa);
        b->setAutoDefault(false);
        return b;
    };
    btnDodajOplateCykliczna = przycisk(QStringLiteral("btnDodajOplateCykliczna"),
                                       QStringLiteral("Dodaj opłatę cykliczną"));
    btnDodajOplateJednorazowa = przycisk(QStringLiteral("btnDodajOplateJednorazowa"),
                                         QStringLiteral("Dodaj opłatę jednorazową"));
    btnEdytujOplate = przycisk(QStringLiteral("btnEdytujOplate"), QStringLiteral("Edytuj opłatę"));
    btnUsunOplate = przycisk(QStringLiteral("btnUsunOplate"), QStringLiteral("Usuń opłatę"));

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
    connect(m_grid, &TGrid::rowActivated, this, [this] { actEdytujExecute(); });
    connect(m_grid, &TGrid::currentRowChanged, this, [this] { updateActions(); });
    for (QCheckBox *c : {cbOplatyWMiesiacu, cbOplatyRodzaj})
        connect(c, &QCheckBox::toggled, this, [this] { Reload(); });
    for (QComboBox *c : {cbxOplatyMiesiac, cbxOplatyRodzaj})
        connect(c, &QComboBox::currentIndexChanged, this, [this] { Reload(); });
    connect(seOplatyRok, &QSpinBox::valueChanged, this, [this] { Reload(); });
    updateActions();
}

void ChildFeesTab::SetChild(int idDziecka, bool ownChild, const QString &)
{
    m_idDziecka = idDziecka;
    m_own = ownChild;
    Reload();
}

void ChildFeesTab::Reload()
{
    reloadAndLocate(m_model->keyOfRow(m_grid->currentSourceRow()));
}

void ChildFeesTab::reloadAndLocate(int key)
{
    ChildFeeFilter filtr;
    if (cbOplatyWMiesiacu->isChecked())
        filtr.miesiac = TMiesiac(seOplatyRok->value(), cbxOplatyMiesiac->currentIndex() + 1);
    if (cbOplatyRodzaj->isChecked())
        filtr.rodzaj = cbxOplatyRodzaj->currentData().value<RodzajOplaty>();
    try {
        m_tr.startIfNeeded();
        m_model->setRecords(m_idDziecka > 0 ? ChildFeeRepository(m_tr).list(m_idDziecka, filtr)
                                            : QList<ChildFeeRecord>());
    } catch (const fdb::DbError &e) {
        Messages::info(e.message());
    }
    const int row = m_model->rowOfKey(key);
    if (row >= 0)
        m_grid->setCurrentSourceRow(row);
    updateActions();
}

void ChildFeesTab::updateActions()
{
    const bool wiersz = m_model->keyOfRow(m_grid->currentSourceRow()) > 0;
    btnEdytujOplate->setEnabled(wiersz);
    btnUsunOplate->setEnabled(wiersz);
}

bool ChildFeesTab::prepare(TRights wlasne, TRights obce, bool saveFirst)
{
    if (!RequireRight(m_session.currentOperator(), m_own ? wlasne : obce))
        return false;
    // Only adding saves the child first: a fee listed belongs to a saved child, and a save would
    // commit the window's earlier changes that "Anuluj" must still be able to undo.
    return (!saveFirst || m_saveFirst(ZapiszDziecko)) && m_idDziecka > 0;
}

void ChildFeesTab::actDodajCyklicznaExecute()
{
    if (prepare(TRights::ur_KartotekaDzieci_WlasneOplatyDodawanieOplatyCyklicznej,
                TRights::ur_KartotekaDzieci_ObceOplatyDodawanieOplatyCyklicznej))
        add(false);
}

void ChildFeesTab::actDodajJednorazowaExecute()
{
    if (prepare(TRights::ur_KartotekaDzieci_WlasneDodawanieOplatyJednorazowej,
                TRights::ur_KartotekaDzieci_ObceDodawanieOplatyJednorazowej))
        add(true);
}

void ChildFeesTab::zapisz(ChildFeeRecord &r)
{
    fdb::TransactionGuard zapis(m_tr);
    ChildFeeRepository(m_tr).save(r);
    zapis.commit();
}

void ChildFeesTab::add(bool jednorazowa)
{
    WriteShowingRefusal([&] {
        T_frmKartotekaDzieciDodajOplate okno(m_session, m_tr, this);
        okno.SetOplataJednorazowa(jednorazowa);
        okno.SetCel(CelOplaty::Dziecku);
        okno.SetIdDziecka(m_idDziecka);
        okno.ZablokujCele(false);
        if (okno.ShowModal() != QDialog::Accepted)
            return;
        ChildFeeRecord r = okno.Oplata();
        r.idDziecka = m_idDziecka;
        zapisz(r);
        reloadAndLocate(r.idDzieciOplaty);
    });
}

void ChildFeesTab::actEdytujExecute()
{
    const int key = m_model->keyOfRow(m_grid->currentSourceRow());
    if (key <= 0
        || !prepare(TRights::ur_KartotekaDzieci_WlasneEdycjaOplaty,
                    TRights::ur_KartotekaDzieci_ObceEdycjaOplaty, false))
        return;
    WriteShowingRefusal([&] {
        const auto stara = ChildFeeRepository(m_tr).load(key);
        if (!stara)
            return;
        T_frmKartotekaDzieciDodajOplate okno(m_session, m_tr, this);
        okno.SetOplata(*stara);
        okno.SetCel(CelOplaty::Dziecku);
        okno.SetIdDziecka(stara->idDziecka);
        okno.ZablokujCele(false);
        if (okno.ShowModal() != QDialog::Accepted)
            return;
        ChildFeeRecord r = okno.Oplata();
        r.idDzieciOplaty = key;
        r.idDziecka = stara->idDziecka;
        zapisz(r);
        reloadAndLocate(key);
    });
}

void ChildFeesTab::actUsunExecute()
{
    const int key = m_model->keyOfRow(m_grid->currentSourceRow());
    if (key <= 0
        || !prepare(TRights::ur_KartotekaDzieci_WlasneUsuwanieOplaty,
                    TRights::ur_KartotekaDzieci_ObceUsuwanieOplaty, false))
        return;
    const int row = m_model->rowOfKey(key);
    if (row < 0)
        return;
    const ChildFeeRecord r = m_model->record(row);
    MessageBoxes().SetCaptionOverride(QStringLiteral("Usuwanie opłaty"));
    const int odpowiedz = MessageBoxes().ShowMessageDialog(
        QStringLiteral("Opłata \"%1\" od %2 do %3 zostanie usunięta.\r\n\r\nNa pewno kontynuować?")
            .arg(r.symbolTypu, r.uczeszczaOd.date().toString(QStringLiteral("dd.MM.yyyy")),
                 r.uczeszczaDo.date().toString(QStringLiteral("dd.MM.yyyy"))),
        TMsgDlgType::mtConfirmation, {mbYes, mbNo});
    MessageBoxes().SetCaptionOverride(QString());
    if (odpowiedz != mrYes)
        return;
    if (WriteShowingRefusal([&] { ChildFeeRepository(m_tr).remove(key); }))
        reloadAndLocate(0);
}

void registerChildFeesTab()
{
    registerChildWindowTab(
        QStringLiteral("Opłaty"),
        [](FacilitySession &session, fdb::Transaction &tr, ChildWindowTab::SaveFirst saveFirst,
           QWidget *parent) { return new ChildFeesTab(session, tr, std::move(saveFirst), parent); });
}
