#include "platform/Pages.h"

#include <QFont>
#include <QPrinter>

namespace Platform {

Pages::~Pages() = default;

double PrinterPages::Scale(const QPrinter& printer)
{
    return printer.resolution() / 72.0;
}

PrinterPages::PrinterPages(QPrinter& printer) : printer_(printer)
{
    const QRectF printable = printer.pageLayout().paintRect(QPageLayout::Point);
    if (painter_.begin(&printer)) {
        const double scale = Scale(printer);
        painter_.scale(scale, scale);
    }
    graphics_ = std::make_unique<Graphics>(painter_, int(printable.width()), int(printable.height()));
    // The printer's painter starts with a font sized for the printer's own pixels (a 9-point font is
    // 150 of them at 1200 dots per inch), which the scale above would make 150 points high. A page
    // that keeps the default font prints it at the size the screen shows.
    graphics_->SetFont(QFont());
    graphics_->SetPageBreak([this] {
        if (painter_.isActive() && printer_.newPage())
            ++pages_;
    });
}

PrinterPages::~PrinterPages()
{
    Finish();
}

void PrinterPages::Finish()
{
    if (painter_.isActive())
        painter_.end();
}

RecordingPages::RecordingPages(int width, int height, int textHeight, int charWidth)
    : graphics_(width, height, textHeight, charWidth)
{
    graphics_.SetPageBreak([this] {
        ++pages_;
        graphics_.SetPage(pages_ - 1);
    });
}

} // namespace Platform
