// The grid's models without a view: Polish display forms, typed sorting, the find filter, sums
// exact to the grosz, grouping, the table model's edits and the stored layout format.

#include "support/TestMain.h"
#include "test_grid_fixture.h"
#include "ui/grid/GridFilterProxy.h"
#include "ui/grid/GridGroupModel.h"
#include "ui/grid/GridLayout.h"
#include "ui/grid/GridSummary.h"

#include <QAbstractItemModelTester>
#include <QSignalSpy>
#include <QTest>

using namespace GridFixture;

namespace {
// With the default, invalid parent this reads the top-level rows; given the index of a group, it
// reads the rows inside that group.
QStringList columnTexts(const QAbstractItemModel *m, int column, const QModelIndex &parent = {})
{
    QStringList texts;
    for (int r = 0; r < m->rowCount(parent); ++r)
        texts.append(m->index(r, column, parent).data().toString());
    return texts;
}
} // namespace

class TestGridModels : public QObject
{
    Q_OBJECT

private Q_SLOTS:
    void displayText_data();
    void displayText();
    void sorting_data();
    void sorting();
    void findFilter_data();
    void findFilter();
    void summaries_data();
    void summaries();
    void grouping();
    void groupsFollowChanges();
    void groupOrderFollowsSortOnGroupColumn();
    void modelsKeepTheItemModelContract();
    void editing_data();
    void editing();
    void flagToggle();
    void rowsAndLookup();
    void layoutRoundTrip();
    void layoutRejectsGarbage_data();
    void layoutRejectsGarbage();
    void visualOrder_data();
    void visualOrder();
};

void TestGridModels::displayText_data()
{
    // The kind travels through the table as an int and is cast back to the enum in displayText().
    QTest::addColumn<int>("kind");
    QTest::addColumn<QVariant>("value");
    QTest::addColumn<QString>("suffix");
    QTest::addColumn<QString>("text");

    // This local hides the fixture's function money(), so the calls below have to be qualified.
    const int money = int(GridColumnKind::Money);
    QTest::newRow("money grouped") << money << GridFixture::money(123450) << QString() << "1 234,50";
    QTest::newRow("money millions") << money << GridFixture::money(123456789) << QString() << "1 234 567,89";
    QTest::newRow("money negative") << money << GridFixture::money(-500) << QString() << "-5,00";
    QTest::newRow("money suffix") << money << GridFixture::money(5) << QStringLiteral(" zł") << "0,05 zł";
    // 12250 raw units are 1,2250 zł, exactly halfway between 1,22 and 1,23. Half even picks the
    // even last digit, 1,22, where ordinary rounding up would give 1,23.
    QTest::newRow("money rounded half even")
        << money << QVariant::fromValue(Money::fromRaw(12250)) << QString() << "1,22";
    // An empty cell shows nothing at all: the suffix must not be left standing alone.
    QTest::newRow("money null") << money << QVariant() << QStringLiteral(" zł") << QString();
    QTest::newRow("date") << int(GridColumnKind::Date) << QVariant(QDate(2024, 3, 5)) << QString()
                          << "05.03.2024";
    // A date column given a timestamp keeps its day. Even at 23:59 nothing is rounded to the next
    // one.
    QTest::newRow("date of a timestamp")
        << int(GridColumnKind::Date) << QVariant(QDateTime(QDate(2024, 3, 5), QTime(23, 59))) << QString()
        << "05.03.2024";
    // The seconds are cut off, not rounded: 07:05:30 stays 07:05.
    QTest::newRow("time") << int(GridColumnKind::Time) << QVariant(QTime(7, 5, 30)) << QString() << "07:05";
    QTest::newRow("date and time") << int(GridColumnKind::DateTime)
                                   << QVariant(QDateTime(QDate(2024, 12, 1), QTime(14, 3))) << QString()
                                   << "01.12.2024 14:03";
    QTest::newRow("integer") << int(GridColumnKind::Integer) << QVariant(qint64(12345)) << QString()
                             << "12345";
    QTest::newRow("flag shows no text") << int(GridColumnKind::Flag) << QVariant(1) << QString() << QString();
    QTest::newRow("text") << int(GridColumnKind::Text) << QVariant(QStringLiteral("Żółć")) << QString()
                          << "Żółć";
}

void TestGridModels::displayText()
{
    QFETCH(int, kind);
    QFETCH(QVariant, value);
    QFETCH(QString, suffix);
    QFETCH(QString, text);
    QCOMPARE(GridFormat::displayText(GridColumnKind(kind), value, suffix), text);
}

