// Operators on a real facility database: the operator rows and group assignments, the operator
// window's checks, the login's steps without the window, and the activity log.
#include "core/Messages.h"
#include "core/db/Database.h"
#include "core/db/Query.h"
#include "core/db/Transaction.h"
#include "core/facility/FacilityList.h"
#include "core/facility/TDM.h"
#include "core/settings/ContextUser.h"
#include "core/settings/TKonfiguracja.h"
#include "core/users/ActivityLog.h"
#include "core/users/LoginSession.h"
#include "core/users/OperatorRepository.h"
#include "core/users/PasswordStore.h"
#include "core/users/TkxCrypt.h"
#include "support/TestDb.h"
#include "support/TestMain.h"

#include <QDir>
#include <QFile>
#include <QTest>

namespace {

// Gives a rights text in which each position is granted except the one for r. Rights::ordinal
// counts from 1 and the string from 0, hence the minus one: a right with ordinal 5 clears s[4].
QString noRight(TRights r)
{
    QString s(Rights::Count, QLatin1Char('1'));
    s[Rights::ordinal(r) - 1] = QLatin1Char('0');
    return s;
}

} // namespace

// Database tests start from freshFacility, except the one without a facility list, which builds
// its own folder; the edit, apply and page-rule tests need no database. Afterwards dm is connected
// directly or a LoginSession does it, and results are checked through rows(), which reads over a
// second connection and therefore sees committed data alone. The data module, the message handler
// and the current operator live for the whole run, so what one test leaves in them reaches the
// next unless it is reset.
class TestUsersDb : public QObject
{
    Q_OBJECT

private:
    // Messages raised in the current test, gathered by handler and emptied in init(). Tests that
    // expect silence check that it is still empty at their end.
    QStringList shown;
    // Its callback captures this object, so it must not outlive it. cleanupTestCase releases it
    // after dm, so a message raised while the data module goes away still lands in shown.
    std::unique_ptr<Messages::ScopedHandler> handler;
    // One data module for the whole run. It carries its connection from test to test, which is why
    // freshFacility disconnects it.
    std::unique_ptr<TDM> dm;
    // Database file of the current test. exec, rows and addOperator work on it, so freshFacility
    // has to run before them.
    QString path;
    // Facility list of the current test, where the last used facility is recorded too.
    QString listFile;

    // Runs statements through a connection of their own and commits them.
    void exec(const QStringList &statements)
    {
        // One call per statement, so those before a failing one stay stored.
        for (const QString &sql : statements)
            TestDb::execOnFile(path, sql);
    }

    // What is committed, one text per row.
    QStringList rows(const QString &sql)
    {
        // A connection separate from dm's cannot see what dm's open transaction has not committed.
        // writersAndTransactions depends on this to tell a pending entry from a stored one.
        fdb::Database db;
        TestDb::open(db, path);
        fdb::Transaction tr(db);
        fdb::Query q(tr, sql);
        QStringList out;
        // After execute() the query already stands on its first row, so eof is tested before
        // reading and next() comes last. An empty result gives an empty list.
        for (q.execute(); !q.eof(); q.next()) {
            QStringList cols;
            // NULL is spelled out so that it differs from an empty text: a row of 1, NULL and ''
            // becomes "1|NULL|".
            for (int i = 0; i < q.fieldCount(); ++i)
                cols << (q.field(i).isNull() ? QStringLiteral("NULL") : q.field(i).asString());
            out << cols.join(QLatin1Char('|'));
        }
        // The query is closed before the commit ends the transaction it reads in.
        q.close();
        tr.commit();
        return out;
    }

    // Describes a file for tests that connect dm without going through the facility list.
    // PolaczZBazaDanych answers such a request with a text, and the tests take an empty one as
    // success.
    TBazaDanych facility(const QString &file) const
    {
        TBazaDanych f;
        f.NazwaBazyDanych = QStringLiteral("Przedszkole Słoneczko");
        f.PelnaNazwaPlikuBazyDanych = file;
        return f;
    }

    // A fresh facility database in a fresh facility list; the data module disconnected.
    void freshFacility(const QString &name)
    {
        // The name goes into both the database copy and the list file, so tests with different
        // names do not see each other's data.
        path = TestDb::freshCopy(name);
        listFile = TestDb::workDir() + QStringLiteral("/lista-") + name + QStringLiteral(".xml");
        // addOrUpdate keeps entries already in the file, as missingFacilityFileOffersNobody shows
        // by ending up with two. A list left from an earlier run would therefore shift the indexes
        // the tests use.
        QFile::remove(listFile);
        FacilityList::addOrUpdate(listFile, QStringLiteral("Przedszkole Słoneczko"), path, QString(), 3050,
                                  false, QString());
        // The previous test may have left dm connected and an operator logged in.
        // commandLineLogin, for one, expects to start without a connection, and the refused logins
        // expect operator key 0.
        dm->OdlaczOdBazyDanych();
        Login::resetCurrent();
    }

    // Writes the row with plain SQL, so stored reaches HASLO exactly as given. That lets a test
    // plant a hash, a legacy value or a damaged text alike. Key 1 is taken by the Administrator of
    // the fresh file, so callers number from 2.
    void addOperator(int id, const QString &name, const QString &stored, const QString &rights = {})
    {
        TestDb::execOnFile(
            path,
            QStringLiteral("INSERT INTO UZYTKOWNICY (IDUZYTKOWNIKA, NAZWISKO, HASLO, PRAWA, USUNIETY) "
                           "VALUES (:ID, :N, :H, :P, 0)"),
            {{QStringLiteral("ID"), id},
             {QStringLiteral("N"), name},
             {QStringLiteral("H"), stored},
             {QStringLiteral("P"), rights}});
    }

