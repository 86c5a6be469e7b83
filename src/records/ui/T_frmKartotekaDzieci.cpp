#include "T_frmKartotekaDzieci.h"

#include "BulkAdmission.h"
#include "Pickers.h"
#include "T_frmKartotekaDzieciDodaj.h"
#include "core/Messages.h"
#include "core/db/DbError.h"
#include "core/db/Transaction.h"
#include "core/facility/FacilitySession.h"
#include "core/settings/TKonfiguracja.h"
#include "core/users/TUzytkownik.h"
#include "records/children/ChildLookups.h"
#include "records/children/TChild.h"
#include "ui/commands/MainWindowCommands.h"
#include "ui/grid/Grid.h"
#include "ui/messages/MessageBoxService.h"

#include <QCheckBox>
#include <QComboBox>
#include <QDateEdit>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QTabBar>
#include <QVBoxLayout>

namespace {

QVariant dateOrNull(const QDate &d)
{
    return d.isValid() ? QVariant(d) : QVariant();
}

} // namespace

ChildTableModel::ChildTableModel(QObject *parent)
    : RecordTableModel<ChildListItem>(
        {TGridColumn(QStringLiteral("NAZWISKOIMIE"), QStringLiteral("Nazwisko i imię"), TGridColumnKind::Text,
                     TGridColumnShow::Visible, 190),
         TGridColumn(QStringLiteral("NAZWAGRUPY"), QStringLiteral("Grupa"), TGridColumnKind::Text,
                     TGridColumnShow::Visible, 100),
         TGridColumn(QStringLiteral("NAZWISKAWYCHOWAWCOW"), QStringLiteral("Wychowawcy"),
                     TGridColumnKind::Text, TGridColumnShow::Visible, 200),
         TGridColumn(QStringLiteral("NAZWISKOOPIEKUNA"), QStringLiteral("Opiekun"), TGridColumnKind::Text,
                     TGridColumnShow::Visible, 170),
         TGridColumn(QStringLiteral("PESEL"), QStringLiteral("PESEL"), TGridColumnKind::Text,
                     TGridColumnShow::Visible, 95),
         TGridColumn(QStringLiteral("DATAURODZENIA"), QStringLiteral("Data urodzenia"), TGridColumnKind::Date,
                     TGridColumnShow::Visible, 95),
         TGridColumn(QStringLiteral("PLEC"), QStringLiteral("Płeć"), TGridColumnKind::Text,
                     TGridColumnShow::Hidden, 90),
         TGridColumn(QStringLiteral("NOTATKA"), QStringLiteral("Krótka notatka"), TGridColumnKind::Text,
                     TGridColumnShow::Visible, 200),
         TGridColumn(QStringLiteral("MIEJSCEURODZENIA"), QStringLiteral("Miejsce urodzenia"),
                     TGridColumnKind::Text, TGridColumnShow::Hidden, 140),
         TGridColumn(QStringLiteral("ULICA"), QStringLiteral("Ulica"), TGridColumnKind::Text,
                     TGridColumnShow::Hidden, 160),
         TGridColumn(QStringLiteral("KODPOCZTOWY"), QStringLiteral("Kod pocztowy"), TGridColumnKind::Text,
                     TGridColumnShow::Hidden, 90),
         TGridColumn(QStringLiteral("POCZTA"), QStringLiteral("Poczta"), TGridColumnKind::Text,
                     TGridColumnShow::Hidden, 130),
         TGridColumn(QStringLiteral("IDDZIECKA"), QStringLiteral("ID"), TGridColumnKind::Integer,
                     TGridColumnShow::Internal)},
        [](const ChildListItem &r) {
            const ChildRecord &c = r.child;
            return QVariantList{c.nazwiskoImie,
                                r.nazwaGrupy,
                                r.nazwiskaWychowawcow,
                                r.nazwiskoOpiekuna,
                                c.pesel,
                                dateOrNull(c.dataUrodzenia),
                                c.plec == 1 ? QStringLiteral("Dziewczynka") : QStringLiteral("Chłopiec"),
                                c.notatka,
                                c.miejsceUrodzenia,
                                c.ulica,
                                c.kodPocztowy,
                                c.poczta,
                                c.idDziecka};
        },
        [](const ChildListItem &r) { return r.child.idDziecka; }, parent)
{ }

void ChildTableModel::setGroupHint(const QString &hint)
{
    if (hint == m_groupHint)
        return;
    m_groupHint = hint;
    Q_EMIT headerDataChanged(Qt::Horizontal, Grupa, Grupa);
}

