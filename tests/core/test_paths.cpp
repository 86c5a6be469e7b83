// File-name helpers and the set-up of the program folders.
#include "core/Messages.h"
#include "core/settings/ContextAppPaths.h"
#include "core/settings/PathUtil.h"
#include "support/TestMain.h"

#include <QDir>
#include <QFile>
#include <QTemporaryDir>
#include <QTest>

namespace {

// Opening for writing creates an empty file, and the QFile destructor closes it on return. A
// failed QVERIFY returns from this helper alone: the test is recorded as failed, but its caller
// runs on.
void touch(const QString &path)
{
    QFile f(path);
    QVERIFY(f.open(QIODevice::WriteOnly));
}

// The getters in the order the folders are set up.
QStringList pathsInOrder(const IContextAppPaths &p)
{
    // Positions matter here: folderSetUp compares this list index by index with its expected paths
    // and with firstUnset, so a new getter has to go in at the same place in both lists.
    return {p.AppPath(),         p.CommonAppDataPath(), p.UserAppDataPath(), p.LogPath(),
            p.TempPath(),        p.reportsPath(),       p.ArchivePath(),     p.DatabaseDefaultPath(),
            p.UserSettingsPath()};
}

// Restores an environment variable when the test is done with it.
class EnvGuard
{
public:
    // m_wasSet is kept beside the value because qgetenv gives an empty array both for an unset
    // variable and for one set to nothing.
    explicit EnvGuard(const char *name)
        : m_name(name), m_saved(qgetenv(name)), m_wasSet(qEnvironmentVariableIsSet(name))
    { }
    ~EnvGuard()
    {
        // An unset variable has to be removed again; putting back the empty m_saved would leave it
        // set to an empty value.
        if (m_wasSet)
            qputenv(m_name, m_saved);
        else
            qunsetenv(m_name);
    }

private:
    // The pointer is stored, not the text, so the name must outlive the guard. The callers pass
    // string literals.
    const char *m_name;
    QByteArray m_saved;
    bool m_wasSet;
};

} // namespace

// Checks the PathUtil helpers through tables of input and expected result, then the program
// folders in three layers: TContextAppPaths built from given folders, SystemFolders read from the
// environment, and the paths shared by the whole process. Tests that need files work in a
// QTemporaryDir of their own. The tests that change environment variables hold an EnvGuard for
// them, and the last one also resets the shared paths, so that one test does not decide the result
// of the next.
class TestPaths : public QObject
{
    Q_OBJECT

private Q_SLOTS:
    void safeFileName_data();
    void safeFileName();
    void nameWithoutExtension_data();
    void nameWithoutExtension();
    void uniqueFileName_data();
    void uniqueFileName();
    void filesWithExtension();
    void fileVersion();

    void folderSetUp_data();
    void folderSetUp();
    void systemFoldersFromEnvironment();
    void processWideFolders();
};

void TestPaths::safeFileName_data()
{
    QTest::addColumn<QString>("name");
    QTest::addColumn<QString>("safe");

    // One row per character, so a failure names the character that got through. "a#b" has to
    // become "a_b": replaced one for one, not dropped.
    for (const QChar c : QStringLiteral("#%&*:<>?/\\{|}"))
        QTest::addRow("char %s", qPrintable(QString(c)))
            << (QStringLiteral("a") + c + QStringLiteral("b")) << QStringLiteral("a_b");
    QTest::newRow("all at once") << QStringLiteral("a#b%c&d*e:f<g>h?i/j\\k{l|m}n")
                                 << QStringLiteral("a_b_c_d_e_f_g_h_i_j_k_l_m_n");
    // Parentheses and spaces have to stay, since uniqueFileName builds names such as "x (1).txt"
    // from them.
    QTest::newRow("Polish letters and spaces stay")
        << QStringLiteral("Łódź - raport (1).pdf") << QStringLiteral("Łódź - raport (1).pdf");
}

void TestPaths::safeFileName()
{
    QFETCH(QString, name);
    QFETCH(QString, safe);
    QCOMPARE(PathUtil::safeFileName(name), safe);
}