    // Finds the position in the session's operator list, which is what accept() and
    // preselectedOperator() work with, not the database key. An absent name gives -1, the same
    // value accept() treats as nobody chosen.
    int indexOf(const LoginSession &s, const QString &name)
    {
        for (int i = 0; i < s.operators().size(); ++i)
            if (s.operators().at(i).UserName() == name)
                return i;
        return -1;
    }

private Q_SLOTS:
    void initTestCase()
    {
        // Installed before the data module exists, so messages from its construction on are
        // collected too.
        handler = std::make_unique<Messages::ScopedHandler>([this](const QString &t) { shown << t; });
        dm = std::make_unique<TDM>();
        dm->setFolders(QStringLiteral(FEDMIR_BIN_DIR), TestDb::workDir(), TestDb::workDir(),
                       TestDb::workDir());
    }

    void cleanupTestCase()
    {
        Login::resetCurrent();
        dm.reset();
        handler.reset();
    }

    // Qt Test calls this before each data row as well as before each plain test, so a message from
    // one row cannot fail the next.
    void init() { shown.clear(); }

    // --- operator rows -----------------------------------------------------------------------

    void operatorRows()
    {
        freshFacility(QStringLiteral("rows"));
        QVERIFY(dm->PolaczZBazaDanych(facility(path)).isEmpty());
        // The same transaction object goes on being used after each commit() below, and so does
        // the repository built on it.
        fdb::Transaction tr(dm->DB());
        OperatorRepository repo(tr);

        // A fresh file holds a single operator: key 1, with no password stored.
        QList<OperatorRecord> list = repo.list();
        QCOMPARE(list.size(), 1);
        QCOMPARE(list[0].IDUZYTKOWNIKA, 1);
        QCOMPARE(list[0].NAZWISKO, QStringLiteral("Administrator"));
        QCOMPARE(list[0].HASLO, QString());

        // A new row has its key before it is stored, and starts with the given rights.
        const QString rights = noRight(TRights::ur_UsuwanieUzytkownikow);
        // append only prepares a record with its key and rights. The row comes into being with
        // insert, and rows() can see it after the commit. Key 1 is in use, so the first new key is
        // 2.
        OperatorRecord added = repo.append(rights);
        QCOMPARE(added.IDUZYTKOWNIKA, 2);
        QCOMPARE(added.PRAWA, rights);
        added.NAZWISKO = QStringLiteral("Łucja Wróbel");
        added.HASLO = PasswordStore::hash(QStringLiteral("sekret"), 2000);
        repo.insert(added);
        tr.commit();
        QCOMPARE(rows(QStringLiteral("SELECT IDUZYTKOWNIKA, NAZWISKO, USUNIETY FROM UZYTKOWNICY ORDER BY 1")),
                 (QStringList{"1|Administrator|0", "2|Łucja Wróbel|0"}));

        // The whole record is compared, so a field lost or altered on its way through the
        // database, such as the Polish letters of the name or the long hash, makes the test fail.
        OperatorRecord read;
        QVERIFY(repo.read(2, &read));
        QCOMPARE(read, added);
        // toUser carries the stored rights over: the one position cleared by noRight must still be
        // missing after the round trip.
        QCOMPARE(read.toUser().HaveRight(TRights::ur_UsuwanieUzytkownikow), false);

        // A key taken behind the generator's back is skipped, and inserting over a key fails
        // instead of overwriting that operator.
        exec({QStringLiteral(
            "INSERT INTO UZYTKOWNICY (IDUZYTKOWNIKA, NAZWISKO, USUNIETY) VALUES (3, 'Obcy', 0)")});
        // Key 2 was handed out before and 3 has just been occupied from outside, so append has to
        // move on to 4. The record in read still has key 2, which is stored, so inserting it again
        // must break on the key.
        QCOMPARE(repo.append(QString()).IDUZYTKOWNIKA, 4);
        QVERIFY_THROWS_EXCEPTION(fdb::DbError, repo.insert(read));
        // Takes the foreign row away again, because the count of listed operators below expects
        // the Administrator alone.
        exec({QStringLiteral("DELETE FROM UZYTKOWNICY WHERE IDUZYTKOWNIKA = 3")});

        read.NAZWISKO = QStringLiteral("Łucja Wróbel-Nowak");
        repo.update(read);
        // Marking keeps the row and sets USUNIETY to 1. list() leaves such rows out, so of the two
        // stored operators one is returned, while the direct query still finds number 2 under its
        // changed name.
        repo.markDeleted(2);
        tr.commit();
        QCOMPARE(repo.list().size(), 1);
        QCOMPARE(rows(QStringLiteral("SELECT NAZWISKO, USUNIETY FROM UZYTKOWNICY WHERE IDUZYTKOWNIKA = 2")),
                 QStringList{QStringLiteral("Łucja Wróbel-Nowak|1")});
        // Ends the transaction that the last list() read in.
        tr.commit();
        QVERIFY(shown.isEmpty());
    }

