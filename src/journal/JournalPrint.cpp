// The printed journal page: the entry the Journal shows, drawn as the front sheet of a ring-bound
// notebook. Three sheets peek out behind it, four rings bind it on the left, the entry's picture
// sits at its top right, its fields stand below each other under bold labels, and a footer gives
// its position in the log. Everything is measured from the page's own width and height, so the
// sheet fills whatever paper the page setup chose.

#include "journal/JournalPage.h"
#include "journal/JournalView.h"
#include "journal/Picture.h"
#include "mainwindow/KOVX.h"
#include "model/Globals.h"
#include "platform/Graphics.h"

#include <algorithm>
#include <cmath>
#include <limits>

namespace {

const QColor kBlack(0, 0, 0);
const QColor kWhite(255, 255, 255);
const QColor kBackSheet(192, 192, 192);
const QColor kRingHole(128, 128, 128);
const QColor kRingBar(64, 64, 64);

// Positions worked out from real quotients keep the whole part.
int Whole(double value)
{
    return int(std::floor(value));
}

// The front sheet and what is measured from it; x grows to the right and y downwards.
struct Sheet
{
    int margin = 0; // outer margin, also the front sheet's top edge
    int offset = 0; // between two stacked sheets
    int ring = 0;   // ring size
    int left = 0;   // front sheet's left edge
    int width = 0;  // every sheet's width
    int height = 0; // every sheet's height

    explicit Sheet(const Platform::Graphics& g)
        : margin(g.Width() / 20), offset(g.Width() / 100), ring(g.Width() / 32), left(margin + ring),
          width(g.Width() - left - margin - 3 * offset), height(g.Height() - left - margin - 3 * offset)
    {
    }
    int Top() const { return margin; }
};

void DrawSheets(Platform::Graphics& g, const Sheet& s)
{
    // The rearmost first, three offsets right of and below the white front sheet.
    for (int k = 0; k < 4; ++k) {
        const int o = (3 - k) * s.offset;
        g.SetForeColor(kBlack);
        g.DrawRect(s.left + o, s.Top() + o, s.width, s.height);
        g.SetForeColor(k == 3 ? kWhite : kBackSheet);
        g.FillRect(s.left + o + 1, s.Top() + o + 1, s.width - 2, s.height - 2);
    }
}

void DrawRings(Platform::Graphics& g, const Sheet& s)
{
    // A hole about each fifth of the sheet's height, with a bar from the margin across the
    // sheet's edge over its left half.
    const double fifth = s.height / 5.0;
    int y = Whole(s.Top() + fifth - s.ring / 2.0);
    for (int k = 0; k < 4; ++k) {
        const int x = Whole(s.left + s.ring / 2.0);
        g.SetForeColor(kBlack);
        g.DrawOval(x, y, s.ring, s.ring);
        g.SetForeColor(kRingHole);
        g.FillOval(x, y, s.ring, s.ring);
        g.SetForeColor(kRingBar);
        g.FillRoundRect(s.left - s.ring, Whole(y + s.ring / 4.0), 2 * s.ring, Whole(s.ring / 2.0), 8, 8);
        y = Whole(y + fifth);
    }
}

// The picture the Journal page holds, filling its box one way, its top right corner a twentieth of
// the sheet's height inside the sheet's.
void DrawPicture(Platform::Graphics& g, const Sheet& s, int lineHeight)
{
    const std::shared_ptr<Picture> picture = Globals::displayedPicture;
    if (!picture || picture->image.isNull())
        return;
    const double inset = s.height / 20.0;
    const QSize box(Whole(4.0 * s.width / 10.0), Whole(13.0 * lineHeight - inset));
    const QSize size =
        Journal::FilledPicture(box.width(), box.height(), picture->image.width(), picture->image.height());
    if (size.isEmpty())
        return;
    g.DrawPicture(picture->image, Whole(s.left + s.width - inset - size.width()), Whole(s.Top() + inset), size.width(),
                  size.height());
}

// The labels and values of the fields, one under the other.
class FieldColumn
{
public:
    FieldColumn(Platform::Graphics& g, const Sheet& s)
        : g_(g), labelEnd_(s.left + 2 * s.ring + g.StringWidth(QStringLiteral("Comment: "))),
          valueLeft_(labelEnd_ + g.StringWidth(QStringLiteral("  "))),
          valueWidth_(s.width - g.StringWidth(QStringLiteral("Comment: ")) - 4 * s.ring)
    {
    }

    int ValueWidth() const { return valueWidth_; }

    // A bold label ending at the column's edge. Labels are single words, kept on one line: a bold
    // label may be a little wider than the column and is then let out to the left, never cut.
    // A label pushed below the sheet's last line by a long route is left out, as its value is.
    void Label(const QString& label, int y)
    {
        if (y > lastBaseline_)
            return; // below the sheet's last line: the value above ended in "…"
        g_.SetBold(true);
        g_.DrawString(label, labelEnd_ - g_.StringWidth(label), y);
        g_.SetBold(false);
    }

