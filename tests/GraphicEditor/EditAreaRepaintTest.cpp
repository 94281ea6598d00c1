#include <gtest/gtest.h>

#include <algorithm>
#include <cstdio>
#include <functional>
#include <string>
#include <vector>

#include <QApplication>
#include <QImage>

#include "DrawingLib/Colors/ColorNames.h"
#include "DrawingLib/Elements/Bezier.h"
#include "DrawingLib/Elements/ContainerElement.h"
#include "DrawingLib/Elements/Ellipse.h"
#include "DrawingLib/Elements/Line.h"
#include "DrawingLib/Elements/Panel.h"
#include "DrawingLib/Elements/PolyLine.h"
#include "DrawingLib/Elements/Rectangle.h"
#include "EditActions/BringToFrontSendToBackEA.h"
#include "EditActions/CutElementsEA.h"
#include "EditActions/EditActions.h"
#include "EditActions/MoveElementsEA.h"
#include "EditActions/PlaceElementsEA.h"
#include "EditAreaPainting.h"
#include "EditAreaPointerFixture.h"
#include "support/DifferingPixels.h"
#include "support/VirtualKeyCodes.h"
#include "ViewStates/MoveGrabHandlesVS.h"
#include "ViewStates/MoveElementsVS.h"

using namespace Drawing;
using namespace TestSupport::VirtualKeyCodes;

namespace {

// A repaint of the whole window without the drag's pictures, which stay for the steps after.
QImage WholeRepaintWithoutPicture(EditArea& area)
{
    area.GetDragPictures().SetSuspended(true);
    area.InvalidateRect(nullptr);
    for (int i = 0; i < 3; ++i)
        QApplication::processEvents();
    area.GetDragPictures().SetSuspended(false);
    return area.GetBackBuffer().copy();
}

// The pixels shown, after what the canvas repainted of itself, that differ from a repaint of the whole window.
int DifferenceFromWholeRepaint(EditArea& area)
{
    for (int i = 0; i < 3; ++i)
        QApplication::processEvents();
    const QImage partial = area.GetBackBuffer().copy();
    area.InvalidateRect(nullptr);
    for (int i = 0; i < 3; ++i)
        QApplication::processEvents();
    return TestSupport::CountDifferingPixels(area.GetBackBuffer(), partial);
}

// The pixels shown that differ from a repaint of the whole window without the drag's pictures.
int DifferenceFromWholeRepaintWithoutPicture(EditArea& area)
{
    for (int i = 0; i < 3; ++i)
        QApplication::processEvents();
    const QImage shown = area.GetBackBuffer().copy();
    return TestSupport::CountDifferingPixels(shown, WholeRepaintWithoutPicture(area));
}

// The canvas repaints only what a drag changes; what it shows then must be what a repaint of the whole window
// shows, also for what the design view alone draws: outlines of invisible shapes, a selected Bezier's tangent
// legs, the active container's grid and axes, grab handles and the rotation point.
class EditAreaRepaintTest : public TestSupport::EditAreaPointerFixture {
protected:
    void SetUp() override
    {
        Open(DrawingOf(400, 300));
        RootContainer()->GetContainerElement().SetGridSpacing(10);
        const ColorId transparent = Element::GetPredefinedColorId(u"Transparent");

        // Nothing of it shows while playing: a wide transparent border around a transparent fill.
        invisible = Add<Drawing::Rectangle>(RootContainer(), {40, 40, 60, 40}).Get();
        invisible->SetBorderColor(transparent);
        invisible->SetFillColor(transparent);
        invisible->SetBorderWidth(12);
        invisible->SetLinePosition(LinePosition::Outside);

        filled = Add<Drawing::Rectangle>(RootContainer(), {120, 40, 40, 40}).Get();
        filled->SetFillColor(Element::GetPredefinedColorId(u"Red"));

        // Also invisible: an ellipse whose wide centred border and fill are transparent.
        auto round = MakeRefCounted<Drawing::Ellipse>();
        round->SetCenterVector({70, 200});
        round->SetRadius({30, 20});
        round->SetBorderColor(transparent);
        round->SetFillColor(transparent);
        round->SetBorderWidth(16);
        round->SetLinePosition(LinePosition::Centered);
        RootContainer()->AppendChild(round.Get());
        ellipse = round.Get();

        // A plain one, whose move across and down at once is one change of its centre.
        auto oval = MakeRefCounted<Drawing::Ellipse>();
        oval->SetCenterVector({330, 220});
        oval->SetRadius({20, 12});
        oval->SetFillColor(Element::GetPredefinedColorId(u"Red"));
        RootContainer()->AppendChild(oval.Get());
        plainEllipse = oval.Get();

        auto curve = MakeRefCounted<Bezier>();
        for (const PointF p : {PointF{60, 120}, PointF{20, 160}, PointF{130, 100}, PointF{110, 170},
                               PointF{150, 200}, PointF{120, 215}, PointF{100, 235}})
            curve->InsertPoint(curve->GetPointCount(), p.x, p.y);
        curve->SetWidth(0);
        RootContainer()->AppendChild(curve.Get());
        bezier = curve.Get();

        auto line = MakeRefCounted<Line>();
        line->SetEndPoints(30, 250, 170, 260);
        line->SetColor(transparent);
        RootContainer()->AppendChild(line.Get());
        hiddenLine = line.Get();

        // A panel with a grid of its own and a child that reaches out of it.
        panel = Add<Panel>(RootContainer(), {230, 60, 120, 120}).Get();
        panel->SetFillColor(Element::GetPredefinedColorId(u"PanelFace"));
        panel->AsContainer()->GetContainerElement().SetGridSpacing(10);
        sticking = Add<Drawing::Rectangle>(panel->AsContainer(), {90, 90, 60, 50}).Get();
        sticking->SetFillColor(Element::GetPredefinedColorId(u"Foreground"));
        // An unlocked panel, whose child a press picks.
        openPanel = Add<Panel>(RootContainer(), {190, 240, 90, 55}).Get();
        openPanel->SetLocked(false);
        openPanel->AsContainer()->GetContainerElement().SetGridSpacing(5);
        nested = Add<Drawing::Rectangle>(openPanel->AsContainer(), {10, 20, 30, 20}).Get();
        nested->SetFillColor(Element::GetPredefinedColorId(u"Red"));
        // At the drawing's corners, where the container's highlight runs: their handles lie in several of the
        // parts that the first step of a drag repaints.
        topLeft = Add<Drawing::Rectangle>(RootContainer(), {0, 0, 40, 24}).Get();
        bottomRight = Add<Drawing::Rectangle>(RootContainer(), {360, 290, 15, 10}).Get();
        // More points, and so more grab handles, than an element usually has; the last lie farthest out.
        auto zigzag = MakeRefCounted<PolyLine>();
        for (int i = 0; i < 20; ++i)
            zigzag->AddPoint(170 + 10 * float(i), 30 + float(i % 2) * 15);
        RootContainer()->AppendChild(zigzag.Get());
        manyPoints = zigzag.Get();
        Settle();
    }

    static void Settle()
    {
        for (int i = 0; i < 3; ++i)
            QApplication::processEvents();
    }

    // The pixels that differ from a repaint of the whole window, after whatever the canvas repainted itself.
    struct Difference {
        int pixels = 0;
        QRect box;
    };
    Difference CompareWithWholeRepaint()
    {
        Settle();
        const QImage partial = Area().GetBackBuffer().copy();
        Area().InvalidateRect(nullptr);
        Settle();
        const QImage& whole = Area().GetBackBuffer();
        Difference d;
        for (int y = 0; y < whole.height(); ++y)
            for (int x = 0; x < whole.width(); ++x)
                if (partial.pixel(x, y) != whole.pixel(x, y)) {
                    ++d.pixels;
                    d.box |= QRect(x, y, 1, 1);
                }
        return d;
    }

    // Whether a handle's outline shows within a few pixels of the drawing point.
    bool HandleOutlineNear(PointF p)
    {
        const PointF dip = Area().DrawingToScreen(p.x, p.y);
        const PixelPoint at = Area().DipsToPixels(dip.x, dip.y);
        const QImage& shown = Area().GetBackBuffer();
        for (int y = at.y - 4; y <= at.y + 4; ++y)
            for (int x = at.x - 4; x <= at.x + 4; ++x)
                if (shown.valid(x, y) && shown.pixel(x, y) == EditAreaPainting::HandleOutlineArgb)
                    return true;
        return false;
    }

    bool LastPaintWasPartial()
    {
        const std::vector<PixelRect>& dirty = Area().GetDirtyRects();
        return !dirty.empty() && !(dirty.size() == 1 && dirty.front() == Area().GetClientRect());
    }

