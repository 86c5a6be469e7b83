/*
 * Paints and edits grid cells through Qt's view/delegate calls. Editing runs in three steps:
 * createEditor picks a widget for the column's kind, setEditorData fills it from Qt::EditRole, and
 * setModelData writes its content back; each step asks kindAt again, so they agree as long as the
 * kind stays the same. Tick cells open no editor for a toggle: editorEvent writes
 * Qt::CheckStateRole straight to the model. No state is kept between calls, so the model is the
 * only source of what is shown.
 */
#include "GridDelegate.h"

#include "core/Money.h"

#include <QApplication>
#include <QDateEdit>
#include <QKeyEvent>
#include <QLineEdit>
#include <QMouseEvent>
#include <QPainter>
#include <QTimeEdit>

// The kind declared in the column's header wins. Without one it is derived from the cell's own
// value, so in such a column two cells can get different kinds and therefore different editors.
GridColumnKind GridDelegate::kindAt(const QModelIndex &index)
{
    const QVariant kind = index.model()->headerData(index.column(), Qt::Horizontal, GridRole::ColumnKind);
    return kind.isValid() ? GridColumnKind(kind.toInt()) : GridFormat::kindOf(index.data(Qt::EditRole));
}

// The indicator's size comes from the widget's style, or the application's when there is no
// widget, and the box is centred in the whole cell.
QRect GridDelegate::checkRect(const QStyleOptionViewItem &option, const QWidget *widget)
{
    QStyle *style = widget ? widget->style() : QApplication::style();
    const int w = style->pixelMetric(QStyle::PM_IndicatorWidth, &option, widget);
    const int h = style->pixelMetric(QStyle::PM_IndicatorHeight, &option, widget);
    return QStyle::alignedRect(option.direction, Qt::AlignCenter, QSize(w, h), option.rect);
}

// Handles three cases in order: group rows, plain cells, and tick cells. The group test comes
// first, so a group row is drawn as one whatever its other roles return.
void GridDelegate::paint(QPainter *painter, const QStyleOptionViewItem &option,
                         const QModelIndex &index) const
{
    if (index.data(GridRole::IsGroupRow).toBool()) {
        QStyleOptionViewItem opt = option;
        initStyleOption(&opt, index);
        // A selected group row keeps the style's highlight; the button colour is set only on
        // unselected ones.
        if (!(opt.state & QStyle::State_Selected))
            opt.backgroundBrush = opt.palette.button();
        const QWidget *w = option.widget;
        (w ? w->style() : QApplication::style())->drawControl(QStyle::CE_ItemViewItem, &opt, painter, w);
        return;
    }
    // A valid check state is what marks a tick cell here, not the column's kind.
    const QVariant check = index.data(Qt::CheckStateRole);
    if (!check.isValid()) {
        QStyledItemDelegate::paint(painter, option, index);
        return;
    }
    QStyleOptionViewItem opt = option;
    initStyleOption(&opt, index);
    // With the indicator and the text taken out, the style draws only the cell's background,
    // selection and focus. Otherwise it would also place its own check box at the usual spot
    // beside the centred one.
    opt.features &= ~QStyleOptionViewItem::HasCheckIndicator;
    opt.text.clear();
    const QWidget *w = option.widget;
    QStyle *style = w ? w->style() : QApplication::style();
    style->drawControl(QStyle::CE_ItemViewItem, &opt, painter, w);

    QStyleOptionViewItem box = option;
    box.rect = checkRect(option, w);
    // The item drawn above already shows the focus, so the box is drawn without it.
    box.state = box.state & ~QStyle::State_HasFocus;
    // Read-only ticks are drawn enabled too: greyed ones are hard to read.
    box.state |= check.toInt() == Qt::Checked ? QStyle::State_On : QStyle::State_Off;
    style->drawPrimitive(QStyle::PE_IndicatorItemViewItemCheck, &box, painter, w);
}

// Toggles a tick on a left-button release anywhere in the cell, not just on the box, or on Space
// or Select. Returning true tells the view that the event is used up; false leaves it to the
// view's own handling.
bool GridDelegate::editorEvent(QEvent *event, QAbstractItemModel *model, const QStyleOptionViewItem &option,
                               const QModelIndex &index)
{
    const QVariant check = index.data(Qt::CheckStateRole);
    if (!check.isValid())
        return QStyledItemDelegate::editorEvent(event, model, option, index);
    // A tick that is read-only or disabled passes on every event, presses and double clicks
    // included, so the view treats it like an ordinary cell.
    if (!(index.flags() & Qt::ItemIsUserCheckable) || !(index.flags() & Qt::ItemIsEnabled))
        return false;
    if (event->type() == QEvent::MouseButtonRelease) {
        const auto *me = static_cast<QMouseEvent *>(event);
        if (me->button() != Qt::LeftButton || !option.rect.contains(me->position().toPoint()))
            return false;
    } else if (event->type() == QEvent::MouseButtonDblClick || event->type() == QEvent::MouseButtonPress) {
        // Swallowed so that a double click on a tick does not also open the row.
        return static_cast<QMouseEvent *>(event)->button() == Qt::LeftButton;
    } else if (event->type() == QEvent::KeyPress) {
        const int key = static_cast<QKeyEvent *>(event)->key();
        if (key != Qt::Key_Space && key != Qt::Key_Select)
            return false;
    } else {
        return false;
    }
    // Whatever is not fully checked becomes checked, a partial state included. If the model
    // refuses the write, its false is returned and the event counts as unhandled.
    const int next = check.toInt() == Qt::Checked ? Qt::Unchecked : Qt::Checked;
    return model->setData(index, next, Qt::CheckStateRole);
}

