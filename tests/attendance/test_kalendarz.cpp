// The working-day calendar on a real facility database: the working-day test, next and previous
// working day, the yearly fill and the days-off commands.
#include "attendance/calendar/DniWolne.h"
#include "attendance/calendar/Kalendarz.h"
#include "core/Messages.h"
#include "core/db/Query.h"
#include "core/facility/TDM.h"
#include "core/settings/SettingKeys.h"
#include "core/settings/TKonfiguracja.h"
#include "support/TestFacility.h"
#include "support/TestMain.h"

#include <QTest>

using namespace SettingKeys;

namespace {

// "12345" -> Monday..Friday work; digits are weekdays 0 (Sunday) .. 6 (Saturday).
WorkingWeek tydzien(const QString &dni, bool swieta)
{
    WorkingWeek t;
    // The index is the weekday with Sunday as 0, unlike QDate::dayOfWeek(), where Sunday is 7.
    // "123456" sets entries 1 to 6 and leaves Sunday false; an empty text leaves all seven false.
    for (int i = 0; i < 7; ++i)
        t.dniTygodnia[i] = dni.contains(QChar(u'0' + i));
    t.pracujeWSwieta = swieta;
    return t;
}

} // namespace

// Tests the calendar rules directly, without windows. Test data goes in through fac.exec(), while
// the functions under test work in the data module's transaction tr(); after they write, the tests
// call commitRetaining(), which commits and keeps that transaction usable. wpiszKalendarz() and
// ustawTydzien() set the two inputs of the rules, the stored days and the working week. Tables are
// not emptied between tests, so each test that reads them prepares its own rows.
class TestKalendarz : public QObject
{
    Q_OBJECT

    TestFacility fac;
    // Collects the texts given to the message handler; cleanup() fails the test if there are any.
    QStringList shown;
    // The working week as a facility session would hold it after reading the settings.
    WorkingWeek m_tydzien;
    // Held by pointer so that it can be installed in initTestCase() and released in
    // cleanupTestCase(). Its callback captures this object, so it must not outlive it.
    std::unique_ptr<Messages::ScopedHandler> handler;

    // The data module's transaction, in which the calendar's rules work here.
    fdb::Transaction &tr() { return fac.dm().Tr(); }

    // Returns the first column of the first row, or -1 when there is no row or the value is NULL.
    // The counts, flags and keys compared here are not negative, so -1 stands apart from them; a
    // COUNT over nothing still gives a row with 0. The parameter D is bound only when a valid date
    // is passed, so a query that names :D needs one.
    qint64 scalar(const QString &sql, const QDate &d = QDate())
    {
        fdb::Query q(tr(), sql);
        if (d.isValid())
            q.param(QStringLiteral("D")).setDate(d);
        q.execute();
        return q.eof() || q.field(0).isNull() ? -1 : q.field(0).asInt64();
    }

    // "2026-05-02/1/0/opis": date, SWIETO, DZIENROBOCZY, optional description.
    void wpiszKalendarz(const QStringList &wiersze)
    {
        // The whole table is replaced, so an empty list means a calendar without any stored day.
        fac.exec(QStringLiteral("DELETE FROM SWIETA"));
        for (const QString &w : wiersze) {
            // The first three parts are required; value(3) gives an empty text when the
            // description is left out. A description cannot contain a slash, since the split would
            // cut it there.
            const QStringList p = w.split(QLatin1Char('/'));
            fac.exec(
                QStringLiteral(
                    "INSERT INTO SWIETA (DATASWIETA, SWIETO, DZIENROBOCZY, OPIS) VALUES (:D, :S, :R, :O)"),
                {{QStringLiteral("D"), QDate::fromString(p[0], Qt::ISODate)},
                 {QStringLiteral("S"), p[1].toInt()},
                 {QStringLiteral("R"), p[2].toInt()},
                 {QStringLiteral("O"), p.value(3)}});
        }
    }

