#pragma once

// The one page setup of a run (Globals::pageSetup): the paper, its orientation and its margins as
// the page-setup dialog left them. Every print starts from it; it is not kept in any file, so the
// next start begins with the printer's own defaults again.

#include <QPageLayout>
#include <optional>

class QPrinter;

struct PrinterSetup
{
    // The page layout chosen; nothing until the page-setup dialog has run (the printer's own
    // defaults apply then).
    std::optional<QPageLayout> pageLayout;

    // Gives `printer` the chosen page layout; leaves the printer's own when none was chosen.
    void ApplyTo(QPrinter& printer) const;
    // The page-setup dialog over this page setup. What the dialog leaves, confirmed or not, is the
    // page setup from now on (a cancelled dialog leaves it as it was).
    void Edit();
};
