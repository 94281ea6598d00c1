#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "DrawingLib/Elements/Rectangle.h"
#include "DrawingLib/RefCountedImpl.h"
#include "ISelection.h"
#include "OrderedElementSet.h"

using namespace Drawing;

namespace {

// Six rectangles; the set holds the ones at 1, 2, 3 and 5.
class OrderedElementSetTest : public ::testing::Test {
protected:
    OrderedElementSetTest()
    {
        for (int i = 0; i < 6; ++i)
            elements.push_back(MakeRefCounted<Drawing::Rectangle>());
        set.Assign(ElementList{Ref(1), Ref(2), Ref(3), Ref(5)});
    }
    RefCountedPtr<Element> Ref(size_t i) { return RefCountedPtr<Element>(elements[i].Get(), addRef); }

    std::vector<RefCountedPtr<Drawing::Rectangle>> elements;
    OrderedElementSet set;
};

// Whatever the order of the questions, the answers are those of the set: the walk in the given order, one
// backwards, a jump into the middle and on from there, asking twice, and elements never held.
TEST_F(OrderedElementSetTest, AnswersAreTheSameInAnyOrderOfAsking)
{
    struct Case {
        const char* label;
        std::vector<size_t> asked;
    };
    const Case cases[] = {
        {"in the drawing's order", {0, 1, 2, 3, 4, 5}},
        {"backwards", {5, 4, 3, 2, 1, 0}},
        {"from the middle on, then the start", {3, 5, 0, 1, 2}},
        {"each twice", {1, 1, 2, 2, 5, 5, 0, 0}},
        {"only those not held", {0, 4, 0, 4}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.label);
        OrderedElementSet asked;
        asked.Assign(ElementList{Ref(1), Ref(2), Ref(3), Ref(5)});
        for (size_t i : c.asked)
            EXPECT_EQ(asked.Contains(elements[i].Get()), i == 1 || i == 2 || i == 3 || i == 5) << "element " << i;
    }
}

TEST_F(OrderedElementSetTest, AssignReplacesTheElementsAndForgetsWhereTheWalkWas)
{
    EXPECT_TRUE(set.Contains(elements[1].Get()));
    EXPECT_TRUE(set.Contains(elements[2].Get()));
    set.Assign(ElementList{Ref(0), Ref(4)});
    EXPECT_EQ(set.GetCount(), 2u);
    const bool expected[] = {true, false, false, false, true, false};
    for (size_t i = 0; i < elements.size(); ++i)
        EXPECT_EQ(set.Contains(elements[i].Get()), expected[i]) << "element " << i;
    set.Assign(ElementList{});
    EXPECT_FALSE(set.Contains(elements[0].Get()));
    EXPECT_FALSE(set.Contains(nullptr));
}

} // namespace
