// The operator window and the operators page on a real embedded facility database: who may grant
// which right, the main operator's rights, the checks of OK, group assignments, adding, editing
// and deleting operators.
#include "core/db/Database.h"
#include "core/db/Query.h"
#include "core/db/Transaction.h"
#include "core/facility/FacilitySession.h"
#include "core/facility/TDM.h"
#include "core/settings/ContextUser.h"
#include "core/settings/TKonfiguracja.h"
#include "core/users/LoginSession.h"
#include "core/users/PasswordStore.h"
#include "shell/users/T_frameUzytkownicy.h"
#include "shell/users/T_frmUzytkownikDodaj.h"
#include "support/ModalDriver.h"
#include "support/TestFacility.h"
#include "support/TestMain.h"
#include "ui/messages/ScriptedMessageBoxes.h"

#include <QCheckBox>
#include <QLineEdit>
#include <QListWidget>
#include <QPushButton>
#include <QTableView>
#include <QTest>
#include <QTreeWidget>

namespace {

// Builds a rights string with one character per right, '1' for held and '0' for refused, the form
// in which PRAWA keeps rights. An empty list gives a string of '1's only, and naming a right twice
// changes nothing.
QString allBut(std::initializer_list<TRights> refused)
{
    QString s(Rights::Count, QLatin1Char('1'));
    // Ordinals count from 1 and string positions from 0, so the right with ordinal 5 is the
    // character at index 4. The assertions that read PRAWA subtract 1 in the same way.
    for (TRights r : refused)
        s[Rights::ordinal(r) - 1] = QLatin1Char('0');
    return s;
}

} // namespace

// Each test starts with fresh(), which sets up the database and the logged-in operator, then opens
// a window or page on a transaction `tr` that the test owns. The windows write through `tr`, so a
// test has to commit before rows() can show the result. Modal windows and message boxes are
// answered by scripts prepared before the click that opens them.
class TestLoginOperators : public QObject
{
    Q_OBJECT

private:
    // Shared by all tests and opened again by each fresh(), so a test must not count on rows that
    // another one left.
    TestFacility fac;

    fdb::Database &db() { return fac.dm().DB(); }
    // The session the settings window hands the operators page: the current operator the test sets.
    std::unique_ptr<FacilitySession> m_session;
    // Builds a new session on each call and destroys the one before, so a reference from an
    // earlier call is dead afterwards. Call it after fresh(), when the database is open and the
    // current operator is set. The member keeps the session alive for as long as the page of the
    // test uses it.
    FacilitySession &session()
    {
        m_session = std::make_unique<FacilitySession>(db(), Configuration(), currentUser(), WorkingWeek());
        return *m_session;
    }
    // Rows as a second connection sees them: only what is committed.
    QStringList rows(const QString &sql) { return fac.committed(sql); }

    // A fresh facility with Ewa (key 2, password "Lipiec", rights `rights`), connected; the
    // logged-in operator is key `currentId` with `currentRights`.
    void fresh(const QString &name, int currentId, const QString &currentRights, const QString &rights = {})
    {
        // An empty string from open() means success. Nobody is logged in here because the current
        // operator is put together by hand below.
        QCOMPARE(fac.open(name, TestFacility::LoggedIn::Nobody), QString());
        // With the default `rights` the row gets an empty rights string. The window treats that as
        // holding the rights, which the "edited holds it" row of grantingARightOneLacks relies on.
        fac.exec(QStringLiteral("INSERT INTO UZYTKOWNICY (IDUZYTKOWNIKA, NAZWISKO, HASLO, PRAWA, USUNIETY) "
                                "VALUES (2, 'Ewa', :H, :P, 0)"),
                 {{QStringLiteral("H"), PasswordStore::hash(QStringLiteral("Lipiec"), 2000)},
                  {QStringLiteral("P"), rights}});
        fac.exec(QStringLiteral("INSERT INTO GRUPY (IDGRUPY, NAZWAGRUPY, USUNIETA) VALUES (10, 'Żabki', 0)"));
        // The reset comes first, since it would otherwise wipe the key and rights set next. The
        // current user and the context user are separate objects, so both need the key.
        Login::resetCurrent();
        currentUser().setUserId(currentId);
        currentUser().setRights(currentRights);
        contextUser().setUserId(currentId);
    }

