/*
 * The list of children, active or archived, with filters for group, day and missing guardian, and
 * the commands on a child. The declaration describes columns, reading and editor to the shared
 * list base, whose callbacks come back to filter() and childWindow(), so the controls always
 * decide what is read. Commands that change a child check the own or other right first, ask, write
 * and let the list refresh. Windows opened from here report saves and moves back, which keeps the
 * list on the child being edited.
 */
#include "T_frmKartotekaDzieci.h"

#include "BulkAdmission.h"
#include "Pickers.h"
#include "T_frmKartotekaDzieciDodaj.h"
#include "T_frmKartotekaOpiekunowDodaj.h"
#include "core/Messages.h"
#include "core/db/DbError.h"
#include "core/settings/TKonfiguracja.h"
#include "core/users/TUzytkownik.h"
#include "records/children/ChildLookups.h"
#include "records/children/TChild.h"
#include "records/groups/GroupRepository.h"
#include "ui/commands/MainWindowCommands.h"

#include <QCheckBox>
#include <QComboBox>
#include <QDateEdit>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QVBoxLayout>

namespace {

// Shared by the column declarations and by the code that looks a column up, so the two cannot
// drift apart.
const QString NazwiskoImie = QStringLiteral("NAZWISKOIMIE");
const QString NazwaGrupy = QStringLiteral("NAZWAGRUPY");

QVariant dateOrNull(const QDate &d)
{
    // An invalid date becomes an empty value, so a child without a birth date shows a blank cell.
    return d.isValid() ? QVariant(d) : QVariant();
}

// A column of the child's own data.
RecordColumn<ChildListItem> dziecko(const QString &name, const QString &caption, int width,
                                    QString ChildRecord::*field,
                                    GridColumnShow show = GridColumnShow::Visible)
{
    // The getter keeps the member pointer by value and applies it to r.child, which spares a
    // lambda for each text column.
    return {name,
            caption,
            GridColumnKind::Text,
            width,
            [field](const ChildListItem &r) { return r.child.*field; },
            show};
}

} // namespace

RecordListDeclaration<ChildListItem> T_frmKartotekaDzieci::declaration(T_frmKartotekaDzieci *list)
{
    // Called while the base class is being constructed, before the filter controls exist. The
    // lambdas below therefore only store the list pointer, and must not run until the constructor
    // has created the controls that filter() reads.
    const GridColumnShow ukryta = GridColumnShow::Hidden;
    return {
        .objectName = QStringLiteral("frmKartotekaDzieci"),
        .title = QStringLiteral("Kartoteka dzieci"),
        .size = {1240, 660},
        .gridName = QStringLiteral("grdDzieci"),
        .emptyText = QStringLiteral("<Brak dzieci do wyświetlenia>"),
        .columns =
            {
                {NazwiskoImie, QStringLiteral("Nazwisko i imię"), GridColumnKind::Text, 190,
                 [](const ChildListItem &r) { return r.child.nazwiskoImie; }},
                {NazwaGrupy, QStringLiteral("Grupa"), GridColumnKind::Text, 100, &ChildListItem::nazwaGrupy},
                {QStringLiteral("NAZWISKAWYCHOWAWCOW"), QStringLiteral("Wychowawcy"), GridColumnKind::Text,
                 200, &ChildListItem::nazwiskaWychowawcow},
                {QStringLiteral("NAZWISKOOPIEKUNA"), QStringLiteral("Opiekun"), GridColumnKind::Text, 170,
                 &ChildListItem::nazwiskoOpiekuna},
                dziecko(QStringLiteral("PESEL"), QStringLiteral("PESEL"), 95, &ChildRecord::pesel),
                // Wide enough for its header.
                {QStringLiteral("DATAURODZENIA"), QStringLiteral("Data urodzenia"), GridColumnKind::Date, 120,
                 [](const ChildListItem &r) { return dateOrNull(r.child.dataUrodzenia); }},
                {QStringLiteral("PLEC"), QStringLiteral("Płeć"), GridColumnKind::Text, 90,
                 [](const ChildListItem &r) {
                     // Only 1 shows as a girl; every other value shows as a boy.
                     return r.child.plec == 1 ? QStringLiteral("Dziewczynka") : QStringLiteral("Chłopiec");
                 },
                 ukryta},
                dziecko(QStringLiteral("NOTATKA"), QStringLiteral("Krótka notatka"), 200,
                        &ChildRecord::notatka),
                dziecko(QStringLiteral("MIEJSCEURODZENIA"), QStringLiteral("Miejsce urodzenia"), 140,
                        &ChildRecord::miejsceUrodzenia, ukryta),
                dziecko(QStringLiteral("ULICA"), QStringLiteral("Ulica"), 160, &ChildRecord::ulica, ukryta),
                dziecko(QStringLiteral("KODPOCZTOWY"), QStringLiteral("Kod pocztowy"), 90,
                        &ChildRecord::kodPocztowy, ukryta),
                dziecko(QStringLiteral("POCZTA"), QStringLiteral("Poczta"), 130, &ChildRecord::poczta,
                        ukryta),
            },
        .key = {QStringLiteral("IDDZIECKA"), [](const ChildListItem &r) { return r.child.idDziecka; }},
        .order = {NazwiskoImie},
        .searchColumn = NazwiskoImie,
        .countLabelName = QStringLiteral("lblLiczbaDzieci"),
        .countText = QStringLiteral("Liczba dzieci: %1"),
        .list = [list](fdb::Transaction &tr) { return ChildRepository(tr).list(list->filter()); },
        // The row of one child with the filters of the list: nothing when they leave it out.
        .load = [list](fdb::Transaction &tr, int key) -> std::optional<ChildListItem> {
            // The key is added to the current filters and does not replace them. A child who was
            // just given a guardian thus yields no row while only children without one are shown.
            ChildListFilter f = list->filter();
            f.idDziecka = key;
            const QList<ChildListItem> rows = ChildRepository(tr).list(f);
            return rows.isEmpty() ? std::nullopt : std::optional<ChildListItem>(rows.first());
        },
        .editor = [list](FacilitySession &, int key, QWidget *) -> std::unique_ptr<RecordEditorWindow> {
            return list->childWindow(key);
        },
        // The child window decides what the operator may see and change of a child.
        .rights = {.view = TRights::ur_KartotekaDzieci_Przegladanie,
                   .add = TRights::ur_KartotekaDzieci_Dodawanie},
    };
}

