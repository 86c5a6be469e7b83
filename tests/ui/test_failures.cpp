// No failure ends the program: a command whose window fails while it opens, a window's button
// whose action fails, and a job whose worker fails each end in an error box (the Polish text, the
// technical part under "Szczegóły") and the program log, and the program goes on. The failures
// are real ones: a read the database refuses, a closed connection, a refusal of the rules, an
// error of the program and an exception of no known kind.
#include "MainWindowDriver.h"
#include "core/Money.h"
#include "core/db/Database.h"
#include "core/db/Query.h"
#include "core/db/RecordErrors.h"
#include "core/db/Transaction.h"
#include "core/logging/ProgramLog.h"
#include "support/GuardedTestMain.h"
#include "support/ModalDriver.h"
#include "support/TestDb.h"
#include "support/TestFacility.h"
#include "ui/commands/MainWindowCommands.h"
#include "ui/messages/ScriptedMessageBoxes.h"
#include "ui/messages/TfrmMessageBox.h"
#include "ui/windows/JobProgressWindow.h"
#include "ui/windows/T_frmAnimatedProgress.h"

#include <QAction>
#include <QDialog>
#include <QFile>
#include <QLabel>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QToolBar>
#include <QVBoxLayout>
#include <limits>

namespace {

enum class Kind {
    DatabaseRefuses,
    ConnectionClosed,
    Refusal,
    ProgramError,
    Unknown
};

// Fails as `kind` says, on the facility `db` (a real database error, a real closed connection).
void fail(Kind kind, fdb::Database &db)
{
    switch (kind) {
    case Kind::DatabaseRefuses:
        TestDb::exec(db, QStringLiteral("SELECT NAZWA FROM NIE_MA_TAKIEJ_TABELI"));
        break;
    case Kind::ConnectionClosed: {
        fdb::Database closed;
        TestDb::open(closed, db.params().database);
        closed.close();
        TestDb::exec(closed, QStringLiteral("SELECT 1 FROM RDB$DATABASE"));
        break;
    }
    case Kind::Refusal:
        throw RecordRefusedError(QStringLiteral("Nazwa sali nie może być pusta."));
    case Kind::ProgramError:
        (void)(Money::fromRaw(std::numeric_limits<qint64>::max()) + Money::fromRaw(1));
        break;
    case Kind::Unknown:
        throw 42;
    }
}

// A window of some subsystem: its "Wczytaj" may fail while it opens, its "Przelicz" while it is open.
class TestWindow : public QDialog
{
    Q_OBJECT

public:
    static inline int alive = 0;

    TestWindow(QWidget *owner, std::function<void()> failure) : QDialog(owner), m_failure(std::move(failure))
    {
        ++alive;
        setWindowTitle(QStringLiteral("Okno próbne"));
        auto *przelicz = new QPushButton(QStringLiteral("Przelicz"), this);
        przelicz->setObjectName(QStringLiteral("btnPrzelicz"));
        auto *zamknij = new QPushButton(QStringLiteral("Zamknij"), this);
        zamknij->setObjectName(QStringLiteral("btnZamknij"));
        auto *layout = new QVBoxLayout(this);
        layout->addWidget(przelicz);
        layout->addWidget(zamknij);
        connect(przelicz, &QPushButton::clicked, this, [this] { m_failure(); });
        connect(zamknij, &QPushButton::clicked, this, &QDialog::accept);
    }
    ~TestWindow() override { --alive; }

    void load() { m_failure(); }

private:
    std::function<void()> m_failure;
};

} // namespace

class TestFailures : public QObject
{
    Q_OBJECT

    TestFacility fac;
    QStringList opened;

    void kinds()
    {
        QTest::addColumn<int>("kind");
        QTest::addColumn<QString>("message");
        QTest::addColumn<QStringList>("details");
        QTest::newRow("the database refuses the read")
            << int(Kind::DatabaseRefuses) << "Baza danych odmówiła wykonania operacji (kod SQL -204)."
            << QStringList{"Komunikat bazy danych: ", "NIE_MA_TAKIEJ_TABELI", "Kod SQL: -204",
                           "Kody błędu: "};
        QTest::newRow("a closed connection")
            << int(Kind::ConnectionClosed) << "Brak połączenia z bazą danych."
            << QStringList{"Komunikat bazy danych: Brak połączenia"};
        QTest::newRow("a refusal of the rules")
            << int(Kind::Refusal) << "Nazwa sali nie może być pusta." << QStringList{};
        QTest::newRow("an error of the program")
            << int(Kind::ProgramError) << "Kwota przekracza dopuszczalny zakres."
            << QStringList{"Rodzaj błędu: MoneyOverflowError"};
        QTest::newRow("anything else") << int(Kind::Unknown) << "Nieznany błąd."
                                       << QStringList{"Rodzaj błędu: wyjątek spoza biblioteki"};
    }

