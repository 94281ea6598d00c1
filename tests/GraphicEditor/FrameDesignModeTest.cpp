/*
 * Checks the mode in which selecting a button shows the frames it opens at the places where they
 * will open, and leaving it writes their positions back as offsets. The fixture reads a button
 * with two open-frame actions and collects each action with its frame; the tests then drive the
 * mode through FollowSelection, as a change of selection would. An offset is the distance from the
 * button's centre to the frame's centre, which the expected positions rest on.
 */
#include <gtest/gtest.h>

#include <string>

#include "DrawingLib/Elements/Button.h"
#include "DrawingLib/Elements/FloatingFrame.h"
#include "DrawingLib/PropertyDescriptors/ObjectCollectionPropertyDescriptor.h"
#include "DrawingLib/UserActions/OpenFrameUserAction.h"
#include "DrawingLib/UserActions/SavedProperty.h"
#include "EditingFixture.h"
#include "FrameDesignMode.h"
#include "support/FatalErrors.h"
#include "support/RecordingPlayWindow.h"

using namespace Drawing;

namespace {

// A button of 40 x 20 at (100, 50), centre (120, 60), opening a frame of 30 x 16 shifted by (10, -5) and a
// frame whose drawing is 60 x 30, not shifted.
const std::string kButton =
    "<?xml version=\"1.0\" encoding=\"utf-8\"?>\r\n"
    "<Button X=\"100\" Y=\"50\" Width=\"40\" Height=\"20\">\r\n<ClickActions>\r\n"
    "<OpenFrameUserAction XOffset=\"10\" YOffset=\"-5\"><Frame><FloatingFrame Width=\"30\" Height=\"16\"/></Frame>"
    "</OpenFrameUserAction>\r\n"
    "<OpenFrameUserAction><Frame><FloatingFrame Path=\"C:\\Mimics\\Pop.dorv\"/></Frame></OpenFrameUserAction>\r\n"
    "</ClickActions>\r\n</Button>\r\n";
const std::string kPopDrawing = "<?xml version=\"1.0\" encoding=\"utf-8\"?>\r\n"
                                "<RootElement Width=\"60\" Height=\"30\"/>\r\n";

class FrameDesignModeTest : public TestSupport::EditingFixture {
protected:
    FrameDesignModeTest()
    {
        // Put in place before the button is read, so the drawing can be found whenever the second
        // frame's path is followed.
        application.files[u"C:\\Mimics\\Pop.dorv"] = kPopDrawing;
        // Takes a reference of its own, since the one returned by ReadObjectDocument is gone at
        // the end of the statement.
        button = RefCountedPtr<Button>(dynamic_cast<Button*>(TestSupport::ReadObjectDocument(kButton).Get()),
                                       addRef);
        Root()->AppendChild(button.Get());
        // Fills both vectors together, so actions[i] and frames[i] belong to each other, in the
        // order of the button's actions.
        FrameDesignMode::ForEachOpenFrameAction(button.Get(), [&](OpenFrameUserAction* action, FloatingFrame* frame) {
            actions.emplace_back(action, addRef);
            frames.emplace_back(frame, addRef);
        });
    }

    static std::string Place(const FloatingFrame* frame)
    {
        const Rect b = frame->GetBounds();
        return StringBuffer::Formatted(u"%g,%g %gx%g", b.x, b.y, b.width, b.height).ToUtf8();
    }

    ElementList Selected(std::initializer_list<Element*> elements)
    {
        ElementList list;
        for (Element* element : elements)
            list.emplace_back(element, addRef);
        return list;
    }

