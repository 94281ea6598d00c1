#include <gtest/gtest.h>

#include <cstdlib>
#include <functional>
#include <map>
#include <utility>
#include <vector>
#include <string>

#include <QTemporaryDir>

#include "ApplicationKey.h"
#include "HintManager.h"
#include "CanvasRenderer.h"
#include "support/FixedTextLayout.h"
#include "support/RecordingHost.h"

using namespace Drawing;
using namespace Drawing::Windows;

namespace {

constexpr float CanvasHeight = 600;

// The canvas, keeping the areas asked to be repainted and the boxes filled, beside the calls it logs.
class HintCanvas : public TestSupport::CanvasRenderer {
public:
    using CanvasRenderer::CanvasRenderer;
    void InvalidateRect(const RectF* rect) override
    {
        CanvasRenderer::InvalidateRect(rect);
        invalidated.push_back(rect != nullptr ? *rect : RectF{0, 0, 800, CanvasHeight});
        whole = whole || rect == nullptr;
    }
    void FillRectangle(uint32_t color, LightingStyle lighting, uint8_t intensity, FillPattern pattern,
                       uint32_t patternColor, const Rect* rect, float radius) override
    {
        CanvasRenderer::FillRectangle(color, lighting, intensity, pattern, patternColor, rect, radius);
        filled.push_back(*rect);
    }
    std::vector<RectF> invalidated;
    bool whole = false;
    std::vector<Rect> filled;
};

// A canvas 600 high whose hints have texts of set heights (20 unless told), on a clock the test moves; the
// user's registry lives in a temporary folder.
class HintManagerTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        ASSERT_TRUE(_dir.isValid());
        setenv("XDG_CONFIG_HOME", _dir.path().toUtf8().constData(), 1);
        _host.textLayouts = [this](const char16_t* text, int32_t, const Font&, float, bool) {
            const auto height = _textHeights.find(text);
            return RefCountedPtr<ITextLayout>(
                new TestSupport::FixedTextLayout(200, height != _textHeights.end() ? height->second : 20, 16),
                adoptRef);
        };
        _host.library.animationTime = 1000;
    }

    void Show(uint32_t id, bool showEvenIfHidden = false)
    {
        _hints->ShowHint(_renderer, id, StringBuffer::Formatted(u"hint %u", id), showEvenIfHidden);
    }

    // The tops of the boxes drawn at the time, in drawing order (the oldest first, the newest on top).
    std::vector<float> DrawnTops(uint64_t time)
    {
        _host.library.animationTime = time;
        _renderer.TakeCalls();
        _hints->Draw(_renderer);
        std::vector<float> tops;
        for (const std::string& call : _renderer.TakeCalls()) {
            if (call.rfind("FillRectangle", 0) == 0)
                tops.push_back(std::stof(call.substr(call.find(",", call.find('{')) + 1)) - 0.5f);
        }
        return tops;
    }

    QTemporaryDir _dir;
    TestSupport::RecordingHost _host;
    std::map<std::u16string, float> _textHeights;
    HintCanvas _renderer{800, 600};
    RefCountedPtr<IHintManager> _hints = CreateHintManager(_host);
};

TEST_F(HintManagerTest, ThreeHintsStackUpFromTheBottomAndAFourthPushesTheOldestOut)
{
    Show(1);
    EXPECT_EQ(DrawnTops(1300), (std::vector<float>{CanvasHeight - 38}));
    Show(2);
    Show(3);
    // Boxes 28 high, 5 apart, the lowest 10 above the bottom; the newest on top, drawn last.
    EXPECT_EQ(DrawnTops(1600), (std::vector<float>{CanvasHeight - 38, CanvasHeight - 71, CanvasHeight - 104}));
    Show(4);
    // Half way, the oldest is still above the margin; at the end it has left the view.
    EXPECT_EQ(DrawnTops(1750).size(), 4u);
    EXPECT_EQ(DrawnTops(1900), (std::vector<float>{CanvasHeight - 38, CanvasHeight - 71, CanvasHeight - 104}));
    EXPECT_EQ(_hints->HitTest(_renderer, 20, CanvasHeight - 100), IHintManager::HitHint);
    EXPECT_EQ(_hints->HitTest(_renderer, 20, CanvasHeight - 8), IHintManager::HitNothing);
    // The boxes a native view over the canvas leaves out are those the pointer finds.
    const std::vector<RectF> boxes = _hints->GetShownBoxRects(_renderer);
    ASSERT_EQ(boxes.size(), 3u);
    for (const RectF& box : boxes)
        EXPECT_EQ(_hints->HitTest(_renderer, (box.left + box.right) / 2, box.top + 1), IHintManager::HitHint);

    // Hiding one of the three brings the oldest back with a slide.
    _hints->HideHint(_renderer, 3);
    EXPECT_EQ(DrawnTops(2050), (std::vector<float>{CanvasHeight - 21.5f, CanvasHeight - 54.5f, CanvasHeight - 104}));
    EXPECT_EQ(DrawnTops(2200), (std::vector<float>{CanvasHeight - 38, CanvasHeight - 71, CanvasHeight - 104}));
}