void TestPaths::nameWithoutExtension_data()
{
    QTest::addColumn<QString>("name");
    QTest::addColumn<QString>("base");

    QTest::newRow("one dot") << QStringLiteral("raport.fmr") << QStringLiteral("raport");
    QTest::newRow("last dot only") << QStringLiteral("a.b.c") << QStringLiteral("a.b");
    QTest::newRow("no dot") << QStringLiteral("bez kropki") << QStringLiteral("bez kropki");
    QTest::newRow("dot at the end") << QStringLiteral("koniec.") << QStringLiteral("koniec");
    // The last dot is at position 0, so nothing is left before it. QString compares null and empty
    // as equal, so the null value here stands for either.
    QTest::newRow("dot at the start") << QStringLiteral(".ukryty") << QString();
    QTest::newRow("empty") << QString() << QString();
}

void TestPaths::nameWithoutExtension()
{
    QFETCH(QString, name);
    QFETCH(QString, base);
    QCOMPARE(PathUtil::nameWithoutExtension(name), base);
}

void TestPaths::uniqueFileName_data()
{
    QTest::addColumn<QStringList>("existing");
    QTest::addColumn<QString>("name");
    QTest::addColumn<QString>("unique");

    QTest::newRow("free name") << QStringList() << QStringLiteral("x.txt") << QStringLiteral("x.txt");
    QTest::newRow("taken") << QStringList{QStringLiteral("x.txt")} << QStringLiteral("x.txt")
                           << QStringLiteral("x (1).txt");
    QTest::newRow("first two taken") << QStringList{QStringLiteral("x.txt"), QStringLiteral("x (1).txt")}
                                     << QStringLiteral("x.txt") << QStringLiteral("x (2).txt");
    // The number is the first free one counting from 1, not one more than the highest: with "x
    // (2).txt" present, "x (1).txt" is still given.
    QTest::newRow("gap is used") << QStringList{QStringLiteral("x.txt"), QStringLiteral("x (2).txt")}
                                 << QStringLiteral("x.txt") << QStringLiteral("x (1).txt");
    QTest::newRow("no extension") << QStringList{QStringLiteral("x")} << QStringLiteral("x")
                                  << QStringLiteral("x (1)");
    QTest::newRow("several dots") << QStringList{QStringLiteral("a.b.c")} << QStringLiteral("a.b.c")
                                  << QStringLiteral("a.b (1).c");
    QTest::newRow("other file does not count")
        << QStringList{QStringLiteral("x (1).txt")} << QStringLiteral("x.txt") << QStringLiteral("x.txt");
}

void TestPaths::uniqueFileName()
{
    QFETCH(QStringList, existing);
    QFETCH(QString, name);
    QFETCH(QString, unique);

    QTemporaryDir dir;
    QVERIFY(dir.isValid());
    for (const QString &e : existing)
        touch(dir.filePath(e));
    // Asked twice, without and with a closing slash. The equal answers also show that the call
    // just proposes a name: had it created the file, the second call would get the next number.
    QCOMPARE(PathUtil::uniqueFileName(dir.path(), name), unique);
    QCOMPARE(PathUtil::uniqueFileName(dir.path() + QLatin1Char('/'), name), unique);
}

void TestPaths::filesWithExtension()
{
    QTemporaryDir dir;
    QVERIFY(dir.isValid());
    // Two names match: the extension is compared without regard to case, and it has to be the last
    // one, which leaves out "stary.fmr.bak". Plain "fmr" has no dot, and the folder made below is
    // no file.
    for (const char *name : {"rozliczenie.fmr", "karta rodzica.FMR", "notatki.txt", "stary.fmr.bak", "fmr"})
        touch(dir.filePath(QString::fromUtf8(name)));
    QVERIFY(QDir(dir.path()).mkdir(QStringLiteral("folder.fmr")));

    for (const QString &ext : {QStringLiteral("fmr"), QStringLiteral(".fmr")}) {
        QStringList found = PathUtil::filesWithExtension(dir.path(), ext);
        // Sorted first, so the test does not depend on the order in which the folder is read.
        found.sort();
        QCOMPARE(found, (QStringList{QStringLiteral("karta rodzica"), QStringLiteral("rozliczenie")}));
    }
    const QString missing = dir.filePath(QStringLiteral("brak"));
    QVERIFY(PathUtil::filesWithExtension(missing, QStringLiteral("fmr")).isEmpty());
}

