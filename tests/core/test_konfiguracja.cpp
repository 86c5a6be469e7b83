// The settings object on a real facility database: scopes, value forms, defaults.
#include "core/Messages.h"
#include "core/db/Database.h"
#include "core/db/Query.h"
#include "core/facility/TDM.h"
#include "core/settings/ContextUser.h"
#include "core/settings/SettingValue.h"
#include "core/settings/TKonfiguracja.h"
#include "core/settings/WorkstationKey.h"
#include "support/TestDb.h"
#include "support/TestFacility.h"
#include "support/TestMain.h"

#include <QFile>
#include <QRegularExpression>
#include <QTest>

using namespace SettingKeys;

// Runs TKonfiguracja against a real facility database that initTestCase() opens once and all cases
// share, so rows written by one case are still there for the next. Settings go in through the
// typed setters or raw SQL, and are checked both through the getters and as committed rows of
// SYSTEM. The IDUZYTKOWNIKA column separates the scopes: a user's id, a workstation key, or 0 for
// the facility. Messages shown on the way are collected, and cleanup() fails a case that leaves
// one behind.
class TestKonfiguracja : public QObject
{
    Q_OBJECT

private:
    // Opened with nobody logged in: every case names the operator its settings belong to.
    TestFacility fac;
    // Texts caught by the handler. A case that expects a message must take it out of the list
    // before it ends.
    QStringList shown;
    std::unique_ptr<Messages::ScopedHandler> handler;
    // For computer settings this key is stored in IDUZYTKOWNIKA, in the place where user settings
    // have the user's id.
    const qint32 kancelaria = WorkstationKey::workstationKeyFor(QStringLiteral("KANCELARIA-PC"));
    const qint32 sekretariat = WorkstationKey::workstationKeyFor(QStringLiteral("SEKRETARIAT"));

    // The rows stored for a name, as "IDUZYTKOWNIKA=WARTOSC", read through a connection of
    // their own so only committed data counts.
    QStringList storedRows(const QString &name)
    {
        fdb::Database other;
        TestDb::open(other, fac.path());
        fdb::Transaction tr(other);
        tr.start();
        fdb::Query q(
            tr,
            QStringLiteral(
                "SELECT IDUZYTKOWNIKA, WARTOSC FROM SYSTEM WHERE NAZWA = :NAZWA ORDER BY IDUZYTKOWNIKA"));
        q.param(QStringLiteral("NAZWA")).setString(name);
        q.execute();
        QStringList rows;
        // NULL is written out as a word, so a row without a value differs from one holding an
        // empty text ("0=NULL" against "0=").
        for (; !q.eof(); q.next()) {
            const fdb::Field value = q.field(QStringLiteral("WARTOSC"));
            rows << QString::number(q.field(QStringLiteral("IDUZYTKOWNIKA")).asInt()) + QLatin1Char('=')
                    + (value.isNull() ? QStringLiteral("NULL") : value.asString());
        }
        q.close();
        tr.commit();
        return rows;
    }

private Q_SLOTS:
    void initTestCase()
    {
        // Installed before the database is opened, so that messages from opening are caught too.
        handler = std::make_unique<Messages::ScopedHandler>([this](const QString &t) { shown << t; });
        // open() returns the error text; an empty string means success.
        QCOMPARE(fac.open(QStringLiteral("konfiguracja"), TestFacility::LoggedIn::Nobody), QString());
        QVERIFY(TDM::instance() == &fac.dm());
        QVERIFY(fac.dm().polaczony());
    }

    void cleanupTestCase()
    {
        // Closed while the handler is still in place, so messages from closing also land in the
        // list.
        fac.close();
        handler.reset();
    }

    void cleanup() { QVERIFY2(shown.isEmpty(), qPrintable(shown.join(QLatin1Char('\n')))); }

