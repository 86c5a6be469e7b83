#pragma once

#include "TKontekstPrzeliczenia.h"
#include "TPozycjaFinansowa.h"

// The charge of one activity enrolment in the calculated month C, described as month
// `opisywany` (C when paid in advance, P in arrears); due on the activity's payment day of C.
// A rate per activity date is multiplied by the activity's dates in C.
class NaliczenieZajec
{
public:
    static TPozycjaFinansowa nalicz(const TKontekstPrzeliczenia &k, const TDzieckoDane &dziecko,
                                    const TPrzydzialDane &zapis, const TZajeciaDane &zajecia,
                                    const TMiesiac &opisywany);
};
