/*
 * Tests the set of selected elements in a drawing and, at the end, the address table used for
 * membership look-ups. A selection test builds elements under Root(), acts on the selection or on
 * the drawing, and then compares the events logged by the fixture, the order of the selected
 * pointers or the header counts of tab panels. The logs grow through a whole test, so a test
 * clears them just before the step it wants to observe. The handlers reach the fixture through a
 * raw context pointer, so they have to be unsubscribed while both the selection and the fixture
 * still exist. The table tests use no fixture and compare the table with a standard map or with a
 * known set of keys.
 */
#include <gtest/gtest.h>

#include <cstdint>
#include <functional>
#include <memory>
#include <random>
#include <stdexcept>
#include <string>
#include <unordered_map>
#include <vector>

#include "AddressTable.h"
#include "EditActions/CutElementsEA.h"
#include "EditActions/EditActions.h"
#include "EditActions/PlaceElementsEA.h"
#include "EditingFixture.h"
#include "Selection.h"
#include "UndoRedo.h"
#include "support/FatalErrors.h"

using namespace Drawing;

namespace {

using Pointers = std::vector<Element*>;

// Logs each SelectionChangedEvent as the sizes before and after, and keeps the last "before" list.
class SelectionTest : public TestSupport::EditingFixture {
protected:
    // Both handlers get this fixture as their context. Unsubscribing repeats the same source,
    // handler and context, so a change to one of the two places needs the same change in the
    // other.
    SelectionTest()
    {
        SubscribeEvent<SelectionChangedEvent>(selection->GetChangedEventSource(), &OnChanged, this);
        SubscribeEvent<SelectedElementPropertyChangedEvent>(selection->GetPropertyChangedEventSource(),
                                                            &OnPropertyChanged, this);
    }
    ~SelectionTest() override
    {
        // A test may unsubscribe and release the selection itself to check what its end does.
        // There is then no event source left to ask for, and the calls below would go through a
        // null pointer.
        if (!selection)
            return;
        UnsubscribeEvent<SelectedElementPropertyChangedEvent>(selection->GetPropertyChangedEventSource(),
                                                              &OnPropertyChanged, this);
        UnsubscribeEvent<SelectionChangedEvent>(selection->GetChangedEventSource(), &OnChanged, this);
        // Released here rather than with the members: selection is declared first and would
        // otherwise be destroyed last, after the logs and the snapshot.
        selection.Reset();
    }

    // Static, since the event source takes a plain function and a context pointer. A change from
    // three selected elements to one is logged as "3->1", so a single string shows both that an
    // event came and what it did to the size.
    static void OnChanged(void* context, ISelection*, const SelectionChange& change)
    {
        auto* self = static_cast<SelectionTest*>(context);
        self->changes.push_back(std::to_string(change.before.size()) + "->" + std::to_string(change.after.size()));
        // Copying the list takes references to its elements. They stay alive until the next event
        // or an explicit clear, which matters to a test that compares reference counts.
        self->lastBefore = change.before;
    }
    // Records the property's name alone, not the element. A test that must know which element
    // reported has to move them one at a time.
    static void OnPropertyChanged(void* context, Element*, PropertyDescriptor* const& descriptor)
    {
        static_cast<SelectionTest*>(context)->properties.push_back(descriptor->GetName().ToUtf8());
    }

