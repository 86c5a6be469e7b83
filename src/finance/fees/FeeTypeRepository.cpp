/*
 * Loads, validates and saves fee types and their categories through queries run in the caller's
 * transaction, and supplies the Polish texts and compatibility rules for them. Reads of a type
 * share one column list and one row reader, which decodes the stored codes through KodyOplat.
 * Saving a type runs the FeeTypes rules first and touches the database only when they pass. A type
 * is deleted by a mark and a category by a real DELETE, after a search for what still refers to
 * it. No method here commits; that stays with the owner of the transaction.
 */
#include "FeeTypeRepository.h"

#include "core/db/Query.h"
#include "core/db/RecordErrors.h"
#include "core/db/Transaction.h"

namespace {

// Joins the lines of the multi-line texts below. brakujaceKategorie also ends each of its texts
// with it, and save trims the last one off before it throws.
const QString NowaLinia = QStringLiteral("\r\n");

// Keeps "no default given" apart from a default of zero: a null column gives an empty optional, a
// stored 0 gives Money of 0.
std::optional<Money> kwota(const fdb::Field &f)
{
    if (f.isNull())
        return std::nullopt;
    return f.asMoney();
}

// The reverse of kwota, so an empty optional comes back empty after a save and a load.
void ustawKwote(fdb::Param p, const std::optional<Money> &k)
{
    if (k)
        p.setMoney(*k);
    else
        p.setNull();
}

// In the records a key of 0 means that nothing is chosen, and it is stored as NULL. Written as 0
// it would be a value for the account join and the category searches to compare with, not an
// absent one.
void ustawKlucz(fdb::Param p, int klucz)
{
    if (klucz > 0)
        p.setInt(klucz);
    else
        p.setNull();
}

// Shared by every SELECT of a type, including the FROM part, so that a caller adds only its WHERE;
// the space at the end separates the two. readType looks columns up by name, so a column it reads
// must be listed here. The LEFT JOIN keeps types without an account of their own, whose NRKONTA is
// then null.
const QString KolumnyTypu = QStringLiteral(
    "T.IDTYPUOPLATY, T.SYMBOLTYPUOPLATY, T.NAZWATYPUOPLATY, T.NAZWAZWROTU, T.RODZAJOPLATY, T.DZIENPLATNOSCI, "
    "T.PLATNEZGORY, T.SPOSOBNALICZANIA, T.SPOSOBZWROTU, T.ZWROTPLATNYZGORY, T.DOMYSLNAKWOTAOPLATY, "
    "T.DOMYSLNAKWOTAZWROTU, T.DOMYSLNYPROCENTZWROTU, T.OPLATADOMYSLNA, T.KOMENTARZ, T.IDKATEGORII, "
    "T.IDKATEGORIIZWROTU, T.IDRACHUNKUBANKOWEGO, T.USUNIETY, R.NRKONTA "
    "FROM TYPYOPLAT T LEFT JOIN RACHUNKI_FIRMOWE R ON T.IDRACHUNKUBANKOWEGO = R.IDRACHUNKU ");

// Turns the current row into a record without moving the query, so the caller checks eof() first.
// A code outside its enumeration throws NieznanyKodError, which ends the whole read: list and
// choice then return nothing rather than leave out the one row.
FeeTypeRecord readType(const fdb::Query &q)
{
    FeeTypeRecord t;
    t.idTypuOplaty = q.field(QStringLiteral("IDTYPUOPLATY")).asInt();
    t.symbol = q.field(QStringLiteral("SYMBOLTYPUOPLATY")).asString();
    t.nazwa = q.field(QStringLiteral("NAZWATYPUOPLATY")).asString();
    t.nazwaZwrotu = q.field(QStringLiteral("NAZWAZWROTU")).asString();
    // Describes the row in the error text of the three decoders below, so the key and the name
    // have to be read before this point.
    const QString czego = KodyOplat::typOplaty(t.nazwa, t.idTypuOplaty);
    // A null code is decoded as 0, here and for the two methods below; any other value must belong
    // to the enumeration.
    t.rodzaj = KodyOplat::rodzajOplaty(KodyOplat::wartosc(q.field(QStringLiteral("RODZAJOPLATY"))), czego);
    t.dzienPlatnosci = q.field(QStringLiteral("DZIENPLATNOSCI")).asInt();
    t.platneZGory = q.field(QStringLiteral("PLATNEZGORY")).asBool();
    t.sposobNaliczania = KodyOplat::sposobNaliczania(
        KodyOplat::wartosc(q.field(QStringLiteral("SPOSOBNALICZANIA"))), czego);
    t.sposobZwrotu = KodyOplat::sposobZwrotu(KodyOplat::wartosc(q.field(QStringLiteral("SPOSOBZWROTU"))),
                                             czego);
    t.zwrotPlatnyZGory = q.field(QStringLiteral("ZWROTPLATNYZGORY")).asBool();
    t.domyslnaKwotaOplaty = kwota(q.field(QStringLiteral("DOMYSLNAKWOTAOPLATY")));
    t.domyslnaKwotaZwrotu = kwota(q.field(QStringLiteral("DOMYSLNAKWOTAZWROTU")));
    // The percentage is carried in a Money as well, with 100 zł standing for 100 %, as nowy sets
    // it.
    t.domyslnyProcentZwrotu = kwota(q.field(QStringLiteral("DOMYSLNYPROCENTZWROTU")));
    t.oplataDomyslna = q.field(QStringLiteral("OPLATADOMYSLNA")).asBool();
    t.komentarz = q.field(QStringLiteral("KOMENTARZ")).asString();
    t.idKategorii = q.field(QStringLiteral("IDKATEGORII")).asInt();
    t.idKategoriiZwrotu = q.field(QStringLiteral("IDKATEGORIIZWROTU")).asInt();
    t.idRachunku = q.field(QStringLiteral("IDRACHUNKUBANKOWEGO")).asInt();
    t.usuniety = q.field(QStringLiteral("USUNIETY")).asBool();
    t.nrKonta = q.field(QStringLiteral("NRKONTA")).asString();
    return t;
}

} // namespace

