// The main window's 144 controls, made in their creation order: each is made, named, given its
// design values and only then attached to its handlers, so building the window runs none of them.
// A control made later lies above an earlier one, and the Tab key follows this order.

#include "mainwindow/KOVX.h"
#include "platform/HandlerLog.h"

using namespace Platform;

namespace {

// Builds every control of the KOVX window through Make and MakeTimer, which append each one to
// creationOrder_, so the numbers in the method comments are positions in that list and count the
// timers too. Make places a control on content_ for kWindow or otherwise on that page of TabPanel,
// so TabPanel must exist before any page control; CreateControls therefore makes it first and then
// calls five methods whose order fixes every later position. The helpers in the unnamed namespace
// hold the design values shared by several controls. WIRE joins each event to the KOVX method
// named control_event, passing every call through HandlerLog::Record first.
enum Tab {
    // Only kWindow is not a page: Make hosts it on content_. The other values are page indexes for
    // TabPanel->Page and follow the caption order set on TabPanel, so "Data Entry" is 0 and
    // "Select" is 6.
    kWindow = -1,
    kDataEntry = 0,
    kLog = 1,
    kJournal = 2,
    kCalendar = 3,
    kTotals = 4,
    kGraph = 5,
    kSelect = 6,
};

// kLogBlue fills the Log, Journal and Totals backgrounds, kCream the Calendar and Graph ones,
// kSheet the Journal's stacked pages and the read-only DayRoute and DayComment fields drawn on
// them, and kRed the Journal labels and ErrorMessage.
const QColor kLogBlue(173, 255, 255);
const QColor kRecentYellow(246, 255, 150);
const QColor kSheet(252, 255, 203);
const QColor kCream(255, 252, 230);
const QColor kRed(255, 0, 0);

// Attaches a control's event to the window's handler of that name; every call is recorded.
template <class R, class... A>
void Wire(KOVX* window, std::function<R(A...)>& event, const char* name, R (KOVX::*method)(A...))
{
    // Replaces whatever the event held. The lambda copies window, name and method; name comes from
    // WIRE as a string literal, so it lives as long as the program. Record runs before the
    // handler, and the handler's result, void included, is returned unchanged.
    event = [window, name, method](A... args) -> R {
        HandlerLog::Record(name);
        return (window->*method)(args...);
    };
}

// The name is joined from literals: WIRE(SaveButton, Action) records "SaveButton_Action" and calls
// KOVX::SaveButton_Action. R and A are deduced from both the event and the method, so a handler
// whose signature differs from its event fails to compile.
#define WIRE(control, event) Wire(this, (control)->event, #control "_" #event, &KOVX::control##_##event)

// Label styles of the design: alignment (0 left, 1 centred, 2 right), bold, size in pixels.
void Label(StaticText* label, const char* text, int align = 0, bool bold = false, int size = 0)
{
    // Zero or false arguments leave the control's alignment, bold and size as they were; Label
    // never resets them.
    label->SetText(QString::fromUtf8(text));
    if (align != 0)
        label->SetTextAlign(align);
    if (bold)
        label->SetBold(true);
    if (size > 0)
        label->SetTextSize(size);
}

// The small bold headings over list columns.
void Heading(StaticText* label, const char* text)
{
    // Traced through Label: align 1 centres the text, bold is set and 9 becomes the text size in
    // pixels.
    Label(label, text, 1, true, 9);
}

// The Journal's red labels.
void JournalLabel(StaticText* label, const char* text)
{
    // Right-aligned and bold through Label, then made red.
    Label(label, text, 2, true);
    label->SetTextColor(kRed);
}

// The PopupMenu and ComboBox overloads select row 0 after adding the rows; the Listbox overload
// selects nothing.
void Rows(PopupMenu* popup, std::initializer_list<const char*> rows)
{
    for (const char* row : rows)
        popup->AddRow(QString::fromUtf8(row));
    popup->SetListIndex(0);
}

void Rows(ComboBox* box, std::initializer_list<const char*> rows)
{
    for (const char* row : rows)
        box->AddRow(QString::fromUtf8(row));
    box->SetListIndex(0);
}

void Rows(Listbox* list, std::initializer_list<const char*> rows)
{
    for (const char* row : rows)
        list->AddRow(QString::fromUtf8(row));
}

// The first row of both arrays is empty, so a menu filled from them starts on the blank row once
// SetListIndex(0) runs.
const char* const kCriterionRows[] = {"", "Approximately Equal To", "Equals", "Greater Than", "Less Than", "From"};
const char* const kTextCriterionRows[] = {"", "Contains", "Equals", "Does not contain", "Starts with"};

// Same steps as Rows, but from kTextCriterionRows, which SelectRoute and SelectComment share.
void TextCriterion(PopupMenu* popup)
{
    for (const char* row : kTextCriterionRows)
        popup->AddRow(QString::fromUtf8(row));
    popup->SetListIndex(0);
}

// Fills from kCriterionRows, shared by SelectDistance and SelectTime; SelectPace has its own rows.
void NumberCriterion(PopupMenu* popup)
{
    for (const char* row : kCriterionRows)
        popup->AddRow(QString::fromUtf8(row));
    popup->SetListIndex(0);
}

// A menu of actions over a list or the form is worked by the mouse alone and never takes the
// keyboard: the field the user is typing in keeps it while the menu is open and once it is closed.
void MouseOnly(QWidget* menu)
{
    menu->setFocusPolicy(Qt::NoFocus);
}

// The item menus of the two entry lists: four fixed rows, hidden until pressed and held.
void ItemMenu(Listbox* menu)
{
    // Both item menus are made 69 wide and 66 high, and neither gets a vertical scroll bar.
    MouseOnly(menu);
    Rows(menu, {"Display", "Modify", "Duplicate", "Delete"});
    menu->SetVisible(false);
    menu->SetScrollBarVertical(false);
    menu->SetAutoHideScrollbars(true);
}

// The pick lists of memorized workouts and keywords.
void PickList(Listbox* list)
{
    // Unlike ItemMenu this adds no rows and keeps the vertical scroll bar shown; drag reordering
    // reaches the DragReorderRows handler wired on both pick lists.
    MouseOnly(list);
    list->SetVisible(false);
    list->SetScrollBarVertical(true);
    list->SetAutoHideScrollbars(false);
    list->SetEnableDragReorder(true);
}

// The two entry lists: seven columns in "Courier" with thin vertical grid lines.
void EntryList(Listbox* list)
{
    // The seven percentages add up to 100 (10+6+10+10+10+27+27), and the seven columns match the
    // seven headings made over each list. Scroll bars are left to the caller: the log list scrolls
    // and the recent-entries list does not.
    list->SetColumnCount(7);
    list->SetColumnWidths(QStringLiteral("10%,6%,10%,10%,10%,27%,27%"));
    list->SetTextFont(QStringLiteral("Courier"));
    list->SetGridLinesVertical(3);
    list->AutoDeactivate = false;
}

} // namespace

