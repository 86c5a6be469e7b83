// Reading a template's XML into a ReportTemplate. Every fault gives a Polish message with the
// line and the element, so a designer can find it; nothing half-read is ever returned.

#include "ReportEngine.h"
#include "ReportExpression.h"
#include "ReportTemplate.h"

#include <QFile>
#include <QFileInfo>
#include <QHash>
#include <QRegularExpression>
#include <QSet>
#include <QXmlStreamReader>
#include <cmath>

namespace report {

namespace {

// The highest version readReport accepts. A template without the attribute is read as if it were
// current.
constexpr int kFormatVersion = 1;
// Painting takes no pen much wider than half a metre (it quietly draws a hairline instead);
// no line on paper needs even a fraction of that.
constexpr qreal kMaxLineWidthMm = 100;

// Thrown by TemplateReader::fail and caught in parse, so it does not leave this file. The message
// already carries the line number.
struct ParseError
{
    QString message;
};

// A recursive reader with one function for each kind of element. Each is entered with m_xml on the
// element's start tag, must read the attributes before moving on, since they are gone after that,
// and must leave at the matching end tag. A fault throws from any depth, so the partly filled
// template is dropped. An object serves for one read.
class TemplateReader
{
public:
    explicit TemplateReader(const QByteArray &xml) : m_bytes(xml), m_xml(xml) { }

    std::shared_ptr<ReportTemplate> read()
    {
        auto tpl = std::make_shared<ReportTemplate>();
        // Skips the XML declaration, comments and white space until the root element. A file that
        // ends or breaks before it leaves the loop and is reported by checkXmlError.
        while (!m_xml.atEnd()) {
            const auto token = m_xml.readNext();
            // A template has no use for a document type; refusing it also refuses every entity
            // it could declare (expansion bombs, outside files).
            if (token == QXmlStreamReader::DTD)
                fail(QStringLiteral(
                    "szablon nie może zawierać deklaracji <!DOCTYPE> (typu dokumentu ani encji)."));
            if (token == QXmlStreamReader::StartElement) {
                if (m_xml.name() != QLatin1String("report"))
                    fail(QStringLiteral("to nie jest szablon raportu (pierwszym elementem powinien być "
                                        "<report>, jest <%1>).")
                             .arg(m_xml.name().toString()));
                readReport(*tpl);
                // Anything after </report> other than comments is an XML error caught below.
                while (!m_xml.atEnd())
                    m_xml.readNext();
                // A fault after </report> is still an error, so the template is returned only once
                // the whole document has been read.
                checkXmlError();
                return tpl;
            }
        }
        checkXmlError();
        fail(QStringLiteral("plik nie zawiera szablonu raportu (brak elementu <report>)."));
        return nullptr;
    }

private:
    // With no line given the reader's current one is used. Callers pass a line when the reader has
    // already moved on from the place at fault. A line number of 0 is shown as 1.
    [[noreturn]] void fail(const QString &what, qint64 line = -1)
    {
        throw ParseError{QStringLiteral("Szablon, wiersz %1: %2")
                             .arg(qMax<qint64>(1, line >= 0 ? line : m_xml.lineNumber()))
                             .arg(what)};
    }

    void checkXmlError()
    {
        // Returns only when there is no error; otherwise one of the branches below throws, so
        // callers can go on as if the XML were sound.
        if (!m_xml.hasError())
            return;
        if (m_xml.error() == QXmlStreamReader::PrematureEndOfDocumentError) {
            // The innermost element still open is named with the line of its start tag, because
            // the end of the file, where the reader stands, does not help to find it.
            if (!m_open.isEmpty())
                fail(QStringLiteral("element <%1> nie został zamknięty (plik kończy się wcześniej).")
                         .arg(m_open.last().first),
                     m_open.last().second);
            fail(QStringLiteral("plik jest pusty albo urwany."));
        }
        // QXmlStreamReader has no error code of its own for this, so the case is told by its
        // English message. The mismatch and entity checks below depend on Qt's wording in the same
        // way.
        if (m_xml.errorString().contains(QLatin1String("incorrectly encoded"), Qt::CaseInsensitive)) {
            // The reader decodes ahead of where it stands, so its line is of no use here.
            fail(QStringLiteral("plik zawiera bajty, które nie są poprawnym tekstem UTF-8 (szablon zapisuje "
                                "się w UTF-8)."),
                 firstBadUtf8Line());
        }
        const QString qtText = xmlProblem(m_xml.errorString());
        // By now m_open holds the path to the fault, so the message can name the element it
        // happened in and where that element began.
        if (!m_open.isEmpty()) {
            const auto &open = m_open.last();
            if (qtText.contains(QLatin1String("mismatch"), Qt::CaseInsensitive))
                fail(QStringLiteral(
                         "element <%1> z wiersza %2 nie został zamknięty (znacznik zamykający nie pasuje).")
                         .arg(open.first)
                         .arg(open.second));
            fail(QStringLiteral("błąd składni XML w elemencie <%1> z wiersza %2: %3")
                     .arg(open.first)
                     .arg(open.second)
                     .arg(qtText));
        }
        fail(QStringLiteral("błąd składni XML: %1").arg(qtText));
    }

