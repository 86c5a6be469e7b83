/*
 * Edits one group: its name, room and hours, its teachers and the operators who see it as their
 * own. loadRecord() fills m_group and then the controls, fromControls() turns the controls back
 * into a record, and Validate() and Save() both work on that record. Teachers are handled
 * differently from the rest: adding or removing one goes to the repository at once, through
 * Transaction(), and the grid is read again. Operator ticks are gathered in m_operators and
 * written only by Save(), and only by a user with the right to change them.
 */
#include "T_frmKartotekaGrupPrzedszkolnychDodaj.h"

#include "Pickers.h"
#include "core/Messages.h"
#include "core/db/DbError.h"
#include "core/db/Transaction.h"
#include "core/facility/FacilitySession.h"
#include "core/users/TUzytkownik.h"
#include "records/rooms/RoomRepository.h"
#include "ui/grid/Grid.h"
#include "ui/messages/MessageBoxService.h"

#include <QAction>
#include <QComboBox>
#include <QFormLayout>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QListWidget>
#include <QPushButton>
#include <QTabWidget>
#include <QTimeEdit>
#include <QToolButton>
#include <QVBoxLayout>

namespace {
// GRUPY.NAZWAGRUPY
constexpr int DlugoscNazwy = 100;
} // namespace

// The teachers' model is created before the body runs because makeTeachersPage() gives it to the
// grid. The window is its parent and deletes it. The key of a row is the link between teacher and
// group, not the teacher.
T_frmKartotekaGrupPrzedszkolnychDodaj::T_frmKartotekaGrupPrzedszkolnychDodaj(FacilitySession &session,
                                                                             int idGrupy, QWidget *owner)
    : RecordEditorWindow(session, owner), m_idGrupy(idGrupy),
      m_teachers(new RecordTableModel<GroupTeacherLink>(
          {{QStringLiteral("NAZWISKO"), QStringLiteral("Nazwisko i imię wychowawcy"), GridColumnKind::Text,
            380, &GroupTeacherLink::nazwisko},
           {QStringLiteral("MAIL"), QStringLiteral("e-mail"), GridColumnKind::Text, 160,
            &GroupTeacherLink::mail, GridColumnShow::Hidden},
           {QStringLiteral("TELEFON"), QStringLiteral("Telefon"), GridColumnKind::Text, 110,
            &GroupTeacherLink::telefon, GridColumnShow::Hidden}},
          {QStringLiteral("IDWYCHOWAWCYGRUPY"), &GroupTeacherLink::idWychowawcyGrupy}, this))
{
    setObjectName(QStringLiteral("frmKartotekaGrupPrzedszkolnychDodaj"));
    setWindowTitle(QStringLiteral("Dodawanie/edycja grupy przedszkolnej"));

    m_edNazwaGrupy = new QLineEdit(this);
    m_edNazwaGrupy->setObjectName(QStringLiteral("edNazwaGrupy"));
    // Typing stops at the length of the database column, so a longer name cannot be entered.
    m_edNazwaGrupy->setMaxLength(DlugoscNazwy);

    m_cbxSala = new QComboBox(this);
    m_cbxSala->setObjectName(QStringLiteral("cbxSala"));
    m_btnSala = new QToolButton(this);
    m_btnSala->setObjectName(QStringLiteral("btnSala"));
    m_btnSala->setText(QStringLiteral("..."));
    m_btnSala->setToolTip(QStringLiteral("Lista sal"));
    connect(m_btnSala, &QToolButton::clicked, this,
            &T_frmKartotekaGrupPrzedszkolnychDodaj::actWybierzSaleExecute);
    auto *sala = new QHBoxLayout;
    sala->addWidget(m_cbxSala, 1);
    sala->addWidget(m_btnSala);

    auto *form = new QFormLayout;
    form->addRow(QStringLiteral("Nazwa grupy:"), m_edNazwaGrupy);
    form->addRow(QStringLiteral("Sala:"), sala);
    contentLayout()->addLayout(form);

    m_teGodzinaRozpoczecia = new QTimeEdit(this);
    m_teGodzinaRozpoczecia->setObjectName(QStringLiteral("teGodzinaRozpoczecia"));
    m_teGodzinaRozpoczecia->setDisplayFormat(QStringLiteral("HH:mm"));
    m_teGodzinaZakonczenia = new QTimeEdit(this);
    m_teGodzinaZakonczenia->setObjectName(QStringLiteral("teGodzinaZakonczenia"));
    m_teGodzinaZakonczenia->setDisplayFormat(QStringLiteral("HH:mm"));
    auto *godziny = new QGroupBox(QStringLiteral("Godziny prowadzenia zajęć"), this);
    auto *godzinyForm = new QFormLayout(godziny);
    godzinyForm->addRow(QStringLiteral("Godzina rozpoczęcia zajęć:"), m_teGodzinaRozpoczecia);
    godzinyForm->addRow(QStringLiteral("Godzina zakończenia zajęć:"), m_teGodzinaZakonczenia);
    contentLayout()->addWidget(godziny);

    m_strony = new QTabWidget(this);
    m_strony->setObjectName(QStringLiteral("pcStrony"));
    // Both pages are built here, empty; their grid and list must exist before loadRecord() fills
    // them.
    m_strony->addTab(makeTeachersPage(), QStringLiteral("Wychowawcy"));
    m_strony->addTab(makeOperatorsPage(), QStringLiteral("Upoważnieni operatorzy"));
    contentLayout()->addWidget(m_strony, 1);

    resize(560, 560);
}

