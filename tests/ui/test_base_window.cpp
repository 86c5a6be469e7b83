// The base window's life and the per-operator window state: what an operator leaves in a window
// comes back to that operator only; damaged files never stop a window from opening.
#include "core/settings/ContextAppPaths.h"
#include "core/settings/ContextUser.h"
#include "support/TestMain.h"
#include "ui/storage/PlacementStore.h"
#include "ui/storage/SaverStream.h"
#include "ui/windows/TfrmBaseForm.h"
#include "ui/windows/TfrmBaseMainForm.h"

#include <QAction>
#include <QCloseEvent>
#include <QMenuBar>

#include <QCheckBox>
#include <QDir>
#include <QFile>
#include <QGuiApplication>
#include <QHeaderView>
#include <QScreen>
#include <QStandardItemModel>
#include <QTableView>
#include <QTemporaryDir>
#include <QTest>
#include <QVBoxLayout>

namespace {

// A grid standing in for the shared grid component: its layout is an opaque blob.
class FakeGrid : public IStoredGridLayout
{
public:
    // Joined with the window's object name this gives "frmProba.grdOplaty", the name used in the
    // grid file of damagedFiles_data().
    QString layoutName() const override { return QStringLiteral("grdOplaty"); }
    QByteArray saveLayout() const override { return blob; }
    bool restoreLayout(const QByteArray &layout) override
    {
        // Each call is kept, so a test can check both the bytes and that they came exactly once;
        // an empty list means no layout was handed over.
        restored << layout;
        return true;
    }
    void clearSorting() override { ++sortingCleared; }

    QByteArray blob;
    QList<QByteArray> restored;
    int sortingCleared = 0;
};

// A window with one of each kind of kept state: a check box, a table header, a grid blob and a
// plain variable. Every hook adds its name to `hooks`, which lets a test check their order.
class T_frmProba : public TfrmBaseForm
{
    Q_OBJECT

public:
    explicit T_frmProba(QWidget *owner = nullptr) : TfrmBaseForm(owner)
    {
        setObjectName(QStringLiteral("frmProba"));
        setWindowTitle(QStringLiteral("Próba"));
        cbArchiwum = new QCheckBox(QStringLiteral("Pokaż archiwum"), this);
        cbArchiwum->setObjectName(QStringLiteral("cbArchiwum"));
        grdLista = new QTableView(this);
        grdLista->setObjectName(QStringLiteral("grdLista"));
        model.setHorizontalHeaderLabels(
            {QStringLiteral("Nazwisko"), QStringLiteral("Imię"), QStringLiteral("Grupa")});
        grdLista->setModel(&model);
        auto *layout = new QVBoxLayout(this);
        layout->addWidget(cbArchiwum);
        layout->addWidget(grdLista);
        // The design-time geometry, which stored placements replace when the window is
        // initialized.
        setGeometry(30, 40, 400, 300);
    }

    // Column titles in the order seen on the screen. logicalIndex() turns a visual position into a
    // model column, so with the last column moved to the front the list reads Grupa, Nazwisko,
    // Imię.
    QStringList columns() const
    {
        QStringList list;
        for (int v = 0; v < 3; ++v)
            list
                << model.headerData(grdLista->horizontalHeader()->logicalIndex(v), Qt::Horizontal).toString();
        return list;
    }