    void twoUsersKeepTheirOwnMonth()
    {
        TContextUser anna;
        anna.setUserId(1);
        TContextUser jan;
        jan.setUserId(2);
        TKonfiguracja annaCfg(kancelaria, &anna);
        TKonfiguracja janCfg(kancelaria, &jan);

        annaCfg.setBiezacyMiesiac(3);
        annaCfg.setBiezacyRok(2023);
        janCfg.setBiezacyMiesiac(11);
        QCOMPARE(annaCfg.BiezacyMiesiac(), 3);
        QCOMPARE(janCfg.BiezacyMiesiac(), 11);
        QCOMPARE(annaCfg.BiezacyRok(), 2023);
        // Jan has set a month but no year, so he gets the current year and not Anna's 2023.
        QCOMPARE(janCfg.BiezacyRok(), QDate::currentDate().year());
        QCOMPARE(storedRows(BiezacyMiesiac), (QStringList{QStringLiteral("1=3"), QStringLiteral("2=11")}));

        // The bounds come from Anna's stored month and year: 3 and 2023 give 1 March 00:00 to 31
        // March 23:59:59.999, both ends inside the month.
        QCOMPARE(annaCfg.PoczatekBiezacegoMiesiaca(), QDateTime(QDate(2023, 3, 1), QTime(0, 0)));
        QCOMPARE(annaCfg.KoniecBiezacegoMiesiaca(), QDateTime(QDate(2023, 3, 31), QTime(23, 59, 59, 999)));

        // Computer settings are shared by the users of one computer.
        annaCfg.SetOpcja(Rcp78wr, true, Scope::Computer);
        // The default passed is false, so true can only come from the row Anna's object wrote.
        QCOMPARE(janCfg.GetOpcja(Rcp78wr, false, Scope::Computer), true);
    }

    void twoComputersKeepTheirOwnPort()
    {
        TKonfiguracja first(kancelaria);
        TKonfiguracja second(sekretariat);
        QVERIFY(first.SetOpcja(Rcp78wrPort, 3, Scope::Computer));
        QVERIFY(second.SetOpcja(Rcp78wrPort, 5, Scope::Computer));
        QCOMPARE(first.GetOpcja(Rcp78wrPort, Rcp78wrPortDomyslnie, Scope::Computer), 3);
        QCOMPARE(second.GetOpcja(Rcp78wrPort, Rcp78wrPortDomyslnie, Scope::Computer), 5);

        // storedRows() sorts by key, and which of the two keys is smaller depends on how the names
        // map to numbers, hence the swap below.
        QStringList expected{QStringLiteral("%1=3").arg(kancelaria), QStringLiteral("%1=5").arg(sekretariat)};
        if (sekretariat < kancelaria)
            std::swap(expected[0], expected[1]);
        QCOMPARE(storedRows(Rcp78wrPort), expected);

        // A renamed computer finds none of its earlier settings.
        TKonfiguracja renamed(WorkstationKey::workstationKeyFor(QStringLiteral("KANCELARIA-PC2")));
        QCOMPARE(renamed.GetOpcja(Rcp78wrPort, Rcp78wrPortDomyslnie, Scope::Computer), -1);
    }

    void olderTrueReadsTrueAndProgramWritesMinusOne()
    {
        // Put in with plain SQL because the setters write -1 and would not produce the text
        // 'True'.
        fac.exec(QStringLiteral("INSERT INTO SYSTEM (NAZWA, WARTOSC, IDUZYTKOWNIKA) "
                                "VALUES ('Pobieraj wersje beta', 'True', 0)"));
        TKonfiguracja cfg(kancelaria);
        QCOMPARE(cfg.GetOpcja(PobierajWersjeBeta, false, Scope::Facility), true);
        QVERIFY(!cfg.IsEmpty());

        QVERIFY(cfg.SetOpcja(PobierajWersjeBeta, true, Scope::Facility));
        // The write replaces the older 'True' row instead of adding a second one beside it.
        QCOMPARE(storedRows(PobierajWersjeBeta), QStringList{QStringLiteral("0=-1")});
        cfg.setZamykanieMiesiaca(true);
        QCOMPARE(storedRows(ZamykanieMiesiaca), QStringList{QStringLiteral("0=-1")});
        QCOMPARE(cfg.ZamykanieMiesiaca(), true);
        cfg.setZamykanieMiesiaca(false);
        QCOMPARE(storedRows(ZamykanieMiesiaca), QStringList{QStringLiteral("0=0")});
    }

