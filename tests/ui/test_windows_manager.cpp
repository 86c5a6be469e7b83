// The windows manager: windows made from the identifier of their interface, kept while they
// exist; and the question whether a window of a class exists.
#include "core/settings/ContextAppPaths.h"
#include "support/TestMain.h"
#include "ui/windows/TfrmBaseForm.h"
#include "ui/windows/WindowsManager.h"

#include <QPointer>
#include <QTemporaryDir>
#include <QTest>

namespace {

const QUuid IID_IWindowSlownik(QStringLiteral("{4B35D0A9-A036-4412-91ED-5688A50F9F5D}"));
// No test registers this identifier. Its text is repeated in the message expected by
// unregisteredKind(), so the two must change together.
const QUuid IID_IWindowInne(QStringLiteral("{2DB07B1A-1EA0-4BAC-BDBD-2566EE91956C}"));

// A window's own interface, as the windows of later parts have.
class IWindowSlownik : public virtual IWindowTypical
{
public:
    virtual QString Nazwa() const = 0;
};

class T_frmSlownik : public TfrmBaseForm, public IWindowSlownik
{
    Q_OBJECT

public:
    explicit T_frmSlownik(QWidget *owner = nullptr) : TfrmBaseForm(owner)
    {
        setObjectName(QStringLiteral("frmSlownik"));
        setWindowTitle(QStringLiteral("Kategorie opłat"));
    }
    QString Nazwa() const override { return QStringLiteral("słownik"); }
};

// Stands in for T_frmSlownik under the same identifier in secondEntryReplacesTheFirst(). It does
// not implement IWindowSlownik, and its name begins with the whole name of the other class, which
// windowOfClassExists_data() uses.
class T_frmSlownikNowy : public TfrmBaseForm
{
    Q_OBJECT

public:
    explicit T_frmSlownikNowy(QWidget *owner = nullptr) : TfrmBaseForm(owner)
    {
        setObjectName(QStringLiteral("frmSlownikNowy"));
    }
};

} // namespace

class TestWindowsManager : public QObject
{
    Q_OBJECT

private Q_SLOTS:
    void initTestCase();
    void cleanupTestCase();
    void createsDistinctInitialisedWindows();
    void unregisteredKind();
    void secondEntryReplacesTheFirst();
    void closedWindowLeavesTheList();
    void ownerTakesItsWindowsAlong();
    void managerEndDestroysItsWindows();
    void programManagerIsOne();
    void windowOfClassExists_data();
    void windowOfClassExists();

private:
    QTemporaryDir m_dir;
};

void TestWindowsManager::initTestCase()
{
    QVERIFY(m_dir.isValid());
    auto paths = std::make_unique<TContextAppPathsBase>();
    paths->setUserSettingsPath(m_dir.path() + QLatin1Char('/'));
    setAppPaths(std::move(paths));
}

void TestWindowsManager::cleanupTestCase()
{
    // The manager goes before the paths, so windows it still holds are destroyed while the paths
    // are set.
    releaseWindowsManager();
    setAppPaths(nullptr);
}

void TestWindowsManager::createsDistinctInitialisedWindows()
{
    TWindowsManager manager;
    manager.AddWindowClass<T_frmSlownik>(IID_IWindowSlownik);
    // Declared after the manager, so it is destroyed first and takes its child windows along while
    // the manager still exists.
    QWidget owner;
    IWindowTypical *a = manager.CreateWindow(IID_IWindowSlownik, &owner);
    IWindowTypical *b = manager.CreateWindow(IID_IWindowSlownik, &owner);
    QVERIFY(a && b);
    QVERIFY(a != b);
    QCOMPARE(manager.windows().size(), 2);

    // The caller turns the result into the window's own interface.
    auto *slownik = dynamic_cast<IWindowSlownik *>(a);
    QVERIFY(slownik);
    QCOMPARE(slownik->Nazwa(), QStringLiteral("słownik"));
    auto *window = dynamic_cast<T_frmSlownik *>(a);
    QVERIFY(window->isInitialized()); // state loaded before the caller sees it
    QCOMPARE(window->parentWidget(), &owner);
}

void TestWindowsManager::unregisteredKind()
{
    TWindowsManager manager;
    manager.AddWindowClass<T_frmSlownik>(IID_IWindowSlownik);
    QWidget owner;
    try {
        manager.CreateWindow(IID_IWindowInne, &owner);
        // Reached only if CreateWindow() returns instead of throwing; without it the test could
        // pass with the message never compared.
        QFAIL("no error");
    } catch (const WindowsManagerError &e) {
        // QUuid::toString() writes lower-case digits, so the upper case expected here is a checked
        // part of the message.
        QCOMPARE(e.message(),
                 QStringLiteral("Unregistered WindowKind {2DB07B1A-1EA0-4BAC-BDBD-2566EE91956C}"));
    }
    // A failed call must leave nothing behind, neither an entry in the list nor a child widget of
    // the owner.
    QVERIFY(manager.windows().isEmpty());
    QVERIFY(owner.findChildren<QWidget *>().isEmpty());
}