// Sets only what depends on the kind or differs from the member defaults in the header. The key
// stays 0, which makes save insert the record, and the categories stay unchosen, so an ordinary
// fee or a meal is refused by save until a fee category is picked.
FeeTypeRecord FeeTypeRecord::nowy(RodzajOplaty rodzaj)
{
    FeeTypeRecord t;
    t.rodzaj = rodzaj;
    // Both results are among the methods sposobyNaliczania offers for the kind.
    t.sposobNaliczania = rodzaj == RodzajOplaty::Posilek ? SposobNaliczania::Dzienny
                                                         : SposobNaliczania::Miesieczny;
    t.domyslnyProcentZwrotu = Money::fromZlote(100);
    return t;
}

namespace FeeTypes {

// The switch has no default branch, so a compiler that checks enumerations can point out a kind
// added later. A value outside the enumeration gives an empty text.
QString nazwaRodzaju(RodzajOplaty rodzaj)
{
    switch (rodzaj) {
    case RodzajOplaty::Oplata:
        return QStringLiteral("opłata");
    case RodzajOplaty::Posilek:
        return QStringLiteral("posiłek");
    case RodzajOplaty::Zwrot:
        return QStringLiteral("zwrot");
    }
    return {};
}

// Unlike nazwaRodzaju this never returns an empty text: the ordinary fee leaves the switch and
// shares the final return with a value outside the enumeration.
QString opisRodzaju(RodzajOplaty rodzaj)
{
    switch (rodzaj) {
    case RodzajOplaty::Oplata:
        break;
    case RodzajOplaty::Posilek:
        return QStringLiteral("Posiłek");
    case RodzajOplaty::Zwrot:
        return QStringLiteral("Zwrot");
    }
    return QStringLiteral("Zwykła opłata");
}

QString nazwaNaliczania(SposobNaliczania sposob)
{
    switch (sposob) {
    case SposobNaliczania::Miesieczny:
        return QStringLiteral("Miesięczny");
    case SposobNaliczania::Dzienny:
        return QStringLiteral("Dzienny");
    case SposobNaliczania::Godzinowy:
        return QStringLiteral("Godzinowy");
    }
    return {};
}

// These names are also quoted by bladZgodnosci when it lists the permitted methods, so a change of
// wording here changes that message too.
QString nazwaZwrotu(SposobZwrotu sposob)
{
    switch (sposob) {
    case SposobZwrotu::Brak:
        return QStringLiteral("Brak zwrotów");
    case SposobZwrotu::ProporcjonalnieZaNieobecnosc:
        return QStringLiteral(
            "Zwrot za każdy dzień nieobecności proporcjonalnie do naliczonej opłaty miesięcznej/dziennej");
    case SposobZwrotu::StawkaZaNieobecnosc:
        return QStringLiteral("Zwrot za każdy dzień nieobecności w/g stałej stawki dziennej");
    case SposobZwrotu::ProporcjonalnieZaOznaczone:
        return QStringLiteral(
            "Zwrot niezależny od nieobecności proporcjonalnie do naliczonej opłaty miesięcznej/dziennej");
    case SposobZwrotu::StawkaZaOznaczone:
        return QStringLiteral("Zwrot niezależny od nieobecności w/g stałej stawki dziennej");
    case SposobZwrotu::Godzinowy:
        return QStringLiteral(
            "Zwrot/dopłata za każdą godzinę ponad ilość godzin planowanych, według dziennika obecności");
    }
    return {};
}

// Text for the operator only; nothing is calculated from it. The hourly explanation is the one
// made of several lines, joined with NowaLinia.
QString objasnienieNaliczania(SposobNaliczania sposob)
{
    switch (sposob) {
    case SposobNaliczania::Miesieczny:
        return QStringLiteral("Opłata naliczana za cały miesiąc, w jednej, stałej kwocie.");
    case SposobNaliczania::Dzienny:
        return QStringLiteral("Opłata naliczana jest za każdy dzień pobytu dziecka w placówce.");
    case SposobNaliczania::Godzinowy:
        return QStringList{
            QStringLiteral("Opłata naliczana jest za każdą godzinę pobytu dziecka w placówce."),
            QStringLiteral(
                "Dla tego typu opłaty istnieje możliwość podania zakresu godzin, za które opłata nie jest "
                "pobierana."),
            QStringLiteral(
                "Zakres godzin darmowych ustala się dla każdego dziecka indywidualnie. Domyślnie darmowe "
                "godziny są takie jak ustalono w konfiguracji jako typowe dla całej placówki."),
            QStringLiteral(
                "Jeśli opłata godzinowa jest liczona \"z góry\", to naliczana jest według planowych godzin "
                "zajęć grupy, a następnie w miesiącu kolejnym, jako dopłatę/zwrot można rozliczyć godziny "
                "nadpłacone/niedopłacone na podstawie rzeczywistych godzin pobytu dziecka (dziennik). Jeśli "
                "opłata godzinowa jest liczona \"z dołu\", to kwota opłaty naliczana jest na podstawie "
                "dziennika obecności i nie ma możliwości zwrotów.")}
            .join(NowaLinia);
    }
    return {};
}

// Collects the lines of the chosen method and joins them at the end, so a value outside the
// enumeration gives an empty text. The amounts in the texts are fixed examples: 100 zł over 20
// days is 5 zł a day, and 90 % of that is 4,50 zł.
QString objasnienieZwrotu(SposobZwrotu sposob)
{
    // Common closing line of the two methods in which the operator marks the refunded days in the
    // register; the other cases leave it out.
    const QString trzeciaLinia = QStringLiteral(
        "Taki sposób zwrotu przydatny jest na przykład w sytuacji, gdy zwrot następuje tylko w przypadku "
        "\"zaplanowanej nieobecności\", na przykład zwrot za posiłek nie następuje gdy dziecko po prostu nie "
        "pojawi się w przedszkolu i nie ma możliwości odwołania posiłku dla niego, ale może nastąpić, gdy "
        "opiekun zgłosi nieobecność dziecka wcześniej.");
    QStringList linie;
    switch (sposob) {
    case SposobZwrotu::Brak:
        linie << QStringLiteral("Za tę opłatę nie ma zwrotów.");
        break;
    case SposobZwrotu::ProporcjonalnieZaNieobecnosc:
        linie
            << QStringLiteral("Kwota zwrotu liczona jest w następujący sposób:")
            << QStringLiteral(
                   "1. Na podstawie wysokości opłaty obliczana jest rzeczywista kwota, jaką opiekun zapłacił "
                   "za "
                   "jeden dzień. Przykład: Gdy opłata wynosi 100zł/m-c i w miesiącu przedszkole pracowało 20 "
                   "dni, to za jeden dzień opiekun zapłacił 5zł")
            << QStringLiteral("2. Pobierana jest informacja o tym, jaki % opłaty należy zwrócić. Domyślnie "
                              "jest to 100%, "
                              "jednak można ustalić zwrot na przykład na poziomie 90%")
            << QStringLiteral(
                   "3. Jeśli dziecko było nieobecne tego dnia, to należy mu się zwrot w wysokości 5zł*90%, "
                   "czyli 4,50zł");
        break;
    case SposobZwrotu::StawkaZaNieobecnosc:
        linie << QStringLiteral(
            "Gdy dziecko było nieobecne danego dnia, opiekunowi naliczany jest zwrot w wysokości stałej, "
            "podanej kwoty, niezależnie od tego, jaką kwotę opłaty zapłacił.")
              << QStringLiteral(
                     "Taki sposób zwrotu przydatny jest szczególnie w sytuacji, gdy w jednej opłacie łączone "
                     "jest "
                     "kilka opłat, na przykład fedmir razem z kosztem wyżywienia. Opłata za fedmir wraz z "
                     "wyżywieniem wynosi na przykład 500 zł miesięcznie, ale w przypadku nieobecności "
                     "dziecka "
                     "zwracany jest tylko koszt wyżywienia, na przykład 12 zł dziennie.");
        break;
    case SposobZwrotu::ProporcjonalnieZaOznaczone:
        linie << QStringLiteral(
            "Kwota zwrotu liczona jest identycznie jak w przypadku \"Zwrot za każdy dzień nieobecności "
            "proporcjonalnie do naliczonej opłaty miesięcznej/dziennej\"")
              << QStringLiteral("Różnica polega na tym, że decyzja o tym, czy zwrot ma nastąpić czy nie, nie "
                                "zależy od tego "
                                "czy dziecko było obecne bądź nie, ale operator musi zaznaczyć w dzienniku, "
                                "że zwrot za ten "
                                "dzień ma zostać naliczony.")
              << trzeciaLinia;
        break;
    case SposobZwrotu::StawkaZaOznaczone:
        linie
            << QStringLiteral(
                   "Opiekunowi naliczany jest zwrot w wysokości stałej, podanej kwoty, niezależnie od tego, "
                   "jaką kwotę opłaty zapłacił. ")
            << QStringLiteral(
                   "Decyzja o tym, czy zwrot ma nastąpić czy nie, nie zależy od tego czy dziecko było obecne "
                   "bądź nie, ale operator musi zaznaczyć w dzienniku, że zwrot za ten dzień ma zostać "
                   "naliczony.")
            << trzeciaLinia;
        break;
    case SposobZwrotu::Godzinowy:
        linie << QStringLiteral(
            "Taki sposób zwrotu/dopłaty możliwy jest tylko dla opłat godzinowych naliczanych \"z góry\". "
            "Kwota zwrotu liczona jest w następujący sposób:")
              << QStringLiteral(
                     "1. Na podstawie planowanej liczby godzin pracy grupy, z uwzględnieniem ewentualnych "
                     "godzin "
                     "bezpłatnych, obliczana jest rzeczywista kwota, jaką opiekun zapłacił za ten dzień. "
                     "Przyjmijmy, że 2zł.")
              << QStringLiteral("2. Na podstawie dziennika obecności obliczana jest kwota, jaką powinien był "
                                "zapłacić (na "
                                "przykład odbierał dziecko wcześniej lub zostawiał dłużej).")
              << QStringLiteral(
                     "3. Jeśli opiekun zapłacił zbyt mało (powiedzmy, że tego dnia dziecko zostało dłużej, i "
                     "opiekun powinien zapłacić 2.50zł), kwota do dopłaty (50gr) naliczana jest w całości.")
              << QStringLiteral(
                     "4. Jeśli opiekun nadpłacił (powiedzmy, że tego dnia dziecko odebrano wcześniej, i "
                     "opiekun "
                     "powinien zapłacić 1.50zł), pobierana jest informacja o tym, jaki % opłaty należy "
                     "zwrócić. "
                     "Domyślnie jest to 100%, jednak można ustalić zwrot na przykład na poziomie 90%. Kwota "
                     "nadpłaty (tutaj 50gr) mnożona jest przez %zwrotu (na przykład 90%) i opiekunowi "
                     "naliczony "
                     "zostaje zwrot w wysokości 0.50gr*90%=0.45gr");
        break;
    }
    return linie.join(NowaLinia);
}

// Starts from the full list of codes and removes what the kind cannot have, so the order on screen
// is the order of the codes.
QList<SposobNaliczania> sposobyNaliczania(RodzajOplaty rodzaj)
{
    QList<SposobNaliczania> sposoby = KodyOplat::wszystkieSposobyNaliczania();
    if (rodzaj == RodzajOplaty::Posilek)
        sposoby.removeAll(SposobNaliczania::Godzinowy);
    return sposoby;
}

// Filters by kind alone, so the result can hold methods that do not go with the charging method.
// For an ordinary fee it includes the hourly refund even while the charge is monthly; that pair is
// caught later by bladZgodnosci.
QList<SposobZwrotu> sposobyZwrotu(RodzajOplaty rodzaj)
{
    QList<SposobZwrotu> sposoby = KodyOplat::wszystkieSposobyZwrotu();
    if (rodzaj == RodzajOplaty::Posilek)
        sposoby.removeAll(SposobZwrotu::Godzinowy);
    return sposoby;
}

// Hourly charging has a fixed pair of answers. The other charging methods take the full list
// without the hourly refund, so a refund method newly returned by wszystkieSposobyZwrotu becomes
// allowed for them without a change here.
QList<SposobZwrotu> dozwoloneZwroty(SposobNaliczania sposob)
{
    if (sposob == SposobNaliczania::Godzinowy)
        return {SposobZwrotu::Brak, SposobZwrotu::Godzinowy};
    QList<SposobZwrotu> sposoby = KodyOplat::wszystkieSposobyZwrotu();
    sposoby.removeAll(SposobZwrotu::Godzinowy);
    return sposoby;
}

// Must agree with objasnienieZwrotu, which speaks of a percentage for the same three methods. For
// the hourly one the percentage applies to an overpayment, while an underpayment is charged in
// full.
bool zwrotProcentowy(SposobZwrotu sposob)
{
    return sposob == SposobZwrotu::ProporcjonalnieZaNieobecnosc
        || sposob == SposobZwrotu::ProporcjonalnieZaOznaczone || sposob == SposobZwrotu::Godzinowy;
}

// The verdict rests on dozwoloneZwroty alone; platneZGory changes only the wording. For example,
// daily charging with the hourly refund gives a message listing the five other methods, while
// hourly charging with a fixed daily rate gives one listing "Brak zwrotów" and the hourly refund.
std::optional<QString> bladZgodnosci(SposobNaliczania naliczanie, SposobZwrotu zwrot, bool platneZGory)
{
    const QList<SposobZwrotu> dozwolone = dozwoloneZwroty(naliczanie);
    if (dozwolone.contains(zwrot))
        return std::nullopt;
    QString tekst = QStringLiteral(
                        "Wybrano nieprawidłowy sposób zwrotu. Jeśli sposób naliczania opłaty to \"")
        + nazwaNaliczania(naliczanie) + QLatin1Char('"');
    // The time of payment is mentioned for hourly charging only, and the list that follows is the
    // same in both cases.
    if (naliczanie == SposobNaliczania::Godzinowy)
        tekst += QStringLiteral(" (oraz opłata liczona jest z ")
            + (platneZGory ? QStringLiteral("z góry)") : QStringLiteral("z dołu)"));
    tekst += QStringLiteral(", to możliwe są następujące sposoby zwrotu:") + NowaLinia + NowaLinia;
    QStringList nazwy;
    for (const SposobZwrotu z : dozwolone)
        nazwy << QLatin1Char('"') + nazwaZwrotu(z) + QLatin1Char('"');
    return tekst + nazwy.join(NowaLinia);
}

bool maZakladkeOplaty(RodzajOplaty rodzaj)
{
    return rodzaj != RodzajOplaty::Zwrot;
}

// Gathers both gaps in one text, the refund category first, so the user learns of them together. A
// type with a refund method and neither category chosen gets two lines; a type without refunds is
// not asked for a refund category.
QString brakujaceKategorie(const FeeTypeRecord &typ)
{
    QString brakuje;
    if (typ.sposobZwrotu != SposobZwrotu::Brak && typ.idKategoriiZwrotu <= 0)
        brakuje += QStringLiteral("Wybierz kategorię zwrotu") + NowaLinia;
    if (maZakladkeOplaty(typ.rodzaj) && typ.idKategorii <= 0)
        brakuje += QStringLiteral("Wybierz kategorię opłaty") + NowaLinia;
    return brakuje;
}

} // namespace FeeTypes

