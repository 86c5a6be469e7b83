/*
 * Fills a facility that has no children yet with invented records that agree with each other, from
 * the calendar and price list to families, a daily journal and payments. The entry point checks
 * the options, then one Generator runs its steps in a fixed order inside the caller's transaction,
 * which is not committed here. Earlier steps leave keys in member lists that later steps read.
 * Chance comes from a single random source seeded by the options, so adding, removing or moving
 * one draw changes what is drawn after it.
 */
#include "DemoData.h"

#include "DemoLosowanie.h"
#include "DemoNazwy.h"
#include "attendance/calendar/DniWolne.h"
#include "core/Money.h"
#include "core/db/Query.h"
#include "core/db/Transaction.h"
#include "finance/fees/ChildFeeRepository.h"
#include "finance/fees/FeeTypeRepository.h"
#include "finance/payments/PaymentTypeRepository.h"
#include "finance/payments/Wplaty.h"
#include "finance/payments/Zaliczki.h"
#include "records/children/ChildLookups.h"
#include "records/children/ChildRepository.h"
#include "records/groups/GroupRepository.h"
#include "records/guardians/GuardianRepository.h"
#include "records/participation/ParticipationRepository.h"
#include "records/rooms/RoomRepository.h"
#include "records/teachers/TeacherRepository.h"

#include <QHash>
#include <QSet>
#include <algorithm>
#include <memory>
#include <optional>
#include <tuple>

namespace {

using namespace DemoNazwy;

// Free hours of the facility and of every fee assignment.
const QTime DarmoweOd(8, 0);
// 8:00 to 13:00 makes the five free hours that the name of the POBYT fee type speaks of, so these
// times and that name have to change together.
const QTime DarmoweDo(13, 0);

// A fee type of the demo price list.
struct TypOplaty
{
    QString symbol, nazwa, nazwaZwrotu;
    RodzajOplaty rodzaj;
    SposobNaliczania naliczanie;
    SposobZwrotu zwrot;
    int dzien;
    bool zGory, zwrotZGory;
    Money kwota;
    // Without a value the fee type is saved with no default refund amount, while oplata() writes a
    // zero amount into the child's assignment.
    std::optional<Money> kwotaZwrotu;
    // Whole percent. It is passed through Money::fromZlote both for the type and for the
    // assignment, so 90 is stored as 90.00.
    int procent;
    bool domyslna;
    QString kategoria, kategoriaZwrotu; // names of TYPYOPLATKATEGORIE
    bool usuniety = false;
    QString komentarz;
    // Stays 0 until typyOplat() has saved the type; oplata() reads it from here, so no fee may be
    // assigned before that step.
    int id = 0;
};

// The part of a saved group that later steps need without querying it again: the key for
// participations and weekly plans, the hours that bound arrivals and departures in the journal,
// and the room where some activities take place.
struct Grupa
{
    int id;
    QString nazwa;
    QTime od, do_;
    int sala;
};

struct Okres // one group participation of a child
{
    int grupa;
    QDate od, do_;
    // Age band plus one for the current period, so the youngest start at 1; the period of the year
    // before has one less.
    int ktoryRok;
};

// A fee assignment whose refunds are ticked in the journal, with its validity.
struct OplataZOdliczeniami
{
    int id;
    QDate od, do_;
};

// A child's traits and keys, kept in memory so that the journal and the payments need not read
// them back. The journal changes nieobecnoscDni while it walks through the days, so it takes the
// children by non-const reference.
struct Dziecko
{
    int id = 0;
    int opiekun = 0;
    bool dziewczynka = false;
    int godziny = 8; // declared hours per day
    int kolejneWRodzinie = 0; // 0 = first child of the guardian
    bool zaliczki = false; // the guardian pays advances
    QList<Okres> okresy;
    QList<OplataZOdliczeniami> odliczenia; // fee assignments refunded by journal marks
    int nieobecnoscDni = 0; // days of the current absence still to come
};

struct Zajecia
{
    int id;
    QList<std::pair<int, int>> terminy; // (term key, weekday 1 = Sunday ... 7 = Saturday)
};

// Serves one run only: the steps append to member lists that are never cleared. The object keeps
// references to the transaction, the options and the progress callback, so all three have to
// outlive it; wypelnijDanymiDemo builds it and runs it in a single expression.
class Generator
{
public:
    Generator(fdb::Transaction &tr, const DemoOptions &o, const DemoProgress &p)
        : m_tr(tr), m_o(o), m_postep(p), m_los(o.ziarno)
    {
        // The school year of the demo day: September to August.
        m_rokSzkolny = o.dzien.month() >= 9 ? o.dzien.year() : o.dzien.year() - 1;
        // For a demo day of 15 March 2024 the school year is 2023: it runs from 1 September 2023
        // to 31 August 2024, and activities end on 30 June 2024.
        m_poczatekRoku = QDate(m_rokSzkolny, 9, 1);
        m_koniecRoku = QDate(m_rokSzkolny + 1, 8, 31);
        m_koniecZajec = QDate(m_rokSzkolny + 1, 6, 30);
        // Three journal months before 15 March 2024 mean two months back, 15 January, cut to 1
        // January. The journal ends on 14 March, the day before the demo day. With one month and a
        // demo day on the 1st, the end falls before the start and the journal is empty.
        const QDate pierwszyMiesiac = o.dzien.addMonths(-(o.miesiaceDziennika - 1));
        m_dziennikOd = QDate(pierwszyMiesiac.year(), pierwszyMiesiac.month(), 1);
        m_dziennikDo = o.dzien.addDays(-1);
    }

    // The order follows the data. The calendar is needed by every step that looks for working
    // days; activities use the groups, the rooms and the categories made with the fee types;
    // families use groups, fee types and activities; the journal and the payments use the
    // children. Moving a step up would make it read lists that are still empty.
    DemoResult run()
    {
        krok(QStringLiteral("Kalendarz dni wolnych"));
        kalendarz();
        krok(QStringLiteral("Sale, grupy i wychowawcy"));
        placowka();
        grupy();
        krok(QStringLiteral("Typy opłat"));
        typyOplat();
        krok(QStringLiteral("Zajęcia dodatkowe"));
        zajecia();
        rodziny();
        krok(QStringLiteral("Dziennik obecności"));
        dziennik();
        okienka();
        krok(QStringLiteral("Wpłaty i zaliczki"));
        wplaty();
        return m_wynik;
    }

private:
    void krok(const QString &tekst, int zrobione = 0, int wszystkie = 0)
    {
        // The callback may be empty, in which case the run goes on silently. Counts left at 0
        // announce a step that reports no progress within itself.
        if (m_postep)
            m_postep(tekst, zrobione, wszystkie);
    }

    // Returned through a pointer so that a query can also live in a member: m_qZapis and
    // m_qZaliczka are made once in rodziny() and run again for each enrolment or advance.
    std::unique_ptr<fdb::Query> zapytanie(const QString &sql)
    {
        auto q = std::make_unique<fdb::Query>(m_tr, sql);
        q->setTruncateTexts(true);
        return q;
    }

    // For INSERT ... RETURNING statements with the key as their first column. The key is read
    // before the query is closed, and the same query object is then executed again for the next
    // row.
    static int klucz(fdb::Query &q)
    {
        q.execute();
        const int id = q.field(0).asInt();
        q.close();
        return id;
    }

    // An empty text is stored as NULL. Both branches set the parameter because the same query is
    // reused row after row.
    void ustawTekst(fdb::Query &q, const char *nazwa, const QString &tekst)
    {
        if (tekst.isEmpty())
            q.param(QLatin1String(nazwa)).setNull();
        else
            q.param(QLatin1String(nazwa)).setString(tekst);
    }

    // --- calendar ---

    void kalendarz()
    {
        // The statutory holidays of every year the demo touches, one day the facility closes for
        // itself, then the yearly fill gives those years all their days.
        for (int rok = m_rokSzkolny - 1; rok <= m_rokSzkolny + 1; ++rok) {
            QList<DayOff> dni = swietaPanstwowe(rok);
            // Corpus Christi falls 60 days after Easter Sunday: Easter on 31 March 2024 gives
            // Thursday 30 May. The facility's own day off is the Friday after it.
            const QDate bozeCialo = wielkanoc(rok).addDays(60);
            dni.append(
                {bozeCialo.addDays(1), QStringLiteral("Dzień wolny placówki (piątek po Bożym Ciele)")});
            // Christmas Eve has been a public holiday in Poland since 2025. For earlier years it
            // is added as a day on which the facility itself is closed.
            if (rok < 2025)
                dni.append({QDate(rok, 12, 24), QStringLiteral("Wigilia - placówka nieczynna")});
            m_wynik.dniWolne += wpiszDniWolne(m_tr, m_o.tydzien, dni, true);
        }
        UzupelnijKalendarz(m_tr, m_o.tydzien);
        // Built only after the days off are written. It spans the same three calendar years as the
        // loop above, because last year's group periods begin in September of the first of them
        // and the current school year ends in August of the last.
        m_kalendarz = std::make_unique<WorkingDayCalendar>(m_tr, QDate(m_rokSzkolny - 1, 1, 1),
                                                           QDate(m_rokSzkolny + 1, 12, 31), m_o.tydzien);
    }

