// The acknowledge actions hand the host the alarms the lists beside their button hold, or the alarm of the
// row a context menu opened on, with the channels' update records.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "DrawingD2D/WindowsElements/AlarmList.h"
#include "DrawingD2D/WindowsElements/AlarmListContextMenu.h"
#include "DrawingD2D/WindowsElements/GroupList.h"
#include "DrawingD2D/WindowsElements/ListFixture.h"
#include "DrawingLib/Elements/FrameRootElement.h"
#include "DrawingLib/Elements/UserActionList.h"
#include "DrawingLib/Exception.h"
#include "DrawingLib/PropertyDescriptors/ValuePropertyDescriptor.h"
#include "DrawingLib/UserActions/UserAction.h"
#include "support/TestElements.h"

using namespace Drawing;
using namespace Drawing::Windows;

namespace {

// The type is looked up by its registered name and built through its factory, and the target is
// set from text, so a wrong spelling of the target fails here and not later in the search for
// lists.
RefCountedPtr<UserAction> MakeAction(const char16_t* typeName, const char16_t* target = nullptr)
{
    const Type* type = Type::FindByName(typeName);
    EXPECT_NE(type, nullptr);
    RefCountedPtr<Object> object(type->factory(), adoptRef);
    if (target != nullptr) {
        EXPECT_TRUE(object->GetPropertyDescriptor(u"AcknowledgeTarget")->AsValuePD()->SetValueFromText(object.Get(),
                                                                                                      target));
    }
    // The cast only borrows the pointer, so addRef counts a second reference; the local object
    // drops its own on return and the caller keeps the remaining one.
    return RefCountedPtr<UserAction>(dynamic_cast<UserAction*>(object.Get()), addRef);
}

// Reduces the records to their channel numbers in the table's own order, so the expected vectors
// have to be written in that order too.
std::vector<uint32_t> Keys(const UpdateRecordTable& records)
{
    std::vector<uint32_t> keys;
    for (const auto& [channel, record] : records)
        keys.push_back(channel);
    return keys;
}

// An alarm list above and a group list far below, both playing; the button sits just under the alarm list.
class AcknowledgeActionsTest : public TestSupport::ListFixture {
protected:
    // The served data lets the two lists overlap without being equal: the alarm list shows 1001
    // and 1002, while group 3 holds 1000 and 1001. The channel numbers in a host call therefore
    // tell which list answered.
    AcknowledgeActionsTest()
    {
        Serve("channel 1000 tag=A group=3 kind=1\n"
              "channel 1001 tag=B group=3 kind=1 status=0x1 ack=0 colour-0=1\n"
              "channel 1002 tag=C group=4 kind=1 status=0x1 ack=0 colour-0=1\n"
              "alarm 1001\nalarm 1002\n");
        alarms = Add<AlarmList>();
        groups = Add<GroupList>();
        groups->SetGroupNumber(3);
        // At 600 against the button's 140 the group list is the farther of the two, which the case
        // of the closest of either list depends on.
        groups->SetLocation(0, 600);
        button = Drawing::MakeRefCounted<TestSupport::TestRectangle>("button", nullptr);
        button->SetLocation(10, 140);
        project.root->AppendChild(button.Get());
        Play(alarms);
        Play(groups);
        // Whatever the host logged while the lists began to play is dropped, so a test sees only
        // the calls of its own action.
        host.hostCalls.clear();
    }
    // The button's reference goes with this class, before the base and its project are destroyed,
    // so the button leaves the tree first.
    ~AcknowledgeActionsTest() override { project.root->RemoveChildElement(button.Get()); }

    // Runs the action from the button as an element runs its list: a failure is shown to the operator.
    void Press(UserAction& action)
    {
        UserActionList list;
        list.Insert(button.Get(), 0, &action, nullptr);
        list.Run(&window);
        // The list is local but the action outlives it and may be pressed again, so the insertion
        // is undone with the same owner before returning.
        list.Clear(button.Get());
    }

