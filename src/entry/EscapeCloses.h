#pragma once

// A list that opens over the window (a pick list, an item menu) is closed by Escape, and only
// closed: the key does not reach the window's Clear button while the list is open.

#include <functional>

class QWidget;

namespace EscapeCloses {

// From now on, an Escape typed anywhere in `popup`'s window while `popup` is visible runs `close`
// and goes no further. Watching the same popup again replaces its `close`.
void Watch(QWidget* popup, std::function<void()> close);

} // namespace EscapeCloses