    Drawing::Rectangle* invisible = nullptr;
    Drawing::Rectangle* filled = nullptr;
    Drawing::Ellipse* ellipse = nullptr;
    Drawing::Ellipse* plainEllipse = nullptr;
    Bezier* bezier = nullptr;
    Line* hiddenLine = nullptr;
    Panel* panel = nullptr;
    Drawing::Rectangle* sticking = nullptr;
    Panel* openPanel = nullptr;
    Drawing::Rectangle* nested = nullptr;
    Drawing::Rectangle* topLeft = nullptr;
    Drawing::Rectangle* bottomRight = nullptr;
    PolyLine* manyPoints = nullptr;
};

TEST_F(EditAreaRepaintTest, EveryStepOfADragShowsWhatAWholeRepaintShows)
{
    struct Case {
        const char* label;
        std::vector<Element*> select;
        PointF press;
        std::vector<PointF> steps;
        // Whether the first step, which shows the container's highlight, repaints part of the window only.
        bool firstPartial;
        // Whether the steps after the first do.
        bool partial;
    };
    const Case cases[] = {
        {"invisible borders, a Bezier's legs and a transparent line with the one pressed",
         {filled, invisible, ellipse, bezier, hiddenLine},
         {140, 60},
         {{150, 70}, {163, 74}, {170, 90}, {158, 97}, {120, 40}, {100, 20}},
         true,
         true},
        {"a panel alone, with its rotation point and a child beyond it",
         {panel},
         {260, 80},
         {{270, 90}, {283, 97}, {250, 110}, {240, 60}},
         false,
         true},
        {"past the drawing's edge, where the grid and its axes grow",
         {filled},
         {140, 60},
         {{150, 60}, {300, 260}, {420, 300}, {430, 310}, {300, 250}},
         true,
         false},
        {"into the panel, within it and out again",
         {filled},
         {140, 60},
         {{150, 70}, {260, 100}, {270, 110}, {283, 117}, {200, 200}, {190, 210}},
         true,
         false},
        {"a child within its panel, highlighted with the caption above it",
         {nested},
         {210, 270},
         {{215, 275}, {222, 281}, {205, 262}, {250, 250}},
         true,
         true},
        {"handles along the highlighted edges, found once and drawn in each part repainted",
         {topLeft, bottomRight, filled},
         {14, 12},
         {{19, 12}, {29, 13}, {22, 11}, {36, 12}},
         true,
         true},
        {"a plain ellipse across and down at every step",
         {plainEllipse},
         {330, 220},
         {{336, 227}, {343, 231}, {338, 225}, {352, 241}},
         true,
         true},
        {"a polyline of twenty points, with handles past the first sixteen",
         {manyPoints},
         {175, 37.5f},
         {{180, 40}, {186, 44}, {181, 41}, {190, 47}},
         true,
         true},
        {"a resize by the bottom-right handle of the invisible rectangle",
         {invisible},
         {100, 80},
         {{110, 90}, {123, 95}, {90, 70}, {60, 60}},
         false,
         false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.label);
        selection->SetElements(c.select);
        Settle();
        Press(c.press.x, c.press.y);
        bool partialSeen = false;
        for (size_t i = 0; i < c.steps.size(); ++i) {
            MoveTo(c.steps[i].x, c.steps[i].y);
            Settle();
            if (i == 0 && c.firstPartial) {
                EXPECT_TRUE(LastPaintWasPartial()) << "the first step repaints only what it changes";
            }
            partialSeen = partialSeen || (i > 0 && LastPaintWasPartial());
            const Difference d = CompareWithWholeRepaint();
            EXPECT_EQ(d.pixels, 0) << "step " << i << ": differing pixels within (" << d.box.left() << ", "
                                   << d.box.top() << ") to (" << d.box.right() << ", " << d.box.bottom() << ")";
        }
        EXPECT_NE(Area().GetViewState(), nullptr) << "the drag runs";
        if (c.partial) {
            EXPECT_TRUE(partialSeen) << "the steps repaint only what they change";
        }
        const PointF end = c.steps.back();
        Release(end.x, end.y);
        EXPECT_EQ(CompareWithWholeRepaint().pixels, 0) << "after the release";
        history->Undo();
        EXPECT_EQ(CompareWithWholeRepaint().pixels, 0) << "after the undo";
    }
}

// A paint finds the selection's grab handles once for all the parts it repaints; the next paint must find them
// again where the elements are then.
TEST_F(EditAreaRepaintTest, GrabHandlesFollowTheSelectedElementWhereverItMoves)
{
    const auto handleNear = [&](PointF p) { return HandleOutlineNear(p); };
    selection->SetElements({filled});
    Settle();
    ASSERT_TRUE(handleNear({120, 40}));
    filled->SetLocation(true, 300, 205);
    Settle();
    EXPECT_TRUE(handleNear({300, 205})) << "at the new place";
    EXPECT_FALSE(handleNear({120, 40})) << "gone from the old place";
}

// The canvas keeps which elements are selected from one paint to the next: after each change of the selection it
// shows what a canvas opened on that selection shows (a selected Bezier's tangent legs, its handles).
TEST_F(EditAreaRepaintTest, ElementsDrawAsSelectedExactlyWhileSelected)
{
    const std::vector<std::vector<Drawing::Element*>> selections = {{bezier}, {filled, bezier}, {filled}, {}};
    for (const std::vector<Drawing::Element*>& selected : selections) {
        SCOPED_TRACE(std::to_string(selected.size()) + " selected");
        selection->SetElements(selected);
        Settle();
        const QImage shown = Area().GetBackBuffer().copy();
        const AreaHolder opened(new EditArea(Graphics(), nullptr, QRect(0, 0, 800, 600), host, nullptr, project.Get(),
                                             grid.Get(), history.Get(), selection.Get(), nullptr, &ribbon, nullptr,
                                             nullptr));
        opened.area->grab();
        EXPECT_EQ(opened.area->GetBackBuffer(), shown);
    }
}

// An element with more grab handles than most shows every one of them.
TEST_F(EditAreaRepaintTest, EveryPointOfALongPolylineShowsAHandle)
{
    selection->SetElements({manyPoints});
    Settle();
    for (uint32_t i = 0; i < manyPoints->GetPointCount(); ++i) {
        const Point* p = manyPoints->GetPoint(i);
        EXPECT_TRUE(HandleOutlineNear({p->GetX(), p->GetY()})) << "point " << i;
    }
}

// A drawing large enough that a repaint of part of the canvas finds its elements through the index of their
// areas. Whatever changed before, a small repaint must show what a repaint of the whole window shows: an
// element the index no longer places right would be left out of its own area, or painted in the wrong order.
class EditAreaIndexedRepaintTest : public TestSupport::EditAreaPointerFixture {
protected:
    void SetUp() override
    {
        Open(DrawingOf(800, 600), 800, 600);
        // A carpet of tiles under and over the elements the cases change.
        for (int i = 0; i < 300; ++i) {
            const float x = float(i % 20) * 40 + 2, y = float(i / 20) * 40 + 2;
            Drawing::Rectangle* tile = Add<Drawing::Rectangle>(RootContainer(), Drawing::Rect{x, y, 30, 30}).Get();
            tile->SetFillColor(Drawing::Element::GetPredefinedColorId(i % 2 == 0 ? u"Red" : u"PanelFace"));
        }
        mover = Add<Drawing::Rectangle>(RootContainer(), {100, 100, 50, 30}).Get();
        mover->SetFillColor(Drawing::Element::GetPredefinedColorId(u"Foreground"));
        mover->SetBorderWidth(3);
        auto stroke = Drawing::MakeRefCounted<Drawing::Line>();
        stroke->SetEndPoints(300, 300, 360, 300);
        stroke->SetWidth(4);
        stroke->SetColor(Drawing::Element::GetPredefinedColorId(u"Foreground"));
        RootContainer()->AppendChild(stroke.Get());
        line = stroke.Get();
        Settle();
        // The first repaint of part of the window measures every element's area.
        RepaintAround({500, 500, 20, 20});
        EXPECT_TRUE(Area().LastPaintUsedAreaIndex());
    }


