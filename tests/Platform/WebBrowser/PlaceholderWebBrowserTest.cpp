// The placeholder browser control: a child panel of its window that shows the address, placed, enabled
// and shown as the element asks, and harmless once its window has gone.
#include <gtest/gtest.h>

#include <memory>

#include <QWidget>

#include "DrawingD2D/QtTestApplication.h"
#include "WebBrowser/PlaceholderWebBrowser.h"

using namespace Platform::WebBrowser;

namespace {

// The window is never shown, so the tests ask isHidden, which tells the panel's own state;
// isVisible would stay false under a hidden parent.
class PlaceholderWebBrowserTest : public ::testing::Test {
protected:
    PlaceholderWebBrowserTest()
    {
        // Qt needs its application object before the first widget is made.
        TestSupport::EnsureQtApplication();
        window = std::make_unique<QWidget>();
        window->resize(400, 300);
    }

    // Gives null for no panel and also for more than one, so a result proves there is exactly one.
    // It searches the window, which must still exist.
    PlaceholderPanel* Panel() const
    {
        const auto panels = window->findChildren<PlaceholderPanel*>();
        return panels.size() == 1 ? panels[0] : nullptr;
    }

    std::unique_ptr<QWidget> window;
};

TEST_F(PlaceholderWebBrowserTest, IsAHiddenChildOverTheRectangleUntilShown)
{
    const auto control = CreatePlaceholderControl(window.get(), {10, 20, 110, 70});
    ASSERT_NE(Panel(), nullptr);
    // The control takes edges, Qt a size: 110 - 10 is 100 wide and 70 - 20 is 50 high.
    EXPECT_EQ(Panel()->geometry(), QRect(10, 20, 100, 50));
    EXPECT_TRUE(Panel()->isHidden());
    control->Show(true);
    EXPECT_FALSE(Panel()->isHidden());
    control->Show(false);
    EXPECT_TRUE(Panel()->isHidden());
}

TEST_F(PlaceholderWebBrowserTest, ShowsTheAddressAtTheZoomOverTheRectangle)
{
    const auto control = CreatePlaceholderControl(window.get(), {0, 0, 10, 10});
    control->Navigate(u"http://127.0.0.1:8080/é");
    control->SetOpticalZoom(150);
    control->SetRects({5, 6, 205, 106});
    EXPECT_EQ(Panel()->GetAddress(), QString::fromUtf8("http://127.0.0.1:8080/é"));
    EXPECT_EQ(Panel()->GetZoomPercent(), 150);
    EXPECT_EQ(Panel()->geometry(), QRect(5, 6, 200, 100));
    // A rectangle turned inside out is empty, not negative.
    control->SetRects({50, 60, 40, 50});
    // Both differences are -10 here and are cut to 0.
    EXPECT_EQ(Panel()->size(), QSize(0, 0));
}

TEST_F(PlaceholderWebBrowserTest, ADisabledControlLetsThePointerThroughToTheWindow)
{
    const auto control = CreatePlaceholderControl(window.get(), {10, 20, 110, 70});
    control->Show(true);
    control->Enable(false);
    EXPECT_FALSE(Panel()->isEnabled());
    // The point lies inside the panel, which is shown, so only the disabling can make childAt pass
    // over it.
    EXPECT_EQ(window->childAt(50, 40), nullptr);
    control->Enable(true);
    EXPECT_TRUE(Panel()->isEnabled());
    EXPECT_EQ(window->childAt(50, 40), Panel());
}

TEST_F(PlaceholderWebBrowserTest, ClosingTakesThePanelAwayAndOutlivingTheWindowIsHarmless)
{
    auto control = CreatePlaceholderControl(window.get(), {10, 20, 110, 70});
    control.reset();
    EXPECT_EQ(Panel(), nullptr);

    control = CreatePlaceholderControl(window.get(), {10, 20, 110, 70});
    // Deleting the window deletes its child panel too. The calls below must notice that; the test
    // passes if none of them touches the dead panel.
    window.reset();
    control->Navigate(u"about:blank");
    control->SetRects({0, 0, 1, 1});
    control->SetOpticalZoom(10);
    control->Enable(true);
    control->Show(true);
    control.reset();
}

TEST(PlaceholderWebBrowserFactoryTest, NoWindowNoControl)
{
    EXPECT_EQ(CreatePlaceholderControl(nullptr, {0, 0, 10, 10}), nullptr);
}

} // namespace
