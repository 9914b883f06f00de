#include "platform/FontNames.h"
#include "platform/HandlerLog.h"
#include "support/gui/ScriptedPrompts.h"

#include <QApplication>
#include <QEventLoop>
#include <QTimer>
#include <gtest/gtest.h>

// Fontconfig keeps a few hundred bytes it never frees when it builds the fonts' cache for a user who
// has none yet, as a child program that plays an ordinary user does: not the program's to free. The
// leak checker of a sanitizer build reads this list; other builds never call it.
extern "C" const char* __lsan_default_suppressions();
extern "C" const char* __lsan_default_suppressions()
{
    return "leak:libfontconfig.so\n";
}

namespace {

// Whether the application has been told to quit: Qt then ends every local event loop (a modal
// showing, a network wait) at once, until the application's own loop has run and ended.
bool ApplicationQuitting()
{
    QEventLoop probe;
    QTimer::singleShot(0, &probe, [&probe] { probe.exit(1); });
    return probe.exec() != 1;
}

// A case that quits the application (File > Quit, the last window closed) leaves Qt quitting, and
// every later case of the same program would find its local event loops ended before they start.
// After such a case the application's loop is run once and ended, which is what clears the state,
// so that each case starts as in a program of its own whatever ran before it.
class ForgetTheQuit : public testing::EmptyTestEventListener
{
    void OnTestEnd(const testing::TestInfo&) override
    {
        if (!ApplicationQuitting())
            return;
        QTimer::singleShot(0, qApp, [] { QCoreApplication::exit(0); });
        QCoreApplication::exec();
    }
};

} // namespace

int main(int argc, char** argv)
{
    // Widget tests run headless unless a display is asked for explicitly.
    if (qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM"))
        qputenv("QT_QPA_PLATFORM", "offscreen");
    QApplication app(argc, argv);
    // The fonts are named as in the program.
    Platform::InstallFontNames();
    testing::InitGoogleTest(&argc, argv);
    // No test ever meets a real dialog: outside a test's own script, every prompt fails the test
    // that caused it, with the dialog's text, and is answered with the choice that changes nothing.
    ScriptedPrompts strict;
    // Widget tests see which handlers ran.
    Platform::HandlerLog::Install();
    testing::UnitTest::GetInstance()->listeners().Append(new ForgetTheQuit);
    return RUN_ALL_TESTS();
}
