// What Bring to Front and Send to Back, their undo and their redo cost on a drawing of thousands of overlapping
// elements, counted: each step is one pass over the children, one report of the changed list, one note for the
// history's watch and a repaint of the children that changed their order among the others, whatever their
// number. Undo brought each saved child to the front in turn, a pass over the children for each of them (60 000
// children took seconds). After each step the children stand in the order expected and a repaint of part of the
// canvas, found through the index of the children's areas, shows what a repaint of the whole window shows.
#include <gtest/gtest.h>

#include <algorithm>
#include <cstdint>
#include <cstdio>
#include <functional>
#include <memory>
#include <string>
#include <vector>

#include <QApplication>

#include "DrawingLib/Elements/IContainer.h"
#include "DrawingLib/Elements/RectangularElement.h"
#include "DrawingLib/Elements/RootElement.h"
#include "DrawingLib/NetChangeWatch.h"
#include "EditActions/BringToFrontSendToBackEA.h"
#include "EditAreaPointerFixture.h"
#include "support/DifferingPixels.h"
#include "UndoRedo.h"

namespace {

using Drawing::Element;

constexpr uint32_t tileColumns = 80, tileRows = 50;
constexpr uint32_t tileCount = tileColumns * tileRows;

// Tiles wider and taller than their cells, so that each overlaps its neighbours and the order shows.
std::string OverlappingTiles()
{
    std::string children;
    char line[160];
    const char* colors[] = {"Red", "PanelFace", "Foreground"};
    for (uint32_t i = 0; i < tileCount; ++i) {
        std::snprintf(line, sizeof line,
                      "\t\t<Rectangle X=\"%u\" Y=\"%u\" Width=\"30\" Height=\"26\" FillColor=\"%s\"/>\r\n",
                      i % tileColumns * 24, i / tileColumns * 21, colors[i * 7 % 3]);
        children += line;
    }
    return children;
}

// Counts the reports of changed lists of children of one root while it lives.
class ChildListReports final : public Drawing::RootElement::IAreaListener {
public:
    explicit ChildListReports(Drawing::RootElement* root) : _root(root) { root->AddAreaListener(this); }
    ~ChildListReports()
    {
        if (_root != nullptr)
            _root->RemoveAreaListener(this);
    }
    ChildListReports(const ChildListReports&) = delete;
    ChildListReports& operator=(const ChildListReports&) = delete;

    void OnAreaInvalidated(Drawing::RootElement&, const Drawing::RootElement::AreaInvalidation&) override {}
    void OnChildListChanged(Drawing::RootElement&, const Drawing::RootElement::ChildListChange& change) override
    {
        ++count;
        reordered += change.kind == Drawing::RootElement::ChildListChange::Kind::Reordered ? 1 : 0;
    }
    void OnAreaRootDestroyed(Drawing::RootElement&) override { _root = nullptr; }

    uint32_t count = 0;
    uint32_t reordered = 0;

private:
    Drawing::RootElement* _root;
};

class StackingOrderCostTest : public TestSupport::EditAreaPointerFixture {
protected:
    void SetUp() override
    {
        Open(DrawingOf(1920, 1080, OverlappingTiles()), 960, 540);
        ASSERT_EQ(RootContainer()->GetChildCount(), tileCount);
        // The first repaint of part of the window measures every element's area.
        RepaintAround({700, 500, 10, 10});
        ASSERT_TRUE(Area().LastPaintUsedAreaIndex());
    }

    std::vector<Element*> Children()
    {
        std::vector<Element*> children;
        for (uint32_t i = 0; i < RootContainer()->GetChildCount(); ++i)
            children.push_back(Child(i));
        return children;
    }

