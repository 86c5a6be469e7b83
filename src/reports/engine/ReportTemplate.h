#pragma once

#include "PreparedReport.h"

#include <QByteArray>
#include <QList>
#include <QMarginsF>
#include <QPointF>
#include <QRectF>
#include <QSizeF>
#include <QString>

namespace report {

// A parsed report template (".fmr", our own XML; docs/report-templates.md). Plain values: the
// parser builds it, the engine reads it, the writer turns it back into XML and the template
// editor changes it. Lengths are millimetres; item positions are relative to their band.

// How the values shown in a text item are written.
struct ValueFormat
{
    enum Kind {
        General,
        Number,
        Money,
        Date,
        Time,
        DateTime,
        Custom
    };
    Kind kind = General;
    int decimals = 2; // Number
    QString pattern; // Custom: a Qt date/time pattern, or a number pattern such as "0.000"

    bool operator==(const ValueFormat &) const = default;
};

struct TemplateItem
{
    enum Kind {
        Text,
        Line,
        Rect,
        Image
    };
    enum class Stretch {
        None,
        Text,
        Band
    };

    Kind kind = Text;
    QString name;
    QRectF rect; // in the band; a line runs from topLeft to bottomRight
    int sourceLine = 0; // line of the element in the template file (messages)

    // Text
    QString text; // with [expressions]
    ValueFormat format;
    PreparedTextStyle style;
    Stretch stretch = Stretch::None;
    QString visibleIf; // a condition; empty: always shown

    // Text and Rect
    PreparedFrame frame;
    QColor fill; // invalid: none

    // Line and Rect
    qreal lineWidthMm = 0.2;
    QColor lineColor = Qt::black;

    // Image: one source, in this order of precedence
    QString imageVariable; // a variable giving image bytes (QByteArray), a QImage or a file path
    QString imageFile; // a path, relative to the template's folder when not absolute
    QByteArray imageData; // inline (base64 in the file)
    bool keepAspect = true;
};

struct TemplateBand;

// Rows of a data band split by the value of an expression; the header opens and the footer
// closes each run of equal values (the rows must come sorted by it).
struct TemplateGroup
{
    QString by; // text expression, e.g. "[Finanse.KATEGORIA]"
    QList<TemplateBand> header; // at most one each; lists so the type stays a value
    QList<TemplateBand> footer;
    int sourceLine = 0;
};

struct TemplateBand
{
    QString name;
    BandKind kind = BandKind::MasterData;
    qreal heightMm = 5;
    bool stretch = false; // grows to fit its stretching items
    bool pageBreakAfter = false;
    bool keepTogether = false; // data: a row with its details moves whole to the next page
    bool repeatOnEveryPage = false; // headers: printed again at the top of each following page
    bool printIfEmpty = false; // data: header and footer even when there is no row
    bool firstPage = true; // page header/footer: also on the first page
    QString visibleIf; // a condition; empty: always shown
    QString dataset; // data bands
    int sourceLine = 0;
    QList<TemplateItem> items;

    // Data bands only: their own header and footer, groups, and detail data bands.
    QList<TemplateBand> headers; // type "header": printed before the first row (ColumnHeader kind)
    QList<TemplateBand> footers; // type "footer": printed after the last row (ColumnFooter kind)
    QList<TemplateGroup> groups; // outermost first
    QList<TemplateBand> details; // detail data bands, in order
    // Any band: bands printed right after it, each time it is printed.
    QList<TemplateBand> children;

    bool isData() const { return kind == BandKind::MasterData || kind == BandKind::DetailData; }
};

struct TemplateVariable
{
    QString name;
    QString defaultValue;
};

// The attributes of the template's <preview> element: each names a button flag and whether the
// flag is set when the attribute is left out (the parser and the writer share this table).
struct PreviewButtonAttribute
{
    const char *name;
    quint32 flag;
    bool on;
};
inline constexpr PreviewButtonAttribute PreviewButtonAttributes[] = {{"print", pbPrint, true},
                                                                     {"load", pbLoad, true},
                                                                     {"save", pbSave, true},
                                                                     {"export", pbExport, true},
                                                                     {"zoom", pbZoom, true},
                                                                     {"find", pbFind, true},
                                                                     {"quickexport", pbQuickExport, true},
                                                                     {"noclose", pbNoClose, false},
                                                                     {"noemail", pbNoEmail, false}};

class ReportTemplate
{
public:
    QString name; // shown as the preview's caption
    QString description;
    QSizeF pageSizeMm{210, 297}; // as the paper is turned (landscape: width > height)
    QMarginsF marginsMm{10, 10, 10, 10};
    quint32 previewButtons = defaultPreviewButtons();
    PreparedTextStyle defaultStyle; // the report's default font for text items without their own
    QString baseDir; // the template file's folder (relative image paths)

    QList<TemplateVariable> variables;
    // Page-level bands, at most one of each in practice; lists keep the type a value.
    QList<TemplateBand> reportTitle, pageHeader, pageFooter, columnHeader, columnFooter, summary;
    // Top-level data bands (masters), in order.
    QList<TemplateBand> masters;

    static quint32 defaultPreviewButtons() { return DefaultPreviewButtons; }

    // The template as XML (UTF-8), readable again by parseTemplate.
    QByteArray toXml() const;
};

} // namespace report