    AlarmList* alarms = nullptr;
    GroupList* groups = nullptr;
    RefCountedPtr<TestSupport::TestRectangle> button;
};

TEST_F(AcknowledgeActionsTest, TargetsHandTheHostTheAlarmsOfTheListsFound)
{
    struct Case {
        const char* label;
        const char16_t* target;
        bool hideAlarmList;
        std::vector<std::string> calls;
        std::vector<uint32_t> records; // of the last call
    };
    const std::string alarmCall = "AcknowledgeAlarmListAlarms 1001 1002";
    const std::string groupCall = "AcknowledgeGroupAlarms 1000 1001";
    // The records are those of the last call only. With both siblings visible the alarm list is
    // called first and the group list second, so 1000 and 1001 remain. A hidden alarm list is not
    // replaced by the farther group list when the target names alarm lists alone.
    const Case cases[] = {
        {"closest alarm list", u"Closest AlarmList", false, {alarmCall}, {1001, 1002}},
        {"closest group list", u"Closest GroupList", false, {groupCall}, {1000, 1001}},
        {"closest of either: the nearer alarm list", u"Closest Alarm- or GroupList", false, {alarmCall}, {1001, 1002}},
        {"sibling alarm lists", u"Sibling AlarmLists", false, {alarmCall}, {1001, 1002}},
        {"siblings of either, in child order", u"Sibling Alarm- or GroupLists", false, {alarmCall, groupCall},
         {1000, 1001}},
        {"hidden nearest alarm list: nothing", u"Closest AlarmList", true, {}, {}},
        {"hidden alarm list: the group list alone", u"Sibling Alarm- or GroupLists", true, {groupCall}, {1000, 1001}},
        {"all alarm lists: no list searched", u"All AlarmLists", false, {"AcknowledgeAlarm"}, {}},
    };
    // Without both alarms in the list the expected calls below would fail for a reason that has
    // nothing to do with the targets.
    ASSERT_EQ(alarms->GetEntries().size(), 2u);
    for (const Case& c : cases) {
        SCOPED_TRACE(c.label);
        // Set in both directions on each pass, so a list hidden by one case is visible again for
        // the next.
        alarms->SetVisible(!c.hideAlarmList);
        host.hostCalls.clear();
        // A case that makes no call would otherwise still show the records of the case before it.
        host.lastAcknowledgeRecords.clear();
        RefCountedPtr<UserAction> action = MakeAction(u"AcknowledgeAlarmListAlarmsClickAction", c.target);
        Press(*action);
        EXPECT_EQ(host.hostCalls, c.calls);
        EXPECT_EQ(Keys(host.lastAcknowledgeRecords), c.records);
        // Finding no list is no failure either: the hidden case makes no call and shows no
        // message.
        EXPECT_TRUE(window.messages.empty());
    }
}

// The editor cannot acknowledge: its refusal is shown to the operator, and the play goes on.
TEST_F(AcknowledgeActionsTest, TheHostsRefusalReachesTheOperatorAsAMessage)
{
    host.acknowledgeRefusal = StringBuffer(u"Acknowledge of Alarms Not implemented in KOVA");
    RefCountedPtr<UserAction> action = MakeAction(u"AcknowledgeAlarmListAlarmsClickAction", u"Closest AlarmList");
    Press(*action);
    // The second press proves that the first refusal left the action and the window usable: two
    // messages and two host calls are expected.
    Press(*action);
    EXPECT_EQ(window.messages, (std::vector<std::u16string>{u"Acknowledge of Alarms Not implemented in KOVA",
                                                            u"Acknowledge of Alarms Not implemented in KOVA"}));
    EXPECT_EQ(Calls("AcknowledgeAlarmListAlarms"), 2);
}

TEST_F(AcknowledgeActionsTest, TheContextMenuButtonAcknowledgesTheAlarmOfItsRow)
{
    // The menu's drawing is served from memory under the name set on the list below; its single
    // rectangle, child 0, serves as the menu's button.
    host.library.files[u"Menu.dorv"] =
        "<?xml version=\"1.0\" encoding=\"utf-8\"?>\r\n<RootElement Width=\"100\" Height=\"50\">\r\n<Children>\r\n"
        "<Rectangle X=\"5\" Y=\"7\" Width=\"10\" Height=\"10\"/>\r\n"
        "</Children>\r\n</RootElement>\r\n";
    alarms->SetFileName(StringBuffer(u"Menu.dorv"));
    // One row height plus 5 below the top of this area lies 5 inside the second row.
    const Rect area = alarms->GetRowArea();
    // The second row: the alarm of channel 1002.
    Click(alarms, area.x + 5, area.y + alarms->GetRowHeight() + 5);
    AlarmListContextMenu* menu = alarms->GetContextMenu();
    ASSERT_NE(menu, nullptr);
    ASSERT_NE(menu->GetInnerRootElement(), nullptr);
    Element* menuButton = menu->GetInnerRootElement()->GetChild(0);
    RefCountedPtr<UserAction> action = MakeAction(u"AckContextMenuAlarmClickAction");
    // The action is in no list here, so its owner is set by hand; the owner is its only link to
    // the menu and so to the row.
    action->SetOwner(menuButton);
    host.hostCalls.clear();
    // Executed directly and not through a list, so an exception would fail the test instead of
    // becoming a message in the window.
    action->Execute(&host, &window, &project);
    action->SetOwner(nullptr);
    EXPECT_EQ(host.hostCalls, (std::vector<std::string>{"AcknowledgeAlarmListAlarms 1002"}));
    // Stops the test here if 1002 is absent, since the lookup by key that follows needs it.
    ASSERT_EQ(Keys(host.lastAcknowledgeRecords), (std::vector<uint32_t>{1002}));
    EXPECT_EQ(host.lastAcknowledgeRecords.at(1002), alarms->GetUpdateRecords().at(1002));

    // Outside a menu the button does nothing.
    host.hostCalls.clear();
    // This button hangs under the project's root with no menu above it, so the same action finds
    // no row to acknowledge.
    action->SetOwner(button.Get());
    action->Execute(&host, &window, &project);
    action->SetOwner(nullptr);
    EXPECT_TRUE(host.hostCalls.empty());
}

} // namespace
