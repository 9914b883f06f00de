// The Journal page's commands: stepping through the selected entries, a click on a reference in
// the route or comment, and Delete, Modify and Duplicate of the entry on the page.

#include "journal/JournalPage.h"
#include "journal/JournalView.h"
#include "mainwindow/KOVX.h"
#include "model/Globals.h"
#include "platform/Prompts.h"

#include <QAbstractTextDocumentLayout>
#include <QFileInfo>
#include <QScrollBar>
#include <QTextDocument>
#include <QTextEdit>

namespace {

// Steps to the next (+1) or previous (-1) selected entry, or beeps at either end.
void Step(KOVX& w, int direction)
{
    const std::optional<int> next =
        Journal::StepSelection(Globals::selected, Globals::numEntries, Globals::selectedEntry, direction);
    if (!next) {
        Platform::Prompt().Beep();
        return;
    }
    Globals::selectedEntry = *next;
    w.DisplaySelectedEntry();
}

// Hands a page run to the browser: a web address as it stands, a file name only when it lies in
// the picture folder or the log's folder. Any other scheme is refused.
void OpenPage(const QString& runText)
{
    if (Journal::HasScheme(runText)) {
        if (const std::optional<QUrl> url = Journal::WebAddress(runText))
            Platform::Prompt().ShowURL(*url);
        else
            Platform::Prompt().MsgBox(QStringLiteral("Only web pages (http or https) and pages in your picture or log "
                                                     "folder can be opened from the Journal."));
        return;
    }
    const QString logFolder = Journal::ReferenceFolder(QString(), Globals::openFileInfo.absoluteFilePath());
    for (const QString& folder : {Globals::pictureFolder, logFolder}) {
        const std::optional<QString> path = Journal::PathInside(folder, runText);
        if (path && QFileInfo(*path).isFile()) {
            Platform::Prompt().ShowURL(QUrl::fromLocalFile(*path));
            return;
        }
    }
    Platform::Prompt().MsgBox(QStringLiteral("Couldn't find the referenced page!"));
}

// A release of the mouse button at (x, y) in a route or comment field: the underlined run under
// the pointer, if any, is opened.
// The character under the point (x, y) of a route or comment field, or -1 where there is none
// (beside or below the text). The caret gap nearest the point would name the next character for
// a click on the right half of one.
int CharacterAt(Platform::EditField* field, int x, int y)
{
    QTextEdit* editor = field->TextEditor();
    if (editor == nullptr)
        return field->CharPosAtXY(x, y);
    const QPoint point = editor->viewport()->mapFrom(field, QPoint(x, y)) +
                         QPoint(editor->horizontalScrollBar()->value(), editor->verticalScrollBar()->value());
    return editor->document()->documentLayout()->hitTest(point, Qt::ExactHit);
}

void ClickReference(KOVX& w, Platform::EditField* field, int x, int y)
{
    const QString text = field->Text();
    const int at = CharacterAt(field, x, y);
    if (at < 0 || at >= text.size() || !field->CharUnderline(at))
        return;
    int start = at;
    while (start > 0 && field->CharUnderline(start - 1))
        --start;
    int end = at;
    while (end + 1 < text.size() && field->CharUnderline(end + 1))
        ++end;
    const QString runText = text.mid(start, end - start + 1);

    if (Journal::IsPageRun(runText)) {
        OpenPage(runText);
        return;
    }
    switch (w.LoadReferencedPicture(runText)) {
    case KOVX::PictureLoad::NotFound:
        Platform::Prompt().MsgBox(QStringLiteral("Couldn't find the referenced picture!"));
        break;
    case KOVX::PictureLoad::NotAPicture:
        Platform::Prompt().MsgBox(QStringLiteral("The file didn't contain a picture!"));
        break;
    case KOVX::PictureLoad::Loaded:
        w.DayCanvas->repaint();
        break;
    }
}

} // namespace

void KOVX::DayScroll_Down()
{
    Step(*this, +1);
}

void KOVX::DayScroll_Up()
{
    Step(*this, -1);
}

bool KOVX::DayRoute_MouseDown(int, int)
{
    // Claiming the press brings its release to DayRoute_MouseUp.
    return true;
}

void KOVX::DayRoute_MouseUp(int x, int y)
{
    ClickReference(*this, DayRoute, x, y);
}

bool KOVX::DayComment_MouseDown(int, int)
{
    return true;
}

void KOVX::DayComment_MouseUp(int x, int y)
{
    ClickReference(*this, DayComment, x, y);
}

void KOVX::DayModify_Action()
{
    if (!Journal::NamesAnEntry(Globals::selectedEntry))
        return;
    const int shown = Globals::selectedEntry;
    // The form remembers the entry it was loaded from: its "Modify" replaces that one, even after
    // the Journal has stepped to another entry. Filled before it is shown, the form gives the
    // keyboard to the entry's date.
    LoadEntryIntoForm(shown, FormLoad::Modify);
    TabPanel->SetValue(0);
}

void KOVX::DayDuplicate_Action()
{
    if (!Journal::NamesAnEntry(Globals::selectedEntry))
        return;
    const int shown = Globals::selectedEntry;
    // The copy, dated today, is a new entry: a "Modify" still pending from before must not write it
    // over the entry it was copied from.
    LoadEntryIntoForm(shown, FormLoad::Duplicate, ShortDate(Date(), true));
    TabPanel->SetValue(0);
}

void KOVX::DayDelete_Action()
{
    const int deleted = Globals::selectedEntry;
    if (!Journal::NamesAnEntry(deleted) || !ConfirmDelete())
        return;
    if (!RemoveAnEntry(deleted))
        return;
    Globals::modifiedLog = true;
    FillLogListBox(-1);
    // The page moves to the entry before the deleted one (the new first one for entry 0) and shows
    // it, selected or not; an emptied log leaves the page blank.
    Globals::selectedEntry = Journal::EntryAfterDelete(deleted, Globals::numEntries);
    DisplaySelectedEntry();
}