    QCheckBox *cbArchiwum;
    QTableView *grdLista;
    QStandardItemModel model;
    FakeGrid grid;
    QStringList hooks;
    int miesiac = 1;

protected:
    void AfterFormCreate() override { hooks << QStringLiteral("AfterFormCreate"); }
    void DeclareStoredComponents() override
    {
        hooks << QStringLiteral("DeclareStoredComponents");
        RegisterComponentInstance(cbArchiwum);
        RegisterComponentInstance(grdLista);
        registerGrid(&grid);
    }
    void LoadControlsState() override
    {
        TfrmBaseForm::LoadControlsState();
        hooks << QStringLiteral("LoadControlsState");
        // The default 1 is what an operator with nothing stored gets, so the tests leave other
        // numbers behind to tell a restored value from a missing one.
        miesiac = ReadVariable(QStringLiteral("Miesiac"), 1).toInt();
    }
    void SaveControlsState() override
    {
        TfrmBaseForm::SaveControlsState();
        hooks << QStringLiteral("SaveControlsState");
        WriteVariable(QStringLiteral("Miesiac"), miesiac);
    }
    void OnWindowShown() override
    {
        TfrmBaseForm::OnWindowShown();
        hooks << QStringLiteral("OnWindowShown");
    }
};

// Writes its name into a list shared with other observers, so the list shows who was told, how
// often and in what order. The list is held by reference and must outlive the observer.
class RecordingObserver : public IWindowsObserver
{
public:
    RecordingObserver(QStringList &log, QString name) : m_log(log), m_name(std::move(name)) { }
    void WindowDestroyed(IWindowTypical *) override { m_log << m_name; }

private:
    QStringList &m_log;
    QString m_name;
};

// A window with menus: its checkable command is kept; it may refuse to close.
class T_frmGlowne : public TfrmBaseMainForm
{
    Q_OBJECT

public:
    T_frmGlowne()
    {
        setObjectName(QStringLiteral("frmGlowne"));
        actPokazPasek =
            menuBar()->addMenu(QStringLiteral("&Widok"))->addAction(QStringLiteral("Pokaż pasek"));
        actPokazPasek->setObjectName(QStringLiteral("actPokazPasek"));
        actPokazPasek->setCheckable(true);
    }
    QAction *actPokazPasek;
    bool refuseClose = false;

protected:
    void DeclareStoredComponents() override { RegisterComponentInstance(actPokazPasek); }
    void closeEvent(QCloseEvent *event) override
    {
        // Returning before the base handler keeps its work from running, so a refused close
        // neither saves the state nor tells the observers.
        if (refuseClose) {
            event->ignore();
            return;
        }
        TfrmBaseMainForm::closeEvent(event);
    }
};

// What an operator leaves in T_frmProba, used both to fill a window in leave() and as the expected
// values when it is opened again.
struct Leftover
{
    QRect geometry;
    bool ticked;
    int miesiac;
    QByteArray blob;
};

} // namespace

// Most tests take the same path: leave() fills and closes a window as one operator, newRun()
// forgets what is in memory, and a new window must then get its state from the files. The stores,
// paths and current user are global, so init() and cleanup() set and clear them around each test.
class TestBaseWindow : public QObject
{
    Q_OBJECT

private Q_SLOTS:
    void init();
    void cleanup();

    void hooksRunInOrderAfterConstruction();
    void stateComesBackPerOperator();
    void operatorNameIsMadeSafe();
    void damagedFiles_data();
    void damagedFiles();
    void truncatedItemKeepsTheItemsBefore();
    void placementOutsideTheScreenIsPulledBack();
    void maximizedWindow();
    void observersHearOnce();
    void windowDestroyedWithoutClosing();
    void mainWindowKeepsItsStateWhenItCloses();

private:
    // A new run of the program as `operatorName`: nothing kept in memory from the last one.
    void newRun(const QString &operatorName);
    void leave(const QString &operatorName, const Leftover &state);
    QString settingsFile(const QString &name) const { return QDir(m_dir->path()).filePath(name); }
    void writeFile(const QString &name, const QByteArray &bytes);

    std::unique_ptr<QTemporaryDir> m_dir;
};

// Qt Test calls this before every test function and every data row, so each starts with an empty
// folder and Anna as the operator.
void TestBaseWindow::init()
{
    m_dir = std::make_unique<QTemporaryDir>();
    QVERIFY(m_dir->isValid());
    auto paths = std::make_unique<TContextAppPathsBase>();
    paths->setUserSettingsPath(m_dir->path() + QLatin1Char('/'));
    setAppPaths(std::move(paths));
    newRun(QStringLiteral("Anna"));
}

void TestBaseWindow::cleanup()
{
    setFormStorageSaverStream(nullptr);
    setPlacementStore(nullptr);
    setAppPaths(nullptr);
    setContextUser(nullptr);
    // The folder goes last, after the stores and paths that refer to it.
    m_dir.reset();
}

void TestBaseWindow::newRun(const QString &operatorName)
{
    // With the stores dropped, the next window has to read the files again; otherwise a test could
    // pass on values still held in memory.
    setFormStorageSaverStream(nullptr);
    setPlacementStore(nullptr);
    contextUser().setUserName(operatorName);
}

void TestBaseWindow::writeFile(const QString &name, const QByteArray &bytes)
{
    // WriteOnly truncates, so the given bytes become the whole file.
    QFile f(settingsFile(name));
    QVERIFY(f.open(QIODevice::WriteOnly));
    f.write(bytes);
}