void TestGridModels::sorting_data()
{
    QTest::addColumn<int>("column");
    QTest::addColumn<int>("order");
    QTest::addColumn<QStringList>("expected");

    // Polish collation: C < Ć, D < …ą… after …a…, L < Ł, and Ł long before Z (code points put it after Z,
    // the root collation puts Ćwik before Cyran and Łukasiewicz before Lyda).
    QTest::newRow("text, Polish order")
        << int(Name) << int(Qt::AscendingOrder)
        << QStringList{"Cwalina Tomasz",  "Cyran Jan",  "Ćwik Stanisław",  "Dach Anna",
                       "Dąbrowski Piotr", "Lyda Marta", "Łukasiewicz Ewa", "Zieliński Adam"};
    QTest::newRow("text, descending")
        << int(Name) << int(Qt::DescendingOrder)
        << QStringList{"Zieliński Adam", "Łukasiewicz Ewa", "Lyda Marta", "Dąbrowski Piotr",
                       "Dach Anna",      "Ćwik Stanisław",  "Cyran Jan",  "Cwalina Tomasz"};
    // By value, not by text ("1 234,56" < "10,10" as text); equal amounts keep the source order.
    QTest::newRow("money by value") << int(Amount) << int(Qt::AscendingOrder)
                                    << QStringList{"Cyran Jan",      "Dach Anna",       "Lyda Marta",
                                                   "Ćwik Stanisław", "Dąbrowski Piotr", "Cwalina Tomasz",
                                                   "Zieliński Adam", "Łukasiewicz Ewa"};
    // As text, "01.02.2024" would come first because its day is the lowest. By value the list
    // starts with 28.02.2023 and 24.12.2023.
    QTest::newRow("dates by value") << int(Date) << int(Qt::AscendingOrder)
                                    << QStringList{"Lyda Marta",     "Dąbrowski Piotr", "Łukasiewicz Ewa",
                                                   "Cwalina Tomasz", "Cyran Jan",       "Dach Anna",
                                                   "Ćwik Stanisław", "Zieliński Adam"};
    // A column of -1 switches sorting off, which must restore the source order even though the
    // proxy was sorted just before.
    QTest::newRow("unsorted is the source order")
        << -1 << int(Qt::AscendingOrder)
        << QStringList{"Zieliński Adam", "Łukasiewicz Ewa", "Lyda Marta",      "Cyran Jan",
                       "Ćwik Stanisław", "Cwalina Tomasz",  "Dąbrowski Piotr", "Dach Anna"};
}

void TestGridModels::sorting()
{
    QFETCH(int, column);
    QFETCH(int, order);
    QFETCH(QStringList, expected);

    // The test object owns the model, so the model outlives the local proxy that reads from it.
    GridTableModel *source = GridFixture::model(this);
    GridFilterProxy proxy;
    proxy.setSourceModel(source);
    // The three rows with 0,10 show whether anything leaks. By date, latest first, they stand as
    // Ćwik, Dąbrowski, Lyda; sorted by amount afterwards they must be back in source order: Lyda,
    // Ćwik, Dąbrowski.
    proxy.sort(Date, Qt::DescendingOrder); // a previous sort must not leak into the next one
    proxy.sort(column, Qt::SortOrder(order));
    QCOMPARE(columnTexts(&proxy, Name), expected);
}

void TestGridModels::findFilter_data()
{
    QTest::addColumn<QString>("text");
    QTest::addColumn<bool>("searchShownOnly");
    QTest::addColumn<QStringList>("expected");

    QTest::newRow("empty text keeps all")
        << QString() << false
        << QStringList{"Zieliński Adam", "Łukasiewicz Ewa", "Lyda Marta",      "Cyran Jan",
                       "Ćwik Stanisław", "Cwalina Tomasz",  "Dąbrowski Piotr", "Dach Anna"};
    QTest::newRow("case-insensitive")
        << QStringLiteral("mOTYL") << false << QStringList{"Zieliński Adam", "Lyda Marta", "Cwalina Tomasz"};
    QTest::newRow("Polish capitals fold")
        << QStringLiteral("ŁUKAS") << false << QStringList{"Łukasiewicz Ewa"};
    QTest::newRow("diacritics kept") << QStringLiteral("lukas") << false << QStringList();
    // The filter compares the text as displayed: 24.12.2023 contains the typed piece, whereas a
    // date written with the year first would not.
    QTest::newRow("shown date text") << QStringLiteral("12.2023") << false << QStringList{"Dąbrowski Piotr"};
    QTest::newRow("shown amount text")
        << QStringLiteral("1 234,56") << false << QStringList{"Łukasiewicz Ewa"};
    // The words may match in different columns, here the group and the amount. The double space
    // must not count as an empty word. Łukasiewicz Ewa is in the same group, but 1 234,56 does not
    // contain "0,".
    QTest::newRow("every word somewhere")
        << QStringLiteral("biedronki  0,") << false << QStringList{"Ćwik Stanisław", "Dach Anna"};
    QTest::newRow("hidden column searched when asked")
        << QStringLiteral("alergia") << false << QStringList{"Zieliński Adam"};
    QTest::newRow("hidden column not searched") << QStringLiteral("alergia") << true << QStringList();
}

