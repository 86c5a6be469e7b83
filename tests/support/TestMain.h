#pragma once

// The test programs of one folder are built into one executable (`records_tests`): each source
// registers its test object under its file name, and the executable runs the one its first
// argument names (`records_tests test_rooms -v2`). CTest still runs every program on its own and
// names it, while a folder compiles its fixtures and links once.
//
//     FEDMIR_TEST_MAIN(TestRooms)            // a QApplication, as QTEST_MAIN
//     FEDMIR_TEST_GUILESS_MAIN(TestMoney)    // a QCoreApplication, as QTEST_GUILESS_MAIN
//     FEDMIR_TEST_APPLESS_MAIN(TestPesel)    // no application object, as QTEST_APPLESS_MAIN

#include <QCoreApplication>
#include <QTest>

#include <memory>

namespace TestMain {

enum class Application {
    None,
    Core,
    Widgets,
};

using Program = int (*)(int argc, char **argv);

// Registers `program` under the file name of `sourceFile` without its extension.
bool add(const char *sourceFile, Program program);
// The application object a program runs in, made after its initMain() as QTest's main does.
std::unique_ptr<QCoreApplication> makeApplication(Application kind, int &argc, char **argv);
// The executable's main: runs the program named by argv[1] with the remaining arguments.
int run(int argc, char **argv);

template<typename TestObject, Application kind>
int exec(int argc, char **argv)
{
    QTest::Internal::callInitMain<TestObject>();
    const std::unique_ptr<QCoreApplication> app = makeApplication(kind, argc, argv);
    TestObject test;
    return QTest::qExec(&test, argc, argv);
}

} // namespace TestMain

#define FEDMIR_TEST_PROGRAM(TestObject, kind)                                                                \
    static const bool fedmirTestProgramRegistered = TestMain::add(__FILE__,                                  \
                                                                  &TestMain::exec<TestObject, kind>);
#define FEDMIR_TEST_MAIN(TestObject) FEDMIR_TEST_PROGRAM(TestObject, TestMain::Application::Widgets)
#define FEDMIR_TEST_GUILESS_MAIN(TestObject) FEDMIR_TEST_PROGRAM(TestObject, TestMain::Application::Core)
#define FEDMIR_TEST_APPLESS_MAIN(TestObject) FEDMIR_TEST_PROGRAM(TestObject, TestMain::Application::None)
