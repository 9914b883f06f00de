// The sport popups of the entry form, the Select tab and the Graph tab, refilled from the sports
// table whenever it may have changed, with every sport's calorie coefficient.

#include "entry/EntryForm.h"
#include "mainwindow/KOVX.h"
#include "model/Globals.h"
#include "totals/CaloriesWindow.h"

void KOVX::FillSportsPopup()
{
    SportField->DeleteAllRows();
    SportField->AddRow(QString());
    SelectSport->DeleteAllRows();
    SelectSport->AddRow(QString());
    GraphSportPopup->DeleteAllRows();
    GraphSportPopup->AddRow(QStringLiteral("All Sports"));
    // The calorie settings' sport popup: row k is sport row k, and no row is chosen until the user
    // picks one. Reaching it builds the dialog, hidden, the first time.
    Platform::PopupMenu* calorieSports = CaloriesWindow()->CalorieSportPopup;
    calorieSports->DeleteAllRows();
    calorieSports->AddRow(QStringLiteral("None"));
    SelectSport->AddRow(QStringLiteral("None"));

    // Each choice runs its popup's change handling now, while the popups hold only these rows.
    SportField->SetListIndex(0);
    SelectSport->SetListIndex(0);
    GraphSportPopup->SetListIndex(0);

    const int last = qBound(0, Globals::numSports, Globals::kMaxSports);
    for (int i = 1; i <= last; ++i) {
        const QString& name = Globals::sport[i][Globals::kSportName];
        SportField->AddRow(name);
        SelectSport->AddRow(name);
        GraphSportPopup->AddRow(name);
        calorieSports->AddRow(name);
    }
    EntryForm::RebuildCalorieCoefficients();
}