void TestGridModels::findFilter()
{
    QFETCH(QString, text);
    QFETCH(bool, searchShownOnly);
    QFETCH(QStringList, expected);

    GridTableModel *source = GridFixture::model(this);
    GridFilterProxy proxy;
    proxy.setSourceModel(source);
    // Without this call the proxy searches the remarks as well, as the "alergia" case expects. The
    // list names the columns visible by default and leaves out Id and Remarks.
    if (searchShownOnly)
        proxy.setSearchColumns({Name, Group, Date, Amount, Paid});
    proxy.setFindText(text);
    QCOMPARE(columnTexts(&proxy, Name), expected);
}

void TestGridModels::summaries_data()
{
    QTest::addColumn<int>("kind");
    QTest::addColumn<int>("columnKind");
    QTest::addColumn<QVariantList>("values");
    QTest::addColumn<QVariant>("expected");

    using K = GridSummaryKind;
    const int money = int(GridColumnKind::Money);
    // A thousand times 0,10 (a double would drift); an empty cell adds nothing.
    QVariantList dimes;
    // 1000 times 10 grosze must be exactly 10000 grosze.
    for (int i = 0; i < 1000; ++i)
        dimes.append(GridFixture::money(10));
    dimes.append(QVariant());
    QTest::newRow("money exact") << int(K::Sum) << money << dimes << GridFixture::money(10000);
    QTest::newRow("money with negatives")
        << int(K::Sum) << money << QVariantList{GridFixture::money(-500), GridFixture::money(10)}
        << GridFixture::money(-490);
    // The kind of the column, not the values, decides the type of the result: with no values at
    // all the sum is still a Money of zero and not an empty variant.
    QTest::newRow("money of nothing is zero")
        << int(K::Sum) << money << QVariantList{} << GridFixture::money(0);
    // int and qint64 values may be mixed; the total is a qint64, and the empty cell adds nothing.
    QTest::newRow("integers") << int(K::Sum) << int(GridColumnKind::Integer)
                              << QVariantList{3, qint64(4), QVariant()} << QVariant(qint64(7));
    // Count is the number of rows, so the empty cell in the middle counts, unlike in a sum.
    QTest::newRow("count counts rows") << int(K::Count) << int(GridColumnKind::Text)
                                       << QVariantList{"a", QVariant(), "c"} << QVariant(qint64(3));
    // An empty cell must be skipped, as it would otherwise pass for the earliest date.
    QTest::newRow("earliest date") << int(K::Min) << int(GridColumnKind::Date)
                                   << QVariantList{QDate(2024, 1, 2), QVariant(), QDate(2023, 12, 31)}
                                   << QVariant(QDate(2023, 12, 31));
    QTest::newRow("largest amount") << int(K::Max) << money
                                    << QVariantList{GridFixture::money(999), GridFixture::money(1010)}
                                    << GridFixture::money(1010);
}

void TestGridModels::summaries()
{
    QFETCH(int, kind);
    QFETCH(int, columnKind);
    QFETCH(QVariantList, values);
    QFETCH(QVariant, expected);

    const QVariant result = GridSummary::compute(GridSummaryKind(kind), GridColumnKind(columnKind), values);
    if (GridFormat::isMoney(expected)) {
        QVERIFY(GridFormat::isMoney(result));
        // Compares the raw units, so a difference smaller than a grosz, which the displayed text
        // would hide, still fails.
        QCOMPARE(result.value<Money>().raw(), expected.value<Money>().raw());
    } else {
        QCOMPARE(result, expected);
    }
}

