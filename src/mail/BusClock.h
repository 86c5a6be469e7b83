#pragma once

#include <QElapsedTimer>
#include <QtGlobal>

class TvdSimpleEvent;

// The time source of a bus: the throttle between messages and the pauses before a retry
// are measured and waited through it, so that a test can run them on a clock of its own.
class BusClock
{
public:
    virtual ~BusClock() = default;
    // Monotonic milliseconds.
    virtual qint64 nowMs() = 0;
    // Waits aMs unless aStop is (or becomes) set; false when it was stopped.
    virtual bool wait(qint64 aMs, TvdSimpleEvent &aStop) = 0;
};

class RealBusClock : public BusClock
{
public:
    RealBusClock() { fTimer.start(); }
    qint64 nowMs() override { return fTimer.elapsed(); }
    bool wait(qint64 aMs, TvdSimpleEvent &aStop) override;

private:
    QElapsedTimer fTimer;
};
