// The layers check (tests/layers/check_layers.py, a CTest test over src/) run on small trees
// written here: it must pass a tree that keeps the rules and fail, naming the file, on a window
// that reaches the data itself or on folders that include each other. The same for the names
// check (check_names.py): an own type with the old T prefix or an own UpperCamel function fails, a kept
// name or a window passes.
#include "support/TestMain.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QProcess>
#include <QTemporaryDir>
#include <QTest>

using Files = QMap<QString, QString>;

// Writes a small source tree into a temporary folder, runs one of the Python checks over it as a
// separate process, and compares the exit code and the printed text with what the row expects.
// Both data-driven tests go through check(): tree() lays the row's files over soundTree(), so what
// a row adds is what breaks a rule, and names() writes a single header. The line numbers in the
// expected texts follow from the newlines in the row's strings, so editing a source string can
// shift them.
class TestLayersCheck : public QObject
{
    Q_OBJECT

    struct Run
    {
        // Stays -1 when a file could not be written or the script did not finish, which matches
        // neither the 0 nor the 1 the rows expect.
        int exitCode = -1;
        QString output;
    };

    static Run check(const Files &files, const char *script = "check_layers.py")
    {
        QTemporaryDir dir;
        for (auto it = files.cbegin(); it != files.cend(); ++it) {
            const QString path = dir.filePath(it.key());
            // QFile creates the file but not its folders, so the parent path has to exist first.
            QDir().mkpath(QFileInfo(path).absolutePath());
            // Destroyed at the end of each pass, which flushes and closes the file before the
            // script reads it.
            QFile f(path);
            if (!f.open(QIODevice::WriteOnly))
                return {};
            f.write(it.value().toUtf8());
        }
        QProcess p;
        p.start(QStringLiteral("/usr/bin/python3"),
                {QStringLiteral(FEDMIR_SOURCE_DIR "/tests/layers/") + QLatin1String(script), dir.path()});
        // Also false when the interpreter cannot be started, so that case too ends as exit code -1
        // with no output.
        if (!p.waitForFinished(60000))
            return {};
        // Both streams are joined, so a row need not know which one the script writes its findings
        // to.
        return {p.exitCode(), QString::fromUtf8(p.readAllStandardOutput() + p.readAllStandardError())};
    }

    // A tree that keeps the rules: a repository with its SQL, a window that calls it.
    static Files soundTree()
    {
        // T_frmLogowanie.cpp includes the data module and passes, while T_frameUzytkownicy.cpp in
        // the same folder fails for the same include in tree_data().
        return {
            {"core/db/Query.h", "#pragma once\n"},
            {"core/db/Transaction.h", "#pragma once\n"},
            {"core/facility/TDM.h", "#pragma once\n"},
            {"finance/fees/FeeTypeRepository.cpp",
             "#include \"core/db/Query.h\"\nconst char *sql = \"SELECT IDTYPUOPLATY FROM TYPYOPLAT\";\n"},
            {"finance/ui/T_frmSlownikTypowOplat.cpp",
             "#include \"core/db/Transaction.h\"\n#include \"finance/fees/FeeTypeRepository.h\"\n"
             "// \"Usuń\" asks first; SELECT in a comment without quotes is no statement.\n"},
            {"finance/fees/FeeTypeRepository.h", "#pragma once\n"},
            {"shell/users/T_frmLogowanie.cpp", "#include \"core/facility/TDM.h\"\n"},
        };
    }

private Q_SLOTS:
    void tree_data()
    {
        QTest::addColumn<Files>("added");
        QTest::addColumn<int>("exitCode");
        QTest::addColumn<QString>("named");

        QTest::newRow("sound tree") << Files{} << 0 << QString("no window reaches the data itself");
        QTest::newRow("window includes a query")
            << Files{{"records/ui/T_frmSlownikSal.cpp", "#include \"core/db/Query.h\"\n"}} << 1
            << QString("records/ui/T_frmSlownikSal.cpp:1: a window includes the statement layer "
                       "(core/db/Query.h)");
        QTest::newRow("shared window library includes the wrapper")
            << Files{{"ui/records/RecordListWindow.h", "#pragma once\n#include \"core/db/TZapytanie.h\"\n"}}
            << 1 << QString("ui/records/RecordListWindow.h:2: a window includes the statement layer");
        QTest::newRow("window holds SQL text")
            << Files{{"reports/ui/ReportCommands.cpp",
                      "auto sql = QStringLiteral(\"SELECT COUNT(*) FROM AKTYWNOSC\");\n"}}
            << 1 << QString("reports/ui/ReportCommands.cpp:1: SQL text in a window");
        QTest::newRow("window writes with SQL text")
            << Files{{"finance/ui/FinanceCommands.cpp", "x(\"DELETE FROM FINANSE WHERE 1 = 0\");\n"}} << 1
            << QString("finance/ui/FinanceCommands.cpp:1: SQL text in a window");
        QTest::newRow("operators page holds the data module")
            << Files{{"shell/users/T_frameUzytkownicy.cpp", "#include \"core/facility/TDM.h\"\n"}} << 1
            << QString("shell/users/T_frameUzytkownicy.cpp:1: a window holds the data module");
        // Just the start of the message is compared, so the row does not depend on which of the
        // two folders the script names first.
        QTest::newRow("folders include each other")
            << Files{{"finance/fees/Codes.h", "#include \"finance/calculation/Month.h\"\n"},
                     {"finance/calculation/Month.h", "#include \"finance/fees/Codes.h\"\n"}}
            << 1 << QString("include cycle:");
    }