    // --- facility, rooms, groups, teachers ---

    void placowka()
    {
        // Changes the existing facility row with the smallest key and inserts none: on an empty
        // table MIN gives NULL and nothing is updated. The parameter MIASTO appears twice and
        // fills both the town and the post office.
        auto q = zapytanie(QStringLiteral(
            "UPDATE DANEPRZEDSZKOLA SET NAZWA_AD = :NAZWA, ULICA_AD = :ULICA, KOD_AD = :KOD, MIASTO_AD = "
            ":MIASTO, POCZTA_AD = :MIASTO, TEL1_K = :TEL, MAIL = :MAIL, WWW = :WWW WHERE IDPRZEDSZKOLA = "
            "(SELECT MIN(IDPRZEDSZKOLA) FROM DANEPRZEDSZKOLA)"));
        q->param(QStringLiteral("NAZWA")).setString(QStringLiteral("Przedszkole Niepubliczne „Słoneczko”"));
        q->param(QStringLiteral("ULICA")).setString(QStringLiteral("ul. Kwiatowa 7"));
        q->param(QStringLiteral("KOD")).setString(QStringLiteral("30-198"));
        q->param(QStringLiteral("MIASTO")).setString(QStringLiteral("Kraków"));
        q->param(QStringLiteral("TEL")).setString(QStringLiteral("+48 12 345 67 89"));
        q->param(QStringLiteral("MAIL")).setString(QStringLiteral("sekretariat@sloneczko.example.pl"));
        q->param(QStringLiteral("WWW")).setString(QStringLiteral("https://sloneczko.example.pl"));
        q->execute();
    }

    int sala(const QString &nazwa)
    {
        RoomRecord r{0, nazwa};
        ++m_wynik.sale;
        return RoomRepository(m_tr).save(r);
    }

    QString telefon()
    {
        // Each number takes four draws. Chained calls are evaluated from left to right, so the
        // order of the draws is fixed and the same seed gives the same numbers.
        return QStringLiteral("+48 %1%2 %3 %4")
            .arg(m_los.wybierz(QList<int>{5, 6, 7, 8}))
            .arg(m_los.zakres(10, 99))
            .arg(m_los.zakres(100, 999))
            .arg(m_los.zakres(100, 999));
    }

    // "anna.kowalska@example.pl"; a number keeps addresses apart.
    QString mail(const QString &imie, const QString &nazwisko)
    {
        const QString domena = m_los.szansa(70) ? QStringLiteral("example.pl")
                                                : QStringLiteral("example.com");
        QString lokalna = bezOgonkow(imie) + QLatin1Char('.')
            + bezOgonkow(nazwisko).replace(QLatin1Char(' '), QLatin1Char('-'));
        QString adres = lokalna + QLatin1Char('@') + domena;
        for (int n = 2; m_maile.contains(adres) || adres.size() > 40; ++n) {
            lokalna = lokalna.left(30);
            adres = lokalna + QString::number(n) + QLatin1Char('@') + domena;
        }
        // Teachers and guardians both get their addresses here, so the set keeps them apart across
        // the whole facility and not just within one kind of person.
        m_maile.insert(adres);
        return adres;
    }

    int wychowawca(const QString &nazwisko, const QString &imie, const QString &komentarz)
    {
        TeacherRecord w;
        // Surname and first name share one field of the teacher's record, as in "Wilk Joanna",
        // while the address is made from the two separately.
        w.nazwisko = nazwisko + QLatin1Char(' ') + imie;
        w.telefon = telefon();
        w.mail = mail(imie, nazwisko);
        w.komentarz = komentarz;
        ++m_wynik.wychowawcy;
        return TeacherRepository(m_tr).save(w);
    }

    QString nazwiskoKobiety() { return m_los.wybierz(nazwiska()).zenskie; }

    void grupy()
    {
        static const QStringList nazwy = {
            QStringLiteral("Biedronki"), QStringLiteral("Motylki"),   QStringLiteral("Pszczółki"),
            QStringLiteral("Żabki"),     QStringLiteral("Misie"),     QStringLiteral("Jeżyki"),
            QStringLiteral("Sówki"),     QStringLiteral("Wiewiórki"), QStringLiteral("Krasnoludki"),
            QStringLiteral("Zajączki"),  QStringLiteral("Słoneczka"), QStringLiteral("Kotki")};
        static const QList<std::pair<QTime, QTime>> godziny = {{QTime(6, 30), QTime(16, 30)},
                                                               {QTime(7, 0), QTime(17, 0)},
                                                               {QTime(7, 0), QTime(16, 0)},
                                                               {QTime(7, 30), QTime(15, 30)}};
        // Rounds up to groups of at most 25 on average: 50 children give 74 / 25 = 2 groups, 51
        // give 75 / 25 = 3. There is at least one group, which zajecia() and grupyWieku() rely on.
        const int liczba = std::max(1, (m_o.liczbaDzieci + 24) / 25);
        GroupRepository grupy(m_tr);
        auto qPlan = zapytanie(
            QStringLiteral("INSERT INTO DZIENNIKPLANDNIA (IDGRUPY, ODGODZINY, DOGODZINY, OPIS) "
                           "VALUES (:G, :OD, :DO, :OPIS)"));
        static const QList<std::tuple<QTime, QTime, QString>> plan = {
            {QTime(7, 0), QTime(8, 30), QStringLiteral("Schodzenie się dzieci, zabawy dowolne")},
            {QTime(8, 30), QTime(9, 0), QStringLiteral("Śniadanie")},
            {QTime(9, 0), QTime(11, 30), QStringLiteral("Zajęcia dydaktyczne, spacer")},
            {QTime(11, 30), QTime(12, 15), QStringLiteral("Obiad")},
            {QTime(12, 15), QTime(14, 0), QStringLiteral("Odpoczynek, czytanie bajek")},
            {QTime(14, 0), QTime(14, 30), QStringLiteral("Podwieczorek")},
            {QTime(14, 30), QTime(17, 0),
             QStringLiteral("Zabawy w sali i w ogrodzie, rozchodzenie się dzieci")}};
        for (int i = 0; i < liczba; ++i) {
            // From the thirteenth group on the names repeat with a number: index 12 gives
            // "Biedronki 2", index 24 "Biedronki 3".
            const QString nazwa = i < nazwy.size()
                ? nazwy[i]
                : nazwy[i % nazwy.size()] + QLatin1Char(' ') + QString::number(i / nazwy.size() + 1);
            // Four sets of opening hours take turns, so the fifth group opens at 6:30 again like
            // the first. The journal keeps arrivals and departures within these hours.
            const auto &[od, do_] = godziny[i % godziny.size()];
            const int idSali = sala(QStringLiteral("Sala ") + nazwa);
            // As the group window does it: the key first, the teachers linked, then the group saved.
            GroupRecord g;
            g.idGrupy = grupy.reserveKey();
            g.nazwaGrupy = nazwa;
            g.idSali = idSali;
            g.godzinaRozpoczecia = od;
            g.godzinaZakonczenia = do_;
            for (int w = 0; w < 2; ++w) {
                const int idW = wychowawca(nazwiskoKobiety(), m_los.wybierz(imionaKobiet()),
                                           w == 0 ? QStringLiteral("Wychowawczyni grupy ") + nazwa
                                                  : QString());
                grupy.addTeacher(g.idGrupy, idW);
            }
            const int id = grupy.save(g);
            // The position in this list matters: grupyWieku() splits it by index into age bands,
            // so the groups made first take the youngest children.
            m_grupy.append({id, nazwa, od, do_, idSali});
            ++m_wynik.grupy;
            for (const auto &[pOd, pDo, opis] : plan) {
                qPlan->param(QStringLiteral("G")).setInt(id);
                qPlan->param(QStringLiteral("OD")).setTime(pOd);
                qPlan->param(QStringLiteral("DO")).setTime(pDo);
                qPlan->param(QStringLiteral("OPIS")).setString(opis);
                qPlan->execute();
            }
        }
        // Created after the groups' own rooms and remembered by key, because zajecia() places
        // activities in them.
        m_salaGimnastyczna = sala(QStringLiteral("Sala gimnastyczna"));
        m_salaMuzyczna = sala(QStringLiteral("Sala muzyczna"));
    }

    // The groups for an age band 0 (youngest) ... 3 (oldest).
    std::pair<int, int> grupyWieku(int wiek) const
    {
        // Returns a half-open range of positions in m_grupy. With 6 groups the bands get 0-1, 1-3,
        // 3-4 and 4-6, the end excluded. With fewer than four groups neighbouring bands share one:
        // with a single group each band gets 0-1. Taking at least od + 1 as the end keeps the
        // range from being empty, which would leave the caller nothing to draw from.
        const int n = int(m_grupy.size());
        const int od = wiek * n / 4;
        const int do_ = std::max((wiek + 1) * n / 4, od + 1);
        return {std::min(od, n - 1), std::min(do_, n)};
    }

    // --- fee types ---