    // Reads the operator in a short transaction of its own, apart from the test's `tr`, so changes
    // waiting in `tr` are not what it is meant to show.
    OperatorRecord record(int id)
    {
        fdb::Transaction tr(db());
        OperatorRecord r;
        OperatorRepository(tr).read(id, &r);
        tr.commit();
        return r;
    }

private Q_SLOTS:
    void cleanupTestCase() { fac.close(); }

    // Nobody grants a right they do not hold: the item is disabled, a check put on it anyway does
    // not stay, and the stored string keeps the edited operator's state.
    void grantingARightOneLacks_data()
    {
        QTest::addColumn<QString>("editedRights");
        QTest::addColumn<QChar>("stored"); // the character of the right after OK
        // In both rows the logged-in operator lacks the right, and only the edited operator's own
        // state differs. A '0' in the string must stay '0', and the empty string counts as held
        // and must come out as '1'.
        QTest::newRow("edited lacks it too") << allBut({TRights::ur_Sale_Usuwanie}) << QChar(u'0');
        QTest::newRow("edited holds it") << QString() << QChar(u'1');
    }

    void grantingARightOneLacks()
    {
        QFETCH(QString, editedRights);
        QFETCH(QChar, stored);
        // Key 3 is neither the main operator (1) nor the edited one (2), so no special treatment
        // of the main operator or of one's own row comes into play.
        fresh(QStringLiteral("grant"), 3, allBut({TRights::ur_Sale_Usuwanie}), editedRights);
        ScriptedMessageBoxes boxes;
        fdb::Transaction tr(db());
        T_frmUzytkownikDodaj w;
        w.AssignDatasetAndTransaction(record(2), tr);
        w.initializeWindow();
        QVERIFY(w.tlPrawa->isEnabled());
        QTreeWidgetItem *lacking = w.rightItem(TRights::ur_Sale_Usuwanie);
        QTreeWidgetItem *held = w.rightItem(TRights::ur_Sale_Dodawanie);
        QVERIFY(lacking && held);
        QVERIFY(!(lacking->flags() & Qt::ItemIsEnabled));
        QVERIFY(held->flags() & Qt::ItemIsEnabled);

        // Asks for the opposite of the expected state: for stored '0' it ticks the item and
        // expects it unticked again. Qt lets code change the check state of a disabled item, so
        // the window itself has to put it back.
        lacking->setCheckState(0, stored == u'0' ? Qt::Checked : Qt::Unchecked);
        QCOMPARE(lacking->checkState(0), stored == u'0' ? Qt::Unchecked : Qt::Checked);
        // A change the operator may make goes along with the refused one. OK must store '0' for
        // this right and leave the other character alone, which shows that the string is neither
        // kept whole nor rebuilt from scratch.
        held->setCheckState(0, Qt::Unchecked);
        w.edtDotychczasoweHaslo->insert(QStringLiteral("Lipiec"));
        QTest::mouseClick(w.btnOK, Qt::LeftButton);
        QCOMPARE(boxes.texts(), QStringList());
        // The window is never run with exec(). The click ends it directly, and result() tells how.
        QCOMPARE(w.result(), int(QDialog::Accepted));
        const QString rights = w.record().PRAWA;
        QCOMPARE(rights.at(Rights::ordinal(TRights::ur_Sale_Usuwanie) - 1), stored);
        QCOMPARE(rights.at(Rights::ordinal(TRights::ur_Sale_Dodawanie) - 1), QLatin1Char('0'));
    }

    void mainOperatorsRightsCannotChange()
    {
        fresh(QStringLiteral("main"), 1, QString());
        ScriptedMessageBoxes boxes;
        fdb::Transaction tr(db());
        T_frmUzytkownikDodaj w;
        w.AssignDatasetAndTransaction(record(1), tr);
        w.initializeWindow();
        QCOMPARE(w.tlPrawa->headerItem()->text(0),
                 QStringLiteral("Uprawnienia operatora głównego (nie można zmienić)"));
        // Visits the headings as well as the rights, and none may be enabled. Unticking every
        // checkable item matters for the last check: if one of these changes got through, PRAWA
        // would contain a '0'.
        for (QTreeWidgetItemIterator it(w.tlPrawa); *it; ++it) {
            QVERIFY2(!((*it)->flags() & Qt::ItemIsEnabled), qPrintable((*it)->text(0)));
            if ((*it)->flags() & Qt::ItemIsUserCheckable)
                (*it)->setCheckState(0, Qt::Unchecked);
        }
        QTest::mouseClick(w.btnOK, Qt::LeftButton);
        QCOMPARE(w.result(), int(QDialog::Accepted));
        // The length is written out instead of taken from Rights::Count, so a change in the length
        // of the string fails here.
        QCOMPARE(w.record().PRAWA, QString(144, QLatin1Char('1')));
    }

