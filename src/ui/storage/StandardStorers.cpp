/*
 * Reads and restores the state of Qt controls through storers that expose it as named values.
 * Simple controls register a getter and setter pair per property with AccessorStorer, while check
 * lists and grid views answer indexed requests for a list, a key and a sub-property. Setters take
 * stored text, and those that parse it leave the control alone when the text does not fit. The
 * registration at the end links widget class names to storers and must have run before a manager
 * can serve these controls; formStorageManager() sees to that for the shared one.
 */
#include "StandardStorers.h"

#include <QAbstractButton>
#include <QAbstractItemModel>
#include <QAction>
#include <QButtonGroup>
#include <QCheckBox>
#include <QComboBox>
#include <QDateEdit>
#include <QDoubleSpinBox>
#include <QHeaderView>
#include <QLineEdit>
#include <QListWidget>
#include <QLocale>
#include <QPointer>
#include <QRadioButton>
#include <QSpinBox>
#include <QTabWidget>
#include <QTableView>
#include <QTableWidget>
#include <QTreeView>
#include <QTreeWidget>
#include <limits>

namespace {

const QString kColumns = QStringLiteral("Columns");
const QString kStates = QStringLiteral("States");

// The result is null when the object is of another class, and it turns null when the object is
// destroyed. The lambdas below keep such pointers and therefore test them at each call.
template<class T>
QPointer<T> as(QObject *component)
{
    return QPointer<T>(qobject_cast<T *>(component));
}

// Parses as 64-bit first and then checks the range, so 3000000000 is rejected instead of wrapping
// round to a negative int.
std::optional<int> textToInt(const QString &text)
{
    const std::optional<qint64> v = TComponentStorerBase::textToInt(text);
    if (!v || *v < std::numeric_limits<int>::min() || *v > std::numeric_limits<int>::max())
        return std::nullopt;
    return int(*v);
}

} // namespace

QString checkStateText(Qt::CheckState state)
{
    switch (state) {
    case Qt::Checked:
        return QStringLiteral("cbsChecked");
    case Qt::PartiallyChecked:
        return QStringLiteral("cbsGrayed");
    case Qt::Unchecked:
        break;
    }
    return QStringLiteral("cbsUnchecked");
}

// Ignores letter case and surrounding spaces. Other text gives nothing, which lets callers keep
// the present state instead of taking it for unchecked.
std::optional<Qt::CheckState> checkStateFromText(const QString &text)
{
    const QString t = text.trimmed();
    if (t.compare(QLatin1String("cbsChecked"), Qt::CaseInsensitive) == 0)
        return Qt::Checked;
    if (t.compare(QLatin1String("cbsGrayed"), Qt::CaseInsensitive) == 0)
        return Qt::PartiallyChecked;
    if (t.compare(QLatin1String("cbsUnchecked"), Qt::CaseInsensitive) == 0)
        return Qt::Unchecked;
    return std::nullopt;
}

// --- accessor storer ----------------------------------------------------------------------------

AccessorStorer::AccessorStorer(QObject *component, const QString &instanceId, int componentType)
    : TComponentStorerBase(component, instanceId, componentType)
{ }

// Adds the accessor pair and also marks the name as storeable, so a subclass needs just this one
// call per property.
void AccessorStorer::addProperty(const QString &name, Getter get, Setter set)
{
    m_accessors.append({name, std::move(get), std::move(set)});
    SetStoreableProperties(name, true);
}

QVariant AccessorStorer::getPropertyValue(const QString &name) const
{
    for (const Accessor &a : m_accessors)
        if (a.name.compare(name, Qt::CaseInsensitive) == 0)
            return a.get();
    return {};
}

// The setter receives the value as text whatever type the variant has. Names match without regard
// to case, and an unknown name is ignored.
void AccessorStorer::setPropertyValue(const QString &name, const QVariant &value)
{
    for (const Accessor &a : m_accessors) {
        if (a.name.compare(name, Qt::CaseInsensitive) == 0) {
            a.set(value.toString());
            return;
        }
    }
}

// --- simple controls ----------------------------------------------------------------------------

