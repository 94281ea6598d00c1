/*
 * Checks what the edit area paints over a drawing: grid, grab handles, position readout, frame
 * property lines and border guides. The drawing functions take a renderer and a View of zoom,
 * origin and window size. Some tests pass a renderer that records its calls as text, which are
 * counted by their beginnings. The handle tests paint into small images with the Qt renderer
 * instead and compare pixels, since there the shortcuts, copied pictures and left out handles,
 * must not show in the result.
 */
#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <string>
#include <vector>

#include <QImage>
#include <QPainter>

#include "DrawingD2D/AppGraphicObjects.h"
#include "DrawingD2D/QtRenderer.h"
#include "DrawingD2D/QtTestApplication.h"
#include "DrawingLib/Bindings/FrameBinding.h"
#include "DrawingLib/ConvertParams/ConvertParams.h"
#include "DrawingLib/Elements/ContainerElement.h"
#include "DrawingLib/Elements/Ellipse.h"
#include "DrawingLib/Elements/Line.h"
#include "DrawingLib/Elements/Panel.h"
#include "DrawingLib/Elements/Rectangle.h"
#include "EditAreaPainting.h"
#include "EditingFixture.h"
#include "support/DifferingPixels.h"
#include "support/RecordingRenderer.h"

using namespace Drawing;
using EditAreaPainting::View;

namespace {

// Searching backwards from position 0 can match only at the start, which makes rfind a test for a
// prefix. The prefix DrawLine also counts calls of DrawLineWithEnds, so a caller that must tell
// them apart has to pass a longer one.
size_t CountStarting(const std::vector<std::string>& calls, const std::string& prefix)
{
    return size_t(std::count_if(calls.begin(), calls.end(),
                                [&](const std::string& call) { return call.rfind(prefix, 0) == 0; }));
}

class EditAreaPaintingTest : public TestSupport::EditingFixture {
protected:
    EditAreaPaintingTest() { TestSupport::EnsureQtApplication(); }

    // The grid of a 100 x 100 panel with spacing 5 at the zoom, in a 400 x 400 window.
    std::vector<std::string> GridCalls(float zoom)
    {
        // The same zoom goes into the renderer's transform and into the view. The calls recorded
        // so far are then thrown away, so that the result holds those of the grid alone.
        const Matrix3x2 scale = Matrix3x2::Scale(zoom, zoom);
        renderer.SetTransform(&scale);
        renderer.TakeCalls();
        EditAreaPainting::DrawContainerGrid(renderer, panel->AsContainer(),
                                            EditAreaPainting::GetGridExtent(panel->AsContainer()),
                                            View{zoom, {0, 0}, {400, 400}}, 0x20000000);
        return renderer.TakeCalls();
    }

