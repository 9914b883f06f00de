// Quitting normally: the log's unsaved changes are saved or knowingly given up, the preferences file
// is written, and the application ends.

#include "app/App.h"
#include "app/AppPrefs.h"
#include "app/PrefsFile.h"
#include "model/Globals.h"
#include "platform/Prompts.h"

bool App::DoQuit()
{
    // A save still writing the file finishes before anything else.
    WaitForSave();
    // The user just chose to keep a file another program changed, and nothing changed since: the
    // question is not asked a second time on the way out.
    if (Globals::modifiedLog && Globals::prefs[Globals::kAutoSave] == 1 && !DeclinedReplaceStands()) {
        const SaveOutcome outcome = SaveOpenLog(false);
        // A save that was tried and did not reach the file has said why; quitting now would lose the
        // changes, so the program keeps running. Only a save the user abandoned (no file chosen for
        // an untitled log, or the file another program changed kept) goes on to the question.
        const bool abandoned = outcome == SaveOutcome::Abandoned;
        if (Globals::modifiedLog && !abandoned) {
            Platform::Prompt().MsgBox(
                QStringLiteral("Your log could not be saved, so The Strivelog keeps running with your changes."));
            return false;
        }
    }
    if (Globals::modifiedLog && !ConfirmRevertOrQuit(QStringLiteral("exit the application")))
        return false;

    const QString path = AppPrefs::FilePath();
    if (!path.isEmpty()) {
        QString message;
        if (!PrefsFile::Write(path, AppPrefs::Current(), message)) {
            // The old file is whole; the user learns why and the application stays.
            Platform::Prompt().MsgBox(message);
            return false;
        }
    }
    Quit(0);
    return true;
}
