// What Delete, Cut, a paste placed, a move into or out of a panel and the deletion of tab pages cost, done, undone and
// redone, when thousands of the children flash, counted: each container keeps the children whose trees flash, and a
// child that stopped flashing was searched for in that list and the list closed up behind it, one pass over the
// flashing children per child (thousands of them took a pass each). A tab panel took its pages back or let them go
// one at a time, laying out its tabs and looking up its selected page after each. After each step every container
// lists exactly the children that flash, its count of flashing elements is right, and an undo or a redo saves the
// bytes saved before it was done, or once it was done.
#include <gtest/gtest.h>

#include <cstdint>
#include <cstdio>
#include <functional>
#include <memory>
#include <string>
#include <unordered_set>
#include <vector>

#include "ChildOrders.h"
#include "DrawingLib/Elements/ContainerElement.h"
#include "DrawingLib/Elements/IContainer.h"
#include "DrawingLib/Elements/Rectangle.h"
#include "DrawingLib/Elements/RootElement.h"
#include "DrawingLib/Elements/TabPanel.h"
#include "EditActions/CutElementsEA.h"
#include "EditActions/EditActions.h"
#include "EditActions/ElementPlacement.h"
#include "EditActions/MoveElementsEA.h"
#include "EditActions/PlaceElementsEA.h"
#include "EditAreaPointerFixture.h"
#include "UndoRedo.h"

namespace FlashingChildListCost {
namespace {

using Drawing::Element;
using Drawing::RefCountedPtr;

constexpr uint32_t columns = 80, rows = 50;
constexpr uint32_t tiles = columns * rows;
constexpr uint32_t panelColumns = 30, panelRows = 20;
constexpr uint32_t panelTiles = panelColumns * panelRows;
constexpr uint32_t pages = 40, tilesPerPage = 50;

// Three tiles of four flash; the fourth shows its flash colour steadily, which a flash tick does not repaint.
std::string TileLines(uint32_t count, uint32_t across, const char* indent)
{
    std::string lines;
    char line[240];
    for (uint32_t i = 0; i < count; ++i) {
        std::snprintf(line, sizeof line,
                      "%s<Rectangle X=\"%u\" Y=\"%u\" Width=\"20\" Height=\"18\" Flash=\"True\"%s/>\r\n", indent,
                      i % across * 24, i / across * 21, i % 4 == 3 ? " FlashSteadyOn=\"True\"" : "");
        lines += line;
    }
    return lines;
}

std::string TilesPanelAndTabs()
{
    std::string pageLines;
    for (uint32_t i = 0; i < pages; ++i)
        pageLines += "\t\t\t\t<TabPage PageName=\"P" + std::to_string(i) + "\">\r\n\t\t\t\t\t<Children>\r\n" +
                     TileLines(tilesPerPage, 10, "\t\t\t\t\t\t") + "\t\t\t\t\t</Children>\r\n\t\t\t\t</TabPage>\r\n";
    return TileLines(tiles, columns, "\t\t") +
           "\t\t<Panel X=\"1100\" Y=\"500\" Width=\"760\" Height=\"450\">\r\n\t\t\t<Children>\r\n" +
           TileLines(panelTiles, panelColumns, "\t\t\t\t") + "\t\t\t</Children>\r\n\t\t</Panel>\r\n" +
           "\t\t<TabPanel X=\"100\" Y=\"600\" Width=\"900\" Height=\"400\" SelectedPageIndex=\"20\">\r\n"
           "\t\t\t<Children>\r\n" +
           pageLines + "\t\t\t</Children>\r\n\t\t</TabPanel>\r\n";
}

using TestSupport::ChildrenOf;
using TestSupport::MoveRecordsFrom;
using TestSupport::Order;
using TestSupport::Without;

bool FlashesItself(const Element* e)
{
    return e->GetFlash() && !e->GetFlashSteadyOn();
}

// The elements under the container that flash, found from their properties alone.
uint32_t FlashingUnder(Drawing::IContainer* container)
{
    uint32_t count = 0;
    for (const RefCountedPtr<Element>& child : container->GetContainerElement().GetChildren()) {
        count += FlashesItself(child.Get()) ? 1 : 0;
        if (Drawing::IContainer* inner = child->AsContainer())
            count += FlashingUnder(inner);
    }
    return count;
}

// Whether the container counts the elements that flash under it and lists, once each, the children whose trees
// hold one; the same for every container below it.
testing::AssertionResult ListsWhatFlashes(Drawing::IContainer* container)
{
    const Drawing::ContainerElement& list = container->GetContainerElement();
    if (list.GetFlashingDescendants() != FlashingUnder(container))
        return testing::AssertionFailure() << list.GetFlashingDescendants() << " counted flashing, "
                                           << FlashingUnder(container) << " flash";
    std::unordered_set<const Element*> expected;
    for (const RefCountedPtr<Element>& child : list.GetChildren()) {
        Drawing::IContainer* inner = child->AsContainer();
        if (FlashesItself(child.Get()) || (inner != nullptr && FlashingUnder(inner) != 0))
            expected.insert(child.Get());
        if (inner != nullptr)
            if (testing::AssertionResult below = ListsWhatFlashes(inner); !below)
                return below;
    }
    const std::vector<Element*>& listed = list.GetFlashingChildren();
    const std::unordered_set<const Element*> listedOnce(listed.begin(), listed.end());
    if (listedOnce.size() != listed.size() || listedOnce != expected)
        return testing::AssertionFailure() << listed.size() << " children listed as flashing (" << listedOnce.size()
                                           << " of them once), " << expected.size() << " flash";
    return testing::AssertionSuccess();
}

// A page put back at or before the selected one is selected, as when it is added: an undone deletion of pages may
// leave another page selected than before.
std::string WithoutSelectedPage(std::string saved)
{
    const std::string attribute = " SelectedPageIndex=\"";
    const size_t at = saved.find(attribute);
    if (at != std::string::npos)
        saved.erase(at, saved.find('"', at + attribute.size()) + 1 - at);
    return saved;
}

class FlashingChildListCostTest : public TestSupport::EditAreaPointerFixture {
protected:
    void SetUp() override
    {
        Open(DrawingOf(1920, 1080, TilesPanelAndTabs()), 960, 540);
        ASSERT_EQ(RootContainer()->GetChildCount(), tiles + 2);
        panel = Child(tiles)->AsContainer();
        tabs = dynamic_cast<Drawing::TabPanel*>(Child(tiles + 1));
        ASSERT_NE(panel, nullptr);
        ASSERT_NE(tabs, nullptr);
        ASSERT_EQ(tabs->GetChildCount(), pages);
        ASSERT_EQ(tabs->GetSelectedPageIndex(), 20);
        const auto flashing = [](uint32_t count) { return count - count / 4; };
        ASSERT_EQ(Root()->GetFlashingCount(),
                  flashing(tiles) + flashing(panelTiles) + pages * flashing(tilesPerPage));
    }