    void ustawTydzien(const QString &dni, bool swieta)
    {
        // All seven days are written, the false ones too, so nothing from an earlier test's week
        // remains. The week is then read back through WorkingWeek::wczytaj(), which means the
        // tests use what was stored and not what was passed in. A failing QVERIFY returns from
        // this helper only, before m_tydzien is renewed.
        for (int i = 0; i < 7; ++i)
            QVERIFY(Configuration().SetOpcja(pracujeWDzienTygodnia(i), dni.contains(QChar(u'0' + i)),
                                             Scope::Facility));
        QVERIFY(Configuration().SetOpcja(PracujeWDniSwiateczne, swieta, Scope::Facility));
        m_tydzien = WorkingWeek::wczytaj(Configuration());
    }

    void wpiszObecnosc(int dziecko, const QDate &d)
    {
        // One call adds two rows for the child and day, one in the attendance journal and one in
        // the deduction journal, both from the same named parameters.
        const QVariantMap p{{QStringLiteral("C"), dziecko}, {QStringLiteral("D"), d}};
        fac.exec(
            QStringLiteral("INSERT INTO DZIENNIKOBECNOSC (IDOBECNOSCI, IDDZIECKA, DATAOBECNOSCI, NIEOBECNY) "
                           "VALUES (NEXT VALUE FOR GEN_DZIENNIKOBECNOSC_ID, :C, :D, 0)"),
            p);
        fac.exec(QStringLiteral(
                     "INSERT INTO DZIENNIKODLICZENIA (IDODLICZENIA, IDDZIECKA, IDOPLATY, DATAZWROTU, ZWROT) "
                     "VALUES (NEXT VALUE FOR GEN_DZIENNIKODLICZENIA_ID, :C, 1, :D, 10)"),
                 p);
    }

    qint64 wpisyDziennika(const QDate &d)
    {
        // Adds up both journals, so one wpiszObecnosc() for the date counts as 2 and two children
        // on the same day as 4.
        return scalar(QStringLiteral("SELECT COUNT(*) FROM DZIENNIKOBECNOSC WHERE DATAOBECNOSCI = :D"), d)
            + scalar(QStringLiteral("SELECT COUNT(*) FROM DZIENNIKODLICZENIA WHERE DATAZWROTU = :D"), d);
    }

private Q_SLOTS:
    void initTestCase()
    {
        // Installed before the facility is opened, so messages shown while opening are caught as
        // well.
        handler = std::make_unique<Messages::ScopedHandler>([this](const QString &t) { shown << t; });
        QCOMPARE(fac.open(QStringLiteral("kalendarz")), QString());
    }

    void cleanupTestCase()
    {
        // Released only after close(), so that messages during closing still reach the handler.
        fac.close();
        handler.reset();
    }

    // Runs after every test function and every data row, which makes an unexpected message fail
    // the test that caused it.
    void cleanup() { QVERIFY2(shown.isEmpty(), qPrintable(shown.join(QLatin1Char('\n')))); }

    void tydzienPracyZUstawien_data()
    {
        QTest::addColumn<bool>("zapisz");
        QTest::addColumn<QString>("dni");
        QTest::addColumn<bool>("swieta");
        QTest::newRow("missing settings give Monday-Friday") << false << "12345" << false;
        QTest::newRow("Saturday added, holidays worked") << true << "123456" << true;
        QTest::newRow("nothing works") << true << "" << false;
    }

    void tydzienPracyZUstawien()
    {
        QFETCH(bool, zapisz);
        QFETCH(QString, dni);
        QFETCH(bool, swieta);
        // Removes the stored working-week settings, so the row that writes nothing is read with
        // none present and has to give the default week.
        fac.exec(QStringLiteral("DELETE FROM SYSTEM WHERE NAZWA STARTING WITH 'Placówka pracuje'"));
        if (zapisz)
            ustawTydzien(dni, swieta);
        const WorkingWeek wczytany = WorkingWeek::wczytaj(Configuration());
        QCOMPARE(wczytany, tydzien(dni, swieta));
        // The week counts as having no working day only if no weekday is set and days off are not
        // worked either. Of the three rows only the last, with an empty text and false, expects
        // true.
        QCOMPARE(wczytany.zadenDzienRoboczy(), dni.isEmpty() && !swieta);
    }