template <class T>
T* KOVX::Make(const char* name, int tab, const char* parentName, int left, int top, int width, int height)
{
    // The host comes only from tab; parentName is stored by SetParentName and does not change it.
    // DateColHeadMain names "RecentEntriesBackground" yet is still made on the Data Entry page.
    QWidget* host = tab == kWindow ? content_ : TabPanel->Page(tab);
    auto* control = new T(host);
    control->setObjectName(QString::fromLatin1(name));
    control->SetParentName(QString::fromLatin1(parentName));
    control->SetBounds(left, top, width, height);
    // Appended after the bounds are set, so the list holds fully placed controls in the order they
    // are made.
    creationOrder_.push_back(control);
    return control;
}

Platform::Timer* KOVX::MakeTimer(const char* name)
{
    // Timers are made on the window itself, take no bounds or tab, and all get the same period and
    // mode; callers wire only their Action.
    auto* timer = new Platform::Timer(this);
    timer->setObjectName(QString::fromLatin1(name));
    timer->SetPeriod(500);
    timer->SetMode(0);
    creationOrder_.push_back(timer);
    return timer;
}

void KOVX::CreateControls()
{
    // 1
    TabPanel = Make<Platform::TabPanel>("TabPanel", kWindow, "window", 0, 0, 640, 480);
    // Seven captions split by \r, one per page in the order of the Tab values; SetValue(0) opens
    // Data Entry.
    TabPanel->SetCaptions(QStringLiteral("Data Entry\rLog\rJournal\rCalendar\rTotals\rGraph\rSelect"));
    TabPanel->SetValue(0);
    TabPanel->SetFacing(0);
    TabPanel->SetSmallTabs(false);
    TabPanel->LockLeft = true;
    TabPanel->LockTop = true;
    WIRE(TabPanel, Change);
    WIRE(TabPanel, Close);
    WIRE(TabPanel, Open);

    // 2, 3
    LogBackground = Make<RoundRectangle>("LogBackground", kLog, "TabPanel", 0, 28, 640, 452);
    LogBackground->SetFillColor(kLogBlue);

    // Its top at 55 leaves room for the log headings at 36, and it ends at 452, just above
    // LogCount at 454.
    LogListBox = Make<Listbox>("LogListBox", kLog, "TabPanel", 9, 55, 622, 397);
    EntryList(LogListBox);
    LogListBox->SetScrollBarVertical(true);
    LogListBox->SetAutoHideScrollbars(true);
    WIRE(LogListBox, CellBackgroundPaint);
    WIRE(LogListBox, CellTextPaint);
    WIRE(LogListBox, DoubleClick);
    WIRE(LogListBox, MouseDown);
    WIRE(LogListBox, MouseDrag);
    WIRE(LogListBox, MouseUp);
    WIRE(LogListBox, GotFocus);

    // Each call appends to creationOrder_, so reordering these changes every later number, the
    // stacking and the Tab order. CreateLogControls must follow CreateDataEntryControls because it
    // makes the Data Entry pick lists 42 and 43, and CreateSelectControls makes LogCount, number
    // 112.
    CreateDataEntryControls();
    CreateLogControls();
    CreateJournalControls();
    CreateSelectControls();
    CreateLaterControls();
}

