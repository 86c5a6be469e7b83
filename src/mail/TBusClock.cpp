#include "TBusClock.h"

#include "TvdSynchro.h"

bool TRealBusClock::Wait(qint64 aMs, TvdSimpleEvent &aStop)
{
    // The stop event is manual-reset: once set, every wait ends at once.
    return !aStop.WaitFor(qMax<qint64>(0, aMs));
}
