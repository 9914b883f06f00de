// The print command of the File menu on every tab, through a scripted printer dialog whose printer
// writes a PDF file, and File > "Page Setup" with the one page setup every print starts from.

#include "app/App.h"
#include "app/Startup.h"
#include "mainwindow/KOVX.h"
#include "mainwindow/MenuBar1.h"
#include "model/Globals.h"
#include "model/LogModel.h"
#include "platform/Graphics.h"
#include "platform/PrinterSetup.h"
#include "support/gui/ScriptedPrompts.h"

#include <QAction>
#include <QFile>
#include <QPageLayout>
#include <QPrinter>
#include <QRegularExpression>
#include <gtest/gtest.h>
#include <stdexcept>

namespace {

// An application object that notes, for each printout, the tab it was for and whether
// Globals::printing was True while it drew, and then draws as the program does; or fails.
class PrintingApp final : public App
{
public:
    struct Printout
    {
        int tab = -1;
        bool printing = false;
        int width = 0;
        int height = 0;
    };
    QList<Printout> printouts;
    bool fail = false;

    void PrintTab(int tab, Platform::Graphics& g) override
    {
        printouts.append({tab, Globals::printing, g.Width(), g.Height()});
        if (fail)
            throw std::runtime_error("out of ink");
        App::PrintTab(tab, g);
    }
};

// The pages of a PDF file and the size of its first page in points; no pages when there is no file.
struct Pdf
{
    int pages = 0;
    QSizeF pageSize;
};

Pdf ReadPdf(const QString& path)
{
    Pdf pdf;
    QFile file(path);
    if (!file.open(QIODevice::ReadOnly))
        return pdf;
    const QByteArray bytes = file.readAll();
    pdf.pages = int(bytes.count("/Type /Page\n"));
    const QRegularExpression mediaBox(QStringLiteral(R"(/MediaBox \[0 0 ([0-9.]+) ([0-9.]+)\])"));
    const QRegularExpressionMatch match = mediaBox.match(QString::fromLatin1(bytes));
    if (match.hasMatch())
        pdf.pageSize = QSizeF(match.captured(1).toDouble(), match.captured(2).toDouble());
    return pdf;
}

// The scripted prompts, except that an accepted printer dialog chooses a printer that cannot be
// reached: a PDF file in a folder that does not exist.
class UnreachablePrinter final : public Platform::Prompts
{
public:
    explicit UnreachablePrinter(ScriptedPrompts& script) : script(script), previous(Platform::SetPrompts(this)) {}
    ~UnreachablePrinter() override { Platform::SetPrompts(previous); }
    UnreachablePrinter(const UnreachablePrinter&) = delete;
    UnreachablePrinter& operator=(const UnreachablePrinter&) = delete;

    bool PrintDialog(QPrinter& printer) override
    {
        if (!script.PrintDialog(printer))
            return false;
        printer.setOutputFileName(QStringLiteral("/nonexistent-folder/strivelog/printed.pdf"));
        return true;
    }
    void MsgBox(const QString& text) override { script.MsgBox(text); }
    bool OkCancel(const QString& text) override { return script.OkCancel(text); }
    bool YesNo(const QString& text) override { return script.YesNo(text); }
    Platform::Choice Caution(const Platform::CautionDialog& dialog) override { return script.Caution(dialog); }
    std::optional<QString> OpenFile(const Platform::FileRequest& r) override { return script.OpenFile(r); }
    std::optional<QString> SaveFile(const Platform::FileRequest& r) override { return script.SaveFile(r); }
    std::optional<QString> ChooseFolder(const Platform::FileRequest& r) override { return script.ChooseFolder(r); }
    std::optional<QColor> ChooseColor(const QColor& c, const QString& p) override { return script.ChooseColor(c, p); }
    bool PageSetup(QPrinter& printer) override { return script.PageSetup(printer); }
    void Beep() override { script.Beep(); }
    void ShowURL(const QUrl& url) override { script.ShowURL(url); }

private:
    ScriptedPrompts& script;
    Platform::Prompts* previous;
};

class Printing : public testing::Test
{
protected:
    void SetUp() override
    {
        window = KOVX::Instance();
        Globals::Reset();
        LogModel::SetStartingDate(1);
        Globals::openFileInfo = QFileInfo(QStringLiteral("/logs/Spring.kov"));
        Globals::pageSetup = std::make_shared<PrinterSetup>();
        app.SetMenuBar(MenuBar1());
        Startup::_ApplicationAddMenuHandlers();
        PrintMenu()->setText(QStringLiteral("Print Log"));
    }
    void TearDown() override
    {
        Globals::Reset();
        window->FillLogListBox(-1);
        window->TabPanel->SetValue(0);
        PrintMenu()->setText(QStringLiteral("Print Log"));
    }