// 4 to 43 except 41: the entry form, the recent-entries list and the pick lists.
void KOVX::CreateDataEntryControls()
{
    // Strictly, this method makes 4 to 40; 41 is LogItemListBox, and 42 and 43 are the pick lists
    // that CreateLogControls makes right after it.
    StaticText1 = Make<StaticText>("StaticText1", kDataEntry, "TabPanel", 13, 47, 40, 20);
    Label(StaticText1, "Date:", 0, true);

    DateField = Make<EditField>("DateField", kDataEntry, "TabPanel", 59, 46, 80, 22);
    // The same typed-date limit as Date1Field and Date2Field on the Select tab.
    DateField->SetLimitText(kTypedDateLimit);
    DateField->AutoDeactivate = false;
    WIRE(DateField, KeyDown);
    WIRE(DateField, LostFocus);
    WIRE(DateField, GotFocus);
    WIRE(DateField, SelChange);

    StaticText2 = Make<StaticText>("StaticText2", kDataEntry, "TabPanel", 172, 47, 44, 20);
    Label(StaticText2, "Sport:", 0, true);

    // Names "window" as its parent yet is hosted on the Data Entry page, as are CategoryField and
    // DistanceUnitsField; its rows are not added here.
    SportField = Make<ComboBox>("SportField", kDataEntry, "window", 220, 48, 197, 20);
    SportField->AutoDeactivate = false;
    WIRE(SportField, Change);
    WIRE(SportField, KeyDown);
    WIRE(SportField, GotFocus);

    SaveButton = Make<PushButton>("SaveButton", kDataEntry, "TabPanel", 266, 279, 80, 20);
    SaveButton->SetCaption(QStringLiteral("Enter"));
    SaveButton->SetDefault(true);
    SaveButton->SetHelpTag(QStringLiteral("Save the current entry"));
    WIRE(SaveButton, Action);

    ClearButton = Make<PushButton>("ClearButton", kDataEntry, "TabPanel", 545, 279, 80, 20);
    ClearButton->SetCaption(QStringLiteral("Clear"));
    ClearButton->SetCancel(true);
    ClearButton->SetHelpTag(QStringLiteral("Clear all data entry fields"));
    WIRE(ClearButton, Action);

    StaticText3 = Make<StaticText>("StaticText3", kDataEntry, "TabPanel", 431, 47, 68, 20);
    Label(StaticText3, "Category:", 0, true);

    CategoryField = Make<ComboBox>("CategoryField", kDataEntry, "window", 502, 46, 117, 20);
    // Rows selects row 0, so the category starts at "Training"; DistanceUnitsField below starts on
    // its blank row.
    Rows(CategoryField, {"Training", "Intervals", "Race"});
    CategoryField->AutoDeactivate = false;
    WIRE(CategoryField, GotFocus);
    WIRE(CategoryField, KeyDown);
    WIRE(CategoryField, Change);

    StaticText4 = Make<StaticText>("StaticText4", kDataEntry, "TabPanel", 13, 78, 68, 20);
    Label(StaticText4, "Distance:", 0, true);

    DistanceField = Make<EditField>("DistanceField", kDataEntry, "TabPanel", 87, 77, 80, 22);
    DistanceField->SetLimitText(10);
    DistanceField->AutoDeactivate = false;
    WIRE(DistanceField, LostFocus);
    WIRE(DistanceField, GotFocus);
    WIRE(DistanceField, KeyDown);

    DistanceUnitsField = Make<ComboBox>("DistanceUnitsField", kDataEntry, "window", 173, 77, 99, 20);
    Rows(DistanceUnitsField, {"", "miles", "km", "yards", "meters", "feet", "units/none"});
    DistanceUnitsField->AutoDeactivate = false;
    WIRE(DistanceUnitsField, GotFocus);

    StaticText5 = Make<StaticText>("StaticText5", kDataEntry, "TabPanel", 291, 78, 44, 20);
    Label(StaticText5, "Time:", 0, true);

    // The spelling "TimeFIeld" also forms the handler names, so TimeFIeld_GotFocus and the others
    // must be spelled the same way.
    TimeFIeld = Make<EditField>("TimeFIeld", kDataEntry, "TabPanel", 343, 78, 88, 22);
    TimeFIeld->SetLimitText(10);
    TimeFIeld->AutoDeactivate = false;
    WIRE(TimeFIeld, GotFocus);
    WIRE(TimeFIeld, LostFocus);
    WIRE(TimeFIeld, KeyDown);

    StaticText6 = Make<StaticText>("StaticText6", kDataEntry, "TabPanel", 446, 78, 40, 20);
    Label(StaticText6, "Pace:", 0, true);

    PaceField = Make<EditField>("PaceField", kDataEntry, "TabPanel", 490, 77, 80, 22);
    PaceField->SetLimitText(8);
    PaceField->AutoDeactivate = false;
    WIRE(PaceField, GotFocus);
    WIRE(PaceField, LostFocus);
    WIRE(PaceField, KeyDown);

    PaceUnitsField = Make<EditField>("PaceUnitsField", kDataEntry, "TabPanel", 582, 80, 37, 20);
    // Read-only, borderless and grey, so it shows as a label while remaining an EditField of at
    // most three characters.
    PaceUnitsField->SetReadOnly(true);
    PaceUnitsField->SetBorder(false);
    PaceUnitsField->SetBackColor(QColor(244, 244, 244));
    PaceUnitsField->SetBold(true);
    PaceUnitsField->SetAlignment(3);
    PaceUnitsField->SetLimitText(3);
    PaceUnitsField->LockTop = true;
    PaceUnitsField->AutoDeactivate = false;
    WIRE(PaceUnitsField, GotFocus);

    StaticText7 = Make<StaticText>("StaticText7", kDataEntry, "TabPanel", 13, 106, 49, 20);
    // Two labels, at tops 106 and 123, make the heading "Route/ Workout:" over two lines.
    Label(StaticText7, "Route/", 0, true);
    StaticText8 = Make<StaticText>("StaticText8", kDataEntry, "TabPanel", 27, 123, 66, 20);
    Label(StaticText8, "Workout:", 0, true);

    RouteField = Make<EditField>("RouteField", kDataEntry, "TabPanel", 95, 111, 530, 72);
    RouteField->SetMultiline(true);
    RouteField->SetScrollbarVertical(true);
    RouteField->SetLimitText(2048);
    RouteField->LockTop = true;
    RouteField->AutoDeactivate = false;
    WIRE(RouteField, KeyDown);
    WIRE(RouteField, GotFocus);
    WIRE(RouteField, TextChange);

    StaticText9 = Make<StaticText>("StaticText9", kDataEntry, "TabPanel", 13, 188, 68, 20);
    Label(StaticText9, "Comment:", 0, true);

    // Made after CommentField's label and before the list, its label and the headings, so those
    // later controls lie above it; it spans 315 to 480, below every form field and button.
    RecentEntriesBackground =
        Make<Platform::Rectangle>("RecentEntriesBackground", kDataEntry, "TabPanel", 0, 315, 640, 165);
    RecentEntriesBackground->SetFillColor(kRecentYellow);

    CommentField = Make<EditField>("CommentField", kDataEntry, "TabPanel", 95, 194, 530, 72);
    CommentField->SetMultiline(true);
    CommentField->SetScrollbarVertical(true);
    CommentField->SetLimitText(2048);
    CommentField->AutoDeactivate = false;
    WIRE(CommentField, KeyDown);
    WIRE(CommentField, GotFocus);
    WIRE(CommentField, TextChange);

    // Top 352 plus height 120 ends at 472, inside the background that ends at 480.
    RecentEntriesListBox = Make<Listbox>("RecentEntriesListBox", kDataEntry, "TabPanel", 6, 352, 620, 120);
    EntryList(RecentEntriesListBox);
    RecentEntriesListBox->SetScrollBarVertical(false);
    RecentEntriesListBox->SetAutoHideScrollbars(false);
    // Worked by the mouse: Tab and Shift+Tab move among the form's fields only, never into the list.
    RecentEntriesListBox->setFocusPolicy(Qt::ClickFocus);
    WIRE(RecentEntriesListBox, CellBackgroundPaint);
    WIRE(RecentEntriesListBox, CellTextPaint);
    WIRE(RecentEntriesListBox, MouseDown);
    WIRE(RecentEntriesListBox, MouseUp);
    WIRE(RecentEntriesListBox, MouseDrag);
    WIRE(RecentEntriesListBox, LostFocus);

    StaticText10 = Make<StaticText>("StaticText10", kDataEntry, "TabPanel", 6, 318, 103, 15);
    Label(StaticText10, "Recent Entries:", 0, true);

    // Tops of 334 put the headings between the "Recent Entries:" label at 318 and the list at 352.
    DateColHeadMain = Make<StaticText>("DateColHeadMain", kDataEntry, "RecentEntriesBackground", 27, 334, 34, 20);
    Heading(DateColHeadMain, "Date");
    SportColHeadMain = Make<StaticText>("SportColHeadMain", kDataEntry, "RecentEntriesBackground", 73, 334, 34, 20);
    Heading(SportColHeadMain, "Sport");
    DistanceColHeadMain =
        Make<StaticText>("DistanceColHeadMain", kDataEntry, "RecentEntriesBackground", 113, 334, 42, 20);
    Heading(DistanceColHeadMain, "Distance");
    TimeColHeadMain = Make<StaticText>("TimeColHeadMain", kDataEntry, "RecentEntriesBackground", 185, 334, 29, 20);
    Heading(TimeColHeadMain, "Time");
    PaceColHeadMain = Make<StaticText>("PaceColHeadMain", kDataEntry, "RecentEntriesBackground", 243, 334, 29, 20);
    Heading(PaceColHeadMain, "Pace");
    RWColHeadMain = Make<StaticText>("RWColHeadMain", kDataEntry, "RecentEntriesBackground", 327, 334, 80, 20);
    Heading(RWColHeadMain, "Route/Workout");
    CommentColHeadMain =
        Make<StaticText>("CommentColHeadMain", kDataEntry, "RecentEntriesBackground", 511, 334, 50, 20);
    Heading(CommentColHeadMain, "Comment");

    // It spans 334 to 400 over the list; made after the list, it lies above it when shown.
    ItemListBox = Make<Listbox>("ItemListBox", kDataEntry, "RecentEntriesBackground", 431, 334, 69, 66);
    ItemMenu(ItemListBox);
    WIRE(ItemListBox, MouseExit);
    WIRE(ItemListBox, CellClick);
    WIRE(ItemListBox, CellBackgroundPaint);
    WIRE(ItemListBox, MouseMove);
    WIRE(ItemListBox, MouseDrag);

    // Starts with no text; its 241-pixel width ends at 254, left of the Enter button at 266.
    ErrorMessage = Make<StaticText>("ErrorMessage", kDataEntry, "TabPanel", 13, 275, 241, 34);
    ErrorMessage->SetTextColor(kRed);
    ErrorMessage->SetMultiline(true);
    ErrorMessage->SetEnabled(false);
    ErrorMessage->SetBold(true);
    ErrorMessage->SetItalic(true);

    AutofillLabel = Make<StaticText>("AutofillLabel", kDataEntry, "TabPanel", 32, 149, 38, 12);
    Label(AutofillLabel, "Autofill", 0, true, 9);
    AutofillLabel->SetHelpTag(QStringLiteral("Enter a previously memorized workout"));

    // Its pick list, AutofillListBox, is made later at 60,149, so when shown it lies above this
    // arrow and the form; KeywordListBox at 60,220 does the same for the keyword arrow and reaches
    // down over the recent-entries list.
    AutofillPopup = Make<PopupArrow>("AutofillPopup", kDataEntry, "TabPanel", 68, 152, 10, 10);
    AutofillPopup->SetFacing(3);
    AutofillPopup->SetHelpTag(QStringLiteral("Select a memorized route"));
    WIRE(AutofillPopup, MouseDown);

    KeywordLabel = Make<StaticText>("KeywordLabel", kDataEntry, "TabPanel", 24, 220, 45, 12);
    Label(KeywordLabel, "Keyword", 0, true, 9);
    KeywordLabel->SetHelpTag(QStringLiteral("Add a keyword to the comment"));

    KeywordPopup = Make<PopupArrow>("KeywordPopup", kDataEntry, "TabPanel", 68, 223, 10, 10);
    KeywordPopup->SetFacing(3);
    KeywordPopup->SetHelpTag(QStringLiteral("Add a keyword to the comment"));
    WIRE(KeywordPopup, MouseDown);
}

