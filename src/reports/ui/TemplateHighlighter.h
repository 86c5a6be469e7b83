#pragma once

#include <QSyntaxHighlighter>
#include <QTextCharFormat>

// Colours a template's XML: element names, attribute names, quoted values, the [expressions]
// inside texts and values, and comments (also across lines).
class TemplateHighlighter : public QSyntaxHighlighter
{
    Q_OBJECT

public:
    explicit TemplateHighlighter(QTextDocument *document);

protected:
    void highlightBlock(const QString &text) override;

private:
    void expressions(const QString &text, int from, int to);

    QTextCharFormat m_tag;
    QTextCharFormat m_attribute;
    QTextCharFormat m_value;
    QTextCharFormat m_expression;
    QTextCharFormat m_comment;
};