    int kategoria(const QString &nazwa, int znak)
    {
        FeeCategoryRecord k{0, nazwa, znak};
        const int id = FeeCategoryRepository(m_tr).save(k);
        // The name is the only link between a fee type or activity and its category, so later
        // lookups have to spell it exactly as here. The sign is 1 for charges and -1 for discounts
        // and refunds.
        m_kategorie.insert(nazwa, id);
        ++m_wynik.kategorie;
        return id;
    }

    void typyOplat()
    {
        // The categories go first: the fee types below and the activities later find their keys in
        // m_kategorie.
        kategoria(QStringLiteral("Czesne"), 1);
        kategoria(QStringLiteral("Wyżywienie"), 1);
        kategoria(QStringLiteral("Pobyt ponad podstawę programową"), 1);
        kategoria(QStringLiteral("Opłaty jednorazowe"), 1);
        kategoria(QStringLiteral("Zajęcia dodatkowe"), 1);
        kategoria(QStringLiteral("Zniżki"), -1);
        kategoria(QStringLiteral("Zwroty za nieobecności"), -1);
        kategoria(QStringLiteral("Zwroty za zajęcia dodatkowe"), -1);

        const QString zwroty = QStringLiteral("Zwroty za nieobecności");
        using R = RodzajOplaty;
        using N = SposobNaliczania;
        using Z = SposobZwrotu;
        // Every charging method and every refund method.
        m_typy = {
            {QStringLiteral("CZESNE"), QStringLiteral("Czesne"), QStringLiteral("Czesne - zwrot"), R::Oplata,
             N::Miesieczny, Z::Brak, 10, true, false, Money::fromZlote(450), std::nullopt, 100, true,
             QStringLiteral("Czesne"), QString(), false, QString()},
            {QStringLiteral("WYŻYWIENIE"), QStringLiteral("Wyżywienie"),
             QStringLiteral("Wyżywienie - zwrot za nieobecność"), R::Posilek, N::Dzienny,
             Z::ProporcjonalnieZaNieobecnosc, 10, true, false, Money::fromGrosze(1250), std::nullopt, 100,
             true, QStringLiteral("Wyżywienie"), zwroty, false, QString()},
            {QStringLiteral("POBYT"), QStringLiteral("Opłata za pobyt ponad 5 godzin bezpłatnych"),
             QStringLiteral("Pobyt - rozliczenie godzin"), R::Oplata, N::Godzinowy, Z::Godzinowy, 10, true,
             false, Money::fromGrosze(130), std::nullopt, 100, true,
             QStringLiteral("Pobyt ponad podstawę programową"), zwroty, false, QString()},
            {QStringLiteral("POBYT-DZIENNIK"), QStringLiteral("Opłata za pobyt według dziennika"), QString(),
             R::Oplata, N::Godzinowy, Z::Brak, 10, false, false, Money::fromGrosze(130), std::nullopt, 100,
             false, QStringLiteral("Pobyt ponad podstawę programową"), QString(), false,
             QStringLiteral("Liczona z dołu według godzin zapisanych w dzienniku")},
            {QStringLiteral("PAKIET"), QStringLiteral("Pobyt z wyżywieniem"),
             QStringLiteral("Pobyt z wyżywieniem - zwrot stawki żywieniowej"), R::Oplata, N::Miesieczny,
             Z::StawkaZaNieobecnosc, 10, true, false, Money::fromZlote(720), Money::fromZlote(14), 100, false,
             QStringLiteral("Czesne"), zwroty, false, QString()},
            {QStringLiteral("ŚNIADANIE"), QStringLiteral("Śniadanie"),
             QStringLiteral("Śniadanie - zwrot za zgłoszoną nieobecność"), R::Posilek, N::Miesieczny,
             Z::StawkaZaOznaczone, 10, true, true, Money::fromZlote(90), Money::fromGrosze(450), 100, false,
             QStringLiteral("Wyżywienie"), zwroty, false, QString()},
            {QStringLiteral("PODWIECZOREK"), QStringLiteral("Podwieczorek"),
             QStringLiteral("Podwieczorek - zwrot za zgłoszoną nieobecność"), R::Posilek, N::Dzienny,
             Z::ProporcjonalnieZaOznaczone, 10, true, false, Money::fromZlote(4), std::nullopt, 90, false,
             QStringLiteral("Wyżywienie"), zwroty, false, QString()},
            {QStringLiteral("WYPRAWKA"), QStringLiteral("Wyprawka plastyczna"), QString(), R::Oplata,
             N::Miesieczny, Z::Brak, 30, true, false, Money::fromZlote(150), std::nullopt, 100, false,
             QStringLiteral("Opłaty jednorazowe"), QString(), false, QString()},
            {QStringLiteral("NNW"), QStringLiteral("Ubezpieczenie NNW"), QString(), R::Oplata, N::Miesieczny,
             Z::Brak, 30, true, false, Money::fromZlote(65), std::nullopt, 100, false,
             QStringLiteral("Opłaty jednorazowe"), QString(), false, QString()},
            {QStringLiteral("RODZEŃSTWO"), QStringLiteral("Zniżka dla rodzeństwa"), QString(), R::Zwrot,
             N::Miesieczny, Z::Brak, 10, true, false, Money::fromZlote(-50), std::nullopt, 100, false,
             QStringLiteral("Zniżki"), QString(), false,
             QStringLiteral("Dla drugiego i kolejnego dziecka opiekuna")},
            {QStringLiteral("CZESNE-POPRZEDNIE"), QStringLiteral("Czesne"), QStringLiteral("Czesne - zwrot"),
             R::Oplata, N::Miesieczny, Z::Brak, 10, true, false, Money::fromZlote(420), std::nullopt, 100,
             false, QStringLiteral("Czesne"), QString(), true,
             QStringLiteral("Cennik poprzedniego roku szkolnego")},
        };
        FeeTypeRepository typy(m_tr);
        // Taken by reference because the new key is written back into m_typy, where typ() finds it
        // for the children's fees.
        for (TypOplaty &t : m_typy) {
            FeeTypeRecord r = FeeTypeRecord::nowy(t.rodzaj);
            r.symbol = t.symbol;
            r.nazwa = t.nazwa;
            r.nazwaZwrotu = t.nazwaZwrotu;
            r.sposobNaliczania = t.naliczanie;
            r.sposobZwrotu = t.zwrot;
            r.dzienPlatnosci = t.dzien;
            r.platneZGory = t.zGory;
            r.zwrotPlatnyZGory = t.zwrotZGory;
            r.domyslnaKwotaOplaty = t.kwota;
            r.domyslnaKwotaZwrotu = t.kwotaZwrotu;
            r.domyslnyProcentZwrotu = Money::fromZlote(t.procent);
            r.oplataDomyslna = t.domyslna;
            r.idKategorii = m_kategorie.value(t.kategoria);
            // A name that is not in the map yields 0 from QHash::value, so a type without a refund
            // category is saved with 0 here.
            r.idKategoriiZwrotu = m_kategorie.value(t.kategoriaZwrotu);
            r.komentarz = t.komentarz;
            t.id = typy.save(r);
            // The last school year's price list is kept for its fees, deleted as the list deletes.
            if (t.usuniety)
                typy.remove(t.id);
            ++m_wynik.typyOplat;
        }
    }

    // The symbol has to be one of those listed in typyOplat(), and that step has to have run: the
    // search result is used without a test for "not found". The reference stays valid because
    // m_typy does not change after that step.
    const TypOplaty &typ(const QString &symbol) const
    {
        return *std::find_if(m_typy.cbegin(), m_typy.cend(),
                             [&](const TypOplaty &t) { return t.symbol == symbol; });
    }

    // --- activities ---