    // The XML reader's own (English) words for the faults a hand-edited file most often has.
    static QString xmlProblem(const QString &qtText)
    {
        if (qtText.contains(QLatin1String("encoding"), Qt::CaseInsensitive))
            return QStringLiteral("nieobsługiwane kodowanie znaków (szablon zapisuje się w UTF-8)");
        // Turns "Entity 'nbsp' not declared" into a message naming &nbsp;. The usual cause is a
        // bare "&" in a text, so the message also says how to write one.
        static const QRegularExpression entity(QStringLiteral("Entity '([^']*)' not declared"));
        if (const auto m = entity.match(qtText); m.hasMatch())
            return QStringLiteral("nieznana encja „&%1;” (znak „&” zapisuje się jako „&amp;”)")
                .arg(m.captured(1));
        // Faults without a translation keep Qt's own words, so no detail is lost.
        return qtText;
    }

    // The line of the first byte sequence that is not UTF-8 (1 when none is found).
    qint64 firstBadUtf8Line() const
    {
        // Walks the raw bytes one UTF-8 sequence at a time and counts '\n', so a CRLF line end
        // counts once. The sequence lengths and ranges follow the UTF-8 standard.
        qint64 line = 1;
        const auto *p = reinterpret_cast<const unsigned char *>(m_bytes.constData());
        const qsizetype n = m_bytes.size();
        for (qsizetype i = 0; i < n;) {
            const unsigned char c = p[i];
            int extra = 0;
            // The second byte's range is narrowed for some lead bytes. After E0 it starts at A0
            // and after F0 at 90, or the sequence would be longer than its character needs; after
            // ED it ends at 9F to keep out surrogates, and after F4 at 8F to stop at U+10FFFF.
            unsigned char min2 = 0x80, max2 = 0xBF; // the allowed range of the second byte
            if (c < 0x80) {
                if (c == '\n')
                    ++line;
                ++i;
                continue;
            } else if (c >= 0xC2 && c <= 0xDF) {
                extra = 1;
            } else if (c >= 0xE0 && c <= 0xEF) {
                extra = 2;
                if (c == 0xE0)
                    min2 = 0xA0;
                else if (c == 0xED)
                    max2 = 0x9F;
            } else if (c >= 0xF0 && c <= 0xF4) {
                extra = 3;
                if (c == 0xF0)
                    min2 = 0x90;
                else if (c == 0xF4)
                    max2 = 0x8F;
            } else {
                // Reached by a continuation byte with no lead, by C0 and C1, which could only
                // start overlong forms, and by F5 and above.
                return line;
            }
            // The length test comes first, so p[i + 1] and the bytes after it lie inside the data.
            // A sequence cut off by the end of the file is reported too: a final C4 with nothing
            // after it gives i + 1 >= n.
            if (i + extra >= n || p[i + 1] < min2 || p[i + 1] > max2)
                return line;
            for (int k = 2; k <= extra; ++k)
                if (p[i + k] < 0x80 || p[i + k] > 0xBF)
                    return line;
            i += extra + 1;
        }
        return 1;
    }

    // Reads the next child element of the current one; false at its end tag.
    bool nextChild()
    {
        // The caller must read a child up to its end tag before asking for the next one. Otherwise
        // that end tag would be taken for the end of the parent and the parent's loop would stop
        // early.
        while (!m_xml.atEnd()) {
            const auto token = m_xml.readNext();
            if (token == QXmlStreamReader::StartElement) {
                // The start line is noted now because the reader's own line moves on with the
                // content; checkXmlError uses it in messages.
                m_open.append({m_xml.name().toString(), m_xml.lineNumber()});
                return true;
            }
            if (token == QXmlStreamReader::EndElement) {
                if (!m_open.isEmpty())
                    m_open.removeLast();
                return false;
            }
            // Comments and white space between elements are passed over, but stray text is an
            // error, so a misplaced label does not vanish from the report unnoticed.
            if (token == QXmlStreamReader::Characters && !m_xml.isWhitespace())
                fail(QStringLiteral("tekst „%1” poza elementem, w którym może stać.")
                         .arg(m_xml.text().toString().trimmed()));
        }
        // The loop ends without returning only when the document stops early or breaks, and then
        // this throws.
        checkXmlError();
        return false;
    }

    // For elements read with readElementText, which consumes the end tag itself, so nextChild does
    // not see it. Without this call m_open would keep the closed element, and later messages would
    // name the wrong one.
    void endElement()
    {
        if (!m_open.isEmpty())
            m_open.removeLast();
    }

    QString element() const { return m_xml.name().toString(); }

    // Refuses unknown attributes instead of ignoring them, so a misspelt "heigth" is reported and
    // does not quietly leave the default in place.
    void allowAttributes(const QStringList &allowed)
    {
        for (const auto &a : m_xml.attributes()) {
            if (!allowed.contains(a.name().toString()))
                fail(QStringLiteral("element <%1> ma nieznany atrybut „%2”.")
                         .arg(element(), a.name().toString()));
        }
    }