    // The order the elements' walk leaves: from the last to the first, each moved to the end.
    static std::vector<Element*> Walked(std::vector<Element*> order, const std::vector<Element*>& elements,
                                        bool toFront)
    {
        for (auto it = elements.rbegin(); it != elements.rend(); ++it) {
            const auto at = std::find(order.begin(), order.end(), *it);
            if (toFront)
                std::rotate(at, at + 1, order.end());
            else
                std::rotate(order.begin(), at, at + 1);
        }
        return order;
    }
};

struct Selection {
    const char* name;
    std::function<std::vector<Element*>(const std::vector<Element*>& children)> pick;
};

TEST_F(StackingOrderCostTest, EachStepOfBringToFrontAndSendToBackIsOnePassOverTheChildren)
{
    const Selection selections[] = {
        {"one tile", [](const std::vector<Element*>& c) { return std::vector<Element*>{c[85]}; }},
        {"every third tile, the last first",
         [](const std::vector<Element*>& c) {
             std::vector<Element*> picked;
             for (size_t i = c.size(); i-- > 0;)
                 if (i % 3 == 0)
                     picked.push_back(c[i]);
             return picked;
         }},
        {"every tile, in their order", [](const std::vector<Element*>& c) { return c; }},
        {"the frontmost and the backmost",
         [](const std::vector<Element*>& c) { return std::vector<Element*>{c.back(), c.front()}; }},
    };
    const ChildListReports reports(Root());
    for (const bool toFront : {true, false}) {
        for (const Selection& selection : selections) {
            const std::vector<Element*> before = Children();
            const std::vector<Element*> elements = selection.pick(before);
            const std::vector<Element*> after = Walked(before, elements, toFront);
            const uint64_t changed = elements.size();
            struct Step {
                const char* name;
                std::function<void()> act;
                const std::vector<Element*>* order;
            };
            const Step steps[] = {
                {"done",
                 [&] {
                     if (toFront)
                         history->DoAndRecord(std::make_unique<UndoRedoBringToFront>(elements));
                     else
                         history->DoAndRecord(std::make_unique<UndoRedoSendToBack>(elements));
                 },
                 &after},
                {"undone", [&] { history->Undo(); }, &before},
                {"redone", [&] { history->Redo(); }, &after},
                {"undone again", [&] { history->Undo(); }, &before},
            };
            const bool moved = before != after;
            const uint32_t recorded = history->GetCurrentIndex();
            for (const Step& step : steps) {
                const std::string name = step.name;
                SCOPED_TRACE(std::string(toFront ? "Bring to front" : "Send to back") + " of " + selection.name +
                             ", " + name);
                // A step that moves nothing is none of the history.
                if (!moved && name != "done") {
                    EXPECT_EQ(history->GetCurrentIndex(), recorded);
                    break;
                }
                Settle();
                const uint64_t reorderWork = Drawing::IContainer::GetReorderWorkOnThisThread();
                const uint64_t orderWork = Drawing::NetChangeWatch::GetOrderWorkOnThisThread();
                const uint64_t repaintWork = Element::GetInvalidationWorkOnThisThread();
                const uint32_t reported = reports.count, reordered = reports.reordered;
                step.act();
                EXPECT_TRUE(Children() == *step.order);
                EXPECT_LE(Drawing::IContainer::GetReorderWorkOnThisThread() - reorderWork, tileCount);
                // The order before the step, and once more to compare.
                EXPECT_LE(Drawing::NetChangeWatch::GetOrderWorkOnThisThread() - orderWork, 2 * tileCount);
                EXPECT_EQ(reports.count - reported, moved ? 1u : 0u);
                EXPECT_EQ(reports.reordered - reordered, moved ? 1u : 0u);
                // A rectangle's repaint is one polygon of four points; each selected element repaints at most once.
                EXPECT_LE(Element::GetInvalidationWorkOnThisThread() - repaintWork, 5 * changed + 10);

                const uint64_t measured = Area().GetAreasMeasured();
                const auto* tile = static_cast<Drawing::RectangularElement*>(before[85]);
                const Drawing::Rect at = tile->GetBounds();
                RepaintAround({at.x - 20, at.y - 20, at.width + 40, at.height + 40});
                EXPECT_TRUE(Area().LastPaintUsedAreaIndex());
                EXPECT_LE(Area().GetAreasMeasured() - measured, 1u) << "the index of the areas is kept";
                EXPECT_EQ(DifferenceFromWholeRepaint(), 0);
            }
        }
    }
}

} // namespace
