#pragma once

#include <QList>
#include <QString>
#include <optional>

// The facility sizes one fedmir-bench run measures, and the line that compares them.
namespace BenchSeries {

// "300" or a comma-separated list "300,1000,3000": every size a whole number of at least 1.
// Returns the sizes smallest first, each once; nothing when the text is not such a list.
std::optional<QList<int>> parseSizes(const QString &text);

// The largest size's ratio divided by the smallest size's (the ratios in size order, smallest
// first); 0 when the smallest ratio is not above 0 or there are fewer than two.
double growth(const QList<double> &ratios);

// "growth <value>", two decimals, the last line of a run over several sizes.
QString growthLine(const QList<double> &ratios);

} // namespace BenchSeries
