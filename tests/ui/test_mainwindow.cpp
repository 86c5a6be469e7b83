// The main window: every command checks its right before anything happens, the month strip
// keeps the operator's settlement month. "Zamknij miesiąc" is clicked with the real closing in
// test_user_paths.cpp.

#include "core/settings/TKonfiguracja.h"
#include "core/users/TUzytkownik.h"
#include "shell/T_frmMain.h"
#include "support/TestFacility.h"
#include "support/TestMain.h"
#include "ui/commands/MainWindowCommands.h"
#include "ui/messages/ScriptedMessageBoxes.h"
#include "ui/messages/TfrmMessageBox.h"

#include <QAction>
#include <QApplication>
#include <QComboBox>
#include <QImage>
#include <QMenu>
#include <QMenuBar>
#include <QPushButton>
#include <QScopeGuard>
#include <QSpinBox>
#include <QTest>
#include <QToolBar>

namespace {

// The entries of a menu bar (and of its submenus) that run the command.
QList<QAction *> menuEntriesOf(const QWidget *menu, const QString &action)
{
    QList<QAction *> found;
    for (QAction *a : menu->actions()) {
        if (a->objectName() == action)
            found << a;
        if (a->menu())
            found += menuEntriesOf(a->menu(), action);
    }
    return found;
}

// How much a picture covers: the sum of its pixels' alpha.
qint64 opacity(const QPixmap &pixmap)
{
    const QImage image = pixmap.toImage().convertToFormat(QImage::Format_ARGB32);
    qint64 sum = 0;
    for (int y = 0; y < image.height(); ++y)
        for (int x = 0; x < image.width(); ++x)
            sum += qAlpha(image.pixel(x, y));
    return sum;
}

} // namespace

class TestMainWindow : public QObject
{
    Q_OBJECT

    TestFacility fac;
    std::shared_ptr<ScriptedMessageBoxPresenter> boxes;
    QStringList opened;

private Q_SLOTS:
    void initTestCase()
    {
        installMessageBoxes();
        boxes = std::make_shared<ScriptedMessageBoxPresenter>();
        messageBoxes().setPresenter(boxes);
        QCOMPARE(fac.open(QStringLiteral("main")), QString());
        // The exit question closes a main window; the test program goes on.
        qApp->setQuitOnLastWindowClosed(false);
        // Every command gets an opener that only records that it ran.
        for (const MainCommand &c : mainCommands()) {
            const QString name = c.action;
            mainWindowHooks().openers.insert(name,
                                             [this, name](QWidget *, FacilitySession &) { opened << name; });
        }
    }

    void cleanupTestCase()
    {
        mainWindowHooks() = MainWindowHookTable();
        fac.close();
    }

    void init()
    {
        boxes->Clear();
        opened.clear();
    }

    void commandWithoutRightShowsMessageAndOpensNothing_data()
    {
        QTest::addColumn<QString>("action");
        for (const MainCommand &c : mainCommands())
            if (c.right)
                QTest::newRow(qPrintable(c.action)) << c.action;
    }

    void commandWithoutRightShowsMessageAndOpensNothing()
    {
        QFETCH(QString, action);
        const MainCommand *c = findMainCommand(action);
        TUzytkownik saved = currentUser();
        currentUser().RemoveRight(*c->right);
        T_frmMain w;
        w.setAskOnClose(false);
        w.afterLogin(); // commands work on the facility a login opened
        w.action(action)->trigger();
        currentUser().Assign(saved);
        QVERIFY2(opened.isEmpty(), qPrintable(opened.join(QLatin1Char(','))));
        QCOMPARE(boxes->shown().size(), 1);
        QCOMPARE(boxes->shown().first().Text, TUzytkownik::noRightMessage(*c->right));
        QVERIFY(boxes->shown().first().Text.startsWith(QStringLiteral("Nie posiadasz prawa \"")));

        // With the right the same command opens its window and says nothing.
        boxes->Clear();
        w.action(action)->trigger();
        QCOMPARE(opened, QStringList{action});
        QVERIFY(boxes->shown().isEmpty());
    }

    void commandsWithoutOpenerAreDisabledWithTooltip()
    {
        const auto savedHooks = mainWindowHooks().openers;
        mainWindowHooks().openers.clear();
        T_frmMain w;
        w.setAskOnClose(false);
        QAction *children = w.action(QStringLiteral("actKartotekaDzieci"));
        QVERIFY(!children->isEnabled());
        QCOMPARE(children->toolTip(), QStringLiteral("Funkcja w przygotowaniu"));
        QVERIFY(w.action(QStringLiteral("actKoniec"))->isEnabled());
        mainWindowHooks().openers = savedHooks;
    }

    // Every command where the operator meets it: its menu entries and toolbar buttons. A command
    // is offered or refused alike in all of them: not ready (its window not built) disabled with
    // the reason, ready enabled, also for an operator without its right (who gets the message).
    void toolbarsAndMenusAgree_data()
    {
        QTest::addColumn<QString>("action");
        QTest::addColumn<bool>("ready");
        QTest::addColumn<bool>("withRight");
        for (const MainCommand &c : mainCommands()) {
            QTest::addRow("%s ready", qPrintable(c.action)) << c.action << true << true;
            if (c.action != QLatin1String("actKoniec"))
                QTest::addRow("%s not ready", qPrintable(c.action)) << c.action << false << true;
            if (c.right)
                QTest::addRow("%s without right", qPrintable(c.action)) << c.action << true << false;
        }
    }

