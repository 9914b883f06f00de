// A failure that escapes an event handler, delivered through the program's own application object:
// it becomes one message and the event loop goes on. This test runs under StrivelogApplication, so
// it has its own main().

#include "app/App.h"
#include "app/Application.h"
#include "model/Globals.h"
#include "support/gui/ScriptedPrompts.h"

#include <QEvent>
#include <QTimer>
#include <gtest/gtest.h>

#include <stdexcept>

namespace {

// An object whose handling of one event fails.
class Failing : public QObject
{
public:
    std::function<void()> failure;
    int handled = 0;

protected:
    bool event(QEvent* event) override
    {
        if (event->type() != QEvent::User)
            return QObject::event(event);
        ++handled;
        failure();
        return true;
    }
};

TEST(UnhandledFailure, AFailureInAnEventHandlerIsShownOnceAndTheLoopGoesOn)
{
    Globals::Reset();
    Globals::numSports = 1;
    App app;
    Failing object;
    ScriptedPrompts prompts;
    prompts.ExpectMsgBox(QStringLiteral("The disk went away"))
        .ExpectMsgBox(QStringLiteral("Unexpected error 0 occured"));

    // Sent directly, twice with the same text: one message.
    object.failure = [] { throw std::runtime_error("The disk went away"); };
    QEvent first(QEvent::User);
    QCoreApplication::sendEvent(&object, &first);
    QEvent again(QEvent::User);
    QCoreApplication::sendEvent(&object, &again);

    // Posted and delivered by the running loop, which keeps running: the timer queued after the
    // failure still fires and ends it.
    object.failure = [] { throw 42; };
    bool loopWentOn = false;
    QCoreApplication::postEvent(&object, new QEvent(QEvent::User));
    QTimer::singleShot(0, [&loopWentOn] {
        loopWentOn = true;
        QCoreApplication::exit(0);
    });
    EXPECT_EQ(QCoreApplication::exec(), 0);

    EXPECT_TRUE(loopWentOn);
    EXPECT_EQ(object.handled, 3);
    EXPECT_EQ(Globals::lastErrorMessage, QStringLiteral("Unexpected error 0 occured"));
    EXPECT_TRUE(prompts.Done());
    Globals::Reset();
}

} // namespace

int main(int argc, char** argv)
{
    if (qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM"))
        qputenv("QT_QPA_PLATFORM", "offscreen");
    StrivelogApplication application(argc, argv);
    testing::InitGoogleTest(&argc, argv);
    ScriptedPrompts strict;
    return RUN_ALL_TESTS();
}