// Money and integer cells get a plain line edit with no validator, so any text can be typed and
// the model's setData has to parse it. Text and flag columns use the editor Qt picks for the
// value.
QWidget *GridDelegate::createEditor(QWidget *parent, const QStyleOptionViewItem &option,
                                    const QModelIndex &index) const
{
    switch (kindAt(index)) {
    case GridColumnKind::Money:
    case GridColumnKind::Integer: {
        auto *edit = new QLineEdit(parent);
        edit->setAlignment(Qt::AlignRight | Qt::AlignVCenter);
        edit->setFrame(false);
        return edit;
    }
    case GridColumnKind::Date: {
        auto *edit = new QDateEdit(parent);
        edit->setDisplayFormat(QStringLiteral("dd.MM.yyyy"));
        edit->setCalendarPopup(true);
        return edit;
    }
    case GridColumnKind::Time: {
        auto *edit = new QTimeEdit(parent);
        edit->setDisplayFormat(QStringLiteral("HH:mm"));
        return edit;
    }
    case GridColumnKind::DateTime: {
        auto *edit = new QDateTimeEdit(parent);
        edit->setDisplayFormat(QStringLiteral("dd.MM.yyyy HH:mm"));
        edit->setCalendarPopup(true);
        return edit;
    }
    case GridColumnKind::Text:
    case GridColumnKind::Flag:
        break;
    }
    return QStyledItemDelegate::createEditor(parent, option, index);
}

// Each cast guards against an editor of another type, which then falls through to Qt's default
// filling.
void GridDelegate::setEditorData(QWidget *editor, const QModelIndex &index) const
{
    const QVariant value = index.data(Qt::EditRole);
    switch (kindAt(index)) {
    case GridColumnKind::Money:
        if (auto *edit = qobject_cast<QLineEdit *>(editor)) {
            // A value that is not Money opens as an empty field.
            edit->setText(GridFormat::isMoney(value) ? value.value<Money>().toDisplayString() : QString());
            return;
        }
        break;
    case GridColumnKind::Integer:
        if (auto *edit = qobject_cast<QLineEdit *>(editor)) {
            edit->setText(GridFormat::isEmpty(value) ? QString() : QString::number(value.toLongLong()));
            return;
        }
        break;
    case GridColumnKind::Date:
    case GridColumnKind::Time:
    case GridColumnKind::DateTime:
        // QDateEdit and QTimeEdit both derive from QDateTimeEdit, so one cast covers the three
        // kinds. These widgets cannot show "no value", hence the starting values for empty cells:
        // midnight for a time, today for a date, the current moment for both.
        if (auto *edit = qobject_cast<QDateTimeEdit *>(editor)) {
            if (kindAt(index) == GridColumnKind::Time)
                edit->setTime(value.toTime().isValid() ? value.toTime() : QTime(0, 0));
            else if (kindAt(index) == GridColumnKind::Date)
                edit->setDate(value.toDate().isValid() ? value.toDate() : QDate::currentDate());
            else
                edit->setDateTime(value.toDateTime().isValid() ? value.toDateTime()
                                                               : QDateTime::currentDateTime());
            return;
        }
        break;
    case GridColumnKind::Text:
    case GridColumnKind::Flag:
        break;
    }
    QStyledItemDelegate::setEditorData(editor, index);
}

// Amounts and integers are handed over as the typed string, while dates and times go as QDate,
// QTime or QDateTime. Line edits of other kinds fall through to the base class.
void GridDelegate::setModelData(QWidget *editor, QAbstractItemModel *model, const QModelIndex &index) const
{
    if (auto *edit = qobject_cast<QLineEdit *>(editor)) {
        const GridColumnKind kind = kindAt(index);
        if (kind == GridColumnKind::Money || kind == GridColumnKind::Integer) {
            // An amount that cannot be read leaves the cell as it was.
            model->setData(index, edit->text(), Qt::EditRole);
            return;
        }
    }
    if (auto *edit = qobject_cast<QDateTimeEdit *>(editor)) {
        switch (kindAt(index)) {
        case GridColumnKind::Date:
            model->setData(index, edit->date(), Qt::EditRole);
            return;
        case GridColumnKind::Time:
            model->setData(index, edit->time(), Qt::EditRole);
            return;
        default:
            model->setData(index, edit->dateTime(), Qt::EditRole);
            return;
        }
    }
    QStyledItemDelegate::setModelData(editor, model, index);
}
