/*
 * Drives the placing state with simulated pointer and key input and checks where the elements
 * land, which container holds them, what the history records and which hints show. Elements start
 * loose, enter the drawing with the first pointer move and change container as the pointer crosses
 * a panel. A press and release then commits them as one action, while Escape takes them out again
 * with nothing recorded. The first tests install the state themselves through StartPlacing; the
 * later ones reach it through Ctrl+V, which adds the clipboard and the rebase dialog to the path.
 */
#include <gtest/gtest.h>

#include <algorithm>
#include <memory>
#include <string>
#include <vector>

#include "ClipboardHelpers.h"
#include "DrawingD2D/VirtualKeys.h"
#include "Dialogs/RebaseDialog.h"
#include "DrawingLib/Elements/ContainerElement.h"
#include "DrawingLib/Elements/Frame.h"
#include "DrawingLib/Elements/IContainer.h"
#include "DrawingLib/Elements/Panel.h"
#include "DrawingLib/Elements/Rectangle.h"
#include "DrawingLib/Elements/TabPage.h"
#include "DrawingLib/Elements/TextBox.h"
#include "GraphicEditor/ViewStates/CanvasFixture.h"
#include "ViewStates/PlaceElementsVS.h"
#include "support/VirtualKeyCodes.h"

using namespace Drawing;
using namespace Drawing::Windows;

namespace {

using namespace TestSupport::VirtualKeyCodes;

using Elements = std::vector<RefCountedPtr<Element>>;

// The element has a place and a size but no container, so a test can watch it enter the drawing.
// The bounds matter as a layout: placing keeps the distances between the elements.
template <typename T>
RefCountedPtr<T> Loose(Rect bounds)
{
    auto element = MakeRefCounted<T>();
    element->SetLocation(false, bounds.x, bounds.y);
    element->SetSize(false, bounds.width, bounds.height);
    return element;
}

class PlaceElementsTest : public TestSupport::CanvasFixture {
protected:
    // The grid of 5 is what the snapped figures below rest on: a pointer at 52,61 snaps to 50,60.
    void SetUp() override { Open(DrawingOf("Width=\"400\" Height=\"300\" GridSpacing=\"5\"")); }

    // The name passed to the state is also the one the history shows for the finished placement,
    // as AppliedActions() confirms. An empty onPlaced is allowed.
    void StartPlacing(const Elements& elements, StatePlacingElements::PlacedCallback onPlaced = {})
    {
        Area().SetViewState(std::make_unique<StatePlacingElements>(Context(), u"Place things", elements, onPlaced));
    }

