#pragma once

#include <QElapsedTimer>
#include <QTreeView>

// The tree view inside a Grid: paints the empty-list text, asks for the find panel on Ctrl+F and
// searches incrementally as the user types (the first row whose search column starts with the
// typed text becomes current).
class GridView : public QTreeView
{
    Q_OBJECT

public:
    explicit GridView(QWidget *parent = nullptr);

    void setEmptyText(const QString &text);
    QString emptyText() const { return m_emptyText; }

    // The column (of the view's model) the typing searches; -1: the sorted column, else the
    // current one.
    void setIncrementalSearchColumn(int column) { m_searchColumn = column; }
    int incrementalSearchColumn() const { return m_searchColumn; }
    // The text typed so far (empty once the typing pause has passed).
    QString incrementalSearchText() const;

    void keyboardSearch(const QString &search) override;
    // Draws the indentation and branches in the first shown column (the first column of the model
    // is often a hidden key); call after columns are moved, shown or hidden.
    void updateTreePosition();

Q_SIGNALS:
    void findRequested();

protected:
    void paintEvent(QPaintEvent *event) override;
    void keyPressEvent(QKeyEvent *event) override;
    void mousePressEvent(QMouseEvent *event) override;
    // A cell whose text does not fit shows it whole as its tool tip.
    bool viewportEvent(QEvent *event) override;
    // Group rows are drawn across the whole width here: the view's own spanning always takes the
    // model's first column, which may be hidden.
    void drawRow(QPainter *painter, const QStyleOptionViewItem &option,
                 const QModelIndex &index) const override;

private:
    QRect groupBranchRect(int y, int height) const;
    int effectiveSearchColumn() const;
    QModelIndex findStartingWith(const QString &text, int column) const;

    QString m_emptyText;
    int m_searchColumn = -1;
    QString m_typed;
    QElapsedTimer m_typedTimer;
};
