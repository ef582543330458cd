#include "runtime/Timer.h"
#include "runtime/Control.h"

#include <QPointer>

namespace vb {

Timer::Timer(QObject* parent) : QObject(parent)
{
    timer_.setTimerType(Qt::PreciseTimer);
    connect(&timer_, &QTimer::timeout, this, &Timer::tick);
}

void Timer::setInterval(int ms)
{
    interval_ = std::max(0, ms);
    apply();
}

void Timer::setEnabled(bool on)
{
    if (on == enabled_)
        return;
    enabled_ = on;
    apply();
}

void Timer::apply()
{
    // Qt's zero interval would fire at every idle pass, the opposite of what 0 means here.
    if (enabled_ && interval_ > 0)
        timer_.start(interval_);
    else
        timer_.stop();
}

void Timer::tick()
{
    if (inTick_ || !OnTimer)
        return;
    QPointer<Timer> self(this);
    inTick_ = true;
    fromUser("Timer", [this] { OnTimer(); });
    if (self)
        inTick_ = false;
}

} // namespace vb
