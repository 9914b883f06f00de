#pragma once

// The main window: seven tabs ("Data Entry", "Log", "Journal", "Calendar", "Totals", "Graph",
// "Select") holding 144 controls, one method per handled control event, the window's own events
// and its menu-item accessors. There is one window for the whole run, made by KOVX::Instance().
//
// The controls are public members under their own names. Their handlers are methods named after
// the control and the event (SaveButton_Action); each subsystem defines its handlers in its own
// folder.

#include "model/LogModel.h"
#include "model/ViewAnchor.h"
#include "platform/Arrows.h"
#include "platform/Canvas.h"
#include "platform/ComboBox.h"
#include "platform/EditField.h"
#include "platform/Graphics.h"
#include "platform/ImageWell.h"
#include "platform/Listbox.h"
#include "platform/PopupMenu.h"
#include "platform/PushButton.h"
#include "platform/ScrollBar.h"
#include "platform/Shapes.h"
#include "platform/StaticText.h"
#include "platform/TabPanel.h"
#include "platform/Timer.h"

#include <QMainWindow>
#include <QSize>
#include <QStringList>
#include <vector>

class QAction;
class QTimer;

class KOVX : public QMainWindow, public LogModel
{
    Q_OBJECT

public:
    // The one main window, built on the first call (its four Open handlers have run when the
    // call returns) and shown.
    static KOVX* Instance();
    // Whether the window exists yet (nothing builds it).
    static bool Exists();

    // ---- The window ----
    // Place and size of the content area (below the menu bar), in pixels.
    int Left() const;
    int Top() const;
    int Width() const;
    int Height() const;
    void SetLeft(int left);
    void SetTop(int top);
    void SetWidth(int width);
    void SetHeight(int height);
    QString Title() const { return windowTitle(); }
    void SetTitle(const QString& title) { setWindowTitle(title); }
    // The controls and timers in creation order (144).
    const std::vector<QObject*>& CreationOrder() const { return creationOrder_; }
    // True while the application quits, so the close request does not ask again.
    static inline bool appQuitting = false;
    // The window's own text measure, in its default font: the layout's row height and character
    // width come from it. Tests install fixed metrics (Platform::InstallTextMetrics).
    int TextHeight() const;
    int StringWidth(const QString& text) const;
    // Erases the window's drawing area: Qt repaints it, and each canvas shows its kept drawing
    // unless its paint-once flag lets it draw anew.
    void EraseWindow();

    // ---- Window events ----
    void AddMenuHandlers(KOVX* window);
    void Activate();
    void Deactivate();
    bool CancelClose(bool appQuitting);
    void Resized();
    void Redraw();
    void ResizeTabContents();
    // The tab on show drawn again from the log and the selection as they are now (its own choices,
    // such as the graph's periods, stay).
    void RefreshShownTab();
    // Another log took the place of the one shown: the views that keep figures of their own follow.
    void ShowReplacedLog();
    // The week's first day or the date order changed: the Calendar keeps its week on the new week
    // start, and the Totals or the Graph on show are made again at the rows or span they showed.
    void ShowNewDateSettings();
    // The selection changed while the tab on show stays: the Calendar, the Totals and the Graph are
    // drawn from the new selection at the weeks, rows and span the user had them on.
    void ShowNewSelection();
    // The Totals or the Graph on show made again at the period or span they showed; false on any
    // other tab.
    bool RefillShownPeriodsInPlace();

