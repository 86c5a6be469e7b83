/*
 * Supplies fixed Polish surnames, first names, streets and places for demo records, plus a helper
 * that replaces Polish letters. Each list is a function-local static: the first call builds it and
 * later calls return a reference to the same object, which lives until the program exits. A seeded
 * pick by index, as in DemoRandom::wybierz, depends on a list's order and length, so adding or
 * moving an entry changes what a seed gives.
 */
#include "DemoNazwy.h"

namespace DemoNazwy {

const QList<Nazwisko> &nazwiska()
{
    // The lambda runs once, when the static is initialised. It yields 66 surnames: the 36
    // inflected ones first, then the 30 whose two forms are equal.
    static const QList<Nazwisko> lista = [] {
        QList<Nazwisko> l;
        // Surnames in -ski/-cki take a feminine form; the others are the same for both.
        const char *odmienne[] = {
            "Kowalski",   "Wiśniewski",  "Kamiński",    "Lewandowski", "Zieliński",  "Szymański",
            "Dąbrowski",  "Kozłowski",   "Jankowski",   "Kwiatkowski", "Piotrowski", "Grabowski",
            "Nowakowski", "Pawłowski",   "Michalski",   "Nowicki",     "Jabłoński",  "Majewski",
            "Olszewski",  "Jaworski",    "Malinowski",  "Witkowski",   "Górski",     "Rutkowski",
            "Ostrowski",  "Tomaszewski", "Wróblewski",  "Zalewski",    "Jakubowski", "Jasiński",
            "Zawadzki",   "Sadowski",    "Chmielewski", "Borkowski",   "Czarnecki",  "Sawicki"};
        for (const char *n : odmienne) {
            const QString m = QString::fromUtf8(n);
            // Swaps the last letter for "a": "Kowalski" has 8 characters, so left(7) gives
            // "Kowalsk" and the feminine is "Kowalska". Names with another ending belong in the
            // second array; "Nowak" would become "Nowaa" here.
            l.append({m, m.left(m.size() - 1) + QLatin1Char('a')});
        }
        const char *stale[] = {"Nowak",     "Wójcik",   "Kowalczyk", "Woźniak",   "Mazur",  "Krawczyk",
                               "Adamczyk",  "Dudek",    "Zając",     "Wieczorek", "Król",   "Wróbel",
                               "Pawlak",    "Walczak",  "Stępień",   "Michalak",  "Sikora", "Baran",
                               "Duda",      "Szewczyk", "Pietrzak",  "Marciniak", "Bąk",    "Włodarczyk",
                               "Kaczmarek", "Lis",      "Kubiak",    "Wilk",      "Mróz",   "Kołodziej"};
        // Both fields are filled, so a reader can take either form without asking which kind of
        // surname it has.
        for (const char *n : stale)
            l.append({QString::fromUtf8(n), QString::fromUtf8(n)});
        return l;
    }();
    return lista;
}

namespace {
QList<QString> lista(std::initializer_list<const char *> nazwy)
{
    // Decodes each literal explicitly as UTF-8, since the names hold Polish letters, and keeps the
    // order given.
    QList<QString> l;
    for (const char *n : nazwy)
        l << QString::fromUtf8(n);
    return l;
}
} // namespace

const QList<QString> &imionaDziewczynek()
{
    static const QList<QString> l = lista(
        {"Zuzanna",    "Julia",   "Maja",   "Zofia",    "Hanna",   "Lena",     "Alicja",
         "Maria",      "Amelia",  "Oliwia", "Laura",    "Pola",    "Antonina", "Emilia",
         "Nadia",      "Liliana", "Helena", "Wiktoria", "Natalia", "Gabriela", "Marcelina",
         "Aleksandra", "Jagoda",  "Nikola", "Iga",      "Róża",    "Łucja"});
    return l;
}

const QList<QString> &imionaChlopcow()
{
    static const QList<QString> l = lista(
        {"Antoni", "Jan",       "Aleksander", "Franciszek", "Jakub",    "Leon",   "Nikodem",
         "Szymon", "Filip",     "Stanisław",  "Mikołaj",    "Wojciech", "Ignacy", "Kacper",
         "Tymon",  "Adam",      "Michał",     "Piotr",      "Marcel",   "Wiktor", "Oskar",
         "Igor",   "Kazimierz", "Bartosz",    "Józef",      "Tadeusz"});
    return l;
}

const QList<QString> &imionaKobiet()
{
    static const QList<QString> l = lista({"Anna",    "Katarzyna",  "Magdalena", "Agnieszka", "Monika",
                                           "Joanna",  "Aleksandra", "Ewa",       "Karolina",  "Marta",
                                           "Paulina", "Natalia",    "Justyna",   "Dorota",    "Małgorzata",
                                           "Barbara", "Sylwia",     "Izabela",   "Beata",     "Kinga"});
    return l;
}

const QList<QString> &imionaMezczyzn()
{
    static const QList<QString> l = lista({"Piotr",     "Tomasz",   "Paweł",  "Michał",     "Marcin",
                                           "Krzysztof", "Łukasz",   "Jakub",  "Adam",       "Mateusz",
                                           "Grzegorz",  "Bartosz",  "Rafał",  "Dawid",      "Kamil",
                                           "Sebastian", "Wojciech", "Maciej", "Przemysław", "Damian"});
    return l;
}

const QList<QString> &imionaBabc()
{
    static const QList<QString> l = lista(
        {"Krystyna", "Danuta", "Halina", "Elżbieta", "Jadwiga", "Teresa", "Grażyna", "Bożena"});
    return l;
}

const QList<QString> &imionaDziadkow()
{
    static const QList<QString> l = lista(
        {"Zbigniew", "Andrzej", "Jerzy", "Stanisław", "Ryszard", "Henryk", "Zdzisław", "Czesław"});
    return l;
}

const QList<QString> &ulice()
{
    static const QList<QString> l = lista(
        {"Lipowa",      "Kwiatowa",   "Słoneczna",    "Polna",    "Leśna",    "Ogrodowa",    "Szkolna",
         "Mickiewicza", "Kościuszki", "Sienkiewicza", "Długa",    "Krótka",   "Parkowa",     "Łąkowa",
         "Brzozowa",    "Klonowa",    "Jagiellońska", "Kolejowa", "Wrzosowa", "Słowackiego", "Żeromskiego",
         "Wiśniowa",    "Akacjowa",   "Źródlana",     "Różana"});
    return l;
}

const QList<Miejscowosc> &miejscowosci()
{
    // The two Kraków rows hold only the first three characters of the postal code, such as "30-";
    // the other four hold it whole. Code that builds an address has to complete the first kind
    // alone.
    static const QList<Miejscowosc> l = {
        {QStringLiteral("Kraków"), QStringLiteral("30-"), 1},
        {QStringLiteral("Kraków"), QStringLiteral("31-"), 1},
        {QStringLiteral("Wieliczka"), QStringLiteral("32-020"), 1},
        {QStringLiteral("Skawina"), QStringLiteral("32-050"), 1},
        {QStringLiteral("Zabierzów"), QStringLiteral("32-080"), 2},
        {QStringLiteral("Zielonki"), QStringLiteral("32-087"), 2},
    };
    return l;
}

QString bezOgonkow(const QString &tekst)
{
    // The strings are read in parallel: position i of the first is replaced by position i of the
    // second, so both must keep the same order and length, 18 characters.
    static const QString z = QStringLiteral("ąćęłńóśźżĄĆĘŁŃÓŚŹŻ");
    static const QString na = QStringLiteral("acelnoszzACELNOSZZ");
    QString wynik;
    for (const QChar c : tekst) {
        // A character missing from the table gives -1 and stays as it is, so digits, spaces and
        // hyphens pass through. In "Łukasz" the first letter is found at 12, where the second
        // string has "L", and the final lower-casing gives "lukasz".
        const qsizetype i = z.indexOf(c);
        wynik += i >= 0 ? na.at(i) : c;
    }
    return wynik.toLower();
}

} // namespace DemoNazwy