void TestWindowsManager::secondEntryReplacesTheFirst()
{
    TWindowsManager manager;
    manager.AddWindowClass<T_frmSlownik>(IID_IWindowSlownik);
    manager.AddWindowClass<T_frmSlownikNowy>(IID_IWindowSlownik);
    QWidget owner;
    // The two window classes are unrelated siblings, so the cast would give null if the first
    // entry were still in use.
    QVERIFY(dynamic_cast<T_frmSlownikNowy *>(manager.CreateWindow(IID_IWindowSlownik, &owner)));
}

void TestWindowsManager::closedWindowLeavesTheList()
{
    TWindowsManager manager;
    manager.AddWindowClass<T_frmSlownik>(IID_IWindowSlownik);
    QWidget owner;
    IWindowTypical *a = manager.CreateWindow(IID_IWindowSlownik, &owner);
    manager.CreateWindow(IID_IWindowSlownik, &owner);
    a->Show();
    dynamic_cast<T_frmSlownik *>(a)->reject();
    // The list must shrink from two to one by the time reject() returns, as no event loop runs in
    // between.
    QCOMPARE(manager.windows().size(), 1);
    // The size alone would not tell which window left, so the remaining one is compared with the
    // closed one.
    QVERIFY(manager.windows().first() != dynamic_cast<BaseWindowCore *>(a));
}

void TestWindowsManager::ownerTakesItsWindowsAlong()
{
    TWindowsManager manager;
    manager.AddWindowClass<T_frmSlownik>(IID_IWindowSlownik);
    // Made on the heap so that it can be deleted while the manager is still alive.
    auto *owner = new QWidget;
    manager.CreateWindow(IID_IWindowSlownik, owner);
    manager.CreateWindow(IID_IWindowSlownik, owner);
    delete owner;
    QVERIFY(manager.windows().isEmpty());
}

void TestWindowsManager::managerEndDestroysItsWindows()
{
    // QPointer becomes null when its object is destroyed, so it can be asked after the block has
    // ended the manager. The window has no owner, which leaves its destruction to the manager.
    QPointer<T_frmSlownik> window;
    {
        TWindowsManager manager;
        manager.AddWindowClass<T_frmSlownik>(IID_IWindowSlownik);
        window = dynamic_cast<T_frmSlownik *>(manager.CreateWindow(IID_IWindowSlownik, nullptr));
        QVERIFY(window);
    }
    QVERIFY(!window);
}

void TestWindowsManager::programManagerIsOne()
{
    // Comparing addresses shows that both calls give the same object, not merely equal ones.
    QCOMPARE(&WindowsManager(), &WindowsManager());
    WindowsManager().AddWindowClass<T_frmSlownik>(IID_IWindowSlownik);
    QPointer<QWidget> w = dynamic_cast<QWidget *>(WindowsManager().CreateWindow(IID_IWindowSlownik, nullptr));
    // Ends the program's manager in the middle of the run; cleanupTestCase() calls this again, so
    // a repeated release has to work.
    releaseWindowsManager();
    QVERIFY(!w);
}

void TestWindowsManager::windowOfClassExists_data()
{
    QTest::addColumn<QString>("asked");
    QTest::addColumn<bool>("exists");
    QTest::newRow("same name") << "T_frmSlownik" << true;
    QTest::newRow("other letter case") << "t_FRMslownik" << true;
    // With only a T_frmSlownik alive, this longer name must not match, so comparing just the
    // beginning of the names would fail here.
    QTest::newRow("another class") << "T_frmSlownikNowy" << false;
    // An empty name must find nothing even though a window exists at that moment.
    QTest::newRow("empty") << "" << false;
}

void TestWindowsManager::windowOfClassExists()
{
    QFETCH(QString, asked);
    QFETCH(bool, exists);
    QWidget owner;
    // Made directly, without a windows manager, so the answer cannot depend on the list a manager
    // keeps.
    auto *w = new T_frmSlownik(&owner); // never shown: it exists all the same
    QCOMPARE(BaseWindowCore::CzyIstniejeOknoTejKlasy(asked), exists);
    // Deleting the child removes it from its owner, so it is not destroyed twice. Afterwards the
    // answer must be false in every row, including those that expected true before.
    delete w;
    QVERIFY(!BaseWindowCore::CzyIstniejeOknoTejKlasy(asked));
}

FEDMIR_TEST_MAIN(TestWindowsManager)
#include "test_windows_manager.moc"
