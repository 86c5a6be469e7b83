#pragma once

#include <QColor>
#include <QImage>
#include <QList>
#include <QMarginsF>
#include <QRectF>
#include <QSizeF>
#include <QString>
#include <QVariant>

class QIODevice;

namespace report {

// Laid-out pages, ready to be painted or exported. Every length is in millimetres, measured
// from the page's top-left corner (margins already applied by the engine).

enum class BandKind {
    ReportTitle,
    PageHeader,
    ColumnHeader,
    GroupHeader,
    MasterData,
    DetailData,
    GroupFooter,
    Summary,
    PageFooter,
    ColumnFooter,
    Child
};

// The preview's button flags a template may switch off in its preview options.
enum PreviewButton : quint32 {
    pbPrint = 1u << 0,
    pbLoad = 1u << 1,
    pbSave = 1u << 2,
    pbExport = 1u << 3,
    pbZoom = 1u << 4,
    pbFind = 1u << 5,
    pbQuickExport = 1u << 6,
    pbNoClose = 1u << 7,
    pbNoEmail = 1u << 8,
};

// What a report shows when its template switches nothing off.
constexpr quint32 DefaultPreviewButtons = pbPrint | pbLoad | pbSave | pbExport | pbZoom | pbFind
    | pbQuickExport;

struct PreparedTextStyle
{
    QString fontFamily = QStringLiteral("DejaVu Sans");
    qreal fontSizePt = 9.0;
    bool bold = false;
    bool italic = false;
    bool underline = false;
    QColor color = Qt::black;
    Qt::Alignment alignment = Qt::AlignLeft | Qt::AlignTop;
    bool wordWrap = false;
};

struct PreparedFrame
{
    bool left = false, top = false, right = false, bottom = false;
    qreal widthMm = 0.2;
    QColor color = Qt::black;
    bool any() const { return left || top || right || bottom; }
};

struct PreparedItem
{
    enum Kind {
        Text,
        Line,
        Rect,
        Image
    };
    Kind kind = Text;
    QString name; // the template element's name, when it has one
    QRectF rect; // page coordinates, mm; for a line: from topLeft to bottomRight
    QString text; // Text: the final text, [Pages] already filled in
    QVariant value; // Text showing exactly one field or sum: its typed value (for spreadsheets)
    PreparedTextStyle style;
    PreparedFrame frame; // Text: its frame; Line and Rect: frame.color is the outline colour
    QColor fill; // invalid: no fill
    qreal lineWidthMm = 0.2; // Line and Rect outline
    QImage image; // Image
};

struct PreparedBand
{
    QString name; // the template band's name
    BandKind kind = BandKind::MasterData;
    QString dataset; // data bands: the dataset it walks
    int level = 0; // data bands: 0 master, 1 its detail, ...
    bool repeated = false; // a header printed again on a following page
    QRectF rect; // page coordinates, mm
    QList<PreparedItem> items;
};

struct PreparedPage
{
    QSizeF sizeMm{210, 297};
    QList<PreparedBand> bands;
};

struct PreparedReport
{
    QString title; // the template's report name ("Podgląd wydruku" when empty is the window's choice)
    quint32 previewButtons = DefaultPreviewButtons; // PreviewButton flags from the template's preview options
    QList<PreparedPage> pages;

    bool isEmpty() const { return pages.isEmpty(); }

    // A prepared report saved and loaded again (the preview's "Zapisz" / "Otwórz").
    bool save(QIODevice &out, QString *error = nullptr) const;
    bool load(QIODevice &in, QString *error = nullptr);
};

} // namespace report
