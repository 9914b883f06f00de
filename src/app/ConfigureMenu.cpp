#include "app/App.h"
#include "dialogs/PrefsWindow.h"
#include "dialogs/SportsWindow.h"
#include "model/Globals.h"
#include "platform/Prompts.h"
#include "totals/CaloriesWindow.h"

namespace {

// The folder chooser, starting in `folder`: the chosen folder's path, ending with "/" so that a
// file name can be appended to it, or nothing when the user cancelled.
std::optional<QString> ChooseFolder(const QString& folder)
{
    Platform::FileRequest request;
    request.folder = folder;
    std::optional<QString> chosen = Platform::Prompt().ChooseFolder(request);
    if (!chosen || chosen->isEmpty())
        return std::nullopt;
    if (!chosen->endsWith(QLatin1Char('/')))
        *chosen += QLatin1Char('/');
    return chosen;
}

// A chosen folder replaces `folder`; a cancelled chooser leaves it as it was.
void ChooseInto(QString& folder)
{
    if (const std::optional<QString> chosen = ChooseFolder(folder))
        folder = *chosen;
}

} // namespace

bool App::_SportsMenu_Action()
{
    SportsWindow()->Show();
    return false;
}

bool App::_PrefsMenu_Action()
{
    PrefsWindow()->Show();
    return false;
}

bool App::_CaloriesMenu_Action()
{
    CaloriesWindow()->Show();
    return false;
}

// The open log becomes the one opened at every start. The untitled log has no file yet (its
// placeholder "-" would be reported as an invalid default log at every start), so it must be saved
// first.
bool App::_DefaultLogMenu_Action()
{
    if (Globals::openFileInfo.fileName() == QLatin1String("-")) {
        Platform::Prompt().MsgBox(
            QStringLiteral("Please save your log first; then use Make Default Log to make it your "
                           "default log."));
        return false;
    }
    Globals::defaultLog = Globals::openFileInfo.absoluteFilePath();
    return false;
}

bool App::_LogFolderMenu_Action()
{
    ChooseInto(Globals::logFolder);
    return false;
}

bool App::_PictFolderMenu_Action()
{
    ChooseInto(Globals::pictureFolder);
    return false;
}

bool App::_PalmFolderMenu_Action()
{
    ChooseInto(Globals::palmFolder);
    return false;
}