    // Tells a missing attribute from an empty one, which attr cannot, as it gives an empty string
    // for both.
    bool has(const char *name) const { return m_xml.attributes().hasAttribute(QLatin1String(name)); }
    QString attr(const char *name) const { return m_xml.attributes().value(QLatin1String(name)).toString(); }

    // Checks only that the attribute is there. An empty value passes, so readVariable and readBand
    // test for that themselves.
    QString required(const char *name)
    {
        if (!has(name))
            fail(QStringLiteral("element <%1> nie ma atrybutu „%2”.").arg(element(), QLatin1String(name)));
        return attr(name);
    }

    // Always throws and is marked noreturn, which lets boolean end with it without returning a
    // value.
    [[noreturn]] void badValue(const char *name, const QString &value)
    {
        fail(QStringLiteral("element <%1> ma błędną wartość atrybutu „%2”: „%3”.")
                 .arg(element(), QLatin1String(name), value));
    }

    // The default is returned as it stands, without a range check; only a value written in the
    // template is held to min and max, both included.
    qreal number(const char *name, qreal def, qreal min = -1e6, qreal max = 1e5)
    {
        if (!has(name))
            return def;
        const QString s = attr(name).trimmed();
        bool ok = false;
        // A decimal comma is accepted, so "12,5" reads as 12.5. A thousands separator is not:
        // "1.234,5" becomes "1.234.5" and is refused.
        const qreal v = QString(s).replace(QLatin1Char(','), QLatin1Char('.')).toDouble(&ok);
        // toDouble reads "nan" and "inf"; NaN would pass every range check below.
        if (!ok || !std::isfinite(v) || v < min || v > max)
            badValue(name, s);
        return v;
    }

    // Takes English and Polish words in any letter case. An attribute that is present but empty
    // matches none of them and is an error, not the default.
    bool boolean(const char *name, bool def)
    {
        if (!has(name))
            return def;
        const QString s = attr(name).trimmed().toLower();
        if (s == QLatin1String("true") || s == QLatin1String("1") || s == QLatin1String("yes")
            || s == QLatin1String("tak"))
            return true;
        if (s == QLatin1String("false") || s == QLatin1String("0") || s == QLatin1String("no")
            || s == QLatin1String("nie"))
            return false;
        badValue(name, attr(name));
    }

    // Has three outcomes: a missing attribute gives def, an empty one or "none" gives an invalid
    // QColor meaning no colour, and an unreadable one is an error. Callers that cannot do without
    // a colour replace the invalid one with black.
    QColor color(const char *name, const QColor &def)
    {
        if (!has(name))
            return def;
        const QString s = attr(name).trimmed();
        if (s.isEmpty() || s == QLatin1String("none"))
            return QColor();
        QColor c(s);
        if (!c.isValid())
            badValue(name, s);
        return c;
    }

    QString condition(const char *name)
    {
        const QString text = attr(name);
        // Parsed only as a check and then dropped. The text itself is returned and parsed again at
        // layout, but a broken condition is reported here, where the line is known.
        Condition c;
        QString err;
        if (!c.parse(text, &err))
            fail(QStringLiteral("element <%1>: %2.").arg(element(), err));
        return text;
    }

    void readReport(ReportTemplate &tpl)
    {
        // read met this start tag itself, so the entry nextChild would have added is made by hand.
        // The last nextChild below removes it at </report>.
        m_open.append({QStringLiteral("report"), m_xml.lineNumber()});
        allowAttributes({QStringLiteral("name"), QStringLiteral("version"), QStringLiteral("description")});
        if (has("version")) {
            bool ok = false;
            const int v = attr("version").toInt(&ok);
            if (!ok || v < 1)
                badValue("version", attr("version"));
            // A newer format may hold things this reader would misread, so it is refused with both
            // version numbers instead of failing on some unknown element later.
            if (v > kFormatVersion)
                fail(QStringLiteral(
                         "szablon zapisano w nowszej wersji formatu (%1); ten program zna wersję %2.")
                         .arg(v)
                         .arg(kFormatVersion));
        }
        tpl.name = attr("name");
        tpl.description = attr("description");
        while (nextChild()) {
            const QString el = element();
            if (el == QLatin1String("page"))
                readPage(tpl);
            else if (el == QLatin1String("preview"))
                readPreview(tpl);
            else if (el == QLatin1String("font") && !m_bandsStarted)
                readDefaultFont(tpl);
            else if (el == QLatin1String("font"))
                fail(QStringLiteral("element <font> (czcionka domyślna) musi stać przed pasmami."));
            else if (el == QLatin1String("variable"))
                readVariable(tpl);
            else if (el == QLatin1String("band")) {
                // From here on <font> is refused: readItem copies m_defaultStyle into a text as it
                // reads it, so a later default would miss the texts before it.
                m_bandsStarted = true;
                readTopBand(tpl);
            } else
                fail(QStringLiteral("nieznany element <%1> w <report>.").arg(el));
        }
    }

    void skipEmpty()
    {
        // Moves to the element's own end tag and refuses children on the way. An element without
        // content must call this, or its caller's nextChild would stop at that end tag.
        if (nextChild())
            fail(QStringLiteral("element <%1> nie może tu stać.").arg(element()));
    }

