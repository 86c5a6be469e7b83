#pragma once

#include <QString>
#include <QStringList>

// Splits an SQL script into statements the way an interactive SQL tool reads it:
// ";" ends a statement, "SET TERM x ;" changes the terminator for procedure bodies,
// and terminators inside strings, quoted names and comments do not count.
class SqlScript
{
public:
    struct Statement
    {
        QString text;
        int line = 0; // 1-based line where it starts
    };

    static QList<Statement> split(const QString &script);
    // True when a statement changes the structure and must be committed before the next one uses it.
    static bool isDdl(const QString &statement);
    // True for COMMIT / COMMIT WORK, which the runner turns into a commit of its own transaction.
    static bool isCommit(const QString &statement);
};
