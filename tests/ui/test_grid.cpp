// The grid widget: sorting by header clicks, the find panel with the footer following it,
// grouping, the stored layout and its robustness, incremental search, the column chooser,
// editing in place, the row signals, and a picture of the sample window.

#include "support/TestMain.h"
#include "test_grid_fixture.h"
#include "ui/grid/Grid.h"
#include "ui/grid/GridFindBar.h"
#include "ui/grid/GridGallery.h"
#include "ui/grid/GridGroupModel.h"
#include "ui/grid/GridHeaderMenu.h"
#include "ui/grid/GridLayout.h"
#include "ui/grid/GridView.h"

#include <QAction>
#include <QApplication>
#include <QDir>
#include <QHeaderView>
#include <QHelpEvent>
#include <QLineEdit>
#include <QMenu>
#include <QPointer>
#include <QSignalSpy>
#include <QTest>
#include <QToolTip>

using namespace GridFixture;

namespace {

// Goes through source row numbers: visibleSourceRows() lists them as the grid shows them, and each
// name is read from the model itself. Sorting, filtering and grouping thus appear only as the
// order and the number of names returned.
QStringList shownNames(const Grid &grid)
{
    QStringList names;
    for (int row : grid.visibleSourceRows())
        names.append(grid.model()->index(row, Name).data().toString());
    return names;
}

// Searches depth first: an action is compared before its submenu is entered. The whole text must
// match, and nullptr means that neither the menu nor its submenus hold the entry, which
// columnChooser() uses to show that a column is not offered.
QAction *findAction(QMenu *menu, const QString &text)
{
    const QList<QAction *> actions = menu->actions();
    for (QAction *a : actions) {
        if (a->text() == text)
            return a;
        if (a->menu()) {
            if (QAction *inner = findAction(a->menu(), text))
                return inner;
        }
    }
    return nullptr;
}

// QTest::keyClicks takes Latin-1 only; Polish letters go as key events with their text.
void typeText(QWidget *widget, const QString &text)
{
    // Works one UTF-16 unit at a time, which is enough for Polish letters. "ł" becomes "Ł",
    // U+0141, which is not below 0x80, so the event gets Key_unknown and only its text carries the
    // letter; "u" becomes "U", 0x55, the same number as Qt::Key_U.
    for (const QChar ch : text) {
        const QChar upper = ch.toUpper();
        const Qt::Key key = upper.unicode() < 0x80 ? Qt::Key(upper.unicode()) : Qt::Key_unknown;
        QTest::sendKeyEvent(QTest::Click, widget, key, QString(ch), Qt::NoModifier);
    }
}

void clickHeader(Grid &grid, int column)
{
    // Aims at the middle of the section, because near its edges QHeaderView takes a press as the
    // start of a resize. sectionViewportPosition() already allows for horizontal scrolling, so the
    // point fits the viewport that receives the click.
    QHeaderView *header = grid.view()->header();
    const int x = header->sectionViewportPosition(column) + header->sectionSize(column) / 2;
    QTest::mouseClick(header->viewport(), Qt::LeftButton, {}, QPoint(x, header->height() / 2));
}

// A grid in a shown window, as a list window has it.
struct Shown
{
    QWidget window;
    Grid *grid;
    GridTableModel *model;

    // Without an argument the fixture's rows are used and the window owns their model. A model
    // passed in is not reparented here: the caller has to settle who deletes it, as
    // editingMoneyInPlace() does. The grid is a child of the window and goes with it.
    explicit Shown(GridTableModel *m = nullptr)
    {
        // The member called model hides the fixture's function of the same name, so the call must
        // be qualified.
        model = m ? m : GridFixture::model(&window);
        grid = new Grid(&window);
        grid->setObjectName(QStringLiteral("grdWplaty"));
        grid->setModel(model);
        grid->resize(900, 400);
        window.resize(900, 400);
        window.show();
    }
};

} // namespace

// Qt Test runs the private slots as tests in the order declared; one ending in _data fills the
// table that its namesake reads with QFETCH. Each test builds its own grid and model, so changes
// to rows or columns do not carry over to the next.
class TestGrid : public QObject
{
    Q_OBJECT

private Q_SLOTS:
    void sortsByHeaderClicks();
    void findPanelFiltersAndFooterFollows();
    void findPanelKeys();
    void groupingKeepsCurrentRowAndSelection();
    void layoutRoundTrip();
    void restoreLayoutRobust_data();
    void restoreLayoutRobust();
    void layoutWaitsForTheModel();
    void columnsChangedKeepTheLayout();
    void forbiddenColumns();
    void incrementalSearch_data();
    void incrementalSearch();
    void incrementalSearchInCollapsedGroup();
    void columnChooser();
    void rowSignals();
    void editingMoneyInPlace();
    void emptyTextIsPainted();
    void cutTextShownAsToolTip();
    void galleryScreenshot();
};