    // The group lists of the operator window and the own groups a login reads.
    void groupAssignments()
    {
        freshFacility(QStringLiteral("groups"));
        // Group 12 is an archived one, with USUNIETA set to 1. Operators 5 and 6 have no rows in
        // UZYTKOWNICY: assignments are read and saved by key alone.
        exec({QStringLiteral("INSERT INTO GRUPY (IDGRUPY, NAZWAGRUPY, USUNIETA) VALUES (10, 'Żabki', 0)"),
              QStringLiteral("INSERT INTO GRUPY (IDGRUPY, NAZWAGRUPY, USUNIETA) VALUES (11, 'Biedronki', 0)"),
              QStringLiteral("INSERT INTO GRUPY (IDGRUPY, NAZWAGRUPY, USUNIETA) VALUES (12, 'Motyle', 1)"),
              QStringLiteral("INSERT INTO GRUPYPRAWA (IDGRUPY, IDUZYTKOWNIKA) VALUES (10, 5)"),
              QStringLiteral("INSERT INTO GRUPYPRAWA (IDGRUPY, IDUZYTKOWNIKA) VALUES (11, 6)")});
        QVERIFY(dm->PolaczZBazaDanych(facility(path)).isEmpty());
        fdb::Transaction tr(dm->DB());
        OperatorRepository repo(tr);

        // The second argument picks active or archived groups, and Checked tells whether the given
        // operator is assigned. The list is ordered by name, so Biedronki with key 11 comes before
        // Żabki with key 10.
        QList<GroupChoice> active = repo.groups(5, false);
        QCOMPARE(active.size(), 2);
        QCOMPARE(active[0].NAZWAGRUPY, QStringLiteral("Biedronki"));
        QCOMPARE(active[0].Checked, false); // assigned to operator 6, not 5
        QCOMPARE(active[1].NAZWAGRUPY, QStringLiteral("Żabki"));
        QCOMPARE(active[1].Checked, true);
        QList<GroupChoice> archived = repo.groups(5, true);
        QCOMPARE(archived.size(), 1);
        QCOMPARE(archived[0].NAZWAGRUPY, QStringLiteral("Motyle"));

        active[0].Checked = true; // inserted
        active[1].Checked = false; // deleted
        archived[0].Checked = true; // inserted
        // Both lists are saved in one call. The assignments go from 10|5 and 11|6 to 11|5, 12|5
        // and 11|6, so operator 6 keeps his place in group 11 while operator 5 is added to it.
        repo.saveGroups(active + archived);
        tr.commit();
        QCOMPARE(rows(QStringLiteral(
                     "SELECT IDGRUPY, IDUZYTKOWNIKA FROM GRUPYPRAWA ORDER BY IDUZYTKOWNIKA, IDGRUPY")),
                 (QStringList{"11|5", "12|5", "11|6"}));

        TUzytkownik u;
        u.setUserId(5);
        // A stale value that ReadOwnGroups has to replace; adding to it would leave 99 in the
        // result.
        u.setOwnGroups({99});
        u.ReadOwnGroups(tr);
        // Archived group 12 is included: the own groups are not filtered by USUNIETA.
        QCOMPARE(u.OwnGroups(), (QList<int>{11, 12}));
        // Operator 7 has no assignments, so the groups just read for operator 5 must be dropped,
        // not kept for lack of rows.
        u.setUserId(7);
        u.ReadOwnGroups(tr);
        QVERIFY(u.OwnGroups().isEmpty());
        tr.commit();
    }

    // --- the operator window's OK ---------------------------------------------------------------

