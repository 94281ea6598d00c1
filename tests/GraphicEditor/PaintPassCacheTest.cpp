#include <gtest/gtest.h>

#include <optional>
#include <string>
#include <vector>

#include "DrawingLib/Elements/Panel.h"
#include "DrawingLib/Elements/Rectangle.h"
#include "EditingFixture.h"
#include "PaintPassCache.h"
#include "Selection.h"

using namespace Drawing;

namespace {

class PaintPassCacheTest : public TestSupport::EditingFixture {
protected:
    // One paint, of the whole window or a part, that shows the container's grid.
    void Paint(IContainer* container, bool wholeWindow)
    {
        cache.OnBeforePaint();
        cache.BeginRender(container, wholeWindow);
        if (container != nullptr)
            extents.push_back(cache.GetGridExtent());
    }

    RefCountedPtr<Panel> first = Add<Panel>(Root(), {0, 0, 100, 100});
    RefCountedPtr<Panel> second = Add<Panel>(Root(), {200, 0, 100, 100});
    // A child of the first whose handles lie beyond it, so that moving it changes the first's grid extent.
    RefCountedPtr<Drawing::Rectangle> child = Add<Drawing::Rectangle>(first->AsContainer(), {-20, 10, 10, 10});
    PaintPassCache cache;
    std::vector<RectF> extents;
};

// A render of part of the window follows changes that keep the grid's extent, so it draws the extent the last
// whole-window render found, as long as no render of part has shown another container's grid since.
TEST_F(PaintPassCacheTest, TheWholeWindowsGridExtentServesRendersOfPartUntilAnotherGridShows)
{
    struct Step {
        bool ofFirst;
        bool wholeWindow;
    };
    struct Case {
        std::string name;
        std::vector<Step> before;
        bool served;
    };
    const std::vector<Case> cases = {
        {"a render of part of the same grid", {}, true},
        {"another of part of the same grid", {{true, false}}, true},
        {"after a render of part of another grid", {{false, false}}, false},
        {"after one of the other grid and one of the same", {{false, false}, {true, false}}, false},
        {"after a whole render of the other grid", {{false, true}}, false},
    };
    for (const Case& c : cases) {
        cache = PaintPassCache();
        extents.clear();
        child->SetLocation(false, -20, 10);
        Paint(first->AsContainer(), true);
        const RectF found = extents.back();
        EXPECT_EQ(found.left, -20) << c.name;
        for (const Step& p : c.before)
            Paint(p.ofFirst ? first->AsContainer() : second->AsContainer(), p.wholeWindow);
        child->SetLocation(false, -30, 10);
        Paint(first->AsContainer(), false);
        EXPECT_EQ(extents.back().left, c.served ? -20.0f : -30.0f) << c.name;
        EXPECT_EQ(cache.ShowsGridOf(first->AsContainer()), c.served) << c.name;
        EXPECT_EQ(cache.GetShownGridExtent(first->AsContainer()).has_value(), c.served) << c.name;
    }
    // A whole render finds the extent anew.
    Paint(first->AsContainer(), true);
    EXPECT_EQ(extents.back().left, -30);
    ASSERT_TRUE(cache.GetShownGridExtent(first->AsContainer()).has_value());
    EXPECT_EQ(cache.GetShownGridExtent(first->AsContainer())->left, -30);
}

// The grid's extent is found once per paint, for every part of it, and a whole render of a grid it did not draw
// shows the grid without an extent.
TEST_F(PaintPassCacheTest, AGridExtentLastsOnePaintAndAWholeRenderWithoutOneShowsNone)
{
    cache.OnBeforePaint();
    cache.BeginRender(first->AsContainer(), true);
    EXPECT_TRUE(cache.ShowsGridOf(first->AsContainer()));
    EXPECT_FALSE(cache.GetShownGridExtent(first->AsContainer()).has_value());
    EXPECT_EQ(cache.GetGridExtent().left, -20);
    child->SetLocation(false, -30, 10);
    cache.BeginRender(first->AsContainer(), false);
    EXPECT_EQ(cache.GetGridExtent().left, -20) << "a second part of the same paint";
    Paint(first->AsContainer(), true);
    EXPECT_EQ(extents.back().left, -30) << "the next paint";
}

TEST_F(PaintPassCacheTest, AnElementPassAsksTheSelectionAgainOnlyAfterItChanged)
{
    RefCountedPtr<ISelection> selection = CreateSelection();
    selection->SetElement(first.Get());
    const auto selectedInPass = [&](const Element* element) {
        cache.BeginElementPass(nullptr, selection.Get(), DrawContext(), nullptr, nullptr);
        const bool selected = cache.GetElementPass()->selected->Contains(element);
        cache.EndElementPass();
        EXPECT_EQ(cache.GetElementPass(), nullptr);
        return selected;
    };
    EXPECT_TRUE(selectedInPass(first.Get()));
    // The canvas drops the selection as painted when the selection tells it of a change.
    selection->SetElement(second.Get());
    cache.DropSelection();
    EXPECT_FALSE(selectedInPass(first.Get()));
    EXPECT_TRUE(selectedInPass(second.Get()));
    cache.DropSelection();
    cache.BeginElementPass(nullptr, nullptr, DrawContext(), nullptr, nullptr);
    EXPECT_FALSE(cache.GetElementPass()->selected->Contains(second.Get())) << "without a selection";
    cache.EndElementPass();
}

} // namespace
