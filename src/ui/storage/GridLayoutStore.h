#pragma once

#include <QByteArray>
#include <QString>

// What a grid offers so that its window can keep its layout (column order, widths, visibility,
// grouping, filter, footer sums) per operator. The blob's content is the grid's own business;
// restoreLayout must accept any bytes, including an empty or damaged blob, without harm (false:
// nothing changed).
class IStoredGridLayout
{
public:
    virtual ~IStoredGridLayout() = default;
    // Unique within its window (the grid's object name serves).
    virtual QString layoutName() const = 0;
    virtual QByteArray saveLayout() const = 0;
    virtual bool restoreLayout(const QByteArray &layout) = 0;
    // Opening a window always starts unsorted.
    virtual void clearSorting() = 0;
};

// The operator's grid layout file: the user-settings folder + "_placementGrids " + operator name
// (made safe for a file name) + ".dat.grid"; an XML document of named base64 blobs:
//   <GridLayouts><Grid name="T_frmX.grdDzieci">...base64...</Grid></GridLayouts>
class GridLayoutStore
{
public:
    // An empty folder means the user-settings folder of the program.
    explicit GridLayoutStore(const QString &folder = {});

    QString FileName(const QString &userName) const;
    // The stored blob; empty when there is none or the file cannot be read.
    QByteArray Load(const QString &userName, const QString &gridName) const;
    // Stores (an empty blob removes) the grid's layout, keeping the others in the file.
    bool Save(const QString &userName, const QString &gridName, const QByteArray &layout) const;

private:
    QString m_folder;
};
