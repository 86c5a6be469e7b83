// Plain text: each page laid on a grid of characters. Lines of text keep their order and
// their horizontal place; a text never overwrites its left neighbour, it moves right instead,
// so nothing printed is lost. Pages are separated by a form feed. UTF-8.

#include "ExportSupport.h"

#include <QIODevice>
#include <QMap>
#include <algorithm>

namespace report::exportdetail {

namespace {

// Converts millimetres to columns, both for the width of an item and for its left edge.
constexpr qreal kCharWidthMm = 1.8;
constexpr qreal kRowHeightMm = 4.23; // six lines to the inch
// Tops up to this far below the first piece of a row still count as the same row.
constexpr qreal kSameRowMm = 1.2;

struct Piece
{
    qreal y = 0;
    int column = 0;
    QString text;
};

// Greedy word wrap to a number of characters; words longer than a line are split.
QStringList wrapChars(const QString &paragraph, int width)
{
    QStringList lines;
    QString current;
    for (QString word : paragraph.split(QLatin1Char(' '))) {
        // The pending line goes out before the split word, to keep the reading order. With width
        // 5, "abcdefgh" gives the line "abcde" and "fgh" stays as the word to place. The width
        // must be at least 1, or the word would never get shorter and the loop would not end.
        while (word.size() > width) {
            if (!current.isEmpty()) {
                lines.append(current);
                current.clear();
            }
            lines.append(word.left(width));
            word = word.mid(width);
        }
        if (current.isEmpty())
            current = word;
        else if (current.size() + 1 + word.size() <= width)
            current += QLatin1Char(' ') + word;
        else {
            lines.append(current);
            current = word;
        }
    }
    // Added even when empty, so a blank paragraph still yields one line and the text below it
    // keeps its height.
    lines.append(current);
    return lines;
}

QString pageText(const PreparedPage &page)
{
    QList<Piece> pieces;
    for (const PreparedBand &band : page.bands) {
        for (const PreparedItem &it : band.items) {
            if (it.kind != PreparedItem::Text || it.text.trimmed().isEmpty())
                continue;
            // Rounded down: an item 50 mm wide holds 27 characters. The lower limit of 1 is what
            // wrapChars needs to finish.
            const int width = qMax(1, int(it.rect.width() / kCharWidthMm));
            const qreal lineMm = it.style.fontSizePt * 25.4 / 72.0 * 1.17;
            QStringList lines;
            for (const QString &para : QString(it.text)
                                           .replace(QLatin1String("\r\n"), QLatin1String("\n"))
                                           .split(QLatin1Char('\n')))
                lines += it.style.wordWrap ? wrapChars(para, width) : QStringList{para};
            const Qt::Alignment h = it.style.alignment & Qt::AlignHorizontal_Mask;
            const int left = qMax(0, qRound(it.rect.x() / kCharWidthMm));
            for (int i = 0; i < lines.size(); ++i) {
                Piece p;
                p.text = lines.at(i);
                p.y = it.rect.y() + i * lineMm;
                p.column = left;
                // With 27 columns and 20 characters, 7 are free: right alignment shifts by 7,
                // centring by 3. Unwrapped text wider than its item gives a negative number and
                // stays at the left edge.
                const int free = width - int(p.text.size());
                if (free > 0 && (h & Qt::AlignRight))
                    p.column += free;
                else if (free > 0 && (h & Qt::AlignHCenter))
                    p.column += free / 2;
                pieces.append(p);
            }
        }
    }
    // Stable, so pieces with the same top keep the order of their bands and items.
    std::stable_sort(pieces.begin(), pieces.end(), [](const Piece &a, const Piece &b) { return a.y < b.y; });

    // Rows: close tops share a row; larger gaps keep roughly their height in empty rows.
    QMap<int, QList<Piece>> rows;
    int row = -1;
    qreal rowTop = 0;
    for (const Piece &p : pieces) {
        if (row < 0) {
            // Takes up to two rows off the top margin: a first piece at 20 mm rounds to row 5 and
            // lands on row 3.
            row = qMax(0, qRound(p.y / kRowHeightMm) - 2);
            rowTop = p.y;
        } else if (p.y - rowTop > kSameRowMm) {
            // The gap runs from the first piece of the current row, as rowTop stays put while
            // pieces share it. A gap of 1.5 mm rounds to 0 but still moves one row down; 30 mm
            // rounds to 7 and is cut to 5.
            row += qBound(1, qRound((p.y - rowTop) / kRowHeightMm), 5);
            rowTop = p.y;
        }
        rows[row].append(p);
    }
    QStringList out;
    int last = -1;
    for (auto it = rows.begin(); it != rows.end(); ++it) {
        while (last + 1 < it.key()) {
            out.append(QString());
            ++last;
        }
        QList<Piece> cells = it.value();
        std::stable_sort(cells.begin(), cells.end(),
                         [](const Piece &a, const Piece &b) { return a.column < b.column; });
        QString line;
        for (const Piece &c : cells) {
            int col = c.column;
            // After 10 characters, a piece meant for column 8 starts at column 11, one space after
            // its neighbour.
            if (!line.isEmpty() && col <= line.size())
                col = int(line.size()) + 1;
            line += QString(col - line.size(), QLatin1Char(' '));
            line += c.text;
        }
        while (line.endsWith(QLatin1Char(' ')))
            line.chop(1);
        out.append(line);
        last = it.key();
    }
    return out.join(QLatin1Char('\n')) + QLatin1Char('\n');
}

} // namespace

bool writeText(const PreparedReport &report, QIODevice &out, QString *error)
{
    QStringList pages;
    for (const PreparedPage &page : report.pages)
        pages.append(pageText(page));
    const QByteArray data = pages.join(QStringLiteral("\f\n")).toUtf8();
    // A short write counts as a failure too, not only -1.
    if (out.write(data) != data.size()) {
        if (error)
            *error = out.errorString();
        return false;
    }
    return true;
}

} // namespace report::exportdetail