void T_frmKartotekaGrupPrzedszkolnychDodaj::loadRecord(fdb::Transaction &tr)
{
    GroupRepository repo(tr);
    // A key above 0 opens that group; 0 or less starts a new one.
    if (m_idGrupy > 0) {
        m_group = existing(repo.load(m_idGrupy), QStringLiteral("Grupy nie ma już w kartotece grup."));
    } else {
        // Teacher links and assignments made before OK refer to the new group's key.
        m_group = GroupRecord();
        m_group.idGrupy = repo.reserveKey();
        // A new group is offered the hours 07:00 to 17:00, which can be changed before OK.
        m_group.godzinaRozpoczecia = QTime(7, 0);
        m_group.godzinaZakonczenia = QTime(17, 0);
    }
    m_edNazwaGrupy->setText(m_group.nazwaGrupy);
    // QTimeEdit ignores an invalid time and would keep what it showed before, so an hour that is
    // not set is shown as 00:00.
    m_teGodzinaRozpoczecia->setTime(m_group.godzinaRozpoczecia.isValid() ? m_group.godzinaRozpoczecia
                                                                         : QTime(0, 0));
    m_teGodzinaZakonczenia->setTime(m_group.godzinaZakonczenia.isValid() ? m_group.godzinaZakonczenia
                                                                         : QTime(0, 0));
    // These three come after m_group is filled: they look up its room and read teachers and
    // operators by its key, which for a new group is the one just reserved.
    loadRooms(m_group.idSali);
    loadTeachers();
    loadOperators();
}

QWidget *T_frmKartotekaGrupPrzedszkolnychDodaj::makeTeachersPage()
{
    auto *page = new QWidget(this);
    page->setObjectName(QStringLiteral("tsWychowawcy"));
    m_grdWychowawcy = new Grid(page);
    m_grdWychowawcy->setObjectName(QStringLiteral("grdWychowawcy"));
    m_grdWychowawcy->setModel(m_teachers);
    m_grdWychowawcy->setEmptyText(QStringLiteral("<Nie przypisano wychowawców>"));
    // Each change of the current row decides again whether there is a teacher to remove.
    connect(m_grdWychowawcy, &Grid::currentRowChanged, this,
            &T_frmKartotekaGrupPrzedszkolnychDodaj::updateTeacherActions);

    m_btnDodajWychowawce = new QPushButton(QStringLiteral("&Dodaj"), page);
    m_btnDodajWychowawce->setObjectName(QStringLiteral("btnDodajWychowawce"));
    // Otherwise Enter pressed in the dialog could click this button instead of the default one.
    m_btnDodajWychowawce->setAutoDefault(false);
    m_btnDodajWychowawce->setToolTip(QStringLiteral("Dodaj wychowawcę do grupy (Insert)"));
    m_btnUsunWychowawce = new QPushButton(QStringLiteral("U&suń"), page);
    m_btnUsunWychowawce->setObjectName(QStringLiteral("btnUsunWychowawce"));
    m_btnUsunWychowawce->setAutoDefault(false);
    m_btnUsunWychowawce->setToolTip(QStringLiteral("Usuń wychowawcę z grupy (Delete)"));
    connect(m_btnDodajWychowawce, &QPushButton::clicked, this,
            &T_frmKartotekaGrupPrzedszkolnychDodaj::actDodajWychowawceExecute);
    connect(m_btnUsunWychowawce, &QPushButton::clicked, this,
            &T_frmKartotekaGrupPrzedszkolnychDodaj::actUsunWychowawceExecute);

    // Insert and Delete act on the teachers while the focus is on their page (the name's edit
    // keeps its own Delete).
    auto *dodaj = new QAction(page);
    dodaj->setShortcut(QKeySequence(Qt::Key_Insert));
    dodaj->setShortcutContext(Qt::WidgetWithChildrenShortcut);
    connect(dodaj, &QAction::triggered, m_btnDodajWychowawce, &QPushButton::click);
    page->addAction(dodaj);
    auto *usun = new QAction(page);
    usun->setShortcut(QKeySequence(Qt::Key_Delete));
    usun->setShortcutContext(Qt::WidgetWithChildrenShortcut);
    // Delete goes through the button, so the state set by updateTeacherActions() governs the key
    // as well as the mouse.
    connect(usun, &QAction::triggered, this, [this] {
        if (m_btnUsunWychowawce->isEnabled())
            m_btnUsunWychowawce->click();
    });
    page->addAction(usun);

    auto *przyciski = new QVBoxLayout;
    przyciski->addWidget(m_btnDodajWychowawce);
    przyciski->addWidget(m_btnUsunWychowawce);
    przyciski->addStretch(1);
    auto *layout = new QHBoxLayout(page);
    layout->addWidget(m_grdWychowawcy, 1);
    layout->addLayout(przyciski);
    return page;
}

