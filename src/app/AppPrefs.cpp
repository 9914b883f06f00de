#include "app/AppPrefs.h"

#include "app/AppDocuments.h"
#include "mainwindow/KOVX.h"
#include "model/Globals.h"
#include "platform/PreferencesFolder.h"
#include "platform/Prompts.h"

#include <QDir>
#include <QGuiApplication>
#include <QRect>
#include <QScreen>

#include <algorithm>

namespace {

// The bounds read from the file, made to fit: never below the window's least size, never larger
// than the largest screen, and only where some screen shows a good part of the window's top;
// otherwise the window stays where it is.
void PlaceWindow(KOVX& window, const WindowBounds& bounds)
{
    int largestWidth = 640;
    int largestHeight = 480;
    const QList<QScreen*> screens = QGuiApplication::screens();
    for (const QScreen* screen : screens) {
        largestWidth = std::max(largestWidth, screen->availableGeometry().width());
        largestHeight = std::max(largestHeight, screen->availableGeometry().height());
    }
    const int width = std::clamp(bounds.width, 640, largestWidth);
    const int height = std::clamp(bounds.height, 480, largestHeight);
    const QRect top(bounds.left, bounds.top, width, std::min(height, 40));
    const bool reachable = std::any_of(screens.begin(), screens.end(), [&top](const QScreen* screen) {
        const QRect shown = screen->availableGeometry().intersected(top);
        return shown.width() >= 100 && shown.height() >= 20;
    });
    if (!reachable)
        return;
    window.SetLeft(bounds.left);
    window.SetTop(bounds.top);
    window.SetWidth(width);
    window.SetHeight(height);
}

// A folder as the preferences file names it, kept whether or not it is there at this start: a disk
// that is not mounted today is back tomorrow, and only the user's own choice changes the setting.
// Every use looks at the folder itself. Only a path that can name no folder (not absolute, or split
// by a line break) is not taken.
QString FolderSetting(const QString& path)
{
    if (path.isEmpty() || path.contains(u'\r') || path.contains(u'\n') || !QDir::isAbsolutePath(path))
        return {};
    return path.endsWith(u'/') ? path : path + u'/';
}

} // namespace

QString AppPrefs::FilePath()
{
    const QString folder = Platform::PreferencesFolder();
    return folder.isEmpty() ? QString() : folder + PrefsFile::kFileName;
}

PrefsValues AppPrefs::Current()
{
    PrefsValues values;
    if (KOVX::Exists()) {
        const KOVX* window = KOVX::Instance();
        values.position = {window->Left(), window->Top(), window->Width(), window->Height()};
        values.totalsPeriod = window->TotalsSelector->Value();
        values.graphPeriods = window->GraphPeriodsPopup->ListIndex();
        values.graphType = window->GraphTypePopup->ListIndex();
        values.graphSport = Globals::numSports < 1 ? 0 : window->GraphSportPopup->ListIndex();
    }
    values.displayWeeks = Globals::numDisplayWeeks;
    values.colors = Globals::sportColor;
    values.weightKeyword = Globals::weightKeyword;
    values.fixedWeight = Globals::fixedWeight;
    values.weightUnits = Globals::weightUnits;
    values.calories = Globals::calories;
    values.defaultLog = Globals::defaultLog;
    values.logFolder = Globals::logFolder;
    values.pictureFolder = Globals::pictureFolder;
    values.palmFolder = Globals::palmFolder;
    values.osVersion = Globals::osVersion;
    return values;
}

PrefsValues AppPrefs::Start()
{
    PrefsValues values = Current();
    values.graphType = Globals::graphTypePreference;
    values.graphSport = Globals::graphSportPreference;
    return values;
}

void AppPrefs::Apply(const PrefsValues& values)
{
    if (KOVX::Exists()) {
        KOVX* window = KOVX::Instance();
        PlaceWindow(*window, values.position);
        // The period first: its change handling gives the periods popup the rows of that period kind
        // and chooses the first, which would undo a row chosen before it.
        window->TotalsSelector->SetValue(values.totalsPeriod);
        Globals::numDisplayWeeks = values.displayWeeks;
        window->GraphPeriodsPopup->SetListIndex(values.graphPeriods);
    } else {
        Globals::numDisplayWeeks = values.displayWeeks;
    }
    Globals::graphTypePreference = values.graphType;
    Globals::graphSportPreference = values.graphSport;
    Globals::sportColor = values.colors;
    Globals::weightKeyword = values.weightKeyword;
    Globals::fixedWeight = values.fixedWeight;
    Globals::weightUnits = values.weightUnits;
    Globals::calories = values.calories;

    // The folders are read from, appended to and renamed in, each looked at where it is used: a
    // folder missing at this start keeps its setting (the handheld's merge at start says it is
    // missing). The default log is checked when it is opened.
    Globals::pictureFolder = FolderSetting(values.pictureFolder);
    Globals::logFolder = FolderSetting(values.logFolder);
    Globals::palmFolder = FolderSetting(values.palmFolder);
    if (Globals::palmFolder.isEmpty() && !values.palmFolder.isEmpty())
        Platform::Prompt().MsgBox(AppDocuments::kInvalidPalmFolder);
    Globals::defaultLog = values.defaultLog;
    Globals::osVersion = values.osVersion;
}
