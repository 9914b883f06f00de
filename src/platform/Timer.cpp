#include "platform/Timer.h"

#include <QTimer>

namespace Platform {

Timer::Timer(QObject* parent) : QObject(parent), timer_(new QTimer(this))
{
    timer_->setTimerType(Qt::PreciseTimer);
    connect(timer_, &QTimer::timeout, this, &Timer::Fire);
}

void Timer::SetMode(int mode)
{
    mode_ = (mode == 1 || mode == 2) ? mode : 0;
    timer_->stop();
    if (mode_ == 0)
        return;
    timer_->setSingleShot(mode_ == 1);
    timer_->start(period_);
}

void Timer::SetPeriod(int milliseconds)
{
    period_ = qMax(0, milliseconds);
    if (timer_->isActive())
        timer_->start(period_);
}

bool Timer::IsRunning() const
{
    return timer_->isActive();
}

void Timer::Fire()
{
    // A single shot is off before its action runs, so the action may start it again.
    if (mode_ == 1)
        mode_ = 0;
    if (Action)
        Action();
}

} // namespace Platform
