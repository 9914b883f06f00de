#pragma once

// The program's dialogs as they are on screen: modal windows shown in an event loop of their own,
// in the middle of whatever put them up (a key, a press of the mouse button). A test's prompts that
// show their messages this way see the events in the order a user's do.

#include <QCoreApplication>
#include <QPoint>
#include <QTest>
#include <QWidget>
#include <QWindow>
#include <functional>
#include <optional>

// Shows a modal window with `text` over the active window and waits in its event loop until the
// answer comes from the event loop, after `meanwhile` (what the user does while it is up; may be
// empty) has run. The window under it is active again afterwards, as the window system makes it.
void ShowModallyUntilAnswered(const QString& text, const std::function<void()>& meanwhile);

// A click as the user makes it, through the window as the window system delivers it: the button
// goes down on `widget`; should the press put up a modal message, the button comes up while the
// message is on show (where the window under it never sees it), and only then is it answered.
// `prompts` is the test's prompts, which run their Meanwhile action while a message is up. The
// click lands on `point` of the widget, its centre unless given.
template <class Prompts>
void ClickAsTheUserDoes(QWidget* widget, Prompts& prompts, std::optional<QPoint> point = std::nullopt)
{
    QWindow* window = widget->window()->windowHandle();
    const QPoint at = widget->mapTo(widget->window(), point.value_or(widget->rect().center()));
    bool down = true;
    const auto release = [&down, window, at] {
        if (!down)
            return;
        down = false;
        QTest::mouseRelease(window, Qt::LeftButton, {}, at);
    };
    prompts.Meanwhile(release);
    QTest::mousePress(window, Qt::LeftButton, {}, at);
    release();
    prompts.Meanwhile({});
    QCoreApplication::processEvents();
}
