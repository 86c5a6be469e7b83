/*
 * Lists how advances were issued, either for one payment or out of one advance, and lets the
 * operator delete an issue. SetIdWplaty() or SetIdZaliczki() picks the view and, through pokaz(),
 * sets the heading, the visible columns and the rows. Reads and deletes go through tr(), which is
 * the opener's transaction when one was lent and otherwise one of the window's own. A delete made
 * in a lent transaction waits for the opener's commit; one made in the window's own is committed
 * by done().
 */
#include "T_frmZuzyteZaliczki.h"

#include "FinanceUi.h"
#include "core/db/Transaction.h"
#include "core/facility/FacilitySession.h"
#include "ui/grid/Grid.h"
#include "ui/records/UserWrite.h"

#include <QHBoxLayout>
#include <QKeySequence>
#include <QLabel>
#include <QPushButton>
#include <QVBoxLayout>

namespace {

// The values are positions in the model's column list, so both must keep the same order; pokaz(),
// the band and the summary address columns by them.
enum Kolumna {
    Rozdysponowania,
    Przyjecia,
    Cel,
    Opis,
    Kwota
};

// Wraps the Money value in a QVariant for its column, which takes this function where the others
// take a member.
QVariant kwota(const AdvanceIssueRecord &r)
{
    return QVariant::fromValue(r.kwota);
}

} // namespace

T_frmZuzyteZaliczki::T_frmZuzyteZaliczki(FacilitySession &session, QWidget *owner)
    : TfrmBaseForm(owner), m_session(session),
      m_model(new RecordTableModel<AdvanceIssueRecord>(
          {{QStringLiteral("DATA_ROZDYSPONOWANIA"), QStringLiteral("rozdysponowania"), GridColumnKind::Date,
            130, &AdvanceIssueRecord::dataRozdysponowania},
           {QStringLiteral("DATA_PRZYJECIA"), QStringLiteral("przyjęcia"), GridColumnKind::Date, 130,
            &AdvanceIssueRecord::dataPrzyjecia},
           {QStringLiteral("CEL_ZALICZKI"), QStringLiteral("Cel zaliczki"), GridColumnKind::Text, 220,
            &AdvanceIssueRecord::cel},
           {QStringLiteral("OPIS"), QStringLiteral("Opis"), GridColumnKind::Text, 220,
            &AdvanceIssueRecord::opis},
           {QStringLiteral("KWOTA"), QStringLiteral("Kwota"), GridColumnKind::Money, 100, kwota}},
          {QStringLiteral("IDZALICZKIWYDANIA"), &AdvanceIssueRecord::idWydania}, this))
{
    setObjectName(QStringLiteral("frmZuzyteZaliczki"));
    setWindowTitle(QStringLiteral("Rozdysponowane zaliczki"));
    lblNaglowek = new QLabel(this);
    lblNaglowek->setObjectName(QStringLiteral("lblNaglowek"));
    lblOpis = new QLabel(this);
    lblOpis->setObjectName(QStringLiteral("lblOpis"));
    lblOpis->setWordWrap(true);
    m_grid = new Grid(this);
    m_grid->setObjectName(QStringLiteral("grdZuzyteZaliczki"));
    m_grid->setModel(m_model);
    m_grid->setColumnBand(QStringLiteral("Data"), {Rozdysponowania, Przyjecia});
    m_grid->setSummary(Kwota, GridSummaryKind::Sum, QStringLiteral("%1 zł"));
    m_grid->setEmptyText(QStringLiteral("<Brak rozdysponowań>"));
    btnUsun = new QPushButton(QStringLiteral("U&suń"), this);
    btnUsun->setObjectName(QStringLiteral("btnUsun"));
    btnUsun->setShortcut(QKeySequence(Qt::CTRL | Qt::Key_Delete));
    btnOK = new QPushButton(QStringLiteral("&OK"), this);
    btnOK->setObjectName(QStringLiteral("btnOK"));

    auto *naglowek = new QHBoxLayout;
    naglowek->addWidget(lblNaglowek);
    naglowek->addWidget(lblOpis, 1);
    auto *przyciski = new QHBoxLayout;
    przyciski->addWidget(btnUsun);
    przyciski->addStretch(1);
    przyciski->addWidget(btnOK);
    auto *layout = new QVBoxLayout(this);
    layout->setContentsMargins(12, 12, 12, 12);
    layout->addLayout(naglowek);
    layout->addWidget(m_grid, 1);
    layout->addLayout(przyciski);
    connect(btnUsun, &QPushButton::clicked, this, &T_frmZuzyteZaliczki::actUsunExecute);
    connect(btnOK, &QPushButton::clicked, this, &QDialog::accept);
    // A key above 0 means a real row is selected; an empty grid leaves the button off.
    connect(m_grid, &Grid::currentRowChanged, this,
            [this] { btnUsun->setEnabled(m_model->keyOfRow(m_grid->currentSourceRow()) > 0); });
    resize(720, 360);
}

