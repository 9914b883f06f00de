// The entry form's record of its distance, time and pace (Globals::formValues), kept by the
// completion and read by the keyboard's way through the form.

#include "entry/KeyboardFlow.h"
#include "mainwindow/KOVX.h"
#include "model/Globals.h"
#include "platform/EditField.h"

#include <utility>

namespace {

// The field's number as the form counts it (2 distance, 3 time, 4 pace); 0 for any other.
int Number(const KOVX& w, const Platform::EditField* field)
{
    // A null field counts as none of the three, so every caller's check on the number 0 also
    // covers it.
    if (field == nullptr)
        return 0;
    if (field == w.DistanceField)
        return 2;
    if (field == w.TimeFIeld)
        return 3;
    if (field == w.PaceField)
        return 4;
    return 0;
}

} // namespace

void KeyboardFlow::Computed(const KOVX& w, Platform::EditField* field, const QString& text)
{
    if (field->Text() == text)
        return;
    field->SetText(text);
    Globals::formValues.computedField = Number(w, field);
    Globals::formValues.computedText = text;
}

void KeyboardFlow::Leaving(const KOVX& w, const Platform::EditField* field)
{
    Globals::FormValues& values = Globals::formValues;
    // Only the text is cleared and computedField keeps its number, but with an empty text
    // ShowsComputed is false for every field until the next Computed. Example: a pace computed as
    // "8:00" and typed over as "7:30" before leaving now counts as typed.
    if (values.computedField == Number(w, field) && field->Text() != values.computedText)
        values.computedText.clear();
}

bool KeyboardFlow::ShowsComputed(const KOVX& w, const Platform::EditField* field)
{
    const Globals::FormValues& values = Globals::formValues;
    const int number = Number(w, field);
    // Requiring a nonzero number keeps a field outside the three from ever matching, even when
    // computedField is 0 after Computed wrote into such a field.
    return number != 0 && values.computedField == number && !values.computedText.isEmpty() &&
           field->Text() == values.computedText;
}

void KeyboardFlow::ForgetComputed()
{
    // 4 is the pace field's number, so the pace is the value to derive next; the empty text makes
    // ShowsComputed false everywhere.
    Globals::formValues.computedField = 4;
    Globals::formValues.computedText.clear();
}

void KeyboardFlow::MoveTo(Platform::EditField* field)
{
    field->SetFocus();
    field->SetSelStart(int(field->Text().size()));
    field->SetSelLength(0);
}

void KeyboardFlow::Arrived(const KOVX& w, const Platform::EditField* field)
{
    Globals::formValues.arrivedIn = Number(w, field);
    Globals::formValues.arrivedText = field->Text();
}

bool KeyboardFlow::Retyped(const KOVX& w, const Platform::EditField* field)
{
    const int number = Number(w, field);
    return number != 0 && number == Globals::formValues.arrivedIn && field->Text() != Globals::formValues.arrivedText;
}

// The previous marker is kept and put back by the destructor, so when nested leavings end, the
// outer one's field number is restored rather than a stale one left behind.
KeyboardFlow::LeavingByKey::LeavingByKey(const KOVX& w, const Platform::EditField* field)
    : before_(std::exchange(Globals::formValues.leftByKey, Number(w, field)))
{
}

KeyboardFlow::LeavingByKey::~LeavingByKey()
{
    Globals::formValues.leftByKey = before_;
}

bool KeyboardFlow::LeftByKey(const KOVX& w, const Platform::EditField* field)
{
    const int number = Number(w, field);
    return number != 0 && number == Globals::formValues.leftByKey;
}