    void zajecia()
    {
        const int angielski = wychowawca(QStringLiteral("Wilk"), QStringLiteral("Joanna"),
                                         QStringLiteral("Lektorka języka angielskiego"));
        const int muzyka = wychowawca(QStringLiteral("Lis"), QStringLiteral("Bartosz"),
                                      QStringLiteral("Nauczyciel rytmiki i tańca"));
        const int szachy = wychowawca(QStringLiteral("Kubiak"), QStringLiteral("Tomasz"),
                                      QStringLiteral("Instruktor szachów"));
        // One row of the activity list below, written to the database field by field. Weekdays in
        // terminy count from 1 = Sunday, so 2 is Monday and 6 is Friday, the same numbering as the
        // stored terms.
        struct Opis
        {
            QString symbol, nazwa;
            int prowadzacy;
            Money stawka;
            int naliczanie, dzien;
            bool zGory, rozszerzony, zaNieobecnosc;
            QString zwroty;
            bool usuniete;
            QList<std::tuple<int, QTime, QTime, int>> terminy; // weekday 1 = Sunday, start, end, room
        };
        const int gim = m_salaGimnastyczna, muz = m_salaMuzyczna;
        // Relies on grupy() having made at least one group. Activities without a special room take
        // place in the first group's room.
        const int salaPierwszej = m_grupy.first().sala;
        const QList<Opis> opisy = {
            {QStringLiteral("ANG"),
             QStringLiteral("Język angielski"),
             angielski,
             Money::fromZlote(80),
             0,
             10,
             true,
             true,
             false,
             QStringLiteral("50.00^%;100.00^%"),
             false,
             {{2, QTime(9, 0), QTime(9, 30), salaPierwszej}, {4, QTime(9, 0), QTime(9, 30), salaPierwszej}}},
            {QStringLiteral("RYT"),
             QStringLiteral("Rytmika"),
             muzyka,
             Money::fromZlote(15),
             1,
             10,
             true,
             false,
             true,
             QString(),
             false,
             {{3, QTime(10, 0), QTime(10, 45), muz}}},
            {QStringLiteral("TANIEC"),
             QStringLiteral("Taniec towarzyski"),
             muzyka,
             Money::fromZlote(60),
             0,
             10,
             false,
             true,
             false,
             QStringLiteral("20.00^zł;40.00^zł"),
             false,
             {{5, QTime(15, 0), QTime(15, 45), gim}}},
            // Two terms on one weekday.
            {QStringLiteral("SZACHY"),
             QStringLiteral("Szachy dla przedszkolaków"),
             szachy,
             Money::fromZlote(20),
             1,
             15,
             true,
             false,
             false,
             QString(),
             false,
             {{6, QTime(14, 0), QTime(14, 45), salaPierwszej},
              {6, QTime(15, 0), QTime(15, 45), salaPierwszej}}},
            {QStringLiteral("ROBOTYKA"),
             QStringLiteral("Robotyka"),
             szachy,
             Money::fromZlote(90),
             0,
             10,
             true,
             false,
             false,
             QString(),
             true,
             {{2, QTime(15, 0), QTime(16, 0), gim}}},
        };
        auto q = zapytanie(QStringLiteral(
            "INSERT INTO ZAJECIADODATKOWE (NAZWAZAJEC, SYMBOLZAJEC, IDPROWADZACEGO, STAWKA, "
            "SPOSOBNALICZANIA, PLATNEZGORY, DZIENPLATNOSCI, SPOSOBZWROTU, ZWROTROZSZERZONY, "
            "ZWROTZANIEOBECNOSC, ZAJECIAODBYWAJASIEWSWIETA, IDKATEGORII, IDKATEGORIIZWROTU, USUNIETY) VALUES "
            "(:NAZWA, :SYMBOL, :PROWADZACY, :STAWKA, :NALICZANIE, :ZGORY, :DZIEN, :ZWROTY, :ROZSZERZONY, "
            ":ZANIEOBECNOSC, 0, :KATEGORIA, :KATEGORIAZWROTU, :USUNIETY) RETURNING IDZAJEC"));
        auto qTermin = zapytanie(QStringLiteral(
            "INSERT INTO ZAJECIADODATKOWETERMINY (IDZAJECDODATKOWYCH, DZIENTYGODNIA, GODZINAROZPOCZECIA, "
            "GODZINAZAKONCZENIA, IDSALI) VALUES (:Z, :DZIEN, :OD, :DO, :SALA) RETURNING ID"));
        auto qPlan = zapytanie(QStringLiteral(
            "INSERT INTO GRUPYZAJECIADODATKOWE (IDGRUPY, IDZAJEC, DZIENTYGODNIA, GODZINAROZPOCZECIA, "
            "GODZINAZAKONCZENIA, ODBYWAJASIEODDNIA, ODBYWAJASIEDODNIA) VALUES (:G, :Z, :DZIEN, :OD, :DO, "
            ":ODD, :DOD)"));
        for (const Opis &o : opisy) {
            q->param(QStringLiteral("NAZWA")).setString(o.nazwa);
            q->param(QStringLiteral("SYMBOL")).setString(o.symbol);
            q->param(QStringLiteral("PROWADZACY")).setInt(o.prowadzacy);
            q->param(QStringLiteral("STAWKA")).setMoney(o.stawka);
            q->param(QStringLiteral("NALICZANIE")).setInt(o.naliczanie);
            q->param(QStringLiteral("ZGORY")).setBool(o.zGory);
            q->param(QStringLiteral("DZIEN")).setInt(o.dzien);
            ustawTekst(*q, "ZWROTY", o.zwroty);
            q->param(QStringLiteral("ROZSZERZONY")).setBool(o.rozszerzony);
            q->param(QStringLiteral("ZANIEOBECNOSC")).setBool(o.zaNieobecnosc);
            q->param(QStringLiteral("KATEGORIA"))
                .setInt(m_kategorie.value(QStringLiteral("Zajęcia dodatkowe")));
            q->param(QStringLiteral("KATEGORIAZWROTU"))
                .setInt(m_kategorie.value(QStringLiteral("Zwroty za zajęcia dodatkowe")));
            q->param(QStringLiteral("USUNIETY")).setBool(o.usuniete);
            // The activity has to be stored before its terms, since each term row carries this
            // key. The keys of the terms are collected in z for the cancellations written later.
            Zajecia z{klucz(*q), {}};
            ++m_wynik.zajecia;
            for (const auto &[dzien, od, do_, idSali] : o.terminy) {
                qTermin->param(QStringLiteral("Z")).setInt(z.id);
                qTermin->param(QStringLiteral("DZIEN")).setInt(dzien);
                qTermin->param(QStringLiteral("OD")).setTime(od);
                qTermin->param(QStringLiteral("DO")).setTime(do_);
                qTermin->param(QStringLiteral("SALA")).setInt(idSali);
                z.terminy.append({klucz(*qTermin), dzien});
                ++m_wynik.terminy;
                // A deleted activity keeps its own row and its terms but gets no place in the
                // groups' weekly plans.
                if (o.usuniete)
                    continue;
                // The groups' weekly plan numbers weekdays from 0 = Sunday.
                for (const Grupa &g : m_grupy) {
                    qPlan->param(QStringLiteral("G")).setInt(g.id);
                    qPlan->param(QStringLiteral("Z")).setInt(z.id);
                    qPlan->param(QStringLiteral("DZIEN")).setInt(dzien - 1);
                    qPlan->param(QStringLiteral("OD")).setTime(od);
                    qPlan->param(QStringLiteral("DO")).setTime(do_);
                    qPlan->param(QStringLiteral("ODD")).setDate(m_poczatekRoku);
                    qPlan->param(QStringLiteral("DOD")).setDate(m_koniecZajec);
                    qPlan->execute();
                }
            }
            // Both lists grow together, so one index describes the same activity in each;
            // zapiszNaZajecia() depends on that. A deleted activity enters neither, so no child is
            // enrolled in it and no cancellation is made for it.
            if (!o.usuniete) {
                m_zajecia.append(z);
                m_opisyZajec.append({o.stawka, o.rozszerzony, o.zwroty});
            }
        }
    }

    // --- families ---

    QString ulica()
    {
        QString u = QStringLiteral("ul. ") + m_los.wybierz(ulice()) + QLatin1Char(' ')
            + QString::number(m_los.zakres(1, 120));
        if (m_los.szansa(50))
            u += QLatin1Char('/') + QString::number(m_los.zakres(1, 40));
        return u;
    }

    QString kodPocztowy(const Miejscowosc &m)
    {
        // A code of more than three characters is complete. A shorter one is a prefix that gets
        // three drawn digits, padded with zeros: "32-" and a draw of 7 give "32-007".
        if (m.kodPocztowy.size() > 3)
            return m.kodPocztowy;
        return m.kodPocztowy + QStringLiteral("%1").arg(m_los.zakres(1, 999), 3, 10, QLatin1Char('0'));
    }

    // A PESEL that matches the date of birth and sex, with its check digit; never two the same.
    QString pesel(const QDate &urodzenie, bool dziewczynka)
    {
        for (;;) {
            // PESEL marks births from 2000 to 2099 by adding 20 to the month: 5 March 2020 begins
            // with 202305.
            int miesiac = urodzenie.month();
            if (urodzenie.year() >= 2000)
                miesiac += 20;
            QString s = QStringLiteral("%1%2%3")
                            .arg(urodzenie.year() % 100, 2, 10, QLatin1Char('0'))
                            .arg(miesiac, 2, 10, QLatin1Char('0'))
                            .arg(urodzenie.day(), 2, 10, QLatin1Char('0'));
            s += QStringLiteral("%1").arg(m_los.zakres(0, 999), 3, 10, QLatin1Char('0'));
            // The tenth digit carries the sex, even for a girl and odd for a boy. A draw of 3
            // gives 6 or 7.
            s += QString::number(m_los.zakres(0, 4) * 2 + (dziewczynka ? 0 : 1));
            static const int wagi[] = {1, 3, 7, 9, 1, 3, 7, 9, 1, 3};
            int suma = 0;
            // Weighted sum of the ten digits. For 2023051237 it is 107, so the check digit is 10 -
            // 7 = 3. The outer modulo below turns 10 into 0 when the sum is a multiple of ten.
            for (int i = 0; i < 10; ++i)
                suma += (s.at(i).unicode() - '0') * wagi[i];
            s += QString::number((10 - suma % 10) % 10);
            // A number already given out is drawn again. One birth date and sex leave 1000 x 5 =
            // 5000 numbers, while even 100000 children spread over four birth years need about 34
            // of them on average, so the loop ends quickly.
            if (!m_pesele.contains(s)) {
                m_pesele.insert(s);
                return s;
            }
        }
    }