    void dzienRoboczy_data()
    {
        // The rows follow one rule: a day with SWIETO = 1 is a working day exactly when the
        // facility works on days off, and any other day goes by its weekday. So Sunday 15 March
        // 2026 marked as a day off becomes a working day under "12345" with the flag true, while
        // Saturday 14 March marked as a day off is not one even under "123456" with the flag
        // false.
        QTest::addColumn<QStringList>("kalendarz");
        QTest::addColumn<QString>("dni");
        QTest::addColumn<bool>("swieta");
        QTest::addColumn<QDate>("data");
        QTest::addColumn<bool>("oczekiwany");

        const QStringList pusty;
        QTest::newRow("Saturday, default week") << pusty << "12345" << false << QDate(2026, 3, 14) << false;
        QTest::newRow("Monday, default week") << pusty << "12345" << false << QDate(2026, 3, 16) << true;
        QTest::newRow("Sunday, default week") << pusty << "12345" << false << QDate(2026, 3, 15) << false;
        QTest::newRow("Monday off") << QStringList{"2026-03-16/1/0"} << "12345" << false << QDate(2026, 3, 16)
                                    << false;
        QTest::newRow("Monday off, facility works on days off")
            << QStringList{"2026-03-16/1/1"} << "12345" << true << QDate(2026, 3, 16) << true;
        QTest::newRow("Saturday set working") << pusty << "123456" << false << QDate(2026, 3, 14) << true;
        QTest::newRow("Saturday off though set working")
            << QStringList{"2026-03-14/1/0"} << "123456" << false << QDate(2026, 3, 14) << false;
        QTest::newRow("Sunday off, days off worked")
            << QStringList{"2026-03-15/1/1"} << "12345" << true << QDate(2026, 3, 15) << true;
        // The stored DZIENROBOCZY plays no part.
        QTest::newRow("Monday stored as not working")
            << QStringList{"2026-03-16/0/0"} << "12345" << false << QDate(2026, 3, 16) << true;
        QTest::newRow("Sunday stored as working")
            << QStringList{"2026-03-15/0/1"} << "12345" << false << QDate(2026, 3, 15) << false;
    }

    void dzienRoboczy()
    {
        QFETCH(QStringList, kalendarz);
        QFETCH(QString, dni);
        QFETCH(bool, swieta);
        QFETCH(QDate, data);
        QFETCH(bool, oczekiwany);
        wpiszKalendarz(kalendarz);
        ustawTydzien(dni, swieta);

        // The same question is put to the function that asks for one date and to a calendar loaded
        // for three days either side; both must give the same answer.
        QCOMPARE(DzienRoboczy(tr(), data, m_tydzien), oczekiwany);
        const WorkingDayCalendar zakres(tr(), data.addDays(-3), data.addDays(3), m_tydzien);
        QCOMPARE(zakres.DzienRoboczy(data), oczekiwany);
    }

    void kalendarzPozaZakresem()
    {
        wpiszKalendarz({});
        const WorkingDayCalendar k(tr(), QDate(2026, 3, 1), QDate(2026, 3, 31),
                                   tydzien(QStringLiteral("12345"), false));
        // The two dates lie one day beyond each end of the range. A date outside it must throw,
        // since the calendar has not loaded whether it is a day off and a guess by weekday could
        // be wrong.
        QVERIFY_THROWS_EXCEPTION(std::out_of_range, k.DzienRoboczy(QDate(2026, 4, 1)));
        QVERIFY_THROWS_EXCEPTION(std::out_of_range, k.DzienRoboczy(QDate(2026, 2, 28)));
    }

