#pragma once

class QWidget;

// Shows a top-level widget, makes it the active window and waits until Qt says it is: Qt sends
// focus events only to the active window. Returns false when the window never became active.
bool ShowActive(QWidget* window);