    Drawing::Rectangle* mover = nullptr;
    Drawing::Line* line = nullptr;
};

struct IndexedChange {
    const char* name;
    std::function<void(EditAreaIndexedRepaintTest&, Drawing::Rectangle* mover, Drawing::Line* line)> change;
    Drawing::Rect repainted;
};

TEST_F(EditAreaIndexedRepaintTest, ASmallRepaintAfterAChangeShowsWhatAWholeRepaintShows)
{
    const IndexedChange cases[] = {
        {"moved", [](auto&, Drawing::Rectangle* r, Drawing::Line*) { r->SetLocation(205, 215); }, {200, 210, 60, 40}},
        {"grown", [](auto&, Drawing::Rectangle* r, Drawing::Line*) { r->SetSize(true, 140, r->GetHeight()); }, {180, 100, 30, 30}},
        {"line end moved", [](auto&, Drawing::Rectangle*, Drawing::Line* l) { l->SetEndPoints(300, 300, 420, 300); },
         {390, 290, 40, 20}},
        {"hidden", [](auto&, Drawing::Rectangle* r, Drawing::Line*) { r->SetVisible(false); }, {110, 105, 20, 20}},
        {"shown again", [](auto&, Drawing::Rectangle* r, Drawing::Line*) { r->SetVisible(true); }, {110, 105, 20, 20}},
        {"border widened", [](auto&, Drawing::Rectangle* r, Drawing::Line*) { r->SetBorderWidth(12); }, {140, 90, 20, 20}},
    };
    for (const IndexedChange& c : cases) {
        SCOPED_TRACE(c.name);
        c.change(*this, mover, line);
        Settle();
        RepaintAround(c.repainted);
        EXPECT_TRUE(Area().LastPaintUsedAreaIndex());
        // The part is painted anew over the background: an element the index missed is gone from it.
        EXPECT_EQ(DifferenceFromWholeRepaint(), 0);
    }
}

// Smoothed edges: a few small parts repainted across a wide stroke show the pixels a repaint of the whole window
// shows, at the zoom of the drawing and at one that scales the pens, also where a part cuts the stroke. (Qt drew a
// wide line of two points with a rasterizer whose smoothing followed the clip.) Every shape lies in the window
// at both zooms.
TEST_F(EditAreaIndexedRepaintTest, SmallPartsRepaintedAcrossAWideShapeShowWhatAWholeRepaintShows)
{
    const Drawing::ColorId dark = Drawing::Element::GetPredefinedColorId(u"Foreground");
    const auto addLine = [&](Drawing::PointF from, Drawing::PointF to, float width) {
        auto made = Drawing::MakeRefCounted<Drawing::Line>();
        made->SetEndPoints(from.x, from.y, to.x, to.y);
        made->SetWidth(width);
        made->SetColor(dark);
        RootContainer()->AppendChild(made.Get());
        return made.Get();
    };
    struct Shape {
        const char* name;
        std::function<Drawing::Rect()> make; // adds the shape; the part of the drawing it covers
    };
    const Shape shapes[] = {
        {"a diagonal line four wide",
         [&] {
             line->SetEndPoints(300, 300, 380, 350);
             return Drawing::Rect{300, 300, 80, 50};
         }},
        {"a level line four wide", [&] { return Drawing::Rect{300, 298, 60, 4}; }},
        {"a diagonal line one wide, wider than a pixel when zoomed in",
         [&] {
             addLine({420, 80}, {500, 137}, 1);
             return Drawing::Rect{420, 80, 80, 57};
         }},
        {"a dashed diagonal line",
         [&] {
             addLine({520, 300}, {600, 371}, 3)->SetLineStyle(Drawing::LineStyle::Dashed);
             return Drawing::Rect{520, 300, 80, 71};
         }},
        {"a diagonal line with an arrow and a filled arrow",
         [&] {
             Drawing::Line* arrow = addLine({40, 330}, {130, 390}, 4);
             arrow->SetP0CapStyle(Drawing::CapStyle::Arrow);
             arrow->SetP0CapSize(12);
             arrow->SetP1CapStyle(Drawing::CapStyle::FilledArrow);
             arrow->SetP1CapSize(14);
             return Drawing::Rect{30, 320, 110, 80};
         }},
        {"a level line with round ends",
         [&] {
             Drawing::Line* round = addLine({140, 60}, {220, 60}, 5);
             round->SetP0CapStyle(Drawing::CapStyle::Round);
             round->SetP0CapSize(9);
             round->SetP1CapStyle(Drawing::CapStyle::Round);
             round->SetP1CapSize(9);
             return Drawing::Rect{132, 52, 96, 16};
         }},
        {"a wide polyline",
         [&] {
             auto made = Drawing::MakeRefCounted<Drawing::PolyLine>();
             for (const Drawing::PointF p : {Drawing::PointF{180, 220}, Drawing::PointF{260, 270},
                                             Drawing::PointF{200, 320}})
                 made->AddPoint(p.x, p.y);
             made->SetWidth(5);
             made->SetLineColor(dark);
             RootContainer()->AppendChild(made.Get());
             return Drawing::Rect{180, 220, 80, 100};
         }},
        {"a rectangle with a wide border in a turned panel",
         [&] {
             Panel* turned = Add<Panel>(RootContainer(), Drawing::Rect{450, 180, 90, 50}).Get();
             turned->SetRotation(30);
             Drawing::Rectangle* framed =
                 Add<Drawing::Rectangle>(turned->AsContainer(), Drawing::Rect{5, 5, 70, 35}).Get();
             framed->SetBorderWidth(4);
             framed->SetFillColor(Drawing::Element::GetPredefinedColorId(u"Red"));
             return Drawing::Rect{440, 160, 110, 100};
         }},
    };
    for (const float zoom : {1.0f, 1.3f}) {
        Area().SetZoomAndOrigin(false, zoom, 0, 0);
        Settle();
        for (const Shape& shape : shapes) {
            SCOPED_TRACE(std::string(shape.name) + " at zoom " + std::to_string(zoom));
            const Drawing::Rect covered = shape.make();
            Area().InvalidateRect(nullptr);
            Settle();
            // Parts along the shape's diagonal, each cutting through whatever lies there.
            for (int i = 1; i < 6; ++i) {
                const float x = covered.x + covered.width * float(i) / 6, y = covered.y + covered.height * float(i) / 6;
                RepaintAround({x - 4.5f, y - 4.5f, 9, 9});
                EXPECT_TRUE(Area().LastPaintUsedAreaIndex());
            }
            EXPECT_EQ(DifferenceFromWholeRepaint(), 0);
        }
    }
}

TEST_F(EditAreaIndexedRepaintTest, ARepaintOfPartVisitsOnlyTheElementsNearIt)
{
    RepaintAround({102, 102, 4, 4});
    ASSERT_TRUE(Area().LastPaintUsedAreaIndex());
    const std::vector<uint32_t>& visited = Area().GetLastPaintedChildren();
    EXPECT_LT(visited.size(), 10u);
    // The mover lies there, above the tile under it: both, in the drawing's order.
    const uint32_t moverAt = 300;
    EXPECT_NE(std::find(visited.begin(), visited.end(), moverAt), visited.end());
    EXPECT_TRUE(std::is_sorted(visited.begin(), visited.end()));
}

// While playing, a curve is found in a repaint of part where the curve itself is, not all over its control
// points' box: a repaint beside a control point far from the curve leaves it out, one across the curve draws it.
// (The design view's index holds every element's handles, a curve's control points among them, which its tangent
// legs reach when selected.) After the curve moves, in either view, a repaint of part shows what a repaint of
// the whole window shows.
TEST_F(EditAreaIndexedRepaintTest, ARepaintOfPartFindsACurveWhereTheCurveIsNotItsControlPoints)
{
    auto curve = Drawing::MakeRefCounted<Drawing::Bezier>();
    // Its control points reach to y 150 and 450; the curve itself from about 257 to 343.
    for (const Drawing::PointF p : {Drawing::PointF{400, 300}, Drawing::PointF{430, 150}, Drawing::PointF{470, 450},
                                    Drawing::PointF{500, 300}})
        curve->InsertPoint(curve->GetPointCount(), p.x, p.y);
    curve->SetWidth(3);
    curve->SetLineColor(Drawing::Element::GetPredefinedColorId(u"Foreground"));
    RootContainer()->AppendChild(curve.Get());
    const uint32_t curveAt = RootContainer()->GetChildCount() - 1;
    Settle();
    const auto visits = [&](const Drawing::Rect& part) {
        RepaintAround(part);
        EXPECT_TRUE(Area().LastPaintUsedAreaIndex());
        const std::vector<uint32_t>& visited = Area().GetLastPaintedChildren();
        return std::find(visited.begin(), visited.end(), curveAt) != visited.end();
    };
    for (const bool playing : {false, true}) {
        SCOPED_TRACE(playing ? "playing" : "design view");
        if (playing) {
            project->StartPlaying(nullptr);
            EXPECT_FALSE(visits({425, 160, 4, 4})) << "beside the upper control point";
            EXPECT_FALSE(visits({470, 430, 4, 4})) << "beside the lower control point";
        }
        EXPECT_TRUE(visits({448, 298, 4, 4})) << "across the curve";
        for (const float step : {0.37f, 23.6f}) {
            const Drawing::PointF at = curve->GetLocation();
            curve->SetLocation(at.x + step, at.y - step / 2);
            Settle();
            RepaintAround({700, 500, 4, 4});
            EXPECT_EQ(DifferenceFromWholeRepaint(), 0);
        }
    }
}

TEST_F(EditAreaIndexedRepaintTest, OverlappingElementsKeepTheirOrderInARepaintOfPart)
{
    // A tile put over the mover, then the mover brought above it again.
    Drawing::Rectangle* cover = Add<Drawing::Rectangle>(RootContainer(), {110, 95, 30, 40}).Get();
    cover->SetFillColor(Drawing::Element::GetPredefinedColorId(u"Red"));
    Settle();
    RepaintAround({112, 100, 20, 20});
    EXPECT_EQ(DifferenceFromWholeRepaint(), 0);
    const Drawing::RefCountedPtr<Drawing::Element> keep(mover, Drawing::addRef);
    RootContainer()->RemoveChildElement(mover);
    RootContainer()->AppendChild(mover);
    Settle();
    RepaintAround({112, 100, 20, 20});
    EXPECT_EQ(DifferenceFromWholeRepaint(), 0);
}

TEST_F(EditAreaIndexedRepaintTest, AddedAndRemovedElementsRepaintRightInARepaintOfPart)
{
    Drawing::Rectangle* added = Add<Drawing::Rectangle>(RootContainer(), {600, 420, 60, 40}).Get();
    added->SetFillColor(Drawing::Element::GetPredefinedColorId(u"Foreground"));
    Settle();
    RepaintAround({610, 430, 20, 20});
    EXPECT_EQ(DifferenceFromWholeRepaint(), 0);
    RootContainer()->RemoveChildElement(added);
    Settle();
    RepaintAround({610, 430, 20, 20});
    EXPECT_EQ(DifferenceFromWholeRepaint(), 0);
}


// Every edit of the tree, its undo and its redo keep the index of the children's areas: only the children the
// step changed are measured again (measuring all of them stalled 240 000 elements some 200 ms after each
// Delete), and a small repaint there still shows what a repaint of the whole window shows, in the design view
// and while playing.
TEST_F(EditAreaIndexedRepaintTest, AnEditOfTheTreeMeasuresOnlyTheChildrenItChanges)
{
    Panel* group = Add<Panel>(RootContainer(), {560, 420, 120, 90}).Get();
    Settle();
    RepaintAround({500, 500, 20, 20});
    const auto tile = [this](uint32_t i) { return Child(i); };
    const auto at = [](Element* e) { return static_cast<RectangularElement*>(e)->GetBounds(); };
    struct Edit {
        const char* name;
        // The action, the part of the drawing it changes, and how many of the root's children it changes.
        std::function<std::unique_ptr<UndoRedoAction>()> make;
        std::function<Drawing::Rect()> part;
        uint32_t changed;
    };
    Element* picked = nullptr;
    Drawing::Rect was{};
    const auto pick = [&](Element* e) {
        picked = e;
        was = at(e);
        return std::vector<Element*>{e};
    };
    const Edit edits[] = {
        {"Delete", [&] { return std::make_unique<UndoRedoDeleteElements>(pick(tile(37))); }, [&] { return was; }, 1},
        {"Delete of several",
         [&] {
             pick(tile(120));
             return std::make_unique<UndoRedoDeleteElements>(std::vector<Element*>{tile(5), tile(120), tile(250)});
         },
         [&] { return was; }, 3},
        {"Cut",
         [&] { return std::make_unique<UndoRedoCutElements>([](const std::vector<Element*>&) {}, pick(tile(61))); },
         [&] { return was; }, 1},
        {"Paste",
         [&] {
             auto pasted = Drawing::MakeRefCounted<Drawing::Rectangle>();
             pasted->SetLocation(205, 165);
             pasted->SetSize(true, 50, 40);
             pasted->SetFillColor(Drawing::Element::GetPredefinedColorId(u"Foreground"));
             picked = pasted.Get();
             was = {205, 165, 50, 40};
             return std::make_unique<UndoRedoPlaceElements>(u"Paste", RootContainer(),
                                                            std::vector<Drawing::RefCountedPtr<Element>>{pasted});
         },
         [&] { return was; }, 1},
        {"Bring to front", [&] { return std::make_unique<UndoRedoBringToFront>(pick(tile(22))); },
         [&] { return Drawing::Rect{was.x - 12, was.y - 12, was.width + 24, was.height + 24}; }, 0},
        {"Send to back", [&] { return std::make_unique<UndoRedoSendToBack>(pick(mover)); }, [&] { return was; }, 0},
        {"Drop into a panel",
         [&] {
             pick(tile(293));
             MoveRecord record{picked, {0, 0}, 293, {{was.x, was.y}, {}}, {{10, 10}, {}}};
             return std::make_unique<UndoRedoMoveElements>(std::vector<MoveRecord>{record}, RootContainer(),
                                                           group->AsContainer());
         },
         [&] { return Drawing::Rect{was.x, was.y, 140, 120}; }, 2},
        {"Move by keys",
         [&] {
             return std::make_unique<KeyMoveAction>(Drawing::StringBuffer(u"Moved"), pick(tile(150)), VK_RIGHT, 17.0f,
                                                    0.0f);
         },
         [&] { return Drawing::Rect{was.x, was.y, was.width + 17, was.height}; }, 1},
    };
    for (const bool playing : {false, true}) {
        if (playing) {
            project->StartPlaying(nullptr);
            RepaintAround({500, 500, 20, 20});
        }
        for (const Edit& edit : edits) {
            history->DoAndRecord(edit.make());
            for (const char* step : {"done", "undone", "redone", "undone again"}) {
                SCOPED_TRACE(std::string(edit.name) + ", " + step + (playing ? ", playing" : ""));
                if (std::string(step) == "undone" || std::string(step) == "undone again")
                    history->Undo();
                else if (std::string(step) == "redone")
                    history->Redo();
                const uint64_t measured = Area().GetAreasMeasured();
                Settle();
                RepaintAround(edit.part());
                EXPECT_TRUE(Area().LastPaintUsedAreaIndex());
                EXPECT_LE(Area().GetAreasMeasured() - measured, uint64_t(edit.changed) + 1);
                EXPECT_EQ(DifferenceFromWholeRepaint(), 0);
            }
        }
    }
}

// Strokes of a device pixel or less smooth pixels up to a pixel past their geometry, and a width given in device
// pixels (negative) keeps its pixels however far the drawing is zoomed out, where it outgrows any margin in
// drawing units. A line, a polyline and every other bordered kind (rectangle, rounded rectangle, ellipse, arc,
// closed polyline, Bézier) of each such width, moved at zooms from far out to far in, at pixel
// ratios 1 and 2, in the design view and while playing: every repaint of part shows what a repaint of the whole
// window shows, both where they repaint themselves and in small parts repainted beside them.
class EditAreaThinStrokeRepaintTest : public TestSupport::EditAreaPointerFixture {
protected:
    static void Settle()
    {
        for (int i = 0; i < 3; ++i)
            QApplication::processEvents();
    }

