#pragma once

#include <QString>

// A pause of the calculation for the tests that race it against another program or connection.
// Off unless the environment variable FEDMIR_TEST_PAUSE_DIR names a folder. The calculation calls
// at() at its named points: "blokada" once it holds the lock of its months, "opiekun-<key>" once
// it holds a guardian's lock. When the folder holds a file of the point's name, the run creates
// "<name>.wstrzymane" beside it and waits until the test removes the file "<name>"; other points
// pass at once. A test thus knows, without waiting on a clock, that the run holds its locks.
namespace TestPause {

bool enabled();
void at(const QString &point);

} // namespace TestPause
