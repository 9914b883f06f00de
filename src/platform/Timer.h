#pragma once

// A timer as the program uses it: Mode 0 off, 1 fires once Period milliseconds after it was
// started and then is off, 2 fires every Period milliseconds. Setting Mode starts the count anew.
// A period that ends while a message waits for its answer, a modal window is up or a handler runs
// a loop of its own fires once that is over, from the event loop, never inside it.

#include <QObject>
#include <functional>

class QTimer;

namespace Platform {

class Timer : public QObject
{
    Q_OBJECT

public:
    explicit Timer(QObject* parent = nullptr);

    int Mode() const { return mode_; }
    void SetMode(int mode);
    int Period() const { return period_; }
    void SetPeriod(int milliseconds);
    bool IsRunning() const;

    std::function<void()> Action;

private:
    // The period has passed.
    void Elapsed();
    // Runs the action that is due, or holds it back until nothing stands in its way.
    void Act();

    QTimer* timer_;
    QTimer* retry_;
    int mode_ = 0;
    int period_ = 1000;
    bool due_ = false;
    bool awaitingAnswer_ = false;
};

} // namespace Platform