    void rodziny()
    {
        // Activity enrolments share the table of the children's fees; activities have no
        // repository yet.
        m_qZapis = zapytanie(QStringLiteral(
            "INSERT INTO DZIECIOPLATY (IDDZIECKA, IDZAJECDODATKOWYCH, OPLATA, OPLATAJEDNORAZOWA, "
            "SPOSOBZWROTU, ZWROTROZSZERZONY, UCZESZCZAOD, UCZESZCZADO, PLACZALICZKAMI) VALUES (:D, "
            ":ZAJECIA, :OPLATA, 0, :SPOSOB, :ROZSZERZONY, :OD, :DO, :ZALICZKI) RETURNING IDDZIECIOPLATY"));
        // When the lookup holds no such name, m_wojewodztwo keeps its 0 and the children are saved
        // with that.
        for (const LookupItem &w : ChildLookups::wojewodztwa(m_tr))
            if (w.text == QStringLiteral("małopolskie"))
                m_wojewodztwo = w.key;
        m_qZaliczka = zapytanie(QStringLiteral(
            "INSERT INTO ZALICZKI (IDOPIEKUNA, KWOTA, CEL_ZALICZKI, DATA_PRZYJECIA) VALUES (:O, :KWOTA, "
            ":CEL, :DATA)"));

        int dzieci = 0;
        while (dzieci < m_o.liczbaDzieci) {
            const int los = m_los.zakres(0, 99);
            // Draws 0-71 give one child, 72-94 two and 95-99 three, that is 72, 23 and 5 percent
            // of families. The cut to the number still to be made lets the loop end at exactly
            // liczbaDzieci: with one child left, a family drawn with three gets one.
            const int wRodzinie = std::min(los < 72 ? 1 : los < 95 ? 2 : 3, m_o.liczbaDzieci - dzieci);
            rodzina(wRodzinie);
            dzieci += wRodzinie;
            krok(QStringLiteral("Opiekunowie i dzieci"), dzieci, m_o.liczbaDzieci);
        }
    }

    void osoba(int opiekun, const QString &nazwisko, const QString &imie, bool kobieta, bool glowna,
               bool prawny, const QString &ulica, const QString &kod, const QString &poczta,
               const QString &uwagi = {})
    {
        GuardianPersonRecord p;
        p.idOpiekuna = opiekun;
        p.nazwisko = nazwisko;
        p.imie = imie;
        p.opiekunDomyslny = glowna;
        p.opiekunPrawny = prawny;
        p.ulica = ulica;
        p.kodPocztowy = kod;
        p.poczta = poczta;
        // In this order: the draws of the telephone come before those of the address.
        p.telefon = telefon();
        p.mail = mail(imie, nazwisko);
        p.zwrotGrzecznosciowy = kobieta ? QStringLiteral("Szanowna Pani") : QStringLiteral("Szanowny Panie");
        p.uwagi = uwagi;
        GuardianRepository(m_tr).savePerson(p);
        ++m_wynik.osobyOpiekunow;
    }

    // One or two bank numbers for most families, made from the account's key (no draw, so the
    // rest of the facility stays as it was): "PL" + check digits + a bank's code + 16 digits.
    void rachunki(int opiekun)
    {
        // Each fourth account key gets no number, and among the rest a key divisible by 7 gets
        // two. Key 14 has two numbers; key 28 has none, because this test comes first.
        if (opiekun % 4 == 0)
            return;
        static const QStringList banki{QStringLiteral("10201026"), QStringLiteral("10501445"),
                                       QStringLiteral("11402004"), QStringLiteral("12401037"),
                                       QStringLiteral("10901014")};
        GuardianRepository repo(m_tr);
        for (int i = 0; i < (opiekun % 7 == 0 ? 2 : 1); ++i) {
            // The second number of a family moves on to the next bank in the list. For key 14 and
            // i = 0 the last part is 14 * 7919 + 1000003 = 1110869, padded to 16 digits. The
            // 64-bit type leaves the multiplication room for large keys.
            const QString bban = banki.at((opiekun + i) % banki.size())
                + QStringLiteral("%1").arg(quint64(opiekun) * 7919u + quint64(i) * 104729u + 1000003u, 16, 10,
                                           QLatin1Char('0'));
            // ISO 13616: the number with "PL00" moved to its end, as digits, modulo 97.
            const QString liczba = bban + QStringLiteral("252100");
            int reszta = 0;
            // The number has 30 digits and fits no integer type, so the remainder is carried from
            // digit to digit; it stays below 97 all along. In the appended digits P counts as 25
            // and L as 21, followed by 00 in place of the check digits.
            for (const QChar c : liczba)
                reszta = (reszta * 10 + c.digitValue()) % 97;
            // The remainder lies between 0 and 96, so the result lies between 2 and 98. A
            // remainder of 90 gives 8, which has to be written as "08".
            const QString kontrolne = QStringLiteral("%1").arg(98 - reszta, 2, 10, QLatin1Char('0'));
            QString nr = QStringLiteral("PL") + kontrolne;
            for (int j = 0; j < bban.size(); j += 4)
                nr += QLatin1Char(' ') + bban.mid(j, 4);
            repo.addBankAccount(opiekun, nr);
        }
    }

    void rodzina(int liczbaDzieci)
    {
        const Nazwisko &rod = m_los.wybierz(nazwiska());
        const Miejscowosc &m = m_los.wybierz(miejscowosci());
        const QString ul = ulica(), kod = kodPocztowy(m);
        // This one draw decides several things that have to agree: the account's note, whether the
        // children's regular fees and enrolments are paid from advances, and whether the family
        // gets an advance at the end of this method.
        const bool zaliczki = m_los.szansa(15);

        // The second draw is made only for families without advances. The number of draws thus
        // varies between families, yet stays the same for the same seed.
        const QString notatka = zaliczki ? QStringLiteral("Wpłaca zaliczki")
            : m_los.szansa(10)           ? QStringLiteral("Faktura na firmę")
                                         : QString();
        // The account comes before everything else of the family: the persons, children, bank
        // numbers and advance all carry its key.
        const int opiekun = GuardianRepository(m_tr).createAccount(notatka);
        ++m_wynik.opiekunowie;

        // The mother is the main person in most families, the father in some; grandparents may
        // bring and collect the children without being legal guardians.
        const bool matkaGlowna = m_los.szansa(80);
        const bool samotny = m_los.szansa(12);
        // Exactly one parent becomes the main person. A mother on her own is main whatever
        // matkaGlowna says; otherwise the father gets the opposite of her value.
        osoba(opiekun, rod.zenskie, m_los.wybierz(imionaKobiet()), true, matkaGlowna || samotny, true, ul,
              kod, m.nazwa);
        if (!samotny)
            osoba(opiekun, rod.meskie, m_los.wybierz(imionaMezczyzn()), false, !matkaGlowna, true, ul, kod,
                  m.nazwa);
        if (m_los.szansa(20)) {
            const bool babcia = m_los.szansa(70);
            osoba(opiekun, babcia ? rod.zenskie : rod.meskie,
                  m_los.wybierz(babcia ? imionaBabc() : imionaDziadkow()), babcia, false, false, ul, kod,
                  m.nazwa, QStringLiteral("Upoważnienie do odbioru dziecka"));
        }

        QList<int> wieki; // age band of each child, distinct in one family
        for (int i = 0; i < liczbaDzieci; ++i) {
            // A band already taken moves on to the next one, from 3 back to 0: if the first child
            // drew 2 and the second draws 2 as well, the second gets 3. A family has at most three
            // children and there are four bands, so a free one is always found.
            int w = m_los.zakres(0, 3);
            for (int proba = 0; proba < 4 && wieki.contains(w); ++proba)
                w = (w + 1) % 4;
            wieki << w;
        }
        for (int i = 0; i < liczbaDzieci; ++i)
            dziecko(opiekun, rod, m, ul, kod, wieki[i], i, zaliczki);
        rachunki(opiekun);

        if (zaliczki) {
            fdb::Query &q = *m_qZaliczka;
            q.param(QStringLiteral("O")).setInt(opiekun);
            q.param(QStringLiteral("KWOTA")).setMoney(Money::fromZlote(m_los.zakres(2, 10) * 100));
            q.param(QStringLiteral("CEL"))
                .setString(QStringLiteral("Zaliczka na poczet przyszłych zobowiązań"));
            q.param(QStringLiteral("DATA"))
                .setDate(dzienRoboczyOkolo(m_dziennikOd.addDays(m_los.zakres(0, 20))));
            q.execute();
            ++m_wynik.zaliczki;
        }
    }

    QDate dzienRoboczyOkolo(const QDate &d) const
    {
        // Moves a day off forward to the next working day and never back. A date outside the
        // calendar, or one with no working day after it, is returned unchanged.
        if (m_kalendarz->zawiera(d) && !m_kalendarz->DzienRoboczy(d))
            return m_kalendarz->NastepnyDzienRoboczy(false, d).value_or(d);
        return d;
    }

