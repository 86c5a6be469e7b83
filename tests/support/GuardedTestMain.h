#pragma once

// FEDMIR_TEST_MAIN with the program's application object: an exception that escapes a slot or an
// event handler is shown and logged by GuardedApplication, as in the desktop program, instead of
// leaving the event loop. For window tests that check exactly that (the folder's executable links
// fedmir_ui).
#include "support/TestMain.h"
#include "ui/failures/GuardedApplication.h"

namespace TestMain {

template<typename TestObject>
int execGuarded(int argc, char **argv)
{
    QTest::Internal::callInitMain<TestObject>();
    GuardedApplication app(argc, argv);
    app.setAttribute(Qt::AA_Use96Dpi, true);
    TestObject test;
    return QTest::qExec(&test, argc, argv);
}

} // namespace TestMain

#define FEDMIR_GUARDED_TEST_MAIN(TestObject)                                                                 \
    static const bool fedmirTestProgramRegistered = TestMain::add(__FILE__,                                  \
                                                                  &TestMain::execGuarded<TestObject>);