    TestSupport::RecordingPlayWindow window;
    // Holds the address of window, which is declared above it and therefore outlives it.
    FrameDesignMode mode{&window};
    RefCountedPtr<Button> button;
    std::vector<RefCountedPtr<OpenFrameUserAction>> actions;
    std::vector<RefCountedPtr<FloatingFrame>> frames;
};

TEST_F(FrameDesignModeTest, TheButtonsFramesAreShownWhereTheyWillOpen)
{
    ASSERT_EQ(frames.size(), 2u);
    mode.FollowSelection(Selected({button.Get()}));
    EXPECT_EQ(mode.GetOwner(), button.Get());
    // The centre is (120 + 10, 60 - 5) = (130, 55); less half of 30 x 16, the corner is (115, 47).
    EXPECT_EQ(Place(frames[0].Get()), "115,47 30x16");
    // Its size comes from the drawing: (120 - 30, 60 - 15) = (90, 45).
    EXPECT_EQ(Place(frames[1].Get()), "90,45 60x30");
}

TEST_F(FrameDesignModeTest, LeavingWritesWhereEachFrameStandsIntoItsOffsets)
{
    mode.FollowSelection(Selected({button.Get()}));
    // Selecting one of the shown frames keeps the mode.
    mode.FollowSelection(Selected({frames[0].Get()}));
    EXPECT_EQ(mode.GetOwner(), button.Get());
    // The corner goes from 115 to 155 and the centre from 130 to 170, which is 50 from the
    // button's centre at 120. The vertical offset stays -5.
    frames[0]->SetLocation(true, frames[0]->GetX() + 40, frames[0]->GetY());
    mode.FollowSelection({});
    EXPECT_EQ(mode.GetOwner(), nullptr);
    EXPECT_FLOAT_EQ(actions[0]->GetXOffset(), 50);
    EXPECT_FLOAT_EQ(actions[0]->GetYOffset(), -5);
    // The frame that was not moved gets back the offset it had.
    EXPECT_FLOAT_EQ(actions[1]->GetXOffset(), 0);
}

TEST_F(FrameDesignModeTest, OnlyASingleButtonThatOpensFramesStartsTheMode)
{
    auto plain = Add<Button>(Root(), {0, 0, 10, 10});
    auto rectangle = AddRectangle(Root());
    // No case may start the mode, so each one begins with it off. The last uses the same frame
    // whose selection keeps a running mode alive.
    const struct {
        const char* label;
        ElementList selection;
    } cases[] = {
        {"a button without open-frame actions", Selected({plain.Get()})},
        {"another element", Selected({rectangle.Get()})},
        {"two buttons", Selected({button.Get(), plain.Get()})},
        {"a frame while the mode is off", Selected({frames[0].Get()})},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.label);
        mode.FollowSelection(c.selection);
        EXPECT_EQ(mode.GetOwner(), nullptr);
    }
}

TEST_F(FrameDesignModeTest, ChangingTheButtonsActionListsEndsTheModeFirst)
{
    for (const char16_t* list : {u"ClickActions", u"MouseButtonDownActions"}) {
        SCOPED_TRACE(StringBuffer(list).ToUtf8());
        mode.FollowSelection(Selected({button.Get()}));
        ObjectCollectionPropertyDescriptor* descriptor = button->GetPropertyDescriptor(list)->AsObjectCollectionPD();
        auto added = MakeRefCounted<OpenFrameUserAction>();
        // Inserting at the count appends, so the action is the last one and RemoveAt below takes
        // out just that. The next pass then starts with the button's original actions.
        descriptor->Insert(button.Get(), descriptor->GetCount(button.Get()), added.Get());
        EXPECT_EQ(mode.GetOwner(), nullptr);
        EXPECT_TRUE(descriptor->RemoveAt(button.Get(), descriptor->GetCount(button.Get()) - 1));
    }
}

TEST_F(FrameDesignModeTest, EnteringTwiceIsABrokenInvariant)
{
    mode.EnterFrameDesignMode(button.Get());
    // The first call made the button the owner, and the mode requires that there be none on entry,
    // even if it is the same button.
    EXPECT_BROKEN_INVARIANT(mode.EnterFrameDesignMode(button.Get()), u"_designModeFloatingFrameOwner == nullptr");
}

} // namespace