QVariant ChildTableModel::headerData(int section, Qt::Orientation orientation, int role) const
{
    if (orientation == Qt::Horizontal && section == Grupa && role == Qt::ToolTipRole)
        return m_groupHint;
    return RecordTableModel<ChildListItem>::headerData(section, orientation, role);
}

T_frmKartotekaDzieci::T_frmKartotekaDzieci(FacilitySession &session, QWidget *owner)
    : RecordListWindow(session, owner), m_model(new ChildTableModel(this))
{
    setObjectName(QStringLiteral("frmKartotekaDzieci"));
    setWindowTitle(QStringLiteral("Kartoteka dzieci"));

    // --- filters ---
    cbTylkoZGrupy = new QCheckBox(QStringLiteral("Pokaż tylko dzieci z grupy"), this);
    cbTylkoZGrupy->setObjectName(QStringLiteral("cbTylkoZGrupy"));
    cbxGrupa = new QComboBox(this);
    cbxGrupa->setObjectName(QStringLiteral("cbxGrupa"));
    cbxGrupa->setMinimumWidth(200);
    cbxGrupa->setMaxVisibleItems(20);
    auto *lblNaDzien = new QLabel(QStringLiteral("(na dzień)"), this);
    deNaDzien = new QDateEdit(this);
    deNaDzien->setObjectName(QStringLiteral("deNaDzien"));
    deNaDzien->setCalendarPopup(true);
    deNaDzien->setDisplayFormat(QStringLiteral("dd.MM.yyyy"));
    deNaDzien->setDateRange(QDate(1990, 1, 1), QDate(2100, 12, 31));
    deNaDzien->setToolTip(QStringLiteral("Dzień, na który pokazywana jest grupa dziecka"));
    const QDate poczatekMiesiaca = session.settings().PoczatekBiezacegoMiesiaca().date();
    deNaDzien->setDate(poczatekMiesiaca.isValid() ? poczatekMiesiaca : QDate::currentDate());
    lblNaDzien->setBuddy(deNaDzien);

    cbTylkoBezOpiekuna = new QCheckBox(
        QStringLiteral("Pokaż tylko dzieci którym nie przypisano jeszcze opiekuna"), this);
    cbTylkoBezOpiekuna->setObjectName(QStringLiteral("cbTylkoBezOpiekuna"));
    auto *lblSzukaj = new QLabel(QStringLiteral("&Szukaj:"), this);
    edSzukaj = new QLineEdit(this);
    edSzukaj->setObjectName(QStringLiteral("edSzukaj"));
    edSzukaj->setPlaceholderText(QStringLiteral("nazwisko i imię"));
    edSzukaj->setClearButtonEnabled(true);
    edSzukaj->setMaximumWidth(220);
    lblSzukaj->setBuddy(edSzukaj);

    auto *wiersz1 = new QHBoxLayout;
    wiersz1->addWidget(cbTylkoZGrupy);
    wiersz1->addWidget(cbxGrupa);
    wiersz1->addSpacing(12);
    wiersz1->addWidget(lblNaDzien);
    wiersz1->addWidget(deNaDzien);
    wiersz1->addStretch(1);
    auto *wiersz2 = new QHBoxLayout;
    wiersz2->addWidget(cbTylkoBezOpiekuna);
    wiersz2->addStretch(1);
    wiersz2->addWidget(lblSzukaj);
    wiersz2->addWidget(edSzukaj);
    FilterArea()->addLayout(wiersz1);
    FilterArea()->addLayout(wiersz2);

    tcKartoteka = new QTabBar(this);
    tcKartoteka->setObjectName(QStringLiteral("tcKartoteka"));
    tcKartoteka->addTab(QStringLiteral("Aktywne dzieci"));
    tcKartoteka->addTab(QStringLiteral("Archiwum"));
    tcKartoteka->setDrawBase(false);
    tcKartoteka->setExpanding(false);
    FilterArea()->addSpacing(4);
    FilterArea()->addWidget(tcKartoteka);

    // --- grid ---
    auto *grid = new TGrid(this);
    grid->setObjectName(QStringLiteral("grdDzieci"));
    grid->setModel(m_model);
    grid->setEmptyText(QStringLiteral("<Brak dzieci do wyświetlenia>"));
    grid->setIncrementalSearchColumn(ChildTableModel::NazwiskoImie);
    SetGrid(grid);

    lblLiczbaDzieci = new QLabel(this);
    lblLiczbaDzieci->setObjectName(QStringLiteral("lblLiczbaDzieci"));
    StatusArea()->addWidget(lblLiczbaDzieci);
    StatusArea()->addStretch(1);

    // --- commands ---
    AddCommand(QStringLiteral("btnDodaj"), QStringLiteral("&Dodaj"), QKeySequence(Qt::Key_Insert),
               [this] { actDodajExecute(); });
    AddCommand(
        QStringLiteral("btnEdytuj"), QStringLiteral("&Edytuj"), QKeySequence(Qt::SHIFT | Qt::Key_Insert),
        [this] { actEdytujExecute(); }, Needs::CurrentRow);
    // One button and one shortcut for both tabs: it archives the active children and restores the
    // archived ones.
    btnArchiwum = AddCommand(
        QStringLiteral("btnArchiwum"), QStringLiteral("Przenieś do archiwum"), QKeySequence(Qt::Key_Delete),
        [this] {
            if (archiwum())
                actPrzywrocExecute();
            else
                actPrzeniesDoArchiwumExecute();
        },
        Needs::CurrentRow);
    btnUsunBezpowrotnie = AddCommand(
        QStringLiteral("btnUsunBezpowrotnie"), QStringLiteral("Usuń bezpowrotnie"), {},
        [this] { actUsunBezpowrotnieExecute(); }, Needs::CurrentRow);
    AddCommandSpacing();
    btnDziennik = AddCommand(
        QStringLiteral("btnDziennik"), QStringLiteral("Dziennik obecności"),
        QKeySequence(Qt::CTRL | Qt::Key_D), [this] { actDziennikExecute(); }, Needs::CurrentRow);
    // The guardians' records come with their own windows.
    btnPokazOpiekuna = AddCommand(
        QStringLiteral("btnPokazOpiekuna"), QStringLiteral("Pokaż &opiekuna"), {}, [] {}, Needs::CurrentRow);
    btnPokazOpiekuna->setToolTip(NotReadyTooltip());
    AddCommandSpacing();
    btnPrzyjmij = AddCommand(
        QStringLiteral("btnPrzyjmij"), QStringLiteral("Przyjmij dzieci na kolejny okres"), {},
        [this] { actPrzyjmijNaKolejnyOkresExecute(); }, Needs::CurrentRow);
    btnPrzyjmij->setToolTip(
        QStringLiteral("Przyjęcie wszystkich wyświetlonych dzieci do grup na kolejny okres"));
    // The children list printout comes with the reports of its kind.
    btnDrukuj = AddCommand(QStringLiteral("btnDrukuj"), QStringLiteral("Drukuj"), {}, [] {});
    btnDrukuj->setToolTip(NotReadyTooltip());

    auto reload = [this] { Reload(); };
    connect(tcKartoteka, &QTabBar::currentChanged, this, reload);
    connect(cbTylkoBezOpiekuna, &QCheckBox::toggled, this, reload);
    connect(cbTylkoZGrupy, &QCheckBox::toggled, this, reload);
    connect(cbxGrupa, &QComboBox::currentIndexChanged, this, [this] {
        if (cbTylkoZGrupy->isChecked())
            Reload();
    });
    connect(deNaDzien, &QDateEdit::dateChanged, this, reload);
    connect(edSzukaj, &QLineEdit::textEdited, this, [this](const QString &text) {
        Grid()->locateStartingWith(ChildTableModel::NazwiskoImie, text.trimmed());
    });

    resize(1240, 660);
    Reload();
}

