// What reading a collection costs, counted rather than timed: every kind of element that holds a collection the
// reader fills, read with 1 000 and with 20 000 items, raises property notifications and asks for repaints in
// proportion to the items.
#include <gtest/gtest.h>

#include <cstdint>
#include <functional>
#include <string>

#include "DrawingLib/Elements/Element.h"
#include "DrawingLib/Elements/ProjectRootElement.h"
#include "DrawingLib/Elements/RadarChart.h"
#include "DrawingLib/Elements/RadarChartPoint.h"
#include "DrawingLib/Event.h"
#include "support/FixedTextLayout.h"
#include "support/ManualScheduler.h"
#include "support/ObjectXml.h"
#include "support/RecordingHost.h"

namespace {

// Property notifications from any object while a drawing is read, the repaints asked for, and the texts
// measured (a header laid out again for each page read).
struct ReadCost {
    // Counts the changing and the changed event alike, so setting one property can add two.
    uint64_t notifications = 0;
    uint64_t invalidations = 0;
    uint64_t measurements = 0;
};

// Stands in for the text layouts the host hands out, counting each size query and answering it as
// the fixed layout does.
class MeasuredTextLayout : public TestSupport::FixedTextLayout {
public:
    using FixedTextLayout::FixedTextLayout;
    float GetFirstLineHeight() override { return Measured(FixedTextLayout::GetFirstLineHeight()); }
    Drawing::SizeF GetSize() override { return Measured(FixedTextLayout::GetSize()); }
    float GetWidth() override { return Measured(FixedTextLayout::GetWidth()); }
    float GetHeight() override { return Measured(FixedTextLayout::GetHeight()); }
    // Static because the layouts are made inside the host's callback, where the test has no hold
    // on them. It is never reset, so a reader takes the difference between two readings.
    static inline uint64_t measurements = 0;

private:
    template <typename T>
    static T Measured(T value)
    {
        ++measurements;
        return value;
    }
};

// The context is the address of the counter to raise, so one function serves both event types and
// any reading.
void CountNotification(void* context, Drawing::Object*, const Drawing::EventArgs&)
{
    ++*static_cast<uint64_t*>(context);
}

// Calls item with 0 to count - 1 and joins the results in that order.
std::string Repeat(int count, const std::function<std::string(int)>& item)
{
    std::string text;
    for (int i = 0; i < count; ++i)
        text += item(i);
    return text;
}

// An element holding one collection: its start, one item (numbered), its end.
struct CollectionCase {
    const char* name;
    const char* start;
    std::function<std::string(int)> item;
    const char* end;
};

// For example, "<Point Coord=\"", 7 and ";5\"/>" give <Point Coord="7;5"/>.
std::string Numbered(const char* before, int number, const char* after)
{
    return before + std::to_string(number) + after;
}

// Where a number is taken modulo, the items stay within the same range however many there are, so
// 20 000 points spread no wider than 1 000. Polar angles run from 1 to 359 and avoid 0, which the
// radar test below uses for the default angle. Children of the drawing need no start or end,
// because Read already puts its text inside the root's Children.
const CollectionCase collectionCases[] = {
    {"polyline points", "<Polyline><Points>", [](int i) { return Numbered("<Point Coord=\"", i % 500, ";5\"/>"); },
     "</Points></Polyline>"},
    {"Bezier points", "<Bezier><Points>", [](int i) { return Numbered("<Point Coord=\"", i % 500, ";5\"/>"); },
     "</Points></Bezier>"},
    {"radar points at the default angle",
     "<RadarChart X=\"200\" Y=\"150\" Width=\"2\" Height=\"300\" ScaleStep=\"100\"><Points>",
     [](int) { return std::string("<RadarChartPoint/>"); }, "</Points></RadarChart>"},
    {"radar points at angles of their own", "<RadarChart><Points>",
     [](int i) { return Numbered("<RadarChartPoint Amplitude=\"50\" PolarAngle=\"", 1 + i % 359, "\"/>"); },
     "</Points></RadarChart>"},
    {"children of the drawing", "", [](int i) { return Numbered("<Rectangle X=\"", i, "\"/>"); }, ""},
    {"children of a panel", "<Panel Width=\"500\" Height=\"500\"><Children>",
     [](int i) { return Numbered("<Rectangle X=\"", i % 400, "\"/>"); }, "</Children></Panel>"},
    {"pages of a tab panel", "<TabPanel Width=\"500\" Height=\"500\"><Children>",
     [](int i) { return Numbered("<TabPage PageName=\"P", i, "\"/>"); }, "</Children></TabPanel>"},
    {"bindings", "<Rectangle><Bindings>",
     [](int) { return std::string("<RangeFormulaBinding TargetPropertyName=\"FillColor\"/>"); },
     "</Bindings></Rectangle>"},
    {"click actions", "<Button><ClickActions>", [](int) { return std::string("<NavigateBackwardUserAction/>"); },
     "</ClickActions></Button>"},
    {"saved properties of a frame to open", "<Button><ClickActions><OpenFrameUserAction><SavedProperties>",
     [](int i) { return Numbered("<SavedProperty Name=\"P", i, "\" Value=\"1\"/>"); },
     "</SavedProperties></OpenFrameUserAction></ClickActions></Button>"},
    {"addresses of a navigation frame", "<NavFrame><AddressList>",
     [](int i) { return Numbered("<Address Value=\".\\Page", i, ".dorv\"/>"); }, "</AddressList></NavFrame>"},
    {"runs of a trend", "<Trending Width=\"300\" Height=\"200\"><Runs>",
     [](int i) { return Numbered("<TrendingRun ChannelNumber=\"", 100000 + i, "\"/>"); }, "</Runs></Trending>"},
    {"runs of a log chart", "<LogChart Width=\"300\" Height=\"200\"><Runs>",
     [](int i) { return Numbered("<TrendChartRun ChannelNumber=\"", 100000 + i, "\"/>"); }, "</Runs></LogChart>"},
    {"symbol runs of a log chart", "<LogChart Width=\"300\" Height=\"200\"><SymbolRuns>",
     [](int i) { return Numbered("<TrendChartSymbolRun SymbolName=\"S", i, "\"/>"); }, "</SymbolRuns></LogChart>"},
};

class CollectionReadCost : public ::testing::Test {
protected:
    // Sets up the host before any drawing is read, so every text layout made through it is a
    // counting one. A negative length means the text ends at its zero; otherwise it may have no
    // terminator, so it is copied into a string whose c_str() has one.
    CollectionReadCost()
    {
        host.library.scheduler = &scheduler;
        host.textLayouts = [](const char16_t* text, int32_t length, const Drawing::Font& font, float, bool) {
            const std::u16string copy = length < 0 ? std::u16string(text) : std::u16string(text, length);
            return Drawing::RefCountedPtr<Drawing::ITextLayout>(new MeasuredTextLayout(copy.c_str(), font),
                                                                Drawing::adoptRef);
        };
    }

