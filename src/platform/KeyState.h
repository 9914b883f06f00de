#pragma once

// Whether a key is held down at this moment, for the clicks that act differently while a key is
// held (a pick-list row clicked with Delete held is deleted). Qt reports only presses and
// releases, so one application-wide filter keeps the set of keys held since the application
// started; leaving the application forgets them, as their releases go elsewhere.

namespace Platform {

// `qtKey` is a Qt::Key.
bool KeyIsDown(int qtKey);
// The Delete key of such clicks: Backspace (the key many keyboards label Delete) or the forward Delete.
bool DeleteKeyIsDown();

} // namespace Platform
