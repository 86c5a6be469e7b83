/*
 * Lets the user prepare group participations for many children in one editable grid. AddChild
 * collects ids, ShowData turns them into rows in one transaction and puts them in
 * BulkAdmissionTableModel, and later edits from the cell editors, the group combo and the period
 * menus end up in that model. Its cells are the working copy of the data: admissionRow rebuilds a
 * record from them, both for the check in accept() and for the caller. A group takes two cells, a
 * visible name and a hidden key, which setGroup keeps in step.
 */
#include "T_frmZbioroweDodawanieUczestnictwaWGrupie.h"

#include "ui/windows/OkCancelRow.h"

#include "SchoolYearPeriodMenu.h"
#include "core/Messages.h"
#include "core/db/DbError.h"
#include "core/db/Transaction.h"
#include "core/facility/FacilitySession.h"
#include "ui/grid/Grid.h"
#include "ui/grid/GridDelegate.h"
#include "ui/grid/GridView.h"
#include "ui/messages/MessageBoxService.h"

#include <QAction>
#include <QComboBox>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QVBoxLayout>

namespace {

// DZIECIGRUPY.NUMERUMOWY
constexpr int DlugoscNumeruUmowy = 40;

GridColumn gridColumn(const QString &name, const QString &caption, GridColumnKind kind, int width,
                      bool editable = true, GridColumnShow show = GridColumnShow::Visible)
{
    GridColumn c(name, caption, kind, show, width);
    c.editable = editable;
    return c;
}

// The group column is chosen from the groups not deleted; the cell shows the name, the key goes
// to the hidden key column.
class GroupDelegate : public GridDelegate
{
public:
    // The groups are copied in, so a change to the window's list after this point does not reach
    // the combos.
    GroupDelegate(Grid *grid, BulkAdmissionTableModel *model, const QList<LookupItem> &groups)
        : GridDelegate(grid), m_grid(grid), m_model(model), m_groups(groups)
    { }

    QWidget *createEditor(QWidget *parent, const QStyleOptionViewItem &option,
                          const QModelIndex &index) const override
    {
        // The base class builds the editor; the limit of 40 characters is added only if that
        // editor is a line edit.
        if (index.column() == BulkAdmissionTableModel::NumerUmowy) {
            QWidget *editor = GridDelegate::createEditor(parent, option, index);
            if (auto *line = qobject_cast<QLineEdit *>(editor))
                line->setMaxLength(DlugoscNumeruUmowy);
            return editor;
        }
        // sourceRowOf translates the view's index to a row of m_model. A negative result means
        // there is no such row, and the base class then deals with the index, as it does for the
        // other columns.
        if (m_grid->sourceRowOf(index) < 0 || index.column() != BulkAdmissionTableModel::Grupa)
            return GridDelegate::createEditor(parent, option, index);
        auto *combo = new QComboBox(parent);
        combo->setObjectName(QStringLiteral("cbxGrupaWiersza"));
        // The text is for the user; the key travels as item data, which setEditorData searches and
        // setModelData reads back.
        for (const LookupItem &g : m_groups)
            combo->addItem(g.text, g.key);
        return combo;
    }

    void setEditorData(QWidget *editor, const QModelIndex &index) const override
    {
        auto *combo = qobject_cast<QComboBox *>(editor);
        if (!combo || index.column() != BulkAdmissionTableModel::Grupa) {
            GridDelegate::setEditorData(editor, index);
            return;
        }
        const int row = m_grid->sourceRowOf(index);
        const int key = m_model->value(row, BulkAdmissionTableModel::IdGrupy).toInt();
        // If the row's group is not on offer, for example because it was deleted, findData returns
        // -1 and the combo opens with nothing chosen.
        combo->setCurrentIndex(combo->findData(key));
    }

    void setModelData(QWidget *editor, QAbstractItemModel *model, const QModelIndex &index) const override
    {
        auto *combo = qobject_cast<QComboBox *>(editor);
        if (!combo || index.column() != BulkAdmissionTableModel::Grupa) {
            GridDelegate::setModelData(editor, model, index);
            return;
        }
        const int row = m_grid->sourceRowOf(index);
        // With nothing chosen the cell keeps its old group, so opening and closing the combo on a
        // row with a deleted group does not wipe it. The write goes to m_model and not to the
        // model argument, because the row is a source row and two cells have to change together.
        if (row >= 0 && combo->currentIndex() >= 0)
            m_model->setGroup(row, combo->currentData().toInt(), combo->currentText());
    }

private:
    Grid *m_grid;
    BulkAdmissionTableModel *m_model;
    QList<LookupItem> m_groups;
};

} // namespace

