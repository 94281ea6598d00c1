/*
 * Checks how CreateRectangularElement turns a click or a drag into a new element of a given type.
 * Start looks the type up by name and installs the state with a default size; Last and Bounds then
 * read what was added to a container. A click uses the default size, while a drag sets the size
 * from the two corners and cancels if either side is zero. The remaining tests cover the element
 * kinds, the choice of the container, cancelling with Escape and a type the state cannot handle.
 */
#include <gtest/gtest.h>

#include "CanvasStateFixture.h"
#include "DrawingLib/Elements/ContainerElement.h"
#include "DrawingLib/Elements/Line.h"
#include "DrawingLib/Elements/MovableSizableRectangularElement.h"
#include "DrawingLib/Elements/NavFrame.h"
#include "DrawingLib/Elements/Panel.h"
#include "DrawingLib/Type.h"
#include "support/FatalErrors.h"
#include "ViewStates/CreateRectangularElementVS.h"
#include "support/VirtualKeyCodes.h"

using namespace Drawing;
using namespace Drawing::Windows;
using namespace TestSupport::VirtualKeyCodes;

namespace {

class CreateRectangularElementTest : public TestSupport::CanvasStateFixture {
protected:
    // The type name must be one that FindByName knows. A failed assertion leaves just this helper,
    // so the calling test would continue without a newly installed state.
    void Start(const char16_t* typeName = u"Rectangle", float width = 120, float height = 40)
    {
        const Type* type = Type::FindByName(typeName);
        ASSERT_NE(type, nullptr);
        Install(std::make_unique<CreateRectangularElement>(Context(), *type, width, height));
    }
    // The last child of the container, as the kind the state creates.
    MovableSizableRectangularElement* Last(IContainer* container)
    {
        // The count is unsigned, so an empty container has to be handled before subtracting one. A
        // last child of another kind also gives null.
        const uint32_t count = container->GetChildCount();
        return count == 0 ? nullptr : dynamic_cast<MovableSizableRectangularElement*>(container->GetChild(count - 1));
    }
    // Expects a non-null element; results of Last should be checked before they are passed in.
    static Rect Bounds(MovableSizableRectangularElement* e) { return {e->GetX(), e->GetY(), e->GetWidth(), e->GetHeight()}; }
};

TEST_F(CreateRectangularElementTest, AClickPlacesTheElementAtItsDefaultSizeOnTheGrid)
{
    Start();
    EXPECT_EQ(State()->GetCursor(0, 0, 0, 0), Qt::BlankCursor);
    Move(12, 18);
    EXPECT_EQ(Tooltip(), "10  20");
    // The tooltip is placed 6 to the right of and below the snapped point (10, 20), which gives
    // (16, 26).
    EXPECT_EQ(area->tooltipPoints.front(), (PointF{16, 26}));
    Down(12, 18);
    // No coordinates between the press and the first new snapped point.
    EXPECT_EQ(Tooltip(), "");
    Up(12, 18);
    EXPECT_FALSE(Running());
    MovableSizableRectangularElement* element = Last(Root());
    ASSERT_NE(element, nullptr);
    EXPECT_EQ(element->GetType().typeName, std::u16string_view(u"Rectangle"));
    EXPECT_EQ(Bounds(element), (Rect{10, 20, 120, 40}));
    EXPECT_EQ(selection->GetElementPointers(), (std::vector<Element*>{element}));
    EXPECT_EQ(completions, (std::vector<bool>{false}));
    EXPECT_EQ(hints->log, (std::vector<std::string>{"show 5", "hide 5"}));
    // The name contains both corners: the snapped press point and that point plus the default
    // size, 10 + 120 = 130 and 20 + 40 = 60.
    EXPECT_EQ(UndoNames(), (std::vector<std::string>{"Create new Rectangle from {10;20} to {130;60}."}));
}

TEST_F(CreateRectangularElementTest, ADragSizesTheElementWhicheverWayThePointerWent)
{
    struct Case {
        PointF release;
        std::string tooltip;
        bool created;
        Rect bounds;
    };
    // Each drag starts at (100, 100). A release at (40, 60) gives 60 x 40 with the release point
    // as the top-left corner; a release at (160, 130) gives 60 x 30 and keeps the press point
    // there. With one side at zero no element is made.
    const Case cases[] = {
        {{40, 60}, "W=60  H=40", true, {40, 60, 60, 40}},
        {{160, 130}, "W=60  H=30", true, {100, 100, 60, 30}},
        {{150, 100}, "W=50  H=0", false, {}},
        {{100, 40}, "W=0  H=60", false, {}},
    };
    for (const Case& c : cases) {
        // An undone step from the previous row could still be redone. Clearing it gives each row
        // an empty history, on which the checks for index 1 and for emptiness rely.
        history->Clear();
        const std::string before = Snapshot();
        Start();
        Down(100, 100);
        Move(c.release.x, c.release.y);
        EXPECT_EQ(Tooltip(), c.tooltip);
        Up(c.release.x, c.release.y);
        EXPECT_FALSE(Running());
        // The flag means cancelled, hence the negation.
        EXPECT_EQ(completions, (std::vector<bool>{!c.created}));
        if (c.created) {
            EXPECT_EQ(Bounds(Last(Root())), c.bounds);
            EXPECT_EQ(history->GetCurrentIndex(), 1u);
            // Takes the element out again, so the comparison with the earlier snapshot holds for
            // created and cancelled rows alike.
            history->Undo();
        } else {
            EXPECT_TRUE(history->IsEmpty());
        }
        EXPECT_EQ(Snapshot(), before);
    }
}

TEST_F(CreateRectangularElementTest, ADragBackToThePressPointCancelsInsteadOfTakingTheDefaultSize)
{
    Start();
    Down(100, 100);
    Move(140, 120);
    // (101, 99) snaps to the press point, so the size is zero. The state must remember that it was
    // dragged, or the release would pass for a click and create a 120 x 40 element.
    Move(101, 99);
    Up(101, 99);
    EXPECT_FALSE(Running());
    EXPECT_EQ(completions, (std::vector<bool>{true}));
    EXPECT_EQ(Root()->GetChildCount(), 0u);
    EXPECT_TRUE(history->IsEmpty());
}

TEST_F(CreateRectangularElementTest, EveryKindOfTheRibbonIsCreatedWithItsDefaultSize)
{
    struct Case {
        const char16_t* type;
        float width, height;
    };
    const Case cases[] = {{u"Rectangle", 120, 40}, {u"Panel", 320, 240},  {u"Map", 320, 240},
                          {u"TextBox", 120, 40},   {u"ChannelListInputBox", 120, 40}, {u"FillBar", 200, 40},
                          {u"Button", 120, 40},    {u"Slider", 200, 40}};
    float y = 0;
    for (const Case& c : cases) {
        Start(c.type, c.width, c.height);
        Click(0, y);
        MovableSizableRectangularElement* element = Last(Root());
        ASSERT_NE(element, nullptr);
        EXPECT_EQ(element->GetType().typeName, std::u16string_view(c.type));
        EXPECT_EQ(Bounds(element), (Rect{0, y, c.width, c.height}));
        // Kinds that hold no children return null here and are skipped; the container kinds must
        // clip their content from the start.
        if (IContainer* container = element->AsContainer()) {
            EXPECT_TRUE(container->GetContainerElement().GetClipToBounds()) << Root()->GetChildCount();
        }
        // Below the ones before, so the next click is not inside a new container.
        y += 300;
    }
    EXPECT_EQ(Root()->GetChildCount(), 8u);
}

TEST_F(CreateRectangularElementTest, ANewPanelClipsAndIsUnlocked)
{
    Start(u"Panel", 320, 240);
    Click(10, 10);
    auto* panel = dynamic_cast<Panel*>(Last(Root()));
    ASSERT_NE(panel, nullptr);
    EXPECT_TRUE(panel->GetContainerElement().GetClipToBounds());
    EXPECT_FALSE(panel->GetLocked());
}

TEST_F(CreateRectangularElementTest, StartedOverAContainerTheElementGoesIntoTheNearestOneThatTakesIt)
{
    auto panel = Add<Panel>(Root(), {100, 100, 300, 200});
    Start();
    Move(50, 50);
    EXPECT_EQ(Captions(), (std::vector<std::string>{"Create in Root Element"}));
    Move(150, 150);
    EXPECT_EQ(Captions(), (std::vector<std::string>{"Create in this container"}));
    Down(150, 150);
    Move(250, 200);
    EXPECT_EQ(Tooltip(), "W=100  H=50");
    Up(250, 200);
    MovableSizableRectangularElement* element = Last(panel->AsContainer());
    ASSERT_NE(element, nullptr);
    EXPECT_EQ(Bounds(element), (Rect{50, 50, 100, 50}));
    EXPECT_EQ(UndoNames(), (std::vector<std::string>{"Create new Rectangle from {50;50} to {150;100}."}));
    // UndoNames has already undone the creation, so the panel is empty before the redo. The same
    // element object must then come back, not a copy.
    EXPECT_EQ(panel->GetChildCount(), 0u);
    history->Redo();
    EXPECT_EQ(Last(panel->AsContainer()), element);
}

TEST_F(CreateRectangularElementTest, AContainerThatRefusesTheKindPassesTheElementToTheOneAroundIt)
{
    auto panel = Add<Panel>(Root(), {100, 100, 300, 200});
    // A navigation frame takes children only while it places its own.
    auto frame = Add<NavFrame>(panel->AsContainer(), {50, 50, 100, 100});
    Start();
    // The frame covers 150 to 250 on both axes in root coordinates, so the pointer is inside it,
    // yet the highlight names the panel.
    Move(200, 200);
    EXPECT_EQ(Captions(), (std::vector<std::string>{"Create in this container"}));
    // Compared with its earlier value and not with zero, since a frame may have children of its
    // own.
    const uint32_t frameChildren = frame->GetChildCount();
    Click(200, 200);
    EXPECT_EQ(frame->GetChildCount(), frameChildren);
    MovableSizableRectangularElement* element = Last(panel->AsContainer());
    // The frame was the panel's last child before the click, so this shows that something was
    // appended after it.
    ASSERT_NE(element, frame.Get());
    EXPECT_EQ(element->GetContainer(), panel->AsContainer());
    EXPECT_EQ(Bounds(element), (Rect{100, 100, 120, 40}));
}

TEST_F(CreateRectangularElementTest, EscapeAtEachStepLeavesDrawingAndHistoryAsTheyWere)
{
    const std::string before = Snapshot();
    for (int steps = 0; steps <= 3; ++steps) {
        Start();
        if (steps >= 1)
            Move(40, 40);
        if (steps >= 2)
            Down(40, 40);
        if (steps >= 3)
            Move(90, 90);
        EXPECT_TRUE(KeyDown(VK_ESCAPE));
        EXPECT_FALSE(Running()) << steps;
        EXPECT_EQ(completions, (std::vector<bool>{true})) << steps;
        EXPECT_EQ(Snapshot(), before) << steps;
        EXPECT_EQ(hints->log, (std::vector<std::string>{"show 5", "hide 5"}));
        // The hint log keeps growing across states, so it is emptied for the exact comparison in
        // the next pass.
        hints->log.clear();
    }
    EXPECT_TRUE(history->IsEmpty());
}

TEST_F(CreateRectangularElementTest, AKindThatIsNoRectangularElementIsAProgrammingError)
{
    Install(std::make_unique<CreateRectangularElement>(Context(), Line::StaticType, 10, 10));
    // Construction accepts the type; the check fails at the press, when the new element turns out
    // not to be a rectangular one.
    EXPECT_BROKEN_INVARIANT(Down(10, 10), u"re != nullptr");
    // The state is still installed after the failed press and is removed here before the test
    // ends.
    area->CancelViewState();
}

} // namespace
