#include "dialogs/PrefsWindow.h"

#include "dialogs/DateOrder.h"
#include "mainwindow/KOVX.h"
#include "model/Globals.h"
#include "model/LogModel.h"
#include "model/LogViews.h"
#include "platform/Prompts.h"

#include <QShowEvent>

namespace Dialogs {

namespace {

Platform::GroupBox* Group(Platform::GroupBox* group, const char* caption)
{
    group->SetCaption(QString::fromUtf8(caption));
    group->SetBold(true);
    return group;
}

// The two buttons of a group with codes 1 and 2: each is on exactly when its code is the log's.
void LoadPair(Platform::RadioButton* code1, Platform::RadioButton* code2, int code)
{
    code1->SetValue(code == 1);
    code2->SetValue(code == 2);
}

} // namespace

PrefsWindow::PrefsWindow()
    : Window({.title = QStringLiteral("The Strivelog: Preferences"),
              .width = 494,
              .height = 372,
              .kind = Platform::WindowKind::Document,
              .visible = false,
              .closeBox = false,
              .minimizeBox = false,
              .menuBarVisible = false})
{
}

void PrefsWindow::CreateControls()
{
    PrefsOK = Make<Platform::PushButton>("PrefsOK", 207, 332, 80, 20);
    PrefsOK->SetCaption(QStringLiteral("OK"));
    PrefsOK->SetDefault(true);
    WIRE_DIALOG(PrefsWindow, PrefsOK, Action);

    PrefsCancel = Make<Platform::PushButton>("PrefsCancel", 394, 332, 80, 20);
    PrefsCancel->SetCaption(QStringLiteral("Cancel"));
    PrefsCancel->SetCancel(true);
    WIRE_DIALOG(PrefsWindow, PrefsCancel, Action);

    // The two save buttons belong to the window itself, within the frame of the group box made
    // after them; the window has no other radio buttons, so the two form one group. Where the
    // design turns two buttons of a group on, the one made later wins.
    AutoSaveYes = Make<Platform::RadioButton>("AutoSaveYes", 45, 43, 126, 20);
    AutoSaveYes->SetCaption(QStringLiteral("Automatic Save"));
    AutoSaveYes->SetValue(true);
    AutoSaveNo = Make<Platform::RadioButton>("AutoSaveNo", 256, 43, 166, 20);
    AutoSaveNo->SetCaption(QStringLiteral("Request Confirmation"));
    AutoSaveNo->SetValue(true);
    AutoSaveGroup = Group(Make<Platform::GroupBox>("AutoSaveGroup", 21, 20, 453, 49),
                          "Response to Close/Quit with Unsaved Changes:");

    BackupGroup = Group(Make<Platform::GroupBox>("BackupGroup", 21, 81, 453, 49), "Make Automatic Backup Copy of Log:");
    BackupYes = Make<Platform::RadioButton>("BackupYes", BackupGroup, 45, 103, 100, 20);
    BackupYes->SetCaption(QStringLiteral("Yes"));
    BackupYes->SetValue(true);
    BackupNo = Make<Platform::RadioButton>("BackupNo", BackupGroup, 256, 103, 100, 20);
    BackupNo->SetCaption(QStringLiteral("No"));

    AutoSaveGroup11 =
        Group(Make<Platform::GroupBox>("AutoSaveGroup11", 21, 142, 453, 49), "Distance Conversion to Standard Units:");
    DistConvertYes = Make<Platform::RadioButton>("DistConvertYes", AutoSaveGroup11, 256, 164, 122, 20);
    DistConvertYes->SetCaption(QStringLiteral("On Data Entry"));
    DistConvertYes->SetValue(true);
    DistConvertNo = Make<Platform::RadioButton>("DistConvertNo", AutoSaveGroup11, 45, 164, 134, 20);
    DistConvertNo->SetCaption(QStringLiteral("Summaries Only"));
    DistConvertNo->SetValue(true);

    AutoSaveGroup111 = Group(Make<Platform::GroupBox>("AutoSaveGroup111", 21, 203, 453, 49), "Date Format:");
    DateFormatEuro = Make<Platform::RadioButton>("DateFormatEuro", AutoSaveGroup111, 256, 225, 122, 20);
    DateFormatEuro->SetCaption(QStringLiteral("21/3/06"));
    DateFormatUS = Make<Platform::RadioButton>("DateFormatUS", AutoSaveGroup111, 45, 225, 134, 20);
    DateFormatUS->SetCaption(QStringLiteral("3/21/06"));
    DateFormatUS->SetValue(true);

    AutoSaveGroup1111 = Group(Make<Platform::GroupBox>("AutoSaveGroup1111", 21, 264, 453, 49), "Start Week On:");
    StartSaturday = Make<Platform::RadioButton>("StartSaturday", AutoSaveGroup1111, 186, 286, 122, 20);
    StartSaturday->SetCaption(QStringLiteral("Saturday"));
    StartSaturday->SetValue(true);
    StartMonday = Make<Platform::RadioButton>("StartMonday", AutoSaveGroup1111, 45, 286, 80, 20);
    StartMonday->SetCaption(QStringLiteral("Monday"));
    StartMonday->SetValue(true);
    StartSunday = Make<Platform::RadioButton>("StartSunday", AutoSaveGroup1111, 344, 286, 122, 20);
    StartSunday->SetCaption(QStringLiteral("Sunday"));
}

void PrefsWindow::Open()
{
    LoadChoices();
}

void PrefsWindow::showEvent(QShowEvent* event)
{
    Window::showEvent(event);
    // Every showing presents the open log's choices: another log may have been opened since the
    // last one, and "OK" must not write that log's choices into this one. A window brought back
    // from the minimized state by the system is not a new showing.
    if (!event->spontaneous())
        LoadChoices();
}

void PrefsWindow::LoadChoices()
{
    // The untitled log's buttons stay as they are (the design's at the first showing).
    if (Globals::openFileInfo.fileName() == QLatin1StringView("-"))
        return;
    LoadPair(AutoSaveYes, AutoSaveNo, Globals::prefs[Globals::kAutoSave]);
    LoadPair(BackupYes, BackupNo, Globals::prefs[Globals::kBackupCopy]);
    LoadPair(DistConvertNo, DistConvertYes, Globals::prefs[Globals::kDistConvert]);
    LoadPair(DateFormatUS, DateFormatEuro, Globals::prefs[Globals::kDateFormat]);
    switch (Globals::prefs[Globals::kStartWeek]) {
    case 1:
        StartMonday->SetValue(true);
        break;
    case 2:
        StartSaturday->SetValue(true);
        break;
    case 3:
        StartSunday->SetValue(true);
        break;
    default:
        break;
    }
}

std::array<int, 5> PrefsWindow::ChosenCodes() const
{
    // A group with no button on gives its last code.
    return {AutoSaveYes->Value() ? 1 : 2, BackupYes->Value() ? 1 : 2, DistConvertNo->Value() ? 1 : 2,
            DateFormatUS->Value() ? 1 : 2,
            StartMonday->Value()     ? 1
            : StartSaturday->Value() ? 2
                                     : 3};
}

bool PrefsWindow::ConfirmDateOrderChange()
{
    Platform::CautionDialog question;
    question.message = QStringLiteral("You are changing the date format.");
    question.explanation = QStringLiteral(
        "This will change all the entries in your log. Please make sure you that's what you intend to do! This "
        "format MUST correspond with the format you are using on your computer.");
    question.actionCaption = QStringLiteral("Cancel");
    question.alternateCaption = QStringLiteral("Yes, change the format");
    question.icon = Platform::Icon::Caution;
    return Platform::Prompt().Caution(question) == Platform::Choice::Alternate;
}

void PrefsWindow::PrefsOK_Action()
{
    const std::array<int, 7> before = Globals::prefs;
    const std::array<int, 5> codes = ChosenCodes();
    // The date order stands until the user confirms the change: until then every date of the log is
    // still written in the old order, and the lists (drawn while the question is up, and rebuilt
    // below) must read them in that order.
    const int oldOrder = before[Globals::kDateFormat];
    for (size_t k = 0; k < codes.size(); ++k) {
        if (int(k) != Globals::kDateFormat)
            Globals::prefs[k] = codes[k];
    }

    const int startWeek = Globals::prefs[Globals::kStartWeek];
    const bool newWeekStart = startWeek != before[Globals::kStartWeek];
    if (newWeekStart)
        LogModel::SetStartingDate(startWeek);

    const int newOrder = codes[size_t(Globals::kDateFormat)];
    if (newOrder != oldOrder) {
        if (!ConfirmDateOrderChange()) {
            if (oldOrder == 1)
                DateFormatUS->SetValue(true);
            else if (oldOrder == 2)
                DateFormatEuro->SetValue(true);
            // The other choices stay stored and a new week start stays applied, with the lists
            // rebuilt in the order that stands: the log now differs from its file even though the
            // dialog stays open.
            if (newWeekStart) {
                LogViews::Installed().FillLogListBox(-1);
                LogViews::Installed().DateSettingsChanged();
            }
            if (Globals::prefs != before)
                Globals::modifiedLog = true;
            return;
        }
        DateOrder::SwapEveryEntry(oldOrder);
        Globals::prefs[Globals::kDateFormat] = newOrder;
        LogViews::Installed().FillLogListBox(-1);
        // The form is emptied and shows today's date in the new order; an edit in it is dropped.
        if (KOVX::Exists())
            KOVX::Instance()->ClearButton->Push();
        // The Totals and the Graph write their periods' dates in the order that stands.
        LogViews::Installed().DateSettingsChanged();
    } else if (newWeekStart) {
        LogViews::Installed().FillLogListBox(-1);
        // The Calendar, and the Totals or Graph on show, go over to the new weeks.
        LogViews::Installed().DateSettingsChanged();
    }

    ::PrefsWindow()->Hide();
    Globals::modifiedLog = true;
}

void PrefsWindow::PrefsCancel_Action()
{
    ::PrefsWindow()->Hide();
}

} // namespace Dialogs

Dialogs::PrefsWindow* PrefsWindow()
{
    return Platform::SharedWindow<Dialogs::PrefsWindow>();
}