// Builds the filter rows, then the archive commands and the child's commands, and connects the
// filters last, so that setting the controls up does not trigger a reload.
T_frmKartotekaDzieci::T_frmKartotekaDzieci(FacilitySession &session, QWidget *owner)
    : RecordList<ChildListItem>(session, owner, declaration(this))
{
    // --- filters ---
    cbTylkoZGrupy = new QCheckBox(QStringLiteral("Pokaż tylko dzieci z grupy"), this);
    cbTylkoZGrupy->setObjectName(QStringLiteral("cbTylkoZGrupy"));
    cbxGrupa = new QComboBox(this);
    cbxGrupa->setObjectName(QStringLiteral("cbxGrupa"));
    cbxGrupa->setMinimumWidth(200);
    cbxGrupa->setMaxVisibleItems(20);
    auto *lblNaDzien = new QLabel(QStringLiteral("(na dzień)"), this);
    // Today is a provisional value; LoadControlsState replaces it with the start of the settlement
    // month.
    deNaDzien = new QDateEdit(QDate::currentDate(), this);
    deNaDzien->setObjectName(QStringLiteral("deNaDzien"));
    deNaDzien->setCalendarPopup(true);
    deNaDzien->setDisplayFormat(QStringLiteral("dd.MM.yyyy"));
    deNaDzien->setDateRange(QDate(1990, 1, 1), QDate(2100, 12, 31));
    deNaDzien->setToolTip(QStringLiteral("Dzień, na który pokazywana jest grupa dziecka"));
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
    filterArea()->addLayout(wiersz1);
    filterArea()->addLayout(wiersz2);

    // The three callbacks are archiving, restoring and permanent removal, each of which goes
    // through mark().
    addArchive(
        QStringLiteral("tcKartoteka"), QStringLiteral("Aktywne dzieci"),
        [this] { actPrzeniesDoArchiwumExecute(); }, [this] { actPrzywrocExecute(); },
        [this] { actUsunBezpowrotnieExecute(); });
    addCommandSpacing();
    btnDziennik = addCommand(
        QStringLiteral("btnDziennik"), QStringLiteral("Dziennik obecności"),
        QKeySequence(Qt::CTRL | Qt::Key_D), [this] { actDziennikExecute(); }, Needs::CurrentRow);
    btnPokazOpiekuna = addCommand(
        QStringLiteral("btnPokazOpiekuna"), QStringLiteral("Pokaż &opiekuna"), {},
        [this] { actPokazOpiekunaExecute(); }, Needs::CurrentRow);
    addCommandSpacing();
    // It needs a current row only as a sign that the list is not empty: the command takes every
    // child shown.
    btnPrzyjmij = addCommand(
        QStringLiteral("btnPrzyjmij"), QStringLiteral("Przyjmij dzieci na kolejny okres"), {},
        [this] { actPrzyjmijNaKolejnyOkresExecute(); }, Needs::CurrentRow);
    btnPrzyjmij->setToolTip(
        QStringLiteral("Przyjęcie wszystkich wyświetlonych dzieci do grup na kolejny okres"));
    // The children list printout comes with the reports of its kind.
    btnDrukuj = addCommand(QStringLiteral("btnDrukuj"), QStringLiteral("Drukuj"), {}, [] {});
    btnDrukuj->setToolTip(notReadyTooltip());

    const auto reloadList = [this] { reload(); };
    connect(cbTylkoBezOpiekuna, &QCheckBox::toggled, this, reloadList);
    connect(cbTylkoZGrupy, &QCheckBox::toggled, this, reloadList);
    // While the box is not ticked, filter() ignores the chosen group, so a change of it cannot
    // alter the rows and the query is saved.
    connect(cbxGrupa, &QComboBox::currentIndexChanged, this, [this] {
        if (cbTylkoZGrupy->isChecked())
            reload();
    });
    connect(deNaDzien, &QDateEdit::dateChanged, this, reloadList);
    // Searching moves the current row to the first name that starts with the text and filters
    // nothing out. textEdited reports typing only, so setting the text from code does not move the
    // row.
    connect(edSzukaj, &QLineEdit::textEdited, this, [this](const QString &text) {
        grid()->locateStartingWith(column(NazwiskoImie), text.trimmed());
    });
}

