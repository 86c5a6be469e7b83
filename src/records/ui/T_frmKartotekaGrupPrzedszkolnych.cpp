#include "T_frmKartotekaGrupPrzedszkolnych.h"

#include "Pickers.h"
#include "T_frmKartotekaGrupPrzedszkolnychDodaj.h"
#include "core/Messages.h"
#include "core/db/DbError.h"
#include "core/db/Transaction.h"
#include "core/facility/FacilitySession.h"
#include "core/users/TUzytkownik.h"
#include "ui/grid/Grid.h"
#include "ui/grid/GridView.h"
#include "ui/messages/MessageBoxService.h"

#include <QHBoxLayout>
#include <QHeaderView>
#include <QLabel>
#include <QLineEdit>

namespace {

// The teachers' names one under another: the database joins them with commas.
QString wychowawcyWierszami(const QString &nazwiska)
{
    QStringList lista = nazwiska.split(QLatin1Char(','), Qt::SkipEmptyParts);
    for (QString &n : lista)
        n = n.trimmed();
    return lista.join(QLatin1Char('\n'));
}

} // namespace

GroupTableModel::GroupTableModel(QObject *parent)
    : RecordTableModel<GroupRecord>(
        {TGridColumn(QStringLiteral("NAZWAGRUPY"), QStringLiteral("Nazwa grupy"), TGridColumnKind::Text,
                     TGridColumnShow::Visible, 180),
         TGridColumn(QStringLiteral("NAZWISKAWYCHOWAWCOW"), QStringLiteral("Wychowawca"),
                     TGridColumnKind::Text, TGridColumnShow::Visible, 190),
         TGridColumn(QStringLiteral("NAZWASALI"), QStringLiteral("Sala"), TGridColumnKind::Text,
                     TGridColumnShow::Visible, 140),
         TGridColumn(QStringLiteral("GODZINAROZPOCZECIA"), QStringLiteral("Od"), TGridColumnKind::Time,
                     TGridColumnShow::Visible, 60),
         TGridColumn(QStringLiteral("GODZINAZAKONCZENIA"), QStringLiteral("Do"), TGridColumnKind::Time,
                     TGridColumnShow::Visible, 60),
         TGridColumn(QStringLiteral("IDGRUPY"), QStringLiteral("ID"), TGridColumnKind::Integer,
                     TGridColumnShow::Internal)},
        [](const GroupRecord &g) {
            return QVariantList{g.nazwaGrupy,
                                wychowawcyWierszami(g.nazwiskaWychowawcow),
                                g.nazwaSali,
                                g.godzinaRozpoczecia.isValid() ? QVariant(g.godzinaRozpoczecia) : QVariant(),
                                g.godzinaZakonczenia.isValid() ? QVariant(g.godzinaZakonczenia) : QVariant(),
                                g.idGrupy};
        },
        [](const GroupRecord &g) { return g.idGrupy; }, parent)
{ }

T_frmKartotekaGrupPrzedszkolnych::T_frmKartotekaGrupPrzedszkolnych(FacilitySession &session, QWidget *owner)
    : RecordListWindow(session, owner), m_model(new GroupTableModel(this))
{
    setObjectName(QStringLiteral("frmKartotekaGrupPrzedszkolnych"));
    setWindowTitle(QStringLiteral("Grupy dzieci"));

    m_edSzukaj = new QLineEdit(this);
    m_edSzukaj->setObjectName(QStringLiteral("edSzukaj"));
    m_edSzukaj->setClearButtonEnabled(true);
    m_edSzukaj->setToolTip(QStringLiteral("Kliknij nagłówek kolumny, aby wybrać kolumnę, w której szukać"));
    auto *lblSzukaj = new QLabel(QStringLiteral("Szukaj:"), this);
    lblSzukaj->setBuddy(m_edSzukaj);
    auto *szukaj = new QHBoxLayout;
    szukaj->addWidget(lblSzukaj);
    szukaj->addWidget(m_edSzukaj, 1);
    FilterArea()->addLayout(szukaj);
    connect(m_edSzukaj, &QLineEdit::textChanged, this, &T_frmKartotekaGrupPrzedszkolnych::search);

    auto *grid = new TGrid(this);
    grid->setObjectName(QStringLiteral("grdGrupy"));
    grid->setModel(m_model);
    grid->setEmptyText(QStringLiteral("<Nie zdefiniowano grup dzieci>"));
    grid->setColumnBand(QStringLiteral("Godziny pracy"), {GroupTableModel::Od, GroupTableModel::Do});
    grid->setIncrementalSearchColumn(GroupTableModel::NazwaGrupy);
    // A group's teachers stand one under another.
    grid->view()->setUniformRowHeights(false);
    grid->sortByColumn(GroupTableModel::NazwaGrupy, Qt::AscendingOrder);
    SetGrid(grid);
    connect(grid->view()->header(), &QHeaderView::sectionClicked, this,
            &T_frmKartotekaGrupPrzedszkolnych::headerClicked);

    AddRecordCommands([this] { actDodajExecute(); }, [this] { actEdytujExecute(); },
                      [this] { actUsunExecute(); }, QKeySequence(Qt::Key_Delete));

    resize(820, 480);
    Reload();
}