TFormStorer::TFormStorer(QObject *component, const QString &instanceId)
    : AccessorStorer(component, instanceId, ctForm)
{
    const QPointer<QWidget> w = as<QWidget>(component);
    // For a maximised or full-screen window this gives the rectangle it returns to, so that the
    // screen-filling size is not stored as the normal one. If Qt has no valid normal geometry, the
    // current one is used.
    auto normal = [w]() {
        if (!w)
            return QRect();
        return (w->isMaximized() || w->isFullScreen()) && w->normalGeometry().isValid() ? w->normalGeometry()
                                                                                        : w->geometry();
    };
    // Each part is applied on its own; sizes below 1 are not a window.
    auto edit = [w, normal](const std::function<void(QRect &, int)> &change) {
        // The rectangle is fetched when the setter runs, not when it is created, so a part applied
        // later builds on what the earlier parts have set.
        return [w, normal, change](const QString &text) {
            const std::optional<int> v = textToInt(text);
            if (!w || !v)
                return;
            QRect r = normal();
            change(r, *v);
            // A Width of 0 fails this test and the window keeps its rectangle.
            if (r.width() > 0 && r.height() > 0)
                w->setGeometry(r);
        };
    };
    // moveLeft and moveTop shift the window and keep its size: with Left "200", a window 800 wide
    // at x 100 goes to x 200 and is still 800 wide. setLeft would move just the edge and change
    // the width.
    addProperty(
        QStringLiteral("Left"), [normal] { return QVariant(normal().x()); },
        edit([](QRect &r, int v) { r.moveLeft(v); }));
    addProperty(
        QStringLiteral("Top"), [normal] { return QVariant(normal().y()); },
        edit([](QRect &r, int v) { r.moveTop(v); }));
    // setWidth and setHeight keep the top left corner, so size and position can be applied in
    // either order.
    addProperty(
        QStringLiteral("Width"), [normal] { return QVariant(normal().width()); },
        edit([](QRect &r, int v) { r.setWidth(v); }));
    addProperty(
        QStringLiteral("Height"), [normal] { return QVariant(normal().height()); },
        edit([](QRect &r, int v) { r.setHeight(v); }));
}

// Stores the three-way state as text, which a plain "Checked" value could not express.
TCheckBoxStorer::TCheckBoxStorer(QObject *component, const QString &instanceId)
    : AccessorStorer(component, instanceId, ctCheckBox)
{
    const QPointer<QCheckBox> c = as<QCheckBox>(component);
    addProperty(
        QStringLiteral("State"), [c] { return c ? QVariant(checkStateText(c->checkState())) : QVariant(); },
        [c](const QString &text) {
            if (const auto s = checkStateFromText(text); c && s)
                c->setCheckState(*s);
        });
}

namespace {
// "Checked" of a checkable button or command.
template<class T>
std::pair<AccessorStorer::Getter, AccessorStorer::Setter> checkedAccess(QPointer<T> c)
{
    // A template serves both QAbstractButton and QAction, which share no base class that has
    // isChecked(). Restoring emits toggled when the state changes, but not clicked or triggered.
    return {[c] { return c ? QVariant(c->isChecked()) : QVariant(); },
            [c](const QString &text) {
                if (const auto b = TComponentStorerBase::textToBool(text); c && b)
                    c->setChecked(*b);
            }};
}
} // namespace

TcxCheckBoxStorer::TcxCheckBoxStorer(QObject *component, const QString &instanceId)
    : AccessorStorer(component, instanceId, ctCheckBox)
{
    const auto [get, set] = checkedAccess(as<QAbstractButton>(component));
    addProperty(QStringLiteral("Checked"), get, set);
}

TMenuItemStorer::TMenuItemStorer(QObject *component, const QString &instanceId)
    : AccessorStorer(component, instanceId, ctMenuItem)
{
    const auto [get, set] = checkedAccess(as<QAction>(component));
    addProperty(QStringLiteral("Checked"), get, set);
}

