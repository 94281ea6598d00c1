/*
 * Draws a fill bar into a recording renderer and compares the logged calls as text, which pins
 * down geometry, colours, gradient stops and drawing order. The fixture's Draw runs the bar once
 * and returns the painted calls; StopsOf and CountCalls pick out the part a test looks at. Tests
 * address calls by index, which relies on the order border, background, value fill, highlight,
 * arrow if there is one, then a polygon and an outline per marker. The later tests turn to repaint
 * areas, change notifications, the saved XML and the registered properties.
 */
#include <gtest/gtest.h>

#include <cmath>
#include <limits>
#include <string>
#include <vector>

#include "ActionElementFixture.h"
#include "PaintedCalls.h"
#include "DrawingLib/Elements/FillBar.h"
#include "support/FatalErrors.h"
#include "support/ObjectXml.h"

using namespace Drawing;
using namespace TestSupport;

namespace {

// Also marks a missing begin value in a case table. NaN equals nothing, not even itself, so that
// mark has to be tested with std::isnan.
constexpr float NaN = std::numeric_limits<float>::quiet_NaN();
constexpr float Inf = std::numeric_limits<float>::infinity();

// The stops of a logged gradient fill ("#AARRGGBB@position ..."), or "none" without such a call.
std::string StopsOf(const std::vector<std::string>& calls, size_t which = 0)
{
    for (const std::string& call : calls) {
        // The prefix is tested first, so which counts down on brush fills only: 0 picks the value
        // fill, 1 the highlight. The function returns at the call it picks, so the final wrap of
        // the unsigned counter has no effect.
        if (!StartsWith(call, "FillRectangleWithBrush") || which-- != 0)
            continue;
        std::string stops;
        size_t at = call.find(" #");
        // Stops are logged before the rectangle, so a colour counts only if its @ comes before the
        // " {".
        while (at != std::string::npos && call.find('@', at) < call.find(" {")) {
            const size_t end = call.find(' ', at + 1);
            // The + 1 skips the space in front of the # but keeps the # itself. Stops are joined
            // by one space, with none at the front.
            stops += (stops.empty() ? "" : " ") + call.substr(at + 1, end - at - 1);
            at = call.find(" #", end);
        }
        return stops;
    }
    // Kept apart from an empty string, which would mean a brush fill was found but had no stops.
    return "none";
}

// The match is by prefix, so "FillRectangle" would count "FillRectangleWithBrush" too. Callers
// that mean the plain fill add a trailing space.
size_t CountCalls(const std::vector<std::string>& calls, const std::string& prefix)
{
    size_t count = 0;
    for (const std::string& call : calls)
        count += StartsWith(call, prefix) ? 1 : 0;
    return count;
}

// Each test starts with a new bar, and the expected numbers rest on its defaults: 100 x 100 units,
// border 2, range 0 to 100, limits 25 and 75, value 50.
class FillBarTest : public ActionElementTest {
protected:
    std::vector<std::string> Draw()
    {
        bar->Draw(&renderer, context);
        return Painted(renderer.TakeCalls());
    }

