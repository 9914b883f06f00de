/*
 * Builds and runs the sports editor. The name box, the letter popup and the two unit popups
 * describe a new sport, and the four-column list shows rows 1 to numSports of the global table,
 * list row i being table row i + 1. Every table change goes through SportsTable, after which
 * FillSportsWindowPopups rebuilds the name, letter and list controls from the table. The button
 * that Return presses switches between Done and Add: changing any describing control moves it to
 * Add, and each refill moves it back to Done. The rest of the program takes up the changes only
 * when Done hides the window.
 */
#include "dialogs/SportsWindow.h"

#include "dialogs/SportsTable.h"
#include "model/Globals.h"
#include "model/LogViews.h"
#include "platform/Prompts.h"

namespace Dialogs {

namespace {

constexpr int kHeadingSize = 9;
constexpr int kLettersColumn = 1;

// A label of the editor: bold, or the small plain heading of a list column.
Platform::StaticText* Label(Platform::StaticText* label, const char* text, bool heading = false)
{
    label->SetText(QString::fromUtf8(text));
    if (heading)
        label->SetTextSize(kHeadingSize);
    else
        label->SetBold(true);
    return label;
}

QColor ColorOfRow(int row)
{
    // A row number outside the table paints in black, so painting never indexes past sportColor.
    if (row < 0 || row > Globals::kMaxSports)
        return Qt::black;
    const Rgb& c = Globals::sportColor[size_t(row)];
    return QColor(c.red, c.green, c.blue);
}

} // namespace

SportsWindow::SportsWindow()
    : Window({.title = QStringLiteral("The Strivelog: Sports"),
              .width = 625,
              .height = 371,
              .kind = Platform::WindowKind::Document,
              .visible = false,
              .closeBox = false,
              .minimizeBox = false,
              .menuBarVisible = false})
{
}

void SportsWindow::CreateControls()
{
    StaticText1 = Label(Make<Platform::StaticText>("StaticText1", 21, 20, 48, 20), "Sport:");

    SportsName = Make<Platform::ComboBox>("SportsName", 72, 21, 246, 20);
    for (const QString& name : SportsTable::PredefinedNames())
        SportsName->AddRow(name);
    SportsName->SetListIndex(0);
    WIRE_DIALOG(SportsWindow, SportsName, Change);
    WIRE_DIALOG(SportsWindow, SportsName, KeyDown);

    StaticText2 = Label(Make<Platform::StaticText>("StaticText2", 343, 20, 98, 20), "Abbreviation:");

    SportsAbbrev = Make<Platform::PopupMenu>("SportsAbbrev", 439, 19, 51, 20);
    // All 26 letters are offered at creation; each Activate cuts the list down to the letters
    // still free.
    for (char16_t c = u'A'; c <= u'Z'; ++c)
        SportsAbbrev->AddRow(QString(QChar{c}));
    SportsAbbrev->SetListIndex(0);
    WIRE_DIALOG(SportsWindow, SportsAbbrev, Change);

    StaticText3 = Label(Make<Platform::StaticText>("StaticText3", 21, 61, 106, 20), "Distance Units:");

    SportsDistance = Make<Platform::PopupMenu>("SportsDistance", 132, 60, 135, 20);
    for (const auto& choice : SportsTable::DistanceChoices())
        SportsDistance->AddRow(QString::fromLatin1(choice.row));
    SportsDistance->SetListIndex(0);
    WIRE_DIALOG(SportsWindow, SportsDistance, Change);

    StaticText4 = Label(Make<Platform::StaticText>("StaticText4", 295, 61, 73, 20), "PaceUnits:");

    SportsPace = Make<Platform::PopupMenu>("SportsPace", 371, 60, 234, 20);
    for (const auto& choice : SportsTable::PaceChoices())
        SportsPace->AddRow(QString::fromLatin1(choice.row));
    SportsPace->SetListIndex(0);
    WIRE_DIALOG(SportsWindow, SportsPace, Change);

    StaticText5 = Label(Make<Platform::StaticText>("StaticText5", 21, 101, 83, 20), "Sports List:");

    SportsListBox = Make<Platform::Listbox>("SportsListBox", 50, 137, 525, 174);
    // The four columns match the four cells of ListCells: name, letter, distance word and pace
    // code. The widths add up to 515 of the list's 525 pixels.
    SportsListBox->SetColumnCount(4);
    SportsListBox->SetColumnWidths(QStringLiteral("260,75,75,105"));
    SportsListBox->SetScrollBarVertical(true);
    SportsListBox->SetAutoHideScrollbars(false);
    SportsListBox->SetGridLinesVertical(3);
    SportsListBox->SetEnableDragReorder(false);
    SportsListBox->UseFocusRing = false;
    WIRE_DIALOG(SportsWindow, SportsListBox, DoubleClick);
    WIRE_DIALOG(SportsWindow, SportsListBox, CellTextPaint);

    // "Done" is the default button as built; the editor's own controls move it at run time.
    SportsDone = Make<Platform::PushButton>("SportsDone", 495, 331, 80, 20);
    SportsDone->SetCaption(QStringLiteral("Done"));
    SportsDone->SetDefault(true);
    WIRE_DIALOG(SportsWindow, SportsDone, Action);

    SportsAdd = Make<Platform::PushButton>("SportsAdd", 272, 331, 80, 20);
    SportsAdd->SetCaption(QStringLiteral("Add"));
    WIRE_DIALOG(SportsWindow, SportsAdd, Action);

    SportsDelete = Make<Platform::PushButton>("SportsDelete", 50, 331, 80, 20);
    SportsDelete->SetCaption(QStringLiteral("Delete"));
    WIRE_DIALOG(SportsWindow, SportsDelete, Action);

    StaticText6 = Label(Make<Platform::StaticText>("StaticText6", 171, 116, 31, 20), "Name", true);
    StaticText7 = Label(Make<Platform::StaticText>("StaticText7", 317, 116, 66, 20), "Abbreviation", true);
    StaticText8 = Label(Make<Platform::StaticText>("StaticText8", 389, 116, 72, 20), "Distance Units", true);
    StaticText9 = Label(Make<Platform::StaticText>("StaticText9", 487, 116, 50, 20), "Pace Units", true);
}

void SportsWindow::Open()
{
    SportsListBox->SetColumnAlignment(kLettersColumn, 2);
}

void SportsWindow::Activate()
{
    // Each activation rebuilds the popups and the list from the table, so the window always shows
    // the table as it stands when it comes forward.
    FillSportsWindowPopups();
}

void SportsWindow::MakeAddTheDefault()
{
    SportsDone->SetDefault(false);
    SportsAdd->SetDefault(true);
}

void SportsWindow::MakeDoneTheDefault()
{
    SportsAdd->SetDefault(false);
    SportsDone->SetDefault(true);
}

void SportsWindow::FillSportsWindowPopups()
{
    // The letter popup offers only letters that no sport has yet (letter case ignored), so a new
    // sport is never offered a letter already in use.
    SportsAbbrev->DeleteAllRows();
    for (const QString& letter : SportsTable::FreeLetters())
        SportsAbbrev->AddRow(letter);
    SportsAbbrev->SetListIndex(0);

    SportsName->DeleteAllRows();
    for (const QString& name : SportsTable::FreeNames())
        SportsName->AddRow(name);
    // With every predefined name taken there is no row to choose: the box is left empty for a
    // typed name.
    if (SportsName->ListCount() > 0)
        SportsName->SetListIndex(0);
    else
        SportsName->SetText(QString());

    SportsListBox->DeleteAllRows();
    // One list row per sport from row 1 up, capped at kMaxSports; list row r - 1 shows table row
    // r.
    for (int r = 1; r <= Globals::numSports && r <= Globals::kMaxSports; ++r)
        SportsListBox->AddRow(SportsTable::ListCells(r));
    // No row stays selected after a refill, so Delete needs a fresh choice.
    SportsListBox->SetListIndex(-1);

    // Last: choosing the first rows above made "Add" the default.
    MakeDoneTheDefault();
}

void SportsWindow::SportsName_Change()
{
    MakeAddTheDefault();
}

bool SportsWindow::SportsName_KeyDown(const QString& key)
{
    // Return, Enter and Escape are for the window's buttons and Tab moves on: none of them starts
    // describing a sport, or the first Return in a freshly shown editor would add the offered name
    // instead of closing it.
    static const QString kButtonKeys = QStringLiteral("\r\x03\x1b\t");
    // Any key other than those four single characters, including a longer key name, moves the
    // default to Add.
    if (key.size() != 1 || !kButtonKeys.contains(key))
        MakeAddTheDefault();
    return false;
}

void SportsWindow::SportsAbbrev_Change()
{
    MakeAddTheDefault();
}

void SportsWindow::SportsDistance_Change()
{
    MakeAddTheDefault();
}

void SportsWindow::SportsPace_Change()
{
    MakeAddTheDefault();
}

bool SportsWindow::SportsListBox_CellTextPaint(Platform::Graphics& g, int row, int /*column*/, int /*x*/, int /*y*/)
{
    // The list's rows count from zero and the table's from one, hence row + 1: list row 0 paints
    // in the colour of sport 1.
    g.SetForeColor(ColorOfRow(row + 1));
    return false;
}

void SportsWindow::WriteListRow(int listRow)
{
    // Refreshes a single list row rather than calling the refill, so the selection and the other
    // controls stay as they are.
    const QStringList cells = SportsTable::ListCells(listRow + 1);
    for (int column = 0; column < cells.size(); ++column)
        SportsListBox->SetCell(listRow, column, cells[column]);
}

void SportsWindow::SportsListBox_DoubleClick()
{
    const int listRow = SportsListBox->ListIndex();
    const int row = listRow + 1;
    // With no selection listRow is -1; rows past the count or past the table's end are ignored as
    // well.
    if (listRow < 0 || row > Globals::numSports || row > Globals::kMaxSports)
        return;
    const QString prompt =
        QStringLiteral("Select ") + Globals::sport[size_t(row)][Globals::kSportName] + QStringLiteral(" Color");
    const std::optional<QColor> chosen = Platform::Prompt().ChooseColor(ColorOfRow(row), prompt);
    // A cancelled colour chooser gives no value and leaves the colour as it was.
    if (!chosen)
        return;
    // The colour belongs to the application's preferences, not to the log: the log stays as it was.
    Globals::sportColor[size_t(row)] = Rgb{chosen->red(), chosen->green(), chosen->blue()};
    WriteListRow(listRow);
}

void SportsWindow::SportsDone_Action()
{
    ::SportsWindow()->Hide();
    // Only now does the rest of the program take up the changed table.
    LogViews::Installed().FillSportsPopup();
}

void SportsWindow::SportsAdd_Action()
{
    // The table has room for 16 sports; checked now, whatever the table held when the editor opened.
    if (!SportsTable::HasRoom()) {
        Platform::Prompt().MsgBox(SportsTable::TableFullMessage());
        return;
    }
    // The unit popups' row indexes become stored codes, an index out of range counting as the
    // popup's first row; the name is taken as it stands in the box.
    SportsTable::Add(SportsName->Text(), SportsAbbrev->Text(), SportsTable::DistanceCode(SportsDistance->ListIndex()),
                     SportsTable::PaceCode(SportsPace->ListIndex()));
    // The refill drops the new letter and name from the offers and adds the sport to the list.
    FillSportsWindowPopups();
    MakeDoneTheDefault();
}

void SportsWindow::SportsDelete_Action()
{
    const int listRow = SportsListBox->ListIndex();
    const int row = listRow + 1;
    // Without a selected sport the user is told, and the controls are rebuilt, which also clears a
    // selection that lies beyond the count.
    if (listRow < 0 || row > Globals::numSports) {
        Platform::Prompt().MsgBox(QStringLiteral("No sport selected!"));
        FillSportsWindowPopups();
        return;
    }
    // Entries are counted by the sport's letter; when no entry uses it, the sport is deleted
    // without asking.
    const int count = SportsTable::EntriesUsing(Globals::sport[size_t(row)][Globals::kSportAbbreviation]);
    if (count > 0) {
        Platform::CautionDialog question;
        question.message = QStringLiteral("Are you sure you want to delete that sport?");
        question.explanation = SportsTable::DeleteExplanation(count);
        // Cancel is the action button and deletion is the alternate, so any answer other than the
        // alternate keeps the sport.
        question.actionCaption = QStringLiteral("Cancel");
        question.alternateCaption = QStringLiteral("Yes, delete the sport");
        if (Platform::Prompt().Caution(question) != Platform::Choice::Alternate)
            return;
    }
    // Delete shifts the later rows up, and the refill then offers the freed letter and name again.
    SportsTable::Delete(row);
    FillSportsWindowPopups();
}

} // namespace Dialogs

Dialogs::SportsWindow* SportsWindow()
{
    return Platform::SharedWindow<Dialogs::SportsWindow>();
}
