/*
 * Checks how a container keeps its list of children and what elements, bindings, project and
 * window are told while that list changes. The fixture puts a panel into a playing drawing, and
 * the test elements write into one shared log. A test empties that log just before the step it
 * checks, so the order of the expected lines is the order of the work. Other cases look at the
 * list itself: its order, its stamps, the work counters, and the calls that must fail as broken
 * invariants. The last cases read a panel from XML and set the texts of labels again.
 */
#include <gtest/gtest.h>

#include <algorithm>
#include <array>
#include <functional>
#include <utility>

#include "../Bindings/BindingTestObjects.h"
#include "DrawingLib/Bindings/RangeFormulaBinding.h"
#include "DrawingLib/Elements/ContainerElement.h"
#include "DrawingLib/PropertyDescriptors/StaticValuePropertyDescriptor.h"
#include "DrawingLib/PropertyDescriptors/TranslatableStringPDTraits.h"
#include "DrawingLib/PropertyDescriptors/ValuePropertyDescriptor.h"
#include "ElementTestFixture.h"
#include "support/FatalErrors.h"
#include "support/ObjectXml.h"

using namespace Drawing;
using namespace TestSupport;

namespace {

using Lines = std::vector<std::string>;

class ContainerElementTest : public ElementTest {
protected:
    // A playing drawing with one window whose root holds the panel.
    void SetUp() override
    {
        ElementTest::SetUp();
        project.root->AppendChild(panel.Get());
        // Attaching comes after the panel is in the tree, so a test starts with a panel that is
        // already live. A child appended to it later therefore attaches at once, which the
        // expected logs rely on.
        AttachProject(true);
    }

