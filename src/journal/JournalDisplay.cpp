// The Journal page: one entry of the log as a notebook page, with its references to web pages and
// pictures marked as links and the first picture it names drawn at the top right.

#include "journal/JournalPage.h"
#include "journal/JournalView.h"
#include "journal/Picture.h"
#include "mainwindow/KOVX.h"
#include "model/Globals.h"
#include "platform/Prompts.h"

#include <QTextCursor>
#include <QTextEdit>
#include <algorithm>
#include <optional>

namespace {

const QColor kRunColor(0, 0, 255);

// The entries the log really holds, whatever the count says.
int EntryCount()
{
    return std::min(Globals::numEntries, int(Globals::entry.size()));
}

// A sport's name may be longer than its place on the page (the sports table sets no limit): it is
// cut there with the mark "…", as a word may be, rather than clipped without one.
QString FittedName(const Platform::StaticText& label, const QString& name)
{
    return label.fontMetrics().elidedText(name, Qt::ElideRight, label.width());
}

// What one display has done with the entry's pictures so far.
struct PictureState
{
    bool taken = false; // a picture run was met: later ones are marked, not loaded
    bool failed = false;
};

// Puts `text` into a route or comment field in its plain style, then underlines and colours its
// reference runs; the first picture run of the display is loaded.
void ShowMarked(KOVX& w, Platform::EditField* field, const QString& text, PictureState& pictures)
{
    field->SetText(text);
    const QString shown = field->Text();
    // All the marks are one edit of the text, laid out once at its end: marked one by one, a
    // comment of many references would be laid out again after each.
    std::optional<QTextCursor> edit;
    if (QTextEdit* editor = field->TextEditor()) {
        edit.emplace(editor->document());
        edit->beginEditBlock();
    }
    // A new text takes the style at the caret, which may be a run's: start from the plain style.
    field->SetStyleRun(0, int(shown.size()), field->TextColor(), false);
    for (const Journal::Run& run : Journal::ReferenceRuns(shown)) {
        field->SetStyleRun(run.start, run.length, kRunColor, true);
        // Only the first picture run is read whole; the others are told by their extension.
        if (!pictures.taken && Journal::IsPictureRun(shown.mid(run.start + run.length - 4, 4))) {
            pictures.taken = true;
            if (w.LoadReferencedPicture(shown.mid(run.start, run.length)) != KOVX::PictureLoad::Loaded)
                pictures.failed = true;
        }
    }
    if (edit)
        edit->endEditBlock();
}

void SetButtonsEnabled(KOVX& w, bool enabled)
{
    w.DayDelete->SetEnabled(enabled);
    w.DayModify->SetEnabled(enabled);
    w.DayDuplicate->SetEnabled(enabled);
}

// Fills the page from entry `index`; true when the user chose a picture folder and the page must
// be shown again.
bool ShowEntry(KOVX& w, int index)
{
    w.DayIndex->SetText(Journal::PositionText(index, Globals::numEntries));
    const QStringList fields = Globals::entry[index].split(u'\t');

    Globals::displayedPicture.reset();
    Globals::viewBuffer.reset();
    PictureState pictures;

    const qsizetype count = std::min<qsizetype>(fields.size(), 7);
    for (qsizetype i = 0; i < count; ++i) {
        const QString& field = fields[i];
        switch (i) {
        case 0:
            if (!field.isEmpty())
                w.DayDate->SetText(Journal::DateText(field));
            break;
        case 1:
            w.DayCategory->SetText(Journal::CategoryText(field));
            Globals::selectedSport = KOVX::GetSportIndex(field);
            w.DaySport->SetText(FittedName(*w.DaySport, Journal::SportText(Globals::selectedSport)));
            break;
        case 2:
            w.DayDistance->SetText(Journal::DistanceText(field, Globals::selectedSport));
            break;
        case 3:
            w.DayTime->SetText(field);
            break;
        case 4:
            w.DayPace->SetText(Journal::PaceText(field, Globals::selectedSport));
            break;
        case 5:
            ShowMarked(w, w.DayRoute, field, pictures);
            break;
        case 6:
            ShowMarked(w, w.DayComment, field, pictures);
            break;
        default:
            break;
        }
    }
    SetButtonsEnabled(w, true);

    bool again = false;
    if (pictures.failed &&
        Platform::Prompt().OkCancel(QStringLiteral(
            "You haven't designated the folder in which your pictures reside. Would you like to do so now?"))) {
        Platform::FileRequest request;
        request.folder = Globals::pictureFolder;
        if (const std::optional<QString> folder = Platform::Prompt().ChooseFolder(request)) {
            Globals::pictureFolder = folder->endsWith(u'/') ? *folder : *folder + u'/';
            again = true;
        }
    }
    return again;
}

} // namespace

