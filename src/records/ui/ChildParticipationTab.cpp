/*
 * Shows the periods a child spends in groups and runs the commands that admit, edit, transfer,
 * discharge and delete them. A command checks the rights and that the child is saved, opens its
 * dialog or question, writes, and then refills the grid with the affected period as the current
 * row. Commands on an existing period read it again from the database by the key of the current
 * row, not from the grid's copy. The refill always takes the child and the date filter from the
 * tab's present state, so nothing else has to be passed along.
 */
#include "ChildParticipationTab.h"

#include "T_frmKartotekaDzieciGrupa.h"
#include "T_frmKartotekaDzieciZmianaGrupy.h"
#include "core/Messages.h"
#include "core/db/DbError.h"
#include "core/db/Transaction.h"
#include "core/facility/FacilitySession.h"
#include "core/settings/TKonfiguracja.h"
#include "records/participation/RokSzkolny.h"
#include "ui/grid/Grid.h"
#include "ui/messages/MessageBoxService.h"
#include "ui/records/UserWrite.h"

#include <QCheckBox>
#include <QDateEdit>
#include <QHBoxLayout>
#include <QPushButton>
#include <QVBoxLayout>

namespace {

// Builds a narrow column for a yes/no field. The member pointer is captured by value, so one
// function serves the three meal columns; the cell value is 1 or 0.
RecordColumn<ParticipationRecord> flag(const QString &name, const QString &caption,
                                       bool ParticipationRecord::*field)
{
    return {name, caption, GridColumnKind::Flag, 28,
            [field](const ParticipationRecord &r) { return r.*field ? 1 : 0; }};
}

} // namespace