// Deleted types are left out here, yet load still finds them by key.
QList<FeeTypeRecord> FeeTypeRepository::list() const
{
    fdb::Query q(m_tr,
                 QStringLiteral("SELECT ") + KolumnyTypu
                     + QStringLiteral("WHERE T.USUNIETY = 0 ORDER BY T.NAZWATYPUOPLATY"));
    QList<FeeTypeRecord> typy;
    for (q.execute(); !q.eof(); q.next())
        typy.append(readType(q));
    return typy;
}

// With the default includeId of 0 the second condition adds nothing, as keys of saved types are
// above 0. With the key of a deleted type that one row joins the active ones and takes its place
// in the same order; the caller can tell it by usuniety.
QList<FeeTypeRecord> FeeTypeRepository::choice(int includeId) const
{
    fdb::Query q(m_tr,
                 QStringLiteral("SELECT ") + KolumnyTypu
                     + QStringLiteral("WHERE T.USUNIETY = 0 OR T.IDTYPUOPLATY = :ID "
                                      "ORDER BY T.SYMBOLTYPUOPLATY, T.NAZWATYPUOPLATY"));
    q.param(QStringLiteral("ID")).setInt(includeId);
    QList<FeeTypeRecord> typy;
    for (q.execute(); !q.eof(); q.next())
        typy.append(readType(q));
    return typy;
}

