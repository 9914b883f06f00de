// The five selection commands of the "Select" tab and the engine's run on the main window: the form
// read once, the flags set, the entry lists rebuilt, the "Log" tab shown.

#include "mainwindow/KOVX.h"
#include "model/Globals.h"
#include "model/LogViews.h"
#include "select/Selection.h"

namespace {

Selection::Form FormOf(const KOVX& w)
{
    Selection::Form f;
    f.date1 = w.Date1Field->Text();
    f.date2 = w.Date2Field->Text();
    f.sportRow = w.SelectSport->ListIndex();
    f.categoryRow = w.SelectCategory->ListIndex();
    f.distanceRow = w.SelectDistance->ListIndex();
    f.distance1 = w.SelectDistance1->Text();
    f.distance2 = w.SelectDistance2->Text();
    f.timeRow = w.SelectTime->ListIndex();
    f.time1 = w.SelectTime1->Text();
    f.time2 = w.SelectTime2->Text();
    f.paceRow = w.SelectPace->ListIndex();
    f.pace1 = w.SelectPace1->Text();
    f.pace2 = w.SelectPace2->Text();
    f.routeRow = w.SelectRoute->ListIndex();
    f.route = w.SelectRouteField->Text();
    f.commentRow = w.SelectComment->ListIndex();
    f.comment = w.SelectCommentField->Text();
    return f;
}

// The field that had the focus last is checked first. A command that reads the criteria runs only
// when every value it reads can be read; one that reads none runs whatever the check finds.
void RunCommand(KOVX& w, int mode)
{
    if (mode == Selection::kAll || mode == Selection::kReverse)
        w.ValidateSelectFields(Globals::selectFocusField);
    else if (!w.SelectCriteriaReadable())
        return;
    w.SelectEntries(mode);
    w.TabPanel->SetValue(1);
}

} // namespace

void KOVX::SelectEntries(int mode)
{
    if (mode == Selection::kAll || mode == Selection::kReverse)
        Selection::Apply(Selection::Criteria{}, mode);
    else
        Selection::Run(FormOf(*this), mode);
    FillLogListBox(-1);
    LogViews::Installed().SelectionChanged();
    Globals::lastErrorMessage.clear();
}

void KOVX::SelectSelect_Action()
{
    RunCommand(*this, Selection::kSelect);
}

void KOVX::SelectMore_Action()
{
    RunCommand(*this, Selection::kMore);
}

void KOVX::SelectFewer_Action()
{
    RunCommand(*this, Selection::kFewer);
}

void KOVX::SelectAll_Action()
{
    RunCommand(*this, Selection::kAll);
}

void KOVX::SelectReverse_Action()
{
    RunCommand(*this, Selection::kReverse);
}
