#pragma once

// The About window: the version number and the release date beside two pictures kept with the
// application. A modal dialog, shown by Help > "About..." and put away by "OK".

#include "platform/Canvas.h"
#include "platform/PushButton.h"
#include "platform/StaticText.h"
#include "platform/Window.h"

namespace Dialogs {

class AboutWindow : public Platform::Window
{
    Q_OBJECT

public:
    AboutWindow();

    // The numbers of the two pictures among the application's pictures.
    static constexpr int kBannerPicture = 1001;
    static constexpr int kEmblemPicture = 1002;

    // ---- Controls, in creation order ----
    Platform::StaticText* AboutVersion = nullptr;
    Platform::StaticText* AboutDate = nullptr;
    Platform::PushButton* AboutOK = nullptr;
    Platform::Canvas* AboutCanvas2 = nullptr;
    Platform::Canvas* AboutCanvas1 = nullptr;

    // ---- Control event handlers ----
    void AboutOK_Action();
    void AboutCanvas2_Paint(Platform::Graphics& g);
    void AboutCanvas1_Paint(Platform::Graphics& g);

    // Fits the version and date boxes to their texts at the font they are shown in.
    void FitTexts();

protected:
    void CreateControls() override;
    void Open() override;
};

} // namespace Dialogs

// The About window's one shared instance, built on first use.
Dialogs::AboutWindow* AboutWindow();