// Has no condition on USUNIETY, so a deleted type is returned too, with usuniety set. An unknown
// key gives an empty optional, not an exception.
std::optional<FeeTypeRecord> FeeTypeRepository::load(int idTypuOplaty) const
{
    fdb::Query q(m_tr,
                 QStringLiteral("SELECT ") + KolumnyTypu + QStringLiteral("WHERE T.IDTYPUOPLATY = :ID"));
    q.param(QStringLiteral("ID")).setInt(idTypuOplaty);
    q.execute();
    if (q.eof())
        return std::nullopt;
    return readType(q);
}

// Checks the rules, then builds one statement from a single column list and binds it by name. A
// key above 0 means UPDATE, anything else INSERT. Symbol and names are trimmed only on their way
// to the database; the caller's record keeps its own text and gains nothing but the new key.
int FeeTypeRepository::save(FeeTypeRecord &typ)
{
    // Comes before the category check because the need for a refund category depends on the refund
    // method, which has to be a permitted one first.
    if (const auto blad = FeeTypes::bladZgodnosci(typ.sposobNaliczania, typ.sposobZwrotu, typ.platneZGory))
        throw RecordRefusedError(*blad);
    const QString brakuje = FeeTypes::brakujaceKategorie(typ);
    // The text ends with a line break, which trimmed() removes for the message.
    if (!brakuje.isEmpty())
        throw RecordRefusedError(brakuje.trimmed());
    if (typ.dzienPlatnosci < 1 || typ.dzienPlatnosci > 31)
        throw RecordRefusedError(QStringLiteral("Dzień płatności musi być liczbą od 1 do 31."));

    // The one source for both statements. The names are split on a comma and a space, so each
    // separator, also where two literals meet, must be exactly that. A column added here needs its
    // own parameter set below. USUNIETY is absent, so editing a type does not change whether it is
    // deleted, and neither is NRKONTA, which belongs to the joined account table.
    const QString kolumny = QStringLiteral(
        "SYMBOLTYPUOPLATY, NAZWATYPUOPLATY, NAZWAZWROTU, RODZAJOPLATY, DZIENPLATNOSCI, PLATNEZGORY, "
        "SPOSOBNALICZANIA, SPOSOBZWROTU, ZWROTPLATNYZGORY, DOMYSLNAKWOTAOPLATY, DOMYSLNAKWOTAZWROTU, "
        "DOMYSLNYPROCENTZWROTU, OPLATADOMYSLNA, KOMENTARZ, IDKATEGORII, IDKATEGORIIZWROTU, "
        "IDRACHUNKUBANKOWEGO");
    QString sql;
    if (typ.idTypuOplaty > 0) {
        QStringList przypisania;
        // Parameters bear the names of their columns, for example "KOMENTARZ = :KOMENTARZ", so the
        // binding code below serves UPDATE and INSERT alike.
        for (const QString &k : kolumny.split(QStringLiteral(", ")))
            przypisania << k + QStringLiteral(" = :") + k;
        sql = QStringLiteral("UPDATE TYPYOPLAT SET ") + przypisania.join(QStringLiteral(", "))
            + QStringLiteral(" WHERE IDTYPUOPLATY = :IDTYPUOPLATY");
    } else {
        // The first colon stands in the literal and the join puts one before each further name.
        // The closing 0 is USUNIETY: a new type starts as active.
        sql = QStringLiteral("INSERT INTO TYPYOPLAT (") + kolumny + QStringLiteral(", USUNIETY) VALUES (:")
            + kolumny.split(QStringLiteral(", ")).join(QStringLiteral(", :"))
            + QStringLiteral(", 0) RETURNING IDTYPUOPLATY");
    }
    fdb::Query q(m_tr, sql);
    q.param(QStringLiteral("SYMBOLTYPUOPLATY")).setString(typ.symbol.trimmed());
    q.param(QStringLiteral("NAZWATYPUOPLATY")).setString(typ.nazwa.trimmed());
    q.param(QStringLiteral("NAZWAZWROTU")).setString(typ.nazwaZwrotu.trimmed());
    // Written through KodyOplat::kod, the counterpart of the decoding in readType.
    q.param(QStringLiteral("RODZAJOPLATY")).setInt(KodyOplat::kod(typ.rodzaj));
    q.param(QStringLiteral("DZIENPLATNOSCI")).setInt(typ.dzienPlatnosci);
    q.param(QStringLiteral("PLATNEZGORY")).setBool(typ.platneZGory);
    q.param(QStringLiteral("SPOSOBNALICZANIA")).setInt(KodyOplat::kod(typ.sposobNaliczania));
    q.param(QStringLiteral("SPOSOBZWROTU")).setInt(KodyOplat::kod(typ.sposobZwrotu));
    q.param(QStringLiteral("ZWROTPLATNYZGORY")).setBool(typ.zwrotPlatnyZGory);
    ustawKwote(q.param(QStringLiteral("DOMYSLNAKWOTAOPLATY")), typ.domyslnaKwotaOplaty);
    ustawKwote(q.param(QStringLiteral("DOMYSLNAKWOTAZWROTU")), typ.domyslnaKwotaZwrotu);
    ustawKwote(q.param(QStringLiteral("DOMYSLNYPROCENTZWROTU")), typ.domyslnyProcentZwrotu);
    q.param(QStringLiteral("OPLATADOMYSLNA")).setBool(typ.oplataDomyslna);
    q.param(QStringLiteral("KOMENTARZ")).setString(typ.komentarz);
    ustawKlucz(q.param(QStringLiteral("IDKATEGORII")), typ.idKategorii);
    ustawKlucz(q.param(QStringLiteral("IDKATEGORIIZWROTU")), typ.idKategoriiZwrotu);
    ustawKlucz(q.param(QStringLiteral("IDRACHUNKUBANKOWEGO")), typ.idRachunku);
    // Only the UPDATE text contains :IDTYPUOPLATY, so the key is bound in this branch alone.
    if (typ.idTypuOplaty > 0) {
        q.param(QStringLiteral("IDTYPUOPLATY")).setInt(typ.idTypuOplaty);
        q.execute();
    } else {
        q.execute();
        // The row of RETURNING is read straight after execute. Storing the key in the caller's
        // record makes a second save of it an UPDATE.
        typ.idTypuOplaty = q.field(QStringLiteral("IDTYPUOPLATY")).asInt();
    }
    return typ.idTypuOplaty;
}

