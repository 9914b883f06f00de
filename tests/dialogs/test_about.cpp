// The About window: the version text cut in two, and the two pictures kept with the application.

#include "DialogFixture.h"
#include "app/App.h"
#include "dialogs/AboutWindow.h"
#include "dialogs/VersionText.h"
#include "platform/Pictures.h"
#include "support/gui/ActiveWindow.h"

#include <QFontDatabase>
#include <QFontInfo>
#include <QTest>

namespace {

// Tests the About window through DialogTest. It covers the controls' design geometry and the
// VersionText string split into a version label and a date label. It also checks that both labels
// fit at common Linux desktop fonts, that OK hides one shared window which later openings reuse
// without reopening, and how Platform::AppPicture pictures are drawn onto the two canvases. Tests
// that change the application font rely on TearDown restoring the font captured when the fixture
// was built. The drawing tests need an App instance; without one both canvases stay blank.
class About : public DialogTest
{
protected:
    void TearDown() override
    {
        DialogTest::TearDown();
        // Runs after DialogTest::TearDown so a font set by one test never reaches the next.
        QApplication::setFont(desktopFont);
    }

    // Captured when the fixture is built, before any test body changes the application font.
    const QFont desktopFont = QApplication::font();
};

TEST_F(About, ControlsAreMadeInTheOrderOfTheDesignWithTheirDesignValues)
{
    // At a font small enough for the design's boxes, the two texts keep them.
    QApplication::setFont(QFont(QStringLiteral("DejaVu Sans"), 6));
    Dialogs::AboutWindow* about = AboutWindow();
    // Each row gives the object name, x, y, width, height, text and flags; at 6 points both texts
    // fit the design boxes, so the design geometry is expected exactly.
    ExpectControls(about, {
                              {"AboutVersion", 27, 146, 123, 20, "Version 1.0.0", true},
                              {"AboutDate", 27, 169, 113, 20, "December 14, 2026", true},
                              {"AboutOK", 177, 338, 80, 20, "OK", false, true},
                              {"AboutCanvas2", 281, 127, 128, 128, nullptr},
                              {"AboutCanvas1", 136, 15, 160, 90, nullptr},
                          });
    // Neither canvas takes keyboard focus, and both erase their background before drawing.
    for (const Platform::Canvas* canvas : {about->AboutCanvas1, about->AboutCanvas2}) {
        EXPECT_FALSE(canvas->AcceptFocus());
        EXPECT_TRUE(canvas->EraseBackground());
    }
}

TEST_F(About, TheFirstOpeningShowsTheVersionAndTheDateNeverTheDesignTexts)
{
    Dialogs::AboutWindow* about = AboutWindow();
    EXPECT_EQ(about->AboutVersion->Text(), QStringLiteral("Version 1.0.0"));
    EXPECT_EQ(about->AboutDate->Text(), QStringLiteral("December 14, 2026"));
    // Joining the two labels with ", " must rebuild VersionText exactly, so the split loses
    // nothing.
    EXPECT_EQ(about->AboutVersion->Text() + QStringLiteral(", ") + about->AboutDate->Text(), VersionText());
    EXPECT_TRUE(about->AboutVersion->Bold());
    EXPECT_TRUE(about->AboutDate->Bold());
}

// The window's boxes were laid out for a narrow system font; at the fonts Linux desktops use, each text
// shows whole: its box holds it (wrapped only when it is wider than the room before the emblem), the
// date lies below the version, and neither text runs under the emblem or the button.
TEST_F(About, BothTextsShowWholeAtTheFontsOfLinuxDesktops)
{
    struct Case
    {
        const char* family;
        int points;
    };
    const Case cases[] = {
        {"DejaVu Sans", 9},      {"DejaVu Sans", 10},     {"DejaVu Sans", 11}, {"DejaVu Sans", 12}, {"DejaVu Sans", 14},
        {"Liberation Sans", 10}, {"Liberation Sans", 11}, {"Nimbus Sans", 12}, {"DejaVu Sans", 24},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(testing::Message() << c.family << " " << c.points << " pt");
        const QFont font(QString::fromLatin1(c.family), c.points);
        // A substituted family would test other metrics, so the case stops if Qt did not resolve
        // the family asked for.
        ASSERT_TRUE(QFontInfo(font).family().startsWith(QString::fromLatin1(c.family))) << "the font is installed";
        QApplication::setFont(font);
        Dialogs::AboutWindow* about = AboutWindow();
        about->Show();
        const QRect window = about->rect();
        const QRect emblem = about->AboutCanvas2->geometry();
        const QRect ok = about->AboutOK->geometry();
        for (Platform::StaticText* text : {about->AboutVersion, about->AboutDate}) {
            SCOPED_TRACE(text->objectName().toStdString());
            EXPECT_TRUE(QFontInfo(text->font()).family().startsWith(QString::fromLatin1(c.family)));
            EXPECT_TRUE(text->font().bold());
            const QFontMetrics metrics(text->font());
            // Word wrap is applied only to a multiline label, matching how that label lays out its
            // own text.
            const int flags = Qt::AlignLeft | Qt::AlignTop | (text->Multiline() ? Qt::TextWordWrap : 0);
            // The 10000-pixel height lets the measured rectangle grow freely, so its height is
            // what the text really needs at the box's width.
            const QRect needed = metrics.boundingRect(QRect(0, 0, text->width(), 10000), flags, text->text());
            EXPECT_LE(needed.width(), text->contentsRect().width()) << text->Text().toStdString();
            EXPECT_LE(needed.height(), text->contentsRect().height()) << text->Text().toStdString();
            const QRect box = text->geometry();
            EXPECT_TRUE(window.contains(box));
            // The left edge stays at the design's 27, and the next check keeps each box at least
            // its design width.
            EXPECT_EQ(box.left(), 27);
            EXPECT_GE(box.width(), text == about->AboutVersion ? 123 : 113);
            EXPECT_FALSE(box.intersects(emblem));
            EXPECT_FALSE(box.intersects(ok));
        }
        // Strictly above: the version's bottom row must lie above the date's top row.
        EXPECT_LT(about->AboutVersion->geometry().bottom(), about->AboutDate->geometry().top());
        EXPECT_EQ(about->AboutVersion->geometry().top(), 146);
        // The version keeps its design top, while the date may move down below a taller version.
        EXPECT_GE(about->AboutDate->geometry().top(), 169);
        about->Close();
        // Delivers pending deferred deletions before the next font is set.
        QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    }
}

TEST_F(About, OkHidesItAndTheNextOpeningShowsTheSameTextsWithoutOpeningAgain)
{
    Dialogs::AboutWindow* about = AboutWindow();
    about->Show();
    // A changed label shows whether the next opening rebuilds the texts; it must not.
    about->AboutVersion->SetText(QStringLiteral("left as it was"));
    ASSERT_TRUE(ShowActive(about));
    QTest::keyClick(about, Qt::Key_Return);
    EXPECT_FALSE(about->isVisible());
    AboutWindow()->Show();
    EXPECT_EQ(AboutWindow(), about);
    EXPECT_EQ(about->AboutVersion->Text(), QStringLiteral("left as it was"));
    // The Open handler ran once, at the first Show, despite the second Show.
    EXPECT_EQ(Platform::HandlerLog::Count(QStringLiteral("AboutWindow.Open")), 1);
}

TEST_F(About, TheApplicationKeepsBothPicturesLargeEnoughForTheirCanvases)
{
    const QImage banner = Platform::AppPicture(Dialogs::AboutWindow::kBannerPicture);
    const QImage emblem = Platform::AppPicture(Dialogs::AboutWindow::kEmblemPicture);
    ASSERT_FALSE(banner.isNull());
    ASSERT_FALSE(emblem.isNull());
    // Half-size drawing reads banner pixels up to (2·159, 2·89) = (318, 178), so 319 by 179 is the
    // least that covers the 160 by 90 canvas.
    EXPECT_GE(banner.width(), 319);
    EXPECT_GE(banner.height(), 179);
    EXPECT_EQ(emblem.size(), QSize(128, 128));
    // An unknown picture number gives a null image.
    EXPECT_TRUE(Platform::AppPicture(999).isNull());
}

TEST_F(About, TheBannerIsDrawnAtHalfSizeTheEmblemAtItsOwnSize)
{
    // The pictures are fetched through the application, so an App must exist while the window
    // draws.
    App app;
    Dialogs::AboutWindow* about = AboutWindow();
    about->Show();
    // grab() forces a paint, so each canvas has drawn its image before it is read.
    about->grab();
    const QImage banner = Platform::AppPicture(Dialogs::AboutWindow::kBannerPicture);
    const QImage emblem = Platform::AppPicture(Dialogs::AboutWindow::kEmblemPicture);

    const QImage& drawnEmblem = about->AboutCanvas2->Image();
    ASSERT_EQ(drawnEmblem.size(), QSize(128, 128));
    // The emblem is drawn unscaled, so pixels at the same coordinates must match exactly.
    for (const QPoint at : {QPoint(64, 72), QPoint(64, 8), QPoint(100, 100)})
        EXPECT_EQ(drawnEmblem.pixelColor(at), emblem.pixelColor(at)) << at.x() << "," << at.y();

    // Half size: the canvas point (x, y) shows the banner near (2x, 2y); the sky's corner and the
    // middle of the runner are even areas.
    const QImage& drawnBanner = about->AboutCanvas1->Image();
    ASSERT_EQ(drawnBanner.size(), QSize(160, 90));
    // Points in even areas keep the colour change from downscaling within the tolerance of 12.
    for (const QPoint at : {QPoint(3, 3), QPoint(150, 85)}) {
        const QColor drawn = drawnBanner.pixelColor(at);
        const QColor source = banner.pixelColor(at * 2);
        EXPECT_NEAR(drawn.red(), source.red(), 12) << at.x() << "," << at.y();
        EXPECT_NEAR(drawn.green(), source.green(), 12) << at.x() << "," << at.y();
        EXPECT_NEAR(drawn.blue(), source.blue(), 12) << at.x() << "," << at.y();
    }
}

TEST_F(About, WithoutTheApplicationsResourcesBothCanvasesStayBlankAndOkStillWorks)
{
    // With no App the pictures cannot be fetched, which is the case tested here.
    ASSERT_EQ(App::Instance(), nullptr);
    Dialogs::AboutWindow* about = AboutWindow();
    about->Show();
    about->grab();
    EXPECT_TRUE(about->AboutCanvas1->Image().isNull());
    EXPECT_TRUE(about->AboutCanvas2->Image().isNull());
    QTest::mouseClick(about->AboutOK, Qt::LeftButton);
    EXPECT_FALSE(about->isVisible());
}

TEST_F(About, HelpAboutShowsTheSharedWindow)
{
    App app;
    // Calling the menu handler twice leaves one live window, so the second call reuses the first.
    app._AboutMenu_Action();
    EXPECT_TRUE(AboutWindow()->isVisible());
    app._AboutMenu_Action();
    EXPECT_EQ(LiveInstances<Dialogs::AboutWindow>(), 1);
}

} // namespace
