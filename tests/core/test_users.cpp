// The operator object and its rights: the rights table, the overlay of stored rights strings,
// the missing-right message and the rights tree with its enabling rules.
#include "core/Messages.h"
#include "core/users/RightsTree.h"
#include "core/users/TRights.h"
#include "core/users/TUzytkownik.h"
#include "support/TestMain.h"

#include <QSet>
#include <QTest>

namespace {

// Tests an operator whose rights are a string of 144 characters, one for each ordinal, and the
// tree in which a logged-in operator edits the rights of another. Stored strings are laid over the
// all-held string of a new object, so an empty rights argument here means that everything is held.
// In the tree tests both operators are set first, RightsToTree() then fills the nodes,
// setChecked() tries to change one and TreeToRights() gives the resulting string. The current
// operator is shared state, and the one test that changes it puts it back at its end.
TUzytkownik user(int id, const QString &rights = {})
{
    TUzytkownik u;
    u.setUserId(id);
    u.setRights(rights);
    return u;
}

// A rights string of 144 characters "1" with the given ordinals set to "0".
QString allBut(std::initializer_list<TRights> refused)
{
    QString s(Rights::Count, QLatin1Char('1'));
    // Ordinals count from 1 and characters from 0, hence the minus one: right 123 sits at index
    // 122.
    for (TRights r : refused)
        s[Rights::ordinal(r) - 1] = QLatin1Char('0');
    return s;
}

} // namespace

class TestUsers : public QObject
{
    Q_OBJECT

private Q_SLOTS:
    // The rows stand on both sides of each border: 22 and 26 around the reserved ordinals, 0 and
    // 145 just outside the table. An empty name is the answer both for a reserved ordinal and for
    // one out of range, so it does not tell the two apart.
    void rightsTable_data()
    {
        QTest::addColumn<int>("ordinal");
        QTest::addColumn<QString>("name");
        QTest::newRow("first") << 1 << "Dodawanie / edycja danych operatorów";
        QTest::newRow("before the reserved ones") << 22 << "Odebranie karty dotychczasowemu właścicielowi";
        QTest::newRow("reserved 23") << 23 << "";
        QTest::newRow("reserved 24") << 24 << "";
        QTest::newRow("reserved 25") << 25 << "";
        QTest::newRow("after the reserved ones") << 26 << "Aktualizacja programu do najnowszej wersji";
        QTest::newRow("Polish letter in the name") << 11 << "Konfiguracja czytników kart zbliżeniowych";
        QTest::newRow("last") << 144 << "Wysyłanie wiadomości e-mail";
        QTest::newRow("no right") << 0 << "";
        QTest::newRow("past the end") << 145 << "";
    }

    void rightsTable()
    {
        QFETCH(int, ordinal);
        QFETCH(QString, name);
        QCOMPARE(Rights::displayName(ordinal), name);
    }

    // Ties the name table to isReserved(): a name is empty exactly where the ordinal is reserved.
    // Of 144 places, 23, 24 and 25 are reserved, which leaves 141 names.
    void everyCheckableRightHasAName()
    {
        int named = 0;
        for (int r = 1; r <= Rights::Count; ++r) {
            QCOMPARE(Rights::displayName(r).isEmpty(), Rights::isReserved(r));
            named += Rights::displayName(r).isEmpty() ? 0 : 1;
        }
        QCOMPARE(named, 141);
        // The right can be written with a plain z or with ż; both spellings must stay one value,
        // so that code using either looks at the same character.
        QCOMPARE(TRights::ur_KonfiguracjaCzytnikowKartZblizeniowych,
                 TRights::ur_KonfiguracjaCzytnikowKartZbliżeniowych);
    }

    // A new object refuses nothing, so rights have to be taken away and not granted. The loop does
    // not skip the reserved ordinals: they count as held too.
    void newOperatorHoldsEverything()
    {
        const TUzytkownik u;
        QCOMPARE(u.Rights(), QString(144, QLatin1Char('1')));
        QCOMPARE(u.UserID(), 0);
        QVERIFY(u.OwnGroups().isEmpty());
        for (int r = 1; r <= Rights::Count; ++r)
            QVERIFY(u.HaveRight(static_cast<TRights>(r)));
    }

