#pragma once

// Everything the running application knows: the log in memory, the current selection, the
// application preferences, the state of the views and the run state. Every part of the program
// reads and writes these variables directly and then refreshes the view that must show the change.
// Counts live in their own integers and are never taken from a table's size.

#include "model/Date.h"
#include "model/EntryList.h"

#include <QFileInfo>
#include <QList>
#include <QString>
#include <array>
#include <memory>
#include <optional>

// Widget-side objects that the shared state refers to; defined by the user interface (Picture in
// journal/Picture.h).
struct Picture;
struct PrinterSetup;

// A colour of three 8-bit channels.
struct Rgb
{
    int red = 0;
    int green = 0;
    int blue = 0;
    friend bool operator==(const Rgb&, const Rgb&) = default;
};

namespace Globals {

// Table sizes: user sports are rows 1..16 (row 0 is the built-in "None"), memorized workouts and
// keywords 32 slots each, 17 calorie slots, totals rows 0..17.
inline constexpr int kMaxSports = 16;
inline constexpr int kMaxRoutes = 32;
inline constexpr int kMaxKeywords = 32;
inline constexpr int kCalorieSlots = 17;
inline constexpr int kTotalsRows = 18;

// SportRow columns
inline constexpr int kSportName = 0;
inline constexpr int kSportAbbreviation = 1;
inline constexpr int kSportDistanceUnits = 2;
inline constexpr int kSportPaceUnits = 3;
inline constexpr int kSportCalorieCoefficient = 4;

// LogPreferences elements
inline constexpr int kAutoSave = 0;
inline constexpr int kBackupCopy = 1;
inline constexpr int kDistConvert = 2;
inline constexpr int kDateFormat = 3;
inline constexpr int kStartWeek = 4;

// TotalsColumn
inline constexpr int kPeriod = 0;
inline constexpr int kPeriodPace = 1;
inline constexpr int kGrandTotal = 2;
inline constexpr int kGrandPace = 3;

using SportTable = std::array<std::array<QString, 5>, kMaxSports + 1>;
template <typename T> using TotalsTable = std::array<std::array<T, 4>, kTotalsRows>;

// The log in memory
inline EntryList entry;
inline int numEntries = 0;
inline QList<bool> selected;
inline int numSelected = 0;
inline int selectedEntry = -1;
inline bool modifiedLog = false;
inline QFileInfo openFileInfo{QStringLiteral("-")};

// Sports, memorized workouts, keywords and log preferences (stored in the log file)
inline SportTable sport;
inline int numSports = 0;
inline std::array<QString, kMaxRoutes + 1> route;
inline int numRoutes = 0;
inline std::array<QString, kMaxKeywords + 1> keyword;
inline int numKeywords = 0;
inline std::array<int, 7> prefs{};

// Application preferences (stored in the preferences file)
inline std::array<Rgb, kMaxSports + 1> sportColor;
inline std::array<QString, kCalorieSlots> calories;
inline QString weightKeyword;
inline QString fixedWeight;
inline QString weightUnits;
inline QString pictureFolder;
inline QString logFolder;
inline QString palmFolder;
inline QString defaultLog;
inline float osVersion = 0.0f;
inline int numDisplayWeeks = 1;
inline int graphTypePreference = 0;
inline int graphSportPreference = 0;

// Entry lists, entry form and selection form
inline bool highlightSelected = false;
inline bool showCals = false;
inline QList<int> logIndex;
inline QList<int> recentEntriesIndex;
inline int firstRecentEntry = 0;
inline int firstWeek = 0;
inline int previousWeek = 0;
inline int focusField = 0;
// The entry form's one record of its distance (2), time (3) and pace (4), which the completion of
// the third value and the keyboard's way through the form both read.
struct FormValues
{
    // Which of the three the form derives from the other two, and the text it wrote there while
    // the field still shows it. Only one value is computed at a time: computing another makes the
    // one before a given value. The text is empty once the value was typed over, and after the
    // form was emptied or filled from an entry, whose values all count as typed.
    int computedField = 0;
    QString computedText;
    // The field among the three that the focus reached last, with its text then, to tell a value
    // retyped there from one the user only passed through.
    int arrivedIn = 0;
    QString arrivedText;
    // The field that a key handler has left itself and is moving the focus out of.
    int leftByKey = 0;
};
inline FormValues formValues;
// The derived field under the name the form's rules use: the record's own, never a copy of it.
inline int& computedField = formValues.computedField;
// The entry the form was loaded from for "Modify", by its index then and its record (-1 and
// empty: none).
inline int formEntry = -1;
inline QString formEntryText;
inline int selectedSport = 0;
inline int selectFocusField = 0;
inline QString lastErrorMessage;
inline bool skipDateFormatCheck = true;
inline QString decimalChar = QStringLiteral(".");

// Run state
inline bool openDoc = false;
inline bool printing = false;
inline std::shared_ptr<PrinterSetup> pageSetup;
inline std::shared_ptr<Picture> displayedPicture;
inline std::shared_ptr<Picture> viewBuffer;
inline bool noWeekCanvasPaint = false;
inline bool noGraphCanvasPaint = false;

// Week model and view dates
inline std::optional<Date> startdate;
inline std::optional<Date> adjustedStartDate;
inline std::optional<Date> firstDisplayedWeek;
// Both start as the current date and time, here and in Reset.
inline Date graphDate;
inline Date maximumGraphDate;

// Totals and the calorie pass
inline TotalsTable<int> numberTotal{};
inline TotalsTable<float> hoursTotal{};
inline TotalsTable<float> distanceTotal{};
inline float lastWeight = 0.0f;
inline int lastWeightIndex = 0;

// Gives every variable its initial value: the state right after start with no preferences file and
// no default log (no entries, no sports but row 0 "None", month-first dates, the default sport
// colours and calorie table). Widget-side objects (page setup, pictures) are released.
void Reset();

// The built-in sport row 0.
void SetSportRowZero();

// The last user sport row that may be read: numSports, kept inside the sports table whatever a
// damaged count says.
inline int LastSportRow()
{
    return numSports < 0 ? 0 : (numSports > kMaxSports ? kMaxSports : numSports);
}

} // namespace Globals
