#pragma once

#include <QString>

// Operation types of the finance ledger (FINANSE.TYPOPERACJI).
namespace TypOperacji {

inline constexpr int WplataOdOpiekuna = 1;
inline constexpr int ZajeciaDodatkowe = 2;
inline constexpr int ZajeciaDodatkoweZwrot = 3;
inline constexpr int Oplata = 4;
inline constexpr int OplataZwrot = 5; // also the surcharge of an hourly fee
inline constexpr int Przeniesienie = 6; // carry-over of the previous month's balance
inline constexpr int Posilek = 7;
inline constexpr int PosilekZwrot = 8; // written by nothing, deleted like a generated entry
inline constexpr int RozliczenieZaliczki = 9;
inline constexpr int ZwrotSrodkowOpiekunowi = 10;

// The name every window shows for a code; empty for an unknown code.
QString nazwa(int typ);

} // namespace TypOperacji