// In an exclusive group Qt refuses to uncheck the checked button, so a stored "False" has no
// effect on it. The button stored as "True" is the one that unchecks the others.
TcxRadioBtnStorer::TcxRadioBtnStorer(QObject *component, const QString &instanceId)
    : AccessorStorer(component, instanceId, ctRadio)
{
    const auto [get, set] = checkedAccess(as<QAbstractButton>(component));
    addProperty(QStringLiteral("Checked"), get, set);
}

// The stored number is the position in the group's button list, not the button id, so reordering
// the buttons changes what a stored value means. With nothing checked the getter gives -1, which
// the setter ignores.
TcxRadioGrpStorer::TcxRadioGrpStorer(QObject *component, const QString &instanceId)
    : AccessorStorer(component, instanceId, ctChoice)
{
    const QPointer<QButtonGroup> g = as<QButtonGroup>(component);
    addProperty(
        QStringLiteral("ItemIndex"),
        [g] { return g ? QVariant(int(g->buttons().indexOf(g->checkedButton()))) : QVariant(); },
        [g](const QString &text) {
            const std::optional<int> i = textToInt(text);
            if (g && i && *i >= 0 && *i < g->buttons().size())
                g->buttons().at(*i)->setChecked(true);
        });
}

TcxComboBoxStorer::TcxComboBoxStorer(QObject *component, const QString &instanceId)
    : AccessorStorer(component, instanceId, ctChoice)
{
    const QPointer<QComboBox> c = as<QComboBox>(component);
    addProperty(
        QStringLiteral("ItemIndex"), [c] { return c ? QVariant(c->currentIndex()) : QVariant(); },
        [c](const QString &text) {
            const std::optional<int> i = textToInt(text);
            // -1 is allowed because it stands for no selection in a QComboBox. With three items,
            // -1 to 2 are accepted and 3 is ignored, so the list has to be filled before the state
            // is loaded.
            if (c && i && *i >= -1 && *i < c->count())
                c->setCurrentIndex(*i);
        });
}

TcxSpinEditStorer::TcxSpinEditStorer(QObject *component, const QString &instanceId)
    : AccessorStorer(component, instanceId, ctNumber)
{
    const QPointer<QSpinBox> s = as<QSpinBox>(component);
    addProperty(
        QStringLiteral("Value"), [s] { return s ? QVariant(s->value()) : QVariant(); },
        [s](const QString &text) {
            if (const std::optional<int> v = textToInt(text); s && v)
                s->setValue(*v); // the box keeps it within its range
        });
}

TcxCalcEditStorer::TcxCalcEditStorer(QObject *component, const QString &instanceId)
    : AccessorStorer(component, instanceId, ctNumber)
{
    const QPointer<QDoubleSpinBox> s = as<QDoubleSpinBox>(component);
    addProperty(
        QStringLiteral("Value"), [s] { return s ? QVariant(s->value()) : QVariant(); },
        [s](const QString &text) {
            bool ok = false;
            // Reads with the C locale because TXMLFormStorageSaver::valueText writes with it, so
            // "12.5" means the same under any user locale. The box then rounds to its number of
            // decimals and keeps the value within its range.
            const double v = QLocale::c().toDouble(text.trimmed(), &ok);
            if (s && ok)
                s->setValue(v);
        });
}

TcxEditStorer::TcxEditStorer(QObject *component, const QString &instanceId)
    : AccessorStorer(component, instanceId, ctText)
{
    const QPointer<QLineEdit> e = as<QLineEdit>(component);
    addProperty(
        QStringLiteral("Text"), [e] { return e ? QVariant(e->text()) : QVariant(); },
        [e](const QString &text) {
            // No parsing is involved, so an empty text is applied too and empties the field.
            if (e)
                e->setText(text);
        });
}

TcxDateEditStorer::TcxDateEditStorer(QObject *component, const QString &instanceId)
    : AccessorStorer(component, instanceId, ctDate)
{
    const QPointer<QDateEdit> d = as<QDateEdit>(component);
    addProperty(
        QStringLiteral("Date"), [d] { return d ? QVariant(d->date()) : QVariant(); },
        [d](const QString &text) {
            // Matches the ISO form that valueText gives a QDate. Text that is not a real date
            // leaves the control unchanged.
            const QDate date = QDate::fromString(text.trimmed(), Qt::ISODate);
            if (d && date.isValid())
                d->setDate(date);
        });
}