void TestGrid::sortsByHeaderClicks()
{
    Shown s;
    // A sort column of -1 means unsorted; repeated clicks on one header go from there to
    // ascending, descending and back to -1.
    QCOMPARE(s.grid->sortColumn(), -1);
    clickHeader(*s.grid, Name);
    QCOMPARE(s.grid->sortColumn(), int(Name));
    QCOMPARE(shownNames(*s.grid),
             (QStringList{"Cwalina Tomasz", "Cyran Jan", "Ćwik Stanisław", "Dach Anna", "Dąbrowski Piotr",
                          "Lyda Marta", "Łukasiewicz Ewa", "Zieliński Adam"}));
    clickHeader(*s.grid, Name);
    QCOMPARE(s.grid->sortOrder(), Qt::DescendingOrder);
    QCOMPARE(shownNames(*s.grid).first(), QStringLiteral("Zieliński Adam"));
    // A third click goes back to the model's order.
    clickHeader(*s.grid, Name);
    QCOMPARE(s.grid->sortColumn(), -1);
    // Zieliński Adam is first both in descending name order and in the model's own order, so this
    // line alone proves little. The last row decides: descending would end with Cwalina Tomasz,
    // the model ends with Dach Anna.
    QCOMPARE(shownNames(*s.grid).first(), QStringLiteral("Zieliński Adam"));
    QCOMPARE(shownNames(*s.grid).last(), QStringLiteral("Dach Anna"));

    clickHeader(*s.grid, Amount);
    QCOMPARE(shownNames(*s.grid).first(), QStringLiteral("Cyran Jan")); // -5,00
    QCOMPARE(shownNames(*s.grid).last(), QStringLiteral("Łukasiewicz Ewa")); // 1 234,56
}

void TestGrid::findPanelFiltersAndFooterFollows()
{
    Shown s;
    s.grid->setSummary(Amount, GridSummaryKind::Sum, QStringLiteral("%1 zł"));
    s.grid->setSummary(Name, GridSummaryKind::Count, QStringLiteral("Pozycji: %1"));
    // The eight amounts add up to 125000 grosze. summaryValue() gives the typed Money and
    // summaryText() the formatted amount put in place of %1, so the sum and its wording are
    // checked separately.
    QCOMPARE(s.grid->summaryValue(Amount).value<Money>(), Money::fromGrosze(125000));
    QCOMPARE(s.grid->summaryText(Amount), QStringLiteral("1 250,00 zł"));
    QCOMPARE(s.grid->summaryText(Name), QStringLiteral("Pozycji: 8"));

    // Setting a find text opens the panel by itself. The word matches the group of rows 0, 2 and 5
    // in spite of the small letter, and their amounts give 1010 + 10 + 999 = 2019 grosze.
    s.grid->setFindText(QStringLiteral("motylki"));
    QVERIFY(s.grid->isFindPanelVisible());
    QCOMPARE(s.grid->visibleRowCount(), 3);
    QCOMPARE(s.grid->summaryValue(Amount).value<Money>(), Money::fromGrosze(2019));
    QCOMPARE(s.grid->summaryText(Amount), QStringLiteral("20,19 zł"));
    QCOMPARE(s.grid->summaryText(Name), QStringLiteral("Pozycji: 3"));

    // The rows change under the filter: the sums follow.
    s.model->setValue(2, Amount, GridFixture::money(1));
    // Row 2 went from 10 grosze to 1, so the sum falls by 9, from 2019 to 2010.
    QCOMPARE(s.grid->summaryText(Amount), QStringLiteral("20,10 zł"));
    // The new row passes the filter as it arrives. Its -2010 brings the sum to exactly zero, which
    // must still be printed as an amount and not left blank.
    s.model->appendRow({9, QStringLiteral("Nowak Jan"), QStringLiteral("Motylki"), QDate(2024, 1, 1),
                        GridFixture::money(-2010), 0});
    QCOMPARE(s.grid->summaryText(Amount), QStringLiteral("0,00 zł"));
    QCOMPARE(s.grid->summaryText(Name), QStringLiteral("Pozycji: 4"));

    // The hidden remarks are not searched; shown again they are.
    s.grid->setFindText(QStringLiteral("alergia"));
    QCOMPARE(s.grid->visibleRowCount(), 0);
    // With no row left there is no current one, and the grid must say -1 rather than keep the
    // number of a row that is filtered out.
    QCOMPARE(s.grid->currentSourceRow(), -1);
    // Showing a column applies the standing find text again, now with that column included: row 0
    // has the word in its remarks.
    s.grid->setColumnVisible(Remarks, true);
    QCOMPARE(s.grid->visibleRowCount(), 1);

    // Closing the panel also drops its text, so no filter stays in force out of sight: the eight
    // rows and the appended one are back.
    s.grid->setFindPanelVisible(false);
    QCOMPARE(s.grid->findText(), QString());
    QCOMPARE(s.grid->visibleRowCount(), 9);
}

