#include "app/App.h"
#include "dialogs/PrefsWindow.h"
#include "dialogs/SportsWindow.h"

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
    return false;
}

bool App::_DefaultLogMenu_Action()
{
    return false;
}

bool App::_LogFolderMenu_Action()
{
    return false;
}

bool App::_PictFolderMenu_Action()
{
    return false;
}

bool App::_PalmFolderMenu_Action()
{
    return false;
}
