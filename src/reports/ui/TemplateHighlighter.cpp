/*
 * Colours template XML one line at a time, as QSyntaxHighlighter asks for it. What a line can't
 * finish, a comment or a tag, is passed to the next line through the block state. Within a line
 * the scan moves from tag to tag, and expressions() goes over the texts between them and the
 * quoted values.
 */
#include "TemplateHighlighter.h"

namespace {

// Stored with each line for the next one to read. The first line has a previous state of -1, which
// matches neither continuation, so it starts as plain content.
enum BlockState {
    Normal = 0,
    InComment = 1,
    InTag = 2
};

bool isNameChar(QChar c)
{
    return c.isLetterOrNumber() || c == QLatin1Char('_') || c == QLatin1Char('-') || c == QLatin1Char(':')
        || c == QLatin1Char('.');
}

} // namespace

TemplateHighlighter::TemplateHighlighter(QTextDocument *document) : QSyntaxHighlighter(document)
{
    m_tag.setForeground(QColor(0x1f, 0x4e, 0x9c));
    m_tag.setFontWeight(QFont::Bold);
    m_attribute.setForeground(QColor(0x9c, 0x3d, 0x12));
    m_value.setForeground(QColor(0x1d, 0x7a, 0x35));
    m_expression.setForeground(QColor(0x7b, 0x1f, 0xa2));
    m_expression.setFontWeight(QFont::Bold);
    m_comment.setForeground(QColor(0x80, 0x80, 0x80));
    m_comment.setFontItalic(true);
}

// Works on the characters from "from" up to but not including "to". In "[[a] [b]" the pair at 0 is
// skipped and the scan goes on at 2, so just "[b]", positions 5 to 7, is coloured.
void TemplateHighlighter::expressions(const QString &text, int from, int to)
{
    // "[[" is a literal bracket, not an expression.
    int i = from;
    while (i < to) {
        if (text[i] == QLatin1Char('[')) {
            if (i + 1 < to && text[i + 1] == QLatin1Char('[')) {
                i += 2;
                continue;
            }
            const int close = int(text.indexOf(QLatin1Char(']'), i + 1));
            // The search runs over the whole line, so a bracket found at or past "to" doesn't
            // count; the expression is then coloured up to the end of the range.
            const int end = close < 0 || close >= to ? to : close + 1;
            setFormat(i, end - i, m_expression);
            i = end;
        } else {
            ++i;
        }
    }
}

void TemplateHighlighter::highlightBlock(const QString &text)
{
    const int n = int(text.size());
    int i = 0;
    setCurrentBlockState(Normal);
    if (previousBlockState() == InComment) {
        const int end = int(text.indexOf(QLatin1String("-->")));
        if (end < 0) {
            setFormat(0, n, m_comment);
            setCurrentBlockState(InComment);
            return;
        }
        setFormat(0, end + 3, m_comment);
        i = end + 3;
    }

    // Attributes up to the closing ">"; false when the tag goes on in the next line.
    const auto attributes = [&]() {
        // Moves i forward as it colours; the code after the call depends on i standing just past
        // ">" or at the end of the line.
        while (i < n && text[i] != QLatin1Char('>')) {
            if (isNameChar(text[i])) {
                int k = i;
                while (k < n && isNameChar(text[k]))
                    ++k;
                setFormat(i, k - i, m_attribute);
                i = k;
            } else if (text[i] == QLatin1Char('"') || text[i] == QLatin1Char('\'')) {
                const QChar quote = text[i];
                int close = int(text.indexOf(quote, i + 1));
                if (close < 0)
                    close = n - 1;
                setFormat(i, close + 1 - i, m_value);
                // Must follow the value's colour, because a later setFormat replaces an earlier
                // one: in "x[y]" the quotes and x keep the value colour and [y] gets its own.
                expressions(text, i + 1, close);
                i = close + 1;
            } else if (text[i] == QLatin1Char('/') || text[i] == QLatin1Char('?')) {
                setFormat(i, 1, m_tag);
                ++i;
            } else {
                ++i;
            }
        }
        if (i >= n)
            return false;
        setFormat(i, 1, m_tag);
        ++i;
        return true;
    };

    // Attributes are scanned first here only when the previous line ended inside a tag; in other
    // cases the call is skipped and i stays put.
    if (previousBlockState() == InTag && !attributes()) {
        setCurrentBlockState(InTag);
        return;
    }

    int textStart = i; // element content between tags
    while (i < n) {
        // Tested before the plain "<", since a comment starts with that too and would be taken for
        // a tag.
        if (text.mid(i, 4) == QLatin1String("<!--")) {
            expressions(text, textStart, i);
            // Searching from i + 4 keeps the opening dashes from counting as part of the closing
            // mark.
            const int end = int(text.indexOf(QLatin1String("-->"), i + 4));
            if (end < 0) {
                setFormat(i, n - i, m_comment);
                setCurrentBlockState(InComment);
                return;
            }
            setFormat(i, end + 3 - i, m_comment);
            i = end + 3;
            textStart = i;
            continue;
        }
        if (text[i] != QLatin1Char('<')) {
            ++i;
            continue;
        }
        expressions(text, textStart, i);
        // "<name" or "</name" or "<?xml"
        int j = i + 1;
        if (j < n && (text[j] == QLatin1Char('/') || text[j] == QLatin1Char('?')))
            ++j;
        while (j < n && isNameChar(text[j]))
            ++j;
        setFormat(i, j - i, m_tag);
        i = j;
        if (!attributes()) {
            setCurrentBlockState(InTag);
            return;
        }
        textStart = i;
    }
    // Covers the text after the last tag, or the whole line when it has no tag.
    expressions(text, textStart, n);
}
