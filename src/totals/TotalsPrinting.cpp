// File > "Print Totals": the rows of the totals list on paper, as TotalsPrint lays them out.

#include "totals/TotalsPrinting.h"
#include "mainwindow/KOVX.h"
#include "model/Globals.h"

namespace {

// Sets both the family and the size from the TotalsPrint tables, so measuring and drawing choose a
// style the same way; a size set after this call overrides only the size.
void UseStyle(Platform::Graphics& g, TotalsPrint::Style style)
{
    g.SetTextFont(TotalsPrint::FontFamily(style));
    g.SetTextSize(TotalsPrint::FontSize(style));
}

} // namespace

// The measures are taken in a fixed order: the row style first for the character width and row
// height, then the title style for the heading height. The two width callbacks capture g by
// reference, so the returned Measures must not outlive the surface, and each call leaves the
// surface set to the style it measured.
TotalsPrint::Measures TotalsPageMeasures(Platform::Graphics& g)
{
    using TotalsPrint::Style;
    TotalsPrint::Measures m;
    m.pageWidth = g.Width();
    m.pageHeight = g.Height();
    UseStyle(g, Style::Row);
    m.charWidth = g.StringWidth(QStringLiteral("X"));
    m.rowHeight = g.StringHeight(QStringLiteral("X"), 100);
    UseStyle(g, Style::Title);
    m.headingHeight = g.StringHeight(QStringLiteral("X"), 100);
    m.width = [&g](Style style, const QString& text) {
        UseStyle(g, style);
        return g.StringWidth(text);
    };
    // UseStyle would reset the size to the style's own, so the requested size is set after it.
    m.widthAtSize = [&g](Style style, const QString& text, int size) {
        UseStyle(g, style);
        g.SetTextSize(size);
        return g.StringWidth(text);
    };
    return m;
}

void KOVX::PrintTotals(Platform::Graphics& g)
{
    std::vector<QStringList> rows;
    rows.reserve(size_t(TotalsListBox->ListCount()));
    for (int r = 0; r < TotalsListBox->ListCount(); ++r) {
        QStringList cells;
        for (int column = 0; column <= 5; ++column)
            cells.append(TotalsListBox->Cell(r, column));
        rows.push_back(std::move(cells));
    }

    // Every measure is taken on the page itself.
    const TotalsPrint::Plan plan = TotalsPrint::MakePlan(rows, Globals::openFileInfo.fileName(), TotalsPageMeasures(g));
    const QColor black(0, 0, 0);
    const QColor gray(128, 128, 128);
    // Steps are drawn in plan order, and NewPage steps split the pages. Each Text step sets its
    // style again, and its size when the plan gave one, because a measure or an earlier step may
    // have left another font on the surface.
    for (const TotalsPrint::Step& step : plan.steps) {
        switch (step.kind) {
        case TotalsPrint::Step::Kind::Text:
            UseStyle(g, step.style);
            if (step.size > 0)
                g.SetTextSize(step.size);
            g.SetForeColor(black);
            g.DrawString(step.text, step.x, step.y, step.wrapWidth);
            break;
        case TotalsPrint::Step::Kind::Line:
            g.SetForeColor(gray);
            g.DrawLine(step.x, step.y, step.x2, step.y2);
            break;
        case TotalsPrint::Step::Kind::Frame:
            g.SetForeColor(gray);
            g.DrawRect(step.x, step.y, step.x2, step.y2);
            break;
        case TotalsPrint::Step::Kind::NewPage:
            g.NextPage();
            break;
        }
    }
    // The last step may have been a gray line or frame, so the surface is left with black.
    g.SetForeColor(black);
}