    // A stored rights string laid over the new object's.
    void overlay_data()
    {
        QTest::addColumn<QString>("stored");
        QTest::addColumn<QString>("expected"); // the object's string afterwards

        // No stored characters means that none are overwritten, so the full rights of the new
        // object remain.
        QTest::newRow("empty grants everything") << "" << QString(144, QLatin1Char('1'));
        QTest::newRow("100 characters leave 101 to 144 held")
            << QString(100, QLatin1Char('0'))
            << QString(100, QLatin1Char('0')) + QString(44, QLatin1Char('1'));
        // The x leaves the "1" that was there and only the "0" refuses, which gives 110 and then
        // 141 untouched places.
        QTest::newRow("other characters leave the position")
            << "1x0" << QStringLiteral("110") + QString(141, QLatin1Char('1'));
        QTest::newRow("spaces and letters are no refusal")
            << "0 N?0" << QStringLiteral("01110") + QString(139, QLatin1Char('1'));
        // The last six zeros have no place to go; the string must not grow to take them.
        QTest::newRow("beyond 144 is ignored")
            << QString(150, QLatin1Char('0')) << QString(144, QLatin1Char('0'));
        QTest::newRow("reserved ordinals are kept as stored")
            << QString(22, QLatin1Char('1')) + QStringLiteral("000")
            << QString(22, QLatin1Char('1')) + QStringLiteral("000") + QString(119, QLatin1Char('1'));
    }

    void overlay()
    {
        QFETCH(QString, stored);
        QFETCH(QString, expected);
        TUzytkownik u;
        u.setRights(stored);
        QCOMPARE(u.Rights(), expected);
        // A place in the string stands for a fixed right, so the length may neither shrink with a
        // short stored string nor grow with a long one.
        QCOMPARE(u.Rights().size(), 144);
    }

    // Shows what each kind of character does on a second call: "0" refuses, "1" grants, anything
    // else leaves the place as it was. "000" followed by "x1-" therefore starts with 010, and only
    // right 2 comes back. setRights() is no plain replacement: its result depends on what the
    // object held before.
    void overlayOnRefusedRights()
    {
        TUzytkownik u;
        u.setRights(QStringLiteral("000"));
        // A later string with other characters at those places does not give them back.
        u.setRights(QStringLiteral("x1-"));
        QVERIFY(u.HaveNoRight(TRights::ur_DodawanieUzytkownikow));
        QVERIFY(u.HaveRight(TRights::ur_UsuwanieUzytkownikow));
        QVERIFY(u.HaveNoRight(TRights::ur_ZmianaUprawnienUzytkownika));
    }

    void haveRight_data()
    {
        QTest::addColumn<QString>("stored");
        QTest::addColumn<int>("right");
        QTest::addColumn<bool>("held");
        QTest::newRow("1x0: right 1") << "1x0" << 1 << true;
        // Held because of the x, which is not a refusal.
        QTest::newRow("1x0: right 2") << "1x0" << 2 << true;
        QTest::newRow("1x0: right 3") << "1x0" << 3 << false;
        QTest::newRow("100 zeros: right 100") << QString(100, QLatin1Char('0')) << 100 << false;
        // The first right that the 100 stored characters do not reach, so it keeps the value of
        // the new object.
        QTest::newRow("100 zeros: right 101") << QString(100, QLatin1Char('0')) << 101 << true;
        QTest::newRow("100 zeros: right 144") << QString(100, QLatin1Char('0')) << 144 << true;
        // Ordinal 0 has no character in the string, so even an operator with all 144 places
        // refused passes.
        QTest::newRow("no right is always held") << QString(144, QLatin1Char('0')) << 0 << true;
    }

    void haveRight()
    {
        QFETCH(QString, stored);
        QFETCH(int, right);
        QFETCH(bool, held);
        TUzytkownik u;
        u.setRights(stored);
        QCOMPARE(u.HaveRight(static_cast<TRights>(right)), held);
        // The two questions must give opposite answers in all rows, ordinal 0 included.
        QCOMPARE(u.HaveNoRight(static_cast<TRights>(right)), !held);
    }

