// The application's side of the log file: opening a log into the window, saving the selected
// entries elsewhere, clearing the log and the question before unsaved changes are thrown away. The
// save of the open log, on the window's thread or beside it, is LogSaveJob.cpp's; the file work
// itself is LogFile's. Here are the dialogs, the wait cursor, the title and the views.

#include "app/App.h"
#include "app/LogFile.h"
#include "app/LogSaveJob.h"
#include "handheld/MergedCopies.h"
#include "mainwindow/KOVX.h"
#include "model/Globals.h"
#include "model/LogViews.h"
#include "platform/Prompts.h"
#include "platform/WaitCursor.h"

#include <QGuiApplication>
#include <functional>
#include <memory>
#include <utility>
#include <vector>

namespace {

// Puts a graph popup on a row it has, or on its first row.
void ChooseRow(Platform::PopupMenu* popup, int row)
{
    if (popup == nullptr || popup->ListCount() == 0)
        return;
    popup->SetListIndex(row >= 0 && row < popup->ListCount() ? row : 0);
}

// Saves a log to a file the user named (the selected entries elsewhere), on the window's thread.
bool SaveLogFileNow(const QFileInfo& file, bool selectedOnly)
{
    QFileInfo target = file;
    const bool untitled = file.fileName() == QLatin1StringView("-");
    if (untitled) {
        Platform::FileRequest request;
        request.suggestedName = QStringLiteral("MyLog.kov");
        request.filter = LogFile::SaveFilter();
        const std::optional<QString> chosen = Platform::Prompt().SaveFile(request);
        if (!chosen)
            return false;
        target = QFileInfo(*chosen);
    }

    LogFile::SaveRequest request;
    request.path = target.absoluteFilePath();
    request.selectedOnly = selectedOnly;
    request.keepAsFound = LogFile::KeepsAsFound(request.path);
    LogFile::SaveResult result;
    {
        Platform::WaitCursor wait;
        result = LogFile::Save(request);
    }
    LogFile::NoteSaved(request, result);
    if (!result.ok) {
        Platform::Prompt().MsgBox(result.message);
        return false;
    }
    // An untitled log takes the name only once a file holds it: after a failed save the next save
    // asks for a name again.
    if (untitled)
        Globals::openFileInfo = target;
    ShowLogWarnings(result.warnings);
    return true;
}

// While a log is read into the window, the entry form's fields check nothing when they lose the
// focus (refilling the sport popups moves it): the form is emptied once the log is in, and until
// then it holds what the user left there, its date written in the order of the log that goes.
class FormChecksOff
{
public:
    FormChecksOff()
    {
        if (!KOVX::Exists())
            return;
        KOVX* w = KOVX::Instance();
        for (Platform::EditField* field : {w->DateField, w->DistanceField, w->TimeFIeld, w->PaceField})
            held_.emplace_back(field, std::exchange(field->LostFocus, nullptr));
    }
    ~FormChecksOff()
    {
        for (auto& [field, check] : held_)
            field->LostFocus = std::move(check);
    }
    FormChecksOff(const FormChecksOff&) = delete;
    FormChecksOff& operator=(const FormChecksOff&) = delete;

private:
    std::vector<std::pair<Platform::EditField*, std::function<void()>>> held_;
};

} // namespace

QString LogWindowTitle(const QFileInfo& file)
{
    QString name = file.fileName();
    if (name.endsWith(QLatin1StringView(".kov"), Qt::CaseInsensitive))
        name.chop(4);
    return QStringLiteral("The Strivelog: ") + name;
}

void ShowLogWarnings(const QStringList& warnings, const QString& heading)
{
    if (warnings.isEmpty())
        return;
    const QString text = warnings.join(QLatin1Char('\n'));
    Platform::Prompt().MsgBox(heading.isEmpty() ? text : heading + QLatin1Char('\n') + text);
}

