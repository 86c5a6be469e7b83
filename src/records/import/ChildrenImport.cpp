/*
 * Turns the bytes of a CSV file into checked lines, then writes those lines as children, guardian
 * accounts and group admissions. Reading needs no database: the text is decoded, split into
 * records, its first record is mapped to known columns, and each later record becomes one
 * ChildrenImportLine or an error naming its row and column. Importing looks up the groups first,
 * then takes the lines in file order, because a later line may reuse a child or guardian account
 * that an earlier one created. A failing line ends the work by exception, so the commit is reached
 * only after the last line.
 */
#include "ChildrenImport.h"

#include "core/db/Query.h"
#include "core/db/Transaction.h"
#include "records/admission/ParticipationJournal.h"
#include "records/children/ChildRepository.h"
#include "records/children/Pesel.h"
#include "records/guardians/GuardianRepository.h"
#include "records/participation/ParticipationRepository.h"

#include <QHash>
#include <QStringDecoder>
#include <optional>

namespace {

// The columns the file may have, by their folded names.
enum Kolumna {
    // The values index NazwyKolumn, the `jest` flags and the `wartosci` array, so a new column
    // needs its name at the same position in NazwyKolumn.
    Nazwisko,
    Imie,
    PeselK,
    DataUrodzenia,
    PlecK,
    Grupa,
    Od,
    Do,
    Ulica,
    KodPocztowy,
    Poczta,
    OpiekunNazwisko,
    OpiekunImie,
    OpiekunTelefon,
    OpiekunMail,
    // Has to stay last: it is the number of columns and sizes the arrays indexed by Kolumna.
    LiczbaKolumn
};

// How each column is named in messages.
const char *const NazwyKolumn[LiczbaKolumn] = {
    "nazwisko",
    "imię",
    "pesel",
    "data urodzenia",
    "płeć",
    "grupa",
    "od",
    "do",
    "ulica",
    "kod pocztowy",
    "poczta",
    "opiekun nazwisko",
    "opiekun imię",
    "opiekun telefon",
    "opiekun e-mail",
};

// These columns must appear in the header. wiersz() demands a value for the same six through
// `wymagana`, so a change here has to be repeated there.
const Kolumna Wymagane[] = {Nazwisko, Imie, Grupa, Od, OpiekunNazwisko, OpiekunImie};

// Lower case, Polish letters as their Latin base, only letters and digits: "Opiekun E-mail" and
// "opiekun email" are one column, as are "Imię" and "IMIE".
QString zlozona(const QString &s)
{
    // Holds lower-case letters only, which is enough because the text is lowered before the
    // lookup.
    static const QHash<QChar, QChar> polskie = {
        {u'ą', u'a'}, {u'ć', u'c'}, {u'ę', u'e'}, {u'ł', u'l'}, {u'ń', u'n'},
        {u'ó', u'o'}, {u'ś', u's'}, {u'ź', u'z'}, {u'ż', u'z'},
    };
    QString wynik;
    for (QChar c : s.toLower()) {
        c = polskie.value(c, c);
        // Dropping spaces and punctuation is what makes "Kod pocztowy" and "kod-pocztowy" both
        // "kodpocztowy".
        if (c.isLetterOrNumber())
            wynik.append(c);
    }
    return wynik;
}

// Gives the Kolumna of a header name, or -1 for an unknown one. "Miejscowość" is a second name of
// Poczta, so a header with both "Poczta" and "Miejscowość" is refused as having the same column
// twice.
int kolumnaZNazwy(const QString &nazwa)
{
    const QString z = zlozona(nazwa);
    if (z == QLatin1String("miejscowosc"))
        return Poczta;
    // The table's names are folded as well, since they carry Polish letters and spaces: "imię" has
    // to become "imie" to equal the folded header.
    for (int k = 0; k < LiczbaKolumn; ++k)
        if (zlozona(QString::fromUtf8(NazwyKolumn[k])) == z)
            return k;
    return -1;
}

// UTF-8 when the file has its BOM or decodes as UTF-8 without an error, otherwise Windows-1250
// (what spreadsheets on Polish systems save as "CSV").
QString odkoduj(const QByteArray &data)
{
    // With the BOM present the encoding is settled, so decoding errors are not looked at and
    // Windows-1250 is not tried.
    if (data.startsWith("\xEF\xBB\xBF"))
        return QString::fromUtf8(data.mid(3));
    // Stateless makes a sequence cut off at the end of the data count as an error instead of being
    // kept for a next call. The error flag is meaningful only after the conversion to QString has
    // run.
    QStringDecoder utf8(QStringDecoder::Utf8, QStringDecoder::Flag::Stateless);
    const QString tekst = utf8(data);
    if (!utf8.hasError())
        return tekst;
    QStringDecoder cp1250("windows-1250");
    return cp1250(data);
}

// One record of the file, which may span several text lines when a quoted field holds line breaks.
struct Rekord
{
    // The text line the record starts on, counted from 1; error messages show it.
    int wiersz = 0;
    // Field texts with their quoting removed but not yet trimmed.
    QStringList pola;
};

// The separator of the column names' line: the more frequent of ";" and "," outside quotes.
QChar separator(const QString &tekst)
{
    // Counting stops at the first line break outside quotes. "a;b;c,d" has two semicolons against
    // one comma and gives ";"; a tie, including a line with neither, gives ";" too. A doubled
    // quote flips the flag twice and so changes nothing.
    int srednikow = 0, przecinkow = 0;
    bool wCudzyslowie = false;
    for (QChar c : tekst) {
        if (c == u'"')
            wCudzyslowie = !wCudzyslowie;
        else if (!wCudzyslowie && (c == u'\n' || c == u'\r'))
            break;
        else if (!wCudzyslowie && c == u';')
            ++srednikow;
        else if (!wCudzyslowie && c == u',')
            ++przecinkow;
    }
    return przecinkow > srednikow ? u',' : u';';
}

// The records of the text; a field in quotes may hold the separator, a line break and "" for a
// quote. Blank lines are left out (their numbers still count).
QList<Rekord> rekordy(const QString &tekst, QChar sep)
{
    QList<Rekord> wynik;
    Rekord biezacy{1, {}};
    QString pole;
    bool wCudzyslowie = false;
    int wiersz = 1;
    // Closes the last field and the record. Callers at a line break raise `wiersz` beforehand,
    // because the next record takes its starting line from it.
    auto koniecRekordu = [&]() {
        biezacy.pola.append(pole);
        pole.clear();
        // Blank means a single field of nothing but white space. A line such as ";;" has three
        // empty fields, so it is kept, and as a data line it is later refused for its missing
        // surname.
        const bool pusty = biezacy.pola.size() == 1 && biezacy.pola.first().trimmed().isEmpty();
        if (!pusty)
            wynik.append(biezacy);
        biezacy = Rekord{wiersz, {}};
    };
    for (qsizetype i = 0; i < tekst.size(); ++i) {
        const QChar c = tekst.at(i);
        if (wCudzyslowie) {
            if (c == u'"') {
                // A doubled quote stands for one quote character and the field stays open: "a
                // ""b""" in the file is read as a "b".
                if (i + 1 < tekst.size() && tekst.at(i + 1) == u'"') {
                    pole.append(u'"');
                    ++i;
                } else {
                    wCudzyslowie = false;
                }
            } else {
                if (c == u'\n')
                    ++wiersz;
                pole.append(c);
            }
        } else if (c == u'"') {
            // A quote opens a quoted part anywhere in a field, not just at its start: x"a;b"y is
            // the single field xa;by.
            wCudzyslowie = true;
        } else if (c == sep) {
            biezacy.pola.append(pole);
            pole.clear();
        } else if (c == u'\r' || c == u'\n') {
            // CR LF is one break; taken as two, it would advance the row number twice.
            if (c == u'\r' && i + 1 < tekst.size() && tekst.at(i + 1) == u'\n')
                ++i;
            ++wiersz;
            koniecRekordu();
        } else {
            pole.append(c);
        }
    }
    // The last record may lack a line break. After a final line break both parts are empty, so no
    // extra record appears.
    if (!pole.isEmpty() || !biezacy.pola.isEmpty())
        koniecRekordu();
    return wynik;
}

// Builds the message for one cell and throws. Callers rely on it not returning: the code after a
// failed check uses the value as valid.
[[noreturn]] void blad(int wiersz, int kolumna, const QString &co)
{
    // Name and text go in through one two-argument call, so a "%2" or "%3" that came from the file
    // is not replaced in turn.
    throw ChildrenImportError(QStringLiteral("Wiersz %1, kolumna „%2”: %3")
                                  .arg(wiersz)
                                  .arg(QString::fromUtf8(NazwyKolumn[kolumna]), co));
}

// Tries the formats in order and returns an invalid date when none fits: "5.9.2024" fails the
// two-digit format and passes the second, while "31.02.2024" passes none. `dataZ` turns the
// invalid result into an error.
QDate data(const QString &tekst)
{
    for (const char *format : {"dd.MM.yyyy", "d.M.yyyy", "yyyy-MM-dd"}) {
        const QDate d = QDate::fromString(tekst, QLatin1String(format));
        if (d.isValid())
            return d;
    }
    return {};
}

// Checks one record and converts it to an import line, stopping at the first bad value.
// `kolumnyPliku` gives the Kolumna for each field position, with -1 for a column to skip.
ChildrenImportLine wiersz(const Rekord &r, const QList<int> &kolumnyPliku)
{
    QString wartosci[LiczbaKolumn];
    // Fields missing at the end of a short record stay empty, like columns the file does not have;
    // fields beyond the header are ignored.
    for (int i = 0; i < kolumnyPliku.size() && i < r.pola.size(); ++i)
        if (kolumnyPliku[i] >= 0)
            wartosci[kolumnyPliku[i]] = r.pola[i].trimmed();
    auto wartosc = [&](Kolumna k) { return wartosci[k]; };
    // Values are already trimmed, so a cell of spaces counts as missing.
    auto wymagana = [&](Kolumna k) {
        if (wartosci[k].isEmpty())
            blad(r.wiersz, k, QStringLiteral("brak wartości."));
        return wartosci[k];
    };
    // An empty cell is an invalid date and no error; text that is not a date throws.
    auto dataZ = [&](Kolumna k) -> QDate {
        if (wartosci[k].isEmpty())
            return {};
        const QDate d = data(wartosci[k]);
        if (!d.isValid())
            blad(r.wiersz, k,
                 QStringLiteral("„%1” nie jest datą (DD.MM.RRRR lub RRRR-MM-DD).").arg(wartosci[k]));
        return d;
    };

    ChildrenImportLine l;
    l.wiersz = r.wiersz;
    l.nazwisko = wymagana(Nazwisko);
    l.imie = wymagana(Imie);
    l.grupa = wymagana(Grupa);
    l.opiekunNazwisko = wymagana(OpiekunNazwisko);
    l.opiekunImie = wymagana(OpiekunImie);
    // Needed before `dataZ`, which would accept an empty start date. From here on `l.od` is valid,
    // and the import relies on that.
    wymagana(Od);
    l.od = dataZ(Od);
    l.do_ = dataZ(Do);
    // An end equal to the start is allowed: a one-day period passes.
    if (l.do_.isValid() && l.do_ < l.od)
        blad(r.wiersz, Do, QStringLiteral("koniec uczestnictwa jest przed jego początkiem."));
    l.dataUrodzenia = dataZ(DataUrodzenia);
    l.ulica = wartosc(Ulica);
    l.kodPocztowy = wartosc(KodPocztowy);
    l.poczta = wartosc(Poczta);
    l.opiekunTelefon = wartosc(OpiekunTelefon);
    l.opiekunMail = wartosc(OpiekunMail);

    // Folded like the column names, so "Chłopiec" and "CHLOPIEC" are both accepted. An empty cell
    // leaves `l.plec` at its initial value, and the PESEL check below compares the sex only when
    // it is not negative.
    const QString plec = zlozona(wartosc(PlecK));
    if (plec == QLatin1String("m") || plec == QLatin1String("chlopiec"))
        l.plec = 0;
    else if (plec == QLatin1String("k") || plec == QLatin1String("dziewczynka"))
        l.plec = 1;
    else if (!plec.isEmpty())
        blad(r.wiersz, PlecK,
             QStringLiteral("„%1” nie jest płcią (M, K, chłopiec, dziewczynka).").arg(wartosc(PlecK)));

    if (!wartosc(PeselK).isEmpty()) {
        // As the child window reads the number: its digits, which must be a real PESEL.
        l.pesel = Pesel::cyfry(wartosc(PeselK));
        const auto dane = Pesel::odczytaj(l.pesel);
        if (!dane)
            blad(r.wiersz, PeselK, QStringLiteral("niepoprawny numer PESEL „%1”.").arg(wartosc(PeselK)));
        // Sex and birth date given beside a PESEL must agree with it. Both are then taken from the
        // number, so a line with just a PESEL still gets them.
        const int plecPeselu = dane->plec == Pesel::Plec::Dziewczynka ? 1 : 0;
        if (l.plec >= 0 && l.plec != plecPeselu)
            blad(r.wiersz, PlecK, QStringLiteral("płeć różni się od płci z numeru PESEL."));
        if (l.dataUrodzenia.isValid() && l.dataUrodzenia != dane->dataUrodzenia)
            blad(r.wiersz, DataUrodzenia, QStringLiteral("data urodzenia różni się od daty z numeru PESEL."));
        l.plec = plecPeselu;
        l.dataUrodzenia = dane->dataUrodzenia;
    }
    return l;
}

// --- matching ---

QString cyfryTelefonu(const QString &t)
{
    // Leaves digits only, so "12 34-56" and "123456" compare equal. A country prefix remains part
    // of the number and makes it different from the same number without one.
    QString c;
    for (QChar z : t)
        if (z.isDigit())
            c.append(z);
    return c;
}

// Comparison key of a person, surname first, ignoring letter case and outer spaces. The control
// character between the parts keeps "ab" + "c" apart from "a" + "bc".
QString imieINazwisko(const QString &nazwisko, const QString &imie)
{
    return nazwisko.trimmed().toLower() + u'\x1f' + imie.trimmed().toLower();
}

// A person of a stored account, with name and contact in the form the matching compares.
struct StoredPerson
{
    // The account's key, not the person's: an account with two persons appears twice in the list.
    int idOpiekuna = 0;
    QString nazwa; // imieINazwisko
    QString telefon; // digits
    QString mail; // lower case
};

// One equal contact is enough, even when the other differs; two empty values are no match.
// Arguments must already be normalised: digits for telephones, lower case for e-mails.
bool tenSamKontakt(const QString &tel1, const QString &mail1, const QString &tel2, const QString &mail2)
{
    return (!mail1.isEmpty() && mail1 == mail2) || (!tel1.isEmpty() && tel1 == tel2);
}

// Loads the persons of accounts that are neither archived nor removed for good. The order by
// account key means that, of several matching accounts, the one with the lowest key is chosen.
QList<StoredPerson> zapisaniOpiekunowie(fdb::Transaction &tr)
{
    fdb::Query q(
        tr,
        QStringLiteral("SELECT OD.IDOPIEKUNA, OD.NAZWISKO, OD.IMIE, OD.TELEFON, OD.MAIL\n"
                       "FROM OPIEKUNOWIEDETAIL OD JOIN OPIEKUNOWIE O ON O.IDOPIEKUNA = OD.IDOPIEKUNA\n"
                       "WHERE COALESCE(O.USUNIETY, 0) = 0 AND COALESCE(O.USUNIETYBEZPOWROTNIE, 0) = 0\n"
                       "ORDER BY OD.IDOPIEKUNA"));
    QList<StoredPerson> wynik;
    for (q.execute(); !q.eof(); q.next())
        wynik.append({q.field(0).asInt(), imieINazwisko(q.field(1).asString(), q.field(2).asString()),
                      cyfryTelefonu(q.field(3).asString()), q.field(4).asString().trimmed().toLower()});
    return wynik;
}

// A stored child the line names: the same PESEL, or without one the same surname, first name
// and birth date; 0 when none.
int zapisaneDziecko(fdb::Transaction &tr, const ChildrenImportLine &l)
{
    // Without a PESEL in the line, only stored children without a PESEL are compared, so a
    // namesake who has one is not taken for this child. A comparison with NULL is never true in
    // SQL, hence BRAKDATY: it lets a line without a birth date match a child stored without one.
    fdb::Query q(tr,
                 l.pesel.isEmpty()
                     ? QStringLiteral("SELECT FIRST 1 IDDZIECKA FROM DZIECI\n"
                                      "WHERE COALESCE(USUNIETYBEZPOWROTNIE, 0) = 0\n"
                                      "  AND UPPER(TRIM(NAZWISKO)) = UPPER(:NAZWISKO)\n"
                                      "  AND UPPER(TRIM(IMIE)) = UPPER(:IMIE)\n"
                                      "  AND ((DATAURODZENIA IS NULL AND :BRAKDATY = 1) OR DATAURODZENIA = "
                                      ":DATAURODZENIA)\n"
                                      "  AND COALESCE(PESEL, '') = ''\n"
                                      "ORDER BY IDDZIECKA")
                     : QStringLiteral("SELECT FIRST 1 IDDZIECKA FROM DZIECI\n"
                                      "WHERE COALESCE(USUNIETYBEZPOWROTNIE, 0) = 0 AND PESEL = :PESEL\n"
                                      "ORDER BY IDDZIECKA"));
    if (l.pesel.isEmpty()) {
        q.param(QStringLiteral("NAZWISKO")).setString(l.nazwisko);
        q.param(QStringLiteral("IMIE")).setString(l.imie);
        q.param(QStringLiteral("BRAKDATY")).setInt(l.dataUrodzenia.isValid() ? 0 : 1);
        if (l.dataUrodzenia.isValid())
            q.param(QStringLiteral("DATAURODZENIA")).setDate(l.dataUrodzenia);
        else
            q.param(QStringLiteral("DATAURODZENIA")).setNull();
    } else {
        q.param(QStringLiteral("PESEL")).setString(l.pesel);
    }
    q.execute();
    return q.eof() ? 0 : q.field(0).asInt();
}

// Key of the group with this name, ignoring letter case and outer spaces, or 0 when there is none.
// Groups marked removed do not count, and the lowest key wins among equal names.
int grupaONazwie(fdb::Transaction &tr, const QString &nazwa)
{
    fdb::Query q(
        tr,
        QStringLiteral("SELECT FIRST 1 IDGRUPY FROM GRUPY\n"
                       "WHERE COALESCE(USUNIETA, 0) = 0 AND UPPER(TRIM(NAZWAGRUPY)) = UPPER(:NAZWA)\n"
                       "ORDER BY IDGRUPY"));
    q.param(QStringLiteral("NAZWA")).setString(nazwa.trimmed());
    q.execute();
    return q.eof() ? 0 : q.field(0).asInt();
}

} // namespace

