/*
 * Checks a box of text lines drawn in the bottom left corner of a canvas and what a point over it
 * hits. The fixture gives text layouts fixed sizes, so the expected coordinates can be worked out
 * by hand. Draw() hands the lines to the box and returns the calls the canvas logged. Hit tests
 * answer from the areas the last drawing left, so a test has to draw first.
 */
#include <gtest/gtest.h>

#include <map>

#include "FramePropertyWindowManager.h"
#include "CanvasRenderer.h"
#include "support/FixedTextLayout.h"
#include "support/RecordingHost.h"

using namespace Drawing;
using namespace Drawing::Windows;

namespace {

// A canvas 600 high; the title lays out 190 x 40, each line at the size the test gives it.
class FramePropertyWindowManagerTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        // Bold tells the title from the lines. The sizes are looked up when a layout is asked for,
        // so a test may fill _lineSizes after SetUp(); a line not listed there is 80 x 13.
        _host.textLayouts = [this](const char16_t* text, int32_t, const Font& font, float, bool) {
            SizeF size{190, 40};
            if (!font._bold) {
                const auto line = _lineSizes.find(text);
                size = line != _lineSizes.end() ? line->second : SizeF{80, 13};
            }
            return RefCountedPtr<ITextLayout>(new TestSupport::FixedTextLayout(size.width, size.height, 10), adoptRef);
        };
    }

    std::vector<std::string> Draw(std::vector<StringBuffer> lines)
    {
        // Empties the log first, so that the result holds this drawing's calls alone.
        _renderer.TakeCalls();
        _box->Draw(_renderer, std::move(lines));
        return _renderer.TakeCalls();
    }

    TestSupport::RecordingHost _host;
    std::map<std::u16string, SizeF> _lineSizes;
    TestSupport::CanvasRenderer _renderer{800, 600};
    RefCountedPtr<IFramePropertyWindowManager> _box = CreateFramePropertyWindowManager(_host);
};

// The height adds up from the top: 21 down to the title, 40 of title, a gap of 5, 13 of line and 5
// below make 84, so the box starts at 600 - 84 = 516, the title at 537 and the line at 582.
TEST_F(FramePropertyWindowManagerTest, OneLineAndTheTitleMakeABox216By84OnTheBottomEdge)
{
    EXPECT_EQ(Draw({StringBuffer(u"Pump (Channel) -> Text.Value")}),
              (std::vector<std::string>{
                  "FillRectangle #BFFFFFFF None 0 Solid #BFFFFFFF {0,516 216x84} r=0",
                  "DrawRectangle #FF008000 Flat w=1 {0,516 216x84} r=0",
                  "DrawRectangle #FF008000 Flat w=1 {194,522 16x16} r=2.5",
                  "DrawLine #FF008000 (197,525)-(207,535) w=2",
                  "DrawLine #FF008000 (197,535)-(207,525) w=2",
                  "DrawTextLayout layout (5,537) #FF008000 [1 0 0 1 0 0] clip=null Left",
                  "DrawTextLayout layout (5,582) #FF008000 [1 0 0 1 0 0] clip=null Left",
              }));
}

TEST_F(FramePropertyWindowManagerTest, HitCodesFollowTheLastDrawing)
{
    _lineSizes[u"short"] = {30, 13};
    Draw({StringBuffer(u"first line"), StringBuffer(u"short")});
    // Box 0..216 x 503..600; close box 194..210 x 509..525; title 2..200 x 519..564; lines from y 569, 13 high.
    const struct {
        const char* name;
        float x, y;
        int32_t hit;
    } points[] = {
        {"left of the canvas", -1, 550, IFramePropertyWindowManager::HitOutside},
        {"above the box", 100, 502.9f, IFramePropertyWindowManager::HitOutside},
        {"right edge", 216, 550, IFramePropertyWindowManager::HitOutside},
        {"close box inside the box", 200, 515, IFramePropertyWindowManager::HitCloseBox},
        {"close box over the title", 194, 520, IFramePropertyWindowManager::HitCloseBox},
        {"title", 10, 530, IFramePropertyWindowManager::HitTitle},
        {"first line", 50, 570, 0},
        {"second line", 20, 582, 1},
        {"right of the short line", 60, 582, IFramePropertyWindowManager::HitBox},
        {"below the lines", 20, 596, IFramePropertyWindowManager::HitBox},
    };
    for (const auto& p : points)
        EXPECT_EQ(_box->HitTest(_renderer, p.x, p.y), p.hit) << p.name;

    // An empty list draws nothing and keeps these areas.
    EXPECT_TRUE(Draw({}).empty());
    EXPECT_EQ(_box->HitTest(_renderer, 20, 582), 1);
    EXPECT_EQ(_box->HitTest(_renderer, 200, 515), IFramePropertyWindowManager::HitCloseBox);
}

} // namespace
