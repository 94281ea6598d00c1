#include <gtest/gtest.h>

#include <functional>
#include <iterator>

#include <QCoreApplication>
#include <QFile>
#include <QTemporaryDir>

#include "DrawingD2D/D2DWindow.h"
#include "DrawingD2D/FatalErrorReporter.h"
#include "RendererCanvas.h"
#include "support/DifferingPixels.h"
#include "support/FatalErrors.h"

namespace {

using namespace Drawing;
using Drawing::Windows::D2DWindow;

// A window whose content is a fill of the whole window in a colour that changes at every paint.
class TestWindow : public TestSupport::AtPixelRatio<D2DWindow> {
public:
    TestWindow(int width, int height) : AtPixelRatio(TestSupport::SharedGraphics())
    {
        resize(width, height);
    }

    // Runs one paint now, as the next paint message would.
    void Paint() { (void)grab(); }
    // Shown and given the keyboard focus, as the caret needs.
    bool ShowFocused()
    {
        show();
        activateWindow();
        setFocus();
        QCoreApplication::processEvents();
        return hasFocus();
    }

    int renders = 0;
    std::function<void(IRenderer&)> content;

protected:
    void Render() override
    {
        ++renders;
        const Rect all{0, 0, float(width()), float(height())};
        const uint32_t colour = 0xFF000000 | uint32_t(renders * 40 % 256) << 8 | 0x40;
        FillRectangle(colour, LightingStyle::None, 0, FillPattern::Solid, 0, &all, 0);
        if (content)
            content(*this);
    }
};

struct MergeCase {
    const char* name;
    std::vector<PixelRect> banded, merged;
};

TEST(D2DWindow, MergeDirtyRectsJoinsRunsOfBandsWithTheSameEdges)
{
    const MergeCase cases[] = {
        {"nothing", {}, {}},
        {"one rectangle", {{1, 2, 3, 4}}, {{1, 2, 3, 4}}},
        {"one empty rectangle", {{3, 2, 3, 4}}, {}},
        {"three bands of one width", {{0, 0, 10, 5}, {0, 5, 10, 9}, {0, 9, 10, 20}}, {{0, 0, 10, 20}}},
        {"an L stays two, cut along its inner edge's column", {{0, 0, 10, 5}, {0, 5, 20, 10}},
         {{0, 0, 10, 10}, {10, 5, 20, 10}}},
        {"a band over a narrower area and a column beside it: the edges the parts share stay short",
         {{0, 0, 100, 5}, {0, 5, 60, 95}, {95, 5, 100, 95}, {0, 95, 100, 100}},
         {{0, 0, 60, 100}, {60, 0, 95, 5}, {95, 0, 100, 100}, {60, 95, 95, 100}}},
        {"not cut where that gives more rectangles", {{0, 0, 30, 5}, {10, 5, 20, 10}},
         {{0, 0, 30, 5}, {10, 5, 20, 10}}},
        {"two columns", {{0, 0, 5, 5}, {10, 0, 15, 5}, {0, 5, 5, 10}, {10, 5, 15, 10}},
         {{0, 0, 5, 10}, {10, 0, 15, 10}}},
        {"a gap between bands", {{0, 0, 10, 5}, {0, 6, 10, 10}}, {{0, 0, 10, 5}, {0, 6, 10, 10}}},
        {"the run goes on past a band of other edges", {{0, 0, 10, 5}, {0, 5, 10, 8}, {20, 5, 30, 8}, {0, 8, 10, 9}},
         {{0, 0, 10, 9}, {20, 5, 30, 8}}},
        {"empty rectangles are skipped", {{3, 0, 3, 5}, {0, 6, 4, 7}}, {{0, 6, 4, 7}}},
    };
    for (const MergeCase& c : cases)
        EXPECT_EQ(D2DWindow::MergeDirtyRects(c.banded), c.merged) << c.name;
}

struct InvalidateCase {
    const char* name;
    RectF rect;
    std::vector<PixelRect> dirty;
};

TEST(D2DWindow, InvalidatedDipsBecomeTheWholePixelsTheyTouch)
{
    const InvalidateCase cases[] = {
        {"whole pixels", {10, 10, 30, 20}, {{10, 10, 30, 20}}},
        {"rounded outwards", {10.5f, 10.2f, 29.5f, 19.9f}, {{10, 10, 30, 20}}},
        {"reversed edges", {30, 20, 10, 10}, {{10, 10, 30, 20}}},
        {"clipped to the window", {-10, 90, 20, 200}, {{0, 90, 20, 100}}},
        // A frame's shadow of radius 2147483648 reaches past both ends of the pixels' integer range.
        {"reaching past the integer range", {-3e9f, -3e9f, 3e9f, 3e9f}, {{0, 0, 100, 100}}},
    };
    for (const InvalidateCase& c : cases) {
        TestWindow window(100, 100);
        window.Paint();
        window.InvalidateRect(&c.rect);
        window.Paint();
        EXPECT_EQ(window.GetDirtyRects(), c.dirty) << c.name;
    }
}

// Hundreds of separate areas (elements moved one by one) repaint a few rectangles that cover every one of them and
// stay inside their bounding box; after the whole window, further areas change nothing.
TEST(D2DWindow, ManyInvalidatedAreasRepaintFewRectanglesCoveringThemAll)
{
    TestWindow window(200, 200);
    window.show();
    window.Paint();
    std::vector<RectF> areas;
    for (int i = 0; i < 300; ++i) {
        const float x = float(i * 37 % 180) + 10, y = float(i * 53 % 170) + 5;
        areas.push_back({x, y, x + 2, y + 3});
        window.InvalidateRect(&areas.back());
    }
    window.Paint();
    const std::vector<PixelRect> dirty = window.GetDirtyRects();
    EXPECT_LE(dirty.size(), 130u);
    QRegion painted;
    for (const PixelRect& r : dirty) {
        painted += QRect(r.left, r.top, r.right - r.left, r.bottom - r.top);
        EXPECT_TRUE(r.left >= 10 && r.top >= 5 && r.right <= 192 && r.bottom <= 178);
    }
    for (const RectF& a : areas)
        EXPECT_EQ(painted.intersected(QRect(int(a.left), int(a.top), 2, 3)), QRegion(int(a.left), int(a.top), 2, 3));

    window.InvalidateRect(nullptr);
    const RectF beyond{250, 250, 260, 260};
    window.InvalidateRect(&areas.front());
    window.InvalidateRect(&beyond);
    window.Paint();
    EXPECT_EQ(window.GetDirtyRects(), (std::vector<PixelRect>{{0, 0, 200, 200}}));
}

// Many areas scattered over the window (the live values of a large mimic) repaint the tiles of the window they
// touch, in one pass, rather than the box around them all with everything between them; however many there are,
// in a few hundred rectangles at most, as each child found and each element's dirty test goes through every one.
TEST(D2DWindow, ManyScatteredAreasRepaintTheTilesTheyTouchInAFewHundredRectanglesAtMost)
{
    struct Case {
        const char* name;
        int count, perRow;
        float across, down, width, height;
        // The most DIPs rendered an area: the tiles of 8 × 8 it may touch; 0 where the areas lie over every tile.
        uint64_t mostAreaEach;
    } const cases[] = {
        {"a hundred apart", 100, 10, 64, 48, 6, 4, 4 * 8 * 8},
        {"four hundred over every tile", 400, 20, 32, 24, 2, 2, 0},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        TestWindow window(640, 480);
        window.show();
        window.Paint();
        std::vector<RectF> areas;
        for (int i = 0; i < c.count; ++i) {
            const float x = float(i % c.perRow) * c.across + 3, y = float(i / c.perRow) * c.down + 5;
            areas.push_back({x, y, x + c.width, y + c.height});
            window.InvalidateRect(&areas.back());
        }
        const uint64_t area = window.GetAreaRendered();
        const int renders = window.renders;
        window.Paint();
        EXPECT_EQ(window.renders, renders + 1);
        EXPECT_LE(window.GetDirtyRects().size(), 256u);
        if (c.mostAreaEach != 0) {
            EXPECT_LE(window.GetAreaRendered() - area, areas.size() * c.mostAreaEach);
        }
        QRegion painted;
        for (const PixelRect& r : window.GetDirtyRects())
            painted += QRect(r.left, r.top, r.right - r.left, r.bottom - r.top);
        for (const RectF& a : areas)
            EXPECT_TRUE(painted.contains(QRect(int(a.left), int(a.top), int(c.width), int(c.height))))
                << a.left << "," << a.top;
    }
}

// A few separate areas are rendered one by one, each clipped to itself, and a snapshot holds them all; a hidden
// window keeps the box around what it was asked to repaint, and paints it when it paints next.
TEST(D2DWindow, AFewAreasAreRenderedEachOnItsOwnAndAHiddenWindowPaintsTheirBox)
{
    const RectF areas[] = {{5, 5, 15, 10}, {40, 20, 50, 30}, {10, 40, 20, 45}};
    for (const bool shown : {true, false}) {
        SCOPED_TRACE(shown ? "shown" : "hidden");
        TestWindow window(60, 50);
        if (shown)
            window.show();
        window.Paint();
        const QImage before = window.GetBackBuffer().copy();
        const int renders = window.renders;
        for (const RectF& a : areas)
            window.InvalidateRect(&a);
        QTemporaryDir dir;
        const QString snapshot = dir.filePath(QStringLiteral("parts.png"));
        window.SaveSnapshot(StringBuffer(snapshot.toStdU16String()));
        window.Paint();
        const QRect box(5, 5, 45, 40);
        if (shown) {
            EXPECT_EQ(window.GetDirtyRects().size(), 3u);
            EXPECT_EQ(window.renders, renders + 3);
        } else {
            EXPECT_EQ(window.GetDirtyRects(), (std::vector<PixelRect>{{5, 5, 50, 45}}));
            EXPECT_EQ(window.renders, renders + 1);
        }
        const QImage& after = window.GetBackBuffer();
        for (int y = 0; y < 50; ++y)
            for (int x = 0; x < 60; ++x) {
                bool repainted = false;
                for (const RectF& a : areas)
                    repainted = repainted || (x >= a.left && x < a.right && y >= a.top && y < a.bottom);
                if (!shown)
                    repainted = box.contains(x, y);
                ASSERT_EQ(before.pixel(x, y) != after.pixel(x, y), repainted) << x << "," << y;
            }
        const QImage written(snapshot);
        ASSERT_EQ(written.size(), after.size());
        EXPECT_EQ(written.pixel(15, 42), after.pixel(15, 42)) << "written after the last area";
    }
}

// Thin strips beside a large area (a highlight's edges beside the elements dragged) are rendered together under
// one clip and the large area on its own: two passes instead of one a rectangle, and only their pixels change.
TEST(D2DWindow, ThinStripsBesideALargeAreaAreRenderedTogetherInOnePass)
{
    TestWindow window(200, 100);
    window.show();
    window.Paint();
    const QImage before = window.GetBackBuffer().copy();
    const int renders = window.renders;
    const RectF areas[] = {{0, 0, 160, 100}, {160, 0, 196, 2}, {196, 0, 200, 100}};
    for (const RectF& a : areas)
        window.InvalidateRect(&a);
    window.Paint();
    EXPECT_EQ(window.GetDirtyRects().size(), 3u);
    EXPECT_EQ(window.renders, renders + 2);
    const QImage& after = window.GetBackBuffer();
    for (int y = 0; y < 100; ++y)
        for (int x = 0; x < 200; ++x) {
            bool repainted = false;
            for (const RectF& a : areas)
                repainted = repainted || (x >= a.left && x < a.right && y >= a.top && y < a.bottom);
            ASSERT_EQ(before.pixel(x, y) != after.pixel(x, y), repainted) << x << "," << y;
        }
}

// Qt strokes a pen of a device pixel or less a level or two apart in its smoothed pixels under a clip, any
// clip, and without one, as a repaint of the whole window draws. Outlines, lines and a polyline of thin pens at a
// zoom that puts them between pixels, repainted in parts that hold them whole, cut them, lie side by side or
// beside a large part: every pixel must be the one a repaint of the whole window gives, at every pixel ratio.
TEST(D2DWindow, ThinStrokesRepaintedInPartShowWhatAWholeRepaintShows)
{
    for (const qreal ratio : TestSupport::TestedPixelRatios) {
        SCOPED_TRACE(testing::Message() << "pixel ratio " << ratio);
        TestWindow window(240, 160);
        window.SetPixelRatio(ratio);
        window.content = [](IRenderer& r) {
            const Rect all{0, 0, 240, 160};
            r.FillRectangle(0xFFFFFFFF, LightingStyle::None, 0, FillPattern::Solid, 0, &all, 0);
            const Matrix3x2 zoom{0.73f, 0, 0, 0.73f, 0.25f, 0};
            r.SetTransform(&zoom);
            for (int i = 0; i < 24; ++i) {
                const float x = 10 + float(i % 6) * 50 + float(i) / 3, y = 10 + float(i / 6) * 50 + float(i) / 7;
                const Rect box{x, y, 30 + float(i % 5), 20 + float(i % 3)};
                r.DrawRectangle(0xFF000000, LineStyle::Flat, 1, &box, i % 2 == 0 ? 0 : 3);
                r.DrawLine(0xFF2040C0, x, y + 25, x + 35, y + 40, 1);
                const PointF zigzag[] = {{x, y + 45}, {x + 12, y + 38}, {x + 24, y + 47}};
                r.DrawPolyline(0xFFC02020, LineStyle::Flat, 1.2f, zigzag, 3, false, CapStyle::Flat, 0, CapStyle::Flat,
                               0);
            }
        };
        window.show();
        window.Paint();
        const QImage whole = window.GetBackBuffer().copy();
        struct Case {
            const char* name;
            std::vector<RectF> parts;
        } const cases[] = {
            {"one part holding shapes whole", {{20, 20, 120, 90}}},
            {"one part cutting them", {{17.5f, 13, 61, 52}}},
            {"a few parts side by side", {{0, 0, 40, 40}, {40, 40, 95, 70}, {130, 10, 200, 120}}},
            {"thin strips beside a large part", {{0, 0, 200, 150}, {200, 0, 236, 3}, {236, 0, 240, 160}}},
        };
        for (const Case& c : cases) {
            SCOPED_TRACE(c.name);
            for (const RectF& part : c.parts)
                window.InvalidateRect(&part);
            window.Paint();
            const QImage& partial = window.GetBackBuffer();
            EXPECT_EQ(TestSupport::CountDifferingPixels(whole, partial), 0);
        }
    }
}

// At a pixel ratio that is not whole, Qt clips a repaint of window pixels to the device pixels its edges round
// to, leaving out the device pixel an edge cuts in two. A box moved by steps that are not whole pixels must leave
// nothing behind in such a pixel, and a shape that reaches into a device pixel repainted from beyond the window
// pixels invalidated must be drawn there: at every ratio, every paint of part of the window shows what a whole
// repaint shows.
TEST(D2DWindow, AMoveRepaintedInPartShowsWhatAWholeRepaintShowsAtEveryPixelRatio)
{
    for (const qreal ratio : TestSupport::TestedPixelRatios) {
        SCOPED_TRACE(testing::Message() << "pixel ratio " << ratio);
        TestWindow window(120, 80);
        window.SetPixelRatio(ratio);
        RectF moving{11, 20.3f, 30.4f, 50.3f};
        window.content = [&](IRenderer& r) {
            const Rect all{0, 0, 120, 80};
            r.FillRectangle(0xFFFFFFFF, LightingStyle::None, 0, FillPattern::Solid, 0, &all, 0);
            // Shapes looked for in the region repainted, as elements are: columns whose edges fall at every
            // fraction of a window pixel, beside the box's path.
            for (int i = 0; i < 24; ++i) {
                const float left = 2 + 4.85f * float(i), top = i % 2 == 0 ? 5 : 56;
                const PointF corners[] = {{left, top}, {left + 2.3f, top + 14}};
                if (!r.IsRectDirty(corners, 2))
                    continue;
                const Rect column{left, top, 2.3f, 14};
                r.FillRectangle(0xFF2050A0, LightingStyle::None, 0, FillPattern::Solid, 0, &column, 0);
            }
            const Rect box{moving.left, moving.top, moving.right - moving.left, moving.bottom - moving.top};
            r.FillRectangle(0xFF000000, LightingStyle::None, 0, FillPattern::Solid, 0, &box, 0);
        };
        window.show();
        window.Paint();
        ASSERT_EQ(window.GetBackBuffer().devicePixelRatio(), ratio);
        const float steps[] = {1.3f, 0.4f, 2.7f, 1.1f, 0.6f, 3.45f, 1.3f, 2.2f};
        for (int i = 0; i < int(std::size(steps)); ++i) {
            SCOPED_TRACE(testing::Message() << "box at " << moving.left);
            // The box's old and new place, and strips a window pixel wide across the columns, each an element's
            // area as it asks for it.
            window.InvalidateRect(&moving);
            moving.left += steps[i];
            moving.right += steps[i];
            moving.top += steps[i] / 3;
            moving.bottom += steps[i] / 3;
            window.InvalidateRect(&moving);
            for (int x = 1 + i; x < 120; x += 7) {
                const RectF strip{float(x), 0, float(x + 1), 80};
                window.InvalidateRect(&strip);
            }
            window.Paint();
            const QImage partial = window.GetBackBuffer().copy();
            window.InvalidateRect(nullptr);
            window.Paint();
            EXPECT_EQ(TestSupport::CountDifferingPixels(partial, window.GetBackBuffer()), 0);
        }
    }
}

TEST(D2DWindow, FirstPaintAndAResizeRedrawEverything)
{
    TestWindow window(60, 40);
    window.Paint();
    EXPECT_EQ(window.GetDirtyRects(), (std::vector<PixelRect>{{0, 0, 60, 40}}));
    window.resize(90, 30);
    window.Paint();
    EXPECT_EQ(window.GetDirtyRects(), (std::vector<PixelRect>{{0, 0, 90, 30}}));
    EXPECT_EQ(window.GetBackBuffer().size(), QSize(90, 30));
    // Grown while all of it waits for its paint, as a window shown and then sized does: all of its new size.
    window.InvalidateRect(nullptr);
    window.resize(120, 70);
    window.Paint();
    EXPECT_EQ(window.GetDirtyRects(), (std::vector<PixelRect>{{0, 0, 120, 70}}));
    window.resize(3, 2);
    window.Paint();
    EXPECT_EQ(window.GetBackBuffer().size(), QSize(8, 8)) << "never below 8 × 8";
}

TEST(D2DWindow, PaintWithNothingInvalidCopiesWithoutRendering)
{
    TestWindow window(50, 50);
    window.Paint();
    const int renders = window.renders;
    window.Paint();
    EXPECT_EQ(window.renders, renders);
    EXPECT_TRUE(window.GetDirtyRects().empty());
}

TEST(D2DWindow, OnlyTheInvalidatedPixelsChangeBetweenTwoSnapshots)
{
    QTemporaryDir dir;
    const QString before = dir.filePath(QStringLiteral("before.png")), after = dir.filePath(QStringLiteral("after.png"));
    TestWindow window(80, 60);
    window.SaveSnapshot(StringBuffer(before.toStdU16String()));
    window.Paint();
    const RectF part{20.5f, 10, 50, 30};
    window.InvalidateRect(&part);
    window.SaveSnapshot(StringBuffer(after.toStdU16String()));
    window.Paint();

    const QImage a(before), b(after);
    ASSERT_EQ(a.size(), QSize(80, 60));
    ASSERT_EQ(b.size(), QSize(80, 60));
    for (int y = 0; y < 60; ++y)
        for (int x = 0; x < 80; ++x) {
            const bool invalidated = x >= 20 && x < 50 && y >= 10 && y < 30;
            ASSERT_EQ(a.pixel(x, y) != b.pixel(x, y), invalidated) << x << "," << y;
        }
}

TEST(D2DWindow, SnapshotIsWrittenAtTheNextPaintAndTheLastPathWins)
{
    QTemporaryDir dir;
    const QString first = dir.filePath(QStringLiteral("first.png")), last = dir.filePath(QStringLiteral("last.png"));
    TestWindow window(40, 30);
    window.Paint();
    window.SaveSnapshot(StringBuffer(first.toStdU16String()));
    window.SaveSnapshot(StringBuffer(last.toStdU16String()));
    EXPECT_FALSE(QFile::exists(last)) << "asking paints nothing";
    window.Paint(); // nothing is invalid: the paint still writes it
    EXPECT_FALSE(QFile::exists(first));
    EXPECT_EQ(QImage(last).size(), QSize(40, 30));
    QFile::remove(last);
    window.Paint();
    EXPECT_FALSE(QFile::exists(last)) << "written once";
}

TEST(D2DWindow, OverlayMessageCoversItsWholeBoxAtEveryPaint)
{
    TestWindow window(100, 60);
    window.Paint();
    window.SetOverlayMessage(u"Message");
    const RectF corner{90, 50, 100, 60};
    window.InvalidateRect(&corner);
    window.Paint();
    const QImage& buffer = window.GetBackBuffer();
    const QRgb frame = buffer.pixel(0, 40);
    EXPECT_NE(frame, buffer.pixel(50, 40)) << "the frame's left edge, outside the repainted corner";

    window.SetOverlayMessage(u"");
    window.InvalidateRect(&corner);
    window.Paint();
    EXPECT_EQ(buffer.pixel(0, 40), frame) << "gone only where the window is repainted";
    window.InvalidateRect(nullptr);
    window.Paint();
    EXPECT_EQ(window.GetBackBuffer().pixel(0, 40), window.GetBackBuffer().pixel(50, 40));
}

TEST(D2DWindow, DebugOverlaysStayInsideTheDirtyRegion)
{
    TestWindow window(200, 100);
    window.SetDebugFlag(IRenderer::DebugFlagUpdateRects, true);
    window.Paint();
    const QRgb outside = window.GetBackBuffer().pixel(5, 5);
    const RectF part{40, 40, 80, 60};
    window.InvalidateRect(&part);
    window.Paint();
    EXPECT_GE(qRed(window.GetBackBuffer().pixel(40, 50)), 190) << "red outline, lightly tinted";
    EXPECT_EQ(window.GetBackBuffer().pixel(5, 5), outside);

    window.SetDebugFlag(IRenderer::DebugFlagUpdateRects, false);
    window.SetDebugFlag(IRenderer::DebugFlagFps, true);
    window.Paint();
    window.InvalidateRect(&part);
    window.Paint();
    const std::vector<PixelRect> dirty = window.GetDirtyRects();
    ASSERT_EQ(dirty.size(), 2u) << "the frame-rate box is part of every paint";
    EXPECT_EQ(dirty[1], (PixelRect{50, 80, 200, 100}));
}

TEST(D2DWindow, CaretIsAnInvertedLineBlinkedByThePhaseAndSwitchedOffByLosingTheFocus)
{
    TestWindow window(60, 40);
    ASSERT_TRUE(window.ShowFocused());
    const RectF line{10, 5, 10, 25};
    window.SetCaretRect(&line);
    window.ShowCaret();
    auto caretShows = [&] {
        const QImage screen = window.grab().toImage();
        return screen.pixel(10, 10) != screen.pixel(30, 10) && screen.pixel(11, 24) != screen.pixel(30, 24) &&
               screen.pixel(12, 10) == screen.pixel(30, 10) && screen.pixel(10, 25) == screen.pixel(30, 25);
    };
    EXPECT_TRUE(caretShows());
    window.UpdateCaretVisibility(2);
    EXPECT_FALSE(caretShows());
    window.UpdateCaretVisibility(4);
    EXPECT_TRUE(caretShows());

    window.clearFocus();
    EXPECT_FALSE(window.IsCaretEnabled());
    window.setFocus();
    EXPECT_FALSE(caretShows()) << "back only after ShowCaret";
}

TEST(D2DWindow, ACaretTurnedWithItsTextIsASlantedSegmentTwoPixelsThick)
{
    TestWindow window(60, 40);
    ASSERT_TRUE(window.ShowFocused());
    // Down and to the right, as the caret of a text turned by -45 degrees.
    const RectF slanted{10, 5, 30, 25};
    window.SetCaretRect(&slanted);
    window.ShowCaret();
    const QImage screen = window.grab().toImage();
    const QRgb background = screen.pixel(50, 35);
    EXPECT_NE(screen.pixel(19, 16), background) << "on the segment";
    EXPECT_EQ(screen.pixel(25, 10), background) << "beside it";
    EXPECT_EQ(screen.pixel(14, 20), background) << "beyond its thickness";
}

TEST(D2DWindow, NothingOfItsOwnRunsWhileAFatalErrorReportIsShown)
{
    TestWindow window(50, 50);
    window.Paint();
    const QImage before = window.GetBackBuffer();
    const int renders = window.renders;
    Windows::fatalErrorReportInProgress = true;
    window.InvalidateRect(nullptr);
    window.Paint();
    Windows::fatalErrorReportInProgress = false;
    EXPECT_EQ(window.renders, renders);
    EXPECT_EQ(window.GetBackBuffer(), before);
    window.Paint();
    EXPECT_EQ(window.renders, renders + 1) << "the invalid region waited";
}

} // namespace