// The row and its references stay, so choice can still show the type to a fee that has it, and
// FeeCategoryRepository::usedBy still counts it as a user of its categories.
void FeeTypeRepository::remove(int idTypuOplaty)
{
    fdb::Query q(m_tr, QStringLiteral("UPDATE TYPYOPLAT SET USUNIETY = 1 WHERE IDTYPUOPLATY = :ID"));
    q.param(QStringLiteral("ID")).setInt(idTypuOplaty);
    q.execute();
}

// Columns are read by position into the members of FeeCategoryRecord, so the SELECT order has to
// match the order of the members. A null ZNAK counts as 1, that is, added to the total.
QList<FeeCategoryRecord> FeeCategoryRepository::list() const
{
    fdb::Query q(m_tr,
                 QStringLiteral("SELECT IDKATEGORII, NAZWAKATEGORII, ZNAK FROM TYPYOPLATKATEGORIE "
                                "ORDER BY NAZWAKATEGORII"));
    QList<FeeCategoryRecord> kategorie;
    for (q.execute(); !q.eof(); q.next())
        kategorie.append(
            {q.field(0).asInt(), q.field(1).asString(), q.field(2).isNull() ? 1 : q.field(2).asInt()});
    return kategorie;
}

// Same columns and same reading of a null ZNAK as in list; an unknown key gives an empty optional.
std::optional<FeeCategoryRecord> FeeCategoryRepository::load(int idKategorii) const
{
    fdb::Query q(m_tr,
                 QStringLiteral("SELECT IDKATEGORII, NAZWAKATEGORII, ZNAK FROM TYPYOPLATKATEGORIE "
                                "WHERE IDKATEGORII = :ID"));
    q.param(QStringLiteral("ID")).setInt(idKategorii);
    q.execute();
    if (q.eof())
        return std::nullopt;
    return FeeCategoryRecord{q.field(0).asInt(), q.field(1).asString(),
                             q.field(2).isNull() ? 1 : q.field(2).asInt()};
}

