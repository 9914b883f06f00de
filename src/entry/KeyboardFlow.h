#pragma once

// The keyboard's way through distance, time and pace. Tab (and Shift+Tab, which the fields take as
// Tab) leaves the field first, checking and completing it, and only then picks the next field from
// what the form holds: so the move passes over the value that leaving has just computed, and
// nothing typed next lands in it. A click is never redirected: the field clicked into keeps the
// focus.
//
// What the form knows of the three beyond their texts is one record, Globals::formValues; these
// routines are the only ones that change it, so the completion and the focus read one truth.

class KOVX;
class QString;

namespace Platform {
class EditField;
}

namespace KeyboardFlow {

// The form computed `text` for `field` (the distance, time or pace field) and writes it there: it
// is the derived value from now on, and the one computed before it, if another, is a given one.
// A value the field already shows changes nothing: a value typed there stays typed, and the one
// computed before stays the derived one, as nothing the user sees has changed.
void Computed(const KOVX& w, Platform::EditField* field, const QString& text);
// The field is being left: a computed value typed over there is a given one from now on.
void Leaving(const KOVX& w, const Platform::EditField* field);
// True when the field shows the value that the form computed last from the other two and the user
// has not typed over since.
bool ShowsComputed(const KOVX& w, const Platform::EditField* field);
// The form was emptied or filled from an entry: the pace is the value to derive, and every value
// the form shows counts as typed.
void ForgetComputed();

// Gives `field` the keyboard with the caret after its last character and nothing selected: wherever
// the form hands the keyboard to a field it has written or the user has typed in, the next keys go
// on after its text.
void MoveTo(Platform::EditField* field);

// The focus reached the distance, time or pace field.
void Arrived(const KOVX& w, const Platform::EditField* field);
// True when the field's text changed since the focus reached it: the user typed there.
bool Retyped(const KOVX& w, const Platform::EditField* field);

// While one lives, the key handler that has left `field` itself moves the focus out of it.
class LeavingByKey
{
public:
    LeavingByKey(const KOVX& w, const Platform::EditField* field);
    ~LeavingByKey();
    LeavingByKey(const LeavingByKey&) = delete;
    LeavingByKey& operator=(const LeavingByKey&) = delete;

private:
    int before_;
};
// True while a key handler moves the focus out of `field` after leaving it itself: the field's
// own leave handler then has nothing more to do.
bool LeftByKey(const KOVX& w, const Platform::EditField* field);

} // namespace KeyboardFlow