    // ---- Routines the parts of the window offer one another ----
    // Each is defined in the folder of the part it belongs to; those whose part is not built yet
    // have an empty body in KOVXPending.cpp, which the part's own file replaces.
    // Entry form (src/entry)
    void FillSportsPopup();
    bool ValidateFields(int field, bool showErrors);
    void ErrorBeep(const QString& message);
    bool ConfirmDelete();
    QString GetTypeField() const;
    void SetTypeField(const QString& text);
    void SetSportField(const QString& letter);
    // The sports-table row of the sport the sport box shows; 0 when it shows none.
    int ShownSportRow() const;
    // Chooses the row of the sport the box's text shows, with its units, when another is chosen.
    void ReadSportFromBox();
    // True while the form is being cleared, or the focus leaves a field for the Clear button: the
    // field's value is about to be thrown away and is not checked.
    bool ClearingTheForm() const;
    void SetDistanceUnitsIndex(const QString& unitWord);
    void UnpackEntryToDataEntry(const QStringList& fields);
    // How an entry of the log comes into the form: to be modified (the button reads "Modify" and
    // saving replaces that entry), as a copy dated `date` (the button reads "Enter" and saving adds
    // a new entry), or keeping the button's caption (bound to that entry when it reads "Modify").
    enum class FormLoad { Modify, Duplicate, KeepCaption };
    void LoadEntryIntoForm(int index, FormLoad how, const QString& date = QString());
    // Entry lists and pick lists (src/lists)
    void FillLogListBox(int mode);
    // The calorie settings changed: the Cals column's figures are worked out again, and nothing else
    // of the log list changes.
    void RefreshLogCalories();
    void FillAutofillListBox();
    void FillKeywordListBox();
    // The pick lists placed again for the window's size: inside it, where every row can be reached.
    void FitPickLists();
    void PrintLog(Platform::Graphics& g);
    // Journal and calendar (src/journal)
    void DisplaySelectedEntry();
    // The log was replaced: no entry of the old one stays the page's entry.
    void JournalLogReplaced();
    // What loading the picture a reference names came to.
    enum class PictureLoad {
        Loaded,
        NotFound,
        NotAPicture,
    };
    PictureLoad LoadReferencedPicture(const QString& name);
    // The week start changed: the Calendar shows the week nearest to the one the user chose (on the
    // newest weeks, the new newest), and its scroll bar, of maximum `top`, stands that many weeks back
    // from the newest.
    void KeepCalendarWeek(int top);
    // Where the user put the Calendar, the Graph and the Totals, kept over the refreshes that keep it.
    ViewAnchor calendarAnchor;
    ViewAnchor graphAnchor;
    ViewAnchor totalsAnchor;
    void PaintWeekCanvas(Platform::Graphics& g);
    void FillWeek(Platform::Graphics& g);
    void PaintJournal(Platform::Graphics& g);
    // Totals, graphs and calories (src/totals)
    void FillTotalsListBox();
    // The totals made again for the Graph on show, which keeps the span of periods it showed.
    void RefillGraphKeepingSpan();
    // The totals made again for the Totals on show, which keep the period they were scrolled to.
    void RefillTotalsKeepingPlace();
    void ClearTotals(bool allColumns);
    void DisplayOneSetOfTotals(int& row, QString& label);
    void PaintGraphCanvas(Platform::Graphics& g);
    void PrintTotals(Platform::Graphics& g);
    float GetCalories(int entryIndex);
    void GetWeight(int entryIndex);
    // The calorie settings' weight-keyword popup (CaloriesWindow.CalKeyword) gets these rows, the
    // dialog made hidden when it does not exist yet and hidden when it shows
    void FillCalorieKeywordPopup(const QStringList& abbreviations);
    // Selection by criteria (src/select)
    void ValidateSelectFields(int field);
    // Checks the field last focused, then every value field the criteria read; false, with the
    // refused field's message said and the keyboard in it, when one cannot be read.
    bool SelectCriteriaReadable();
    void SelectEntries(int mode);
    // The presets of the keyword and memorized-workout popups, for a chosen row past the empty one.
    void SelectKeywordPreset(int row);
    void SelectAutofillPreset(int row);
    // Handheld exchange (src/handheld)
    void AppendToPalmDownload(const QString& entryText);

    // ---- Menu-item accessors: the items of the window's menu bar, by name ----
    QAction* FileMenu() const;
    QAction* NewMenu() const;
    QAction* FileOpen() const;
    QAction* MergeMenu() const;
    QAction* UntitledSeparator1() const;
    QAction* FileSave() const;
    QAction* SaveAsMenu() const;
    QAction* RevertMenu() const;
    QAction* UntitledSeparator2() const;
    QAction* PageSetupMenu() const;
    QAction* PrintMenu() const;
    QAction* UntitledSeparator0() const;
    QAction* FileQuit() const;
    QAction* QuitNoSaveMenu() const;
    QAction* EditMenu() const;
    QAction* EditUndo() const;
    QAction* UntitledMenu1() const;
    QAction* EditCut() const;
    QAction* EditCopy() const;
    QAction* EditPaste() const;
    QAction* EditClear() const;
    QAction* UntitledMenu0() const;
    QAction* EditSelectAll() const;
    QAction* SelectMenu() const;
    // The Select menu's "All" item has no accessor here: its name is taken by the Select tab's
    // button SelectAll. The application's own accessors reach it.
    QAction* SelectRaces() const;
    QAction* CriteriaMenu() const;
    QAction* UntitledSeparator() const;
    QAction* ShowSelectedMenu() const;
    QAction* HighlightSelectedMenu() const;
    QAction* ConfigureMenu() const;
    QAction* SportsMenu() const;
    QAction* PrefsMenu() const;
    QAction* CaloriesMenu() const;
    QAction* UntitledSeparator3() const;
    QAction* DefaultLogMenu() const;
    QAction* LogFolderMenu() const;
    QAction* PictFolderMenu() const;
    QAction* PalmFolderMenu() const;
    QAction* HelpMenu() const;
    QAction* VersionMenu() const;
    QAction* UpdateMenu(int index) const;
    QAction* FeedbackMenu() const;
    QAction* AboutMenu() const;