    RefCountedPtr<ISelection> selection = CreateSelection();
    std::vector<std::string> changes;
    std::vector<std::string> properties;
    // Owning pointers, so an element that has left the drawing can still be compared after the
    // event.
    ElementList lastBefore;
};

// Runs a chain of steps on one selection. Setting the same elements in another order counts as a
// change, while setting an identical list does not.
TEST_F(SelectionTest, EachChangeRaisesOneEventAndNoChangeRaisesNone)
{
    auto a = AddRectangle(Root());
    auto b = AddRectangle(Root());
    auto c = AddRectangle(Root());
    struct Step {
        const char* label;
        std::function<void()> act;
        const char* event; // nullptr: no event
    };
    // The steps build on each other and cannot be reordered freely: "one of them alone" gives
    // "3->1" because the reordering before it left three selected, and "add" gives "1->2" because
    // the repeated single element changed nothing.
    const Step steps[] = {
        {"clear on empty", [&] { selection->Clear(); }, nullptr},
        {"set three", [&] { selection->SetElements(Pointers{a.Get(), b.Get(), c.Get()}); }, "0->3"},
        {"same three, same order", [&] { selection->SetElements(Pointers{a.Get(), b.Get(), c.Get()}); }, nullptr},
        {"same three, other order", [&] { selection->SetElements(Pointers{c.Get(), a.Get(), b.Get()}); }, "3->3"},
        {"one of them alone", [&] { selection->SetElement(a.Get()); }, "3->1"},
        {"exactly that one again", [&] { selection->SetElement(a.Get()); }, nullptr},
        {"add", [&] { selection->Add(b.Get()); }, "1->2"},
        {"remove", [&] { selection->Remove(a.Get()); }, "2->1"},
        {"clear", [&] { selection->Clear(); }, "1->0"},
    };
    for (const Step& step : steps) {
        SCOPED_TRACE(step.label);
        changes.clear();
        step.act();
        // Compares the whole log, so a step that raises its event twice fails as surely as one
        // that raises none.
        EXPECT_EQ(changes, step.event ? std::vector<std::string>{step.event} : std::vector<std::string>{});
    }
    // The steps end with an empty selection. The order given, c before a although a was added to
    // the drawing first, is kept, and Equals() takes the order into account.
    selection->SetElements(Pointers{c.Get(), a.Get()});
    EXPECT_EQ(selection->GetElementPointers(), (Pointers{c.Get(), a.Get()}));
    EXPECT_TRUE(selection->Equals(Pointers{c.Get(), a.Get()}));
    EXPECT_FALSE(selection->Equals(Pointers{a.Get(), c.Get()}));
}

// The predicates are chosen against the expected result: with no element to ask, AnyOf is false
// although its predicate accepts everything, and AllOf is true although its predicate refuses
// everything.
TEST_F(SelectionTest, PredicatesOnAnEmptySelection)
{
    EXPECT_FALSE(selection->AnyOf([](Element*) { return true; }));
    EXPECT_TRUE(selection->AllOf([](Element*) { return false; }));
}

// The second argument is the text of the condition that fails, so renaming a variable in one of
// those checks also changes this test. Removing comes before adding because a must not be selected
// yet, and the second Add() then meets the duplicate.
TEST_F(SelectionTest, BrokenPreconditionsAreReported)
{
    auto a = AddRectangle(Root());
    EXPECT_BROKEN_INVARIANT(selection->Add(nullptr), u"element != nullptr");
    EXPECT_BROKEN_INVARIANT(selection->Remove(a.Get()), u"it != _elements.end()");
    selection->Add(a.Get());
    EXPECT_BROKEN_INVARIANT(selection->Add(a.Get()), u"it == _elements.cend()");
    // Resuming is called on the concrete class. No suspension is open here, so the count is 0 and
    // there is nothing to take back.
    EXPECT_BROKEN_INVARIANT(static_cast<Selection&>(*selection).ResumePropertyChangedEvents(), u"_suspendCount > 0");
}

TEST_F(SelectionTest, PropertyChangesAreForwardedUnlessSuspended)
{
    auto a = AddRectangle(Root());
    selection->Add(a.Get());
    a->SetLocation(5, 0);
    EXPECT_EQ(properties, (std::vector<std::string>{"X"})); // Y did not change
    {
        // Suspensions nest. When the inner scope ends the outer one still holds, so the move to 7
        // is as silent as the move to 6 and the log keeps its single entry from the move to 5.
        const PropertyForwardingSuspension outer(selection.Get());
        {
            const PropertyForwardingSuspension inner(selection.Get());
            a->SetLocation(6, 0);
        }
        a->SetLocation(7, 0);
        EXPECT_EQ(properties.size(), 1u);
        // The set's own changes are raised whatever the suspension.
        changes.clear();
        selection->Remove(a.Get());
        EXPECT_EQ(changes, (std::vector<std::string>{"1->0"}));
    }
    // The element was removed inside the suspended scope, so it has to be selected again before it
    // can report. The log then gains one "X" for the move to 8: the moves to 6 and 7 were dropped,
    // not kept for later.
    selection->Add(a.Get());
    a->SetLocation(8, 0);
    EXPECT_EQ(properties, (std::vector<std::string>{"X", "X"}));
}

// The suspension is tied to a scope object, so its destructor has to end it on each way out. Both
// cases move the element inside the scope, where nothing may be logged, and the loop then moves it
// once more outside.
TEST_F(SelectionTest, ForwardingResumesHoweverTheSuspendingScopeEnds)
{
    auto a = AddRectangle(Root());
    selection->Add(a.Get());
    const struct {
        const char* label;
        std::function<void()> scope;
    } cases[] = {
        {"exception",
         [&] {
             const PropertyForwardingSuspension suspension(selection.Get());
             a->SetLocation(1, 0);
             throw std::runtime_error("failed");
         }},
        {"early return",
         [&] {
             const PropertyForwardingSuspension suspension(selection.Get());
             a->SetLocation(2, 0);
             // True right after the move to 2, so the scope is left here and the last move is not
             // reached.
             if (a->GetX() == 2)
                 return;
             a->SetLocation(3, 0);
         }},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.label);
        properties.clear();
        // The first case throws on purpose. Catching just this type lets an unexpected exception
        // still fail the test.
        try {
            c.scope();
        } catch (const std::runtime_error&) {
        }
        EXPECT_TRUE(properties.empty());
        // A relative move makes sure that X really changes: the first case goes from 1 to 11, the
        // second from 2 to 12. Setting the same location again would raise nothing and look like a
        // suspension still in force.
        a->SetLocation(a->GetX() + 10, 0);
        EXPECT_EQ(properties, (std::vector<std::string>{"X"}));
    }
}