QWidget *T_frmKartotekaGrupPrzedszkolnychDodaj::makeOperatorsPage()
{
    auto *page = new QWidget(this);
    page->setObjectName(QStringLiteral("tsOperatorzy"));
    m_lbOperatorzy = new QListWidget(page);
    m_lbOperatorzy->setObjectName(QStringLiteral("lbOperatorzy"));
    // Keeps m_operators in step with the ticks. The row number is the only tie between an item and
    // its entry, so the list must keep the order of m_operators and must not be sorted on its own.
    connect(m_lbOperatorzy, &QListWidget::itemChanged, this, [this](QListWidgetItem *item) {
        const int row = m_lbOperatorzy->row(item);
        if (row >= 0 && row < m_operators.size())
            m_operators[row].checked = item->checkState() == Qt::Checked;
    });

    m_btnZaznaczWszystkie = new QPushButton(QStringLiteral("Zaznacz wszystkie"), page);
    m_btnZaznaczWszystkie->setObjectName(QStringLiteral("btnZaznaczWszystkie"));
    m_btnZaznaczWszystkie->setAutoDefault(false);
    m_btnZaznaczWszystkie->setToolTip(QStringLiteral("Zaznacz wszystkie wartości"));
    m_btnOdznaczWszystkie = new QPushButton(QStringLiteral("Odznacz wszystkie"), page);
    m_btnOdznaczWszystkie->setObjectName(QStringLiteral("btnOdznaczWszystkie"));
    m_btnOdznaczWszystkie->setAutoDefault(false);
    m_btnOdznaczWszystkie->setToolTip(QStringLiteral("Odznacz wszystkie wartości"));
    connect(m_btnZaznaczWszystkie, &QPushButton::clicked, this,
            &T_frmKartotekaGrupPrzedszkolnychDodaj::actZaznaczWszystkieExecute);
    connect(m_btnOdznaczWszystkie, &QPushButton::clicked, this,
            &T_frmKartotekaGrupPrzedszkolnychDodaj::actOdznaczWszystkieExecute);

    m_lblBrakUprawnien = new QLabel(
        QStringLiteral("Nie masz uprawnień umożliwiających zmianę upoważnionych operatorów!"), page);
    m_lblBrakUprawnien->setObjectName(QStringLiteral("lblBrakUprawnien"));
    m_lblBrakUprawnien->setWordWrap(true);
    m_lblBrakUprawnien->setStyleSheet(QStringLiteral("color: #b00020; font-weight: bold;"));

    auto *opis = new QLabel(QStringLiteral("Operatorzy, którzy widzą tę grupę jako swoją:"), page);
    auto *przyciski = new QVBoxLayout;
    przyciski->addWidget(m_btnZaznaczWszystkie);
    przyciski->addWidget(m_btnOdznaczWszystkie);
    przyciski->addStretch(1);
    auto *lista = new QHBoxLayout;
    lista->addWidget(m_lbOperatorzy, 1);
    lista->addLayout(przyciski);
    auto *layout = new QVBoxLayout(page);
    layout->addWidget(opis);
    layout->addLayout(lista, 1);
    layout->addWidget(m_lblBrakUprawnien);

    // The right is read once, when the page is built. Without it the list can still be seen but
    // not changed, and the red label says why. Save() tests the same right before it writes the
    // ticks.
    const bool mozna = session().currentOperator().HaveRight(
        TRights::ur_ZmianaUpowaznionychDoGrupyPrzedszkolnej);
    m_lbOperatorzy->setEnabled(mozna);
    m_btnZaznaczWszystkie->setEnabled(mozna);
    m_btnOdznaczWszystkie->setEnabled(mozna);
    m_lblBrakUprawnien->setVisible(!mozna);
    return page;
}