    RefCountedPtr<FillBar> bar = MakeRefCounted<FillBar>();
    const std::string normal = "#FF008000";
    const std::string low = "#FFFF0000";
    // Orange, which the bar uses only after SetLimitHighColor. Both markers are red by default, so
    // tests that must tell the high zone from the low one set it first.
    const std::string high = "#FFFF8000";
};

TEST_F(FillBarTest, DefaultBarFillsTheLeftHalfWithMarkersAtAQuarterAndThreeQuarters)
{
    // The border of 2 leaves 96 units, from 2 to 98, and value 50 fills 48 of them. The limits lie
    // at 2 + 24 = 26 and 2 + 72 = 74, so the marker lines, 2 wide, run from 25 to 27 and from 73
    // to 75. The highlight starts 10 units before the end of the fill, at 1 - 10 / 48 = 0.791667.
    const std::vector<std::string> expected = {
        "DrawRectangle #FF000000 Flat w=2 {0,0 100x100} r=5",
        "FillRectangle #00FFFFFF Horizontal 255 Solid #FF000000 {2,2 96x96} r=3",
        "FillRectangleWithBrush gradient (2,50)-(50,50) #FF008000@0 {2,2 48x96} r=3",
        "FillRectangleWithBrush gradient (2,50)-(50,50) #00FFFFFF@0.791667 #FFFFFFFF@1.1 {2,2 48x96} r=3",
        "FillPolygon #FFFF0000 Solid #00000000 [(25,0) (19.3333,-10) (32.6667,-10) (27,0) (27,105) (25,105)]",
        "DrawPolyline #FF000000 Flat w=0.5 [(25,0) (19.3333,-10) (32.6667,-10) (27,0) (27,105) (25,105)] closed "
        "Flat 0 Flat 0",
        "FillPolygon #FFFF0000 Solid #00000000 [(73,0) (67.3333,-10) (80.6667,-10) (75,0) (75,105) (73,105)]",
        "DrawPolyline #FF000000 Flat w=0.5 [(73,0) (67.3333,-10) (80.6667,-10) (75,0) (75,105) (73,105)] closed "
        "Flat 0 Flat 0",
    };
    EXPECT_EQ(Draw(), expected);
}

TEST_F(FillBarTest, TheFillTakesTheColourOfEachZoneItPasses)
{
    bar->SetLimitHighColor(Id(u"Orange"));
    struct Case {
        LimitType type;
        float value;
        float begin; // NaN: fill from RangeBegin
        std::string stops;
    };
    const std::string n = normal, c1 = low, c2 = high;
    // A stop is the limit's share of the way from begin to value. From 0 to 90, limit 75 gives 75
    // / 90 = 0.833333; from 90 back to 10 the limits give 15 / 80 = 0.1875 and 65 / 80 = 0.8125. A
    // hard change is two stops at one position. A soft one spreads 0.05 to either side, so 25 / 50
    // = 0.5 becomes 0.45 and 0.55.
    const Case cases[] = {
        {LimitType::None, 90, NaN, n + "@0"},
        {LimitType::LowAndHigh, 90, NaN, n + "@0 " + n + "@0.833333 " + c2 + "@0.833333"},
        {LimitType::LowAndHigh, 10, NaN, c1 + "@0"},
        // The low zone it passed is not shown once the value has left it.
        {LimitType::LowAndHigh, 30, NaN, n + "@0"},
        {LimitType::LowAndHigh, 90, 50, n + "@0 " + n + "@0.625 " + c2 + "@0.625"},
        {LimitType::LowAndHigh, 10, 90, c2 + "@0 " + c2 + "@0.1875 " + n + "@0.1875 " + n + "@0.8125 " + c1 + "@0.8125"},
        // Between the two limit colours the change is soft.
        {LimitType::VeryLowAndLow, 50, NaN, c1 + "@0 " + c1 + "@0.45 " + c2 + "@0.55"},
        {LimitType::VeryLowAndLow, 80, NaN, n + "@0"},
        {LimitType::VeryLowAndLow, 20, 50, c2 + "@0 " + c2 + "@0.783333 " + c1 + "@0.883333"},
        {LimitType::HighAndVeryHigh, 100, NaN, n + "@0 " + n + "@0.25 " + c1 + "@0.25 " + c1 + "@0.7 " + c2 + "@0.8"},
        {LimitType::OnlyLow, 10, NaN, c1 + "@0"},
        {LimitType::OnlyLow, 30, NaN, n + "@0"},
        {LimitType::OnlyHigh, 90, NaN, n + "@0 " + n + "@0.833333 " + c2 + "@0.833333"},
        {LimitType::OnlyHigh, 90, 80, c2 + "@0"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(std::to_string(static_cast<int>(c.type)) + " value " + std::to_string(c.value));
        // The bar is reused, so each case sets the type, the value and both begin properties; a
        // begin value left from the case before would shift the stops.
        bar->SetLimitType(c.type);
        bar->SetValue(c.value);
        bar->SetUseBeginValue(!std::isnan(c.begin));
        bar->SetBeginValue(std::isnan(c.begin) ? 0 : c.begin);
        EXPECT_EQ(StopsOf(Draw()), c.stops);
    }
}

TEST_F(FillBarTest, EachDirectionFillsFromItsOwnEdgeAndLightsAcrossIt)
{
    struct Case {
        Direction direction;
        std::string lighting;
        std::string fill;
        std::string firstMarker;
    };
    // Value 50 ends in the middle for all four directions, so only the starting edge differs.
    // Limit 25 is measured from that edge: 2 + 24 = 26 from the left or top, 98 - 24 = 74 from the
    // right or bottom.
    const Case cases[] = {
        {Direction::LeftToRight, "Horizontal", "gradient (2,50)-(50,50) #FF008000@0 {2,2 48x96}",
         "[(25,0) (19.3333,-10) (32.6667,-10) (27,0) (27,105) (25,105)]"},
        {Direction::RightToLeft, "Horizontal", "gradient (98,50)-(50,50) #FF008000@0 {50,2 48x96}",
         "[(73,0) (67.3333,-10) (80.6667,-10) (75,0) (75,105) (73,105)]"},
        {Direction::TopToBottom, "Vertical", "gradient (50,2)-(50,50) #FF008000@0 {2,2 96x48}",
         "[(0,25) (-10,19.3333) (-10,32.6667) (0,27) (105,27) (105,25)]"},
        {Direction::BottomToTop, "Vertical", "gradient (50,98)-(50,50) #FF008000@0 {2,50 96x48}",
         "[(0,73) (-10,67.3333) (-10,80.6667) (0,75) (105,75) (105,73)]"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.lighting + " " + c.fill);
        bar->SetFillDirection(c.direction);
        const std::vector<std::string> calls = Draw();
        // Stops the test here if calls are lacking, before the indexes below could run past the
        // end.
        ASSERT_EQ(calls.size(), 8u);
        EXPECT_NE(calls[1].find(c.lighting), std::string::npos) << calls[1];
        EXPECT_EQ(calls[2], "FillRectangleWithBrush " + c.fill + " r=3");
        EXPECT_NE(calls[4].find(c.firstMarker), std::string::npos) << calls[4];
    }
}

// A fill thinner than the highlight's 10 units puts the highlight's first stop before the fill; a fill of a
// few hundred billionths of a unit (Value="1e-45") would put it at minus infinity, where a gradient has no colour.
TEST_F(FillBarTest, TheHighlightOfAVanishinglyThinFillStartsAtAFiniteStop)
{
    // The first stop is 1 - 10 / length, which falls without bound as the length nears 0; -1e+06
    // is the finite floor expected instead.
    bar->SetValue(1e-45f);
    EXPECT_EQ(StopsOf(Draw(), 1), "#00FFFFFF@-1e+06 #FFFFFFFF@1.1");
}

TEST_F(FillBarTest, ATriangleMarkerStandsOnTheBarsEdge)
{
    bar->SetLimitMarkerType(FillBar::LimitMarkerType::Triangle);
    // Only the second limit keeps its marker, at 2 + 72 = 74, which leaves six calls. Without the
    // line the triangle ends in a single point at 74 instead of two corners 2 units apart.
    bar->SetLimitType(LimitType::OnlyHigh);
    const std::vector<std::string> calls = Draw();
    ASSERT_EQ(calls.size(), 6u);
    EXPECT_EQ(calls[4], "FillPolygon #FFFF0000 Solid #00000000 [(74,0) (67.3333,-10) (80.6667,-10)]");
}

TEST_F(FillBarTest, AFillBackFromTheBeginValueRunsItsGradientsFromBeginToValue)
{
    // Value 20 lies at 2 + 19.2 = 21.2 and the begin value at 50, so the fill is 28.8 long. Limit
    // 25 is passed at (50 - 25) / (50 - 20) = 0.833333, and the highlight starts at 1 - 10 / 28.8
    // = 0.652778.
    bar->SetUseBeginValue(true);
    bar->SetBeginValue(50);
    bar->SetValue(20);
    context.selected = true;
    const std::vector<std::string> calls = Draw();
    // Normal from 50, low from the first limit at 25 on; the highlight brightens the 20 end; the arrow points
    // from 50 to 20.
    EXPECT_EQ(calls[2], "FillRectangleWithBrush gradient (50,50)-(21.2,50) #FF008000@0 #FF008000@0.833333 "
                        "#FFFF0000@0.833333 {21.2,2 28.8x96} r=3");
    EXPECT_EQ(calls[3],
              "FillRectangleWithBrush gradient (50,50)-(21.2,50) #00FFFFFF@0.652778 #FFFFFFFF@1.1 {21.2,2 28.8x96} r=3");
    EXPECT_EQ(calls[4], "DrawLineWithEnds #3F000000 Sunken w=1 (50,50) Flat 0 (21.2,50) Arrow 14.4");
}

TEST_F(FillBarTest, AFallingRangeFillsFromItsBeginEdgeAndItsZonesFollowTheFill)
{
    // The begin edge now stands for 100, so value 90 lies at 0.1 and fills 9.6 units. Zones go by
    // place along the bar: the first limit, 25, lies at 0.75 and the second, 75, at 0.25. Value 90
    // comes before the first limit's place and takes the low colour. Value 20, at 0.8, has passed
    // both, and its fill turns to the high colour at 0.25 / 0.8 = 0.3125.
    bar->SetRangeBegin(100);
    bar->SetRangeEnd(0);
    bar->SetLimitHighColor(Id(u"Orange"));
    bar->SetValue(90);
    std::vector<std::string> calls = Draw();
    EXPECT_EQ(calls[2], "FillRectangleWithBrush gradient (2,50)-(11.6,50) #FFFF0000@0 {2,2 9.6x96} r=3");
    EXPECT_NE(calls[4].find("[(73,0)"), std::string::npos) << calls[4];
    bar->SetValue(20);
    EXPECT_EQ(StopsOf(Draw()), normal + "@0 " + normal + "@0.3125 " + high + "@0.3125");
}

TEST_F(FillBarTest, TheFillStaysInsideTheBarWhateverTheValue)
{
    struct Case {
        float value;
        std::string fill; // "none": no value fill
    };
    // Values past the end, infinity included, are held at the full 96 units. Values below the
    // range and NaN drop the highlight along with the fill.
    const Case cases[] = {{150, "{2,2 96x96}"}, {Inf, "{2,2 96x96}"}, {-20, "none"}, {-Inf, "none"}, {NaN, "none"}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.value);
        bar->SetValue(c.value);
        const std::vector<std::string> calls = Draw();
        if (c.fill == "none") {
            EXPECT_EQ(CountCalls(calls, "FillRectangleWithBrush"), 0u);
        } else {
            ASSERT_EQ(CountCalls(calls, "FillRectangleWithBrush"), 2u);
            EXPECT_NE(calls[2].find(c.fill), std::string::npos) << calls[2];
        }
        // Border, background and both markers are always there.
        EXPECT_EQ(CountCalls(calls, "DrawRectangle"), 1u);
        EXPECT_EQ(CountCalls(calls, "FillRectangle "), 1u);
        EXPECT_EQ(CountCalls(calls, "FillPolygon"), 2u);
    }
}

TEST_F(FillBarTest, NoNumberOutsideTheFiniteOnesReachesTheRenderer)
{
    struct Case {
        const char* what;
        // The setter as a member pointer, so that each row changes one property and leaves the
        // others at their defaults.
        void (FillBar::*set)(float);
        float value;
    };
    const Case cases[] = {
        {"range begin NaN", &FillBar::SetRangeBegin, NaN},   {"range end infinite", &FillBar::SetRangeEnd, Inf},
        {"empty range", &FillBar::SetRangeEnd, 0},           {"first limit NaN", &FillBar::SetFirstLimit, NaN},
        {"second limit infinite", &FillBar::SetSecondLimit, -Inf}, {"begin NaN", &FillBar::SetBeginValue, NaN},
        {"begin infinite", &FillBar::SetBeginValue, Inf},    {"value at the begin", &FillBar::SetValue, 0},
    };
    bar->SetUseBeginValue(true);
    // Selecting the bar asks for the arrow too, whose coordinates must stay finite as well.
    context.selected = true;
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        // A new bar for each row, since a NaN set by one row would still be there in the next.
        const RefCountedPtr<FillBar> fresh = MakeRefCounted<FillBar>();
        fresh->SetUseBeginValue(true);
        (fresh.Get()->*c.set)(c.value);
        fresh->Draw(&renderer, context);
        const std::vector<std::string> calls = Painted(renderer.TakeCalls());
        // Border and background must be there in any case; an empty log would let the loop below
        // pass without checking anything.
        ASSERT_GE(calls.size(), 2u);
        for (const std::string& call : calls) {
            EXPECT_EQ(call.find("nan"), std::string::npos) << call;
            EXPECT_EQ(call.find("inf"), std::string::npos) << call;
        }
    }
    // Without a place for any value, only the empty bar is drawn.
    bar->SetRangeEnd(0);
    // Begin and end are both 0, so there is no length to divide by, and fill and markers are left
    // out.
    EXPECT_EQ(Draw().size(), 2u);
}

