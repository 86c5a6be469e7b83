#include "BusClock.h"

#include "TvdSynchro.h"

bool RealBusClock::wait(qint64 aMs, TvdSimpleEvent &aStop)
{
    // The stop event is manual-reset: once set, every wait ends at once.
    return !aStop.waitFor(qMax<qint64>(0, aMs));
}