void T_frmKartotekaDzieci::LoadControlsState()
{
    // "(na dzień)" starts on the first day of the settlement month.
    guarded([this] {
        const QDate poczatek = session().settings().PoczatekBiezacegoMiesiaca().date();
        // Without the blocker the new date would reload the list through dateChanged, before the
        // remaining state is restored.
        const QSignalBlocker blocker(deNaDzien);
        deNaDzien->setDate(poczatek.isValid() ? poczatek : QDate::currentDate());
    });
    // Called after the date is set, so the base class already finds the right day in the filter.
    RecordList<ChildListItem>::LoadControlsState();
}

bool T_frmKartotekaDzieci::archiwum() const
{
    return inArchive();
}

void T_frmKartotekaDzieci::setTylkoBezOpiekuna(bool on)
{
    // The signal is held back, so this setter does not read the rows; the caller sets it before
    // the list loads or reloads afterwards.
    const QSignalBlocker blocker(cbTylkoBezOpiekuna);
    cbTylkoBezOpiekuna->setChecked(on);
}

ChildListFilter T_frmKartotekaDzieci::filter() const
{
    // A snapshot of the controls, taken anew for each read, both of the whole list and of a single
    // row.
    ChildListFilter f;
    f.archiwum = archiwum();
    f.tylkoBezOpiekuna = cbTylkoBezOpiekuna->isChecked();
    // 0 means no restriction to a group. An empty combo box has no data and gives 0 as well, so a
    // ticked box then restricts nothing.
    f.idGrupy = cbTylkoZGrupy->isChecked() ? cbxGrupa->currentData().toInt() : 0;
    f.naDzien = deNaDzien->date();
    return f;
}

void T_frmKartotekaDzieci::fillGroups()
{
    // Rebuilds the group choice from the database and keeps the selected group by its key, since
    // its position may shift when groups are added or renamed.
    const int wybrana = cbxGrupa->currentData().toInt();
    const QList<GroupLookupItem> grupy = fdb::inOwnTransaction(
        session().database(), [](fdb::Transaction &tr) { return ChildLookups::grupy(tr); });
    // clear() and the first addItem change the current index. With the box ticked that would call
    // reload(), which leads back here through loadRows.
    const QSignalBlocker blocker(cbxGrupa);
    cbxGrupa->clear();
    for (const GroupLookupItem &g : grupy)
        cbxGrupa->addItem(GroupRepository::shownName(g.nazwaGrupy, g.usunieta), g.idGrupy);
    // A group that is no longer offered falls back to the first entry, so the next read uses that
    // one.
    const int i = cbxGrupa->findData(wybrana);
    cbxGrupa->setCurrentIndex(i >= 0 ? i : 0);
}