    // Wraps the given elements in a whole document, reads it into root and returns what that
    // reading alone cost. The drawing stays in root afterwards, so a test can look at the elements
    // read.
    ReadCost Read(const std::string& children)
    {
        const std::string bytes = "<?xml version=\"1.0\" encoding=\"utf-8\"?>\r\n<RootElement Width=\"800\" "
                                  "Height=\"600\">\r\n<Children>\r\n" +
                                  children + "\r\n</Children>\r\n</RootElement>\r\n";
        ReadCost cost;
        // The subscriptions hold the address of a local counter, so they must be ended before this
        // method returns, with the same function and address they were made with.
        Drawing::SubscribeEventFromAnySource<Drawing::PropertyChangingEvent>(&CountNotification, &cost.notifications);
        Drawing::SubscribeEventFromAnySource<Drawing::PropertyChangedEvent>(&CountNotification, &cost.notifications);
        // This and the measurement count are running totals, so each is noted before the reading
        // and subtracted after it.
        const uint64_t before = Drawing::Element::GetInvalidationWorkOnThisThread();
        const uint64_t measuredBefore = MeasuredTextLayout::measurements;
        // The assignment also lets go of the drawing read before, while the counters still run, so
        // anything its teardown raises would be counted here too.
        root = TestSupport::ReadProjectDocument(bytes, Drawing::StringBuffer(u"C:\\Mimics\\Collections.dorv"));
        cost.invalidations = Drawing::Element::GetInvalidationWorkOnThisThread() - before;
        cost.measurements = MeasuredTextLayout::measurements - measuredBefore;
        Drawing::UnsubscribeEventFromAnySource<Drawing::PropertyChangedEvent>(&CountNotification, &cost.notifications);
        Drawing::UnsubscribeEventFromAnySource<Drawing::PropertyChangingEvent>(&CountNotification, &cost.notifications);
        return cost;
    }