// 41 to 50: the log list's item menu and headings, made between the Data Entry tab's pick lists.
void KOVX::CreateLogControls()
{
    // The Log page's copy of ItemMenu, at the list's top right; unlike ItemListBox it wires no
    // MouseDrag.
    LogItemListBox = Make<Listbox>("LogItemListBox", kLog, "LogBackground", 571, 28, 69, 66);
    ItemMenu(LogItemListBox);
    WIRE(LogItemListBox, MouseExit);
    WIRE(LogItemListBox, CellClick);
    WIRE(LogItemListBox, CellBackgroundPaint);
    WIRE(LogItemListBox, MouseMove);

    // Hosted on the Data Entry page although made here; only this pick list wires MouseUp.
    AutofillListBox = Make<Listbox>("AutofillListBox", kDataEntry, "TabPanel", 60, 149, 311, 160);
    PickList(AutofillListBox);
    WIRE(AutofillListBox, MouseExit);
    WIRE(AutofillListBox, DragReorderRows);
    WIRE(AutofillListBox, CellClick);
    WIRE(AutofillListBox, MouseMove);
    WIRE(AutofillListBox, CellBackgroundPaint);
    WIRE(AutofillListBox, MouseUp);

    KeywordListBox = Make<Listbox>("KeywordListBox", kDataEntry, "TabPanel", 60, 220, 311, 160);
    PickList(KeywordListBox);
    WIRE(KeywordListBox, MouseExit);
    WIRE(KeywordListBox, DragReorderRows);
    WIRE(KeywordListBox, CellClick);
    WIRE(KeywordListBox, MouseMove);
    WIRE(KeywordListBox, CellBackgroundPaint);

    // Top 36 sits between the background's top at 28 and the log list's at 55.
    DateColHeadLog = Make<StaticText>("DateColHeadLog", kLog, "LogBackground", 20, 36, 34, 20);
    Heading(DateColHeadLog, "Date");
    SportColHeadLog = Make<StaticText>("SportColHeadLog", kLog, "LogBackground", 66, 36, 34, 20);
    Heading(SportColHeadLog, "Sport");
    DistanceColHeadLog = Make<StaticText>("DistanceColHeadLog", kLog, "LogBackground", 106, 36, 42, 20);
    Heading(DistanceColHeadLog, "Distance");
    TimeColHeadLog = Make<StaticText>("TimeColHeadLog", kLog, "LogBackground", 178, 36, 29, 20);
    Heading(TimeColHeadLog, "Time");
    PaceColHeadLog = Make<StaticText>("PaceColHeadLog", kLog, "LogBackground", 232, 36, 29, 20);
    Heading(PaceColHeadLog, "Pace");
    RWColHeadLog = Make<StaticText>("RWColHeadLog", kLog, "LogBackground", 320, 36, 80, 20);
    Heading(RWColHeadLog, "Route/Workout");
    CommentColHeadLog = Make<StaticText>("CommentColHeadLog", kLog, "LogBackground", 504, 36, 50, 20);
    Heading(CommentColHeadLog, "Comment");
}

