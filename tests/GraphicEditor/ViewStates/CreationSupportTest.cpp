/*
 * Covers behaviour that the creation states share: snapping of the first point, recording a
 * creation in the history, and stepping angles and lengths. The first test runs different states
 * through the same pointer move and compares their tooltips. The other two call CreationSupport
 * directly, one with a history and a container that has left the drawing, the other with plain
 * points.
 */
#include <gtest/gtest.h>

#include <functional>

#include "CanvasStateFixture.h"
#include "DrawingLib/Elements/Line.h"
#include "DrawingLib/Elements/Panel.h"
#include "ViewStates/CreateBezierVS.h"
#include "ViewStates/CreateEllipseOrArcVS.h"
#include "ViewStates/CreateLineVS.h"
#include "ViewStates/CreatePolyLineVS.h"
#include "ViewStates/CreateRectangularElementVS.h"
#include "ViewStates/CreationSupport.h"
#include "ViewStates/RotationVS.h"

using namespace Drawing;
using namespace Drawing::Windows;

namespace {

using TestSupport::TurnableLine;

class CreationSnappingTest : public TestSupport::CanvasStateFixture {};

// Every state that snaps reads out its first point: on the grid of 5, or as it is with Alt held.
TEST_F(CreationSnappingTest, TheFirstPointSnapsToTheGridUnlessAltIsHeld)
{
    auto line = MakeRefCounted<TurnableLine>();
    Root()->AppendChild(line.Get());
    selection->SetElement(line.Get());
    using Maker = std::function<std::unique_ptr<ViewState>()>;
    // The row holds a maker instead of a state because Install takes ownership, and each row needs
    // two new states, one without Alt and one with it.
    struct Case {
        const char* state;
        Maker make;
        std::string onGrid, fine;
    };
    const Case cases[] = {
        {"line", [&] { return std::make_unique<CreateLine>(Context()); }, "P0: 10; 20", "P0: 12.4; 17.6"},
        {"polyline", [&] { return std::make_unique<CreatePolyLine>(Context()); }, "10; 20", "12.4; 17.6"},
        {"bezier", [&] { return std::make_unique<CreateBezier>(Context()); }, "10; 20", "12.4; 17.6"},
        {"ellipse", [&] { return std::make_unique<CreateEllipseOrArc>(Context(), false); }, "Center: 10; 20",
         "Center: 12.4; 17.6"},
        {"rectangle",
         [&] { return std::make_unique<CreateRectangularElement>(Context(), *Type::FindByName(u"Rectangle"), 120, 40); },
         "10  20", "12.4  17.6"},
        {"free rotation", [&] { return std::make_unique<FreeRotation>(Context()); }, "X: 10, Y: 20",
         "X: 12.4, Y: 17.6"},
    };
    for (const Case& c : cases) {
        for (const bool alt : {false, true}) {
            // Set before the state is installed, so the very first move already sees the modifier.
            modifiers = alt ? AltKeyFlag : 0;
            Install(c.make());
            // On a grid of 5, 12.4 / 5 = 2.48 rounds to 2 and gives 10, while 17.6 / 5 = 3.52
            // rounds to 4 and gives 20.
            Move(12.4f, 17.6f);
            EXPECT_EQ(Tooltip(), alt ? c.fine : c.onGrid) << c.state;
            area->CancelViewState();
        }
    }
    EXPECT_TRUE(history->IsEmpty());
}

TEST_F(CreationSnappingTest, AnUndoneCreationKeepsItsContainerAliveForRedo)
{
    auto panel = MakeRefCounted<Panel>();
    panel->SetSize(false, 200, 200);
    Root()->AppendChild(panel.Get());
    auto line = MakeRefCounted<Line>();
    panel->AppendChild(line.Get());
    // The line is already in the panel at this point; the call records the finished creation and
    // does not insert anything.
    CreationSupport::RecordCreation(*history, u"Create Line", line.Get());
    history->Undo();
    // The panel leaves the drawing and every reference but the history's goes.
    Root()->RemoveChildElement(panel.Get());
    // Fetched before the reference is dropped. From the reset on, this raw pointer is valid only
    // as long as the history holds on to the panel.
    IContainer* container = panel->AsContainer();
    panel.Reset();
    // The panel is no longer part of the drawing, but redo must still put the line back into it.
    history->Redo();
    EXPECT_EQ(line->GetContainer(), container);
    EXPECT_EQ(container->GetChildCount(), 1u);
}

TEST(CreationSupportTest, PreciseAnglesStepByFiveDegreesAndWholeLengths)
{
    struct Case {
        PointF reference, point, expected;
    };
    // Angle and length are rounded separately. The offset (10.6, 0.47) has about 2.54 degrees and
    // length 10.61, which become 5 degrees and 11; (10.4, 0.4) has about 2.2 degrees and length
    // 10.41, which become 0 degrees and 10. A point equal to the reference has no direction and
    // comes back unchanged.
    const Case cases[] = {
        {{0, 0}, {100, 9}, {99.6195f, 8.7156f}},
        {{0, 0}, {100, 10}, {99.6195f, 8.7156f}},
        {{0, 0}, {-100, -9}, {-99.6195f, -8.7156f}},
        // Past half a step the angle goes to the next one, past half a unit the length to the next one.
        {{10, 10}, {10 + 10.6f, 10 + 0.47f}, {10 + 10.9581f, 10 + 0.9587f}},
        {{10, 10}, {10 + 10.4f, 10 + 0.4f}, {20, 10}},
        {{5, 5}, {5, 5}, {5, 5}},
    };
    for (const Case& c : cases) {
        const PointF p = CreationSupport::SnapToPreciseAngle(c.reference, c.point);
        EXPECT_NEAR(p.x, c.expected.x, 1e-3) << c.point.x << "," << c.point.y;
        EXPECT_NEAR(p.y, c.expected.y, 1e-3) << c.point.x << "," << c.point.y;
    }
}

} // namespace