    RefCountedPtr<Panel> panel = Add<Panel>(Root(), {0, 0, 100, 100});
    TestSupport::RecordingRenderer renderer;
};

// The step on the screen is spacing times zoom, and ten is already enough: 5 x 2 = 10 draws the
// lines, 5 x 1.99 = 9.95 does not. A side of 100 holds 20 steps and thus 21 lines, 42 for both
// directions. At zoom 4 the panel just fills the window of 400, so the count stays.
TEST_F(EditAreaPaintingTest, TheGridShowsOnlyWhenItsStepExceedsTenDips)
{
    panel->GetContainerElement().SetGridSpacing(5);
    struct Case {
        float zoom;
        size_t lines;
    };
    for (const Case c : {Case{2.0f, 42}, Case{1.99f, 0}, Case{4.0f, 42}}) {
        const std::vector<std::string> calls = GridCalls(c.zoom);
        EXPECT_EQ(CountStarting(calls, "DrawLine"), c.lines) << c.zoom;
        // The axes are drawn either way.
        EXPECT_EQ(CountStarting(calls, "FillGeometry"), 1u) << c.zoom;
    }
}

// A spacing of 0 gives no step to go by, so it has to be handled before any lines are laid out;
// the axes do not depend on it.
TEST_F(EditAreaPaintingTest, WithoutSpacingOnlyTheAxesAreDrawn)
{
    panel->GetContainerElement().SetGridSpacing(0);
    const std::vector<std::string> calls = GridCalls(2);
    EXPECT_EQ(CountStarting(calls, "DrawLine"), 0u);
    EXPECT_EQ(CountStarting(calls, "FillGeometry"), 1u);
}

TEST_F(EditAreaPaintingTest, AFarAwayChildCostsOnlyTheVisibleGridLines)
{
    panel->GetContainerElement().SetGridSpacing(5);
    auto line = MakeRefCounted<Line>();
    // This stretches the grid's extent to 1e30. Adding 5 to such a float changes nothing, so lines
    // must be limited to the window before they are counted off, or the loop would not end.
    line->SetEndPoints(1e30f, 10, 1e30f, 20);
    panel->AppendChild(line.Get());
    // 0 ... 200 across the window (41 lines), 0 ... 100 down the panel (21 lines).
    EXPECT_EQ(CountStarting(GridCalls(2), "DrawLine"), 62u);
}

// The grid reaches every child's grab handles, in the children's coordinates, whatever kind of element holds
// them: a rectangle of negative size or fractional place as much as a line or an ellipse.
TEST_F(EditAreaPaintingTest, TheGridExtentHoldsEveryChildsHandles)
{
    Add<Drawing::Rectangle>(panel->AsContainer(), {-20.3f, 40.7f, 10.1f, 5.3f});
    // Its place is its right lower corner: it reaches left to 117.5 and up to 120.9 - 140.35 =
    // -19.45. Taking x and y for the left and top would miss that.
    Add<Drawing::Rectangle>(panel->AsContainer(), {130.1f, 120.9f, -12.6f, -140.35f});
    auto line = MakeRefCounted<Line>();
    line->SetEndPoints(30, 20, 45.5f, 170.25f);
    panel->AppendChild(line.Get());
    auto ellipse = MakeRefCounted<Ellipse>();
    ellipse->SetCenterVector({90, 50});
    ellipse->SetRadius({37.3f, 8});
    panel->AppendChild(ellipse.Get());
    IContainer* container = panel->AsContainer();
    const Drawing::Rect owner = EditAreaPainting::GetGridOwnerExtent(container);
    RectF expected{owner.x, owner.y, owner.x + owner.width, owner.y + owner.height};
    for (uint32_t i = 0; i < container->GetChildCount(); ++i) {
        Element* child = container->GetChild(i);
        for (uint32_t h = 0; h < child->GetGrabHandleCount(); ++h) {
            const PointF p = child->GetGrabHandlePosition(h);
            expected = {std::min(expected.left, p.x), std::min(expected.top, p.y), std::max(expected.right, p.x),
                        std::max(expected.bottom, p.y)};
        }
    }
    const RectF extent = EditAreaPainting::GetGridExtent(container);
    // Compared exactly, which holds only if the extent is built from the same handle positions
    // without rounding.
    EXPECT_EQ(extent.left, expected.left);
    EXPECT_EQ(extent.top, expected.top);
    EXPECT_EQ(extent.right, expected.right);
    EXPECT_EQ(extent.bottom, expected.bottom);
    EXPECT_EQ(extent.left, -20.3f) << "the first rectangle's left side";
    EXPECT_EQ(extent.bottom, 170.25f) << "the line's end";
}

// With the element primary, 8 handles make 3 x 8 = 24 calls: 8 fills, half white and half grey,
// and 8 rectangles in each of two line colours. Without the primary mark each handle has one call
// less, which leaves 16.
TEST_F(EditAreaPaintingTest, GrabHandlesShowPrimaryAndDisabledHandles)
{
    auto ellipse = MakeRefCounted<Ellipse>();
    Root()->AppendChild(ellipse.Get());
    renderer.TakeCalls();
    EditAreaPainting::DrawGrabHandles(renderer, ellipse.Get(), true, View{1, {0, 0}, {400, 400}});
    const std::vector<std::string> calls = renderer.TakeCalls();
    const size_t handles = ellipse->GetGrabHandleCount();
    ASSERT_EQ(handles, 8u);
    // Each handle: a fill, an outline and the primary mark.
    EXPECT_EQ(calls.size(), 3 * handles);
    EXPECT_EQ(CountStarting(calls, "FillRectangle #FFFFFFFF"), 4u);
    EXPECT_EQ(CountStarting(calls, "FillRectangle #FF808080"), 4u);
    EXPECT_EQ(CountStarting(calls, "DrawRectangle #FF0000FF"), 8u);
    EXPECT_EQ(CountStarting(calls, "DrawRectangle #FFA9A9A9"), 8u);

    EditAreaPainting::DrawGrabHandles(renderer, ellipse.Get(), false, View{1, {0, 0}, {400, 400}});
    EXPECT_EQ(renderer.TakeCalls().size(), 2 * handles);
}

// The handles of a window's renderer come from pictures drawn once, at every whole pixel ratio at that ratio, and
// copied row by row, none handed to Qt; they must give the pixels that drawing each in place gives, over
// anything, wherever the handles fall, overlapping ones included.
TEST_F(EditAreaPaintingTest, CopiedGrabHandlesGiveThePixelsOfHandlesDrawnInPlace)
{
    auto ellipse = MakeRefCounted<Ellipse>();
    ellipse->SetCenterVector({20, 15});
    ellipse->SetRadius({12, 6});
    Root()->AppendChild(ellipse.Get());
    auto line = MakeRefCounted<Line>();
    // The ends are 6 apart across and 2 down, closer than a handle is wide, so the two squares
    // overlap.
    line->SetEndPoints(3, 40, 9, 42);
    Root()->AppendChild(line.Get());
    // The view is in DIPs and the image in pixels, so the window shrinks as the ratio grows: 64 x
    // 48 pixels are 32 x 24 at ratio 2. Where the division leaves a rest the size is rounded up,
    // as 64 / 3 to 22.
    struct Case {
        const char* name;
        View view;
        bool primary;
        double pixelRatio;
    } const cases[] = {
        {"at zoom 1", View{1, {0, 0}, {64, 48}}, false, 1},
        {"primary", View{1, {0, 0}, {64, 48}}, true, 1},
        {"zoomed from a fractional origin", View{1.37f, {3.3f, -2.8f}, {64, 48}}, true, 1},
        {"partly outside the window", View{2, {-20, -10}, {64, 48}}, false, 1},
        {"shifted by a fraction of a pixel", View{1, {0.6f, 0.4f}, {64, 48}}, true, 1},
        {"two pixels per DIP", View{1, {0.5f, 0}, {32, 24}}, true, 2},
        {"two pixels per DIP, zoomed from a fractional origin", View{1.37f, {3.3f, -2.8f}, {32, 24}}, false, 2},
        {"three pixels per DIP", View{1, {0, 0}, {22, 16}}, true, 3},
        {"four pixels per DIP", View{1, {0, 0}, {16, 12}}, false, 4},
        {"a pixel and a half per DIP, drawn in place", View{1, {0, 0}, {44, 32}}, true, 1.5},
    };
    const Windows::AppGraphicObjects graphics;
    for (const Case& c : cases) {
        QImage background(64, 48, QImage::Format_ARGB32_Premultiplied);
        for (int y = 0; y < background.height(); ++y)
            for (int x = 0; x < background.width(); ++x)
                background.setPixel(x, y, (x + y) % 3 == 0 ? 0xFF102030 : (2 * x + y) % 5 == 0 ? 0xFFE0A040 : 0xFFFFFFFF);
        background.setDevicePixelRatio(c.pixelRatio);
        // The shapes the copied handles hand to Qt: none where each is a copy.
        Windows::QtRenderer::WorkMeter meter;
        const auto paint = [&](bool copied) {
            QImage image = background;
            QPainter painter(&image);
            Windows::QtRenderer target(graphics);
            if (copied)
                target.SetWorkMeter(&meter);
            target.BeginDraw(painter, QRegion(0, 0, 64, 48));
            for (Element* element : {static_cast<Element*>(ellipse.Get()), static_cast<Element*>(line.Get())}) {
                if (copied)
                    EditAreaPainting::DrawGrabHandles(target, element, c.primary, c.view, c.pixelRatio);
                else
                    EditAreaPainting::DrawGrabHandles(static_cast<IRenderer&>(target), element, c.primary, c.view);
            }
            target.EndDraw();
            // The painter has to let go of the image before it is returned.
            painter.end();
            return image;
        };
        const QImage copied = paint(true), drawn = paint(false);
        EXPECT_EQ(TestSupport::CountDifferingPixels(drawn, copied), 0) << c.name;
        // Holds in both directions: no shapes at the ratios 1 to 4, and at least one at 1.5, where
        // the handles are drawn in place.
        EXPECT_EQ(meter.shapes == 0, c.pixelRatio == std::floor(c.pixelRatio)) << c.name << ": " << meter.shapes;
        EXPECT_EQ(meter.images, 0u) << c.name << ": copied, not drawn by Qt";
        // Two paints that both showed nothing would agree as well, so this one has to differ from
        // the bare background.
        EXPECT_NE(copied, background) << c.name << ": no handle drawn";
    }
}

// A paint drawn part by part passes by the handles outside each part; one whose square reaches a part by a single
// pixel must still show there as a paint of the whole window shows it.
TEST_F(EditAreaPaintingTest, HandlesAtTheEdgesOfAPartShowWithinItAsInAWholePaint)
{
    // The part covers columns 20 to 35 and rows 12 to 21. A handle reaches four pixels to each
    // side of the one its centre is in: from 16.5 it covers columns 12 to 20 and just touches the
    // part, from 15.5 it ends at 19.
    const QRect part(20, 12, 16, 10);
    struct Case {
        const char* name;
        PointF centre;
        bool reaches;
    } const cases[] = {
        {"its last column on the part's left column", {16.5f, 16.5f}, true},
        {"a column left of the part", {15.5f, 16.5f}, false},
        {"its first column on the part's right column", {39.5f, 16.5f}, true},
        {"a column right of the part", {40.5f, 16.5f}, false},
        {"its last row on the part's top row", {27.5f, 8.5f}, true},
        {"a row above the part", {27.5f, 7.5f}, false},
        {"its first row on the part's bottom row", {27.5f, 25.5f}, true},
        {"a row below the part", {27.5f, 26.5f}, false},
        {"over the part's corner", {17.5f, 9.5f}, true},
        {"far away", {60.5f, 44.5f}, false},
    };
    const Windows::AppGraphicObjects graphics;
    QImage background(64, 48, QImage::Format_ARGB32_Premultiplied);
    for (int y = 0; y < background.height(); ++y)
        for (int x = 0; x < background.width(); ++x)
            background.setPixel(x, y, (x + y) % 3 == 0 ? 0xFF102030 : 0xFFFFFFFF);
    for (const Case& c : cases) {
        for (const bool primary : {false, true}) {
            const std::vector<EditAreaPainting::GrabHandleMark> marks{{c.centre, true, primary}};
            const auto paint = [&](const QRect& dirty) {
                QImage image = background;
                QPainter painter(&image);
                painter.setClipRect(dirty);
                Windows::QtRenderer target(graphics);
                target.BeginDraw(painter, QRegion(dirty));
                EditAreaPainting::DrawGrabHandleMarks(target, marks, 1);
                target.EndDraw();
                painter.end();
                return image;
            };
            // Two demands in one sum: within the part the partial paint equals the whole one, and
            // outside it the partial paint leaves the background as it was.
            const QImage partial = paint(part), whole = paint(background.rect());
            const int differing = TestSupport::CountDifferingPixels(partial, whole, QRegion(part)) +
                                  TestSupport::CountDifferingPixels(partial, background, QRegion(whole.rect()) - part);
            // Measured on the whole paint, so it tests the case itself: a centre said to touch the
            // part really puts pixels there, and one said to miss it puts none.
            const int shownInPart = TestSupport::CountDifferingPixels(whole, background, QRegion(part));
            EXPECT_EQ(differing, 0) << c.name << (primary ? ", primary" : "");
            EXPECT_EQ(shownInPart > 0, c.reaches) << c.name << (primary ? ", primary" : "");
        }
    }
}

// A selection's handles are gathered only where the window shows them: a paint of the whole window with the
// handles left out gives the pixels of one with every handle, and each handle whose square reaches the window by
// a pixel is kept.
TEST_F(EditAreaPaintingTest, HandlesOutsideTheWindowAreLeftOutAndThoseReachingItAllKept)
{
    const View view{1, {0, 0}, {64, 48}};
    // A rectangle has 8 handles, at its corners and the middles of its sides, and kept is how many
    // reach the window. Over the bottom right corner the columns are 50, 65 and 80 and the rows
    // 40, 55 and 70; only those at (50, 40) and (65, 40) reach into 64 x 48. The one larger than
    // the window has its handles outside on all sides, so none is kept.
    struct Case {
        const char* name;
        Drawing::Rect bounds;
        size_t kept;
    } const cases[] = {
        {"inside", {10, 10, 20, 12}, 8},
        {"over the left edge", {-30, 10, 32, 12}, 3},
        {"its right column one pixel into the window", {-30, 10, 26.5f, 12}, 3},
        {"its right column a few pixels short of it", {-40, 10, 30, 12}, 0},
        {"over the bottom right corner", {50, 40, 30, 30}, 2},
        {"its top row one pixel into the window", {20, 51.75f, 10, 10}, 3},
        {"its top row a few pixels below it", {20, 56, 10, 10}, 0},
        {"far away", {5000, 5000, 10, 10}, 0},
        {"larger than the window", {-10, -10, 90, 80}, 0},
    };
    const Windows::AppGraphicObjects graphics;
    QImage background(64, 48, QImage::Format_ARGB32_Premultiplied);
    background.fill(0xFF406080);
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        auto element = Add<Drawing::Rectangle>(Root(), c.bounds);
        std::vector<EditAreaPainting::GrabHandleMark> all, visible;
        // Both lists come from the same element and view and differ only in the handles left out.
        // Equal pixels below then mean that none of those would have shown.
        EditAreaPainting::AddGrabHandleMarks(all, element.Get(), true, view);
        EditAreaPainting::AddVisibleGrabHandleMarks(visible, element.Get(), true, view);
        EXPECT_EQ(visible.size(), c.kept);
        const auto paint = [&](const std::vector<EditAreaPainting::GrabHandleMark>& marks) {
            QImage image = background;
            QPainter painter(&image);
            Windows::QtRenderer target(graphics);
            target.BeginDraw(painter, QRegion(image.rect()));
            EditAreaPainting::DrawGrabHandleMarks(target, marks, 1);
            target.EndDraw();
            painter.end();
            return image;
        };
        const QImage shown = paint(all);
        EXPECT_EQ(paint(visible), shown);
        EXPECT_EQ(shown != background, c.kept > 0) << "a handle kept shows";
        Root()->RemoveChildElement(element.Get());
    }
}

