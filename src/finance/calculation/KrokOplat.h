#pragma once

#include "TKontekstPrzeliczenia.h"

class TZapisFinansow;

// The fee step of one guardian (after TZapisFinansow::usunWygenerowane): for every active
// child it writes, in this order, the charges of fees paid in advance (for C), the charges
// of fees paid in arrears (for P), the refunds settled in arrears (over P) and the refunds
// settled in advance (over C).
class KrokOplat
{
public:
    static void wykonaj(const TKontekstPrzeliczenia &k, TZapisFinansow &zapis, int idOpiekuna);
};