    // Made when the fixture object is constructed, before SetUp appends it. The reference held
    // here keeps the panel alive whatever a test does to the tree.
    RefCountedPtr<TestPanel> panel = MakePanel("panel");
};

// The list and both of its notifications are finished before the rectangle starts to play, joins
// the window and attaches. Code that handles the changed notification thus finds the child in the
// list but not yet playing. The binding on X registers only as part of attaching.
TEST_F(ContainerElementTest, InsertChangesTheListFirstAndAttachesLast)
{
    auto rectangle = MakeRectangle("rect");
    Bind<RangeFormulaBinding>(rectangle.Get(), u"X");
    LogPropertyNotifications(panel.Get(), "panel");

    panel->AppendChild(rectangle.Get());

    // The changing and changed lines end in "0 0" for this insert at index 0. A removal from index
    // 0 gives "1 0" and a property without a list gives "-1 -1", as the tests below expect.
    EXPECT_EQ(TakeLog(), Lines({"panel changing Children 0 0", "panel child inserted at 0", "rect inserted at 0",
                                "panel changed Children 0 0", "rect play started", "rect added to window",
                                "rect attach", "register X", "invalidate drawing", "window invalidate"}));
    EXPECT_EQ(rectangle->GetContainer(), panel.Get());
    EXPECT_TRUE(rectangle->IsPlaying());
}

// The steps of an insert in reverse. The repaint is asked for first, while the rectangle still has
// its place in the window, then the binding unregisters and the element detaches, and the list
// changes last. The final count of 1 is the test's own pointer, so the container has given its
// reference back.
TEST_F(ContainerElementTest, RemoveDetachesFirstAndChangesTheListLast)
{
    auto rectangle = MakeRectangle("rect");
    Bind<RangeFormulaBinding>(rectangle.Get(), u"X");
    panel->AppendChild(rectangle.Get());
    LogPropertyNotifications(panel.Get(), "panel");
    // Appending has logged lines of its own, which would otherwise stand in front of those of the
    // removal.
    log.clear();

    panel->RemoveChildElement(rectangle.Get());

    EXPECT_EQ(TakeLog(), Lines({"invalidate drawing", "window invalidate", "unregister X", "rect detach",
                                "rect removing from window", "rect play stopped", "panel changing Children 1 0",
                                "rect removing from 0", "panel child removed from 0", "panel changed Children 1 0"}));
    EXPECT_EQ(rectangle->GetContainer(), nullptr);
    EXPECT_FALSE(rectangle->IsPlaying());
    EXPECT_EQ(rectangle->GetRefCount(), 1u);
}

// The list goes from a, b to c, a, b, so the index of b grows from 1 to 2. An index that a caller
// kept from before an insert may therefore name another child afterwards.
TEST_F(ContainerElementTest, InsertAtAnIndexMovesTheOthersUp)
{
    auto a = MakeRectangle("a");
    auto b = MakeRectangle("b");
    auto c = MakeRectangle("c");
    panel->AppendChild(a.Get());
    panel->AppendChild(b.Get());
    panel->GetContainerElement().InsertChild(0, c.Get(), false);

    EXPECT_EQ(panel->GetChild(0), c.Get());
    EXPECT_EQ(panel->GetChild(1), a.Get());
    EXPECT_EQ(panel->GetChild(2), b.Get());
    EXPECT_EQ(panel->IndexOfChild(b.Get()), 2u);
}

// A move between two attached containers changes both lists without stopping play, detaching or
// leaving the window. The old list is finished, with its notifications, before the new one starts
// to change.
TEST_F(ContainerElementTest, MoveChildHereKeepsTheChildAttached)
{
    auto other = MakePanel("other");
    project.root->AppendChild(other.Get());
    auto rectangle = MakeRectangle("rect");
    Bind<RangeFormulaBinding>(rectangle.Get(), u"X");
    panel->AppendChild(rectangle.Get());
    LogPropertyNotifications(panel.Get(), "panel");
    LogPropertyNotifications(other.Get(), "other");
    log.clear();

    other->MoveChildHere(0, rectangle.Get());

    // Repainted where it was and where it goes, as leaving and entering attached repaint nothing.
    EXPECT_EQ(TakeLog(), Lines({"window invalidate", "panel changing Children 1 0", "rect removing from 0",
                                "panel child removed from 0", "panel changed Children 1 0",
                                "other changing Children 0 0", "other child inserted at 0", "rect inserted at 0",
                                "other changed Children 0 0", "window invalidate"}));
    EXPECT_EQ(rectangle->GetContainer(), other.Get());
    EXPECT_TRUE(rectangle->IsPlaying());
    // The binding on X keeps its registration through the move. Detaching and attaching again
    // would also end with one entry here, but the log above would then show "unregister X" and
    // "register X".
    EXPECT_EQ(project.registered.size(), 1u);
    // One reference is the test's pointer and the other belongs to the new container; the old
    // container's is gone.
    EXPECT_EQ(rectangle->GetRefCount(), 2u);
}

// Each refused call names the text of the condition it expects to fail, so these strings must
// change together with the checks in the container. The checks at the end show that a refused
// insert sets no container and adds no child.
TEST_F(ContainerElementTest, InsertRefusesWhatWouldBreakTheTree)
{
    auto inner = MakePanel("inner");
    panel->AppendChild(inner.Get());
    auto loose = MakeRectangle("loose");

    EXPECT_BROKEN_INVARIANT(panel->GetContainerElement().InsertChild(0, nullptr, false), u"child != nullptr");
    // The panel already holds this element, and a child has one container at a time. To change
    // containers it has to be removed first or go through MoveChildHere.
    EXPECT_BROKEN_INVARIANT(project.root->AppendChild(inner.Get()), u"child->_container == nullptr");
    // The panel holds one child here, so 0 and 1 are valid places, 1 meaning behind the last
    // child, and 5 is not.
    EXPECT_BROKEN_INVARIANT(panel->GetContainerElement().InsertChild(5, loose.Get(), false),
                            u"index <= _children.size()");
    // A container inside itself, or above one of its own descendants.
    auto top = MakePanel("top");
    EXPECT_BROKEN_INVARIANT(top->AppendChild(top.Get()), u"childAsContainer != _containerElement");
    auto middle = MakePanel("middle");
    auto bottom = MakePanel("bottom");
    top->AppendChild(middle.Get());
    middle->AppendChild(bottom.Get());
    // Here top holds middle and middle holds bottom, so this append would close a ring. As bottom
    // is two levels below top, looking at direct children alone would not find it.
    EXPECT_BROKEN_INVARIANT(bottom->AppendChild(top.Get()),
                            u"childAsContainer->ContainsDirectOrIndirectChild (child) == false");
    EXPECT_EQ(top->GetContainer(), nullptr);
    EXPECT_EQ(bottom->GetChildCount(), 0u);
    EXPECT_EQ(loose->GetContainer(), nullptr);
}

// Removing needs an index below the size, so an empty panel refuses even 0, which an insert
// accepts. Asking for the index of an element that is not in the list is a broken invariant too
// and gives no "not found" value, so a caller must know that the element is there.
TEST_F(ContainerElementTest, RemoveRefusesAnIndexOutsideTheList)
{
    EXPECT_BROKEN_INVARIANT(panel->GetContainerElement().RemoveChild(0, false), u"index < _children.size()");
    auto stranger = MakeRectangle("stranger");
    EXPECT_BROKEN_INVARIANT(panel->IndexOfChild(stranger.Get()), u"false");
}

// Removing many elements at once: announced once on the top of the tree while all are still in place, then
// each container puts its elements on the top of its list in their order and lets them go from the top down,
// each announced at the index it has then, so that no other child shifts; the others keep their order.
TEST_F(ContainerElementTest, RemoveElementsAnnouncesOnceOnTheTopThenTakesEachContainersFromTheTopDown)
{
    auto a = MakeRectangle("a");
    auto b = MakeRectangle("b");
    auto c = MakeRectangle("c");
    auto d = MakeRectangle("d");
    auto inner = MakeRectangle("inner");
    auto loose = MakeRectangle("loose");
    // These four take the indices 0 to 3 in the panel. The rectangle added to the root next gets
    // index 1 there, behind the fixture's panel.
    for (auto* e : {a.Get(), b.Get(), c.Get(), d.Get()})
        panel->AppendChild(e);
    project.root->AppendChild(inner.Get());
    // The event calls a plain function with a context pointer, so the static function gets its log
    // back through the address of this local object.
    struct Announcement {
        std::vector<std::string>* log;
        static void On(void* context, Element* sender, const std::vector<Element*>& leaving)
        {
            auto* self = static_cast<Announcement*>(context);
            // Stays true only if each leaving element still has a container during the call, which
            // proves that the announcement comes before the first removal.
            bool allInPlace = true;
            for (Element* e : leaving)
                allInPlace = allInPlace && e->GetContainer() != nullptr;
            self->log->push_back("top announces " + std::to_string(leaving.size()) +
                                 (allInPlace ? " in place" : " some gone") + (sender->GetContainer() ? " (not top)" : ""));
        }
    } announcement{&log};
    SubscribeEvent<Element::ElementsRemovingEvent>(project.root.Get(), &Announcement::On, &announcement);
    log.clear();

    // The element named loose is in no container. It is passed over without an error and is not
    // counted, so the announcement speaks of 3 elements and not of 4.
    RemoveElements({a.Get(), inner.Get(), c.Get(), loose.Get()});

    // The event holds the address of a local object, so the subscription has to end before that
    // object does.
    UnsubscribeEvent<Element::ElementsRemovingEvent>(project.root.Get(), &Announcement::On, &announcement);
    const Lines taken = TakeLog();
    // Keeps the announcement and the lines about leaving a list. The lines about leaving the
    // window are dropped, as they also contain "removing from".
    Lines removals;
    std::copy_if(taken.begin(), taken.end(), std::back_inserter(removals),
                 [](const std::string& line) { return line.find("announces") != std::string::npos ||
                                                      (line.find(" removing from ") != std::string::npos &&
                                                       line.find("window") == std::string::npos); });
    // The panel's list a, b, c, d first becomes b, d, a, c. Then c leaves from index 3 and a from
    // index 2, while b and d already have their final places 0 and 1. The root's own child leaves
    // from index 1.
    EXPECT_EQ(removals, Lines({"top announces 3 in place", "c removing from 3", "a removing from 2",
                               "inner removing from 1"}));
    ASSERT_EQ(panel->GetChildCount(), 2u);
    EXPECT_EQ(panel->GetChild(0), b.Get());
    EXPECT_EQ(panel->GetChild(1), d.Get());
    EXPECT_EQ(inner->GetContainer(), nullptr);
    EXPECT_EQ(a->GetRefCount(), 1u);
}

// Elements of thousands of containers moved or taken out together are each looked at a few times: each container
// they left looked through all of them for its own.
TEST_F(ContainerElementTest, ElementsOfThousandsOfContainersLeaveTogetherAtAFewStepsEach)
{
    // Each of the 2000 panels gets a single rectangle, so there are as many containers to leave as
    // there are elements in them.
    constexpr size_t count = 2000;
    std::vector<RefCountedPtr<TestPanel>> panels;
    std::vector<RefCountedPtr<TestRectangle>> inner;
    std::vector<Element*> leaving;
    for (size_t i = 0; i < count; ++i) {
        panels.push_back(MakePanel("p"));
        project.root->AppendChild(panels.back().Get());
        inner.push_back(MakeRectangle("r"));
        panels.back()->AppendChild(inner.back().Get());
        leaving.push_back(inner.back().Get());
    }
    log.clear();
    // The sum of three running counters of the current thread. A test takes the difference around
    // one call, so work done earlier does not count.
    const auto listWork = [] {
        return ContainerElement::GetListWorkOnThisThread() + IContainer::GetReorderWorkOnThisThread() +
               IContainer::GetBatchWorkOnThisThread();
    };
    // Those of the first half of the panels move onto the root's top; those of the other half are taken out.
    const size_t half = count / 2;
    // The root does not change during the loop. It holds the fixture's panel and the 2000 new
    // ones, so the places asked for run from 2001 to 3000.
    std::vector<PlacedChild> out;
    for (size_t i = 0; i < half; ++i)
        out.push_back({inner[i].Get(), project.root->GetChildCount() + uint32_t(i)});
    uint64_t work = listWork();
    project.root->MoveChildrenHere(out);
    // The limit is 8 * 2000 = 16000 steps for 1000 moved elements. Searching all of them once for
    // each of their 1000 containers would take about a million.
    EXPECT_LE(listWork() - work, 8 * count);
    // These are 2000 panels, 1000 moved rectangles and the fixture's panel, 3001 in all. The moved
    // ones follow in the order in which they were given.
    ASSERT_EQ(project.root->GetChildCount(), count + half + 1);
    for (size_t i = 0; i < half; ++i)
        EXPECT_EQ(project.root->GetChild(uint32_t(count + 1 + i)), inner[i].Get());
    work = listWork();
    // Only the second half is passed, as those rectangles are still in their own panels; the first
    // half now belongs to the root and stays.
    RemoveElements(std::vector<Element*>(leaving.begin() + half, leaving.end()));
    EXPECT_LE(listWork() - work, 4 * count);
    EXPECT_TRUE(std::all_of(panels.begin(), panels.end(), [](const auto& p) { return p->GetChildCount() == 0; }));
    EXPECT_TRUE(
        std::all_of(inner.begin() + half, inner.end(), [](const auto& r) { return r->GetContainer() == nullptr; }));
    // All but the fixture's panel, which comes first.
    while (project.root->GetChildCount() > 1)
        project.root->GetContainerElement().RemoveChild(project.root->GetChildCount() - 1, false);
}

// A child that is already at the end it is sent to is left alone. A real move repaints the moved
// child once and reports nothing about the Children property.
TEST_F(ContainerElementTest, ReorderingRepaintsOnlyWhenTheChildMoves)
{
    auto a = MakeRectangle("a");
    auto b = MakeRectangle("b");
    auto c = MakeRectangle("c");
    for (auto* child : {a.Get(), b.Get(), c.Get()})
        panel->AppendChild(child);
    LogPropertyNotifications(panel.Get(), "panel");
    // Set back to zero so that only repaints caused by the reordering below are counted.
    a->invalidations = b->invalidations = c->invalidations = 0;
    log.clear();

    // With a, b, c in the list, c is already on top and a already at the bottom, so neither call
    // moves anything.
    panel->BringToFront(c.Get());
    panel->SendToBack(a.Get());
    EXPECT_EQ(a->invalidations + c->invalidations, 0);

    // Index 0 is the bottom and the last index the top: a, b, c becomes b, c, a.
    panel->BringToFront(a.Get());
    EXPECT_EQ(a->invalidations, 1);
    EXPECT_EQ(panel->GetChild(0), b.Get());
    EXPECT_EQ(panel->GetChild(1), c.Get());
    EXPECT_EQ(panel->GetChild(2), a.Get());

    // Now b, c, a becomes c, b, a. The children that were not named keep their order among each
    // other.
    panel->SendToBack(c.Get());
    EXPECT_EQ(panel->GetChild(0), c.Get());
    EXPECT_EQ(panel->GetChild(1), b.Get());
    EXPECT_EQ(panel->GetChild(2), a.Get());
    // Reordering raises no property notifications.
    EXPECT_EQ(
        std::count_if(log.begin(), log.end(), [](const std::string& line) { return line.rfind("panel", 0) == 0; }), 0);
}

// A new order for the whole list is one change: only a list of the same children, each once, is taken, and only
// the children that leave their order among the others repaint; like a child brought to the front, it raises no
// property notification. Anything else leaves the list, its stamp and every child as they were.
TEST_F(ContainerElementTest, ANewOrderOfTheChildrenIsTakenOnlyWhenItListsEachChildOnce)
{
    std::vector<RefCountedPtr<TestRectangle>> made;
    for (const char* name : {"a", "b", "c", "d", "e"}) {
        made.push_back(MakeRectangle(name));
        panel->AppendChild(made.back().Get());
    }
    auto stranger = MakeRectangle("stranger");
    project.root->AppendChild(stranger.Get());
    const auto [a, b, c, d, e] = std::array<TestRectangle*, 5>{made[0].Get(), made[1].Get(), made[2].Get(),
                                                               made[3].Get(), made[4].Get()};
    // Reads the list from the bottom up as one string of names, so an expected order can be
    // written as "abcde".
    const auto order = [&] {
        std::string names;
        for (uint32_t i = 0; i < panel->GetChildCount(); ++i)
            names += static_cast<TestRectangle*>(panel->GetChild(i))->name;
        return names;
    };
    // Gives the names of the rectangles repainted since the last call and sets their counters back
    // to zero. Called for its effect alone, it clears what came before. The names come in the
    // order a to e, not in the order of the list.
    const auto repainted = [&] {
        std::string names;
        for (TestRectangle* r : {a, b, c, d, e})
            if (std::exchange(r->invalidations, 0) != 0)
                names += r->name;
        return names;
    };
    LogPropertyNotifications(panel.Get(), "panel");
    log.clear();
    struct Refused {
        const char* label;
        std::vector<Element*> order;
    };
    // The first two orders have the wrong length. The other three have the right one and fail by
    // their contents, so comparing lengths alone would let them through.
    const Refused refused[] = {
        {"one short", {a, b, c, d}},
        {"one too many", {a, b, c, d, e, e}},
        {"a child twice, one missing", {a, b, c, d, d}},
        {"a child of another container", {a, b, c, d, stranger.Get()}},
        {"no element", {a, b, nullptr, d, e}},
    };
    // The list is never changed by a refusal, so each case starts from "abcde" again and can be
    // added or taken away on its own.
    for (const Refused& r : refused) {
        SCOPED_TRACE(r.label);
        repainted();
        const uint64_t stamp = panel->GetContainerElement().GetChildListStamp();
        EXPECT_FALSE(panel->ReorderChildren(r.order));
        EXPECT_EQ(order(), "abcde");
        EXPECT_EQ(panel->GetContainerElement().GetChildListStamp(), stamp);
        EXPECT_EQ(repainted(), "");
    }
    struct Taken {
        const char* label;
        std::vector<Element*> order;
        const char* after;
        // Those off a longest run that kept its order.
        const char* repainted;
    };
    // These cases build on each other, each starting from the order the one before left. "Two
    // moved" goes from b, c, d, e, a to d, a, b, c, e: the longest run that kept its order is b,
    // c, e, so a and d repaint. In "reversed" no two children keep their order, so one of them, a,
    // counts as the run and the other four repaint.
    const Taken taken[] = {
        {"the same order", {a, b, c, d, e}, "abcde", ""},
        {"one to the front", {b, c, d, e, a}, "bcdea", "a"},
        {"two moved", {d, a, b, c, e}, "dabce", "ad"},
        {"back as it was", {a, b, c, d, e}, "abcde", "d"},
        {"reversed", {e, d, c, b, a}, "edcba", "bcde"},
    };
    for (const Taken& t : taken) {
        SCOPED_TRACE(t.label);
        repainted();
        const uint64_t stamp = panel->GetContainerElement().GetChildListStamp();
        EXPECT_TRUE(panel->ReorderChildren(t.order));
        EXPECT_EQ(order(), t.after);
        // The stamp changes exactly when some child repaints. Passing the order the list already
        // has succeeds but is no change, so anything kept for the old stamp stays usable.
        EXPECT_EQ(panel->GetContainerElement().GetChildListStamp() != stamp, std::string(t.repainted) != "");
        EXPECT_EQ(repainted(), t.repainted);
    }
    // A reorder does not take a child out and put it back, so the container is the same
    // throughout.
    for (TestRectangle* r : {a, b, c, d, e})
        EXPECT_EQ(r->GetContainer(), panel.Get());
    EXPECT_EQ(
        std::count_if(log.begin(), log.end(), [](const std::string& line) { return line.rfind("panel", 0) == 0; }), 0);
}

// Several children inserted at once end where inserting them one at a time from the lowest index up puts them.
// Each enters at the top and is announced with the index it has then, among the children there then; one reorder
// gives them their places.
TEST_F(ContainerElementTest, SeveralChildrenInsertedAtOnceEnterAtTheTopThenTakeTheirPlaces)
{
    struct Case {
        const char* label;
        std::vector<std::pair<const char*, uint32_t>> placed;
        const char* after;
    };
    // The indices are places in the finished list: x at 1 and y at 3 turn a, b, c into a, x, b, y,
    // c, whichever is given first. An index past the end means the top. For two children with the
    // same index the order given decides, so x comes before y.
    const Case cases[] = {
        {"in their places", {{"x", 1}, {"y", 3}}, "axbyc"},
        {"given out of order", {{"y", 3}, {"x", 1}}, "axbyc"},
        {"at the bottom", {{"x", 0}, {"y", 1}}, "xyabc"},
        {"on top", {{"x", 3}, {"y", 4}}, "abcxy"},
        {"past the end", {{"x", 7}, {"y", 9}}, "abcxy"},
        {"one index twice", {{"x", 1}, {"y", 1}}, "axybc"},
    };
    // Each case fills a panel of its own and takes it out of the root at the end, so no case
    // depends on another.
    for (const Case& c : cases) {
        SCOPED_TRACE(c.label);
        auto holder = MakePanel("holder");
        project.root->AppendChild(holder.Get());
        std::vector<RefCountedPtr<TestRectangle>> made;
        for (const char* name : {"a", "b", "c"}) {
            made.push_back(MakeRectangle(name));
            holder->AppendChild(made.back().Get());
        }
        std::vector<PlacedChild> placed;
        for (const auto& [name, index] : c.placed) {
            made.push_back(MakeRectangle(name));
            placed.push_back({made.back().Get(), index});
        }
        // Each announcement finds the child at the index told.
        std::vector<std::string> told;
        // The check is made during the event because the child is moved on afterwards. With a, b
        // and c in the panel, the first new child has to be announced at 3 and the second at 4,
        // whatever places they asked for.
        const auto onInserted = [&told, &holder](Element* child, const ContainerEventArgs& args) {
            const bool there = holder->GetChild(args.index) == child && args.index + 1 == holder->GetChildCount();
            told.push_back(static_cast<TestRectangle*>(child)->name + (there ? " on top" : " elsewhere"));
        };
        // The subscription takes a plain function and a context pointer. A lambda with captures
        // cannot be that function, so the one without captures below calls this object through the
        // context. It has to live until the handlers are unsubscribed.
        std::function<void(Element*, const ContainerEventArgs&)> handler = onInserted;
        const auto forward = [](void* context, Element* sender, const ContainerEventArgs& args) {
            (*static_cast<std::function<void(Element*, const ContainerEventArgs&)>*>(context))(sender, args);
        };
        // The first three entries are a, b and c, which were in the panel before; the new children
        // start at index 3.
        for (size_t i = 3; i < made.size(); ++i)
            SubscribeEvent<Element::InsertedIntoContainerEvent>(made[i].Get(), forward, &handler);

        holder->InsertChildren(placed);

        for (size_t i = 3; i < made.size(); ++i)
            UnsubscribeEvent<Element::InsertedIntoContainerEvent>(made[i].Get(), forward, &handler);
        std::string order;
        for (uint32_t i = 0; i < holder->GetChildCount(); ++i)
            order += static_cast<TestRectangle*>(holder->GetChild(i))->name;
        EXPECT_EQ(order, c.after);
        std::vector<std::string> expected;
        for (const PlacedChild& p : placed)
            expected.push_back(static_cast<TestRectangle*>(p.child)->name + " on top");
        // Sorting both lists leaves open in which order the new children enter. What counts is
        // that each is announced once and on top.
        std::sort(expected.begin(), expected.end());
        std::sort(told.begin(), told.end());
        EXPECT_EQ(told, expected);
        project.root->RemoveChildElement(holder.Get());
    }
}

// What is found in a list of children (the positions of those that are containers) is kept while the list's
// stamp stays: every change of the list renews it, and no two lists share one.
TEST_F(ContainerElementTest, EveryChangeOfTheChildListRenewsItsStamp)
{
    auto a = MakeRectangle("a");
    auto b = MakeRectangle("b");
    auto other = MakePanel("other");
    panel->AppendChild(a.Get());
    panel->AppendChild(b.Get());
    project.root->AppendChild(other.Get());
    // Takes the container interface, so that one function reads the stamp of the fixture's panel
    // and of any other panel.
    const auto stamp = [](IContainer* c) { return c->GetContainerElement().GetChildListStamp(); };
    EXPECT_NE(stamp(panel.Get()), stamp(other.Get()));
    EXPECT_NE(stamp(panel.Get()), stamp(MakePanel("new").Get())) << "a new container";
    struct Change {
        const char* label;
        std::function<void()> change;
    };
    // The changes run one after the other on the same list, which starts as a, b. It becomes c, a,
    // b, then c, b, a, then a, c, b, then a, c, and in the end c alone. The last change is made
    // through the other panel but must renew this one's stamp as well, as a child leaves it.
    const Change changes[] = {
        {"inserted", [&] { panel->GetContainerElement().InsertChild(0, MakeRectangle("c").Get(), false); }},
        {"brought to the front", [&] { panel->BringToFront(a.Get()); }},
        {"sent to the back", [&] { panel->SendToBack(a.Get()); }},
        {"removed", [&] { panel->RemoveChildElement(b.Get()); }},
        {"moved into another container", [&] { other->MoveChildHere(0, a.Get()); }},
    };
    for (const Change& c : changes) {
        SCOPED_TRACE(c.label);
        const uint64_t before = stamp(panel.Get());
        c.change();
        EXPECT_NE(stamp(panel.Get()), before);
    }
    const uint64_t kept = stamp(panel.Get());
    // One child is left, so index 0 exists. Repainting it does not touch the list, and renewing
    // the stamp for it would throw away kept results for nothing.
    panel->GetChild(0)->Invalidate();
    EXPECT_EQ(stamp(panel.Get()), kept) << "a child's repaint keeps the list";
}

// The panel holds a, inner and d from the bottom up, and inner holds b and c. The walk goes from
// the last index down and visits a container before its children, which gives d, inner, c, b, a.
TEST_F(ContainerElementTest, ForEachChildVisitsTopmostFirstAndStopsEverywhere)
{
    auto a = MakeRectangle("a");
    auto inner = MakePanel("inner");
    auto b = MakeRectangle("b");
    auto c = MakeRectangle("c");
    auto d = MakeRectangle("d");
    panel->AppendChild(a.Get());
    panel->AppendChild(inner.Get());
    inner->AppendChild(b.Get());
    inner->AppendChild(c.Get());
    panel->AppendChild(d.Get());

    std::vector<std::string> visited;
    bool stop = false;
    panel->ForEachChild(
        false, [&](Element* e, bool*) { visited.push_back(static_cast<TestRectangle*>(e)->name); }, &stop);
    EXPECT_EQ(visited, Lines({"d", "inner", "c", "b", "a"}));

    visited.clear();
    // The flag is set while the walk is inside the inner panel. It has to end the outer walk too,
    // so neither b nor a is visited. The first walk never set the flag, so this one starts with it
    // still false.
    panel->ForEachChild(
        false,
        [&](Element* e, bool* stopFlag) {
            visited.push_back(static_cast<TestRectangle*>(e)->name);
            *stopFlag = e == c.Get();
        },
        &stop);
    EXPECT_EQ(visited, Lines({"d", "inner", "c"}));
}

// Without entering, a frame is visited like an element that has no children. When asked to enter,
// the walk goes on to the children of the container the frame shows, but that container itself is
// not visited.
TEST_F(ContainerElementTest, ForEachChildEntersFramesOnlyWhenAsked)
{
    auto frame = MakeRefCounted<TestFrame>();
    frame->name = "frame";
    auto shownChild = MakeRectangle("shown");
    frame->shown->AppendChild(shownChild.Get());
    panel->AppendChild(frame.Get());

    for (const bool enterFrames : {false, true}) {
        std::vector<std::string> visited;
        bool stop = false;
        panel->ForEachChild(
            enterFrames, [&](Element* e, bool*) { visited.push_back(static_cast<TestRectangle*>(e)->name); }, &stop);
        if (enterFrames)
            EXPECT_EQ(visited, Lines({"frame", "shown"}));
        else
            EXPECT_EQ(visited, Lines({"frame"}));
    }
    panel->RemoveChildElement(frame.Get());
}

// Containment is asked from above, at any depth: the leaf is three levels below the root, and a
// container does not contain the one it sits in. Collecting adds the container it starts from as
// well as those below it, and leaves out the plain rectangle.
TEST_F(ContainerElementTest, ContainmentAndCollectedContainers)
{
    auto inner = MakePanel("inner");
    auto leaf = MakeRectangle("leaf");
    panel->AppendChild(inner.Get());
    inner->AppendChild(leaf.Get());

    EXPECT_TRUE(project.root->ContainsDirectOrIndirectChild(leaf.Get()));
    EXPECT_FALSE(inner->ContainsDirectOrIndirectChild(panel.Get()));
    std::set<IContainer*> containers;
    project.root->CollectContainers(containers);
    EXPECT_EQ(containers, (std::set<IContainer*>{project.root.Get(), panel.Get(), inner.Get()}));
}

// When a container goes away, its children lose their container and their reference without any
// removal line or notification. An element still held elsewhere, like kept, lives on with a count
// of 1.
TEST_F(ContainerElementTest, ADestroyedContainerLetsGoOfItsChildrenQuietly)
{
    auto loose = MakePanel("loose");
    auto kept = MakeRectangle("kept");
    auto dropped = MakeRectangle("dropped");
    loose->AppendChild(kept.Get());
    loose->AppendChild(dropped.Get());
    TestRectangle* droppedRaw = dropped.Get();
    // From here on the container holds the only reference to this rectangle, so both ways out are
    // covered: one child goes with its container and one outlives it.
    dropped.Reset();
    LogPropertyNotifications(loose.Get(), "loose");
    log.clear();
    (void)droppedRaw;

    loose.Reset();

    EXPECT_TRUE(log.empty());
    EXPECT_EQ(kept->GetContainer(), nullptr);
    EXPECT_EQ(kept->GetRefCount(), 1u);
    // The survivor can go into another container.
    panel->AppendChild(kept.Get());
    EXPECT_EQ(kept->GetContainer(), panel.Get());
}

// Giving a property the value it already has must do nothing at all. A real change notifies before
// and after it.
TEST_F(ContainerElementTest, PropertySettersNotifyOnlyOnChange)
{
    LogPropertyNotifications(panel.Get(), "panel");
    ContainerElement& container = panel->GetContainerElement();

    // The empty log below depends on 5 and Center being the values of a new panel. Whoever changes
    // those defaults has to change these two lines as well.
    container.SetGridSpacing(5.0f);
    container.SetCoordSysPlacement(CoordSysPlacement::Center);
    EXPECT_TRUE(log.empty());

    container.SetGridSpacing(10.0f);
    container.SetPermissionLevelRequested(PermissionLevelRequested::Master);
    // A new grid spacing asks the window for a repaint after the changed notification. A new
    // permission level only notifies, so no window line follows its pair.
    EXPECT_EQ(TakeLog(),
              Lines({"panel changing GridSpacing -1 -1", "panel changed GridSpacing -1 -1", "window invalidate",
                     "panel changing PermissionLevelRequested -1 -1", "panel changed PermissionLevelRequested -1 -1"}));
}

// Clipping affects how the children appear and not just the panel, so each child is repainted
// along with it, once. The counters are cleared first so that repaints from appending do not
// count.
TEST_F(ContainerElementTest, ClipToBoundsRepaintsTheContainerAndItsChildren)
{
    auto child = MakeRectangle("child");
    panel->AppendChild(child.Get());
    panel->invalidations = child->invalidations = 0;

    panel->GetContainerElement().SetClipToBounds(true);

    EXPECT_EQ(panel->invalidations, 1);
    EXPECT_EQ(child->invalidations, 1);
    EXPECT_TRUE(panel->GetClipToBounds());
}

TEST_F(ContainerElementTest, PermissionLevelTexts)
{
    const ValuePropertyDescriptor& pd = ContainerElement::GetPermissionLevelRequestedPD();
    const struct {
        const char16_t* text;
        PermissionLevelRequested value;
    } cases[] = {{u"Master", PermissionLevelRequested::Master},
                 {u"0", PermissionLevelRequested::Level0},
                 {u"3", PermissionLevelRequested::Level3},
                 {u"none", PermissionLevelRequested::None},
                 {u"None", PermissionLevelRequested::None}};
    for (const auto& c : cases) {
        // None of the texts in the table stands for Level1. Starting from it, a conversion that
        // succeeds without setting anything cannot pass by chance.
        panel->GetContainerElement().SetPermissionLevelRequested(PermissionLevelRequested::Level1);
        EXPECT_TRUE(pd.SetValueFromText(panel.Get(), c.text));
        EXPECT_EQ(panel->GetContainerElement().GetPermissionLevelRequested(), c.value);
    }
    StringBuffer text;
    // Reading accepts both "none" and "None", but writing gives "None". The property still has the
    // value of the last row, which is what this relies on.
    pd.GetValueText(panel.Get(), text);
    EXPECT_EQ(text, u"None");
    // A text that names no level is refused with false, not turned into the nearest level.
    EXPECT_FALSE(pd.SetValueFromText(panel.Get(), u"4"));
}

// The Children node lists three entries, and two become children. The TestNode entry is left out,
// the read goes on with the panel after it, and one message is reported. A child read from a file
// gets its container just like an appended one.
TEST_F(ElementTest, ChildrenReadFromAFile)
{
    std::vector<LoadMessage> messages;
    const RefCountedPtr<Object> object = ReadObjectDocument("<?xml version=\"1.0\" encoding=\"utf-8\"?>\r\n"
                                                            "<TestPanel ClipToBounds=\"True\">\r\n"
                                                            "\t<Children>\r\n"
                                                            "\t\t<TestRectangle X=\"5\" />\r\n"
                                                            "\t\t<TestNode />\r\n"
                                                            "\t\t<TestPanel />\r\n"
                                                            "\t</Children>\r\n"
                                                            "</TestPanel>\r\n",
                                                            &messages);
    auto* panel = dynamic_cast<TestPanel*>(object.Get());
    // A failed assertion ends the test here, as the checks below use the pointer.
    ASSERT_NE(panel, nullptr);
    ASSERT_EQ(panel->GetChildCount(), 2u);
    EXPECT_EQ(static_cast<TestRectangle*>(panel->GetChild(0))->GetX(), 5.0f);
    EXPECT_EQ(panel->GetChild(1)->GetContainer(), panel);
    EXPECT_TRUE(panel->GetClipToBounds());
    EXPECT_EQ(messages.size(), 1u);
}

} // namespace