void App::OpenLogFile(const QFileInfo& file, bool keepTitle)
{
    if (file.filePath().isEmpty())
        return;
    // A save still writing the file finishes first.
    WaitForSave();

    // The whole file is read before anything in memory changes: a file that cannot be read, or is
    // refused, leaves the log, the views, the title and the log's file as they were, and says why.
    // The log's file (Globals::openFileInfo) becomes `file` here, and only once it has been read, so
    // a refused file is never the one the next save writes to: callers pass the file and leave
    // Globals::openFileInfo alone.
    LogFile::ReadResult read;
    QStringList warnings;
    {
        Platform::WaitCursor wait;
        // The file's status before it is read: a write by another program while it is read is told
        // from it once the log is in.
        const LogDiskState beforeRead = LogFile::StatusOf(file.absoluteFilePath());
        read = LogFile::Read(file.filePath());
        if (read.ok) {
            warnings = read.log.warnings;
            // What the log lacks of its file is kept in a copy at the first save (see keepAsFound).
            LogFile::keepAsFound = read.log.lostOnRead ? file.absoluteFilePath() : QString();
            if (read.log.lostOnRead)
                warnings << LogFile::AsFoundNotice(file.absoluteFilePath());
            const FormChecksOff formChecksOff;
            Globals::skipDateFormatCheck = true;
            ClearExistingLog(0);
            LogFile::Install(std::move(read.log));
            Globals::openFileInfo = file;
            LogFile::RememberOpenFile(file.absoluteFilePath(), beforeRead);
            // A save of this log that a copy of the program never finished leaves nothing behind.
            LogFile::RemoveSaveLeftovers(file.absoluteFilePath());
            LogViews& views = LogViews::Installed();
            views.SetFirstDisplayedWeek(Globals::prefs[Globals::kStartWeek]);
            views.FillLogListBox(-1);
            views.FillAutofillListBox();
            views.FillKeywordListBox();
            views.FillSportsPopup();

            if (KOVX::Exists()) {
                KOVX* window = KOVX::Instance();
                // The graph's sport before its type; a remembered row the log no longer has gives
                // the first rows ("All Sports", "Time").
                if (Globals::graphSportPreference >= 0 && Globals::graphSportPreference <= Globals::numSports) {
                    ChooseRow(window->GraphSportPopup, Globals::graphSportPreference);
                    ChooseRow(window->GraphTypePopup, Globals::graphTypePreference);
                } else {
                    ChooseRow(window->GraphSportPopup, 0);
                    ChooseRow(window->GraphTypePopup, 0);
                }
                if (!keepTitle)
                    window->SetTitle(LogWindowTitle(Globals::openFileInfo));
                window->ClearButton->Push();
            }
            views.LogReplaced();
            Globals::skipDateFormatCheck = false;
        }
    }
    if (!read.ok) {
        Platform::Prompt().MsgBox(read.message);
        return;
    }
    ShowLogWarnings(
        warnings,
        QStringLiteral("Parts of \"%1\" were damaged; the log was read as far as it could be:").arg(file.fileName()));
}

bool App::SaveLogFile(const QFileInfo& file, bool selectedOnly)
{
    WaitForSave();
    return SaveLogFileNow(file, selectedOnly);
}

void App::Save(int mode)
{
    WaitForSave();
    if (mode == 0) {
        SaveOpenLog(false);
    } else if (mode == 1) {
        Platform::FileRequest request;
        request.suggestedName = QStringLiteral("MyLog.kov");
        request.filter = LogFile::SaveFilter();
        const std::optional<QString> chosen = Platform::Prompt().SaveFile(request);
        if (chosen)
            SaveLogFile(QFileInfo(*chosen), true);
    }
}

void App::ClearExistingLog(int mode)
{
    // The entries of merged uploads leave with the log; their copies wait for the next start.
    MergedCopies::LeftTheLog();
    LogFile::ClearLogInMemory(mode);
    if (KOVX::Exists()) {
        KOVX::Instance()->LogListBox->DeleteAllRows();
        KOVX::Instance()->RecentEntriesListBox->DeleteAllRows();
    }
    if (mode < 2) {
        LogFile::latin1Order.clear();
        LogViews& views = LogViews::Installed();
        views.FillAutofillListBox();
        views.FillKeywordListBox();
        views.FillSportsPopup();
    }
}

bool App::ConfirmRevertOrQuit(const QString& action)
{
    Platform::CautionDialog dialog;
    dialog.icon = Platform::Icon::Caution;
    dialog.actionCaption = QStringLiteral("Cancel");
    dialog.alternateCaption = QStringLiteral("Yes, ") + action;
    dialog.cancelCaption.clear();
    dialog.message = QStringLiteral("You have made changes to your log. Are you sure you want to ") + action +
                     QStringLiteral(" without saving your changes?");
    dialog.explanation = QStringLiteral("This action is NOT undoable.");
    const bool goAhead = Platform::Prompt().Caution(dialog) == Platform::Choice::Alternate;
    if (KOVX::Exists())
        KOVX::Instance()->Redraw();
    return goAhead;
}
