/*
 * Copies the run's chosen page layout onto printers, and replaces it with whatever a page-setup
 * dialog seeded with it leaves.
 */
#include "platform/PrinterSetup.h"

#include "platform/Prompts.h"

#include <QPrinter>

void PrinterSetup::ApplyTo(QPrinter& printer) const
{
    if (pageLayout)
        printer.setPageLayout(*pageLayout);
}

void PrinterSetup::Edit()
{
    QPrinter printer(QPrinter::HighResolution);
    ApplyTo(printer);
    Platform::Prompt().PageSetup(printer);
    pageLayout = printer.pageLayout();
}