    void readPage(ReportTemplate &tpl)
    {
        allowAttributes({QStringLiteral("size"), QStringLiteral("orientation"), QStringLiteral("width"),
                         QStringLiteral("height"), QStringLiteral("margin-left"),
                         QStringLiteral("margin-top"), QStringLiteral("margin-right"),
                         QStringLiteral("margin-bottom"), QStringLiteral("margins")});
        // The settings are applied from general to particular: named size, orientation, explicit
        // width and height, then the margins. A page without attributes is upright A4.
        QSizeF size(210, 297);
        if (has("size")) {
            static const QHash<QString, QSizeF> sizes = {
                {QStringLiteral("a3"), {297, 420}},         {QStringLiteral("a4"), {210, 297}},
                {QStringLiteral("a5"), {148, 210}},         {QStringLiteral("b5"), {176, 250}},
                {QStringLiteral("letter"), {215.9, 279.4}}, {QStringLiteral("legal"), {215.9, 355.6}}};
            const QString s = attr("size").trimmed().toLower();
            if (!sizes.contains(s))
                badValue("size", attr("size"));
            size = sizes.value(s);
        }
        if (has("orientation")) {
            const QString o = attr("orientation").trimmed().toLower();
            // The tables hold upright sizes, so landscape swaps them: A4 becomes 297 x 210.
            if (o == QLatin1String("landscape"))
                size.transpose();
            else if (o != QLatin1String("portrait"))
                badValue("orientation", attr("orientation"));
        }
        // Width and height come after the turn and are taken as written. A4 landscape with
        // width="300" gives 300 x 210; the orientation does not swap an explicit size.
        size.setWidth(number("width", size.width(), 10, 2000));
        size.setHeight(number("height", size.height(), 10, 2000));
        QMarginsF m = tpl.marginsMm;
        if (has("margins")) {
            // The comma is left out of the separators because it is a decimal sign here:
            // "10,5;8;10,5;8" is four margins, not six numbers.
            const QStringList parts = attr("margins").split(QRegularExpression(QStringLiteral("[\\s;]+")),
                                                            Qt::SkipEmptyParts);
            QList<qreal> v;
            for (const QString &p : parts) {
                bool ok = false;
                const qreal x = QString(p).replace(QLatin1Char(','), QLatin1Char('.')).toDouble(&ok);
                if (!ok || !std::isfinite(x) || x < 0 || x > 2000)
                    badValue("margins", attr("margins"));
                v.append(x);
            }
            // One number serves all sides; four go left, top, right, bottom, the order of
            // QMarginsF. Other counts are an error. The single-side attributes below then override
            // what was set here.
            if (v.size() == 1)
                m = QMarginsF(v[0], v[0], v[0], v[0]);
            else if (v.size() == 4)
                m = QMarginsF(v[0], v[1], v[2], v[3]);
            else
                badValue("margins", attr("margins"));
        }
        m.setLeft(number("margin-left", m.left(), 0));
        m.setTop(number("margin-top", m.top(), 0));
        m.setRight(number("margin-right", m.right(), 0));
        m.setBottom(number("margin-bottom", m.bottom(), 0));
        // More than 5 mm must remain each way. On a page 210 mm wide, margins of 100 and 105 leave
        // exactly 5 and are refused.
        if (m.left() + m.right() >= size.width() - 5 || m.top() + m.bottom() >= size.height() - 5)
            fail(QStringLiteral("element <page>: marginesy nie zostawiają miejsca na treść strony."));
        tpl.pageSizeMm = size;
        tpl.marginsMm = m;
        skipEmpty();
    }

    void readPreview(ReportTemplate &tpl)
    {
        QStringList names;
        for (const auto &f : PreviewButtonAttributes)
            names.append(QLatin1String(f.name));
        allowAttributes(names);
        // Starts from nothing, because boolean supplies the table's own default for an attribute
        // left out. So print="false" alone clears that flag and leaves the others at their
        // defaults. A template without <preview> keeps defaultPreviewButtons.
        quint32 buttons = 0;
        for (const auto &f : PreviewButtonAttributes)
            if (boolean(f.name, f.on))
                buttons |= f.flag;
        tpl.previewButtons = buttons;
        skipEmpty();
    }

    // Changes the style it is given: an attribute left out keeps what s already holds, which is
    // how a text item inherits the report's default font.
    void readFont(PreparedTextStyle &s)
    {
        if (has("font-family"))
            s.fontFamily = attr("font-family");
        s.fontSizePt = number("font-size", s.fontSizePt, 1, 400);
        s.bold = boolean("bold", s.bold);
        s.italic = boolean("italic", s.italic);
        s.underline = boolean("underline", s.underline);
        // Text needs some colour, so "none" or an empty value falls back to black.
        const QColor c = color("color", s.color);
        s.color = c.isValid() ? c : QColor(Qt::black);
    }

    void readDefaultFont(ReportTemplate &tpl)
    {
        allowAttributes({QStringLiteral("font-family"), QStringLiteral("font-size"), QStringLiteral("bold"),
                         QStringLiteral("italic"), QStringLiteral("underline"), QStringLiteral("color")});
        readFont(tpl.defaultStyle);
        // The copy is what readItem starts from for texts read later; the reader does not pass the
        // template down to it.
        m_defaultStyle = tpl.defaultStyle;
        skipEmpty();
    }