    static void compareDetails(const QString &details, const QStringList &expected)
    {
        if (expected.isEmpty())
            QCOMPARE(details, QString());
        for (const QString &part : expected)
            QVERIFY2(details.contains(part), qPrintable(details));
    }

    // "Sale" opens a window whose work fails as `kind` says: while it loads, or when its
    // "Przelicz" is pressed.
    static void registerFailingWindow(Kind kind, bool whileLoading)
    {
        mainWindowHooks().openers.insert(
            QStringLiteral("actSale"), [kind, whileLoading](QWidget *main, FacilitySession &s) {
                TestWindow window(main, [kind, &s] { fail(kind, s.database()); });
                if (whileLoading)
                    window.load();
                window.exec();
            });
    }

    QString logText() const
    {
        QFile f(ProgramLog::filePath());
        return f.open(QIODevice::ReadOnly) ? QString::fromUtf8(f.readAll()) : QString();
    }

private Q_SLOTS:
    void initTestCase()
    {
        QVERIFY(ProgramLog::install(TestDb::workDir()));
        QCOMPARE(fac.open(QStringLiteral("failures")), QString());
        mainWindowHooks().openers.insert(
            QStringLiteral("actKartotekaDzieci"),
            [this](QWidget *, FacilitySession &) { opened << "actKartotekaDzieci"; });
    }

    void cleanupTestCase()
    {
        mainWindowHooks() = MainWindowHookTable();
        fac.close();
        ProgramLog::uninstall();
    }

    void init() { opened.clear(); }

    void commandWhoseWindowFailsWhileOpening_data() { kinds(); }

    // "Sale" from the toolbar opens a window whose loading fails: the failure is shown, the
    // window is gone, and the main window runs the next command as before.
    void commandWhoseWindowFailsWhileOpening()
    {
        QFETCH(int, kind);
        QFETCH(QString, message);
        QFETCH(QStringList, details);
        registerFailingWindow(Kind(kind), true);
        ScriptedMessageBoxes boxes;
        const auto mainWindow = openMainWindow();
        T_frmMain &w = *mainWindow;
        QVERIFY(clickToolButton(w, "dxbrSlowniki", "actSale"));
        QCOMPARE(boxes.shown().size(), 1);
        QCOMPARE(boxes.last().Text, QStringLiteral("Nie udało się wykonać polecenia „Sale”.\n") + message);
        QCOMPARE(boxes.last().Kind, MsgDlgType::mtError);
        compareDetails(boxes.last().Details, details);
        QCOMPARE(TestWindow::alive, 0);
        QVERIFY(logText().contains(QStringLiteral("Nie udało się wykonać polecenia „Sale”.: ") + message));

        // The program goes on: the next command runs and says nothing.
        QVERIFY(clickToolButton(w, "dxbrKartoteki", "actKartotekaDzieci"));
        QCOMPARE(opened, QStringList{"actKartotekaDzieci"});
        QCOMPARE(boxes.shown().size(), 1);
        QVERIFY(w.isVisible() && w.isEnabled());
    }

    void failingActionLeavesItsWindowOpen_data() { kinds(); }

    // A button of an open window whose action fails: the application object shows the failure,
    // the window stays open and its buttons still work.
    void failingActionLeavesItsWindowOpen()
    {
        QFETCH(int, kind);
        QFETCH(QString, message);
        QFETCH(QStringList, details);
        registerFailingWindow(Kind(kind), false);
        ScriptedMessageBoxes boxes;
        const auto mainWindow = openMainWindow();
        T_frmMain &w = *mainWindow;

        bool stayedOpen = false;
        int shownWhileOpen = 0;
        onNextModal<TestWindow>([&](TestWindow *window) {
            QTest::mouseClick(window->findChild<QPushButton *>("btnPrzelicz"), Qt::LeftButton);
            QTest::mouseClick(window->findChild<QPushButton *>("btnPrzelicz"), Qt::LeftButton);
            stayedOpen = window->isVisible();
            shownWhileOpen = int(boxes.shown().size());
            QTest::mouseClick(window->findChild<QPushButton *>("btnZamknij"), Qt::LeftButton);
        });
        w.runCommand(QStringLiteral("actSale"));
        QVERIFY(stayedOpen);
        QCOMPARE(shownWhileOpen, 2);
        const QString text = QStringLiteral("Nie udało się wykonać czynności w oknie „Okno próbne”.\n")
            + message;
        QCOMPARE(boxes.texts(), (QStringList{text, text}));
        compareDetails(boxes.last().Details, details);
        QCOMPARE(TestWindow::alive, 0);

        w.runCommand(QStringLiteral("actKartotekaDzieci"));
        QCOMPARE(opened, QStringList{"actKartotekaDzieci"});
    }