void T_frmKartotekaDzieci::loadRows()
{
    // The groups come first because the base class reads the rows through filter(), which takes
    // the group from this combo box.
    fillGroups();
    // The hint names the day of the filter, so it is renewed at every load together with the rows.
    model()->setColumnHint(column(NazwaGrupy),
                           QStringLiteral("Uczestnictwo w grupie na dzień ") + deNaDzien->text());
    RecordList<ChildListItem>::loadRows();
}

int T_frmKartotekaDzieci::neighbour(int key, int step) const
{
    // Steps through the keys in the list's present order. With 7, 3, 9 and key 3, step 1 gives 9
    // and step -1 gives 7; from 9 step 1 leaves the list and gives 0.
    const QList<int> keys = keysInOrder();
    const int i = int(keys.indexOf(key));
    // The child may have dropped out of the list, for example when a save no longer fits the
    // filters. It then has no neighbours.
    if (i < 0)
        return 0;
    const int j = i + step;
    return j >= 0 && j < keys.size() ? keys.at(j) : 0;
}

void T_frmKartotekaDzieci::afterUpdateActions()
{
    // Adds the conditions that the declared need of a current row does not cover: the journal and
    // the admission are for active children, and the guardian command needs a child who has one.
    const bool wiersz = currentKey() > 0;
    const bool arch = archiwum();
    btnDziennik->setEnabled(!arch && wiersz);
    btnPrzyjmij->setEnabled(!arch && wiersz);
    const std::optional<ChildListItem> r = currentRecord();
    btnPokazOpiekuna->setEnabled(r && r->child.idOpiekuna > 0);
    btnDrukuj->setEnabled(false);
}

bool T_frmKartotekaDzieci::requireChildRight(int idDziecka, TRights wlasne, TRights obce)
{
    // Decides whether the child is the operator's own by the operator's groups as of today,
    // whatever day the filter shows, then requires the matching right of the pair.
    TUzytkownik &op = session().currentOperator();
    bool wlasneDziecko = false;
    try {
        wlasneDziecko = fdb::inOwnTransaction(session().database(), [&](fdb::Transaction &tr) {
            return TChild::ChildBelongToMyGroups(tr, idDziecka, op.OwnGroups(), QDate::currentDate());
        });
    } catch (const fdb::DbError &e) {
        // When ownership cannot be read neither right may be assumed, so the command stops with
        // the database's message.
        Messages::info(e.message());
        return false;
    }
    return requireRight(op, wlasneDziecko ? wlasne : obce);
}

std::unique_ptr<T_frmKartotekaDzieciDodaj> T_frmKartotekaDzieci::childWindow(int idDziecka)
{
    // The caller owns the window through the pointer although the list is its parent: Qt takes a
    // deleted child off its parent, so it is not deleted twice. Key 0 opens a new child.
    auto okno = std::make_unique<T_frmKartotekaDzieciDodaj>(session(), idDziecka, this);
    // With a guardian set for the list, the window may not change the guardian and gets no
    // previous/next. Otherwise an existing child gets both directions through neighbour(), which
    // asks the list at each step and so follows its current order.
    if (m_idOpiekuna > 0)
        okno->ZablokujWyborOpiekuna();
    else if (idDziecka > 0)
        okno->setNawigacja([this](int key, int step) { return neighbour(key, step); });
    if (idDziecka == 0)
        okno->setNowyOpiekun(m_idOpiekuna);
    // Every save of the window (before a group, on previous/next) shows in the list at once, and
    // the list follows the child being edited.
    connect(okno.get(), &T_frmKartotekaDzieciDodaj::childSaved, this, &RecordListWindow::recordSaved);
    // Moving to another child in the window moves the current row as well, and the commands are
    // updated because they depend on that row.
    connect(okno.get(), &T_frmKartotekaDzieciDodaj::childLoaded, this, [this](int key) {
        locateKey(key);
        updateActions();
    });
    return okno;
}

void T_frmKartotekaDzieci::actDziennikExecute()
{
    const int key = currentKey();
    // The button is disabled without a row; this covers a call that reaches the command another
    // way and tells the user why nothing opens.
    if (key <= 0) {
        Messages::info(
            QStringLiteral("W kartotece nie ma żadnego dziecka, któremu można edytować dziennik. Wprowadź "
                           "dzieci do kartoteki lub zmień ustawienia filtrowania."));
        return;
    }
    const std::unique_ptr<T_frmKartotekaDzieciDodaj> okno = childWindow(key);
    // Loaded here, ahead of the shared editor run, so that the journal tab is chosen on a window
    // that already holds the child. When loading fails, nothing is opened.
    if (!okno->Load())
        return;
    okno->pokazZakladkeDziennik();
    openEditor(*okno, key);
}