    // b lies 20 right of a and 15 below it, so wherever a lands, b is expected at that offset.
    RefCountedPtr<Rectangle> a = Loose<Rectangle>({10, 10, 20, 10});
    RefCountedPtr<Rectangle> b = Loose<Rectangle>({30, 25, 5, 5});
};

// The first element takes the pointer's point and the second keeps its offset of 20,15. With the
// pointer at 52,61, snapping gives 50,60 and 70,75; with Alt it gives 52,61 and 72,76. Were b
// snapped by itself in the Alt case, it would not land on 72,76.
TEST_F(PlaceElementsTest, TheElementsKeepTheirLayoutWithTheFirstOnTheSnappedPoint)
{
    struct Case {
        const char* label;
        uint32_t startModifiers;
        std::string first, second;
    };
    for (const Case& c : {Case{"snapped to the grid of 5", 0, "50,60", "70,75"},
                          Case{"Alt places at the pointer", AltKeyFlag, "52,61", "72,76"}}) {
        SCOPED_TRACE(c.label);
        // The placement moves the elements themselves, so each case has to put them back to the
        // same layout first.
        a->SetLocation(10, 10);
        b->SetLocation(30, 25);
        // The modifiers are set just for the start and cleared before the pointer moves. The Alt
        // case therefore passes only if the state notes the key as it starts, without waiting for
        // a key press.
        modifiers = c.startModifiers;
        StartPlacing({a, b});
        modifiers = 0;
        EXPECT_EQ(a->GetContainer(), nullptr) << "nothing enters the drawing before the pointer does";
        MoveTo(52, 61);
        EXPECT_EQ(a->GetContainer(), RootContainer());
        EXPECT_EQ(Place(a.Get()), c.first);
        EXPECT_EQ(Place(b.Get()), c.second);
        // Ends the state and takes a and b out of the drawing, so that the next case again starts
        // with elements that have no container.
        KeyDown(VK_ESCAPE);
    }
}

TEST_F(PlaceElementsTest, AltHeldDuringThePlacementSwitchesSnappingOff)
{
    StartPlacing({a});
    MoveTo(52, 61);
    EXPECT_EQ(Place(a.Get()), "50,60");
    // The pointer stays where it is. The state must work out the position again from the last
    // unsnapped point, 52,61, on the key press and on the release alike.
    KeyDown(VK_MENU);
    EXPECT_EQ(Place(a.Get()), "52,61");
    KeyUp(VK_MENU);
    EXPECT_EQ(Place(a.Get()), "50,60");
}

// A command or menu may start the placement while a button is still down. That button's release
// must not place anything, so the state waits for a press of its own.
TEST_F(PlaceElementsTest, OnlyAPressAndReleaseOnTheCanvasPlaceTheElements)
{
    StartPlacing({a, b});
    MoveTo(50, 60);
    // The release of a press that happened before the state started.
    Release(50, 60);
    ASSERT_NE(State(), nullptr);
    EXPECT_TRUE(history->IsEmpty());

    // 100,100 lies on the grid, so snapping leaves the expected position unchanged.
    Press(100, 100);
    Release(100, 100);
    EXPECT_EQ(State(), nullptr);
    // The placed elements become the selection, in the order in which they were given.
    EXPECT_EQ(selection->GetElementPointers(), (std::vector<Element*>{a.Get(), b.Get()}));
    EXPECT_EQ(AppliedActions(), std::vector<std::string>{"Place things"});
    EXPECT_EQ(Place(a.Get()), "100,100");
    EXPECT_EQ(RootContainer()->GetChildCount(), 2u);
}

// The rectangle already in the drawing holds index 0. After Undo it is the one child left, and
// Redo must put a and b back behind it at 1 and 2, in their first order.
TEST_F(PlaceElementsTest, UndoTakesThePlacedElementsOutAndRedoAppendsThemUnselected)
{
    auto existing = Add<Rectangle>(RootContainer(), {0, 0, 5, 5});
    StartPlacing({a, b});
    Click(100, 100);
    // Taken after the placement, so that Redo can be compared with the whole drawing and not just
    // with the indexes.
    const std::string placed = Snapshot();

    history->Undo();
    EXPECT_EQ(RootContainer()->GetChildCount(), 1u);
    EXPECT_EQ(a->GetContainer(), nullptr);
    // The placement had selected both elements; once they leave the drawing they may not stay
    // selected. Redo does not select them again.
    EXPECT_TRUE(selection->GetElements().empty());

    history->Redo();
    EXPECT_EQ(RootContainer()->IndexOfChild(a.Get()), 1u);
    EXPECT_EQ(RootContainer()->IndexOfChild(b.Get()), 2u);
    EXPECT_EQ(Snapshot(), placed);
    EXPECT_TRUE(selection->GetElements().empty());
}

// The container is chosen anew on each move, and the position is converted to that container's
// coordinates. The panel starts at 200,100, so the pointer at 230,140 gives 30,40 inside it.
TEST_F(PlaceElementsTest, TheElementsMoveIntoTheContainerUnderThePointerAndOutAgain)
{
    auto panel = Add<Panel>(RootContainer(), {200, 100, 100, 100});
    StartPlacing({a});
    MoveTo(20, 20);
    EXPECT_EQ(a->GetContainer(), RootContainer());
    MoveTo(230, 140);
    EXPECT_EQ(a->GetContainer(), panel->AsContainer());
    EXPECT_EQ(Place(a.Get()), "30,40") << "in the panel's child coordinates";
    MoveTo(20, 20);
    EXPECT_EQ(a->GetContainer(), RootContainer());
    EXPECT_EQ(RootContainer()->IndexOfChild(a.Get()), 1u) << "at the end, over the panel";
    EXPECT_EQ(panel->GetChildCount(), 0u);
}

// Many elements placed over a drawing of many: each pass of the pointer into a panel and out of it moves them all
// with work that follows the number of children, not that times the number placed. Each was found among the
// children from the bottom and left its list at its index, shifting the others.
TEST_F(PlaceElementsTest, ManyElementsMoveIntoAPanelAndOutAgainInOnePassOverTheChildren)
{
    // Moving 500 elements one by one through 2000 children would cost about 500 * 2000 = 1,000,000
    // steps. The bound below allows 2 * 2500 + 4 * 500 = 7000.
    constexpr uint32_t crowd = 2000, placedCount = 500;
    for (uint32_t i = 0; i < crowd; ++i)
        Add<Rectangle>(RootContainer(), {float(i % 50 * 2), float(i / 50 * 2), 1, 1});
    // The crowd fills the area up to about 99,79, so the panel at 200,100 lies clear of it.
    auto panel = Add<Panel>(RootContainer(), {200, 100, 100, 100});
    Elements placed;
    for (uint32_t i = 0; i < placedCount; ++i)
        placed.push_back(Loose<Rectangle>({float(i % 20), float(i / 20), 2, 2}));
    StartPlacing(placed);
    // The first entry into the drawing happens before the measuring, at a point outside the panel.
    // Each measured pass then starts with the elements already in a container.
    MoveTo(150, 20);
    ASSERT_EQ(placed.back()->GetContainer(), RootContainer());
    // In, out and in again. The last point leaves the elements in the panel, which the checks
    // after the loop rely on.
    for (const PointF at : {PointF{230, 140}, PointF{150, 20}, PointF{240, 150}}) {
        // Both counters keep running totals for the thread, so a pass is measured as the
        // difference from the value before it.
        const uint64_t work = ContainerElement::GetListWorkOnThisThread() + IContainer::GetReorderWorkOnThisThread();
        MoveTo(at.x, at.y);
        EXPECT_LE(ContainerElement::GetListWorkOnThisThread() + IContainer::GetReorderWorkOnThisThread() - work,
                  2 * (crowd + placedCount) + 4 * placedCount);
    }
    EXPECT_EQ(placed.front()->GetContainer(), panel->AsContainer());
    // Stops the test on a wrong count, before the loop asks for children by index.
    ASSERT_EQ(panel->GetChildCount(), placedCount);
    for (uint32_t i = 0; i < placedCount; ++i)
        EXPECT_EQ(panel->GetChild(i), placed[i].Get()) << "in the order given";
    // Cancelled over the crowd, they leave it in one removal: one by one, each was searched for among the children.
    MoveTo(150, 20);
    const uint64_t work = ContainerElement::GetListWorkOnThisThread() + IContainer::GetReorderWorkOnThisThread();
    KeyDown(VK_ESCAPE);
    EXPECT_LE(ContainerElement::GetListWorkOnThisThread() + IContainer::GetReorderWorkOnThisThread() - work,
              2 * (crowd + placedCount) + 4 * placedCount);
    // The crowd and the panel remain.
    EXPECT_EQ(RootContainer()->GetChildCount(), crowd + 1);
    EXPECT_EQ(placed.front()->GetContainer(), nullptr);
    EXPECT_EQ(placed.back()->GetContainer(), nullptr);
}

// The placed panel travels under the pointer and would itself be found as the container there, as
// would its child. Entering either would make a panel its own ancestor, so the search has to pass
// over the placed elements and their contents and settle on the root.
TEST_F(PlaceElementsTest, APlacedContainerNeverReceivesItselfOrItsOwnContents)
{
    auto outer = Loose<Panel>({0, 0, 100, 100});
    auto inner = Loose<Panel>({0, 0, 50, 50});
    outer->AppendChild(inner.Get());
    StartPlacing({outer});
    // The pointer lies on both panels' top-left corners.
    MoveTo(100, 100);
    EXPECT_EQ(outer->GetContainer(), RootContainer());
    MoveTo(110, 110);
    EXPECT_EQ(outer->GetContainer(), RootContainer());
    Click(110, 110);
    // The commit leaves the nesting alone: inner is still a child of outer and was not placed
    // separately.
    EXPECT_EQ(inner->GetContainer(), outer->AsContainer());
}

// The elements are really in the drawing while they follow the pointer, as the count of 2 shows.
// Cancelling must therefore remove them, not merely drop the state.
TEST_F(PlaceElementsTest, EscapeTakesTheElementsOutOfTheDrawingAndRecordsNothing)
{
    const std::string before = Snapshot();
    StartPlacing({a, b});
    MoveTo(50, 50);
    ASSERT_EQ(RootContainer()->GetChildCount(), 2u);
    EXPECT_TRUE(KeyDown(VK_ESCAPE));
    EXPECT_EQ(State(), nullptr);
    EXPECT_EQ(a->GetContainer(), nullptr);
    EXPECT_EQ(Snapshot(), before);
    EXPECT_TRUE(history->IsEmpty());
    // Hint 7 is the placing hint, and hiding it is the last thing the hints are told.
    EXPECT_EQ(hints->withTexts.back(), "hide 7");
}

// The binding hint depends on the whole set: one text box alone brings it up, but the same text
// box beside a rectangle does not. The placing hint comes first and its hiding last in both cases.
TEST_F(PlaceElementsTest, HintsTellHowToPlaceAndASingleTextBoxHowToBindIt)
{
    struct Case {
        const char* label;
        bool withRectangle;
        bool bindingHint;
    };
    for (const Case& c : {Case{"a single text box", false, true}, Case{"a text box with a rectangle", true, false}}) {
        SCOPED_TRACE(c.label);
        // The texts pile up from case to case, and both front() and find() must see those of the
        // present case alone.
        hints->withTexts.clear();
        Elements elements{Loose<TextBox>({0, 0, 40, 20})};
        if (c.withRectangle)
            elements.push_back(Loose<Rectangle>({0, 30, 5, 5}));
        int placedCalls = 0;
        // The callback refers to a local of this pass. The click below ends the state before that
        // local goes out of scope.
        StartPlacing(elements, [&] { ++placedCalls; });
        EXPECT_EQ(hints->withTexts.front(),
                  "show 7: Click to place the elements. Press Alt for fine placement. Press Escape to cancel.");
        Click(100, 100);
        EXPECT_EQ(placedCalls, 1);
        const bool shown = std::find(hints->withTexts.begin(), hints->withTexts.end(),
                                     "show 9: You can make the TextBox display a process value by binding its Text "
                                     "property, for example to a channel value.") != hints->withTexts.end();
        EXPECT_EQ(shown, c.bindingHint);
        EXPECT_EQ(hints->withTexts.back(), "hide 7");
    }
}

// One element that cannot move refuses the whole set: the movable rectangle does not enter the
// drawing either. The message names the type of the refused element.
TEST_F(PlaceElementsTest, AnElementThatCannotMoveStopsThePlacementAtOnce)
{
    auto page = MakeRefCounted<TabPage>();
    const std::string before = Snapshot();
    StartPlacing({a, page});
    EXPECT_EQ(State(), nullptr);
    ASSERT_EQ(dialogs.MessageBoxes().size(), 1u);
    EXPECT_EQ(dialogs.MessageBoxes()[0].text, u"Some of the elements, such as TabPage, cannot be placed.");
    EXPECT_EQ(Snapshot(), before);
    EXPECT_TRUE(history->IsEmpty());
}

// The copies keep the layout of the originals: second lies 30,20 from first, so a click at 100,200
// puts the copies at 100,200 and 130,220.
TEST_F(PlaceElementsTest, CtrlVLetsTheClipboardsElementsFollowThePointer)
{
    auto first = Add<Rectangle>(RootContainer(), {10, 10, 20, 10});
    auto second = Add<Rectangle>(RootContainer(), {40, 30, 5, 5});
    selection->SetElements(std::vector<Element*>{first.Get(), second.Get()});
    CopyElementsToClipboard(*project->GetColorTable(), {first.Get(), second.Get()});

    EXPECT_TRUE(KeyDown('V', ControlKeyFlag));
    ASSERT_NE(dynamic_cast<StatePlacingElements*>(State()), nullptr);
    // The originals lose the selection as soon as the placement starts; after the click it holds
    // the two copies.
    EXPECT_TRUE(selection->GetElements().empty());
    Click(100, 200);
    // The two originals keep indexes 0 and 1, and the copies are appended as 2 and 3.
    ASSERT_EQ(RootContainer()->GetChildCount(), 4u);
    EXPECT_EQ(Place(RootContainer()->GetChild(2)), "100,200");
    EXPECT_EQ(Place(RootContainer()->GetChild(3)), "130,220");
    EXPECT_EQ(selection->GetElements().size(), 2u);
    EXPECT_EQ(AppliedActions(), std::vector<std::string>{"Paste elements"});
}

// A rebase dialog that answers "Rebase and Paste" with the base 500, noting the properties it was offered.
class ScriptedRebaseDialog : public IRebaseDialog {
public:
    // The log is held by reference and the frame by plain pointer, so both must outlive the
    // dialog.
    ScriptedRebaseDialog(Frame* frame, std::vector<ValuePropertyDescriptor*> properties, std::vector<std::string>& log)
        : _frame(frame), _properties(std::move(properties)), _log(log)
    {
    }
    // Writes the new numbers into the frame before it returns, so the frame already carries them
    // when the placement begins.
    int ShowModal(QWidget* parent) override
    {
        std::string line = parent != nullptr ? "shown over a window:" : "shown without a parent:";
        for (ValuePropertyDescriptor* property : _properties)
            line += " " + property->GetName().ToUtf8();
        _log.push_back(line);
        WriteRebasedNumbers(_frame, _properties, {500});
        return 1;
    }

private:
    Frame* _frame;
    std::vector<ValuePropertyDescriptor*> _properties;
    std::vector<std::string>& _log;
};

// The dialog is offered when the clipboard holds one frame and nothing else. Alone, the frame's
// Channel goes from 120 to 500; beside a rectangle no dialog appears and it stays 120.
TEST_F(PlaceElementsTest, CtrlVRebasesASinglePastedFrameBeforeItIsPlaced)
{
    // The frame's drawing takes a channel binding's number from its exported property "Channel".
    host.library.files[u"C:\\Mimics\\Channel.dorv"] =
        "<?xml version=\"1.0\" encoding=\"utf-8\"?>\r\n<RootElement Width=\"100\" Height=\"50\">\r\n<Children>\r\n"
        "<Rectangle Width=\"50\" Height=\"20\">\r\n<Bindings>\r\n"
        "<ChannelValueBinding TargetPropertyName=\"BorderWidth\" ChannelNumber=\"7\"><Bindings>"
        "<FrameBinding TargetPropertyName=\"ChannelNumber\" ExportedPropertyName=\"Channel\"/></Bindings>"
        "</ChannelValueBinding>\r\n</Bindings>\r\n</Rectangle>\r\n</Children>\r\n</RootElement>\r\n";
    std::vector<std::string> log;
    // The factory is shared beyond this test. The destructor puts the previous one back even when
    // an ASSERT leaves the test early, and as log is declared earlier, it outlives the factory
    // that refers to it.
    struct Restore {
        RebaseDialogFactory previous;
        ~Restore() { SetRebaseDialogFactory(std::move(previous)); }
    } restore{SetRebaseDialogFactory([&](Frame* frame, std::vector<ValuePropertyDescriptor*> properties) {
        return std::make_unique<ScriptedRebaseDialog>(frame, std::move(properties), log);
    })};
    const std::string header = "<?xml version=\"1.0\" encoding=\"utf-8\"?>\r\n<ClipboardElements Count=\"%\"/>\r\n";
    const std::string frame =
        "<Frame Path=\"C:\\Mimics\\Channel.dorv\" Width=\"100\" Height=\"50\" Channel=\"120\"/>\r\n";

    struct Case {
        const char* label;
        std::string count, elements;
        std::vector<std::string> log;
        const char* channel; // of the placed frame
    };
    const Case cases[] = {
        {"one frame", "1", frame, {"shown over a window: Channel"}, "500"},
        {"the frame beside a rectangle", "2", frame + "<Rectangle/>\r\n", {}, "120"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.label);
        log.clear();
        std::string text = header;
        // The header carries a placeholder for the count, which has to match the number of
        // elements that follow.
        text.replace(text.find('%'), 1, c.count);
        // The terminating zero is added as a string of length one, since a literal would end at
        // it.
        WriteClipboardData(text + c.elements + std::string(1, '\0'));
        // Elements placed by an earlier case stay in the drawing, so the count before the paste is
        // also the index of the first pasted element.
        const uint32_t before = RootContainer()->GetChildCount();
        EXPECT_TRUE(KeyDown('V', ControlKeyFlag));
        // Checked before the click: the dialog has to run during the key press, not at the
        // placing.
        EXPECT_EQ(log, c.log);
        ASSERT_NE(dynamic_cast<StatePlacingElements*>(State()), nullptr);
        Click(100, 200);
        ASSERT_GT(RootContainer()->GetChildCount(), before);
        auto* placed = dynamic_cast<Frame*>(RootContainer()->GetChild(before));
        ASSERT_NE(placed, nullptr);
        std::vector<PropertyDescriptor*> descriptors;
        placed->GetPropertyDescriptors(descriptors);
        // Channel is exported by the frame's own drawing, so it is looked up by name among the
        // descriptors the placed frame reports.
        const auto channel = std::find_if(descriptors.begin(), descriptors.end(), [](PropertyDescriptor* d) {
            return d->GetName().View() == u"Channel";
        });
        ASSERT_NE(channel, descriptors.end());
        auto* value = dynamic_cast<ValuePropertyDescriptor*>(*channel);
        ASSERT_NE(value, nullptr);
        StringBuffer number;
        value->GetValueText(placed, number);
        EXPECT_EQ(number.ToUtf8(), c.channel);
    }
}

// The key press still returns true, but no placing state starts.
TEST_F(PlaceElementsTest, CtrlVWithoutElementsOnTheClipboardDoesNothing)
{
    WriteClipboardData(std::string());
    EXPECT_TRUE(KeyDown('V', ControlKeyFlag));
    EXPECT_EQ(State(), nullptr);
}

} // namespace
