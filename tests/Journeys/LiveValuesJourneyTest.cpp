// A mimic whose values move while it plays in the editor: what each delivery of the alarm server's values
// repaints, counted on the canvas.
#include "Journeys/JourneyFixture.h"

#include <cstdint>
#include <string>

#include "EditArea.h"

namespace Journeys {
namespace {

constexpr int Columns = 40, Rows = 25;
constexpr int TileCount = Columns * Rows;
constexpr int Deliveries = 6;
// A repaint a delivery, and as many again for a delivery that a slow machine reads in two parts or a paint of
// something else falling in the count: a repaint a value would be many times more.
constexpr uint64_t MostPaints = 2 * Deliveries;

// An element with one property bound to a channel of the sample scenario that moves at every read.
std::string Bound(const std::string& element, const std::string& attributes, const std::string& property,
                  uint32_t channel, const std::string& convert = {})
{
    return "\t\t<" + element + " " + attributes + ">\r\n\t\t\t<Bindings>\r\n\t\t\t\t<ChannelValueBinding " +
           "TargetPropertyName=\"" + property + "\" ChannelNumber=\"" + std::to_string(channel) + "\">\r\n" + convert +
           "\t\t\t\t</ChannelValueBinding>\r\n\t\t\t</Bindings>\r\n\t\t</" + element + ">\r\n";
}

// What the canvas did over some deliveries: paints that rendered, elements drawn, DIPs rendered.
struct Repaints {
    uint64_t paints, elements, area;
};

class LiveValuesJourneyTest : public JourneyFixture {
protected:
    void OpenAndPlay(const std::string& liveElements)
    {
        // Tiles over the 600 × 400 drawing, that no value moves.
        OpenDrawingText("live.dorv", CheckeredTiles(Columns, Rows) + liveElements, QSize(1400, 900));
        // The hints of a new window have slid into place.
        Wait(600);
        Start();
        // The first deliveries write every binding's first value.
        WaitForDeliveries(2);
    }

    Repaints OverDeliveries(int count)
    {
        const EditArea& canvas = Canvas();
        const Repaints before{canvas.GetPaintsRendered(), canvas.GetElementsDrawn(), canvas.GetAreaRendered()};
        WaitForDeliveries(count);
        return {canvas.GetPaintsRendered() - before.paints, canvas.GetElementsDrawn() - before.elements,
                canvas.GetAreaRendered() - before.area};
    }

    uint64_t WindowArea() const
    {
        const Drawing::PixelRect client = Canvas().GetClientRect();
        return uint64_t(client.right - client.left) * uint64_t(client.bottom - client.top);
    }
};

// Each kind of live value, among a thousand tiles that stand still: a delivery repaints once at most, around the
// element whose value moved, not the drawing.
TEST_F(LiveValuesJourneyTest, EachKindOfLiveValueRepaintsItsOwnElementOncePerDelivery)
{
    const std::string decimals = "\t\t\t\t\t<ConvertParams>\r\n\t\t\t\t\t\t<FloatToStringConvertParams "
                                 "DecimalPlaces=\"4\"/>\r\n\t\t\t\t\t</ConvertParams>\r\n";
    struct Case {
        const char* name;
        std::string element;
    } const cases[] = {
        {"a text box's text", Bound("TextBox", "Width=\"90\" Height=\"18\" X=\"31\" Y=\"41\"", "Text", 101001, decimals)},
        // The sine crosses both limits: the bar changes colour as well as length.
        {"a fill bar's value and colour",
         Bound("FillBar",
               "Width=\"30\" Height=\"120\" X=\"301\" Y=\"101\" FillDirection=\"BottomToTop\" RangeBegin=\"80\" "
               "RangeEnd=\"90\" LimitType=\"LowAndHigh\" FirstLimit=\"82\" SecondLimit=\"88\"",
               "Value", 101001)},
        {"a panel's place", Bound("Panel", "Width=\"10\" Height=\"20\" X=\"70\" Y=\"301\"", "X", 103001)},
        {"a rectangle's width", Bound("Rectangle", "Width=\"2\" Height=\"6\" X=\"451\" Y=\"201\"", "Width", 103003)},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        OpenAndPlay(c.element);
        const Repaints r = OverDeliveries(Deliveries);
        EXPECT_GE(r.paints, 1u) << "the value never repainted";
        EXPECT_LE(r.paints, MostPaints) << "more repaints than deliveries";
        // The tiles under the element and around it, as far as the design view draws beyond an element.
        EXPECT_LE(r.elements / Deliveries, 60u) << "of " << TileCount << " tiles";
        EXPECT_LE(r.area / Deliveries, WindowArea() / 50) << "of a window of " << WindowArea();
        Stop();
        ExpectNoFatalReports(c.name);
    }
}

// Values spread over the whole drawing, more than a repaint keeps one by one: a delivery repaints the window's
// tiles around them, not the box around them all with every tile between them.
TEST_F(LiveValuesJourneyTest, ManyValuesSpreadOverTheDrawingRepaintAroundThemselves)
{
    constexpr int LiveColumns = 10, LiveRows = 7;
    std::string live;
    for (int row = 0; row < LiveRows; ++row)
        for (int column = 0; column < LiveColumns; ++column)
            live += Bound("Rectangle",
                          "Width=\"2\" Height=\"3\" X=\"" + std::to_string(column * 60 + 6) + "\" Y=\"" +
                              std::to_string(row * 57 + 7) + "\" FillColor=\"Black\"",
                          "Width", 103003);
    OpenAndPlay(live);
    const Repaints r = OverDeliveries(Deliveries);
    EXPECT_LE(r.paints, MostPaints) << "more repaints than deliveries";
    EXPECT_LE(r.elements / Deliveries, uint64_t(TileCount) * 3 / 4) << "of " << TileCount << " tiles";
    // The box around the values is a quarter of the window.
    EXPECT_LE(r.area / Deliveries, WindowArea() / 12) << "of a window of " << WindowArea();
    Stop();
    ExpectNoFatalReports("the spread values");
}

} // namespace
} // namespace Journeys