    void liczbaDniRoboczych()
    {
        // March 2026 has 22 weekdays; 16 March off. The stored column counts what it says.
        wpiszKalendarz({QStringLiteral("2026-03-16/1/0/Dzień wolny"), QStringLiteral("2026-03-02/0/1"),
                        QStringLiteral("2026-03-03/0/1")});
        const WorkingDayCalendar k(tr(), QDate(2026, 3, 1), QDate(2026, 3, 31),
                                   tydzien(QStringLiteral("12345"), false));
        // The rule gives 22 weekdays less 16 March, so 21; the two rows stored as working change
        // nothing, being weekdays already.
        QCOMPARE(k.liczbaDniRoboczych(QDate(2026, 3, 1), QDate(2026, 3, 31)), 21);
        // 14 and 15 March are a weekend and 16 March is the day off, so only the last two days of
        // the span remain.
        QCOMPARE(k.dniRobocze(QDate(2026, 3, 14), QDate(2026, 3, 18)),
                 (QList<QDate>{QDate(2026, 3, 17), QDate(2026, 3, 18)}));
        // This method counts stored DZIENROBOCZY flags instead of applying the rule: only 2 and 3
        // March carry a 1. The span begins on 1 February, before the calendar's own range, and
        // here that does not throw.
        QCOMPARE(k.liczbaDniRoboczychWKalendarzu(QDate(2026, 2, 1), QDate(2026, 3, 31)), 2);
        QCOMPARE(k.opisSwieta(QDate(2026, 3, 16)), QStringLiteral("Dzień wolny"));
    }

    void nastepnyIPoprzedni_data()
    {
        // An invalid QDate in the last two columns means that no such day is found. The start date
        // itself is never the answer, even when it is a working day.
        QTest::addColumn<QStringList>("kalendarz");
        QTest::addColumn<QString>("dni");
        QTest::addColumn<bool>("tenSamMiesiac");
        QTest::addColumn<QDate>("data");
        QTest::addColumn<QDate>("nastepny");
        QTest::addColumn<QDate>("poprzedni");

        const QStringList pusty;
        QTest::newRow("Friday to Monday")
            << pusty << "12345" << false << QDate(2026, 3, 13) << QDate(2026, 3, 16) << QDate(2026, 3, 12);
        QTest::newRow("over a day off") << QStringList{"2026-03-16/1/0"} << "12345" << false
                                        << QDate(2026, 3, 13) << QDate(2026, 3, 17) << QDate(2026, 3, 12);
        // 31 March 2026 is a Tuesday, so the next working day is already 1 April; with the search
        // kept to the same month there is none. The row after it lifts that limit.
        QTest::newRow("last working day of month, same month")
            << pusty << "12345" << true << QDate(2026, 3, 31) << QDate() << QDate(2026, 3, 30);
        QTest::newRow("last working day of month, any month")
            << pusty << "12345" << false << QDate(2026, 3, 31) << QDate(2026, 4, 1) << QDate(2026, 3, 30);
        QTest::newRow("first of month, same month")
            << pusty << "12345" << true << QDate(2026, 6, 1) << QDate(2026, 6, 2) << QDate();
        // The start date is a day off itself and so is 1 January. Going forward the answer is
        // Friday 2 January, going back Tuesday 30 December.
        QTest::newRow("across a year end")
            << QStringList{"2026-01-01/1/0", "2025-12-31/1/0"} << "12345" << false << QDate(2025, 12, 31)
            << QDate(2026, 1, 2) << QDate(2025, 12, 30);
        // No day can be a working day: both searches stop and say so.
        QTest::newRow("none in range") << pusty << "" << false << QDate(2026, 3, 13) << QDate() << QDate();
        QTest::newRow("none in range, same month")
            << pusty << "" << true << QDate(2026, 3, 13) << QDate() << QDate();
    }

    void nastepnyIPoprzedni()
    {
        QFETCH(QStringList, kalendarz);
        QFETCH(QString, dni);
        QFETCH(bool, tenSamMiesiac);
        QFETCH(QDate, data);
        QFETCH(QDate, nastepny);
        QFETCH(QDate, poprzedni);
        wpiszKalendarz(kalendarz);
        ustawTydzien(dni, false);

        QCOMPARE(NastepnyDzienRoboczy(tr(), m_tydzien, tenSamMiesiac, data), nastepny);
        QCOMPARE(PoprzedniDzienRoboczy(tr(), m_tydzien, tenSamMiesiac, data), poprzedni);

        // Forty days either side are enough to hold every expected answer. The calendar's methods
        // return an empty optional where the free functions return an invalid date, and
        // value_or(QDate()) brings both to the same form.
        const WorkingDayCalendar k(tr(), data.addDays(-40), data.addDays(40), m_tydzien);
        QCOMPARE(k.NastepnyDzienRoboczy(tenSamMiesiac, data).value_or(QDate()), nastepny);
        QCOMPARE(k.PoprzedniDzienRoboczy(tenSamMiesiac, data).value_or(QDate()), poprzedni);
    }