// Works on trimmed and normalised copies and writes them back to the record after the statement
// has run, so a refused name or a database error leaves the caller's record as it was.
int FeeCategoryRepository::save(FeeCategoryRecord &k)
{
    // Trimmed before the check, so a name made of spaces is refused as empty.
    const QString nazwa = k.nazwa.trimmed();
    if (nazwa.isEmpty())
        throw RecordRefusedError(QStringLiteral("Nazwa kategorii opłat nie może być pusta."));
    // Only the sign matters: -5 is stored as -1, while 0 and 7 are both stored as 1.
    const int znak = k.znak < 0 ? -1 : 1;
    if (k.idKategorii > 0) {
        fdb::Query q(m_tr,
                     QStringLiteral("UPDATE TYPYOPLATKATEGORIE SET NAZWAKATEGORII = :N, ZNAK = :Z "
                                    "WHERE IDKATEGORII = :ID"));
        q.param(QStringLiteral("N")).setString(nazwa);
        q.param(QStringLiteral("Z")).setInt(znak);
        q.param(QStringLiteral("ID")).setInt(k.idKategorii);
        q.execute();
    } else {
        fdb::Query q(m_tr,
                     QStringLiteral("INSERT INTO TYPYOPLATKATEGORIE (NAZWAKATEGORII, ZNAK) VALUES (:N, :Z) "
                                    "RETURNING IDKATEGORII"));
        q.param(QStringLiteral("N")).setString(nazwa);
        q.param(QStringLiteral("Z")).setInt(znak);
        q.execute();
        // From here on the record has a key, and saving it again updates this row.
        k.idKategorii = q.field(0).asInt();
    }
    k.nazwa = nazwa;
    k.znak = znak;
    return k.idKategorii;
}