    void operatorEditChecks_data()
    {
        QTest::addColumn<QString>("stored"); // the row's HASLO
        QTest::addColumn<QString>("currentRights"); // of the logged-in operator
        QTest::addColumn<QString>("name");
        QTest::addColumn<bool>("change");
        QTest::addColumn<QString>("newPassword");
        QTest::addColumn<QString>("repeat");
        QTest::addColumn<QString>("typedCurrent");
        QTest::addColumn<QString>("message");

        // Made once and shared by the rows below, with few rounds because each check repeats the
        // whole derivation.
        const QString hashed = PasswordStore::hash(QStringLiteral("Marzec"), 2000);
        // all has no cleared position, while noBypass clears just the right to change an
        // operator's data without knowing the current password. The difference decides whether
        // typedCurrent matters.
        const QString all = QString(144, QLatin1Char('1'));
        const QString noBypass = noRight(TRights::ur_ZmianaDanychUzytkownikaBezZnajomosciPoprzedniegoHasla);
        const QString needs = QStringLiteral(
            "Aby zapamiętać zmiany musisz podać obecne hasło operatora \"Ola\"");
        // The name is empty and the repeated password differs as well. The message about the name
        // is expected, so the name has to be checked first.
        QTest::newRow("empty name") << hashed << all << "" << true << "a"
                                    << "b"
                                    << ""
                                    << "Nazwa operatora nie może "
                                       "być pusta";
        // Spaces do not count as a name, so three of them get the same answer as an empty field.
        QTest::newRow("name of spaces") << "" << all << "   " << false << ""
                                        << ""
                                        << ""
                                        << "Nazwa operatora nie może być pusta";
        // The current password is right here, so the repeat is the one thing left to refuse. It
        // differs in letter case alone, which already counts as different.
        QTest::newRow("new passwords differ") << hashed << noBypass << "Ola" << true << "nowe"
                                              << "Nowe"
                                              << "Marzec"
                                              << "Nowe hasło i powtórzenie nowego hasła są różne. Popraw "
                                                 "nowe hasło i uważnie wpisz jego powtórzenie.";
        QTest::newRow("current password right") << hashed << noBypass << "Ola" << true << "n"
                                                << "n"
                                                << "Marzec"
                                                << "";
        // The window compares the current password exactly, unlike the login, where loginTable
        // accepts another letter case.
        QTest::newRow("current password in other case") << hashed << noBypass << "Ola" << false << ""
                                                        << ""
                                                        << "marzec" << needs;
        QTest::newRow("rename without the password") << hashed << noBypass << "Ola" << false << ""
                                                     << ""
                                                     << "" << needs;
        // With this right the empty current password is not looked at, even though the row has a
        // hash.
        QTest::newRow("right to change without the password") << hashed << all << "Ola" << false << ""
                                                              << ""
                                                              << ""
                                                              << "";
        // An operator without a password confirms the change by leaving the field empty. The next
        // row shows that typing something is then a wrong answer, not an ignored one.
        QTest::newRow("no password, empty field") << "" << noBypass << "Ola" << false << ""
                                                  << ""
                                                  << ""
                                                  << "";
        QTest::newRow("no password, something typed") << "" << noBypass << "Ola" << false << ""
                                                      << ""
                                                      << "x" << needs;
        // A value that cannot be read must not pass for "no password": nothing was typed, and the
        // change is still refused.
        QTest::newRow("unreadable stored value") << "???" << noBypass << "Ola" << false << ""
                                                 << ""
                                                 << "" << needs;
        // The right to change without the password is the way out for such a row, since no typed
        // text could match the damaged value.
        QTest::newRow("unreadable, right to change without it") << "???" << all << "Ola" << true << "n"
                                                                << "n"
                                                                << ""
                                                                << "";
        // A legacy value is enciphered text instead of a hash, but it follows the same exact
        // comparison: "Marzec" passes and "MARZEC" does not.
        QTest::newRow("legacy value, exact")
            << TkxCrypt().EncodeString(QStringLiteral("Marzec")) << noBypass << "Ola" << false << ""
            << ""
            << "Marzec"
            << "";
        QTest::newRow("legacy value, other case")
            << TkxCrypt().EncodeString(QStringLiteral("Marzec")) << noBypass << "Ola" << false << ""
            << ""
            << "MARZEC" << needs;
    }

    void operatorEditChecks()
    {
        QFETCH(QString, stored);
        QFETCH(QString, currentRights);
        QFETCH(QString, name);
        QFETCH(bool, change);
        QFETCH(QString, newPassword);
        QFETCH(QString, repeat);
        QFETCH(QString, typedCurrent);
        QFETCH(QString, message);
        // This is the operator working in the window, not the one being edited. The edited row
        // reaches Validate only through its stored password.
        TUzytkownik current;
        current.setUserId(3);
        current.setRights(currentRights);
        OperatorEditInput in;
        in.Name = name;
        in.ChangePassword = change;
        in.NewPassword = newPassword;
        in.RepeatPassword = repeat;
        in.CurrentPassword = typedCurrent;
        // Validate answers with the message to show; an empty one means the input may be applied.
        QCOMPARE(OperatorEdit::Validate(in, stored, current), message);
    }

    void operatorEditApply()
    {
        OperatorRecord row;
        row.IDUZYTKOWNIKA = 4;
        // Not a real stored form, just a mark that shows whether apply left the column alone.
        row.HASLO = QStringLiteral("keep");
        // ChangePassword is not set before the first apply, which relies on its default being
        // false.
        OperatorEditInput in;
        in.Name = QStringLiteral("Ola");
        OperatorEdit::apply(row, in, QStringLiteral("0101"));
        QCOMPARE(row.NAZWISKO, QStringLiteral("Ola"));
        QCOMPARE(row.HASLO, QStringLiteral("keep"));
        QCOMPARE(row.PRAWA, QStringLiteral("0101"));
        in.ChangePassword = true;
        in.NewPassword = in.RepeatPassword = QStringLiteral("Kwiecień");
        // Each hash has its own random salt, so the result cannot be compared as text and is
        // verified against the password instead.
        OperatorEdit::apply(row, in, QStringLiteral("0101"));
        QCOMPARE(PasswordStore::verifyExact(row.HASLO, QStringLiteral("Kwiecień")),
                 PasswordStore::Result::Match);
        // ChangePassword is still true from above. That flag is what separates removing the
        // password from leaving it untouched, as both have an empty NewPassword.
        in.NewPassword = in.RepeatPassword = QString();
        OperatorEdit::apply(row, in, QStringLiteral("0101"));
        QCOMPARE(row.HASLO, QString()); // an empty new password removes it
    }

