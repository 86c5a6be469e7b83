#include "CalculationFixture.h"

#include "core/db/Query.h"
#include "finance/calculation/TypOperacji.h"
#include "support/TestDb.h"

#include <QTest>

CalculationFixture::CalculationFixture(const QString &name) : m_path(TestDb::freshCopy(name))
{
    TestDb::open(m_db, m_path);
    m_tr = std::make_unique<fdb::Transaction>(m_db);
    m_tr->start();
}

CalculationFixture::~CalculationFixture()
{
    m_tr.reset();
    m_db.close();
}

void CalculationFixture::commit()
{
    m_tr->commit();
}

void CalculationFixture::exec(const QString &sql, const QVariantMap &params)
{
    TestDb::exec(*m_tr, sql, params);
}

int CalculationFixture::insert(const QString &sql, const QVariantMap &params)
{
    return TestDb::insertReturning(*m_tr, sql, params);
}

int CalculationFixture::opiekun(const QString &nazwisko, const QString &imie)
{
    const int id = insert(
        QStringLiteral("INSERT INTO OPIEKUNOWIE (USUNIETY) VALUES (0) RETURNING IDOPIEKUNA"), {});
    exec(QStringLiteral("INSERT INTO OPIEKUNOWIEDETAIL (IDOPIEKUNA, NAZWISKO, IMIE, OPIEKUNDOMYSLNY) "
                        "VALUES (:ID, :NAZWISKO, :IMIE, 1)"),
         {{"ID", id}, {"NAZWISKO", nazwisko}, {"IMIE", imie}});
    return id;
}

int CalculationFixture::dziecko(int idOpiekuna, const QString &imie, const QString &nazwisko, int usuniety)
{
    return insert(QStringLiteral("INSERT INTO DZIECI (IDOPIEKUNA, IMIE, NAZWISKO, USUNIETY) "
                                 "VALUES (:O, :I, :N, :U) RETURNING IDDZIECKA"),
                  {{"O", idOpiekuna}, {"I", imie}, {"N", nazwisko}, {"U", usuniety}});
}

int CalculationFixture::grupa(const QTime &start, const QTime &koniec)
{
    return insert(
        QStringLiteral("INSERT INTO GRUPY (NAZWAGRUPY, GODZINAROZPOCZECIA, GODZINAZAKONCZENIA, USUNIETA) "
                       "VALUES ('Motylki', :S, :K, 0) RETURNING IDGRUPY"),
        {{"S", start}, {"K", koniec}});
}

void CalculationFixture::uczestnictwo(int idDziecka, int idGrupy, const QDate &od, const QDate &do_,
                                      int godziny)
{
    exec(QStringLiteral("INSERT INTO DZIECIGRUPY (IDDZIECKA, IDGRUPY, UCZESTNICZYOD, UCZESTNICZYDO, "
                        "KWALIFIKACJAGODZIN) VALUES (:D, :G, :OD, :DO, :H)"),
         {{"D", idDziecka}, {"G", idGrupy}, {"OD", od}, {"DO", do_}, {"H", godziny}});
}

void CalculationFixture::kalendarz(const CalculationMonth &miesiac, const QList<int> &wolne)
{
    m_tr->startIfNeeded();
    fdb::Query q(*m_tr,
                 QStringLiteral("INSERT INTO SWIETA (DATASWIETA, SWIETO, DZIENROBOCZY) VALUES (:D, :S, :R)"));
    for (int d = 1; d <= miesiac.liczbaDni(); ++d) {
        const QDate data(miesiac.rok(), miesiac.miesiac(), d);
        const bool swieto = wolne.contains(d);
        q.param(QStringLiteral("D")).setDate(data);
        q.param(QStringLiteral("S")).setInt(swieto ? 1 : 0);
        q.param(QStringLiteral("R")).setInt(!swieto && data.dayOfWeek() <= 5 ? 1 : 0);
        q.execute();
    }
}