// Builds the model, the grid, the filter and the command buttons, and connects them. No records
// are read here: the grid is filled by the first reload, and the filter's date is set in
// loadDefaults(). IDDZIECIGRUPY is the model's row key, which the reloads use to find a period
// again.
ChildParticipationTab::ChildParticipationTab(FacilitySession &session, fdb::Transaction &tr,
                                             SaveFirst saveFirst, QWidget *parent)
    : ChildWindowTab(session, tr, std::move(saveFirst), parent),
      m_model(new RecordTableModel<ParticipationRecord>(
          {{QStringLiteral("NAZWAGRUPY"), QStringLiteral("Grupa"), GridColumnKind::Text, 170,
            &ParticipationRecord::nazwaGrupy},
           {QStringLiteral("UCZESTNICZYOD"), QStringLiteral("Od"), GridColumnKind::Date, 85,
            &ParticipationRecord::uczestniczyOd},
           {QStringLiteral("UCZESTNICZYDO"), QStringLiteral("Do"), GridColumnKind::Date, 85,
            &ParticipationRecord::uczestniczyDo},
           {QStringLiteral("KWALIFIKACJAGODZIN"), QStringLiteral("godz."), GridColumnKind::Integer, 45,
            &ParticipationRecord::kwalifikacjaGodzin},
           flag(QStringLiteral("KWALIFIKACJASNIADANIE"), QStringLiteral("ś"),
                &ParticipationRecord::kwalifikacjaSniadanie),
           flag(QStringLiteral("KWALIFIKACJAOBIAD"), QStringLiteral("o"),
                &ParticipationRecord::kwalifikacjaObiad),
           flag(QStringLiteral("KWALIFIKACJAPODWIECZOREK"), QStringLiteral("p"),
                &ParticipationRecord::kwalifikacjaPodwieczorek)},
          {QStringLiteral("IDDZIECIGRUPY"), &ParticipationRecord::idDzieciGrupy}, this))
{
    setObjectName(QStringLiteral("tabUczestnictwo"));
    m_model->setOrder({QStringLiteral("UCZESTNICZYOD")});

    cbPokazTylkoGrupe = new QCheckBox(
        QStringLiteral("Pokaż tylko grupę do której dziecko uczęszczało w dniu"), this);
    cbPokazTylkoGrupe->setObjectName(QStringLiteral("cbPokazTylkoGrupe"));
    deNaDzien = new QDateEdit(this);
    deNaDzien->setObjectName(QStringLiteral("deNaDzien"));
    deNaDzien->setCalendarPopup(true);
    deNaDzien->setDisplayFormat(QStringLiteral("dd.MM.yyyy"));
    deNaDzien->setMinimumWidth(120);

    m_grid = new Grid(this);
    m_grid->setObjectName(QStringLiteral("grdUczestnictwo"));
    m_grid->setModel(m_model);
    m_grid->setEmptyText(QStringLiteral("<Dziecko nie jest przypisane do żadnej grupy>"));
    // Turns column names into indexes, so the bands stay over the right columns if the model's
    // column order is changed. The names must match those given to the model above.
    const auto kolumny = [this](const QStringList &nazwy) {
        QList<int> c;
        for (const QString &n : nazwy)
            c << m_model->columnIndex(n);
        return c;
    };
    m_grid->setColumnBand(QStringLiteral("Uczęszcza"),
                          kolumny({QStringLiteral("UCZESTNICZYOD"), QStringLiteral("UCZESTNICZYDO")}));
    m_grid->setColumnBand(
        QStringLiteral("Kwalifikacja"),
        kolumny({QStringLiteral("KWALIFIKACJAGODZIN"), QStringLiteral("KWALIFIKACJASNIADANIE"),
                 QStringLiteral("KWALIFIKACJAOBIAD"), QStringLiteral("KWALIFIKACJAPODWIECZOREK")}));

    btnPrzyjmij = commandButton(QStringLiteral("btnPrzyjmij"),
                                QStringLiteral("Przyjmij dziecko do grupy/placówki"));
    btnEdytuj = commandButton(QStringLiteral("btnEdytuj"), QStringLiteral("Edytuj uczestnictwo w grupie"));
    btnPrzenies = commandButton(QStringLiteral("btnPrzenies"),
                                QStringLiteral("Przenieś dziecko do innej grupy"));
    btnWypisz = commandButton(QStringLiteral("btnWypisz"), QStringLiteral("Wypisz dziecko z grupy/placówki"));
    btnUsun = commandButton(QStringLiteral("btnUsun"), QStringLiteral("Usuń dziecko z grupy"));
    btnUsun->setToolTip(
        QStringLiteral("Tylko w przypadku pomyłki; gdy dziecko przestaje chodzić do placówki, "
                       "użyj przycisku \"Wypisz dziecko z grupy/placówki\""));
    connect(btnPrzyjmij, &QPushButton::clicked, this, &ChildParticipationTab::actPrzyjmijExecute);
    connect(btnEdytuj, &QPushButton::clicked, this, &ChildParticipationTab::actEdytujExecute);
    connect(btnPrzenies, &QPushButton::clicked, this, &ChildParticipationTab::actPrzeniesExecute);
    connect(btnWypisz, &QPushButton::clicked, this, &ChildParticipationTab::actWypiszExecute);
    connect(btnUsun, &QPushButton::clicked, this, &ChildParticipationTab::actUsunExecute);
    // Activating a row takes the same path as the edit button, including the check of the rights.
    connect(m_grid, &Grid::rowActivated, this, [this] { actEdytujExecute(); });
    connect(m_grid, &Grid::currentRowChanged, this, [this] { updateActions(); });
    connect(cbPokazTylkoGrupe, &QCheckBox::toggled, this, [this] { reload(); });
    // The date matters to the query only while the filter is ticked, so changing it otherwise does
    // not read the database.
    connect(deNaDzien, &QDateEdit::dateChanged, this, [this] {
        if (cbPokazTylkoGrupe->isChecked())
            reload();
    });

    auto *filtr = new QHBoxLayout;
    filtr->addWidget(cbPokazTylkoGrupe);
    filtr->addWidget(deNaDzien);
    filtr->addStretch(1);

    auto *polecenia = new QVBoxLayout;
    polecenia->setSpacing(6);
    for (QPushButton *b : {btnPrzyjmij, btnEdytuj, btnPrzenies, btnWypisz})
        polecenia->addWidget(b);
    // The gap sets deletion, meant for mistakes only, apart from the ordinary commands.
    polecenia->addSpacing(12);
    polecenia->addWidget(btnUsun);
    polecenia->addStretch(1);

    auto *srodek = new QHBoxLayout;
    srodek->setSpacing(8);
    srodek->addWidget(m_grid, 1);
    srodek->addLayout(polecenia);

    auto *layout = new QVBoxLayout(this);
    layout->setContentsMargins(8, 8, 8, 8);
    layout->setSpacing(6);
    layout->addLayout(filtr);
    layout->addLayout(srodek, 1);
    // Sets the buttons' first state, before any row change has been signalled.
    updateActions();
}

