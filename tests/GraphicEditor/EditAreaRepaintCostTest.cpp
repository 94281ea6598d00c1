// What a repaint of a large dense drawing costs, counted in the elements it visits: it follows the area that a
// change repaints, whatever the change, in the design view and while playing.
#include <gtest/gtest.h>

#include <cstdint>
#include <cstdio>
#include <functional>
#include <string>
#include <vector>

#include <QApplication>

#include "DrawingLib/Elements/RectangularElement.h"
#include "DrawingLib/Elements/Rectangle.h"
#include "EditAreaPointerFixture.h"
#include "HintManager.h"

namespace {

using Drawing::Element;
using Drawing::PointF;
using Drawing::Rect;
using Drawing::RectF;
using Drawing::RectangularElement;

// The dense drawings of a ship in one view: equal cells over 1920 × 1080, each with a small filled rectangle;
// among them an alarm that flashes and an empty alarm list, which repaints at every flash tick.
struct DenseDrawing {
    const char* name;
    uint32_t columns, rows;
};
#if defined(__SANITIZE_ADDRESS__) || defined(__SANITIZE_THREAD__)
// A tenth as many under the sanitizers, which draw every element some thirty times slower; as dense for the index.
constexpr DenseDrawing denseDrawings[] = {{"6 000 elements", 100, 60}, {"24 000 elements", 200, 120}};
#else
constexpr DenseDrawing denseDrawings[] = {{"60 000 elements", 250, 240}, {"240 000 elements", 500, 480}};
#endif
constexpr float drawingWidth = 1920, drawingHeight = 1080;
constexpr Rect flashingAlarm{1300, 700, 3, 2};
constexpr Rect alarmList{1500, 300, 120, 80};

std::string DenseChildren(const DenseDrawing& d)
{
    const float cellWidth = drawingWidth / float(d.columns), cellHeight = drawingHeight / float(d.rows);
    std::string children;
    children.reserve(size_t(d.columns) * d.rows * 90);
    char line[160];
    for (uint32_t row = 0; row < d.rows; ++row)
        for (uint32_t column = 0; column < d.columns; ++column) {
            std::snprintf(line, sizeof line,
                          "\t\t<Rectangle X=\"%g\" Y=\"%g\" Width=\"%g\" Height=\"%g\" FillColor=\"%s\"/>\r\n",
                          float(column) * cellWidth, float(row) * cellHeight, cellWidth * 0.8f, cellHeight * 0.8f,
                          (row + column) % 2 == 0 ? "Red" : "PanelFace");
            children += line;
        }
    std::snprintf(line, sizeof line,
                  "\t\t<Rectangle X=\"%g\" Y=\"%g\" Width=\"%g\" Height=\"%g\" FillColor=\"AlarmRed\" BorderWidth=\"1\" "
                  "Flash=\"True\"/>\r\n",
                  flashingAlarm.x, flashingAlarm.y, flashingAlarm.width, flashingAlarm.height);
    children += line;
    std::snprintf(line, sizeof line, "\t\t<AlarmList X=\"%g\" Y=\"%g\" Width=\"%g\" Height=\"%g\"/>\r\n",
                  alarmList.x, alarmList.y, alarmList.width, alarmList.height);
    children += line;
    return children;
}

class EditAreaRepaintCostTest : public TestSupport::EditAreaPointerFixture {
protected:
    void OpenDense(const DenseDrawing& d)
    {
        hintBar = Drawing::Windows::CreateHintManager(host);
        Open(DrawingOf(int(drawingWidth), int(drawingHeight), DenseChildren(d)), 960, 540, nullptr, hintBar.Get());
        ASSERT_EQ(RootContainer()->GetChildCount(), d.columns * d.rows + 2);
        // The hints shown at the start have slid into place.
        host.library.animationTime += 1000;
        Settle();
    }

    static void Settle()
    {
        for (int i = 0; i < 3; ++i)
            QApplication::processEvents();
    }

    // The elements the change and the repaints that follow it visit: those drawn, and those a flash tick looks
    // at to find the ones that flash.
    uint64_t VisitedAfter(const std::function<void()>& change)
    {
        Settle();
        const uint64_t before = Area().GetElementsDrawn() + Element::GetFlashVisitCount();
        change();
        Settle();
        return Area().GetElementsDrawn() + Element::GetFlashVisitCount() - before;
    }

    // The root's children that meet any of the areas of the drawing, widened by so many units: by default what
    // the design view draws around them.
    uint64_t ChildrenMeeting(const std::vector<RectF>& areas, float reach = 4)
    {
        uint64_t meeting = 0;
        for (uint32_t i = 0; i < RootContainer()->GetChildCount(); ++i) {
            const auto* child = dynamic_cast<RectangularElement*>(Child(i));
            if (child == nullptr) {
                ++meeting;
                continue;
            }
            const Rect b = child->GetBounds();
            for (const RectF& a : areas)
                if (b.x <= a.right + reach && a.left - reach <= b.x + b.width && b.y <= a.bottom + reach &&
                    a.top - reach <= b.y + b.height) {
                    ++meeting;
                    break;
                }
        }
        return meeting;
    }