TEST_F(HintManagerTest, AnimationContinuesOnlyWhileABoxSlides)
{
    Show(1);
    DrawnTops(1100);
    _renderer.TakeCalls();
    _hints->ContinueAnimation(_renderer);
    EXPECT_EQ(_renderer.TakeCalls().size(), 1u);
    DrawnTops(1300);
    _hints->ContinueAnimation(_renderer);
    EXPECT_TRUE(_renderer.TakeCalls().empty());
}

// The canvas repaints only what a hint asks for: every box drawn before a change and at each frame of its slide
// lies in what was asked to be repainted since the frame before, or a trail of it stays; and nothing asks for
// the whole canvas, under which lie the drawing's elements.
TEST_F(HintManagerTest, EveryFrameOfAHintsSlideRepaintsOnlyTheBoxesColumn)
{
    const float closeTop = CanvasHeight - 38 + 7;
    const struct {
        const char* name;
        std::function<void()> change;
    } changes[] = {
        {"the first shown", [&] { Show(1); }},
        {"two more shown", [&] { Show(2), Show(3); }},
        {"a fourth pushes the oldest out", [&] { Show(4); }},
        {"one hidden brings the oldest back", [&] { _hints->HideHint(_renderer, 3); }},
        {"the lowest closed by its close box",
         [&] { _hints->OnMouseUp(_renderer, IHintManager::HitCloseBox, 290, closeTop); }},
        {"a shown one moved to the top", [&] { Show(2); }},
        {"the last ones hidden", [&] { _hints->HideHint(_renderer, 2), _hints->HideHint(_renderer, 4); }},
    };
    const auto drawFrame = [&](uint64_t time) {
        _host.library.animationTime = time;
        _renderer.filled.clear();
        _hints->Draw(_renderer);
        _hints->ContinueAnimation(_renderer);
        return _renderer.filled;
    };
    const auto covered = [](const Rect& box, const std::vector<RectF>& asked) {
        for (const RectF& r : asked)
            if (box.x >= r.left && box.y >= r.top && box.x + box.width <= r.right && box.y + box.height <= r.bottom)
                return true;
        return false;
    };
    uint64_t time = 1000;
    std::vector<Rect> before = drawFrame(time);
    for (const auto& c : changes) {
        SCOPED_TRACE(c.name);
        c.change();
        for (int frame = 1; frame <= 8; ++frame) {
            time += 50;
            const std::vector<RectF> asked = std::exchange(_renderer.invalidated, {});
            const std::vector<Rect> now = drawFrame(time);
            if (now != before) {
                std::vector<Rect> shown = before;
                shown.insert(shown.end(), now.begin(), now.end());
                for (const Rect& box : shown)
                    EXPECT_TRUE(covered(box, asked)) << "frame " << frame << ", box at " << box.x << "," << box.y;
            }
            before = now;
        }
    }
    EXPECT_FALSE(_renderer.whole);
}

TEST_F(HintManagerTest, ShowingAShownIdMovesItToTheTopWithItsText)
{
    Show(1);
    Show(2);
    _textHeights[u"other text"] = 60;
    _hints->ShowHint(_renderer, 1, StringBuffer(u"other text"), false);
    // Hint 1 keeps its 28-high box and is now the upper one.
    EXPECT_EQ(DrawnTops(2000), (std::vector<float>{CanvasHeight - 38, CanvasHeight - 71}));
    EXPECT_EQ(_hints->HitTest(_renderer, 20, CanvasHeight - 60), IHintManager::HitHint);
    _hints->HideHint(_renderer, 2);
    EXPECT_EQ(DrawnTops(3000), (std::vector<float>{CanvasHeight - 38}));
}