    // The real box: the text at once, the database's message and SQL code behind "Szczegóły".
    void detailsBehindTheirButton()
    {
        installMessageBoxes();
        registerFailingWindow(Kind::DatabaseRefuses, true);
        const auto mainWindow = openMainWindow();
        QString text, details;
        bool hiddenFirst = false, shownAfter = false;
        int collapsed = 0, expanded = 0;
        const auto answered = answerNextModal<TfrmMessageBox>("bOk", [&](TfrmMessageBox *box) {
            text = box->lblMessageText->text();
            hiddenFirst = box->memSzczegoly && box->memSzczegoly->isHidden();
            collapsed = box->height();
            QTest::mouseClick(box->btnSzczegoly, Qt::LeftButton);
            shownAfter = box->memSzczegoly->isVisible();
            expanded = box->height();
            details = box->memSzczegoly->toPlainText();
        });
        mainWindow->runCommand(QStringLiteral("actSale"));
        QVERIFY(*answered);
        QVERIFY(
            text.startsWith(QStringLiteral("Nie udało się wykonać polecenia „Sale”.\nBaza danych odmówiła")));
        QVERIFY(!text.contains(QStringLiteral("NIE_MA_TAKIEJ_TABELI")));
        QVERIFY(hiddenFirst && shownAfter);
        QVERIFY2(expanded > collapsed + 100,
                 qPrintable(QStringLiteral("%1 → %2").arg(collapsed).arg(expanded)));
        QVERIFY2(details.contains(QStringLiteral("Kod SQL: -204")), qPrintable(details));
        QVERIFY(details.contains(QStringLiteral("NIE_MA_TAKIEJ_TABELI")));
        messageBoxes().setPresenter(nullptr);
    }

    void failingJobShowsItsFailureOverTheProgressWindow_data() { kinds(); }

    // A job whose worker throws: the progress window shows what failed and the box stands over it;
    // the caller gets the failure, its window is usable again, nothing waits for ever.
    void failingJobShowsItsFailureOverTheProgressWindow()
    {
        QFETCH(int, kind);
        QFETCH(QString, message);
        QFETCH(QStringList, details);
        installMessageBoxes();
        QWidget owner;
        owner.show();
        QString boxText, boxDetails, progressHeader, progressStatus;
        bool progressShown = false;
        const auto answered = answerNextModal<TfrmMessageBox>("bOk", [&](TfrmMessageBox *box) {
            boxText = box->lblMessageText->text();
            boxDetails = box->memSzczegoly ? box->memSzczegoly->toPlainText() : QString();
            for (QWidget *top : QApplication::topLevelWidgets())
                if (auto *p = qobject_cast<T_frmAnimatedProgress *>(top); p && p->isVisible()) {
                    progressShown = true;
                    progressHeader = p->lblHeader->text();
                    progressStatus = p->lblStatus->text();
                }
        });
        const JobRunResult run = runJobWithProgress(&owner, fac.session().database().params(),
                                                    QStringLiteral("Dodawanie opłat"),
                                                    QStringLiteral("Proszę czekać. Trwa dodawanie opłat."),
                                                    [kind](JobContext &ctx, fdb::Database &db) {
                                                        ctx.setProgress(1, 3);
                                                        fail(Kind(kind), db);
                                                    });
        QVERIFY(*answered);
        QCOMPARE(run.outcome, JobOutcome::Failed);
        QCOMPARE(run.failure, message);
        QCOMPARE(boxText, QStringLiteral("Dodawanie opłat nie powiodło się.\n") + message);
        compareDetails(boxDetails, details);
        QVERIFY(progressShown);
        QCOMPARE(progressHeader, QStringLiteral("Praca została przerwana przez błąd."));
        QCOMPARE(progressStatus, message);
        QVERIFY(owner.isEnabled());
        QVERIFY(logText().contains(QStringLiteral("Zadanie w tle: ") + message));
        messageBoxes().setPresenter(nullptr);
    }
};

FEDMIR_GUARDED_TEST_MAIN(TestFailures)
#include "test_failures.moc"