    void readVariable(ReportTemplate &tpl)
    {
        allowAttributes({QStringLiteral("name"), QStringLiteral("default")});
        TemplateVariable v;
        // Trimmed before the test, so a name of blanks alone is refused. The name is kept without
        // its outer spaces, as it is compared with what a text puts in brackets.
        v.name = required("name").trimmed();
        if (v.name.isEmpty())
            badValue("name", attr("name"));
        v.defaultValue = attr("default");
        tpl.variables.append(v);
        skipEmpty();
    }

    static BandKind topKind(const QString &type, bool *ok)
    {
        static const QHash<QString, BandKind> kinds = {
            {QStringLiteral("reportTitle"), BandKind::ReportTitle},
            {QStringLiteral("pageHeader"), BandKind::PageHeader},
            {QStringLiteral("pageFooter"), BandKind::PageFooter},
            {QStringLiteral("columnHeader"), BandKind::ColumnHeader},
            {QStringLiteral("columnFooter"), BandKind::ColumnFooter},
            {QStringLiteral("data"), BandKind::MasterData},
            {QStringLiteral("summary"), BandKind::Summary}};
        *ok = kinds.contains(type);
        // For an unknown type this is just a default value, so callers must look at *ok first.
        // Types are matched with their exact letter case: "pageheader" is unknown.
        return kinds.value(type);
    }

    void readTopBand(ReportTemplate &tpl)
    {
        const QString type = required("type");
        bool ok = false;
        const BandKind kind = topKind(type, &ok);
        if (!ok)
            fail(QStringLiteral("nieznany rodzaj pasma „%1” (element <band>, atrybut „type”).").arg(type));
        // The band is read whole before it is filed, with its children, groups and details already
        // inside it.
        TemplateBand band = readBand(kind, 0);
        switch (kind) {
        case BandKind::ReportTitle:
            tpl.reportTitle.append(band);
            break;
        case BandKind::PageHeader:
            tpl.pageHeader.append(band);
            break;
        case BandKind::PageFooter:
            tpl.pageFooter.append(band);
            break;
        case BandKind::ColumnHeader:
            tpl.columnHeader.append(band);
            break;
        case BandKind::ColumnFooter:
            tpl.columnFooter.append(band);
            break;
        case BandKind::Summary:
            tpl.summary.append(band);
            break;
        // Only MasterData gets here, since topKind gives no kinds beyond those listed above.
        default:
            tpl.masters.append(band);
            break;
        }
    }

    TemplateBand readBand(BandKind kind, int level)
    {
        // Bands nest only a few levels in any real report; a limit keeps a damaged file from
        // exhausting the stack.
        if (++m_depth > 32)
            fail(QStringLiteral("pasma są zagnieżdżone zbyt głęboko (więcej niż 32 poziomy)."));
        // Lowers the counter on each way out of the function, so m_depth is the present nesting
        // and not the number of bands read. Forty bands side by side are fine; a 33rd level is
        // not.
        struct Leave
        {
            int &depth;
            ~Leave() { --depth; }
        } leave{m_depth};
        allowAttributes({QStringLiteral("type"), QStringLiteral("name"), QStringLiteral("height"),
                         QStringLiteral("stretch"), QStringLiteral("page-break-after"),
                         QStringLiteral("keep-together"), QStringLiteral("repeat"),
                         QStringLiteral("visible-if"), QStringLiteral("dataset"),
                         QStringLiteral("print-if-empty"), QStringLiteral("first-page")});
        TemplateBand b;
        b.kind = kind;
        // Taken while the reader is on the start tag. The check after the loop needs it, as the
        // reader is at the end tag by then.
        b.sourceLine = int(m_xml.lineNumber());
        b.name = attr("name");
        b.heightMm = number("height", 5, 0);
        b.stretch = boolean("stretch", false);
        b.pageBreakAfter = boolean("page-break-after", false);
        b.keepTogether = boolean("keep-together", false);
        b.repeatOnEveryPage = boolean("repeat", false);
        b.printIfEmpty = boolean("print-if-empty", false);
        b.firstPage = boolean("first-page", true);
        b.visibleIf = condition("visible-if");
        // A dataset is compulsory for a data band and refused elsewhere, where it would have no
        // effect and the designer would not learn why.
        if (b.isData()) {
            b.dataset = required("dataset").trimmed();
            if (b.dataset.isEmpty())
                badValue("dataset", attr("dataset"));
        } else if (has("dataset")) {
            fail(QStringLiteral("atrybut „dataset” ma sens tylko w paśmie danych (type=\"data\")."));
        }
        // Messages name bands, so an unnamed one gets its type and a running number. Only unnamed
        // bands are counted: an unnamed page header and then an unnamed data band become
        // "pageHeader1" and "data2". This must precede the loop, which moves past the attributes.
        if (b.name.isEmpty())
            b.name = QStringLiteral("%1%2")
                         .arg(m_xml.attributes().value(QLatin1String("type")).toString())
                         .arg(++m_bandCount);
        while (nextChild()) {
            const QString el = element();
            if (el == QLatin1String("band")) {
                const QString type = required("type");
                // A child band may stand in a band of any kind. Nested data, header and footer
                // bands are taken only inside a data band and otherwise fall through to the errors
                // below.
                if (type == QLatin1String("child")) {
                    b.children.append(readBand(BandKind::Child, level));
                } else if (b.isData() && type == QLatin1String("data")) {
                    b.details.append(readBand(BandKind::DetailData, level + 1));
                } else if (b.isData() && type == QLatin1String("header")) {
                    b.headers.append(readBand(BandKind::ColumnHeader, level));
                } else if (b.isData() && type == QLatin1String("footer")) {
                    b.footers.append(readBand(BandKind::ColumnFooter, level));
                } else {
                    // A type that exists but stands in the wrong place gets a different message
                    // from one that is misspelt.
                    bool known = false;
                    topKind(type, &known);
                    if (known || type == QLatin1String("header") || type == QLatin1String("footer")
                        || type == QLatin1String("groupHeader") || type == QLatin1String("groupFooter"))
                        fail(QStringLiteral("pasmo rodzaju „%1” nie może stać wewnątrz pasma „%2”.")
                                 .arg(type, b.name));
                    fail(QStringLiteral("nieznany rodzaj pasma „%1” (element <band>, atrybut „type”).")
                             .arg(type));
                }
            } else if (el == QLatin1String("group")) {
                if (!b.isData())
                    fail(QStringLiteral("element <group> może stać tylko w paśmie danych."));
                b.groups.append(readGroup(level));
            } else if (el == QLatin1String("text") || el == QLatin1String("line")
                       || el == QLatin1String("rect") || el == QLatin1String("image")) {
                b.items.append(readItem());
            } else {
                fail(QStringLiteral("nieznany element <%1> w <band>.").arg(el));
            }
        }
        // Data bands' headers and footers take part in nothing else.
        if (b.headers.size() > 1 || b.footers.size() > 1)
            fail(QStringLiteral("pasmo „%1” ma więcej niż jeden nagłówek lub stopkę.").arg(b.name),
                 b.sourceLine);
        return b;
    }

