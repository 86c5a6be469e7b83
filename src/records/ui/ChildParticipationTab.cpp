#include "ChildParticipationTab.h"

#include "T_frmKartotekaDzieciGrupa.h"
#include "T_frmKartotekaDzieciZmianaGrupy.h"
#include "core/Messages.h"
#include "core/db/DbError.h"
#include "core/db/Transaction.h"
#include "core/facility/FacilitySession.h"
#include "core/settings/TKonfiguracja.h"
#include "core/users/TUzytkownik.h"
#include "records/participation/RokSzkolny.h"
#include "ui/grid/Grid.h"
#include "ui/grid/GridView.h"
#include "ui/messages/MessageBoxService.h"
#include "ui/records/UserWrite.h"

#include <QCheckBox>
#include <QDateEdit>
#include <QHBoxLayout>
#include <QHeaderView>
#include <QPushButton>
#include <QVBoxLayout>

namespace {

TGridColumn flag(const QString &name, const QString &caption)
{
    return TGridColumn(name, caption, TGridColumnKind::Flag, TGridColumnShow::Visible, 28);
}

QPushButton *command(QWidget *parent, const QString &name, const QString &caption)
{
    auto *b = new QPushButton(caption, parent);
    b->setObjectName(name);
    b->setAutoDefault(false);
    return b;
}

} // namespace

ParticipationTableModel::ParticipationTableModel(QObject *parent)
    : RecordTableModel<ParticipationRecord>(
        {TGridColumn(QStringLiteral("NAZWAGRUPY"), QStringLiteral("Grupa"), TGridColumnKind::Text,
                     TGridColumnShow::Visible, 170),
         TGridColumn(QStringLiteral("UCZESTNICZYOD"), QStringLiteral("Od"), TGridColumnKind::Date,
                     TGridColumnShow::Visible, 85),
         TGridColumn(QStringLiteral("UCZESTNICZYDO"), QStringLiteral("Do"), TGridColumnKind::Date,
                     TGridColumnShow::Visible, 85),
         TGridColumn(QStringLiteral("KWALIFIKACJAGODZIN"), QStringLiteral("godz."), TGridColumnKind::Integer,
                     TGridColumnShow::Visible, 45),
         flag(QStringLiteral("KWALIFIKACJASNIADANIE"), QStringLiteral("ś")),
         flag(QStringLiteral("KWALIFIKACJAOBIAD"), QStringLiteral("o")),
         flag(QStringLiteral("KWALIFIKACJAPODWIECZOREK"), QStringLiteral("p")),
         TGridColumn(QStringLiteral("IDDZIECIGRUPY"), QStringLiteral("ID"), TGridColumnKind::Integer,
                     TGridColumnShow::Internal)},
        [](const ParticipationRecord &r) {
            return QVariantList{r.nazwaGrupy,
                                r.uczestniczyOd,
                                r.uczestniczyDo,
                                r.kwalifikacjaGodzin,
                                r.kwalifikacjaSniadanie ? 1 : 0,
                                r.kwalifikacjaObiad ? 1 : 0,
                                r.kwalifikacjaPodwieczorek ? 1 : 0,
                                r.idDzieciGrupy};
        },
        [](const ParticipationRecord &r) { return r.idDzieciGrupy; }, parent)
{ }

