#pragma once

// The keyboard's way through distance, time and pace. Tab (and Shift+Tab, which the fields take as
// Tab) leaves the field first, checking and completing it, and only then picks the next field from
// what the form holds: so the move passes over the value that leaving has just computed, and
// nothing typed next lands in it. A click is never redirected: the field clicked into keeps the
// focus.

class KOVX;

namespace Platform {
class EditField;
}

namespace KeyboardFlow {

// What leaving the distance, time or pace field did.
enum class Left {
    Refused,  // the field failed its check; the focus is back in it
    Kept,     // nothing to compute
    Pace,     // the pace was computed
    Time,     // the time was computed
    Distance, // the distance was computed
};

// The leave handling of the three fields: check the field, then complete the third value.
Left LeaveDistance(KOVX& w);
Left LeaveTime(KOVX& w);
Left LeavePace(KOVX& w);

// True while a key handler moves the focus out of `field` after leaving it itself: the field's
// own leave handler then has nothing more to do.
bool LeftByKey(const Platform::EditField* field);

// True when the field shows a value that the form computed from the other two and the user has
// not typed over since.
bool ShowsComputed(const KOVX& w, const Platform::EditField* field);
// The form was emptied or filled from an entry: no value in it was computed.
void ForgetComputed();

} // namespace KeyboardFlow