    TemplateGroup readGroup(int level)
    {
        allowAttributes({QStringLiteral("by")});
        TemplateGroup g;
        g.sourceLine = int(m_xml.lineNumber());
        g.by = required("by");
        ParsedText pt;
        QString err;
        // The parsed form is dropped, as only the text is stored; the parse reports a broken
        // expression with its line.
        if (!parseText(g.by, &pt, &err))
            fail(QStringLiteral("element <group>: %1.").arg(err));
        while (nextChild()) {
            if (element() != QLatin1String("band"))
                fail(QStringLiteral("nieznany element <%1> w <group>.").arg(element()));
            const QString type = required("type");
            // The header and footer may come in either order. A second one of the same type fails
            // the isEmpty test and ends in the error below.
            if (type == QLatin1String("groupHeader") && g.header.isEmpty())
                g.header.append(readBand(BandKind::GroupHeader, level));
            else if (type == QLatin1String("groupFooter") && g.footer.isEmpty())
                g.footer.append(readBand(BandKind::GroupFooter, level));
            else
                fail(QStringLiteral("w <group> mogą stać tylko jedno pasmo „groupHeader” i jedno "
                                    "„groupFooter”, jest „%1”.")
                         .arg(type));
        }
        return g;
    }

    TemplateItem readItem()
    {
        const QString el = element();
        TemplateItem it;
        it.sourceLine = int(m_xml.lineNumber());
        QStringList common = {QStringLiteral("name"), QStringLiteral("x"), QStringLiteral("y"),
                              QStringLiteral("width"), QStringLiteral("height")};
        if (el == QLatin1String("line")) {
            it.kind = TemplateItem::Line;
            allowAttributes(common
                            + QStringList{QStringLiteral("x1"), QStringLiteral("y1"), QStringLiteral("x2"),
                                          QStringLiteral("y2"), QStringLiteral("line-width"),
                                          QStringLiteral("color")});
            // Two notations are read: end points x1, y1, x2, y2, or x, y with width and height;
            // end points win. With x="10" and width="50", x1 is 10 and x2 is 60. Without a height
            // y2 equals y1 and the line is level.
            const qreal x1 = number("x1", number("x", 0, 0), 0), y1 = number("y1", number("y", 0, 0), 0);
            const qreal x2 = number("x2", x1 + number("width", 0, 0), 0),
                        y2 = number("y2", y1 + number("height", 0, 0), 0);
            // The rectangle is not normalised: a line rising from y 20 to y 5 has height -15, and
            // normalising it would turn it into a falling one.
            it.rect = QRectF(QPointF(x1, y1), QPointF(x2, y2));
            it.lineWidthMm = number("line-width", 0.2, 0, kMaxLineWidthMm);
            const QColor c = color("color", Qt::black);
            it.lineColor = c.isValid() ? c : QColor(Qt::black);
            it.name = attr("name");
            skipEmpty();
            return it;
        }
        it.rect = QRectF(number("x", 0, 0), number("y", 0, 0), number("width", 10, 0),
                         number("height", 5, 0));
        it.name = attr("name");
        if (el == QLatin1String("rect")) {
            it.kind = TemplateItem::Rect;
            allowAttributes(
                common
                + QStringList{QStringLiteral("line-width"), QStringLiteral("color"), QStringLiteral("fill")});
            it.lineWidthMm = number("line-width", 0.2, 0, kMaxLineWidthMm);
            // Unlike a line, a rectangle may have "none" here: the invalid colour is kept instead
            // of turning black.
            it.lineColor = color("color", Qt::black);
            it.fill = color("fill", QColor());
            skipEmpty();
            return it;
        }
        if (el == QLatin1String("image")) {
            it.kind = TemplateItem::Image;
            allowAttributes(common
                            + QStringList{QStringLiteral("file"), QStringLiteral("variable"),
                                          QStringLiteral("keep-aspect")});
            it.imageFile = attr("file");
            it.imageVariable = attr("variable").trimmed();
            it.keepAspect = boolean("keep-aspect", true);
            // Moves on to the end tag, so the attributes above have to be read first. An element
            // inside the image counts as an error, which checkXmlError then raises.
            const QString data = m_xml.readElementText(QXmlStreamReader::ErrorOnUnexpectedElement).trimmed();
            checkXmlError();
            endElement();
            if (!data.isEmpty()) {
                // Decoding is strict: a character that is not base64 makes it fail, where the
                // default mode would skip it and give a damaged image.
                auto decoded = QByteArray::fromBase64Encoding(data.toLatin1(),
                                                              QByteArray::AbortOnBase64DecodingErrors);
                if (!decoded)
                    fail(QStringLiteral(
                             "element <image>: obraz w treści elementu nie jest poprawnym zapisem base64."),
                         it.sourceLine);
                it.imageData = *decoded;
            }
            // At least one source is needed, but several are allowed; TemplateItem states which
            // one takes precedence.
            if (it.imageVariable.isEmpty() && it.imageFile.isEmpty() && it.imageData.isEmpty())
                fail(
                    QStringLiteral(
                        "element <image> nie wskazuje obrazu (atrybut „file”, „variable” albo dane base64)."),
                    it.sourceLine);
            return it;
        }
        it.kind = TemplateItem::Text;
        allowAttributes(
            common
            + QStringList{QStringLiteral("font-family"), QStringLiteral("font-size"), QStringLiteral("bold"),
                          QStringLiteral("italic"), QStringLiteral("underline"), QStringLiteral("color"),
                          QStringLiteral("align"), QStringLiteral("valign"), QStringLiteral("wrap"),
                          QStringLiteral("frame"), QStringLiteral("frame-width"),
                          QStringLiteral("frame-color"), QStringLiteral("fill"), QStringLiteral("format"),
                          QStringLiteral("decimals"), QStringLiteral("pattern"), QStringLiteral("stretch"),
                          QStringLiteral("visible-if")});
        // Starts from the report's default font, and readFont then replaces only what the item
        // sets itself.
        it.style = m_defaultStyle;
        readFont(it.style);
        Qt::Alignment h = Qt::AlignLeft, v = Qt::AlignTop;
        if (has("align")) {
            static const QHash<QString, Qt::Alignment> al = {{QStringLiteral("left"), Qt::AlignLeft},
                                                             {QStringLiteral("center"), Qt::AlignHCenter},
                                                             {QStringLiteral("right"), Qt::AlignRight},
                                                             {QStringLiteral("justify"), Qt::AlignJustify}};
            if (!al.contains(attr("align")))
                badValue("align", attr("align"));
            h = al.value(attr("align"));
        }
        if (has("valign")) {
            static const QHash<QString, Qt::Alignment> al = {{QStringLiteral("top"), Qt::AlignTop},
                                                             {QStringLiteral("center"), Qt::AlignVCenter},
                                                             {QStringLiteral("bottom"), Qt::AlignBottom}};
            if (!al.contains(attr("valign")))
                badValue("valign", attr("valign"));
            v = al.value(attr("valign"));
        }
        // Joins the two directions, each with its own default: align="right" alone gives right and
        // top.
        it.style.alignment = h | v;
        it.style.wordWrap = boolean("wrap", false);
        if (has("frame")) {
            const QStringList sides = attr("frame").toLower().split(
                QRegularExpression(QStringLiteral("[\\s,;]+")), Qt::SkipEmptyParts);
            // Sides add up, so "left top" sets two and "all" sets four. "none" only adds nothing;
            // it does not clear sides named beside it.
            for (const QString &s : sides) {
                if (s == QLatin1String("all"))
                    it.frame.left = it.frame.top = it.frame.right = it.frame.bottom = true;
                else if (s == QLatin1String("left"))
                    it.frame.left = true;
                else if (s == QLatin1String("top"))
                    it.frame.top = true;
                else if (s == QLatin1String("right"))
                    it.frame.right = true;
                else if (s == QLatin1String("bottom"))
                    it.frame.bottom = true;
                else if (s != QLatin1String("none"))
                    badValue("frame", attr("frame"));
            }
        }
        it.frame.widthMm = number("frame-width", 0.2, 0, kMaxLineWidthMm);
        const QColor fc = color("frame-color", Qt::black);
        it.frame.color = fc.isValid() ? fc : QColor(Qt::black);
        it.fill = color("fill", QColor());
        if (has("format")) {
            static const QHash<QString, ValueFormat::Kind> kinds = {
                {QStringLiteral("general"), ValueFormat::General},
                {QStringLiteral("number"), ValueFormat::Number},
                {QStringLiteral("money"), ValueFormat::Money},
                {QStringLiteral("date"), ValueFormat::Date},
                {QStringLiteral("time"), ValueFormat::Time},
                {QStringLiteral("datetime"), ValueFormat::DateTime},
                {QStringLiteral("custom"), ValueFormat::Custom}};
            if (!kinds.contains(attr("format")))
                badValue("format", attr("format"));
            it.format.kind = kinds.value(attr("format"));
        }
        // The allowed range is 0 to 10: number refuses anything below 0, the test after it
        // whatever is above 10.
        it.format.decimals = int(number("decimals", 2, 0));
        if (it.format.decimals > 10)
            badValue("decimals", attr("decimals"));
        it.format.pattern = attr("pattern");
        // A custom format is nothing without its pattern, so this is reported now and not left for
        // the first value printed.
        if (it.format.kind == ValueFormat::Custom && it.format.pattern.isEmpty())
            fail(QStringLiteral("element <text> z format=\"custom\" nie ma atrybutu „pattern”."));
        if (has("stretch")) {
            // "true" and "false" are taken as other words for "text" and "none".
            const QString s = attr("stretch").toLower();
            if (s == QLatin1String("text") || s == QLatin1String("true"))
                it.stretch = TemplateItem::Stretch::Text;
            else if (s == QLatin1String("band"))
                it.stretch = TemplateItem::Stretch::Band;
            else if (s == QLatin1String("none") || s == QLatin1String("false"))
                it.stretch = TemplateItem::Stretch::None;
            else
                badValue("stretch", attr("stretch"));
        }
        it.visibleIf = condition("visible-if");
        // Noted before the text is read, because a text of several lines moves the reader's line
        // to its end.
        const qint64 line = m_xml.lineNumber();
        it.text = m_xml.readElementText(QXmlStreamReader::ErrorOnUnexpectedElement);
        // Tested before checkXmlError, which would report an element inside the text as a plain
        // syntax error.
        if (m_xml.hasError() && m_xml.error() == QXmlStreamReader::UnexpectedElementError)
            fail(QStringLiteral("element <text> może zawierać tylko tekst."), line);
        checkXmlError();
        endElement();
        ParsedText pt;
        QString err;
        if (!parseText(it.text, &pt, &err))
            fail(QStringLiteral("element <text>%1: %2.")
                     .arg(it.name.isEmpty() ? QString() : QStringLiteral(" „%1”").arg(it.name), err),
                 it.sourceLine);
        return it;
    }

