#include "app/App.h"

bool App::_PageSetupMenu_Action()
{
    return false;
}

bool App::_PrintMenu_Action()
{
    return false;
}