void TestGrid::findPanelKeys()
{
    Shown s;
    // The bar exists from the start and is merely hidden, so it can be looked up before the panel
    // is first opened.
    auto *bar = s.grid->findChild<GridFindBar *>();
    QVERIFY(bar);
    QVERIFY(!s.grid->isFindPanelVisible());
    s.grid->view()->setFocus();
    QTest::keyClick(s.grid->view(), Qt::Key_F, Qt::ControlModifier);
    QVERIFY(s.grid->isFindPanelVisible());
    typeText(bar->edit(), QStringLiteral("Łuk"));
    QCOMPARE(s.grid->findText(), QStringLiteral("Łuk"));
    QCOMPARE(shownNames(*s.grid), QStringList{"Łukasiewicz Ewa"});
    QCOMPARE(s.grid->currentSourceRow(), 1); // the only row left is current

    // Escape works in two steps: with text in the field it empties the field and leaves the panel
    // open, and only on an empty field does it close the panel.
    QTest::keyClick(bar->edit(), Qt::Key_Escape); // clears
    QVERIFY(s.grid->isFindPanelVisible());
    QCOMPARE(s.grid->visibleRowCount(), 8);
    QTest::keyClick(bar->edit(), Qt::Key_Escape); // closes
    QVERIFY(!s.grid->isFindPanelVisible());
}

void TestGrid::groupingKeepsCurrentRowAndSelection()
{
    Shown s;
    s.grid->setSummary(Amount, GridSummaryKind::Sum);
    s.grid->sortByColumn(Name);
    s.grid->selectSourceRows({3, 6});
    // NoUpdate moves the current index without touching the selection, so rows 3 and 6 both stay
    // selected. The spy is created after this step, so the zero expected further down counts only
    // the signals that grouping causes.
    s.grid->view()->selectionModel()->setCurrentIndex(s.grid->viewIndexOf(6), QItemSelectionModel::NoUpdate);
    QCOMPARE(s.grid->currentSourceRow(), 6);
    QSignalSpy current(s.grid, &Grid::currentRowChanged);

    // Grouping gives the view another model, and in Qt that brings a new selection model with no
    // current index and nothing selected. Both have to be carried over by source row, since view
    // indexes taken before the switch belong to the old model.
    s.grid->setGroupColumn(Group);
    QCOMPARE(s.grid->groupColumn(), int(Group));
    GridGroupModel *groups = s.grid->groupModel();
    QCOMPARE(s.grid->view()->model(), groups);
    QCOMPARE(groups->rowCount(), 3);
    for (int g = 0; g < 3; ++g) {
        QVERIFY(s.grid->view()->isExpanded(groups->index(g, 0)));
    }
    QCOMPARE(s.grid->currentSourceRow(), 6);
    QCOMPARE(s.grid->selectedSourceRows(), (QList<int>{3, 6}));
    QCOMPARE(current.size(), 0); // the same row stayed current
    // The groups stand in the order Biedronki, Motylki, Słoneczka, and within each the rows keep
    // the name order chosen before grouping.
    QCOMPARE(shownNames(*s.grid),
             (QStringList{"Ćwik Stanisław", "Dach Anna", "Łukasiewicz Ewa", "Cwalina Tomasz", "Lyda Marta",
                          "Zieliński Adam", "Cyran Jan", "Dąbrowski Piotr"}));
    QCOMPARE(groups->index(2, Amount).data(GridRole::Summary).value<Money>(), Money::fromGrosze(-490));

    // A collapsed group stays collapsed when the rows change.
    s.grid->view()->collapse(groups->index(1, 0));
    s.model->setValue(0, Remarks, QStringLiteral("zmiana"));
    // Sorting by amount orders the rows inside the groups and leaves the groups ascending, so
    // index 1 is still Motylki and must still be collapsed. The current row 6 belongs to Słoneczka
    // and is not affected by the collapse.
    s.grid->sortByColumn(Amount, Qt::DescendingOrder);
    QVERIFY(!s.grid->view()->isExpanded(groups->index(1, 0)));
    QVERIFY(s.grid->view()->isExpanded(groups->index(0, 0)));
    QCOMPARE(s.grid->currentSourceRow(), 6);

    // A group row as current row is no data row.
    s.grid->view()->setCurrentIndex(groups->index(0, 0));
    // Receivers of the signal get -1 for a group row, so they must test the number before they
    // read a record with it.
    QCOMPARE(current.last().at(0).toInt(), -1);
    QCOMPARE(s.grid->selectedSourceRows(), QList<int>());

    // Ending the grouping puts a different model back into the view, and all eight rows are listed
    // again, including those of the group that was collapsed.
    s.grid->setGroupColumn(-1);
    QCOMPARE(s.grid->view()->model() == groups, false);
    QCOMPARE(s.grid->visibleSourceRows().size(), 8);
    // Internal columns cannot be grouped by.
    s.grid->setGroupColumn(Id);
    QCOMPARE(s.grid->groupColumn(), -1);
}