int CalculationFixture::typOplaty(const Typ &t)
{
    return insert(
        QStringLiteral("INSERT INTO TYPYOPLAT (NAZWATYPUOPLATY, SYMBOLTYPUOPLATY, NAZWAZWROTU, RODZAJOPLATY, "
                       "SPOSOBNALICZANIA, DZIENPLATNOSCI, PLATNEZGORY, ZWROTPLATNYZGORY, SPOSOBZWROTU, "
                       "IDKATEGORII, IDKATEGORIIZWROTU, USUNIETY) VALUES (:N, :N, :NZ, :R, :SN, :DP, :PZ, "
                       ":ZZ, :SZ, :K, :KZ, :U) RETURNING IDTYPUOPLATY"),
        {{"N", t.nazwa},
         {"NZ", t.nazwaZwrotu},
         {"R", t.rodzaj},
         {"SN", t.naliczanie},
         {"DP", t.dzienPlatnosci},
         {"PZ", t.zGory},
         {"ZZ", t.zwrotZGory},
         {"SZ", t.sposobZwrotu},
         {"K", t.kategoria},
         {"KZ", t.kategoriaZwrotu},
         {"U", t.usuniety}});
}

int CalculationFixture::oplata(const QString &etykieta, int idDziecka, int idTypu, const Okres &okres,
                               const Stawka &s)
{
    return oplataOd(etykieta, idDziecka, idTypu, okres.od.poczatek(), okres.do_.koniec(), s);
}

int CalculationFixture::oplataOd(const QString &etykieta, int idDziecka, int idTypu, const QDateTime &od,
                                 const QDateTime &do_, const Stawka &s)
{
    const int id = insert(
        QStringLiteral("INSERT INTO DZIECIOPLATY (IDDZIECKA, IDTYPUOPLATY, UCZESZCZAOD, UCZESZCZADO, "
                       "OPLATA, ZWROT, PROCENTZWROTU, DARMOWEODGODZINY, DARMOWEDOGODZINY, "
                       "PLACZALICZKAMI) VALUES (:D, :T, :OD, :DO, :O, :Z, :P, :F1, :F2, :ZAL) "
                       "RETURNING IDDZIECIOPLATY"),
        {{"D", idDziecka},
         {"T", idTypu},
         {"OD", od},
         {"DO", do_},
         {"O", s.oplata},
         {"Z", s.zwrot},
         {"P", s.procent},
         {"F1", s.darmoweOd},
         {"F2", s.darmoweDo},
         {"ZAL", s.zaliczkami}});
    m_etykiety.insert(id, etykieta);
    return id;
}

int CalculationFixture::zajecia(const Zajecia &z)
{
    return insert(
        QStringLiteral("INSERT INTO ZAJECIADODATKOWE (NAZWAZAJEC, SYMBOLZAJEC, STAWKA, SPOSOBNALICZANIA, "
                       "PLATNEZGORY, DZIENPLATNOSCI, ZAJECIAODBYWAJASIEWSWIETA, ZWROTZANIEOBECNOSC, "
                       "IDKATEGORII, IDKATEGORIIZWROTU, USUNIETY) VALUES (:N, :N, 0, :SN, :PZ, :DP, :WS, "
                       ":ZN, :K, :KZ, :U) RETURNING IDZAJEC"),
        {{"N", z.nazwa},
         {"SN", z.naliczanie},
         {"PZ", z.zGory},
         {"DP", z.dzienPlatnosci},
         {"WS", z.wSwieta},
         {"ZN", z.zwrotZaNieobecnosc},
         {"K", z.kategoria},
         {"KZ", z.kategoriaZwrotu},
         {"U", z.usuniety}});
}

