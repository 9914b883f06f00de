#pragma once

// Leaving the distance, time or pace field: the field is checked, then the third value is
// completed from the other two. The fields' focus-loss handlers and the Tab key run the same
// course, the key before it picks the next field.

class KOVX;

namespace EntryCompletion {

// What leaving the distance, time or pace field did.
enum class Left {
    Refused,  // the field failed its check; the focus is back in it
    Kept,     // nothing to compute
    Pace,     // the pace was computed
    Time,     // the time was computed
    Distance, // the distance was computed
};

Left LeaveDistance(KOVX& w);
Left LeaveTime(KOVX& w);
Left LeavePace(KOVX& w);

} // namespace EntryCompletion
