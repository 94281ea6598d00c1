/*
 * Draws the progress box through a recording renderer and checks its place, its hit area, its
 * texts and the Qt progress bar laid over it. Draw returns the calls of one drawing as strings,
 * which the tests compare whole; the bar itself is a child widget that CreateProgressControl adds
 * to the canvas.
 */
#include <gtest/gtest.h>

#include <thread>

#include <QProgressBar>
#include <QWidget>

#include "DrawingD2D/QtTestApplication.h"
#include "ProgressBarWindowManager.h"
#include "CanvasRenderer.h"
#include "support/FixedTextLayout.h"
#include "support/RecordingHost.h"

using namespace Drawing;
using namespace Drawing::Windows;

namespace {

class ProgressBarWindowManagerTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        // A fixed layout stands in for real text measuring, so the recorded calls do not depend on
        // the fonts installed.
        _host.textLayouts = [](const char16_t* text, int32_t, const Font& font, float, bool) {
            return RefCountedPtr<ITextLayout>(new TestSupport::FixedTextLayout(text, font), adoptRef);
        };
    }

    std::vector<std::string> Draw()
    {
        // Drops what was recorded earlier, so the result holds this drawing alone.
        _renderer.TakeCalls();
        _progress->Draw(_renderer);
        return _renderer.TakeCalls();
    }

    // Must stay above _progress: members are initialised in this order, and the manager is made
    // from the host.
    TestSupport::RecordingHost _host;
    TestSupport::CanvasRenderer _renderer{1000, 700};
    RefCountedPtr<IProgressBarWindowManager> _progress = CreateProgressBarWindowManager(_host);
};

TEST_F(ProgressBarWindowManagerTest, TheBoxSitsInTheLowerRightCornerWithTheTitleOnly)
{
    // On the 1000 by 700 canvas the 295 by 130 box ends at 995 and 675, leaving 5 to the right and
    // 25 below.
    EXPECT_EQ(Draw(), (std::vector<std::string>{
                          "FillRectangle #BFFFFFFF None 0 Solid #BFFFFFFF {700.5,545.5 294x129} r=0",
                          "DrawRectangle #FF008000 Flat w=1 {700,545 295x130} r=0",
                          "DrawTextLayout layout (710,555) #FF008000 [1 0 0 1 0 0] clip=null Left",
                      }));
    // The hit area matches the filled rectangle, 700.5 to 994.5 and 545.5 to 674.5, with the left
    // and top edges inside and the right and bottom ones outside.
    const struct {
        const char* name;
        float x, y;
        uint32_t hit;
    } points[] = {{"top left", 700.5f, 545.5f, 1},   {"left of it", 700.4f, 600, 0}, {"above it", 800, 545.4f, 0},
                  {"inside", 994.4f, 674.4f, 1},     {"right edge", 994.5f, 600, 0}, {"bottom edge", 800, 674.5f, 0}};
    for (const auto& p : points)
        EXPECT_EQ(_progress->HitTest(_renderer, p.x, p.y), p.hit) << p.name;
}

TEST_F(ProgressBarWindowManagerTest, TheStatusTextSetFromAnotherThreadIsDrawnUnderTheTitle)
{
    std::thread exporter([this] { _progress->SetStatusText(StringBuffer(u"Pump.dorv")); });
    exporter.join();
    const std::vector<std::string> calls = Draw();
    ASSERT_EQ(calls.size(), 4u);
    // The status is drawn before the title, though it lies 75 below it.
    EXPECT_EQ(calls[2], "DrawTextLayout layout (710,630) #FF008000 [1 0 0 1 0 0] clip=null Left");
    EXPECT_EQ(calls[3], "DrawTextLayout layout (710,555) #FF008000 [1 0 0 1 0 0] clip=null Left");
}

TEST_F(ProgressBarWindowManagerTest, TheProgressBarIsAChildOverTheBoxMadeOnce)
{
    TestSupport::EnsureQtApplication();
    QWidget canvas;
    canvas.resize(1000, 700);
    Draw();
    _progress->CreateProgressControl(&canvas);
    QProgressBar* bar = _progress->GetProgressControl();
    ASSERT_NE(bar, nullptr);
    EXPECT_EQ(bar->parentWidget(), &canvas);
    // Measured from the box at (700,545): 10 in from the left, 30 down, and 275 wide, which leaves
    // 10 on the right.
    EXPECT_EQ(bar->geometry(), QRect(710, 575, 275, 40));
    _progress->CreateProgressControl(&canvas);
    EXPECT_EQ(_progress->GetProgressControl(), bar);

    // The canvas destroys it after the pause and hands null; the next pause makes a new one.
    delete bar;
    // Without this the manager would keep the deleted bar, and as the second call above shows, it
    // makes none while it holds one.
    _progress->SetProgressControl(nullptr);
    _progress->CreateProgressControl(&canvas);
    EXPECT_NE(_progress->GetProgressControl(), nullptr);
}

} // namespace