void TestGridModels::grouping()
{
    GridTableModel *source = GridFixture::model(this);
    GridFilterProxy proxy;
    proxy.setSourceModel(source);
    // The proxy does the sorting and filtering, and the group model sits on top of it. The order
    // of names inside each group expected below therefore comes from this line.
    proxy.sort(Name, Qt::AscendingOrder);
    GridGroupModel groups;
    groups.setSourceModel(&proxy);
    groups.setSummaries({{Amount, GridSummaryItem{GridSummaryKind::Sum, {}}}});
    groups.setGroupColumn(Group);

    QCOMPARE(groups.rowCount(), 3);
    // Grouping by Grupa turns the fixture into these three: Biedronki 123456 + 10 + 5 = 123471,
    // Motylki 1010 + 10 + 999 = 2019, Słoneczka -500 + 10 = -490.
    struct Expected
    {
        QString key;
        int count;
        qint64 grosze;
        QStringList names;
    };
    const QList<Expected> expected{
        {"Biedronki", 3, 123471, {"Ćwik Stanisław", "Dach Anna", "Łukasiewicz Ewa"}},
        {"Motylki", 3, 2019, {"Cwalina Tomasz", "Lyda Marta", "Zieliński Adam"}},
        {"Słoneczka", 2, -490, {"Cyran Jan", "Dąbrowski Piotr"}},
    };
    for (int g = 0; g < expected.size(); ++g) {
        const QModelIndex group = groups.index(g, 0);
        QVERIFY(group.data(GridRole::IsGroupRow).toBool());
        QCOMPARE(group.data(GridRole::GroupKey).toString(), expected.at(g).key);
        QCOMPARE(group.data(GridRole::GroupCount).toInt(), expected.at(g).count);
        // A group's sum is kept in the cell of the summed column, so it has to be read from the
        // sibling in Amount, not from the first cell of the group row.
        QCOMPARE(group.siblingAtColumn(Amount).data(GridRole::Summary).value<Money>(),
                 Money::fromGrosze(expected.at(g).grosze));
        QCOMPARE(columnTexts(&groups, Name, group), expected.at(g).names);
        // Data rows lead back to the flat rows.
        const QModelIndex first = groups.index(0, Name, group);
        QVERIFY(!first.data(GridRole::IsGroupRow).toBool());
        // A flat row is a row of the proxy. Turning the index into a flat row and back must give
        // the same index, or current row and selection could not be carried between the flat and
        // the grouped list.
        QCOMPARE(groups.indexOfFlatRow(groups.flatRow(first), Name), first);
    }
    // The line is built from the caption of the group column, the key, the number of rows, and the
    // caption and value of each summary.
    QCOMPARE(groups.groupText(0), QStringLiteral("Grupa: Biedronki (3) — Kwota: 1 234,71"));
    QCOMPARE(groups.groupText(2), QStringLiteral("Grupa: Słoneczka (2) — Kwota: -4,90"));

    // The find filter narrows the groups and their sums.
    proxy.setFindText(QStringLiteral("0,10"));
    // Rows 0, 2, 4 and 6 remain, because "10,10" contains "0,10" too. That leaves one row in
    // Biedronki, two in Motylki and one in Słoneczka, so no group disappears.
    QCOMPARE(groups.rowCount(), 3);
    QCOMPARE(groups.index(0, Amount).data(GridRole::Summary).value<Money>(), Money::fromGrosze(10));
    QCOMPARE(groups.index(1, 0).data(GridRole::GroupCount).toInt(), 2);
    QCOMPARE(groups.index(2, 0).data(GridRole::GroupCount).toInt(), 1);

    groups.setGroupColumn(-1);
    // Without a group column the model is empty; it does not pass the flat rows through. Whoever
    // shows it has to switch to the flat model instead.
    QCOMPARE(groups.rowCount(), 0);
}

void TestGridModels::groupsFollowChanges()
{
    GridTableModel *source = GridFixture::model(this);
    GridFilterProxy proxy;
    proxy.setSourceModel(source);
    GridGroupModel groups;
    groups.setSourceModel(&proxy);
    groups.setSummaries({{Amount, GridSummaryItem{GridSummaryKind::Sum, {}}}});
    groups.setGroupColumn(Group);

    // A child moving to another group.
    source->setValue(0, Group, QStringLiteral("Biedronki"));
    // Row 0 leaves Motylki for Biedronki: 3 + 1 = 4 rows there, and 3 - 1 = 2 left behind.
    QCOMPARE(groups.index(0, 0).data(GridRole::GroupCount).toInt(), 4);
    QCOMPARE(groups.index(1, 0).data(GridRole::GroupCount).toInt(), 2);
    // An amount changing: the group's sum follows.
    source->setValue(4, Amount, GridFixture::money(20));
    // 123471 for the original three rows, 1010 for the row moved in and 10 for the amount raised
    // from 10 to 20 grosze make 124491.
    QCOMPARE(groups.index(0, Amount).data(GridRole::Summary).value<Money>(), Money::fromGrosze(124491));
    // A new row with no group value makes a group of its own, first.
    source->appendRow(
        {9, QStringLiteral("Nowak Jan"), QVariant(), QDate(2024, 1, 1), GridFixture::money(100), 0});
    // The empty value sorts before all names, so the new group takes index 0 and the others move
    // down by one.
    QCOMPARE(groups.rowCount(), 4);
    QCOMPARE(groups.index(0, 0).data(GridRole::GroupCount).toInt(), 1);
    QVERIFY(groups.groupText(0).startsWith(QStringLiteral("Grupa: (brak) (1)")));
    // Removing the last row of a group removes the group.
    source->removeRow(source->findRow(Id, 9));
    QCOMPARE(groups.rowCount(), 3);
    // A reload.
    source->clear();
    QCOMPARE(groups.rowCount(), 0);
}