// Reads and checks the whole file without touching the database. The first record that is not
// blank is the header; unknown columns give a warning, while a repeated or missing required column
// throws. A header with no data gives a result with no lines.
ChildrenImportFile readChildrenImportFile(const QByteArray &data)
{
    const QString tekst = odkoduj(data);
    const QList<Rekord> rs = rekordy(tekst, separator(tekst));
    if (rs.isEmpty())
        throw ChildrenImportError(QStringLiteral("Plik jest pusty: brak wiersza z nazwami kolumn."));

    ChildrenImportFile plik;
    QList<int> kolumny;
    QStringList nieznane;
    bool jest[LiczbaKolumn] = {};
    for (const QString &nazwa : rs.first().pola) {
        const int k = kolumnaZNazwy(nazwa);
        // Repetition is checked for known columns only, as two of them would write to the same
        // value.
        if (k >= 0 && jest[k])
            throw ChildrenImportError(
                QStringLiteral("Wiersz 1: kolumna „%1” występuje dwa razy.").arg(nazwa.trimmed()));
        if (k >= 0)
            jest[k] = true;
        else if (!nazwa.trimmed().isEmpty())
            nieznane.append(QStringLiteral("„%1”").arg(nazwa.trimmed()));
        // Appended for unknown columns too, as -1, because positions in this list must match the
        // positions of the fields in each record.
        kolumny.append(k);
    }
    QStringList brakujace;
    for (Kolumna k : Wymagane)
        if (!jest[k])
            brakujace.append(QStringLiteral("„%1”").arg(QString::fromUtf8(NazwyKolumn[k])));
    if (!brakujace.isEmpty())
        throw ChildrenImportError(QStringLiteral("Wiersz 1: brak wymaganych kolumn: %1.")
                                      .arg(brakujace.join(QStringLiteral(", "))));
    if (!nieznane.isEmpty())
        plik.ostrzezenia.append(
            QStringLiteral("Pominięto nieznane kolumny: %1.").arg(nieznane.join(QStringLiteral(", "))));

    for (qsizetype i = 1; i < rs.size(); ++i)
        plik.lines.append(wiersz(rs[i], kolumny));
    return plik;
}

