#pragma once

#include <QList>

class FacilitySession;
class QWidget;

// Puts the report windows into the program: after each login "Raport wykonywanych czynności" is
// entered in the windows manager under IWindowRaportWykonywanychCzynnosci for the new session
// (enterReportWindows), and the main window's "actRaportAktywnosci" (right
// ur_Raporty_AktywnoscOperatorow, checked by the main window) opens it modally from there.
void registerReportWindows();
// Enters the report windows in the windows manager; the windows made there work on `session`,
// which must outlive them (the main window's session does until the next login enters it anew).
void enterReportWindows(FacilitySession &session);

// The report windows for the window gallery, built without user input: the preview showing the
// activity report of the session's facility (a sample report when that has no page), the activity
// report window and the template editor on its template. The caller owns them.
QList<QWidget *> reportGalleryWindows(FacilitySession &session, QWidget *parent = nullptr);
