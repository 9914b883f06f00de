/*
 * Forwards each log-view refresh to the window routine of the same name on KOVX::Instance(), but
 * only when KOVX::Exists(); otherwise the call does nothing. The week setting is the exception: it
 * goes straight to the model.
 */
#include "mainwindow/WindowViews.h"

#include "mainwindow/KOVX.h"

// The window never goes away once built, so each call finds it; before it exists nothing is
// installed.

void WindowViews::FillLogListBox(int mode)
{
    if (KOVX::Exists())
        KOVX::Instance()->FillLogListBox(mode);
}

void WindowViews::FillAutofillListBox()
{
    if (KOVX::Exists())
        KOVX::Instance()->FillAutofillListBox();
}

void WindowViews::FillKeywordListBox()
{
    if (KOVX::Exists())
        KOVX::Instance()->FillKeywordListBox();
}

void WindowViews::FillSportsPopup()
{
    if (KOVX::Exists())
        KOVX::Instance()->FillSportsPopup();
}

void WindowViews::SetFirstDisplayedWeek(int startWeek)
{
    // Needs no window, so the first displayed week is set even before the window is built.
    LogModel::SetFirstDisplayedWeek(startWeek);
}

void WindowViews::LogReplaced()
{
    if (KOVX::Exists())
        KOVX::Instance()->ShowReplacedLog();
}

void WindowViews::SelectionChanged()
{
    if (KOVX::Exists())
        KOVX::Instance()->ShowNewSelection();
}

void WindowViews::DateSettingsChanged()
{
    if (KOVX::Exists())
        KOVX::Instance()->ShowNewDateSettings();
}