TcxPageControlStorer::TcxPageControlStorer(QObject *component, const QString &instanceId)
    : AccessorStorer(component, instanceId, ctPages)
{
    const QPointer<QTabWidget> t = as<QTabWidget>(component);
    addProperty(
        QStringLiteral("ActivePageIndex"), [t] { return t ? QVariant(t->currentIndex()) : QVariant(); },
        [t](const QString &text) {
            const std::optional<int> i = textToInt(text);
            // Unlike the combo box, -1 is refused here: it is what a tab widget without pages
            // reports, not a page to go to. The pages have to exist before loading.
            if (t && i && *i >= 0 && *i < t->count())
                t->setCurrentIndex(*i);
        });
}

// --- check group ----------------------------------------------------------------------------------

TcxCheckGrpStorer::TcxCheckGrpStorer(QObject *component, const QString &instanceId)
    : TComponentStorerBase(component, instanceId, ctCheckList)
{
    // The name ends in "[]" without a sub-property, so the saver writes a raw list of "value"
    // elements and the loader builds the same name again.
    SetStoreableProperties(kStates + QStringLiteral("[]"), true);
}

// Gives 0 for another list name or when the component is not a QListWidget, so there is nothing to
// walk through.
int TcxCheckGrpStorer::GetIndexedPropertyCount(const QString &list) const
{
    auto *w = qobject_cast<QListWidget *>(component());
    return w && list.compare(kStates, Qt::CaseInsensitive) == 0 ? w->count() : 0;
}

// The key is the row number, so a stored state follows the row's position and not its text.
QString TcxCheckGrpStorer::GetIndexedPropertyKey(const QString &, int position) const
{
    return QString::number(position);
}

QVariant TcxCheckGrpStorer::GetIndexedPropertyValue(const QString &, const QString &key,
                                                    const QString &) const
{
    auto *w = qobject_cast<QListWidget *>(component());
    const std::optional<int> i = textToInt(key);
    // The key may come from a file written when the list was longer. With three rows, key "3"
    // gives an empty value, and item() is not asked for a row that does not exist.
    if (!w || !i || *i < 0 || *i >= w->count())
        return {};
    return checkStateText(w->item(*i)->checkState());
}

void TcxCheckGrpStorer::setIndexedPropertyValue(const QString &, const QString &key, const QString &,
                                                const QVariant &value)
{
    auto *w = qobject_cast<QListWidget *>(component());
    const std::optional<int> i = textToInt(key);
    const std::optional<Qt::CheckState> state = checkStateFromText(value.toString());
    // Both the key and the state must be understood before the row is touched, so one bad entry
    // does not affect the others.
    if (w && i && state && *i >= 0 && *i < w->count())
        w->item(*i)->setCheckState(*state);
}

// --- grid views ------------------------------------------------------------------------------------

TcxGridTblViewStorer::TcxGridTblViewStorer(QObject *component, const QString &instanceId)
    : TComponentStorerBase(component, instanceId, ctGridView)
{
    // Width and Visible are keyed by column caption, so a layout still fits after columns are
    // added or moved in the model.
    SetStoreableProperties(QStringLiteral("Columns[].Width"), true);
    SetStoreableProperties(QStringLiteral("Columns[].Visible"), true);
}

// Tables and trees reach their horizontal header by different calls. QTableWidget and QTreeWidget
// are covered too, as they derive from the two views tested here.
QHeaderView *TcxGridTblViewStorer::header() const
{
    if (auto *table = qobject_cast<QTableView *>(component()))
        return table->horizontalHeader();
    if (auto *tree = qobject_cast<QTreeView *>(component()))
        return tree->header();
    return nullptr;
}

// Takes the header text from the model, since the header itself holds none. Without a model the
// caption is empty.
QString TcxGridTblViewStorer::caption(int logical) const
{
    QHeaderView *h = header();
    if (!h || !h->model())
        return {};
    return h->model()->headerData(logical, Qt::Horizontal, Qt::DisplayRole).toString();
}