void T_frmKartotekaDzieci::DeclareStoredComponents()
{
    RegisterGrid(Grid());
}

bool T_frmKartotekaDzieci::archiwum() const
{
    return tcKartoteka->currentIndex() == 1;
}

void T_frmKartotekaDzieci::SetTylkoBezOpiekuna(bool on)
{
    const QSignalBlocker blocker(cbTylkoBezOpiekuna);
    cbTylkoBezOpiekuna->setChecked(on);
}

ChildListFilter T_frmKartotekaDzieci::filter() const
{
    ChildListFilter f;
    f.archiwum = archiwum();
    f.tylkoBezOpiekuna = cbTylkoBezOpiekuna->isChecked();
    f.idGrupy = cbTylkoZGrupy->isChecked() ? cbxGrupa->currentData().toInt() : 0;
    f.naDzien = deNaDzien->date();
    return f;
}

void T_frmKartotekaDzieci::fillGroups()
{
    const int wybrana = cbxGrupa->currentData().toInt();
    const QList<GroupLookupItem> grupy = fdb::inOwnTransaction(
        Session().database(), [](fdb::Transaction &tr) { return ChildLookups::grupy(tr); });
    const QSignalBlocker blocker(cbxGrupa);
    cbxGrupa->clear();
    for (const GroupLookupItem &g : grupy)
        cbxGrupa->addItem(g.usunieta ? g.nazwaGrupy + QStringLiteral(" (usunięta)") : g.nazwaGrupy,
                          g.idGrupy);
    const int i = cbxGrupa->findData(wybrana);
    cbxGrupa->setCurrentIndex(i >= 0 ? i : 0);
}