void TestGridModels::groupOrderFollowsSortOnGroupColumn()
{
    GridTableModel *source = GridFixture::model(this);
    GridFilterProxy proxy;
    proxy.setSourceModel(source);
    GridGroupModel groups;
    groups.setSourceModel(&proxy);
    groups.setGroupColumn(Group);

    QCOMPARE(groups.groupKey(0), QStringLiteral("Biedronki"));
    // Sorting goes through the group model, which decides what the order applies to: the group
    // column turns the groups round, another column only the rows inside them.
    groups.sort(Group, Qt::DescendingOrder);
    QCOMPARE(groups.groupKey(0), QStringLiteral("Słoneczka"));
    QCOMPARE(groups.groupKey(2), QStringLiteral("Biedronki"));
    // Sorting another column orders the rows within each group, groups ascending.
    groups.sort(Amount, Qt::DescendingOrder);
    // The descending order of the groups from the earlier sort must not remain: once another
    // column is sorted, the groups are ascending again.
    QCOMPARE(groups.groupKey(0), QStringLiteral("Biedronki"));
    QCOMPARE(columnTexts(&groups, Name, groups.index(1, 0)),
             (QStringList{"Zieliński Adam", "Cwalina Tomasz", "Lyda Marta"}));
}

void TestGridModels::modelsKeepTheItemModelContract()
{
    // Qt's model checker watches every signal and index of the three models while the rows
    // change, are filtered, sorted and grouped; any broken promise fails the test.
    GridTableModel *source = GridFixture::model(this);
    GridFilterProxy proxy;
    proxy.setSourceModel(source);
    GridGroupModel groups;
    groups.setSourceModel(&proxy);
    groups.setSummaries({{Amount, GridSummaryItem{GridSummaryKind::Sum, {}}}});
    using Mode = QAbstractItemModelTester::FailureReportingMode;
    // The checkers are attached before the first change, so they see each signal from then on. In
    // QtTest mode a broken rule is reported as a failure of this test.
    QAbstractItemModelTester checkSource(source, Mode::QtTest);
    QAbstractItemModelTester checkProxy(&proxy, Mode::QtTest);
    QAbstractItemModelTester checkGroups(&groups, Mode::QtTest);

    groups.setGroupColumn(Group);
    groups.sort(Name, Qt::AscendingOrder);
    // From here on rows come and go under an active filter, so one change in the source may reach
    // the proxy as an insertion, a removal or a plain data change.
    proxy.setFindText(QStringLiteral("o"));
    source->setValue(1, Group, QStringLiteral("Motylki"));
    source->setValue(1, Amount, GridFixture::money(1));
    source->appendRow({9, QStringLiteral("Ostrowska Ola"), QStringLiteral("Żabki"), QDate(2024, 5, 1),
                       GridFixture::money(100), 1});
    // Inserted at the front, this row shifts the numbers of all others. Its empty group and empty
    // amount take the paths for missing values.
    source->insertRowValues(0,
                            {10, QStringLiteral("Bąk Olek"), QVariant(), QDate(2024, 5, 2), QVariant(), 0});
    // Removes three rows in one step. After the insertion at the front these are the records with
    // Id 2, 3 and 4, which belong to different groups.
    source->removeRows(2, 3);
    groups.sort(Group, Qt::DescendingOrder);
    proxy.setFindText(QString());
    // Regroups directly from one column to another without passing through -1, and the full reload
    // then happens while the grouping is on.
    groups.setGroupColumn(Date);
    source->setRows(rows());
    groups.setGroupColumn(-1);
    source->clear();
    QCOMPARE(groups.rowCount(), 0);
}

void TestGridModels::editing_data()
{
    QTest::addColumn<int>("column");
    QTest::addColumn<QVariant>("typed");
    QTest::addColumn<bool>("accepted");
    QTest::addColumn<QVariant>("stored");

    // The missing second decimal is filled in: "1 234,5" is 123450 grosze.
    QTest::newRow("amount as typed") << int(Amount) << QVariant(QStringLiteral("1 234,5")) << true
                                     << GridFixture::money(123450);
    QTest::newRow("amount with currency")
        << int(Amount) << QVariant(QStringLiteral("12,30 zł")) << true << GridFixture::money(1230);
    // A refused entry leaves the old value, here 10,10 from row 0.
    QTest::newRow("amount that is no amount")
        << int(Amount) << QVariant(QStringLiteral("dwanaście")) << false << GridFixture::money(1010);
    // Emptying the cell is a valid edit and stores an empty value, not an amount of zero.
    QTest::newRow("amount emptied") << int(Amount) << QVariant(QString()) << true << QVariant();
    QTest::newRow("date typed") << int(Date) << QVariant(QStringLiteral("31.01.2024")) << true
                                << QVariant(QDate(2024, 1, 31));
    // February 2024 has 29 days. The date must be refused, not carried over into March, and the
    // old one stays.
    QTest::newRow("impossible date") << int(Date) << QVariant(QStringLiteral("31.02.2024")) << false
                                     << QVariant(QDate(2024, 3, 5));
    QTest::newRow("read-only column")
        << int(Name) << QVariant(QStringLiteral("X")) << false << QVariant(QStringLiteral("Zieliński Adam"));
}

