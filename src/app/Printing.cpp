#include "app/App.h"
#include "mainwindow/KOVX.h"
#include "model/Globals.h"
#include "platform/Graphics.h"
#include "platform/Pages.h"
#include "platform/PrinterSetup.h"
#include "platform/Prompts.h"

#include <QAction>
#include <QPrinter>
#include <functional>
#include <memory>
#include <utility>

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
    // The pages end when `paper` goes, also when the drawing fails half way.
    Platform::PrinterPages paper(printer);
    if (!paper.IsActive()) {
        Platform::Prompt().MsgBox(kPrintFailed);
        return;
    }
    app.PrintTab(tab, paper.Surface());
    paper.Finish();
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
