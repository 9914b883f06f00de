// Quitting normally: the log's unsaved changes are saved or knowingly given up, the preferences file
// is written, and the application ends.

#include "app/App.h"
#include "app/AppPrefs.h"
#include "app/PrefsFile.h"
#include "model/Globals.h"
#include "platform/Prompts.h"

bool App::DoQuit()
{
    // A save still writing the file finishes before anything else. One that failed has said why; the
    // automatic save would only fail and say it again, so the program keeps running with the changes.
    const std::optional<SaveOutcome> finished = WaitForSave();
    if (finished == SaveOutcome::Failed && Globals::modifiedLog && Globals::prefs[Globals::kAutoSave] == 1)
        return false;
    // The user just chose to keep a file another program changed, and nothing changed since: the
    // question is not asked a second time on the way out.
    if (Globals::modifiedLog && Globals::prefs[Globals::kAutoSave] == 1 && !DeclinedReplaceStands()) {
        const SaveOutcome outcome = SaveOpenLog(false);
        // A save that was tried and did not reach the file has said why, and that is said once:
        // quitting now would lose the changes, so the program keeps running with them in the window.
        // Only a save the user abandoned (no file chosen for an untitled log, or the file another
        // program changed kept) goes on to the question.
        if (Globals::modifiedLog && outcome != SaveOutcome::Abandoned)
            return false;
    }
    if (Globals::modifiedLog && !ConfirmRevertOrQuit(QStringLiteral("exit the application")))
        return false;

    const QString path = AppPrefs::FilePath();
    if (!path.isEmpty()) {
        QString message;
        // The log is saved or knowingly given up by now; only the settings kept between runs are lost
        // when their file cannot be written. The user learns why, the old file stays whole, and the
        // quit goes on.
        if (!PrefsFile::Write(path, AppPrefs::Current(), message))
            Platform::Prompt().MsgBox(message);
    }
    Quit(0);
    return true;
}
