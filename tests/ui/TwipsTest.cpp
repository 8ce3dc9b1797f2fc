/*
 * Checks the conversion between twips and pixels at 15 to 1, the size of the offscreen screen, and
 * the processing of waiting events.
 */
#include "tests/fixtures/ui/UiTest.h"

#include "platform/ui/Application.h"
#include "platform/ui/Twips.h"

#include <QApplication>
#include <QTimer>

namespace {

using quorvane::test::UiTest;

TEST(TwipsTest, ConvertsAtFifteenTwipsPerPixel)
{
    struct Case {
        double twips;
        int pixels;
    };
    // Results are rounded to the nearest pixel: 7 / 15 is 0.47 and gives 0, 8 / 15 is 0.53 and
    // gives 1.
    const Case cases[] = {{0, 0}, {15, 1}, {1440, 96}, {3210, 214}, {7, 0}, {8, 1}, {-15, -1}, {200, 13}};
    for (const Case& c : cases)
        EXPECT_EQ(ui::pixelsFromTwips(c.twips), c.pixels) << c.twips;
    EXPECT_EQ(ui::twipsFromPixels(96), 1440);
    EXPECT_EQ(ui::pixelsFromTwips(1440.0, 30.0), QPoint(96, 2));
}

class ApplicationTest : public UiTest { };

TEST_F(ApplicationTest, OffscreenScreenHasItsDocumentedSize)
{
    // At 15 twips per pixel this is 800 by 600 pixels.
    EXPECT_EQ(ui::Application::screenWidthTwips(), 12000);
    EXPECT_EQ(ui::Application::screenHeightTwips(), 9000);
}

TEST_F(ApplicationTest, DoEventsRunsPendingWork)
{
    bool ran = false;
    // A timer of 0 still waits for the event loop.
    QTimer::singleShot(0, &ui::Application::ensure(), [&] { ran = true; });
    EXPECT_FALSE(ran);
    ui::DoEvents();
    EXPECT_TRUE(ran);
}

} // namespace
