#pragma once

#include <QString>

class QKeyEvent;

namespace Platform {

// The key as the program's key handlers receive it: one character, with the classic control
// codes for keys that type nothing (Return 13, Enter 3, Tab 9, Backspace 8, Escape 27, Delete 127,
// the arrows 28 to 31, Home 1, End 4, Page Up 11, Page Down 12). Empty for keys the handlers never
// see: combinations with Ctrl, Alt or Meta (the menu shortcuts) and keys that are neither.
QString KeyText(const QKeyEvent* event);

// True while a control's key handler runs for Shift+Tab. The handler is given Tab for both
// directions; one that moves the focus along the window's own order goes the way the user asked.
bool KeyGoesBackward();

// Whether the key is a chord held with Alt or Meta that would type its character. Such a chord
// belongs to the menus (Alt and a menu's underlined letter) and the desktop: Qt's text editors and
// lists would still take its character, so one application-wide filter refuses it wherever the
// keyboard is, with a beep, once no menu has claimed it. AltGr still types: X11 reports it apart
// from Alt, and Windows as Ctrl+Alt, which is never refused. On macOS the Option key, Qt's Alt,
// types characters and there are no menu letters, so only Meta is refused there.
bool ChordTypesNothing(const QKeyEvent* event);

// Marks the key event handed to a control's key handler, for as long as it lives.
class KeyInHand
{
public:
    explicit KeyInHand(const QKeyEvent* event);
    ~KeyInHand();
    KeyInHand(const KeyInHand&) = delete;
    KeyInHand& operator=(const KeyInHand&) = delete;

private:
    const QKeyEvent* before_;
};

} // namespace Platform