void TestGrid::layoutRoundTrip()
{
    // Only these two values outlive the inner block. The first grid is destroyed with it, so the
    // second can learn the arrangement from the stored bytes alone.
    QByteArray stored;
    QList<int> visual;
    {
        Shown s;
        s.grid->moveColumn(Amount, 0);
        s.grid->moveColumn(Name, 3);
        s.grid->setColumnWidth(Name, 233);
        s.grid->setColumnWidth(Group, 77);
        s.grid->setColumnVisible(Date, false);
        s.grid->setColumnWidth(Date, 140); // hidden, remembered for when it is shown again
        s.grid->setColumnVisible(Remarks, true);
        s.grid->sortByColumn(Amount, Qt::DescendingOrder);
        s.grid->setGroupColumn(Group);
        for (int c = 0; c < ColumnCount; ++c)
            visual.append(s.grid->visualIndex(c));
        stored = s.grid->saveLayout();
        // Saving must change nothing and give the same bytes each time. restoreLayoutRobust()
        // depends on this when it compares two saved layouts to show that a refused one left the
        // grid alone.
        QCOMPARE(s.grid->saveLayout(), stored);
    }
    Shown s;
    QVERIFY(s.grid->restoreLayout(stored));
    // The loop starts at Name, so the place of the internal Id column is not compared; that column
    // is only required to stay hidden.
    for (int c = Name; c < ColumnCount; ++c)
        QCOMPARE(s.grid->visualIndex(c), visual.at(c));
    QCOMPARE(s.grid->columnWidth(Name), 233);
    QCOMPARE(s.grid->columnWidth(Group), 77);
    QVERIFY(!s.grid->isColumnVisible(Date));
    QVERIFY(s.grid->view()->header()->isSectionHidden(Date));
    QVERIFY(s.grid->isColumnVisible(Remarks));
    QVERIFY(s.grid->view()->header()->isSectionHidden(Id));
    QCOMPARE(s.grid->sortColumn(), int(Amount));
    QCOMPARE(s.grid->sortOrder(), Qt::DescendingOrder);
    QCOMPARE(s.grid->groupColumn(), int(Group));
    // The width given while the column was hidden has travelled in the layout and takes effect
    // once the column is shown.
    s.grid->setColumnVisible(Date, true);
    QCOMPARE(s.grid->columnWidth(Date), 140);

    // The window clears the sorting after restoring (every opening starts unsorted).
    s.grid->clearSorting();
    QCOMPARE(s.grid->sortColumn(), -1);

    // In the design layout each column's visual index equals its logical one, Remarks is hidden
    // and nothing is grouped.
    s.grid->restoreDefaultLayout();
    for (int c = 0; c < ColumnCount; ++c)
        QCOMPARE(s.grid->visualIndex(c), c);
    QVERIFY(!s.grid->isColumnVisible(Remarks));
    QCOMPARE(s.grid->groupColumn(), -1);
}

void TestGrid::restoreLayoutRobust_data()
{
    // "accepted" is what restoreLayout() returns: the bytes could be read, not that each wish in
    // them was followed. An "amountWidth" of 100 is the width Kwota has in an untouched grid, so
    // it also stands for a width that was not taken over.
    QTest::addColumn<QByteArray>("layout");
    QTest::addColumn<bool>("accepted");
    QTest::addColumn<QStringList>("order"); // shown columns, left to right
    QTest::addColumn<int>("amountWidth");

    // ID is internal and UWAGI starts hidden, so neither belongs to the columns seen at first.
    const QStringList design{"NAZWISKOIMIE", "GRUPA", "DATA", "KWOTA", "ZAPLACONO"};
    // Builds the bytes with toBytes(), so these cases are well formed and differ only in their
    // column entries: name, position, width, visible.
    auto layout = [](const QList<GridLayoutColumn> &cols) {
        GridLayout l;
        l.columns = cols;
        return l.toBytes();
    };
    QTest::newRow("garbage") << QByteArray("\x01\x02garbage\xff", 11) << false << design << 100;
    QTest::newRow("a layout of another program")
        << QByteArray("{\"columns\":[{\"name\":\"KWOTA\"}]}") << false << design << 100;
    QTest::newRow("no columns stored") << layout({}) << true << design << 100;
    // Stored before "Zapłacono" existed: it comes in at its design place, shown.
    QTest::newRow("older layout lacks a new column")
        << layout({{"KWOTA", 0, 150, true},
                   {"NAZWISKOIMIE", 1, 200, true},
                   {"GRUPA", 2, 90, true},
                   {"DATA", 3, 90, true},
                   {"STARAKOLUMNA", 4, 90, true}})
        << true << QStringList{"KWOTA", "NAZWISKOIMIE", "GRUPA", "DATA", "ZAPLACONO"} << 150;
    // Only the relative size of the positions counts: -7 puts KWOTA before NAZWISKOIMIE with
    // 99999. The expected result fits putting each missing column in at its design index, with ID
    // at 0: GRUPA goes in at 2 and DATA at 3, which pushes NAZWISKOIMIE behind them.
    QTest::newRow("positions out of range")
        << layout({{"KWOTA", -7, 150, true}, {"NAZWISKOIMIE", 99999, 200, true}}) << true
        << QStringList{"KWOTA", "GRUPA", "DATA", "NAZWISKOIMIE", "ZAPLACONO"} << 150;
    QTest::newRow("everything hidden falls back to the design") << layout({{"NAZWISKOIMIE", 0, 100, false},
                                                                           {"GRUPA", 1, 100, false},
                                                                           {"DATA", 2, 100, false},
                                                                           {"KWOTA", 3, 100, false},
                                                                           {"ZAPLACONO", 4, 100, false},
                                                                           {"UWAGI", 5, 100, false}})
                                                                << true << design << 100;
    QTest::newRow("nonsense widths keep the design width")
        << layout({{"KWOTA", 3, 0, true}, {"GRUPA", 1, -20, true}}) << true << design << 100;
    // A width above the limit is cut to 4000, whereas zero or a negative one, as in the case
    // before, is ignored and leaves 100.
    QTest::newRow("huge width is limited") << layout({{"KWOTA", 3, 9000, true}}) << true << design << 4000;
    QTest::newRow("an internal column cannot be shown")
        << layout({{"ID", 0, 50, true}}) << true << design << 100;
}

