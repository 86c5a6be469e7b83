// A ReportTemplate written back as XML (the template editor saves through it). Only what
// differs from the defaults is written, so the file stays as short as a hand-written one.

#include "ReportTemplate.h"

#include <QXmlStreamWriter>

namespace report {

namespace {

// Turns a report template into an XML byte array by walking its tree once and appending to one
// shared QXmlStreamWriter. The root element and page-wide settings come first, then the bands
// section by section; each band recurses into its nested bands and hands its items to the item
// writer. Since the helpers share one stream, call order is output order, and attributes must be
// written before any child element or text of their element. The report's default style has to be
// stored before the first band, because text items write their fonts as differences from it.
QString num(qreal v)
{
    // Ten significant digits hide binary rounding noise: 0.1 + 0.2 gives "0.3" and 210.0 gives
    // "210". QString::number ignores the user's locale, so the decimal separator is a point
    // everywhere.
    return QString::number(v, 'g', 10);
}

QString colorName(const QColor &c)
{
    // The alpha byte comes first when it is needed: opaque red is "#ff0000", red with alpha 128 is
    // "#80ff0000". An invalid QColor would come out as black here, so a colour that may be unset
    // needs an isValid() test before the call.
    return c.alpha() == 255 ? c.name(QColor::HexRgb) : c.name(QColor::HexArgb);
}

// Meant for one document per instance: a second write() would append another document to the same
// buffer.
class Writer
{
public:
    // The stream writer keeps the pointer and appends to the array directly, so the array must
    // outlive this object.
    explicit Writer(QByteArray *out) : m_w(out)
    {
        m_w.setAutoFormatting(true);
        m_w.setAutoFormattingIndent(2);
    }

    void write(const ReportTemplate &t)
    {
        m_defaultStyle = t.defaultStyle;
        m_w.writeStartDocument();
        m_w.writeStartElement(QStringLiteral("report"));
        m_w.writeAttribute(QStringLiteral("version"), QStringLiteral("1"));
        if (!t.name.isEmpty())
            m_w.writeAttribute(QStringLiteral("name"), t.name);
        if (!t.description.isEmpty())
            m_w.writeAttribute(QStringLiteral("description"), t.description);

        // An empty element needs no writeEndElement(). The attributes that follow still belong to
        // it, until the next element is started or the enclosing one is ended.
        m_w.writeEmptyElement(QStringLiteral("page"));
        m_w.writeAttribute(QStringLiteral("width"), num(t.pageSizeMm.width()));
        m_w.writeAttribute(QStringLiteral("height"), num(t.pageSizeMm.height()));
        // The order is left, top, right, bottom, so margins of 20, 10, 15 and 5 become "20 10 15
        // 5".
        m_w.writeAttribute(QStringLiteral("margins"),
                           QStringLiteral("%1 %2 %3 %4")
                               .arg(num(t.marginsMm.left()), num(t.marginsMm.top()), num(t.marginsMm.right()),
                                    num(t.marginsMm.bottom())));

        // With the default button mask the whole element is left out. Otherwise it lists just the
        // buttons whose bit differs from their own default in the table: one that is on by default
        // and now cleared gets "false", while an unchanged one is not mentioned.
        if (t.previewButtons != ReportTemplate::defaultPreviewButtons()) {
            m_w.writeEmptyElement(QStringLiteral("preview"));
            for (const auto &f : PreviewButtonAttributes) {
                const bool set = (t.previewButtons & f.flag) != 0;
                if (set != f.on)
                    m_w.writeAttribute(QLatin1String(f.name),
                                       set ? QStringLiteral("true") : QStringLiteral("false"));
            }
        }

        // A default-constructed style is the baseline for the report font. Family and size are
        // written regardless, while bold, italic, underline and colour appear only if they differ
        // from it.
        const PreparedTextStyle base;
        m_w.writeEmptyElement(QStringLiteral("font"));
        writeFont(t.defaultStyle, base, /*always=*/true);
        m_defaultStyle = t.defaultStyle;

        for (const TemplateVariable &v : t.variables) {
            m_w.writeEmptyElement(QStringLiteral("variable"));
            m_w.writeAttribute(QStringLiteral("name"), v.name);
            m_w.writeAttribute(QStringLiteral("default"), v.defaultValue);
        }
        for (const auto &b : t.reportTitle)
            writeBand(b, QStringLiteral("reportTitle"));
        for (const auto &b : t.pageHeader)
            writeBand(b, QStringLiteral("pageHeader"));
        for (const auto &b : t.columnHeader)
            writeBand(b, QStringLiteral("columnHeader"));
        // Top-level data bands get the same type as the detail bands nested in writeBand(); only
        // their place in the tree tells them apart.
        for (const auto &b : t.masters)
            writeBand(b, QStringLiteral("data"));
        for (const auto &b : t.summary)
            writeBand(b, QStringLiteral("summary"));
        for (const auto &b : t.columnFooter)
            writeBand(b, QStringLiteral("columnFooter"));
        for (const auto &b : t.pageFooter)
            writeBand(b, QStringLiteral("pageFooter"));
        m_w.writeEndElement();
        m_w.writeEndDocument();
    }

private:
    // A missing attribute stands for def, so def has to be the value that absence means. With def
    // true, a value of false writes "false" and a value of true writes nothing.
    void flag(const char *name, bool value, bool def)
    {
        if (value != def)
            m_w.writeAttribute(QLatin1String(name), value ? QStringLiteral("true") : QStringLiteral("false"));
    }

