/*
 * Checks free functions used for drawing and input: hit tests on polygons and segments, blending
 * of colours, unions of rectangles, the tab order and the placing of text. The cases are mostly
 * tables of inputs and expected results run in a loop. Only the tab order needs a tree, so its
 * fixture puts input boxes under a project's root and asks for the box after a given one.
 */
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "DrawingLib/Elements/DrawingHelpers.h"
#include "DrawingLib/IKeyboardInputElement.h"
#include "DrawingLib/PropertyDescriptors/StaticValuePropertyDescriptor.h"
#include "ElementTestFixture.h"
#include "support/FixedTextLayout.h"

using namespace Drawing;
using namespace TestSupport;

namespace {

TEST(DrawingHelpers, PointInPolygonByTheEvenOddRule)
{
    // A square with a square hole drawn as one self-overlapping ring.
    const PointF square[4] = {{0, 0}, {10, 0}, {10, 10}, {0, 10}};
    // A line to the right from (5, 2) crosses the ring at x = 8 and x = 10, an even number, so the
    // point is outside. From (2, 5) it meets three edges, two at x = 5 and one at x = 10, so that
    // point is inside.
    const PointF bowTie[4] = {{0, 0}, {10, 10}, {10, 0}, {0, 10}};
    const struct {
        const PointF* polygon;
        uint32_t count;
        PointF point;
        bool inside;
    } cases[] = {
        {square, 4, {5, 5}, true},      {square, 4, {11, 5}, false}, {square, 4, {-1, 5}, false},
        {square, 4, {5, 10.5f}, false}, {bowTie, 4, {5, 2}, false},  {bowTie, 4, {2, 5}, true},
        {square, 0, {5, 5}, false},
    };
    for (const auto& c : cases)
        EXPECT_EQ(IsPointInPolygon(c.polygon, c.count, c.point.x, c.point.y), c.inside)
            << c.point.x << "," << c.point.y;
}

TEST(DrawingHelpers, ThinSegmentsStayClickableBesideButNotBeyondTheirEnds)
{
    const struct {
        PointF point;
        bool hit;
    } cases[] = {{{50, 2.9f}, true},  {{50, -2.9f}, true},  {{50, 3.1f}, false},
                 {{-0.5f, 0}, false}, {{100.5f, 0}, false}, {{0.5f, 1}, true}};
    // The segment has width 0, so the minimum of 3 decides, measured to each side: 2.9 away is a
    // hit and 3.1 is not. It adds nothing in length, so half a unit beyond an end already misses.
    for (const auto& c : cases)
        EXPECT_EQ(HitTestSegment(nullptr, c.point.x, c.point.y, 0, 0, 100, 0, 0, 3), c.hit)
            << c.point.x << "," << c.point.y;

    // A view that doubles: the end points and the width are mapped, the minimum is not.
    const TestZoom zoom(Matrix3x2::Scale(2, 2));
    // The segment now ends at 200 and its width of 10 becomes 20, so it reaches 10 to each side:
    // 9.5 hits and 10.5 misses. The tested point is not mapped; its x of 150 would lie beyond the
    // end if the end points were not.
    EXPECT_TRUE(HitTestSegment(&zoom, 150, 9.5f, 0, 0, 100, 0, 10, 3));
    EXPECT_FALSE(HitTestSegment(&zoom, 150, 10.5f, 0, 0, 100, 0, 10, 3));
}

TEST(DrawingHelpers, BlendColorTruncatesEachChannel)
{
    EXPECT_EQ(BlendColor(0xFFFFFFFF, 0xFF000000, 50), 0xFF7F7F7Fu);
    EXPECT_EQ(BlendColor(0x12345678, 0x9ABCDEF0, 100), 0x12345678u);
    EXPECT_EQ(BlendColor(0x12345678, 0x9ABCDEF0, 0), 0x9ABCDEF0u);
    // The percentage is the share of the first colour, and alpha is blended like the others. Red
    // is 255 * 0.25 = 63.75, cut to 0x3F; alpha and blue are 255 * 0.75 = 191.25, cut to 0xBF.
    EXPECT_EQ(BlendColor(0x00FF0000, 0xFF0000FF, 25), 0xBF3F00BFu);
}

// A rectangle without width or height adds nothing, not even its corner: the second case gives (5,
// 5, 1, 1) and does not stretch to (0, 0). The form that returns a result and the one that changes
// its object must agree.
TEST(DrawingHelpers, RectUnions)
{
    const struct {
        Rect a, b, expected;
    } cases[] = {
        {{0, 0, 10, 10}, {5, -5, 10, 10}, {0, -5, 15, 15}},
        {{0, 0, 0, 10}, {5, 5, 1, 1}, {5, 5, 1, 1}},
        {{1, 2, 3, 4}, {5, 5, 0, 7}, {1, 2, 3, 4}},
        {{0, 0, 10, 10}, {2, 2, 3, 3}, {0, 0, 10, 10}},
    };
    for (const auto& c : cases) {
        EXPECT_EQ(c.a.Union(c.b), c.expected);
        Rect inPlace = c.a;
        inPlace.UnionWith(c.b);
        EXPECT_EQ(inPlace, c.expected);
    }
}

// An element that takes typed text, with a TabIndex.
class TestInputBox : public TestRectangle, public IKeyboardInputElement {
public:
    TestInputBox(std::string name, int32_t tabIndex) : TestRectangle(std::move(name), nullptr), tabIndex(tabIndex) {}