    void setAndRemoveRight()
    {
        TUzytkownik u;
        u.RemoveRight(TRights::ur_Sale_Dodawanie);
        QVERIFY(u.HaveNoRight(TRights::ur_Sale_Dodawanie));
        // Index 122 is ordinal 123; looking at the string itself shows that the right character
        // was changed, which HaveNoRight() alone would not.
        QCOMPARE(u.Rights().at(122), QLatin1Char('0'));
        u.SetRight(TRights::ur_Sale_Dodawanie);
        QVERIFY(u.HaveRight(TRights::ur_Sale_Dodawanie));
        u.RemoveRight(TRights::ur_NoUseRight); // no character: nothing happens
        // Removing and granting again leads back to all ones, and the call for no right has
        // touched none of them.
        QCOMPARE(u.Rights(), QString(144, QLatin1Char('1')));
    }

    // Assign() takes over name, password, id and rights, but the target keeps its own groups: {9}
    // stays and {3, 4} is not copied. A caller that wants the groups as well has to set them
    // itself.
    void assignLeavesOwnGroups()
    {
        // One right is refused so that the source differs from a new object; with full rights the
        // comparison below would pass even if nothing were copied.
        TUzytkownik source = user(7, QStringLiteral("0"));
        source.setUserName(QStringLiteral("Ewa Nowak"));
        source.setUserPassword(QStringLiteral("ABCD"));
        source.setOwnGroups({3, 4});
        TUzytkownik target;
        target.setOwnGroups({9});
        target.Assign(source);
        QCOMPARE(target.UserName(), QStringLiteral("Ewa Nowak"));
        QCOMPARE(target.UserPassword(), QStringLiteral("ABCD"));
        QCOMPARE(target.UserID(), 7);
        QCOMPARE(target.Rights(), source.Rights());
        QCOMPARE(target.OwnGroups(), QList<int>{9});
    }

    // HaveOwnGroupRight() needs two things at once: the group is one of the operator's own and the
    // right is held. Group 3 fails on the first, the refused right in group 2 on the second.
    void ownGroupRight()
    {
        TUzytkownik u = user(5, allBut({TRights::ur_KartotekaDzieci_WlasneUwagi}));
        u.setOwnGroups({2});
        QVERIFY(u.IsOwnGroup(2));
        QVERIFY(!u.IsOwnGroup(3));
        QVERIFY(u.HaveOwnGroupRight(TRights::ur_KartotekaDzieci_WlasneEdycjaOplaty, 2));
        QVERIFY(!u.HaveOwnGroupRight(TRights::ur_KartotekaDzieci_WlasneEdycjaOplaty, 3));
        QVERIFY(!u.HaveOwnGroupRight(TRights::ur_KartotekaDzieci_WlasneUwagi, 2));
    }

    void noRightMessage()
    {
        // The handler's lambda refers to this list, so the list is declared first and destroyed
        // last.
        QStringList shown;
        Messages::ScopedHandler handler([&](const QString &t) { shown << t; });
        // A copy is needed, because currentUser() gives access to the shared object that the next
        // line changes and requireRight() reads.
        const TUzytkownik saved = currentUser();
        currentUser().setRights(allBut({TRights::ur_Sale_Usuwanie}));

        // The held right is asked for first, to show that it passes without a message. The refused
        // one then returns false and adds exactly one text, with the right named in quotes.
        QVERIFY(requireRight(TRights::ur_Sale_Dodawanie));
        QVERIFY(shown.isEmpty());
        QVERIFY(!requireRight(TRights::ur_Sale_Usuwanie));
        QCOMPARE(shown,
                 QStringList{QStringLiteral("Nie posiadasz prawa \"Usuwanie sali\". Jeśli uważasz, że prawo "
                                            "to jest Ci potrzebne, skontaktuj się z "
                                            "administratorem programu.")});
        // Otherwise code that reads the current operator later in this run would find one right
        // missing.
        currentUser() = saved;
    }

    // --- the rights tree ---------------------------------------------------------------------

