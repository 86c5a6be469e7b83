#pragma once

#include "core/db/RecordErrors.h"

#include <QList>
#include <QString>
#include <optional>

namespace fdb {
class Field;
}

// The codes of fee types and activities: one vocabulary for the fee type record, the fee windows
// and the calculation. A code is read from the database only through the decoders below, which
// refuse a code they do not know, and written back as its number (kod()).

// TYPYOPLAT.RODZAJOPLATY: a meal is charged as a meal entry, every other kind as a fee entry.
enum class RodzajOplaty {
    Oplata = 0,
    Posilek = 1,
    Zwrot = 2
};

// TYPYOPLAT.SPOSOBNALICZANIA.
enum class SposobNaliczania {
    Miesieczny = 0,
    Dzienny = 1,
    Godzinowy = 2
};

// TYPYOPLAT.SPOSOBZWROTU.
enum class SposobZwrotu {
    Brak = 0,
    ProporcjonalnieZaNieobecnosc = 1, // each absent day: the percentage of the day's share
    StawkaZaNieobecnosc = 2, // each absent day: the fixed daily refund
    ProporcjonalnieZaOznaczone = 3, // each day marked for refund: the percentage of the share
    StawkaZaOznaczone = 4, // each day marked for refund: the fixed daily refund
    Godzinowy = 5, // planned against recorded paid hours, refund or surcharge
};

// ZAJECIADODATKOWE.SPOSOBNALICZANIA.
enum class SposobNaliczaniaZajec {
    Miesiecznie = 0,
    ZaZajecia = 1
};

// A code in the database that the program does not know: the month is not calculated, the type
// is not shown. A refusal like a repository's, so a window shows its text.
class NieznanyKodError : public RecordError
{
public:
    using RecordError::RecordError;
};

namespace KodyOplat {

// A code column's value as the decoders take it: none for null.
std::optional<int> wartosc(const fdb::Field &kolumna);

// `kod` is the column's value (none: null); `czego` names the row for the refusal, e.g.
// «typ opłaty "Czesne" (3)». A null code reads as the first code of its list (0), as the
// calculation has always taken it; an unknown code throws NieznanyKodError.
RodzajOplaty rodzajOplaty(std::optional<int> kod, const QString &czego);
SposobNaliczania sposobNaliczania(std::optional<int> kod, const QString &czego);
SposobZwrotu sposobZwrotu(std::optional<int> kod, const QString &czego);
SposobNaliczaniaZajec sposobNaliczaniaZajec(std::optional<int> kod, const QString &czego);

// A 0/1 column: none for null; any other value throws NieznanyKodError naming `kolumna`.
std::optional<bool> flaga(std::optional<int> kod, const QString &kolumna, const QString &czego);

// The number a code is stored as.
template<typename Kod>
constexpr int kod(Kod k)
{
    return static_cast<int>(k);
}

// Every code of a list, in the order of its numbers (the order the windows' lists show them).
QList<RodzajOplaty> wszystkieRodzaje();
QList<SposobNaliczania> wszystkieSposobyNaliczania();
QList<SposobZwrotu> wszystkieSposobyZwrotu();

// How the refusals name a fee type and an activity.
QString typOplaty(const QString &nazwa, int id);
QString zajecia(const QString &nazwa, int id);

} // namespace KodyOplat
