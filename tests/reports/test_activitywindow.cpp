// "Raport wykonywanych czynności" on a real facility database: the starting dates and the
// operator list, the kinds chooser and its memo, "do dnia" before "Od dnia" refused with a
// message and no preview, the report prepared for the preview from the window's options, the
// windows manager entry made after the login for the session and the main window's command, and
// the right the template editor needs.
#include "EngineFixture.h"
#include "core/facility/TDM.h"
#include "core/users/TUzytkownik.h"
#include "reports/store/TemplateStore.h"
#include "reports/ui/ReportCommands.h"
#include "reports/ui/T_frmEdytorSzablonu.h"
#include "reports/ui/T_frmRaportWykonywanychCzynnosci.h"
#include "reports/ui/Tfr4PreviewManager.h"
#include "support/AroundToday.h"
#include "support/ModalDriver.h"
#include "support/TestFacility.h"
#include "support/TestMain.h"
#include "ui/commands/MainWindowCommands.h"
#include "ui/messages/ScriptedMessageBoxes.h"
#include "ui/windows/WindowsManager.h"

#include <QApplication>
#include <QCheckBox>
#include <QComboBox>
#include <QDateEdit>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QTest>
#include <QTimer>

// The tests share one open facility with four entries from March 2026, and each builds its own
// Window, so dates, ticks and chosen kinds do not carry over. Changes to the current user's rights
// would carry over, so a test has to undo them.
class TestActivityWindow : public QObject
{
    Q_OBJECT

    TestFacility fac;

    // A window whose kinds chooser answers `answer` and counts its calls, and whose preview
    // is the test's own.
    struct Window
    {
        // The callbacks set in the constructor capture this, so a Window must stay where it was
        // built; copying or moving it would leave them pointing at the old object.
        T_frmRaportWykonywanychCzynnosci w;
        int chooserCalls = 0;
        QList<int> offered;
        // No value means the chooser was cancelled; an empty list means it was accepted with
        // nothing chosen. The window has to treat the two differently.
        std::optional<QList<int>> answer;
        int previews = 0;
        report::PrepareResult prepared;
        // Starts at a value other than the expected 0, so the check in report() can pass only if
        // the preview was really asked for.
        quint8 ext = 0xFF;
        QString kind, templateName;

        explicit Window(FacilitySession &session) : w(session)
        {
            w.initializeWindow();
            // Stands in for the chooser dialog. It records what was offered and returns the answer
            // set at the time of the call, so a test must set answer before it clicks. The kinds
            // already chosen come as the last argument and are not looked at.
            w.setKindsChooser([this](QWidget *, const QList<ChoiceItem> &kinds, const QList<int> &) {
                ++chooserCalls;
                offered.clear();
                for (const ChoiceItem &k : kinds)
                    offered << k.id;
                return answer;
            });
            // Stands in for the preview window. It notes the settings of the manager and prepares
            // the report itself, since no preview is there to ask for it, then returns as if the
            // user had cancelled.
            w.setPreviewRunner([this](Tfr4PreviewManager &m, QWidget *) {
                ++previews;
                ext = m.PreviewButtonsExt();
                kind = m.reportCategory();
                templateName = m.ReportName();
                prepared = m.PrepareReport();
                return int(mrCancel);
            });
        }
    };

private Q_SLOTS:
    void initTestCase()
    {
        // open returns an error text; an empty one means the facility is ready.
        QCOMPARE(fac.open(QStringLiteral("activity-window")), QString());
        fac.exec(QStringLiteral(
            "INSERT INTO UZYTKOWNICY (IDUZYTKOWNIKA, NAZWISKO, USUNIETY) VALUES (77, 'Nowak Anna', 0)"));
        // Marked as removed, so the window's list must not offer this operator; opening() checks
        // that.
        fac.exec(QStringLiteral(
            "INSERT INTO UZYTKOWNICY (IDUZYTKOWNIKA, NAZWISKO, USUNIETY) VALUES (78, 'Były operator', 1)"));
        fac.exec(QStringLiteral("DELETE FROM AKTYWNOSC"));
        // The values are pasted into the SQL text, so a description must not contain an
        // apostrophe.
        const auto entry = [this](int kind, int op, const QString &at, const QString &text) {
            fac.exec(QStringLiteral(
                         "INSERT INTO AKTYWNOSC (RODZAJ, UZYTKOWNIK, CZAS, OPIS) VALUES (%1, %2, '%3', '%4')")
                         .arg(kind)
                         .arg(op)
                         .arg(at, text));
        };
        entry(1, 77, QStringLiteral("2026-03-02 08:00:00"), QStringLiteral("wpis-poczatek"));
        // With the last day set to 10 March, this entry in its final second must be shown and the
        // one at 11 March 00:00 must not.
        entry(15, 77, QStringLiteral("2026-03-10 23:59:59"), QStringLiteral("wpis-koniec-dnia"));
        // Made by the logged-in operator rather than by 77, which gives the operator filter
        // something to leave out.
        entry(5, fac.op().UserID(), QStringLiteral("2026-03-05 12:00:00"), QStringLiteral("wpis-innego"));
        entry(1, 77, QStringLiteral("2026-03-11 00:00:00"), QStringLiteral("wpis-po-okresie"));
    }

