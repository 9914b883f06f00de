#include "app/App.h"

bool App::_NewMenu_Action()
{
    return false;
}

bool App::_FileOpen_Action()
{
    return false;
}

bool App::_MergeMenu_Action()
{
    return false;
}

bool App::_FileSave_Action()
{
    return false;
}

bool App::_SaveAsMenu_Action()
{
    return false;
}

bool App::_RevertMenu_Action()
{
    return false;
}

bool App::_FileQuit_Action()
{
    // Handled here whatever happens, so that quitting always passes through the program's own checks
    // and never through the framework's quit.
    return true;
}

bool App::_QuitNoSaveMenu_Action()
{
    return false;
}