    static RectF EdgesOf(const Rect& r) { return {r.x, r.y, r.x + r.width, r.y + r.height}; }

    // A part of the window, in DIPs, as the part of the drawing it shows.
    RectF DrawingAreaOf(const RectF& dips)
    {
        const PointF a = Area().ScreenToDrawing(dips.left, dips.top);
        const PointF b = Area().ScreenToDrawing(dips.right, dips.bottom);
        return {a.x, a.y, b.x, b.y};
    }

    Drawing::RefCountedPtr<Drawing::Windows::IHintManager> hintBar;
};

// A cause of a repaint: what it changes (the change itself, then the parts of the drawing it alters).
struct Cause {
    const char* name;
    bool playing;
    // The view: the zoom and the drawing point at the window's upper left corner.
    float zoom;
    PointF corner;
    std::function<void()> arrange;
    std::function<void()> change;
    std::function<std::vector<RectF>()> changed;
};

TEST_F(EditAreaRepaintCostTest, ARepaintVisitsAboutTheElementsInTheAreaItsCauseChanged)
{
    // A block of tiles just above and left of the alarm, and a point of one of them that a press there takes.
    struct Block {
        std::vector<Element*> tiles;
        RectF box;
        PointF press;
    };
    Block block;
    PointF dragged{};
    const auto blockOf = [&]() {
        Block b;
        for (uint32_t i = 0; i < RootContainer()->GetChildCount(); ++i) {
            const PointF at = Child(i)->GetLocation();
            if (at.x >= 1240 && at.x < 1290 && at.y >= 660 && at.y < 695)
                b.tiles.push_back(Child(i));
        }
        const Rect first = static_cast<RectangularElement*>(b.tiles.front())->GetBounds();
        const Rect last = static_cast<RectangularElement*>(b.tiles.back())->GetBounds();
        b.box = {first.x, first.y, last.x + last.width, last.y + last.height};
        for (Element* tile : b.tiles) {
            const PointF c = tile->GetCenter();
            const PointF dip = Area().DrawingToScreen(c.x, c.y);
            if (Area().FindElementAt(nullptr, dip) == tile && Area().FindGrabHandlesAt(dip.x, dip.y).empty()) {
                b.press = c;
                break;
            }
        }
        return b;
    };
    const auto blockMoved = [&](PointF by) {
        return RectF{block.box.left + by.x, block.box.top + by.y, block.box.right + by.x, block.box.bottom + by.y};
    };
    const auto flashTick = [&]() { host.RaiseFlashTick(); };
    const auto flashers = [&]() {
        return std::vector<RectF>{EdgesOf(flashingAlarm),
                                  EdgesOf(alarmList)};
    };
    const Cause causes[] = {
        {"a flash tick", false, 0.5f, {0, 0}, [&]() {}, flashTick, flashers},
        {"a hint closing", false, 0.5f, {0, 0}, [&]() {},
         [&]() {
             hintBar->HideHint(Area(), 1);
             host.library.animationTime += 1000;
         },
         [&]() {
             // The column of the boxes at the window's lower left.
             return std::vector<RectF>{DrawingAreaOf({0, 400, 320, 540})};
         }},
        {"a drag step after a pause in which the alarm flashed", false, 8, {1220, 640},
         [&]() {
             block = blockOf();
             selection->SetElements(block.tiles);
             Settle();
             ASSERT_GT(block.press.x, 0);
             Press(block.press.x, block.press.y);
             for (const float x : {12.0f, 20.0f, 28.0f}) {
                 MoveTo(block.press.x + x, block.press.y);
                 Settle();
             }
             dragged = {28, 0};
             for (int tick = 0; tick < 4; ++tick) {
                 host.RaiseFlashTick();
                 Settle();
             }
         },
         [&]() {
             MoveTo(block.press.x + 36, block.press.y);
         },
         [&]() {
             return std::vector<RectF>{blockMoved(dragged), blockMoved({36, 0})};
         }},
        {"a flash tick while playing", true, 0.5f, {0, 0}, [&]() {}, flashTick, flashers},
        {"a live value while playing", true, 0.5f, {0, 0}, [&]() {},
         [&]() {
             static_cast<Drawing::Rectangle*>(Child(1000))->SetFillColor(Element::GetPredefinedColorId(u"AlarmRed"));
         },
         [&]() {
             return std::vector<RectF>{EdgesOf(static_cast<RectangularElement*>(Child(1000))->GetBounds())};
         }},
    };
    for (const DenseDrawing& d : denseDrawings) {
        SCOPED_TRACE(d.name);
        OpenDense(d);
        // The first repaint of part of the window measures every element's area.
        const Rect corner{0, 0, 4, 4};
        Area().InvalidateDrawingRect(&corner);
        Settle();
        for (const Cause& c : causes) {
            SCOPED_TRACE(c.name);
            if (c.playing && !project->IsPlaying()) {
                project->StartPlaying(nullptr);
                // The hint that playing shows has slid into place.
                host.library.animationTime += 1000;
                Area().InvalidateDrawingRect(&corner);
                Settle();
            }
            Area().SetZoomAndOrigin(false, c.zoom, -c.corner.x * c.zoom, -c.corner.y * c.zoom);
            Settle();
            c.arrange();
            const uint64_t visited = VisitedAfter([&] { c.change(); });
            const uint64_t meeting = ChildrenMeeting(c.changed());
            EXPECT_LE(visited, 4 * meeting + 16) << meeting << " elements meet the area changed";
        }
        project->StopPlaying();
        area.reset();
        project = MakeEditorProject(&host, history.Get());
    }
}

// A flash tick in the design view repaints the alarm's area widened only by what the design view may draw past
// an element (half a unit, as far as an outline one unit wide reaches, and a device pixel of smoothing), and
// draws about the elements that meet what it repaints, widened as much: at every zoom and pixel ratio.
TEST_F(EditAreaRepaintCostTest, AFlashTickInTheDesignViewRepaintsTheAlarmAndDrawsAboutTheElementsThatMeetIt)
{
    const DenseDrawing& d = denseDrawings[1];
    for (const qreal ratio : {1.0, 2.0}) {
        pixelRatio = ratio;
        OpenDense(d);
        const Rect corner{0, 0, 4, 4};
        Area().InvalidateDrawingRect(&corner);
        Settle();
        for (const float zoom : {0.84375f, 1.7f, 4.0f, 8.0f}) {
            SCOPED_TRACE(testing::Message() << "zoom " << zoom << ", ratio " << ratio);
            // The alarm near the window's middle.
            Area().SetZoomAndOrigin(false, zoom, -(flashingAlarm.x - 200 / zoom) * zoom,
                                    -(flashingAlarm.y - 150 / zoom) * zoom);
            Settle();
            const uint64_t before = Area().GetElementsDrawn();
            host.RaiseFlashTick();
            Settle();
            const uint64_t drawn = Area().GetElementsDrawn() - before;
            const float reach = 0.5f + 1 / zoom / float(ratio);
            // The alarm, whose border lies inside its bounds, widened as far, and by the pixel that takes it.
            const PointF a = Area().DrawingToScreen(flashingAlarm.x - reach, flashingAlarm.y - reach);
            const PointF b = Area().DrawingToScreen(flashingAlarm.x + flashingAlarm.width + reach,
                                                    flashingAlarm.y + flashingAlarm.height + reach);
            std::vector<RectF> repainted;
            for (const Drawing::PixelRect& r : Area().GetDirtyRects()) {
                EXPECT_TRUE(float(r.left) > a.x - 1 && float(r.top) > a.y - 1 && float(r.right) < b.x + 1 &&
                            float(r.bottom) < b.y + 1)
                    << r.left << ", " << r.top << " to " << r.right << ", " << r.bottom << " repainted";
                repainted.push_back(DrawingAreaOf({float(r.left), float(r.top), float(r.right), float(r.bottom)}));
            }
            const uint64_t meeting = ChildrenMeeting(repainted, reach);
            // The root is drawn too.
            EXPECT_LE(drawn - 1, 2 * meeting) << drawn << " drawn, " << meeting << " meet what was repainted";
        }
        area.reset();
        project = MakeEditorProject(&host, history.Get());
    }
}

// Opening a large drawing paints it whole; where each child paints is then measured a few children at each turn
// of the event loop while the window is left alone, so that the first flash tick does not measure them all at
// once (some 200 ms at 240 000 elements), and that repaint of part measures only what changed.
TEST_F(EditAreaRepaintCostTest, TheAreasOfALargeDrawingAreMeasuredAFewAtATimeWhileTheWindowIsLeftAlone)
{
    const DenseDrawing& d = denseDrawings[0];
    OpenDense(d);
    const uint32_t children = RootContainer()->GetChildCount();
    uint64_t measured = Area().GetAreasMeasured();
    EXPECT_LT(measured, children);
    for (uint32_t turn = 0; turn < children && !Area().AreAllAreasMeasured(); ++turn) {
        QApplication::processEvents();
        EXPECT_LE(Area().GetAreasMeasured() - measured, Drawing::Windows::PlayArea::areasMeasuredPerTurn);
        measured = Area().GetAreasMeasured();
    }
    ASSERT_TRUE(Area().AreAllAreasMeasured());
    EXPECT_LE(measured, uint64_t(children) + 2 * Drawing::Windows::PlayArea::areasMeasuredPerTurn);
    const uint64_t drawn = Area().GetElementsDrawn();
    host.RaiseFlashTick();
    Settle();
    EXPECT_TRUE(Area().LastPaintUsedAreaIndex());
    EXPECT_GT(Area().GetElementsDrawn(), drawn);
    EXPECT_LE(Area().GetAreasMeasured() - measured, 2u) << "the alarm and the list repainted how they look";
}

} // namespace
