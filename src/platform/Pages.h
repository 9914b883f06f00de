#pragma once

// Where printed views draw: a page surface gives the Graphics of the paper, whose Width and Height
// are the printable part of the page in points (72 per inch), and starts each further page when the
// routine calls the Graphics' NextPage. The printer's surface wraps a QPrinter; the recording one
// lets tests count pages and read what each page holds.

#include "platform/Graphics.h"
#include "platform/RecordingGraphics.h"

#include <QPainter>
#include <memory>

class QPrinter;

namespace Platform {

class Pages
{
public:
    Pages() = default;
    virtual ~Pages();
    Pages(const Pages&) = delete;
    Pages& operator=(const Pages&) = delete;

    // The surface of the page in use; NextPage on it starts the next page.
    virtual Graphics& Surface() = 0;
    // Pages begun so far: 1 before any NextPage.
    int PageCount() const { return pages_; }

protected:
    int pages_ = 1;
};

// Paints on a printer (a PDF file in tests). One unit is one point whatever the printer's
// resolution, so text measured on this surface is as wide as it comes out on paper.
class PrinterPages final : public Pages
{
public:
    explicit PrinterPages(QPrinter& printer);
    ~PrinterPages() override;

    // False when the printer could not be opened (nothing is drawn then).
    bool IsActive() const { return painter_.isActive(); }
    Graphics& Surface() override { return *graphics_; }
    // Ends the printing; the destructor does it otherwise.
    void Finish();

    // The scale from points to the printer's own pixels.
    static double Scale(const QPrinter& printer);

private:
    QPrinter& printer_;
    QPainter painter_;
    std::unique_ptr<Graphics> graphics_;
};

// Records each page's operations instead of printing; by default the printable part of a US
// Letter page with one-inch margins (468 x 648 points).
class RecordingPages final : public Pages
{
public:
    explicit RecordingPages(int width = 468, int height = 648, int textHeight = 12, int charWidth = 8);

    Graphics& Surface() override { return graphics_; }
    RecordingGraphics& Recording() { return graphics_; }

private:
    RecordingGraphics graphics_;
};

} // namespace Platform
