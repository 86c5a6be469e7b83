// ODT: the pages as a flowing document. Runs of data bands (with their column headers) become
// tables, one row a band; other bands become paragraphs, one a line of items. Each page after
// the first starts on a new page.

#include "ExportSupport.h"

#include <QBuffer>
#include <QIODevice>
#include <QTextCursor>
#include <QTextDocument>
#include <QTextDocumentWriter>
#include <QTextTable>
#include <QUrl>
#include <algorithm>

namespace report::exportdetail {

namespace {

bool isTableBand(const PreparedBand &b)
{
    return b.kind == BandKind::MasterData || b.kind == BandKind::DetailData
        || b.kind == BandKind::ColumnHeader;
}

QTextCharFormat charFormat(const PreparedTextStyle &st)
{
    // The foreground is set only for a valid colour; otherwise the text keeps the document's
    // default.
    QTextCharFormat f;
    f.setFontFamilies({st.fontFamily});
    f.setFontPointSize(st.fontSizePt);
    f.setFontWeight(st.bold ? QFont::Bold : QFont::Normal);
    f.setFontItalic(st.italic);
    f.setFontUnderline(st.underline);
    if (st.color.isValid())
        f.setForeground(st.color);
    return f;
}

// Appends pages to one document through a cursor kept at its end. One builder must serve all
// pages, in their order, since the flags for the first block and the pending page break, as well
// as the image counter, carry over between calls. The document must outlive the builder.
class OdtBuilder
{
public:
    explicit OdtBuilder(QTextDocument &doc) : m_doc(doc), m_cursor(&doc) { }

    void page(const PreparedPage &page, bool first)
    {
        // The break is only noted here and goes to the next block created. A page that creates no
        // block therefore adds no empty page to the document.
        m_pageStart = !first;
        const QList<PreparedBand> &bands = page.bands;
        for (qsizetype i = 0; i < bands.size();) {
            // A run has to start with a band that has cells; a table band without text items at
            // that point goes to paragraphs(), which can still place its images. For a header, two
            // data bands and a footer, j stops at 3, the table gets bands 0 to 2, and the loop
            // goes on with the footer.
            if (isTableBand(bands.at(i)) && !bandCells(bands.at(i)).isEmpty()) {
                qsizetype j = i;
                while (j < bands.size() && isTableBand(bands.at(j)))
                    ++j;
                table(bands.mid(i, j - i));
                i = j;
            } else {
                paragraphs(bands.at(i));
                ++i;
            }
        }
    }

private:
    // Calling this uses up the pending page break, so the returned format must go to the next
    // block created; dropping it would lose the break.
    QTextBlockFormat blockFormat(Qt::Alignment align = Qt::AlignLeft)
    {
        QTextBlockFormat bf;
        bf.setAlignment(align & Qt::AlignHorizontal_Mask);
        if (m_pageStart) {
            bf.setPageBreakPolicy(QTextFormat::PageBreak_AlwaysBefore);
            m_pageStart = false;
        }
        return bf;
    }

    void newBlock(const QTextBlockFormat &bf)
    {
        // A new QTextDocument already holds one empty block. The first call formats that one,
        // since inserting another would leave an empty paragraph at the top.
        if (m_first) {
            m_cursor.setBlockFormat(bf);
            m_first = false;
        } else {
            m_cursor.insertBlock(bf);
        }
    }

    void paragraphs(const PreparedBand &band)
    {
        QList<const PreparedItem *> items;
        // Lines, rectangles, blank texts and null images have no place in flowing text and are
        // left out.
        for (const PreparedItem &it : band.items)
            if ((it.kind == PreparedItem::Text && !it.text.trimmed().isEmpty())
                || (it.kind == PreparedItem::Image && !it.image.isNull()))
                items.append(&it);
        std::stable_sort(items.begin(), items.end(), [](const PreparedItem *a, const PreparedItem *b) {
            if (qAbs(a->rect.y() - b->rect.y()) > 1.0)
                return a->rect.y() < b->rect.y();
            return a->rect.x() < b->rect.x();
        });
        // A value far off the page makes the first item open a block.
        qreal lineTop = -1000;
        for (const PreparedItem *it : items) {
            // The comparison is with the item that opened the line, not with the previous one, so
            // small offsets do not add up: after an item at 10.0, one at 10.8 stays on the line
            // and one at 11.6 starts a new one.
            const bool newLine = qAbs(it->rect.y() - lineTop) > 1.0;
            if (newLine) {
                // A paragraph has a single alignment, so the first item on the line decides it for
                // the others.
                newBlock(blockFormat(it->style.alignment));
                lineTop = it->rect.y();
            } else {
                m_cursor.insertText(QStringLiteral("\t"));
            }
            if (it->kind == PreparedItem::Image) {
                // The image format refers to its picture by name. The counter runs through the
                // whole document, so a picture on a later page does not replace an earlier
                // resource.
                const QString name = QStringLiteral("obraz%1").arg(++m_images);
                m_doc.addResource(QTextDocument::ImageResource, QUrl(name), it->image);
                QTextImageFormat imf;
                imf.setName(name);
                // Millimetres to points: a width of 50.8 mm becomes 144.
                imf.setWidth(it->rect.width() / 25.4 * 72);
                imf.setHeight(it->rect.height() / 25.4 * 72);
                m_cursor.insertImage(imf);
            } else {
                m_cursor.insertText(it->text, charFormat(it->style));
            }
        }
    }

