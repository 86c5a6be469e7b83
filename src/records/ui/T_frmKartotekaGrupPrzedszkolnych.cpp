/*
 * Shows the groups in a list window and adds a search box above it. Most of the behaviour comes
 * from the declaration built by grupy(): the base class gets from it the columns, the queries, the
 * editor, the rights and the removal. The window itself adds only the search, the band over the
 * two hour columns and the reaction to header clicks. A header click sets the column that the next
 * typed text is looked up in, so the two handlers share m_searchColumn.
 */
#include "T_frmKartotekaGrupPrzedszkolnych.h"

#include "Pickers.h"
#include "T_frmKartotekaGrupPrzedszkolnychDodaj.h"
#include "ui/grid/GridView.h"

#include <QHBoxLayout>
#include <QHeaderView>
#include <QLabel>
#include <QLineEdit>
#include <QVBoxLayout>

namespace {

// One constant for the column's name, the list's order and the search column, so that the three
// cannot drift apart.
const QString NazwaGrupy = QStringLiteral("NAZWAGRUPY");

// The teachers' names one under another: the database joins them with commas.
QString wychowawcyWierszami(const GroupRecord &g)
{
    // Empty parts are dropped and spaces around names trimmed: "A, B,,C" gives three lines, A, B
    // and C. A group without teachers gives an empty text.
    QStringList lista = g.nazwiskaWychowawcow.split(QLatin1Char(','), Qt::SkipEmptyParts);
    for (QString &n : lista)
        n = n.trimmed();
    return lista.join(QLatin1Char('\n'));
}

// An hour that is not set becomes an empty QVariant instead of one that holds an invalid QTime.
QVariant godzina(const QTime &t)
{
    return t.isValid() ? QVariant(t) : QVariant();
}

// The column names given here are looked up again by the constructor and headerClicked(), so a
// renamed column has to be changed there too.
RecordListDeclaration<GroupRecord> grupy()
{
    return {
        .objectName = QStringLiteral("frmKartotekaGrupPrzedszkolnych"),
        .title = QStringLiteral("Grupy dzieci"),
        .size = {820, 480},
        .gridName = QStringLiteral("grdGrupy"),
        .emptyText = QStringLiteral("<Nie zdefiniowano grup dzieci>"),
        .columns =
            {
                {NazwaGrupy, QStringLiteral("Nazwa grupy"), GridColumnKind::Text, 180,
                 &GroupRecord::nazwaGrupy},
                {QStringLiteral("NAZWISKAWYCHOWAWCOW"), QStringLiteral("Wychowawca"), GridColumnKind::Text,
                 190, wychowawcyWierszami},
                {QStringLiteral("NAZWASALI"), QStringLiteral("Sala"), GridColumnKind::Text, 140,
                 &GroupRecord::nazwaSali},
                {QStringLiteral("GODZINAROZPOCZECIA"), QStringLiteral("Od"), GridColumnKind::Time, 60,
                 [](const GroupRecord &g) { return godzina(g.godzinaRozpoczecia); }},
                {QStringLiteral("GODZINAZAKONCZENIA"), QStringLiteral("Do"), GridColumnKind::Time, 60,
                 [](const GroupRecord &g) { return godzina(g.godzinaZakonczenia); }},
            },
        .key = {QStringLiteral("IDGRUPY"), &GroupRecord::idGrupy},
        .order = {NazwaGrupy},
        .searchColumn = NazwaGrupy,
        .list = [](fdb::Transaction &tr) { return GroupRepository(tr).list(); },
        // An archived group is no longer listed.
        .load =
            [](fdb::Transaction &tr, int key) {
                // A missing group and an archived one give the same empty result, so the caller
                // need not tell them apart.
                std::optional<GroupRecord> g = GroupRepository(tr).load(key);
                return g && !g->usunieta ? g : std::nullopt;
            },
        .editor = editorOf<T_frmKartotekaGrupPrzedszkolnychDodaj>(),
        .rights = {TRights::ur_GrupyDzieci_Przegladanie, TRights::ur_GrupyDzieci_Dodawanie,
                   TRights::ur_GrupyDzieci_Edycja, TRights::ur_GrupyDzieci_Usuwanie},
        .deleteCaption = QStringLiteral("Usuwanie grupy przedszkolnej"),
        .deleteQuestion =
            [](const GroupRecord &g) {
                return QStringLiteral("Grupa przedszkolna \"%1\" zostanie usunięta z programu.\r\n\r\nNa "
                                      "pewno kontynuować?")
                    .arg(g.nazwaGrupy);
            },
        .remove = [](fdb::Transaction &tr, int key) { GroupRepository(tr).archive(key); },
        .deleteKey = QKeySequence(Qt::Key_Delete),
    };
}

} // namespace