namespace Journal {

bool NamesAnEntry(int index)
{
    return index >= 0 && index < EntryCount();
}

void BlankPage(KOVX& w)
{
    for (Platform::StaticText* text :
         {w.DayIndex, w.DayDate, w.DaySport, w.DayCategory, w.DayDistance, w.DayTime, w.DayPace})
        text->SetText(QString());
    for (Platform::EditField* field : {w.DayRoute, w.DayComment})
        field->SetText(QString());
    Globals::displayedPicture.reset();
    Globals::viewBuffer.reset();
    SetButtonsEnabled(w, false);
    w.DayCanvas->repaint();
}

} // namespace Journal

void KOVX::DisplaySelectedEntry()
{
    // The page shows the entry selectedEntry names, so that what Delete, Modify and Duplicate act
    // on is always the entry in view; when it names none, the page is empty and they are off.
    if (Globals::selectedEntry == -1 && Globals::numSelected > 0 && EntryCount() > 0) {
        // The last selected entry (entry 0 when the flags say none).
        int index = EntryCount() - 1;
        while (index > 0 && !(index < Globals::selected.size() && Globals::selected[index]))
            --index;
        Globals::selectedEntry = index;
    }
    if (!Journal::NamesAnEntry(Globals::selectedEntry)) {
        Journal::BlankPage(*this);
        return;
    }
    // A folder chosen after the picture question shows the same entry again.
    if (ShowEntry(*this, Globals::selectedEntry))
        DisplaySelectedEntry();
    DayCanvas->repaint();
}

void KOVX::JournalLogReplaced()
{
    // The old log's entry, its picture and its commands go with it; the tab on show, when it is the
    // Journal, then shows the new log's newest selected entry.
    Globals::selectedEntry = -1;
    Journal::BlankPage(*this);
}

KOVX::PictureLoad KOVX::LoadReferencedPicture(const QString& name)
{
    const QString folder = Journal::ReferenceFolder(Globals::pictureFolder, Globals::openFileInfo.absoluteFilePath());
    // A name may reach into a subfolder, never out of the folder.
    const std::optional<QString> path = Journal::PathInside(folder, name);
    if (!path || !Journal::PictureFileExists(*path))
        return PictureLoad::NotFound;
    Globals::displayedPicture = Journal::OpenPicture(*path);
    if (!Globals::displayedPicture)
        return PictureLoad::NotAPicture;
    // The canvas draws its own copy (sharing the pixels until either changes).
    Globals::viewBuffer = std::make_shared<Picture>(*Globals::displayedPicture);
    return PictureLoad::Loaded;
}

void KOVX::DayCanvas_Paint(Platform::Graphics& g)
{
    const std::shared_ptr<Picture> picture = Globals::viewBuffer;
    if (!picture || picture->image.isNull()) {
        g.ClearRect(0, 0, g.Width(), g.Height());
        return;
    }
    const QRect place = Journal::FittedPicture(g.Width(), g.Height(), picture->image.width(), picture->image.height());
    g.DrawPicture(picture->image, place.x(), place.y(), place.width(), place.height());
}
