// What Delete, Cut, a paste placed and a move into or out of a panel cost, done, undone and redone, on a drawing of
// thousands of overlapping elements, counted: the lists of children, the index of the children's areas and the
// history's watch each do work that follows the number of children, however many elements there are, and each
// element is reported and repainted a few times at most. Each element entered or left the list at its own index,
// a shift of the list and of the area index for each (60 000 children and a scattered selection took seconds).
// After each step the children stand in the order expected, an undo saves the bytes saved before, and a repaint of
// part of the canvas, found through the area index, shows what a repaint of the whole window shows.
#include <gtest/gtest.h>

#include <algorithm>
#include <cstdint>
#include <cstdio>
#include <functional>
#include <memory>
#include <string>
#include <unordered_set>
#include <vector>

#include <QApplication>

#include "ChildOrders.h"
#include "DrawingD2D/WindowsBindings/ElementAreaIndex.h"
#include "DrawingLib/Elements/ContainerElement.h"
#include "DrawingLib/Elements/IContainer.h"
#include "DrawingLib/Elements/Rectangle.h"
#include "DrawingLib/Elements/RectangularElement.h"
#include "DrawingLib/Elements/RootElement.h"
#include "DrawingLib/NetChangeWatch.h"
#include "EditActions/CutElementsEA.h"
#include "EditActions/EditActions.h"
#include "EditActions/ElementPlacement.h"
#include "EditActions/MoveElementsEA.h"
#include "EditActions/PlaceElementsEA.h"
#include "EditAreaPointerFixture.h"
#include "support/DifferingPixels.h"
#include "UndoRedo.h"

namespace ChildListUndoCost {
namespace {

using Drawing::Element;
using Drawing::RefCountedPtr;

constexpr uint32_t columns = 80, rows = 50;
constexpr uint32_t tiles = columns * rows;
// The panel on top of the tiles holds tiles of its own.
constexpr uint32_t panelColumns = 30, panelRows = 20;
constexpr uint32_t panelTiles = panelColumns * panelRows;

// Tiles wider and taller than their cells, so that each overlaps its neighbours and the order shows.
std::string TileLines(uint32_t count, uint32_t across, const char* indent)
{
    std::string lines;
    char line[200];
    const char* colors[] = {"Red", "PanelFace", "Foreground"};
    for (uint32_t i = 0; i < count; ++i) {
        std::snprintf(line, sizeof line,
                      "%s<Rectangle X=\"%u\" Y=\"%u\" Width=\"30\" Height=\"26\" FillColor=\"%s\"/>\r\n", indent,
                      i % across * 24, i / across * 21, colors[i * 7 % 3]);
        lines += line;
    }
    return lines;
}

std::string TilesAndPanel()
{
    return TileLines(tiles, columns, "\t\t") +
           "\t\t<Panel X=\"1100\" Y=\"500\" Width=\"760\" Height=\"450\" FillColor=\"Gray\">\r\n\t\t\t<Children>\r\n" +
           TileLines(panelTiles, panelColumns, "\t\t\t\t") + "\t\t\t</Children>\r\n\t\t</Panel>\r\n";
}

// Counts the reports of changed lists of children of one root while it lives.
class ChildListChangeCount final : public Drawing::RootElement::IAreaListener {
public:
    explicit ChildListChangeCount(Drawing::RootElement* root) : _root(root) { root->AddAreaListener(this); }
    ~ChildListChangeCount()
    {
        if (_root != nullptr)
            _root->RemoveAreaListener(this);
    }
    ChildListChangeCount(const ChildListChangeCount&) = delete;
    ChildListChangeCount& operator=(const ChildListChangeCount&) = delete;

    void OnAreaInvalidated(Drawing::RootElement&, const Drawing::RootElement::AreaInvalidation&) override {}
    void OnChildListChanged(Drawing::RootElement&, const Drawing::RootElement::ChildListChange&) override { ++count; }
    void OnAreaRootDestroyed(Drawing::RootElement&) override { _root = nullptr; }

    uint64_t count = 0;

private:
    Drawing::RootElement* _root;
};

using TestSupport::ChildrenOf;
using TestSupport::MoveRecordsFrom;
using TestSupport::Order;
using TestSupport::Without;

Order With(Order order, const Order& arriving)
{
    order.insert(order.end(), arriving.begin(), arriving.end());
    return order;
}

class ChildListUndoCostTest : public TestSupport::EditAreaPointerFixture {
protected:
    void SetUp() override
    {
        Open(DrawingOf(1920, 1080, TilesAndPanel()), 960, 540);
        ASSERT_EQ(RootContainer()->GetChildCount(), tiles + 1);
        panel = Child(tiles)->AsContainer();
        ASSERT_NE(panel, nullptr);
        ASSERT_EQ(panel->GetChildCount(), panelTiles);
        // The first repaint of part of the window measures every element's area.
        RepaintAround({700, 500, 10, 10});
        ASSERT_TRUE(Area().LastPaintUsedAreaIndex());
    }