// m_searchColumn can be set with column() here because the base class, built first, already has
// the declaration. The search starts on the group's name.
T_frmKartotekaGrupPrzedszkolnych::T_frmKartotekaGrupPrzedszkolnych(FacilitySession &session, QWidget *owner)
    : RecordList<GroupRecord>(session, owner, grupy()), m_searchColumn(column(NazwaGrupy))
{
    m_edSzukaj = new QLineEdit(this);
    m_edSzukaj->setObjectName(QStringLiteral("edSzukaj"));
    m_edSzukaj->setClearButtonEnabled(true);
    m_edSzukaj->setToolTip(QStringLiteral("Kliknij nagłówek kolumny, aby wybrać kolumnę, w której szukać"));
    auto *lblSzukaj = new QLabel(QStringLiteral("Szukaj:"), this);
    lblSzukaj->setBuddy(m_edSzukaj);
    auto *szukaj = new QHBoxLayout;
    szukaj->addWidget(lblSzukaj);
    szukaj->addWidget(m_edSzukaj, 1);
    filterArea()->addLayout(szukaj);
    // Every change of the text searches again from the whole text typed so far, with no separate
    // search button.
    connect(m_edSzukaj, &QLineEdit::textChanged, this, &T_frmKartotekaGrupPrzedszkolnych::search);

    grid()->setColumnBand(
        QStringLiteral("Godziny pracy"),
        {column(QStringLiteral("GODZINAROZPOCZECIA")), column(QStringLiteral("GODZINAZAKONCZENIA"))});
    // A group's teachers stand one under another.
    grid()->view()->setUniformRowHeights(false);
    connect(grid()->view()->header(), &QHeaderView::sectionClicked, this,
            &T_frmKartotekaGrupPrzedszkolnych::headerClicked);
}

void T_frmKartotekaGrupPrzedszkolnych::search(const QString &text)
{
    // The column is -1 after a click on an hour column, and then typing moves nothing. Clearing
    // the box leaves the current row where it is.
    if (!isVisible() || text.isEmpty() || m_searchColumn < 0)
        return;
    grid()->locateStartingWith(m_searchColumn, text);
}

// Only the three text columns can be searched. A click on "Od", for example, sets m_searchColumn
// to -1, while the grid's own incremental search goes back to the group's name.
void T_frmKartotekaGrupPrzedszkolnych::headerClicked(int clicked)
{
    const QString name = grid()->columnName(clicked);
    const bool tekst = name == NazwaGrupy || name == QStringLiteral("NAZWISKAWYCHOWAWCOW")
        || name == QStringLiteral("NAZWASALI");
    m_searchColumn = tekst ? clicked : -1;
    grid()->setIncrementalSearchColumn(tekst ? clicked : column(NazwaGrupy));
    // The list is read again after the search column has been changed.
    reload();
}

std::optional<int> pickGroup(QWidget *parent, FacilitySession &session, std::optional<int> current)
{
    return pickFrom<T_frmKartotekaGrupPrzedszkolnych>(parent, session, current);
}