void TestGrid::restoreLayoutRobust()
{
    QFETCH(QByteArray, layout);
    QFETCH(bool, accepted);
    QFETCH(QStringList, order);
    QFETCH(int, amountWidth);

    Shown s;
    // Taken before the attempt, so that a refusal can be shown to change nothing in the whole
    // layout, not just in the order and width checked below.
    const QByteArray before = s.grid->saveLayout();
    QCOMPARE(s.grid->restoreLayout(layout), accepted);
    if (!accepted)
        QCOMPARE(s.grid->saveLayout(), before);
    QStringList shown;
    QHeaderView *header = s.grid->view()->header();
    // Walks the header by visual position and translates each to the logical index, because hidden
    // sections and column names are looked up by logical index.
    for (int v = 0; v < header->count(); ++v) {
        const int c = header->logicalIndex(v);
        if (!header->isSectionHidden(c))
            shown.append(s.grid->columnName(c));
    }
    QCOMPARE(shown, order);
    QCOMPARE(s.grid->columnWidth(Amount), amountWidth);
}

void TestGrid::layoutWaitsForTheModel()
{
    QByteArray stored;
    {
        Shown s;
        s.grid->moveColumn(Amount, 0);
        s.grid->setColumnWidth(Amount, 177);
        stored = s.grid->saveLayout();
    }
    Grid grid;
    // Without a model there are no columns to arrange, so the grid has to hold on to the layout
    // until setModel() brings them. Until then saveLayout() must return the very bytes that were
    // given.
    QVERIFY(grid.restoreLayout(stored));
    QCOMPARE(grid.saveLayout(), stored); // a window closed before its model came keeps the layout
    GridTableModel *model = GridFixture::model(&grid);
    grid.setModel(model);
    QCOMPARE(grid.visualIndex(Amount), 0);
    QCOMPARE(grid.columnWidth(Amount), 177);

    // A grid whose model has no columns at all.
    Grid empty;
    GridTableModel none;
    empty.setModel(&none);
    // No name in the layout can find its column here. Restoring still counts as successful, and
    // saving still gives a layout that is not empty.
    QVERIFY(empty.restoreLayout(stored));
    QCOMPARE(empty.columnCount(), 0);
    QVERIFY(!empty.saveLayout().isEmpty());
}

void TestGrid::columnsChangedKeepTheLayout()
{
    Shown s;
    s.grid->moveColumn(Amount, 0);
    s.grid->setColumnWidth(Amount, 181);
    // The window defines its columns again (one more column now).
    QList<GridColumn> cols = columns();
    // Inserting at index 2 shifts Amount from 4 to 5. Place and width must follow the name KWOTA;
    // if they were kept by number, they would pass to DATA, which now has index 4.
    cols.insert(2, GridColumn(QStringLiteral("PESEL"), QStringLiteral("PESEL")));
    s.model->setColumns(cols);
    QCOMPARE(s.grid->columnCount(), ColumnCount + 1);
    const int amount = Amount + 1;
    QCOMPARE(s.grid->columnName(amount), QStringLiteral("KWOTA"));
    QCOMPARE(s.grid->visualIndex(amount), 0);
    QCOMPARE(s.grid->columnWidth(amount), 181);
    // A column the earlier arrangement knew nothing of starts out visible.
    QVERIFY(s.grid->isColumnVisible(2));
}

