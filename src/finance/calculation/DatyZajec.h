#pragma once

class TDaneMiesiaca;
class TMiesiac;
struct TZajeciaDane;

// The dates an activity is held in a month: for every weekly term each occurrence of its weekday,
// leaving out public holidays unless the activity is held on them. Two terms on the same
// weekday count that weekday twice.
class DatyZajec
{
public:
    static int liczba(const TDaneMiesiaca &dane, const TZajeciaDane &zajecia, const TMiesiac &miesiac);
};
