/*
 * Tests the check box's defaults, its drawing, the path of a click, its action list and its XML
 * form. Setup puts the box under the project root with one action already in its list, so tests
 * that need a bare box remove that action first. Tests that click attach the project beforehand,
 * then compare the logged runs in order: the permission question comes first, then the actions,
 * with a window message where one throws.
 */
#include <gtest/gtest.h>

#include "ActionElementFixture.h"
#include "DrawingLib/Elements/CheckBox.h"
#include "support/FatalErrors.h"
#include "support/ObjectXml.h"

using namespace Drawing;
using namespace TestSupport;

namespace {

class CheckBoxTest : public ActionElementTest {
protected:
    void SetUp() override
    {
        ActionElementTest::SetUp();
        project.root->AppendChild(box.Get());
        box->InsertClickAction(0, action.Get());
    }

    // The release at 500, 500 lies outside the default 100 x 100 box and still counts, because it
    // goes to whichever element captured the press. If the press captures nothing, no release is
    // sent.
    void Click()
    {
        RefCountedPtr<Element> capture;
        box->OnMouseButtonDown(&window, true, 50, 50, capture);
        if (capture)
            capture->OnMouseButtonUp(&window, true, 500, 500);
    }

    RefCountedPtr<CheckBox> box = MakeRefCounted<CheckBox>();
    RefCountedPtr<TestAction> action = MakeAction("action");
};

TEST_F(CheckBoxTest, NewCheckBoxIsCheckedWithASunkenBorderAndNoLighting)
{
    EXPECT_TRUE(box->GetChecked());
    EXPECT_EQ(box->GetBounds(), (Rect{0, 0, 100, 100}));
    EXPECT_EQ(box->GetBorderWidth(), 3.0f);
    EXPECT_EQ(box->GetBorderStyle(), LineStyle::Sunken);
    EXPECT_EQ(box->GetLightingStyle(), LightingStyle::None);
}

TEST_F(CheckBoxTest, TheCheckMarkIsSizedByTheSmallerSide)
{
    struct Case {
        Rect bounds;
        float fontSize;
    };
    // The sign of a side is ignored: 20 x 40 and -30 x 20 both have 20 as the smaller side, and
    // both give 18.2.
    for (const Case& c : {Case{{0, 0, 20, 40}, 18.2f}, Case{{0, 0, 4, 4}, 3.0f}, Case{{0, 0, -30, 20}, 18.2f}}) {
        SCOPED_TRACE(c.fontSize);
        Place(box.Get(), c.bounds);
        // Drops the sizes of earlier draws, so the single entry expected below belongs to this
        // one.
        layouts.fontSizes.clear();
        box->Draw(&renderer, context);
        ASSERT_EQ(layouts.fontSizes.size(), 1u);
        EXPECT_FLOAT_EQ(layouts.fontSizes[0], c.fontSize);
        const std::vector<std::string> calls = renderer.TakeCalls();
        ASSERT_EQ(calls.size(), 4u) << testing::PrintToString(calls);
        EXPECT_EQ(calls[1].rfind("DrawRectangle", 0), 0u) << calls[1];
        EXPECT_EQ(calls[2].rfind("FillRectangle", 0), 0u) << calls[2];
        EXPECT_EQ(calls[3].rfind("DrawTextLayout", 0), 0u) << calls[3];
    }
    // One character of 8 x 20 in a 20 x 40 box: centred across, 0.4 of its height above the middle.
    Place(box.Get(), {0, 0, 20, 40});
    box->Draw(&renderer, context);
    // Across: (20 - 8) / 2 = 6. Down: the middle is 20, less 0.4 of the character's height of 20,
    // which gives 12.
    EXPECT_NE(renderer.TakeCalls().back().find("(6,12)"), std::string::npos);
    box->SetChecked(false);
    box->Draw(&renderer, context);
    // One call fewer than when checked: the mark's text layout is left out.
    EXPECT_EQ(renderer.TakeCalls().size(), 3u);
}

enum class CheckBoxAccess { Granted, Refused, Locked };

TEST_F(CheckBoxTest, AClickChecksPermissionBeforeItToggles)
{
    struct Case {
        CheckBoxAccess access;
        bool checkedAfter;
        std::vector<std::string> runs;
    };
    // A refused click still asks the window, while a locked box does not even get as far as the
    // question.
    const Case cases[] = {
        {CheckBoxAccess::Granted, false, {"window permission", "action runs"}},
        {CheckBoxAccess::Refused, true, {"window permission"}},
        {CheckBoxAccess::Locked, true, {}},
    };
    AttachProject(true);
    for (const Case& c : cases) {
        SCOPED_TRACE(static_cast<int>(c.access));
        // The granted case leaves the box unchecked, so each case starts again from checked.
        box->SetChecked(true);
        window.permission = c.access == CheckBoxAccess::Refused ? 0 : 1;
        box->SetUserActionsLocked(c.access == CheckBoxAccess::Locked);
        TakeLog();
        Click();
        EXPECT_EQ(box->GetChecked(), c.checkedAfter);
        EXPECT_EQ(TakeRuns(), c.runs);
    }
}

TEST_F(CheckBoxTest, EachReleaseTogglesOnceWithoutNotifications)
{
    // With no actions in the list the window is not asked for permission, yet the box still
    // toggles.
    box->RemoveClickAction(0);
    AttachProject(true);
    LogPropertyNotifications(box.Get(), "box");
    Click();
    EXPECT_FALSE(box->GetChecked());
    // A release without a press before it toggles too, taking the box back to checked.
    box->OnMouseButtonUp(&window, true, 500, 500);
    EXPECT_TRUE(box->GetChecked());
    EXPECT_EQ(TakeRuns(), std::vector<std::string>{});
    EXPECT_EQ(window.permissionQuestions, 0u);
    // Setting the property directly logs the changing and changed pair, which the two toggles
    // above did not.
    box->SetChecked(false);
    EXPECT_EQ(TakeRuns(), (std::vector<std::string>{"box changing Checked -1 -1", "box changed Checked -1 -1"}));
    // With the second argument false the release leaves the box as it was.
    box->OnMouseButtonUp(&window, false, 50, 50);
    EXPECT_FALSE(box->GetChecked());
}

TEST_F(CheckBoxTest, ActionsRunFromACopyAndAThrowingOneDoesNotStopTheNext)
{
    RefCountedPtr<TestAction> second = MakeAction("second");
    box->InsertClickAction(1, second.Get());
    action->throws = true;
    // The action removes itself while it runs. In a loop over the live list, the second action
    // would move to index 0 and be passed over when the loop went on to index 1.
    action->onExecute = [this] { box->RemoveClickAction(0); };
    AttachProject(true);
    Click();
    EXPECT_EQ(TakeRuns(),
              (std::vector<std::string>{"window permission", "action runs", "window message", "second runs"}));
    EXPECT_EQ(window.messages, std::vector<std::u16string>{u"failed"});
}

TEST_F(CheckBoxTest, ClickActionsTakeOnlyCheckBoxActions)
{
    EXPECT_EQ(action->GetOwner(), box.Get());
    // The project root is not an action of the right kind, so the insert fails its check.
    EXPECT_BROKEN_INVARIANT(box->InsertClickAction(0, project.root.Get()), u"asUserAction != nullptr");
    EXPECT_BROKEN_INVARIANT(box->RemoveClickAction(3), u"index < checkBox->_clickActions.size()");
}

TEST_F(CheckBoxTest, FileRoundTripAndOldNames)
{
    box->RemoveClickAction(0);
    // A new box is checked, so reading back false shows that the value came from the document.
    box->SetChecked(false);
    box->SetBorderColor(Id(u"Red"));
    const std::string written = WriteObjectDocument(box.Get());
    const RefCountedPtr<Object> read = ReadObjectDocument(written);
    auto* copy = dynamic_cast<CheckBox*>(read.Get());
    ASSERT_NE(copy, nullptr);
    EXPECT_FALSE(copy->GetChecked());
    // Comparing the whole text also covers written properties that are not checked one by one.
    EXPECT_EQ(WriteObjectDocument(copy), written);

    std::string old = written;
    const size_t at = old.find("BorderColor=");
    ASSERT_NE(at, std::string::npos) << written;
    // 11 is the length of BorderColor, so the equals sign and the value stay in place behind the
    // old name.
    old.replace(at, 11, "LineColor");
    const RefCountedPtr<Object> fromOld = ReadObjectDocument(old);
    EXPECT_EQ(static_cast<CheckBox*>(fromOld.Get())->GetBorderColor(), Id(u"Red"));
    // The old name is accepted on reading, but writing uses the current one, which gives the first
    // text again.
    EXPECT_EQ(WriteObjectDocument(fromOld.Get()), written);
}

} // namespace
