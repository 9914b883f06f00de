#include "dialogs/AboutWindow.h"

#include "app/App.h"
#include "dialogs/VersionText.h"
#include "platform/Pictures.h"

#include <QPainter>

namespace Dialogs {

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