TEST_F(FillBarTest, ShiftOnTheCanvasHidesOnlyTheValueFill)
{
    context.designView = true;
    context.noFill = true;
    std::vector<std::string> calls = Draw();
    EXPECT_EQ(CountCalls(calls, "FillRectangleWithBrush"), 0u);
    EXPECT_EQ(CountCalls(calls, "FillRectangle "), 1u);
    EXPECT_EQ(CountCalls(calls, "FillPolygon"), 2u);
    context.noFill = false;
    EXPECT_EQ(CountCalls(Draw(), "FillRectangleWithBrush"), 2u);
}

TEST_F(FillBarTest, AHiddenBarOnTheCanvasFadesAllButItsValueFill)
{
    context.designView = true;
    context.faded = true;
    const std::vector<std::string> calls = Draw();
    ASSERT_EQ(calls.size(), 8u);
    // Fading lowers the alpha from FF to 3F and keeps the colour: #FFFF0000 becomes #3FFF0000.
    EXPECT_TRUE(StartsWith(calls[0], "DrawRectangle #3F000000")) << calls[0];
    EXPECT_NE(calls[1].find("Solid #3F000000"), std::string::npos) << calls[1];
    EXPECT_EQ(StopsOf(calls), normal + "@0");
    EXPECT_EQ(StopsOf(calls, 1), "#00FFFFFF@0.791667 #FFFFFFFF@1.1");
    EXPECT_TRUE(StartsWith(calls[4], "FillPolygon #3FFF0000")) << calls[4];
    EXPECT_TRUE(StartsWith(calls[5], "DrawPolyline #3F000000")) << calls[5];
}