    bool CanTakeKeyboardInput() const override { return !AreUserActionsLocked(); }
    bool UsesDefaultOnScreenKeyboard() const override { return true; }
    TextEnteredCallback GetTextEnteredCallback() const override { return nullptr; }
    const TypedValuePropertyDescriptor<Int32PDTraits>* GetTabIndexDescriptor() const override { return &TabIndexPD(); }

    // Built on first use and shared by the boxes. It reads the member directly, so each box
    // answers with its own index.
    static StaticValuePropertyDescriptor<Int32PDTraits>& TabIndexPD()
    {
        static StaticValuePropertyDescriptor<Int32PDTraits> pd(u"TabIndex", nullptr, nullptr, true, true, 0,
                                                               {&TestInputBox::tabIndex});
        return pd;
    }

    int32_t tabIndex;
};

class TabOrderTest : public ElementTest {
protected:
    // Boxes in stacking order; the traversal visits the topmost first.
    TestInputBox* Add(const std::string& name, int32_t tabIndex)
    {
        auto box = MakeRefCounted<TestInputBox>(name, tabIndex);
        project.root->AppendChild(box.Get());
        // The root's reference keeps the box alive after the local one ends, so the plain pointer
        // is good while the box stays in the tree.
        return box.Get();
    }

    std::string Next(TestInputBox* current)
    {
        Element* next = FindNextKeyboardInputElement(&project, current);
        return next != nullptr ? static_cast<TestRectangle*>(next)->name : "none";
    }
};

TEST_F(TabOrderTest, TabMovesToTheNextHigherIndexAndWrapsAround)
{
    TestInputBox* never = Add("never", -1);
    TestInputBox* laterFive = Add("later five", 5);
    TestInputBox* firstFive = Add("first five", 5);
    TestInputBox* two = Add("two", 2);
    (void)never;
    (void)laterFive;

    // Without a current element the search starts at the smallest index. The box with -1 takes no
    // part, so 2 is the smallest.
    EXPECT_EQ(Next(nullptr), "two");
    EXPECT_EQ(Next(two), "first five");
    // Nothing is greater than 5: back to the smallest.
    EXPECT_EQ(Next(firstFive), "two");

    // A locked box takes no input and is skipped. That leaves the two with index 5, and the search
    // goes from one to the other instead of staying where it is.
    two->SetUserActionsLocked(true);
    EXPECT_EQ(Next(firstFive), "later five");
}

TEST_F(TabOrderTest, TheOnlyEligibleElementIsItsOwnNext)
{
    TestInputBox* only = Add("only", 3);
    Add("never", -4);
    EXPECT_EQ(Next(only), "only");
    TestProject empty;
    // Without a root there are no elements to search, and the current one comes back.
    empty.root.Reset();
    EXPECT_EQ(FindNextKeyboardInputElement(&empty, only), only);
}

} // namespace

TEST(DrawingHelpers, AlignTextLayoutPlacesTheTextInItsBox)
{
    Drawing::RefCountedPtr<TestSupport::FixedTextLayout> layout(new TestSupport::FixedTextLayout(40, 20, 15),
                                                                Drawing::adoptRef);
    const Drawing::Rect box{10, 100, 200, 60};
    struct Case {
        int32_t horizontal;
        int32_t vertical;
        float x;
        float y;
    };
    // The box spans x from 10 to 210 and y from 100 to 160, and the text is 40 by 20 with its
    // baseline at 15. Margins count at the edges but not when centring or when placing the
    // baseline. Unknown alignments give position 0, not the corner of the box, and the size stays
    // that of the text.
    const Case cases[] = {
        {0, 0, 10 + 4, 100 + 2},        // left, top: the margins
        {1, 1, 10 + 100 - 20, 130 - 10}, // centred both ways
        {2, 2, 210 - 40 - 4, 160 - 20 - 2},
        {0, 3, 14, 160 - 15}, // the first baseline on the bottom edge
        {7, 9, 0, 0},         // unknown alignments
    };
    for (const Case& c : cases) {
        const Drawing::Rect r = Drawing::AlignTextLayout(box, static_cast<Drawing::HorzAlignment>(c.horizontal),
                                                         static_cast<Drawing::VertAlignment>(c.vertical), 4, 2,
                                                         layout.Get());
        EXPECT_FLOAT_EQ(r.x, c.x) << c.horizontal << "/" << c.vertical;
        EXPECT_FLOAT_EQ(r.y, c.y) << c.horizontal << "/" << c.vertical;
        EXPECT_FLOAT_EQ(r.width, 40);
        EXPECT_FLOAT_EQ(r.height, 20);
    }
}
