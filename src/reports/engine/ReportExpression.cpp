/*
 * Splits report texts into literal and bracketed tokens, parses visibility conditions into trees,
 * and compares and formats the values involved. A condition is first cut into lexemes, with
 * parseText reading each bracketed operand, and then a recursive-descent parser builds nodes from
 * them. Evaluation walks that tree and asks the caller's callback for the value of each token, so
 * nothing here knows about datasets or variables. The value helpers decide emptiness, numeric
 * reading and order for conditions, and formatValue uses the same numeric reading to produce text.
 * Parse errors come back as Polish messages through an error pointer, not as exceptions.
 */
#include "ReportExpression.h"

#include "core/Money.h"

#include <QCollator>
#include <QDate>
#include <QDateTime>
#include <QLocale>
#include <QTime>
#include <cmath>

namespace report {

namespace {

// A text quoted in a message: long ones cut, so a damaged megabyte does not fill the window.
QString quoted(const QString &text)
{
    constexpr qsizetype kMax = 80;
    // The ellipsis counts towards the limit: a text of 81 characters keeps 79 and gains one,
    // giving 80.
    return text.size() <= kMax ? text : text.left(kMax - 1) + QChar(0x2026);
}

// Tries the built-in names first, then the aggregate functions, and takes whatever is left as a
// reference. An unknown function is therefore no error here: "FOO(x)" becomes a reference with
// that whole name. Returns false for a blank bracket and for an aggregate other than COUNT without
// an argument.
bool classify(const QString &inner, TextToken *t)
{
    const QString name = inner.trimmed();
    static const struct
    {
        const char *name;
        TextToken::Kind kind;
    } builtins[] = {
        {"Page", TextToken::Page}, {"Pages", TextToken::Pages}, {"Line", TextToken::Line},
        {"Date", TextToken::Date}, {"Time", TextToken::Time},
    };
    for (const auto &b : builtins) {
        if (name.compare(QLatin1String(b.name), Qt::CaseInsensitive) == 0) {
            t->kind = b.kind;
            t->text = name;
            return true;
        }
    }
    static const struct
    {
        const char *name;
        TextToken::Function f;
    } functions[] = {
        {"SUM", TextToken::Sum}, {"COUNT", TextToken::Count}, {"AVG", TextToken::Avg},
        {"MIN", TextToken::Min}, {"MAX", TextToken::Max},
    };
    const qsizetype open = name.indexOf(QLatin1Char('('));
    // Requiring open > 0 leaves a name that starts with a parenthesis to the reference case, as it
    // has no function name.
    if (open > 0 && name.endsWith(QLatin1Char(')'))) {
        const QString fn = name.left(open).trimmed();
        for (const auto &f : functions) {
            if (fn.compare(QLatin1String(f.name), Qt::CaseInsensitive) == 0) {
                t->kind = TextToken::Aggregate;
                t->function = f.f;
                // Takes what lies between the first "(" and the final ")". For "SUM(D.X)" open is
                // 3 and the size 8, so 3 characters from position 4 give "D.X".
                t->argument = name.mid(open + 1, name.size() - open - 2).trimmed();
                t->text = name;
                return t->function == TextToken::Count || !t->argument.isEmpty();
            }
        }
    }
    t->kind = TextToken::Reference;
    t->text = name;
    return !name.isEmpty();
}

} // namespace

bool ParsedText::hasPages() const
{
    for (const TextToken &t : tokens)
        if (t.kind == TextToken::Pages)
            return true;
    return false;
}

// Scans once from left to right, collecting literal characters until a bracket starts an
// expression. On failure, out keeps the tokens found before the error, so callers must go by the
// return value.
bool parseText(const QString &text, ParsedText *out, QString *error)
{
    out->tokens.clear();
    QString literal;
    // Emits the collected literal only when there is one. Without that test "[Page]" would gain
    // empty literal tokens and isSingleExpression would be false for it.
    auto flush = [&] {
        if (!literal.isEmpty()) {
            TextToken t;
            t.text = literal;
            out->tokens.append(t);
            literal.clear();
        }
    };
    for (qsizetype i = 0; i < text.size(); ++i) {
        const QChar c = text.at(i);
        if (c != QLatin1Char('[')) {
            literal += c;
            continue;
        }
        // The doubled bracket has to be tested before a closing one is sought. "[[x]" yields the
        // literal "[x]": the pair gives one "[", and a "]" outside an expression is an ordinary
        // character.
        if (i + 1 < text.size() && text.at(i + 1) == QLatin1Char('[')) {
            literal += c;
            ++i;
            continue;
        }
        // A bracket may hold parentheses but no other bracket.
        const qsizetype close = text.indexOf(QLatin1Char(']'), i + 1);
        const qsizetype nested = text.indexOf(QLatin1Char('['), i + 1);
        // In "[a[b]" the next "[" is at 2 and the "]" at 4, so the first bracket counts as
        // unclosed.
        if (close < 0 || (nested >= 0 && nested < close)) {
            if (error)
                *error = QStringLiteral("niezamknięty nawias „[” w tekście „%1”").arg(quoted(text));
            return false;
        }
        TextToken t;
        if (!classify(text.mid(i + 1, close - i - 1), &t)) {
            if (error)
                *error = QStringLiteral("puste lub błędne wyrażenie „%1” w tekście „%2”")
                             .arg(quoted(text.mid(i, close - i + 1)), quoted(text));
            return false;
        }
        // The literal before the bracket must go out first, or the tokens would lose the order of
        // the text.
        flush();
        out->tokens.append(t);
        // Leaves i on the closing bracket; the loop's own increment steps past it.
        i = close;
    }
    flush();
    return true;
}

// ---------------------------------------------------------------------------------------------
// Conditions

struct Condition::Node
{
    // The kind decides which members count: Or and And have two kids, Not has one, Compare uses a
    // and b, and Empty, NotEmpty and Truth use only a.
    enum Kind {
        Or,
        And,
        Not,
        Compare,
        Empty,
        NotEmpty,
        Truth
    };
    enum CompareOp {
        Eq,
        Ne,
        Lt,
        Gt,
        Le,
        Ge
    };
    // Either a token, whose value is asked for at each evaluation, or a literal fixed at parse
    // time as a text or a double.
    struct Operand
    {
        bool isToken = false;
        TextToken token;
        QVariant literal;
    };