    Drawing::IContainer* panel = nullptr;
};

struct Picking {
    const char* name;
    std::function<Order(const Order& children)> pick;
};

// Each step of an edit: what it does, and the orders of the root's and the panel's children it leaves.
struct ListStep {
    const char* name;
    std::function<void()> act;
    Order root;
    Order inPanel;
};

struct ListEdit {
    const char* name;
    // The steps for the elements picked among the tiles of the root, or of the panel.
    std::function<std::vector<ListStep>(const Order& picked)> steps;
    bool picksInPanel = false;
};

TEST_F(ChildListUndoCostTest, EachStepOfDeleteCutPasteAndMovesInAndOutOfAPanelIsOnePassOverTheChildren)
{
    const Picking pickings[] = {
        {"one tile", [](const Order& c) { return Order{c[85]}; }},
        {"every third tile, the last first",
         [](const Order& c) {
             Order picked;
             for (size_t i = c.size(); i-- > 0;)
                 if (i % 3 == 0)
                     picked.push_back(c[i]);
             return picked;
         }},
        {"every tile", [](const Order& c) { return c; }},
    };
    Drawing::IContainer* root = RootContainer();
    const Order rootBefore = ChildrenOf(root);
    const Order panelBefore = ChildrenOf(panel);
    std::vector<RefCountedPtr<Element>> pastedHeld;
    const ListEdit edits[] = {
        {"Delete",
         [&](const Order& picked) {
             const Order after = Without(rootBefore, picked);
             return std::vector<ListStep>{
                 {"done", [&, picked] { history->DoAndRecord(std::make_unique<UndoRedoDeleteElements>(picked)); },
                  after, panelBefore},
                 {"undone", [&] { history->Undo(); }, rootBefore, panelBefore},
                 {"redone", [&] { history->Redo(); }, after, panelBefore},
                 {"undone again", [&] { history->Undo(); }, rootBefore, panelBefore},
             };
         }},
        {"Cut",
         [&](const Order& picked) {
             const Order after = Without(rootBefore, picked);
             return std::vector<ListStep>{
                 {"done",
                  [&, picked] {
                      history->DoAndRecord(
                          std::make_unique<UndoRedoCutElements>([](const std::vector<Element*>&) {}, picked));
                  },
                  after, panelBefore},
                 {"undone", [&] { history->Undo(); }, rootBefore, panelBefore},
                 {"redone", [&] { history->Redo(); }, after, panelBefore},
                 {"undone again", [&] { history->Undo(); }, rootBefore, panelBefore},
             };
         }},
        {"Paste",
         [&](const Order& picked) {
             // As many new rectangles as picked, placed on top of the root's children.
             pastedHeld.clear();
             Order pasted;
             for (size_t i = 0; i < picked.size(); ++i) {
                 auto made = Drawing::MakeRefCounted<Drawing::Rectangle>();
                 made->SetLocation(float(i % 97 * 19), float(i % 43 * 23));
                 made->SetSize(true, 40, 30);
                 made->SetFillColor(Element::GetPredefinedColorId(u"Foreground"));
                 pasted.push_back(made.Get());
                 pastedHeld.push_back(made);
             }
             const Order after = With(rootBefore, pasted);
             return std::vector<ListStep>{
                 {"done",
                  [&] {
                      for (const RefCountedPtr<Element>& e : pastedHeld)
                          RootContainer()->AppendChild(e.Get());
                      history->RecordDone(std::make_unique<UndoRedoPlaceElements>(u"Paste", RootContainer(),
                                                                                  pastedHeld));
                  },
                  after, panelBefore},
                 {"undone", [&] { history->Undo(); }, rootBefore, panelBefore},
                 {"redone", [&] { history->Redo(); }, after, panelBefore},
                 {"undone again", [&] { history->Undo(); }, rootBefore, panelBefore},
             };
         }},
        {"Move into the panel",
         [&](const Order& picked) {
             const Order root = Without(rootBefore, picked), inPanel = With(panelBefore, picked);
             return std::vector<ListStep>{
                 {"done",
                  [&, picked] {
                      std::vector<MoveRecord> records = MoveRecordsFrom(RootContainer(), picked);
                      std::vector<Drawing::PlacedChild> placed;
                      for (Element* e : picked)
                          placed.push_back({e, panel->GetChildCount() + uint32_t(placed.size())});
                      panel->MoveChildrenHere(placed);
                      history->RecordDone(
                          std::make_unique<UndoRedoMoveElements>(std::move(records), RootContainer(), panel));
                  },
                  root, inPanel},
                 {"undone", [&] { history->Undo(); }, rootBefore, panelBefore},
                 {"redone", [&] { history->Redo(); }, root, inPanel},
                 {"undone again", [&] { history->Undo(); }, rootBefore, panelBefore},
             };
         }},
        {"Move out of the panel",
         [&](const Order& picked) {
             const Order root = With(rootBefore, picked), inPanel = Without(panelBefore, picked);
             return std::vector<ListStep>{
                 {"done",
                  [&, picked] {
                      std::vector<MoveRecord> records = MoveRecordsFrom(panel, picked);
                      std::vector<Drawing::PlacedChild> placed;
                      for (Element* e : picked)
                          placed.push_back({e, RootContainer()->GetChildCount() + uint32_t(placed.size())});
                      RootContainer()->MoveChildrenHere(placed);
                      history->RecordDone(
                          std::make_unique<UndoRedoMoveElements>(std::move(records), panel, RootContainer()));
                  },
                  root, inPanel},
                 {"undone", [&] { history->Undo(); }, rootBefore, panelBefore},
                 {"redone", [&] { history->Redo(); }, root, inPanel},
                 {"undone again", [&] { history->Undo(); }, rootBefore, panelBefore},
             };
         },
         true},
    };
    const ChildListChangeCount reports(Root());
    const uint64_t children = tiles + 1 + panelTiles;
    const std::string savedBefore = Snapshot();
    for (const ListEdit& edit : edits) {
        for (const Picking& selection : pickings) {
            const Order among = edit.picksInPanel ? panelBefore : Order(rootBefore.begin(), rootBefore.end() - 1);
            const Order picked = selection.pick(among);
            const uint64_t changed = picked.size();
            for (const ListStep& step : edit.steps(picked)) {
                SCOPED_TRACE(std::string(edit.name) + " of " + selection.name + ", " + step.name);
                Settle();
                const uint64_t listWork =
                    Drawing::ContainerElement::GetListWorkOnThisThread() + Drawing::IContainer::GetReorderWorkOnThisThread();
                const uint64_t indexWork = Drawing::Windows::ElementAreaIndex::GetOrderWorkOnThisThread();
                const uint64_t watchWork = Drawing::NetChangeWatch::GetOrderWorkOnThisThread();
                const uint64_t repaintWork = Element::GetInvalidationWorkOnThisThread();
                const uint64_t reported = reports.count;
                step.act();
                EXPECT_TRUE(ChildrenOf(root) == step.root);
                EXPECT_TRUE(ChildrenOf(panel) == step.inPanel);
                // A reorder of each list it changes, and a place or two for each element entering or leaving.
                EXPECT_LE(Drawing::ContainerElement::GetListWorkOnThisThread() +
                              Drawing::IContainer::GetReorderWorkOnThisThread() - listWork,
                          2 * children + 2 * changed);
                EXPECT_LE(Drawing::Windows::ElementAreaIndex::GetOrderWorkOnThisThread() - indexWork,
                          2 * children + 2 * changed);
                EXPECT_LE(Drawing::NetChangeWatch::GetOrderWorkOnThisThread() - watchWork, 2 * children);
                // Each element enters or leaves a list or two, and each list reorders once.
                EXPECT_LE(reports.count - reported, 2 * changed + 2);
                // A rectangle's repaint is one polygon of four points; each element repaints a few times at most.
                EXPECT_LE(Element::GetInvalidationWorkOnThisThread() - repaintWork, 25 * changed + 10);
                if (std::string(step.name).rfind("undone", 0) == 0) {
                    EXPECT_TRUE(Snapshot() == savedBefore) << "the bytes saved before";
                }

                const uint64_t measured = Area().GetAreasMeasured();
                const auto* tile = static_cast<Drawing::RectangularElement*>(rootBefore[85]);
                const Drawing::Rect at = tile->GetBounds();
                RepaintAround({at.x - 20, at.y - 20, at.width + 40, at.height + 40});
                // A few children are painted without the index.
                EXPECT_EQ(Area().LastPaintUsedAreaIndex(),
                          root->GetChildCount() >= Drawing::Windows::ElementAreaIndex::indexedChildrenMinimum);
                // Only the elements that entered the root's list are measured.
                EXPECT_LE(Area().GetAreasMeasured() - measured, changed + 1);
                EXPECT_EQ(DifferenceFromWholeRepaint(), 0);
            }
        }
    }
}

} // namespace
} // namespace ChildListUndoCost