void TestBaseWindow::leave(const QString &operatorName, const Leftover &state)
{
    newRun(operatorName);
    T_frmProba w;
    // Loads the stored state first; values set before this call would be overwritten by it.
    w.initializeWindow();
    w.setGeometry(state.geometry);
    w.cbArchiwum->setChecked(state.ticked);
    w.miesiac = state.miesiac;
    w.grid.blob = state.blob;
    QHeaderView *h = w.grdLista->horizontalHeader();
    // Moves Grupa from visual position 2 to 0. The move starts from the restored order, so a
    // second leave() for the same operator would turn the columns once more.
    h->moveSection(2, 0);
    // Section 0 is the model column Nazwisko wherever it is shown. Its width depends on the
    // operator's number: 147 for 7, 143 for 3.
    h->resizeSection(0, 140 + state.miesiac);
    w.done(QDialog::Accepted);
}

void TestBaseWindow::hooksRunInOrderAfterConstruction()
{
    T_frmProba w;
    // The hooks must not run during construction: a virtual call from a base constructor would not
    // reach the overrides of T_frmProba.
    QVERIFY(w.hooks.isEmpty());
    QVERIFY(!w.controlsStateRestored());
    w.Show();
    QCOMPARE(
        w.hooks,
        (QStringList{"AfterFormCreate", "DeclareStoredComponents", "LoadControlsState", "OnWindowShown"}));
    QVERIFY(w.controlsStateRestored());
    QCOMPARE(w.loggedUserName(), QStringLiteral("Anna"));
    w.hide();
    w.show(); // shown again: only OnWindowShown
    QCOMPARE(w.hooks.count(QStringLiteral("LoadControlsState")), 1);
    QCOMPARE(w.hooks.count(QStringLiteral("OnWindowShown")), 2);
    // Closing by reject() saves as well; keeping the state does not depend on the window being
    // accepted.
    w.reject();
    QCOMPARE(w.hooks.last(), QStringLiteral("SaveControlsState"));
}

void TestBaseWindow::stateComesBackPerOperator()
{
    leave(QStringLiteral("Anna"), {QRect(50, 60, 420, 300), true, 7, "anna-layout"});

    // Another operator starts from the design-time state.
    newRun(QStringLiteral("Bogdan"));
    {
        T_frmProba w;
        w.initializeWindow();
        QVERIFY(!w.cbArchiwum->isChecked());
        QCOMPARE(w.miesiac, 1);
        QCOMPARE(w.columns(), (QStringList{"Nazwisko", "Imię", "Grupa"}));
        QVERIFY(w.grid.restored.isEmpty());
        // Sorting is cleared once even when there is no layout to restore.
        QCOMPARE(w.grid.sortingCleared, 1);
    }
    leave(QStringLiteral("Bogdan"), {QRect(100, 120, 380, 280), false, 3, "bogdan-layout"});

    const struct
    {
        QString name;
        Leftover expected;
    } runs[] = {{QStringLiteral("Anna"), {QRect(50, 60, 420, 300), true, 7, "anna-layout"}},
                {QStringLiteral("Bogdan"), {QRect(100, 120, 380, 280), false, 3, "bogdan-layout"}}};
    // Both operators are checked after both have saved, so the second save must have left the
    // first operator's state alone.
    for (const auto &run : runs) {
        newRun(run.name);
        T_frmProba w;
        w.initializeWindow();
        QCOMPARE(w.geometry(), run.expected.geometry);
        QCOMPARE(w.cbArchiwum->isChecked(), run.expected.ticked);
        QCOMPARE(w.miesiac, run.expected.miesiac);
        QCOMPARE(w.columns(), (QStringList{"Grupa", "Nazwisko", "Imię"}));
        QCOMPARE(w.grdLista->horizontalHeader()->sectionSize(0), 140 + run.expected.miesiac);
        QCOMPARE(w.grid.restored, QList<QByteArray>{run.expected.blob});
        QCOMPARE(w.grid.sortingCleared, 1);
    }

    // The settings and grid files carry the operator's name; _placement.xml does not.
    QVERIFY(QFile::exists(settingsFile(QStringLiteral("_placementAnna.settings"))));
    QVERIFY(QFile::exists(settingsFile(QStringLiteral("_placementBogdan.settings"))));
    QVERIFY(QFile::exists(settingsFile(QStringLiteral("_placementGrids Anna.dat.grid"))));
    QVERIFY(QFile::exists(settingsFile(QStringLiteral("_placementGrids Bogdan.dat.grid"))));
    QVERIFY(QFile::exists(settingsFile(QStringLiteral("_placement.xml"))));
}

