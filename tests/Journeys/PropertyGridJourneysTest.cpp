#include "Journeys/JourneyFixture.h"

#include <QWidget>

#include "DrawingLib/Elements/Element.h"
#include "DrawingLib/Event.h"
#include "DrawingLib/PropertyDescriptors/PropertyDescriptor.h"
#include "DrawingLib/PropertyDescriptors/ValuePropertyDescriptor.h"

namespace Journeys {
namespace {

using PropertyGridJourneysTest = JourneyFixture;

// The grid shows no row of a hidden property, so it watches no binding of one; deselecting such an element
// ended a subscription it never made.
TEST_F(PropertyGridJourneysTest, SelectingAwayFromAnElementWithABoundHiddenPropertyRaisesNothing)
{
    OpenDrawingText("pump.dorv",
                    "\t\t<Ellipse BorderWidth=\"3\" FillColor=\"Gray\" CenterX=\"100\" CenterY=\"100\" RadiusX=\"30\" "
                    "RadiusY=\"30\">\r\n\t\t\t<Bindings>\r\n\t\t\t\t<ChannelFlashStateBinding TargetPropertyName="
                    "\"FlashState\" ChannelNumber=\"103008\"/>\r\n\t\t\t</Bindings>\r\n\t\t</Ellipse>\r\n"
                    "\t\t<Rectangle Width=\"60\" Height=\"40\" X=\"300\" Y=\"80\" FillColor=\"Yellow\"/>\r\n");
    const std::vector<Drawing::Element*> elements = TopLevelElements();
    ASSERT_EQ(elements.size(), 2u);

    Click(CentreOf(elements[0]));
    ASSERT_EQ(Selected(), std::vector<Drawing::Element*>{elements[0]});
    Click(CentreOf(elements[1]));
    ExpectNoFatalReports("selecting the rectangle after the pump");
    EXPECT_EQ(Selected(), std::vector<Drawing::Element*>{elements[1]});

    Start();
    WaitForDeliveries(1);
    Click(CentreOf(elements[0]));
    Click(CentreOf(elements[1]));
    ExpectNoFatalReports("selecting while playing");
    Stop();
}

// The grid watches the objects of an open row editor; closing the window with the editor open let the editor go
// with the window first, and the grid then kept watching objects that outlive it.
TEST_F(PropertyGridJourneysTest, ClosingTheWindowWhileARowIsEditedLeavesTheElementsUnwatched)
{
    OpenDrawingText("edited.dorv", "\t\t<Rectangle Width=\"120\" Height=\"80\" X=\"40\" Y=\"40\" BorderWidth=\"2\"/>\r\n");
    const Drawing::RefCountedPtr<Drawing::Element> rectangle(TopLevelElements().front(), Drawing::addRef);
    Click(CentreOf(rectangle.Get()));
    ASSERT_NE(OpenGridRowEditor("BorderWidth"), nullptr);

    CloseWindow();
    ASSERT_FALSE(HasWindow());
    EXPECT_FALSE(Drawing::EventRegistry::HasHandlers(rectangle.Get())) << "something still watches the element of a closed window";
    // A change of the element, which outlived its window, reaches no grid.
    Drawing::PropertyDescriptor* x = rectangle->GetType().FindDescriptor(rectangle.Get(), u"X");
    ASSERT_NE(x, nullptr);
    x->AsValuePD()->SetValueFromText(rectangle.Get(), u"55");
    ExpectNoFatalReports("changing the element after its window closed");
}

} // namespace
} // namespace Journeys