// Refills the list and selects the given room. A room that is not in the list gives -1 from
// findData() and falls back to row 0, the empty entry.
void T_frmKartotekaGrupPrzedszkolnychDodaj::loadRooms(int idSali)
{
    m_cbxSala->clear();
    // The empty entry carries key 0, which stands for "no room" in fromControls() and in the room
    // picker.
    m_cbxSala->addItem(QString(), 0);
    for (const RoomRecord &r : RoomRepository(Transaction()).list())
        m_cbxSala->addItem(r.nazwaSali, r.idSali);
    const int index = m_cbxSala->findData(idSali);
    m_cbxSala->setCurrentIndex(index >= 0 ? index : 0);
}

// `currentLink` is the key of a teacher's link to the group; when no row has it, the grid's
// current row is not set here.
void T_frmKartotekaGrupPrzedszkolnychDodaj::loadTeachers(int currentLink)
{
    m_teachers->setRecords(GroupRepository(Transaction()).teachers(m_group.idGrupy));
    const int row = m_teachers->rowOfKey(currentLink);
    if (row >= 0)
        m_grdWychowawcy->setCurrentSourceRow(row);
    // Called directly as well, so that the button is right even if the new records bring no signal
    // about the current row.
    updateTeacherActions();
}

void T_frmKartotekaGrupPrzedszkolnychDodaj::loadOperators()
{
    // Read before the list is filled, because the items are made from these entries in the same
    // order.
    m_operators = GroupRepository(Transaction()).operators(m_group.idGrupy);
    // The ticks set below come from m_operators, so the itemChanged handler has nothing to copy
    // back while the list is being filled.
    QSignalBlocker blocker(m_lbOperatorzy);
    m_lbOperatorzy->clear();
    for (const GroupOperatorChoice &c : std::as_const(m_operators)) {
        auto *item = new QListWidgetItem(c.nazwisko, m_lbOperatorzy);
        // Qt::ItemIsEditable is left out: an operator can be ticked but the name cannot be
        // retyped.
        item->setFlags(Qt::ItemIsEnabled | Qt::ItemIsSelectable | Qt::ItemIsUserCheckable);
        item->setCheckState(c.checked ? Qt::Checked : Qt::Unchecked);
    }
}

void T_frmKartotekaGrupPrzedszkolnychDodaj::updateTeacherActions()
{
    // A row without a valid key, as when no teacher is selected, leaves the button disabled.
    m_btnUsunWychowawce->setEnabled(m_teachers->keyOfRow(m_grdWychowawcy->currentSourceRow()) > 0);
}

// Picks a teacher, adds the link and makes that teacher's row current. Closing the picker without
// a choice changes nothing, and a database error is shown and ends the method before any row is
// selected.
void T_frmKartotekaGrupPrzedszkolnychDodaj::actDodajWychowawceExecute()
{
    const std::optional<int> idWychowawcy = pickTeacher(this, session());
    if (!idWychowawcy)
        return;
    try {
        // A teacher already in the group stays there once.
        GroupRepository(Transaction()).addTeacher(m_group.idGrupy, *idWychowawcy);
        loadTeachers();
    } catch (const fdb::DbError &e) {
        Messages::info(e.message());
        return;
    }
    // The new link's key is not known here, so the row is found by the teacher's own key. This
    // also finds a teacher who was in the group already.
    for (int row = 0; row < m_teachers->rowCount(); ++row) {
        if (m_teachers->record(row).idWychowawcy == *idWychowawcy) {
            m_grdWychowawcy->setCurrentSourceRow(row);
            break;
        }
    }
    updateTeacherActions();
}