// Builds ready phrases for the message of remove, in the order types, activities, ledger entries;
// an empty list means that the category is free. Types and activities count whether they use the
// category for the charge or for the refund.
QStringList FeeCategoryRepository::usedBy(int idKategorii) const
{
    QStringList users;
    // Each user named once: types of one name (this year's and last year's price list) are one
    // name to the user, and a deleted type, which still keeps the category, is said to be deleted.
    fdb::Query typy(m_tr,
                    QStringLiteral("SELECT DISTINCT NAZWATYPUOPLATY, COALESCE(USUNIETY, 0) FROM TYPYOPLAT "
                                   "WHERE IDKATEGORII = :ID OR IDKATEGORIIZWROTU = :ID ORDER BY 1, 2"));
    // Set once, although :ID appears twice in the statement.
    typy.param(QStringLiteral("ID")).setInt(idKategorii);
    QStringList czynne; // listed before the deleted ones of their name
    for (typy.execute(); !typy.eof(); typy.next()) {
        const QString nazwa = typy.field(0).asString();
        // A null USUNIETY is read as 0 through COALESCE, so it counts as active. Sorting by name
        // and then by this flag brings the active row of a name before its deleted one, which the
        // check against czynne relies on.
        if (typy.field(1).asInt() == 0) {
            czynne << nazwa;
            users << QStringLiteral("typ opłaty \"%1\"").arg(nazwa);
        } else if (!czynne.contains(nazwa)) {
            // Reached only when no active type has this name. An active and a deleted "Obiad" give
            // one phrase without the remark; a deleted one alone gives the phrase with
            // "(usunięty)".
            users << QStringLiteral("typ opłaty \"%1\" (usunięty)").arg(nazwa);
        }
    }
    fdb::Query zajecia(
        m_tr,
        QStringLiteral("SELECT DISTINCT NAZWAZAJEC FROM ZAJECIADODATKOWE WHERE IDKATEGORII = :ID "
                       "OR IDKATEGORIIZWROTU = :ID ORDER BY NAZWAZAJEC"));
    zajecia.param(QStringLiteral("ID")).setInt(idKategorii);
    for (zajecia.execute(); !zajecia.eof(); zajecia.next())
        users << QStringLiteral("zajęcia dodatkowe \"%1\"").arg(zajecia.field(0).asString());
    // Ledger entries are given as a number, not named one by one. COUNT(*) without grouping yields
    // exactly one row, even for an empty table, so no eof() check is needed.
    fdb::Query finanse(m_tr, QStringLiteral("SELECT COUNT(*) FROM FINANSE WHERE KATEGORIA = :ID"));
    finanse.param(QStringLiteral("ID")).setInt(idKategorii);
    finanse.execute();
    if (finanse.field(0).asInt() > 0)
        users << QStringLiteral("zapisy w rozliczeniach opiekunów (%1)").arg(finanse.field(0).asInt());
    return users;
}

// The search and the DELETE run in the same transaction. A type marked as deleted also blocks the
// removal, because its row still holds the key of the category.
void FeeCategoryRepository::remove(int idKategorii)
{
    const QStringList users = usedBy(idKategorii);
    if (!users.isEmpty()) {
        // Loaded only for the name in the message; if the row is gone, the name is left empty.
        // Both texts go into a single arg call, so a "%2" inside the name is not taken for a
        // placeholder.
        const auto k = load(idKategorii);
        throw RecordInUseError(
            QStringLiteral("Kategorii opłat \"%1\" nie można usunąć, ponieważ korzystają z niej: %2.")
                .arg(k ? k->nazwa : QString(), users.join(QStringLiteral(", "))));
    }
    fdb::Query q(m_tr, QStringLiteral("DELETE FROM TYPYOPLATKATEGORIE WHERE IDKATEGORII = :ID"));
    q.param(QStringLiteral("ID")).setInt(idKategorii);
    q.execute();
}
