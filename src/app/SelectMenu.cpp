#include "app/App.h"

bool App::_SelectAll_Action()
{
    return false;
}

bool App::_SelectRaces_Action()
{
    return false;
}

bool App::_CriteriaMenu_Action()
{
    return false;
}

bool App::_ShowSelectedMenu_Action()
{
    return false;
}

bool App::_HighlightSelectedMenu_Action()
{
    return false;
}