    void operatorsPageRules_data()
    {
        QTest::addColumn<int>("rowId"); // 0: no current row
        QTest::addColumn<int>("rowCount");
        QTest::addColumn<int>("currentId");
        QTest::addColumn<QString>("rights");
        QTest::addColumn<bool>("add");
        QTest::addColumn<bool>("edit");
        QTest::addColumn<bool>("remove");
        // The rows using it expect an empty rights text to withhold nothing, so it stands for an
        // operator with all rights.
        const QString all;
        const QString noAdd = noRight(TRights::ur_DodawanieUzytkownikow);
        const QString noDelete = noRight(TRights::ur_UsuwanieUzytkownikow);
        QTest::newRow("other operator, all rights") << 2 << 3 << 1 << all << true << true << true;
        // Key 1 cannot be deleted, although there are three rows and the right is present.
        QTest::newRow("main operator is never deleted") << 1 << 3 << 1 << all << true << true << false;
        // The last remaining operator cannot be deleted either. It is the count that decides, not
        // that the row is his own: the own row two lines below may be removed when there are
        // three.
        QTest::newRow("only one operator") << 2 << 1 << 2 << all << true << true << false;
        QTest::newRow("no current row") << 0 << 3 << 1 << all << true << false << false;
        // The right to add operators also governs editing other people's rows. One's own row stays
        // editable without it, which is the difference between this case and the next.
        QTest::newRow("own row without the right to edit") << 2 << 3 << 2 << noAdd << false << true << true;
        QTest::newRow("other row without the right to edit")
            << 3 << 3 << 2 << noAdd << false << false << true;
        QTest::newRow("without the right to delete") << 3 << 3 << 2 << noDelete << true << true << false;
    }

    void operatorsPageRules()
    {
        QFETCH(int, rowId);
        QFETCH(int, rowCount);
        QFETCH(int, currentId);
        QFETCH(QString, rights);
        QFETCH(bool, add);
        QFETCH(bool, edit);
        QFETCH(bool, remove);
        TUzytkownik current;
        current.setUserId(currentId);
        current.setRights(rights);
        OperatorRecord row;
        row.IDUZYTKOWNIKA = rowId;
        // Row key 0 in the table becomes a null pointer, which is how the rules are told that no
        // row is selected. canEdit and canDelete must both answer false to it.
        const OperatorRecord *r = rowId ? &row : nullptr;
        QCOMPARE(OperatorsPage::canAdd(current), add);
        QCOMPARE(OperatorsPage::canEdit(r, current), edit);
        QCOMPARE(OperatorsPage::canDelete(r, rowCount, current), remove);
    }

    // --- the login's steps -------------------------------------------------------------------

    void loginTable_data()
    {
        QTest::addColumn<QString>("stored");
        QTest::addColumn<QString>("typed");
        QTest::addColumn<int>("outcome");

        using O = LoginSession::Outcome;
        // Both stored forms come from the same text, so the hash and legacy rows can be compared
        // with each other.
        const QString hashed = PasswordStore::hash(QStringLiteral("Jesień"), 2000);
        const QString legacy = TkxCrypt().EncodeString(QStringLiteral("Jesień"));
        QTest::newRow("hash, right password") << hashed << "Jesień" << int(O::LoggedIn);
        // The login ignores letter case, Polish letters included: ń matches Ń. The next row types
        // a plain n, which is a different letter and is refused.
        QTest::newRow("hash, other letter case") << hashed << "jESIEŃ" << int(O::LoggedIn);
        QTest::newRow("hash, wrong password") << hashed << "Jesien" << int(O::WrongPassword);
        QTest::newRow("hash, nothing typed") << hashed << "" << int(O::WrongPassword);
        QTest::newRow("legacy, other letter case") << legacy << "JESIEŃ" << int(O::LoggedIn);
        QTest::newRow("legacy, wrong password") << legacy << "Lato" << int(O::WrongPassword);
        QTest::newRow("no password") << ""
                                     << "" << int(O::LoggedIn);
        // Damage gets an outcome of its own, so that an empty field is neither accepted nor
        // reported as a wrong password.
        QTest::newRow("damaged value, nothing typed") << "*?*"
                                                      << "" << int(O::UnreadablePassword);
    }

