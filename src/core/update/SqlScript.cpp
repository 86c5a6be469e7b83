/*
 * Cuts an SQL script into single statements and classifies them for the code that runs them.
 * split() walks the text once, copying quoted text and comments whole so that a terminator inside
 * them does not count, and obeys SET TERM along the way. Statements keep their comments, so
 * isDdl() and isCommit() look at the first words left after the comments are removed.
 */
#include "SqlScript.h"

#include <QRegularExpression>

namespace {

// True when `what` is written at pos.
bool startsAt(const QString &s, int pos, const QString &what)
{
    return s.mid(pos, what.size()) == what;
}

QString firstWords(const QString &statement, int count)
{
    static const QRegularExpression comments(QStringLiteral("--[^\\n]*|/\\*.*?\\*/"),
                                             QRegularExpression::DotMatchesEverythingOption);
    QString s = statement;
    s.remove(comments);
    const QStringList words = s.simplified().toUpper().split(QLatin1Char(' '), Qt::SkipEmptyParts);
    return words.mid(0, count).join(QLatin1Char(' '));
}

} // namespace

QList<SqlScript::Statement> SqlScript::split(const QString &script)
{
    QList<Statement> out;
    QString term = QStringLiteral(";");
    QString current;
    int line = 1;
    int startLine = 0;
    const int n = int(script.size());
    int i = 0;

    // Ends the current chunk, which is either stored, dropped as empty or comment-only, or used to
    // change the terminator. After "SET TERM ^ ;" the chunk is "SET TERM ^" and term becomes "^";
    // "SET TERM ; ^" later turns it back.
    auto flush = [&]() {
        const QString text = current.trimmed();
        current.clear();
        if (text.isEmpty())
            return;
        static const QRegularExpression setTerm(QStringLiteral("^SET\\s+TERM\\s+(\\S+)\\s*$"),
                                                QRegularExpression::CaseInsensitiveOption);
        // A comment-only chunk is not a statement.
        QString bare = text;
        static const QRegularExpression comments(QStringLiteral("--[^\\n]*|/\\*.*?\\*/"),
                                                 QRegularExpression::DotMatchesEverythingOption);
        bare.remove(comments);
        bare = bare.trimmed();
        if (bare.isEmpty())
            return;
        const auto m = setTerm.match(bare);
        if (m.hasMatch()) {
            term = m.captured(1);
            return;
        }
        out.append({text, startLine});
    };

    while (i < n) {
        const QChar c = script[i];
        // Records where the chunk's first visible character stands. A leading comment counts, so
        // the reported line can be the comment's.
        if (current.trimmed().isEmpty() && !c.isSpace())
            startLine = line;
        if (c == QLatin1Char('\n'))
            ++line;
        if (c == QLatin1Char('\'') || c == QLatin1Char('"')) {
            int j = i + 1;
            while (j < n) {
                if (script[j] == QLatin1Char('\n'))
                    ++line;
                if (script[j] == c) {
                    // A doubled quote is an escaped one: in 'it''s' the scan jumps over the pair
                    // and ends at the last quote.
                    if (j + 1 < n && script[j + 1] == c) {
                        j += 2;
                        continue;
                    }
                    break;
                }
                ++j;
            }
            current += script.mid(i, j - i + 1);
            i = j + 1;
            continue;
        }
        if (c == QLatin1Char('-') && i + 1 < n && script[i + 1] == QLatin1Char('-')) {
            int j = int(script.indexOf(QLatin1Char('\n'), i));
            if (j < 0)
                j = n;
            current += script.mid(i, j - i);
            i = j;
            continue;
        }
        if (c == QLatin1Char('/') && i + 1 < n && script[i + 1] == QLatin1Char('*')) {
            int j = int(script.indexOf(QLatin1String("*/"), i + 2));
            // An unclosed comment runs to the end of the script.
            j = j < 0 ? n : j + 2;
            line += int(script.mid(i, j - i).count(QLatin1Char('\n')));
            current += script.mid(i, j - i);
            i = j;
            continue;
        }
        if (startsAt(script, i, term)) {
            // Skip the terminator that ended the statement: a SET TERM changes `term` in flush().
            i += int(term.size());
            flush();
            continue;
        }
        // "SET TERM ^ ;" is itself ended by the old terminator, which the check above handles;
        // a SET TERM written with the new terminator (as some tools emit) is handled too.
        current += c;
        ++i;
    }
    // The last statement may lack a terminator.
    flush();
    return out;
}

bool SqlScript::isDdl(const QString &statement)
{
    // Two words are needed for EXECUTE BLOCK; the other kinds show in the first.
    const QString w = firstWords(statement, 2);
    return w.startsWith(QLatin1String("CREATE")) || w.startsWith(QLatin1String("ALTER"))
        || w.startsWith(QLatin1String("RECREATE")) || w.startsWith(QLatin1String("DROP"))
        || w.startsWith(QLatin1String("COMMENT")) || w.startsWith(QLatin1String("GRANT"))
        || w.startsWith(QLatin1String("REVOKE")) || w.startsWith(QLatin1String("DECLARE"))
        || w == QLatin1String("EXECUTE BLOCK");
}

bool SqlScript::isCommit(const QString &statement)
{
    // Three words are taken so that a longer form such as COMMIT WORK RETAIN does not pass for a
    // plain commit.
    const QString w = firstWords(statement, 3);
    return w == QLatin1String("COMMIT") || w == QLatin1String("COMMIT WORK");
}
