#pragma once

// A timer as the program uses it: Mode 0 off, 1 fires once Period milliseconds after it was
// started and then is off, 2 fires every Period milliseconds. Setting Mode starts the count anew.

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
    void Fire();

    QTimer* timer_;
    int mode_ = 0;
    int period_ = 1000;
};

} // namespace Platform