    // 300 tiles, enough for the index, under the strokes.
    static std::string Tiles()
    {
        std::string children;
        char line[160];
        for (int i = 0; i < 300; ++i) {
            std::snprintf(line, sizeof line,
                          "\t\t<Rectangle X=\"%d\" Y=\"%d\" Width=\"30\" Height=\"30\" FillColor=\"%s\"/>\r\n",
                          i % 20 * 40 + 2, i / 20 * 40 + 2, i % 2 == 0 ? "Red" : "PanelFace");
            children += line;
        }
        return children;
    }

    int DifferenceFromWholeRepaint() { return ::DifferenceFromWholeRepaint(Area()); }

    // The pixels that differ from a repaint of the whole window by more than one in a channel: a gradient's
    // rounding may differ so where a part of it is painted alone.
    int DifferenceBeyondRoundingFromWholeRepaint()
    {
        Settle();
        const QImage partial = Area().GetBackBuffer().copy();
        Area().InvalidateRect(nullptr);
        Settle();
        return TestSupport::CountPixelsDifferingBeyond(Area().GetBackBuffer(), partial, 1);
    }
};

TEST_F(EditAreaThinStrokeRepaintTest, AThinOrFixedWidthStrokeRepaintedInPartShowsWhatAWholeRepaintShows)
{
    const Drawing::ColorId dark = Drawing::Element::GetPredefinedColorId(u"Foreground");
    for (const qreal ratio : {1.0, 2.0}) {
        pixelRatio = ratio;
        Open(DrawingOf(800, 600, Tiles()), 400, 300);
        for (const bool playing : {false, true}) {
            if (playing)
                project->StartPlaying(nullptr);
            for (const float zoom : {0.05f, 0.2f, 0.45f, 1.0f, 2.3f}) {
                // The strokes' corner shows near the window's upper left at every zoom.
                Area().SetZoomAndOrigin(false, zoom, -100.3f * zoom + 40, -90.6f * zoom + 30);
                Settle();
                for (const float width : {0.0f, 0.5f, 1.0f, -1.0f, -3.0f, -8.0f}) {
                    SCOPED_TRACE(testing::Message() << "width " << width << " at zoom " << zoom << ", ratio "
                                                    << ratio << (playing ? ", playing" : ""));
                    auto line = Drawing::MakeRefCounted<Drawing::Line>();
                    line->SetEndPoints(100.3f, 90.6f, 131.7f, 111.2f);
                    line->SetWidth(width);
                    line->SetColor(dark);
                    RootContainer()->AppendChild(line.Get());
                    auto polyline = Drawing::MakeRefCounted<Drawing::PolyLine>();
                    for (const Drawing::PointF p : {Drawing::PointF{104.2f, 120.1f}, Drawing::PointF{118.9f, 96.4f},
                                                    Drawing::PointF{127.5f, 119.3f}})
                        polyline->AddPoint(p.x, p.y);
                    polyline->SetWidth(width);
                    polyline->SetLineColor(dark);
                    RootContainer()->AppendChild(polyline.Get());
                    // The other bordered kinds, filled, their borders of the same width.
                    std::vector<Drawing::RefCountedPtr<Drawing::Element>> shapes;
                    for (const bool rounded : {false, true}) {
                        auto rectangle = Drawing::MakeRefCounted<Drawing::Rectangle>();
                        rectangle->SetLocation(101.3f, 122.7f);
                        rectangle->SetSize(true, 21.4f, 9.3f);
                        rectangle->SetCornerRoundRadius(rounded ? 3.1f : 0.0f);
                        rectangle->SetBorderWidth(width);
                        rectangle->SetBorderColor(dark);
                        rectangle->SetFillColor(dark);
                        shapes.push_back(rectangle);
                    }
                    for (const float arc : {360.0f, 130.0f}) {
                        auto ellipse = Drawing::MakeRefCounted<Drawing::Ellipse>();
                        ellipse->SetCenterVector({128.6f, 130.2f});
                        ellipse->SetRadius({5.3f, 4.1f});
                        ellipse->SetArcLength(arc);
                        ellipse->SetBorderWidth(width);
                        ellipse->SetBorderColor(dark);
                        ellipse->SetFillColor(dark);
                        shapes.push_back(ellipse);
                    }
                    auto polygon = Drawing::MakeRefCounted<Drawing::PolyLine>();
                    for (const Drawing::PointF p : {Drawing::PointF{137.2f, 92.3f}, Drawing::PointF{149.1f, 99.8f},
                                                    Drawing::PointF{139.4f, 108.6f}})
                        polygon->AddPoint(p.x, p.y);
                    polygon->SetClosedOutline(true);
                    polygon->SetWidth(width);
                    polygon->SetLineColor(dark);
                    polygon->SetFillColor(dark);
                    shapes.push_back(polygon);
                    auto bezier = Drawing::MakeRefCounted<Drawing::Bezier>();
                    for (const Drawing::PointF p : {Drawing::PointF{138.3f, 113.6f}, Drawing::PointF{146.2f, 111.1f},
                                                    Drawing::PointF{141.7f, 124.9f}, Drawing::PointF{149.4f, 128.2f}})
                        bezier->InsertPoint(bezier->GetPointCount(), p.x, p.y);
                    bezier->SetWidth(width);
                    bezier->SetLineColor(dark);
                    bezier->SetFillColor(dark);
                    shapes.push_back(bezier);
                    for (const auto& shape : shapes)
                        RootContainer()->AppendChild(shape.Get());
                    Area().InvalidateRect(nullptr);
                    Settle();
                    // A small part repainted, which finds the strokes through the index.
                    const Drawing::Rect corner{700, 500, 4, 4};
                    Area().InvalidateDrawingRect(&corner);
                    Settle();
                    // Moved by a fraction of a pixel and by many, each repainting only its old and new place.
                    for (const float step : {0.37f / zoom, 6.3f / zoom}) {
                        SCOPED_TRACE(testing::Message() << "moved by " << step);
                        Area().SetElementAreaRepaints(true);
                        line->SetEndPoints(line->GetX0() + step, line->GetY0() + step / 3, line->GetX1() + step,
                                           line->GetY1() + step / 3);
                        polyline->SetLocation(polyline->GetLocation().x + step, polyline->GetLocation().y);
                        for (const auto& shape : shapes)
                            shape->SetLocation(shape->GetLocation().x + step, shape->GetLocation().y + step / 3);
                        Area().SetElementAreaRepaints(false);
                        Settle();
                        EXPECT_TRUE(Area().LastPaintUsedAreaIndex());
                        EXPECT_EQ(DifferenceFromWholeRepaint(), 0);
                    }
                    // Thin parts repainted beside and across the strokes, each one a DIP across.
                    const Drawing::PointF at = Area().DrawingToScreen(line->GetX0(), line->GetY0());
                    for (int i = -12; i < 40; i += 3) {
                        const Drawing::RectF strip{at.x + float(i), at.y - 20, at.x + float(i) + 1, at.y + 60};
                        Area().InvalidateRect(&strip);
                        Settle();
                    }
                    EXPECT_EQ(DifferenceFromWholeRepaint(), 0);
                    RootContainer()->RemoveChildElement(line.Get());
                    RootContainer()->RemoveChildElement(polyline.Get());
                    for (const auto& shape : shapes)
                        RootContainer()->RemoveChildElement(shape.Get());
                    Settle();
                }
            }
            if (playing)
                project->StopPlaying();
        }
        area.reset();
        project = MakeEditorProject(&host, history.Get());
    }
}

// A border whose width is not positive (none, or a width in device pixels, which borders do not take) draws no
// border while playing, and the design view outlines it a unit wide, as it outlines borders and lines in
// transparent colours and greys transparent texts. Every bordered kind, filled, unfilled and in transparent
// colours, with such borders and a thin positive one, moved, resized and given another border width, in the
// design view and while playing, at zooms out and in and pixel ratios 1 and 2: every repaint of part of the
// window shows what a repaint of the whole window shows.
TEST_F(EditAreaThinStrokeRepaintTest, EveryBorderedKindOfAnyBorderWidthRepaintedInPartShowsWhatAWholeRepaintShows)
{
    // Filled, unfilled, and in transparent colours: the colours of the border or line, the fill and the text.
    struct Look {
        const char* line;
        const char* fill;
        const char* text;
    };
    const Look looks[] = {{"Foreground", "Red", "Foreground"},
                          {"Foreground", "Transparent", "Foreground"},
                          {"Transparent", "Transparent", "Transparent"}};
    const auto number = [](double value) {
        char text[32];
        std::snprintf(text, sizeof text, "%g", value);
        return std::string(text);
    };
    const auto at = [&](const char* name, double value) {
        return std::string(" ") + name + "=\"" + number(value) + "\"";
    };
    const auto is = [](const char* name, const std::string& value) {
        return std::string(" ") + name + "=\"" + value + "\"";
    };

    // Each kind's element in a cell at (x, y), 30 × 20 with room around it, of the width and look.
    struct Kind {
        const char* name;
        std::function<std::string(float x, float y, const std::string& width, const Look& look)> xml;
    };
    const auto box = [&](const char* type, const std::string& more) {
        return [=](float x, float y, const std::string& width, const Look& look) {
            return std::string("<") + type + at("X", x) + at("Y", y) + at("Width", 28.4) + at("Height", 19.3) +
                   is("BorderWidth", width) + is("BorderColor", look.line) + is("FillColor", look.fill) + more +
                   "/>";
        };
    };
    const auto ellipse = [&](double arcLength) {
        return [=](float x, float y, const std::string& width, const Look& look) {
            return "<Ellipse" + at("CenterX", x + 14.2) + at("CenterY", y + 9.6) + at("RadiusX", 13.1) +
                   at("RadiusY", 8.7) + at("ArcLength", arcLength) + is("BorderWidth", width) +
                   is("BorderColor", look.line) + is("FillColor", look.fill) + "/>";
        };
    };
    // A polyline or a Bezier through points offset from the cell's corner.
    const auto pointed = [&](const char* type, const std::string& more, std::vector<Drawing::PointF> offsets) {
        return [=](float x, float y, const std::string& width, const Look& look) {
            std::string text = std::string("<") + type + more + is("Width", width) + is("LineColor", look.line) +
                               is("FillColor", look.fill) + "><Points>";
            for (const Drawing::PointF p : offsets)
                text += "<Point Coord=\"" + number(x + p.x) + ";" + number(y + p.y) + "\"/>";
            return text + "</Points></" + type + ">";
        };
    };
    const Kind kinds[] = {
        {"rectangle", box("Rectangle", "")},
        {"rounded rectangle, border centred", box("Rectangle", " CornerRoundRadius=\"4.2\" LinePosition=\"Centered\"")},
        {"rectangle, border outside", box("Rectangle", " LinePosition=\"Outside\"")},
        {"ellipse", ellipse(360)},
        {"arc", ellipse(130)},
        {"line",
         [&](float x, float y, const std::string& width, const Look& look) {
             return "<Line" + at("X0", x + 1.3) + at("Y0", y + 2.1) + at("X1", x + 27.6) + at("Y1", y + 17.4) +
                    is("Width", width) + is("Color", look.line) + "/>";
         }},
        {"polyline", pointed("Polyline", "", {{1.2f, 18.1f}, {9.7f, 1.4f}, {18.3f, 16.2f}, {27.1f, 2.3f}})},
        {"closed polyline",
         pointed("Polyline", " ClosedOutline=\"True\"", {{1.2f, 18.1f}, {14.7f, 1.4f}, {27.3f, 16.2f}})},
        {"Bezier", pointed("Bezier", "", {{1.3f, 17.6f}, {8.2f, 1.1f}, {20.7f, 19.9f}, {27.4f, 2.2f}})},
        {"panel with a child",
         [&](float x, float y, const std::string& width, const Look& look) {
             return "<Panel" + at("X", x) + at("Y", y) + at("Width", 28.4) + at("Height", 19.3) +
                    is("BorderWidth", width) + is("BorderColor", look.line) + is("FillColor", look.fill) +
                    "><Children><Rectangle X=\"6.2\" Y=\"5.1\" Width=\"9.3\" Height=\"7.4\"" +
                    is("BorderWidth", width) + is("BorderColor", look.line) + is("FillColor", look.fill) +
                    "/></Children></Panel>";
         }},
        {"button", box("Button", " Text=\"Go\"")},
        {"check box", box("CheckBox", " Checked=\"True\"")},
        {"text box, border outside", box("TextBox", " Text=\"Tank\" LinePosition=\"Outside\"")},
        {"fill bar", box("FillBar", " RangeBegin=\"0\" RangeEnd=\"100\" Value=\"40\"")},
        {"fill bar without limit marks",
         box("FillBar", " RangeBegin=\"0\" RangeEnd=\"100\" Value=\"40\" LimitMarkerType=\"None\"")},
        {"map", box("Map", "")},
        {"alarm list", box("AlarmList", "")},
        {"slider with round caps",
         [&](float x, float y, const std::string& width, const Look& look) {
             return "<Slider" + at("X", x + 2.2) + at("Y", y + 8.7) + at("Width", 24.1) + at("Height", 0.8) +
                    is("LineWidth", width) + " RoundCap=\"True\"" + is("ActiveTrackColor", look.line) +
                    is("InactiveTrackColor", look.line) + is("ThumbColor", look.fill) + "/>";
         }},
    };
    // The text colour where a kind has one: the text box's and the button's texts grey where transparent.
    const auto withText = [](std::string xml, const Look& look) {
        const size_t text = xml.find(" Text=\"");
        if (text != std::string::npos)
            xml.insert(text, std::string(" TextColor=\"") + look.text + "\"");
        return xml;
    };
    constexpr size_t columns = 9;
    // Cells 45 × 35 apart: a step's old and new places of one element stay clear of the others' at every zoom.
    const auto cell = [](size_t i) {
        return Drawing::PointF{100.3f + float(i % columns) * 45, 90.6f + float(i / columns) * 35};
    };
    for (const qreal ratio : {1.0, 2.0}) {
        pixelRatio = ratio;
        for (const float width : {0.0f, -1.0f, -3.0f, 1.5f}) {
            std::string children = Tiles();
            size_t count = 0;
            for (const Kind& kind : kinds)
                for (const Look& look : looks) {
                    const Drawing::PointF p = cell(count++);
                    children += "\t\t" + withText(kind.xml(p.x, p.y, number(width), look), look) + "\r\n";
                }
            Open(DrawingOf(800, 600, children), 960, 640);
            ASSERT_EQ(RootContainer()->GetChildCount(), 300 + count);
            for (const bool playing : {false, true}) {
                if (playing)
                    project->StartPlaying(nullptr);
                for (const float zoom : {0.3f, 1.0f, 1.7f}) {
                    Area().SetZoomAndOrigin(false, zoom, -100.3f * zoom + 40, -90.6f * zoom + 30);
                    Area().InvalidateRect(nullptr);
                    Settle();
                    // A small part repainted, which finds the elements through the index.
                    const Drawing::Rect corner{700, 500, 4, 4};
                    Area().InvalidateDrawingRect(&corner);
                    Settle();
                    const auto everyOne = [&](const std::function<void(Drawing::Element*, const char*)>& change) {
                        Area().SetElementAreaRepaints(true);
                        for (size_t i = 0; i < count; ++i)
                            change(Child(uint32_t(300 + i)), kinds[i / std::size(looks)].name);
                        Area().SetElementAreaRepaints(false);
                        Settle();
                    };
                    const auto setWidth = [&](float to) {
                        everyOne([&](Drawing::Element* element, const char* name) {
                            Drawing::PropertyDescriptor* pd = element->GetLineWidthPD();
                            for (const char16_t* widthName : {u"BorderWidth", u"LineWidth"})
                                if (pd == nullptr)
                                    pd = element->GetType().FindDescriptor(element, widthName);
                            ASSERT_NE(pd, nullptr) << name;
                            EXPECT_TRUE(pd->AsValuePD()->SetValueFromText(
                                element, Drawing::StringBuffer::FromUtf8(number(to)).View()))
                                << name;
                        });
                    };
                    const struct {
                        const char* name;
                        std::function<void()> apply;
                    } steps[] = {
                        {"moved by a fraction of a pixel",
                         [&] {
                             everyOne([&](Drawing::Element* e, const char*) {
                                 const Drawing::PointF p = e->GetLocation();
                                 e->SetLocation(p.x + 0.37f / zoom, p.y + 0.12f / zoom);
                             });
                         }},
                        {"moved by many pixels",
                         [&] {
                             everyOne([&](Drawing::Element* e, const char*) {
                                 const Drawing::PointF p = e->GetLocation();
                                 e->SetLocation(p.x + 4.3f / zoom, p.y + 1.7f / zoom);
                             });
                         }},
                        {"resized by its last grab handle",
                         [&] {
                             everyOne([&](Drawing::Element* e, const char*) {
                                 uint32_t handle = e->GetGrabHandleCount() - 1;
                                 while (handle > 0 && !e->IsGrabHandleEnabled(handle))
                                     --handle;
                                 const Drawing::PointF p = e->GetGrabHandlePosition(handle);
                                 e->MoveGrabHandle(handle, p.x - 3.1f / zoom, p.y + 2.2f / zoom, 0, 0);
                             });
                         }},
                        {"given another border width", [&] { setWidth(width > 0 ? -2.0f : 2.5f); }},
                        {"given its border width again", [&] { setWidth(width); }},
                    };
                    for (const auto& step : steps) {
                        SCOPED_TRACE(testing::Message() << step.name << ", width " << width << " at zoom " << zoom
                                                        << ", ratio " << ratio << (playing ? ", playing" : ""));
                        step.apply();
                        EXPECT_TRUE(Area().LastPaintUsedAreaIndex());
                        EXPECT_EQ(DifferenceBeyondRoundingFromWholeRepaint(), 0);
                    }
                    // Thin parts repainted across the cells, each one a DIP across.
                    for (int i = 0; i < 900; i += 11) {
                        const Drawing::RectF strip{float(i) + 20, 10, float(i) + 21, 630};
                        Area().InvalidateRect(&strip);
                        Settle();
                    }
                    SCOPED_TRACE(testing::Message() << "strips, width " << width << " at zoom " << zoom << ", ratio "
                                                    << ratio << (playing ? ", playing" : ""));
                    EXPECT_EQ(DifferenceBeyondRoundingFromWholeRepaint(), 0);
                }
                if (playing)
                    project->StopPlaying();
            }
            area.reset();
            project = MakeEditorProject(&host, history.Get());
        }
    }
}

// A drag of a few elements of a large drawing paints them over a picture of the rest, kept while the drag
// lasts. Every step must show what a repaint of the whole window without the picture shows: the elements in
// their order (one dragged below others that it passes under), the grid, the handles; and the picture must
// go whenever what it shows may have changed.
class EditAreaDragPictureTest : public TestSupport::EditAreaPointerFixture {
public:
    using TestSupport::EditAreaPointerFixture::Area;
    using TestSupport::EditAreaPointerFixture::host;
    void SetUp() override
    {
        Open(DrawingOf(800, 600), 800, 600);
        RootContainer()->GetContainerElement().SetGridSpacing(10);
        for (int i = 0; i < 300; ++i) {
            const float x = float(i % 20) * 40 + 2, y = float(i / 20) * 40 + 2;
            Drawing::Rectangle* tile = Add<Drawing::Rectangle>(RootContainer(), Drawing::Rect{x, y, 30, 30}).Get();
            tile->SetFillColor(Drawing::Element::GetPredefinedColorId(i % 2 == 0 ? u"Red" : u"PanelFace"));
            tile->SetBorderWidth(float(i % 3));
        }
        // Low in the order: the tiles after it lie above it wherever it goes.
        low = static_cast<Drawing::Rectangle*>(Child(45));
        auto stroke = Drawing::MakeRefCounted<Drawing::Line>();
        // Level: a slanting line repainted in part differs from a whole repaint in a few smoothed pixels,
        // with or without the picture.
        stroke->SetEndPoints(300, 300, 360, 300);
        stroke->SetWidth(4);
        stroke->SetColor(Drawing::Element::GetPredefinedColorId(u"Foreground"));
        RootContainer()->AppendChild(stroke.Get());
        line = stroke.Get();
        // On top, so that a repaint of the whole window also goes over the picture.
        mover = Add<Drawing::Rectangle>(RootContainer(), {100.5f, 100.25f, 50, 30}).Get();
        mover->SetFillColor(Drawing::Element::GetPredefinedColorId(u"Foreground"));
        mover->SetBorderWidth(3);
        Settle();
    }