// Writes the lines in the caller's transaction and returns what was added. A known child keeps its
// stored data and guardian, and its line can only add an admission.
ChildrenImportSummary importChildren(fdb::Transaction &tr, const ChildrenImportFile &file,
                                     const WorkingWeek &tydzien, const RokSzkolny &rokSzkolny)
{
    ChildrenImportSummary s;
    s.ostrzezenia = file.ostrzezenia;

    // Every group first, so a misspelt group fails the file before anything is written.
    QHash<QString, int> grupy;
    for (const ChildrenImportLine &l : file.lines) {
        // The loop below looks the group up by this same lower-case key, so both places must build
        // it alike.
        const QString klucz = l.grupa.toLower();
        if (grupy.contains(klucz))
            continue;
        const int id = grupaONazwie(tr, l.grupa);
        if (id <= 0)
            blad(l.wiersz, Grupa, QStringLiteral("nie ma grupy „%1”.").arg(l.grupa));
        grupy.insert(klucz, id);
    }

    fdb::TransactionGuard guard(tr);
    ChildRepository dzieci(tr);
    GuardianRepository opiekunowie(tr);
    ParticipationRepository okresy(tr);
    // Read once, before the loop, so accounts created by this import are not in it; `rodzinyPliku`
    // covers those.
    const QList<StoredPerson> zapisani = zapisaniOpiekunowie(tr);

    // An account created by this import, with the contact and address of the line that created it,
    // normalised for comparison.
    struct Rodzina
    {
        int idOpiekuna;
        QString nazwa, telefon, mail, adres;
    };
    QList<Rodzina> rodzinyPliku;
    QHash<QString, int> dzieciPliku; // a child added by an earlier line of the file

    for (const ChildrenImportLine &l : file.lines) {
        // A child without a PESEL is known by name and birth date; a missing date adds an empty
        // part to the key.
        const QString kluczDziecka = l.pesel.isEmpty()
            ? imieINazwisko(l.nazwisko, l.imie) + u'\x1f' + l.dataUrodzenia.toString(Qt::ISODate)
            : l.pesel;
        int idDziecka = dzieciPliku.value(kluczDziecka, 0);
        if (idDziecka <= 0)
            idDziecka = zapisaneDziecko(tr, l);
        // True both for a child stored earlier and for one added by a previous line, for example a
        // second line putting the child in another group.
        const bool byloDziecko = idDziecka > 0;

        if (!byloDziecko) {
            // The family: a guardian of this file or of the facility with the same name and the
            // same e-mail or telephone; without either, a guardian of this file with the same
            // name and address.
            const QString nazwa = imieINazwisko(l.opiekunNazwisko, l.opiekunImie);
            const QString tel = cyfryTelefonu(l.opiekunTelefon);
            const QString mail = l.opiekunMail.toLower();
            const QString adres = (l.ulica + u'\x1f' + l.kodPocztowy + u'\x1f' + l.poczta).toLower();
            const bool zKontaktem = !tel.isEmpty() || !mail.isEmpty();
            int idOpiekuna = 0;
            // A line without contact matches only a family that also has none: if the first
            // sibling's line has an e-mail and the second's has neither e-mail nor telephone, the
            // second gets a new account despite the same name and address.
            for (const Rodzina &r : rodzinyPliku)
                if (r.nazwa == nazwa
                    && (zKontaktem ? tenSamKontakt(tel, mail, r.telefon, r.mail)
                                   : (r.telefon.isEmpty() && r.mail.isEmpty() && r.adres == adres))) {
                    idOpiekuna = r.idOpiekuna;
                    break;
                }
            // Stored accounts are searched only by contact; a name and address alone do not tie a
            // line to an existing account.
            if (idOpiekuna <= 0 && zKontaktem)
                for (const StoredPerson &p : zapisani)
                    if (p.nazwa == nazwa && tenSamKontakt(tel, mail, p.telefon, p.mail)) {
                        idOpiekuna = p.idOpiekuna;
                        break;
                    }
            if (idOpiekuna <= 0) {
                // The account comes first because the person record needs its key.
                idOpiekuna = opiekunowie.createAccount();
                GuardianPersonRecord osoba;
                osoba.idOpiekuna = idOpiekuna;
                osoba.nazwisko = l.opiekunNazwisko;
                osoba.imie = l.opiekunImie;
                osoba.telefon = l.opiekunTelefon;
                osoba.mail = l.opiekunMail;
                osoba.opiekunDomyslny = true;
                osoba.opiekunPrawny = true;
                osoba.ulica = l.ulica;
                osoba.kodPocztowy = l.kodPocztowy;
                osoba.poczta = l.poczta;
                opiekunowie.savePerson(osoba);
                ++s.opiekunowie;
                rodzinyPliku.append({idOpiekuna, nazwa, tel, mail, adres});
            }

            ChildRecord c;
            c.nazwisko = l.nazwisko;
            c.imie = l.imie;
            c.pesel = l.pesel;
            c.dataUrodzenia = l.dataUrodzenia;
            c.plec = l.plec == 1 ? 1 : 0;
            c.ulica = l.ulica;
            c.kodPocztowy = l.kodPocztowy;
            c.poczta = l.poczta;
            c.idOpiekuna = idOpiekuna;
            try {
                idDziecka = dzieci.save(c);
            } catch (const RecordRefusedError &e) {
                // The refusal concerns the record as a whole, so it is reported under the surname
                // column to point at the child's line.
                blad(l.wiersz, Nazwisko, e.message());
            }
            dzieciPliku.insert(kluczDziecka, idDziecka);
            ++s.dzieci;
        }

        ParticipationRecord okres = okresy.admissionDefaults(idDziecka, grupy.value(l.grupa.toLower()), {});
        okres.uczestniczyOd = l.od;
        // Without an end date the period runs to the last day of the school year that `rokSzkolny`
        // gives for the month and year of the start.
        okres.uczestniczyDo = l.do_.isValid()
            ? l.do_
            : rokSzkolny.zakres(rokSzkolny.rokSzkolny(l.od.month(), l.od.year())).ostatniDzien();
        // Only a period with the same group and both dates equal counts as present, so a line
        // repeated in the file is counted in `juzByly` and not written again. A period with other
        // dates goes on to save(), which may refuse it.
        bool okresByl = false;
        for (const ParticipationRecord &p : okresy.list(idDziecka))
            if (p.idGrupy == okres.idGrupy && p.uczestniczyOd == okres.uczestniczyOd
                && p.uczestniczyDo == okres.uczestniczyDo)
                okresByl = true;
        if (okresByl) {
            if (byloDziecko)
                ++s.juzByly;
            continue;
        }
        try {
            // As the admission window writes it: the period's rules, then its journal.
            okresy.save(okres);
        } catch (const RecordRefusedError &e) {
            // Reported under the end date only if the file gave one; a computed end has no cell to
            // point to.
            blad(l.wiersz, l.do_.isValid() ? Do : Od, e.message());
        }
        zalozDziennikUczestnictwa(tr, tydzien, okres);
        ++s.przyjecia;
    }
    guard.commit();
    return s;
}

// The summary as lines to show, with the file's warnings last. `proba` adds just the heading: the
// counts come from the summary either way, and undoing a trial import is not done here.
QStringList childrenImportSummaryText(const ChildrenImportSummary &s, bool proba)
{
    QStringList t;
    if (proba)
        t << QStringLiteral("Próba: nic nie zapisano. Import dodałby:");
    t << QStringLiteral("Dodane dzieci: %1").arg(s.dzieci)
      << QStringLiteral("Dodani opiekunowie: %1").arg(s.opiekunowie)
      << QStringLiteral("Dodane przyjęcia do grup: %1").arg(s.przyjecia)
      << QStringLiteral("Wiersze już obecne w kartotece: %1").arg(s.juzByly);
    t << s.ostrzezenia;
    return t;
}
