// The login window on a real embedded facility database: passwords, the choice OK acts on,
// facilities that cannot be opened, and the activity entries of a login and a close.
#include "core/facility/FacilityList.h"
#include "core/facility/FacilitySession.h"
#include "core/facility/TDM.h"
#include "core/settings/ContextUser.h"
#include "core/settings/TKonfiguracja.h"
#include "core/users/LoginSession.h"
#include "core/users/PasswordStore.h"
#include "core/users/TkxCrypt.h"
#include "shell/users/T_frmLogowanie.h"
#include "shell/users/UsersUi.h"
#include "support/ModalDriver.h"
#include "support/TestDb.h"
#include "support/TestMain.h"
#include "ui/messages/ScriptedMessageBoxes.h"
#include "ui/windows/CutTexts.h"
#include "ui/windows/WindowScreenshot.h"

#include <QApplication>
#include <QComboBox>
#include <QDir>
#include <QFile>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QTest>
#include <QTimer>

// Drives the real login dialog through its widgets and checks both what it shows and what it
// leaves behind: the current user, the connection state and the committed rows. Tests start with
// freshFacility(), which drops the previous login and connection and fills path and listFile;
// openWindow() and rows() depend on those fields, so it has to come first. A ScriptedMessageBoxes
// object is created before the window so that messages raised while it opens are recorded too.
// Tests that go through runLogin() block in a modal dialog, so their input is queued with
// onNextModal() beforehand.
class TestLogin : public QObject
{
    Q_OBJECT

private:
    // One object serves the whole run, from initTestCase() to cleanupTestCase(). A connection left
    // open by one test is therefore still there when the next begins, until freshFacility() closes
    // it.
    std::unique_ptr<TDM> dm;
    QString path;
    QString listFile;

    // Rows as a second connection sees them: only what is committed.
    QStringList rows(const QString &sql) { return TestDb::committedRows(path, sql); }

    // A fresh facility with Basia (password "Jesień"), Czesio (no password) and Dorota (a
    // password in the old enciphered form "Zima"), entered in a fresh facility list.
    void freshFacility(const QString &name)
    {
        // A test may end logged in and connected to its own copy. Both are dropped before the new
        // file is made; otherwise checks such as UserID() being 0 would see the previous operator.
        dm->OdlaczOdBazyDanych();
        Login::resetCurrent();
        path = TestDb::freshCopy(name);
        // The copy already holds one operator, Administrator, so the three rows added here give
        // the count of 4 that the tests expect. The numbers matter as well: 2 is Basia in the
        // damaged password test and in the activity entries.
        const QString insert = QStringLiteral("INSERT INTO UZYTKOWNICY (IDUZYTKOWNIKA, NAZWISKO, HASLO, "
                                              "PRAWA, USUNIETY) VALUES (:ID, :N, :H, '', 0)");
        TestDb::execOnFile(
            path, insert,
            {{"ID", 2}, {"N", "Basia"}, {"H", PasswordStore::hash(QStringLiteral("Jesień"), 2000)}});
        TestDb::execOnFile(path, insert, {{"ID", 3}, {"N", "Czesio"}, {"H", ""}});
        TestDb::execOnFile(
            path, insert,
            {{"ID", 4}, {"N", "Dorota"}, {"H", TkxCrypt().EncodeString(QStringLiteral("Zima"))}});
        // The program's own list, which runLogin() and the gallery read.
        listFile = FacilityList::defaultFilePath();
        // The list is at the same default path for every test. Without the removal, entries from
        // earlier tests would stay, and the checks for a single facility and the uses of
        // load().first() would meet the wrong one.
        QFile::remove(listFile);
        FacilityList::addOrUpdate(listFile, QStringLiteral("Przedszkole Słoneczko"), path, QString(), 3050,
                                  false, QString());
    }

    // Expects freshFacility() to have run. initializeWindow() comes before show(), and a facility
    // that cannot be opened is reported within this call. The window is shown without exec(), so
    // the test keeps control and can inspect it between clicks. It has no parent; the returned
    // pointer owns it.
    std::unique_ptr<T_frmLogowanie> openWindow()
    {
        auto w = std::make_unique<T_frmLogowanie>(nullptr, dm.get(), listFile, TestDb::workDir());
        w->initializeWindow();
        w->show();
        return w;
    }

    // Selects by visible name. An unknown name gives -1, which the combo box would accept as
    // nobody chosen, so it is stopped here instead of turning into a different test case.
    static void choose(T_frmLogowanie &w, const QString &name)
    {
        const int i = w.cbxUzytkownik->findText(name);
        QVERIFY2(i >= 0, qPrintable(name));
        w.cbxUzytkownik->setCurrentIndex(i);
    }

private Q_SLOTS:
    void initTestCase()
    {
        dm = std::make_unique<TDM>();
        dm->setFolders(QStringLiteral(FEDMIR_BIN_DIR), TestDb::workDir(), TestDb::workDir(),
                       TestDb::workDir());
        dm->SprawdzCzyIstniejeSerwerFirebird();
    }

