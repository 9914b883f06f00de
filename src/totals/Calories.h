#pragma once

// The calorie model: the calories of one entry from its sport's coefficient (per hour or per mile,
// per pound of body weight), its time or distance, and the body weight, which is either the fixed
// weight of the calorie settings or the weight the user records in comments with the weight
// keyword ("Wt=152"). Everything is read from Globals; the main window offers it as
// KOVX::GetCalories and KOVX::GetWeight.
//
// A caller that asks for many entries starts a pass first (StartPass), as the log list's calorie
// column and the calories graph do.

#include <QString>

namespace Calories {

// A weight in the calorie settings' unit, in pounds: "kg" and "stone" (letter case ignored) are
// converted, any other unit counts as pounds.
float InPounds(float weight, const QString& units);

// The body weight in force at entry i: the weight recorded by the latest weighed entry at or before
// it, or, for the entries before the first weighed entry, the first weight the log records. Sets
// Globals::lastWeight to that weight (as written, in the weight unit) and Globals::lastWeightIndex
// to the weighed entry; leaves both as they are when the log records no weight. An entry is weighed
// when its comment holds the weight keyword and "=" followed by a number above 0; a keyword with no
// number or 0 records nothing.
//
// Which entries are weighed is found once for the log as it stands and the keyword, and kept until
// either changes, so asking for any entry costs a binary search. A pass starts with this call, so
// it is also where the entries' cached sport rows are checked against the sports table.
void GetWeight(int entryIndex);

// Starts a calorie pass: Globals::lastWeight 150, Globals::lastWeightIndex -1, then GetWeight of
// the last entry.
void StartPass();

// The calories of entry i, 0 when none can be worked out (no sport or an unknown one, coefficient
// "0", no weight, no time for a per-hour sport, no distance or a sport without distance for a
// per-mile one). With a fixed weight it sets Globals::lastWeight to it; otherwise it looks the
// weight up as GetWeight does.
float GetCalories(int entryIndex);

// ---- The calorie table, as the calorie settings dialog changes it ----

// Whether a typed text is one plain number and nothing else: blanks around it, an optional "+",
// digits with at most one "." among them and an optional exponent, finite in single precision. A
// sign "-" is read too, so that the caller can tell a negative number from a text that is none.
// The number read is left in `value`.
bool ReadTypedNumber(const QString& typed, double& value);

// The coefficient text a sport row holds for a typed number: the number at the start of the text
// (0 when there is none) written back as a plain number, then "/mi" or "/hr". So "0.6530" and
// "0.653" give the same coefficient, and the model reads back the number that was typed.
QString CoefficientText(const QString& typed, bool perMile);

// The slot of Globals::calories that keeps a sport's coefficient: the first slot 1 to 16 that
// already names the sport (letter case ignored), the one the sports' coefficients are read back
// from; else the first free slot (a lone TAB) 1 to 16; -1 when every slot names another sport.
// Slot 0 is never read back, so it never keeps a coefficient.
int SlotFor(const QString& sportName);

// Gives sport row `sportRow` the coefficient and keeps it in the calorie table under the sport's
// name. Returns false, changing nothing, when the table has no slot for the sport.
bool StoreCoefficient(int sportRow, const QString& coefficient);

} // namespace Calories
