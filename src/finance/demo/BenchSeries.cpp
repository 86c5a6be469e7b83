/*
 * Turns a typed list of sizes into an ordered series and condenses the ratios of such a series to
 * one figure.
 */
#include "BenchSeries.h"

#include <algorithm>

namespace BenchSeries {

std::optional<QList<int>> parseSizes(const QString &text)
{
    QList<int> sizes;
    for (const QString &part : text.split(QLatin1Char(','))) {
        bool ok = false;
        const int n = part.trimmed().toInt(&ok);
        // An empty part fails too, so "300,,1000" is refused whole.
        if (!ok || n < 1)
            return std::nullopt;
        sizes.append(n);
    }
    std::sort(sizes.begin(), sizes.end());
    // unique drops only neighbouring duplicates, hence the sort first: 1000,300,300 becomes
    // 300,1000.
    sizes.erase(std::unique(sizes.begin(), sizes.end()), sizes.end());
    return sizes;
}

double growth(const QList<double> &ratios)
{
    if (ratios.size() < 2 || ratios.first() <= 0)
        return 0;
    return ratios.last() / ratios.first();
}

QString growthLine(const QList<double> &ratios)
{
    return QStringLiteral("growth ") + QString::number(growth(ratios), 'f', 2);
}

} // namespace BenchSeries