    void cleanupTestCase()
    {
        Login::resetCurrent();
        dm.reset();
    }

    void windowShowsFacilityAndVersions()
    {
        freshFacility(QStringLiteral("labels"));
        ScriptedMessageBoxes boxes;
        auto w = openWindow();
        QCOMPARE(w->windowTitle(), QStringLiteral("Weryfikacja dostępu"));
        QCOMPARE(w->cbxBazaDanych->count(), 1);
        QCOMPARE(w->cbxBazaDanych->currentText(), QStringLiteral("Przedszkole Słoneczko"));
        QCOMPARE(w->lblSciezka->text(), path);
        QVERIFY(w->lblSciezka->font().italic());
        QCOMPARE(w->lblWersjaZDnia->text(),
                 T_frmLogowanie::buildDate().toString(QStringLiteral("dd.MM.yyyy")));
        QVERIFY(T_frmLogowanie::buildDate().isValid());
        // Three dots mean a version of four parts.
        QCOMPARE(w->lblWersjaProgramu->text().count(QLatin1Char('.')), 3);
        QVERIFY(w->lblFirebird->text().endsWith(QStringLiteral(" (osadzony)")));
        QCOMPARE(w->lblFirebird->font().bold(), dm->serverFound());
        // Operators listed, the main operator (the default last one) chosen, no password asked.
        QCOMPARE(w->cbxUzytkownik->count(), 4);
        QCOMPARE(w->cbxUzytkownik->currentText(), QStringLiteral("Administrator"));
        QVERIFY(!w->edtHaslo->isEnabled());
        QVERIFY(w->btnOK->isEnabled());
        // The operators are already listed at this point, yet dm must not be connected: showing
        // the window is not a login.
        QVERIFY(!dm->polaczony());
        QVERIFY(boxes.shown().isEmpty());
        w->reject();
    }

    // Typed passwords against the three forms of stored value.
    void passwords_data()
    {
        QTest::addColumn<QString>("operatorName");
        QTest::addColumn<QString>("typed");
        QTest::addColumn<bool>("loggedIn");
        QTest::newRow("hash, exact") << "Basia"
                                     << "Jesień" << true;
        QTest::newRow("hash, other letter case") << "Basia"
                                                 << "JESIEŃ" << true;
        // Letter case is ignored but the accent is not: "JESIEŃ" matches the stored "Jesień",
        // while "Jesien" with a plain n is refused.
        QTest::newRow("hash, wrong") << "Basia"
                                     << "Jesien" << false;
        QTest::newRow("old form, other letter case") << "Dorota"
                                                     << "zIMA" << true;
        QTest::newRow("old form, wrong") << "Dorota"
                                         << "Lato" << false;
        // The typed text is not used for this row, because the password field is disabled for an
        // operator without a password.
        QTest::newRow("no password") << "Czesio"
                                     << "" << true;
    }

    void passwords()
    {
        QFETCH(QString, operatorName);
        QFETCH(QString, typed);
        QFETCH(bool, loggedIn);
        // The row tags contain spaces and commas, so a number made from the tag names the copy.
        // Each row gets its own freshly filled facility.
        freshFacility(QStringLiteral("pw-")
                      + QString::number(qHash(QString::fromLatin1(QTest::currentDataTag()))));
        ScriptedMessageBoxes boxes;
        auto w = openWindow();
        choose(*w, operatorName);
        QCOMPARE(w->edtHaslo->isEnabled(), operatorName != QLatin1String("Czesio"));
        if (w->edtHaslo->isEnabled())
            w->edtHaslo->insert(typed);
        QTest::mouseClick(w->btnOK, Qt::LeftButton);

        // A dialog that has not finished also reports Rejected, so result() alone cannot tell a
        // refusal from a closed window. The visibility check below does: after a wrong password
        // the window must stay open for another try.
        QCOMPARE(w->result(), loggedIn ? int(QDialog::Accepted) : int(QDialog::Rejected));
        QCOMPARE(w->isVisible(), !loggedIn);
        if (loggedIn) {
            QVERIFY(boxes.shown().isEmpty());
            // The login is published in two places, currentUser() and contextUser(), and both must
            // name the same operator.
            QCOMPARE(currentUser().UserName(), operatorName);
            QCOMPARE(contextUser().GetUserName(), operatorName);
            QVERIFY(dm->polaczony());
        } else {
            QCOMPARE(boxes.texts(), QStringList{QStringLiteral("Podane hasło jest nieprawidłowe")});
            QCOMPARE(currentUser().UserID(), 0);
            // Checking a wrong password must not leave dm connected to the facility.
            QVERIFY(!dm->polaczony());
            w->reject();
        }
    }

