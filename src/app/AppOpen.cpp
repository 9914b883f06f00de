// The application's open event, run once when the event loop starts: the run state, the window's
// place, every application preference at its default, the preferences file, the operating-system
// version, the untitled log, the week set-up and the default log's timer, and the empty entry form.

#include "app/App.h"
#include "app/AppDocuments.h"
#include "app/AppPrefs.h"
#include "app/PrefsFile.h"
#include "mainwindow/KOVX.h"
#include "model/Globals.h"
#include "model/LogModel.h"
#include "model/LogViews.h"
#include "platform/OsVersion.h"
#include "platform/PrinterSetup.h"
#include "platform/Prompts.h"
#include "platform/StagedFile.h"

#include <QAction>
#include <QGuiApplication>
#include <QScreen>

namespace {

// The window centred at its design size on the first screen.
void CentreWindow(KOVX& window)
{
    const QScreen* screen = QGuiApplication::primaryScreen();
    const QRect area = screen != nullptr ? screen->availableGeometry() : QRect(0, 0, 640, 480);
    window.SetLeft(static_cast<int>(area.left() + (area.width() - 640) / 2.0));
    window.SetTop(static_cast<int>(area.top() + (area.height() - 480) / 2.0));
    window.SetWidth(640);
    window.SetHeight(480);
}

// Reads the preferences file over the defaults. A file that cannot be read is said so, and every
// default stands.
void ReadPreferences()
{
    const QString path = AppPrefs::FilePath();
    if (path.isEmpty())
        return;
    // What a copy of the program ended while it wrote the preferences left staged beside them goes.
    Platform::StagedFile::RemoveLeftovers(path, Platform::StagedFile::Links::Follow);
    PrefsValues values = AppPrefs::Start();
    QString message;
    switch (PrefsFile::Read(path, values, message)) {
    case PrefsFile::ReadStatus::Read:
        AppPrefs::Apply(values);
        break;
    case PrefsFile::ReadStatus::Missing:
        break;
    case PrefsFile::ReadStatus::Refused:
        Platform::Prompt().MsgBox(message);
        break;
    }
}

// The operating-system version against the one last seen. False when the program cannot run on it.
bool CheckOsVersion()
{
    float version = 0.0f;
    if (!Platform::OsVersion(version) || version < 10.0f) {
        Platform::Prompt().MsgBox(QStringLiteral("This version of The Strivelog is not designed for OS 9"));
        return false;
    }
    const QString current = PrefsFile::NumberText(version);
    if (current == PrefsFile::NumberText(Globals::osVersion))
        return true;
    // Each new version is stored and, below 10.3, warned about once.
    Globals::osVersion = version;
    if (static_cast<double>(Globals::osVersion) < 10.3)
        Platform::Prompt().MsgBox(QStringLiteral("You are running on MacOS version ") + current +
                                  QStringLiteral(". The Strivelog may work on this version of MacOS, but there are a "
                                                 "variety of known problems. MacOS 10.3 or higher is STRONGLY "
                                                 "recommended."));
    return true;
}

} // namespace

void App::SetStartingDate(int startWeek)
{
    LogModel::SetStartingDate(startWeek);
}

void App::SetFirstDisplayedWeek(int startWeek)
{
    LogModel::SetFirstDisplayedWeek(startWeek);
}

void App::Open()
{
    KOVX* window = KOVX::Instance();

    // Month-first dates, so that the date the form shows at the end is month first.
    Globals::prefs[Globals::kDateFormat] = 1;
    Globals::numEntries = 0;
    Globals::numSports = 0;
    EntryList::SportsChanged();
    Globals::numRoutes = 0;
    Globals::numKeywords = 0;
    Globals::selectedEntry = -1;
    Globals::modifiedLog = false;
    Globals::printing = false;
    Globals::skipDateFormatCheck = true;
    Globals::lastErrorMessage.clear();

    CentreWindow(*window);
    Globals::pictureFolder.clear();
    Globals::logFolder.clear();
    Globals::palmFolder.clear();
    Globals::defaultLog.clear();
    Globals::osVersion = 0.0f;
    Globals::numDisplayWeeks = 1;
    // Weekly totals, and the Graph's weekly numbers of periods. The selector and the Graph's period
    // kind start on weekly already, so setting them runs no change handling: the period kind's own
    // routine gives the periods popup its weekly rows, before the preferences choose one of them.
    window->TotalsSelector->SetValue(0);
    window->GraphPeriodPopup->SetListIndex(0);
    window->GraphPeriodPopup_Change();
    Globals::graphTypePreference = 0;
    Globals::graphSportPreference = 0;
    Globals::showCals = false;
    Globals::sportColor.fill(Rgb{});
    Globals::calories.fill(QStringLiteral("\t"));
    Globals::weightKeyword = QStringLiteral("Wt");
    Globals::fixedWeight = QStringLiteral("-");
    Globals::weightUnits = QStringLiteral("lbs");
    Globals::calories[0] = QStringLiteral(" \t3/hr");
    Globals::calories[1] = QStringLiteral("Running\t0.653/mi");
    Globals::calories[2] = QStringLiteral("Cycling\t0.28/mi");
    Globals::calories[3] = QStringLiteral("Swimming\t2.93/mi");
    Globals::sportColor[1] = {0, 0, 255};
    Globals::sportColor[2] = {255, 0, 0};
    Globals::sportColor[3] = {0, 192, 0};
    Globals::sportColor[4] = {0, 192, 192};
    Globals::sportColor[5] = {255, 0, 255};
    Globals::sportColor[6] = {64, 64, 0};
    Globals::sportColor[7] = {128, 128, 0};
    Globals::SetSportRowZero();

    // "Show Selected Only" and "Show All, Highlight Selected" share one check mark.
    if (QAction* selectedOnly = ShowSelectedMenu())
        selectedOnly->setChecked(true);
    if (QAction* highlight = HighlightSelectedMenu())
        highlight->setChecked(false);

    ReadPreferences();
    if (!CheckOsVersion()) {
        Quit(0);
        return;
    }

    Globals::openFileInfo = QFileInfo(QStringLiteral("-"));
    // The untitled log offers what a cleared log offers: the pick lists' "   Memorize Info" and
    // "   Add New", the Select tab's empty rows, and the sport popups' fixed rows ("All Sports" on
    // the Graph, "None"), so that a first session without any file can memorize a workout, add a
    // keyword and graph and select its workouts. A default log opened later fills them again.
    LogViews& views = LogViews::Installed();
    views.FillAutofillListBox();
    views.FillKeywordListBox();
    views.FillSportsPopup();

    // Week numbers and the Calendar need a week origin and a first week before anything draws, also
    // when the default log turns out unreadable; reading a log sets both again from its own week start.
    SetStartingDate(1);
    SetFirstDisplayedWeek(1);
    if (!Globals::defaultLog.isEmpty())
        window->LogOpenTimer->SetMode(1);

    Globals::displayedPicture.reset();
    Globals::pageSetup = std::make_shared<PrinterSetup>();
    Globals::graphDate = Date();
    Globals::maximumGraphDate = Date();

    window->ClearButton->Push();
}
