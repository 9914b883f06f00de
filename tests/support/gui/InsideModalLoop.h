#pragma once

// Acting inside a modal showing without waiting for anyone. Made just before the call that shows a
// window modally, it runs `action` from the event loop that the showing starts; the action types,
// clicks or presses keys there and ends the showing as the user would.
//
//     InsideModalLoop typing([] { ...type a name, click "OK"... });
//     EquipmentUseWindow()->ShowModal();   // returns once the action has hidden the prompt
//     EXPECT_TRUE(typing.Ran());
//
// A showing that the action failed to end is not left hanging: once the program has sat in it for a
// long while, the test fails and the modal window is hidden.

#include <QTimer>
#include <functional>

class InsideModalLoop
{
public:
    explicit InsideModalLoop(std::function<void()> action);
    ~InsideModalLoop();
    InsideModalLoop(const InsideModalLoop&) = delete;
    InsideModalLoop& operator=(const InsideModalLoop&) = delete;

    bool Ran() const { return ran_; }

private:
    QTimer step_;
    QTimer watchdog_;
    bool ran_ = false;
};