    // OK acts on the operator chosen at that moment, whatever state the password field was left in.
    void okUsesTheCurrentChoice()
    {
        freshFacility(QStringLiteral("choice"));
        ScriptedMessageBoxes boxes;
        auto w = openWindow();
        choose(*w, QStringLiteral("Czesio"));
        QVERIFY(!w->edtHaslo->isEnabled());
        // The choice moves to Basia without the field following (no change signal).
        {
            const QSignalBlocker block(w->cbxUzytkownik);
            w->cbxUzytkownik->setCurrentIndex(w->cbxUzytkownik->findText(QStringLiteral("Basia")));
        }
        // The field is still disabled and empty, as for Czesio, while the chosen operator is
        // Basia. If OK took a disabled field to mean that no password is needed, this click would
        // log Basia in without one.
        QTest::mouseClick(w->btnOK, Qt::LeftButton);
        QCOMPARE(boxes.texts(), QStringList{QStringLiteral("Podane hasło jest nieprawidłowe")});
        QVERIFY(w->isVisible());
        QCOMPARE(currentUser().UserID(), 0);

        // Nobody chosen: refused.
        boxes.Clear();
        // This time the change signal is not blocked, so the field follows the choice. The message
        // expected below is the one for a missing operator, not the one for a wrong password.
        w->cbxUzytkownik->setCurrentIndex(-1);
        QVERIFY(!w->edtHaslo->isEnabled());
        QTest::mouseClick(w->btnOK, Qt::LeftButton);
        QCOMPARE(boxes.texts(), QStringList{LoginSession::noOperatorMessage()});
        QVERIFY(w->isVisible());
        QCOMPARE(currentUser().UserID(), 0);
        w->reject();
    }

    void ctrlEnterIsOk()
    {
        freshFacility(QStringLiteral("keys"));
        ScriptedMessageBoxes boxes;
        auto w = openWindow();
        QApplication::setActiveWindow(w.get());
        // Activation comes from the window system some time after the request, so the key press
        // waits for it.
        QVERIFY(QTest::qWaitForWindowActive(w.get()));
        choose(*w, QStringLiteral("Basia"));
        w->edtHaslo->insert(QStringLiteral("jesień"));
        // The key goes to the password field, where an operator's focus would be, and has to take
        // effect as OK from there.
        QTest::keyClick(w->edtHaslo, Qt::Key_Return, Qt::ControlModifier);
        QTRY_COMPARE(w->result(), int(QDialog::Accepted));
        QCOMPARE(currentUser().UserName(), QStringLiteral("Basia"));
    }

    void damagedPasswordRefusesEveryone()
    {
        freshFacility(QStringLiteral("damaged"));
        TestDb::execOnFile(
            path, QStringLiteral("UPDATE UZYTKOWNICY SET HASLO = 'zepsute!' WHERE IDUZYTKOWNIKA = 2"));
        ScriptedMessageBoxes boxes;
        auto w = openWindow();
        choose(*w, QStringLiteral("Basia"));
        // A value that cannot be read still counts as a password: the field is enabled, and OK
        // with nothing typed must be refused with the message that names the operator, not treated
        // like Czesio's empty value.
        QVERIFY(w->edtHaslo->isEnabled());
        QTest::mouseClick(w->btnOK, Qt::LeftButton);
        QCOMPARE(boxes.texts(), QStringList{PasswordStore::unreadableMessage(QStringLiteral("Basia"))});
        QVERIFY(w->isVisible());
        QCOMPARE(currentUser().UserID(), 0);
        w->reject();
    }

    void facilityThatCannotBeOpened()
    {
        freshFacility(QStringLiteral("gone"));
        const QString gone = TestDb::workDir() + QStringLiteral("/nie-ma.fdb");
        const QString uuid = FacilityList::addOrUpdate(listFile, QStringLiteral("Zniknięta"), gone, QString(),
                                                       3050, false, QString());
        // Marking the missing facility as last used makes the window open on it, so the error is
        // raised inside openWindow() with no click needed.
        FacilityList::setLastUsed(listFile, uuid);
        ScriptedMessageBoxes boxes;
        auto w = openWindow();
        QCOMPARE(w->cbxBazaDanych->currentText(), QStringLiteral("Zniknięta"));
        QCOMPARE(boxes.texts(),
                 QStringList{QStringLiteral("Nie odnaleziono pliku bazy danych: \"") + gone
                             + QStringLiteral("\".")});
        QCOMPARE(w->cbxUzytkownik->count(), 0);
        QVERIFY(!w->btnOK->isEnabled());

        // Another facility brings the operators and OK back.
        boxes.Clear();
        // Index 0 is the facility entered by freshFacility(). The handler is called directly after
        // the selection is moved, and must refill the operators and enable OK again.
        w->cbxBazaDanych->setCurrentIndex(0);
        w->cbxBazaDanychClick();
        QVERIFY(boxes.shown().isEmpty());
        QCOMPARE(w->cbxUzytkownik->count(), 4);
        QVERIFY(w->btnOK->isEnabled());
        w->reject();
    }