void T_frmKartotekaGrupPrzedszkolnychDodaj::actUsunWychowawceExecute()
{
    const int row = m_grdWychowawcy->currentSourceRow();
    const int key = m_teachers->keyOfRow(row);
    // The shortcut and the button both end here, so the selection is checked again before the
    // record is read.
    if (key <= 0)
        return;
    // A copy, taken before the question is asked, so the message does not depend on the model's
    // rows.
    const GroupTeacherLink link = m_teachers->record(row);
    // The caption override belongs to the shared message service. It is cleared straight after the
    // dialog, before the answer is looked at, so that later messages do not carry this title on
    // either path.
    messageBoxes().setCaptionOverride(QStringLiteral("Usuwanie wychowawcy"));
    const int odpowiedz = messageBoxes().ShowMessageDialog(
        QStringLiteral("Wychowawca \"%1\" zostanie usunięty z grupy \"%2\".\r\n\r\nNa pewno kontynuować?")
            .arg(link.nazwisko, m_edNazwaGrupy->text()),
        MsgDlgType::mtConfirmation, {mbYes, mbNo});
    messageBoxes().setCaptionOverride(QString());
    if (odpowiedz != mrYes)
        return;
    try {
        // The grid is read again only if the removal succeeded; after an error it keeps its rows.
        GroupRepository(Transaction()).removeTeacher(key);
        loadTeachers();
    } catch (const fdb::DbError &e) {
        Messages::info(e.message());
    }
}

// The list is refilled even when nothing was picked. With room 4 selected and the picker
// cancelled, value_or() gives 4 and the same room is selected again, if it is still listed.
void T_frmKartotekaGrupPrzedszkolnychDodaj::actWybierzSaleExecute()
{
    const int biezaca = m_cbxSala->currentData().toInt();
    // Key 0, the empty entry, is passed on as "no current room".
    const std::optional<int> wybrana = pickRoom(this, session(),
                                                biezaca > 0 ? std::optional<int>(biezaca) : std::nullopt);
    try {
        // The rooms may have changed in their list.
        loadRooms(wybrana.value_or(biezaca));
    } catch (const fdb::DbError &e) {
        Messages::info(e.message());
    }
}

// Signals are deliberately left on here, unlike in loadOperators(): each changed tick reaches
// m_operators through itemChanged. With them blocked, Save() would write the old ticks.
void T_frmKartotekaGrupPrzedszkolnychDodaj::tickAll(bool ticked)
{
    for (int row = 0; row < m_lbOperatorzy->count(); ++row)
        m_lbOperatorzy->item(row)->setCheckState(ticked ? Qt::Checked : Qt::Unchecked);
}

void T_frmKartotekaGrupPrzedszkolnychDodaj::actZaznaczWszystkieExecute()
{
    tickAll(true);
}

void T_frmKartotekaGrupPrzedszkolnychDodaj::actOdznaczWszystkieExecute()
{
    tickAll(false);
}

// Starts from a copy of m_group, so the key and every field without a control keep their loaded
// values. It changes nothing in the window, so Validate() and Save() can each call it.
GroupRecord T_frmKartotekaGrupPrzedszkolnychDodaj::fromControls() const
{
    GroupRecord g = m_group;
    g.nazwaGrupy = m_edNazwaGrupy->text();
    // The empty entry gives 0, that is, no room.
    g.idSali = m_cbxSala->currentData().toInt();
    g.godzinaRozpoczecia = m_teGodzinaRozpoczecia->time();
    g.godzinaZakonczenia = m_teGodzinaZakonczenia->time();
    return g;
}

// Returns the repository's text about what is missing in the record as it stands in the controls.
// A database error comes back the same way, as text, instead of leaving the method as an
// exception.
QString T_frmKartotekaGrupPrzedszkolnychDodaj::Validate()
{
    QString braki;
    try {
        braki = GroupRepository(Transaction()).missing(fromControls());
    } catch (const fdb::DbError &e) {
        return e.message();
    }
    // The text alone does not point at a control, so the name's field is marked separately. A name
    // made only of spaces counts as empty here.
    if (m_edNazwaGrupy->text().trimmed().isEmpty())
        missingField(m_edNazwaGrupy);
    return braki;
}

// Writes in the transaction it is given and returns the group's key. Teachers are not written
// here, since their links were already changed by the buttons on their page.
int T_frmKartotekaGrupPrzedszkolnychDodaj::Save(fdb::Transaction &tr)
{
    GroupRecord group = fromControls();
    GroupRepository repo(tr);
    const int key = repo.save(group);
    // The group is saved first and its operators after it. Without the right this step is left out
    // and the stored assignments are not touched from here.
    if (session().currentOperator().HaveRight(TRights::ur_ZmianaUpowaznionychDoGrupyPrzedszkolnej))
        repo.saveOperators(m_operators);
    return key;
}