    void missingOrNullRowGivesDefault()
    {
        TKonfiguracja cfg(kancelaria);
        QCOMPARE(cfg.GetOpcja(RokSzkolnyOdMiesiaca, RokSzkolnyOdMiesiacaDomyslnie, Scope::Facility), 9);
        // IsEmpty() and IsNull() describe the latest read. With no row both are true; with a row
        // holding NULL, as further down, only IsNull() is.
        QVERIFY(cfg.IsEmpty());
        QVERIFY(cfg.IsNull());
        QCOMPARE(cfg.OstatnioZalogowanyUzytkownik(), 1);
        // The default depends on the day number: 0 and 6 are off, 1 is on.
        QCOMPARE(cfg.GetOpcja(pracujeWDzienTygodnia(0), pracujeWDzienTygodniaDomyslnie(0), Scope::Facility),
                 false);
        QCOMPARE(cfg.GetOpcja(pracujeWDzienTygodnia(6), pracujeWDzienTygodniaDomyslnie(6), Scope::Facility),
                 false);
        QCOMPARE(cfg.GetOpcja(pracujeWDzienTygodnia(1), pracujeWDzienTygodniaDomyslnie(1), Scope::Facility),
                 true);

        fac.exec(QStringLiteral("INSERT INTO SYSTEM (NAZWA, WARTOSC, IDUZYTKOWNIKA) "
                                "VALUES ('SMTP adres ukrytej kopii', NULL, 0)"));
        QCOMPARE(cfg.GetOpcja(SmtpAdresUkrytejKopii, "brak", Scope::Facility), QStringLiteral("brak"));
        QVERIFY(cfg.IsNull());
        QVERIFY(!cfg.IsEmpty());
    }

    void roundTrip()
    {
        TContextUser user;
        user.setUserId(7);
        TKonfiguracja cfg(kancelaria, &user);

        QVERIFY(cfg.SetOpcja(OstatniTypWplaty, QStringLiteral("Opłata za wyżywienie"), Scope::User));
        QCOMPARE(cfg.GetOpcja(OstatniTypWplaty, OstatniTypWplatyDomyslnie, Scope::User),
                 QStringLiteral("Opłata za wyżywienie"));
        // Storing an empty text counts as setting a value. QCOMPARE treats an empty and a null
        // QString as equal, so the check below accepts either.
        QVERIFY(cfg.SetOpcja(OstatniTypWplaty, "", Scope::User));
        QCOMPARE(cfg.GetOpcja(OstatniTypWplaty, OstatniTypWplatyDomyslnie, Scope::User), QString());

        // 5000000000 is above 2147483647, so a value squeezed through 32 bits on either path would
        // come back changed.
        QVERIFY(cfg.SetOpcja(QStringLiteral("Licznik"), qint64(5000000000LL), Scope::Facility));
        QCOMPARE(cfg.GetOpcja(QStringLiteral("Licznik"), qint64(0), Scope::Facility), qint64(5000000000LL));

        // On this date clocks in the European Union go back at 3:00, so 2:30 occurs twice there.
        // The stored number is the wall-clock time counted as if it were UTC: midnight is
        // 1729987200, plus 9015 seconds for 2:30:15 gives 1729996215, whatever the zone of the
        // machine.
        const QDateTime when(QDate(2024, 10, 27), QTime(2, 30, 15));
        QVERIFY(cfg.SetOpcja(QStringLiteral("Ostatnia kopia"), Scope::Computer, when));
        QCOMPARE(cfg.GetOpcja(QStringLiteral("Ostatnia kopia"), Scope::Computer, QDateTime()), when);
        QCOMPARE(storedRows(QStringLiteral("Ostatnia kopia")),
                 QStringList{QStringLiteral("%1=1729996215").arg(kancelaria)});

        // Written twice, still one row, holding the last value.
        QVERIFY(cfg.SetOpcja(GodzinyBezplatneOd, QStringLiteral("07:30:00"), Scope::Facility));
        QVERIFY(cfg.SetOpcja(GodzinyBezplatneOd, QStringLiteral("08:15:00"), Scope::Facility));
        QCOMPARE(storedRows(GodzinyBezplatneOd), QStringList{QStringLiteral("0=08:15:00")});
        // The setting is kept as text, and the object's own format settings turn "08:15:00" into a
        // time.
        const QTime freeFrom = cfg.GetFormatSettings().stringToTime(
            cfg.GetOpcja(GodzinyBezplatneOd, GodzinyBezplatneOdDomyslnie, Scope::Facility));
        QCOMPARE(freeFrom, QTime(8, 15));
    }