// 51 to 76: the Journal's page.
void KOVX::CreateJournalControls()
{
    DayBackground = Make<RoundRectangle>("DayBackground", kJournal, "TabPanel", 0, 28, 640, 452);
    DayBackground->SetFillColor(kLogBlue);

    // Made from Page4 to Page1, each 4 pixels up and left of the one before (41,46 to 29,34);
    // later controls lie above, so Page1 is the top sheet and the rest show as edges beneath it.
    Page4 = Make<Platform::Rectangle>("Page4", kJournal, "TabPanel", 41, 46, 572, 391);
    Page4->SetFillColor(kSheet);
    Page3 = Make<Platform::Rectangle>("Page3", kJournal, "TabPanel", 37, 42, 572, 391);
    Page3->SetFillColor(kSheet);
    Page2 = Make<Platform::Rectangle>("Page2", kJournal, "TabPanel", 33, 38, 572, 391);
    Page2->SetFillColor(kSheet);
    Page1 = Make<Platform::Rectangle>("Page1", kJournal, "TabPanel", 29, 34, 572, 391);
    Page1->SetFillColor(kSheet);

    // Only this label names "TabPanel"; the others name "Page1", but all are hosted on the Journal
    // page.
    StaticText11 = Make<StaticText>("StaticText11", kJournal, "TabPanel", 71, 50, 44, 20);
    JournalLabel(StaticText11, "Date:");
    StaticText12 = Make<StaticText>("StaticText12", kJournal, "Page1", 71, 82, 44, 20);
    JournalLabel(StaticText12, "Sport:");
    StaticText13 = Make<StaticText>("StaticText13", kJournal, "Page1", 45, 114, 70, 20);
    JournalLabel(StaticText13, "Category:");
    StaticText14 = Make<StaticText>("StaticText14", kJournal, "Page1", 45, 146, 70, 20);
    JournalLabel(StaticText14, "Distance:");
    StaticText15 = Make<StaticText>("StaticText15", kJournal, "Page1", 45, 178, 70, 20);
    JournalLabel(StaticText15, "Time:");
    StaticText16 = Make<StaticText>("StaticText16", kJournal, "Page1", 45, 210, 70, 20);
    JournalLabel(StaticText16, "Pace:");
    DayRouteLabel = Make<StaticText>("DayRouteLabel", kJournal, "Page1", 45, 228, 70, 50);
    JournalLabel(DayRouteLabel, "Route/\r Workout:");
    DayCommentLabel = Make<StaticText>("DayCommentLabel", kJournal, "Page1", 45, 324, 70, 20);
    JournalLabel(DayCommentLabel, "Comment:");

    // Right-aligned so its text ends next to DayScroll at 379.
    DayIndex = Make<StaticText>("DayIndex", kJournal, "Page1", 243, 396, 128, 20);
    DayIndex->SetTextAlign(2);

    DayScroll = Make<UpDownArrows>("DayScroll", kJournal, "Page1", 379, 394, 13, 23);
    DayScroll->SetAcceptFocus(false);
    DayScroll->AutoDeactivate = false;
    WIRE(DayScroll, Down);
    WIRE(DayScroll, Up);

    // The values start empty and begin at 134, right of the labels, which end at 115.
    DayDate = Make<StaticText>("DayDate", kJournal, "Page1", 134, 50, 127, 20);
    DaySport = Make<StaticText>("DaySport", kJournal, "Page1", 134, 82, 127, 20);
    DayCategory = Make<StaticText>("DayCategory", kJournal, "Page1", 134, 114, 127, 20);
    DayDistance = Make<StaticText>("DayDistance", kJournal, "Page1", 134, 146, 127, 20);
    DayTime = Make<StaticText>("DayTime", kJournal, "Page1", 134, 178, 127, 20);
    DayPace = Make<StaticText>("DayPace", kJournal, "Page1", 134, 210, 127, 20);

    // The member's address picks the case: DayRoute is made first at top 245, DayComment at 326,
    // with the names chosen by the same test. The handlers are wired after the loop, once both
    // fields exist.
    for (EditField** field : {&DayRoute, &DayComment}) {
        const bool route = field == &DayRoute;
        *field =
            Make<EditField>(route ? "DayRoute" : "DayComment", kJournal, "TabPanel", 134, route ? 245 : 326, 439, 70);
        (*field)->SetMultiline(true);
        (*field)->SetScrollbarVertical(false);
        (*field)->SetReadOnly(true);
        (*field)->SetBorder(false);
        (*field)->SetStyled(true);
        (*field)->SetBackColor(kSheet);
    }
    WIRE(DayRoute, MouseUp);
    WIRE(DayRoute, MouseDown);
    WIRE(DayComment, MouseUp);
    WIRE(DayComment, MouseDown);

    // Of the three Journal buttons, only DayDelete sets AutoDeactivate to false.
    DayDelete = Make<BevelButton>("DayDelete", kJournal, "DayBackground", 159, 446, 80, 22);
    DayDelete->SetCaption(QStringLiteral("Delete"));
    DayDelete->AutoDeactivate = false;
    WIRE(DayDelete, Action);
    DayModify = Make<BevelButton>("DayModify", kJournal, "DayBackground", 277, 446, 80, 22);
    DayModify->SetCaption(QStringLiteral("Modify"));
    WIRE(DayModify, Action);
    DayDuplicate = Make<BevelButton>("DayDuplicate", kJournal, "DayBackground", 396, 446, 80, 22);
    DayDuplicate->SetCaption(QStringLiteral("Duplicate"));
    WIRE(DayDuplicate, Action);
}