    void treeHoldsEveryRightOnce()
    {
        const QList<int> inTree = RightsTree::rightsInTree();
        QSet<int> expected;
        for (int r = 1; r <= Rights::Count; ++r)
            if (!Rights::isReserved(r))
                expected.insert(r);
        // A set swallows duplicates, so the sizes are compared as well: a right placed twice would
        // make 142 entries against 141.
        QCOMPARE(inTree.size(), expected.size());
        QCOMPARE(QSet<int>(inTree.cbegin(), inTree.cend()), expected);
        // The order the operator sees at the start of the tree and under "Zarządzanie operatorami".
        QCOMPARE(inTree.mid(0, 4), (QList<int>{8, 9, 10, 26}));
        // The order is that of the tree and not of the ordinals: 4 stands before 3.
        QCOMPARE(inTree.mid(16, 5), (QList<int>{1, 2, 4, 3, 7}));
        QCOMPARE(inTree.last(), 144);
    }

    void treeShape()
    {
        TUzytkownik edited = user(2), logged = user(1);
        RightsTree tree;
        // The tree is given addresses, so both operators are declared before it and outlive it.
        // They are set before RightsToTree() fills the nodes.
        tree.setEditedUser(&edited);
        tree.setLoggedUser(&logged);
        tree.RightsToTree();
        QStringList top;
        // The nodes form one flat list: Parent is the index of the node above, and a negative
        // value marks the top level.
        for (int i = 0; i < tree.count(); ++i)
            if (tree.at(i).Parent < 0)
                top << tree.at(i).Text;
        QCOMPARE(top, (QStringList{"Administracja", "Kartoteki", "Słowniki", "Raporty", "Narzędzia"}));

        int reports = -1;
        for (int i = 0; i < tree.count(); ++i)
            if (tree.at(i).Parent < 0 && tree.at(i).Text == QLatin1String("Raporty"))
                reports = i;
        QStringList underReports;
        // Groups are listed by text and rights by ordinal, so one comparison covers both kind and
        // order. 61 stands between 56 and 57.
        for (int child : tree.children(reports))
            underReports << (tree.at(child).isGroup() ? tree.at(child).Text
                                                      : QString::number(tree.at(child).Right));
        QCOMPARE(underReports, (QStringList{"Dziennik", "55", "56", "61", "57", "58", "59", "60"}));
        const int own = tree.indexOf(TRights::ur_KartotekaDzieci_WlasneUwagi);
        // Parent is an index that goes back into at(), so applying it twice climbs two levels.
        QCOMPARE(tree.at(tree.at(own).Parent).Text, QStringLiteral("Dane osobowe"));
        QCOMPARE(tree.at(tree.at(tree.at(own).Parent).Parent).Text, QStringLiteral("Dzieci z własnych grup"));
        QCOMPARE(tree.at(own).Text, QStringLiteral("Przeglądanie/dodawanie i edycja uwag o dziecku"));
    }

    // Which right nodes can be changed, by who is logged in and who is edited.
    void treeEnabling_data()
    {
        QTest::addColumn<int>("editedId");
        QTest::addColumn<QString>("editedRights");
        QTest::addColumn<QString>("loggedRights");
        QTest::addColumn<int>("right");
        QTest::addColumn<bool>("checked");
        QTest::addColumn<bool>("enabled");
        QTest::addColumn<bool>("groupsEnabled");

        // Left empty on purpose: laid over a new operator, it refuses nothing.
        const QString all;
        const QString noSale = allBut({TRights::ur_Sale_Usuwanie});
        const QString noChange = allBut({TRights::ur_ZmianaUprawnienUzytkownika});
        QTest::newRow("both hold it")
            << 2 << all << all << int(TRights::ur_Sale_Usuwanie) << true << true << true;
        // Checked follows the edited operator and enabled the logged one. In this row the node is
        // ticked but locked, because nobody may change a right they do not hold themselves.
        QTest::newRow("logged lacks it, edited holds it")
            << 2 << all << noSale << int(TRights::ur_Sale_Usuwanie) << true << false << true;
        QTest::newRow("logged lacks it, edited lacks it")
            << 2 << noSale << noSale << int(TRights::ur_Sale_Usuwanie) << false << false << true;
        QTest::newRow("logged holds it, edited lacks it")
            << 2 << noSale << all << int(TRights::ur_Sale_Usuwanie) << false << true << true;
        // The logged operator holds the right in question but not the one to change rights. That
        // alone locks the node, while the group above it stays enabled.
        QTest::newRow("logged may not change rights")
            << 2 << all << noChange << int(TRights::ur_Sale_Usuwanie) << true << false << true;
        // The edited operator's id 1 outweighs the rights: the logged operator holds everything,
        // yet both the node and its group are disabled.
        QTest::newRow("main operator is never changed")
            << 1 << all << all << int(TRights::ur_Sale_Usuwanie) << true << false << false;
    }

