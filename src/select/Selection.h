#pragma once

// The selection engine: the criteria of the "Select" tab read once into plain values, each entry
// tested against them from the values the entry list keeps for it (day, sport row, minutes, miles),
// and the selection flags set by one of the five commands. Everything here works on Globals alone;
// the main window gathers the form's texts and rows, and refills its lists afterwards.

#include <QString>
#include <QStringView>
#include <cstdint>
#include <optional>

namespace Selection {

// The five commands, as the engine's mode.
inline constexpr int kSelect = 0;  // the selection becomes the entries that pass
inline constexpr int kMore = 1;    // entries that pass are added
inline constexpr int kFewer = 2;   // entries that fail are dropped
inline constexpr int kAll = 3;     // every entry, no criterion read
inline constexpr int kReverse = 4; // every flag turned over, no criterion read

// What the criteria form shows: each popup's row (0, the empty row, is no criterion) and each
// field's text.
struct Form
{
    QString date1;
    QString date2;
    int sportRow = 0; // 1 "None" (sport row 0), k + 1 sport row k
    int categoryRow = 0;
    int distanceRow = 0; // "Approximately Equal To", "Equals", "Greater Than", "Less Than", "From"
    QString distance1;
    QString distance2;
    int timeRow = 0; // the same five rows
    QString time1;
    QString time2;
    int paceRow = 0; // "Approximately Equal To", "Faster Than", "Slower Than", "From"
    QString pace1;
    QString pace2;
    int routeRow = 0; // "Contains", "Equals", "Does not contain", "Starts with"
    QString route;
    int commentRow = 0; // the same four rows
    QString comment;
};

enum class NumberTest : uint8_t { None, About, Equals, Greater, Less, From };
enum class PaceTest : uint8_t { None, About, Faster, Slower, From };
enum class TextTest : uint8_t { None, Contains, Equals, NotContains, StartsWith };

// The criteria of one run, read from the form once. A test left at None checks nothing.
struct Criteria
{
    // The dates, as day numbers in the log's date order.
    std::optional<int64_t> fromDay;
    std::optional<int64_t> toDay;

    // The sport's letter, and the chosen real sport's units (empty without one).
    QString sportLetter;
    QString distanceUnit;
    QString paceUnit;
    // For a sport without distance, "Equals" compares the entry's distance text with this one.
    QString distanceText;
    QString routeText;
    QString commentText;

    float d1 = 0;
    float d2 = 0;
    float t1 = 0;
    float t2 = 0;
    float p1 = 0;
    float p2 = 0;

    int dateFormat = 1;
    // The sport row the entries must have (-1: any), and the first row of the table with its letter,
    // which is what the entry list's cached sport row of such an entry says.
    int sportRow = -1;
    int sportFirstRow = -1;

    QChar category; // null: any category

    NumberTest distance = NumberTest::None;
    NumberTest time = NumberTest::None;
    PaceTest pace = PaceTest::None;
    TextTest route = TextTest::None;
    TextTest comment = TextTest::None;
    // A date field holds a date that cannot be read: no entry passes until it is put right.
    bool dateRefused = false;
    bool distanceAsText = false;
    bool paceIsSpeed = false;      // "mph" and "kph": a number, higher is faster
    bool commentIsKeyword = false; // the comment text ends in "=": found only where it starts a word
};

// Reads the form's criteria, with the sports table and date order of Globals.
Criteria Read(const Form& form);

// Whether entry i of Globals::entry passes every active criterion.
bool Passes(const Criteria& criteria, qsizetype i);

// Sets Globals::selected by the mode (criteria are used by modes 0 to 2 only) and recounts
// Globals::numSelected. The entry lists are not refilled here.
void Apply(const Criteria& criteria, int mode);

// Apply with the criteria read from the form, for the modes that read them.
void Run(const Form& form, int mode);

// A date typed into the form, checked and normalised like the entry form's date, and also refused
// when its month or day does not exist: 2 with `normalised` set for an accepted date, otherwise
// 0 no "/", 3 too many "/", 4 misplaced parts, 5 no such day.
int CheckDate(const QString& text, QString& normalised);
// What the form says about a refused date (without the leading "Error: ").
QString DateError(int status);

// A route or comment test. With `wordStart` an occurrence counts only where it starts a word (at the
// start or after a character that is neither a letter nor a digit), so that a keyword such as "r="
// is not found inside "hr=152".
bool TextPasses(TextTest test, QStringView field, QStringView criterion, bool wordStart);

} // namespace Selection