    // ---- Controls, in creation order ----
    Platform::TabPanel* TabPanel = nullptr;
    Platform::RoundRectangle* LogBackground = nullptr;
    Platform::Listbox* LogListBox = nullptr;
    Platform::StaticText* StaticText1 = nullptr;
    Platform::EditField* DateField = nullptr;
    Platform::StaticText* StaticText2 = nullptr;
    Platform::ComboBox* SportField = nullptr;
    Platform::PushButton* SaveButton = nullptr;
    Platform::PushButton* ClearButton = nullptr;
    Platform::StaticText* StaticText3 = nullptr;
    Platform::ComboBox* CategoryField = nullptr;
    Platform::StaticText* StaticText4 = nullptr;
    Platform::EditField* DistanceField = nullptr;
    Platform::ComboBox* DistanceUnitsField = nullptr;
    Platform::StaticText* StaticText5 = nullptr;
    Platform::EditField* TimeFIeld = nullptr;
    Platform::StaticText* StaticText6 = nullptr;
    Platform::EditField* PaceField = nullptr;
    Platform::EditField* PaceUnitsField = nullptr;
    Platform::StaticText* StaticText7 = nullptr;
    Platform::StaticText* StaticText8 = nullptr;
    Platform::EditField* RouteField = nullptr;
    Platform::StaticText* StaticText9 = nullptr;
    Platform::Rectangle* RecentEntriesBackground = nullptr;
    Platform::EditField* CommentField = nullptr;
    Platform::Listbox* RecentEntriesListBox = nullptr;
    Platform::StaticText* StaticText10 = nullptr;
    Platform::StaticText* DateColHeadMain = nullptr;
    Platform::StaticText* SportColHeadMain = nullptr;
    Platform::StaticText* DistanceColHeadMain = nullptr;
    Platform::StaticText* TimeColHeadMain = nullptr;
    Platform::StaticText* PaceColHeadMain = nullptr;
    Platform::StaticText* RWColHeadMain = nullptr;
    Platform::StaticText* CommentColHeadMain = nullptr;
    Platform::Listbox* ItemListBox = nullptr;
    Platform::StaticText* ErrorMessage = nullptr;
    Platform::StaticText* AutofillLabel = nullptr;
    Platform::PopupArrow* AutofillPopup = nullptr;
    Platform::StaticText* KeywordLabel = nullptr;
    Platform::PopupArrow* KeywordPopup = nullptr;
    Platform::Listbox* LogItemListBox = nullptr;
    Platform::Listbox* AutofillListBox = nullptr;
    Platform::Listbox* KeywordListBox = nullptr;
    Platform::StaticText* DateColHeadLog = nullptr;
    Platform::StaticText* SportColHeadLog = nullptr;
    Platform::StaticText* DistanceColHeadLog = nullptr;
    Platform::StaticText* TimeColHeadLog = nullptr;
    Platform::StaticText* PaceColHeadLog = nullptr;
    Platform::StaticText* RWColHeadLog = nullptr;
    Platform::StaticText* CommentColHeadLog = nullptr;
    Platform::RoundRectangle* DayBackground = nullptr;
    Platform::Rectangle* Page4 = nullptr;
    Platform::Rectangle* Page3 = nullptr;
    Platform::Rectangle* Page2 = nullptr;
    Platform::Rectangle* Page1 = nullptr;
    Platform::StaticText* StaticText11 = nullptr;
    Platform::StaticText* StaticText12 = nullptr;
    Platform::StaticText* StaticText13 = nullptr;
    Platform::StaticText* StaticText14 = nullptr;
    Platform::StaticText* StaticText15 = nullptr;
    Platform::StaticText* StaticText16 = nullptr;
    Platform::StaticText* DayRouteLabel = nullptr;
    Platform::StaticText* DayCommentLabel = nullptr;
    Platform::StaticText* DayIndex = nullptr;
    Platform::UpDownArrows* DayScroll = nullptr;
    Platform::StaticText* DayDate = nullptr;
    Platform::StaticText* DaySport = nullptr;
    Platform::StaticText* DayCategory = nullptr;
    Platform::StaticText* DayDistance = nullptr;
    Platform::StaticText* DayTime = nullptr;
    Platform::StaticText* DayPace = nullptr;
    Platform::EditField* DayRoute = nullptr;
    Platform::EditField* DayComment = nullptr;
    Platform::BevelButton* DayDelete = nullptr;
    Platform::BevelButton* DayModify = nullptr;
    Platform::BevelButton* DayDuplicate = nullptr;
    Platform::StaticText* StaticText17 = nullptr;
    Platform::StaticText* StaticText18 = nullptr;
    Platform::StaticText* StaticText19 = nullptr;
    Platform::StaticText* StaticText20 = nullptr;
    Platform::StaticText* StaticText21 = nullptr;
    Platform::StaticText* StaticText22 = nullptr;
    Platform::StaticText* StaticText23 = nullptr;
    Platform::StaticText* StaticText24 = nullptr;
    Platform::StaticText* StaticText25 = nullptr;
    Platform::StaticText* StaticText26 = nullptr;
    Platform::PushButton* SelectSelect = nullptr;
    Platform::PushButton* SelectClear = nullptr;
    Platform::PushButton* SelectMore = nullptr;
    Platform::PushButton* SelectFewer = nullptr;
    Platform::PushButton* SelectAll = nullptr;
    Platform::PushButton* SelectReverse = nullptr;
    Platform::EditField* Date1Field = nullptr;
    Platform::StaticText* StaticText27 = nullptr;
    Platform::EditField* Date2Field = nullptr;
    Platform::PopupMenu* SelectSport = nullptr;
    Platform::PopupMenu* SelectCategory = nullptr;
    Platform::PopupMenu* SelectDistance = nullptr;
    Platform::EditField* SelectDistance1 = nullptr;
    Platform::StaticText* DistanceTo = nullptr;
    Platform::EditField* SelectDistance2 = nullptr;
    Platform::PopupMenu* SelectTime = nullptr;
    Platform::EditField* SelectTime1 = nullptr;
    Platform::StaticText* TimeTo = nullptr;
    Platform::EditField* SelectTime2 = nullptr;
    Platform::PopupMenu* SelectPace = nullptr;
    Platform::EditField* SelectPace1 = nullptr;
    Platform::StaticText* PaceTo = nullptr;
    Platform::EditField* SelectPace2 = nullptr;
    Platform::PopupMenu* SelectRoute = nullptr;
    Platform::EditField* SelectRouteField = nullptr;
    Platform::StaticText* LogCount = nullptr;
    Platform::PopupMenu* SelectComment = nullptr;
    Platform::EditField* SelectCommentField = nullptr;
    Platform::PopupMenu* SelectKeyword = nullptr;
    Platform::PopupMenu* SelectAutofill = nullptr;
    Platform::Timer* LogTimer = nullptr;
    Platform::Timer* RecentTimer = nullptr;
    Platform::Canvas* DayCanvas = nullptr;
    Platform::StaticText* DistanceToUnits = nullptr;
    Platform::StaticText* PaceToUnits = nullptr;
    Platform::PopupMenu* DateChoices = nullptr;
    Platform::RoundRectangle* TotalsBackground = nullptr;
    Platform::Listbox* TotalsListBox = nullptr;
    Platform::TabPanel* TotalsSelector = nullptr;
    Platform::StaticText* SportColHeadTotal = nullptr;
    Platform::StaticText* NumColHeadTotal = nullptr;
    Platform::StaticText* HoursColHeadTotal = nullptr;
    Platform::StaticText* DistColHeadTotal = nullptr;
    Platform::StaticText* PaceColHeadTotal = nullptr;
    Platform::StaticText* DateColHeadTotal = nullptr;
    Platform::RoundRectangle* WeekBackground = nullptr;
    Platform::TabPanel* NumWeeksSelector = nullptr;
    Platform::Canvas* WeekCanvas = nullptr;
    Platform::RoundRectangle* GraphBackground = nullptr;
    Platform::Canvas* GraphCanvas = nullptr;
    Platform::PopupMenu* GraphPeriodsPopup = nullptr;
    Platform::PopupMenu* GraphTypePopup = nullptr;
    Platform::PopupMenu* GraphSportPopup = nullptr;
    Platform::PopupMenu* GraphPeriodPopup = nullptr;
    Platform::ScrollBar* GraphScroll = nullptr;
    Platform::ScrollBar* WeekScroll = nullptr;
    Platform::ImageWell* PaceCalsImage = nullptr;
    Platform::Timer* LogOpenTimer = nullptr;