    void notANumberIsAConversionError()
    {
        fac.exec(QStringLiteral("INSERT INTO SYSTEM (NAZWA, WARTOSC, IDUZYTKOWNIKA) "
                                "VALUES ('RCP78WR ilość minut na przebranie się', 'pięć', 0)"));
        TKonfiguracja cfg(kancelaria);
        // A row that exists but cannot be converted must throw and not quietly give the default 5.
        // The same row read as a bool is refused too.
        QVERIFY_THROWS_EXCEPTION(SettingConversionError,
                                 cfg.GetOpcja(Rcp78wrMinutyNaPrzebranie, 5, Scope::Facility));
        QVERIFY_THROWS_EXCEPTION(SettingConversionError,
                                 cfg.GetOpcja(Rcp78wrMinutyNaPrzebranie, false, Scope::Facility));
    }

    void failedReadIsReportedNotDefaulted()
    {
        // A database without the settings table: every read is refused by the server. The
        // settings say so instead of answering with the default, and a write reports failure.
        const QString path = TestDb::workDir() + QStringLiteral("/bez-ustawien.fdb");
        // A file left by an earlier run would get in the way of create() below.
        QFile::remove(path);
        fdb::Database empty;
        fdb::ConnectParams p;
        p.database = path;
        empty.setParams(p);
        empty.create(fdb::CreateParams());
        TContextUser user;
        user.setUserId(1);
        // The third argument points this object at the empty database instead of the open
        // facility.
        TKonfiguracja cfg(kancelaria, &user, &empty);
        QVERIFY_THROWS_EXCEPTION(
            SettingReadError,
            cfg.GetOpcja(QStringLiteral("Cokolwiek"), QStringLiteral("x"), Scope::Facility));
        // The named getters must let the error through as well, or a broken database would look
        // like a setting nobody has made.
        QVERIFY_THROWS_EXCEPTION(SettingReadError, cfg.BiezacyMiesiac());
        QVERIFY(!cfg.SetOpcja(QStringLiteral("Cokolwiek"), QStringLiteral("y"), Scope::Facility));
        // Two refused reads and one refused write leave a single message in all. Taking it out on
        // the next line keeps cleanup() from failing the case.
        QCOMPARE(shown.size(), 1);
        QVERIFY(shown.takeFirst().startsWith(QStringLiteral("TZapytanie.Execute nie powiodło się.")));
        empty.drop();
        // The settings of the facility itself are untouched by all this.
        QCOMPARE(storedRows(QStringLiteral("Cokolwiek")), QStringList());
    }

    void facilityIdentifierIsMadeOnce()
    {
        TKonfiguracja cfg(kancelaria);
        const QString made = cfg.ustalUuidPlacowki();
        // Upper-case hexadecimal in groups of 8-4-4-4-12, without the braces that
        // QUuid::toString() adds by default.
        const QRegularExpression guid(
            QStringLiteral("^[0-9A-F]{8}-[0-9A-F]{4}-[0-9A-F]{4}-[0-9A-F]{4}-[0-9A-F]{12}$"));
        QVERIFY2(guid.match(made).hasMatch(), qPrintable(made));
        // The second call must return the stored identifier; a fresh one would differ.
        QCOMPARE(cfg.ustalUuidPlacowki(), made);
        QCOMPARE(storedRows(UUID), QStringList{QStringLiteral("0=") + made});
    }

    void processWideSettingsUseTheLoggedInUser()
    {
        setContextUser(nullptr);
        // No user is passed, so this object follows contextUser() at the time of each call.
        // Changing the id below switches whose month is read and written without building a new
        // object.
        setConfiguration(std::make_unique<TKonfiguracja>(kancelaria));
        contextUser().setUserId(1);
        Configuration().setBiezacyMiesiac(4);
        contextUser().setUserId(2);
        Configuration().setBiezacyMiesiac(9);
        QCOMPARE(Configuration().BiezacyMiesiac(), 9);
        contextUser().setUserId(1);
        // User 1 had month 3 from an earlier case, so 4 shows that the write above reached that
        // user's row and that user 2's 9 did not touch it.
        QCOMPARE(Configuration().BiezacyMiesiac(), 4);
        // The process-wide objects are cleared, configuration first, because it relies on the
        // context user.
        setConfiguration(nullptr);
        setContextUser(nullptr);
    }
};

FEDMIR_TEST_GUILESS_MAIN(TestKonfiguracja)
#include "test_konfiguracja.moc"
