#pragma once

#include "core/db/Database.h"
#include "core/db/Transaction.h"
#include "finance/calculation/TPrzeliczenieMiesiaca.h"

#include <QDate>
#include <QHash>
#include <QStringList>
#include <QTime>
#include <QVariantMap>
#include <memory>

// A facility for one case of the monthly calculation, written straight into a copy of the
// template database: guardians, children, groups, the calendar, fee types, assignments,
// activities, journal, advances and hand-made ledger entries, each with the few columns a case
// needs. Assignments get a label, which the ledger rows show in place of their key.
class CalculationFixture
{
public:
    explicit CalculationFixture(const QString &name);
    ~CalculationFixture();

    fdb::Database &db() { return m_db; }
    // The facility's file (for a second connection or a program to open).
    const QString &path() const { return m_path; }
    // The transaction the fixture writes in; commit() ends it before a calculation.
    fdb::Transaction &tr() { return *m_tr; }
    void commit();

    void exec(const QString &sql, const QVariantMap &params = {});
    // Runs an INSERT ... RETURNING and gives the key.
    int insert(const QString &sql, const QVariantMap &params);

    int opiekun(const QString &nazwisko, const QString &imie = QStringLiteral("Anna"));
    int dziecko(int idOpiekuna, const QString &imie, const QString &nazwisko, int usuniety = 0);
    int grupa(const QTime &start, const QTime &koniec);
    void uczestnictwo(int idDziecka, int idGrupy, const QDate &od, const QDate &do_, int godziny = 0);
    // One calendar row per day of the month: Monday to Friday are working days except `wolne`,
    // which are holidays (SWIETO 1, DZIENROBOCZY 0).
    void kalendarz(const CalculationMonth &miesiac, const QList<int> &wolne = {});

    struct Typ
    {
        QString nazwa = QStringLiteral("Czesne");
        QString nazwaZwrotu = QStringLiteral("Zwrot czesnego");
        int rodzaj = 0;
        int naliczanie = 0;
        int dzienPlatnosci = 10;
        int zGory = 1;
        int zwrotZGory = 1;
        int sposobZwrotu = 0;
        int kategoria = 11;
        int kategoriaZwrotu = 12;
        int usuniety = 0; // 1: deleted from the fee type list, its assignments stay
    };
    int typOplaty(const Typ &t);

    // Whole months from `od` to `do_`, as the windows store them.
    struct Okres
    {
        CalculationMonth od;
        CalculationMonth do_;
    };
    struct Stawka
    {
        QString oplata = QStringLiteral("400");
        QString zwrot = QStringLiteral("0");
        QString procent = QStringLiteral("100");
        QTime darmoweOd{8, 0};
        QTime darmoweDo{13, 0};
        int zaliczkami = 0;
    };
    int oplata(const QString &etykieta, int idDziecka, int idTypu, const Okres &okres, const Stawka &s);
    int oplata(const QString &etykieta, int idDziecka, int idTypu, const Okres &okres)
    {
        return oplata(etykieta, idDziecka, idTypu, okres, Stawka());
    }
    // The same with bounds of one's own (an assignment that does not cover whole months).
    int oplataOd(const QString &etykieta, int idDziecka, int idTypu, const QDateTime &od,
                 const QDateTime &do_, const Stawka &s);
    int oplataOd(const QString &etykieta, int idDziecka, int idTypu, const QDateTime &od,
                 const QDateTime &do_)
    {
        return oplataOd(etykieta, idDziecka, idTypu, od, do_, Stawka());
    }

    struct Zajecia
    {
        QString nazwa = QStringLiteral("Rytmika");
        int naliczanie = 0;
        int zGory = 1;
        QVariant dzienPlatnosci = 5;
        int wSwieta = 0;
        int zwrotZaNieobecnosc = 0;
        int kategoria = 21;
        int kategoriaZwrotu = 22;
        int usuniety = 0;
    };
    int zajecia(const Zajecia &z);
    int termin(int idZajec, int dzienTygodnia);
    void okienko(int idZajec, const QDate &data, int idTerminu = 0);
    int zapis(const QString &etykieta, int idDziecka, int idZajec, const Okres &okres, const QString &oplata,
              int rozszerzony = 0, const QString &progi = {});

    void wpis(int idDziecka, const QDate &data, bool nieobecny, const QTime &od = {}, const QTime &do_ = {});
    void odliczenie(int idDziecka, int idOplaty, const QDate &data, int zwrot = 1);
    int zaliczka(int idOpiekuna, const QString &kwota, const QDate &przyjeta);
    int finanse(int idOpiekuna, int typ, const QString &kwota, const QDate &data, const QString &opis,
                int tylkoDoOdczytu, int blokada = 0, int idDzieciOplaty = 0);
    void zamknij(const CalculationMonth &miesiac);
    // A month that already holds what a guardian's ledger gathers: entries an earlier run
    // generated (the carry-overs into and out of the month, a fee, a meal, refunds, an activity,
    // an advance settlement with its issue), a locked fee, and entries typed by hand (a payment,
    // a settlement from advances, a refund to the guardian).
    void wpisyMiesiaca(int idOpiekuna, const CalculationMonth &miesiac);

    // One month, every guardian (or one), as a run without a transaction of the caller.
    CalculationResult przelicz(const CalculationMonth &miesiac, int idOpiekuna = 0, bool tylkoImie = false);

    // The ledger, one text per row, sorted:
    // "type|amount (4 decimals)|description|due date|booking date|category|assignment label".
    QStringList ksiega(int idOpiekuna = 0);
    // Advance issues: "advance key|amount|date|entry description", sorted.
    QStringList wydania();
    // Everything a run may change, for a before-and-after comparison: every ledger row with its
    // key, child, read-only flag and lock, every advance issue and every advance's rest. A run
    // that deleted rows and wrote equal ones again shows as a change.
    QStringList stan();
    // The unspent rest of an advance.
    QString pozostalo(int idZaliczki);

    // One ledger row as ksiega() shows it; a generated entry has both its dates equal.
    static QString wiersz(int typ, const char *kwota, const char *opis, const char *data,
                          const char *kategoria, const char *przydzial);

    // The committed rows of `sql` (read after the fixture's transaction is committed), fields
    // joined by '|'.
    QStringList wiersze(const QString &sql);

private:
    QString etykieta(int idDzieciOplaty) const;
    QString m_path;
    fdb::Database m_db;
    std::unique_ptr<fdb::Transaction> m_tr;
    QHash<int, QString> m_etykiety;
};
