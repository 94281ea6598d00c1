#include <gtest/gtest.h>

#include <string>
#include <algorithm>
#include <vector>

#include "ClipboardHelpers.h"
#include "DrawingD2D/VirtualKeys.h"
#include "DrawingLib/Elements/Panel.h"
#include "DrawingLib/Elements/Rectangle.h"
#include "DrawingLib/Elements/TabPage.h"
#include "DrawingLib/Elements/TextBox.h"
#include "GraphicEditor/ViewStates/CanvasFixture.h"
#include "ViewStates/PlaceElementsVS.h"

using namespace Drawing;
using namespace Drawing::Windows;

namespace {

constexpr uint32_t VK_ESCAPE = 27;
constexpr uint32_t VK_MENU = 18;

using Elements = std::vector<RefCountedPtr<Element>>;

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
    void SetUp() override { Open(DrawingOf("Width=\"400\" Height=\"300\" GridSpacing=\"5\"")); }

    void StartPlacing(const Elements& elements, StatePlacingElements::PlacedCallback onPlaced = {})
    {
        Area().SetViewState(std::make_unique<StatePlacingElements>(Context(), u"Place things", elements, onPlaced));
    }

    RefCountedPtr<Rectangle> a = Loose<Rectangle>({10, 10, 20, 10});
    RefCountedPtr<Rectangle> b = Loose<Rectangle>({30, 25, 5, 5});
};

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
        a->SetLocation(10, 10);
        b->SetLocation(30, 25);
        modifiers = c.startModifiers;
        StartPlacing({a, b});
        modifiers = 0;
        EXPECT_EQ(a->GetContainer(), nullptr) << "nothing enters the drawing before the pointer does";
        MoveTo(52, 61);
        EXPECT_EQ(a->GetContainer(), RootContainer());
        EXPECT_EQ(Place(a.Get()), c.first);
        EXPECT_EQ(Place(b.Get()), c.second);
        KeyDown(VK_ESCAPE);
    }
}

TEST_F(PlaceElementsTest, AltHeldDuringThePlacementSwitchesSnappingOff)
{
    StartPlacing({a});
    MoveTo(52, 61);
    EXPECT_EQ(Place(a.Get()), "50,60");
    KeyDown(VK_MENU);
    EXPECT_EQ(Place(a.Get()), "52,61");
    KeyUp(VK_MENU);
    EXPECT_EQ(Place(a.Get()), "50,60");
}

TEST_F(PlaceElementsTest, OnlyAPressAndReleaseOnTheCanvasPlaceTheElements)
{
    StartPlacing({a, b});
    MoveTo(50, 60);
    // The release of a press that happened before the state started.
    Release(50, 60);
    ASSERT_NE(State(), nullptr);
    EXPECT_TRUE(history->IsEmpty());

    Press(100, 100);
    Release(100, 100);
    EXPECT_EQ(State(), nullptr);
    EXPECT_EQ(selection->GetElementPointers(), (std::vector<Element*>{a.Get(), b.Get()}));
    EXPECT_EQ(AppliedActions(), std::vector<std::string>{"Place things"});
    EXPECT_EQ(Place(a.Get()), "100,100");
    EXPECT_EQ(RootContainer()->GetChildCount(), 2u);
}

TEST_F(PlaceElementsTest, UndoTakesThePlacedElementsOutAndRedoAppendsThemUnselected)
{
    auto existing = Add<Rectangle>(RootContainer(), {0, 0, 5, 5});
    StartPlacing({a, b});
    Click(100, 100);
    const std::string placed = Snapshot();

    history->Undo();
    EXPECT_EQ(RootContainer()->GetChildCount(), 1u);
    EXPECT_EQ(a->GetContainer(), nullptr);
    EXPECT_TRUE(selection->GetElements().empty());

    history->Redo();
    EXPECT_EQ(RootContainer()->IndexOfChild(a.Get()), 1u);
    EXPECT_EQ(RootContainer()->IndexOfChild(b.Get()), 2u);
    EXPECT_EQ(Snapshot(), placed);
    EXPECT_TRUE(selection->GetElements().empty());
}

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
    EXPECT_EQ(inner->GetContainer(), outer->AsContainer());
}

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
    EXPECT_EQ(hints->withTexts.back(), "hide 7");
}

TEST_F(PlaceElementsTest, HintsTellHowToPlaceAndASingleTextBoxHowToBindIt)
{
    struct Case {
        const char* label;
        bool withRectangle;
        bool bindingHint;
    };
    for (const Case& c : {Case{"a single text box", false, true}, Case{"a text box with a rectangle", true, false}}) {
        SCOPED_TRACE(c.label);
        hints->withTexts.clear();
        Elements elements{Loose<TextBox>({0, 0, 40, 20})};
        if (c.withRectangle)
            elements.push_back(Loose<Rectangle>({0, 30, 5, 5}));
        int placedCalls = 0;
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

TEST_F(PlaceElementsTest, CtrlVLetsTheClipboardsElementsFollowThePointer)
{
    auto first = Add<Rectangle>(RootContainer(), {10, 10, 20, 10});
    auto second = Add<Rectangle>(RootContainer(), {40, 30, 5, 5});
    selection->SetElements(std::vector<Element*>{first.Get(), second.Get()});
    CopyElementsToClipboard(*project->GetColorTable(), {first.Get(), second.Get()});

    EXPECT_TRUE(KeyDown('V', ControlKeyFlag));
    ASSERT_NE(dynamic_cast<StatePlacingElements*>(State()), nullptr);
    EXPECT_TRUE(selection->GetElements().empty());
    Click(100, 200);
    ASSERT_EQ(RootContainer()->GetChildCount(), 4u);
    EXPECT_EQ(Place(RootContainer()->GetChild(2)), "100,200");
    EXPECT_EQ(Place(RootContainer()->GetChild(3)), "130,220");
    EXPECT_EQ(selection->GetElements().size(), 2u);
    EXPECT_EQ(AppliedActions(), std::vector<std::string>{"Paste elements"});
}

TEST_F(PlaceElementsTest, CtrlVWithoutElementsOnTheClipboardDoesNothing)
{
    WriteClipboardData(std::string());
    EXPECT_TRUE(KeyDown('V', ControlKeyFlag));
    EXPECT_EQ(State(), nullptr);
}

} // namespace