// The columns must stand in the order of enum Column, because cells are addressed by its numbers:
// Uzyj is 0, Grupa 2, IdGrupy 14. Adding a column means changing the enum, this list and the value
// list in setAdmissionRows at the same place. The last two columns are Internal and carry the keys
// that admissionRow needs to rebuild a record.
BulkAdmissionTableModel::BulkAdmissionTableModel(QObject *parent)
    : GridTableModel(
        {gridColumn(QStringLiteral("USE"), QStringLiteral("Użyj"), GridColumnKind::Flag, 40),
         gridColumn(QStringLiteral("NAZWISKOIMIE"), QStringLiteral("Nazwisko imię"), GridColumnKind::Text,
                    180, false),
         gridColumn(QStringLiteral("GRUPA"), QStringLiteral("Grupa"), GridColumnKind::Text, 130),
         gridColumn(QStringLiteral("UCZESTNICZYOD"), QStringLiteral("Od dnia"), GridColumnKind::Date, 90),
         gridColumn(QStringLiteral("UCZESTNICZYDO"), QStringLiteral("Do dnia"), GridColumnKind::Date, 90),
         gridColumn(QStringLiteral("KTORYROK"), QStringLiteral("Rok"), GridColumnKind::Integer, 45),
         gridColumn(QStringLiteral("KWALIFIKACJAGODZIN"), QStringLiteral("Godzin"), GridColumnKind::Integer,
                    55),
         gridColumn(QStringLiteral("NUMERUMOWY"), QStringLiteral("Numer umowy"), GridColumnKind::Text, 100),
         gridColumn(QStringLiteral("KWALIFIKACJASNIADANIE"), QStringLiteral("Śniadanie"),
                    GridColumnKind::Flag, 80),
         gridColumn(QStringLiteral("KWALIFIKACJAOBIAD"), QStringLiteral("Obiad"), GridColumnKind::Flag, 50),
         gridColumn(QStringLiteral("KWALIFIKACJAPODWIECZOREK"), QStringLiteral("Podwieczorek"),
                    GridColumnKind::Flag, 95),
         gridColumn(QStringLiteral("UWAGI"), QStringLiteral("Uwagi"), GridColumnKind::Text, 120),
         gridColumn(QStringLiteral("DZIENNIK"), QStringLiteral("Dziennik"), GridColumnKind::Flag, 65),
         gridColumn(QStringLiteral("IDDZIECKA"), QStringLiteral("ID dziecka"), GridColumnKind::Integer, 0,
                    false, GridColumnShow::Internal),
         gridColumn(QStringLiteral("IDGRUPY"), QStringLiteral("ID grupy"), GridColumnKind::Integer, 0, false,
                    GridColumnShow::Internal)},
        parent)
{ }

// Flattens each record into one list of cells in the order of enum Column. A field without a
// column does not survive the trip, since admissionRow starts from a fresh record and fills it
// from the cells alone.
void BulkAdmissionTableModel::setAdmissionRows(const QList<BulkAdmissionRow> &rows,
                                               const QHash<int, QString> &groupNames)
{
    QList<QVariantList> values;
    values.reserve(rows.size());
    for (const BulkAdmissionRow &w : rows) {
        const ParticipationRecord &r = w.okres;
        // Flags are stored as 1 and 0; admissionRow reads nonzero as true.
        const auto flag = [](bool b) { return b ? 1 : 0; };
        // A key of 0 or less means no group and gives an empty name. A key that groupNames does
        // not know also gives an empty name, but the key itself still goes into the hidden cell.
        values.append({flag(w.uzyj), w.nazwiskoImie, r.idGrupy > 0 ? groupNames.value(r.idGrupy) : QString(),
                       r.uczestniczyOd, r.uczestniczyDo, r.ktoryRok, r.kwalifikacjaGodzin, r.numerUmowy,
                       flag(r.kwalifikacjaSniadanie), flag(r.kwalifikacjaObiad),
                       flag(r.kwalifikacjaPodwieczorek), r.uwagi, flag(w.dziennik), r.idDziecka, r.idGrupy});
    }
    setRows(values);
}

// The reverse of setAdmissionRows. A cell that cannot be converted gives 0, an empty text or an
// invalid date, so an empty key cell reads as 0, which accept() takes as no group.
BulkAdmissionRow BulkAdmissionTableModel::admissionRow(int row) const
{
    const auto flag = [&](int c) { return value(row, c).toInt() != 0; };
    BulkAdmissionRow w;
    w.uzyj = flag(Uzyj);
    w.nazwiskoImie = value(row, NazwiskoImie).toString();
    w.dziennik = flag(Dziennik);
    ParticipationRecord &r = w.okres;
    r.idDziecka = value(row, IdDziecka).toInt();
    r.idGrupy = value(row, IdGrupy).toInt();
    r.nazwaGrupy = value(row, Grupa).toString();
    r.uczestniczyOd = value(row, OdDnia).toDate();
    r.uczestniczyDo = value(row, DoDnia).toDate();
    r.ktoryRok = value(row, Rok).toInt();
    r.kwalifikacjaGodzin = value(row, Godzin).toInt();
    r.numerUmowy = value(row, NumerUmowy).toString();
    r.kwalifikacjaSniadanie = flag(Sniadanie);
    r.kwalifikacjaObiad = flag(Obiad);
    r.kwalifikacjaPodwieczorek = flag(Podwieczorek);
    r.uwagi = value(row, Uwagi).toString();
    return w;
}