    // The lowest baseline a value's line may have: the line above the footer.
    void SetLastBaseline(int y) { lastBaseline_ = y; }

    // A plain value beside the labels, wrapped at the values' width (one line for wrapWidth 0).
    // Its lines stop above the footer: a value too long for the sheet ends its last printed line
    // in "…" rather than running over the footer and off the paper.
    void Value(const QString& value, int y, int wrapWidth)
    {
        if (value.isEmpty())
            return;
        const QStringList lines = g_.WrapText(value, wrapWidth);
        const int step = g_.TextHeight();
        for (qsizetype i = 0; i < lines.size() && y <= lastBaseline_; ++i, y += step) {
            const bool more = i + 1 < lines.size() && y + step > lastBaseline_;
            g_.DrawString(more ? Ended(lines[i], wrapWidth) : lines[i], valueLeft_, y);
        }
    }
    void Value(const QString& value, int y) { Value(value, y, valueWidth_); }

private:
    // A line ended in "…" within `width`: whole words go from its end while it does not fit, so
    // that no number is cut.
    QString Ended(QString line, int width) const
    {
        const QString mark(QChar(0x2026));
        while (!line.isEmpty() && width > 0 && g_.StringWidth(line + mark) > width) {
            const qsizetype blank = line.lastIndexOf(u' ');
            line.truncate(std::max<qsizetype>(blank, 0));
            while (!line.isEmpty() && line.back().isSpace())
                line.chop(1);
        }
        return line + mark;
    }

    Platform::Graphics& g_;
    int labelEnd_;
    int valueLeft_;
    int valueWidth_;
    int lastBaseline_ = std::numeric_limits<int>::max();
};

} // namespace

// Draws the printed page of the entry the Journal shows, with the picture it has loaded, on the
// printer page g; one page, which the print command ends. Globals are read, never changed: the
// sport row is the routine's own and Globals::selectedSport stays as the Journal left it.
void KOVX::PaintJournal(Platform::Graphics& g)
{
    // No entry shown (an empty log), or an index that names none: a blank page.
    const int index = Globals::selectedEntry;
    if (!Journal::NamesAnEntry(index))
        return;

    const Sheet sheet(g);
    const int lineHeight = g.StringHeight(QStringLiteral("X"), 100);
    DrawSheets(g, sheet);
    DrawRings(g, sheet);
    DrawPicture(g, sheet, lineHeight);

    g.SetForeColor(kBlack);
    g.SetBold(false);
    FieldColumn column(g, sheet);

    // The footer, half a line above the sheet's bottom edge and two blanks inside its right edge.
    const QString footer = Journal::PrintedPositionText(index, Globals::numEntries);
    const int footerBaseline = Whole(sheet.Top() + sheet.height - lineHeight / 2.0);
    g.DrawString(footer, sheet.left + sheet.width - g.StringWidth(footer) - g.StringWidth(QStringLiteral("  ")),
                 footerBaseline);
    column.SetLastBaseline(footerBaseline - lineHeight);

    int y = sheet.Top() + 3 * lineHeight;
    int sportRow = 0;
    const QStringList fields = Globals::entry[index].split(u'\t');
    const qsizetype count = std::min<qsizetype>(fields.size(), 7);
    for (qsizetype i = 0; i < count; ++i) {
        const QString& field = fields[i];
        switch (i) {
        case 0:
            column.Label(QStringLiteral("Date:"), y);
            column.Value(Journal::DateText(field), y, 0);
            break;
        case 1:
            column.Label(QStringLiteral("Category:"), y);
            column.Value(Journal::CategoryText(field), y);
            y += 2 * lineHeight;
            column.Label(QStringLiteral("Sport:"), y);
            sportRow = KOVX::GetSportIndex(field);
            // Paper names the sport as the screen does: "None" for a letter that names no sport.
            column.Value(Journal::SportText(sportRow), y);
            break;
        case 2:
            column.Label(QStringLiteral("Distance:"), y);
            column.Value(Journal::DistanceText(field, sportRow), y);
            break;
        case 3:
            column.Label(QStringLiteral("Time:"), y);
            column.Value(field, y);
            break;
        case 4:
            column.Label(QStringLiteral("Pace:"), y);
            column.Value(Journal::PaceText(field, sportRow), y);
            break;
        case 5: {
            column.Label(QStringLiteral("Route/"), y);
            column.Label(QStringLiteral("Workout:"), y + lineHeight);
            column.Value(field, y);
            // A route of one line leaves room for "Workout:" and a blank line; a longer one pushes
            // the comment down by its own height.
            const int testHeight = g.StringHeight(field, column.ValueWidth() - sheet.ring);
            if (testHeight < 2 * lineHeight)
                y += 3 * lineHeight;
            else
                y += lineHeight + g.StringHeight(field, column.ValueWidth());
            break;
        }
        case 6:
            column.Label(QStringLiteral("Comment:"), y);
            column.Value(field, y);
            break;
        default:
            break;
        }
        if (i <= 4)
            y += 2 * lineHeight;
    }
}