// Presets the filter's date without refilling the grid, so the caller has to reload afterwards for
// a ticked filter to follow it.
void ChildParticipationTab::loadDefaults()
{
    // The first day of the settlement month.
    IConfiguration &ustawienia = session().settings();
    // Without the blocker, setting the date would fire dateChanged and, with the filter ticked,
    // start a reload in the middle of the preparation.
    const QSignalBlocker blocker(deNaDzien);
    // The month is forced into 1-12 because QDate would be invalid otherwise: 0 becomes January
    // and 13 becomes December.
    deNaDzien->setDate(QDate(ustawienia.BiezacyRok(), qBound(1, ustawienia.BiezacyMiesiac(), 12), 1));
}

// The current row is remembered by its key, not its number, since the same period may stand in
// another row after the refill. The key is read before the records are replaced.
void ChildParticipationTab::reload()
{
    reloadAndLocate(m_model->keyOfRow(m_grid->currentSourceRow()));
}

// Fills the grid anew and makes the period with the given key current. A key that is not in the
// new list, for example one the date filter leaves out, selects nothing and is no error. A child
// without a key yet gives an empty list without a query.
void ChildParticipationTab::reloadAndLocate(int key)
{
    QList<ParticipationRecord> okresy;
    if (IdDziecka() > 0) {
        try {
            // No date means all the child's periods; a date narrows the list to the group attended
            // on that day.
            const std::optional<QDate> naDzien = cbPokazTylkoGrupe->isChecked()
                ? std::optional<QDate>(deNaDzien->date())
                : std::nullopt;
            okresy = ParticipationRepository(Transaction()).list(IdDziecka(), naDzien);
        } catch (const fdb::DbError &e) {
            Messages::info(e.message());
        }
    }
    // On a failed read the tab shows nothing rather than another child's periods.
    m_model->setRecords(okresy);
    const int row = m_model->rowOfKey(key);
    if (row >= 0)
        m_grid->setCurrentSourceRow(row);
    // Called whether or not the row was found, so the buttons match the refilled grid.
    updateActions();
}

// Admission is left out on purpose of this list, as it needs no current row: a child without any
// period can still be admitted.
void ChildParticipationTab::updateActions()
{
    const bool wiersz = m_grid->currentSourceRow() >= 0;
    for (QPushButton *b : {btnEdytuj, btnPrzenies, btnWypisz, btnUsun})
        b->setEnabled(wiersz);
}

// Reads the current period afresh, so a dialog starts from what is stored now. An empty result
// means there is no current row, the read failed (the message has then been shown), or load()
// returned nothing; the callers simply stop.
std::optional<ParticipationRecord> ChildParticipationTab::currentRecord()
{
    const int key = m_model->keyOfRow(m_grid->currentSourceRow());
    if (key <= 0)
        return std::nullopt;
    try {
        return ParticipationRepository(Transaction()).load(key);
    } catch (const fdb::DbError &e) {
        Messages::info(e.message());
        return std::nullopt;
    }
}