    void nastepnyKonczySieNaKoncuZakresu()
    {
        // Built without a transaction and with no days off, so only the range and the week decide.
        // 1 March 2026 is a Sunday and 8 March the Sunday after it.
        const WorkingDayCalendar k(QDate(2026, 3, 1), QDate(2026, 3, 8), {},
                                   tydzien(QStringLiteral("12345"), false));
        QCOMPARE(k.NastepnyDzienRoboczy(false, QDate(2026, 3, 6)), std::nullopt); // Sat, Sun, then outside
        QCOMPARE(k.PoprzedniDzienRoboczy(false, QDate(2026, 3, 2)), std::nullopt); // Sunday 1 March only
        // Starting before the range is allowed when searching forward: the answer is the first
        // working day inside it, Monday 2 March.
        QCOMPARE(k.NastepnyDzienRoboczy(false, QDate(2026, 2, 20)), QDate(2026, 3, 2));
    }

    void uzupelnijKalendarz()
    {
        // 2024 is filled already (a changed DZIENROBOCZY shows it is left alone); 2025 has one day
        // off only; 2026 has no row at all and is not created.
        wpiszKalendarz({QStringLiteral("2025-11-11/1/0/Narodowe Święto Niepodległości")});
        const WorkingWeek domyslny = tydzien(QStringLiteral("12345"), false);
        {
            // Every day of 2024 is stored as working, weekends included. That breaks the weekday
            // rule on purpose, so a recalculation of that year would show up in the check of 16
            // March below.
            fdb::Query q(tr(),
                         QStringLiteral("INSERT INTO SWIETA (DATASWIETA, SWIETO, DZIENROBOCZY) "
                                        "VALUES (:D, 0, 1)"));
            for (QDate d(2024, 1, 1); d.year() == 2024; d = d.addDays(1)) {
                q.param(QStringLiteral("D")).setDate(d);
                q.execute();
            }
            tr().commitRetaining();
        }
        // The key is remembered to show later that the existing row was updated and not replaced
        // by a new one.
        const qint64 idSwieta = scalar(QStringLiteral("SELECT IDSWIETA FROM SWIETA WHERE DATASWIETA = :D"),
                                       QDate(2025, 11, 11));
        ustawTydzien(QStringLiteral("12345"), false);

        QStringList komunikaty;
        const QList<int> lata = UzupelnijKalendarz(tr(), m_tydzien,
                                                   [&](const QString &t) { komunikaty << t; });
        tr().commitRetaining();
        // Only years that were actually filled are returned: 2024 has all its days and 2026 has no
        // row to start from.
        QCOMPARE(lata, QList<int>{2025});
        // The general text comes once, followed by one text for the year processed.
        QCOMPARE(komunikaty,
                 (QStringList{QStringLiteral(
                                  "Proszę czekać. Trwa jednorazowe uaktualnianie kalendarza dni roboczych."),
                              QStringLiteral("Przetwarzany rok: 2025")}));

        const auto wRoku = [&](int rok) {
            return scalar(QStringLiteral("SELECT COUNT(*) FROM SWIETA WHERE EXTRACT(YEAR FROM DATASWIETA) = ")
                          + QString::number(rok));
        };
        // The 365 rows include the day off that was there before, so 364 were added; 2024 is a
        // leap year and keeps its 366.
        QCOMPARE(wRoku(2025), 365);
        QCOMPARE(wRoku(2024), 366);
        QCOMPARE(wRoku(2026), 0);
        // Counts dates stored more than once. A total of 365 alone could hide one date entered
        // twice and another one missing.
        QCOMPARE(scalar(QStringLiteral("SELECT COUNT(*) FROM (SELECT DATASWIETA FROM SWIETA "
                                       "GROUP BY DATASWIETA HAVING COUNT(*) > 1)")),
                 0);
        // The day off keeps its key, flag and description; its DZIENROBOCZY follows the rule.
        fdb::Query q(tr(),
                     QStringLiteral("SELECT IDSWIETA, SWIETO, DZIENROBOCZY, OPIS FROM SWIETA "
                                    "WHERE DATASWIETA = :D"));
        q.param(QStringLiteral("D")).setDate(QDate(2025, 11, 11));
        q.execute();
        QCOMPARE(q.field(0).asInt64(), idSwieta);
        QCOMPARE(q.field(1).asInt(), 1);
        QCOMPARE(q.field(2).asInt(), 0);
        QCOMPARE(q.field(3).asString(), QStringLiteral("Narodowe Święto Niepodległości"));
        q.close();
        // 2025: 261 weekdays, one of them the day off.
        QCOMPARE(scalar(QStringLiteral("SELECT COUNT(*) FROM SWIETA WHERE DZIENROBOCZY = 1 "
                                       "AND EXTRACT(YEAR FROM DATASWIETA) = 2025")),
                 260);
        // The rows added must carry 0 in SWIETO and not NULL, which a comparison with 0 or 1 would
        // not match.
        QCOMPARE(scalar(QStringLiteral("SELECT COUNT(*) FROM SWIETA WHERE SWIETO IS NULL")), 0);
        // 2024 untouched: its Saturdays still stored as working.
        QCOMPARE(scalar(QStringLiteral("SELECT DZIENROBOCZY FROM SWIETA WHERE DATASWIETA = :D"),
                        QDate(2024, 3, 16)),
                 1);
        // For each day of the filled year the stored flag must equal what the rule gives, so the
        // two ways of asking agree from 1 January to 31 December.
        const WorkingDayCalendar k(tr(), QDate(2025, 1, 1), QDate(2025, 12, 31), domyslny);
        for (QDate d(2025, 1, 1); d.year() == 2025; d = d.addDays(1))
            QCOMPARE(k.dzienRoboczyWKalendarzu(d), k.DzienRoboczy(d));

        // A second run finds every started year complete and therefore returns no year.
        QCOMPARE(UzupelnijKalendarz(tr(), m_tydzien), QList<int>{});
    }

