#pragma once

#include "reports/engine/PreparedReport.h"

// A laid-out report made without a template: a title, a header row and numbered rows
// ("Pozycja 1" …, 30 to an A4 page) with amounts, and "Strona n z m" in each page's footer.
// For the window gallery when no real report is at hand.
report::PreparedReport sampleReport(int rows = 42,
                                    const QString &title = QStringLiteral("Przykładowy raport"));