    void treeEnabling()
    {
        QFETCH(int, editedId);
        QFETCH(QString, editedRights);
        QFETCH(QString, loggedRights);
        QFETCH(int, right);
        QFETCH(bool, checked);
        QFETCH(bool, enabled);
        QFETCH(bool, groupsEnabled);

        TUzytkownik edited = user(editedId, editedRights);
        // Id 3 differs from the edited ids 1 and 2, so the last row turns on who is edited and not
        // on who is logged in.
        const TUzytkownik logged = user(3, loggedRights);
        const QString before = edited.Rights();
        RightsTree tree;
        tree.setEditedUser(&edited);
        tree.setLoggedUser(&logged);
        tree.RightsToTree();

        const int node = tree.indexOf(static_cast<TRights>(right));
        // Stops a right without a node here, before the index is used in at().
        QVERIFY(node >= 0);
        QCOMPARE(tree.at(node).Checked, checked);
        QCOMPARE(tree.at(node).Enabled, enabled);
        QCOMPARE(tree.at(tree.at(node).Parent).Enabled, groupsEnabled);

        // Try to flip it: a disabled node refuses, and the saved string keeps its state.
        QCOMPARE(tree.setChecked(node, !checked), enabled);
        const QString after = tree.TreeToRights();
        // At most one place may differ from the starting string, index right - 1. An enabled node
        // goes from "1" to "0" if it was checked and from "0" to "1" if not; with a disabled node
        // the string must come back unchanged.
        QString expected = before;
        if (enabled)
            expected[right - 1] = checked ? QLatin1Char('0') : QLatin1Char('1');
        QCOMPARE(after, expected);
    }

    // The main operator cannot change these rights even when logged in as the same id with
    // everything held. The loop covers groups as well as rights, and after all the refused
    // attempts to untick, the string is still full.
    void mainOperatorTreeIsEntirelyDisabled()
    {
        TUzytkownik main = user(1);
        const TUzytkownik logged = user(1);
        RightsTree tree;
        tree.setEditedUser(&main);
        tree.setLoggedUser(&logged);
        tree.RightsToTree();
        for (int i = 0; i < tree.count(); ++i) {
            // The node's text is printed on failure, since the loop index alone would not tell
            // which node it was.
            QVERIFY2(!tree.at(i).Enabled, qPrintable(tree.at(i).Text));
            QVERIFY(!tree.setChecked(i, false));
        }
        QCOMPARE(tree.TreeToRights(), QString(144, QLatin1Char('1')));
    }

    // Reserved ordinals 23 to 25 have no node, so their characters must be carried over from the
    // edited operator's string. The stored text has 22 + 3 + 5 = 30 characters, and the other 114
    // places stay "1".
    void rightsOutsideTheTreeKeepTheirCharacters()
    {
        // Reserved places hold "0", a stored string as short as 30 leaves the rest held.
        TUzytkownik edited = user(
            4, QString(22, QLatin1Char('1')) + QStringLiteral("000") + QStringLiteral("11111"));
        const TUzytkownik logged = user(1);
        RightsTree tree;
        tree.setEditedUser(&edited);
        tree.setLoggedUser(&logged);
        tree.RightsToTree();
        QVERIFY(tree.setChecked(tree.indexOf(TRights::ur_NarzedziaWysylkaMaila), false));
        const QString rights = tree.TreeToRights();
        QCOMPARE(rights.mid(22, 3), QStringLiteral("000"));
        QCOMPARE(rights.at(143), QLatin1Char('0'));
        // Three reserved zeros and the right just unticked make four; a right lost anywhere else
        // would raise the count.
        QCOMPARE(rights.count(QLatin1Char('0')), 4);
        QVERIFY(!tree.setChecked(0, true)); // a group carries no right
    }
};

FEDMIR_TEST_GUILESS_MAIN(TestUsers)
#include "test_users.moc"