    void przeniesienieDniaWolnego_data()
    {
        QTest::addColumn<bool>("pracujeWSwieta");
        QTest::addColumn<bool>("usunZDziennika");
        QTest::addColumn<qint64>("wpisyPo");
        // The last column is the number of journal entries left on the new date, out of the four
        // made for two children.
        QTest::newRow("box ticked") << false << true << qint64(0);
        QTest::newRow("box not ticked") << false << false << qint64(4);
        // The facility works on days off: the day stays a working day and keeps its journal.
        QTest::newRow("box ticked, facility works on days off") << true << true << qint64(4);
    }

    void przeniesienieDniaWolnego()
    {
        QFETCH(bool, pracujeWSwieta);
        QFETCH(bool, usunZDziennika);
        QFETCH(qint64, wpisyPo);
        // 2 May 2025 is a Friday; the day off moves to Monday 5 May (4 May is a Sunday anyway).
        const QDate stara(2025, 5, 2), nowa(2025, 5, 5);
        // Both dates already have a row, so the move has to change existing rows on either side.
        wpiszKalendarz({QStringLiteral("2025-05-02/1/0/Majówka"), QStringLiteral("2025-05-05/0/1")});
        fac.exec(QStringLiteral("DELETE FROM DZIENNIKOBECNOSC"));
        fac.exec(QStringLiteral("DELETE FROM DZIENNIKODLICZENIA"));
        wpiszObecnosc(1, nowa);
        wpiszObecnosc(2, nowa);
        // Entries on the day before the old date belong to neither date of the move and must
        // survive it.
        wpiszObecnosc(1, stara.addDays(-1));
        ustawTydzien(QStringLiteral("12345"), pracujeWSwieta);

        const int usuniete = zapiszDzienWolny(tr(), m_tydzien,
                                              {stara, nowa, QStringLiteral("Majówka"), usunZDziennika});
        tr().commitRetaining();
        // The function counts one per child's day and not one per journal row: with nothing left
        // it returns (4 - 0) / 2 = 2, with everything kept (4 - 4) / 2 = 0.
        QCOMPARE(qint64(usuniete), (4 - wpisyPo) / 2);
        QCOMPARE(wpisyDziennika(nowa), wpisyPo);
        QCOMPARE(wpisyDziennika(stara.addDays(-1)), 2);
        // A single entry in the list shows that the day off was moved and not copied.
        QCOMPARE(listaDniWolnych(tr()), (QList<DayOff>{{nowa, QStringLiteral("Majówka")}}));
        // The old date is an ordinary working Friday again, without journal entries created.
        QCOMPARE(scalar(QStringLiteral("SELECT SWIETO * 10 + DZIENROBOCZY FROM SWIETA WHERE DATASWIETA = :D"),
                        stara),
                 1);
        // The new date is a day off in every row, but its stored working flag follows the
        // facility's setting.
        QCOMPARE(scalar(QStringLiteral("SELECT DZIENROBOCZY FROM SWIETA WHERE DATASWIETA = :D"), nowa),
                 pracujeWSwieta ? 1 : 0);
        QCOMPARE(wpisyDziennika(stara), 0);
    }