    // A log long enough for several printed pages, shown in the log list.
    void LoadLongLog()
    {
        for (int i = 0; i < 150; ++i) {
            Globals::entry.append(
                QStringLiteral("03/%1/26\tTR\t5M\t40:00\t8:00\tRiver loop\t").arg(i % 28 + 1, 2, 10, QLatin1Char('0')));
            Globals::selected.append(true);
            ++Globals::numEntries;
            ++Globals::numSelected;
        }
        window->FillLogListBox(-1);
    }

    static void Print() { PrintMenu()->trigger(); }

    KOVX* window = nullptr;
    PrintingApp app;
};

TEST_F(Printing, EachTabPrintsItsOwnViewWhileThePrintingFlagIsSet)
{
    LoadLongLog();
    for (int tab = 0; tab <= 5; ++tab) {
        SCOPED_TRACE(tab);
        window->TabPanel->SetValue(tab);
        app.printouts.clear();
        ScriptedPrompts prompts;
        prompts.ExpectPrintDialog(true);
        Print();
        EXPECT_TRUE(prompts.Done());
        ASSERT_EQ(app.printouts.size(), 1);
        EXPECT_EQ(app.printouts[0].tab, tab);
        EXPECT_TRUE(app.printouts[0].printing);
        // The surface is the printable part of the page, in points.
        EXPECT_GT(app.printouts[0].width, 300);
        EXPECT_LT(app.printouts[0].width, 700);
        EXPECT_FALSE(Globals::printing);

        // The log list's pages come from the Data Entry and the Log tabs alike; the other views
        // print with their own routines.
        const Pdf pdf = ReadPdf(prompts.PrintedPdf());
        if (tab <= 1)
            EXPECT_GT(pdf.pages, 1);
        else
            EXPECT_GE(pdf.pages, 1);
    }
}

TEST_F(Printing, TheSelectTabHasNoPrintoutAndSaysSoWithoutAPrinterDialog)
{
    window->TabPanel->SetValue(6);
    const std::pair<QString, QString> cases[] = {
        {QStringLiteral("Print Log"), QStringLiteral("Printing of the Log is not implemented yet")},
        {QStringLiteral("Print Two Words"), QStringLiteral("Printing of the Two Words is not implemented yet")},
        {QStringLiteral("Print"), QStringLiteral("Printing of the Print is not implemented yet")},
    };
    for (const auto& [item, message] : cases) {
        PrintMenu()->setText(item);
        ScriptedPrompts prompts;
        prompts.ExpectMsgBox(message);
        Print();
        EXPECT_TRUE(prompts.Done());
        EXPECT_TRUE(app.printouts.isEmpty());
        EXPECT_FALSE(Globals::printing);
    }
}

TEST_F(Printing, ACancelledPrinterDialogPrintsNothingAndTheCanvasOnShowDrawsAgain)
{
    for (int tab = 0; tab <= 5; ++tab) {
        SCOPED_TRACE(tab);
        window->TabPanel->SetValue(tab);
        Globals::noWeekCanvasPaint = true;
        Globals::noGraphCanvasPaint = true;
        ScriptedPrompts prompts;
        prompts.ExpectPrintDialog(false);
        Print();
        EXPECT_TRUE(prompts.Done());
        EXPECT_TRUE(app.printouts.isEmpty());
        EXPECT_FALSE(QFile::exists(prompts.PrintedPdf()));
        EXPECT_FALSE(Globals::printing);
        EXPECT_EQ(Globals::noWeekCanvasPaint, tab != 3);
        EXPECT_EQ(Globals::noGraphCanvasPaint, tab != 5);
    }
}

// A drawing routine that fails leaves the command through its failure (the application's
// unexpected-failure event reports it); the printing flag does not stay set behind it, the pages
// begun are closed, and the Calendar or Graph on show still draws again.
TEST_F(Printing, ADrawingRoutineThatFailsLeavesThePrintingFlagCleared)
{
    app.fail = true;
    for (const int tab : {1, 3, 5}) {
        SCOPED_TRACE(tab);
        window->TabPanel->SetValue(tab);
        Globals::noWeekCanvasPaint = true;
        Globals::noGraphCanvasPaint = true;
        ScriptedPrompts prompts;
        prompts.ExpectPrintDialog(true);
        EXPECT_THROW(app._PrintMenu_Action(), std::runtime_error);
        EXPECT_TRUE(prompts.Done());
        EXPECT_FALSE(Globals::printing);
        EXPECT_EQ(Globals::noWeekCanvasPaint, tab != 3);
        EXPECT_EQ(Globals::noGraphCanvasPaint, tab != 5);
        EXPECT_EQ(ReadPdf(prompts.PrintedPdf()).pages, 1);
    }
}

TEST_F(Printing, ThePaperChosenInPageSetupIsUsedByEveryLaterPrint)
{
    const QPageLayout a5Landscape(QPageSize(QPageSize::A5), QPageLayout::Landscape, QMarginsF(36, 36, 36, 36),
                                  QPageLayout::Point);
    ScriptedPrompts prompts;
    prompts.ExpectPageSetup(true, a5Landscape);
    MenuBar1Item(QStringLiteral("PageSetupMenu"))->trigger();
    ASSERT_TRUE(prompts.Done());

    // A5 is 420 x 595 points; turned, 595 wide; less the margins of half an inch on each side.
    for (const int tab : {1, 2, 4}) {
        SCOPED_TRACE(tab);
        window->TabPanel->SetValue(tab);
        app.printouts.clear();
        ScriptedPrompts printPrompts;
        printPrompts.ExpectPrintDialog(true);
        Print();
        ASSERT_EQ(app.printouts.size(), 1);
        EXPECT_EQ(app.printouts[0].width, 595 - 72);
        EXPECT_EQ(app.printouts[0].height, 420 - 72);
        const Pdf pdf = ReadPdf(printPrompts.PrintedPdf());
        EXPECT_NEAR(pdf.pageSize.width(), 595, 1);
        EXPECT_NEAR(pdf.pageSize.height(), 420, 1);
    }

    // A cancelled page setup keeps the paper chosen before.
    prompts.ExpectPageSetup(false);
    MenuBar1Item(QStringLiteral("PageSetupMenu"))->trigger();
    ASSERT_TRUE(Globals::pageSetup->pageLayout.has_value());
    EXPECT_TRUE(Globals::pageSetup->pageLayout->isEquivalentTo(a5Landscape));
}

TEST_F(Printing, PageSetupRedrawsOnlyTheCalendarOrGraphOnShow)
{
    for (int tab = 0; tab <= 6; ++tab) {
        SCOPED_TRACE(tab);
        window->TabPanel->SetValue(tab);
        Globals::noWeekCanvasPaint = true;
        Globals::noGraphCanvasPaint = true;
        ScriptedPrompts prompts;
        prompts.ExpectPageSetup(tab % 2 == 0);
        MenuBar1Item(QStringLiteral("PageSetupMenu"))->trigger();
        EXPECT_TRUE(prompts.Done());
        EXPECT_EQ(Globals::noWeekCanvasPaint, tab != 3);
        EXPECT_EQ(Globals::noGraphCanvasPaint, tab != 5);
        EXPECT_FALSE(Globals::printing);
    }
}

// A printer that cannot be reached is said, never taken for a print that went well.
TEST_F(Printing, APrinterThatCannotBeReachedIsSaidAndNothingIsDrawn)
{
    window->TabPanel->SetValue(1);
    ScriptedPrompts prompts;
    prompts.ExpectPrintDialog(true).ExpectMsgBox(QStringLiteral(
        "The printer could not be reached, so nothing was printed. Please check the printer and try again."));
    {
        UnreachablePrinter unreachable(prompts);
        Print();
    }
    EXPECT_TRUE(prompts.Done());
    EXPECT_TRUE(app.printouts.isEmpty());
    EXPECT_FALSE(Globals::printing);
}

} // namespace
