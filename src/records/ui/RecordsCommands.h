#pragma once

#include <QList>

class FacilitySession;
class QWidget;

// Puts the records windows into the main window: the children, groups, teachers and rooms lists
// (each after its browsing right).
void registerRecordsWindows();

// The records windows for the window gallery, on the session's facility with its demo data. The
// caller owns them.
QList<QWidget *> recordsGalleryWindows(FacilitySession &session, QWidget *parent = nullptr);