    static void Settle()
    {
        for (int i = 0; i < 3; ++i)
            QApplication::processEvents();
    }

    // Selects the elements and presses on the first, at the given point; then steps past the drag distance.
    void StartDrag(const std::vector<Drawing::Element*>& elements, Drawing::PointF at)
    {
        selection->SetElements(elements);
        Settle();
        Press(at.x, at.y);
        MoveTo(at.x + 12, at.y + 7);
        Settle();
    }

    // The pixels that differ from a repaint of the whole window without the pictures, which stay.
    int DifferenceFromWholeRepaintWithoutPicture()
    {
        return ::DifferenceFromWholeRepaintWithoutPicture(Area());
    }

    Drawing::IContainer* Container() { return RootContainer(); }
    Drawing::Rectangle* Tile(uint32_t index) { return static_cast<Drawing::Rectangle*>(Child(index)); }

    Drawing::Rectangle* low = nullptr;
    Drawing::Rectangle* mover = nullptr;
    Drawing::Line* line = nullptr;
};

// With the dragged elements painted in their order at every step, as when their own picture is off.
TEST_F(EditAreaDragPictureTest, EveryStepOverThePictureShowsWhatAWholeRepaintShows)
{
    Area().GetDragPictures().SetPreview(false);
    struct Case {
        const char* label;
        std::function<std::vector<Drawing::Element*>(EditAreaDragPictureTest&)> select;
        Drawing::PointF press;
        std::vector<Drawing::PointF> steps;
        // Whether each step is compared: a part painted wrong at one step stays wrong only until a later step
        // paints it again.
        bool eachStep;
    };
    const Case cases[] = {
        {"the topmost element across the tiles", [](auto& t) { return std::vector<Drawing::Element*>{t.mover}; },
         {120, 110}, {{150, 130}, {193, 167}, {260, 215}, {261, 216}}, false},
        {"a tile low in the order, under the tiles it passes",
         [](auto& t) { return std::vector<Drawing::Element*>{t.low}; },
         {220, 97}, {{238, 115}, {251, 131}, {275, 150}, {300, 180}}, true},
        {"a line and a low tile together, apart", [](auto& t) { return std::vector<Drawing::Element*>{t.line, t.low}; },
         {330, 300}, {{345, 310}, {372, 330}, {390, 370}}, false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.label);
        const size_t undoable = history->GetCurrentIndex();
        StartDrag(c.select(*this), c.press);
        const uint32_t before = Area().GetDragPictures().GetPaintsOverPicture();
        for (const Drawing::PointF step : c.steps) {
            MoveTo(step.x, step.y);
            Settle();
            if (c.eachStep) {
                EXPECT_EQ(DifferenceFromWholeRepaintWithoutPicture(), 0) << step.x << ", " << step.y;
            }
        }
        EXPECT_GE(Area().GetDragPictures().GetPaintsOverPicture() - before, 2u)
            << "the steps were painted over the picture";
        EXPECT_EQ(DifferenceFromWholeRepaintWithoutPicture(), 0);
        const Drawing::PointF last = c.steps.back();
        Release(last.x, last.y);
        Settle();
        EXPECT_FALSE(Area().GetDragPictures().HasPicture()) << "the picture goes with the drag";
        while (history->GetCurrentIndex() > undoable)
            Area().OnKeyDownCommand('Z', Drawing::Windows::ControlKeyFlag);
        Settle();
    }
}

struct PictureChange {
    const char* name;
    std::function<void(EditAreaDragPictureTest&)> change;
};

// While the drag lasts, whatever changes what the picture shows drops it, and the next step shows what a whole
// repaint shows.
TEST_F(EditAreaDragPictureTest, AChangeDuringTheDragDropsThePicture)
{
    Area().GetDragPictures().SetPreview(false);
    const PictureChange cases[] = {
        {"a tile under the dragged element recoloured",
         [](auto& t) { t.Tile(66)->SetFillColor(Drawing::Element::GetPredefinedColorId(u"Green")); }},
        {"a tile moved", [](auto& t) { t.Tile(67)->SetLocation(250, 150); }},
        {"zoomed", [](auto& t) { t.Area().SetZoomAndOrigin(false, 1.25f, -30, -20); }},
        {"scrolled", [](auto& t) { t.Area().SetZoomAndOrigin(false, t.Area().GetZoom(), -60, -35); }},
        {"Shift held, which shows the shapes without fills",
         [](auto& t) { t.Area().OnKeyDownCommand(VK_SHIFT, Drawing::Windows::ShiftKeyFlag); }},
        {"Shift let go", [](auto& t) { t.Area().OnKeyUpCommand(16, 0); }},
        {"the theme changed",
         [](auto& t) {
             // As the editor's application raises it.
             t.host.library.SetSelectedTheme(2);
             Drawing::RaiseEvent<Drawing::SelectedThemeChangedEvent>(
                 static_cast<Drawing::IDrawingApplication*>(&t.host), nullptr, 2u);
         }},
        {"a tile brought above the others",
         [](auto& t) {
             const Drawing::RefCountedPtr<Drawing::Element> keep(t.Tile(70), Drawing::addRef);
             t.Container()->RemoveChildElement(keep.Get());
             t.Container()->AppendChild(keep.Get());
         }},
    };
    StartDrag({mover}, {120, 110});
    float x = 150;
    for (const PictureChange& c : cases) {
        SCOPED_TRACE(c.name);
        MoveTo(x, 130);
        Settle();
        ASSERT_TRUE(Area().GetDragPictures().HasPicture());
        c.change(*this);
        Settle();
        x += 13;
        MoveTo(x, 140);
        Settle();
        EXPECT_EQ(DifferenceFromWholeRepaintWithoutPicture(), 0);
    }
    Release(x, 140);
}

// The children set aside are told apart from the others however they repaint: in the order they were given, as
// each step of a drag repaints them, each several times running, or in any other order; a child not set aside
// that repaints among them still drops the picture.
TEST_F(EditAreaDragPictureTest, ThePictureStaysWhileOnlyTheChildrenSetAsideRepaintInAnyOrder)
{
    struct Case {
        const char* name;
        std::vector<uint32_t> repainted;
        bool kept;
    } const cases[] = {
        {"in their order, twice over", {10, 10, 12, 12, 14, 14, 10, 10, 12, 14}, true},
        {"backwards", {14, 12, 10, 14}, true},
        {"skipping one", {10, 14, 12, 12}, true},
        {"a tile between them, after the one before it", {10, 11}, false},
        {"a tile after the last, in order", {10, 12, 14, 15}, false},
        {"a tile before the first, after the last", {10, 12, 14, 9}, false},
    };
    const std::vector<Drawing::Element*> setAside{Tile(10), Tile(12), Tile(14)};
    float shift = 0;
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        StartDrag(setAside, {417, 17});
        MoveTo(440, 30);
        Settle();
        ASSERT_TRUE(Area().GetDragPictures().HasPicture());
        for (const uint32_t index : c.repainted) {
            shift += 0.5f;
            const Drawing::PointF at = Tile(index)->GetLocation();
            Tile(index)->SetLocation(at.x + shift, at.y);
        }
        EXPECT_EQ(Area().GetDragPictures().HasPicture(), c.kept);
        Area().OnKeyDownCommand(VK_ESCAPE, 0);
        Release(440, 30);
        Settle();
    }
}

