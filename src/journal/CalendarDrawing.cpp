#include "journal/Calendar.h"

#include "journal/WeekContents.h"
#include "model/Globals.h"
#include "model/LogModel.h"

#include <algorithm>

namespace Calendar {

namespace {

// The whole part of a positive quotient, as every size of the calendar is taken.
int Whole(double value)
{
    return int(value);
}

const QColor kBlack(0, 0, 0);
const QColor kWhite(255, 255, 255);
const QColor kGray(128, 128, 128);
const QColor kDarkGray(64, 64, 64);
const QColor kLightGray(192, 192, 192);
const QColor kBlue(0, 0, 255);
const QColor kYellow(255, 255, 128);

// The height of one line of text at the size and boldness in force.
int LineHeight(const Platform::Graphics& g)
{
    return g.StringHeight(QStringLiteral("X"), 100);
}

QColor SportColour(int row)
{
    const Rgb& c = Globals::sportColor[size_t(qBound(0, row, Globals::kMaxSports))];
    return QColor(c.red, c.green, c.blue);
}

// The first lines of `line` wrapped to w, as WrapText wraps the whole line, up to `most` lines
// and perhaps a few more. Only a start of the line about twice as long as those lines is ever
// measured: a line of a hundred thousand characters costs what its first lines cost. `covered`
// receives the length of the start that was wrapped: the whole line, or a start whose lines
// already pass `most` (the wrapping is greedy, so the lines before the start's last one are those
// of the whole line).
QStringList WrapAtMost(const Platform::Graphics& g, const QString& line, int w, int most, qsizetype& covered)
{
    constexpr qsizetype kFirstTry = 256;
    qsizetype n = std::min(line.size(), kFirstTry);
    while (true) {
        QStringList pieces = g.WrapText(n == line.size() ? line : line.left(n), w);
        if (n == line.size() || pieces.size() > most) {
            covered = n;
            return pieces;
        }
        n = n > line.size() / 2 ? line.size() : 2 * n;
    }
}

// One line of a box as it is drawn: its rows, in its colour and boldness.
struct BoxLine
{
    QStringList rows;
    QColor colour;
    bool bold = false;
};
using BoxLines = std::vector<BoxLine>;

bool IsTotalLine(const QString& line)
{
    return line.left(5).compare(QLatin1String("Total"), Qt::CaseInsensitive) == 0;
}

// A character of a number as the calendar writes them: "5.2", "0:45:10", "1,250".
bool IsNumberChar(QChar c)
{
    return c.isDigit() || c == u'.' || c == u':' || c == u',';
}

// Whether a row break before line[at] would split a number in two.
bool SplitsNumber(const QString& line, qsizetype at)
{
    if (at <= 0 || at >= line.size())
        return false;
    const QChar before = line[at - 1], after = line[at];
    return IsNumberChar(before) && IsNumberChar(after) && (before.isDigit() || after.isDigit());
}

// A line wrapped to w as WrapText wraps it, except that a row never ends inside a number: a number
// that would be split starts the next row instead. `whole` is false when the line needs more than
// `most` rows (rows then holds at least its first `most` rows) or holds a number wider than a row
// (numberTooWide; rows then holds the rows before it). Only about as much of the line as `most`
// rows show is measured.
struct Wrapped
{
    QStringList rows;
    bool whole = true;
    bool numberTooWide = false;
};

Wrapped WrapKeepingNumbers(const Platform::Graphics& g, const QString& line, int w, int most)
{
    Wrapped out;
    qsizetype pos = 0;
    while (true) {
        const QString rest = pos == 0 ? line : line.mid(pos);
        qsizetype covered = 0;
        const QStringList pieces = WrapAtMost(g, rest, w, std::max(0, most - int(out.rows.size())), covered);
        const bool all = covered == rest.size();
        // The last piece of a start that is not the whole line may be longer in the whole line.
        const qsizetype exact = all ? pieces.size() : pieces.size() - 1;
        qsizetype p = pos;
        bool moved = false;
        for (qsizetype i = 0; i < exact; ++i) {
            const QString& row = pieces[i];
            if (QStringView(line).mid(p, row.size()) != row) {
                // Rows that do not map back onto the line (a line break inside it): as they are.
                out.rows += pieces.mid(i, exact - i);
                out.whole = all;
                return out;
            }
            const qsizetype end = p + row.size();
            qsizetype next = end;
            while (next < line.size() && line[next].isSpace())
                ++next;
            if (i + 1 < pieces.size() && next == end && SplitsNumber(line, end)) {
                qsizetype start = end;
                while (start > p && IsNumberChar(line[start - 1]))
                    --start;
                if (start == p) {
                    out.whole = false;
                    out.numberTooWide = true;
                    return out;
                }
                out.rows << line.mid(p, start - p);
                pos = start;
                moved = true;
                break;
            }
            out.rows << row;
            p = next;
        }
        if (moved) {
            if (out.rows.size() > most) {
                out.whole = false;
                return out;
            }
            continue;
        }
        out.whole = all;
        return out;
    }
}

const QString kEllipsis(QChar(0x2026));

// A row cut to end in "…" within w: whole words that hold a digit go (a number is never cut),
// other words lose characters from their end.
QString Ellipsized(const Platform::Graphics& g, QString row, int w)
{
    while (!row.isEmpty() && g.StringWidth(row + kEllipsis) > w) {
        const qsizetype blank = row.lastIndexOf(u' ');
        const QStringView word = QStringView(row).mid(blank + 1);
        if (std::any_of(word.begin(), word.end(), [](QChar c) { return c.isDigit(); }))
            row.truncate(std::max<qsizetype>(blank, 0));
        else
            row.chop(1);
        while (!row.isEmpty() && row.back().isSpace())
            row.chop(1);
    }
    return row + kEllipsis;
}

// "+3 more", or "+3" where a box is too narrow for it.
BoxLine Mark(const Platform::Graphics& g, qsizetype hidden, int w)
{
    const QString more = QStringLiteral("+%1 more").arg(hidden);
    return {{g.StringWidth(more) <= w ? more : QStringLiteral("+%1").arg(hidden)}, kBlack, false};
}

// The colour and boldness a line of a box is drawn in: a totals text's "Total" line bold black,
// every other line in the colour of the sport its first letter names.
BoxLine Styled(const QString& line, bool totals)
{
    if (totals && IsTotalLine(line))
        return {{}, kBlack, true};
    return {{}, SportColour(LogModel::GetSportIndex(QLatin1Char('T') + line.left(1))), false};
}

Wrapped WrapStyled(Platform::Graphics& g, const QString& line, int w, int most, bool bold)
{
    const bool was = g.Bold();
    g.SetBold(bold);
    Wrapped wrapped = WrapKeepingNumbers(g, line, w, most);
    g.SetBold(was);
    return wrapped;
}

int RowHeight(Platform::Graphics& g, bool bold)
{
    const bool was = g.Bold();
    g.SetBold(bold);
    const int height = std::max(1, g.TextHeight());
    g.SetBold(was);
    return height;
}

// The lines a box of w by `room` pixels shows, e pixels after each line. Lines show whole, in
// order, as many as fit; when some do not, the last line shown is a mark counting those left out
// ("+3 more"). Where no whole line leaves room for that mark, the last line shown ends in "…"
// instead; a first line too tall for the box on its own shows as many of its rows as fit, the last
// ending in "…". A line is never cut inside a row, and a number never inside itself: a line
// with a number wider than the box is left out and counted.
BoxLines FitLines(Platform::Graphics& g, const QStringList& lines, int w, double room, int e, bool totals,
                  bool* complete = nullptr)
{
    BoxLines shown;
    std::vector<double> heights;
    double used = 0;
    qsizetype k = 0;
    for (; k < lines.size(); ++k) {
        BoxLine line = Styled(lines[k], totals);
        const double gap = k > 0 ? e : 0;
        const int rowHeight = RowHeight(g, line.bold);
        const int free = room - used - gap < 0 ? 0 : int(std::min((room - used - gap) / rowHeight, 1e6));
        const Wrapped wrapped = WrapStyled(g, lines[k], w, free, line.bold);
        const double height = double(wrapped.rows.size()) * rowHeight;
        if (!wrapped.whole || used + gap + height > room)
            break;
        line.rows = wrapped.rows;
        shown.push_back(line);
        heights.push_back(gap + height);
        used += gap + height;
    }
    if (complete != nullptr)
        *complete = k == lines.size();
    if (k == lines.size())
        return shown;

    const int markHeight = RowHeight(g, false);
    const BoxLines withoutMark = shown;
    while (!shown.empty() && used + e + markHeight > room) {
        used -= heights.back();
        heights.pop_back();
        shown.pop_back();
    }
    qsizetype hidden = lines.size() - qsizetype(shown.size());
    if (shown.empty() && !withoutMark.empty()) {
        // No whole line leaves room for the mark's row: the lines that fit without it show, and
        // the last of them ends in "…".
        BoxLines ended = withoutMark;
        BoxLine& last = ended.back();
        const bool was = g.Bold();
        g.SetBold(last.bold);
        last.rows.last() = Ellipsized(g, last.rows.last(), w);
        g.SetBold(was);
        return ended;
    }
    if (shown.empty()) {
        BoxLine first = Styled(lines[0], totals);
        const int rowHeight = RowHeight(g, first.bold);
        const double markRoom = hidden > 1 ? e + markHeight : 0;
        const int rows = room - markRoom < 0 ? 0 : int(std::min((room - markRoom) / rowHeight, 1e6));
        if (rows > 0) {
            const Wrapped wrapped = WrapStyled(g, lines[0], w, rows, first.bold);
            if (!wrapped.numberTooWide)
                first.rows = wrapped.rows.mid(0, rows);
            if (!first.rows.isEmpty()) {
                const bool was = g.Bold();
                g.SetBold(first.bold);
                first.rows.last() = Ellipsized(g, first.rows.last(), w);
                g.SetBold(was);
                used = double(first.rows.size()) * rowHeight;
                shown.push_back(first);
                --hidden;
            }
        }
        if (hidden == 0 || (!shown.empty() && used + e + markHeight > room) || markHeight > room)
            return shown;
    }
    shown.push_back(Mark(g, hidden, w));
    return shown;
}

QStringList SplitLines(const QString& text)
{
    return text.isEmpty() ? QStringList() : text.split(u'\r');
}

// A totals text fitted to its box as a day is, except that its last line, the bold total of every
// sport, stays whenever it fits on its own: the sports' lines above it give way first, since the
// week's total is what the box is for, and the mark of those left out closes the sports' lines.
BoxLines FitTotals(Platform::Graphics& g, const QString& text, int w, double room)
{
    const QStringList lines = SplitLines(text);
    bool complete = true;
    BoxLines all = FitLines(g, lines, w, room, 0, true, &complete);
    if (complete || lines.size() < 2 || !IsTotalLine(lines.last()))
        return all;
    const int rowHeight = RowHeight(g, true);
    const int free = int(std::min(room / rowHeight, 1e6));
    const Wrapped total = WrapStyled(g, lines.last(), w, free, true);
    const double totalHeight = double(total.rows.size()) * rowHeight;
    if (!total.whole || totalHeight > room)
        return all;
    BoxLines above = FitLines(g, lines.mid(0, lines.size() - 1), w, room - totalHeight, 0, true);
    above.push_back({total.rows, kBlack, true});
    return above;
}

// Draws a box's lines from the baseline y down, e pixels after each line.
void DrawBox(Platform::Graphics& g, const BoxLines& lines, int x, int y, int e)
{
    for (const BoxLine& line : lines) {
        g.SetBold(line.bold);
        g.SetForeColor(line.colour);
        const int rowHeight = g.TextHeight();
        for (const QString& row : line.rows) {
            g.DrawString(row, x, y);
            y += rowHeight;
        }
        y += e;
        g.SetBold(false);
    }
    g.SetForeColor(kBlack);
}

void CentreString(Platform::Graphics& g, const QString& text, int centre, int baseline)
{
    g.DrawString(text, Whole(centre - g.StringWidth(text) / 2.0), baseline);
}

void DrawOneWeekFrame(Platform::Graphics& g, const Geometry& k, bool printing)
{
    const int m = k.m, P = k.P, Q = k.Q;
    g.SetForeColor(kBlack);
    g.DrawRect(m, m, P, Q);
    g.DrawRect(m + P + 15, m, P, Q);
    if (!printing) {
        g.SetForeColor(kWhite);
        g.FillRect(m + 1, m + 1, P - 2, Q - 2);
        g.FillRect(m + P + 16, m + 1, P - 2, Q - 2);
    }
    g.SetForeColor(kGray);
    g.FillRect(m - 5, m + 5, 5, Q - 10);
    g.FillRect(m + 2 * P + 15, m + 5, 5, Q - 10);
    g.FillRect(m + P, m + 10, 15, Q - 20);
    int y = Whole(m + Q / 16.0);
    for (int ring = 0; ring < 8; ++ring) {
        g.SetForeColor(kDarkGray);
        g.FillOval(m + P - 15, y, 10, 10);
        g.FillOval(m + P + 20, y, 10, 10);
        g.SetForeColor(kLightGray);
        g.FillRect(m + P - 10, y + 3, 35, 4);
        y = Whole(y + Q / 8.0);
    }
    y = Whole(m + Q / 4.0);
    for (int divider = 0; divider < 3; ++divider) {
        g.DrawLine(m + 5, y, m + P - 15, y);
        g.DrawLine(m + P + 30, y, m + 2 * P + 10, y);
        y = Whole(y + Q / 4.0);
    }
}

void DrawFourWeekFrame(Platform::Graphics& g, const Geometry& k, const Page& page)
{
    const int m = k.m, C = k.C, R = k.R;
    g.SetForeColor(kBlack);
    g.DrawRect(m, m, 8 * C, 4 * R + 20);
    if (!page.printing) {
        g.SetForeColor(kWhite);
        g.FillRect(m + 1, m + 1, 8 * C - 2, 4 * R + 18);
    }
    g.SetForeColor(kGray);
    g.FillRect(m + 8 * C, m + 6, 6, 4 * R + 20);
    g.FillRect(m + 6, m + 4 * R + 20, 8 * C, 6);
    g.SetForeColor(kBlue);
    g.FillRect(m + 1, m + 1, 8 * C - 2, 20);
    // The grid lines end on the frame's sides: a frame of 8C lies within 8C, its right side on the
    // last unit of it, and a line to 8C would stand one unit out of the grid, into the shadow.
    g.SetForeColor(kBlack);
    const int right = m + 8 * C - 1;
    const int bottom = m + 4 * R + 20 - 1;
    for (int i = 1; i <= 3; ++i)
        g.DrawLine(m, m + 20 + i * R, right, m + 20 + i * R);
    for (int i = 1; i <= 7; ++i)
        g.DrawLine(m + i * C, m + 20, m + i * C, bottom);
    g.SetForeColor(kYellow);
    for (int i = 0; i < 4; ++i)
        g.FillRect(m + 7 * C + 1, m + 20 + i * R + 1, C - 2, R - 2);
    g.SetForeColor(kWhite);
    g.SetBold(true);
    const int baseline = Whole(m + 20 / 2.0 + LineHeight(g) / 2.0 - 2);
    for (int i = 0; i < 8; ++i) {
        const QString caption =
            i == 7 ? QStringLiteral("Total") : WeekdayAbbreviation(Date::FromDayNumber(page.firstDay.DayNumber() + i));
        CentreString(g, caption, Whole(m + i * C + C / 2.0), baseline);
    }
    g.SetBold(false);
}

void OneWeekLabels(Platform::Graphics& g, const Geometry& k, const Date& firstDay)
{
    const int m = k.m, P = k.P, Q = k.Q;
    int yL = m + 3 + g.StringHeight(QStringLiteral("DATE"), P);
    int t = m + 3;
    int xL = Whole(m + (P - 10) / 2.0);
    int b = m + 5;
    int64_t day = firstDay.DayNumber();
    g.SetForeColor(kBlack);
    for (int box = 1; box <= 8; ++box) {
        g.ClearRect(b, t, P - 20, Whole(Q / 4.0 - 6));
        if (box <= 7) {
            CentreString(g, Date::FromDayNumber(day).LongDate(), xL, yL);
        } else {
            xL = Whole(xL - P / 4.0);
            CentreString(g, QStringLiteral("Total This Week"), xL, yL);
            xL = Whole(xL + P / 2.0);
            CentreString(g, QStringLiteral("Total for ") + firstDay.LongDate().right(4), xL, yL);
        }
        if (box == 4) {
            yL = Whole(yL - 3 * Q / 4.0);
            t = m + 3;
            xL = xL + P + 25;
            b = m + P + 30;
        } else {
            yL = Whole(yL + Q / 4.0);
            t = Whole(t + Q / 4.0);
        }
        ++day;
    }
}

void FourWeekLabels(Platform::Graphics& g, const Geometry& k, const Date& firstDay)
{
    const int L = LineHeight(g);
    g.SetForeColor(kBlack);
    for (int i = 0; i < 28; ++i) {
        const int r = i / 7;
        const int y0 = k.m + 20 + r * k.R;
        const int x = k.m + (i % 7) * k.C + 3;
        const QString date = LogModel::ShortDate(Date::FromDayNumber(firstDay.DayNumber() + i), false);
        g.DrawString(date, x, y0 + L, k.C);
        g.DrawRect(x - 3, y0, g.StringWidth(date) + 6, L + 3);
    }
}

} // namespace

Geometry::Geometry(const Platform::Graphics& g, bool printing)
    : m(printing ? 25 : 10), P(Whole((g.Width() - 2 * m - 15) / 2.0)), Q(g.Height() - 2 * m),
      C(Whole((g.Width() - 2 * m - 6) / 8.0)), R(Whole((g.Height() - 2 * m - 20) / 4.0))
{
}

QString WeekdayAbbreviation(const Date& date)
{
    static const char* const kDays[7] = {"Sun", "Mon", "Tue", "Wed", "Thu", "Fri", "Sat"};
    return QLatin1String(kDays[date.DayOfWeek() - 1]);
}

void DrawFrame(Platform::Graphics& g, const Page& page)
{
    const Geometry k(g, page.printing);
    if (page.fourWeeks)
        DrawFourWeekFrame(g, k, page);
    else
        DrawOneWeekFrame(g, k, page.printing);
}

void FillWeek(Platform::Graphics& g, const Page& page)
{
    const Geometry k(g, page.printing);
    const int S = g.TextSize();
    g.SetBold(true);
    if (page.fourWeeks) {
        FourWeekLabels(g, k, page.firstDay);
        g.SetBold(false);
        g.SetTextSize(S - 1);
    } else {
        g.SetTextSize(S - 1);
        OneWeekLabels(g, k, page.firstDay);
        g.SetBold(false);
        g.SetTextSize(S - 2);
    }

    const int m = k.m;
    const int rows = page.fourWeeks ? 4 : 1;
    const int year = page.firstDay.Year();
    for (int r = 0; r < rows; ++r) {
        const int64_t first = page.firstDay.DayNumber() + 7 * int64_t(r);
        const WeekRow row = MakeWeekRow(first, !page.fourWeeks, !page.fourWeeks, year);
        if (page.fourWeeks) {
            // Each cell shows what fits from its first baseline down to the grid line below it, the
            // lines' spacing counted, so that a full day never runs into the week rows below.
            const int y = m + 20 + r * k.R + 2 * LineHeight(g) + 7;
            const int cellBottom = m + 20 + (r + 1) * k.R;
            const double room = cellBottom - (y - g.TextAscent());
            for (int c = 0; c < 7; ++c) {
                const QString& day = row.days[size_t(c)];
                if (!day.isEmpty())
                    DrawBox(g, FitLines(g, SplitLines(day), k.C - 6, room, 1, false), m + c * k.C + 3, y, 1);
            }
            DrawBox(g, FitTotals(g, row.weekTotals, k.C - 6, room), m + 7 * k.C + 3, y, 0);
            continue;
        }
        const int P = k.P, Q = k.Q;
        const double room = Q / 4.0 - 30;
        int t = m + 35;
        int b = m + 10;
        for (int c = 0; c < 7; ++c) {
            const QString& day = row.days[size_t(c)];
            if (!day.isEmpty())
                DrawBox(g, FitLines(g, SplitLines(day), P - 30, room, 2, false), b, t, 2);
            if (c == 3) {
                t = m + 35;
                b = m + P + 35;
            } else {
                t = Whole(t + Q / 4.0);
            }
        }
        // The totals box is fitted like the days' boxes, and ends above the page's bottom edge; the
        // year's column ends at the box's right edge, where the day lines end too (on paper the
        // page's edge is close behind it).
        const int yearLeft = Whole(b + P / 2.0 + 5);
        const int yearWidth = std::min(Whole(P / 2.0), b + P - 30 - yearLeft);
        const int weekWidth = Whole((P - 30) / 3.0);
        const int pageBottom = m + Q - 2;
        const double totalsRoom = std::min(room, double(pageBottom - (t - g.TextAscent()) + 1));
        DrawBox(g, FitTotals(g, row.weekTotals, weekWidth, totalsRoom), b, t, 0);
        DrawBox(g, FitTotals(g, row.yearTotals, yearWidth, totalsRoom), yearLeft, t, 0);
    }
}

} // namespace Calendar