// Rows with uzyj off are returned too, so whoever reads the list has to check that flag.
QList<BulkAdmissionRow> BulkAdmissionTableModel::admissionRows() const
{
    QList<BulkAdmissionRow> rows;
    for (int i = 0; i < rowCount(); ++i)
        rows.append(admissionRow(i));
    return rows;
}

// Key and name must change together: accept() tests the key, while the user sees only the name.
void BulkAdmissionTableModel::setGroup(int row, int idGrupy, const QString &nazwa)
{
    setValue(row, IdGrupy, idGrupy);
    setValue(row, Grupa, nazwa);
}

// Overwrites both dates, including ones typed by hand. The year of stay and the other cells stay
// as they are.
void BulkAdmissionTableModel::setPeriod(int row, const TWybranyZakresDat &range)
{
    setValue(row, OdDnia, range.pierwszyDzien());
    setValue(row, DoDnia, range.ostatniDzien());
}

T_frmZbioroweDodawanieUczestnictwaWGrupie::T_frmZbioroweDodawanieUczestnictwaWGrupie(FacilitySession &session,
                                                                                     QWidget *owner)
    : TfrmBaseForm(owner), m_session(session), m_model(new BulkAdmissionTableModel(this))
{
    setObjectName(QStringLiteral("frmZbioroweDodawanieUczestnictwaWGrupie"));
    setWindowTitle(QStringLiteral("Zbiorowe dodawanie uczestnictwa dzieci  w grupie"));

    // The groups are read before the delegate is created, since it copies the list. After a
    // database error the window still opens, but the group combos have nothing to offer.
    try {
        m_groups = fdb::inOwnTransaction(m_session.database(), [](fdb::Transaction &tr) {
            return ParticipationLookups::activeGroups(tr);
        });
    } catch (const fdb::DbError &e) {
        Messages::info(e.message());
    }

    m_grid = new Grid(this);
    m_grid->setObjectName(QStringLiteral("grdDzieci"));
    m_grid->setModel(m_model);
    m_grid->setEmptyText(QStringLiteral("<Brak dzieci do przedłużenia uczestnictwa>"));
    m_grid->setIncrementalSearchColumn(BulkAdmissionTableModel::NazwiskoImie);
    m_grid->view()->setItemDelegate(new GroupDelegate(m_grid, m_model, m_groups));
    // AnyKeyPressed is left out, so plain typing does not open an editor and does not get in the
    // way of the incremental search on the name column.
    m_grid->view()->setEditTriggers(QAbstractItemView::DoubleClicked | QAbstractItemView::EditKeyPressed
                                    | QAbstractItemView::SelectedClicked);

    btnZakresWybranemu = new QPushButton(QStringLiteral("Wybierz zakres dat wybranemu dziecku"), this);
    btnZakresWybranemu->setObjectName(QStringLiteral("btnZakresWybranemu"));
    btnZakresWybranemu->setAutoDefault(false);
    // The slots receive only the range and not the button it came from, so each button has a menu
    // of its own, connected to its own slot.
    auto *menuWybranemu = new SchoolYearPeriodMenu(session, btnZakresWybranemu);
    btnZakresWybranemu->setMenu(menuWybranemu);
    connect(menuWybranemu, &SchoolYearPeriodMenu::rangeChosen, this,
            &T_frmZbioroweDodawanieUczestnictwaWGrupie::setPeriodOfCurrentRow);

    btnZakresWszystkim = new QPushButton(QStringLiteral("Wybierz zakres dat wszystkim dzieciom"), this);
    btnZakresWszystkim->setObjectName(QStringLiteral("btnZakresWszystkim"));
    btnZakresWszystkim->setAutoDefault(false);
    auto *menuWszystkim = new SchoolYearPeriodMenu(session, btnZakresWszystkim);
    btnZakresWszystkim->setMenu(menuWszystkim);
    connect(menuWszystkim, &SchoolYearPeriodMenu::rangeChosen, this,
            &T_frmZbioroweDodawanieUczestnictwaWGrupie::setPeriodOfAllRows);

    auto *opis = new QLabel(
        QStringLiteral("Zaznacz dzieci, którym ma zostać dodane uczestnictwo, i przypisz im "
                       "grupy. Komórki tabeli można edytować (dwuklik lub F2)."),
        this);
    opis->setWordWrap(true);

    auto *zakresy = new QHBoxLayout;
    zakresy->addWidget(btnZakresWybranemu);
    zakresy->addWidget(btnZakresWszystkim);
    zakresy->addStretch(1);

    QHBoxLayout *przyciski = makeOkCancelRow(this, false);

    auto *layout = new QVBoxLayout(this);
    layout->setContentsMargins(12, 12, 12, 12);
    layout->setSpacing(8);
    layout->addWidget(opis);
    layout->addLayout(zakresy);
    layout->addWidget(m_grid, 1);
    layout->addLayout(przyciski);

    resize(1180, 560);
}

