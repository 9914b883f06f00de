#pragma once

// Each dialog test starts and ends with no dialog instance at all and an empty handler log, as the
// program starts.

#include "platform/HandlerLog.h"
#include "platform/Window.h"

#include <QApplication>
#include <gtest/gtest.h>

class DialogTest : public testing::Test
{
protected:
    void SetUp() override { CloseEveryDialog(); }
    void TearDown() override { CloseEveryDialog(); }

    static void CloseEveryDialog()
    {
        for (QWidget* widget : QApplication::topLevelWidgets()) {
            if (auto* window = qobject_cast<Platform::Window*>(widget))
                window->Close();
        }
        QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
        Platform::HandlerLog::Clear();
    }

    // The live dialogs of one class: never more than one.
    template <class T> static int LiveInstances()
    {
        int count = 0;
        for (QWidget* widget : QApplication::topLevelWidgets()) {
            if (auto* window = qobject_cast<T*>(widget); window != nullptr && !window->IsClosed())
                ++count;
        }
        return count;
    }
};
