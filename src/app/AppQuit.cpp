// Quitting normally: the log's unsaved changes are saved or knowingly given up, the preferences file
// is written, and the application ends.

#include "app/App.h"
#include "app/AppPrefs.h"
#include "app/PrefsFile.h"
#include "model/Globals.h"
#include "platform/Prompts.h"

bool App::DoQuit()
{
    if (Globals::modifiedLog && Globals::prefs[Globals::kAutoSave] == 1) {
        const bool untitled = Globals::openFileInfo.fileName() == QLatin1String("-");
        Save(0);
        // A save that was tried and did not reach the file has said why; quitting now would lose the
        // changes, so the program keeps running. Only a save the user abandoned (no file chosen for
        // an untitled log) goes on to the question.
        const bool abandoned = untitled && Globals::openFileInfo.fileName() == QLatin1String("-");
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
