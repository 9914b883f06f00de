#pragma once

// Whether a key is held down at this moment, for the clicks that act differently while a key is
// held (a pick-list row clicked with Delete held is deleted). Qt reports only presses and
// releases, so one application-wide filter keeps the set of keys held since the application
// started; leaving the application forgets them, as their releases go elsewhere.

class QWidget;

namespace Platform {

// `qtKey` is a Qt::Key.
bool KeyIsDown(int qtKey);
// The Delete key of such clicks: Backspace (the key many keyboards label Delete) or the forward Delete.
bool DeleteKeyIsDown();

// While `popup` is shown, the Delete keys pressed or released in its window are its own: they are
// held for DeleteKeyIsDown as always, and reach no control, so that holding one for a click on the
// popup edits nothing in the field being typed in. Naming the same popup again changes nothing.
void HoldDeleteKeysFor(QWidget* popup);

} // namespace Platform