    void rightsTreeFollowsTheRightToChangeRights()
    {
        // Both rights are taken away at once because the test looks at two widgets, the rights
        // tree and the list of groups.
        fresh(QStringLiteral("nochange"), 3,
              allBut({TRights::ur_ZmianaUprawnienUzytkownika,
                      TRights::ur_ZmianaUpowaznionychDoGrupyPrzedszkolnej}));
        fdb::Transaction tr(db());
        T_frmUzytkownikDodaj w;
        w.AssignDatasetAndTransaction(record(2), tr);
        QVERIFY(!w.tlPrawa->isEnabled());
        QVERIFY(!w.lbGrupyAktywne->isEnabled());
        QCOMPARE(w.tlPrawa->headerItem()->text(0), QStringLiteral("Uprawnienia operatora"));
        // The logged-in operator does hold this right, so the item is not disabled for want of it,
        // as in grantingARightOneLacks, but because rights may not be changed at all.
        QVERIFY(!(w.rightItem(TRights::ur_Sale_Dodawanie)->flags() & Qt::ItemIsEnabled));
    }

    void okChecks_data()
    {
        QTest::addColumn<QString>("name");
        QTest::addColumn<bool>("change");
        QTest::addColumn<QString>("newPassword");
        QTest::addColumn<QString>("repeat");
        QTest::addColumn<QString>("current");
        QTest::addColumn<QString>("message");
        // The message quotes the name just typed, "Ewa Nowa", and not the stored "Ewa".
        const QString needs = QStringLiteral(
            "Aby zapamiętać zmiany musisz podać obecne hasło operatora \"Ewa Nowa\"");
        // Each refused row breaks one rule only. Here and in the next row the current password is
        // right, so the expected message can't be mistaken for the one about the password.
        QTest::newRow("empty name") << "" << false << ""
                                    << ""
                                    << "Lipiec"
                                    << "Nazwa operatora nie może być pusta";
        QTest::newRow("repeat differs") << "Ewa Nowa" << true << "abc"
                                        << "abd"
                                        << "Lipiec"
                                        << "Nowe hasło i powtórzenie nowego hasła są różne. Popraw nowe "
                                           "hasło i uważnie wpisz jego powtórzenie.";
        QTest::newRow("rename needs the password") << "Ewa Nowa" << false << ""
                                                   << ""
                                                   << "" << needs;
        // The stored password is "Lipiec", so this row shows that upper and lower case count.
        QTest::newRow("password in other case") << "Ewa Nowa" << false << ""
                                                << ""
                                                << "lipiec" << needs;
        // An empty message marks the row that OK must accept.
        QTest::newRow("all right") << "Ewa Nowa" << true << "Sierpień"
                                   << "Sierpień"
                                   << "Lipiec"
                                   << "";
    }