// The selection hears every element through one subscription: the elements outside it, and those that have
// left it, are not its to report, whether they change, hide or leave their container.
TEST_F(SelectionTest, ElementsOutsideTheSelectionAreNotReported)
{
    // The three elements stand for the three situations: a stays selected, b was selected and has
    // left, c was never selected.
    auto a = AddRectangle(Root());
    auto b = AddRectangle(Root());
    auto c = AddRectangle(Root());
    selection->SetElements(Pointers{a.Get(), b.Get()});
    selection->Remove(b.Get());
    // Drops the "0->2" and "2->1" of the preparation, so that an entry found later can come only
    // from b or c.
    changes.clear();
    b->SetLocation(5, 0);
    c->SetLocation(5, 0);
    c->SetVisible(false);
    Root()->RemoveChildElement(c.Get());
    Root()->RemoveChildElement(b.Get());
    EXPECT_TRUE(properties.empty());
    EXPECT_TRUE(changes.empty());
    // The element still selected does report, which shows that the silence above was not a lost
    // subscription.
    a->SetLocation(5, 0);
    EXPECT_EQ(properties, (std::vector<std::string>{"X"}));
    EXPECT_EQ(selection->GetElementPointers(), (Pointers{a.Get()}));
}

TEST_F(SelectionTest, AnElementLeavingTheDrawingLeavesTheSelection)
{
    auto a = AddRectangle(Root());
    auto b = AddRectangle(Root());
    selection->SetElements(Pointers{a.Get(), b.Get()});
    Root()->RemoveChildElement(a.Get());
    // Looks at the last entry because setting the selection has already logged "0->2".
    EXPECT_EQ(changes.back(), "2->1");
    // Fatal, since the next line indexes the list.
    ASSERT_EQ(lastBefore.size(), 2u);
    EXPECT_EQ(lastBefore[0].Get(), a.Get()); // the snapshot held it while the handlers ran
    EXPECT_EQ(selection->GetElementPointers(), (Pointers{b.Get()}));
}