void T_frmKartotekaGrupPrzedszkolnych::DeclareStoredComponents()
{
    RegisterGrid(Grid());
}

void T_frmKartotekaGrupPrzedszkolnych::LoadControlsState()
{
    RecordListWindow::LoadControlsState();
    // The stored layout comes without its sorting; the groups are listed by name.
    Grid()->sortByColumn(GroupTableModel::NazwaGrupy, Qt::AscendingOrder);
}

void T_frmKartotekaGrupPrzedszkolnych::LoadRows()
{
    m_model->setRecords(fdb::inOwnTransaction(
        Session().database(), [](fdb::Transaction &tr) { return GroupRepository(tr).list(); }));
}

void T_frmKartotekaGrupPrzedszkolnych::LoadRow(int key)
{
    const auto group = fdb::inOwnTransaction(
        Session().database(), [key](fdb::Transaction &tr) { return GroupRepository(tr).load(key); });
    if (group && !group->usunieta)
        m_model->putRecord(*group);
    else
        m_model->removeKey(key);
}

void T_frmKartotekaGrupPrzedszkolnych::search(const QString &text)
{
    if (!isVisible() || text.isEmpty() || m_searchColumn < 0)
        return;
    Grid()->locateStartingWith(m_searchColumn, text);
}

void T_frmKartotekaGrupPrzedszkolnych::headerClicked(int column)
{
    switch (column) {
    case GroupTableModel::NazwaGrupy:
    case GroupTableModel::Wychowawca:
    case GroupTableModel::Sala:
        m_searchColumn = column;
        break;
    default:
        m_searchColumn = -1;
        break;
    }
    Grid()->setIncrementalSearchColumn(m_searchColumn >= 0 ? m_searchColumn : GroupTableModel::NazwaGrupy);
    Reload();
}

void T_frmKartotekaGrupPrzedszkolnych::actDodajExecute()
{
    if (RequireRight(Session().currentOperator(), TRights::ur_GrupyDzieci_Dodawanie))
        EditRecord<T_frmKartotekaGrupPrzedszkolnychDodaj>(0);
}

void T_frmKartotekaGrupPrzedszkolnych::actEdytujExecute()
{
    const int key = CurrentKey();
    if (key > 0 && RequireRight(Session().currentOperator(), TRights::ur_GrupyDzieci_Edycja))
        EditRecord<T_frmKartotekaGrupPrzedszkolnychDodaj>(key);
}

void T_frmKartotekaGrupPrzedszkolnych::actUsunExecute()
{
    const int key = CurrentKey();
    if (key <= 0 || !RequireRight(Session().currentOperator(), TRights::ur_GrupyDzieci_Usuwanie))
        return;
    const GroupRecord group = m_model->record(m_model->rowOfKey(key));
    if (Confirm(QStringLiteral("Usuwanie grupy przedszkolnej"),
                QStringLiteral(
                    "Grupa przedszkolna \"%1\" zostanie usunięta z programu.\r\n\r\nNa pewno kontynuować?")
                    .arg(group.nazwaGrupy)))
        WriteRecord(key, [key](fdb::Transaction &tr) { GroupRepository(tr).archive(key); });
}

std::optional<int> pickGroup(QWidget *parent, FacilitySession &session, std::optional<int> current)
{
    T_frmKartotekaGrupPrzedszkolnych list(session, parent);
    return list.RunPicker(current);
}