    // Draws a child's traits, saves the child, then builds one or two group periods and writes for
    // each a participation with its fees; activities are added for the current period only. The
    // birth year follows from the age band: school year 2023 and band 2 give 2023 - 3 - 2 = 2018.
    // The finished Dziecko goes into m_dzieci at the end, when the periods and the fees with
    // journal marks are complete.
    void dziecko(int opiekun, const Nazwisko &rod, const Miejscowosc &m, const QString &ul,
                 const QString &kod, int wiek, int kolejne, bool zaliczki)
    {
        Dziecko d;
        d.opiekun = opiekun;
        d.dziewczynka = m_los.szansa(50);
        d.kolejneWRodzinie = kolejne;
        d.zaliczki = zaliczki;
        d.godziny = m_los.zakres(6, 10);
        // Age band 0 are three-year-olds on 1 September of the school year.
        const QDate urodzenie = QDate(m_rokSzkolny - 3 - wiek, 1, 1).addDays(m_los.zakres(0, 364));
        const QString imie = m_los.wybierz(d.dziewczynka ? imionaDziewczynek() : imionaChlopcow());
        const QString nazwisko = d.dziewczynka ? rod.zenskie : rod.meskie;

        ChildRecord c;
        c.nazwisko = nazwisko;
        c.imie = imie;
        c.idOpiekuna = opiekun;
        c.plec = d.dziewczynka ? 1 : 0;
        c.pesel = pesel(urodzenie, d.dziewczynka);
        c.dataUrodzenia = urodzenie;
        c.miejsceUrodzenia = m_los.szansa(70) ? QStringLiteral("Kraków") : m.nazwa;
        c.ulica = ul;
        c.kodPocztowy = kod;
        c.poczta = m.nazwa;
        c.idTypuMiejscowosci = m.typMiejscowosci;
        c.idWojewodztwa = m_wojewodztwo;
        static const QStringList notatki = {
            QStringLiteral("Alergia na orzechy"), QStringLiteral("Dieta bezmleczna"),
            QStringLiteral("Nie je mięsa"), QStringLiteral("Leczy się na astmę")};
        if (m_los.szansa(12))
            c.notatka = m_los.wybierz(notatki);
        // Saved before the periods, because the participations, fees and enrolments below need the
        // child's key.
        d.id = ChildRepository(m_tr).save(c);
        ++m_wynik.dzieci;

        // Group periods: the older children were in a younger group last school year; a few came
        // during this year, a few have left.
        auto grupaWieku = [&](int w) {
            // grupyWieku() excludes the end of its range while zakres() includes its upper bound,
            // hence do_ - 1.
            const auto [od, do_] = grupyWieku(w);
            return m_grupy[m_los.zakres(od, do_ - 1)].id;
        };
        // The youngest have no earlier period. For band 2 in school year 2023 this adds 1
        // September 2022 to 31 August 2023 as second year, and the current period follows as
        // third. It has to be added first: the loop below takes the last period as the current
        // one.
        if (wiek > 0)
            d.okresy.append(
                {grupaWieku(wiek - 1), QDate(m_rokSzkolny - 1, 9, 1), QDate(m_rokSzkolny, 8, 31), wiek});
        QDate od = m_poczatekRoku;
        // Whole months since September: March 2024 in school year 2023 gives 12 + 3 - 9 = 6, and
        // September gives 0.
        const int miesiaceRoku = std::clamp(
            int((m_o.dzien.year() - m_rokSzkolny) * 12 + m_o.dzien.month() - 9), 0, 11);
        // Only the youngest band can join during the year, as the others already have a period
        // that ends on 31 August. With miesiaceRoku = 6 the start falls in October to March, on
        // the 1st in 60 percent of cases and otherwise on the 15th.
        if (wiek == 0 && miesiaceRoku > 0 && m_los.szansa(15)) {
            const QDate miesiac = m_poczatekRoku.addMonths(m_los.zakres(1, miesiaceRoku));
            od = m_los.szansa(60) ? miesiac : miesiac.addDays(14);
        }
        QDate do_ = m_koniecRoku;
        QString przyczyna;
        // The 40-day condition keeps the range below valid, with its lower bound of 30. For a
        // start on 1 September 2023 and a demo day of 15 March 2024 there are 196 days between, so
        // the child leaves after 30 to 195 days, on 14 March at the latest.
        if (m_los.szansa(3) && od.addDays(40) < m_o.dzien) {
            do_ = od.addDays(m_los.zakres(30, int(od.daysTo(m_o.dzien)) - 1));
            przyczyna = QStringLiteral("Zmiana miejsca zamieszkania");
        }
        d.okresy.append({grupaWieku(wiek), od, do_, wiek + 1});

        const bool pakiet = m_los.szansa(20);
        const bool sniadanie = m_los.szansa(30);
        const bool podwieczorek = m_los.szansa(40);
        // 0 means no fee for the hours of stay, 1 the fee POBYT and 2 the fee POBYT-DZIENNIK.
        // Without the package, 75 percent get 1 and the rest split evenly between 2 and 0. With
        // the package it is 0 and nothing is drawn.
        const int pobyt = pakiet ? 0 : m_los.zakres(0, 99) < 75 ? 1 : m_los.szansa(50) ? 2 : 0;
        // The running number of the child and the school year: the 17th child has "17/2023" now
        // and "17/2022" for the period before. The counter was already raised when the child was
        // saved, so numbers start at 1.
        const QString umowa = QStringLiteral("%1/%2").arg(m_wynik.dzieci).arg(m_rokSzkolny);
        for (int i = 0; i < d.okresy.size(); ++i) {
            const Okres &o = d.okresy[i];
            const bool biezacy = i == d.okresy.size() - 1;
            ParticipationRecord r;
            r.idDziecka = d.id;
            r.idGrupy = o.grupa;
            r.uczestniczyOd = o.od;
            r.uczestniczyDo = o.do_;
            r.ktoryRok = o.ktoryRok;
            r.kwalifikacjaGodzin = d.godziny;
            r.kwalifikacjaSniadanie = sniadanie;
            r.kwalifikacjaObiad = true;
            r.kwalifikacjaPodwieczorek = podwieczorek;
            r.numerUmowy = biezacy ? umowa
                                   : QStringLiteral("%1/%2").arg(m_wynik.dzieci).arg(m_rokSzkolny - 1);
            r.przyczynaWypisania = biezacy ? przyczyna : QStringLiteral("Przejście do starszej grupy");
            ParticipationRepository(m_tr).save(r);
            ++m_wynik.uczestnictwa;

            // Fees for the months of the period, at the price list of its school year.
            const QString czesne = biezacy ? QStringLiteral("CZESNE") : QStringLiteral("CZESNE-POPRZEDNIE");
            // The package takes the place of tuition, meals and the hourly fee. Only tuition has a
            // separate type for last year's prices; the other fees use the same type in both
            // periods.
            if (pakiet) {
                oplata(d, typ(QStringLiteral("PAKIET")), o.od, o.do_);
            } else {
                oplata(d, typ(czesne), o.od, o.do_);
                oplata(d, typ(QStringLiteral("WYŻYWIENIE")), o.od, o.do_);
                if (pobyt == 1)
                    oplata(d, typ(QStringLiteral("POBYT")), o.od, o.do_);
                else if (pobyt == 2)
                    oplata(d, typ(QStringLiteral("POBYT-DZIENNIK")), o.od, o.do_);
            }
            // Their journal marks cover the whole months of the assignment.
            const QDate odMiesiaca = CalculationMonth::zDaty(o.od).pierwszyDzien();
            const QDate doMiesiaca = CalculationMonth::zDaty(o.do_).ostatniDzien();
            // The assignment's key is kept together with its dates, because the journal writes a
            // mark for this fee on each journal day of the child that falls within them.
            if (sniadanie)
                d.odliczenia.append(
                    {oplata(d, typ(QStringLiteral("ŚNIADANIE")), o.od, o.do_), odMiesiaca, doMiesiaca});
            if (podwieczorek)
                d.odliczenia.append(
                    {oplata(d, typ(QStringLiteral("PODWIECZOREK")), o.od, o.do_), odMiesiaca, doMiesiaca});
            if (d.kolejneWRodzinie > 0)
                oplata(d, typ(QStringLiteral("RODZEŃSTWO")), o.od, o.do_);
            // The one-off fees belong to the start of a school year, so a child with two periods
            // gets them twice, and one who joined later in the year does not get them. Passing the
            // same date twice limits them to a single month.
            if (o.od.month() == 9 && o.od.day() == 1) {
                oplata(d, typ(QStringLiteral("WYPRAWKA")), o.od, o.od, true);
                oplata(d, typ(QStringLiteral("NNW")), o.od, o.od, true);
            }
            if (biezacy)
                zapiszNaZajecia(d, o);
        }
        m_dzieci.append(d);
    }

