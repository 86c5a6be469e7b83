#pragma once

#include "GridColumn.h"

#include <QStyledItemDelegate>

// Draws group rows and centred check boxes of flag columns, and gives editors that fit the
// column's kind (an amount read as Money, a date as dd.MM.yyyy, a time as hh:mm).
class GridDelegate : public QStyledItemDelegate
{
    Q_OBJECT

public:
    using QStyledItemDelegate::QStyledItemDelegate;

    void paint(QPainter *painter, const QStyleOptionViewItem &option,
               const QModelIndex &index) const override;
    QWidget *createEditor(QWidget *parent, const QStyleOptionViewItem &option,
                          const QModelIndex &index) const override;
    void setEditorData(QWidget *editor, const QModelIndex &index) const override;
    void setModelData(QWidget *editor, QAbstractItemModel *model, const QModelIndex &index) const override;

protected:
    bool editorEvent(QEvent *event, QAbstractItemModel *model, const QStyleOptionViewItem &option,
                     const QModelIndex &index) override;

private:
    static GridColumnKind kindAt(const QModelIndex &index);
    static QRect checkRect(const QStyleOptionViewItem &option, const QWidget *widget);
};