void TestGrid::forbiddenColumns()
{
    Shown s;
    s.grid->setSummary(Amount, GridSummaryKind::Sum);
    s.grid->sortByColumn(Amount);
    s.grid->setGroupColumn(Amount);
    // Forbidding the column must end the sorting and grouping by it as well as hide it, since the
    // row order and the group rows would still tell something of its values.
    s.grid->setColumnAllowed(Amount, false);
    QVERIFY(!s.grid->isColumnVisible(Amount));
    QVERIFY(s.grid->view()->header()->isSectionHidden(Amount));
    QCOMPARE(s.grid->sortColumn(), -1);
    QCOMPARE(s.grid->groupColumn(), -1);
    s.grid->setColumnVisible(Amount, true);
    QVERIFY(s.grid->view()->header()->isSectionHidden(Amount));
    // A stored layout cannot bring it back either, nor sort or group by it.
    GridLayout l;
    // The layout asks for the forbidden column in three ways: shown, sorted by and grouped by. The
    // bytes are readable, so restoring succeeds, but none of the three wishes is granted.
    l.columns = {{QStringLiteral("KWOTA"), 0, 100, true}};
    l.sortColumn = QStringLiteral("KWOTA");
    l.groupColumn = QStringLiteral("KWOTA");
    QVERIFY(s.grid->restoreLayout(l.toBytes()));
    QVERIFY(s.grid->view()->header()->isSectionHidden(Amount));
    QCOMPARE(s.grid->sortColumn(), -1);
    QCOMPARE(s.grid->groupColumn(), -1);
    // Its values are not searched.
    s.grid->setFindText(QStringLiteral("1 234,56"));
    // Only row 1 holds 234,56, and only in Kwota, so a single row found would mean that the
    // forbidden column had been searched.
    QCOMPARE(s.grid->visibleRowCount(), 0);
    // The operator's wish survives for when the right comes back.
    s.grid->setColumnAllowed(Amount, true);
    QVERIFY(!s.grid->view()->header()->isSectionHidden(Amount));
}

void TestGrid::incrementalSearch_data()
{
    // A search column of -1 names none. "current" is the name in the row that ends up current, and
    // "kept" the search text the view still holds after the last key.
    QTest::addColumn<int>("searchColumn");
    QTest::addColumn<QString>("typed");
    QTest::addColumn<QString>("current");
    QTest::addColumn<QString>("kept");

    QTest::newRow("first letters") << -1 << QStringLiteral("da") << QStringLiteral("Dach Anna") << "da";
    // "d" alone already fits Dach Anna; the "ą" has to move on to Dąbrowski Piotr, so a and ą are
    // told apart.
    QTest::newRow("Polish letter") << -1 << QStringLiteral("dą") << QStringLiteral("Dąbrowski Piotr") << "dą";
    QTest::newRow("capital Ł") << -1 << QStringLiteral("Ł") << QStringLiteral("Łukasiewicz Ewa") << "Ł";
    // "x" matches nothing: dropped, "cw" stays and its row stays current.
    QTest::newRow("unmatched key dropped")
        << -1 << QStringLiteral("cwx") << QStringLiteral("Cwalina Tomasz") << "cw";
    // Two rows have the group Słoneczka. With the rows in name order, Cyran Jan comes before
    // Dąbrowski Piotr and is the one expected.
    QTest::newRow("another column") << int(Group) << QStringLiteral("sł") << QStringLiteral("Cyran Jan")
                                    << "sł";
}

void TestGrid::incrementalSearch()
{
    QFETCH(int, searchColumn);
    QFETCH(QString, typed);
    QFETCH(QString, current);
    QFETCH(QString, kept);

    Shown s;
    s.grid->sortByColumn(Name); // the sorted column is searched unless another is named
    s.grid->setIncrementalSearchColumn(searchColumn);
    s.grid->view()->setFocus();
    typeText(s.grid->view(), typed);
    QCOMPARE(s.model->index(s.grid->currentSourceRow(), Name).data().toString(), current);
    QCOMPARE(s.grid->view()->incrementalSearchText(), kept);
}

void TestGrid::incrementalSearchInCollapsedGroup()
{
    Shown s;
    s.grid->setGroupColumn(Group);
    s.grid->collapseAllGroups();
    s.grid->setIncrementalSearchColumn(Name);
    s.grid->view()->setFocus();
    typeText(s.grid->view(), QStringLiteral("lyd"));
    // Row 2 is Lyda Marta in Motylki. The rows of collapsed groups are searched too, and the group
    // is opened so that the row found can be seen.
    QCOMPARE(s.grid->currentSourceRow(), 2);
    const QModelIndex group = s.grid->viewIndexOf(2).parent();
    QVERIFY(s.grid->view()->isExpanded(group));
}

