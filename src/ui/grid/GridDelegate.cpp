#include "GridDelegate.h"

#include "core/Money.h"

#include <QApplication>
#include <QDateEdit>
#include <QKeyEvent>
#include <QLineEdit>
#include <QMouseEvent>
#include <QPainter>
#include <QTimeEdit>

TGridColumnKind TGridDelegate::kindAt(const QModelIndex &index)
{
    const QVariant kind = index.model()->headerData(index.column(), Qt::Horizontal, GridRole::ColumnKind);
    return kind.isValid() ? TGridColumnKind(kind.toInt()) : GridFormat::kindOf(index.data(Qt::EditRole));
}

QRect TGridDelegate::checkRect(const QStyleOptionViewItem &option, const QWidget *widget)
{
    QStyle *style = widget ? widget->style() : QApplication::style();
    const int w = style->pixelMetric(QStyle::PM_IndicatorWidth, &option, widget);
    const int h = style->pixelMetric(QStyle::PM_IndicatorHeight, &option, widget);
    return QStyle::alignedRect(option.direction, Qt::AlignCenter, QSize(w, h), option.rect);
}

void TGridDelegate::paint(QPainter *painter, const QStyleOptionViewItem &option,
                          const QModelIndex &index) const
{
    if (index.data(GridRole::IsGroupRow).toBool()) {
        QStyleOptionViewItem opt = option;
        initStyleOption(&opt, index);
        if (!(opt.state & QStyle::State_Selected))
            opt.backgroundBrush = opt.palette.button();
        const QWidget *w = option.widget;
        (w ? w->style() : QApplication::style())->drawControl(QStyle::CE_ItemViewItem, &opt, painter, w);
        return;
    }
    const QVariant check = index.data(Qt::CheckStateRole);
    if (!check.isValid()) {
        QStyledItemDelegate::paint(painter, option, index);
        return;
    }
    QStyleOptionViewItem opt = option;
    initStyleOption(&opt, index);
    opt.features &= ~QStyleOptionViewItem::HasCheckIndicator;
    opt.text.clear();
    const QWidget *w = option.widget;
    QStyle *style = w ? w->style() : QApplication::style();
    style->drawControl(QStyle::CE_ItemViewItem, &opt, painter, w);

    QStyleOptionViewItem box = option;
    box.rect = checkRect(option, w);
    box.state = box.state & ~QStyle::State_HasFocus;
    // Read-only ticks are drawn enabled too: greyed ones are hard to read.
    box.state |= check.toInt() == Qt::Checked ? QStyle::State_On : QStyle::State_Off;
    style->drawPrimitive(QStyle::PE_IndicatorItemViewItemCheck, &box, painter, w);
}

bool TGridDelegate::editorEvent(QEvent *event, QAbstractItemModel *model, const QStyleOptionViewItem &option,
                                const QModelIndex &index)
{
    const QVariant check = index.data(Qt::CheckStateRole);
    if (!check.isValid())
        return QStyledItemDelegate::editorEvent(event, model, option, index);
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
    const int next = check.toInt() == Qt::Checked ? Qt::Unchecked : Qt::Checked;
    return model->setData(index, next, Qt::CheckStateRole);
}

QWidget *TGridDelegate::createEditor(QWidget *parent, const QStyleOptionViewItem &option,
                                     const QModelIndex &index) const
{
    switch (kindAt(index)) {
    case TGridColumnKind::Money:
    case TGridColumnKind::Integer: {
        auto *edit = new QLineEdit(parent);
        edit->setAlignment(Qt::AlignRight | Qt::AlignVCenter);
        edit->setFrame(false);
        return edit;
    }
    case TGridColumnKind::Date: {
        auto *edit = new QDateEdit(parent);
        edit->setDisplayFormat(QStringLiteral("dd.MM.yyyy"));
        edit->setCalendarPopup(true);
        return edit;
    }
    case TGridColumnKind::Time: {
        auto *edit = new QTimeEdit(parent);
        edit->setDisplayFormat(QStringLiteral("HH:mm"));
        return edit;
    }
    case TGridColumnKind::DateTime: {
        auto *edit = new QDateTimeEdit(parent);
        edit->setDisplayFormat(QStringLiteral("dd.MM.yyyy HH:mm"));
        edit->setCalendarPopup(true);
        return edit;
    }
    case TGridColumnKind::Text:
    case TGridColumnKind::Flag:
        break;
    }
    return QStyledItemDelegate::createEditor(parent, option, index);
}

void TGridDelegate::setEditorData(QWidget *editor, const QModelIndex &index) const
{
    const QVariant value = index.data(Qt::EditRole);
    switch (kindAt(index)) {
    case TGridColumnKind::Money:
        if (auto *edit = qobject_cast<QLineEdit *>(editor)) {
            edit->setText(GridFormat::isMoney(value) ? value.value<Money>().toDisplayString() : QString());
            return;
        }
        break;
    case TGridColumnKind::Integer:
        if (auto *edit = qobject_cast<QLineEdit *>(editor)) {
            edit->setText(GridFormat::isEmpty(value) ? QString() : QString::number(value.toLongLong()));
            return;
        }
        break;
    case TGridColumnKind::Date:
    case TGridColumnKind::Time:
    case TGridColumnKind::DateTime:
        if (auto *edit = qobject_cast<QDateTimeEdit *>(editor)) {
            if (kindAt(index) == TGridColumnKind::Time)
                edit->setTime(value.toTime().isValid() ? value.toTime() : QTime(0, 0));
            else if (kindAt(index) == TGridColumnKind::Date)
                edit->setDate(value.toDate().isValid() ? value.toDate() : QDate::currentDate());
            else
                edit->setDateTime(value.toDateTime().isValid() ? value.toDateTime()
                                                               : QDateTime::currentDateTime());
            return;
        }
        break;
    case TGridColumnKind::Text:
    case TGridColumnKind::Flag:
        break;
    }
    QStyledItemDelegate::setEditorData(editor, index);
}

void TGridDelegate::setModelData(QWidget *editor, QAbstractItemModel *model, const QModelIndex &index) const
{
    if (auto *edit = qobject_cast<QLineEdit *>(editor)) {
        const TGridColumnKind kind = kindAt(index);
        if (kind == TGridColumnKind::Money || kind == TGridColumnKind::Integer) {
            // An amount that cannot be read leaves the cell as it was.
            model->setData(index, edit->text(), Qt::EditRole);
            return;
        }
    }
    if (auto *edit = qobject_cast<QDateTimeEdit *>(editor)) {
        switch (kindAt(index)) {
        case TGridColumnKind::Date:
            model->setData(index, edit->date(), Qt::EditRole);
            return;
        case TGridColumnKind::Time:
            model->setData(index, edit->time(), Qt::EditRole);
            return;
        default:
            model->setData(index, edit->dateTime(), Qt::EditRole);
            return;
        }
    }
    QStyledItemDelegate::setModelData(editor, model, index);
}