// Returns the logical index or -1, ignoring case. If two columns have the same caption, the one
// with the lower logical index is found, so captions should be unique within a grid.
int TcxGridTblViewStorer::columnByCaption(const QString &wanted) const
{
    QHeaderView *h = header();
    if (!h)
        return -1;
    for (int logical = 0; logical < h->count(); ++logical)
        if (caption(logical).compare(wanted, Qt::CaseInsensitive) == 0)
            return logical;
    return -1;
}

int TcxGridTblViewStorer::GetIndexedPropertyCount(const QString &list) const
{
    QHeaderView *h = header();
    return h && list.compare(kColumns, Qt::CaseInsensitive) == 0 ? h->count() : 0;
}

// The position is a place on the screen, which logicalIndex turns into a model column. If A, B, C
// are shown as C, A, B, the keys come out as C, A, B, and so the stored list also records the
// column order.
QString TcxGridTblViewStorer::GetIndexedPropertyKey(const QString &, int position) const
{
    QHeaderView *h = header();
    return h ? caption(h->logicalIndex(position)) : QString();
}

QVariant TcxGridTblViewStorer::GetIndexedPropertyValue(const QString &, const QString &key,
                                                       const QString &sub) const
{
    QHeaderView *h = header();
    const int logical = columnByCaption(key);
    if (!h || logical < 0)
        return {};
    // Asked before the width because Qt reports a size of 0 for a hidden section.
    const bool hidden = h->isSectionHidden(logical);
    if (sub.compare(QLatin1String("Visible"), Qt::CaseInsensitive) == 0)
        return !hidden;
    if (sub.compare(QLatin1String("Width"), Qt::CaseInsensitive) == 0)
        return hidden ? QVariant()
                      : QVariant(h->sectionSize(logical)); // a hidden column has no width to keep
    return {};
}

void TcxGridTblViewStorer::setIndexedPropertyValue(const QString &, const QString &key, const QString &sub,
                                                   const QVariant &value)
{
    QHeaderView *h = header();
    const int logical = columnByCaption(key);
    if (!h || logical < 0)
        return;
    if (sub.compare(QLatin1String("Visible"), Qt::CaseInsensitive) == 0) {
        // The stored value says visible while Qt wants hidden, hence the negation. Text that is
        // not a boolean leaves the column as it is.
        if (const auto visible = textToBool(value.toString()))
            h->setSectionHidden(logical, !*visible);
    } else if (sub.compare(QLatin1String("Width"), Qt::CaseInsensitive) == 0) {
        const std::optional<int> width = textToInt(value.toString());
        // The bounds keep a damaged value from collapsing the column or stretching it beyond use;
        // the column then keeps its width.
        if (width && *width > 0 && *width <= 100000)
            h->resizeSection(logical, *width);
    }
}

// Moves the columns into the stored order first and then lets the base class apply the values. The
// values are matched by caption, so the moves cannot send a width to the wrong column.
void TcxGridTblViewStorer::SetPropertiesData(const PropertiesData &data)
{
    // The first run of column entries gives the order; the widths and visibility follow.
    for (const PropertyGroup &group : data) {
        if (group.isEmpty() || !GetStoreableProperties(group.first().Name))
            continue;
        const PropertyPath path = PropertyPath::parse(group.first().Name);
        if (!path.Indexed || path.List.compare(kColumns, Qt::CaseInsensitive) != 0)
            continue;
        QStringList captions;
        for (const RPropertyData &entry : group)
            captions << entry.Index.toString();
        applyColumnOrder(captions);
        // One run is enough, because the Width and Visible groups are saved with the same captions
        // in the same order.
        break;
    }
    TComponentStorerBase::SetPropertiesData(data);
}