void T_frmKartotekaDzieci::updateGroupHint()
{
    m_model->setGroupHint(QStringLiteral("Uczestnictwo w grupie na dzień ") + deNaDzien->text());
}

void T_frmKartotekaDzieci::updateCount()
{
    lblLiczbaDzieci->setText(QStringLiteral("Liczba dzieci: %1").arg(m_model->rowCount()));
}

void T_frmKartotekaDzieci::LoadRows()
{
    fillGroups();
    updateGroupHint();
    const ChildListFilter f = filter();
    m_model->setRecords(fdb::inOwnTransaction(
        Session().database(), [&f](fdb::Transaction &tr) { return ChildRepository(tr).list(f); }));
    updateCount();
}

void T_frmKartotekaDzieci::LoadRow(int key)
{
    ChildListFilter f = filter();
    f.idDziecka = key;
    const QList<ChildListItem> rows = fdb::inOwnTransaction(
        Session().database(), [&f](fdb::Transaction &tr) { return ChildRepository(tr).list(f); });
    if (rows.isEmpty())
        m_model->removeKey(key);
    else
        m_model->putRecord(rows.first());
    updateCount();
}

QList<int> T_frmKartotekaDzieci::KluczeWKolejnosci() const
{
    QList<int> keys;
    for (const int row : Grid()->visibleSourceRows())
        keys.append(KeyOfRow(row));
    return keys;
}

int T_frmKartotekaDzieci::neighbour(int key, int step) const
{
    const QList<int> keys = KluczeWKolejnosci();
    const int i = int(keys.indexOf(key));
    if (i < 0)
        return 0;
    const int j = i + step;
    return j >= 0 && j < keys.size() ? keys.at(j) : 0;
}

void T_frmKartotekaDzieci::AfterUpdateActions()
{
    const bool wiersz = CurrentKey() > 0;
    const bool arch = archiwum();
    btnArchiwum->setText(arch ? QStringLiteral("Przywróć") : QStringLiteral("Przenieś do archiwum"));
    btnUsunBezpowrotnie->setVisible(arch);
    btnUsunBezpowrotnie->setEnabled(arch && wiersz);
    btnDziennik->setEnabled(!arch && wiersz);
    btnPrzyjmij->setEnabled(!arch && wiersz);
    btnPokazOpiekuna->setEnabled(false);
    btnDrukuj->setEnabled(false);
    // A picker chooses among the active children only.
    tcKartoteka->setTabEnabled(1, !PickerMode());
    if (auto *wybierz = findChild<QPushButton *>(QStringLiteral("btnWybierz")))
        wybierz->setEnabled(wiersz && !arch);
}

bool T_frmKartotekaDzieci::requireChildRight(int idDziecka, TRights wlasne, TRights obce)
{
    TUzytkownik &op = Session().currentOperator();
    bool wlasneDziecko = false;
    try {
        wlasneDziecko = fdb::inOwnTransaction(Session().database(), [&](fdb::Transaction &tr) {
            return TChild::ChildBelongToMyGroups(tr, idDziecka, op.OwnGroups(), QDate::currentDate());
        });
    } catch (const fdb::DbError &e) {
        Messages::info(e.message());
        return false;
    }
    return RequireRight(op, wlasneDziecko ? wlasne : obce);
}

bool T_frmKartotekaDzieci::confirm(const QString &text, const QString &title)
{
    return Confirm(title, text);
}

void T_frmKartotekaDzieci::setMark(int idDziecka, void (ChildRepository::*mark)(int))
{
    WriteRecord(idDziecka, [&](fdb::Transaction &tr) { (ChildRepository(tr).*mark)(idDziecka); });
}