void T_frmZbioroweDodawanieUczestnictwaWGrupie::DeclareStoredComponents()
{
    registerGrid(m_grid);
}

void T_frmZbioroweDodawanieUczestnictwaWGrupie::AddChild(int idDziecka)
{
    m_children.append(idDziecka);
}

// Call it after the last AddChild: the ids are handed over as one list, and a child added later
// has no row until ShowData runs again.
void T_frmZbioroweDodawanieUczestnictwaWGrupie::ShowData()
{
    // Starts with the groups read in the constructor. The names from allGroups are added during
    // the read, and insert replaces the value where a key is already there, so the newer name
    // wins.
    QHash<int, QString> nazwy;
    for (const LookupItem &g : m_groups)
        nazwy.insert(g.key, g.text);
    try {
        // The school year is worked out before the transaction starts, but inside the try, so a
        // DbError raised there is reported in the same way.
        const TWybranyZakresDat rokSzkolny = rokSzkolnyMiesiacaRozliczeniowego(m_session.settings());
        const QList<BulkAdmissionRow> wiersze = fdb::inOwnTransaction(
            m_session.database(), [&](fdb::Transaction &tr) {
                // A deleted group a child was in last is still named in its row.
                for (const LookupItem &g : ParticipationLookups::allGroups(tr))
                    nazwy.insert(g.key, g.text);
                return bulkAdmissionRows(tr, m_children, rokSzkolny);
            });
        // Reached only after a complete read. If the read fails, the model keeps the rows it had.
        m_model->setAdmissionRows(wiersze, nazwy);
    } catch (const fdb::DbError &e) {
        Messages::info(e.message());
    }
    // With a current row from the start, the button for a single child works at once;
    // setPeriodOfCurrentRow ignores the choice when there is no current row.
    if (m_model->rowCount() > 0)
        m_grid->setCurrentSourceRow(0);
}

void T_frmZbioroweDodawanieUczestnictwaWGrupie::setPeriodOfCurrentRow(const TWybranyZakresDat &range)
{
    const int row = m_grid->currentSourceRow();
    if (row >= 0)
        m_model->setPeriod(row, range);
}

void T_frmZbioroweDodawanieUczestnictwaWGrupie::setPeriodOfAllRows(const TWybranyZakresDat &range)
{
    // Unused rows get the dates as well, so a child ticked afterwards already has the chosen
    // period.
    for (int row = 0; row < m_model->rowCount(); ++row)
        m_model->setPeriod(row, range);
}

// Moving the focus to the view takes it away from an open cell editor, which makes the delegate
// commit its value to the model. This has to come before the loop, which would otherwise check the
// old cells.
void T_frmZbioroweDodawanieUczestnictwaWGrupie::accept()
{
    // An edit still open in the grid counts.
    m_grid->view()->setFocus();
    for (int row = 0; row < m_model->rowCount(); ++row) {
        const BulkAdmissionRow w = m_model->admissionRow(row);
        // Only used rows need a group: a row with uzyj on and key 0 stops the OK, the same row
        // with uzyj off passes. The first such row becomes the current one, and the early return
        // keeps the window open because the base accept() is not reached.
        if (w.uzyj && w.okres.idGrupy <= 0) {
            m_grid->setCurrentSourceRow(row);
            Messages::info(QStringLiteral("Przypisz grupę wszystkim dzieciom"));
            return;
        }
    }
    TfrmBaseForm::accept();
}

// QDialog routes Esc and the window's close button through reject(), so this one question covers
// them together with the cancel button. Any result other than mrYes leaves the window open with
// its edits.
void T_frmZbioroweDodawanieUczestnictwaWGrupie::reject()
{
    if (messageBoxes().ShowMessageDialog(QStringLiteral("Na pewno anulować zbiorcze dodawanie uczestnictwa?"),
                                         MsgDlgType::mtConfirmation, {mbYes, mbNo})
        != mrYes)
        return;
    TfrmBaseForm::reject();
}
