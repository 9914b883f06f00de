// The printed journal page: the sheets, rings, picture, fields and footer drawn on a recording
// surface of a US Letter page (576 x 756 points) with fixed text metrics (lines 15 high, a blank 4
// wide and every other character 7, so that "Comment: " is 60 wide and two blanks 8); and one
// page printed through the File menu from the Journal tab into a PDF file.

#include "JournalFixture.h"
#include "app/App.h"
#include "platform/Pages.h"
#include "platform/RecordingGraphics.h"

#include <QFile>
#include <QPrinter>

namespace {

using Platform::DrawOp;
using Kind = Platform::DrawOp::Kind;

// Every font 15 high; a blank 4 wide, every other character 7.
class PageMetrics final : public Platform::TextMetrics
{
public:
    int TextHeight(const QFont&) const override { return 15; }
    int TextAscent(const QFont&) const override { return 11; }
    int StringWidth(const QFont&, const QString& text) const override
    {
        int width = 0;
        for (const QChar c : text)
            width += c == u' ' ? 4 : 7;
        return width;
    }
};

// A recording page of `width` x `height` measured with PageMetrics.
class Page
{
public:
    explicit Page(int width = 576, int height = 756) : recording(width, height) { recording.SetTextMetrics(&metrics); }
    operator Platform::Graphics&() { return recording; }

    const std::vector<DrawOp>& Ops() const { return recording.Ops(); }
    std::vector<DrawOp> Ops(Kind kind) const { return recording.Ops(kind); }

    // The texts drawn with their places, one per line: "Date: 73 (142)" gives a bold text's baseline
    // and right end, "150 73 Wed, Mar 4, 2009" a plain text's left end and baseline.
    QStringList Texts() const
    {
        QStringList lines;
        for (const DrawOp& op : Ops(Kind::DrawString)) {
            if (op.font.bold())
                lines << QStringLiteral("%1 %2 (%3)").arg(op.text).arg(op.y).arg(op.x + op.width);
            else
                lines << QStringLiteral("%1 %2 %3").arg(op.x).arg(op.y).arg(op.text);
        }
        return lines;
    }
    // The baseline of the first text that reads `text`; -1 when none does.
    int BaselineOf(const QString& text) const
    {
        for (const DrawOp& op : Ops(Kind::DrawString)) {
            if (op.text == text)
                return op.y;
        }
        return -1;
    }

private:
    PageMetrics metrics;
    Platform::RecordingGraphics recording;
};

QString Shape(const DrawOp& op)
{
    return QStringLiteral("%1,%2 %3x%4 (%5,%6,%7)")
        .arg(op.x)
        .arg(op.y)
        .arg(op.width)
        .arg(op.height)
        .arg(op.color.red())
        .arg(op.color.green())
        .arg(op.color.blue());
}

std::shared_ptr<Picture> PictureOf(int width, int height)
{
    auto picture = std::make_shared<Picture>();
    picture->image = QImage(width, height, QImage::Format_RGB32);
    picture->image.fill(Qt::darkGreen);
    return picture;
}

class JournalPrint : public testing::Test
{
protected:
    void SetUp() override
    {
        w = KOVX::Instance();
        Globals::Reset();
        Globals::prefs[Globals::kDateFormat] = 1;
        Globals::sport[1] = {"Running", "R", "M", "mpm", "0"};
        Globals::sport[2] = {"Swimming", "S", "Y", "phy", "0"};
        Globals::numSports = 2;
        for (int i = 0; i < 10; ++i) {
            Globals::entry.append(QStringLiteral("03/04/09\tRR\t10K\t41:30\t6:40\tCity 10K\tfelt strong"));
            Globals::selected.append(i == 2);
        }
        Globals::numEntries = 10;
        Globals::numSelected = 1;
        Globals::selectedEntry = 7;
    }
    void TearDown() override { Globals::Reset(); }

    // Prints the entry `record` as entry 8 of 10 on a fresh page.
    void Print(Page& page, const QString& record)
    {
        Globals::entry.replace(7, record);
        w->PaintJournal(page);
    }