void TestGrid::columnChooser()
{
    Shown s;
    // The caller owns the menu, hence the unique_ptr. To read entries after the grid has changed,
    // the test builds a new menu and does not count on an old one keeping up.
    std::unique_ptr<QMenu> menu(TGridHeaderMenu::create(s.grid, Name, nullptr));
    QAction *remarks = findAction(menu.get(), QStringLiteral("Uwagi"));
    QVERIFY(remarks);
    QVERIFY(remarks->isCheckable());
    QVERIFY(!remarks->isChecked());
    QVERIFY(!findAction(menu.get(), QStringLiteral("ID"))); // internal: never offered
    remarks->trigger();
    QVERIFY(s.grid->isColumnVisible(Remarks));

    s.grid->setColumnAllowed(Amount, false);
    menu.reset(TGridHeaderMenu::create(s.grid, Name, nullptr));
    QVERIFY(!findAction(menu.get(), QStringLiteral("Kwota")));

    findAction(menu.get(), QStringLiteral("Grupuj według tej kolumny"))->trigger();
    QCOMPARE(s.grid->groupColumn(), int(Name));
    menu.reset(TGridHeaderMenu::create(s.grid, Name, nullptr));
    // The entry for the present group column stays in the menu but is disabled, so it must still
    // be found here.
    QVERIFY(!findAction(menu.get(), QStringLiteral("Grupuj według tej kolumny"))->isEnabled());
    findAction(menu.get(), QStringLiteral("Rozgrupuj"))->trigger();
    QCOMPARE(s.grid->groupColumn(), -1);

    // Hiding down to one column: the last one cannot go.
    for (int c : {Group, Date, Paid, Remarks})
        s.grid->setColumnVisible(c, false);
    menu.reset(TGridHeaderMenu::create(s.grid, Name, nullptr));
    // Id is internal and Amount forbidden, so with the four others hidden Name is the only column
    // left. The menu shows it ticked but disabled, and setColumnVisible() turns down the same
    // request when it comes from code.
    QAction *name = findAction(menu.get(), QStringLiteral("Nazwisko i imię"));
    QVERIFY(name->isChecked());
    QVERIFY(!name->isEnabled());
    s.grid->setColumnVisible(Name, false);
    QVERIFY(s.grid->isColumnVisible(Name));

    findAction(menu.get(), QStringLiteral("Sortuj malejąco"))->trigger();
    QCOMPARE(s.grid->sortColumn(), int(Name));
    QCOMPARE(s.grid->sortOrder(), Qt::DescendingOrder);
    // The default layout brings back Group, hides Remarks and ends the sorting. Whether a column
    // is allowed is not part of the layout, so Amount does not return.
    findAction(menu.get(), QStringLiteral("Przywróć układ domyślny"))->trigger();
    QVERIFY(s.grid->isColumnVisible(Group));
    QVERIFY(!s.grid->isColumnVisible(Remarks));
    QCOMPARE(s.grid->sortColumn(), -1);
    QVERIFY(!s.grid->isColumnVisible(Amount)); // still forbidden
}

void TestGrid::rowSignals()
{
    // The qualified name is needed: a plain model here would mean the variable being declared.
    auto *model = GridFixture::model();
    Grid grid;
    // Connected before setModel(), because setting the model already makes the first row current
    // and sends the signal that is counted below.
    QSignalSpy current(&grid, &Grid::currentRowChanged);
    grid.setModel(model);
    model->setParent(&grid);
    grid.resize(800, 300);
    grid.show();
    QCOMPARE(current.size(), 1);
    QCOMPARE(current.last().at(0).toInt(), 0); // the first row, as a data-bound grid has it

    QSignalSpy activated(&grid, &Grid::rowActivated);
    grid.sortByColumn(Name);
    // Cyran Jan is source row 3 but second in name order, so a signal that carried the view's row
    // number would be noticed.
    const QModelIndex cyran = grid.viewIndexOf(3, Name);
    const QRect r = grid.view()->visualRect(cyran);
    QTest::mouseClick(grid.view()->viewport(), Qt::LeftButton, {}, r.center());
    QCOMPARE(current.last().at(0).toInt(), 3);
    QTest::mouseDClick(grid.view()->viewport(), Qt::LeftButton, {}, r.center());
    // A double click consists of several press and release events, and must still come out as one
    // activation.
    QCOMPARE(activated.size(), 1);
    QCOMPARE(activated.last().at(0).toInt(), 3);
    grid.view()->setFocus();
    QTest::keyClick(grid.view(), Qt::Key_Down);
    QCOMPARE(current.last().at(0).toInt(), 4); // Ćwik follows Cyran
    QTest::keyClick(grid.view(), Qt::Key_Return);
    QCOMPARE(activated.last().at(0).toInt(), 4);

    // Shift+Down selects two rows.
    QTest::keyClick(grid.view(), Qt::Key_Down, Qt::ShiftModifier);
    QCOMPARE(grid.selectedSourceRows(), (QList<int>{4, 7}));

    // A reload tells the window even when the same row number is current again.
    const int before = int(current.size());
    model->setRows(rows());
    QCOMPARE(current.size(), before + 1);
    QCOMPARE(current.last().at(0).toInt(), 5); // first in the sorted order: Cwalina

    model->clear();
    QCOMPARE(current.last().at(0).toInt(), -1);
    QCOMPARE(grid.selectedSourceRows(), QList<int>());
}

