#pragma once

#include <QString>
#include <QVariant>
#include <Qt>
#include <optional>

class QCollator;

// What a grid column holds; the kind decides the text shown, the alignment, the order and the sums.
enum class GridColumnKind {
    Text,
    Integer,
    Money,
    Date,
    Time,
    DateTime,
    Flag
};

// Whether the user sees a column: shown at first, hidden at first but offered in the column
// chooser, or never shown (keys and other values the window needs but the user does not).
enum class GridColumnShow {
    Visible,
    Hidden,
    Internal
};

// One column of a GridTableModel.
struct GridColumn
{
    GridColumn() = default;
    GridColumn(const QString &name, const QString &caption, GridColumnKind kind = GridColumnKind::Text,
               GridColumnShow show = GridColumnShow::Visible, int width = 0)
        : name(name), caption(caption), kind(kind), show(show), width(width)
    { }

    QString name; // the key stored layouts use, e.g. "KWOTA"; unique within the model
    QString caption; // the header text, e.g. "Kwota"
    GridColumnKind kind = GridColumnKind::Text;
    GridColumnShow show = GridColumnShow::Visible;
    int width = 0; // design width in pixels; 0 takes the kind's default
    bool editable = false; // edited in place (a flag column is ticked with the mouse or space)
    QString suffix; // appended to every shown value, e.g. " zł"
    QString hint; // the header's tool tip
};

// Roles every model under a grid may answer; GridTableModel answers them all. The grid sorts,
// groups and sums on Qt::EditRole (the typed value: Money, QDate, qint64 ...), searches and
// shows Qt::DisplayRole.
namespace GridRole {
enum : int {
    // Horizontal header roles.
    ColumnName = Qt::UserRole + 0x400, // QString
    ColumnKind, // int(GridColumnKind)
    ColumnShow, // int(GridColumnShow)
    ColumnWidth, // int, 0 = by kind
    // Item roles of the grouping model.
    IsGroupRow, // bool
    GroupValue, // the group's typed value
    GroupCount, // int, rows in the group
    GroupKey, // QString, what identifies the group across reloads
    Summary, // the summary of the column over the group's rows (see Grid::setSummary)
};
} // namespace GridRole

// Polish display and typed comparison of grid values. No widgets.
namespace GridFormat {
// "1 234,50" for money, "05.03.2024" for dates, "07:30" for times; `suffix` follows a non-empty
// text. Flags show no text (a check box).
QString displayText(GridColumnKind kind, const QVariant &value, const QString &suffix = {});
Qt::Alignment alignment(GridColumnKind kind);
int defaultWidth(GridColumnKind kind);
// The kind a value of a model that does not name its kinds most likely has.
GridColumnKind kindOf(const QVariant &value);

bool isMoney(const QVariant &value);
// Null and empty values (they sort first and are not summed).
bool isEmpty(const QVariant &value);
// Negative, zero or positive as `a` sorts before, with or after `b`: empty values first, money,
// numbers, dates and times by value, texts by `collator` (plain case-insensitive order without).
int compare(const QVariant &a, const QVariant &b, const QCollator *collator = nullptr);
// The value an edit gives for a column of `kind` (a Money for money, 0/1 for flags ...): a null
// QVariant for an emptied cell, nothing when `edited` cannot be read as that kind.
std::optional<QVariant> fromEdit(GridColumnKind kind, const QVariant &edited);
} // namespace GridFormat
