#pragma once

#include "ReportTemplate.h"

#include <QList>
#include <QString>
#include <QVariant>
#include <functional>
#include <memory>

namespace report {

// One [...] of a text, or the literal text between them.
struct TextToken
{
    enum Kind {
        Literal,
        Reference, // [Dataset.FIELD] or [variable name]; told apart at prepare time
        Page,
        Pages,
        Line,
        Date,
        Time,
        Aggregate // [SUM(Dataset.FIELD)], [COUNT()], [COUNT(Dataset)], AVG, MIN, MAX
    };
    enum Function {
        Sum,
        Count,
        Avg,
        Min,
        Max
    };

    Kind kind = Literal;
    QString text; // Literal: the text; Reference: the name as written
    Function function = Sum; // Aggregate
    QString argument; // Aggregate: "Dataset.FIELD", "Dataset" or empty
};

// A text item's text split into tokens. "[[" stands for a literal "[".
struct ParsedText
{
    QList<TextToken> tokens;
    // The text is one expression and nothing else (its value may go to a spreadsheet typed).
    bool isSingleExpression() const
    {
        return tokens.size() == 1 && tokens.first().kind != TextToken::Literal;
    }
    bool hasPages() const;
};

// False with *error (Polish, without the element) for an unclosed "[" or an empty "[]".
bool parseText(const QString &text, ParsedText *out, QString *error);

// A visibility condition: operands are [references] (as in texts), 'text', "text" or numbers;
// comparisons =, <>, !=, <, >, <=, >=; "empty" / "not empty" (also "is empty", "is not
// empty"); "and", "or", "not" and parentheses. A lone operand is true when it is neither empty,
// zero nor false.
class Condition
{
public:
    struct Node;
    Condition();
    ~Condition();
    Condition(const Condition &) = delete;
    Condition &operator=(const Condition &) = delete;

    bool parse(const QString &text, QString *error);
    bool isEmpty() const { return !m_root; }
    // The [references] and other expression tokens the condition reads.
    QList<TextToken> tokens() const;
    // valueOf gives the value of one token.
    bool evaluate(const std::function<QVariant(const TextToken &)> &valueOf) const;

private:
    std::unique_ptr<Node> m_root;
};

// The text of a value in a format ("1 234,50", "1 234,50 zł", "dd.MM.yyyy", "HH:mm" ...).
QString formatValue(const QVariant &value, const ValueFormat &format);

// A value as a number when it is one (Money, integers, floating point, numeric text);
// ok false otherwise.
double numericValue(const QVariant &value, bool *ok);
bool isMoney(const QVariant &value);
// Compares two values: numerically when both are numbers, as dates when both are dates,
// otherwise as texts (case-insensitive). Negative, zero or positive.
int compareValues(const QVariant &a, const QVariant &b);
// True for an invalid or null value, an empty (blank) text or an empty byte array.
bool isEmptyValue(const QVariant &value);

// "1 234,50": a number with a fixed count of decimals, grouped by a space, decimal comma.
QString formatNumber(double value, int decimals);

} // namespace report