TEST_F(FillBarTest, AnInvisibleBorderIsAGridHairlineOnlyOnTheCanvas)
{
    bar->SetBorderWidth(0);
    EXPECT_EQ(CountCalls(Draw(), "DrawRectangle"), 0u);
    context.designView = true;
    EXPECT_EQ(Draw()[0], "DrawRectangle #20000000 Flat w=1 {0,0 100x100} r=5");
}

TEST_F(FillBarTest, MarkersWidenTheAreaThatIsTestedAndRepainted)
{
    project.root->AppendChild(bar.Get());
    AttachProject(false);
    // A repaint of a strip above the bar reaches only the markers.
    renderer.SetDirtyRect({10, -8, 90, -2});
    EXPECT_FALSE(Draw().empty());
    window.Clear();
    bar->SetLimitMarkerType(FillBar::LimitMarkerType::None);
    // The setter asks for one repaint before the change and one after. The first reaches 10.5
    // units out on each side, 100 + 2 * 10.5 = 121; without it the old triangles would stay on the
    // screen.
    ASSERT_EQ(window.areas.size(), 2u);
    EXPECT_EQ(window.areas[0].Bounds(), (Rect{-10.5f, -10.5f, 121, 121}));
    EXPECT_EQ(window.areas[1].Bounds(), (Rect{0, 0, 100, 100}));
    bar->Draw(&renderer, context);
    EXPECT_EQ(renderer.TakeCalls(),
              std::vector<std::string>{"IsRectDirty [(0,0) (100,0) (100,100) (0,100)] -> false"});
}