    void tree()
    {
        // The alias Files is needed here: QFETCH is a macro, and the comma in QMap<QString,
        // QString> would split its argument.
        QFETCH(Files, added);
        QFETCH(int, exitCode);
        QFETCH(QString, named);
        Files files = soundTree();
        // A key already in the sound tree would be replaced by the row's text; the present rows
        // use new paths.
        files.insert(added);
        const Run run = check(files);
        // Checked before the exit code, so that a failing row shows what the script printed.
        QVERIFY2(run.output.contains(named), qPrintable(run.output));
        QCOMPARE(run.exitCode, exitCode);
    }

    void names_data()
    {
        QTest::addColumn<QString>("source");
        QTest::addColumn<int>("exitCode");
        QTest::addColumn<QString>("named");
        const QString prefix = QStringLiteral("own names carry no T prefix");
        QTest::newRow("own class") << QString("class TGrid : public QWidget\n{\n};\n") << 1
                                   << QString("x.h:1: TGrid: ") + prefix;
        QTest::newRow("nested alias") << QString("class A\n{\n    using TPostep = std::function<void()>;\n};\n")
                                      << 1 << QString("x.h:3: TPostep");
        QTest::newRow("enum class") << QString("enum class TModalResult { mrNone };\n") << 1
                                    << QString("x.h:1: TModalResult");
        QTest::newRow("typedef") << QString("typedef QList<int> TKeys;\n") << 1 << QString("x.h:1: TKeys");
        const QString lower = QStringLiteral("own functions are named in lowerCamel");
        QTest::newRow("method declared")
            << QString("class Grid\n{\n    void Reload();\n};\n") << 1 << QString("x.h:3: Reload: ") + lower;
        QTest::newRow("method defined out of its class")
            << QString("#include \"x.h\"\nQString Grid::CurrentKey() const\n{\n}\n") << 1
            << QString("x.h:2: CurrentKey");
        QTest::newRow("free function returning a pointer")
            << QString("static Grid *FindGrid(QWidget *w);\n") << 1 << QString("x.h:1: FindGrid");
        // ShowModal is declared in UpperCamel and still passes, and Reload appears as a call and
        // inside a comment, neither of which declares it. The expected text is empty, which any
        // output contains, so the exit code alone decides this row.
        QTest::newRow("calls, constructors, macros and described names") << QString(
            "class Grid\n{\npublic:\n    explicit Grid(QWidget *parent);\n    Q_OBJECT\n"
            "    void reload() { return Reload(); }\n    void ShowModal();\n    QString currentKey() const;\n"
            "    // void Reload();\n};\nGrid::Grid(QWidget *p) : QWidget(p) { Q_UNUSED(p) }\n")
                                                                         << 0 << QString();
        QTest::newRow("kept name, window, own name, comment")
            << QString("class TDM;\nclass T_frmSlownikSal : public QWidget {};\nclass Grid;\n"
                       "// class TGrid was renamed\nstruct LedgerWriter {};\n")
            << 0 << QString();
    }

    void names()
    {
        QFETCH(QString, source);
        QFETCH(int, exitCode);
        QFETCH(QString, named);
        const Run run = check({{QStringLiteral("ui/x.h"), source}}, "check_names.py");
        QVERIFY2(run.output.contains(named), qPrintable(run.output));
        QCOMPARE(run.exitCode, exitCode);
    }
};

FEDMIR_TEST_GUILESS_MAIN(TestLayersCheck)
#include "test_layers_check.moc"