    Kind kind = Truth;
    CompareOp op = Eq;
    // Shared pointers because QList needs elements that can be copied, which rules out unique_ptr.
    QList<std::shared_ptr<Node>> kids;
    // Outside Compare, b keeps isToken false, which is why collectTokens can test both operands
    // whatever the kind.
    Operand a, b;
};

namespace {

// A default-constructed lexeme is the End marker. The token is filled only for Ref and the number
// only for Number, while text is also used to quote the lexeme in messages.
struct Lexeme
{
    enum Kind {
        End,
        Ref,
        Text,
        Number,
        Word,
        Op,
        LParen,
        RParen
    };
    Kind kind = End;
    QString text;
    TextToken token;
    double number = 0;
};

// Each precedence level has its own method: parseOr calls parseAnd, which calls parseNot, which
// ends in parseComparison. An object serves one parse call, because the lexeme list and the
// position are not reset.
class ConditionParser
{
public:
    explicit ConditionParser(const QString &s) : m_s(s) { }

    std::unique_ptr<Condition::Node> parse(QString *error)
    {
        m_error = error;
        if (!lex())
            return nullptr;
        auto node = parseOr();
        // A complete condition must use up all lexemes. In "[a] = 1 [b]" the comparison ends after
        // 1, and the leftover "[b]" is reported instead of being ignored.
        if (node && m_pos < m_lex.size() && m_lex.at(m_pos).kind != Lexeme::End) {
            fail(QStringLiteral("nieoczekiwane „%1”").arg(m_lex.at(m_pos).text));
            return nullptr;
        }
        return node;
    }

private:
    using Node = Condition::Node;

    // Keeps only the first message, which lies closest to the cause. Always returns false, so bool
    // methods can return its result directly.
    bool fail(const QString &what)
    {
        if (m_error && m_error->isEmpty())
            *m_error = QStringLiteral("błędny warunek „%1”: %2").arg(quoted(m_s), what);
        return false;
    }