    // Differences count in both directions: under a bold base, a non-bold style writes
    // bold="false". The always switch forces family and size only.
    void writeFont(const PreparedTextStyle &s, const PreparedTextStyle &base, bool always = false)
    {
        if (always || s.fontFamily != base.fontFamily)
            m_w.writeAttribute(QStringLiteral("font-family"), s.fontFamily);
        if (always || s.fontSizePt != base.fontSizePt)
            m_w.writeAttribute(QStringLiteral("font-size"), num(s.fontSizePt));
        flag("bold", s.bold, base.bold);
        flag("italic", s.italic, base.italic);
        flag("underline", s.underline, base.underline);
        if (s.color != base.color)
            m_w.writeAttribute(QStringLiteral("color"), colorName(s.color));
    }

    // Calls itself for headers, group bands, children, details and footers, so the XML nesting
    // mirrors the template's. The element stays open until all of these are written, and all its
    // attributes must come before the first of them.
    void writeBand(const TemplateBand &b, const QString &type)
    {
        m_w.writeStartElement(QStringLiteral("band"));
        m_w.writeAttribute(QStringLiteral("type"), type);
        if (!b.name.isEmpty())
            m_w.writeAttribute(QStringLiteral("name"), b.name);
        if (b.isData())
            m_w.writeAttribute(QStringLiteral("dataset"), b.dataset);
        m_w.writeAttribute(QStringLiteral("height"), num(b.heightMm));
        flag("stretch", b.stretch, false);
        flag("page-break-after", b.pageBreakAfter, false);
        flag("keep-together", b.keepTogether, false);
        flag("repeat", b.repeatOnEveryPage, false);
        flag("print-if-empty", b.printIfEmpty, false);
        // The one band flag here that defaults to true, so it shows up only as "false".
        flag("first-page", b.firstPage, true);
        if (!b.visibleIf.isEmpty())
            m_w.writeAttribute(QStringLiteral("visible-if"), b.visibleIf);
        for (const auto &h : b.headers)
            writeBand(h, QStringLiteral("header"));
        // A group is a wrapper element of its own, not a band; it holds the grouping expression
        // and keeps its header and footer bands together.
        for (const auto &g : b.groups) {
            m_w.writeStartElement(QStringLiteral("group"));
            m_w.writeAttribute(QStringLiteral("by"), g.by);
            for (const auto &h : g.header)
                writeBand(h, QStringLiteral("groupHeader"));
            for (const auto &f : g.footer)
                writeBand(f, QStringLiteral("groupFooter"));
            m_w.writeEndElement();
        }
        for (const auto &it : b.items)
            writeItem(it);
        for (const auto &c : b.children)
            writeBand(c, QStringLiteral("child"));
        for (const auto &d : b.details)
            writeBand(d, QStringLiteral("data"));
        for (const auto &f : b.footers)
            writeBand(f, QStringLiteral("footer"));
        m_w.writeEndElement();
    }