namespace {

// An element with one translatable text whose setter counts how often the text is set.
class TestLabel : public TestRectangle {
public:
    // Only declared here. The definition needs the descriptor table, and that table names the
    // getter and setter of the finished class, so it comes after both.
    static const Type StaticType;
    const Type& GetType() const override { return StaticType; }
    using TestRectangle::TestRectangle;

    StringBuffer GetText() const { return text; }
    // Writes a line even when the text is the same as before, which makes setting it again
    // visible. The log pointer is used without a check, so a label whose text is set this way has
    // to be made with a log.
    void SetText(const StringBuffer& value)
    {
        text = value;
        log->push_back(name + " text " + value.ToUtf8());
    }

    // Public so that a test can give the label a first text without going through the setter and
    // its log line.
    StringBuffer text;
};

// Ties the property name Text to the getter and setter of the label. A translatable property has
// to be in this table to be found through the type.
struct TestLabelDescriptors {
    static inline StaticValuePropertyDescriptor<TranslatableStringPDTraits> labelTextPD{
        u"Text", nullptr, nullptr, true, true, StringBuffer(), Members<&TestLabel::GetText, &TestLabel::SetText>{}};
    static inline PropertyDescriptor* const table[] = {&labelTextPD};
};

using D = TestLabelDescriptors;
const Type TestLabel::StaticType(u"TestLabel", nullptr, &TestRectangle::StaticType, nullptr, D::table,
                                 std::size(D::table));

// Each text is set once more through its setter, with the value it already has. The second label
// sits in a nested panel, so the walk has to go into containers, and first, the lower child of the
// outer panel, comes before it.
TEST_F(ElementTest, RetranslationSetsEveryTextAgainParentsBeforeChildren)
{
    auto panel = MakePanel("panel");
    auto inner = MakePanel("inner");
    auto first = MakeRefCounted<TestLabel>("first", &log);
    auto second = MakeRefCounted<TestLabel>("second", &log);
    first->text = StringBuffer(u"Pump");
    second->text = StringBuffer(u"Valve");
    panel->AppendChild(first.Get());
    panel->AppendChild(inner.Get());
    inner->AppendChild(second.Get());
    log.clear();

    panel->RetranslateChildren();

    EXPECT_EQ(TakeLog(), (std::vector<std::string>{"first text Pump", "second text Valve"}));
}

} // namespace