    void loginTable()
    {
        QFETCH(QString, stored);
        QFETCH(QString, typed);
        QFETCH(int, outcome);

        // Data tags contain spaces and commas, so a number made from the tag goes into the file
        // name and keeps the rows' files apart.
        freshFacility(QStringLiteral("login-")
                      + QString::number(qHash(QString::fromLatin1(QTest::currentDataTag()))));
        addOperator(2, QStringLiteral("Basia"), stored, noRight(TRights::ur_Sale_Dodawanie));
        exec({QStringLiteral("INSERT INTO GRUPY (IDGRUPY, NAZWAGRUPY, USUNIETA) VALUES (10, 'Żabki', 0)"),
              QStringLiteral("INSERT INTO GRUPYPRAWA (IDGRUPY, IDUZYTKOWNIKA) VALUES (10, 2)")});
        const QString uuid = FacilityList::load(listFile).first().UUID;
        // Starting without a last used facility means that the uuid found after a login was put
        // there by the session.
        FacilityList::setLastUsed(listFile, QString());

        // The session is used in this order: prepare the list, load it, choose a facility, accept
        // an operator. Each step works on what the one before has filled in.
        LoginSession session(*dm, listFile, TestDb::workDir());
        QVERIFY(session.prepareFacilityList());
        session.loadFacilities();
        QCOMPARE(session.preselectedFacility(), 0);
        QCOMPARE(session.chooseFacility(0), QString());
        QVERIFY(!dm->polaczony()); // listed, then disconnected
        QCOMPARE(session.operators().size(), 2);
        // No login has been recorded in this fresh file yet, so the Administrator is offered.
        QCOMPARE(session.preselectedOperator(), indexOf(session, QStringLiteral("Administrator")));
        const int basia = indexOf(session, QStringLiteral("Basia"));
        QVERIFY(basia >= 0);
        // The field is disabled only for an operator with nothing stored. A damaged value keeps it
        // enabled, since it does not mean that there is no password.
        QCOMPARE(Login::passwordFieldEnabled(session.operators().at(basia)), !stored.isEmpty());

        int opened = 0;
        LoginSession::hooks().facilityOpened = [&] { ++opened; };
        QString message;
        const auto result = session.accept(basia, typed, &message);
        // The hook is reached through a static call and captures the local counter by reference.
        // It has to be cleared before the first QCOMPARE, because a failing comparison returns
        // from the function at once and would leave the hook pointing at a dead variable.
        LoginSession::hooks().facilityOpened = nullptr;
        QCOMPARE(int(result), outcome);
        // The hook fires once on success and not at all on a refusal.
        QCOMPARE(opened, result == LoginSession::Outcome::LoggedIn ? 1 : 0);
        if (result != LoginSession::Outcome::LoggedIn) {
            // Nothing is written and nobody is logged in.
            QCOMPARE(message,
                     result == LoginSession::Outcome::WrongPassword
                         ? QStringLiteral("Podane hasło jest nieprawidłowe")
                         : PasswordStore::unreadableMessage(QStringLiteral("Basia")));
            QCOMPARE(currentUser().UserID(), 0);
            QCOMPARE(contextUser().getUserId(), 0);
            QCOMPARE(FacilityList::lastUsed(listFile), QString());
            // A legacy value must not be turned into a hash by a failed attempt.
            QCOMPARE(rows(QStringLiteral("SELECT HASLO FROM UZYTKOWNICY WHERE IDUZYTKOWNIKA = 2")),
                     QStringList{stored});
            // This SYSTEM row records the last operator. Without it the next listing goes on
            // offering the Administrator.
            QVERIFY(
                rows(QStringLiteral("SELECT 1 FROM SYSTEM WHERE NAZWA = 'Ostatnio zalogowany użytkownik'"))
                    .isEmpty());
            QVERIFY(!dm->polaczony());
            return;
        }
        QVERIFY(message.isEmpty());
        // Listing operators disconnected dm again, so this connection was opened by accept() and
        // is left open for the program to use.
        QVERIFY(dm->polaczony());
        QCOMPARE(currentUser().UserID(), 2);
        QCOMPARE(currentUser().UserName(), QStringLiteral("Basia"));
        QVERIFY(currentUser().HaveNoRight(TRights::ur_Sale_Dodawanie));
        QCOMPARE(currentUser().OwnGroups(), QList<int>{10});
        // The context user is kept apart from the current user, so the login has to set both.
        QCOMPARE(contextUser().getUserId(), 2);
        QCOMPARE(contextUser().GetUserName(), QStringLiteral("Basia"));
        QCOMPARE(FacilityList::lastUsed(listFile), uuid);
        QCOMPARE(Configuration().OstatnioZalogowanyUzytkownik(), 2);
        // A password in the old enciphered form is now a hash of the text as it was set.
        const QString now =
            rows(QStringLiteral("SELECT HASLO FROM UZYTKOWNICY WHERE IDUZYTKOWNIKA = 2")).value(0);
        // An operator without a password stays without one; nothing is hashed for an empty text.
        if (stored.isEmpty()) {
            QCOMPARE(now, QString());
        } else {
            QCOMPARE(PasswordStore::formOf(now), PasswordStore::Form::Hash);
            // The legacy row logs in with "JESIEŃ", yet the new hash matches "Jesień" exactly. The
            // hash must therefore be made from the deciphered text, because one made from the
            // typed text would change the password's letter case.
            QCOMPARE(PasswordStore::verifyExact(now, QStringLiteral("Jesień")), PasswordStore::Result::Match);
            // The operator in memory must hold the converted value too, otherwise he would carry a
            // password text that is no longer in the database.
            QCOMPARE(currentUser().UserPassword(), now);
        }
        QVERIFY2(shown.isEmpty(), qPrintable(shown.join(QLatin1Char('\n'))));

        // The next listing on this computer offers the operator logged in last.
        LoginSession again(*dm, listFile, TestDb::workDir());
        // A second session has no state from the first, so Basia can be offered only from what the
        // login stored.
        again.loadFacilities();
        QCOMPARE(again.chooseFacility(again.preselectedFacility()), QString());
        QCOMPARE(again.preselectedOperator(), indexOf(again, QStringLiteral("Basia")));
    }

    void okWithoutOperatorIsRefused()
    {
        freshFacility(QStringLiteral("nobody"));
        LoginSession session(*dm, listFile, TestDb::workDir());
        session.loadFacilities();
        QCOMPARE(session.chooseFacility(0), QString());
        QString message;
        // An index of -1 means that nobody is selected. After the refusal nobody is logged in and
        // dm is disconnected.
        QCOMPARE(session.accept(-1, QString(), &message), LoginSession::Outcome::NoOperator);
        QCOMPARE(message, LoginSession::noOperatorMessage());
        QCOMPARE(currentUser().UserID(), 0);
        QVERIFY(!dm->polaczony());
    }