    void table(const QList<PreparedBand> &bands)
    {
        QList<TableRow> rows;
        QList<bool> header;
        qsizetype columns = 1;
        QList<const PreparedBand *> sources;
        for (const PreparedBand &b : bands) {
            const TableRow row = bandCells(b);
            // Bands without cells are skipped before any of the three lists grows, which keeps
            // rows, header and sources in step: index r means the same band in each.
            if (row.isEmpty())
                continue;
            rows.append(row);
            header.append(b.kind == BandKind::ColumnHeader);
            sources.append(&b);
            columns = qMax(columns, row.size());
        }
        if (rows.isEmpty())
            return;
        // The block before the table takes the page break if one is pending.
        newBlock(blockFormat());
        QTextTableFormat tf;
        tf.setBorder(0.5);
        tf.setBorderStyle(QTextFrameFormat::BorderStyle_Solid);
        tf.setCellPadding(2);
        tf.setCellSpacing(0);
        // Only the first row can be marked as a repeating header, and only if the run starts with
        // a column header. Header bands further down become ordinary rows in bold.
        tf.setHeaderRowCount(header.first() ? 1 : 0);
        tf.setWidth(QTextLength(QTextLength::PercentageLength, 100));
        QTextTable *t = m_cursor.insertTable(int(rows.size()), int(columns), tf);
        for (qsizetype r = 0; r < rows.size(); ++r) {
            const PreparedBand &band = *sources.at(r);
            // The items are collected again because the cells from bandCells() carry no style. The
            // filter and the order must match that function: columns was counted from its rows,
            // and cellAt() needs c to stay below it. Rows with fewer texts leave their last cells
            // empty.
            QList<const PreparedItem *> texts;
            for (const PreparedItem &it : band.items)
                if (it.kind == PreparedItem::Text)
                    texts.append(&it);
            std::stable_sort(texts.begin(), texts.end(), [](const PreparedItem *a, const PreparedItem *b) {
                if (qAbs(a->rect.x() - b->rect.x()) > 0.01)
                    return a->rect.x() < b->rect.x();
                return a->rect.y() < b->rect.y();
            });
            for (qsizetype c = 0; c < texts.size(); ++c) {
                QTextCursor cc = t->cellAt(int(r), int(c)).firstCursorPosition();
                QTextBlockFormat bf;
                bf.setAlignment(texts.at(c)->style.alignment & Qt::AlignHorizontal_Mask);
                cc.setBlockFormat(bf);
                QTextCharFormat cf = charFormat(texts.at(c)->style);
                if (header.at(r))
                    cf.setFontWeight(QFont::Bold);
                cc.insertText(texts.at(c)->text, cf);
            }
        }
        // insertTable() leaves the cursor in the first cell. Without this move the following bands
        // would be written into the table.
        m_cursor.movePosition(QTextCursor::End);
    }

    QTextDocument &m_doc;
    QTextCursor m_cursor;
    bool m_first = true;
    bool m_pageStart = false;
    int m_images = 0;
};

} // namespace

bool writeOdt(const PreparedReport &report, QIODevice &out, QString *error)
{
    QTextDocument doc;
    doc.setMetaInformation(QTextDocument::DocumentTitle, report.title);
    // This is the font for text that sets none of its own.
    QFont base(QStringLiteral("DejaVu Sans"));
    base.setPointSizeF(9);
    doc.setDefaultFont(base);
    OdtBuilder builder(doc);
    for (qsizetype i = 0; i < report.pages.size(); ++i)
        builder.page(report.pages.at(i), i == 0);
    // The ODF writer closes its device when done, which a QSaveFile must not be: it writes
    // into memory first.
    QBuffer buffer;
    buffer.open(QIODevice::WriteOnly);
    QTextDocumentWriter writer(&buffer, "odf");
    // Nothing reaches the target device until the whole document has been produced, so a failure
    // here leaves it untouched.
    if (!writer.write(&doc)) {
        if (error)
            *error = QStringLiteral("błąd zapisu dokumentu ODT.");
        return false;
    }
    const QByteArray data = buffer.data();
    if (out.write(data) != data.size()) {
        if (error)
            *error = out.errorString();
        return false;
    }
    return true;
}

} // namespace report::exportdetail