ChildParticipationTab::ChildParticipationTab(FacilitySession &session, fdb::Transaction &tr,
                                             SaveFirst saveFirst, QWidget *parent)
    : ChildWindowTab(parent), m_session(session), m_tr(tr), m_saveFirst(std::move(saveFirst)),
      m_model(new ParticipationTableModel(this))
{
    setObjectName(QStringLiteral("tabUczestnictwo"));

    cbPokazTylkoGrupe = new QCheckBox(
        QStringLiteral("Pokaż tylko grupę do której dziecko uczęszczało w dniu"), this);
    cbPokazTylkoGrupe->setObjectName(QStringLiteral("cbPokazTylkoGrupe"));
    deNaDzien = new QDateEdit(this);
    deNaDzien->setObjectName(QStringLiteral("deNaDzien"));
    deNaDzien->setCalendarPopup(true);
    deNaDzien->setDisplayFormat(QStringLiteral("dd.MM.yyyy"));
    deNaDzien->setMinimumWidth(120);
    IConfiguration &ustawienia = m_session.settings();
    deNaDzien->setDate(QDate(ustawienia.BiezacyRok(), qBound(1, ustawienia.BiezacyMiesiac(), 12), 1));

    m_grid = new TGrid(this);
    m_grid->setObjectName(QStringLiteral("grdUczestnictwo"));
    m_grid->setModel(m_model);
    m_grid->setEmptyText(QStringLiteral("<Dziecko nie jest przypisane do żadnej grupy>"));
    m_grid->setColumnBand(QStringLiteral("Uczęszcza"),
                          {ParticipationTableModel::UczestniczyOd, ParticipationTableModel::UczestniczyDo});
    m_grid->setColumnBand(
        QStringLiteral("Kwalifikacja"),
        {ParticipationTableModel::KwalifikacjaGodzin, ParticipationTableModel::KwalifikacjaSniadanie,
         ParticipationTableModel::KwalifikacjaObiad, ParticipationTableModel::KwalifikacjaPodwieczorek});

    btnPrzyjmij = command(this, QStringLiteral("btnPrzyjmij"),
                          QStringLiteral("Przyjmij dziecko do grupy/placówki"));
    btnEdytuj = command(this, QStringLiteral("btnEdytuj"), QStringLiteral("Edytuj uczestnictwo w grupie"));
    btnPrzenies = command(this, QStringLiteral("btnPrzenies"),
                          QStringLiteral("Przenieś dziecko do innej grupy"));
    btnWypisz = command(this, QStringLiteral("btnWypisz"), QStringLiteral("Wypisz dziecko z grupy/placówki"));
    btnUsun = command(this, QStringLiteral("btnUsun"), QStringLiteral("Usuń dziecko z grupy"));
    btnUsun->setToolTip(
        QStringLiteral("Tylko w przypadku pomyłki; gdy dziecko przestaje chodzić do placówki, "
                       "użyj przycisku \"Wypisz dziecko z grupy/placówki\""));
    connect(btnPrzyjmij, &QPushButton::clicked, this, &ChildParticipationTab::actPrzyjmijExecute);
    connect(btnEdytuj, &QPushButton::clicked, this, &ChildParticipationTab::actEdytujExecute);
    connect(btnPrzenies, &QPushButton::clicked, this, &ChildParticipationTab::actPrzeniesExecute);
    connect(btnWypisz, &QPushButton::clicked, this, &ChildParticipationTab::actWypiszExecute);
    connect(btnUsun, &QPushButton::clicked, this, &ChildParticipationTab::actUsunExecute);
    connect(m_grid, &TGrid::rowActivated, this, [this] { actEdytujExecute(); });
    connect(m_grid, &TGrid::currentRowChanged, this, [this] { updateActions(); });
    connect(cbPokazTylkoGrupe, &QCheckBox::toggled, this, [this] { Reload(); });
    connect(deNaDzien, &QDateEdit::dateChanged, this, [this] {
        if (cbPokazTylkoGrupe->isChecked())
            Reload();
    });

    auto *filtr = new QHBoxLayout;
    filtr->addWidget(cbPokazTylkoGrupe);
    filtr->addWidget(deNaDzien);
    filtr->addStretch(1);

    auto *lista = new QVBoxLayout;
    lista->setSpacing(0);
    lista->addWidget(m_grid, 1);

    auto *polecenia = new QVBoxLayout;
    polecenia->setSpacing(6);
    for (QPushButton *b : {btnPrzyjmij, btnEdytuj, btnPrzenies, btnWypisz})
        polecenia->addWidget(b);
    polecenia->addSpacing(12);
    polecenia->addWidget(btnUsun);
    polecenia->addStretch(1);

    auto *srodek = new QHBoxLayout;
    srodek->setSpacing(8);
    srodek->addLayout(lista, 1);
    srodek->addLayout(polecenia);

    auto *layout = new QVBoxLayout(this);
    layout->setContentsMargins(8, 8, 8, 8);
    layout->setSpacing(6);
    layout->addLayout(filtr);
    layout->addLayout(srodek, 1);
    updateActions();
}

void ChildParticipationTab::SetChild(int idDziecka, bool ownChild, const QString &displayName)
{
    m_idDziecka = idDziecka;
    m_own = ownChild;
    m_displayName = displayName;
}

void ChildParticipationTab::Reload()
{
    const int key = m_model->keyOfRow(m_grid->currentSourceRow());
    reloadAndLocate(key);
}

void ChildParticipationTab::reloadAndLocate(int key)
{
    QList<ParticipationRecord> okresy;
    if (m_idDziecka > 0) {
        try {
            const std::optional<QDate> naDzien = cbPokazTylkoGrupe->isChecked()
                ? std::optional<QDate>(deNaDzien->date())
                : std::nullopt;
            okresy = ParticipationRepository(m_tr).list(m_idDziecka, naDzien);
        } catch (const fdb::DbError &e) {
            Messages::info(e.message());
            return;
        }
    }
    m_model->setRecords(okresy);
    const int row = m_model->rowOfKey(key);
    if (row >= 0)
        m_grid->setCurrentSourceRow(row);
    updateActions();
}

void ChildParticipationTab::updateActions()
{
    const bool wiersz = m_grid->currentSourceRow() >= 0;
    for (QPushButton *b : {btnEdytuj, btnPrzenies, btnWypisz, btnUsun})
        b->setEnabled(wiersz);
}

