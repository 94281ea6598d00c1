/*
 * Moves four kinds of shape and compares the areas the window was asked to repaint with the places
 * the shape left and reached. The shapes are built so that they share one box before and after the
 * move, which lets a single pair of expected rectangles serve them all. Each combination of shape
 * and fill gets a fresh element, attached for one pass of the loop and then removed.
 */
#include <gtest/gtest.h>

#include <functional>
#include <vector>

#include "DrawingLib/Elements/Ellipse.h"
#include "DrawingLib/Elements/Panel.h"
#include "DrawingLib/Elements/PolyLine.h"
#include "DrawingLib/Elements/Rectangle.h"
#include "DrawingLib/PropertyDescriptors/ValuePropertyDescriptor.h"
#include "ShapeTestFixture.h"

using namespace Drawing;
using namespace TestSupport;

namespace {

class ShapeRepaintTest : public ShapeTest {
protected:
    // The ASSERT leaves this helper, not the calling test, so after a failed property the caller
    // goes on with the old value and the trace names the case.
    static void Set(Element& shape, const char16_t* property, const char16_t* text)
    {
        ASSERT_TRUE(shape.GetPropertyDescriptor(property)->AsValuePD()->SetValueFromText(&shape, text)) << StringBuffer(property).ToUtf8();
    }

    // Empties the window's record as it reads it, so a second call reports just what was repainted
    // in between.
    std::vector<Rect> RepaintedBoxes()
    {
        std::vector<Rect> boxes;
        for (const RecordingPlayWindow::Area& area : window.areas)
            boxes.push_back(area.Bounds());
        window.Clear();
        return boxes;
    }
};

// A shape hatched in a visible colour over a transparent fill, without an outline, is drawn; so moving it
// repaints where it was and where it goes. Without the hatch the same shape shows nothing and repaints
// nothing.
TEST_F(ShapeRepaintTest, AHatchedShapeWithoutFillOrOutlineRepaintsBothPlacesWhenMoved)
{
    // movedTo is what SetLocation takes, and that differs by shape. The ellipse is located by its
    // centre: (60,45) with radii 50 and 25 fills {10,20,100,50}, and (260,45) puts the box at x
    // 210. The polyline is located by its first point, and its line width property has another
    // name.
    const struct {
        const char* label;
        std::function<RefCountedPtr<Element>()> make;
        const char16_t* lineWidth;
        PointF movedTo;
    } shapes[] = {
        {"rectangle",
         [] {
             auto r = MakeRefCounted<Drawing::Rectangle>();
             Place(r.Get(), {10, 20, 100, 50});
             return RefCountedPtr<Element>(r);
         },
         u"BorderWidth", {210, 20}},
        {"ellipse",
         [] {
             auto e = MakeRefCounted<Ellipse>();
             e->SetCenterVector({60, 45});
             e->SetRadius({50, 25});
             return RefCountedPtr<Element>(e);
         },
         u"BorderWidth", {260, 45}},
        {"polyline",
         [] {
             auto p = MakeRefCounted<PolyLine>();
             p->AddPoint(10, 20);
             p->AddPoint(110, 70);
             return RefCountedPtr<Element>(p);
         },
         u"Width", {210, 20}},
        {"panel",
         [] {
             auto p = MakeRefCounted<Panel>();
             Place(p.Get(), {10, 20, 100, 50});
             return RefCountedPtr<Element>(p);
         },
         u"BorderWidth", {210, 20}},
    };
    // With the solid pattern the red pattern colour does not show, which leaves a transparent fill
    // and no line.
    const struct {
        const char16_t* pattern;
        bool repaints;
    } fills[] = {{u"AscendingDiagonalStripes", true}, {u"Solid", false}};
    AttachProject(false);
    for (const auto& shape : shapes) {
        for (const auto& fill : fills) {
            SCOPED_TRACE(std::string(shape.label) + " " + StringBuffer(fill.pattern).ToUtf8());
            RefCountedPtr<Element> element = shape.make();
            project.root->AppendChild(element.Get());
            Set(*element, u"FillColor", u"Transparent");
            Set(*element, shape.lineWidth, u"0");
            Set(*element, u"FillPatternColor", u"Red");
            Set(*element, u"FillPattern", fill.pattern);
            // Adding the element and setting its properties may have caused repaints; dropping
            // them leaves those of the move alone.
            window.Clear();
            element->SetLocation(shape.movedTo.x, shape.movedTo.y);
            const std::vector<Rect> boxes = RepaintedBoxes();
            // Must stop the test on a mismatch, because front() and back() below need a non-empty
            // vector.
            ASSERT_EQ(!boxes.empty(), fill.repaints);
            if (fill.repaints) {
                // A polyline moves point by point: its first repaint is where it was, its last where it is.
                EXPECT_EQ(boxes.front(), (Rect{10, 20, 100, 50}));
                EXPECT_EQ(boxes.back(), (Rect{210, 20, 100, 50}));
            }
            project.root->RemoveChildElement(element.Get());
        }
    }
}

} // namespace
