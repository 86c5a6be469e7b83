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
#include <QComboBox>
#include <QPushButton>
#include <QSpinBox>
#include <QTest>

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
        MessageBoxes().SetPresenter(boxes);
        QCOMPARE(fac.open(QStringLiteral("main")), QString());
        // Every command gets an opener that only records that it ran.
        for (const MainCommand &c : MainCommands()) {
            const QString name = c.action;
            MainWindowHooks().openers.insert(name,
                                             [this, name](QWidget *, FacilitySession &) { opened << name; });
        }
    }

    void cleanupTestCase()
    {
        MainWindowHooks() = MainWindowHookTable();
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
        for (const MainCommand &c : MainCommands())
            if (c.right)
                QTest::newRow(qPrintable(c.action)) << c.action;
    }

    void commandWithoutRightShowsMessageAndOpensNothing()
    {
        QFETCH(QString, action);
        const MainCommand *c = FindMainCommand(action);
        TUzytkownik saved = CurrentUser();
        CurrentUser().RemoveRight(*c->right);
        T_frmMain w;
        w.setAskOnClose(false);
        w.AfterLogin(); // commands work on the facility a login opened
        w.Action(action)->trigger();
        CurrentUser().Assign(saved);
        QVERIFY2(opened.isEmpty(), qPrintable(opened.join(QLatin1Char(','))));
        QCOMPARE(boxes->Shown().size(), 1);
        QCOMPARE(boxes->Shown().first().Text, TUzytkownik::NoRightMessage(*c->right));
        QVERIFY(boxes->Shown().first().Text.startsWith(QStringLiteral("Nie posiadasz prawa \"")));

        // With the right the same command opens its window and says nothing.
        boxes->Clear();
        w.Action(action)->trigger();
        QCOMPARE(opened, QStringList{action});
        QVERIFY(boxes->Shown().isEmpty());
    }

    void commandsWithoutOpenerAreDisabledWithTooltip()
    {
        const auto savedHooks = MainWindowHooks().openers;
        MainWindowHooks().openers.clear();
        T_frmMain w;
        w.setAskOnClose(false);
        QAction *children = w.Action(QStringLiteral("actKartotekaDzieci"));
        QVERIFY(!children->isEnabled());
        QCOMPARE(children->toolTip(), QStringLiteral("Funkcja w przygotowaniu"));
        QVERIFY(w.Action(QStringLiteral("actKoniec"))->isEnabled());
        MainWindowHooks().openers = savedHooks;
    }

    void monthStripKeepsTheOperatorsMonth()
    {
        {
            T_frmMain w;
            w.setAskOnClose(false);
            w.AfterLogin();
            w.MonthBox()->setCurrentIndex(2); // marzec
            w.YearBox()->setValue(2035); // beyond the old 2000-2030 window
            QCOMPARE(w.YearBox()->value(), 2035);
        }
        QCOMPARE(Configuration().BiezacyMiesiac(), 3);
        QCOMPARE(Configuration().BiezacyRok(), 2035);
        T_frmMain again;
        again.setAskOnClose(false);
        again.AfterLogin();
        QCOMPARE(again.MonthBox()->currentIndex(), 2);
        QCOMPARE(again.YearBox()->value(), 2035);
        QVERIFY(again.windowTitle().endsWith(QStringLiteral(" [Administrator]")));
    }
};

FEDMIR_TEST_MAIN(TestMainWindow)
#include "test_mainwindow.moc"
