#pragma once

#include <QHeaderView>
#include <QList>
#include <QString>

// The header of a GridView. Columns may stand under a band: a caption drawn above the
// captions of the columns it spans ("Godziny pracy" over "Od" and "Do"); the header is then two
// rows high and the columns outside a band take both rows. A band spans the columns of it that
// stand next to each other; moved apart, each part draws the band's caption.
class GridHeaderView : public QHeaderView
{
    Q_OBJECT

public:
    explicit GridHeaderView(QWidget *parent = nullptr);

    // Puts the columns (logical sections) under a band; an empty list removes the band of that
    // caption.
    void setBand(const QString &caption, const QList<int> &sections);
    // The band's caption over the section; empty when it stands under none.
    QString bandOf(int logicalIndex) const;

    QSize sizeHint() const override;

protected:
    void paintSection(QPainter *painter, const QRect &rect, int logicalIndex) const override;

private:
    struct Band
    {
        QString caption;
        QList<int> sections;
    };
    const Band *findBand(int logicalIndex) const;
    // The band's row above the visible sections of it that stand next to `section`.
    QRect bandRect(const Band &band, int section, const QRect &sectionRect) const;
    int bandRowHeight() const;

    QList<Band> m_bands;
};