void TestBaseWindow::operatorNameIsMadeSafe()
{
    // Slashes and the colon become underscores while dots stay: "../Ala/Kot:1" turns into
    // ".._Ala_Kot_1".
    leave(QStringLiteral("../Ala/Kot:1"), {QRect(50, 60, 420, 300), true, 2, "x"});
    // Folders are listed too, so a name taken as a path would show up as an extra entry.
    QStringList files = QDir(m_dir->path()).entryList(QDir::Files | QDir::Dirs | QDir::NoDotAndDotDot);
    // Plain character order puts '.' before 'G', which is the order of the expected list.
    files.sort();
    QCOMPARE(files,
             (QStringList{"_placement.._Ala_Kot_1.settings", "_placement.xml",
                          "_placementGrids .._Ala_Kot_1.dat.grid"}));
}

// Each row damages one file and leaves the others absent, so the window must come up with its
// defaults.
void TestBaseWindow::damagedFiles_data()
{
    QTest::addColumn<QString>("file");
    QTest::addColumn<QByteArray>("bytes");

    QTest::newRow("settings file of garbage") << "_placementAnna.settings" << QByteArray(5000, '\xff');
    // The literal is split because "\x20abc" would be read as one long hex escape. The four bytes
    // are a name length of 32 followed by only three characters.
    QTest::newRow("settings file shorter than a header") << "_placementAnna.settings"
                                                         << QByteArray("\x20"
                                                                       "abc",
                                                                       4);
    QTest::newRow("placement file not XML") << "_placement.xml" << QByteArray("<Configuration><Polo");
    QTest::newRow("placement file with nonsense sizes")
        << "_placement.xml"
        << QByteArray(
               "<Configuration><Polozenie_okien_T_frmProba><Left>x</Left><Top>1</Top><Width>-5</Width>"
               "<Height>0</Height><Maximized>MAYBE</Maximized></Polozenie_okien_T_frmProba></Configuration>");
    QTest::newRow("grid file not XML")
        << "_placementGrids Anna.dat.grid" << QByteArray::fromHex("000102") + "garbage";
    // The XML is well formed and names the right grid, so reading gets as far as decoding the
    // text.
    QTest::newRow("grid blob not base64")
        << "_placementGrids Anna.dat.grid"
        << QByteArray("<GridLayouts><Grid name=\"frmProba.grdOplaty\">@@@not base64@@@</Grid></GridLayouts>");
}

void TestBaseWindow::damagedFiles()
{
    QFETCH(QString, file);
    QFETCH(QByteArray, bytes);
    writeFile(file, bytes);
    newRun(QStringLiteral("Anna"));
    {
        T_frmProba w;
        w.Show();
        QVERIFY(w.isVisible());
        QVERIFY(!w.cbArchiwum->isChecked());
        QCOMPARE(w.miesiac, 1);
        // A damaged blob must not reach the grid at all.
        QVERIFY(w.grid.restored.isEmpty());
        QVERIFY(w.width() > 0 && w.height() > 0);
        // New values, different from the defaults checked above, so that the second window can
        // only have them from files written over the damage.
        w.cbArchiwum->setChecked(true);
        w.miesiac = 4;
        w.grid.blob = "po naprawie";
        w.accept();
    }
    // The files written afterwards are sound again.
    newRun(QStringLiteral("Anna"));
    T_frmProba w;
    w.initializeWindow();
    QVERIFY(w.cbArchiwum->isChecked());
    QCOMPARE(w.miesiac, 4);
    QCOMPARE(w.grid.restored, QList<QByteArray>{"po naprawie"});
}