void TestGridModels::editing()
{
    QFETCH(int, column);
    QFETCH(QVariant, typed);
    QFETCH(bool, accepted);
    QFETCH(QVariant, stored);

    // Works on a copy of the fixture's definitions. Name is left read-only on purpose, for the
    // last case.
    QList<GridColumn> cols = columns();
    cols[Amount].editable = true;
    cols[Date].editable = true;
    GridTableModel model(cols);
    model.setRows(rows());
    QSignalSpy edited(&model, &GridTableModel::cellEdited);

    const QVariant before = model.value(0, column);
    QCOMPARE(model.setData(model.index(0, column), typed), accepted);
    const QVariant now = model.value(0, column);
    // Emptiness is compared first, because an empty cell read as Money would look like an ordinary
    // amount.
    QCOMPARE(now.isNull(), stored.isNull());
    if (GridFormat::isMoney(stored))
        QCOMPARE(now.value<Money>(), stored.value<Money>());
    else if (!stored.isNull())
        QCOMPARE(now, stored);
    // A refused edit must send no signal, and an accepted one exactly one: row, column and the
    // value from before the edit.
    QCOMPARE(edited.size(), accepted ? 1 : 0);
    if (accepted) {
        QCOMPARE(edited.at(0).at(0).toInt(), 0);
        QCOMPARE(edited.at(0).at(1).toInt(), column);
        // Compared with the grid's own function, where 0 means equal, since the old value may be a
        // Money or a date depending on the case.
        QCOMPARE(GridFormat::compare(edited.at(0).at(2), before), 0);
    }
}

void TestGridModels::flagToggle()
{
    QList<GridColumn> cols = columns();
    GridTableModel readOnly(cols);
    readOnly.setRows(rows());
    // The read-only column is closed twice: the flag keeps a view from offering the check box, and
    // setData() refuses a caller who does not look at the flags.
    QVERIFY(!(readOnly.flags(readOnly.index(0, Paid)) & Qt::ItemIsUserCheckable));
    QVERIFY(!readOnly.setData(readOnly.index(0, Paid), Qt::Unchecked, Qt::CheckStateRole));

    cols[Paid].editable = true;
    GridTableModel model(cols);
    model.setRows(rows());
    QCOMPARE(model.index(0, Paid).data(Qt::CheckStateRole).toInt(), int(Qt::Checked));
    QVERIFY(model.setData(model.index(0, Paid), Qt::Unchecked, Qt::CheckStateRole));
    // The flag is stored as the number 0, in the form the rows were loaded with, and not as the
    // check state.
    QCOMPARE(model.value(0, Paid), QVariant(0));
    QCOMPARE(model.index(0, Paid).data(Qt::CheckStateRole).toInt(), int(Qt::Unchecked));
}

void TestGridModels::rowsAndLookup()
{
    GridTableModel model(columns());
    // The record has two values for seven columns. The rest is filled with empty cells, so that
    // rowValues() always gives a full row and value() can be asked for any column.
    model.setRows({{1, QStringLiteral("Krótki wiersz")}});
    QCOMPARE(model.rowValues(0).size(), qsizetype(ColumnCount));
    QVERIFY(model.value(0, Amount).isNull());
    // Column names are matched without regard to case: the definition says NAZWISKOIMIE.
    QCOMPARE(model.value(0, QStringLiteral("nazwiskoimie")).toString(), QStringLiteral("Krótki wiersz"));
    // A row or column out of range gives an invalid variant, so callers need not check the bounds
    // first.
    QCOMPARE(model.value(5, Name), QVariant());
    QCOMPARE(model.value(0, 99), QVariant());

    model.setRows(rows());
    QCOMPARE(model.findRow(Id, qint64(7)), 6); // a key of another integer type still matches
    // -1 stands both for a key that is not there and for a column that does not exist.
    QCOMPARE(model.findRow(Id, 70), -1);
    QCOMPARE(model.findRow(99, 1), -1);
    QCOMPARE(model.headerData(Amount, Qt::Horizontal, GridRole::ColumnName).toString(),
             QStringLiteral("KWOTA"));
    QCOMPARE(model.headerData(Amount, Qt::Horizontal, GridRole::ColumnKind).toInt(),
             int(GridColumnKind::Money));
    // Only the horizontal part of the alignment is compared; the mask ignores any vertical flag
    // that comes with it.
    QCOMPARE(Qt::Alignment(model.index(0, Amount).data(Qt::TextAlignmentRole).toInt()) & Qt::AlignRight,
             Qt::AlignRight);
    QVERIFY(model.removeRows(1, 2));
    QCOMPARE(model.rowCount(), 6);
    // Six rows are left, 0 to 5, so a request for rows 5 to 7 runs past the end. It is refused as
    // a whole and does not remove the one row that exists.
    QVERIFY(!model.removeRows(5, 3));
}

