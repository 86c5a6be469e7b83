#pragma once

#include <QString>
#include <optional>
#include <stdexcept>

// The codes of fee types and activities the calculation acts on. They are read from the
// database only through the decoders in KodyOplat, which refuse a code they do not know.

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

// A code in the database that the calculation does not know; the month is not calculated.
class NieznanyKodError : public std::runtime_error
{
public:
    explicit NieznanyKodError(const QString &message)
        : std::runtime_error(message.toStdString()), m_message(message)
    { }
    const QString &message() const { return m_message; }

private:
    QString m_message;
};

namespace KodyOplat {

// `kod` is the column's value (none: null); `czego` names the row for the refusal, e.g.
// «typ opłaty "Czesne" (3)». A null code reads as the first code of its list (0), as the
// calculation has always taken it; an unknown code throws NieznanyKodError.
RodzajOplaty rodzajOplaty(std::optional<int> kod, const QString &czego);
SposobNaliczania sposobNaliczania(std::optional<int> kod, const QString &czego);
SposobZwrotu sposobZwrotu(std::optional<int> kod, const QString &czego);
SposobNaliczaniaZajec sposobNaliczaniaZajec(std::optional<int> kod, const QString &czego);

// A 0/1 column: none for null; any other value throws NieznanyKodError naming `kolumna`.
std::optional<bool> flaga(std::optional<int> kod, const QString &kolumna, const QString &czego);

// How the refusals name a fee type and an activity.
QString typOplaty(const QString &nazwa, int id);
QString zajecia(const QString &nazwa, int id);

} // namespace KodyOplat