T_frmZuzyteZaliczki::~T_frmZuzyteZaliczki() = default;

// The window's own transaction is created on first need and then reused, so reads and deletes
// share it.
fdb::Transaction &T_frmZuzyteZaliczki::tr()
{
    if (m_borrowed)
        return *m_borrowed;
    if (!m_own)
        m_own = std::make_unique<fdb::Transaction>(m_session.database());
    return *m_own;
}

// The other id is reset to 0 because reload() chooses its query by m_idWplaty being above 0; a
// leftover value would show the wrong list.
void T_frmZuzyteZaliczki::SetIdWplaty(int aIdWplaty, const QString &aOpis, const QDate &aDataWplaty)
{
    m_idWplaty = aIdWplaty;
    m_idZaliczki = 0;
    // A payment's issues show the advances they came from.
    pokaz(QStringLiteral("Wpłata z dnia: "), aDataWplaty, aOpis, {Przyjecia, Cel});
}

void T_frmZuzyteZaliczki::SetIdZaliczki(int aIdZaliczki, const QString &aCel, const QDate &aDataZaliczki)
{
    m_idZaliczki = aIdZaliczki;
    m_idWplaty = 0;
    // An advance's issues show what they paid.
    pokaz(QStringLiteral("Zaliczka z dnia: "), aDataZaliczki, aCel, {Rozdysponowania, Opis});
}

void T_frmZuzyteZaliczki::pokaz(const QString &naglowek, const QDate &data, const QString &opis,
                                const QList<int> &kolumny)
{
    lblNaglowek->setText(naglowek + data.toString(QStringLiteral("dd.MM.yyyy")));
    lblOpis->setText(opis);
    // Kwota is not in this list, so the amount column stays visible in both views.
    for (const int k : {int(Rozdysponowania), int(Przyjecia), int(Cel), int(Opis)})
        m_grid->setColumnVisible(k, kolumny.contains(k));
    reload();
}

void T_frmZuzyteZaliczki::reload()
{
    QList<AdvanceIssueRecord> wydania;
    readShowingFailure(QStringLiteral("Nie udało się odczytać rozdysponowań zaliczek."), [&] {
        AdvanceRepository repo(tr());
        wydania = m_idWplaty > 0 ? repo.issuesOfEntry(m_idWplaty) : repo.issuesOfAdvance(m_idZaliczki);
    });
    // A failed read leaves the list empty, so rows of the previous view do not linger under the
    // new heading.
    m_model->setRecords(wydania);
    if (!wydania.isEmpty())
        m_grid->setCurrentSourceRow(0);
    // Set directly too, so the button is right even if the current row did not change.
    btnUsun->setEnabled(m_model->keyOfRow(m_grid->currentSourceRow()) > 0);
}

void T_frmZuzyteZaliczki::actUsunExecute()
{
    const int key = m_model->keyOfRow(m_grid->currentSourceRow());
    if (key <= 0)
        return;
    const QString pytanie = QStringLiteral(
        "Wybrane rozdysponowanie zaliczki zostanie usunięte.\r\n"
        "Kwota rozdysponowanej zaliczki powróci teraz na konto opiekuna do salda nierozdysponowanych "
        "zaliczek,\r\na kwota wpłaty zostanie zmniejszona.\r\n"
        "Jeśli kwota wpłaty spadnie do zera, wpłata zostanie usunięta.\r\n\r\nNa pewno kontynuować?");
    if (!askYesNo(QStringLiteral("Usuwanie rozdysponowania zaliczki"), pytanie))
        return;
    fdb::Transaction &t = tr();
    // Has to come before the guard, because a savepoint can be set only inside a running
    // transaction.
    t.startIfNeeded();
    // Under a savepoint: a refusal leaves the opener's transaction as it was.
    fdb::TransactionGuard praca(t);
    const bool usunieto = writeShowingRefusal([&] {
        AdvanceRepository(t).removeIssue(key, m_session.currentOperator());
        // Reached only if the removal did not throw; otherwise the guard is left uncommitted and
        // the removal does not stand.
        praca.commit();
    });
    // Stays set once something was deleted; a later refusal does not clear it.
    if (usunieto)
        m_zmieniono = true;
    reload();
}

// QDialog's accept() and reject() both end in done(), so the commit covers both ways of closing; a
// borrowed transaction is left to its owner.
void T_frmZuzyteZaliczki::done(int result)
{
    // What was deleted stands: the window's own transaction is committed when it closes.
    if (m_own && m_own->isActive())
        writeShowingRefusal([this] { m_own->commit(); });
    TfrmBaseForm::done(result);
}