void T_frmKartotekaDzieci::edit(int idDziecka, bool dziennik)
{
    T_frmKartotekaDzieciDodaj okno(Session(), this);
    if (m_idOpiekuna > 0)
        okno.ZablokujWyborOpiekuna();
    else if (idDziecka > 0)
        okno.SetNawigacja([this](int key, int step) { return neighbour(key, step); });
    if (idDziecka == 0)
        okno.SetNowyOpiekun(m_idOpiekuna);
    // Every save of the window (before a group, on previous/next) shows in the list at once, and
    // the list follows the child being edited.
    connect(&okno, &T_frmKartotekaDzieciDodaj::childSaved, this, &RecordListWindow::RecordSaved);
    connect(&okno, &T_frmKartotekaDzieciDodaj::childLoaded, this, [this](int key) {
        LocateKey(key);
        UpdateActions();
    });
    okno.SetIdDziecka(idDziecka);
    if (dziennik)
        okno.PokazZakladkeDziennik();
    if (okno.ShowModal() == QDialog::Accepted)
        RecordSaved(okno.SavedKey());
}

void T_frmKartotekaDzieci::actDodajExecute()
{
    if (RequireRight(Session().currentOperator(), TRights::ur_KartotekaDzieci_Dodawanie))
        edit(0, false);
}

void T_frmKartotekaDzieci::actEdytujExecute()
{
    // The child window decides what the operator may see and change.
    const int key = CurrentKey();
    if (key > 0)
        edit(key, false);
}

void T_frmKartotekaDzieci::actDziennikExecute()
{
    const int key = CurrentKey();
    if (key <= 0) {
        Messages::info(
            QStringLiteral("W kartotece nie ma żadnego dziecka, któremu można edytować dziennik. Wprowadź "
                           "dzieci do kartoteki lub zmień ustawienia filtrowania."));
        return;
    }
    edit(key, true);
}

void T_frmKartotekaDzieci::actPrzeniesDoArchiwumExecute()
{
    const int key = CurrentKey();
    if (key <= 0 || archiwum()
        || !requireChildRight(key, TRights::ur_KartotekaDzieci_PrzenoszenieWlasnychDzieciDoArchiwum,
                              TRights::ur_KartotekaDzieci_PrzenoszenieObcychDzieciDoArchiwum))
        return;
    const QString nazwisko = m_model->record(m_model->rowOfKey(key)).child.nazwiskoImie;
    if (confirm(
            QStringLiteral("Dziecko \"%1\" zostanie przeniesione do archiwum.\r\n\r\nNa pewno kontynuować?")
                .arg(nazwisko),
            QStringLiteral("Przenoszenie dziecka do archiwum")))
        setMark(key, &ChildRepository::archive);
}

void T_frmKartotekaDzieci::actPrzywrocExecute()
{
    const int key = CurrentKey();
    if (key <= 0 || !archiwum()
        || !requireChildRight(key, TRights::ur_KartotekaDzieci_PrzywracanieWlasnychDzieciZArchiwum,
                              TRights::ur_KartotekaDzieci_PrzywracanieObcychDzieciZArchiwum))
        return;
    const QString nazwisko = m_model->record(m_model->rowOfKey(key)).child.nazwiskoImie;
    if (confirm(QStringLiteral("Dziecko \"%1\" zostanie przywrócone z archiwum.\r\n\r\nNa pewno kontynuować?")
                    .arg(nazwisko),
                QStringLiteral("Przywracanie dziecka z archiwum")))
        setMark(key, &ChildRepository::restore);
}

void T_frmKartotekaDzieci::actUsunBezpowrotnieExecute()
{
    const int key = CurrentKey();
    if (key <= 0 || !archiwum()
        || !requireChildRight(key, TRights::ur_KartotekaDzieci_UsuwanieBezpowrotneWlasnychDzieci,
                              TRights::ur_KartotekaDzieci_UsuwanieBezpowrotneObcychDzieci))
        return;
    const QString nazwisko = m_model->record(m_model->rowOfKey(key)).child.nazwiskoImie;
    if (confirm(QStringLiteral("Dziecko \"%1\" zostanie bezpowrotnie usunięte.\r\n\r\nNa pewno kontynuować?")
                    .arg(nazwisko),
                QStringLiteral("Usuwanie dziecka")))
        setMark(key, &ChildRepository::removePermanently);
}

void T_frmKartotekaDzieci::actPrzyjmijNaKolejnyOkresExecute()
{
    if (archiwum())
        return;
    const QList<int> dzieci = KluczeWKolejnosci();
    if (dzieci.isEmpty())
        return;
    if (PrzyjmijDzieciNaKolejnyOkres(this, Session(), dzieci))
        Reload();
}

std::optional<int> pickChild(QWidget *parent, FacilitySession &session, std::optional<int> current)
{
    T_frmKartotekaDzieci list(session, parent);
    return list.RunPicker(current);
}