TEST_F(FillBarTest, SettersNotifyOnlyRealChangesAndNaNIsAlwaysOne)
{
    LogPropertyNotifications(bar.Get(), "bar");
    bar->SetValue(50);
    bar->SetFillDirection(Direction::LeftToRight);
    EXPECT_EQ(TakeRuns(), std::vector<std::string>{});
    // NaN differs from itself in the comparison with the old value, so the second call logs a pair
    // of its own.
    bar->SetValue(NaN);
    bar->SetValue(NaN);
    EXPECT_EQ(TakeRuns(), (std::vector<std::string>{"bar changing Value -1 -1", "bar changed Value -1 -1",
                                                    "bar changing Value -1 -1", "bar changed Value -1 -1"}));
}

TEST_F(FillBarTest, EnumValuesOutsideTheirTablesAreRefused)
{
    // A binding may deliver any number; the bar keeps what it shows and can still be saved.
    LogPropertyNotifications(bar.Get(), "bar");
    bar->SetLimitType(static_cast<LimitType>(9));
    bar->SetFillDirection(static_cast<Direction>(4));
    bar->SetLimitMarkerType(static_cast<FillBar::LimitMarkerType>(3));
    EXPECT_EQ(TakeRuns(), std::vector<std::string>{});
    EXPECT_EQ(bar->GetLimitType(), LimitType::LowAndHigh);
    EXPECT_EQ(bar->GetFillDirection(), Direction::LeftToRight);
    EXPECT_EQ(bar->GetLimitMarkerType(), FillBar::LimitMarkerType::TriangleAndLine);
    // Properties at their defaults are not written, so the bare element shows that none of the
    // three has changed.
    EXPECT_EQ(WriteObjectDocument(bar.Get()), Document("<FillBar/>\r\n"));
}