    int oplata(const Dziecko &d, const TypOplaty &t, const QDate &od, const QDate &do_,
               bool jednorazowa = false)
    {
        ChildFeeRecord r;
        r.idDziecka = d.id;
        r.idTypuOplaty = t.id;
        // Assignments hold whole months: a child who came on 15 October has fees from October on,
        // although the participation itself starts on the 15th.
        r.ustawOkres(CalculationMonth::zDaty(od), CalculationMonth::zDaty(do_));
        r.oplata = t.kwota;
        r.zwrot = t.kwotaZwrotu.value_or(Money());
        r.procentZwrotu = Money::fromZlote(t.procent);
        r.darmoweOd = DarmoweOd;
        r.darmoweDo = DarmoweDo;
        // One-off fees are not paid from advances, even in families that pay their other fees that
        // way.
        r.placZaliczkami = d.zaliczki && !jednorazowa;
        r.oplataJednorazowa = jednorazowa;
        ++m_wynik.oplatyDzieci;
        return ChildFeeRepository(m_tr).save(r);
    }

    void zapiszNaZajecia(const Dziecko &d, const Okres &o)
    {
        // Activities stop on 30 June, earlier than the group period of most children. A period
        // that begins after that date leaves nothing to enrol in.
        const QDate koniec = std::min(o.do_, m_koniecZajec);
        if (koniec < o.od)
            return;
        for (int i = 0; i < m_zajecia.size(); ++i) {
            // Each activity is decided separately, so a child may attend several or none.
            if (!m_los.szansa(30))
                continue;
            const auto &[stawka, rozszerzony, zwroty] = m_opisyZajec[i];
            fdb::Query &q = *m_qZapis;
            q.param(QStringLiteral("D")).setInt(d.id);
            q.param(QStringLiteral("ZAJECIA")).setInt(m_zajecia[i].id);
            q.param(QStringLiteral("OPLATA")).setMoney(stawka);
            ustawTekst(q, "SPOSOB", zwroty);
            q.param(QStringLiteral("ROZSZERZONY")).setBool(rozszerzony);
            // The enrolment is widened to whole months, from the start of the first to the end of
            // the last one, as the fee assignments are.
            q.param(QStringLiteral("OD")).setDateTime(CalculationMonth::zDaty(o.od).poczatek());
            q.param(QStringLiteral("DO")).setDateTime(CalculationMonth::zDaty(koniec).koniec());
            q.param(QStringLiteral("ZALICZKI")).setBool(d.zaliczki);
            klucz(q);
            ++m_wynik.zapisyNaZajecia;
        }
    }

    // --- journal ---

    void dziennik()
    {
        auto q = zapytanie(QStringLiteral(
            "INSERT INTO DZIENNIKOBECNOSC (IDDZIECKA, DATAOBECNOSCI, OBECNEODGODZINY, OBECNEDOGODZINY, "
            "NIEOBECNY, NOTATKA) VALUES (:D, :DATA, :OD, :DO, :NIEOBECNY, :NOTATKA)"));
        auto qOdliczenie = zapytanie(QStringLiteral(
            "INSERT INTO DZIENNIKODLICZENIA (IDDZIECKA, IDOPLATY, DATAZWROTU, ZWROT) VALUES (:D, :OPLATA, "
            ":DATA, :ZWROT)"));
        static const QStringList notatkiObecnosci = {
            QStringLiteral("Odebrana przez babcię"), QStringLiteral("Katar"),
            QStringLiteral("Wycieczka do teatru"), QStringLiteral("Urodziny w grupie"),
            QStringLiteral("Zapomniane kapcie")};
        static const QStringList notatkiNieobecnosci = {
            QStringLiteral("Choroba"), QStringLiteral("Wyjazd rodzinny"),
            QStringLiteral("Zgłoszone przez rodzica"), QStringLiteral("Wizyta u lekarza")};

        // Both end days count, hence the + 1. When the journal ends before it starts the result is
        // 0 and the loop below does not run.
        const int dni = std::max(0, int(m_dziennikOd.daysTo(m_dziennikDo)) + 1);
        int dzien = 0;
        // Days are the outer loop and children the inner one, so an absence counted in
        // nieobecnoscDni carries over from one day of the journal to the next.
        for (QDate data = m_dziennikOd; data <= m_dziennikDo; data = data.addDays(1), ++dzien) {
            krok(QStringLiteral("Dziennik obecności"), dzien, dni);
            if (!m_kalendarz->DzienRoboczy(data))
                continue;
            for (Dziecko &d : m_dzieci) {
                // A child without a period on this date has no entry: not yet enrolled, or already
                // gone. The periods do not overlap, so at most one matches.
                const Okres *okres = nullptr;
                for (const Okres &o : d.okresy)
                    if (o.od <= data && data <= o.do_)
                        okres = &o;
                if (!okres)
                    continue;
                // The search always succeeds, since the group keys in the periods were taken from
                // m_grupy.
                const Grupa &g = *std::find_if(m_grupy.cbegin(), m_grupy.cend(),
                                               [&](const Grupa &x) { return x.id == okres->grupa; });
                // A new absence can start only when none is running. The length counts working
                // days, because days off were skipped above: 3 days drawn on a Friday in a
                // Monday-to-Friday week cover that Friday, Monday and Tuesday.
                if (d.nieobecnoscDni == 0 && m_los.szansa(5))
                    d.nieobecnoscDni = m_los.szansa(40) ? 1 : m_los.zakres(2, 7);
                const bool nieobecny = d.nieobecnoscDni > 0;
                q->param(QStringLiteral("D")).setInt(d.id);
                q->param(QStringLiteral("DATA")).setDate(data);
                q->param(QStringLiteral("NIEOBECNY")).setBool(nieobecny);
                if (nieobecny) {
                    --d.nieobecnoscDni;
                    q->param(QStringLiteral("OD")).setNull();
                    q->param(QStringLiteral("DO")).setNull();
                    ustawTekst(*q, "NOTATKA",
                               m_los.szansa(30) ? m_los.wybierz(notatkiNieobecnosci) : QString());
                    ++m_wynik.nieobecnosci;
                } else {
                    // Arrival in five-minute steps after opening; the stay about the declared hours,
                    // never past closing.
                    const QTime przyjscie = g.od.addSecs(60 * 5 * m_los.zakres(0, 24));
                    // A group opening at 7:00 and a draw of 6 give an arrival at 7:30; 8 declared
                    // hours and a draw of -2 then give a departure at 15:20.
                    QTime wyjscie = przyjscie.addSecs(60 * (d.godziny * 60 + 5 * m_los.zakres(-12, 12)));
                    // QTime wraps at midnight, so a departure earlier than the arrival also means
                    // a stay past closing. Both cases are replaced by a time at most 15 minutes
                    // before closing.
                    if (wyjscie > g.do_ || wyjscie < przyjscie)
                        wyjscie = g.do_.addSecs(-60 * 5 * m_los.zakres(0, 3));
                    q->param(QStringLiteral("OD")).setTime(przyjscie);
                    // Now and then a departure nobody recorded.
                    if (m_los.szansa(1))
                        q->param(QStringLiteral("DO")).setNull();
                    else
                        q->param(QStringLiteral("DO")).setTime(wyjscie);
                    ustawTekst(*q, "NOTATKA", m_los.szansa(3) ? m_los.wybierz(notatkiObecnosci) : QString());
                }
                q->execute();
                ++m_wynik.wpisyDziennika;

                // Refund marks of the fees refunded by hand: ticked for most absences reported ahead.
                for (const OplataZOdliczeniami &o : d.odliczenia) {
                    if (data < o.od || data > o.do_)
                        continue;
                    qOdliczenie->param(QStringLiteral("D")).setInt(d.id);
                    qOdliczenie->param(QStringLiteral("OPLATA")).setInt(o.id);
                    qOdliczenie->param(QStringLiteral("DATA")).setDate(data);
                    // A row is written for days without a refund too, with 0. The draw is made
                    // only for an absent child; a child who was present gets 0 without one.
                    qOdliczenie->param(QStringLiteral("ZWROT")).setInt(nieobecny && m_los.szansa(60) ? 1 : 0);
                    qOdliczenie->execute();
                    ++m_wynik.odliczenia;
                }
            }
        }
        // The loop reports each day before working on it and so ends at dni - 1; this call reports
        // the step as complete.
        krok(QStringLiteral("Dziennik obecności"), dni, dni);
    }

    // --- cancellations ---