    void usuniecieDniaWolnego_data()
    {
        QTest::addColumn<QDate>("data");
        QTest::addColumn<int>("dzienRoboczy");
        // After removal the weekday alone decides under the week "12345", so the Monday is stored
        // as working and the Saturday is not.
        QTest::newRow("a Monday") << QDate(2026, 3, 16) << 1;
        QTest::newRow("a Saturday") << QDate(2026, 3, 14) << 0;
    }

    void usuniecieDniaWolnego()
    {
        QFETCH(QDate, data);
        QFETCH(int, dzienRoboczy);
        wpiszKalendarz({data.toString(Qt::ISODate) + QStringLiteral("/1/0/Wolne")});
        const qint64 id = scalar(QStringLiteral("SELECT IDSWIETA FROM SWIETA WHERE DATASWIETA = :D"), data);
        usunDzienWolny(tr(), tydzien(QStringLiteral("12345"), false), data);
        tr().commitRetaining();
        // Looking for the key together with SWIETO = 0 checks two things at once: the row was kept
        // and its flag was cleared. If either failed, scalar() would give -1 or another key.
        QCOMPARE(
            scalar(QStringLiteral("SELECT IDSWIETA FROM SWIETA WHERE DATASWIETA = :D AND SWIETO = 0"), data),
            id);
        QCOMPARE(scalar(QStringLiteral("SELECT DZIENROBOCZY FROM SWIETA WHERE DATASWIETA = :D"), data),
                 dzienRoboczy);
        QVERIFY(listaDniWolnych(tr()).isEmpty());
    }

    void listaDniWolnychRoku()
    {
        wpiszKalendarz({QStringLiteral("2025-12-26/1/0/B"), QStringLiteral("2026-01-01/1/0/A"),
                        QStringLiteral("2026-01-06/1/0/C"), QStringLiteral("2026-01-07/0/1")});
        // The day in December belongs to another year and 7 January is not a day off, so two of
        // the four rows remain. Without a year the three days off are returned.
        QCOMPARE(listaDniWolnych(tr(), 2026),
                 (QList<DayOff>{{QDate(2026, 1, 1), QStringLiteral("A")},
                                {QDate(2026, 1, 6), QStringLiteral("C")}}));
        QCOMPARE(listaDniWolnych(tr()).size(), 3);
    }

    void wielkanoc_data()
    {
        QTest::addColumn<int>("rok");
        QTest::addColumn<QDate>("data");
        QTest::newRow("2024") << 2024 << QDate(2024, 3, 31);
        QTest::newRow("2025") << 2025 << QDate(2025, 4, 20);
        QTest::newRow("2026") << 2026 << QDate(2026, 4, 5);
        // 25 April and 22 March are the two ends of the span in which Easter can fall, so these
        // rows cover the limits of the calculation.
        QTest::newRow("2038, latest possible") << 2038 << QDate(2038, 4, 25);
        QTest::newRow("2285, earliest possible") << 2285 << QDate(2285, 3, 22);
    }

    void wielkanoc()
    {
        QFETCH(int, rok);
        QFETCH(QDate, data);
        // The test function has the same name as the function it tests and hides it inside the
        // class; the leading :: reaches the global one.
        QCOMPARE(::wielkanoc(rok), data);
    }