TEST_F(FillBarTest, FileRoundTripWritesCurrentNamesForOlderOnes)
{
    // Eight attributes carry older names, such as LimitLow for FirstLimit and EmptyColor for
    // FillColor. The direction is in lower case, which the reader accepts.
    const std::string old = Document(
        "<FillBar LimitLow=\"10\" LimitHigh=\"90\" RangeLow=\"-5\" RangeHigh=\"200\" EmptyColor=\"Red\" "
        "LineStyle=\"Sunken\" LineWidth=\"4\" RoundingRadius=\"1\" FillDirection=\"bottomtotop\"/>\r\n");
    const RefCountedPtr<Object> read = ReadObjectDocument(old);
    auto* copy = dynamic_cast<FillBar*>(read.Get());
    ASSERT_NE(copy, nullptr);
    EXPECT_EQ(copy->GetFirstLimit(), 10.0f);
    EXPECT_EQ(copy->GetSecondLimit(), 90.0f);
    EXPECT_EQ(copy->GetRangeBegin(), -5.0f);
    EXPECT_EQ(copy->GetRangeEnd(), 200.0f);
    EXPECT_EQ(copy->GetFillColor(), Id(u"Red"));
    EXPECT_EQ(copy->GetBorderStyle(), LineStyle::Sunken);
    EXPECT_EQ(copy->GetBorderWidth(), 4.0f);
    EXPECT_EQ(copy->GetCornerRoundRadius(), 1.0f);
    EXPECT_EQ(copy->GetFillDirection(), Direction::BottomToTop);
    const std::string written = WriteObjectDocument(copy);
    // Attributes come out in the order of the registered properties, whatever their order was in
    // the old file.
    EXPECT_EQ(written, Document("<FillBar FillDirection=\"BottomToTop\" RangeBegin=\"-5\" RangeEnd=\"200\" "
                                "FirstLimit=\"10\" SecondLimit=\"90\" BorderWidth=\"4\" BorderStyle=\"Sunken\" "
                                "FillColor=\"Red\" CornerRoundRadius=\"1\"/>\r\n"));
    EXPECT_EQ(WriteObjectDocument(ReadObjectDocument(written).Get()), written);
}

TEST_F(FillBarTest, EnumAttributesTakeNamesOnly)
{
    std::vector<LoadMessage> messages;
    const RefCountedPtr<Object> read =
        ReadObjectDocument(Document("<FillBar LimitType=\"3\" LimitMarkerType=\"triangle\"/>\r\n"), &messages);
    auto* copy = static_cast<FillBar*>(read.Get());
    // The number is refused with the one message and the default stays, while the name is matched
    // without regard to case.
    EXPECT_EQ(copy->GetLimitType(), LimitType::LowAndHigh);
    EXPECT_EQ(copy->GetLimitMarkerType(), FillBar::LimitMarkerType::Triangle);
    EXPECT_EQ(messages.size(), 1u);
}

TEST_F(FillBarTest, RegisteredWithItsTwentyTwoPropertiesInOrder)
{
    const Type* type = Type::FindByName(u"FillBar");
    ASSERT_EQ(type, &FillBar::StaticType);
    EXPECT_EQ(type->GetDisplayName(), u"FillBar");
    // Saved attributes follow this order too, so moving a descriptor also changes the files that
    // are written.
    const std::vector<std::string> names = {
        "FillDirection", "RangeBegin",  "RangeEnd",       "LimitType",        "FirstLimit",
        "SecondLimit",   "LimitMarkerType", "LimitMarkerSize", "UseBeginValue", "BeginValue",
        "Value",         "NormalColor", "LimitLowColor",  "LimitHighColor",   "BorderWidth",
        "BorderColor",   "BorderStyle", "FillColor",      "FillPattern",      "FillPatternColor",
        "ErrorOverlayColor", "CornerRoundRadius"};
    ASSERT_EQ(type->descriptorCount, names.size());
    for (size_t i = 0; i < names.size(); ++i)
        EXPECT_EQ(type->descriptors[i]->GetName().ToUtf8(), names[i]);
    EXPECT_EQ(bar->GetLineColorPD()->GetName().ToUtf8(), "BorderColor");
    EXPECT_EQ(bar->GetFillPatternPD()->GetName().ToUtf8(), "FillPattern");
    EXPECT_EQ(bar->GetTextColorPD(), nullptr);
}

} // namespace