    void okChecks()
    {
        QFETCH(QString, name);
        QFETCH(bool, change);
        QFETCH(QString, newPassword);
        QFETCH(QString, repeat);
        QFETCH(QString, current);
        QFETCH(QString, message);
        // Without this right the operator has to give the current password. With it, the two rows
        // that expect the password message would have no reason to be refused.
        fresh(QStringLiteral("ok"), 3,
              allBut({TRights::ur_ZmianaDanychUzytkownikaBezZnajomosciPoprzedniegoHasla}));
        ScriptedMessageBoxes boxes;
        fdb::Transaction tr(db());
        T_frmUzytkownikDodaj w;
        w.AssignDatasetAndTransaction(record(2), tr);
        w.initializeWindow();
        // The window must be shown, or isVisible() below could not tell that a refused OK left it
        // open.
        w.show();
        w.edtNazwisko->setText(name);
        QVERIFY(!w.edtNoweHaslo->isEnabled());
        w.cbxZmianaHasla->setChecked(change);
        // The field for the new password follows the check box, off before it is ticked and on
        // after.
        QCOMPARE(w.edtNoweHaslo->isEnabled(), change);
        w.edtNoweHaslo->insert(newPassword);
        w.edtPowtorzHaslo->insert(repeat);
        w.edtDotychczasoweHaslo->insert(current);
        QTest::mouseClick(w.btnOK, Qt::LeftButton);
        if (message.isEmpty()) {
            QCOMPARE(boxes.texts(), QStringList());
            QCOMPARE(w.result(), int(QDialog::Accepted));
            QCOMPARE(w.record().NAZWISKO, name);
            // The record holds a hash, so the new password is checked against it instead of being
            // compared as text.
            QCOMPARE(PasswordStore::verifyExact(w.record().HASLO, newPassword), PasswordStore::Result::Match);
        } else {
            QCOMPARE(boxes.texts(), QStringList{message});
            QVERIFY(w.isVisible());
            QCOMPARE(w.record(), record(2)); // nothing taken over
        }
    }

    void groupAssignmentsAreWrittenOnOk()
    {
        fresh(QStringLiteral("groups"), 1, QString());
        fdb::Transaction tr(db());
        T_frmUzytkownikDodaj w;
        w.AssignDatasetAndTransaction(record(2), tr);
        // The list is already filled once the record and transaction are assigned. Its one entry
        // is the group with key 10 from fresh().
        QCOMPARE(w.lbGrupyAktywne->count(), 1);
        QCOMPARE(w.lbGrupyAktywne->item(0)->text(), QStringLiteral("Żabki"));
        QCOMPARE(w.lbGrupyAktywne->item(0)->checkState(), Qt::Unchecked);
        w.lbGrupyAktywne->item(0)->setCheckState(Qt::Checked);
        QTest::mouseClick(w.btnOK, Qt::LeftButton); // the main operator may change without a password
        QCOMPARE(w.result(), int(QDialog::Accepted));
        // Written in the caller's transaction, visible once it commits.
        QVERIFY(rows(QStringLiteral("SELECT * FROM GRUPYPRAWA")).isEmpty());
        tr.commit();
        // rows() joins columns with '|', so "10|2" is group 10 assigned to operator 2.
        QCOMPARE(rows(QStringLiteral("SELECT IDGRUPY, IDUZYTKOWNIKA FROM GRUPYPRAWA")), QStringList{"10|2"});
    }

    // --- the operators page -----------------------------------------------------------------

    void pageButtons_data()
    {
        QTest::addColumn<int>("currentId");
        QTest::addColumn<QString>("rights");
        QTest::addColumn<int>("selected");
        QTest::addColumn<bool>("add");
        QTest::addColumn<bool>("edit");
        QTest::addColumn<bool>("remove");
        // The main operator's row can be edited but not deleted, even by an operator with full
        // rights.
        QTest::newRow("main operator's row") << 1 << QString() << 1 << true << true << false;
        QTest::newRow("other row") << 1 << QString() << 2 << true << true << true;
        // One's own row stays editable without the rights to add and delete.
        QTest::newRow("own row without rights")
            << 2 << allBut({TRights::ur_DodawanieUzytkownikow, TRights::ur_UsuwanieUzytkownikow}) << 2
            << false << true << false;
        // Only the right to add is missing here. Deleting is still off because the selected row is
        // the main operator's.
        QTest::newRow("other row without rights")
            << 2 << allBut({TRights::ur_DodawanieUzytkownikow}) << 1 << false << false << false;
    }

    void pageButtons()
    {
        QFETCH(int, currentId);
        QFETCH(QString, rights);
        QFETCH(int, selected);
        QFETCH(bool, add);
        QFETCH(bool, edit);
        QFETCH(bool, remove);
        fresh(QStringLiteral("page"), currentId, rights);
        fdb::Transaction tr(db());
        // The session is made after fresh(), so the page judges its buttons by the operator of
        // this data row.
        T_frameUzytkownicy page(session(), &tr);
        QCOMPARE(page.model()->headerData(0, Qt::Horizontal).toString(),
                 QStringLiteral("Nazwisko / nazwa operatora"));
        QCOMPARE(page.model()->rowCount(), 2);
        QVERIFY(page.selectOperator(selected));
        QCOMPARE(page.btnDodaj->isEnabled(), add);
        QCOMPARE(page.btnEdytuj->isEnabled(), edit);
        QCOMPARE(page.btnUsun->isEnabled(), remove);
    }