// Admission differs from the other commands in that it starts without a stored period: the
// repository proposes one, the dialog lets the user change it, and the key the editor returns
// becomes the current row.
void ChildParticipationTab::actPrzyjmijExecute()
{
    // The next period follows the group of the row the user stands on.
    const int row = m_grid->currentSourceRow();
    // Group 0 stands for no current row, so there is no group to follow.
    const int grupa = row >= 0 ? m_model->record(row).idGrupy : 0;
    if (!prepare(TRights::ur_KartotekaDzieci_WlasneUczeszczaniePrzyjecieDoGrupyPlacowki,
                 TRights::ur_KartotekaDzieci_ObceUczeszczaniePrzyjecieDoGrupyPlacowki,
                 QStringLiteral("Aby przypisać dziecko do grupy, należy zapisać dane dziecka.")))
        return;
    ParticipationRecord r;
    try {
        // The child's key is read only after prepare() has agreed. The proposed range is the whole
        // school year of the settlement month: with a year from September to June, March 2024
        // gives 1 September 2023 to 30 June 2024.
        r = ParticipationRepository(Transaction())
                .admissionDefaults(IdDziecka(), grupa,
                                   rokSzkolnyMiesiacaRozliczeniowego(session().settings()));
    } catch (const fdb::DbError &e) {
        Messages::info(e.message());
        return;
    }
    T_frmKartotekaDzieciGrupa dialog(session(), Transaction(), r, this);
    dialog.ZablokujWyborDziecka(childName());
    // An empty result means nothing was saved, so the grid is left as it is.
    const std::optional<int> zapisany = runEditor(dialog);
    if (!zapisany)
        return;
    // Listeners are told only when the dialog reports that it set up a journal, not after each
    // admission.
    if (dialog.dziennikZalozony())
        Q_EMIT journalChanged();
    reloadAndLocate(*zapisany);
}

// Reached from the button and from row activation. Editing keeps the period's key, so the same key
// finds the row again even if new dates move it within the order.
void ChildParticipationTab::actEdytujExecute()
{
    if (m_grid->currentSourceRow() < 0)
        return;
    if (!prepare(TRights::ur_KartotekaDzieci_WlasneEdycjaUczestnictwaWGrupie,
                 TRights::ur_KartotekaDzieci_ObceEdycjaUczestnictwaWGrupie,
                 QStringLiteral("Aby edytować okres uczęszczania dziecka, należy zapisać dane dziecka.")))
        return;
    const auto r = currentRecord();
    if (!r)
        return;
    T_frmKartotekaDzieciGrupa dialog(session(), Transaction(), *r, this);
    dialog.ZablokujWyborDziecka(childName());
    if (runEditor(dialog))
        reloadAndLocate(r->idDzieciGrupy);
}

void ChildParticipationTab::actPrzeniesExecute()
{
    endPeriod(false);
}

void ChildParticipationTab::actWypiszExecute()
{
    endPeriod(true);
}

