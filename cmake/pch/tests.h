// Precompiled for the test programs: the window set and Qt Test.
#pragma once

#include "widgets.h"

#include <QSignalSpy>
#include <QTest>
