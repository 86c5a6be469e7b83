#pragma once

#include "reports/engine/PreparedReport.h"

#include <QString>

class QPrinter;

namespace preview {

// Sets the printer up for the report: document name, the first page's paper and orientation,
// the page range 1..n, the whole sheet as the painting area (the pages carry their margins).
void setUpPrinter(QPrinter &printer, const report::PreparedReport &report);

// Paints the pages the printer's range asks for (all when no range is chosen), each on paper of
// its own size. False with a Polish *error when the printer could not be opened or no page falls
// in the range.
bool printReport(QPrinter &printer, const report::PreparedReport &report, QString *error);

// A name for a file holding the report: its title without characters a file name cannot hold,
// "raport" when nothing is left.
QString reportFileBaseName(const report::PreparedReport &report);

} // namespace preview