// Switches the shown page in both directions. The element inner stands in a panel on the first
// page, so the drop has to reach below the page's direct children, while other stands outside the
// tab panel and stays selected throughout.
TEST_F(SelectionTest, AnElementOnAPageThatIsNoLongerShownIsDropped)
{
    RefCountedPtr<TabPage> first;
    auto tabs = AddTabPanel(Root(), first);
    auto second = MakeRefCounted<TabPage>();
    tabs->AppendChild(second.Get());
    auto panel = Add<Panel>(first.Get(), {0, 0, 100, 100});
    auto inner = AddRectangle(panel.Get());
    auto onSecond = AddRectangle(second.Get());
    auto other = AddRectangle(Root());
    tabs->SetSelectedPageIndex(0);
    selection->SetElements(Pointers{inner.Get(), other.Get()});
    changes.clear();
    tabs->SetSelectedPageIndex(1);
    EXPECT_EQ(selection->GetElementPointers(), (Pointers{other.Get()}));
    EXPECT_EQ(changes, (std::vector<std::string>{"2->1"}));
    // Selected while its page is shown, so the switch back to the first page now drops it in turn.
    selection->Add(onSecond.Get());
    tabs->SetSelectedPageIndex(0);
    EXPECT_EQ(selection->GetElementPointers(), (Pointers{other.Get()}));
}

// A page no longer shown drops everything selected on it in one change, not one change for each element; and
// thousands of selected elements moved into a panel and out again are each looked up once as they leave and enter,
// not searched for in the whole selection.
TEST_F(SelectionTest, ManySelectedElementsOnAHiddenPageOrMovedIntoAPanelCostAboutOneStepEach)
{
    constexpr size_t count = 3000;
    RefCountedPtr<TabPage> first;
    auto tabs = AddTabPanel(Root(), first);
    auto second = MakeRefCounted<TabPage>();
    tabs->AppendChild(second.Get());
    auto other = AddRectangle(Root());
    std::vector<RefCountedPtr<Rectangle>> onFirst;
    // One element outside the tab panel comes first, so 3001 are selected and hiding the page is
    // logged as "3001->1".
    Pointers selected{other.Get()};
    for (size_t i = 0; i < count; ++i) {
        onFirst.push_back(AddRectangle(first.Get()));
        selected.push_back(onFirst.back().Get());
    }
    tabs->SetSelectedPageIndex(0);
    selection->SetElements(selected);
    changes.clear();
    // The counter is a running total for the thread, so the test compares differences and not
    // absolute values.
    uint64_t work = Selection::GetLookUpWorkOnThisThread();
    tabs->SetSelectedPageIndex(1);
    EXPECT_EQ(selection->GetElementPointers(), (Pointers{other.Get()}));
    EXPECT_EQ(changes, (std::vector<std::string>{std::to_string(count + 1) + "->1"}));
    // The limit is 8 * 3000 = 24000 steps. Searching the selection from its start for each leaving
    // element would take millions, so the limit tells the two ways apart without measuring time.
    EXPECT_LE(Selection::GetLookUpWorkOnThisThread() - work, 8 * count);

    auto panel = Add<Panel>(Root(), {0, 0, 100, 100});
    std::vector<RefCountedPtr<Rectangle>> loose;
    selected.clear();
    for (size_t i = 0; i < count; ++i) {
        loose.push_back(AddRectangle(Root()));
        selected.push_back(loose.back().Get());
    }
    selection->SetElements(selected);
    changes.clear();
    // Both plans are made before anything moves, because the way back needs the places the
    // elements have now.
    std::vector<PlacedChild> intoPanel, outAgain;
    for (size_t i = 0; i < count; ++i) {
        intoPanel.push_back({selected[i], uint32_t(i)});
        // The loose elements are the last children of the root. With 3003 children there, the
        // first of them returns to index 3003 - 3000 + 0 = 3 and the last to 3002. Computed after
        // the first move, the child count would be too small.
        outAgain.push_back({selected[i], Root()->GetChildCount() - uint32_t(count) + uint32_t(i)});
    }
    work = Selection::GetLookUpWorkOnThisThread();
    panel->MoveChildrenHere(intoPanel);
    Root()->MoveChildrenHere(outAgain);
    // One limit for both moves together, 16 * 3000 = 48000 steps. A move between containers is not
    // a departure: the selection keeps its elements and their order, and raises no event.
    EXPECT_LE(Selection::GetLookUpWorkOnThisThread() - work, 16 * count);
    EXPECT_EQ(selection->GetElementPointers(), selected);
    EXPECT_TRUE(changes.empty());
    EXPECT_EQ(loose.back()->GetContainer(), Root());
}