    void cancelLeavesNobodyLoggedIn()
    {
        freshFacility(QStringLiteral("cancel"));
        ScriptedMessageBoxes boxes;
        // Queued before runLogin(), which does not return until the dialog is closed.
        onNextModal<T_frmLogowanie>([](T_frmLogowanie *w) { QTest::keyClick(w, Qt::Key_Escape); });
        QCOMPARE(runLogin(nullptr), false);
        QCOMPARE(currentUser().UserID(), 0);
        // A cancelled login must leave no activity entry, not even a failed one.
        QVERIFY(rows(QStringLiteral("SELECT * FROM AKTYWNOSC")).isEmpty());
    }

    // The start-up's login step and the close: entries of kind 1 and 2 of the same operator.
    void loginAndCloseAreLogged()
    {
        freshFacility(QStringLiteral("activity"));
        ScriptedMessageBoxes boxes;
        bool ready = false;
        onNextModal<T_frmLogowanie>([](T_frmLogowanie *w) {
            w->cbxUzytkownik->setCurrentIndex(w->cbxUzytkownik->findText(QStringLiteral("Basia")));
            w->edtHaslo->insert(QStringLiteral("jesień"));
            QTest::mouseClick(w->btnOK, Qt::LeftButton);
        });
        QVERIFY(runLogin(nullptr, [&] { ready = true; }));
        QVERIFY(ready);
        QCOMPARE(currentUser().UserID(), 2);
        // A successful login also records the facility as last used, which decides the one
        // preselected next time.
        QCOMPARE(FacilityList::lastUsed(listFile), FacilityList::load(listFile).first().UUID);
        QVERIFY(runLogout(TDM::instance()->DB()));
        // Each row reads as kind, then operator: "1|2" is the login of operator 2, Basia, and
        // "2|2" the close by the same operator. Sorting by the key checks their order too.
        QCOMPARE(rows(QStringLiteral("SELECT RODZAJ, UZYTKOWNIK FROM AKTYWNOSC ORDER BY IDAKTYWNOSCI")),
                 (QStringList{"1|2", "2|2"}));
        QVERIFY(boxes.shown().isEmpty());
    }

    void galleryWindowsNeedNoInput()
    {
        freshFacility(QStringLiteral("gallery"));
        // The result is an error text, empty on success. The session below takes dm's database, so
        // the connection has to be open first.
        QVERIFY(dm->PolaczZBazaDanych(FacilityList::load(listFile).first()).isEmpty());
        ScriptedMessageBoxes boxes;
        FacilitySession session(dm->DB(), Configuration(), currentUser(), WorkingWeek());
        // With the program's default skin, as the gallery pictures them: every caption whole
        // (the other gallery windows: test_gallery_texts).
        QFile skin(QStringLiteral(FEDMIR_SOURCE_DIR "/skins/Office2007Blue.qss"));
        QVERIFY(skin.open(QIODevice::ReadOnly));
        qApp->setStyleSheet(QString::fromUtf8(skin.readAll()));
        const QList<QWidget *> windows = usersGalleryWindows(&session);
        QStringList classes;
        for (QWidget *w : windows) {
            classes << QString::fromLatin1(w->metaObject()->className());
            QVERIFY(!w->grab().isNull());
            // Lasts to the end of this pass, so the texts are measured while the window is laid
            // out as shown.
            ShownForLayout shown(w);
            const QList<CutText> cut = findCutTexts(w);
            QVERIFY2(cut.isEmpty(), qPrintable(classes.last() + QLatin1String(": ") + describeCutTexts(cut)));
        }
        // The style sheet belongs to the whole application and would otherwise carry over to later
        // windows.
        qApp->setStyleSheet(QString());
        // Fixes both the set and the order of the gallery, so a window added to
        // usersGalleryWindows() must be added here as well.
        QCOMPARE(classes, (QStringList{"T_frmLogowanie", "T_frmUzytkownikDodaj", "T_frameUzytkownicy"}));
        QVERIFY(dm->polaczony());
        QVERIFY(boxes.shown().isEmpty());
        // The list owns nothing, so the windows are deleted here, while the session they were
        // built with still exists.
        qDeleteAll(windows);
    }
};

FEDMIR_TEST_MAIN(TestLogin)
#include "test_login.moc"