    // Cuts the whole condition into lexemes before any parsing, so a bad character near the end is
    // reported ahead of a grammar error near the start.
    bool lex()
    {
        qsizetype i = 0;
        while (i < m_s.size()) {
            const QChar c = m_s.at(i);
            if (c.isSpace()) {
                ++i;
                continue;
            }
            Lexeme l;
            if (c == QLatin1Char('[')) {
                const qsizetype close = m_s.indexOf(QLatin1Char(']'), i + 1);
                if (close < 0)
                    return fail(QStringLiteral("niezamknięty nawias „[”"));
                l.kind = Lexeme::Ref;
                l.text = m_s.mid(i, close - i + 1);
                ParsedText pt;
                QString err;
                // "[[" is a literal bracket in a text, never an operand.
                if (!parseText(l.text, &pt, &err) || pt.tokens.size() != 1
                    || pt.tokens.first().kind == TextToken::Literal)
                    return fail(err.isEmpty() ? QStringLiteral("błędne wyrażenie %1").arg(quoted(l.text))
                                              : err);
                l.token = pt.tokens.first();
                i = close + 1;
            } else if (c == QLatin1Char('\'') || c == QLatin1Char('"')) {
                // The text runs to the next quote of the same kind and there is no escape. A text
                // holding one kind of quote has to be enclosed in the other.
                const qsizetype close = m_s.indexOf(c, i + 1);
                if (close < 0)
                    return fail(QStringLiteral("niezamknięty cudzysłów"));
                l.kind = Lexeme::Text;
                l.text = m_s.mid(i + 1, close - i - 1);
                i = close + 1;
            } else if (c.isDigit()
                       || ((c == QLatin1Char('-')) && i + 1 < m_s.size() && m_s.at(i + 1).isDigit())) {
                qsizetype j = i + 1;
                while (j < m_s.size()
                       && (m_s.at(j).isDigit() || m_s.at(j) == QLatin1Char(',')
                           || m_s.at(j) == QLatin1Char('.')))
                    ++j;
                l.kind = Lexeme::Number;
                l.text = m_s.mid(i, j - i);
                bool ok = false;
                l.number = QString(l.text).replace(QLatin1Char(','), QLatin1Char('.')).toDouble(&ok);
                if (!ok)
                    return fail(QStringLiteral("błędna liczba „%1”").arg(l.text));
                i = j;
            } else if (c.isLetter()) {
                qsizetype j = i;
                while (j < m_s.size() && (m_s.at(j).isLetterOrNumber() || m_s.at(j) == QLatin1Char('_')))
                    ++j;
                l.kind = Lexeme::Word;
                // Lower case makes the keywords case-insensitive and lets isWord compare exactly.
                // The error below quotes the word as it was typed.
                l.text = m_s.mid(i, j - i).toLower();
                static const QStringList words = {QStringLiteral("and"), QStringLiteral("or"),
                                                  QStringLiteral("not"), QStringLiteral("empty"),
                                                  QStringLiteral("is")};
                if (!words.contains(l.text))
                    return fail(
                        QStringLiteral("nieznane słowo „%1” (nazwy pól i zmiennych piszemy w nawiasach [ ])")
                            .arg(m_s.mid(i, j - i)));
                i = j;
            } else if (c == QLatin1Char('(') || c == QLatin1Char(')')) {
                l.kind = c == QLatin1Char('(') ? Lexeme::LParen : Lexeme::RParen;
                l.text = c;
                ++i;
            } else if (QStringLiteral("=<>!").contains(c)) {
                qsizetype j = i + 1;
                // Takes a second character only if it is "=" or ">", which covers the
                // two-character operators. Other combinations it lets through, such as "=>" or a
                // lone "!", are stopped by the list below.
                if (j < m_s.size() && QStringLiteral("=>").contains(m_s.at(j)))
                    ++j;
                l.kind = Lexeme::Op;
                l.text = m_s.mid(i, j - i);
                static const QStringList ops = {
                    QStringLiteral("="), QStringLiteral("=="), QStringLiteral("<>"), QStringLiteral("!="),
                    QStringLiteral("<"), QStringLiteral(">"),  QStringLiteral("<="), QStringLiteral(">=")};
                if (!ops.contains(l.text))
                    return fail(QStringLiteral("nieznany operator „%1”").arg(l.text));
                i = j;
            } else {
                return fail(QStringLiteral("nieoczekiwany znak „%1”").arg(c));
            }
            m_lex.append(l);
        }
        // The End marker lets peek work without a bounds check. The parser steps forward only over
        // a lexeme it has recognised as something else, so the position never passes the marker.
        m_lex.append(Lexeme());
        return true;
    }