    KOVX* w = nullptr;
};

TEST_F(JournalPrint, SheetsAndRingsOfALetterPage)
{
    Page page;
    w->PaintJournal(page);
    QStringList shapes;
    for (const DrawOp& op : page.Ops()) {
        if (op.kind != Kind::DrawString && op.kind != Kind::DrawPicture)
            shapes << QString::number(int(op.kind)) + u' ' + Shape(op);
    }
    const auto line = [](Kind kind, const char* shape) {
        return QString::number(int(kind)) + u' ' + QLatin1String(shape);
    };
    const QStringList expected = {
        // Four sheets, the rearmost first: framed in black, filled gray, the front one white.
        line(Kind::DrawRect, "61,43 487x667 (0,0,0)"),
        line(Kind::FillRect, "62,44 485x665 (192,192,192)"),
        line(Kind::DrawRect, "56,38 487x667 (0,0,0)"),
        line(Kind::FillRect, "57,39 485x665 (192,192,192)"),
        line(Kind::DrawRect, "51,33 487x667 (0,0,0)"),
        line(Kind::FillRect, "52,34 485x665 (192,192,192)"),
        line(Kind::DrawRect, "46,28 487x667 (0,0,0)"),
        line(Kind::FillRect, "47,29 485x665 (255,255,255)"),
        // Four rings: a framed gray hole and a dark bar across the sheet's left edge.
        line(Kind::DrawOval, "55,152 18x18 (0,0,0)"),
        line(Kind::FillOval, "55,152 18x18 (128,128,128)"),
        line(Kind::FillRoundRect, "28,156 36x9 (64,64,64)"),
        line(Kind::DrawOval, "55,285 18x18 (0,0,0)"),
        line(Kind::FillOval, "55,285 18x18 (128,128,128)"),
        line(Kind::FillRoundRect, "28,289 36x9 (64,64,64)"),
        line(Kind::DrawOval, "55,418 18x18 (0,0,0)"),
        line(Kind::FillOval, "55,418 18x18 (128,128,128)"),
        line(Kind::FillRoundRect, "28,422 36x9 (64,64,64)"),
        line(Kind::DrawOval, "55,551 18x18 (0,0,0)"),
        line(Kind::FillOval, "55,551 18x18 (128,128,128)"),
        line(Kind::FillRoundRect, "28,555 36x9 (64,64,64)"),
    };
    EXPECT_EQ(shapes, expected);
}

TEST_F(JournalPrint, FieldsStandUnderBoldLabelsWithTheFooterAtTheBottomRight)
{
    Globals::selectedSport = 2;
    Page page;
    w->PaintJournal(page);
    // Labels end at 46 + 2*18 + 60 = 142; values begin two blanks further, at 150. The footer ends
    // two blanks inside the sheet's right edge (533), half a line above its bottom edge (695).
    EXPECT_EQ(page.Texts(), QStringList({
                                QStringLiteral("475 687 #8 of 10"),
                                QStringLiteral("Date: 73 (142)"),
                                QStringLiteral("150 73 Wed, Mar 4, 2009"),
                                QStringLiteral("Category: 103 (142)"),
                                QStringLiteral("150 103 Race"),
                                QStringLiteral("Sport: 133 (142)"),
                                QStringLiteral("150 133 Running"),
                                QStringLiteral("Distance: 163 (142)"),
                                QStringLiteral("150 163 10 km"),
                                QStringLiteral("Time: 193 (142)"),
                                QStringLiteral("150 193 41:30"),
                                QStringLiteral("Pace: 223 (142)"),
                                QStringLiteral("150 223 6:40 mpm"),
                                QStringLiteral("Route/ 253 (142)"),
                                QStringLiteral("Workout: 268 (142)"),
                                QStringLiteral("150 253 City 10K"),
                                QStringLiteral("Comment: 298 (142)"),
                                QStringLiteral("150 298 felt strong"),
                            }));
    for (const DrawOp& op : page.Ops(Kind::DrawString))
        EXPECT_EQ(op.color, QColor(0, 0, 0)) << op.text.toStdString();
    // The sport row is the page's own: the Journal's stays as it was.
    EXPECT_EQ(Globals::selectedSport, 2);
}

TEST_F(JournalPrint, ThePictureFillsItsBoxOneWayAtTheTopRight)
{
    // The box is 194 x 161; its right edge lies 33 inside the sheet's, its top 33 below the sheet's.
    struct Case
    {
        int width, height;
        QRect drawn;
    };
    const Case cases[] = {
        {400, 300, {305, 61, 194, 145}}, // wider: the box's full width, reduced
        {300, 400, {379, 61, 120, 161}}, // taller: the full height, still right-aligned
        {100, 40, {305, 61, 194, 77}},   // small: enlarged
        {194, 161, {305, 61, 194, 161}}, // the box's own proportions
        {388, 322, {305, 61, 194, 161}}, // twice the box: equal ratios fill the height
    };
    Page bare;
    w->PaintJournal(bare);
    for (const Case& c : cases) {
        SCOPED_TRACE(QStringLiteral("%1 x %2").arg(c.width).arg(c.height).toStdString());
        Globals::displayedPicture = PictureOf(c.width, c.height);
        Page page;
        w->PaintJournal(page);
        const std::vector<DrawOp> pictures = page.Ops(Kind::DrawPicture);
        ASSERT_EQ(pictures.size(), 1u);
        EXPECT_EQ(QRect(pictures[0].x, pictures[0].y, pictures[0].width, pictures[0].height), c.drawn);
        // Drawn after the sheets and rings, before any text; nothing else moves.
        EXPECT_EQ(page.Ops()[20].kind, Kind::DrawPicture);
        EXPECT_EQ(page.Texts(), bare.Texts());
        EXPECT_EQ(page.Ops().size(), bare.Ops().size() + 1);
    }
    EXPECT_TRUE(bare.Ops(Kind::DrawPicture).empty());
}

TEST_F(JournalPrint, WhatEachKindOfEntryPrintsBesideItsLabels)
{
    struct Case
    {
        const char* what;
        const char* record;
        QStringList texts; // everything after the footer
    };
    const Case cases[] = {
        {"a letter that names no sport: the sport \"None\" as on screen, distance and pace as stored",
         "03/04/09\tTZ\t5M\t40:00\t8:00\tLoop\tok",
         {"Date: 73 (142)", "150 73 Wed, Mar 4, 2009", "Category: 103 (142)", "150 103 Training", "Sport: 133 (142)",
          "150 133 None", "Distance: 163 (142)", "150 163 5M", "Time: 193 (142)", "150 193 40:00", "Pace: 223 (142)",
          "150 223 8:00", "Route/ 253 (142)", "Workout: 268 (142)", "150 253 Loop", "Comment: 298 (142)",
          "150 298 ok"}},
        {"empty date, distance, time and pace of a sport with a pace unit",
         "\tIR\t\t\t\t\t",
         {"Date: 73 (142)", "Category: 103 (142)", "150 103 Intervals", "Sport: 133 (142)", "150 133 Running",
          "Distance: 163 (142)", "Time: 193 (142)", "Pace: 223 (142)", "150 223  mpm", "Route/ 253 (142)",
          "Workout: 268 (142)", "Comment: 298 (142)"}},
        {"a swim in yards",
         "03/05/09\tTS\t2000Y\t35:00\t1:45\tPool\t",
         {"Date: 73 (142)", "150 73 Thu, Mar 5, 2009", "Category: 103 (142)", "150 103 Training", "Sport: 133 (142)",
          "150 133 Swimming", "Distance: 163 (142)", "150 163 2000 yards", "Time: 193 (142)", "150 193 35:00",
          "Pace: 223 (142)", "150 223 1:45 /100y", "Route/ 253 (142)", "Workout: 268 (142)", "150 253 Pool",
          "Comment: 298 (142)"}},
        {"an unknown category letter",
         "03/04/09\tXR\t5M",
         {"Date: 73 (142)", "150 73 Wed, Mar 4, 2009", "Category: 103 (142)", "Sport: 133 (142)", "150 133 Running",
          "Distance: 163 (142)", "150 163 5 miles"}},
        {"a record of the date alone", "03/04/09", {"Date: 73 (142)", "150 73 Wed, Mar 4, 2009"}},
        {"an empty record", "", {"Date: 73 (142)"}},
        {"fields past the comment",
         "03/04/09\tTR\t\t\t\t\tok\textra\tmore",
         {"Date: 73 (142)", "150 73 Wed, Mar 4, 2009", "Category: 103 (142)", "150 103 Training", "Sport: 133 (142)",
          "150 133 Running", "Distance: 163 (142)", "Time: 193 (142)", "Pace: 223 (142)", "150 223  mpm",
          "Route/ 253 (142)", "Workout: 268 (142)", "Comment: 298 (142)", "150 298 ok"}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        Page page;
        Print(page, QString::fromUtf8(c.record));
        QStringList texts = page.Texts();
        ASSERT_FALSE(texts.isEmpty());
        EXPECT_EQ(texts.takeFirst(), QStringLiteral("475 687 #8 of 10"));
        EXPECT_EQ(texts, c.texts);
    }
}

TEST_F(JournalPrint, TheRoutePushesTheCommentDownByItsOwnHeight)
{
    // 350 wide: one line at the values' width (355), two at the route's test width (337).
    const QString oneOrTwo = QStringLiteral("aaaaaa bbbbbb cccccc dddddd eeeeee ffffff gggggg hhhh");
    struct Case
    {
        const char* what;
        QString route;
        int commentBelowRoute;
    };
    const Case cases[] = {
        {"a short route", QStringLiteral("Loop"), 45},
        {"an empty route", QString(), 45},
        {"one line at the values' width, two at the test width", oneOrTwo, 30},
        {"three lines", oneOrTwo + u' ' + oneOrTwo + u' ' + oneOrTwo, 60},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        Page page;
        Print(page, QStringLiteral("03/04/09\tTR\t5M\t40:00\t8:00\t") + c.route + QStringLiteral("\tthe comment"));
        EXPECT_EQ(page.BaselineOf(QStringLiteral("Route/")), 253);
        EXPECT_EQ(page.BaselineOf(QStringLiteral("Comment:")), 253 + c.commentBelowRoute);
        EXPECT_EQ(page.BaselineOf(QStringLiteral("the comment")), 253 + c.commentBelowRoute);
    }
}

// A comment longer than the sheet (a typed comment holds up to 2048 characters: laps and their
// times) prints whole lines down to the line above the footer, on one page; its last line printed
// ends in "…", and no number is cut or printed over the footer or past the sheet.
TEST_F(JournalPrint, ALongCommentEndsAboveTheFooterWithAMark)
{
    Platform::RecordingPages pages(576, 756);
    PageMetrics metrics;
    pages.Recording().SetTextMetrics(&metrics);
    QStringList words;
    for (int i = 0; i < 400; ++i)
        words << QStringLiteral("lap%1 5:%2").arg(i).arg(i % 60, 2, 10, QLatin1Char('0'));
    const QString comment = words.join(u' ');
    Globals::entry.replace(7, QStringLiteral("03/04/09\tTR\t5M\t40:00\t8:00\tLoop\t") + comment);
    w->PaintJournal(pages.Surface());
    EXPECT_EQ(pages.PageCount(), 1);

    // The footer stands at 687 (t + P - L / 2): the comment's lines end a line above it.
    const std::vector<DrawOp> texts = pages.Recording().Ops(Kind::DrawString);
    ASSERT_FALSE(texts.empty());
    std::vector<DrawOp> lines;
    for (const DrawOp& op : texts) {
        if (op.x == 150 && op.y >= 298)
            lines.push_back(op);
    }
    ASSERT_GT(lines.size(), 20U);
    EXPECT_LE(lines.back().y, 687 - 15);
    EXPECT_EQ(lines.back().y - lines.front().y, 15 * int(lines.size() - 1)) << "one line after another";
    EXPECT_TRUE(lines.back().text.endsWith(QChar(0x2026))) << lines.back().text.toStdString();
    EXPECT_LE(lines.back().width, 355);
    // Every line but the marked one is the comment's own; the marked one ends in a whole word.
    QString printed;
    for (const DrawOp& op : lines)
        printed += op.text + u' ';
    printed.chop(2);
    EXPECT_TRUE(comment.startsWith(printed)) << printed.right(40).toStdString();
    ASSERT_LT(printed.size(), comment.size());
    EXPECT_EQ(comment.at(printed.size()), u' ') << "cut between two words: " << printed.right(40).toStdString();
    // Nothing but the footer on its line or below it.
    for (const DrawOp& op : texts) {
        if (op.y > 687 - 15) {
            EXPECT_EQ(op.text, QStringLiteral("#8 of 10")) << op.text.toStdString();
        }
    }
}

// A route longer than the sheet ends above the footer in "…" too; the comment it pushes below the
// sheet's last line is left out with its label, rather than printed over the footer.
TEST_F(JournalPrint, ALongRouteEndsAboveTheFooterAndTheCommentBelowItIsLeftOut)
{
    Page page;
    QStringList splits;
    for (int i = 0; i < 300; ++i)
        splits << QStringLiteral("400m in 1:%1,").arg(20 + i % 10);
    Print(page,
          QStringLiteral("03/04/09\tTR\t5M\t40:00\t8:00\t") + splits.join(u' ') + QStringLiteral("\tfelt strong"));
    int last = 0;
    QString lastLine;
    for (const DrawOp& op : page.Ops(Kind::DrawString)) {
        EXPECT_NE(op.text, QStringLiteral("Comment:"));
        EXPECT_NE(op.text, QStringLiteral("felt strong"));
        if (op.text != QStringLiteral("#8 of 10")) {
            EXPECT_LE(op.y, 687 - 15) << op.text.toStdString();
            if (op.x == 150 && op.y > last) {
                last = op.y;
                lastLine = op.text;
            }
        }
    }
    // The route's lines from 253, one every 15, as far as the line above the footer allows.
    EXPECT_EQ(last, 253 + 27 * 15);
    EXPECT_TRUE(lastLine.endsWith(QChar(0x2026))) << lastLine.toStdString();
    EXPECT_EQ(page.BaselineOf(QStringLiteral("#8 of 10")), 687);
}

TEST_F(JournalPrint, NoEntryShownPrintsABlankPage)
{
    Globals::displayedPicture = PictureOf(40, 30);
    // None shown (an empty log), and indexes that name no stored entry.
    for (const int index : {-1, 10, 42, -5}) {
        SCOPED_TRACE(index);
        Globals::selectedEntry = index;
        Page page;
        w->PaintJournal(page);
        EXPECT_TRUE(page.Ops().empty());
    }
    // A count above the entries really held.
    Globals::numEntries = 12;
    Globals::selectedEntry = 11;
    Page page;
    w->PaintJournal(page);
    EXPECT_TRUE(page.Ops().empty());
}

TEST_F(JournalPrint, TheSheetFollowsThePaper)
{
    // A4 in points, a landscape page and a narrow one: the same rules, worked out from their sizes.
    struct Case
    {
        int width, height;
        QString frontSheet, firstRing, footer;
    };
    const Case cases[] = {
        {595, 842, "47,29 504x751", "56,170 18x18", "493 772 #8 of 10"},
        {756, 576, "60,37 638x458", "71,117 23x23", "640 487 #8 of 10"},
        {200, 300, "16,10 168x268", "19,60 6x6", "126 270 #8 of 10"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(QStringLiteral("%1 x %2").arg(c.width).arg(c.height).toStdString());
        Page page(c.width, c.height);
        w->PaintJournal(page);
        const std::vector<DrawOp> frames = page.Ops(Kind::DrawRect);
        ASSERT_EQ(frames.size(), 4u);
        EXPECT_EQ(
            QStringLiteral("%1,%2 %3x%4").arg(frames[3].x).arg(frames[3].y).arg(frames[3].width).arg(frames[3].height),
            c.frontSheet);
        const std::vector<DrawOp> rings = page.Ops(Kind::DrawOval);
        ASSERT_EQ(rings.size(), 4u);
        EXPECT_EQ(
            QStringLiteral("%1,%2 %3x%4").arg(rings[0].x).arg(rings[0].y).arg(rings[0].width).arg(rings[0].height),
            c.firstRing);
        EXPECT_EQ(page.Texts().first(), c.footer);
    }
}

// The Journal's entry printed from the File menu: one page, with the picture the page shows.
using JournalPrintCommand = JournalTest;

TEST_F(JournalPrintCommand, PrintsTheEntryOnShowWithItsPictureOnOnePage)
{
    MakePicture(QStringLiteral("finish.jpg"), 400, 300, QColor(200, 40, 40), "JPG");
    Load(10);
    Globals::entry.replace(7, Entry(7, QStringLiteral("City 10K finish.jpg"), QStringLiteral("felt strong")));
    ShowJournal(7);
    ASSERT_NE(Globals::displayedPicture, nullptr);

    App app;
    ScriptedPrompts prompts;
    prompts.ExpectPrintDialog(true);
    app._PrintMenu_Action();
    EXPECT_TRUE(prompts.Done());
    QFile pdf(prompts.PrintedPdf());
    ASSERT_TRUE(pdf.open(QIODevice::ReadOnly));
    const QByteArray bytes = pdf.readAll();
    EXPECT_EQ(bytes.count("/Type /Page\n"), 1);
    EXPECT_TRUE(bytes.contains("/Subtype /Image"));
    EXPECT_FALSE(Globals::printing);
    // Printing changes nothing of the Journal.
    EXPECT_EQ(Globals::selectedEntry, 7);
    EXPECT_EQ(w->DayIndex->Text(), QStringLiteral("8/10"));
}

} // namespace