// The removed panel is not selected itself. One selected element stands directly in it and another
// in a panel inside it, with an outside one between them in the selection, and both leave in the
// single change "3->1".
TEST_F(SelectionTest, AChildOfARemovedAncestorLeavesInOneChange)
{
    auto panel = Add<Panel>(Root(), {0, 0, 100, 100});
    auto inner = AddRectangle(panel.Get());
    auto deeper = Add<Panel>(panel.Get(), {0, 0, 50, 50});
    auto innermost = AddRectangle(deeper.Get());
    auto outside = AddRectangle(Root());
    selection->SetElements(Pointers{inner.Get(), outside.Get(), innermost.Get()});
    changes.clear();
    Root()->RemoveChildElement(panel.Get());
    EXPECT_EQ(changes, (std::vector<std::string>{"3->1"}));
    EXPECT_EQ(selection->GetElementPointers(), (Pointers{outside.Get()}));
}

// Three selected elements leaving in one operation, and its undo and redo: each a single change, raised while
// the elements still stand in their containers, so that the grid and the ribbon follow once, not per element.
TEST_F(SelectionTest, ElementsLeavingInOneOperationLeaveTheSelectionInOneChange)
{
    struct Case {
        const char* name;
        // Builds the action over the given elements. The action is not performed here;
        // DoAndRecord() below does that.
        std::function<std::unique_ptr<UndoRedoAction>(const Pointers&, IContainer*)> make;
        bool undoRemoves; // the undo takes them out again (a placement) instead of the redo
    };
    const Case cases[] = {
        {"delete", [](const Pointers& e, IContainer*) { return std::make_unique<UndoRedoDeleteElements>(e); }, false},
        {"cut", [](const Pointers& e, IContainer*) { return std::make_unique<UndoRedoCutElements>([](const Pointers&) {}, e); },
         false},
        {"placement",
         [](const Pointers& e, IContainer* root) {
             // A placement starts from elements that have no container, so they are taken out of
             // the root first. The list takes its references before the removal and then moves
             // into the action.
             ElementList placed;
             for (Element* element : e) {
                 placed.emplace_back(element, addRef);
                 root->RemoveChildElement(element);
             }
             return std::make_unique<UndoRedoPlaceElements>(u"Paste elements", root, std::move(placed));
         },
         true},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        // The element that stays is placed among the ones that leave, and the three are handed
        // over in another order than that of the children, so neither neighbouring places nor
        // matching order can be relied on.
        auto a = AddRectangle(Root());
        auto kept = AddRectangle(Root());
        auto b = AddRectangle(Root());
        auto d = AddRectangle(Root());
        const Pointers three{d.Get(), a.Get(), b.Get()};
        auto history = CreateUndoRedoActionList();
        std::unique_ptr<UndoRedoAction> action = c.make(three, Root());
        history->DoAndRecord(std::move(action));
        // Brings the three back into the drawing in either case. A placement has just put them
        // there; a delete or cut has just taken them out and must be undone so that its redo can
        // be observed.
        if (c.undoRemoves)
            selection->SetElements(three);
        else
            history->Undo();
        selection->SetElements(Pointers{kept.Get(), d.Get(), a.Get(), b.Get()});
        changes.clear();
        // Counts the elements of the "before" list that still have a container while the handlers
        // run.
        int stillInPlace = 0;
        const auto countInPlace = [](void* context, ISelection*, const SelectionChange& change) {
            for (const RefCountedPtr<Element>& e : change.before)
                *static_cast<int*>(context) += e->GetContainer() != nullptr;
        };
        // The plus sign turns the lambda, which captures nothing, into a plain function pointer.
        // The same pointer serves to unsubscribe.
        SubscribeEvent<SelectionChangedEvent>(selection->GetChangedEventSource(), +countInPlace, &stillInPlace);

        if (c.undoRemoves)
            history->Undo();
        else
            history->Redo();

        // Has to happen within the iteration, because the counter used as context ends with it.
        UnsubscribeEvent<SelectionChangedEvent>(selection->GetChangedEventSource(), +countInPlace, &stillInPlace);
        EXPECT_EQ(changes, (std::vector<std::string>{"4->1"}));
        // Four is the three leaving elements and the one kept, each counted in one event. Separate
        // events for each departure would add up to more, for example 4 + 3 + 2 = 9, and a late
        // event would find elements without a container and give less.
        EXPECT_EQ(stillInPlace, 4);
        EXPECT_EQ(selection->GetElementPointers(), (Pointers{kept.Get()}));
        EXPECT_EQ(Root()->GetChildCount(), 1u);
        // Empties the root for the next case, whose child count is again expected to be 1.
        Root()->RemoveChildElement(kept.Get());
    }
}