    const Lexeme &peek() const { return m_lex.at(m_pos); }
    bool isWord(const char *w) const
    {
        return peek().kind == Lexeme::Word && peek().text == QLatin1String(w);
    }

    // Keeps the written order of the operands, which evalNode relies on when it skips the right
    // side.
    std::unique_ptr<Node> combine(Node::Kind kind, std::unique_ptr<Node> left, std::unique_ptr<Node> right)
    {
        auto n = std::make_unique<Node>();
        n->kind = kind;
        n->kids.append(std::shared_ptr<Node>(left.release()));
        n->kids.append(std::shared_ptr<Node>(right.release()));
        return n;
    }

    // The weakest level, so "[a] or [b] and [c]" becomes Or(a, And(b, c)). Repeated operators
    // group to the left: "[a] or [b] or [c]" becomes Or(Or(a, b), c).
    std::unique_ptr<Node> parseOr()
    {
        auto left = parseAnd();
        while (left && isWord("or")) {
            ++m_pos;
            auto right = parseAnd();
            if (!right)
                return nullptr;
            left = combine(Node::Or, std::move(left), std::move(right));
        }
        return left;
    }

    std::unique_ptr<Node> parseAnd()
    {
        auto left = parseNot();
        while (left && isWord("and")) {
            ++m_pos;
            auto right = parseNot();
            if (!right)
                return nullptr;
            left = combine(Node::And, std::move(left), std::move(right));
        }
        return left;
    }

    std::unique_ptr<Node> parseNot()
    {
        // "not" and parentheses nest by recursion; a limit keeps a damaged file from
        // exhausting the stack (no real condition comes near it).
        if (++m_depth > kMaxDepth) {
            fail(QStringLiteral("warunek jest zagnieżdżony zbyt głęboko"));
            return nullptr;
        }
        // Lowers the depth on every way out of the method. The count thus measures nesting and not
        // length, and a long flat chain of "and" does not reach the limit.
        struct Leave
        {
            int &depth;
            ~Leave() { --depth; }
        } leave{m_depth};
        // Recursing here puts "not" above the comparison: "not [a] = 1" means not ([a] = 1). It
        // still binds tighter than "and", since only one term is taken.
        if (isWord("not")) {
            ++m_pos;
            auto inner = parseNot();
            if (!inner)
                return nullptr;
            auto n = std::make_unique<Node>();
            n->kind = Node::Not;
            n->kids.append(std::shared_ptr<Node>(inner.release()));
            return n;
        }
        // Parentheses enclose a whole condition, not an operand. In "([a]) = 1" the group is
        // complete after ")", and parse then reports the "=" as unexpected.
        if (peek().kind == Lexeme::LParen) {
            ++m_pos;
            auto inner = parseOr();
            if (!inner)
                return nullptr;
            if (peek().kind != Lexeme::RParen) {
                fail(QStringLiteral("brak nawiasu „)”"));
                return nullptr;
            }
            ++m_pos;
            return inner;
        }
        return parseComparison();
    }

    // Moves past the lexeme only on success. A keyword, operator or parenthesis in this place is
    // an error, with a separate message when the condition simply ends too early.
    bool parseOperand(Node::Operand *o)
    {
        const Lexeme &l = peek();
        switch (l.kind) {
        case Lexeme::Ref:
            o->isToken = true;
            o->token = l.token;
            break;
        case Lexeme::Text:
            o->literal = l.text;
            break;
        case Lexeme::Number:
            o->literal = l.number;
            break;
        default:
            return fail(l.kind == Lexeme::End
                            ? QStringLiteral("niepełny warunek")
                            : QStringLiteral("oczekiwano wartości zamiast „%1”").arg(l.text));
        }
        ++m_pos;
        return true;
    }

