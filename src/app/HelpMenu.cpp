#include "app/App.h"
#include "dialogs/AboutWindow.h"

bool App::_VersionMenu_Action()
{
    return false;
}

bool App::_UpdateMenu_Action(int)
{
    return false;
}

bool App::_FeedbackMenu_Action()
{
    return false;
}

bool App::_AboutMenu_Action()
{
    AboutWindow()->Show();
    return false;
}