    // ---- Control event handlers ----
    // Tab panel and timers
    void TabPanel_Change();
    void TabPanel_Close();
    void TabPanel_Open();
    void LogTimer_Action();
    void RecentTimer_Action();
    void LogOpenTimer_Action();
    // Data Entry
    bool DateField_KeyDown(const QString& key);
    void DateField_LostFocus();
    void DateField_GotFocus();
    void DateField_SelChange();
    void SportField_Change();
    bool SportField_KeyDown(const QString& key);
    void SportField_GotFocus();
    void SaveButton_Action();
    void ClearButton_Action();
    void CategoryField_GotFocus();
    bool CategoryField_KeyDown(const QString& key);
    void CategoryField_Change();
    void DistanceField_LostFocus();
    void DistanceField_GotFocus();
    bool DistanceField_KeyDown(const QString& key);
    void DistanceUnitsField_GotFocus();
    void TimeFIeld_GotFocus();
    void TimeFIeld_LostFocus();
    bool TimeFIeld_KeyDown(const QString& key);
    void PaceField_GotFocus();
    void PaceField_LostFocus();
    bool PaceField_KeyDown(const QString& key);
    void PaceUnitsField_GotFocus();
    bool RouteField_KeyDown(const QString& key);
    void RouteField_GotFocus();
    void RouteField_TextChange();
    bool CommentField_KeyDown(const QString& key);
    void CommentField_GotFocus();
    void CommentField_TextChange();
    void DateChoices_Change();
    void DateChoices_Open();
    void DateChoices_MouseEnter();
    bool RecentEntriesListBox_CellBackgroundPaint(Platform::Graphics& g, int row, int column);
    bool RecentEntriesListBox_CellTextPaint(Platform::Graphics& g, int row, int column, int x, int y);
    bool RecentEntriesListBox_MouseDown(int x, int y);
    void RecentEntriesListBox_MouseUp(int x, int y);
    void RecentEntriesListBox_MouseDrag(int x, int y);
    void RecentEntriesListBox_LostFocus();
    void ItemListBox_MouseExit();
    bool ItemListBox_CellClick(int row, int column, int x, int y);
    bool ItemListBox_CellBackgroundPaint(Platform::Graphics& g, int row, int column);
    void ItemListBox_MouseMove(int x, int y);
    void ItemListBox_MouseDrag(int x, int y);
    bool AutofillPopup_MouseDown(int x, int y);
    bool KeywordPopup_MouseDown(int x, int y);
    void AutofillListBox_MouseExit();
    bool AutofillListBox_DragReorderRows(int newPosition, int parentRow);
    bool AutofillListBox_CellClick(int row, int column, int x, int y);
    void AutofillListBox_MouseMove(int x, int y);
    bool AutofillListBox_CellBackgroundPaint(Platform::Graphics& g, int row, int column);
    void AutofillListBox_MouseUp(int x, int y);
    void KeywordListBox_MouseExit();
    bool KeywordListBox_DragReorderRows(int newPosition, int parentRow);
    bool KeywordListBox_CellClick(int row, int column, int x, int y);
    void KeywordListBox_MouseMove(int x, int y);
    bool KeywordListBox_CellBackgroundPaint(Platform::Graphics& g, int row, int column);
    // Log
    bool LogListBox_CellBackgroundPaint(Platform::Graphics& g, int row, int column);
    bool LogListBox_CellTextPaint(Platform::Graphics& g, int row, int column, int x, int y);
    void LogListBox_DoubleClick();
    bool LogListBox_MouseDown(int x, int y);
    void LogListBox_MouseDrag(int x, int y);
    void LogListBox_MouseUp(int x, int y);
    void LogListBox_GotFocus();
    void LogItemListBox_MouseExit();
    bool LogItemListBox_CellClick(int row, int column, int x, int y);
    bool LogItemListBox_CellBackgroundPaint(Platform::Graphics& g, int row, int column);
    void LogItemListBox_MouseMove(int x, int y);
    void PaceCalsImage_Open();
    bool PaceCalsImage_MouseDown(int x, int y);
    // Journal
    void DayScroll_Down();
    void DayScroll_Up();
    void DayRoute_MouseUp(int x, int y);
    bool DayRoute_MouseDown(int x, int y);
    void DayComment_MouseUp(int x, int y);
    bool DayComment_MouseDown(int x, int y);
    void DayDelete_Action();
    void DayModify_Action();
    void DayDuplicate_Action();
    void DayCanvas_Paint(Platform::Graphics& g);
    // Calendar
    void NumWeeksSelector_Change();
    void WeekCanvas_Paint(Platform::Graphics& g);
    void WeekScroll_ValueChanged();
    // Totals
    void TotalsListBox_Open();
    bool TotalsListBox_CellBackgroundPaint(Platform::Graphics& g, int row, int column);
    bool TotalsListBox_CellTextPaint(Platform::Graphics& g, int row, int column, int x, int y);
    bool TotalsListBox_CellClick(int row, int column, int x, int y);
    void TotalsSelector_Change();
    // Graph
    void GraphCanvas_Paint(Platform::Graphics& g);
    void GraphPeriodsPopup_Change();
    void GraphTypePopup_Change();
    void GraphSportPopup_Change();
    void GraphPeriodPopup_Change();
    void GraphScroll_ValueChanged();
    // Select
    void SelectSelect_Action();
    void SelectClear_Action();
    void SelectMore_Action();
    void SelectFewer_Action();
    void SelectAll_Action();
    void SelectReverse_Action();
    void Date1Field_GotFocus();
    void Date1Field_LostFocus();
    void Date2Field_GotFocus();
    void Date2Field_LostFocus();
    void SelectDistance1_GotFocus();
    void SelectDistance1_LostFocus();
    void SelectDistance2_GotFocus();
    void SelectDistance2_LostFocus();
    void SelectPace1_GotFocus();
    void SelectPace1_LostFocus();
    void SelectPace2_GotFocus();
    void SelectPace2_LostFocus();
    void SelectTime1_LostFocus();
    void SelectTime1_GotFocus();
    void SelectTime2_LostFocus();
    void SelectTime2_GotFocus();
    void SelectSport_Change();
    void SelectDistance_Change();
    void SelectTime_Change();
    void SelectPace_Change();
    void SelectKeyword_Change();
    void SelectAutofill_Change();

protected:
    void changeEvent(QEvent* event) override;
    void closeEvent(QCloseEvent* event) override;
    void keyPressEvent(QKeyEvent* event) override;
    void resizeEvent(QResizeEvent* event) override;

private:
    KOVX();
    void Layout();
    void CreateControls();
    void CreateDataEntryControls();
    void CreateLogControls();
    void CreateJournalControls();
    void CreateSelectControls();
    void CreateLaterControls();
    void WireHandlers();
    int MenuBarHeight() const;
    void LayOutOnce();
    QAction* Item(const char* name) const;

    // Makes a control of class T on tab `tab` (-1: the window itself) under `name`, placed in
    // window coordinates, and records it in the creation order.
    template <class T>
    T* Make(const char* name, int tab, const char* parentName, int left, int top, int width, int height);
    Platform::Timer* MakeTimer(const char* name);

    QWidget* content_ = nullptr;
    std::vector<QObject*> creationOrder_;
    // The size the last layout pass was made for; the design size until the first pass, which
    // the controls' design geometry fits.
    QSize laidOutSize_{640, 480};
    bool laidOut_ = false;
    // A resize by the user is laid out once it ends, not while the user drags.
    QTimer* resizeEnded_ = nullptr;
    Platform::DeviceTextMetrics screenMetrics_{this};
};
