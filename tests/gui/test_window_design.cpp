// Every control of the main window as the design gives it: creation number, name, class, tab,
// parent, place and size in window coordinates, text or rows, and the design values that differ
// from its class's defaults. The defaults themselves are checked for every control that does
// not name a different value.

#include "mainwindow/KOVX.h"
#include "mainwindow/MenuBar1.h"

#include <QMenuBar>
#include <QMetaObject>
#include <gtest/gtest.h>

namespace {

// Marks a row that sits on no tab page. A widget row with this value must be a direct child of the
// window's central widget, while a timer row skips the widget checks altogether.
constexpr int kNone = -1;

// One row per created object. The test walks the table in order, looks each row up by its creation
// number and checks it against the live object.
struct Design
{
    // 1-based position in the window's creation order. Row n is read from `order[n - 1]`, so the
    // numbers must match the real creation sequence.
    int number;
    // Must equal the object's `objectName()` exactly. A mismatch stops the whole test, since every
    // later check would be against the wrong object.
    const char* name;
    // Class name without the `Platform::` prefix, compared with the meta-object class name after
    // that prefix is stripped.
    const char* cls;
    // Any other value is passed to `TabPanel->Page()`, and the widget only has to lie somewhere
    // beneath that page, not directly on it.
    int tab; // 0 "Data Entry" .. 6 "Select"; kNone for the tab panel and the timers
    // Compared with the control's `ParentName()`. The timers give an empty string, but they never
    // reach this check because they are not widgets.
    const char* parent;
    // Window coordinates, checked twice: once against the control's own
    // `Left`/`Top`/`Width`/`Height`, and once against where the widget actually lands inside the
    // central widget.
    int left, top, width, height;
    // A leading '|' means an empty first row. "|miles|km" is three rows, the first of them "".
    const char* text;  // caption, text, or rows joined by '|'; nullptr when the class has none
    // Parsed by `Values` into key/value pairs. Every key must be read by some check, or the test
    // reports it as unread.
    const char* other; // design values beyond the class defaults, ';' between them
};

// clang-format off
const Design kDesign[] = {
    {1, "TabPanel", "TabPanel", kNone, "window", 0, 0, 640, 480, "Data Entry|Log|Journal|Calendar|Totals|Graph|Select", "value=0;lockleft;locktop"},
    {2, "LogBackground", "RoundRectangle", 1, "TabPanel", 0, 28, 640, 452, nullptr, "fill=173,255,255"},
    {3, "LogListBox", "Listbox", 1, "TabPanel", 9, 55, 622, 397, "", "columns=7;widths=10%,6%,10%,10%,10%,27%,27%;font=Courier;gridv=3;vscroll=1;autohide=1;autodeact=0;right=2,3,4"},
    {4, "StaticText1", "StaticText", 0, "TabPanel", 13, 47, 40, 20, "Date:", "bold"},
    {5, "DateField", "EditField", 0, "TabPanel", 59, 46, 80, 22, "", "limit=11;autodeact=0"},
    {6, "StaticText2", "StaticText", 0, "TabPanel", 172, 47, 44, 20, "Sport:", "bold"},
    {7, "SportField", "ComboBox", 0, "window", 220, 48, 197, 20, "", "autodeact=0"},
    {8, "SaveButton", "PushButton", 0, "TabPanel", 266, 279, 80, 20, "Enter", "default;help=Save the current entry"},
    {9, "ClearButton", "PushButton", 0, "TabPanel", 545, 279, 80, 20, "Clear", "cancel;help=Clear all data entry fields"},
    {10, "StaticText3", "StaticText", 0, "TabPanel", 431, 47, 68, 20, "Category:", "bold"},
    {11, "CategoryField", "ComboBox", 0, "window", 502, 46, 117, 20, "Training|Intervals|Race", "index=0;autodeact=0"},
    {12, "StaticText4", "StaticText", 0, "TabPanel", 13, 78, 68, 20, "Distance:", "bold"},
    {13, "DistanceField", "EditField", 0, "TabPanel", 87, 77, 80, 22, "", "limit=10;autodeact=0"},
    {14, "DistanceUnitsField", "ComboBox", 0, "window", 173, 77, 99, 20, "|miles|km|yards|meters|feet|units/none", "index=0;autodeact=0"},
    {15, "StaticText5", "StaticText", 0, "TabPanel", 291, 78, 44, 20, "Time:", "bold"},
    {16, "TimeFIeld", "EditField", 0, "TabPanel", 343, 78, 88, 22, "", "limit=10;autodeact=0"},
    {17, "StaticText6", "StaticText", 0, "TabPanel", 446, 78, 40, 20, "Pace:", "bold"},
    {18, "PaceField", "EditField", 0, "TabPanel", 490, 77, 80, 22, "", "limit=8;autodeact=0"},
    {19, "PaceUnitsField", "EditField", 0, "TabPanel", 582, 80, 37, 20, "", "readonly;noborder;back=244,244,244;bold;alignment=3;limit=3;locktop;autodeact=0"},
    {20, "StaticText7", "StaticText", 0, "TabPanel", 13, 106, 49, 20, "Route/", "bold"},
    {21, "StaticText8", "StaticText", 0, "TabPanel", 27, 123, 66, 20, "Workout:", "bold"},
    {22, "RouteField", "EditField", 0, "TabPanel", 95, 111, 530, 72, "", "multiline;scrollbar;limit=2048;locktop;autodeact=0"},
    {23, "StaticText9", "StaticText", 0, "TabPanel", 13, 188, 68, 20, "Comment:", "bold"},
    {24, "RecentEntriesBackground", "Rectangle", 0, "TabPanel", 0, 315, 640, 165, nullptr, "fill=246,255,150"},
    {25, "CommentField", "EditField", 0, "TabPanel", 95, 194, 530, 72, "", "multiline;scrollbar;limit=2048;autodeact=0"},
    {26, "RecentEntriesListBox", "Listbox", 0, "TabPanel", 6, 352, 620, 120, "", "columns=7;widths=10%,6%,10%,10%,10%,27%,27%;font=Courier;gridv=3;vscroll=0;autohide=0;autodeact=0;right=2,3,4"},
    {27, "StaticText10", "StaticText", 0, "TabPanel", 6, 318, 103, 15, "Recent Entries:", "bold"},
    {28, "DateColHeadMain", "StaticText", 0, "RecentEntriesBackground", 27, 334, 34, 20, "Date", "align=1;size=9;bold"},
    {29, "SportColHeadMain", "StaticText", 0, "RecentEntriesBackground", 73, 334, 34, 20, "Sport", "align=1;size=9;bold"},
    {30, "DistanceColHeadMain", "StaticText", 0, "RecentEntriesBackground", 113, 334, 42, 20, "Distance", "align=1;size=9;bold"},
    {31, "TimeColHeadMain", "StaticText", 0, "RecentEntriesBackground", 185, 334, 29, 20, "Time", "align=1;size=9;bold"},
    {32, "PaceColHeadMain", "StaticText", 0, "RecentEntriesBackground", 243, 334, 29, 20, "Pace", "align=1;size=9;bold"},
    {33, "RWColHeadMain", "StaticText", 0, "RecentEntriesBackground", 327, 334, 80, 20, "Route/Workout", "align=1;size=9;bold"},
    {34, "CommentColHeadMain", "StaticText", 0, "RecentEntriesBackground", 511, 334, 50, 20, "Comment", "align=1;size=9;bold"},
    {35, "ItemListBox", "Listbox", 0, "RecentEntriesBackground", 431, 334, 69, 66, "Display|Modify|Duplicate|Delete", "hidden;vscroll=0;autohide=1"},
    {36, "ErrorMessage", "StaticText", 0, "TabPanel", 13, 275, 241, 34, "", "color=255,0,0;multiline;disabled;bold;italic"},
    {37, "AutofillLabel", "StaticText", 0, "TabPanel", 32, 149, 38, 12, "Autofill", "size=9;bold;help=Enter a previously memorized workout"},
    {38, "AutofillPopup", "PopupArrow", 0, "TabPanel", 68, 152, 10, 10, nullptr, "facing=3;help=Select a memorized route"},
    {39, "KeywordLabel", "StaticText", 0, "TabPanel", 24, 220, 45, 12, "Keyword", "size=9;bold;help=Add a keyword to the comment"},
    {40, "KeywordPopup", "PopupArrow", 0, "TabPanel", 68, 223, 10, 10, nullptr, "facing=3;help=Add a keyword to the comment"},
    {41, "LogItemListBox", "Listbox", 1, "LogBackground", 571, 28, 69, 66, "Display|Modify|Duplicate|Delete", "hidden;vscroll=0;autohide=1"},
    {42, "AutofillListBox", "Listbox", 0, "TabPanel", 60, 149, 311, 160, "", "hidden;vscroll=1;autohide=0;reorder"},
    {43, "KeywordListBox", "Listbox", 0, "TabPanel", 60, 220, 311, 160, "", "hidden;vscroll=1;autohide=0;reorder"},
    {44, "DateColHeadLog", "StaticText", 1, "LogBackground", 20, 36, 34, 20, "Date", "align=1;size=9;bold"},
    {45, "SportColHeadLog", "StaticText", 1, "LogBackground", 66, 36, 34, 20, "Sport", "align=1;size=9;bold"},
    {46, "DistanceColHeadLog", "StaticText", 1, "LogBackground", 106, 36, 42, 20, "Distance", "align=1;size=9;bold"},
    {47, "TimeColHeadLog", "StaticText", 1, "LogBackground", 178, 36, 29, 20, "Time", "align=1;size=9;bold"},
    {48, "PaceColHeadLog", "StaticText", 1, "LogBackground", 232, 36, 29, 20, "Pace", "align=1;size=9;bold"},
    {49, "RWColHeadLog", "StaticText", 1, "LogBackground", 320, 36, 80, 20, "Route/Workout", "align=1;size=9;bold"},
    {50, "CommentColHeadLog", "StaticText", 1, "LogBackground", 504, 36, 50, 20, "Comment", "align=1;size=9;bold"},
    {51, "DayBackground", "RoundRectangle", 2, "TabPanel", 0, 28, 640, 452, nullptr, "fill=173,255,255"},
    {52, "Page4", "Rectangle", 2, "TabPanel", 41, 46, 572, 391, nullptr, "fill=252,255,203"},
    {53, "Page3", "Rectangle", 2, "TabPanel", 37, 42, 572, 391, nullptr, "fill=252,255,203"},
    {54, "Page2", "Rectangle", 2, "TabPanel", 33, 38, 572, 391, nullptr, "fill=252,255,203"},
    {55, "Page1", "Rectangle", 2, "TabPanel", 29, 34, 572, 391, nullptr, "fill=252,255,203"},
    {56, "StaticText11", "StaticText", 2, "TabPanel", 71, 50, 44, 20, "Date:", "align=2;color=255,0,0;bold"},
    {57, "StaticText12", "StaticText", 2, "Page1", 71, 82, 44, 20, "Sport:", "align=2;color=255,0,0;bold"},
    {58, "StaticText13", "StaticText", 2, "Page1", 45, 114, 70, 20, "Category:", "align=2;color=255,0,0;bold"},
    {59, "StaticText14", "StaticText", 2, "Page1", 45, 146, 70, 20, "Distance:", "align=2;color=255,0,0;bold"},
    {60, "StaticText15", "StaticText", 2, "Page1", 45, 178, 70, 20, "Time:", "align=2;color=255,0,0;bold"},
    {61, "StaticText16", "StaticText", 2, "Page1", 45, 210, 70, 20, "Pace:", "align=2;color=255,0,0;bold"},
    {62, "DayRouteLabel", "StaticText", 2, "Page1", 45, 228, 70, 50, "Route/\r Workout:", "align=2;color=255,0,0;bold"},
    {63, "DayCommentLabel", "StaticText", 2, "Page1", 45, 324, 70, 20, "Comment:", "align=2;color=255,0,0;bold"},
    {64, "DayIndex", "StaticText", 2, "Page1", 243, 396, 128, 20, "", "align=2"},
    {65, "DayScroll", "UpDownArrows", 2, "Page1", 379, 394, 13, 23, nullptr, "nofocus;autodeact=0"},
    {66, "DayDate", "StaticText", 2, "Page1", 134, 50, 127, 20, "", ""},
    {67, "DaySport", "StaticText", 2, "Page1", 134, 82, 127, 20, "", ""},
    {68, "DayCategory", "StaticText", 2, "Page1", 134, 114, 127, 20, "", ""},
    {69, "DayDistance", "StaticText", 2, "Page1", 134, 146, 127, 20, "", ""},
    {70, "DayTime", "StaticText", 2, "Page1", 134, 178, 127, 20, "", ""},
    {71, "DayPace", "StaticText", 2, "Page1", 134, 210, 127, 20, "", ""},
    {72, "DayRoute", "EditField", 2, "TabPanel", 134, 245, 439, 70, "", "readonly;noborder;multiline;styled;back=252,255,203"},
    {73, "DayComment", "EditField", 2, "TabPanel", 134, 326, 439, 70, "", "readonly;noborder;multiline;styled;back=252,255,203"},
    {74, "DayDelete", "BevelButton", 2, "DayBackground", 159, 446, 80, 22, "Delete", "autodeact=0"},
    {75, "DayModify", "BevelButton", 2, "DayBackground", 277, 446, 80, 22, "Modify", ""},
    {76, "DayDuplicate", "BevelButton", 2, "DayBackground", 396, 446, 80, 22, "Duplicate", ""},
    {77, "StaticText17", "StaticText", 6, "TabPanel", 15, 50, 100, 20, "Date:", "align=2;bold"},
    {78, "StaticText18", "StaticText", 6, "TabPanel", 15, 82, 100, 20, "Sport:", "align=2;bold"},
    {79, "StaticText19", "StaticText", 6, "TabPanel", 375, 82, 83, 20, "Category:", "align=2;bold"},
    {80, "StaticText20", "StaticText", 6, "TabPanel", 15, 115, 100, 20, "Distance:", "align=2;bold"},
    {81, "StaticText21", "StaticText", 6, "TabPanel", 15, 147, 100, 20, "Time:", "align=2;bold"},
    {82, "StaticText22", "StaticText", 6, "TabPanel", 15, 179, 100, 20, "Pace:", "align=2;bold"},
    {83, "StaticText23", "StaticText", 6, "TabPanel", 15, 211, 100, 20, "Route:", "align=2;bold"},
    {84, "StaticText24", "StaticText", 6, "TabPanel", 15, 274, 100, 20, "Comment:", "align=2;bold"},
    {85, "StaticText25", "StaticText", 6, "TabPanel", 15, 306, 100, 20, "Keyword:", "align=2;bold"},
    {86, "StaticText26", "StaticText", 6, "TabPanel", 15, 338, 100, 20, "Autofill:", "align=2;bold"},
    {87, "SelectSelect", "PushButton", 6, "TabPanel", 264, 377, 112, 20, "Select", "default"},
    {88, "SelectClear", "PushButton", 6, "TabPanel", 230, 431, 190, 20, "Clear Selection Criteria", "cancel"},
    {89, "SelectMore", "PushButton", 6, "TabPanel", 25, 377, 101, 20, "Select More", ""},
    {90, "SelectFewer", "PushButton", 6, "TabPanel", 144, 377, 101, 20, "Select Fewer", ""},
    {91, "SelectAll", "PushButton", 6, "TabPanel", 398, 377, 90, 20, "Select All", ""},
    {92, "SelectReverse", "PushButton", 6, "TabPanel", 505, 377, 110, 20, "Select Reverse", ""},
    {93, "Date1Field", "EditField", 6, "TabPanel", 130, 48, 105, 22, "", "limit=11"},
    {94, "StaticText27", "StaticText", 6, "TabPanel", 247, 50, 39, 20, "to", "align=1;bold"},
    {95, "Date2Field", "EditField", 6, "TabPanel", 298, 49, 105, 22, "", "limit=11"},
    {96, "SelectSport", "PopupMenu", 6, "TabPanel", 130, 81, 222, 20, "", ""},
    {97, "SelectCategory", "PopupMenu", 6, "TabPanel", 473, 81, 142, 20, "|Training|Intervals|Races", "index=0"},
    {98, "SelectDistance", "PopupMenu", 6, "TabPanel", 130, 114, 204, 20, "|Approximately Equal To|Equals|Greater Than|Less Than|From", "index=0;hidden"},
    {99, "SelectDistance1", "EditField", 6, "TabPanel", 346, 112, 80, 22, "", "hidden"},
    {100, "DistanceTo", "StaticText", 6, "TabPanel", 432, 113, 49, 20, "to", "align=1;bold;hidden"},
    {101, "SelectDistance2", "EditField", 6, "TabPanel", 486, 113, 80, 22, "", "hidden"},
    {102, "SelectTime", "PopupMenu", 6, "TabPanel", 130, 148, 204, 20, "|Approximately Equal To|Equals|Greater Than|Less Than|From", "index=0"},
    {103, "SelectTime1", "EditField", 6, "TabPanel", 346, 146, 80, 22, "", ""},
    {104, "TimeTo", "StaticText", 6, "TabPanel", 432, 147, 49, 20, "to", "align=1;bold;hidden"},
    {105, "SelectTime2", "EditField", 6, "TabPanel", 486, 147, 80, 22, "", "hidden"},
    {106, "SelectPace", "PopupMenu", 6, "TabPanel", 130, 180, 204, 20, "|Approximately Equal To|Faster Than|Slower Than|From", "index=0;hidden"},
    {107, "SelectPace1", "EditField", 6, "TabPanel", 346, 178, 80, 22, "", "hidden"},
    {108, "PaceTo", "StaticText", 6, "TabPanel", 432, 179, 49, 20, "to", "align=1;bold;hidden"},
    {109, "SelectPace2", "EditField", 6, "TabPanel", 486, 179, 80, 22, "", "hidden"},
    {110, "SelectRoute", "PopupMenu", 6, "TabPanel", 130, 210, 204, 20, "|Contains|Equals|Does not contain|Starts with", "index=0"},
    {111, "SelectRouteField", "EditField", 6, "TabPanel", 346, 208, 274, 51, "", "multiline;scrollbar"},
    {112, "LogCount", "StaticText", 1, "TabPanel", 9, 454, 326, 20, "", "size=9"},
    {113, "SelectComment", "PopupMenu", 6, "TabPanel", 130, 273, 204, 20, "|Contains|Equals|Does not contain|Starts with", "index=0"},
    {114, "SelectCommentField", "EditField", 6, "TabPanel", 346, 271, 274, 22, "", ""},
    {115, "SelectKeyword", "PopupMenu", 6, "TabPanel", 130, 305, 204, 20, "", ""},
    {116, "SelectAutofill", "PopupMenu", 6, "TabPanel", 130, 337, 204, 20, "", ""},
    {117, "LogTimer", "Timer", kNone, "", 0, 0, 0, 0, nullptr, "mode=0;period=500"},
    {118, "RecentTimer", "Timer", kNone, "", 0, 0, 0, 0, nullptr, "mode=0;period=500"},
    {119, "DayCanvas", "Canvas", 2, "Page1", 277, 50, 306, 191, nullptr, ""},
    {120, "DistanceToUnits", "StaticText", 6, "TabPanel", 569, 113, 68, 20, "", "align=1;bold;hidden"},
    {121, "PaceToUnits", "StaticText", 6, "TabPanel", 573, 178, 49, 20, "", "align=1;bold;hidden"},
    {122, "DateChoices", "PopupMenu", 0, "TabPanel", 144, 47, 23, 20, "", "autodeact=0"},
    {123, "TotalsBackground", "RoundRectangle", 4, "TabPanel", 0, 28, 640, 439, nullptr, "fill=173,255,255"},
    {124, "TotalsListBox", "Listbox", 4, "TotalsBackground", 21, 93, 590, 348, "", "columns=7;widths=90,110,50,100,120,105,15;font=Courier;gridv=3;vscroll=1;autohide=0;lockleft;right=0,1,2,3,4,5;pixels=90,110,50,100,120,105,15"},
    {125, "TotalsSelector", "TabPanel", 4, "window", 222, 37, 198, 31, "Weekly|Monthly|Yearly", "value=0"},
    {126, "SportColHeadTotal", "StaticText", 4, "TotalsBackground", 143, 70, 34, 20, "Sport", "align=1;size=9;bold"},
    {127, "NumColHeadTotal", "StaticText", 4, "TotalsBackground", 227, 70, 34, 20, "#", "align=1;size=9;bold"},
    {128, "HoursColHeadTotal", "StaticText", 4, "TotalsBackground", 304, 70, 34, 20, "Hours", "align=1;size=9;bold"},
    {129, "DistColHeadTotal", "StaticText", 4, "TotalsBackground", 401, 70, 57, 20, "Distance", "align=1;size=9;bold"},
    {130, "PaceColHeadTotal", "StaticText", 4, "TotalsBackground", 521, 70, 57, 20, "Avg. Pace", "align=1;size=9;bold"},
    {131, "DateColHeadTotal", "StaticText", 4, "TotalsBackground", 44, 70, 34, 20, "Date", "align=1;size=9;bold"},
    {132, "WeekBackground", "RoundRectangle", 3, "TabPanel", 0, 28, 627, 442, nullptr, "fill=255,252,230"},
    {133, "NumWeeksSelector", "TabPanel", 3, "window", 250, 428, 140, 29, "1 Week|4 Weeks", "value=0"},
    {134, "WeekCanvas", "Canvas", 3, "WeekBackground", 10, 37, 580, 379, nullptr, "disabled;noerase"},
    {135, "GraphBackground", "RoundRectangle", 5, "TabPanel", 0, 28, 627, 442, nullptr, "fill=255,252,230;autodeact=0"},
    {136, "GraphCanvas", "Canvas", 5, "TabPanel", 10, 85, 587, 325, nullptr, "focusring"},
    {137, "GraphPeriodsPopup", "PopupMenu", 5, "TabPanel", 20, 44, 80, 20, "5|10|15|20", "index=0"},
    {138, "GraphTypePopup", "PopupMenu", 5, "TabPanel", 249, 44, 167, 20, "Time|Distance|Pace|#Entries|Calories Burned", "index=0"},
    {139, "GraphSportPopup", "PopupMenu", 5, "TabPanel", 436, 44, 184, 20, "", ""},
    {140, "GraphPeriodPopup", "PopupMenu", 5, "TabPanel", 115, 44, 115, 20, "Weeks|Months|Years", "index=0"},
    {141, "GraphScroll", "ScrollBar", 5, "TabPanel", 20, 441, 570, 15, nullptr, "value=0"},
    {142, "WeekScroll", "ScrollBar", 3, "WeekBackground", 602, 47, 16, 379, nullptr, "value=0;lockleft"},
    {143, "PaceCalsImage", "ImageWell", 1, "LogBackground", 268, 39, 13, 13, nullptr, "help=Switch between pace and calories"},
    {144, "LogOpenTimer", "Timer", kNone, "", 0, 0, 0, 0, nullptr, "mode=0;period=500"},
};
// clang-format on

QColor ColourOf(const QString& text)
{
    // Missing parts read as empty strings, and `toInt` turns those into 0. "255,0,0" gives red; an
    // empty string gives black (0,0,0).
    const QStringList parts = text.split(QLatin1Char(','));
    return QColor(parts.value(0).toInt(), parts.value(1).toInt(), parts.value(2).toInt());
}

// Rows of a list-like control, joined by '|'.
template <class T> QString RowsOf(const T* control)
{
    // Builds the joined string from `ListCount`/`List`. A control with no rows yields "", which
    // matches a design row whose text is "".
    QStringList rows;
    for (int r = 0; r < control->ListCount(); ++r)
        rows << control->List(r);
    // Rows "Weekly", "Monthly" become "Weekly|Monthly", the same form the table uses.
    return rows.join(QLatin1Char('|'));
}

// The design values one row names, key to value ("bold" -> "").
QMap<QString, QString> Values(const char* other)
{
    // Keys map to the text after the first '='. A bare flag maps to a null string, and a repeated
    // key keeps its last value because `insert` overwrites.
    QMap<QString, QString> values;
    // `SkipEmptyParts` drops the token an empty string or a trailing ';' would produce, so ""
    // yields an empty map.
    for (const QString& token : QString::fromUtf8(other).split(QLatin1Char(';'), Qt::SkipEmptyParts)) {
        const qsizetype equals = token.indexOf(QLatin1Char('='));
        // With no '=', `indexOf` gives -1 and `left(-1)` returns the whole token as the key.
        // "limit=11" gives key "limit" with value "11"; "bold" gives key "bold" with a null value.
        values.insert(token.left(equals), equals < 0 ? QString() : token.mid(equals + 1));
    }
    // Returned by value and handed to `CheckControl` as a mutable map, so that checks can remove
    // what they read.
    return values;
}

// Checks one control's design values; keys it reads are removed from `values`, so a key that no
// check reads shows up as a typo in the table.
void CheckControl(const Design& d, QObject* object, QMap<QString, QString>& values)
{
    using namespace Platform;
    // Removes and returns the named value, or returns `otherwise` when the row does not name it.
    // The defaults passed here are the class defaults that every control is held to unless its row
    // says otherwise.
    auto take = [&](const char* key, const QString& otherwise = QString()) {
        const QString k = QString::fromLatin1(key);
        return values.contains(k) ? values.take(k) : otherwise;
    };
    // Flag test that also removes the key. The value, if any, is ignored, so only the key's
    // presence counts.
    auto has = [&](const char* key) { return values.remove(QString::fromLatin1(key)) > 0; };

    // Timers are handled first and return early, so none of the widget keys are read for them. A
    // timer row naming such a key would be left over and reported.
    if (auto* timer = qobject_cast<Platform::Timer*>(object)) {
        // A missing "mode" or "period" becomes 0 via `toInt` on an empty string.
        EXPECT_EQ(timer->Mode(), take("mode").toInt());
        EXPECT_EQ(timer->Period(), take("period").toInt());
        EXPECT_FALSE(timer->IsRunning());
        return;
    }

    // Every non-timer object must be a `Control`. `ASSERT_NE` returns from this function on
    // failure, leaving the row's keys unread and reported by the caller.
    auto* control = dynamic_cast<Control*>(object);
    ASSERT_NE(control, nullptr);
    // Visibility and enabled state are inverted flags. Rows name only the exceptions ("hidden",
    // "disabled"); everything else is expected visible and enabled.
    EXPECT_EQ(control->Visible(), !has("hidden"));
    EXPECT_EQ(control->Enabled(), !has("disabled"));
    EXPECT_EQ(control->Bold(), has("bold"));
    EXPECT_EQ(control->Italic(), has("italic"));
    EXPECT_FALSE(control->Underline());
    // Text size 0 is the default. Rows such as the column headings name `size=9`.
    EXPECT_EQ(control->TextSize(), take("size", QStringLiteral("0")).toInt());
    // Colour defaults to black. `color=255,0,0` on the error message and the day labels expects
    // red.
    EXPECT_EQ(control->TextColor(), ColourOf(take("color", QStringLiteral("0,0,0"))));
    // Absent "help" yields a null string, so controls without a help tag must report an empty one.
    EXPECT_EQ(control->HelpTag(), take("help"));
    EXPECT_EQ(control->LockLeft, has("lockleft"));
    EXPECT_EQ(control->LockTop, has("locktop"));
    // Auto-deactivate defaults to on. Only the exact value "1" counts as on, so `autodeact=0`
    // expects it off.
    EXPECT_EQ(control->AutoDeactivate, take("autodeact", QStringLiteral("1")) == QStringLiteral("1"));

    // A null text in the table becomes an empty string, so classes that carry no text still
    // compare cleanly where a branch reads it.
    const QString text = d.text != nullptr ? QString::fromUtf8(d.text) : QString();
    // The branches test classes in this order, and only the first one that matches runs. Keys that
    // only a later branch reads stay in `values` and are reported.
    if (auto* label = qobject_cast<StaticText*>(object)) {
        EXPECT_EQ(label->Text(), text);
        EXPECT_EQ(label->TextAlign(), take("align", QStringLiteral("0")).toInt());
        EXPECT_EQ(label->Multiline(), has("multiline"));
    } else if (auto* field = qobject_cast<EditField*>(object)) {
        EXPECT_EQ(field->Text(), text);
        // A limit of 0 is the default. Date fields name 11 and the pace field names 8.
        EXPECT_EQ(field->LimitText(), take("limit", QStringLiteral("0")).toInt());
        EXPECT_EQ(field->Multiline(), has("multiline"));
        EXPECT_EQ(field->ScrollbarVertical(), has("scrollbar"));
        EXPECT_EQ(field->ReadOnly(), has("readonly"));
        EXPECT_EQ(field->Border(), !has("noborder"));
        // Background defaults to white. `PaceUnitsField` names a grey and the day fields name the
        // page colour.
        EXPECT_EQ(field->BackColor(), ColourOf(take("back", QStringLiteral("255,255,255"))));
        // Distinct from the static text "align" key. An edit field reads "alignment", so "align"
        // on a field row would be reported as unread.
        EXPECT_EQ(field->Alignment(), take("alignment", QStringLiteral("0")).toInt());
        EXPECT_EQ(field->Styled(), has("styled"));
        EXPECT_FALSE(field->AcceptTabs());
        EXPECT_FALSE(field->UseFocusRing);
    } else if (auto* button = qobject_cast<PushButton*>(object)) {
        EXPECT_EQ(button->Caption(), text);
        EXPECT_EQ(button->Default(), has("default"));
        EXPECT_EQ(button->Cancel(), has("cancel"));
    } else if (auto* bevel = qobject_cast<BevelButton*>(object)) {
        EXPECT_EQ(bevel->Caption(), text);
        // The bevel buttons read no design keys. These fixed values hold for all three of them,
        // and any key beyond the common ones would be left over.
        EXPECT_EQ(bevel->Bevel(), 2);
        EXPECT_EQ(bevel->ButtonType(), 0);
        EXPECT_EQ(bevel->CaptionAlign(), 3);
        EXPECT_FALSE(bevel->Value());
        EXPECT_EQ(bevel->focusPolicy(), Qt::NoFocus);
    } else if (auto* combo = qobject_cast<ComboBox*>(object)) {
        EXPECT_EQ(RowsOf(combo), text);
        // Index -1, meaning no selection, is the default. `CategoryField` names 0 and so expects
        // "Training" as its text.
        const int index = take("index", QStringLiteral("-1")).toInt();
        EXPECT_EQ(combo->ListIndex(), index);
        // The text must equal the selected row. For `DistanceUnitsField`, index 0 is the empty
        // first row, so its expected text is "".
        EXPECT_EQ(combo->Text(), index >= 0 ? combo->List(index) : QString());
        EXPECT_FALSE(combo->AutoComplete());
        EXPECT_FALSE(combo->UseFocusRing);
    } else if (auto* popup = qobject_cast<PopupMenu*>(object)) {
        // The quick-date popup gets its rows, the last eight days, from its Open handler.
        if (popup->objectName() == QStringLiteral("DateChoices"))
            EXPECT_EQ(popup->ListCount(), 8);
        else
            EXPECT_EQ(RowsOf(popup), text);
        // `DateChoices` names no index, so it is expected at -1 even though it holds eight rows.
        EXPECT_EQ(popup->ListIndex(), take("index", QStringLiteral("-1")).toInt());
    } else if (auto* list = qobject_cast<Listbox*>(object)) {
        EXPECT_EQ(RowsOf(list), text);
        // No listbox starts with a selection, whatever its rows.
        EXPECT_EQ(list->ListIndex(), -1);
        EXPECT_EQ(list->ColumnCount(), take("columns", QStringLiteral("1")).toInt());
        // Absent "widths" gives a null string, so lists without the key must report empty column
        // widths.
        EXPECT_EQ(list->ColumnWidths(), take("widths"));
        EXPECT_EQ(list->TextFont(), take("font"));
        EXPECT_EQ(list->GridLinesVertical(), take("gridv", QStringLiteral("0")).toInt());
        EXPECT_EQ(list->GridLinesHorizontal(), 0);
        // Vertical scrollbar and auto-hide both default to on. The table turns them off with the
        // value 0.
        EXPECT_EQ(list->ScrollBarVertical(), take("vscroll", QStringLiteral("1")) == QStringLiteral("1"));
        EXPECT_EQ(list->AutoHideScrollbars(), take("autohide", QStringLiteral("1")) == QStringLiteral("1"));
        EXPECT_EQ(list->EnableDragReorder(), has("reorder"));
        EXPECT_FALSE(list->HasHeading());
        EXPECT_FALSE(list->UseFocusRing);
        EXPECT_EQ(list->selectionMode(), QAbstractItemView::SingleSelection);
        // Alignments after the open handlers: right-aligned columns named, the others default.
        const QStringList right = take("right").split(QLatin1Char(','), Qt::SkipEmptyParts);
        for (int c = 0; c < list->ColumnCount(); ++c)
            EXPECT_EQ(list->ColumnAlignment(c), right.contains(QString::number(c)) ? 3 : 0) << "column " << c;
        // Only rows naming "pixels" get per-column width checks. For `TotalsListBox`, column 0
        // must be 90 pixels and column 6 must be 15.
        const QStringList pixels = take("pixels").split(QLatin1Char(','), Qt::SkipEmptyParts);
        for (int c = 0; c < pixels.size(); ++c)
            EXPECT_EQ(list->ColumnWidth(c), pixels[c].toInt()) << "column " << c;
    } else if (auto* panel = qobject_cast<Platform::TabPanel*>(object)) {
        // The panel stores captions separated by '\r', so "Weekly|Monthly|Yearly" is expected as
        // "Weekly\rMonthly\rYearly".
        EXPECT_EQ(panel->Captions(), QString(text).replace(QLatin1Char('|'), QLatin1Char('\r')));
        // "value" carries no default here. A panel row without it would expect 0.
        EXPECT_EQ(panel->Value(), take("value").toInt());
        EXPECT_EQ(panel->Facing(), 0);
        EXPECT_FALSE(panel->SmallTabs());
    } else if (auto* round = qobject_cast<RoundRectangle*>(object)) {
        // "fill" has no default, and a row lacking it would expect black. The border and corner
        // values are fixed for every round rectangle.
        EXPECT_EQ(round->FillColor(), ColourOf(take("fill")));
        EXPECT_EQ(round->BorderColor(), QColor(0, 0, 0));
        EXPECT_EQ(round->BorderWidth(), 1);
        EXPECT_EQ(round->OvalWidth(), 16);
        EXPECT_EQ(round->OvalHeight(), 16);
    } else if (auto* rectangle = qobject_cast<Platform::Rectangle*>(object)) {
        EXPECT_EQ(rectangle->FillColor(), ColourOf(take("fill")));
        EXPECT_EQ(rectangle->TopLeftColor(), QColor(0, 0, 0));
        EXPECT_EQ(rectangle->BottomRightColor(), QColor(0, 0, 0));
        EXPECT_EQ(rectangle->BorderWidth(), 1);
    } else if (auto* canvas = qobject_cast<Canvas*>(object)) {
        // Canvases erase their background unless the row says "noerase", as `WeekCanvas` does.
        // None accepts focus.
        EXPECT_EQ(canvas->EraseBackground(), !has("noerase"));
        EXPECT_FALSE(canvas->AcceptFocus());
        EXPECT_EQ(canvas->UseFocusRing, has("focusring"));
    } else if (auto* bar = qobject_cast<ScrollBar*>(object)) {
        EXPECT_EQ(bar->Minimum(), 0);
        EXPECT_EQ(bar->Maximum(), 100);
        // Range, steps and live scrolling are fixed. Only the starting value comes from the row.
        EXPECT_EQ(bar->Value(), take("value").toInt());
        EXPECT_EQ(bar->LineStep(), 1);
        EXPECT_EQ(bar->PageStep(), 20);
        EXPECT_FALSE(bar->LiveScroll());
        // Unlike the bevel buttons, scrollbars must be able to take focus.
        EXPECT_NE(bar->focusPolicy(), Qt::NoFocus);
    } else if (auto* arrow = qobject_cast<PopupArrow*>(object)) {
        // Both popup arrows name `facing=3`. A row without the key would expect 0.
        EXPECT_EQ(arrow->Facing(), take("facing").toInt());
    } else if (auto* arrows = qobject_cast<UpDownArrows*>(object)) {
        // Arrows accept focus unless the row says "nofocus", as `DayScroll` does.
        EXPECT_EQ(arrows->AcceptFocus(), !has("nofocus"));
    } else if (auto* image = qobject_cast<ImageWell*>(object)) {
        // An image well has only the common checks above. Its "help" key was already read there.
        Q_UNUSED(image);
    } else {
        // An object of a class with no branch fails here. Its class-specific keys then also
        // surface as unread.
        ADD_FAILURE() << "no check for " << d.name;
    }
}

// Builds the window through its shared instance and compares every created object with its table
// row.
TEST(WindowDesign, EveryControlHasItsDesignValues)
{
    // The window keeps the list of objects in the order it created them. The table's numbers index
    // into that list.
    KOVX* window = KOVX::Instance();
    const auto& order = window->CreationOrder();
    // `ASSERT` stops the test before any `order[number - 1]` could run past the end of a shorter
    // list.
    ASSERT_EQ(order.size(), std::size(kDesign));
    QWidget* content = window->centralWidget();
    for (const Design& d : kDesign) {
        // Tags every failure below with the row's name, so a mismatch in row 57 reads as
        // `StaticText12`.
        SCOPED_TRACE(d.name);
        QObject* object = order[size_t(d.number - 1)];
        ASSERT_EQ(object->objectName(), QString::fromLatin1(d.name)) << "creation number " << d.number;
        // `className()` is fully qualified. Removing "Platform::" turns "Platform::Timer" into
        // "Timer", the form the table uses.
        QString cls = QString::fromLatin1(object->metaObject()->className());
        cls.remove(QStringLiteral("Platform::"));
        EXPECT_EQ(cls, QString::fromLatin1(d.cls));

        // Timers are not widgets, so their placement, parent and tab are not checked; only their
        // design values are.
        if (auto* widget = qobject_cast<QWidget*>(object)) {
            auto* control = dynamic_cast<Platform::Control*>(widget);
            ASSERT_NE(control, nullptr);
            EXPECT_EQ(control->ParentName(), QString::fromLatin1(d.parent));
            const QRect expected(d.left, d.top, d.width, d.height);
            // The control's own coordinates must already be in window terms, not relative to its
            // parent.
            EXPECT_EQ(QRect(control->Left(), control->Top(), control->Width(), control->Height()), expected);
            // `mapTo` measures from the central widget. `SportField`, for example, must land at
            // 220,48 however deeply it is nested.
            EXPECT_EQ(QRect(widget->mapTo(content, QPoint(0, 0)), widget->size()), expected)
                << "window coordinates of the widget itself";
            // Rows with no tab, here the tab panel itself, must be children of the central widget
            // directly.
            if (d.tab == kNone)
                EXPECT_EQ(widget->parentWidget(), content);
            else
                EXPECT_TRUE(window->TabPanel->Page(d.tab)->isAncestorOf(widget)) << "tab " << d.tab;
        }
        // A fresh map per row. `CheckControl` removes each key it reads.
        QMap<QString, QString> values = Values(d.other);
        CheckControl(d, object, values);
        // Anything left over is a key no check read, such as a misspelled flag or a key used on
        // the wrong class.
        EXPECT_TRUE(values.isEmpty()) << "design values the table names but no check reads: "
                                      << values.keys().join(QLatin1Char(' ')).toStdString();
    }
}

} // namespace