TEST_F(HintManagerTest, TheBoxIsTheTextHeightPlusFourButAtLeast28)
{
    const struct {
        float textHeight;
        float boxHeight;
    } cases[] = {{60, 64}, {24, 28}, {10, 28}, {24.2f, 29}};
    for (const auto& c : cases) {
        SCOPED_TRACE(c.textHeight);
        _hints = CreateHintManager(_host);
        _host.library.animationTime = 1000;
        _textHeights[u"hint 7"] = c.textHeight;
        Show(7);
        EXPECT_EQ(DrawnTops(5000), (std::vector<float>{CanvasHeight - 10 - c.boxHeight}));
    }
}

TEST_F(HintManagerTest, TheCloseBoxHidesTheHintForGood)
{
    Show(5);
    Show(6);
    DrawnTops(2000);
    // Hint 5 is the lower box, 562 to 590; its close box spans x 288 to 304, y 568 to 584.
    const float top = CanvasHeight - 38;
    const struct {
        const char* name;
        float x, y;
        uint32_t hit;
    } points[] = {{"close box", 290, top + 7, IHintManager::HitCloseBox},
                  {"close box's last pixel", 303.9f, top + 21.9f, IHintManager::HitCloseBox},
                  {"right of the close box", 304, top + 7, IHintManager::HitHint},
                  {"below the close box", 290, top + 22, IHintManager::HitHint},
                  {"text", 30, top + 7, IHintManager::HitHint},
                  {"right of the box", 310, top + 7, IHintManager::HitNothing}};
    for (const auto& p : points)
        EXPECT_EQ(_hints->HitTest(_renderer, p.x, p.y), p.hit) << p.name;

    EXPECT_TRUE(_hints->OnMouseUp(_renderer, IHintManager::HitCloseBox, 290, top + 7));
    EXPECT_EQ(DrawnTops(3000), (std::vector<float>{CanvasHeight - 38}));
    std::vector<uint32_t> hidden;
    ASSERT_TRUE(ReadHiddenHints(hidden));
    EXPECT_EQ(hidden, (std::vector<uint32_t>{5}));

    // Not shown again unless asked to; then it is no longer hidden.
    _hints->HideHint(_renderer, 6);
    Show(5);
    EXPECT_TRUE(DrawnTops(4000).empty());
    Show(5, true);
    EXPECT_EQ(DrawnTops(5000).size(), 1u);
    ASSERT_TRUE(ReadHiddenHints(hidden));
    EXPECT_TRUE(hidden.empty());
}

TEST_F(HintManagerTest, AReleaseOffTheCloseBoxesChangesNothing)
{
    Show(5);
    DrawnTops(2000);
    EXPECT_TRUE(_hints->OnMouseUp(_renderer, IHintManager::HitHint, 30, CanvasHeight - 30));
    EXPECT_EQ(DrawnTops(3000).size(), 1u);
    std::vector<uint32_t> hidden;
    EXPECT_FALSE(ReadHiddenHints(hidden));
}

TEST_F(HintManagerTest, HiddenHintsRoundTripThroughTheRegistry)
{
    WriteHiddenHints({4, 1, 0xDEADBEEF});
    std::vector<uint32_t> hidden;
    ASSERT_TRUE(ReadHiddenHints(hidden));
    EXPECT_EQ(hidden, (std::vector<uint32_t>{4, 1, 0xDEADBEEF}));

    // Little-endian 32-bit ids in a binary value; a hand-edited value of 6 bytes keeps its one whole id.
    QByteArray stored;
    ASSERT_TRUE(Config::Windows::ReadApplicationValue(u"Hints hidden by user", stored));
    EXPECT_EQ(stored.toHex(), QByteArray("0400000001000000efbeadde"));
    ASSERT_TRUE(Config::Windows::WriteApplicationValue(u"Hints hidden by user", Platform::Registry::ValueType::Binary,
                                                       QByteArray::fromHex("0c000000ffff")));
    ASSERT_TRUE(ReadHiddenHints(hidden));
    EXPECT_EQ(hidden, (std::vector<uint32_t>{12}));
    Show(12);
    EXPECT_TRUE(DrawnTops(2000).empty());
}

} // namespace