void TestPaths::fileVersion()
{
    const QString full = PathUtil::fileVersion(true);
    const QString shortForm = PathUtil::fileVersion();
    QCOMPARE(full.split(QLatin1Char('.')).size(), 4);
    QCOMPARE(shortForm.split(QLatin1Char('.')).size(), 2);
    QVERIFY(full.startsWith(shortForm + QLatin1Char('.')));
    QVERIFY(full.startsWith(QStringLiteral(FEDMIR_VERSION)));
}

// blocked: a file put where a folder should be created; firstUnset: index in the set-up order
// (program, common, user, Log, Temp, Raporty, Kopie zapasowe, Bazy danych, Ustawienia
// użytkownika) of the first folder left unset, 9 when all are set.
void TestPaths::folderSetUp_data()
{
    QTest::addColumn<QString>("blocked");
    QTest::addColumn<int>("firstUnset");

    // 9 is one past the last index, so the comparison loop expects a path at each place.
    QTest::newRow("nothing in the way") << QString() << 9;
    QTest::newRow("common folder") << QStringLiteral("common") << 1;
    QTest::newRow("user folder") << QStringLiteral("user") << 2;
    QTest::newRow("log folder") << QStringLiteral("user/Log") << 3;
    QTest::newRow("temporary folder") << QStringLiteral("user/Temp") << 4;
    // Reports, index 5, keep their path here: that folder is not created, so set-up cannot stop at
    // it. For the same reason there is no row for 5.
    QTest::newRow("backups after reports") << QStringLiteral("user/Kopie zapasowe") << 6;
    QTest::newRow("databases folder") << QStringLiteral("user/Bazy danych") << 7;
    QTest::newRow("user settings, last") << QStringLiteral("user/Ustawienia użytkownika") << 8;
}

void TestPaths::folderSetUp()
{
    QFETCH(QString, blocked);
    QFETCH(int, firstUnset);

    QTemporaryDir tmp;
    QVERIFY(tmp.isValid());
    const QString root = tmp.path() + QLatin1Char('/');
    if (!blocked.isEmpty()) {
        // The parent has to exist before the blocking file can be put in it: for "user/Log" this
        // makes "user", then a file named Log stands where the folder should go.
        QVERIFY(QDir().mkpath(QFileInfo(root + blocked).absolutePath()));
        touch(root + blocked);
    }

    // Declared before the handler that holds a reference to it, so it is destroyed after the
    // handler.
    QStringList shown;
    Messages::ScopedHandler handler([&shown](const QString &t) { shown << t; });
    SystemFolders folders;
    // Two folders are given without a closing slash and one with it; the expected paths end in
    // exactly one slash either way.
    folders.program = root + QStringLiteral("prog");
    folders.commonAppData = root + QStringLiteral("common");
    folders.userAppData = root + QStringLiteral("user/");
    const TContextAppPaths paths(folders);

    const QStringList expected = {
        root + QStringLiteral("prog/"),
        root + QStringLiteral("common/"),
        root + QStringLiteral("user/"),
        root + QStringLiteral("user/Log/"),
        root + QStringLiteral("user/Temp/"),
        root + QStringLiteral("common/Raporty/"),
        root + QStringLiteral("user/Kopie zapasowe/"),
        root + QStringLiteral("user/Bazy danych/"),
        root + QStringLiteral("user/Ustawienia użytkownika/"),
    };
    const QStringList actual = pathsInOrder(paths);
    // Set-up stops at the first failure. With "user/Temp" blocked, firstUnset is 4: places 0 to 3
    // hold their paths and 4 to 8 are empty, although those later folders could have been created.
    for (int i = 0; i < expected.size(); ++i)
        QCOMPARE(actual.at(i), i < firstUnset ? expected.at(i) : QString());

    QCOMPARE(paths.isComplete(), blocked.isEmpty());
    if (blocked.isEmpty()) {
        QVERIFY(shown.isEmpty());
        for (int i : {1, 2, 3, 4, 6, 7, 8})
            QVERIFY2(QFileInfo(expected.at(i)).isDir(), qPrintable(expected.at(i)));
        // The report templates folder is only named, never created.
        QVERIFY(!QFileInfo::exists(expected.at(5)));
    } else {
        // One message is expected, for the folder that failed, with no further ones for the
        // folders after it. Indexing by firstUnset works in this branch because the blocked rows
        // stay below 9.
        QCOMPARE(shown,
                 QStringList{QStringLiteral("Utworzenie folderu \"%1\" nie powiodło się")
                                 .arg(QDir::toNativeSeparators(expected.at(firstUnset)))});
    }
    QCOMPARE(paths.GetAppName(), QStringLiteral("Fedmir"));
    QCOMPARE(paths.GetShortAppName(), QStringLiteral("Fedmir"));
}