int CalculationFixture::termin(int idZajec, int dzienTygodnia)
{
    return insert(QStringLiteral("INSERT INTO ZAJECIADODATKOWETERMINY (IDZAJECDODATKOWYCH, DZIENTYGODNIA, "
                                 "GODZINAROZPOCZECIA, GODZINAZAKONCZENIA) VALUES (:Z, :D, '08:00', '08:45') "
                                 "RETURNING ID"),
                  {{"Z", idZajec}, {"D", dzienTygodnia}});
}

void CalculationFixture::okienko(int idZajec, const QDate &data, int idTerminu)
{
    exec(QStringLiteral("INSERT INTO ZAJECIADODATKOWEOKIENKA (IDZAJECDODATKOWYCH, DATAOKIENKA, IDTERMINU) "
                        "VALUES (:Z, :D, :T)"),
         {{"Z", idZajec}, {"D", data}, {"T", idTerminu}});
}

int CalculationFixture::zapis(const QString &etykieta, int idDziecka, int idZajec, const Okres &okres,
                              const QString &oplata, int rozszerzony, const QString &progi)
{
    const int id = insert(
        QStringLiteral("INSERT INTO DZIECIOPLATY (IDDZIECKA, IDZAJECDODATKOWYCH, UCZESZCZAOD, "
                       "UCZESZCZADO, OPLATA, ZWROTROZSZERZONY, SPOSOBZWROTU) VALUES (:D, :Z, :OD, "
                       ":DO, :O, :R, :S) RETURNING IDDZIECIOPLATY"),
        {{"D", idDziecka},
         {"Z", idZajec},
         {"OD", okres.od.poczatek()},
         {"DO", okres.do_.koniec()},
         {"O", oplata},
         {"R", rozszerzony},
         {"S", progi}});
    m_etykiety.insert(id, etykieta);
    return id;
}

void CalculationFixture::wpis(int idDziecka, const QDate &data, bool nieobecny, const QTime &od,
                              const QTime &do_)
{
    exec(QStringLiteral("INSERT INTO DZIENNIKOBECNOSC (IDDZIECKA, DATAOBECNOSCI, NIEOBECNY, OBECNEODGODZINY, "
                        "OBECNEDOGODZINY) VALUES (:D, :DATA, :N, :OD, :DO)"),
         {{"D", idDziecka},
          {"DATA", data},
          {"N", nieobecny ? 1 : 0},
          {"OD", od.isValid() ? QVariant(od) : QVariant()},
          {"DO", do_.isValid() ? QVariant(do_) : QVariant()}});
}

void CalculationFixture::odliczenie(int idDziecka, int idOplaty, const QDate &data, int zwrot)
{
    exec(QStringLiteral("INSERT INTO DZIENNIKODLICZENIA (IDDZIECKA, IDOPLATY, DATAZWROTU, ZWROT) "
                        "VALUES (:D, :O, :DATA, :Z)"),
         {{"D", idDziecka}, {"O", idOplaty}, {"DATA", data}, {"Z", zwrot}});
}

int CalculationFixture::zaliczka(int idOpiekuna, const QString &kwota, const QDate &przyjeta)
{
    return insert(QStringLiteral("INSERT INTO ZALICZKI (IDOPIEKUNA, KWOTA, CEL_ZALICZKI, DATA_PRZYJECIA) "
                                 "VALUES (:O, :K, 'Zaliczka', :D) RETURNING IDZALICZKI"),
                  {{"O", idOpiekuna}, {"K", kwota}, {"D", przyjeta}});
}

int CalculationFixture::finanse(int idOpiekuna, int typ, const QString &kwota, const QDate &data,
                                const QString &opis, int tylkoDoOdczytu, int blokada, int idDzieciOplaty)
{
    return insert(
        QStringLiteral("INSERT INTO FINANSE (IDOPIEKUNA, TYPOPERACJI, KWOTA, DATANALEZNOSCI, "
                       "DATAKSIEGOWANIA, OPIS, TYLKODOODCZYTU, BLOKADA, IDDZIECIOPLATY) VALUES (:O, :T, :K, "
                       ":D, :D, :OPIS, :R, :B, :P) RETURNING IDFINANSE"),
        {{"O", idOpiekuna},
         {"T", typ},
         {"K", kwota},
         {"D", data},
         {"OPIS", opis},
         {"R", tylkoDoOdczytu},
         {"B", blokada},
         {"P", idDzieciOplaty}});
}

