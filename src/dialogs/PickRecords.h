#pragma once

// The records the two small naming dialogs add to the log: a keyword (type, abbreviation, label)
// and a memorized workout packed from the entry form under a name. Both tables have 32 places;
// the checks below run at the moment of adding, whatever the dialog saw when it opened.

#include <QString>
#include <optional>

namespace PickRecords {

// The text with every TAB and line break (CR, LF, line and paragraph separators) turned into a
// blank: what the user types into a name can never split a record of the log file.
QString OneLine(const QString& text);

// ---- Keywords ----
// Why a new keyword cannot be added, as the message the user reads; nothing when it can. The label
// is compared as it will be stored (see OneLine). In this order: the table is full; the abbreviation
// is empty; the label is empty; the abbreviation holds a blank or "=" (it is written into comments
// as the abbreviation, "=" and a value); an existing keyword has the abbreviation, letter case
// ignored; an existing keyword has the label, letter case ignored.
std::optional<QString> KeywordRefusal(const QString& abbreviation, const QString& label);
// The KeywordRecord: the type digit ("1" averaged, "2" summed, "3" non-numeric), the abbreviation
// and the label, joined by TABs.
QString KeywordRecord(const QString& type, const QString& abbreviation, const QString& label);
// Appends the keyword when KeywordRefusal has nothing against it and marks the log modified;
// otherwise changes nothing and returns the refusal.
std::optional<QString> AddKeyword(const QString& type, const QString& abbreviation, const QString& label);

// ---- Memorized workouts ----
// What the entry form holds at the moment the workout is memorized.
struct WorkoutForm
{
    QString category;  // the category letter of the form: "T", "I", "R" or ""
    int sportRow = 0;  // the row chosen in the sport box; 0 (its empty row) or none gives a blank letter
    QString distance;  // as the field shows it, a leading "~" included
    QString unitsWord; // the units box's text
    QString time;
    QString pace;
    QString route;
    QString comment;
};
// The RouteRecord: the name, the category and sport letter, the distance directly followed by the
// code of the units word (nothing for "units/none", an empty box or an unknown word), the time, the
// pace, the route and the comment, joined by TABs, each as the form holds it but for TABs and line
// breaks, which become blanks.
QString PackWorkout(const QString& name, const WorkoutForm& form);
// Why a workout cannot be memorized: the table is full, or the name is empty; nothing when it can.
std::optional<QString> WorkoutRefusal(const QString& name);
// Appends the packed workout when WorkoutRefusal has nothing against it and marks the log modified;
// otherwise changes nothing and returns the refusal.
std::optional<QString> AddWorkout(const QString& name, const WorkoutForm& form);

} // namespace PickRecords
