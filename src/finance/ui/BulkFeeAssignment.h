#pragma once

class FacilitySession;
class QWidget;

// "Dodaj wybraną opłatę dziecku lub całej grupie": the fee window with the type fixed and "Całej
// grupie" proposed; after OK the fees are written through the job runner with progress and
// abort, and the children who already had the type in the period are named in one message (none
// when nobody was skipped and the run went to its end).
// Returns the number of fees added.
int dodajOplateDzieckuLubGrupie(QWidget *parent, FacilitySession &session, int idTypuOplaty);
