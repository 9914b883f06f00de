#pragma once

// The preferences file, "The Strivelog™ Prefs.txt" in the user's preferences folder: everything the
// application keeps between runs that does not travel with a log (the main window's bounds, the
// Totals and Graph choices, the Calendar's week count, the sport colours, the calorie settings, the
// folders and the default log, the operating-system version last seen).
//
// It is plain UTF-8 text of CR-ended lines in five sections, "[General]", "[Colors]", "[Calories]",
// "[Folders]" and "[Other]", each a list of key "=" value lines. It is written whole at a normal quit
// and read whole at start. The reader finds every value by searching, letter case ignored, for the
// first line after its section's header that starts with its key; whatever it cannot find or read
// keeps the value it had, so a damaged or hand-edited file ends in the defaults for exactly what it
// lacks.
//
// QtCore only: the window side gathers the values from the window and puts them back (AppPrefs).

#include "model/Globals.h"

#include <QByteArray>
#include <QString>
#include <QStringView>
#include <array>

// The main window's place and size, in pixels.
struct WindowBounds
{
    int left = 0;
    int top = 0;
    int width = 640;
    int height = 480;
    friend bool operator==(const WindowBounds&, const WindowBounds&) = default;
};

// Every value the file holds.
struct PrefsValues
{
    // [General]
    WindowBounds position;
    int totalsPeriod = 0; // tab of the Totals period selector: 0 weekly, 1 monthly, 2 yearly
    int displayWeeks = 1; // the Calendar's week count, 1 or 4
    int graphPeriods = 0; // row of the Graph's number-of-periods popup, 0 to 3
    int graphType = 0;    // row of the Graph's type popup
    int graphSport = 0;   // row of the Graph's sport popup
    // [Colors]
    std::array<Rgb, Globals::kMaxSports + 1> colors{};
    // [Calories]
    QString weightKeyword;
    QString fixedWeight;
    QString weightUnits;
    std::array<QString, Globals::kCalorieSlots> calories;
    // [Folders]
    QString defaultLog;
    QString logFolder;
    QString pictureFolder;
    QString palmFolder;
    // [Other]
    float osVersion = 0.0f;

    friend bool operator==(const PrefsValues&, const PrefsValues&) = default;
};

struct PrefsFile
{
    static inline const QString kFileName = QStringLiteral("The Strivelog™ Prefs.txt");

    // No preferences file this program writes comes near this size (it is a few kilobytes); a bigger
    // file is not read at all.
    static constexpr qint64 kMaxFileBytes = qint64(1) << 20;

    // The largest rows the two graph popups can have: five fixed types and one per keyword; "All
    // Sports" and one per sport.
    static constexpr int kMaxGraphTypeRow = 4 + Globals::kMaxKeywords;
    static constexpr int kMaxGraphSportRow = Globals::kMaxSports;

    // Reads the text of a preferences file into `values`, replacing each value the text holds and
    // can be read; every other value is left as it was. Lines may end in CR (as written), LF or CRLF.
    static void Parse(QStringView text, PrefsValues& values);

    // The exact bytes of the file: 53 lines, each ended by a CR, UTF-8.
    static QByteArray Serialize(const PrefsValues& values);

    // Decodes the bytes of a file: UTF-8, or line by line for an old file that is not (a line that is
    // valid UTF-8 as UTF-8, another as Latin-1), so that no byte sequence can stop the reading.
    static QString Decode(const QByteArray& bytes);

    enum class ReadStatus {
        Read,    // the file was read into the values
        Missing, // there is no such file; the values are untouched
        Refused, // the file exists but could not be read or is no preferences file; values untouched
    };
    // Reads the file at `path` into `values`. `message` says why a file was refused.
    static ReadStatus Read(const QString& path, PrefsValues& values, QString& message);

    // Writes the file at `path` atomically: the old file stays whole until the new one is complete.
    // False with `message` saying why when it could not be written.
    static bool Write(const QString& path, const PrefsValues& values, QString& message);

    // The shortest decimal text that reads back as the same single-precision number ("10.3", "0").
    static QString NumberText(float number);

    // Paths the file names are used to read, rename and append files, so only these are taken: an
    // absolute path of an existing folder (given back ending with "/"), an absolute path of an
    // existing, readable file. Anything else gives "".
    static QString UsableFolder(const QString& path);
    static QString UsableLogFile(const QString& path);
};
