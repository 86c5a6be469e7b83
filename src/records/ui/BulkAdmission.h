#pragma once

#include <QList>

class FacilitySession;
class QWidget;

// "Przyjmij dzieci na kolejny okres": the bulk admission of the children listed (keys in the
// list's order), from the children list. Checks the rights, shows
// T_frmZbioroweDodawanieUczestnictwaWGrupie and, after OK, writes the rows through the job runner
// with progress and abort. Returns true when anything was written (the list reloads).
bool przyjmijDzieciNaKolejnyOkres(QWidget *parent, FacilitySession &session, const QList<int> &children);
