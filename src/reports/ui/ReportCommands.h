#pragma once

#include <QList>

class QWidget;

// Puts the report windows into the program: "Raport wykonywanych czynności" is entered in the
// windows manager under IWindowRaportWykonywanychCzynnosci, and the main window's
// "actRaportAktywnosci" (right ur_Raporty_AktywnoscOperatorow, checked by the main window)
// opens it modally.
void registerReportWindows();

// The report windows for the window gallery, built without user input: the preview showing the
// activity report of the current facility (a sample report when that has no page), the activity
// report window and the template editor on its template. The caller owns them.
QList<QWidget *> reportGalleryWindows(QWidget *parent = nullptr);
