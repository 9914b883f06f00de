#include "journal/Calendar.h"

#include "journal/WeekContents.h"
#include "model/Globals.h"
#include "model/LogModel.h"

#include <algorithm>
#include <limits>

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

// Draws the CR-separated lines of `text` from the baseline y down, each wrapped to w and followed
// by e more pixels, each in its sport's colour; in a totals text the "Total" line is bold black.
// Lines that would start below the surface cannot be seen and are left out, and so is any line
// that would reach below `limit` (the lowest pixel row of its box).
void DrawLines(Platform::Graphics& g, const QString& text, int x, int y, int w, int e, bool totals,
               int limit = std::numeric_limits<int>::max())
{
    const int bottom = g.Height() + g.TextAscent();
    qsizetype from = 0;
    bool full = false;
    while (from < text.size() && y <= bottom && !full) {
        qsizetype cr = text.indexOf(u'\r', from);
        if (cr < 0)
            cr = text.size();
        const QString line = text.mid(from, cr - from);
        if (totals && line.left(5).compare(QLatin1String("Total"), Qt::CaseInsensitive) == 0) {
            g.SetBold(true);
            g.SetForeColor(kBlack);
        } else {
            g.SetForeColor(SportColour(LogModel::GetSportIndex(QLatin1Char('T') + line.left(1))));
        }
        // Wrapped once, then drawn a line height apart, as a wrapped DrawString draws it.
        const QStringList pieces = g.WrapText(line, w);
        const int lineHeight = g.TextHeight();
        for (const QString& piece : pieces) {
            if (y - g.TextAscent() + lineHeight - 1 > limit) {
                full = true;
                break;
            }
            g.DrawString(piece, x, y);
            y += lineHeight;
        }
        y += e;
        if (totals) {
            g.SetBold(false);
            g.SetForeColor(kBlack);
        }
        from = cr + 1;
    }
    g.SetForeColor(kBlack);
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

// The longest start of a day's text whose wrapped height fits the box: the day's last entries
// give way first, and the cut may fall inside a line. Each line of the text wraps on its own, so
// the height of a start is that of its whole lines, `spacing` after each, and of the part of the
// next; whole lines are added while they fit, and the cut inside the first that does not is found
// by halving (the height only grows with the text). Nothing past what the box can show is
// measured.
QString CutToFit(const Platform::Graphics& g, const QString& text, int w, double maxHeight, int spacing = 0)
{
    const int lineHeight = std::max(1, g.TextHeight());
    int used = 0;
    qsizetype start = 0;
    while (true) {
        qsizetype cr = text.indexOf(u'\r', start);
        const bool last = cr < 0;
        if (last)
            cr = text.size();
        const QString line = text.mid(start, cr - start);
        // The lines still free in the box; wrapping one more than that shows the line does not fit.
        const int free = maxHeight < used ? 0 : int(std::min((maxHeight - used) / lineHeight, 1e6));
        qsizetype covered = 0;
        const int height = int(WrapAtMost(g, line, w, free, covered).size()) * g.TextHeight();
        if (used + height > maxHeight) {
            // Keep as much of this line as fits; none of it, when not even its first line does.
            // The start that was wrapped does not fit, so the cut lies within it.
            const auto fits = [&](qsizetype n) { return used + g.StringHeight(line.left(n), w) <= maxHeight; };
            if (start > 0 && !fits(0))
                return text.left(start - 1);
            qsizetype low = 0;        // fits (or is the empty text)
            qsizetype high = covered; // does not
            while (high - low > 1) {
                const qsizetype mid = low + (high - low) / 2;
                if (fits(mid))
                    low = mid;
                else
                    high = mid;
            }
            return text.left(start + low);
        }
        if (last)
            return text;
        used += height + spacing;
        start = cr + 1;
    }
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
    g.SetForeColor(kBlack);
    for (int i = 1; i <= 3; ++i)
        g.DrawLine(m, m + 20 + i * R, m + 8 * C, m + 20 + i * R);
    for (int i = 1; i <= 7; ++i)
        g.DrawLine(m + i * C, m + 20, m + i * C, m + 4 * R + 20);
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

// A totals text cut to fit its box as CutToFit cuts a day, except that its last line, the bold total
// of every sport, stays whenever it fits on its own: the sports' lines above it give way first, since
// the week's total is what the box is for.
QString CutTotalsToFit(Platform::Graphics& g, const QString& text, int w, double maxHeight)
{
    const QString cut = CutToFit(g, text, w, maxHeight);
    const qsizetype cr = text.lastIndexOf(u'\r');
    if (cut.size() == text.size() || cr < 0)
        return cut;
    const QString total = text.mid(cr + 1);
    if (total.left(5).compare(QLatin1String("Total"), Qt::CaseInsensitive) != 0)
        return cut;
    const bool bold = g.Bold();
    g.SetBold(true);
    const int totalHeight = g.StringHeight(total, w);
    g.SetBold(bold);
    if (totalHeight > maxHeight)
        return cut;
    const QString above = CutToFit(g, text.left(cr), w, maxHeight - totalHeight);
    return above.isEmpty() ? total : above + u'\r' + total;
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
        const int64_t first = page.firstDay.DayNumber() + 7 * r;
        const WeekRow row = MakeWeekRow(first, !page.fourWeeks, !page.fourWeeks, year);
        if (page.fourWeeks) {
            // Each cell's text is cut to what the cell shows, from its first baseline down to the
            // grid line below it, the lines' spacing counted, so that a full day never runs into
            // the week rows below.
            const int y = m + 20 + r * k.R + 2 * LineHeight(g) + 7;
            const int cellBottom = m + 20 + (r + 1) * k.R;
            const double room = cellBottom - (y - g.TextAscent());
            for (int c = 0; c < 7; ++c) {
                const QString& day = row.days[size_t(c)];
                if (!day.isEmpty())
                    DrawLines(g, CutToFit(g, day, k.C - 6, room, 1), m + c * k.C + 3, y, k.C - 6, 1, false,
                              cellBottom - 1);
            }
            DrawLines(g, CutTotalsToFit(g, row.weekTotals, k.C - 6, room), m + 7 * k.C + 3, y, k.C - 6, 0, true,
                      cellBottom - 1);
            continue;
        }
        const int P = k.P, Q = k.Q;
        const double room = Q / 4.0 - 30;
        int t = m + 35;
        int b = m + 10;
        for (int c = 0; c < 7; ++c) {
            const QString& day = row.days[size_t(c)];
            if (!day.isEmpty())
                DrawLines(g, CutToFit(g, day, P - 30, room), b, t, P - 30, 2, false);
            if (c == 3) {
                t = m + 35;
                b = m + P + 35;
            } else {
                t = Whole(t + Q / 4.0);
            }
        }
        // The totals box is cut like the days' boxes; the year's column ends at the box's right
        // edge, where the day lines end too (on paper the page's edge is close behind it).
        const int yearLeft = Whole(b + P / 2.0 + 5);
        const int yearWidth = std::min(Whole(P / 2.0), b + P - 30 - yearLeft);
        const int weekWidth = Whole((P - 30) / 3.0);
        const int pageBottom = m + Q - 2;
        DrawLines(g, CutTotalsToFit(g, row.weekTotals, weekWidth, room), b, t, weekWidth, 0, true, pageBottom);
        DrawLines(g, CutTotalsToFit(g, row.yearTotals, yearWidth, room), yearLeft, t, yearWidth, 0, true, pageBottom);
    }
}

} // namespace Calendar