    // Members are destroyed in reverse order: the drawing goes first, then the host, and last the
    // scheduler that the host's library points to. Keep this order when adding members.
    TestSupport::ManualScheduler scheduler;
    TestSupport::RecordingHost host;
    Drawing::RefCountedPtr<Drawing::ProjectRootElement> root;
};

TEST_F(CollectionReadCost, EachItemReadCostsAConstant)
{
    // The division many / few gives a whole 20. Work that grew with the square of the items would
    // rise 400-fold, far beyond the limit of 20-fold plus 100: from 2 000 notifications the limit
    // is 40 100, while quadratic growth would reach 800 000.
    constexpr int few = 1000, many = 20000;
    for (const CollectionCase& c : collectionCases) {
        SCOPED_TRACE(c.name);
        const ReadCost small = Read(c.start + Repeat(few, c.item) + c.end);
        const ReadCost large = Read(c.start + Repeat(many, c.item) + c.end);
        // Without this lower bound a reader that skipped the items would pass, since next to no
        // work stays within every limit below.
        EXPECT_GE(small.notifications, uint64_t(few)) << "every item is read and inserted";
        // Twenty times the items: at most about twenty times the work, with a little for the element itself.
        EXPECT_LE(large.notifications, small.notifications * (many / few) + 100)
            << small.notifications << " notifications for " << few;
        // An element may ask for no repaints at all with few items; the limit is then just the
        // fixed 100, so the larger reading cannot start to cost something for each item.
        EXPECT_LE(large.invalidations, small.invalidations * (many / few) + 100)
            << small.invalidations << " repaint points for " << few;
        EXPECT_LE(large.measurements, small.measurements * (many / few) + 100)
            << small.measurements << " text measurements for " << few;
    }
}

// Reading spreads points at the default angle evenly, as inserting them one by one does; a point with an
// angle of its own that follows the last such point keeps it.
TEST_F(CollectionReadCost, RadarPointsReadGetTheAnglesInsertingThemGives)
{
    // The cost returned is of no interest here; only the chart left in root is examined.
    Read("<RadarChart><Points><RadarChartPoint/><RadarChartPoint PolarAngle=\"45\"/><RadarChartPoint/>"
         "<RadarChartPoint/><RadarChartPoint PolarAngle=\"10\"/></Points></RadarChart>");
    auto* read = dynamic_cast<Drawing::RadarChart*>(root->GetChild(0));
    ASSERT_NE(read, nullptr);

    // Builds the same five points by hand, each appended at the end. An angle of 0 takes the place
    // of a point whose element gives no PolarAngle, so both charts start from the same input.
    auto inserted = Drawing::MakeRefCounted<Drawing::RadarChart>();
    for (const float angle : {0.0f, 45.0f, 0.0f, 0.0f, 10.0f}) {
        auto point = Drawing::MakeRefCounted<Drawing::RadarChartPoint>();
        point->SetPolarAngle(angle);
        inserted->InsertPoint(inserted->GetPointCount(), point.Get());
    }
    // Stops here on a wrong count, because the loop and the checks after it index up to point 4.
    ASSERT_EQ(read->GetPointCount(), 5u);
    for (uint32_t i = 0; i < 5; ++i)
        EXPECT_EQ(read->GetPoint(i)->GetPolarAngle(), inserted->GetPoint(i)->GetPolarAngle()) << i;
    // The literal angles keep the two charts from agreeing on a wrong result. The last
    // default-angle point is the fourth, so four points share the circle in steps of 90 degrees
    // and index 3 lies at 270; a spread over all five would put it at 216 and overwrite the 10 of
    // the last point.
    EXPECT_EQ(read->GetPoint(3)->GetPolarAngle(), 270.0f);
    EXPECT_EQ(read->GetPoint(4)->GetPolarAngle(), 10.0f);
}

} // namespace