    void cleanupTestCase() { fac.close(); }

    void opening()
    {
        // The window sets its dates while it is being built, so it has to be built inside
        // aroundToday; the optional lets it be created there and still outlive the lambda.
        std::optional<Window> okno;
        const AroundToday today = aroundToday([&okno, this] { okno.emplace(fac.session()); });
        Window &t = *okno;
        QCOMPARE(t.w.windowTitle(), QStringLiteral("Raport wykonywanych czynności"));
        QVERIFY(t.w.hasConnection());
        // From the first of this month to today.
        QVERIFY(
            today.fits(t.w.edOdDnia->date(), [](const QDate &d) { return QDate(d.year(), d.month(), 1); }));
        QVERIFY(today.fits(t.w.edDoDnia->date(), [](const QDate &d) { return d; }));
        QStringList operators;
        for (int i = 0; i < t.w.cbxOperator->count(); ++i)
            operators << t.w.cbxOperator->itemText(i);
        QVERIFY2(operators.contains(QStringLiteral("Nowak Anna")), qPrintable(operators.join(',')));
        QVERIFY(!operators.contains(QStringLiteral("Były operator")));
        // The first operator is preselected, but the box beside the list is unticked, so opening
        // the window does not yet filter by anyone.
        QCOMPARE(t.w.cbxOperator->currentIndex(), 0);
        QVERIFY(!t.w.cbTylkoOperator->isChecked());
        QVERIFY(!t.w.cbTylkoWybraneCzynnosci->isChecked());
        QCOMPARE(t.w.btnEdytujSzablon->toolTip(), QStringLiteral("Edycja wybranego szablonu dokumentu"));
    }

    // The calls column counts every use of the chooser in a row, including the one that prepares
    // the kinds listed in "before".
    void kinds_data()
    {
        QTest::addColumn<bool>("viaBox"); // ticking the box, else the button
        QTest::addColumn<QList<int>>("before"); // chosen before (through the button)
        QTest::addColumn<bool>("cancel");
        QTest::addColumn<QList<int>>("answer");
        QTest::addColumn<int>("calls");
        QTest::addColumn<bool>("ticked");
        QTest::addColumn<QString>("memo");
        const QString both = QStringLiteral("Zalogowanie do programu, Przeliczenie miesiąca");
        // The answer comes as 15, 1 but the memo starts with the name of kind 1, so the memo does
        // not follow the order of the answer.
        QTest::newRow("button, two kinds")
            << false << QList<int>{} << false << QList<int>{15, 1} << 1 << true << both;
        // 999 is no known kind: it must vanish from the memo and leave the rest of the answer in
        // force.
        QTest::newRow("button, unknown key dropped")
            << false << QList<int>{} << false << QList<int>{1, 999} << 1 << true
            << QStringLiteral("Zalogowanie do programu");
        // Accepting the chooser with nothing chosen leaves the box unticked, since a filter by no
        // kinds has no meaning.
        QTest::newRow("button, none")
            << false << QList<int>{} << false << QList<int>{} << 1 << false << QString();
        // The first call chooses 1 and 15, the second is cancelled: two calls, and the earlier
        // choice, the tick and the memo all stay.
        QTest::newRow("button, cancelled keeps")
            << false << QList<int>{1, 15} << true << QList<int>{} << 2 << true << both;
        QTest::newRow("box with none chosen asks") << true << QList<int>{} << false << QList<int>{16} << 1
                                                   << true << QStringLiteral("Zamknięcie miesiąca");
        // With nothing chosen before, a cancelled chooser leaves the box without kinds to filter
        // by, so the tick must be taken back.
        QTest::newRow("box, chooser cancelled: unticked")
            << true << QList<int>{} << true << QList<int>{} << 1 << false << QString();
        // The single call is the one that prepares the choice. Ticking the box again must reuse
        // those kinds; asking again would make it two calls and take the empty answer.
        QTest::newRow("box with kinds chosen: no question")
            << true << QList<int>{1, 15} << false << QList<int>{} << 1 << true << both;
    }