// 77 to 116 except 112: the criteria form and the selection buttons.
void KOVX::CreateSelectControls()
{
    // One row per right-aligned bold label; all are 20 high, and StaticText19 is the only one
    // beside another field, on Sport's row at 375.
    const struct
    {
        StaticText** label;
        const char* name;
        int left, top, width;
        const char* text;
    } labels[] = {
        {&StaticText17, "StaticText17", 15, 50, 100, "Date:"},
        {&StaticText18, "StaticText18", 15, 82, 100, "Sport:"},
        {&StaticText19, "StaticText19", 375, 82, 83, "Category:"},
        {&StaticText20, "StaticText20", 15, 115, 100, "Distance:"},
        {&StaticText21, "StaticText21", 15, 147, 100, "Time:"},
        {&StaticText22, "StaticText22", 15, 179, 100, "Pace:"},
        {&StaticText23, "StaticText23", 15, 211, 100, "Route:"},
        {&StaticText24, "StaticText24", 15, 274, 100, "Comment:"},
        {&StaticText25, "StaticText25", 15, 306, 100, "Keyword:"},
        {&StaticText26, "StaticText26", 15, 338, 100, "Autofill:"},
    };
    for (const auto& l : labels) {
        *l.label = Make<StaticText>(l.name, kSelect, "TabPanel", l.left, l.top, l.width, 20);
        Label(*l.label, l.text, 2, true);
    }

    // Made in the order Select, Clear, More, Fewer, All, Reverse rather than left to right, and
    // Tab follows that making order, not the positions.
    SelectSelect = Make<PushButton>("SelectSelect", kSelect, "TabPanel", 264, 377, 112, 20);
    SelectSelect->SetCaption(QStringLiteral("Select"));
    SelectSelect->SetDefault(true);
    WIRE(SelectSelect, Action);
    SelectClear = Make<PushButton>("SelectClear", kSelect, "TabPanel", 230, 431, 190, 20);
    SelectClear->SetCaption(QStringLiteral("Clear Selection Criteria"));
    SelectClear->SetCancel(true);
    WIRE(SelectClear, Action);
    SelectMore = Make<PushButton>("SelectMore", kSelect, "TabPanel", 25, 377, 101, 20);
    SelectMore->SetCaption(QStringLiteral("Select More"));
    WIRE(SelectMore, Action);
    SelectFewer = Make<PushButton>("SelectFewer", kSelect, "TabPanel", 144, 377, 101, 20);
    SelectFewer->SetCaption(QStringLiteral("Select Fewer"));
    WIRE(SelectFewer, Action);
    SelectAll = Make<PushButton>("SelectAll", kSelect, "TabPanel", 398, 377, 90, 20);
    SelectAll->SetCaption(QStringLiteral("Select All"));
    WIRE(SelectAll, Action);
    SelectReverse = Make<PushButton>("SelectReverse", kSelect, "TabPanel", 505, 377, 110, 20);
    SelectReverse->SetCaption(QStringLiteral("Select Reverse"));
    WIRE(SelectReverse, Action);

    Date1Field = Make<EditField>("Date1Field", kSelect, "TabPanel", 130, 48, 105, 22);
    Date1Field->SetLimitText(kTypedDateLimit);
    WIRE(Date1Field, GotFocus);
    WIRE(Date1Field, LostFocus);

    StaticText27 = Make<StaticText>("StaticText27", kSelect, "TabPanel", 247, 50, 39, 20);
    Label(StaticText27, "to", 1, true);

    Date2Field = Make<EditField>("Date2Field", kSelect, "TabPanel", 298, 49, 105, 22);
    Date2Field->SetLimitText(kTypedDateLimit);
    WIRE(Date2Field, GotFocus);
    WIRE(Date2Field, LostFocus);

    // No rows are added or selected here, unlike SelectCategory.
    SelectSport = Make<PopupMenu>("SelectSport", kSelect, "TabPanel", 130, 81, 222, 20);
    WIRE(SelectSport, Change);

    SelectCategory = Make<PopupMenu>("SelectCategory", kSelect, "TabPanel", 473, 81, 142, 20);
    Rows(SelectCategory, {"", "Training", "Intervals", "Races"});

    // Each numeric criterion has a menu, a first field, a "to" label and a second field; the "to"
    // label and second field start hidden for all three, and for distance and pace the menu and
    // first field are hidden too.
    SelectDistance = Make<PopupMenu>("SelectDistance", kSelect, "TabPanel", 130, 114, 204, 20);
    NumberCriterion(SelectDistance);
    SelectDistance->SetVisible(false);
    WIRE(SelectDistance, Change);

    SelectDistance1 = Make<EditField>("SelectDistance1", kSelect, "TabPanel", 346, 112, 80, 22);
    SelectDistance1->SetVisible(false);
    WIRE(SelectDistance1, GotFocus);
    WIRE(SelectDistance1, LostFocus);

    DistanceTo = Make<StaticText>("DistanceTo", kSelect, "TabPanel", 432, 113, 49, 20);
    Label(DistanceTo, "to", 1, true);
    DistanceTo->SetVisible(false);

    SelectDistance2 = Make<EditField>("SelectDistance2", kSelect, "TabPanel", 486, 113, 80, 22);
    SelectDistance2->SetVisible(false);
    WIRE(SelectDistance2, GotFocus);
    WIRE(SelectDistance2, LostFocus);

    // Unlike SelectDistance and SelectPace, the time menu and first field start visible.
    SelectTime = Make<PopupMenu>("SelectTime", kSelect, "TabPanel", 130, 148, 204, 20);
    NumberCriterion(SelectTime);
    WIRE(SelectTime, Change);

    SelectTime1 = Make<EditField>("SelectTime1", kSelect, "TabPanel", 346, 146, 80, 22);
    WIRE(SelectTime1, LostFocus);
    WIRE(SelectTime1, GotFocus);

    TimeTo = Make<StaticText>("TimeTo", kSelect, "TabPanel", 432, 147, 49, 20);
    Label(TimeTo, "to", 1, true);
    TimeTo->SetVisible(false);

    SelectTime2 = Make<EditField>("SelectTime2", kSelect, "TabPanel", 486, 147, 80, 22);
    SelectTime2->SetVisible(false);
    WIRE(SelectTime2, LostFocus);
    WIRE(SelectTime2, GotFocus);

    SelectPace = Make<PopupMenu>("SelectPace", kSelect, "TabPanel", 130, 180, 204, 20);
    // Rows selects the blank first row; pace has "Faster Than" and "Slower Than" in place of the
    // numeric comparisons and no "Equals".
    Rows(SelectPace, {"", "Approximately Equal To", "Faster Than", "Slower Than", "From"});
    SelectPace->SetVisible(false);
    WIRE(SelectPace, Change);

    SelectPace1 = Make<EditField>("SelectPace1", kSelect, "TabPanel", 346, 178, 80, 22);
    SelectPace1->SetVisible(false);
    WIRE(SelectPace1, GotFocus);
    WIRE(SelectPace1, LostFocus);

    PaceTo = Make<StaticText>("PaceTo", kSelect, "TabPanel", 432, 179, 49, 20);
    Label(PaceTo, "to", 1, true);
    PaceTo->SetVisible(false);

    SelectPace2 = Make<EditField>("SelectPace2", kSelect, "TabPanel", 486, 179, 80, 22);
    SelectPace2->SetVisible(false);
    WIRE(SelectPace2, GotFocus);
    WIRE(SelectPace2, LostFocus);

    // No Change handler is wired; SelectRouteField beside it is 51 high and multiline, while the
    // comment field is a single 22-high line.
    SelectRoute = Make<PopupMenu>("SelectRoute", kSelect, "TabPanel", 130, 210, 204, 20);
    TextCriterion(SelectRoute);

    SelectRouteField = Make<EditField>("SelectRouteField", kSelect, "TabPanel", 346, 208, 274, 51);
    SelectRouteField->SetMultiline(true);
    SelectRouteField->SetScrollbarVertical(true);

    // 112 belongs to the Log tab and is made in its turn.
    LogCount = Make<StaticText>("LogCount", kLog, "TabPanel", 9, 454, 326, 20);
    LogCount->SetTextSize(9);

    SelectComment = Make<PopupMenu>("SelectComment", kSelect, "TabPanel", 130, 273, 204, 20);
    TextCriterion(SelectComment);

    SelectCommentField = Make<EditField>("SelectCommentField", kSelect, "TabPanel", 346, 271, 274, 22);

    // The two presets fill the form (or select and change the tab) when a row is chosen: moving over
    // them with the keys picks nothing.
    SelectKeyword = Make<PopupMenu>("SelectKeyword", kSelect, "TabPanel", 130, 305, 204, 20);
    SelectKeyword->KeysPickRows = false;
    WIRE(SelectKeyword, Change);

    SelectAutofill = Make<PopupMenu>("SelectAutofill", kSelect, "TabPanel", 130, 337, 204, 20);
    SelectAutofill->KeysPickRows = false;
    WIRE(SelectAutofill, Change);
}