    void onlyOperatorCannotBeDeleted()
    {
        fresh(QStringLiteral("only"), 1, QString());
        // Marks Ewa as deleted before the page reads its list, which leaves the administrator
        // alone in it.
        fac.exec(QStringLiteral("UPDATE UZYTKOWNICY SET USUNIETY = 1 WHERE IDUZYTKOWNIKA = 2"));
        ScriptedMessageBoxes boxes;
        fdb::Transaction tr(db());
        T_frameUzytkownicy page(session(), &tr);
        QCOMPARE(page.model()->rowCount(), 1);
        QVERIFY(!page.btnUsun->isEnabled());
        // Called directly, because a click on a disabled button does nothing. The action has to
        // refuse by itself.
        page.actUsunExecute();
        QCOMPARE(boxes.texts(), QStringList{QStringLiteral("Jedynego operatora nie można usunąć")});
    }

    void deleteAsksAndMarks_data()
    {
        QTest::addColumn<int>("answer");
        QTest::addColumn<QString>("deleted");
        QTest::newRow("yes") << int(mrYes) << "1";
        QTest::newRow("no") << int(mrNo) << "0";
    }

    void deleteAsksAndMarks()
    {
        QFETCH(int, answer);
        QFETCH(QString, deleted);
        fresh(QStringLiteral("delete"), 1, QString());
        ScriptedMessageBoxes boxes;
        // The answer is queued before the click, since the question appears and must be answered
        // while the click is still being handled.
        boxes.answer(answer);
        fdb::Transaction tr(db());
        T_frameUzytkownicy page(session(), &tr);
        QVERIFY(page.selectOperator(2));
        QTest::mouseClick(page.btnUsun, Qt::LeftButton);
        QCOMPARE(boxes.texts(), QStringList{QStringLiteral("Na pewno usunąć operatora \"Ewa\"?")});
        QCOMPARE(boxes.last().Caption, QStringLiteral("Usuwanie operatora"));
        QVERIFY(boxes.last().Buttons.contains(mbYes) && boxes.last().Buttons.contains(mbNo));
        // The list changes at once, before the commit: one row left after "yes", two after "no".
        QCOMPARE(page.model()->rowCount(), deleted == QLatin1String("1") ? 1 : 2);
        tr.commit();
        // Deleting only sets USUNIETY to 1. The row stays in the table, so the query finds it for
        // either answer.
        QCOMPARE(rows(QStringLiteral("SELECT USUNIETY FROM UZYTKOWNICY WHERE IDUZYTKOWNIKA = 2")),
                 QStringList{deleted});
        QVERIFY(boxes.problems().isEmpty());
    }