// Carries out both ways of ending a period: true discharges the child, false moves the child to
// another group. They share the row check, the dialog and the write, and differ in the rights
// asked for, the dialog's setup and the repository call.
void ChildParticipationTab::endPeriod(bool wypisanie)
{
    if (m_grid->currentSourceRow() < 0)
        return;
    // The rights and the text about saving the child first belong to the chosen command, so the
    // pairs must not be mixed.
    const bool wolno = wypisanie
        ? prepare(TRights::ur_KartotekaDzieci_WlasneWypisanieZGrupyPlacowki,
                  TRights::ur_KartotekaDzieci_ObceWypisanieZGrupyPlacowki,
                  QStringLiteral("Aby wypisać dziecko z placówki, należy zapisać dane dziecka."))
        : prepare(TRights::ur_KartotekaDzieci_WlasneUczeszczaniePrzeniesienieDoInnejGrupy,
                  TRights::ur_KartotekaDzieci_ObceUczeszczaniePrzeniesienieDoInnejGrupy,
                  QStringLiteral("Aby przenieść dziecko do innej grupy, należy zapisać dane dziecka."));
    if (!wolno)
        return;
    const auto r = currentRecord();
    if (!r)
        return;
    T_frmKartotekaDzieciZmianaGrupy dialog(session(), this);
    // The dialog receives the period's own group and its first and last day as the limits for the
    // end date.
    dialog.setIdBiezacejGrupy(r->idGrupy);
    dialog.setMinimalnaData(r->uczestniczyOd);
    dialog.setMaksymalnaData(r->uczestniczyDo);
    if (wypisanie) {
        dialog.UstawKontrolkiDoWypisaniaDziecka();
        dialog.ZakanczanieUczestnictwa();
    }
    if (dialog.ShowModal() != QDialog::Accepted)
        return;
    // Both periods of a transfer, or the discharge, stand or fall together.
    int biezacy = r->idDzieciGrupy;
    // The dialog's values are read inside the write, while the dialog still exists. If the
    // repository throws, commit() is not reached, and a refused write leaves the grid and its
    // current row alone.
    const bool zapisano = writeShowingRefusal([&] {
        fdb::TransactionGuard zapis(Transaction());
        ParticipationRepository repo(Transaction());
        // A discharge keeps the period's own key as the one to locate; a transfer replaces it with
        // the key transfer() returns.
        if (wypisanie)
            repo.discharge(r->idDzieciGrupy, dialog.dataZakonczenia(), dialog.przyczyna());
        else
            biezacy = repo.transfer(r->idDzieciGrupy, dialog.dataZakonczenia(), dialog.IdGrupy(),
                                    dialog.przyczyna());
        zapis.commit();
    });
    if (zapisano)
        reloadAndLocate(biezacy);
}

// Deletes the period itself instead of ending it, which is why the question points to the
// discharge and transfer commands first.
void ChildParticipationTab::actUsunExecute()
{
    if (m_grid->currentSourceRow() < 0)
        return;
    if (!prepare(TRights::ur_KartotekaDzieci_WlasneUsuniecieZGrupy,
                 TRights::ur_KartotekaDzieci_ObceUsuniecieZGrupy,
                 QStringLiteral("Aby usunąć dziecko z grupy, należy zapisać dane dziecka.")))
        return;
    const auto r = currentRecord();
    if (!r)
        return;
    // The caption is a setting of the message box service, not of this one question. It has to be
    // cleared right after the answer and before the early return, or later boxes would carry this
    // title.
    messageBoxes().setCaptionOverride(QStringLiteral("Usunięcie dziecka z grupy"));
    const int odpowiedz = messageBoxes().ShowMessageDialog(
        QStringLiteral(
            "Na pewno usunąć dziecko z tej grupy?\r\n\r\nUwaga!\r\n1. Nie usuwaj dziecka z grupy, gdy "
            "przestaje chodzić do placówki! (użyj wtedy przycisku \"Wypisz dziecko z grupy/placówki\")"
            "\r\n2. Nie usuwaj dziecka z grupy, gdy zostało przeniesione do innej grupy (użyj wtedy "
            "przycisku \"Przenieś dziecko do innej grupy\")\r\n\r\nUsuń dziecko z grupy tylko w "
            "przypadku pomyłki."),
        MsgDlgType::mtWarning, {mbYes, mbNo});
    messageBoxes().setCaptionOverride(QString());
    // Any answer other than Yes leaves the period in place.
    if (odpowiedz != mrYes)
        return;
    // The deleted key is no longer in the list, so the reload gets 0 and looks for no particular
    // period.
    if (writeShowingRefusal([&] { ParticipationRepository(Transaction()).remove(r->idDzieciGrupy); }))
        reloadAndLocate(0);
}