void T_frmKartotekaDzieci::mark(bool zArchiwum, TRights wlasne, TRights obce, const QString &question,
                                const QString &caption, void (ChildRepository::*write)(int))
{
    // Shared path of archiving, restoring and removal; they differ in the rights, the texts and
    // the repository method passed as `write`. The order matters: the right is settled before the
    // user is asked, and nothing is written without a yes.
    const int key = currentKey();
    // zArchiwum names the view the command belongs to. Archiving passes false and does nothing in
    // the archive; the other two pass true and do nothing in the active list.
    if (key <= 0 || archiwum() != zArchiwum || !requireChildRight(key, wlasne, obce))
        return;
    const std::optional<ChildListItem> r = currentRecord();
    // The name replaces %1 in the question, so each text passed in needs that marker.
    if (r && confirm(caption, question.arg(r->child.nazwiskoImie)))
        writeRecord(key, [key, write](fdb::Transaction &tr) { (ChildRepository(tr).*write)(key); });
}

void T_frmKartotekaDzieci::actPrzeniesDoArchiwumExecute()
{
    mark(false, TRights::ur_KartotekaDzieci_PrzenoszenieWlasnychDzieciDoArchiwum,
         TRights::ur_KartotekaDzieci_PrzenoszenieObcychDzieciDoArchiwum,
         QStringLiteral("Dziecko \"%1\" zostanie przeniesione do archiwum.\r\n\r\nNa pewno kontynuować?"),
         QStringLiteral("Przenoszenie dziecka do archiwum"), &ChildRepository::archive);
}

void T_frmKartotekaDzieci::actPrzywrocExecute()
{
    // `true` ties the command to the archive view, where each child shown is one that can be
    // restored.
    mark(true, TRights::ur_KartotekaDzieci_PrzywracanieWlasnychDzieciZArchiwum,
         TRights::ur_KartotekaDzieci_PrzywracanieObcychDzieciZArchiwum,
         QStringLiteral("Dziecko \"%1\" zostanie przywrócone z archiwum.\r\n\r\nNa pewno kontynuować?"),
         QStringLiteral("Przywracanie dziecka z archiwum"), &ChildRepository::restore);
}

void T_frmKartotekaDzieci::actUsunBezpowrotnieExecute()
{
    // Removal works from the archive view only, so an active child has to be archived before it
    // can be deleted for good.
    mark(true, TRights::ur_KartotekaDzieci_UsuwanieBezpowrotneWlasnychDzieci,
         TRights::ur_KartotekaDzieci_UsuwanieBezpowrotneObcychDzieci,
         QStringLiteral("Dziecko \"%1\" zostanie bezpowrotnie usunięte.\r\n\r\nNa pewno kontynuować?"),
         QStringLiteral("Usuwanie dziecka"), &ChildRepository::removePermanently);
}

void T_frmKartotekaDzieci::actPrzyjmijNaKolejnyOkresExecute()
{
    if (archiwum())
        return;
    // The keys are those shown now, so the group, day and guardian filters decide who is admitted,
    // not the current row.
    const QList<int> dzieci = keysInOrder();
    if (dzieci.isEmpty())
        return;
    // Reloaded only when the admission reports a change, because the new periods can alter the
    // group and teacher columns.
    if (przyjmijDzieciNaKolejnyOkres(this, session(), dzieci))
        reload();
}

void T_frmKartotekaDzieci::actPokazOpiekunaExecute()
{
    const std::optional<ChildListItem> r = currentRecord();
    // The right is asked last, so a row without a guardian ends quietly and brings up no message
    // about rights.
    if (!r || r->child.idOpiekuna <= 0 || !mayRun(TRights::ur_KartotekaOpiekunow_Przegladanie))
        return;
    T_frmKartotekaOpiekunowDodaj okno(session(), r->child.idOpiekuna, this);
    okno.ZablokujEdycjeDzieci();
    // The guardian's name is a column of this list, so an accepted edit reads the rows again.
    if (runEditor(okno))
        reload();
}

std::optional<int> pickChild(QWidget *parent, FacilitySession &session, std::optional<int> current)
{
    // Runs this same list as the picker, so a child is chosen with the filters and search above.
    return pickFrom<T_frmKartotekaDzieci>(parent, session, current);
}