void CalculationFixture::zamknij(const CalculationMonth &miesiac)
{
    exec(QStringLiteral("INSERT INTO ZAMKNIETE_MIESIACE (MIESIAC, ROK) VALUES (:M, :R)"),
         {{"M", miesiac.miesiac()}, {"R", miesiac.rok()}});
}

void CalculationFixture::wpisyMiesiaca(int idOpiekuna, const CalculationMonth &m)
{
    using namespace TypOperacji;
    const int wygenerowany = 1, reczny = 0;
    finanse(idOpiekuna, Przeniesienie, QStringLiteral("-20"), m.pierwszyDzien(),
            QStringLiteral("stara niedopłata z poprzedniego miesiąca"), wygenerowany);
    finanse(idOpiekuna, Oplata, QStringLiteral("-400"), m.dzien(10), QStringLiteral("stara opłata"),
            wygenerowany);
    finanse(idOpiekuna, Posilek, QStringLiteral("-120"), m.dzien(10), QStringLiteral("stary posiłek"),
            wygenerowany);
    finanse(idOpiekuna, OplataZwrot, QStringLiteral("12"), m.pierwszyDzien(), QStringLiteral("stary zwrot"),
            wygenerowany);
    finanse(idOpiekuna, ZajeciaDodatkowe, QStringLiteral("-50"), m.dzien(5), QStringLiteral("stare zajęcia"),
            wygenerowany);
    finanse(idOpiekuna, ZajeciaDodatkoweZwrot, QStringLiteral("5"), m.pierwszyDzien(),
            QStringLiteral("stary zwrot za zajęcia"), wygenerowany);
    finanse(idOpiekuna, Oplata, QStringLiteral("-100"), m.dzien(10), QStringLiteral("zablokowana opłata"),
            wygenerowany, 1);
    finanse(idOpiekuna, WplataOdOpiekuna, QStringLiteral("250"), m.dzien(5), QStringLiteral("Wpłata"),
            reczny);
    finanse(idOpiekuna, RozliczenieZaliczki, QStringLiteral("40"), m.dzien(6),
            QStringLiteral("Zapłacono zaliczką"), reczny);
    finanse(idOpiekuna, ZwrotSrodkowOpiekunowi, QStringLiteral("-15"), m.dzien(20),
            QStringLiteral("Zwrot środków"), reczny);
    finanse(idOpiekuna, Przeniesienie, QStringLiteral("-500"), m.nastepny().pierwszyDzien(),
            QStringLiteral("stara niedopłata"), wygenerowany);
    // A settlement an earlier run made from an advance: deleting it would give the money back.
    const int rozliczenie = finanse(idOpiekuna, RozliczenieZaliczki, QStringLiteral("30"), m.ostatniDzien(),
                                    QStringLiteral("stare rozliczenie zaliczką"), wygenerowany);
    exec(QStringLiteral("INSERT INTO ZALICZKIWYDANIA (IDZALICZKI, IDFINANSE, KWOTA, DATA_ROZDYSPONOWANIA) "
                        "VALUES (:Z, :F, 30, :D)"),
         {{"Z", zaliczka(idOpiekuna, QStringLiteral("100"), m.poprzedni().pierwszyDzien())},
          {"F", rozliczenie},
          {"D", m.ostatniDzien()}});
}

CalculationResult CalculationFixture::przelicz(const CalculationMonth &miesiac, int idOpiekuna,
                                               bool tylkoImie)
{
    if (m_tr->isActive())
        m_tr->commit();
    TPrzeliczenieMiesiaca p(m_db, WorkingWeek());
    p.setUzywajTylkoImieniaDziecka(tylkoImie);
    return p.PrzeliczMiesiac(idOpiekuna, miesiac);
}

