// The progress window of long batches: its texts, the abort request and its unkept placement.
#include "core/settings/ContextAppPaths.h"
#include "support/TestMain.h"
#include "ui/storage/PlacementStore.h"
#include "ui/storage/SaverStream.h"
#include "ui/windows/T_frmAnimatedProgress.h"

#include <QApplication>
#include <QFile>
#include <QLabel>
#include <QProgressBar>
#include <QPushButton>
#include <QTemporaryDir>
#include <QTest>

// Drives the window the way a batch does: it shows it, moves the bar and polls fPrzerwij. Settings
// go to a temporary folder, so nothing is read from or written to the user's own.
class TestAnimatedProgress : public QObject
{
    Q_OBJECT

private Q_SLOTS:
    void initTestCase();
    void cleanupTestCase();
    void startsWaiting();
    void abortByButtonStopsTheBatch();
    void windowButtonAsksForTheAbort();
    void placementIsNotKept();

private:
    QTemporaryDir m_dir;
};

void TestAnimatedProgress::initTestCase()
{
    QVERIFY(m_dir.isValid());
    auto paths = std::make_unique<TContextAppPathsBase>();
    paths->setUserSettingsPath(m_dir.path() + QLatin1Char('/'));
    setAppPaths(std::move(paths));
}

void TestAnimatedProgress::cleanupTestCase()
{
    // The stores and paths are global, so they are dropped before m_dir removes the folder they
    // point to.
    setFormStorageSaverStream(nullptr);
    setPlacementStore(nullptr);
    setAppPaths(nullptr);
}

void TestAnimatedProgress::startsWaiting()
{
    T_frmAnimatedProgress w;
    QCOMPARE(w.lblHeader->text(), QStringLiteral("Proszę czekać. Trwa wysyłanie wiadomości."));
    QCOMPARE(w.lblStatus->text(), QStringLiteral("Proszę czekać. Trwa wysyłanie wiadomości."));
    QVERIFY(w.lblStatus->wordWrap());
    QVERIFY(w.pbProgressAll->isHidden());
    QCOMPARE(w.btnPrzerwij->text(), QStringLiteral("&Przerwij"));
    QVERIFY(!w.fPrzerwij);
    QVERIFY(w.windowFlags() & Qt::WindowStaysOnTopHint);
    // The bar stays hidden until a total is given; this call shows it with the range ending at 12
    // and the value at 0.
    w.showOverallProgress(12);
    QVERIFY(!w.pbProgressAll->isHidden());
    QCOMPARE(w.pbProgressAll->maximum(), 12);
    QCOMPARE(w.pbProgressAll->value(), 0);
}

void TestAnimatedProgress::abortByButtonStopsTheBatch()
{
    // The callers' protocol: let pending input in between items, stop on the request.
    auto progress = std::make_unique<T_frmAnimatedProgress>();
    progress->lblHeader->setText(QStringLiteral("Dodawanie uczestnictwa"));
    progress->Show();
    progress->showOverallProgress(10);
    int done = 0;
    for (int i = 0; i < 10; ++i) {
        QApplication::processEvents();
        if (progress->fPrzerwij)
            break;
        progress->lblStatus->setText(QStringLiteral("Dodawanie uczestnictwa - %1 z %2").arg(i + 1).arg(10));
        progress->pbProgressAll->setValue(i + 1);
        ++done;
        // The click is queued, not run here. It is posted in the third pass (i = 2) and delivered
        // by processEvents() at the start of the fourth, which then breaks: done stays 3 and the
        // status keeps "3 z 10". A direct click would not show that the loop lets input in.
        if (i == 2)
            QMetaObject::invokeMethod(progress->btnPrzerwij, &QPushButton::click, Qt::QueuedConnection);
    }
    QCOMPARE(done, 3);
    QCOMPARE(progress->lblStatus->text(), QStringLiteral("Dodawanie uczestnictwa - 3 z 10"));
}

void TestAnimatedProgress::windowButtonAsksForTheAbort()
{
    T_frmAnimatedProgress w;
    w.Show();
    // Closing is only a request: close() returns false, the window stays and the flag is raised,
    // leaving the batch to stop itself.
    QVERIFY(!w.close());
    QVERIFY(w.isVisible());
    QVERIFY(w.fPrzerwij);
    // Cleared so that the check below proves Escape raises the flag too.
    w.fPrzerwij = false;
    QTest::keyClick(&w, Qt::Key_Escape);
    QVERIFY(w.isVisible());
    QVERIFY(w.fPrzerwij);
}

void TestAnimatedProgress::placementIsNotKept()
{
    {
        T_frmAnimatedProgress w;
        w.Show();
        w.setGeometry(111, 122, 400, 150);
        // done() really ends the window, unlike close(), so a placement would be written here if
        // this window kept one.
        w.done(0);
    }
    QVERIFY(!placementStore().read(WindowPlacementStore::pathFor(QStringLiteral("T_frmAnimatedProgress"))));
    // Without the stores in memory, the second window could only get a placement from the files.
    setFormStorageSaverStream(nullptr);
    setPlacementStore(nullptr);
    T_frmAnimatedProgress again;
    // Taken before initializeWindow(), so an equal geometry afterwards means that nothing was
    // restored over the design.
    const QRect designed = again.geometry();
    again.initializeWindow();
    QCOMPARE(again.geometry(), designed);
    QVERIFY(!again.formStorage()->Storer()->GetStoreableProperties(QStringLiteral("Left")));
}

FEDMIR_TEST_MAIN(TestAnimatedProgress)
#include "test_animated_progress.moc"