// The selected child stays in its panel all along; it is the panel that leaves the drawing, first
// by an undo and then by a delete action. The selection must therefore react to the departure of
// an ancestor it does not contain.
TEST_F(SelectionTest, UndoingThePasteOfAPanelEmptiesASelectionInsideIt)
{
    auto panel = Add<Panel>(Root(), {0, 0, 100, 100});
    auto child = AddRectangle(panel.Get());
    auto history = CreateUndoRedoActionList();
    // The placement of a pasted panel, recorded as the placing state records it.
    Root()->RemoveChildElement(panel.Get());
    // The first function is the doing and the redo, the second the undo. The panel was taken out
    // just before because recording the action also performs it, which appends the panel again.
    history->DoAndRecord(MakeUndoRedoAction(u"Paste elements", [&] { Root()->AppendChild(panel.Get()); },
                            [&] { Root()->RemoveChildElement(panel.Get()); }));
    selection->SetElement(child.Get());
    history->Undo();
    EXPECT_TRUE(selection->GetElements().empty());
    history->Redo();
    // Selected anew, since the undo emptied the selection and the delete below needs something to
    // drop.
    selection->SetElement(child.Get());
    // The panel leaves through a delete action as well.
    history->DoAndRecord(std::make_unique<UndoRedoDeleteElements>(Pointers{panel.Get()}));
    EXPECT_TRUE(selection->GetElements().empty());
}

// Each panel's count covers the selected elements on its pages at whatever depth, and the panel
// itself if it is selected.
TEST_F(SelectionTest, TabPanelsCountTheSelectedElementsUnderThem)
{
    RefCountedPtr<TabPage> outerPage;
    RefCountedPtr<TabPage> innerPage;
    auto outer = AddTabPanel(Root(), outerPage);
    auto inner = AddTabPanel(outerPage.Get(), innerPage);
    auto a = AddRectangle(innerPage.Get());
    auto b = AddRectangle(outerPage.Get());
    // Gives the outer count, then the inner one: "2 1" means two for the outer panel and one for
    // the inner.
    auto counts = [&] {
        return std::to_string(outer->GetShowInvisibleHeaderCount()) + " " +
               std::to_string(inner->GetShowInvisibleHeaderCount());
    };
    // The first element lies under both panels and gives "1 1". The second lies on the outer page
    // alone and raises just the outer count. Selecting the inner panel raises both, since it
    // counts for itself and for the panel around it.
    selection->Add(a.Get());
    EXPECT_EQ(counts(), "1 1");
    selection->Add(b.Get());
    EXPECT_EQ(counts(), "2 1");
    selection->Add(inner.Get());
    EXPECT_EQ(counts(), "3 2");
    // A move to another container keeps the element selected and moves its counts.
    Root()->MoveChildHere(Root()->GetChildCount(), a.Get());
    EXPECT_TRUE(selection->Contains(a.Get()));
    EXPECT_EQ(counts(), "2 1");
    // The element b was already under the outer panel, so moving it to the inner page leaves the
    // outer count at 2 and raises the inner one from 1 to 2.
    innerPage->MoveChildHere(0, b.Get());
    EXPECT_EQ(counts(), "2 2");
    selection->Clear();
    EXPECT_EQ(counts(), "0 0");
}

