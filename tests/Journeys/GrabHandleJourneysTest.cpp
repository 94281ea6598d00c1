#include "Journeys/JourneyFixture.h"

#include <string>

#include "DrawingLib/Elements/Element.h"

namespace Journeys {
namespace {

using GrabHandleJourneysTest = JourneyFixture;

// A press and release on a grab handle without moving is no resize: the handle was pulled onto the pointer and
// the grid, which changed a saved radius by three pixels when selecting the elements of the sample in turn.
TEST_F(GrabHandleJourneysTest, AClickOnAGrabHandleChangesNothing)
{
    OpenDrawingText("handles.dorv",
                    "\t\t<Ellipse BorderWidth=\"3\" FillColor=\"Gray\" CenterX=\"103\" CenterY=\"97\" RadiusX=\"22\" "
                    "RadiusY=\"22\"/>\r\n\t\t<Rectangle Width=\"121\" Height=\"83\" X=\"201\" Y=\"43\"/>\r\n");
    const QByteArray before = SaveAs("before.dorv");
    for (Drawing::Element* element : TopLevelElements()) {
        Click(CentreOf(element));
        ASSERT_EQ(Selected(), std::vector<Drawing::Element*>{element});
        const Drawing::PointF handle = element->GetGrabHandlePosition(1);
        const QPoint pixel = PixelOf(handle.x, handle.y) + QPoint(2, 1);
        Click(pixel);
        ExpectNoFatalReports("a click on a grab handle");
    }
    EXPECT_FALSE(IsModified());
    EXPECT_EQ(SaveAs("after.dorv").toStdString(), before.toStdString());
}

TEST_F(GrabHandleJourneysTest, DraggingAGrabHandleStillResizesAndUndoesAsOneStep)
{
    OpenDrawingText("handles.dorv", "\t\t<Rectangle Width=\"120\" Height=\"80\" X=\"200\" Y=\"40\"/>\r\n");
    const QByteArray before = SaveAs("before.dorv");
    Drawing::Element* rectangle = TopLevelElements().front();
    Click(CentreOf(rectangle));
    const Drawing::PointF handle = rectangle->GetGrabHandlePosition(1);
    Drag(PixelOf(handle.x, handle.y), PixelOf(handle.x, handle.y) + QPoint(0, -20));
    ExpectNoFatalReports("dragging a grab handle");
    EXPECT_TRUE(IsModified());
    EXPECT_NE(SaveAs("resized.dorv").toStdString(), before.toStdString());
    PressRibbonButton(UndoCommand);
    EXPECT_EQ(SaveAs("undone.dorv").toStdString(), before.toStdString());
}

} // namespace
} // namespace Journeys