    void missingFacilityFileOffersNobody()
    {
        freshFacility(QStringLiteral("missing"));
        // The list takes an entry whose file does not exist. Its absence comes to light when the
        // facility is chosen.
        const QString gone = TestDb::workDir() + QStringLiteral("/nie-ma.fdb");
        FacilityList::addOrUpdate(listFile, QStringLiteral("Zniknięta"), gone, QString(), 3050, false,
                                  QString());
        LoginSession session(*dm, listFile, TestDb::workDir());
        session.loadFacilities();
        QCOMPARE(session.facilities().size(), 2);
        // Index 1 is the entry just added, as freshFacility's own facility comes first.
        QCOMPARE(session.chooseFacility(1),
                 QStringLiteral("Nie odnaleziono pliku bazy danych: \"") + gone + QStringLiteral("\"."));
        QVERIFY(session.operators().isEmpty());
        // No operators were listed, so even index 0 points at nobody. The message pointer may be
        // null.
        QCOMPARE(session.accept(0, QString(), nullptr), LoginSession::Outcome::NoOperator);
    }

    void defaultFacilityWhenThereIsNoList()
    {
        const QString folder = TestDb::workDir() + QStringLiteral("/bazy");
        // Removes whatever an earlier run left, above all the facility list, whose absence is the
        // point of this test.
        QDir(folder).removeRecursively();
        QDir().mkpath(folder);
        QVERIFY(QFile::copy(TestDb::templatePath(), folder + QStringLiteral("/FEDMIR.FDB")));
        // The database must be writable to be worked with, whatever permissions the copy got from
        // the template.
        QFile(folder + QStringLiteral("/FEDMIR.FDB"))
            .setPermissions(QFileDevice::ReadOwner | QFileDevice::WriteOwner);
        const QString list = folder + QStringLiteral("/lista placówek.xml");
        LoginSession session(*dm, list, folder);
        // There is no list at this path yet. The session still ends up with one facility, pointing
        // at FEDMIR.FDB in the folder it was given.
        QVERIFY(session.prepareFacilityList());
        session.loadFacilities();
        QCOMPARE(session.facilities().size(), 1);
        QCOMPARE(session.facilities()[0].NazwaBazyDanych, QStringLiteral("Fedmir - placówka domyślna"));
        QCOMPARE(session.facilities()[0].PelnaNazwaPlikuBazyDanych, folder + QStringLiteral("/FEDMIR.FDB"));
        QCOMPARE(session.preselectedFacility(), 0);
        QCOMPARE(session.chooseFacility(0), QString());
        QCOMPARE(session.operators().size(), 1);
    }

    // --- the command-line login ----------------------------------------------------------------

    void commandLineLogin_data()
    {
        QTest::addColumn<QString>("name");
        QTest::addColumn<QString>("password");
        QTest::addColumn<QString>("error");
        QTest::addColumn<int>("id");
        // Without a name the main operator, key 1, is meant; he has no password in a fresh file.
        QTest::newRow("main operator by default") << ""
                                                  << ""
                                                  << "" << 1;
        // Letter case is ignored here as in the login window: "Zima" is stored and "ZIMA" is
        // accepted.
        QTest::newRow("by name, other letter case") << "Czesia"
                                                    << "ZIMA"
                                                    << "" << 2;
        QTest::newRow("wrong password") << "Czesia"
                                        << "lato"
                                        << "Podane hasło jest nieprawidłowe" << 0;
        QTest::newRow("password missing") << "Czesia"
                                          << ""
                                          << "Podane hasło jest nieprawidłowe" << 0;
        QTest::newRow("unknown name") << "Zenek"
                                      << ""
                                      << "Nie ma operatora \"Zenek\"." << 0;
        // A deleted operator still has a row, but he gets the same answer as a name that was never
        // there.
        QTest::newRow("deleted operator") << "Usunięty"
                                          << ""
                                          << "Nie ma operatora \"Usunięty\"." << 0;
    }

    void commandLineLogin()
    {
        QFETCH(QString, name);
        QFETCH(QString, password);
        QFETCH(QString, error);
        QFETCH(int, id);
        freshFacility(QStringLiteral("cli"));
        addOperator(2, QStringLiteral("Czesia"), PasswordStore::hash(QStringLiteral("Zima"), 2000));
        addOperator(3, QStringLiteral("Usunięty"), QString());
        // addOperator stores USUNIETY as 0, so marking the operator deleted takes a second
        // statement.
        exec({QStringLiteral("UPDATE UZYTKOWNICY SET USUNIETY = 1 WHERE IDUZYTKOWNIKA = 3")});
        // Without a connection the answer is the same for all rows, whatever the name and
        // password, and the result pointer may be null.
        QCOMPARE(loginOperator(name, password, nullptr),
                 QStringLiteral("Brak połączenia z bazą danych placówki."));
        QVERIFY(dm->PolaczZBazaDanych(facility(path)).isEmpty());
        TUzytkownik out;
        QCOMPARE(loginOperator(name, password, &out), error);
        // After an error out keeps key 0, so a caller cannot mistake it for a checked operator.
        QCOMPARE(out.UserID(), id);
        QCOMPARE(currentUser().UserID(), 0); // checking does not log in
    }

    // --- the activity log ----------------------------------------------------------------------