// Only the panel is moved, yet the count changes by 2 each time: the selected element inside it
// travels along without a move of its own.
TEST_F(SelectionTest, MovingAnAncestorMovesTheCountsOfTheElementsUnderIt)
{
    RefCountedPtr<TabPage> page;
    auto tabs = AddTabPanel(Root(), page);
    auto panel = Add<Panel>(page.Get(), {0, 0, 50, 50});
    auto a = AddRectangle(panel.Get());
    selection->SetElements(Pointers{a.Get(), panel.Get()});
    EXPECT_EQ(tabs->GetShowInvisibleHeaderCount(), 2);
    Root()->MoveChildHere(0, panel.Get());
    EXPECT_EQ(tabs->GetShowInvisibleHeaderCount(), 0);
    page->MoveChildHere(0, panel.Get());
    EXPECT_EQ(tabs->GetShowInvisibleHeaderCount(), 2);
    EXPECT_EQ(selection->GetElements().size(), 2u);
    // Released last to first: every count comes back to 0 without a broken invariant.
    UnsubscribeEvent<SelectedElementPropertyChangedEvent>(selection->GetPropertyChangedEventSource(),
                                                          &OnPropertyChanged, this);
    // Done by the test because the destructor returns early once the selection is gone.
    UnsubscribeEvent<SelectionChangedEvent>(selection->GetChangedEventSource(), &OnChanged, this);
    selection.Reset();
    EXPECT_EQ(tabs->GetShowInvisibleHeaderCount(), 0);
}

// Selecting an element without a container finds no tab panel to count for. The count has to
// appear when the element is inserted later, or clearing the selection would take away a count
// that was never added.
TEST_F(SelectionTest, AnElementSelectedOutsideAnyContainerCountsItsPanelsOnceInserted)
{
    RefCountedPtr<TabPage> page;
    auto tabs = AddTabPanel(Root(), page);
    auto loose = MakeRefCounted<Rectangle>();
    selection->Add(loose.Get());
    page->AppendChild(loose.Get());
    EXPECT_EQ(tabs->GetShowInvisibleHeaderCount(), 1);
    selection->Clear();
    EXPECT_EQ(tabs->GetShowInvisibleHeaderCount(), 0);
}

// The element stands in no container, so the difference in its count comes from the selection and
// the events alone.
TEST_F(SelectionTest, TheSelectionHoldsItsElements)
{
    auto a = MakeRefCounted<Rectangle>();
    const uint32_t before = a->GetRefCount();
    selection->Add(a.Get());
    EXPECT_GT(a->GetRefCount(), before);
    selection->Clear();
    // Clearing raised an event whose "before" list holds the element. Without dropping this copy
    // the count would stay above its start.
    lastBefore.clear();
    EXPECT_EQ(a->GetRefCount(), before);
}

// Whether an element is selected follows every way in and out, a repeated element being taken once.
TEST_F(SelectionTest, ContainsFollowsEveryChange)
{
    auto a = AddRectangle(Root());
    auto b = AddRectangle(Root());
    auto c = AddRectangle(Root());
    // Writes one digit for each of a, b and c, so "110" means that a and b are selected and c is
    // not.
    const auto selected = [&] {
        std::string state;
        for (Element* e : {a.Get(), b.Get(), c.Get()})
            state += selection->Contains(e) ? '1' : '0';
        return state;
    };
    struct Step {
        const char* label;
        std::function<void()> act;
        const char* state;
        size_t count;
    };
    // The steps continue from one another. The first gives three pointers with a repeated, and the
    // size must be 2; "leave the drawing" changes membership with no call on the selection at all.
    const Step steps[] = {
        {"set with a repeat", [&] { selection->SetElements(Pointers{a.Get(), b.Get(), a.Get()}); }, "110", 2},
        {"replace", [&] { selection->SetElements(Pointers{c.Get(), b.Get()}); }, "011", 2},
        {"remove", [&] { selection->Remove(c.Get()); }, "010", 1},
        {"add back", [&] { selection->Add(c.Get()); }, "011", 2},
        {"leave the drawing", [&] { Root()->RemoveChildElement(b.Get()); }, "001", 1},
        {"clear", [&] { selection->Clear(); }, "000", 0},
        {"one alone", [&] { selection->SetElement(a.Get()); }, "100", 1},
    };
    for (const Step& step : steps) {
        SCOPED_TRACE(step.label);
        step.act();
        EXPECT_EQ(selected(), step.state);
        EXPECT_EQ(selection->GetElements().size(), step.count);
    }
    // Asking about null is allowed and answers false, unlike adding null, which breaks a
    // precondition.
    EXPECT_FALSE(selection->Contains(nullptr));
}

