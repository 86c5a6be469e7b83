#pragma once

#include "GridColumn.h"

#include <QList>
#include <QString>
#include <QVariant>

class QAbstractItemModel;
class QModelIndex;

// What the footer (and each group row) shows for a column.
enum class GridSummaryKind {
    None,
    Sum,
    Count,
    Min,
    Max
};

struct GridSummaryItem
{
    GridSummaryKind kind = GridSummaryKind::None;
    // The footer text with "%1" for the value, e.g. "Pozycji: %1" or "%1 zł"; empty: the
    // kind's own ("Suma: %1", "Liczba: %1", "Min.: %1", "Maks.: %1").
    QString format;
};

// Footer and group sums. Money adds up exactly (Money), whole numbers as qint64; a count counts
// rows. No widgets.
namespace GridSummary {
QVariant compute(GridSummaryKind kind, GridColumnKind columnKind, const QList<QVariant> &values);
// The typed values (Qt::EditRole) of `column` in every row of `model` under `parent`.
QList<QVariant> columnValues(const QAbstractItemModel *model, int column, const QModelIndex &parent);
// The value as text: a count plainly, the rest in the column's display form.
QString valueText(GridSummaryKind kind, GridColumnKind columnKind, const QVariant &value,
                  const QString &suffix = {});
// The footer text: the value text put into the format.
QString footerText(const GridSummaryItem &summary, GridColumnKind columnKind, const QVariant &value,
                   const QString &suffix = {});
// "Suma", "Liczba", "Minimum", "Maksimum".
QString kindName(GridSummaryKind kind);
} // namespace GridSummary