    void toolbarsAndMenusAgree()
    {
        QFETCH(QString, action);
        QFETCH(bool, ready);
        QFETCH(bool, withRight);
        const auto savedHooks = mainWindowHooks().openers;
        const TUzytkownik savedUser = currentUser();
        auto restore = qScopeGuard([&] {
            mainWindowHooks().openers = savedHooks;
            currentUser().Assign(savedUser);
        });
        if (!ready)
            mainWindowHooks().openers.remove(action);
        if (!withRight)
            currentUser().RemoveRight(*findMainCommand(action)->right);
        T_frmMain w;
        w.setAskOnClose(false);
        w.afterLogin();

        QAction *a = w.action(action);
        QVERIFY(a);
        QList<QWidget *> toolButtons;
        for (QToolBar *bar : w.findChildren<QToolBar *>())
            if (QWidget *button = bar->widgetForAction(a))
                toolButtons << button;
        const QList<QAction *> menuEntries = menuEntriesOf(w.menuBar(), action);
        QVERIFY2(!toolButtons.isEmpty() || !menuEntries.isEmpty(), "the command stands nowhere");
        for (QWidget *button : toolButtons) {
            QCOMPARE(button->isEnabled(), ready);
            QCOMPARE(button->toolTip().contains(notReadyTooltip()), !ready);
        }
        // A toolbar button shows only its icon: a disabled one is clearly faded, not merely greyed.
        const QIcon icon = a->icon();
        QCOMPARE_LE(2 * opacity(icon.pixmap(32, QIcon::Disabled)), opacity(icon.pixmap(32, QIcon::Normal)));
        for (QAction *entry : menuEntries) {
            QCOMPARE(entry->isEnabled(), ready);
            QCOMPARE(entry->toolTip().contains(notReadyTooltip()), !ready);
        }
    }

    // While the program cannot make a backup, the closing question offers none; once the backup
    // is part of the program, the box offers it and a ticked box makes it after "Tak".
    void exitQuestionOffersBackupOnlyWhenOneCanBeMade_data()
    {
        QTest::addColumn<bool>("backupInProgram");
        QTest::addColumn<int>("answer");
        QTest::addColumn<bool>("ticked");
        QTest::addColumn<bool>("closed");
        QTest::addColumn<int>("backupsMade");
        QTest::newRow("no backup yet, Tak") << false << int(mrYes) << true << true << 0;
        QTest::newRow("no backup yet, Nie") << false << int(mrNo) << true << false << 0;
        QTest::newRow("backup ticked, Tak") << true << int(mrYes) << true << true << 1;
        QTest::newRow("backup unticked, Tak") << true << int(mrYes) << false << true << 0;
        QTest::newRow("backup ticked, Nie") << true << int(mrNo) << true << false << 0;
    }

    void exitQuestionOffersBackupOnlyWhenOneCanBeMade()
    {
        QFETCH(bool, backupInProgram);
        QFETCH(int, answer);
        QFETCH(bool, ticked);
        QFETCH(bool, closed);
        QFETCH(int, backupsMade);
        int backups = 0;
        auto restore = qScopeGuard([] { mainWindowHooks().backupAtExit = nullptr; });
        if (backupInProgram)
            mainWindowHooks().backupAtExit = [&backups](QWidget *, FacilitySession &) { ++backups; };
        T_frmMain w;
        w.afterLogin();
        w.show();
        QVERIFY(QTest::qWaitForWindowExposed(&w));
        if (backupInProgram)
            boxes->answer(answer, ticked);
        else
            boxes->answer(answer);
        QCOMPARE(w.close(), closed);
        QCOMPARE(boxes->shown().size(), 1);
        const MessageBoxRequest &question = boxes->shown().first();
        QCOMPARE(question.Text, QStringLiteral("Na pewno zakończyć pracę programu?"));
        QCOMPARE(question.Buttons, (MsgDlgButtons{mbYes, mbNo}));
        QCOMPARE(question.RememberVisible, backupInProgram);
        QCOMPARE(backups, backupsMade);
        QVERIFY(boxes->problems().isEmpty());
        w.setAskOnClose(false);
    }

    void monthStripKeepsTheOperatorsMonth()
    {
        {
            T_frmMain w;
            w.setAskOnClose(false);
            w.afterLogin();
            w.monthBox()->setCurrentIndex(2); // marzec
            w.yearBox()->setValue(2035); // beyond the old 2000-2030 window
            QCOMPARE(w.yearBox()->value(), 2035);
        }
        QCOMPARE(Configuration().BiezacyMiesiac(), 3);
        QCOMPARE(Configuration().BiezacyRok(), 2035);
        T_frmMain again;
        again.setAskOnClose(false);
        again.afterLogin();
        QCOMPARE(again.monthBox()->currentIndex(), 2);
        QCOMPARE(again.yearBox()->value(), 2035);
        QVERIFY(again.windowTitle().endsWith(QStringLiteral(" [Administrator]")));
    }
};

FEDMIR_TEST_MAIN(TestMainWindow)
#include "test_mainwindow.moc"