// 117 to 144: the timers and the controls the design added later, in their own order.
void KOVX::CreateLaterControls()
{
    // Made 117 and 118, ahead of the controls added later.
    LogTimer = MakeTimer("LogTimer");
    WIRE(LogTimer, Action);
    RecentTimer = MakeTimer("RecentTimer");
    WIRE(RecentTimer, Action);

    // Right of the Day values (134+127 ends at 261) and ending at 241, above DayRoute at 245; made
    // after Page1, it lies above the sheet.
    DayCanvas = Make<Canvas>("DayCanvas", kJournal, "Page1", 277, 50, 306, 191);
    WIRE(DayCanvas, Paint);

    // Wide enough for its longest word, "units/none", in bold "Arial"; it reaches to the panel's
    // right edge and keeps clear of the second distance field on its left.
    DistanceToUnits = Make<StaticText>("DistanceToUnits", kSelect, "TabPanel", 569, 113, 68, 20);
    // Empty and hidden until the units are set elsewhere; PaceToUnits below is made the same way.
    Label(DistanceToUnits, "", 1, true);
    DistanceToUnits->SetVisible(false);
    PaceToUnits = Make<StaticText>("PaceToUnits", kSelect, "TabPanel", 573, 178, 49, 20);
    Label(PaceToUnits, "", 1, true);
    PaceToUnits->SetVisible(false);

    // Sits between DateField, ending at 139, and the Sport label at 172: 144 plus 23 ends at 167.
    DateChoices = Make<PopupMenu>("DateChoices", kDataEntry, "TabPanel", 144, 47, 23, 20);
    // Reached from the date field by Shift+Tab and worked by the arrow keys; a click opens its
    // rows without taking the keyboard from the field the user is in. Its rows are actions that
    // write the date: Up and Down open the list, and only a row chosen there writes it.
    DateChoices->setFocusPolicy(Qt::TabFocus);
    DateChoices->AutoDeactivate = false;
    DateChoices->KeysPickRows = false;
    WIRE(DateChoices, Change);
    WIRE(DateChoices, Open);
    WIRE(DateChoices, MouseEnter);

    TotalsBackground = Make<RoundRectangle>("TotalsBackground", kTotals, "TabPanel", 0, 28, 640, 439);
    TotalsBackground->SetFillColor(kLogBlue);

    // The pixel widths add up to 590 (90+110+50+100+120+105+15), the list's own width.
    TotalsListBox = Make<Listbox>("TotalsListBox", kTotals, "TotalsBackground", 21, 93, 590, 348);
    TotalsListBox->SetColumnCount(7);
    TotalsListBox->SetColumnWidths(QStringLiteral("90,110,50,100,120,105,15"));
    TotalsListBox->SetTextFont(QStringLiteral("Courier"));
    TotalsListBox->SetGridLinesVertical(3);
    TotalsListBox->SetScrollBarVertical(true);
    TotalsListBox->SetAutoHideScrollbars(false);
    TotalsListBox->LockLeft = true;
    WIRE(TotalsListBox, Open);
    WIRE(TotalsListBox, CellBackgroundPaint);
    WIRE(TotalsListBox, CellTextPaint);
    WIRE(TotalsListBox, CellClick);

    // A three-caption TabPanel hosted on the Totals page although it names "window";
    // ReportsUnchangedValue is turned off before Change is wired.
    TotalsSelector = Make<Platform::TabPanel>("TotalsSelector", kTotals, "window", 222, 37, 198, 31);
    TotalsSelector->SetCaptions(QStringLiteral("Weekly\rMonthly\rYearly"));
    TotalsSelector->SetValue(0);
    TotalsSelector->SetReportsUnchangedValue(false);
    WIRE(TotalsSelector, Change);

    // Six headings over seven columns, made from Sport to Date, with the Date heading made last.
    SportColHeadTotal = Make<StaticText>("SportColHeadTotal", kTotals, "TotalsBackground", 143, 70, 34, 20);
    Heading(SportColHeadTotal, "Sport");
    NumColHeadTotal = Make<StaticText>("NumColHeadTotal", kTotals, "TotalsBackground", 227, 70, 34, 20);
    Heading(NumColHeadTotal, "#");
    HoursColHeadTotal = Make<StaticText>("HoursColHeadTotal", kTotals, "TotalsBackground", 304, 70, 34, 20);
    Heading(HoursColHeadTotal, "Hours");
    DistColHeadTotal = Make<StaticText>("DistColHeadTotal", kTotals, "TotalsBackground", 401, 70, 57, 20);
    Heading(DistColHeadTotal, "Distance");
    PaceColHeadTotal = Make<StaticText>("PaceColHeadTotal", kTotals, "TotalsBackground", 521, 70, 57, 20);
    Heading(PaceColHeadTotal, "Avg. Pace");
    DateColHeadTotal = Make<StaticText>("DateColHeadTotal", kTotals, "TotalsBackground", 44, 70, 34, 20);
    Heading(DateColHeadTotal, "Date");

    WeekBackground = Make<RoundRectangle>("WeekBackground", kCalendar, "TabPanel", 0, 28, 627, 442);
    WeekBackground->SetFillColor(kCream);

    // Two captions at the foot of the Calendar page; it spans 428 to 457, below WeekCanvas, which
    // ends at 416.
    NumWeeksSelector = Make<Platform::TabPanel>("NumWeeksSelector", kCalendar, "window", 250, 428, 140, 29);
    NumWeeksSelector->SetCaptions(QStringLiteral("1 Week\r4 Weeks"));
    NumWeeksSelector->SetValue(0);
    WIRE(NumWeeksSelector, Change);

    // Disabled and not erasing its background; WeekScroll is later made to its right at 602, since
    // the canvas ends at 590.
    WeekCanvas = Make<Canvas>("WeekCanvas", kCalendar, "WeekBackground", 10, 37, 580, 379);
    WeekCanvas->SetEnabled(false);
    WeekCanvas->SetEraseBackground(false);
    WIRE(WeekCanvas, Paint);

    GraphBackground = Make<RoundRectangle>("GraphBackground", kGraph, "TabPanel", 0, 28, 627, 442);
    GraphBackground->SetFillColor(kCream);
    GraphBackground->AutoDeactivate = false;

    // Names "TabPanel" as its parent, unlike WeekCanvas, and is the only canvas with a focus ring.
    GraphCanvas = Make<Canvas>("GraphCanvas", kGraph, "TabPanel", 10, 85, 587, 325);
    GraphCanvas->UseFocusRing = true;
    WIRE(GraphCanvas, Paint);

    // Made as periods, type, sport, then period kind, although the left-to-right order is 20, 115,
    // 249, 436, so Tab jumps past GraphPeriodPopup and reaches it last; GraphSportPopup gets no
    // rows here.
    GraphPeriodsPopup = Make<PopupMenu>("GraphPeriodsPopup", kGraph, "TabPanel", 20, 44, 80, 20);
    Rows(GraphPeriodsPopup, {"5", "10", "15", "20"});
    WIRE(GraphPeriodsPopup, Change);
    GraphTypePopup = Make<PopupMenu>("GraphTypePopup", kGraph, "TabPanel", 249, 44, 167, 20);
    Rows(GraphTypePopup, {"Time", "Distance", "Pace", "#Entries", "Calories Burned"});
    WIRE(GraphTypePopup, Change);
    GraphSportPopup = Make<PopupMenu>("GraphSportPopup", kGraph, "TabPanel", 436, 44, 184, 20);
    WIRE(GraphSportPopup, Change);
    GraphPeriodPopup = Make<PopupMenu>("GraphPeriodPopup", kGraph, "TabPanel", 115, 44, 115, 20);
    Rows(GraphPeriodPopup, {"Weeks", "Months", "Years"});
    WIRE(GraphPeriodPopup, Change);

    // Under the canvas, which ends at 410 (85+325).
    GraphScroll = Make<ScrollBar>("GraphScroll", kGraph, "TabPanel", 20, 441, 570, 15);
    GraphScroll->SetValue(0);
    WIRE(GraphScroll, ValueChanged);

    WeekScroll = Make<ScrollBar>("WeekScroll", kCalendar, "WeekBackground", 602, 47, 16, 379);
    WeekScroll->SetValue(0);
    WeekScroll->LockLeft = true;
    WIRE(WeekScroll, ValueChanged);

    // Next to the Pace heading, which ends at 261; its Open and MouseDown both reach handlers.
    PaceCalsImage = Make<ImageWell>("PaceCalsImage", kLog, "LogBackground", 268, 39, 13, 13);
    PaceCalsImage->SetHelpTag(QStringLiteral("Switch between pace and calories"));
    WIRE(PaceCalsImage, Open);
    WIRE(PaceCalsImage, MouseDown);

    // The last control made, number 144.
    LogOpenTimer = MakeTimer("LogOpenTimer");
    WIRE(LogOpenTimer, Action);
}
