#pragma once

#include "CalculationContext.h"

class LedgerWriter;

// The activities step of one guardian (after LedgerWriter::usunWygenerowane, which removes
// the activity entries of C, locked ones too): for every active child it writes the charges of activities
// paid in advance (for C), those paid in arrears (for P) and the refunds of every enrolment covering P.
class KrokZajec
{
public:
    static void wykonaj(const CalculationContext &k, LedgerWriter &zapis, int idOpiekuna);
};