    // "Dodaj" opens the operator window on a new row with the current operator's rights; OK in it
    // stores the row in the settings window's transaction, Anuluj stores nothing.
    void addThroughTheOperatorWindow()
    {
        // One right is missing on purpose. With full rights the test could not tell a copy of the
        // current operator's rights from a default of all rights.
        const QString mine = allBut({TRights::ur_Sale_Usuwanie});
        fresh(QStringLiteral("add"), 1, mine);
        ScriptedMessageBoxes boxes;
        fdb::Transaction tr(db());
        T_frameUzytkownicy page(session(), &tr);
        OperatorRecord seen;
        // Must be prepared before the click, which doesn't return until the modal window is
        // closed. The flag behind `answered` is read afterwards to make sure the window really
        // came up.
        auto answered = answerNextModal<T_frmUzytkownikDodaj>(
            QStringLiteral("btnOK"), [&](T_frmUzytkownikDodaj *w) {
                // Taken before the name is typed, so `seen` is the record the window opened with.
                // It already has key 3, next after the administrator (1) and Ewa (2).
                seen = w->record();
                w->edtNazwisko->setText(QStringLiteral("Zofia"));
            });
        QTest::mouseClick(page.btnDodaj, Qt::LeftButton);
        QVERIFY(*answered);
        QCOMPARE(seen.IDUZYTKOWNIKA, 3);
        QCOMPARE(seen.PRAWA, mine);
        QCOMPARE(page.model()->rowCount(), 3);
        QCOMPARE(page.currentRecord()->NAZWISKO, QStringLiteral("Zofia"));
        tr.commit();
        QCOMPARE(
            rows(QStringLiteral("SELECT NAZWISKO, PRAWA, USUNIETY FROM UZYTKOWNICY WHERE IDUZYTKOWNIKA = 3")),
            QStringList{QStringLiteral("Zofia|") + mine + QStringLiteral("|0")});

        answered = answerNextModal<T_frmUzytkownikDodaj>(
            QStringLiteral("btnAnuluj"),
            [](T_frmUzytkownikDodaj *w) { w->edtNazwisko->setText(QStringLiteral("Jan")); });
        // The page goes on working with the same transaction after the commit above.
        QTest::mouseClick(page.btnDodaj, Qt::LeftButton);
        QVERIFY(*answered);
        QCOMPARE(page.model()->rowCount(), 3);
        // Commits although nothing should have changed: a row wrongly written by the cancelled
        // window would then show up in the query.
        tr.commit();
        QCOMPARE(rows(QStringLiteral("SELECT NAZWISKO FROM UZYTKOWNICY ORDER BY IDUZYTKOWNIKA")),
                 (QStringList{"Administrator", "Ewa", "Zofia"}));
        QCOMPARE(boxes.texts(), QStringList());
    }

    // The logged-in operator edits themselves through "Edytuj": Anuluj changes nothing; OK makes
    // the program work with the new name at once, and the settings window's cancel still leaves
    // the database as it was.
    void editingOneselfUpdatesTheCurrentOperator()
    {
        // Without the right to add, Ewa could not edit another operator, as pageButtons shows, so
        // "Edytuj" works here because the row is her own. She keeps the right to change data
        // without the former password, and none is typed.
        fresh(QStringLiteral("self"), 2, allBut({TRights::ur_DodawanieUzytkownikow}));
        // fresh() sets only the key and rights, so the name needs a known value for the check
        // after Anuluj.
        currentUser().setUserName(QStringLiteral("Ewa"));
        ScriptedMessageBoxes boxes;
        fdb::Transaction tr(db());
        T_frameUzytkownicy page(session(), &tr);
        QVERIFY(page.selectOperator(2));

        auto answered = answerNextModal<T_frmUzytkownikDodaj>(
            QStringLiteral("btnAnuluj"),
            [](T_frmUzytkownikDodaj *w) { w->edtNazwisko->setText(QStringLiteral("Ewa Nowak")); });
        QTest::mouseClick(page.btnEdytuj, Qt::LeftButton);
        QVERIFY(*answered);
        QCOMPARE(currentUser().UserName(), QStringLiteral("Ewa"));
        QCOMPARE(page.currentRecord()->NAZWISKO, QStringLiteral("Ewa"));

        answered = answerNextModal<T_frmUzytkownikDodaj>(
            QStringLiteral("btnOK"),
            [](T_frmUzytkownikDodaj *w) { w->edtNazwisko->setText(QStringLiteral("Ewa Kowalska")); });
        QTest::mouseClick(page.btnEdytuj, Qt::LeftButton);
        QVERIFY(*answered);
        QCOMPARE(boxes.texts(), QStringList());
        // The new name must reach both the current user and the context user before anything is
        // committed.
        QCOMPARE(currentUser().UserName(), QStringLiteral("Ewa Kowalska"));
        QCOMPARE(contextUser().GetUserName(), QStringLiteral("Ewa Kowalska"));
        QCOMPARE(page.currentRecord()->NAZWISKO, QStringLiteral("Ewa Kowalska"));
        tr.rollback(); // the settings window cancelled: nothing stays in the database
        QCOMPARE(rows(QStringLiteral("SELECT NAZWISKO FROM UZYTKOWNICY WHERE IDUZYTKOWNIKA = 2")),
                 QStringList{"Ewa"});
    }
};

// The class with Q_OBJECT is defined in this .cpp, so the moc output has to be included here,
// after the definition.
FEDMIR_TEST_MAIN(TestLoginOperators)
#include "test_login_operators.moc"