// The membership table under the selection and the grid's rows.
// Addresses as elements have them: aligned, close together, and some apart by a multiple of the table's size so
// that runs wrap round its end.
std::vector<const void*> Addresses(size_t count)
{
    // Static, so the same index gives the same address in each call. The addresses serve as keys
    // alone and are not read through. Entry 1 lies at 48 + 4096 = 4144 and entry 7 at 336. Entries
    // 256 apart can coincide, such as 3 and 259, both at 12432, so a test that needs distinct keys
    // has to stay at 256 or fewer.
    static std::vector<char> memory(1 << 20);
    std::vector<const void*> addresses;
    for (size_t i = 0; i < count; ++i)
        addresses.push_back(memory.data() + (i * 48 + (i % 7) * 4096) % memory.size());
    return addresses;
}

TEST(AddressTableTest, AgreesWithAMapThroughInsertsErasesAndGrowth)
{
    const std::vector<const void*> addresses = Addresses(3000);
    AddressTable<uint32_t> table;
    std::unordered_map<const void*, uint32_t> expected;
    // A fixed seed makes a failing run repeat exactly.
    std::mt19937 random(7);
    for (int step = 0; step < 60000; ++step) {
        const void* key = addresses[random() % addresses.size()];
        // Two steps in three insert and one erases, so the table fills up while erases keep
        // opening gaps in it.
        if (random() % 3 != 0) {
            const auto [value, added] = table.insert(key);
            // Has to be checked before the map is incremented below, since that would create the
            // key.
            EXPECT_EQ(added, expected.count(key) == 0);
            // The value counts the inserts of a key since it was last absent. It matches the map
            // only if a new value starts at 0, an existing one is kept by a repeated insert, and
            // an erase forgets it.
            ++*value;
            ++expected[key];
        } else {
            EXPECT_EQ(table.erase(key), expected.erase(key) == 1);
        }
        // The full comparison looks up 3000 addresses, so it runs at step 0 and then at each 997th
        // step, 61 times in all.
        if (step % 997 == 0) {
            ASSERT_EQ(table.size(), expected.size()) << step;
            // Every address still found after the moves an erase makes, and none that left.
            for (const void* a : addresses) {
                const auto found = expected.find(a);
                const uint32_t* value = table.find(a);
                // Fatal, because the value comparison below reads through the map's iterator,
                // which is valid only when both sides agree that the key is there.
                ASSERT_EQ(value != nullptr, found != expected.end()) << step;
                if (value != nullptr) {
                    EXPECT_EQ(*value, found->second);
                }
            }
        }
    }
}

TEST(AddressTableTest, ReserveKeepsWhatIsInAndClearEmptiesIt)
{
    const std::vector<const void*> addresses = Addresses(100);
    AddressTable<bool> table;
    // Looking up and erasing must also work before the first insert.
    EXPECT_FALSE(table.contains(addresses[0]));
    EXPECT_FALSE(table.erase(addresses[0]));
    table.insert(addresses[1]);
    // Null marks a free slot: it is never found.
    EXPECT_FALSE(table.contains(nullptr));
    EXPECT_FALSE(table.erase(nullptr));
    for (size_t i = 0; i < 50; ++i)
        table.insert(addresses[i]);
    // Reserving far more room than the 50 keys need must carry them over. The other 50 addresses
    // were never inserted and must stay unknown afterwards.
    table.reserve(10000);
    for (size_t i = 0; i < addresses.size(); ++i)
        EXPECT_EQ(table.contains(addresses[i]), i < 50) << i;
    EXPECT_FALSE(table.insert(addresses[3]).second);
    table.clear();
    EXPECT_TRUE(table.empty());
    EXPECT_FALSE(table.contains(addresses[3]));
    // Reported as newly added, so clearing has really forgotten the key and not just set the size
    // to 0.
    EXPECT_TRUE(table.insert(addresses[3]).second);
}

} // namespace
