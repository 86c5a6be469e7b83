#pragma once

// QTEST_MAIN with the program's application object: an exception that escapes a slot or an event
// handler is shown and logged by GuardedApplication, as in the desktop program, instead of
// leaving the event loop. For window tests that check exactly that.
#include "ui/failures/GuardedApplication.h"

#include <QTest>

#define FEDMIR_GUARDED_TEST_MAIN(TestObject)                                                                 \
    int main(int argc, char *argv[])                                                                         \
    {                                                                                                        \
        GuardedApplication app(argc, argv);                                                                  \
        app.setAttribute(Qt::AA_Use96Dpi, true);                                                             \
        TestObject tc;                                                                                       \
        QTEST_SET_MAIN_SOURCE_PATH                                                                           \
        return QTest::qExec(&tc, argc, argv);                                                                \
    }