// The text gives the place within the element's own container, while the box follows the place on
// the screen, 6 further right and down. In the panel at (100, 50), (5, 10) becomes (105, 60), then
// (220, 140) on the screen, and the box goes to (226, 146).
TEST_F(EditAreaPaintingTest, PositionReadoutShowsASizedElementsPlaceBesideItsCornerOnTheScreen)
{
    panel->SetLocation(false, 100, 50);
    auto inRoot = Add<Drawing::Rectangle>(Root(), {15, 25, 40, 30});
    auto inPanel = Add<Drawing::Rectangle>(panel->AsContainer(), {5, 10, 20, 8});
    auto line = MakeRefCounted<Line>();
    line->SetEndPoints(1, 2, 30, 40);
    Root()->AppendChild(line.Get());
    struct Case {
        const char* label;
        Element* element;
        std::vector<std::string> calls;
    };
    // At zoom 2 with the origin at (10, 20): the corner (15, 25) is at (40, 70) on the screen.
    const Case cases[] = {
        {"a rectangle of the drawing", inRoot.Get(), {"DrawToolTip \"X:15  Y:25\rW:40 H:30\" (46,76) alpha=0.5"}},
        {"a rectangle in a moved panel", inPanel.Get(), {"DrawToolTip \"X:5  Y:10\rW:20 H:8\" (226,146) alpha=0.5"}},
        {"a line has no place and size to show", line.Get(), {}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.label);
        renderer.TakeCalls();
        EditAreaPainting::DrawPositionReadout(renderer, c.element, View{2, {10, 20}, {800, 600}});
        EXPECT_EQ(renderer.TakeCalls(), c.calls);
    }
}

