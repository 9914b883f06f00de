/*
 * Gives dialog tests a fixture that closes every top-level Platform::Window before and after each
 * test, destroys whatever deletions that posts, and empties the handler log, so no dialog from one
 * test is still alive in the next. LiveInstances counts a class's windows that are not closed, so
 * a test can check how many instances of one dialog exist. ExpectControls walks a window's
 * controls in the order it created them and compares each one with a ControlDesign entry: its
 * name, position, size, boldness, shown text, default and cancel flags and parent.
 */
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
        // Destroys every object whose deletion was posted, including any the Close calls above
        // queued, so windows closed here no longer appear among the top-level widgets.
        QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
        // Cleared only after the closing loop, so any entries the closings add are dropped as
        // well.
        Platform::HandlerLog::Clear();
    }

    // The live dialogs of one class: never more than one.
    template <class T> static int LiveInstances()
    {
        int count = 0;
        for (QWidget* widget : QApplication::topLevelWidgets()) {
            // A closed window can still be a top-level widget until it is deleted, so only windows
            // that are not IsClosed are counted.
            if (auto* window = qobject_cast<T*>(widget); window != nullptr && !window->IsClosed())
                ++count;
        }
        return count;
    }
};

#include "platform/Control.h"
#include "platform/EditField.h"
#include "platform/GroupBox.h"
#include "platform/PushButton.h"
#include "platform/RadioButton.h"
#include "platform/StaticText.h"

// One control of a dialog as its design gives it, in creation order.
struct ControlDesign
{
    const char* name;
    int left, top, width, height;
    const char* text; // caption or text; nullptr for a control without one
    bool bold = false;
    bool isDefault = false;
    bool isCancel = false;
    // Defaults to "window", the dialog itself, for controls drawn directly on it.
    const char* parent = "window"; // the control it is drawn inside
};

inline void ExpectControls(const Platform::Window* window, std::initializer_list<ControlDesign> designs)
{
    // Checked first so the paired walk below never goes past the end of CreationOrder; on a
    // mismatch the function returns before it checks any control.
    ASSERT_EQ(window->CreationOrder().size(), designs.size());
    auto made = window->CreationOrder().begin();
    for (const ControlDesign& d : designs) {
        QObject* object = *made++;
        SCOPED_TRACE(d.name);
        EXPECT_EQ(object->objectName(), QString::fromLatin1(d.name));
        auto* control = dynamic_cast<Platform::Control*>(object);
        // An ASSERT here ends the whole function, so a non-Control object stops the checks of
        // every later design too.
        ASSERT_NE(control, nullptr);
        EXPECT_EQ(control->Left(), d.left);
        EXPECT_EQ(control->Top(), d.top);
        EXPECT_EQ(control->Width(), d.width);
        EXPECT_EQ(control->Height(), d.height);
        EXPECT_EQ(control->Bold(), d.bold);
        // Stays empty for any class not listed below, so such a control only matches a design
        // whose text is nullptr or "".
        QString text;
        if (auto* label = qobject_cast<Platform::StaticText*>(object))
            text = label->Text();
        else if (auto* field = qobject_cast<Platform::EditField*>(object))
            text = field->Text();
        else if (auto* button = qobject_cast<Platform::PushButton*>(object))
            text = button->Caption();
        else if (auto* radio = qobject_cast<Platform::RadioButton*>(object))
            text = radio->Caption();
        else if (auto* group = qobject_cast<Platform::GroupBox*>(object))
            text = group->Caption();
        EXPECT_EQ(text, d.text == nullptr ? QString() : QString::fromUtf8(d.text));
        auto* button = qobject_cast<Platform::PushButton*>(object);
        // A control that is not a push button must have both flags false in its design.
        EXPECT_EQ(button != nullptr && button->Default(), d.isDefault);
        EXPECT_EQ(button != nullptr && button->Cancel(), d.isCancel);
        EXPECT_EQ(control->ParentName(), QString::fromLatin1(d.parent));
    }
}