    void MoveInto(Drawing::IContainer* from, Drawing::IContainer* to, const Order& moving)
    {
        std::vector<MoveRecord> records = MoveRecordsFrom(from, moving);
        std::vector<Drawing::PlacedChild> placed;
        for (Element* e : moving)
            placed.push_back({e, to->GetChildCount() + uint32_t(placed.size())});
        to->MoveChildrenHere(placed);
        history->RecordDone(std::make_unique<UndoRedoMoveElements>(std::move(records), from, to));
    }

    Drawing::IContainer* panel = nullptr;
    Drawing::TabPanel* tabs = nullptr;
};

struct Picking {
    const char* name;
    std::function<Order(const Order& among)> pick;
};

enum class Among { rootTiles, panelTiles, pages };

struct FlashingEdit {
    const char* name;
    Among among;
    // Does the edit to the elements picked; undo and redo follow.
    std::function<void(const Order& picked)> done;
};

TEST_F(FlashingChildListCostTest, EachStepOfAnEditOfThousandsOfFlashingChildrenIsAboutOnePassOverThem)
{
    const Picking pickings[] = {
        {"one", [](const Order& c) { return Order{c[c.size() / 2]}; }},
        {"every third, the last first",
         [](const Order& c) {
             Order picked;
             for (size_t i = c.size(); i-- > 0;)
                 if (i % 3 == 0)
                     picked.push_back(c[i]);
             return picked;
         }},
        {"all", [](const Order& c) { return c; }},
    };
    std::vector<RefCountedPtr<Element>> pasted;
    const FlashingEdit edits[] = {
        {"Delete", Among::rootTiles,
         [&](const Order& picked) { history->DoAndRecord(std::make_unique<UndoRedoDeleteElements>(picked)); }},
        {"Cut", Among::rootTiles,
         [&](const Order& picked) {
             history->DoAndRecord(std::make_unique<UndoRedoCutElements>([](const std::vector<Element*>&) {}, picked));
         }},
        {"Paste of as many flashing rectangles", Among::rootTiles,
         [&](const Order& picked) {
             pasted.clear();
             for (size_t i = 0; i < picked.size(); ++i) {
                 auto made = Drawing::MakeRefCounted<Drawing::Rectangle>();
                 made->SetLocation(float(i % 97 * 19), float(i % 43 * 23));
                 made->SetSize(true, 40, 30);
                 made->SetFlash(true);
                 RootContainer()->AppendChild(made.Get());
                 pasted.push_back(made);
             }
             history->RecordDone(std::make_unique<UndoRedoPlaceElements>(u"Paste", RootContainer(), pasted));
         }},
        {"Move into the panel", Among::rootTiles,
         [&](const Order& picked) { MoveInto(RootContainer(), panel, picked); }},
        {"Move out of the panel", Among::panelTiles,
         [&](const Order& picked) { MoveInto(panel, RootContainer(), picked); }},
        {"Delete of tab pages", Among::pages,
         [&](const Order& picked) { history->DoAndRecord(std::make_unique<UndoRedoDeleteElements>(picked)); }},
        {"Cut of tab pages", Among::pages,
         [&](const Order& picked) {
             history->DoAndRecord(std::make_unique<UndoRedoCutElements>([](const std::vector<Element*>&) {}, picked));
         }},
    };
    const uint64_t children = tiles + 2 + panelTiles + pages + pages * tilesPerPage;
    const std::string savedBefore = Snapshot();
    const std::string savedBeforeButTheSelectedPage = WithoutSelectedPage(savedBefore);
    const Order rootBefore = ChildrenOf(RootContainer());
    const Order rootTiles(rootBefore.begin(), rootBefore.begin() + tiles);
    const Order panelBefore = ChildrenOf(panel);
    const Order pagesBefore = ChildrenOf(tabs);
    for (const FlashingEdit& edit : edits) {
        for (const Picking& selection : pickings) {
            const Order& among = edit.among == Among::rootTiles    ? rootTiles
                                 : edit.among == Among::panelTiles ? panelBefore
                                                                   : pagesBefore;
            const Order picked = selection.pick(among);
            const std::string& before = edit.among == Among::pages ? savedBeforeButTheSelectedPage : savedBefore;
            const uint64_t changed = picked.size();
            std::string savedDone;
            const struct {
                const char* name;
                std::function<void()> act;
            } steps[] = {
                {"done", [&] { edit.done(picked); }},
                {"undone", [&] { history->Undo(); }},
                {"redone", [&] { history->Redo(); }},
                {"undone again", [&] { history->Undo(); }},
            };
            for (const auto& step : steps) {
                SCOPED_TRACE(std::string(edit.name) + " of " + selection.name + ", " + step.name);
                Settle();
                const uint64_t listWork = Drawing::ContainerElement::GetListWorkOnThisThread() +
                                          Drawing::IContainer::GetReorderWorkOnThisThread();
                const uint64_t pageWork = Drawing::TabPanel::GetPageWorkOnThisThread();
                step.act();
                const uint64_t listed = Drawing::ContainerElement::GetListWorkOnThisThread() +
                                        Drawing::IContainer::GetReorderWorkOnThisThread() - listWork;
                // A reorder of each list it changes, and a few places for each element entering or leaving.
                EXPECT_LE(listed, 2 * children + 6 * changed);
                // The tabs laid out and the selected page looked up a few times, not once per page.
                EXPECT_LE(Drawing::TabPanel::GetPageWorkOnThisThread() - pageWork, 8 * pages);
                EXPECT_TRUE(ListsWhatFlashes(RootContainer()));
                const std::string saved =
                    edit.among == Among::pages ? WithoutSelectedPage(Snapshot()) : Snapshot();
                if (std::string(step.name) == "done") {
                    savedDone = saved;
                    EXPECT_TRUE(saved != before) << "the edit changes the drawing";
                } else if (std::string(step.name) == "redone") {
                    EXPECT_TRUE(saved == savedDone) << "the bytes saved once it was done";
                } else {
                    EXPECT_TRUE(saved == before) << "the bytes saved before";
                }
                if (std::string(step.name) != "done" && std::string(step.name) != "redone")
                    continue;
                if (edit.among == Among::pages) {
                    EXPECT_TRUE(ChildrenOf(tabs) == Without(pagesBefore, picked));
                } else if (edit.among == Among::panelTiles) {
                    EXPECT_TRUE(ChildrenOf(panel) == Without(panelBefore, picked));
                }
            }
            EXPECT_TRUE(ChildrenOf(tabs) == pagesBefore);
            EXPECT_TRUE(ChildrenOf(panel) == panelBefore);
        }
    }
}

} // namespace
} // namespace FlashingChildListCost