    // Reads one operand and lets the next lexeme choose the form: an operator makes a comparison,
    // the "empty" wording an emptiness test, and anything else leaves the operand to stand alone.
    std::unique_ptr<Node> parseComparison()
    {
        auto n = std::make_unique<Node>();
        if (!parseOperand(&n->a))
            return nullptr;
        if (peek().kind == Lexeme::Op) {
            static const QHash<QString, Node::CompareOp> ops = {
                {QStringLiteral("="), Node::Eq},  {QStringLiteral("=="), Node::Eq},
                {QStringLiteral("<>"), Node::Ne}, {QStringLiteral("!="), Node::Ne},
                {QStringLiteral("<"), Node::Lt},  {QStringLiteral(">"), Node::Gt},
                {QStringLiteral("<="), Node::Le}, {QStringLiteral(">="), Node::Ge}};
            n->kind = Node::Compare;
            // The map must list every operator lex accepts. A missing one would yield the default
            // enum value, Eq, without any error.
            n->op = ops.value(peek().text);
            ++m_pos;
            if (!parseOperand(&n->b))
                return nullptr;
            return n;
        }
        // [x] empty, [x] is empty, [x] not empty, [x] is not empty
        const qsizetype save = m_pos;
        if (isWord("is"))
            ++m_pos;
        bool negate = false;
        if (isWord("not")) {
            negate = true;
            ++m_pos;
        }
        if (isWord("empty")) {
            ++m_pos;
            n->kind = negate ? Node::NotEmpty : Node::Empty;
            return n;
        }
        // If the position has moved, "is" or "not" was consumed and "empty" has to follow, so "[x]
        // is" fails. If it has not, as in "[x] and [y]", the lexeme is left for the callers.
        if (m_pos != save) {
            fail(QStringLiteral("oczekiwano „empty”"));
            return nullptr;
        }
        n->kind = Node::Truth;
        return n;
    }

    // Each "not" and each opening parenthesis costs one level, on top of the one that every term
    // takes.
    static constexpr int kMaxDepth = 100;