TEST_F(EditAreaDragPictureTest, ThePictureGoesWhenTheDragEndsOrTheSelectionChanges)
{
    StartDrag({mover}, {120, 110});
    MoveTo(160, 130);
    Settle();
    EXPECT_TRUE(Area().GetDragPictures().HasPicture());
    Area().OnKeyDownCommand(VK_ESCAPE, 0);
    Settle();
    EXPECT_FALSE(Area().GetDragPictures().HasPicture()) << "Escape";
    EXPECT_EQ(mover->GetLocation().x, 100.5f) << "Escape put it back";

    // A move recorded first, undone during the next drag.
    selection->SetElements({mover});
    Drag({120, 110}, {140, 125});
    Settle();
    ASSERT_NE(mover->GetLocation().x, 100.5f);
    StartDrag({mover}, {140, 125});
    MoveTo(160, 130);
    Settle();
    ASSERT_TRUE(Area().GetDragPictures().HasPicture());
    Area().OnKeyDownCommand('Z', Drawing::Windows::ControlKeyFlag);
    Settle();
    MoveTo(170, 140);
    Settle();
    EXPECT_EQ(DifferenceFromWholeRepaintWithoutPicture(), 0) << "undo during the drag";
    Release(170, 140);
    Settle();
    EXPECT_FALSE(Area().GetDragPictures().HasPicture());
}

// The picture of the rest painted for the first drag is kept for its steps, whatever the canvas followed
// before; the dragged show from their own picture from the second step on.
TEST_F(EditAreaDragPictureTest, ThePicturesPaintedAtTheStartOfTheFirstDragServeItsSteps)
{
    const uint32_t picturesBefore = Area().GetDragPictures().GetPicturesPainted();
    const uint32_t spritesBefore = Area().GetDragPictures().GetPaintsFromSprite();
    StartDrag({mover}, {120, 110});
    for (const float x : {150.0f, 170.0f, 190.0f}) {
        MoveTo(x, 130);
        Settle();
    }
    EXPECT_EQ(Area().GetDragPictures().GetPicturesPainted() - picturesBefore, 1u);
    EXPECT_GE(Area().GetDragPictures().GetPaintsFromSprite() - spritesBefore, 3u);
    Area().OnKeyDownCommand(VK_ESCAPE, 0);
    Settle();
}

// A drag of every element, some of them below the window when it starts: the tiles that come into the window
// show with their grab handles, as a whole repaint shows them (the tiles lie apart, so their order shows
// nowhere).
TEST_F(EditAreaDragPictureTest, ADragOfEverythingShowsTheHandlesOfWhatComesIntoTheWindow)
{
    for (int i = 0; i < 40; ++i) {
        const float x = float(i % 20) * 40 + 2, y = float(600 + (i / 20) * 40 + 2);
        Add<Drawing::Rectangle>(RootContainer(), Drawing::Rect{x, y, 30, 30})
            ->SetFillColor(Drawing::Element::GetPredefinedColorId(u"Green"));
    }
    // The line and the mover overlap tiles: without them the tiles lie apart.
    const Drawing::RefCountedPtr<Drawing::Element> keepLine(line, Drawing::addRef), keepMover(mover, Drawing::addRef);
    Container()->RemoveChildElement(line);
    Container()->RemoveChildElement(mover);
    std::vector<Element*> all;
    for (uint32_t i = 0; i < Container()->GetChildCount(); ++i)
        all.push_back(Child(i));
    const uint32_t spritesBefore = Area().GetDragPictures().GetPaintsFromSprite();
    StartDrag(all, {17, 497});
    for (const float y : {420.0f, 380.0f}) {
        SCOPED_TRACE(y);
        MoveTo(17, y);
        Settle();
        EXPECT_EQ(DifferenceFromWholeRepaintWithoutPicture(), 0);
    }
    EXPECT_GE(Area().GetDragPictures().GetPaintsFromSprite() - spritesBefore, 2u);
    const PointF corner = Child(300)->GetLocation();
    ASSERT_LT(corner.y, 600.0f) << "a tile from below the window came into it";
    Area().OnKeyDownCommand(VK_ESCAPE, 0);
    Settle();
}

