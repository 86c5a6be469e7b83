/*
 * Builds a parenthesised OR condition on one column from a comma-separated list, writing each
 * value back from its parsed integer.
 */
#include "WarunekListy.h"

#include <QStringList>

QString WarunekListy(const QString &aList, const QString &aColumn)
{
    QStringList values;
    for (const QString &part : aList.split(QLatin1Char(','), Qt::SkipEmptyParts)) {
        bool ok = false;
        const qint64 v = part.trimmed().toLongLong(&ok);
        if (ok)
            values << QString::number(v);
    }
    // A list such as "a,b" ends here too, since neither part parses.
    if (values.isEmpty())
        return QLatin1Char('(') + aColumn + QStringLiteral("=0)");
    return QLatin1Char('(') + aColumn + QLatin1Char('=')
        + values.join(QStringLiteral(" OR ") + aColumn + QLatin1Char('=')) + QStringLiteral(") ");
}
