#pragma once

// The sports editor: the log's sports table. A document window without a close box, shown by
// Configure > "Sports" and by File > "New"; "Done" hides it and has every sport popup refilled.

#include "platform/ComboBox.h"
#include "platform/Listbox.h"
#include "platform/PopupMenu.h"
#include "platform/PushButton.h"
#include "platform/StaticText.h"
#include "platform/Window.h"

namespace Dialogs {

class SportsWindow : public Platform::Window
{
    Q_OBJECT

public:
    SportsWindow();

    // ---- Controls, in creation order ----
    Platform::StaticText* StaticText1 = nullptr;
    Platform::ComboBox* SportsName = nullptr;
    Platform::StaticText* StaticText2 = nullptr;
    Platform::PopupMenu* SportsAbbrev = nullptr;
    Platform::StaticText* StaticText3 = nullptr;
    Platform::PopupMenu* SportsDistance = nullptr;
    Platform::StaticText* StaticText4 = nullptr;
    Platform::PopupMenu* SportsPace = nullptr;
    Platform::StaticText* StaticText5 = nullptr;
    Platform::Listbox* SportsListBox = nullptr;
    Platform::PushButton* SportsDone = nullptr;
    Platform::PushButton* SportsAdd = nullptr;
    Platform::PushButton* SportsDelete = nullptr;
    Platform::StaticText* StaticText6 = nullptr;
    Platform::StaticText* StaticText7 = nullptr;
    Platform::StaticText* StaticText8 = nullptr;
    Platform::StaticText* StaticText9 = nullptr;

    // ---- Control event handlers ----
    void SportsName_Change();
    bool SportsName_KeyDown(const QString& key);
    void SportsAbbrev_Change();
    void SportsDistance_Change();
    void SportsPace_Change();
    void SportsListBox_DoubleClick();
    bool SportsListBox_CellTextPaint(Platform::Graphics& g, int row, int column, int x, int y);
    void SportsDone_Action();
    void SportsAdd_Action();
    void SportsDelete_Action();

    // Refills the name box, the letter box and the list from the sports table and makes "Done" the
    // default button again; the two unit popups keep their choices.
    void FillSportsWindowPopups();

protected:
    void CreateControls() override;
    void Open() override;
    void Activate() override;

private:
    // Return presses "Add" once the user has started describing a sport, "Done" otherwise.
    void MakeAddTheDefault();
    void MakeDoneTheDefault();
    void WriteListRow(int listRow);
};

} // namespace Dialogs

// The sports editor's one shared instance, built on first use.
Dialogs::SportsWindow* SportsWindow();