void TestBaseWindow::truncatedItemKeepsTheItemsBefore()
{
    leave(QStringLiteral("Anna"), {QRect(50, 60, 420, 300), true, 7, "anna-layout"});
    QFile f(settingsFile(QStringLiteral("_placementAnna.settings")));
    // Appending keeps Anna's own items in front of the broken one, so they can be read before the
    // reader meets it.
    QVERIFY(f.open(QIODevice::Append));
    // Another window's item announcing 1 MB, of which the file holds 3 bytes.
    QByteArray header(42, '\0');
    // The length of the name, which the next line fills in with 32 letters.
    header[0] = 32;
    header.replace(1, 32, QByteArray(32, 'A'));
    header[33] = 1;
    // Bytes 34 to 37 hold the size, lowest byte first: 0x10 in the third gives 0x00100000, or
    // 1,048,576 bytes.
    header[36] = 0x10;
    f.write(header + "abc");
    f.close();

    newRun(QStringLiteral("Anna"));
    T_frmProba w;
    w.initializeWindow();
    QVERIFY(w.cbArchiwum->isChecked());
    QCOMPARE(w.miesiac, 7);
}

// The stored corner (5000, -3000) lies to the right of and above an ordinary screen. The window
// must be moved wholly into the available area while its size stays 420 by 300.
void TestBaseWindow::placementOutsideTheScreenIsPulledBack()
{
    leave(QStringLiteral("Anna"), {QRect(5000, -3000, 420, 300), false, 1, {}});
    newRun(QStringLiteral("Anna"));
    T_frmProba w;
    w.initializeWindow();
    const QRect available = w.screen()->availableGeometry();
    QVERIFY2(available.contains(w.geometry()), qPrintable(QStringLiteral("%1,%2").arg(w.x()).arg(w.y())));
    QCOMPARE(w.size(), QSize(420, 300));
}

void TestBaseWindow::maximizedWindow()
{
    newRun(QStringLiteral("Anna"));
    {
        T_frmProba w;
        w.Show();
        // Set before maximizing, as this is the geometry the window has to return to.
        w.setGeometry(70, 80, 300, 200);
        w.showMaximized();
        w.accept();
    }
    const std::optional<WindowPlacement> p = placementStore().read(
        QStringLiteral("Polozenie_okien_T_frmProba"));
    QVERIFY(p);
    QVERIFY(p->Maximized);
    // The placement keeps the normal geometry beside the flag; with the maximized one stored
    // instead, the window could not go back to its former size.
    QCOMPARE(p->Normal, QRect(70, 80, 300, 200));

    newRun(QStringLiteral("Anna"));
    T_frmProba w;
    w.initializeWindow();
    // initializeWindow() alone sets the state, before the window is shown.
    QVERIFY(w.windowState() & Qt::WindowMaximized);
}

void TestBaseWindow::observersHearOnce()
{
    QStringList log;
    RecordingObserver first(log, QStringLiteral("first"));
    RecordingObserver second(log, QStringLiteral("second"));
    {
        T_frmProba w;
        w.AttachObserver(&first);
        w.AttachObserver(&second);
        w.AttachObserver(&first); // attached once only
        w.Show();
        QVERIFY(log.isEmpty());
        w.reject();
        // Observers are told during reject(), in the order they were attached, while the window
        // object still exists.
        QCOMPARE(log, (QStringList{"first", "second"}));
    }
    QCOMPARE(log.size(), 2); // not told again when destroyed
}

void TestBaseWindow::windowDestroyedWithoutClosing()
{
    QStringList log;
    RecordingObserver observer(log, QStringLiteral("observer"));
    auto *owner = new QWidget;
    auto *w = new T_frmProba(owner);
    w->AttachObserver(&observer);
    w->Show();
    // Deleting the owner deletes the window without done() or a close event, and the observer must
    // still be told, once.
    delete owner;
    QCOMPARE(log, QStringList{"observer"});
}

// A main window ends through close() and not done(), so here the close event has to do both the
// saving and the telling. The ticked command proves the saving, because the design leaves it
// unticked.
void TestBaseWindow::mainWindowKeepsItsStateWhenItCloses()
{
    QStringList log;
    RecordingObserver observer(log, QStringLiteral("observer"));
    {
        T_frmGlowne w;
        w.AttachObserver(&observer);
        w.Show();
        w.actPokazPasek->setChecked(true);
        w.refuseClose = true;
        QVERIFY(!w.close()); // a refused close saves nothing and tells no one
        QVERIFY(log.isEmpty());
        w.refuseClose = false;
        QVERIFY(w.close());
        QCOMPARE(log, QStringList{"observer"});
    }
    newRun(QStringLiteral("Anna"));
    T_frmGlowne again;
    again.initializeWindow();
    QVERIFY(again.actPokazPasek->isChecked());
}

FEDMIR_TEST_MAIN(TestBaseWindow)
#include "test_base_window.moc"