// Suppose A, B, C, D are shown in that order and the stored captions are D, A, C. B is not named
// and keeps place 1, so the target starts as -, B, -, -. The known columns then fill the gaps in
// their stored order, giving D, B, A, C.
void TcxGridTblViewStorer::applyColumnOrder(const QStringList &storedCaptions)
{
    QHeaderView *h = header();
    if (!h || h->count() == 0)
        return;
    const int n = h->count();

    QList<int> known; // logical columns in the stored order
    for (const QString &caption : storedCaptions) {
        const int logical = columnByCaption(caption);
        // Dropping unknown and repeated captions leaves distinct columns, so their number equals
        // the number of free places in the target.
        if (logical >= 0 && !known.contains(logical))
            known << logical;
    }
    // Columns the layout does not name stay where they are; the known ones fill the other places.
    QList<int> target(n, -1);
    for (int logical = 0; logical < n; ++logical) {
        // Places in the target are visual positions, while the values put in them are logical
        // columns.
        if (!known.contains(logical))
            target[h->visualIndex(logical)] = logical;
    }
    qsizetype next = 0;
    for (int &slot : target) {
        if (slot < 0 && next < known.size())
            slot = known[next++];
    }
    // Works from left to right, so the places before this one are already final. The wanted column
    // can only be here or further right, and moving it shifts just the columns in between. In the
    // example D moves from 3 to 0, then B from 2 to 1, and the rest is in place.
    for (int visual = 0; visual < n; ++visual) {
        if (target[visual] < 0)
            continue;
        const int from = h->visualIndex(target[visual]);
        if (from != visual)
            h->moveSection(from, visual);
    }
}

// --- registration ----------------------------------------------------------------------------------

void registerStandardStorers(TFormStorageManager &manager)
{
    manager.setFormStorerFactory(
        [](QObject *window, const QString &id) { return std::make_unique<TFormStorer>(window, id); });
    // A check box keeps "Checked", or its "State" when it has three states.
    manager.RegisterComponentClass(QStringLiteral("QCheckBox"), [](QObject *c, const QString &id) {
        auto *box = qobject_cast<QCheckBox *>(c);
        // The choice is made when the storer is created, so a box must be made tristate before it
        // is registered with a form. The two storers use different property names, and a value
        // saved by one is not picked up by the other.
        return box && box->isTristate()
            ? std::unique_ptr<IComponentStorer>(std::make_unique<TCheckBoxStorer>(c, id))
            : std::unique_ptr<IComponentStorer>(std::make_unique<TcxCheckBoxStorer>(c, id));
    });
    manager.RegisterComponentClass<QAction, TMenuItemStorer>();
    manager.RegisterComponentClass<QRadioButton, TcxRadioBtnStorer>();
    manager.RegisterComponentClass<QButtonGroup, TcxRadioGrpStorer>();
    manager.RegisterComponentClass<QComboBox, TcxComboBoxStorer>();
    manager.RegisterComponentClass<QSpinBox, TcxSpinEditStorer>();
    manager.RegisterComponentClass<QDoubleSpinBox, TcxCalcEditStorer>();
    manager.RegisterComponentClass<QLineEdit, TcxEditStorer>();
    manager.RegisterComponentClass<QDateEdit, TcxDateEditStorer>();
    manager.RegisterComponentClass<QTabWidget, TcxPageControlStorer>();
    manager.RegisterComponentClass<QListWidget, TcxCheckGrpStorer>();
    // Storers are looked up by exact class name, so QTableWidget and QTreeWidget need entries of
    // their own although they derive from the views. A custom subclass of a control listed here
    // needs its own entry as well.
    manager.RegisterComponentClass<QTableView, TcxGridTblViewStorer>();
    manager.RegisterComponentClass<QTableWidget, TcxGridTblViewStorer>();
    manager.RegisterComponentClass<QTreeView, TcxGridTblViewStorer>();
    manager.RegisterComponentClass<QTreeWidget, TcxGridTblViewStorer>();
}

// The manager is built once, with the standard storers registered before the first caller sees it.
// It is not deleted, so it can still be used while other static objects are being destroyed at
// exit.
TFormStorageManager &formStorageManager()
{
    static TFormStorageManager *manager = [] {
        auto *m = new TFormStorageManager;
        registerStandardStorers(*m);
        return m;
    }();
    return *manager;
}