    void writeRect(const QRectF &r)
    {
        m_w.writeAttribute(QStringLiteral("x"), num(r.x()));
        m_w.writeAttribute(QStringLiteral("y"), num(r.y()));
        m_w.writeAttribute(QStringLiteral("width"), num(r.width()));
        m_w.writeAttribute(QStringLiteral("height"), num(r.height()));
    }

    // Lines, rectangles and images are finished inside the switch and return; text items break out
    // of it and use the rest of the method.
    void writeItem(const TemplateItem &it)
    {
        switch (it.kind) {
        case TemplateItem::Line:
            m_w.writeEmptyElement(QStringLiteral("line"));
            if (!it.name.isEmpty())
                m_w.writeAttribute(QStringLiteral("name"), it.name);
            // The rectangle holds the two end points. QRectF computes right as left plus width, so
            // left 60 with width -50 gives x2 = 10, and a line running backwards keeps its
            // direction.
            m_w.writeAttribute(QStringLiteral("x1"), num(it.rect.left()));
            m_w.writeAttribute(QStringLiteral("y1"), num(it.rect.top()));
            m_w.writeAttribute(QStringLiteral("x2"), num(it.rect.right()));
            m_w.writeAttribute(QStringLiteral("y2"), num(it.rect.bottom()));
            if (it.lineWidthMm != 0.2)
                m_w.writeAttribute(QStringLiteral("line-width"), num(it.lineWidthMm));
            if (it.lineColor != QColor(Qt::black))
                m_w.writeAttribute(QStringLiteral("color"), colorName(it.lineColor));
            return;
        case TemplateItem::Rect:
            m_w.writeEmptyElement(QStringLiteral("rect"));
            if (!it.name.isEmpty())
                m_w.writeAttribute(QStringLiteral("name"), it.name);
            writeRect(it.rect);
            if (it.lineWidthMm != 0.2)
                m_w.writeAttribute(QStringLiteral("line-width"), num(it.lineWidthMm));
            // Always written, since a rectangle may have no outline: an invalid colour becomes
            // "none" rather than the black that colorName() would return.
            m_w.writeAttribute(QStringLiteral("color"),
                               it.lineColor.isValid() ? colorName(it.lineColor) : QStringLiteral("none"));
            if (it.fill.isValid())
                m_w.writeAttribute(QStringLiteral("fill"), colorName(it.fill));
            return;
        case TemplateItem::Image:
            m_w.writeStartElement(QStringLiteral("image"));
            if (!it.name.isEmpty())
                m_w.writeAttribute(QStringLiteral("name"), it.name);
            writeRect(it.rect);
            if (!it.imageFile.isEmpty())
                m_w.writeAttribute(QStringLiteral("file"), it.imageFile);
            if (!it.imageVariable.isEmpty())
                m_w.writeAttribute(QStringLiteral("variable"), it.imageVariable);
            flag("keep-aspect", it.keepAspect, true);
            // Embedded image bytes become Base64 text inside the element, which is why it is
            // opened with writeStartElement() and why this step follows all attributes.
            if (!it.imageData.isEmpty())
                m_w.writeCharacters(QString::fromLatin1(it.imageData.toBase64()));
            m_w.writeEndElement();
            return;
        case TemplateItem::Text:
            break;
        }
        m_w.writeStartElement(QStringLiteral("text"));
        if (!it.name.isEmpty())
            m_w.writeAttribute(QStringLiteral("name"), it.name);
        writeRect(it.rect);
        writeFont(it.style, m_defaultStyle);
        // The masks split the combined flags so that each axis is tested on its own. Left and top
        // match no branch below and are expressed by leaving the attribute out.
        const Qt::Alignment h = it.style.alignment & Qt::AlignHorizontal_Mask;
        const Qt::Alignment v = it.style.alignment & Qt::AlignVertical_Mask;
        if (h & Qt::AlignHCenter)
            m_w.writeAttribute(QStringLiteral("align"), QStringLiteral("center"));
        else if (h & Qt::AlignRight)
            m_w.writeAttribute(QStringLiteral("align"), QStringLiteral("right"));
        else if (h & Qt::AlignJustify)
            m_w.writeAttribute(QStringLiteral("align"), QStringLiteral("justify"));
        if (v & Qt::AlignVCenter)
            m_w.writeAttribute(QStringLiteral("valign"), QStringLiteral("center"));
        else if (v & Qt::AlignBottom)
            m_w.writeAttribute(QStringLiteral("valign"), QStringLiteral("bottom"));
        flag("wrap", it.style.wordWrap, false);
        // Four set sides shrink to "all"; otherwise the set ones are joined by spaces, for example
        // "left bottom". No side means no attribute.
        if (it.frame.any()) {
            QStringList sides;
            if (it.frame.left && it.frame.top && it.frame.right && it.frame.bottom) {
                sides << QStringLiteral("all");
            } else {
                if (it.frame.left)
                    sides << QStringLiteral("left");
                if (it.frame.top)
                    sides << QStringLiteral("top");
                if (it.frame.right)
                    sides << QStringLiteral("right");
                if (it.frame.bottom)
                    sides << QStringLiteral("bottom");
            }
            m_w.writeAttribute(QStringLiteral("frame"), sides.join(QLatin1Char(' ')));
        }
        // Width and colour of the frame are kept even when no side is drawn.
        if (it.frame.widthMm != 0.2)
            m_w.writeAttribute(QStringLiteral("frame-width"), num(it.frame.widthMm));
        if (it.frame.color != QColor(Qt::black))
            m_w.writeAttribute(QStringLiteral("frame-color"), colorName(it.frame.color));
        if (it.fill.isValid())
            m_w.writeAttribute(QStringLiteral("fill"), colorName(it.fill));
        // Indexed by the numeric value of the format kind, so the names must stay in the order of
        // the enumerators, and a new kind needs its name added here or the lookup runs past the
        // end.
        static const char *formats[] = {"general", "number", "money", "date", "time", "datetime", "custom"};
        if (it.format.kind != ValueFormat::General)
            m_w.writeAttribute(QStringLiteral("format"), QLatin1String(formats[it.format.kind]));
        if (it.format.decimals != 2)
            m_w.writeAttribute(QStringLiteral("decimals"), QString::number(it.format.decimals));
        if (!it.format.pattern.isEmpty())
            m_w.writeAttribute(QStringLiteral("pattern"), it.format.pattern);
        if (it.stretch == TemplateItem::Stretch::Text)
            m_w.writeAttribute(QStringLiteral("stretch"), QStringLiteral("text"));
        else if (it.stretch == TemplateItem::Stretch::Band)
            m_w.writeAttribute(QStringLiteral("stretch"), QStringLiteral("band"));
        if (!it.visibleIf.isEmpty())
            m_w.writeAttribute(QStringLiteral("visible-if"), it.visibleIf);
        // Must come after the last attribute, because character data closes the start tag.
        // writeCharacters() escapes markup characters, so the text can be passed as it is.
        m_w.writeCharacters(it.text);
        m_w.writeEndElement();
    }

    QXmlStreamWriter m_w;
    // Copy of the report's default style, the baseline for the font of each text item.
    PreparedTextStyle m_defaultStyle;
};

} // namespace

QByteArray ReportTemplate::toXml() const
{
    QByteArray out;
    // The temporary writer is gone at the end of this statement, before the buffer it points to is
    // returned.
    Writer(&out).write(*this);
    return out;
}

} // namespace report
