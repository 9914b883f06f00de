/*
 * Returns the shared program state to its start values. Reset empties the log, its selection flags
 * and every count, clears the sport, workout and keyword tables, then writes the default codes,
 * sport colours and calorie table and releases the page setup and pictures. SetSportRowZero writes
 * only the built-in row, so Reset calls it after the sport table is emptied.
 */
#include "model/Globals.h"

void Globals::SetSportRowZero()
{
    // Row 0 by column: name "None", a one-space abbreviation and distance unit, the three-space
    // pace code that counts as no pace, and a calorie coefficient of "0".
    sport[0] = {QStringLiteral("None"), QStringLiteral(" "), QStringLiteral(" "), QStringLiteral("   "),
                QStringLiteral("0")};
}

void Globals::Reset()
{
    entry.clear();
    numEntries = 0;
    selected.clear();
    numSelected = 0;
    selectedEntry = -1;
    modifiedLog = false;
    openFileInfo = QFileInfo(QStringLiteral("-"));

    // Every row is emptied, row 0 included, so the built-in row must be written again afterwards
    // or it would be left blank.
    for (auto& row : sport)
        row.fill(QString());
    SetSportRowZero();
    numSports = 0;
    EntryList::SportsChanged();
    route.fill(QString());
    numRoutes = 0;
    keyword.fill(QString());
    numKeywords = 0;
    // The untitled log has the codes a cleared log gets (automatic save, backup copy, distances
    // converted in summaries only, month-first dates, weeks from Monday), so the first file a new
    // user saves carries sane codes and every view counts weeks from the same day.
    prefs = {1, 1, 1, 1, 1, 0, 0};

    sportColor.fill(Rgb{});
    sportColor[1] = {0, 0, 255};
    sportColor[2] = {255, 0, 0};
    sportColor[3] = {0, 192, 0};
    sportColor[4] = {0, 192, 192};
    sportColor[5] = {255, 0, 255};
    sportColor[6] = {64, 64, 0};
    sportColor[7] = {128, 128, 0};
    // Each slot starts as a lone tab, an empty name and value; slots 0 to 3 then hold a name, a
    // tab and a rate, slot 0 with a blank name.
    calories.fill(QStringLiteral("\t"));
    calories[0] = QStringLiteral(" \t3/hr");
    calories[1] = QStringLiteral("Running\t0.653/mi");
    calories[2] = QStringLiteral("Cycling\t0.28/mi");
    calories[3] = QStringLiteral("Swimming\t2.93/mi");
    weightKeyword = QStringLiteral("Wt");
    fixedWeight = QStringLiteral("-");
    weightUnits = QStringLiteral("lbs");
    pictureFolder.clear();
    logFolder.clear();
    palmFolder.clear();
    defaultLog.clear();
    osVersion = 0.0f;
    numDisplayWeeks = 1;
    graphTypePreference = 0;
    graphSportPreference = 0;

    highlightSelected = false;
    showCals = false;
    logIndex.clear();
    recentEntriesIndex.clear();
    firstRecentEntry = 0;
    firstWeek = 0;
    previousWeek = 0;
    focusField = 0;
    formValues = {};
    formEntry = -1;
    formEntryText.clear();
    selectedSport = 0;
    selectFocusField = 0;
    lastErrorMessage.clear();
    skipDateFormatCheck = true;
    decimalChar = QStringLiteral(".");

    openDoc = false;
    printing = false;
    pageSetup.reset();
    displayedPicture.reset();
    viewBuffer.reset();
    noWeekCanvasPaint = false;
    noGraphCanvasPaint = false;

    startdate.reset();
    adjustedStartDate.reset();
    firstDisplayedWeek.reset();
    graphDate = Date();
    maximumGraphDate = Date();

    numberTotal = {};
    hoursTotal = {};
    distanceTotal = {};
    lastWeight = 0.0f;
    lastWeightIndex = 0;
}