void TestGridModels::layoutRoundTrip()
{
    GridLayout layout;
    layout.columns = {{QStringLiteral("KWOTA"), 0, 120, true},
                      {QStringLiteral("NAZWISKOIMIE"), 1, 200, false}};
    layout.sortColumn = QStringLiteral("DATA");
    layout.sortOrder = Qt::DescendingOrder;
    layout.groupColumn = QStringLiteral("GRUPA");

    // fromBytes() returns an empty optional for bytes it cannot use, so the result has to be
    // tested before it is read.
    const std::optional<GridLayout> back = GridLayout::fromBytes(layout.toBytes());
    QVERIFY(back);
    QCOMPARE(back->columns.size(), 2);
    QCOMPARE(back->columns.at(1).name, QStringLiteral("NAZWISKOIMIE"));
    QCOMPARE(back->columns.at(1).position, 1);
    QCOMPARE(back->columns.at(1).width, 200);
    QCOMPARE(back->columns.at(1).visible, false);
    QCOMPARE(back->sortColumn, QStringLiteral("DATA"));
    QCOMPARE(back->sortOrder, Qt::DescendingOrder);
    QCOMPARE(back->groupColumn, QStringLiteral("GRUPA"));

    // A later version keeps what this one knows.
    QByteArray newer = layout.toBytes();
    // The replacement finds its text only because toBytes() writes the version without a space
    // after the colon. The higher number and the unknown "filter" entry must both be passed over.
    newer.replace("\"version\":1", "\"version\":7,\"filter\":{\"x\":1}");
    QVERIFY(GridLayout::fromBytes(newer));
    QCOMPARE(GridLayout::fromBytes(newer)->groupColumn, QStringLiteral("GRUPA"));
}

void TestGridModels::layoutRejectsGarbage_data()
{
    // "readable" says whether a layout comes back at all, and "columns" how many entries survive
    // in it.
    QTest::addColumn<QByteArray>("bytes");
    QTest::addColumn<bool>("readable");
    QTest::addColumn<int>("columns");

    QTest::newRow("empty") << QByteArray() << false << 0;
    QTest::newRow("binary") << QByteArray::fromHex("00ff13374242deadbeef0000ffff") << false << 0;
    // The text breaks off inside a key, so it is not valid JSON, and nothing of the part before
    // the break may be used.
    QTest::newRow("cut short") << QByteArray("{\"format\":\"fedmir-grid-layout\",\"version\":1,\"colu")
                               << false << 0;
    // Valid JSON with a version and columns is not enough: the format entry is missing, so the
    // document belongs to something else.
    QTest::newRow("other document") << QByteArray("{\"version\":1,\"columns\":[]}") << false << 0;
    QTest::newRow("array") << QByteArray("[1,2,3]") << false << 0;
    // Version numbers start at 1. Higher ones are accepted, as layoutRoundTrip() shows, lower ones
    // are not.
    QTest::newRow("version 0") << QByteArray("{\"format\":\"fedmir-grid-layout\",\"version\":0}") << false
                               << 0;
    QTest::newRow("no columns") << QByteArray("{\"format\":\"fedmir-grid-layout\",\"version\":1}") << true
                                << 0;
    // A wrong type in one entry does not spoil the document: it counts as having no columns.
    QTest::newRow("columns not a list")
        << QByteArray("{\"format\":\"fedmir-grid-layout\",\"version\":1,\"columns\":\"x\"}") << true << 0;
    // The number 7 is not an object and {"width":5} has no name, so both go. A and B stay in spite
    // of their widths and the negative position, which makes two.
    QTest::newRow("entries without names dropped")
        << QByteArray("{\"format\":\"fedmir-grid-layout\",\"version\":1,\"columns\":[7,{\"width\":5},"
                      "{\"name\":\"A\",\"width\":-3,\"position\":-100},{\"name\":\"B\",\"width\":999999}]}")
        << true << 2;
}

