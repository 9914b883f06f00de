// The keys held down, as a click asks for them: known from the press to the release, kept through
// the key's own repeats, forgotten when the application is left.

#include "platform/KeyState.h"

#include <QCoreApplication>
#include <QKeyEvent>
#include <QWidget>
#include <gtest/gtest.h>

namespace {

void Send(QWidget& target, QEvent::Type type, int key, bool autoRepeat = false)
{
    QKeyEvent event(type, key, Qt::NoModifier, QString(), autoRepeat);
    QCoreApplication::sendEvent(&target, &event);
}

TEST(KeyState, HeldFromPressToReleaseThroughRepeats)
{
    QWidget target;
    EXPECT_FALSE(Platform::DeleteKeyIsDown());
    Send(target, QEvent::KeyPress, Qt::Key_Backspace);
    EXPECT_TRUE(Platform::DeleteKeyIsDown());
    // A held key repeats as release-and-press pairs marked as repeats: it stays down.
    Send(target, QEvent::KeyRelease, Qt::Key_Backspace, true);
    Send(target, QEvent::KeyPress, Qt::Key_Backspace, true);
    EXPECT_TRUE(Platform::DeleteKeyIsDown());
    Send(target, QEvent::KeyRelease, Qt::Key_Backspace);
    EXPECT_FALSE(Platform::DeleteKeyIsDown());

    // The forward Delete key counts as Delete too; other keys do not.
    Send(target, QEvent::KeyPress, Qt::Key_A);
    EXPECT_FALSE(Platform::DeleteKeyIsDown());
    EXPECT_TRUE(Platform::KeyIsDown(Qt::Key_A));
    Send(target, QEvent::KeyPress, Qt::Key_Delete);
    EXPECT_TRUE(Platform::DeleteKeyIsDown());

    // Leaving the application: its releases go elsewhere, so nothing counts as held.
    QEvent deactivate(QEvent::ApplicationDeactivate);
    QCoreApplication::sendEvent(QCoreApplication::instance(), &deactivate);
    EXPECT_FALSE(Platform::DeleteKeyIsDown());
    EXPECT_FALSE(Platform::KeyIsDown(Qt::Key_A));
}

} // namespace
