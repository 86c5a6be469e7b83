// The main window walked as a user walks it, with the subsystems' real openers and dialogs:
// "Zamknij miesiąc" for the month chosen in the strip, and the days-off calendar opened from its
// toolbar (add, edit, cancel, remove through "Dodawanie/edycja dnia wolnego"). What each step
// committed is read through another connection.
#include "MainWindowDriver.h"
#include "attendance/ui/AttendanceCommands.h"
#include "attendance/ui/T_frmKalendarzDniWolnych.h"
#include "attendance/ui/T_frmKalendarzDniWolnychDodaj.h"
#include "core/settings/TKonfiguracja.h"
#include "finance/ui/FinanceCommands.h"
#include "finance/ui/T_frmCloseMonth.h"
#include "support/AroundToday.h"
#include "support/GuardedTestMain.h"
#include "support/ModalDriver.h"
#include "support/TestFacility.h"
#include "ui/commands/MainWindowCommands.h"
#include "ui/messages/ScriptedMessageBoxes.h"

#include <QAction>
#include <QCheckBox>
#include <QComboBox>
#include <QDateEdit>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QSpinBox>
#include <QToolBar>

class TestUserPaths : public QObject
{
    Q_OBJECT

    TestFacility fac;

    QStringList day(const QDate &d)
    {
        return fac.committed(
            QStringLiteral("SELECT SWIETO, DZIENROBOCZY, OPIS FROM SWIETA WHERE DATASWIETA = '%1'")
                .arg(d.toString(Qt::ISODate)));
    }

private Q_SLOTS:
    void initTestCase()
    {
        QCOMPARE(fac.open(QStringLiteral("user-paths")), QString());
        registerAttendanceWindows();
        registerFinanceWindows();
    }

    void cleanupTestCase()
    {
        mainWindowHooks() = MainWindowHookTable();
        fac.close();
    }

    void closeMonth_data()
    {
        QTest::addColumn<QString>("button");
        QTest::addColumn<bool>("closed");
        QTest::newRow("Zamknij") << "btnWybierz" << true;
        QTest::newRow("Anuluj") << "btnZamknij" << false;
    }

    // The operator picks March 2026 in the strip and presses "Zamknij miesiąc": the closing window
    // names that month, OK closes exactly it (its row, the log entry of kind 16) and hides the
    // button; April stays open. Anuluj writes nothing and leaves the button.
    void closeMonth()
    {
        QFETCH(QString, button);
        QFETCH(bool, closed);
        fac.exec(QStringLiteral("DELETE FROM ZAMKNIETE_MIESIACE"));
        fac.exec(QStringLiteral("DELETE FROM AKTYWNOSC"));
        fac.session().settings().setZamykanieMiesiaca(true);
        ScriptedMessageBoxes boxes;
        const auto mainWindow = openMainWindow();
        T_frmMain &w = *mainWindow;
        w.yearBox()->setValue(2026);
        w.monthBox()->setCurrentIndex(2);
        QVERIFY(!w.closeMonthButton()->isHidden());

        QString named;
        const auto answered = answerNextModal<T_frmCloseMonth>(button, [&](T_frmCloseMonth *d) {
            named = d->lblMonthName->text();
            d->cbCanCloseMonth->setChecked(true);
        });
        QTest::mouseClick(w.closeMonthButton(), Qt::LeftButton);
        QVERIFY(*answered);
        QCOMPARE(named, QStringLiteral("marzec 2026"));
        QCOMPARE(fac.committed(QStringLiteral("SELECT MIESIAC, ROK FROM ZAMKNIETE_MIESIACE")),
                 closed ? QStringList{"3|2026"} : QStringList{});
        QCOMPARE(fac.committed(QStringLiteral("SELECT RODZAJ, OPIS FROM AKTYWNOSC WHERE RODZAJ = 16")),
                 closed ? QStringList{"16|marzec 2026"} : QStringList{});
        QCOMPARE(w.closeMonthButton()->isHidden(), closed);

        w.monthBox()->setCurrentIndex(3);
        QVERIFY(!w.closeMonthButton()->isHidden());
        w.monthBox()->setCurrentIndex(2);
        QCOMPARE(w.closeMonthButton()->isHidden(), closed);
        QCOMPARE(boxes.texts(), QStringList());
        fac.session().settings().setZamykanieMiesiaca(false);
    }

