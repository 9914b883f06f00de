#include "app/App.h"
#include "mainwindow/KOVX.h"
#include "model/Globals.h"
#include "platform/Graphics.h"
#include "platform/PrinterSetup.h"
#include "platform/Prompts.h"

#include <QAction>
#include <QPainter>
#include <QPrinter>
#include <functional>
#include <memory>

namespace {

// Globals::printing is True for exactly as long as the print command runs, also when a drawing
// routine fails and its failure leaves the command early.
class PrintingFlag
{
public:
    PrintingFlag() { Globals::printing = true; }
    ~PrintingFlag() { Globals::printing = false; }
    PrintingFlag(const PrintingFlag&) = delete;
    PrintingFlag& operator=(const PrintingFlag&) = delete;
};

// The paper of a print: a painter on the printer scaled so that one unit is one point (72 per inch)
// whatever the printer's resolution, a surface the size of the printable part of the page, and the
// printer's next page behind the surface's NextPage. The printing ends when it goes, also when the
// drawing failed half way.
// Runs `action` when the scope ends, however it ends.
class AtScopeEnd
{
public:
    explicit AtScopeEnd(std::function<void()> action) : action_(std::move(action)) {}
    ~AtScopeEnd() { action_(); }
    AtScopeEnd(const AtScopeEnd&) = delete;
    AtScopeEnd& operator=(const AtScopeEnd&) = delete;

private:
    std::function<void()> action_;
};

class PrinterSurface
{
public:
    explicit PrinterSurface(QPrinter& printer) : printer_(printer)
    {
        const QRectF printable = printer.pageLayout().paintRect(QPageLayout::Point);
        if (!painter_.begin(&printer))
            return;
        const double scale = printer.resolution() / 72.0;
        painter_.scale(scale, scale);
        graphics_ = std::make_unique<Platform::Graphics>(painter_, int(printable.width()), int(printable.height()));
        graphics_->SetPageBreak([this] {
            if (painter_.isActive())
                printer_.newPage();
        });
    }
    ~PrinterSurface() { Finish(); }
    PrinterSurface(const PrinterSurface&) = delete;
    PrinterSurface& operator=(const PrinterSurface&) = delete;

    bool IsActive() const { return painter_.isActive(); }
    // Only while IsActive().
    Platform::Graphics& Surface() { return *graphics_; }
    // Sends the pages on their way; false when the printer reported a failure.
    bool Finish() { return !painter_.isActive() || painter_.end(); }

private:
    QPrinter& printer_;
    QPainter painter_;
    std::unique_ptr<Platform::Graphics> graphics_;
};

PrinterSetup& PageSetup()
{
    if (!Globals::pageSetup)
        Globals::pageSetup = std::make_shared<PrinterSetup>();
    return *Globals::pageSetup;
}

const QString kPrintFailed =
    QStringLiteral("The printer could not be reached, so nothing was printed. Please check the printer and try again.");

// The printer dialog with the one page setup; when the user confirms, the view of `tab` draws its
// pages on the printer.
void PrintThroughDialog(App& app, int tab)
{
    QPrinter printer(QPrinter::HighResolution);
    PageSetup().ApplyTo(printer);
    if (!Platform::Prompt().PrintDialog(printer))
        return;
    PrinterSurface paper(printer);
    if (!paper.IsActive()) {
        Platform::Prompt().MsgBox(kPrintFailed);
        return;
    }
    app.PrintTab(tab, paper.Surface());
    if (!paper.Finish())
        Platform::Prompt().MsgBox(kPrintFailed);
}

} // namespace

void App::PrintTab(int tab, Platform::Graphics& g)
{
    KOVX* window = KOVX::Instance();
    switch (tab) {
    case 0:
    case 1:
        window->PrintLog(g);
        break;
    case 2:
        window->PaintJournal(g);
        break;
    case 3:
        window->PaintWeekCanvas(g);
        break;
    case 4:
        window->PrintTotals(g);
        break;
    case 5:
        window->PaintGraphCanvas(g);
        break;
    default:
        break;
    }
}

bool App::_PageSetupMenu_Action()
{
    PageSetup().Edit();
    KOVX* window = KOVX::Instance();
    const int tab = window->TabPanel->Value();
    if (tab == 3) {
        Globals::noWeekCanvasPaint = false;
        window->WeekCanvas->update();
    }
    if (tab == 5) {
        Globals::noGraphCanvasPaint = false;
        window->GraphCanvas->update();
    }
    return false;
}

// Prints what the tab on show presents: the Calendar, the Graph, the Journal's entry, the log list
// (from the Log and Data Entry tabs) or the totals. The Select tab has no printout of its own.
bool App::_PrintMenu_Action()
{
    const PrintingFlag printing;
    KOVX* window = KOVX::Instance();
    const int tab = window->TabPanel->Value();
    switch (tab) {
    case 3: {
        // Drawing on paper sets the paint-once flag: the calendar on screen draws again afterwards,
        // printed, cancelled or failed.
        const AtScopeEnd redraw([window] {
            Globals::noWeekCanvasPaint = false;
            window->WeekCanvas->update();
        });
        PrintThroughDialog(*this, tab);
        break;
    }
    case 5: {
        const AtScopeEnd redraw([window] {
            Globals::noGraphCanvasPaint = false;
            window->GraphCanvas->update();
        });
        PrintThroughDialog(*this, tab);
        break;
    }
    case 2:
    case 1:
    case 0:
    case 4:
        PrintThroughDialog(*this, tab);
        break;
    default: {
        // The print item's text after its first blank ("Print Log" names "Log").
        const QString item = PrintMenu() != nullptr ? PrintMenu()->text() : QString();
        const qsizetype blank = item.indexOf(QLatin1Char(' '));
        const QString what = blank < 0 ? item : item.mid(blank + 1);
        Platform::Prompt().MsgBox(QStringLiteral("Printing of the ") + what +
                                  QStringLiteral(" is not implemented yet"));
        break;
    }
    }
    return false;
}