    void okienka()
    {
        auto q = zapytanie(
            QStringLiteral("INSERT INTO ZAJECIADODATKOWEOKIENKA (IDZAJECDODATKOWYCH, IDTERMINU, DATAOKIENKA) "
                           "VALUES (:Z, :T, :DATA)"));
        if (m_dziennikDo < m_dziennikOd)
            return;
        for (const Zajecia &z : m_zajecia) {
            // The activity's dates in the journal months that fell on working days of its season
            // (September to June).
            QList<QDate> daty;
            for (QDate d = m_dziennikOd; d <= m_dziennikDo; d = d.addDays(1)) {
                // Qt counts weekdays from 1 = Monday to 7 = Sunday, the stored terms from 1 =
                // Sunday. Monday gives 1 % 7 + 1 = 2, Sunday 7 % 7 + 1 = 1.
                const int dzien = d.dayOfWeek() % 7 + 1;
                if (d.month() != 7 && d.month() != 8
                    && std::any_of(z.terminy.cbegin(), z.terminy.cend(),
                                   [&](const auto &t) { return t.second == dzien; })
                    && m_kalendarz->DzienRoboczy(d) && !daty.contains(d))
                    daty << d;
            }
            // One or two dates are cancelled for each activity, fewer if the journal months hold
            // fewer.
            const int ile = std::min<int>(int(daty.size()), m_los.zakres(1, 2));
            for (int i = 0; i < ile; ++i) {
                // takeAt removes the date from the list, so the second draw cannot hit the same
                // day.
                const QDate data = daty.takeAt(m_los.zakres(0, int(daty.size()) - 1));
                const int dzien = data.dayOfWeek() % 7 + 1;
                // Every term of that weekday was cancelled on that date (the teacher was ill).
                for (const auto &[termin, tDzien] : z.terminy) {
                    if (tDzien != dzien)
                        continue;
                    q->param(QStringLiteral("Z")).setInt(z.id);
                    q->param(QStringLiteral("T")).setInt(termin);
                    q->param(QStringLiteral("DATA")).setDate(data);
                    // One row for each term: a cancelled Friday of the chess activity, which has
                    // two terms that day, writes two rows.
                    q->execute();
                    ++m_wynik.okienka;
                }
            }
        }
    }

    // --- payments, refunds and advances typed by hand ---

    // Through the payment writer and the advances' repository, as the windows write them. Only
    // from the second journal month on, so the first month's ledger is the calculation's alone;
    // the extra advances go to families whose fees are not paid from advances, so no calculation
    // spends them.
    void wplaty()
    {
        // A list in order of first appearance, because the draws below are made guardian by
        // guardian and the iteration order of a QSet is not defined. The set serves only for
        // membership tests.
        QList<int> opiekunowie;
        QSet<int> zZaliczkami;
        for (const Dziecko &d : std::as_const(m_dzieci)) {
            if (!opiekunowie.contains(d.opiekun))
                opiekunowie << d.opiekun;
            if (d.zaliczki)
                zZaliczkami.insert(d.opiekun);
        }
        QList<QDate> miesiace;
        // Collects first days of months. A journal from 1 January to 14 March gives February and
        // March; a journal of one month gives none, and then neither payments nor payment titles
        // are written.
        for (QDate m = m_dziennikOd.addMonths(1); m <= m_dziennikDo; m = m.addMonths(1))
            miesiace << m;
        if (miesiace.isEmpty())
            return;
        // The titles the office proposes for payments, beside the shipped one.
        PaymentTypeRepository typy(m_tr);
        for (const QString &tytul : {QStringLiteral("Czesne i wyżywienie"), QStringLiteral("Wyprawka")}) {
            PaymentTypeRecord t{0, tytul};
            typy.save(t);
        }
        AdvanceRepository zaliczki(m_tr);
        int zrobieni = 0, wycieczki = 0;
        for (const int opiekun : std::as_const(opiekunowie)) {
            for (const QDate &miesiac : std::as_const(miesiace)) {
                if (!m_los.szansa(75))
                    continue;
                // Paid between the 2nd and the 15th, never after the demo's "today".
                const QDate data = std::min(dzienRoboczyOkolo(miesiac.addDays(m_los.zakres(1, 14))),
                                            m_dziennikDo);
                ManualEntry w;
                w.idOpiekuna = opiekun;
                w.typOperacji = TypOperacji::WplataOdOpiekuna;
                // Between 300 and 900 zł in steps of 50.
                w.kwota = Money::fromZlote(m_los.zakres(6, 18) * 50);
                w.opis = m_los.szansa(60) ? QStringLiteral("Należność za przedszkole")
                                          : QStringLiteral("Czesne i wyżywienie");
                w.dataOperacji = data;
                // The settlement date equals the day of the operation, so the payment counts in
                // the month in which it was made.
                w.dataRozliczenia = data;
                Wplaty::dodaj(m_tr, w);
                ++m_wynik.wplaty;
            }
            if (m_los.szansa(6)) {
                const QDate data = std::min(dzienRoboczyOkolo(miesiace.last().addDays(m_los.zakres(1, 14))),
                                            m_dziennikDo);
                ManualEntry w;
                w.idOpiekuna = opiekun;
                w.typOperacji = TypOperacji::ZwrotSrodkowOpiekunowi;
                // Money going back to the guardian is entered as a negative amount, here -25 to
                // -100 zł, while payments are positive.
                w.kwota = -Money::fromZlote(m_los.zakres(1, 4) * 25);
                w.opis = QStringLiteral("Zwrot środków opiekunowi - nadpłata");
                w.dataOperacji = data;
                w.dataRozliczenia = data;
                Wplaty::dodaj(m_tr, w);
                ++m_wynik.zwroty;
            }
            if (!zZaliczkami.contains(opiekun) && m_los.szansa(12)) {
                TZaliczka z;
                z.ParentID = opiekun;
                z.Amount = Money::fromZlote(m_los.zakres(1, 4) * 50);
                z.Purpose = QStringLiteral("Wycieczka do teatru");
                z.IncomeDate = dzienRoboczyOkolo(miesiace.first().addDays(m_los.zakres(1, 10))).startOfDay();
                // The returned key is needed at once: the refund of a cancelled trip refers to the
                // advance by it.
                const int id = zaliczki.save(0, z);
                ++m_wynik.zaliczki;
                // The trip was cancelled for every other family: their advance went back to them.
                if (++wycieczki % 2 == 1) {
                    // Applies to the first, third, fifth and so on of these advances. The money
                    // goes back 14 days after it came in, or on the last journal day if that is
                    // earlier.
                    zaliczki.zwroc(id, std::min(z.IncomeDate.date().addDays(14), m_dziennikDo));
                    ++m_wynik.zwrotyZaliczek;
                }
            }
            krok(QStringLiteral("Wpłaty i zaliczki"), ++zrobieni, int(opiekunowie.size()));
        }
    }

    fdb::Transaction &m_tr;
    const DemoOptions &m_o;
    const DemoProgress &m_postep;
    DemoRandom m_los;
    DemoResult m_wynik;

    int m_rokSzkolny;
    QDate m_poczatekRoku, m_koniecRoku, m_koniecZajec, m_dziennikOd, m_dziennikDo;
    // Null until kalendarz() has run; dzienRoboczyOkolo(), the journal and the cancellations use
    // it without a test.
    std::unique_ptr<WorkingDayCalendar> m_kalendarz;
    QList<Grupa> m_grupy;
    int m_salaGimnastyczna = 0, m_salaMuzyczna = 0;
    QHash<QString, int> m_kategorie;
    QList<TypOplaty> m_typy;
    QList<Zajecia> m_zajecia;
    // Rate, the flag rozszerzony and the refund text of the activity at the same position in
    // m_zajecia.
    QList<std::tuple<Money, bool, QString>> m_opisyZajec;
    QList<Dziecko> m_dzieci;
    // Hold only what this run has given out; nothing is compared with rows already in the
    // database.
    QSet<QString> m_maile, m_pesele;
    std::unique_ptr<fdb::Query> m_qZapis, m_qZaliczka;
    int m_wojewodztwo = 0; // małopolskie, where the demo families live
};

} // namespace

// Only children count: a facility that already has rooms, groups or fee types but no child is
// still taken as empty and may be filled.
bool placowkaPusta(fdb::Transaction &tr)
{
    fdb::Query q(tr, QStringLiteral("SELECT COUNT(*) FROM DZIECI"));
    q.execute();
    return q.field(0).asInt64() == 0;
}

DemoResult wypelnijDanymiDemo(fdb::Transaction &tr, const DemoOptions &opcje, const DemoProgress &postep)
{
    // The options are checked before the transaction is started, so a wrong value is refused
    // without touching the database.
    if (opcje.liczbaDzieci < 1 || opcje.liczbaDzieci > 100000)
        throw DemoDataError(QStringLiteral("Liczba dzieci musi być liczbą od 1 do 100000."));
    if (!opcje.dzien.isValid())
        throw DemoDataError(QStringLiteral("Nieprawidłowa data odniesienia danych demonstracyjnych."));
    // The limit of 12 keeps the journal inside the calendar built for the run: a demo day in
    // September 2023 goes back to October 2022 at the furthest, and that calendar starts in
    // January 2022.
    if (opcje.miesiaceDziennika < 1 || opcje.miesiaceDziennika > 12)
        throw DemoDataError(QStringLiteral("Liczba miesięcy dziennika musi być liczbą od 1 do 12."));
    // The count of children below already runs in this transaction, as do all the writes. After an
    // exception during the run, rows written so far remain uncommitted in it, for the caller to
    // roll back.
    tr.startIfNeeded();
    if (!placowkaPusta(tr))
        throw DemoDataError(QStringLiteral(
            "Placówka ma już kartotekę dzieci. Dane demonstracyjne można wpisać tylko do pustej placówki."));
    return Generator(tr, opcje, postep).run();
}
