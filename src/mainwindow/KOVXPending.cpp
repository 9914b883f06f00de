#include "mainwindow/KOVX.h"

// Empty bodies of the routines whose part of the program is not built yet. A part that is built
// defines its routines in its own folder and removes them from here.

// Entry form
void KOVX::FillSportsPopup() {}
bool KOVX::ValidateFields(int, bool)
{
    return true;
}
void KOVX::ErrorBeep(const QString&) {}
bool KOVX::ConfirmDelete()
{
    return false;
}
QString KOVX::GetTypeField() const
{
    return QStringLiteral("T");
}
void KOVX::SetTypeField(const QString&) {}
void KOVX::SetSportField(const QString&) {}
void KOVX::SetDistanceUnitsIndex(const QString&) {}
void KOVX::UnpackEntryToDataEntry(const QStringList&) {}

// Entry lists and pick lists
void KOVX::FillAutofillListBox() {}
void KOVX::FillKeywordListBox() {}

// Journal and calendar
void KOVX::DisplaySelectedEntry() {}
void KOVX::PaintWeekCanvas(Platform::Graphics&) {}
void KOVX::FillWeek(Platform::Graphics&) {}
void KOVX::PaintJournal(Platform::Graphics&) {}

// Totals, graphs and calories
void KOVX::PaintGraphCanvas(Platform::Graphics&) {}
float KOVX::GetCalories(int)
{
    return 0.0F;
}
void KOVX::GetWeight(int) {}

// Selection by criteria
void KOVX::ValidateSelectFields(int) {}
void KOVX::SelectEntries(int) {}

// Handheld exchange
void KOVX::AppendToPalmDownload(const QString&) {}