QString CalculationFixture::etykieta(int idDzieciOplaty) const
{
    return m_etykiety.value(idDzieciOplaty, QString::number(idDzieciOplaty));
}

QStringList CalculationFixture::ksiega(int idOpiekuna)
{
    QStringList w = wiersze(
        QStringLiteral("SELECT TYPOPERACJI, KWOTA, OPIS, DATANALEZNOSCI, DATAKSIEGOWANIA, "
                       "COALESCE(CAST(KATEGORIA AS VARCHAR(11)), 'null'), COALESCE(IDDZIECIOPLATY, 0) "
                       "FROM FINANSE WHERE IDOPIEKUNA = %1 OR %1 = 0")
            .arg(idOpiekuna));
    for (QString &wiersz : w) {
        const qsizetype przydzial = wiersz.lastIndexOf(QLatin1Char('|')) + 1;
        wiersz = wiersz.left(przydzial) + etykieta(wiersz.mid(przydzial).toInt());
    }
    w.sort();
    return w;
}

QStringList CalculationFixture::wiersze(const QString &sql)
{
    if (m_tr->isActive())
        m_tr->commit();
    fdb::Transaction tr(m_db);
    tr.start();
    fdb::Query q(tr, sql);
    QStringList wynik;
    for (q.execute(); !q.eof(); q.next()) {
        QStringList pola;
        for (int i = 0; i < q.fieldCount(); ++i)
            pola << q.field(i).asString();
        wynik << pola.join(QLatin1Char('|'));
    }
    return wynik;
}

QStringList CalculationFixture::wydania()
{
    QStringList w = wiersze(
        QStringLiteral("SELECT W.IDZALICZKI, W.KWOTA, W.DATA_ROZDYSPONOWANIA, F.OPIS FROM "
                       "ZALICZKIWYDANIA W LEFT JOIN FINANSE F ON F.IDFINANSE = W.IDFINANSE"));
    w.sort();
    return w;
}

QStringList CalculationFixture::stan()
{
    return wiersze(QStringLiteral(
               "SELECT IDFINANSE, IDOPIEKUNA, COALESCE(IDDZIECKA, -1), TYPOPERACJI, KWOTA, OPIS, "
               "DATANALEZNOSCI, DATAKSIEGOWANIA, COALESCE(KATEGORIA, -1), COALESCE(IDDZIECIOPLATY, -1), "
               "TYLKODOODCZYTU, COALESCE(BLOKADA, 0) FROM FINANSE ORDER BY IDFINANSE"))
        + wiersze(QStringLiteral("SELECT 'wydanie', IDZALICZKI, IDFINANSE, KWOTA, DATA_ROZDYSPONOWANIA "
                                 "FROM ZALICZKIWYDANIA ORDER BY IDZALICZKI, IDFINANSE"))
        + wiersze(QStringLiteral(
            "SELECT 'zaliczka', IDZALICZKI, KWOTA, POZOSTALO FROM ZALICZKI ORDER BY IDZALICZKI"));
}

QString CalculationFixture::pozostalo(int idZaliczki)
{
    return wiersze(QStringLiteral("SELECT POZOSTALO FROM ZALICZKI WHERE IDZALICZKI = %1").arg(idZaliczki))
        .value(0);
}

QString CalculationFixture::wiersz(int typ, const char *kwota, const char *opis, const char *data,
                                   const char *kategoria, const char *przydzial)
{
    const QString d = QString::fromUtf8(data);
    return QStringList{
        QString::number(typ),         QString::fromUtf8(kwota),    QString::fromUtf8(opis), d, d,
        QString::fromUtf8(kategoria), QString::fromUtf8(przydzial)}
        .join(QLatin1Char('|'));
}
