/*
 * Reduces a column's cells to one value and turns that value into text. columnValues reads the
 * cells, compute reduces them, and footerText puts the result of valueText into the summary's
 * format. Nothing is kept between calls, so the caller must pass the same summary kind and column
 * kind to the computing and the text step.
 */
#include "GridSummary.h"

#include "core/Money.h"

#include <QAbstractItemModel>

namespace GridSummary {

QVariant compute(GridSummaryKind kind, GridColumnKind columnKind, const QList<QVariant> &values)
{
    switch (kind) {
    case GridSummaryKind::None:
        return {};
    case GridSummaryKind::Count:
        // Empty cells count too: 5, empty, 7 gives 3. The other kinds skip them.
        return qint64(values.size());
    case GridSummaryKind::Sum: {
        // Cells of a money column may hold Money or a plain whole number, which is converted
        // before adding. The result is a Money even when there are no values.
        if (columnKind == GridColumnKind::Money) {
            Money sum;
            for (const QVariant &v : values) {
                if (GridFormat::isMoney(v))
                    sum += v.value<Money>();
                else if (!GridFormat::isEmpty(v))
                    sum += Money::fromZlote(v.toLongLong());
            }
            return QVariant::fromValue(sum);
        }
        qint64 sum = 0;
        for (const QVariant &v : values) {
            // A text that is not a number adds 0; no values at all give 0, not an invalid result.
            if (!GridFormat::isEmpty(v))
                sum += v.toLongLong();
        }
        return sum;
    }
    case GridSummaryKind::Min:
    case GridSummaryKind::Max: {
        QVariant best;
        for (const QVariant &v : values) {
            if (GridFormat::isEmpty(v))
                continue;
            // The first cell that is not empty becomes `best`, and a later one replaces it only
            // when strictly better, so ties keep the earlier. Min over empty, 7, 3 takes 7, then
            // 3. With nothing but empty cells the result stays invalid.
            const int c = best.isValid() ? GridFormat::compare(v, best) : 0;
            if (!best.isValid() || (kind == GridSummaryKind::Min ? c < 0 : c > 0))
                best = v;
        }
        return best;
    }
    }
    return {};
}

QList<QVariant> columnValues(const QAbstractItemModel *model, int column, const QModelIndex &parent)
{
    QList<QVariant> values;
    // A missing model or a column out of range gives an empty list, for which a count is 0.
    if (!model || column < 0 || column >= model->columnCount(parent))
        return values;
    const int rows = model->rowCount(parent);
    values.reserve(rows);
    for (int r = 0; r < rows; ++r)
        values.append(model->index(r, column, parent).data(Qt::EditRole));
    return values;
}

QString valueText(GridSummaryKind kind, GridColumnKind columnKind, const QVariant &value,
                  const QString &suffix)
{
    // Tested before the column's kind, so that counting the rows of a money column does not show
    // an amount or a suffix.
    if (kind == GridSummaryKind::Count)
        return QString::number(value.toLongLong());
    // A sum over a flag column is a number such as 3, which the display form for flags is not
    // meant for.
    if (columnKind == GridColumnKind::Flag)
        return QString::number(value.toLongLong());
    // A sum that holds no Money, for instance an invalid value, is shown as the default amount,
    // the one compute starts from.
    if (kind == GridSummaryKind::Sum && columnKind == GridColumnKind::Money && !GridFormat::isMoney(value))
        return Money().toDisplayString() + suffix;
    return GridFormat::displayText(columnKind, value, suffix);
}

QString kindName(GridSummaryKind kind)
{
    switch (kind) {
    case GridSummaryKind::Sum:
        return QStringLiteral("Suma");
    case GridSummaryKind::Count:
        return QStringLiteral("Liczba");
    case GridSummaryKind::Min:
        return QStringLiteral("Minimum");
    case GridSummaryKind::Max:
        return QStringLiteral("Maksimum");
    case GridSummaryKind::None:
        break;
    }
    return {};
}

QString footerText(const GridSummaryItem &summary, GridColumnKind columnKind, const QVariant &value,
                   const QString &suffix)
{
    if (summary.kind == GridSummaryKind::None)
        return {};
    QString format = summary.format;
    if (format.isEmpty()) {
        switch (summary.kind) {
        case GridSummaryKind::Sum:
            format = QStringLiteral("Suma: %1");
            break;
        case GridSummaryKind::Count:
            format = QStringLiteral("Liczba: %1");
            break;
        case GridSummaryKind::Min:
            format = QStringLiteral("Min.: %1");
            break;
        case GridSummaryKind::Max:
            format = QStringLiteral("Maks.: %1");
            break;
        case GridSummaryKind::None:
            break;
        }
    }
    return format.arg(valueText(summary.kind, columnKind, value, suffix));
}

} // namespace GridSummary
