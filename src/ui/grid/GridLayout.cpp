/*
 * Writes a grid's layout as compact JSON, reads it back, and fits it to a grid whose columns may
 * have changed since. Reading is strict about the document's format and version, then lenient: a
 * missing or unusable field takes a default, and a column entry without a name is skipped. Columns
 * are matched by name, ignoring case, and never by number, since logical numbers may shift when
 * columns are added.
 */
#include "GridLayout.h"

#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>
#include <QSet>
#include <algorithm>

namespace {
const QString kFormat = QStringLiteral("fedmir-grid-layout");
// Generous bounds that only refuse nonsense.
constexpr int kMaxColumns = 1000;
constexpr int kMaxWidth = 10000;
} // namespace

QByteArray GridLayout::toBytes() const
{
    QJsonArray cols;
    for (const GridLayoutColumn &c : columns) {
        cols.append(QJsonObject{{QStringLiteral("name"), c.name},
                                {QStringLiteral("position"), c.position},
                                {QStringLiteral("width"), c.width},
                                {QStringLiteral("visible"), c.visible}});
    }
    QJsonObject root{{QStringLiteral("format"), kFormat},
                     {QStringLiteral("version"), Version},
                     {QStringLiteral("columns"), cols}};
    // The direction is stored only together with a column; a descending order without one comes
    // back as ascending.
    if (!sortColumn.isEmpty()) {
        root.insert(
            QStringLiteral("sort"),
            QJsonObject{{QStringLiteral("column"), sortColumn},
                        {QStringLiteral("order"),
                         sortOrder == Qt::DescendingOrder ? QStringLiteral("desc") : QStringLiteral("asc")}});
    }
    if (!groupColumn.isEmpty())
        root.insert(QStringLiteral("group"), groupColumn);
    return QJsonDocument(root).toJson(QJsonDocument::Compact);
}

std::optional<GridLayout> GridLayout::fromBytes(const QByteArray &bytes)
{
    QJsonParseError error;
    const QJsonDocument doc = QJsonDocument::fromJson(bytes, &error);
    if (error.error != QJsonParseError::NoError || !doc.isObject())
        return std::nullopt;
    const QJsonObject root = doc.object();
    // A missing or non-numeric version reads as 0 and is refused; there is no upper limit, so
    // newer documents pass.
    if (root.value(QStringLiteral("format")).toString() != kFormat
        || root.value(QStringLiteral("version")).toInt(0) < 1)
        return std::nullopt;

    GridLayout layout;
    const QJsonArray cols = root.value(QStringLiteral("columns")).toArray();
    // The limit counts accepted columns, while `i` counts all entries, skipped ones included.
    for (qsizetype i = 0; i < cols.size() && layout.columns.size() < kMaxColumns; ++i) {
        const QJsonObject o = cols.at(i).toObject();
        const QString name = o.value(QStringLiteral("name")).toString();
        if (name.isEmpty())
            continue;
        GridLayoutColumn c;
        c.name = name;
        // Without a stored position the entry's place in the array stands in: the third entry gets
        // 2.
        c.position = o.value(QStringLiteral("position")).toInt(int(i));
        const int width = o.value(QStringLiteral("width")).toInt(0);
        // A width of 10000 is kept; 10001, a negative or a missing one becomes 0, the design
        // width.
        c.width = width > 0 && width <= kMaxWidth ? width : 0;
        c.visible = o.value(QStringLiteral("visible")).toBool(true);
        layout.columns.append(c);
    }
    const QJsonObject sort = root.value(QStringLiteral("sort")).toObject();
    layout.sortColumn = sort.value(QStringLiteral("column")).toString();
    layout.sortOrder = sort.value(QStringLiteral("order")).toString() == QStringLiteral("desc")
        ? Qt::DescendingOrder
        : Qt::AscendingOrder;
    layout.groupColumn = root.value(QStringLiteral("group")).toString();
    return layout;
}

const GridLayoutColumn *GridLayout::find(const QString &name) const
{
    // The first match wins; the pointer leads into `columns` and lasts only until that list
    // changes.
    for (const GridLayoutColumn &c : columns) {
        if (c.name.compare(name, Qt::CaseInsensitive) == 0)
            return &c;
    }
    return nullptr;
}

QList<int> GridLayout::visualOrder(const QStringList &names, const QList<int> &designOrder) const
{
    const int n = int(names.size());
    // A design order that is not a permutation of the columns falls back to the logical order.
    QList<int> design = designOrder;
    // Sorted, a permutation must read 0, 1, 2 and so on: [2, 0, 1] passes, [0, 0, 2] fails at
    // index 1. The check sorts a copy because `design` is still needed in its own order.
    QList<int> sorted = design;
    std::sort(sorted.begin(), sorted.end());
    bool permutation = sorted.size() == n;
    for (int i = 0; permutation && i < n; ++i)
        permutation = sorted.at(i) == i;
    if (!permutation) {
        design.clear();
        for (int i = 0; i < n; ++i)
            design.append(i);
    }

    QList<GridLayoutColumn> stored = columns;
    // Only the order of positions matters, so gaps and negative numbers do no harm; equal
    // positions keep the order of the list.
    std::stable_sort(stored.begin(), stored.end(), [](const GridLayoutColumn &a, const GridLayoutColumn &b) {
        return a.position < b.position;
    });
    QList<int> order;
    QSet<int> placed;
    // Each logical column is placed once. A repeated stored name takes the next free column of
    // that name, or nothing.
    for (const GridLayoutColumn &c : std::as_const(stored)) {
        for (int logical = 0; logical < n; ++logical) {
            if (!placed.contains(logical) && names.at(logical).compare(c.name, Qt::CaseInsensitive) == 0) {
                order.append(logical);
                placed.insert(logical);
                break;
            }
        }
    }
    // Going through the design from left to right, each unplaced column goes to its design index
    // or, if the list is still shorter, to the end. With columns A, B, C, D and a stored order C,
    // A, B goes in at 1 and D at 3, giving C, B, A, D. Every column ends up in the result exactly
    // once.
    for (int v = 0; v < n; ++v) {
        const int logical = design.at(v);
        if (!placed.contains(logical))
            order.insert(qMin(v, int(order.size())), logical);
    }
    return order;
}
