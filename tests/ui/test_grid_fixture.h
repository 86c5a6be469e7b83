/*
 * Supplies a small table model with known contents, so that tests can compare against fixed names,
 * sums and orders. The column definitions and the records are built separately and joined by
 * model(), and tests that need editable columns change the definitions before building a model of
 * their own. Cells are addressed by position, so the enum, the definitions and the values in each
 * record must keep the same order. Each call builds new objects, so a test may change its rows
 * freely.
 */
#pragma once

// The payments list both grid tests work on: Polish names whose order differs between Polish
// collation, plain code points and the root collation; amounts whose text order differs from
// their value order (and add up to exactly 1 250,00); dates likewise.

#include "core/Money.h"
#include "ui/grid/GridTableModel.h"

#include <QDate>

namespace GridFixture {

enum Column {
    Id,
    Name,
    Group,
    Date,
    Amount,
    Paid,
    Remarks,
    // Equals the number of columns only while it stays last and the values above are not numbered
    // by hand.
    ColumnCount
};

inline QList<GridColumn> columns()
{
    QList<GridColumn> cols{
        {QStringLiteral("ID"), QStringLiteral("ID"), GridColumnKind::Integer, GridColumnShow::Internal},
        {QStringLiteral("NAZWISKOIMIE"), QStringLiteral("Nazwisko i imię"), GridColumnKind::Text},
        {QStringLiteral("GRUPA"), QStringLiteral("Grupa"), GridColumnKind::Text},
        {QStringLiteral("DATA"), QStringLiteral("Data wpłaty"), GridColumnKind::Date},
        {QStringLiteral("KWOTA"), QStringLiteral("Kwota"), GridColumnKind::Money},
        {QStringLiteral("ZAPLACONO"), QStringLiteral("Zapłacono"), GridColumnKind::Flag},
        {QStringLiteral("UWAGI"), QStringLiteral("Uwagi"), GridColumnKind::Text, GridColumnShow::Hidden},
    };
    return cols;
}

// Wraps the amount as a Money and not as a number, since the summaries and the sorting tests work
// on that type.
inline QVariant money(qint64 grosze)
{
    return QVariant::fromValue(Money::fromGrosze(grosze));
}

inline QList<QVariantList> rows()
{
    return {
        {1, QStringLiteral("Zieliński Adam"), QStringLiteral("Motylki"), QDate(2024, 3, 5), money(1010), 1,
         QStringLiteral("alergia")},
        {2, QStringLiteral("Łukasiewicz Ewa"), QStringLiteral("Biedronki"), QDate(2024, 1, 12), money(123456),
         0, QString()},
        {3, QStringLiteral("Lyda Marta"), QStringLiteral("Motylki"), QDate(2023, 2, 28), money(10), 1,
         QString()},
        {4, QStringLiteral("Cyran Jan"), QStringLiteral("Słoneczka"), QDate(2024, 2, 1), money(-500), 0,
         QStringLiteral("zwrot")},
        {5, QStringLiteral("Ćwik Stanisław"), QStringLiteral("Biedronki"), QDate(2024, 3, 1), money(10), 1,
         QString()},
        {6, QStringLiteral("Cwalina Tomasz"), QStringLiteral("Motylki"), QDate(2024, 1, 30), money(999), 0,
         QString()},
        {7, QStringLiteral("Dąbrowski Piotr"), QStringLiteral("Słoneczka"), QDate(2023, 12, 24), money(10), 1,
         QString()},
        {8, QStringLiteral("Dach Anna"), QStringLiteral("Biedronki"), QDate(2024, 2, 14), money(5), 0,
         QString()},
    };
}

// The model is on the heap: a parent deletes it, and without one the caller must.
inline GridTableModel *model(QObject *parent = nullptr)
{
    auto *m = new GridTableModel(columns(), parent);
    m->setRows(rows());
    return m;
}

} // namespace GridFixture