    void kinds()
    {
        QFETCH(bool, viaBox);
        QFETCH(QList<int>, before);
        QFETCH(bool, cancel);
        QFETCH(QList<int>, answer);
        QFETCH(int, calls);
        QFETCH(bool, ticked);
        QFETCH(QString, memo);
        Window t(fac.session());
        if (!before.isEmpty()) {
            t.answer = before;
            t.w.btnWybierzCzynnosci->click();
            // Choosing through the button has ticked the box, so this click clears it; the kinds
            // chosen have to survive that.
            if (viaBox)
                t.w.cbTylkoWybraneCzynnosci->click(); // unticked, to tick it again below
        }
        t.answer = cancel ? std::nullopt : std::optional<QList<int>>(answer);
        if (viaBox)
            t.w.cbTylkoWybraneCzynnosci->click();
        else
            t.w.btnWybierzCzynnosci->click();
        QCOMPARE(t.chooserCalls, calls);
        // Safe to check in each row, as every row opens the chooser at least once and so fills the
        // list.
        QVERIFY(t.offered.contains(1) && t.offered.contains(18));
        QCOMPARE(t.w.cbTylkoWybraneCzynnosci->isChecked(), ticked);
        QCOMPARE(t.w.mmCzynnosci->toPlainText(), memo);
        // The tick alone decides whether the options carry kinds: a ticked box comes with some, an
        // unticked one with none.
        QCOMPARE(t.w.options().kinds.isEmpty(), !ticked);
        if (ticked)
            QCOMPARE(t.w.options().kindsDescription, memo);
    }

    void toBeforeFromRefused()
    {
        // Created before the click, so that the refusal is recorded here and can be read back
        // afterwards.
        ScriptedMessageBoxes boxes;
        Window t(fac.session());
        t.w.edOdDnia->setDate(QDate(2026, 3, 10));
        t.w.edDoDnia->setDate(QDate(2026, 3, 9));
        t.w.btnUtworzRaport->click();
        QCOMPARE(t.previews, 0);
        QCOMPARE(boxes.shown().size(), 1);
        // The expected text comes from the report's own check of the same dates, so the window
        // must pass on that message unchanged. The check below for "do dnia" makes sure that the
        // two are not merely equal because both are empty.
        QCOMPARE(boxes.last().Text,
                 report::ActivityReport::validate({QDate(2026, 3, 10), QDate(2026, 3, 9), {}, {}, {}, {}}));
        QVERIFY(boxes.last().Text.contains(QStringLiteral("do dnia")));
    }

    // "shown" and "hidden" are entry texts that must and must not appear; their order does not
    // matter here. Between them the rows cover no filter, the operator filter and the kinds
    // filter.
    void report_data()
    {
        QTest::addColumn<bool>("onlyOperator");
        QTest::addColumn<QList<int>>("kinds");
        QTest::addColumn<QStringList>("shown");
        QTest::addColumn<QStringList>("hidden");
        QTest::newRow("everyone") << false << QList<int>{}
                                  << QStringList{"wpis-poczatek", "wpis-koniec-dnia", "wpis-innego"}
                                  << QStringList{"wpis-po-okresie"};
        QTest::newRow("one operator")
            << true << QList<int>{} << QStringList{"wpis-poczatek", "wpis-koniec-dnia"}
            << QStringList{"wpis-innego", "wpis-po-okresie"};
        QTest::newRow("one kind") << false << QList<int>{15} << QStringList{"wpis-koniec-dnia"}
                                  << QStringList{"wpis-poczatek", "wpis-innego"};
    }

    void report()
    {
        QFETCH(bool, onlyOperator);
        QFETCH(QList<int>, kinds);
        QFETCH(QStringList, shown);
        QFETCH(QStringList, hidden);
        ScriptedMessageBoxes boxes;
        Window t(fac.session());
        t.w.edOdDnia->setDate(QDate(2026, 3, 1));
        t.w.edDoDnia->setDate(QDate(2026, 3, 10)); // the whole day, up to midnight
        if (onlyOperator) {
            // findText gives -1 for a name not in the list, which would leave no operator
            // selected, so the name must match the one inserted in initTestCase.
            t.w.cbxOperator->setCurrentIndex(t.w.cbxOperator->findText(QStringLiteral("Nowak Anna")));
            t.w.cbTylkoOperator->setChecked(true);
        }
        if (!kinds.isEmpty()) {
            t.answer = kinds;
            // Choosing kinds through the button also ticks the box, so no separate click on it is
            // needed.
            t.w.btnWybierzCzynnosci->click();
        }
        t.w.btnUtworzRaport->click();
        // One click, one preview. The values checked next were recorded by the preview runner
        // during that click.
        QCOMPARE(t.previews, 1);
        QCOMPARE(t.ext, quint8(0));
        QCOMPARE(t.kind, report::kinds::Aktywnosc);
        QCOMPARE(t.templateName, report::ActivityReport::TemplateName);
        QVERIFY2(t.prepared.ok, qPrintable(t.prepared.error));
        QVERIFY(!t.prepared.report.pages.isEmpty());
        // The texts of all pages are joined with a separator, so an entry is found on whatever
        // page it stands and neighbouring items do not run together.
        const QString text = EngineFixture::pageTexts(t.prepared.report).join(QLatin1Char('|'));
        for (const QString &s : shown)
            QVERIFY2(text.contains(s), qPrintable(s + QStringLiteral(" missing in ") + text.left(400)));
        for (const QString &s : hidden)
            QVERIFY2(!text.contains(s), qPrintable(s));
        QVERIFY2(boxes.shown().isEmpty(), qPrintable(boxes.texts().join('\n')));
    }

