// The totals of a long log on the window's real fonts: every cell of the weekly, monthly and yearly
// lists of 150,000 entries is drawn whole in the monospaced fonts a Debian desktop gives the list
// (for "Courier" Nimbus Mono PS where the URW fonts are installed, else Liberation Mono; or DejaVu
// Sans Mono), at the sizes desktops use.

#include "LogFileGenerator.h"
#include "app/LogFile.h"
#include "mainwindow/KOVX.h"
#include "model/Globals.h"
#include "platform/RecordingGraphics.h"
#include "platform/TextMetrics.h"
#include "totals/Totals.h"

#include <QFontInfo>
#include <QSet>
#include <gtest/gtest.h>

namespace {

constexpr int kTotalsTab = 4;

class TotalsOfALongLog : public testing::Test
{
protected:
    static void SetUpTestSuite()
    {
        Globals::Reset();
        LogFile::ReadResult read =
            LogFile::Parse(LogFileGenerator::Generate(150000), QStringLiteral("Long training log.kov"));
        LogFile::Install(std::move(read.log));
    }
    static void TearDownTestSuite() { Globals::Reset(); }

    void SetUp() override
    {
        w = KOVX::Instance();
        w->TabPanel->SetValue(kTotalsTab);
    }
    void TearDown() override
    {
        w->TabPanel->SetValue(0);
        w->TotalsSelector->SetValue(Totals::kWeekly);
        w->TotalsListBox->DeleteAllRows();
    }

    KOVX* w = nullptr;
};

TEST_F(TotalsOfALongLog, EveryCellIsDrawnWholeInTheDesktopsFonts)
{
    ASSERT_EQ(Globals::numEntries, 150000);
    const QStringList widths = w->TotalsListBox->ColumnWidths().split(u',');
    const Platform::DeviceTextMetrics screen;

    // The list's own font as this machine resolves it, and each of the two families at the sizes of
    // a 9, 10 and 11 point desktop font.
    std::vector<QFont> fonts{Platform::PixelSized(w->TotalsListBox->font())};
    for (const char* family : {"Liberation Mono", "DejaVu Sans Mono"}) {
        for (const int pixels : {12, 13, 15}) {
            QFont font(QString::fromLatin1(family));
            font.setPixelSize(pixels);
            fonts.push_back(font);
        }
    }

    for (const int kind : {Totals::kWeekly, Totals::kMonthly, Totals::kYearly}) {
        w->TotalsSelector->SetValue(kind);
        w->FillTotalsListBox();
        const int rows = w->TotalsListBox->ListCount();
        ASSERT_GT(rows, 0);
        ASSERT_EQ(w->TotalsListBox->Cell(rows - 1, 1), QStringLiteral("Total"));
        for (const QFont& font : fonts) {
            SCOPED_TRACE(QStringLiteral("kind %1, %2 (%3) %4 px")
                             .arg(kind)
                             .arg(font.family(), QFontInfo(font).family())
                             .arg(font.pixelSize())
                             .toStdString());
            QStringList wrong;
            for (int column = 0; column < 6; ++column) {
                const int width = widths.value(column).toInt();
                Platform::RecordingGraphics g(width, font.pixelSize() + 4);
                g.SetTextMetrics(&screen);
                // A text is drawn the same way in every row of its column.
                QSet<QString> seen;
                for (int row = 0; row < rows; ++row) {
                    const QString text = w->TotalsListBox->Cell(row, column);
                    if (text.isEmpty() || seen.contains(text))
                        continue;
                    seen.insert(text);
                    g.Forget();
                    g.SetFont(font);
                    w->TotalsListBox->CellTextPaint(g, row, column, 0, font.pixelSize());
                    const auto drawn = g.Ops(Platform::DrawOp::Kind::DrawString);
                    const bool whole = drawn.size() == 1 && drawn.front().text == text;
                    const bool inside =
                        drawn.size() == 1 && drawn.front().x >= 0 && drawn.front().x + drawn.front().width <= width - 1;
                    if (!whole || !inside) {
                        wrong << QStringLiteral("row %1 column %2: \"%3\" drawn as \"%4\" at %5")
                                     .arg(row)
                                     .arg(column)
                                     .arg(text, drawn.empty() ? QString() : drawn.front().text)
                                     .arg(drawn.empty() ? 0 : drawn.front().x);
                    }
                }
            }
            EXPECT_TRUE(wrong.isEmpty()) << wrong.size() << " cells, the first ones:\n"
                                         << wrong.mid(0, 8).join(u'\n').toStdString();
        }
    }
}

} // namespace