// The window pixels of a drawing rectangle, grown by some pixels all round.
QRect WindowBox(EditArea& area, const Drawing::Rect& r, int grow)
{
    const PointF a = area.DrawingToScreen(r.x, r.y), b = area.DrawingToScreen(r.x + r.width, r.y + r.height);
    const PixelPoint p = area.DipsToPixels(a.x, a.y), q = area.DipsToPixels(b.x, b.y);
    return QRect(QPoint(p.x, p.y), QPoint(q.x, q.y)).normalized().adjusted(-grow, -grow, grow, grow);
}

uint32_t PixelAt(EditArea& area, const QImage& image, PointF at)
{
    const PointF dip = area.DrawingToScreen(at.x, at.y);
    const PixelPoint p = area.DipsToPixels(dip.x, dip.y);
    return image.pixel(p.x, p.y);
}

uint32_t FillOf(EditArea& area, Drawing::Rectangle* r)
{
    return qPremultiply(area.GetProject()->GetColorTable()->GetArgb(r->GetFillColor()));
}

// While the drag lasts, the dragged element shows from a picture of its own, above the tiles that lie over it,
// and everything else as a whole repaint shows it; the release shows it under them again, as a whole repaint
// does. At a zoom where a step is no whole number of pixels, it shows at the nearest.
TEST_F(EditAreaDragPictureTest, TheDraggedShowAboveTheRestWhileTheDragLastsAndInTheirOrderAfter)
{
    for (const float zoom : {1.0f, 0.73f}) {
        SCOPED_TRACE(zoom);
        Area().SetZoomAndOrigin(false, zoom, 0, 0);
        Settle();
        const size_t undoable = history->GetCurrentIndex();
        const uint32_t spritesBefore = Area().GetDragPictures().GetPaintsFromSprite();
        // Tile 45 moved onto tiles 66 and 87, which lie above it; the grid snaps its corner onto theirs.
        StartDrag({low}, {217, 97});
        for (int step = 1; step <= 2; ++step) {
            SCOPED_TRACE(step);
            MoveTo(217 + 40.0f * step, 97 + 40.0f * step);
            Settle();
            const Drawing::Rect at = low->GetBounds();
            const PointF centre{at.x + 15, at.y + 15};
            const Drawing::Rect over = Tile(45 + 21 * uint32_t(step))->GetBounds();
            ASSERT_TRUE(centre.x > over.x + 2 && centre.x < over.x + over.width - 2 && centre.y > over.y + 2 &&
                        centre.y < over.y + over.height - 2);
            const QImage shown = Area().GetBackBuffer().copy();
            const QImage whole = WholeRepaintWithoutPicture(Area());
            const QRegion away = QRegion(whole.rect()) - WindowBox(Area(), at, 3);
            EXPECT_EQ(TestSupport::CountDifferingPixels(shown, whole, away), 0) << "away from the dragged tile";
            EXPECT_EQ(PixelAt(Area(), shown, centre), FillOf(Area(), low)) << "shown above";
            EXPECT_EQ(PixelAt(Area(), whole, centre), FillOf(Area(), Tile(45 + 21 * uint32_t(step))))
                << "under the tile there";
        }
        EXPECT_GE(Area().GetDragPictures().GetPaintsFromSprite() - spritesBefore, 2u);
        Release(217 + 80, 97 + 80);
        Settle();
        EXPECT_FALSE(Area().GetDragPictures().HasSprite());
        const QImage dropped = Area().GetBackBuffer().copy();
        Area().InvalidateRect(nullptr);
        Settle();
        EXPECT_EQ(TestSupport::CountDifferingPixels(dropped, Area().GetBackBuffer()), 0)
            << "the release repaints it in its order";
        EXPECT_EQ(PixelAt(Area(), dropped, {low->GetBounds().x + 15, low->GetBounds().y + 15}),
                  FillOf(Area(), Tile(87)));
        while (history->GetCurrentIndex() > undoable)
            Area().OnKeyDownCommand('Z', Drawing::Windows::ControlKeyFlag);
        Settle();
    }
}

// The flash phases turn while the drag lasts (the application's counter runs whatever the canvas does): the
// step after shows the dragged tile above the others still, from its picture painted again for that phase.
TEST_F(EditAreaDragPictureTest, AFlashPhaseTurningDuringTheDragLeavesTheDraggedAboveTheRest)
{
    // Tile 45 dragged by steps of a tile diagonally: onto tile 87 first, then after each turn onto a red tile,
    // 108 or 66, which lies above it.
    const auto moveToStep = [this](int step) {
        MoveTo(217 + 40.0f * float(step), 97 + 40.0f * float(step));
        Settle();
    };
    StartDrag({low}, {217, 97});
    moveToStep(2);
    ASSERT_TRUE(Area().GetDragPictures().HasSprite()) << "painted for the second step";
    struct Turn {
        const char* phase;
        uint32_t counterStep;
        int step;
    };
    for (const Turn turn : {Turn{"slow", 2, 3}, Turn{"fast", 1, 1}}) {
        SCOPED_TRACE(turn.phase);
        moveToStep(2);
        host.library.flashCounter += turn.counterStep;
        const uint32_t spritesBefore = Area().GetDragPictures().GetPaintsFromSprite();
        moveToStep(turn.step);
        const Drawing::Rect at = low->GetBounds();
        Drawing::Rectangle* under = Tile(45 + 21 * uint32_t(turn.step));
        const Drawing::Rect over = under->GetBounds();
        ASSERT_TRUE(at.x + 15 > over.x + 2 && at.x + 15 < over.x + over.width - 2) << "over the tile";
        ASSERT_NE(FillOf(Area(), under), FillOf(Area(), low));
        EXPECT_EQ(PixelAt(Area(), Area().GetBackBuffer(), {at.x + 15, at.y + 15}), FillOf(Area(), low))
            << "shown above the tile there";
        EXPECT_GT(Area().GetDragPictures().GetPaintsFromSprite(), spritesBefore);
    }
    Area().OnKeyDownCommand(VK_ESCAPE, 0);
    Settle();
}