void TestGrid::editingMoneyInPlace()
{
    QList<GridColumn> cols = columns();
    cols[Amount].editable = true;
    auto *model = new GridTableModel(cols);
    model->setRows(rows());
    // The model is needed before the window that is to own it exists, so it is created without a
    // parent and handed to the window straight afterwards.
    Shown s(model);
    model->setParent(&s.window);
    QSignalSpy edited(model, &GridTableModel::cellEdited);

    // This plain QModelIndex is used again for the second edit. That works only because the grid
    // is neither sorted nor filtered, so changing the amount moves no row.
    const QModelIndex cell = s.grid->viewIndexOf(0, Amount);
    s.grid->view()->setCurrentIndex(cell);
    s.grid->view()->edit(cell);
    // Item views create their editors as children of the viewport. The QPointer turns null once
    // the editor is deleted, and that is how the test learns that editing has ended.
    QPointer<QLineEdit> editor = s.grid->view()->viewport()->findChild<QLineEdit *>();
    QVERIFY(editor);
    QCOMPARE(editor->text(), QStringLiteral("10,10"));
    // With everything selected, the typed text replaces the old amount and is not added to it.
    editor->selectAll();
    QTest::keyClicks(editor, QStringLiteral("1 000,5"));
    QTest::keyClick(editor, Qt::Key_Return); // the delegate commits on the next turn of the loop
    QTRY_VERIFY(editor.isNull());
    // "1 000,5" is read as 1000 zł and 50 grosze, that is 100050 grosze, and shown again with both
    // decimals.
    QCOMPARE(model->value(0, Amount).value<Money>(), Money::fromGrosze(100050));
    QCOMPARE(model->index(0, Amount).data().toString(), QStringLiteral("1 000,50"));
    QCOMPARE(edited.size(), 1);

    // Text that is no amount leaves the cell as it was.
    s.grid->view()->edit(cell);
    editor = s.grid->view()->viewport()->findChild<QLineEdit *>();
    QVERIFY(editor);
    editor->selectAll();
    QTest::keyClicks(editor, QStringLiteral("abc"));
    QTest::keyClick(editor, Qt::Key_Return);
    QTRY_VERIFY(editor.isNull());
    QCOMPARE(model->value(0, Amount).value<Money>(), Money::fromGrosze(100050));
    // The refused text must not send cellEdited either: the count stays at the one from the first
    // edit.
    QCOMPARE(edited.size(), 1);
}

void TestGrid::emptyTextIsPainted()
{
    // Declared before the grid so that it outlives it, as locals are destroyed in reverse order.
    GridTableModel model(columns());
    Grid grid;
    grid.setModel(&model);
    grid.resize(600, 200);
    grid.show();
    grid.setEmptyText(QString());
    // The pictures are compared with each other and not with a stored one, so the fonts and style
    // of the machine do not matter.
    const QImage without = grid.view()->viewport()->grab().toImage();
    grid.setEmptyText(QStringLiteral("<Grupa jest pusta>"));
    QCOMPARE(grid.emptyText(), QStringLiteral("<Grupa jest pusta>"));
    const QImage with = grid.view()->viewport()->grab().toImage();
    QVERIFY(with != without);
    QVERIFY(grid.grab().save(QDir::current().filePath(QStringLiteral("grid-empty.png"))));
    model.setRows(rows());
    // The empty text is still set while this picture is taken. With rows present, clearing it must
    // not change a single pixel.
    const QImage filled = grid.view()->viewport()->grab().toImage();
    grid.setEmptyText(QString());
    QCOMPARE(grid.view()->viewport()->grab().toImage(), filled); // rows shown: no text over them
}

void TestGrid::cutTextShownAsToolTip()
{
    Shown s;
    // 40 pixels are too few for the name, while Group keeps its width and its text fits.
    s.grid->setColumnWidth(Name, 40);
    auto tipAt = [&](int column) {
        const QRect cell = s.grid->view()->visualRect(s.grid->viewIndexOf(1, column));
        // The event is sent straight to the viewport, with the same point in local and global
        // coordinates, so the test need not wait for a mouse pointer to rest on the cell.
        QHelpEvent help(QEvent::ToolTip, cell.center(),
                        s.grid->view()->viewport()->mapToGlobal(cell.center()));
        QApplication::sendEvent(s.grid->view()->viewport(), &help);
        return QToolTip::isVisible() ? QToolTip::text() : QString();
    };
    QCOMPARE(tipAt(Name), QStringLiteral("Łukasiewicz Ewa"));
    QToolTip::hideText(); // hides after a short delay
    // The tool tip is shared by the whole application. Without this wait the one for Name could
    // still be visible, and tipAt(Group) would return its text.
    QTRY_VERIFY(!QToolTip::isVisible());
    QCOMPARE(tipAt(Group), QString()); // fits: no tool tip
}

void TestGrid::galleryScreenshot()
{
    QWidget *window = gridGalleryWindow();
    window->show();
    // Waits until the window is really on screen, so that the picture is taken of a window that
    // has been laid out and can be painted.
    QVERIFY(QTest::qWaitForWindowExposed(window));
    auto *grid = window->findChild<Grid *>();
    QVERIFY(grid);
    QCOMPARE(grid->groupColumn(), 2);
    QCOMPARE(grid->summaryText(1), QStringLiteral("Pozycji: 12"));
    const QString path = QDir::current().filePath(QStringLiteral("grid-gallery.png"));
    QVERIFY(window->grab().save(path));
    QVERIFY(QFileInfo(path).size() > 0);
    window->close(); // deletes itself
}

// The class with Q_OBJECT is defined in a .cpp file, so the moc output has to be included here,
// after the class.
FEDMIR_TEST_MAIN(TestGrid)
#include "test_grid.moc"