    void loginAndLogoutEntries()
    {
        freshFacility(QStringLiteral("activity"));
        addOperator(2, QStringLiteral("Dorota"), QString());
        QVERIFY(dm->PolaczZBazaDanych(facility(path)).isEmpty());
        // Before a login nobody's close is written.
        QVERIFY(ActivityLog::writeLogout(dm->DB(), currentUser().UserID()));
        // The call above returned true without writing a row: having nobody to log out is not a
        // failure.
        QVERIFY(rows(QStringLiteral("SELECT * FROM AKTYWNOSC")).isEmpty());

        TUzytkownik dorota;
        QCOMPARE(loginOperator(QStringLiteral("Dorota"), QString(), &dorota), QString());
        // loginOperator merely checks the password and fills dorota. This call is what makes her
        // the current operator.
        Login::makeCurrent(dorota);
        // The second of slack here and after the writes allows for a stored time that is less
        // precise than the milliseconds of currentDateTime.
        const QDateTime before = QDateTime::currentDateTime().addSecs(-1);
        ActivityLog::write(ActivityLog::Zalogowanie, QString(), dm->DB(), dorota.UserID());
        QVERIFY(ActivityLog::writeLogout(dm->DB(), dorota.UserID()));
        const QStringList entries = rows(QStringLiteral(
            "SELECT RODZAJ, UZYTKOWNIK, COALESCE(OPIS, '') FROM AKTYWNOSC ORDER BY IDAKTYWNOSCI"));
        // Each text is kind, operator and description: the login has kind 1 and the logout 2, both
        // for operator 2. COALESCE lets a missing description read as empty whether it is stored
        // as NULL or as an empty text.
        QCOMPARE(entries, (QStringList{"1|2|", "2|2|"}));
        const QDateTime after = QDateTime::currentDateTime().addSecs(1);
        // Opened directly because rows() would turn the times into text, and they are compared as
        // date-time values here.
        fdb::Database db;
        TestDb::open(db, path);
        fdb::Transaction tr(db);
        fdb::Query q(tr, QStringLiteral("SELECT CZAS FROM AKTYWNOSC"));
        for (q.execute(); !q.eof(); q.next()) {
            const QDateTime at = q.field(0).asDateTime();
            QVERIFY2(at >= before && at <= after, qPrintable(at.toString(Qt::ISODate)));
        }
    }

    void writersAndTransactions()
    {
        freshFacility(QStringLiteral("writers"));
        QVERIFY(dm->PolaczZBazaDanych(facility(path)).isEmpty());
        // The entries name the operator their writer is handed, whoever is logged in.
        currentUser().setUserId(3);
        // Differs from the 3 set as the logged-in operator, so an entry that took its operator
        // from the login would show 3 where 7 is expected.
        const int op = 7;

        // With a transaction the entry waits for the caller's commit.
        {
            fdb::Transaction tr(dm->DB());
            ActivityLog::write(ActivityLog::ZamkniecieMiesiaca, QStringLiteral("Wrzesień 2024"), tr, op);
            QVERIFY(rows(QStringLiteral("SELECT * FROM AKTYWNOSC")).isEmpty());
            // After the rollback nothing may remain, which proves that the writer did not commit
            // by itself.
            tr.rollback();
        }
        QVERIFY(rows(QStringLiteral("SELECT * FROM AKTYWNOSC")).isEmpty());
        {
            fdb::Transaction tr(dm->DB());
            // The second writer reports success with true and, like the first, leaves the commit
            // to the caller. That is why rows() finds nothing until tr.commit().
            QVERIFY(ActivityLog::writeWithWrapper(ActivityLog::KopiaZapasowa, QStringLiteral("kopia.zip"), tr,
                                                  op));
            QVERIFY(rows(QStringLiteral("SELECT * FROM AKTYWNOSC")).isEmpty());
            tr.commit();
        }
        // On a connection the main writer commits at once; the kind keeps its low 8 bits.
        ActivityLog::write(256 + ActivityLog::DodanieWplaty, QStringLiteral("12, 4, od: Kowalska, kwota 150"),
                           dm->DB(), op);
        {
            fdb::Transaction tr(dm->DB());
            QVERIFY(ActivityLog::writeWithWrapper(ActivityLog::OdtworzenieZKopii,
                                                  QStringLiteral("archiwum.zip"), tr, op));
            tr.commit();
        }
        // The rows come back in the order of writing, and the rolled back entry is missing. The
        // payment entry was written with kind 256 + 5 = 261, whose low 8 bits are 5.
        QCOMPARE(rows(QStringLiteral("SELECT RODZAJ, UZYTKOWNIK, OPIS FROM AKTYWNOSC ORDER BY IDAKTYWNOSCI")),
                 (QStringList{"3|7|kopia.zip", "5|7|12, 4, od: Kowalska, kwota 150", "4|7|archiwum.zip"}));
        QVERIFY(shown.isEmpty());

        // A failure of the second writer is shown and reported; the main writer's reaches the caller.
        dm->OdlaczOdBazyDanych();
        {
            // A transaction can still be set up on the disconnected database; the failure comes
            // when the entry is written.
            fdb::Transaction tr(dm->DB());
            QVERIFY(!ActivityLog::writeWithWrapper(ActivityLog::Zalogowanie, QString(), tr, op));
        }
        // init() emptied the list and nothing was shown before, so this single message belongs to
        // writeWithWrapper.
        QCOMPARE(shown.size(), 1);
        QVERIFY(shown[0].startsWith(QStringLiteral("TZapytanie.Execute nie powiodło się.")));
        QVERIFY_THROWS_EXCEPTION(fdb::DbError,
                                 ActivityLog::write(ActivityLog::Zalogowanie, QString(), dm->DB(), op));
        // Undoes the operator key 3 set at the start, since the current user outlives this test.
        Login::resetCurrent();
    }
};

FEDMIR_TEST_GUILESS_MAIN(TestUsersDb)
#include "test_users_db.moc"