// A drag that pauses sees the flash phases turn: its own picture is painted again only where a dragged element
// or one inside it flashes, in which case each step shows the phase of now.
TEST_F(EditAreaDragPictureTest, TheDraggedPictureIsPaintedAgainAfterAPauseOnlyWhereSomethingDraggedFlashes)
{
    // The second of the dragged, a panel, holds a rectangle that flashes in some of the cases.
    Panel* holder = Add<Panel>(RootContainer(), {400, 400, 60, 40}).Get();
    Drawing::Rectangle* inner = Add<Drawing::Rectangle>(holder->AsContainer(), {5, 5, 20, 20}).Get();
    Settle();
    struct Case {
        const char* name;
        std::function<void()> arrange;
        bool painted;
    } cases[] = {
        {"nothing dragged flashes", [] {}, false},
        {"an element elsewhere flashes", [&] { Tile(200)->SetFlash(true); }, false},
        {"a dragged element flashes", [&] { mover->SetFlash(true); }, true},
        {"an element in a dragged panel flashes", [&] { inner->SetFlash(true); }, true},
        {"a dragged element flashes steadily", [&] { mover->SetFlash(true), mover->SetFlashSteadyOn(true); }, false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        c.arrange();
        Settle();
        StartDrag({mover, holder}, {120, 110});
        MoveTo(140, 120);
        Settle();
        ASSERT_TRUE(Area().GetDragPictures().HasSprite()) << "painted for the second step";
        for (int pause = 1; pause <= 4; ++pause) {
            SCOPED_TRACE(pause);
            const uint32_t painted = Area().GetDragPictures().GetSpritesPainted();
            const uint32_t shown = Area().GetDragPictures().GetPaintsFromSprite();
            const uint32_t rest = Area().GetDragPictures().GetPicturesPainted();
            host.RaiseFlashTick();
            Settle();
            MoveTo(140 + 10.0f * float(pause), 120);
            Settle();
            EXPECT_EQ(Area().GetDragPictures().GetSpritesPainted() - painted, c.painted ? 1u : 0u);
            EXPECT_GT(Area().GetDragPictures().GetPaintsFromSprite(), shown) << "the step shown from the picture";
            EXPECT_EQ(Area().GetDragPictures().GetPicturesPainted(), rest) << "the picture of the rest kept";
        }
        Area().OnKeyDownCommand(VK_ESCAPE, 0);
        Settle();
        for (Drawing::Element* e : std::vector<Drawing::Element*>{Tile(200), mover, inner})
            e->SetFlash(false), e->SetFlashSteadyOn(false);
    }
}

// An element that flashes elsewhere while a drag pauses is painted again into the picture of the rest where it
// lies: the steps after show it in the phase of now.
TEST_F(EditAreaDragPictureTest, AnElementFlashingWhileTheDragPausesShowsItsPhaseOverThePicture)
{
    Area().GetDragPictures().SetPreview(false);
    Tile(200)->SetFlash(true);
    Tile(201)->SetFlash(true);
    Tile(201)->SetFlashFast(true);
    Settle();
    StartDrag({mover}, {120, 110});
    MoveTo(140, 120);
    Settle();
    ASSERT_TRUE(Area().GetDragPictures().HasPicture());
    const uint32_t pictures = Area().GetDragPictures().GetPicturesPainted();
    for (int pause = 1; pause <= 4; ++pause) {
        SCOPED_TRACE(pause);
        host.RaiseFlashTick();
        Settle();
        // The whole window repainted in the pause (uncovered, say), which measures no areas, then another tick.
        Area().InvalidateRect(nullptr);
        Settle();
        host.RaiseFlashTick();
        Settle();
        MoveTo(140 + 10.0f * float(pause), 120);
        EXPECT_EQ(DifferenceFromWholeRepaintWithoutPicture(), 0);
    }
    EXPECT_EQ(Area().GetDragPictures().GetPicturesPainted(), pictures) << "the picture of the rest kept";
    Area().OnKeyDownCommand(VK_ESCAPE, 0);
    Settle();
    Area().GetDragPictures().SetPreview(true);
}

// A change of a dragged element that is not the drag's move (here its fill, as the grid or a key could set it)
// shows at the next step; so does what lay beyond the window when the drag began.
TEST_F(EditAreaDragPictureTest, WhatTheDraggedPictureCannotHoldShowsAtTheNextStep)
{
    Drawing::Rectangle* beyond = Add<Drawing::Rectangle>(RootContainer(), {770, 500, 60, 30}).Get();
    beyond->SetFillColor(Drawing::Element::GetPredefinedColorId(u"Green"));
    Settle();
    StartDrag({mover, beyond}, {120, 110});
    MoveTo(100, 100);
    Settle();
    ASSERT_TRUE(Area().GetDragPictures().HasSprite()) << "painted for the second step";
    mover->SetFillColor(Drawing::Element::GetPredefinedColorId(u"Yellow"));
    Settle();
    const uint32_t spritesBefore = Area().GetDragPictures().GetPaintsFromSprite();
    MoveTo(80, 90);
    Settle();
    EXPECT_GT(Area().GetDragPictures().GetPaintsFromSprite(), spritesBefore);
    const QImage shown = Area().GetBackBuffer().copy();
    const Drawing::Rect m = mover->GetBounds(), b = beyond->GetBounds();
    ASSERT_LT(b.x + b.width, 800.0f) << "all of it inside the window now";
    EXPECT_EQ(PixelAt(Area(), shown, {m.x + m.width / 2, m.y + m.height / 2}), FillOf(Area(), mover));
    EXPECT_EQ(PixelAt(Area(), shown, {b.x + b.width - 5, b.y + b.height / 2}), FillOf(Area(), beyond))
        << "the part that lay beyond the window";
    // Both lie above every tile: the picture shows them as a whole repaint does.
    EXPECT_EQ(TestSupport::CountDifferingPixels(shown, WholeRepaintWithoutPicture(Area())), 0);
    Area().OnKeyDownCommand(VK_ESCAPE, 0);
    Settle();
}


// Many small shapes at fractional coordinates, their outlines thinner than a device pixel at a zoom below 100 %:
// what a repaint of part of the window shows of them must be what a repaint of the whole window shows, however
// the part came about.
class EditAreaFractionalRepaintTest : public TestSupport::EditAreaPointerFixture {
protected:
    void SetUp() override
    {
        uint32_t seed = 67;
        const auto below = [&seed](uint32_t n) {
            seed = seed * 1103515245u + 12345u;
            return (seed >> 16) % n;
        };
        const auto n = [](double v) {
            char text[32];
            std::snprintf(text, sizeof text, "%.9g", double(float(v)));
            return std::string(text);
        };
        const char* const colours[] = {"Yellow", "Blue", "Green", "Red", "Cyan", "Black"};
        std::string children;
        // Enough for the canvas to index their areas and keep a picture of the rest during a drag.
        for (int i = 0; i < 300; ++i) {
            // Thirds and sevenths of a unit, which no float holds exactly.
            const double x = double(below(1160)) + double(below(3)) / 3, y = double(below(860)) + double(below(7)) / 7;
            const int w = 10 + int(below(30)), h = 8 + int(below(20));
            const std::string colour = colours[below(6)];
            const std::string box = "X=\"" + n(x) + "\" Y=\"" + n(y) + "\" Width=\"" + n(w) + "\" Height=\"" + n(h) + "\"";
            switch (i % 6) {
            case 0:
                children += "<Rectangle " + box + " BorderWidth=\"1\" FillColor=\"" + colour + "\" CornerRoundRadius=\"" +
                            n(below(2) * 3) + "\"/>\r\n";
                break;
            case 1:
                children += "<Ellipse BorderWidth=\"1\" FillColor=\"" + colour + "\" CenterX=\"" + n(x + w / 2.0) +
                            "\" CenterY=\"" + n(y + h / 2.0) + "\" RadiusX=\"" + n(w / 2.0) + "\" RadiusY=\"" +
                            n(h / 2.0) + "\"/>\r\n";
                break;
            case 2:
                children += "<Line Width=\"1\" Color=\"" + colour + "\" X0=\"" + n(x) + "\" Y0=\"" + n(y) + "\" X1=\"" +
                            n(x + w) + "\" Y1=\"" + n(y + h) + "\"/>\r\n";
                break;
            case 3:
                children += "<TextBox " + box + " Text=\"Tank " + n(i) + "\" TextColor=\"" + colour + "\"/>\r\n";
                break;
            case 4:
                children += "<Button " + box + " Text=\"Pump\" FillColor=\"" + colour + "\"/>\r\n";
                break;
            case 5:
                // Not found: the faint outline and the red message.
                children += "<Bitmap " + box + " FilePath=\".\\missing.png\"/>\r\n";
                break;
            }
        }
        Open(DrawingOf(1200, 900, children), 800, 600);
        RootContainer()->GetContainerElement().SetGridSpacing(10);
        Settle();
    }

    static void Settle()
    {
        for (int i = 0; i < 3; ++i)
            QApplication::processEvents();
    }

    // The children whose location lies in the box, in the drawing's order; they lie among others.
    std::vector<Element*> ChildrenAt(Drawing::RectF box)
    {
        std::vector<Element*> found;
        for (uint32_t i = 0; i < RootContainer()->GetChildCount(); ++i) {
            const PointF at = Child(i)->GetLocation();
            if (box.left <= at.x && at.x < box.right && box.top <= at.y && at.y < box.bottom)
                found.push_back(Child(i));
        }
        return found;
    }

    // A point at the centre of one of the elements that a press there takes.
    bool FindPressPoint(const std::vector<Element*>& elements, PointF& at)
    {
        for (auto it = elements.rbegin(); it != elements.rend(); ++it) {
            const PointF c = (*it)->GetCenter();
            const PointF dip = Area().DrawingToScreen(c.x, c.y);
            if (Area().FindElementAt(nullptr, dip) == *it && Area().FindGrabHandlesAt(dip.x, dip.y).empty()) {
                at = c;
                return true;
            }
        }
        return false;
    }

    // The pixels that differ from a repaint of the whole window, after whatever the canvas repainted itself.
    int DifferenceFromWholeRepaint()
    {
        Settle();
        EXPECT_FALSE(Area().GetDragPictures().HasPicture()) << "a plain repaint of part";
        const QImage partial = Area().GetBackBuffer().copy();
        Area().InvalidateRect(nullptr);
        Settle();
        return TestSupport::CountDifferingPixels(partial, Area().GetBackBuffer());
    }

    // The same after the steps of a drag over the picture of the rest, which stays for the steps after.
    int DifferenceFromWholeRepaintWithoutPicture()
    {
        return ::DifferenceFromWholeRepaintWithoutPicture(Area());
    }
};

TEST_F(EditAreaFractionalRepaintTest, ARepaintOfPartShowsWhatAWholeRepaintShowsAtZoomsBelowAHundredPercent)
{
    for (const float zoom : {0.5f, 0.73f}) {
        SCOPED_TRACE(zoom);
        Area().SetZoomAndOrigin(false, zoom, 0, 0);
        Settle();
        {
            SCOPED_TRACE("parts of the window repainted as they are, across the shapes");
            int differing = 0;
            for (int y = 0; y < 560; y += 97)
                for (int x = 0; x < 760; x += 113) {
                    const Drawing::RectF part{float(x), float(y), float(x + 40), float(y + 37)};
                    Area().InvalidateRect(&part);
                    differing += DifferenceFromWholeRepaint();
                }
            EXPECT_EQ(differing, 0);
        }
        const std::vector<Element*> group = ChildrenAt({300, 300, 700, 600});
        ASSERT_GE(group.size(), 20u);
        {
            SCOPED_TRACE("elements moved by fractions of a unit, one by one");
            for (Element* e : group) {
                const PointF at = e->GetLocation();
                e->SetLocation(at.x + 20.0f / 3, at.y + 10.0f / 7);
            }
            EXPECT_EQ(DifferenceFromWholeRepaint(), 0);
        }
        // Drags the group, checks each step, and undoes the drag.
        const auto drag = [&](const std::function<void(PointF)>& checkStep) {
            selection->SetElements(group);
            Settle();
            PointF press{};
            ASSERT_TRUE(FindPressPoint(group, press));
            const size_t undoable = history->GetCurrentIndex();
            Press(press.x, press.y);
            for (const PointF step : {PointF{20, 0}, PointF{40, 20}, PointF{80, 20}}) {
                MoveTo(press.x + step.x, press.y + step.y);
                checkStep(step);
            }
            Release(press.x + 80, press.y + 20);
            Settle();
            while (history->GetCurrentIndex() > undoable)
                Area().OnKeyDownCommand('Z', Drawing::Windows::ControlKeyFlag);
            selection->SetElements(std::vector<Element*>());
            Settle();
        };
        {
            SCOPED_TRACE("the steps of a drag of them, repainted without a picture of the rest");
            drag([&](PointF step) {
                Area().SetDraggedElements({});
                EXPECT_EQ(DifferenceFromWholeRepaint(), 0) << "step " << step.x << ", " << step.y;
            });
        }
        {
            SCOPED_TRACE("the steps of a drag of them over a picture of the rest, painted in their order");
            Area().GetDragPictures().SetPreview(false);
            const uint32_t picturesBefore = Area().GetDragPictures().GetPaintsOverPicture();
            uint32_t picturesAfter = picturesBefore;
            drag([&](PointF step) {
                EXPECT_EQ(DifferenceFromWholeRepaintWithoutPicture(), 0) << "step " << step.x << ", " << step.y;
                picturesAfter = Area().GetDragPictures().GetPaintsOverPicture();
            });
            EXPECT_GE(picturesAfter - picturesBefore, 2u) << "the steps were painted over the picture";
            Area().GetDragPictures().SetPreview(true);
        }
        {
            SCOPED_TRACE("a drag of them shown from their own picture, at the nearest whole pixels");
            const uint32_t spritesBefore = Area().GetDragPictures().GetPaintsFromSprite();
            drag([&](PointF) { Settle(); });
            EXPECT_GE(Area().GetDragPictures().GetPaintsFromSprite() - spritesBefore, 2u);
            EXPECT_EQ(DifferenceFromWholeRepaint(), 0) << "after the drag and its undo";
        }
    }
}

class EditAreaRepaintAreaTest : public TestSupport::EditAreaPointerFixture,
                                public testing::WithParamInterface<qreal> {};

// Live values and flash ticks repaint each element's own area in the design view: what each repaint asks for is
// worked out without asking the screen for its pixel ratio, and still shows what a repaint of the whole window
// shows.
TEST_P(EditAreaRepaintAreaTest, RepaintsOfHowElementsLookDoNotAskTheScreenForItsPixelRatio)
{
    std::string children;
    char line[120];
    for (int i = 0; i < 200; ++i) {
        std::snprintf(line, sizeof line,
                      "\t\t<Rectangle X=\"%g\" Y=\"%g\" Width=\"12\" Height=\"17.6\" FillColor=\"Red\"/>\r\n",
                      float(i % 20) * 19 + 3.3f, float(i / 20) * 27 + 4.6f);
        children += line;
    }
    pixelRatio = GetParam();
    Open(DrawingOf(400, 300, children));
    Settle();
    auto& area = static_cast<TestSupport::AtPixelRatio<EditArea>&>(Area());
    area.ResetPixelRatioQueries();
    {
        const RootElement::AppearanceRepaint repaint;
        for (uint32_t i = 0; i < RootContainer()->GetChildCount(); ++i)
            static_cast<Drawing::Rectangle*>(Child(i))->SetFillColor(Element::GetPredefinedColorId(u"Blue"));
    }
    EXPECT_EQ(area.GetPixelRatioQueries(), 0);
    EXPECT_EQ(DifferenceFromWholeRepaint(), 0);
}

INSTANTIATE_TEST_SUITE_P(AtEveryPixelRatio, EditAreaRepaintAreaTest, testing::ValuesIn(TestSupport::TestedPixelRatios));

} // namespace
