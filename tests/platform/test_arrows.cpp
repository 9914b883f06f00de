// The up and down arrows: a press steps once, and only a button held down over the arrow pressed
// steps again, so that a step which puts up a window, or a window that comes up meanwhile, ends
// the stepping there.

#include "platform/Arrows.h"
#include "platform/Prompts.h"
#include "support/gui/ActiveWindow.h"
#include "support/gui/ScriptedPrompts.h"

#include <QApplication>
#include <QDialog>
#include <QPointer>
#include <QTest>
#include <QTimer>
#include <QWidget>
#include <QWindow>
#include <functional>
#include <gtest/gtest.h>
#include <memory>

using Platform::UpDownArrows;

namespace {

// Longer than the wait before the first repeat (400 ms) and several repeats (100 ms each): a press
// that went on stepping would show in this time.
constexpr int kLongerThanARepeat = 700;

// A window holding the arrows. The mouse reaches them as the window system delivers it, through the
// window, so that the application knows which buttons are really down.
class Arrows : public testing::Test
{
protected:
    void SetUp() override
    {
        host.resize(200, 120);
        arrows = new UpDownArrows(&host);
        arrows->setGeometry(40, 30, 13, 23);
        arrows->Up = [this] {
            ++ups;
            if (onStep)
                onStep();
        };
        arrows->Down = [this] { ++downs; };
        ASSERT_TRUE(ShowActive(&host));
    }

    void TearDown() override
    {
        // No button stays down for the next test.
        if (QGuiApplication::mouseButtons() != Qt::NoButton)
            QTest::mouseRelease(host.windowHandle(), Qt::LeftButton, {}, QPoint(150, 100));
    }

    // A point on the upper or the lower arrow, in the window's coordinates.
    QPoint On(bool up) const { return arrows->mapTo(&host, QPoint(6, up ? 5 : 17)); }
    void Press(QPoint at) { QTest::mousePress(host.windowHandle(), Qt::LeftButton, {}, at); }
    void Release(QPoint at) { QTest::mouseRelease(host.windowHandle(), Qt::LeftButton, {}, at); }
    void Click(QPoint at)
    {
        Press(at);
        Release(at);
    }
    // Lets the event loop run while the arrows would repeat, were they going to.
    static void LetTimePass() { QTest::qWait(kLongerThanARepeat); }

    QWidget host;
    UpDownArrows* arrows = nullptr;
    int ups = 0;
    int downs = 0;
    std::function<void()> onStep;
};

TEST_F(Arrows, APressStepsOnceAndOnlyAButtonHeldOverTheArrowStepsAgain)
{
    struct Case
    {
        const char* name;
        // What happens after the press on the upper arrow; it lets the button up and returns the
        // steps there must be from then on.
        std::function<int()> then;
    };
    const Case cases[] = {
        {"let go at once",
         [&] {
             Release(On(true));
             return 1;
         }},
        {"held, then let go",
         [&] {
             EXPECT_TRUE(QTest::qWaitFor([&] { return ups >= 3; }));
             Release(On(true));
             return ups;
         }},
        {"held, moved off the arrows",
         [&] {
             QTest::mouseMove(host.windowHandle(), QPoint(150, 100));
             LetTimePass();
             Release(QPoint(150, 100));
             return 1;
         }},
        {"held, moved onto the other arrow",
         [&] {
             QTest::mouseMove(host.windowHandle(), On(false));
             LetTimePass();
             Release(On(false));
             return 1;
         }},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        ups = 0;
        downs = 0;
        Press(On(true));
        EXPECT_EQ(ups, 1) << "the press steps at once";
        const int expected = c.then();
        EXPECT_EQ(QGuiApplication::mouseButtons(), Qt::NoButton);
        LetTimePass();
        EXPECT_EQ(ups, expected);
        EXPECT_EQ(downs, 0);
        // The next click steps once more, and only once.
        Click(On(true));
        LetTimePass();
        EXPECT_EQ(ups, expected + 1);
    }
}

TEST_F(Arrows, AWindowThatComesUpEndsTheStepping)
{
    ScriptedPrompts prompts;
    prompts.Modal();
    const QString question = QStringLiteral("Go on?");
    struct Case
    {
        const char* name;
        bool asks;                             // the press's step asks the question, answered Cancel
        bool letGoWhileUp;                     // the button comes up while the question is up
        std::function<void()> duringFirstStep; // what else the press's step does, inside Up
        std::function<void()> whileHeld;       // run after the press, the button still down
    };
    const auto ask = [&] { EXPECT_FALSE(Platform::Prompt().OkCancel(question)); };
    QPointer<QDialog> standing;
    const Case cases[] = {
        {"a question, the button let go while it is up", true, true, ask, {}},
        {"a question, the button held through it", true, false, ask, {}},
        {"a modal dialog of the program's own",
         false,
         false,
         [&] {
             QDialog dialog(&host);
             QTimer::singleShot(0, &dialog, &QDialog::reject);
             dialog.exec();
         },
         {}},
        {"a modal window put up by something else between two steps",
         false,
         false,
         {},
         [&] {
             EXPECT_TRUE(QTest::qWaitFor([&] { return ups >= 2; }));
             standing = new QDialog(&host);
             standing->setWindowModality(Qt::ApplicationModal);
             standing->show();
         }},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        ups = 0;
        bool first = true;
        onStep = [&] {
            if (first && c.duringFirstStep) {
                first = false;
                c.duringFirstStep();
            }
        };
        if (c.asks)
            prompts.ExpectOkCancel(question, false);
        if (c.letGoWhileUp)
            prompts.Meanwhile([&] { Release(On(true)); });
        Press(On(true));
        prompts.Meanwhile({});
        if (c.whileHeld)
            c.whileHeld();
        const int stepped = ups;
        EXPECT_GE(stepped, 1);
        LetTimePass();
        EXPECT_EQ(ups, stepped) << "no step after the window came up";
        if (standing != nullptr) {
            delete standing;
            LetTimePass();
            EXPECT_EQ(ups, stepped) << "nor after it has gone";
        }
        if (QGuiApplication::mouseButtons() != Qt::NoButton)
            Release(On(true));
        EXPECT_TRUE(prompts.Done());
        // The next click steps once, and only once.
        onStep = nullptr;
        Click(On(true));
        LetTimePass();
        EXPECT_EQ(ups, stepped + 1);
    }
}

} // namespace