    void windowsManagerAndCommand()
    {
        // After the login the window is entered in the manager for the session.
        registerReportWindows();
        QVERIFY(mainWindowHooks().openers.contains(QStringLiteral("actRaportAktywnosci")));
        // Runs the steps that follow a login by hand, with the test's session. They have to come
        // before CreateWindow, as one of them enters the report window in the manager.
        for (const auto &step : mainWindowHooks().afterLogin)
            step(nullptr, fac.session());
        QWidget owner;
        IWindowTypical *created = WindowsManager().CreateWindow(IID_IWindowRaportWykonywanychCzynnosci,
                                                                &owner);
        // The window is asked for by its interface id, so the result must offer that interface,
        // and below it must also be the expected form.
        QVERIFY(dynamic_cast<IWindowRaportWykonywanychCzynnosci *>(created));
        auto *window = dynamic_cast<T_frmRaportWykonywanychCzynnosci *>(created);
        QVERIFY(window);
        QVERIFY(window->hasConnection());
        QCOMPARE(window->parentWidget(), &owner);
        // Deleted before owner goes out of scope. Qt takes a deleted child off its parent, so
        // owner does not delete it again, and the manager can then be checked for having let go of
        // the window.
        delete window;
        QVERIFY(WindowsManager().windows().isEmpty());
    }

    void editorNeedsItsRight()
    {
        ScriptedMessageBoxes boxes;
        Window t(fac.session());
        // Set up before the click, because a modal editor would block inside click() and only this
        // handler could close it. The flag behind the returned pointer tells whether an editor
        // came up.
        const auto opened = onNextModal<T_frmEdytorSzablonu>([](T_frmEdytorSzablonu *e) {
            e->edTresc->document()->setModified(false);
            QTest::mouseClick(e->findChild<QPushButton *>(QStringLiteral("btnZamknij")), Qt::LeftButton);
        });
        // The right is given back straight after the click and before any check: a failing QVERIFY
        // leaves the function at once and would otherwise leave the later tests without it.
        currentUser().RemoveRight(TRights::ur_PozostaleUstawienia);
        t.w.btnEdytujSzablon->click();
        currentUser().SetRight(TRights::ur_PozostaleUstawienia);
        QVERIFY(!*opened);
        *opened = true; // waits no longer
        QCOMPARE(boxes.texts(), QStringList{TUzytkownik::noRightMessage(TRights::ur_PozostaleUstawienia)});

        // With the right: the editor on the report's fixed template, tried on the window's rows.
        QString name, error, preview;
        // The editor exists only while it is open, so what the checks need is copied out into the
        // locals before the close button is pressed.
        const auto edited = onNextModal<T_frmEdytorSzablonu>([&](T_frmEdytorSzablonu *e) {
            name = e->templateName();
            error = e->errorText();
            preview = EngineFixture::pageTexts(e->previewReport()).join(QLatin1Char('|'));
            QTest::mouseClick(e->findChild<QPushButton *>(QStringLiteral("btnZamknij")), Qt::LeftButton);
        });
        // The window opens on the current month, so the dates are set to the period that holds the
        // entries; only then can "wpis-poczatek" turn up in the editor's preview.
        t.w.edOdDnia->setDate(QDate(2026, 3, 1));
        t.w.edDoDnia->setDate(QDate(2026, 3, 10));
        t.w.btnEdytujSzablon->click();
        QVERIFY(*edited);
        QCOMPARE(name, report::ActivityReport::TemplateName);
        QCOMPARE(error, QString());
        QVERIFY2(preview.contains(QStringLiteral("wpis-poczatek")), qPrintable(preview.left(300)));
    }
};

FEDMIR_TEST_MAIN(TestActivityWindow)
#include "test_activitywindow.moc"
