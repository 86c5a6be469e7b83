#include "GridSummary.h"

#include "core/Money.h"

#include <QAbstractItemModel>

namespace GridSummary {

QVariant compute(TGridSummaryKind kind, TGridColumnKind columnKind, const QList<QVariant> &values)
{
    switch (kind) {
    case TGridSummaryKind::None:
        return {};
    case TGridSummaryKind::Count:
        return qint64(values.size());
    case TGridSummaryKind::Sum: {
        if (columnKind == TGridColumnKind::Money) {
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
            if (!GridFormat::isEmpty(v))
                sum += v.toLongLong();
        }
        return sum;
    }
    case TGridSummaryKind::Min:
    case TGridSummaryKind::Max: {
        QVariant best;
        for (const QVariant &v : values) {
            if (GridFormat::isEmpty(v))
                continue;
            const int c = best.isValid() ? GridFormat::compare(v, best) : 0;
            if (!best.isValid() || (kind == TGridSummaryKind::Min ? c < 0 : c > 0))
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
    if (!model || column < 0 || column >= model->columnCount(parent))
        return values;
    const int rows = model->rowCount(parent);
    values.reserve(rows);
    for (int r = 0; r < rows; ++r)
        values.append(model->index(r, column, parent).data(Qt::EditRole));
    return values;
}

QString valueText(TGridSummaryKind kind, TGridColumnKind columnKind, const QVariant &value,
                  const QString &suffix)
{
    if (kind == TGridSummaryKind::Count)
        return QString::number(value.toLongLong());
    if (columnKind == TGridColumnKind::Flag)
        return QString::number(value.toLongLong());
    if (kind == TGridSummaryKind::Sum && columnKind == TGridColumnKind::Money && !GridFormat::isMoney(value))
        return Money().toDisplayString() + suffix;
    return GridFormat::displayText(columnKind, value, suffix);
}

QString kindName(TGridSummaryKind kind)
{
    switch (kind) {
    case TGridSummaryKind::Sum:
        return QStringLiteral("Suma");
    case TGridSummaryKind::Count:
        return QStringLiteral("Liczba");
    case TGridSummaryKind::Min:
        return QStringLiteral("Minimum");
    case TGridSummaryKind::Max:
        return QStringLiteral("Maksimum");
    case TGridSummaryKind::None:
        break;
    }
    return {};
}

QString footerText(const TGridSummary &summary, TGridColumnKind columnKind, const QVariant &value,
                   const QString &suffix)
{
    if (summary.kind == TGridSummaryKind::None)
        return {};
    QString format = summary.format;
    if (format.isEmpty()) {
        switch (summary.kind) {
        case TGridSummaryKind::Sum:
            format = QStringLiteral("Suma: %1");
            break;
        case TGridSummaryKind::Count:
            format = QStringLiteral("Liczba: %1");
            break;
        case TGridSummaryKind::Min:
            format = QStringLiteral("Min.: %1");
            break;
        case TGridSummaryKind::Max:
            format = QStringLiteral("Maks.: %1");
            break;
        case TGridSummaryKind::None:
            break;
        }
    }
    return format.arg(valueText(summary.kind, columnKind, value, suffix));
}

} // namespace GridSummary
