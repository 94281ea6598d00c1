#include "Journeys/JourneyFixture.h"

#include <QWidget>

#include "DrawingLib/Elements/Element.h"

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

} // namespace
} // namespace Journeys