TEST_F(EditAreaPaintingTest, FramePropertyLinesFollowTheChosenOrder)
{
    // Keeps a reference to each binding for the whole test, whatever the list passed to the
    // function holds itself.
    std::vector<RefCountedPtr<FrameBinding>> made;
    IEditorProject::RegisteredBindings bindings;
    for (const char16_t* name : {u"b", u"a", u"ab", u""}) {
        auto binding = MakeRefCounted<FrameBinding>();
        binding->SetExportedPropertyName(StringBuffer(name));
        bindings.push_back({binding.Get(), StringBuffer()});
        made.push_back(binding);
    }
    const auto names = [&](uint16_t order) {
        std::vector<std::string> out;
        // Only the name before the first space is compared; what follows it in the line does not
        // matter here.
        for (const StringBuffer& line : EditAreaPainting::GetFramePropertyLines(bindings, order))
            out.push_back(line.ToUtf8().substr(0, line.ToUtf8().find(' ')));
        return out;
    };
    // Order 0 keeps the order of registration, 1 sorts upwards and 2 downwards. The names are
    // registered in an order that matches neither sorting, so the three results differ. An empty
    // name is shown as (unnamed).
    EXPECT_EQ(names(0), (std::vector<std::string>{"b", "a", "ab", "(unnamed)"}));
    EXPECT_EQ(names(1), (std::vector<std::string>{"(unnamed)", "a", "ab", "b"}));
    EXPECT_EQ(names(2), (std::vector<std::string>{"b", "ab", "a", "(unnamed)"}));
}

// The drawing of 200 x 100 lies at (100, 100) to (300, 200), well inside the window of 600 x 400,
// so every corner has room for its guides: two for each of the four corners make 8. The colour in
// the prefix checks that the one passed is used.
TEST_F(EditAreaPaintingTest, BorderGuidesRunFromTheDrawingsCornersToTheWindowEdges)
{
    renderer.TakeCalls();
    EditAreaPainting::DrawBorderGuides(renderer, View{1, {100, 100}, {600, 400}}, 200, 100, 0xFF000000);
    const std::vector<std::string> calls = renderer.TakeCalls();
    EXPECT_EQ(CountStarting(calls, "DrawLineWithEnds #FF000000"), 8u);
}

} // namespace