    // "Kalendarz dni wolnych" from the "Słowniki" toolbar: a day off added, moved, an edit
    // cancelled, the day removed, each through the window's own buttons and dialog.
    void daysOffCalendar()
    {
        fac.exec(QStringLiteral("DELETE FROM SWIETA"));
        ScriptedMessageBoxes boxes;
        const auto mainWindow = openMainWindow();

        QDate proposed;
        QString editedFrom;
        QStringList afterAdd, afterMoveOld, afterMoveNew, afterCancel, afterRemove;
        QStringList listAfterAdd;
        QList<std::shared_ptr<bool>> answered;
        const auto calendarOpened = onNextModal<T_frmKalendarzDniWolnych>([&](T_frmKalendarzDniWolnych *cal) {
            answered << answerNextModal<T_frmKalendarzDniWolnychDodaj>(
                "btnOK", [&](T_frmKalendarzDniWolnychDodaj *d) {
                    proposed = d->deDataSwieta->date();
                    d->deDataSwieta->setDate(QDate(2026, 5, 4));
                    d->edOpis->setText(QStringLiteral("Dzień dyrektora"));
                });
            QTest::mouseClick(cal->btnDodaj, Qt::LeftButton);
            afterAdd = day(QDate(2026, 5, 4));
            listAfterAdd << cal->currentDay().data.toString(Qt::ISODate) << cal->currentDay().opis;

            answered << answerNextModal<T_frmKalendarzDniWolnychDodaj>(
                "btnOK", [&](T_frmKalendarzDniWolnychDodaj *d) {
                    editedFrom = d->edOpis->text();
                    d->deDataSwieta->setDate(QDate(2026, 5, 5));
                    d->edOpis->setText(QStringLiteral("Dzień dyrektora szkoły"));
                });
            QTest::mouseClick(cal->btnEdytuj, Qt::LeftButton);
            afterMoveOld = day(QDate(2026, 5, 4));
            afterMoveNew = day(QDate(2026, 5, 5));

            answered << answerNextModal<T_frmKalendarzDniWolnychDodaj>(
                "btnAnuluj", [](T_frmKalendarzDniWolnychDodaj *d) {
                    d->edOpis->setText(QStringLiteral("nie zapisze się"));
                });
            QTest::mouseClick(cal->btnEdytuj, Qt::LeftButton);
            afterCancel = day(QDate(2026, 5, 5));

            boxes.answer(mrYes);
            QTest::mouseClick(cal->btnUsun, Qt::LeftButton);
            afterRemove = day(QDate(2026, 5, 5));
            QTest::mouseClick(cal->btnOK, Qt::LeftButton);
        });
        const AroundToday today = aroundToday(
            [&] { QVERIFY(clickToolButton(*mainWindow, "dxbrSlowniki", "actKalendarzDniWolnych")); });
        QVERIFY(*calendarOpened);
        QCOMPARE(answered.size(), 3);
        for (const auto &a : answered)
            QVERIFY(*a);

        // Adding proposes today.
        QVERIFY2(today.fits(proposed, [](const QDate &d) { return d; }), qPrintable(proposed.toString()));
        QCOMPARE(afterAdd, QStringList{"1|0|Dzień dyrektora"});
        QCOMPARE(listAfterAdd, (QStringList{"2026-05-04", "Dzień dyrektora"}));
        // Moving the day off makes the old date an ordinary Monday again.
        QCOMPARE(editedFrom, QStringLiteral("Dzień dyrektora"));
        QCOMPARE(afterMoveOld, QStringList{"0|1|Dzień dyrektora"});
        QCOMPARE(afterMoveNew, QStringList{"1|0|Dzień dyrektora szkoły"});
        QCOMPARE(afterCancel, QStringList{"1|0|Dzień dyrektora szkoły"});
        QCOMPARE(afterRemove, QStringList{"0|1|Dzień dyrektora szkoły"});
        QCOMPARE(boxes.texts(), QStringList{"Na pewno usunąć dzień wolny 05.05.2026?"});
        QVERIFY2(boxes.problems().isEmpty(), qPrintable(boxes.problems().join('\n')));
    }
};

FEDMIR_GUARDED_TEST_MAIN(TestUserPaths)
#include "test_user_paths.moc"