    // Kept beside the reader only so that firstBadUtf8Line can go through the raw bytes.
    QByteArray m_bytes;
    QXmlStreamReader m_xml;
    PreparedTextStyle m_defaultStyle;
    bool m_bandsStarted = false;
    // The elements open now, outermost first, each with the line of its start tag. It serves the
    // error messages; reading does not depend on it.
    QList<QPair<QString, qint64>> m_open;
    int m_bandCount = 0;
    int m_depth = 0;
};

} // namespace

namespace {

// Turns the reader's exception into a null result and a message; error may be null. The result is
// not const, so that loadTemplateFile can still fill in the folder.
std::shared_ptr<ReportTemplate> parse(const QByteArray &xml, QString *error)
{
    try {
        TemplateReader reader(xml);
        return reader.read();
    } catch (const ParseError &e) {
        if (error)
            *error = e.message;
        return nullptr;
    }
}

} // namespace

// There is no file here, so baseDir stays empty and relative image paths have no template folder
// to start from.
std::shared_ptr<const ReportTemplate> parseTemplate(const QByteArray &xml, QString *error)
{
    return parse(xml, error);
}

std::shared_ptr<const ReportTemplate> loadTemplateFile(const QString &path, QString *error)
{
    QFile f(path);
    if (!f.open(QIODevice::ReadOnly)) {
        if (error)
            *error = f.exists()
                ? QStringLiteral("Nie można odczytać szablonu „%1”: %2").arg(path, f.errorString())
                : QStringLiteral("Szablon „%1” nie istnieje.").arg(path);
        return nullptr;
    }
    // A local message is used because the caller's pointer may be null and the file's name is
    // added before the text is handed on.
    QString err;
    auto tpl = parse(f.readAll(), &err);
    if (!tpl) {
        if (error)
            *error = QStringLiteral("%1 (plik „%2”)").arg(err, QFileInfo(path).fileName());
        return nullptr;
    }
    // Set after parsing, as the XML does not know where it was read from. Relative image paths
    // start from this folder, so it is stored as an absolute path.
    tpl->baseDir = QFileInfo(path).absolutePath();
    return tpl;
}

} // namespace report
