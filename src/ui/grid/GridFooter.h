#pragma once

#include <QWidget>
#include <functional>

class QTreeView;

// The summary line under a grid: one cell under each shown column, kept in line with the
// header while columns are moved, resized and scrolled. The texts come from the grid.
class GridFooter : public QWidget
{
    Q_OBJECT

public:
    // `text` gives the text of a column (logical number), `toolTip` its tool tip; `alignment`
    // its alignment.
    struct Provider
    {
        std::function<QString(int)> text;
        std::function<QString(int)> toolTip;
        std::function<Qt::Alignment(int)> alignment;
    };

    GridFooter(QTreeView *view, Provider provider, QWidget *parent = nullptr);

    // The column under a point of the footer, -1 when none.
    int columnAt(int x) const;
    QSize sizeHint() const override;
    QSize minimumSizeHint() const override { return sizeHint(); }

protected:
    void paintEvent(QPaintEvent *event) override;
    bool event(QEvent *event) override;

private:
    QRect cellRect(int logical) const;

    QTreeView *m_view;
    Provider m_provider;
};