QString ChildParticipationTab::childName() const
{
    return m_displayName.trimmed().isEmpty() ? QStringLiteral("(aktualnie dodawane/edytowane dziecko)")
                                             : m_displayName;
}

bool ChildParticipationTab::prepare(TRights wlasne, TRights obce, const QString &sentence)
{
    if (!RequireRight(m_session.currentOperator(), m_own ? wlasne : obce))
        return false;
    if (m_saveFirst && !m_saveFirst(sentence))
        return false;
    return m_idDziecka > 0;
}

std::optional<ParticipationRecord> ChildParticipationTab::currentRecord()
{
    const int key = m_model->keyOfRow(m_grid->currentSourceRow());
    if (key <= 0)
        return std::nullopt;
    try {
        return ParticipationRepository(m_tr).load(key);
    } catch (const fdb::DbError &e) {
        Messages::info(e.message());
        return std::nullopt;
    }
}

void ChildParticipationTab::actPrzyjmijExecute()
{
    // The next period follows the group of the row the user stands on.
    const int row = m_grid->currentSourceRow();
    const int grupa = row >= 0 ? m_model->record(row).idGrupy : 0;
    if (!prepare(TRights::ur_KartotekaDzieci_WlasneUczeszczaniePrzyjecieDoGrupyPlacowki,
                 TRights::ur_KartotekaDzieci_ObceUczeszczaniePrzyjecieDoGrupyPlacowki,
                 QStringLiteral("Aby przypisać dziecko do grupy, należy zapisać dane dziecka.")))
        return;
    ParticipationRecord r;
    try {
        r = ParticipationRepository(m_tr).admissionDefaults(
            m_idDziecka, grupa, RokSzkolnyMiesiacaRozliczeniowego(m_session.settings()));
    } catch (const fdb::DbError &e) {
        Messages::info(e.message());
        return;
    }
    T_frmKartotekaDzieciGrupa dialog(m_session, m_tr, r, this);
    dialog.ZablokujWyborDziecka(childName());
    if (dialog.ShowModal() != QDialog::Accepted)
        return;
    if (dialog.DziennikZalozony())
        Q_EMIT journalChanged();
    reloadAndLocate(dialog.Record().idDzieciGrupy);
}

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
    T_frmKartotekaDzieciGrupa dialog(m_session, m_tr, *r, this);
    dialog.ZablokujWyborDziecka(childName());
    if (dialog.ShowModal() == QDialog::Accepted)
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

void ChildParticipationTab::endPeriod(bool wypisanie)
{
    if (m_grid->currentSourceRow() < 0)
        return;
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
    T_frmKartotekaDzieciZmianaGrupy dialog(m_session, this);
    dialog.SetIdBiezacejGrupy(r->idGrupy);
    dialog.SetMinimalnaData(r->uczestniczyOd);
    dialog.SetMaksymalnaData(r->uczestniczyDo);
    if (wypisanie) {
        dialog.UstawKontrolkiDoWypisaniaDziecka();
        dialog.ZakanczanieUczestnictwa();
    }
    if (dialog.ShowModal() != QDialog::Accepted)
        return;
    // Both periods of a transfer, or the discharge, stand or fall together.
    int biezacy = r->idDzieciGrupy;
    const bool zapisano = WriteShowingRefusal([&] {
        fdb::TransactionGuard zapis(m_tr);
        ParticipationRepository repo(m_tr);
        if (wypisanie)
            repo.discharge(r->idDzieciGrupy, dialog.DataZakonczenia(), dialog.Przyczyna());
        else
            biezacy = repo.transfer(r->idDzieciGrupy, dialog.DataZakonczenia(), dialog.IdGrupy(),
                                    dialog.Przyczyna());
        zapis.commit();
    });
    if (zapisano)
        reloadAndLocate(biezacy);
}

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
    MessageBoxes().SetCaptionOverride(QStringLiteral("Usunięcie dziecka z grupy"));
    const int odpowiedz = MessageBoxes().ShowMessageDialog(
        QStringLiteral(
            "Na pewno usunąć dziecko z tej grupy?\r\n\r\nUwaga!\r\n1. Nie usuwaj dziecka z grupy, gdy "
            "przestaje chodzić do placówki! (użyj wtedy przycisku \"Wypisz dziecko z grupy/placówki\")"
            "\r\n2. Nie usuwaj dziecka z grupy, gdy zostało przeniesione do innej grupy (użyj wtedy "
            "przycisku \"Przenieś dziecko do innej grupy\")\r\n\r\nUsuń dziecko z grupy tylko w "
            "przypadku pomyłki."),
        TMsgDlgType::mtWarning, {mbYes, mbNo});
    MessageBoxes().SetCaptionOverride(QString());
    if (odpowiedz != mrYes)
        return;
    if (WriteShowingRefusal([&] { ParticipationRepository(m_tr).remove(r->idDzieciGrupy); }))
        reloadAndLocate(0);
}