void TestGridModels::layoutRejectsGarbage()
{
    QFETCH(QByteArray, bytes);
    QFETCH(bool, readable);
    QFETCH(int, columns);

    const std::optional<GridLayout> layout = GridLayout::fromBytes(bytes);
    QCOMPARE(bool(layout), readable);
    if (layout) {
        QCOMPARE(layout->columns.size(), columns);
        for (const GridLayoutColumn &c : layout->columns)
            QVERIFY(c.width >= 0 && c.width <= 10000); // nonsense widths read as "design width"
    }
}

void TestGridModels::visualOrder_data()
{
    // "stored" and "positions" run side by side: the position at an index belongs to the name at
    // the same index. "names" are the columns that exist now, in design order.
    QTest::addColumn<QStringList>("stored");
    QTest::addColumn<QList<int>>("positions");
    QTest::addColumn<QStringList>("names");
    QTest::addColumn<QStringList>("expected");

    const QStringList abcd{"A", "B", "C", "D"};
    QTest::newRow("stored order") << QStringList{"D", "C", "B", "A"} << QList<int>{0, 1, 2, 3} << abcd
                                  << QStringList{"D", "C", "B", "A"};
    QTest::newRow("positions decide, not the list order")
        << QStringList{"A", "B", "C", "D"} << QList<int>{3, 2, 1, 0} << abcd
        << QStringList{"D", "C", "B", "A"};
    // C is missing from the stored list and goes in at its design index 2, between B and A.
    QTest::newRow("new column at its design place")
        << QStringList{"D", "B", "A"} << QList<int>{0, 1, 2} << abcd << QStringList{"D", "B", "C", "A"};
    // D goes in at its design index 3, at the end. Placing it right after its design neighbour C
    // would give C, D, B, A instead.
    QTest::newRow("new last column stays last")
        << QStringList{"C", "B", "A"} << QList<int>{0, 1, 2} << abcd << QStringList{"C", "B", "A", "D"};
    QTest::newRow("column gone since") << QStringList{"X", "D", "C", "B", "A"} << QList<int>{0, 1, 2, 3, 4}
                                       << abcd << QStringList{"D", "C", "B", "A"};
    QTest::newRow("nothing stored") << QStringList{} << QList<int>{} << abcd << abcd;
    // Sorted by value the positions give A (-50), C (7), B (900) and D (2147483647). Gaps and
    // negative numbers do no harm, and the largest int must not overflow on the way.
    QTest::newRow("positions out of range")
        << QStringList{"A", "B", "C", "D"} << QList<int>{-50, 900, 7, 2147483647} << abcd
        << QStringList{"A", "C", "B", "D"};
    // The second B is ignored, so the stored order is B, A. C and D then follow at their design
    // indexes 2 and 3; each column comes out exactly once.
    QTest::newRow("same name twice") << QStringList{"B", "B", "A"} << QList<int>{0, 1, 2} << abcd
                                     << QStringList{"B", "A", "C", "D"};
    // Columns that no longer exist are dropped, so the result is empty and must not contain an
    // index into an empty list.
    QTest::newRow("no columns now") << QStringList{"A", "B"} << QList<int>{0, 1} << QStringList{}
                                    << QStringList{};
    // Names match regardless of case, and the order is returned as indexes, so the result shows
    // the present spelling.
    QTest::newRow("names differ in case") << QStringList{"d", "c", "b", "a"} << QList<int>{0, 1, 2, 3} << abcd
                                          << QStringList{"D", "C", "B", "A"};
}

void TestGridModels::visualOrder()
{
    QFETCH(QStringList, stored);
    QFETCH(QList<int>, positions);
    QFETCH(QStringList, names);
    QFETCH(QStringList, expected);

    GridLayout layout;
    for (int i = 0; i < stored.size(); ++i)
        layout.columns.append({stored.at(i), positions.at(i), 80, true});
    // The design order is a list of logical indexes; here it is simply 0, 1, 2 and so on, one for
    // each current name.
    QList<int> design;
    for (int i = 0; i < names.size(); ++i)
        design.append(i);
    // The result lists logical indexes from left to right; turning them into names makes a failed
    // comparison readable.
    const QList<int> order = layout.visualOrder(names, design);
    QStringList shown;
    for (int logical : order)
        shown.append(names.at(logical));
    QCOMPARE(shown, expected);
    // A broken design order is replaced, never indexed.
    QCOMPARE(layout.visualOrder(names, {5, 5}).size(), names.size());
}

// The moc output is included after the class, because a class with Q_OBJECT defined in a .cpp file
// gets its generated code no other way.
FEDMIR_TEST_MAIN(TestGridModels)
#include "test_gridmodels.moc"
