// The pick lists of the "Data Entry" tab: memorized workouts (the "Autofill" arrow) fill the form,
// keywords (the "Keyword" arrow) go into the comment. A row clicked with Delete held deletes its
// record after a question; the last row memorizes the form or adds a keyword through its dialog.
// The two fills also rebuild every other list that shows the workouts or the keywords.

#include "dialogs/NewAutofillWindow.h"
#include "dialogs/NewKeywordWindow.h"
#include "entry/EscapeCloses.h"
#include "entry/KeyboardFlow.h"
#include "lists/PickLists.h"
#include "mainwindow/KOVX.h"
#include "model/Globals.h"
#include "platform/KeyState.h"
#include "platform/Prompts.h"

#include <QFontMetrics>

namespace {

// A pick list's own place: this far left of and above the top left corner of its arrow.
constexpr int kLeftOfArrow = 8;
constexpr int kAboveArrow = 3;

// Every way out of a pick list ends here: Return belongs to the form's "Enter" button again.
void ClosePickList(KOVX& w, Platform::Listbox* list)
{
    list->SetVisible(false);
    list->SetEnabled(false);
    w.SaveButton->SetDefault(true);
}

// The highlight follows the pointer; the list paints no selection of its own.
bool PaintPickRow(Platform::Listbox* list, Platform::Graphics& g, int row)
{
    if (row == list->ListIndex()) {
        g.SetForeColor(QColor(255, 255, 0));
        g.FillRect(0, 0, g.Width(), g.Height());
    }
    return true;
}

// Sizes a pick list to its rows, measured in the window's own font (the action row with two more
// blanks in front, as the record rows carry two), and places it for the window's size. Its own
// place is just left of and above its arrow, so that the open list covers the arrow; where
// the list does not fit there it goes higher, or shows fewer rows, and still covers the arrow. A list
// that was never filled keeps the size the window built it with, which fits the smallest window.
void FitPickList(KOVX& w, Platform::Listbox* list, const Platform::Control* arrow, int count)
{
    if (list->ListCount() == 0)
        return;
    const QFontMetrics metrics(w.font());
    int widest = 0;
    for (int i = 0; i < list->ListCount(); ++i) {
        const QString row = list->Cell(i, 0);
        widest = qMax(widest, metrics.horizontalAdvance(i < count ? row : QStringLiteral("  ") + row));
    }
    const PickLists::PickListSize size = PickLists::SizeFor(count, widest, metrics.height());
    const PickLists::PickListPlace place = PickLists::PlaceInWindow(
        size, list->ListCount(), arrow->Left() - kLeftOfArrow, arrow->Top() - kAboveArrow, w.Width(), w.Height());
    list->SetDefaultRowHeight(size.rowHeight);
    list->SetScrollBarVertical(place.scrollBar);
    list->SetBounds(place.left, place.top, place.width, place.height);
}

void FillPickList(KOVX& w, Platform::Listbox* list, const Platform::Control* arrow, const QStringList& rows, int count)
{
    list->DeleteAllRows();
    for (const QString& row : rows)
        list->AddRow(row);
    FitPickList(w, list, arrow, count);
}

// The list opens fitted to the window as it is now, which may have changed size since the fill.
void OpenPickList(KOVX& w, Platform::Listbox* list, const Platform::Control* arrow, int count)
{
    FitPickList(w, list, arrow, count);
    list->SetVisible(true);
    list->SetEnabled(true);
    list->SetListIndex(0);
    // Delete and Backspace held for a click on a row belong to the list while it is open; the
    // field being typed in does not see them.
    Platform::HoldDeleteKeysFor(list);
}

void FillPopup(Platform::PopupMenu* popup, const QStringList& rows)
{
    popup->DeleteAllRows();
    for (const QString& row : rows)
        popup->AddRow(row);
}

bool FormIsEmpty(const KOVX& w)
{
    for (const Platform::EditField* field : {w.DistanceField, w.TimeFIeld, w.PaceField, w.RouteField, w.CommentField}) {
        if (!field->Text().isEmpty())
            return false;
    }
    return true;
}

} // namespace

void KOVX::FillAutofillListBox()
{
    const std::span<const QString> routes(Globals::route);
    FillPickList(*this, AutofillListBox, AutofillPopup,
                 PickLists::PickRows(routes, Globals::numRoutes, 0, PickLists::kMemorizeRow), Globals::numRoutes);
    FillPopup(SelectAutofill, PickLists::SelectRows(routes, Globals::numRoutes, 0));
}

void KOVX::FillKeywordListBox()
{
    const std::span<const QString> keywords(Globals::keyword);
    const int count = Globals::numKeywords;
    FillCalorieKeywordPopup(PickLists::WeightKeywordRows(keywords, count));
    // The graph's five fixed rows stay; the keyword rows after them are made anew.
    while (GraphTypePopup->ListCount() > 5)
        GraphTypePopup->RemoveRow(GraphTypePopup->ListCount() - 1);
    for (const QString& label : PickLists::GraphTypeRows(keywords, count))
        GraphTypePopup->AddRow(label);
    QStringList selectRows = PickLists::SelectRows(keywords, count, 2);
    selectRows << PickLists::kOtherEquipmentRow;
    FillPopup(SelectKeyword, selectRows);
    FillPickList(*this, KeywordListBox, KeywordPopup,
                 PickLists::PickRows(keywords, count, 2, PickLists::kAddKeywordRow), count);
}

void KOVX::FitPickLists()
{
    FitPickList(*this, AutofillListBox, AutofillPopup, Globals::numRoutes);
    FitPickList(*this, KeywordListBox, KeywordPopup, Globals::numKeywords);
}

