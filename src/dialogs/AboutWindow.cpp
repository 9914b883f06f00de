#include "dialogs/AboutWindow.h"

#include "app/App.h"
#include "dialogs/VersionText.h"
#include "platform/Pictures.h"

#include <QPainter>
#include <algorithm>

namespace Dialogs {

namespace {

// The two texts' design boxes, and the emblem's left edge: the texts may grow up to it.
constexpr int kTextsLeft = 27;
constexpr int kVersionTop = 146;
constexpr int kVersionWidth = 123;
constexpr int kDateTop = 169;
constexpr int kDateWidth = 113;
constexpr int kTextHeight = 20;
constexpr int kTextGap = 3;
constexpr int kEmblemLeft = 281;
constexpr int kEmblemGap = 8;

} // namespace

AboutWindow::AboutWindow()
    : Window({.title = QStringLiteral("About The Strivelog..."),
              .width = 425,
              .height = 378,
              .kind = Platform::WindowKind::ModalDialog,
              .visible = false,
              .closeBox = false,
              .minimizeBox = false,
              .menuBarVisible = true})
{
}

void AboutWindow::CreateControls()
{
    // The two texts are placeholders until Open puts the version text's two parts in.
    AboutVersion = Make<Platform::StaticText>("AboutVersion", 27, 146, 123, 20);
    AboutVersion->SetText(QStringLiteral("Version"));
    AboutVersion->SetBold(true);

    AboutDate = Make<Platform::StaticText>("AboutDate", 27, 169, 113, 20);
    AboutDate->SetText(QStringLiteral("Date"));
    AboutDate->SetBold(true);

    AboutOK = Make<Platform::PushButton>("AboutOK", 177, 338, 80, 20);
    AboutOK->SetCaption(QStringLiteral("OK"));
    AboutOK->SetDefault(true);
    WIRE_DIALOG(AboutWindow, AboutOK, Action);

    AboutCanvas2 = Make<Platform::Canvas>("AboutCanvas2", 281, 127, 128, 128);
    AboutCanvas2->SetAcceptFocus(false);
    AboutCanvas2->SetEraseBackground(true);
    WIRE_DIALOG(AboutWindow, AboutCanvas2, Paint);

    AboutCanvas1 = Make<Platform::Canvas>("AboutCanvas1", 136, 15, 160, 90);
    AboutCanvas1->SetAcceptFocus(false);
    AboutCanvas1->SetEraseBackground(true);
    WIRE_DIALOG(AboutWindow, AboutCanvas1, Paint);
}

void AboutWindow::Open()
{
    const VersionParts parts = SplitVersionText(VersionText());
    AboutDate->SetText(parts.date);
    AboutVersion->SetText(parts.version);
    FitTexts();
}

// The window's boxes were laid out for a narrow system font; the fonts a Linux desktop uses are wider
// and often taller, and a box that is too small cuts its text ("December 14, 20"). Each text keeps at
// least its design box and grows to what its text needs at the font it is shown in, up to the emblem
// on its right; a text wider than that wraps, and the date always starts below the version.
void AboutWindow::FitTexts()
{
    if (AboutVersion == nullptr || AboutDate == nullptr)
        return;
    const int room = kEmblemLeft - kEmblemGap - kTextsLeft;
    int nextTop = 0;
    const struct
    {
        Platform::StaticText* text;
        int top;
        int width;
    } boxes[] = {{AboutVersion, kVersionTop, kVersionWidth}, {AboutDate, kDateTop, kDateWidth}};
    for (const auto& box : boxes) {
        box.text->SetMultiline(false);
        const QSize needed = box.text->sizeHint();
        int width = std::clamp(needed.width(), box.width, room);
        int height = std::max(kTextHeight, needed.height());
        if (needed.width() > room) {
            box.text->SetMultiline(true);
            width = room;
            height = std::max(kTextHeight, box.text->heightForWidth(room));
        }
        const int top = std::max(box.top, nextTop);
        box.text->SetBounds(kTextsLeft, top, width, height);
        nextTop = top + height + kTextGap;
    }
}

void AboutWindow::AboutOK_Action()
{
    // Hidden, not closed: the next showing finds the same window.
    ::AboutWindow()->Hide();
}

void AboutWindow::AboutCanvas1_Paint(Platform::Graphics& g)
{
    // The banner's drawn part, its top-left 319 x 179 pixels, scaled to fill the canvas.
    if (App::Instance() == nullptr)
        return;
    const QImage picture = Platform::AppPicture(kBannerPicture);
    if (picture.isNull())
        return;
    QPainter& painter = g.Painter();
    painter.setRenderHint(QPainter::SmoothPixmapTransform);
    painter.drawImage(QRect(0, 0, 160, 90), picture, QRect(0, 0, 319, 179));
}

void AboutWindow::AboutCanvas2_Paint(Platform::Graphics& g)
{
    // The emblem at its own size; what lies beyond the canvas is cut off.
    if (App::Instance() == nullptr)
        return;
    const QImage picture = Platform::AppPicture(kEmblemPicture);
    if (picture.isNull())
        return;
    g.Painter().drawImage(0, 0, picture);
}

} // namespace Dialogs

Dialogs::AboutWindow* AboutWindow()
{
    return Platform::SharedWindow<Dialogs::AboutWindow>();
}
