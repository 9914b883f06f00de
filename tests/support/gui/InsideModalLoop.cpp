#include "support/gui/InsideModalLoop.h"

#include <QApplication>
#include <QWidget>
#include <gtest/gtest.h>

namespace {
// Far beyond anything a test does: only a showing nobody ends gets this far.
constexpr int kStuckMs = 60000;
} // namespace

InsideModalLoop::InsideModalLoop(std::function<void()> action)
{
    step_.setSingleShot(true);
    QObject::connect(&step_, &QTimer::timeout, [this, action = std::move(action)] {
        ran_ = true;
        action();
    });
    step_.start(0);

    watchdog_.setSingleShot(true);
    QObject::connect(&watchdog_, &QTimer::timeout, [] {
        ADD_FAILURE() << "A modal showing was never ended by the test's action";
        if (QWidget* modal = QApplication::activeModalWidget())
            modal->hide();
    });
    watchdog_.start(kStuckMs);
}

InsideModalLoop::~InsideModalLoop() = default;