bool KOVX::AutofillPopup_MouseDown(int, int)
{
    OpenPickList(*this, AutofillListBox, AutofillPopup, Globals::numRoutes);
    EscapeCloses::Watch(AutofillListBox, [this] { ClosePickList(*this, AutofillListBox); });
    return false;
}

bool KOVX::KeywordPopup_MouseDown(int, int)
{
    OpenPickList(*this, KeywordListBox, KeywordPopup, Globals::numKeywords);
    EscapeCloses::Watch(KeywordListBox, [this] { ClosePickList(*this, KeywordListBox); });
    return true;
}

void KOVX::AutofillListBox_MouseMove(int x, int y)
{
    AutofillListBox->SetListIndex(AutofillListBox->RowFromXY(x, y));
}

void KOVX::KeywordListBox_MouseMove(int x, int y)
{
    KeywordListBox->SetListIndex(KeywordListBox->RowFromXY(x, y));
}

bool KOVX::AutofillListBox_CellBackgroundPaint(Platform::Graphics& g, int row, int)
{
    return PaintPickRow(AutofillListBox, g, row);
}

bool KOVX::KeywordListBox_CellBackgroundPaint(Platform::Graphics& g, int row, int)
{
    return PaintPickRow(KeywordListBox, g, row);
}

void KOVX::AutofillListBox_MouseExit()
{
    ClosePickList(*this, AutofillListBox);
}

void KOVX::KeywordListBox_MouseExit()
{
    ClosePickList(*this, KeywordListBox);
}

void KOVX::AutofillListBox_MouseUp(int, int)
{
    // The list acts and closes at the press; its release has nothing left to do.
}

// A row stands for the record of its own position, so a row may not be dragged elsewhere: the
// next click would apply another record than the one it shows.
bool KOVX::AutofillListBox_DragReorderRows(int, int)
{
    return true;
}

bool KOVX::KeywordListBox_DragReorderRows(int, int)
{
    return true;
}

bool KOVX::AutofillListBox_CellClick(int row, int, int, int)
{
    if (row >= Globals::numRoutes) {
        // "   Memorize Info", with or without Delete held.
        ClosePickList(*this, AutofillListBox);
        update();
        if (FormIsEmpty(*this)) {
            Platform::Prompt().MsgBox(QStringLiteral("You need to fill in at least some information in the Data Entry "
                                                     "window! There is nothing to memorize!"));
            return false;
        }
        // The dialog names the workout, memorizes the form and refills the lists.
        NewAutofillWindow()->Show();
        return false;
    }
    if (Platform::DeleteKeyIsDown()) {
        const QString name = PickLists::RecordField(Globals::route[size_t(row)], 0);
        if (Platform::Prompt().OkCancel(QStringLiteral("Are you sure you want to delete the memorized route '") + name +
                                        QStringLiteral("'?"))) {
            Globals::numRoutes = PickLists::RemoveRecord(Globals::route, Globals::numRoutes, row);
            FillAutofillListBox();
            Globals::modifiedLog = true;
        }
        ClosePickList(*this, AutofillListBox);
        return true;
    }
    // The workout fills the form but its date: the form keeps the date it shows, and the button
    // its caption.
    QStringList fields = Globals::route[size_t(row)].split(QLatin1Char('\t'));
    fields[0].clear();
    UnpackEntryToDataEntry(fields);
    // The keys typed next go on after what the workout wrote, as everywhere in the form.
    if (DistanceField->Text().isEmpty())
        KeyboardFlow::MoveTo(DistanceField);
    else if (TimeFIeld->Text().isEmpty())
        KeyboardFlow::MoveTo(TimeFIeld);
    else if (RouteField->Text().isEmpty())
        KeyboardFlow::MoveTo(RouteField);
    else
        KeyboardFlow::MoveTo(CommentField);
    ClosePickList(*this, AutofillListBox);
    return false;
}

bool KOVX::KeywordListBox_CellClick(int row, int, int, int)
{
    if (row >= Globals::numKeywords) {
        // "   Add New", with or without Delete held.
        ClosePickList(*this, KeywordListBox);
        // A new keyword starts from empty fields, typed from its abbreviation on, also when the
        // dialog was up already with another field in use; the type buttons keep their last choice.
        Dialogs::NewKeywordWindow* dialog = NewKeywordWindow();
        dialog->KeywordAbbrevField->SetText(QString());
        dialog->KeywordField->SetText(QString());
        dialog->Show();
        dialog->KeywordAbbrevField->SetFocus();
        return false;
    }
    const QString& record = Globals::keyword[size_t(row)];
    if (Platform::DeleteKeyIsDown()) {
        const QString label = PickLists::RecordField(record, 2);
        if (Platform::Prompt().OkCancel(QStringLiteral("Are you sure you want to delete the keyword '") + label +
                                        QStringLiteral("'?"))) {
            Globals::numKeywords = PickLists::RemoveRecord(Globals::keyword, Globals::numKeywords, row);
            FillKeywordListBox();
            Globals::modifiedLog = true;
        }
        ClosePickList(*this, KeywordListBox);
        return true;
    }
    const QString insertion = PickLists::KeywordInsertion(record);
    CommentField->SetFocus();
    const PickLists::CommentEdit edit =
        PickLists::InsertKeyword(CommentField->Text(), CommentField->SelStart(), CommentField->SelLength(), insertion);
    CommentField->SetText(edit.text);
    CommentField->SetSelStart(edit.caret);
    CommentField->SetSelLength(0);
    ClosePickList(*this, KeywordListBox);
    return false;
}
