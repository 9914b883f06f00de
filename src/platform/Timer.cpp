#include "platform/Timer.h"

#include "platform/Prompts.h"

#include <QApplication>
#include <QPointer>
#include <QThread>
#include <QTimer>

namespace Platform {

namespace {

// How often an action held back by a modal window or by a handler's own loop looks again.
constexpr int kRetryMilliseconds = 100;

// A timer's action runs between the user's events only: never while a message or question waits
// for its answer, nor while a modal window is up or a handler waits in a loop of its own (a
// dialog's, a menu's, a network request's), where the action would run inside that handler. The
// application's own loop is the first; tests run without it.
bool MayActNow()
{
    return !PromptWaiting() && QApplication::activeModalWidget() == nullptr &&
           QThread::currentThread()->loopLevel() <= 1;
}

} // namespace

Timer::Timer(QObject* parent) : QObject(parent), timer_(new QTimer(this)), retry_(new QTimer(this))
{
    timer_->setTimerType(Qt::PreciseTimer);
    connect(timer_, &QTimer::timeout, this, &Timer::Elapsed);
    retry_->setSingleShot(true);
    connect(retry_, &QTimer::timeout, this, &Timer::Act);
}

void Timer::SetMode(int mode)
{
    mode_ = (mode == 1 || mode == 2) ? mode : 0;
    timer_->stop();
    retry_->stop();
    due_ = false;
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
    return timer_->isActive() || due_;
}

void Timer::Elapsed()
{
    due_ = true;
    Act();
}

void Timer::Act()
{
    // Stopped or started anew since its period passed: nothing is due.
    if (!due_)
        return;
    if (!MayActNow()) {
        // Looked at again as soon as the last question is answered, and now and then for the other
        // holds, which tell nobody when they end.
        if (PromptWaiting() && !awaitingAnswer_) {
            awaitingAnswer_ = true;
            WhenPromptsAnswered([self = QPointer<Timer>(this)] {
                if (self.isNull())
                    return;
                self->awaitingAnswer_ = false;
                self->Act();
            });
        }
        retry_->start(kRetryMilliseconds);
        return;
    }
    due_ = false;
    retry_->stop();
    // A single shot is off before its action runs, so the action may start it again.
    if (mode_ == 1)
        mode_ = 0;
    if (Action)
        Action();
}

} // namespace Platform
