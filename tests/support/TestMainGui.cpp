#include "platform/HandlerLog.h"
#include "support/gui/ScriptedPrompts.h"

#include <QApplication>
#include <gtest/gtest.h>

int main(int argc, char** argv)
{
    // Widget tests run headless unless a display is asked for explicitly.
    if (qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM"))
        qputenv("QT_QPA_PLATFORM", "offscreen");
    QApplication app(argc, argv);
    testing::InitGoogleTest(&argc, argv);
    // No test ever meets a real dialog: outside a test's own script, every prompt fails the test
    // that caused it, with the dialog's text, and is answered with the choice that changes nothing.
    ScriptedPrompts strict;
    // Widget tests see which handlers ran.
    Platform::HandlerLog::Install();
    return RUN_ALL_TESTS();
}