void TestPaths::systemFoldersFromEnvironment()
{
    QTemporaryDir tmp;
    QVERIFY(tmp.isValid());
    const EnvGuard home("FEDMIR_DATA_HOME");
    const EnvGuard common("FEDMIR_COMMON_DATA");
    const EnvGuard xdg("XDG_DATA_HOME");

    qputenv("FEDMIR_DATA_HOME", (tmp.path() + QStringLiteral("/dane")).toUtf8());
    qputenv("FEDMIR_COMMON_DATA", (tmp.path() + QStringLiteral("/wspolne")).toUtf8());
    SystemFolders f = SystemFolders::fromSystem();
    QCOMPARE(f.userAppData, tmp.path() + QStringLiteral("/dane"));
    QCOMPARE(f.commonAppData, tmp.path() + QStringLiteral("/wspolne"));
    QVERIFY(QFileInfo(f.program).isDir());

    // Without overrides, a program outside /usr and /opt keeps everything in the user's data.
    qunsetenv("FEDMIR_DATA_HOME");
    qunsetenv("FEDMIR_COMMON_DATA");
    qputenv("XDG_DATA_HOME", (tmp.path() + QStringLiteral("/xdg")).toUtf8());
    f = SystemFolders::fromSystem();
    // A test program run from /usr or /opt follows another rule, so these comparisons are skipped
    // there.
    if (!f.program.startsWith(QLatin1String("/usr/")) && !f.program.startsWith(QLatin1String("/opt/"))) {
        QCOMPARE(f.userAppData, tmp.path() + QStringLiteral("/xdg/Fedmir"));
        QCOMPARE(f.commonAppData, tmp.path() + QStringLiteral("/xdg/Fedmir/Wspólne"));
    }
}

void TestPaths::processWideFolders()
{
    QTemporaryDir tmp;
    QVERIFY(tmp.isValid());
    const EnvGuard home("FEDMIR_DATA_HOME");
    const EnvGuard common("FEDMIR_COMMON_DATA");
    qputenv("FEDMIR_DATA_HOME", (tmp.path() + QStringLiteral("/dane")).toUtf8());
    qputenv("FEDMIR_COMMON_DATA", (tmp.path() + QStringLiteral("/wspolne")).toUtf8());

    // Drops paths an earlier call may have built, so that the next appPaths() builds them from the
    // variables set above and creates the folders.
    setAppPaths(nullptr);
    QCOMPARE(appPaths().LogPath(), tmp.path() + QStringLiteral("/dane/Log/"));
    QVERIFY(QFileInfo(appPaths().LogPath()).isDir());

    auto replacement = std::make_unique<TContextAppPathsBase>();
    replacement->setTempPath(QStringLiteral("/gdzies/Temp/"));
    setAppPaths(std::move(replacement));
    QCOMPARE(appPaths().TempPath(), QStringLiteral("/gdzies/Temp/"));
    // The replacement would otherwise stay in use for later code in this process.
    setAppPaths(nullptr);
}

// The class with Q_OBJECT is defined in this .cpp, so its moc output has to be included below.
FEDMIR_TEST_GUILESS_MAIN(TestPaths)
#include "test_paths.moc"