    void swietaPanstwowe_data()
    {
        QTest::addColumn<int>("rok");
        QTest::addColumn<QStringList>("daty");
        // Gives the nine dates that are the same in each year tested. The rows add Easter, the day
        // after it and the days 49 and 60 later; 24 December is added for 2025 and 2026 only, so
        // the 2024 row also checks that it is absent.
        const auto stale = [](int r) {
            QStringList s;
            for (const char *md :
                 {"01-01", "01-06", "05-01", "05-03", "08-15", "11-01", "11-11", "12-25", "12-26"})
                s << QString::number(r) + QLatin1Char('-') + QLatin1String(md);
            return s;
        };
        QTest::newRow("2024") << 2024
                              << (stale(2024) << "2024-03-31"
                                              << "2024-04-01"
                                              << "2024-05-19"
                                              << "2024-05-30");
        QTest::newRow("2025") << 2025
                              << (stale(2025) << "2025-04-20"
                                              << "2025-04-21"
                                              << "2025-06-08"
                                              << "2025-06-19"
                                              << "2025-12-24");
        QTest::newRow("2026") << 2026
                              << (stale(2026) << "2026-04-05"
                                              << "2026-04-06"
                                              << "2026-05-24"
                                              << "2026-06-04"
                                              << "2026-12-24");
    }

    void swietaPanstwowe()
    {
        QFETCH(int, rok);
        QFETCH(QStringList, daty);
        // The fixed and movable dates were simply joined, so they are sorted here; ISO texts sort
        // by date. The function's own result is not sorted, which makes the comparison check that
        // it comes in date order.
        daty.sort();
        const QList<DayOff> swieta = ::swietaPanstwowe(rok);
        QStringList wynik;
        for (const DayOff &s : swieta) {
            wynik << s.data.toString(Qt::ISODate);
            QVERIFY(!s.opis.isEmpty());
        }
        QCOMPARE(wynik, daty);
        QCOMPARE(swieta.first().opis, QStringLiteral("Nowy Rok"));
        const auto boze = std::find_if(swieta.begin(), swieta.end(), [](const DayOff &s) {
            return s.opis == QStringLiteral("Boże Ciało");
        });
        // The iterator is used right after this, so the search must have found the entry first.
        QVERIFY(boze != swieta.end());
        QCOMPARE(boze->data, ::wielkanoc(rok).addDays(60));
    }

    void wpisanieSwiatPanstwowych()
    {
        // An existing day off keeps its description and is not counted; the journal of the days
        // written goes (the facility does not work on days off).
        wpiszKalendarz({QStringLiteral("2026-01-06/1/0/Trzech Króli (nasz opis)")});
        fac.exec(QStringLiteral("DELETE FROM DZIENNIKOBECNOSC"));
        fac.exec(QStringLiteral("DELETE FROM DZIENNIKODLICZENIA"));
        // 6 April 2026 is Easter Monday, one of the days about to be written, and has two journal
        // rows to lose.
        wpiszObecnosc(3, QDate(2026, 4, 6));
        const QList<DayOff> swieta = ::swietaPanstwowe(2026);
        // Of the 14 holidays of 2026 one is already a day off, so 13 are reported as written.
        QCOMPARE(wpiszDniWolne(tr(), tydzien(QStringLiteral("12345"), false), swieta, true),
                 swieta.size() - 1);
        tr().commitRetaining();
        const QList<DayOff> lista = listaDniWolnych(tr(), 2026);
        QCOMPARE(lista.size(), swieta.size());
        // In date order the second entry is 6 January, right after New Year; it must still have
        // the facility's own description and not the one from swietaPanstwowe().
        QCOMPARE(lista[1], (DayOff{QDate(2026, 1, 6), QStringLiteral("Trzech Króli (nasz opis)")}));
        QCOMPARE(wpisyDziennika(QDate(2026, 4, 6)), 0);
        // Written twice: nothing new.
        QCOMPARE(wpiszDniWolne(tr(), tydzien(QStringLiteral("12345"), false), swieta, true), 0);
        tr().commitRetaining();
    }
};

FEDMIR_TEST_GUILESS_MAIN(TestKalendarz)
#include "test_kalendarz.moc"
