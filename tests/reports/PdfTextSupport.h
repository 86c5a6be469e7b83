#pragma once

// The text of a PDF as a reader sees it (poppler's pdftotext), so tests check what is printed
// rather than how the engine laid it out.

#include "EngineFixture.h"

#include <QString>

namespace PdfTextSupport {

// Whitespace runs become one space, so a test may look for "Strona 1 z 2" whatever the layout.
inline QString simplifiedText(const QString &pdfPath)
{
    return EngineFixture::pdfToText(pdfPath).simplified();
}

// Pages as pdftotext splits them (form feeds); -1 when the file could not be read.
inline int pageCount(const QString &pdfPath)
{
    const QString text = EngineFixture::pdfToText(pdfPath);
    return text.isEmpty() ? -1 : int(text.count(QLatin1Char('\f')));
}

} // namespace PdfTextSupport