    QString m_s;
    QString *m_error = nullptr;
    QList<Lexeme> m_lex;
    qsizetype m_pos = 0;
    int m_depth = 0;
};

// Numeric text counts as a number, so "0,00" is false just like 0. Of other texts only "false" and
// "nie" are false, in either case and with surrounding blanks ignored.
bool truthy(const QVariant &v)
{
    if (isEmptyValue(v))
        return false;
    if (v.typeId() == QMetaType::Bool)
        return v.toBool();
    bool ok = false;
    const double d = numericValue(v, &ok);
    if (ok)
        return d != 0;
    const QString s = v.toString().trimmed().toLower();
    return s != QLatin1String("false") && s != QLatin1String("nie");
}

// Or and And stop as soon as the left side settles the result, so valueOf may not be called for
// every token that tokens() lists.
bool evalNode(const Condition::Node &n, const std::function<QVariant(const TextToken &)> &valueOf)
{
    auto operand = [&](const Condition::Node::Operand &o) {
        return o.isToken ? valueOf(o.token) : o.literal;
    };
    switch (n.kind) {
    case Condition::Node::Or:
        return evalNode(*n.kids.at(0), valueOf) || evalNode(*n.kids.at(1), valueOf);
    case Condition::Node::And:
        return evalNode(*n.kids.at(0), valueOf) && evalNode(*n.kids.at(1), valueOf);
    case Condition::Node::Not:
        return !evalNode(*n.kids.at(0), valueOf);
    case Condition::Node::Empty:
        return isEmptyValue(operand(n.a));
    case Condition::Node::NotEmpty:
        return !isEmptyValue(operand(n.a));
    case Condition::Node::Truth:
        return truthy(operand(n.a));
    case Condition::Node::Compare: {
        // All six operators rest on one ordering, in which empty values come first. For an empty
        // [x] both "[x] < 5" and "[x] = ''" therefore hold.
        const int c = compareValues(operand(n.a), operand(n.b));
        switch (n.op) {
        case Condition::Node::Eq:
            return c == 0;
        case Condition::Node::Ne:
            return c != 0;
        case Condition::Node::Lt:
            return c < 0;
        case Condition::Node::Gt:
            return c > 0;
        case Condition::Node::Le:
            return c <= 0;
        case Condition::Node::Ge:
            return c >= 0;
        }
    }
    }
    return false;
}

// Visits a node's own operands before its kids, which gives the tokens in written order. A token
// used twice is listed twice.
void collectTokens(const Condition::Node &n, QList<TextToken> *out)
{
    if (n.a.isToken)
        out->append(n.a.token);
    if (n.b.isToken)
        out->append(n.b.token);
    for (const auto &k : n.kids)
        collectTokens(*k, out);
}

} // namespace

// Defined here and not in the header because unique_ptr needs the complete Node type to destroy
// it, and the header only declares it.
Condition::Condition() = default;
Condition::~Condition() = default;

// Blank text is valid and leaves no tree. A failed parse leaves none either, and evaluate would
// then return true, so only the return value tells the two apart.
bool Condition::parse(const QString &text, QString *error)
{
    m_root.reset();
    if (text.trimmed().isEmpty())
        return true;
    QString err;
    ConditionParser p(text);
    m_root = p.parse(&err);
    if (!m_root && error)
        *error = err.isEmpty() ? QStringLiteral("błędny warunek „%1”").arg(quoted(text)) : err;
    return m_root != nullptr;
}

QList<TextToken> Condition::tokens() const
{
    QList<TextToken> out;
    if (m_root)
        collectTokens(*m_root, &out);
    return out;
}

// Without a tree the answer is true, so an element with no condition is shown.
bool Condition::evaluate(const std::function<QVariant(const TextToken &)> &valueOf) const
{
    return !m_root || evalNode(*m_root, valueOf);
}

// ---------------------------------------------------------------------------------------------
// Values

bool isMoney(const QVariant &value)
{
    // Tests for the exact type; a number or text that could be converted to Money does not count.
    return value.metaType() == QMetaType::fromType<Money>();
}

// The ok pointer is written unconditionally and must not be null. Booleans, dates and times are
// not numbers here and give ok false with a result of 0.
double numericValue(const QVariant &value, bool *ok)
{
    *ok = true;
    if (isMoney(value))
        return value.value<Money>().toDouble();
    switch (value.typeId()) {
    case QMetaType::Int:
    case QMetaType::UInt:
    case QMetaType::LongLong:
    case QMetaType::ULongLong:
    case QMetaType::Short:
    case QMetaType::UShort:
    case QMetaType::Long:
    case QMetaType::ULong:
    case QMetaType::Double:
    case QMetaType::Float:
        return value.toDouble();
    case QMetaType::QString: {
        QString s = value.toString().trimmed();
        if (s.isEmpty())
            break;
        // Text is offered to Money first. What that declines is retried as a plain number with
        // spaces removed and the comma turned into a dot, so "1 234,5" would be read as "1234.5".
        if (auto m = Money::parse(s))
            return m->toDouble();
        s.remove(QLatin1Char(' '));
        s.replace(QLatin1Char(','), QLatin1Char('.'));
        bool good = false;
        const double d = s.toDouble(&good);
        if (good)
            return d;
        break;
    }
    default:
        break;
    }
    *ok = false;
    return 0;
}

bool isEmptyValue(const QVariant &value)
{
    if (!value.isValid() || value.isNull())
        return true;
    if (value.typeId() == QMetaType::QString)
        return value.toString().trimmed().isEmpty();
    if (value.typeId() == QMetaType::QByteArray)
        return value.toByteArray().isEmpty();
    return false;
}

// Tries the strictest shared reading first: emptiness, Money, numbers, dates and finally text.
// Numbers come before text so that "10" sorts after "9".
int compareValues(const QVariant &a, const QVariant &b)
{
    const bool aEmpty = isEmptyValue(a), bEmpty = isEmptyValue(b);
    if (aEmpty || bEmpty)
        return aEmpty == bEmpty ? 0 : (aEmpty ? -1 : 1);
    // Two Money values are compared by their own operator, without a detour through double and its
    // rounding.
    if (isMoney(a) && isMoney(b)) {
        const auto x = a.value<Money>(), y = b.value<Money>();
        return x < y ? -1 : (y < x ? 1 : 0);
    }
    bool okA = false, okB = false;
    const double x = numericValue(a, &okA), y = numericValue(b, &okB);
    if (okA && okB)
        return x < y ? -1 : (x > y ? 1 : 0);
    // A plain date becomes the start of its day, so it equals a date-time at that same moment.
    // Text has to match one of the listed formats completely; otherwise the result is invalid.
    auto asDateTime = [](const QVariant &v) -> QDateTime {
        if (v.typeId() == QMetaType::QDate)
            return v.toDate().startOfDay();
        if (v.typeId() == QMetaType::QDateTime)
            return v.toDateTime();
        if (v.typeId() == QMetaType::QString) {
            const QString s = v.toString().trimmed();
            for (const char *f : {"dd.MM.yyyy", "yyyy-MM-dd", "dd.MM.yyyy HH:mm", "yyyy-MM-ddTHH:mm:ss"}) {
                const QDateTime dt = QDateTime::fromString(s, QLatin1String(f));
                if (dt.isValid())
                    return dt;
            }
        }
        return {};
    };
    // At least one side must be a real date. Two texts that merely look like dates skip this step
    // and are compared as texts.
    if (a.typeId() == QMetaType::QDate || a.typeId() == QMetaType::QDateTime || b.typeId() == QMetaType::QDate
        || b.typeId() == QMetaType::QDateTime) {
        const QDateTime x2 = asDateTime(a), y2 = asDateTime(b);
        if (x2.isValid() && y2.isValid())
            return x2 < y2 ? -1 : (y2 < x2 ? 1 : 0);
    }
    // Built once and reused, as comparisons run often. The Polish rules sort a letter such as "ą"
    // right after "a", which plain code point order would not do.
    static const QCollator collator = [] {
        QCollator c(QLocale(QLocale::Polish, QLocale::Poland));
        c.setCaseSensitivity(Qt::CaseInsensitive);
        return c;
    }();
    const int c = collator.compare(a.toString().trimmed(), b.toString().trimmed());
    return c < 0 ? -1 : (c > 0 ? 1 : 0);
}

QString formatNumber(double value, int decimals)
{
    decimals = qBound(0, decimals, 10);
    // Formats the absolute value so that the grouping below counts digits only; the sign is put
    // back at the end.
    QString s = QString::number(std::abs(value), 'f', decimals);
    QString whole = s, frac;
    const qsizetype dot = s.indexOf(QLatin1Char('.'));
    if (dot >= 0) {
        whole = s.left(dot);
        frac = s.mid(dot + 1);
    }
    // Working from the right keeps the remaining positions valid. "1234567" gets a space at 4 and
    // then at 1, giving "1 234 567", and i > 0 prevents a leading space.
    for (qsizetype i = whole.size() - 3; i > 0; i -= 3)
        whole.insert(i, QLatin1Char(' '));
    // No "-0,00" for a value that rounds to zero.
    const bool negative = value < 0
        && QString(s).remove(QLatin1Char('0')).remove(QLatin1Char('.')).size() > 0;
    // For -0.004 with two decimals the digits are "0.00"; nothing is left once zeros and the dot
    // are removed, so no minus is written.
    return (negative ? QStringLiteral("-") : QString()) + whole
        + (frac.isEmpty() ? QString() : QLatin1Char(',') + frac);
}

namespace {

// Reads just two things from the pattern: the count of "0" and "#" after the first dot, and
// whether a comma or space asks for grouping. 1234.5 gives "1 234,50" with "#,##0.00" and
// "1234,50" with "0.00". A "#" does not drop trailing zeros.
QString formatNumberPattern(double value, const QString &pattern)
{
    const qsizetype dot = pattern.indexOf(QLatin1Char('.'));
    int decimals = 0;
    if (dot >= 0)
        for (qsizetype i = dot + 1;
             i < pattern.size() && (pattern.at(i) == QLatin1Char('0') || pattern.at(i) == QLatin1Char('#'));
             ++i)
            ++decimals;
    QString s = formatNumber(value, decimals);
    if (!pattern.contains(QLatin1Char(',')) && !pattern.contains(QLatin1Char(' ')))
        s.remove(QLatin1Char(' '));
    return s;
}

QDateTime toDateTime(const QVariant &v)
{
    switch (v.typeId()) {
    case QMetaType::QDate:
        return v.toDate().startOfDay();
    case QMetaType::QDateTime:
        return v.toDateTime();
    case QMetaType::QTime:
        // A time alone needs some date to form a valid QDateTime; the day chosen carries no
        // meaning.
        return QDateTime(QDate(2000, 1, 1), v.toTime());
    case QMetaType::QString: {
        const QString s = v.toString().trimmed();
        QDateTime dt = QDateTime::fromString(s, Qt::ISODate);
        if (!dt.isValid())
            dt = QDateTime::fromString(s, QStringLiteral("dd.MM.yyyy"));
        return dt;
    }
    default:
        return {};
    }
}

QString generalText(const QVariant &v)
{
    if (isMoney(v))
        return v.value<Money>().toDisplayString();
    switch (v.typeId()) {
    case QMetaType::QDate:
        return v.toDate().toString(QStringLiteral("dd.MM.yyyy"));
    case QMetaType::QDateTime: {
        const QDateTime dt = v.toDateTime();
        // A date-time at exactly midnight is shown as a date alone, so a real 00:00 is not visible
        // in this format.
        return dt.time() == QTime(0, 0) ? dt.toString(QStringLiteral("dd.MM.yyyy"))
                                        : dt.toString(QStringLiteral("dd.MM.yyyy HH:mm"));
    }
    case QMetaType::QTime:
        return v.toTime().toString(QStringLiteral("HH:mm"));
    case QMetaType::Double:
    case QMetaType::Float: {
        // Fifteen significant digits hide binary rounding noise: 0.1 + 0.2 prints as "0,3".
        QString s = QString::number(v.toDouble(), 'g', 15);
        return s.replace(QLatin1Char('.'), QLatin1Char(','));
    }
    case QMetaType::Bool:
        return v.toBool() ? QStringLiteral("Tak") : QStringLiteral("Nie");
    case QMetaType::QByteArray:
        return QString::fromUtf8(v.toByteArray());
    default:
        return v.toString();
    }
}

} // namespace

// A null value gives an empty text in every format. A value that does not fit the requested format
// is not an error but falls back to its general text.
QString formatValue(const QVariant &value, const ValueFormat &format)
{
    if (!value.isValid() || value.isNull())
        return {};
    bool numeric = false;
    switch (format.kind) {
    case ValueFormat::General:
        return generalText(value);
    case ValueFormat::Number: {
        // Up to four decimals Money formats itself; beyond that the value goes through double and
        // formatNumber.
        if (isMoney(value) && format.decimals <= 4)
            return value.value<Money>().toDisplayString(format.decimals);
        const double d = numericValue(value, &numeric);
        return numeric ? formatNumber(d, format.decimals) : generalText(value);
    }
    case ValueFormat::Money: {
        if (isMoney(value))
            return value.value<Money>().toCurrencyString();
        if (value.typeId() == QMetaType::QString) {
            if (auto m = Money::parse(value.toString()))
                return m->toCurrencyString();
            // Text that is not an amount is printed unchanged, so a remark in a money column
            // survives.
            return value.toString();
        }
        const double d = numericValue(value, &numeric);
        return numeric ? Money::fromDouble(d).toCurrencyString() : generalText(value);
    }
    case ValueFormat::Date:
    case ValueFormat::Time:
    case ValueFormat::DateTime: {
        const QDateTime dt = toDateTime(value);
        if (!dt.isValid())
            return generalText(value);
        if (format.kind == ValueFormat::Date)
            return dt.toString(QStringLiteral("dd.MM.yyyy"));
        if (format.kind == ValueFormat::Time)
            return dt.toString(QStringLiteral("HH:mm"));
        return dt.toString(QStringLiteral("dd.MM.yyyy HH:mm"));
    }
    case ValueFormat::Custom: {
        static const QLocale pl(QLocale::Polish, QLocale::Poland);
        // Text is deliberately kept from being read as a date, so a custom pattern reformats only
        // real date and time values. For numbers toDateTime returns an invalid result, and the
        // pattern is then taken as a number pattern.
        const QDateTime dt = (value.typeId() == QMetaType::QString) ? QDateTime() : toDateTime(value);
        if (dt.isValid()) {
            // Times and dates are formatted from the value itself, so the placeholder day that
            // toDateTime adds to a time cannot reach the output.
            if (value.typeId() == QMetaType::QTime)
                return pl.toString(value.toTime(), format.pattern);
            if (value.typeId() == QMetaType::QDate)
                return pl.toString(value.toDate(), format.pattern);
            return pl.toString(dt, format.pattern);
        }
        const double d = numericValue(value, &numeric);
        if (numeric)
            return formatNumberPattern(d, format.pattern);
        return generalText(value);
    }
    }
    return generalText(value);
}

} // namespace report
