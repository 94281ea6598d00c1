#include <gtest/gtest.h>

#include <QDir>
#include <QFile>
#include <QTemporaryDir>
#include <QThread>

#include <algorithm>
#include <cstdlib>
#include <string>
#include <vector>

#include "DrawingD2D/IEditorKEPClientPlayWindow.h"
#include "DrawingD2D/LocalRetainServices.h"
#include "DrawingD2D/WindowsUserActions/AcknowledgeAlarmListAlarmsClickAction.h"
#include "DrawingD2D/WindowsUserActions/AcknowledgeChannelAlarmClickAction.h"
#include "DrawingD2D/WindowsUserActions/EASCallCabinPanelCA.h"
#include "DrawingD2D/WindowsUserActions/EASCommandClickAction.h"
#include "DrawingD2D/WindowsUserActions/EASSelectCabinPanelCA.h"
#include "DrawingD2D/WindowsUserActions/ExecuteShellCommandUserAction.h"
#include "DrawingD2D/WindowsUserActions/GeneralKEPClientCommandsClickAction.h"
#include "DrawingD2D/WindowsUserActions/HandleTOPButtonPressedCA.h"
#include "DrawingD2D/WindowsUserActions/OpenMimicByNumberClickAction.h"
#include "DrawingD2D/WindowsUserActions/PrintKEPClientPagesClickAction.h"
#include "DrawingD2D/WindowsUserActions/RequestStopHornClickAction.h"
#include "DrawingD2D/WindowsUserActions/ResetGEADeadManClickAction.h"
#include "DrawingD2D/WindowsUserActions/SetDimmingThemeClickAction.h"
#include "DrawingD2D/WindowsUserActions/SetRetainValueCheckBoxAction.h"
#include "DrawingD2D/WindowsUserActions/SetRetainValueClickAction.h"
#include "DrawingD2D/WindowsUserActions/SetRetainValueSDA.h"
#include "DrawingD2D/WindowsUserActions/SetRetainValueTextEditAction.h"
#include "DrawingD2D/WindowsUserActions/SetVariableValueCheckBoxAction.h"
#include "DrawingD2D/WindowsUserActions/SetVariableValueClickAction.h"
#include "DrawingD2D/WindowsUserActions/SetVariableValueSliderAction.h"
#include "DrawingD2D/WindowsUserActions/SetVariableValueTextEditAction.h"
#include "DrawingD2D/WindowsUserActions/ShowAlarmPageClickAction.h"
#include "DrawingD2D/WindowsUserActions/TakeSnapshotClickAction.h"
#include "DrawingD2D/WindowsUserActions/TypedRetainValue.h"
#include "DrawingD2D/WindowsUserActions/UserLoginClickAction.h"
#include "DrawingD2D/WindowsUserActions/UserLogoutClickAction.h"
#include "DrawingLib/Elements/Button.h"
#include "DrawingLib/Elements/CheckBox.h"
#include "DrawingLib/Elements/IContainer.h"
#include "DrawingLib/Elements/Slider.h"
#include "DrawingLib/Elements/TextBox.h"
#include "DrawingLib/Exception.h"
#include "DrawingLib/PropertyDescriptors/ValuePropertyDescriptor.h"
#include "DrawingLib/Variables/BoolVariableSetter.h"
#include "DrawingLib/Variables/FloatVariableSetter.h"
#include "DrawingLib/Variables/TypedVariable.h"
#include "support/FakeLoginSession.h"
#include "support/FakeVariableManager.h"
#include "support/ObjectXml.h"
#include "support/PropertyChecks.h"
#include "support/RecordingHost.h"
#include "support/TestElements.h"
#include "support/TestProject.h"

using namespace Drawing;
using namespace Drawing::Windows;
using namespace TestSupport;

namespace {

// Sets a property the way a file or the property grid would hand it over, as text. The fatal
// assertion leaves this helper and not the calling test, so a test goes on after a refused text
// with the failure recorded.
void SetText(Object* object, const char16_t* property, const char16_t* text)
{
    ASSERT_TRUE(object->GetPropertyDescriptor(property)->AsValuePD()->SetValueFromText(object, text)) << "set";
}

// Copies the name out of the StringBuffer, so the result can be compared after the buffer is gone.
std::u16string DisplayName(const Object& object)
{
    StringBuffer name;
    object.GetDisplayName(name);
    return std::u16string(name.View());
}

// A play window of the runtime: its pages and snapshot are logged, and refused as the editor refuses them
// while refuseLikeEditor is set.
class RuntimePlayWindow : public IEditorKEPClientPlayWindow {
public:
    IProject* GetProject() override { return project; }
    uint32_t CheckPermission(IContainer*, Element*) override { return 1; }
    void ShowMessageBox(const StringBuffer& text) override { messages.emplace_back(text.View()); }
    void OnLinkedKeyDown(uint32_t) override {}
    void SimulateKeyPress(uint32_t) override {}
    void InvalidateArea(const PointF*, uint32_t, float) override {}
    Rect GetVisibleDrawingRect() override { return {}; }
    void AddRef() override {}
    void Release() override {}
    void OpenMimicByNumber(uint32_t mimicNumber) override
    {
        // The call is logged before the refusal, as in OpenAlarmPage, so a test that compares
        // calls has to do so before it sets refuseLikeEditor and runs again.
        calls.push_back("OpenMimicByNumber " + std::to_string(mimicNumber));
        if (refuseLikeEditor)
            throw NotImplementedException(StringBuffer::Formatted(
                u"Trying to open mimic %u, but this is not yet implemented in KOVA.", mimicNumber));
    }
    void OpenAlarmPage() override
    {
        calls.push_back("OpenAlarmPage");
        if (refuseLikeEditor)
            throw NotImplementedException(u"Trying to open the alarm page, but this is not yet implemented in KOVA.");
    }
    void OpenDefaultPage() override { calls.push_back("OpenDefaultPage"); }
    void SaveScreenshot(const StringBuffer& folder) override { calls.push_back("SaveScreenshot " + folder.ToUtf8()); }

    IProject* project = nullptr;
    bool refuseLikeEditor = false;
    std::vector<std::string> calls;
    std::vector<std::u16string> messages;
};

// Holds the surroundings an action runs in. GoogleTest builds a new fixture for each test, so
// recorded calls, retain entries and variables do not carry over from one test to the next, but
// within a test they add up until it clears them.
class RuntimeActionTest : public testing::Test {
protected:
    void SetUp() override
    {
        // Makes the test elements known to the type registry before a test creates or reads them.
        RegisterTestElementTypes();
        // The host keeps plain pointers to these members. A test that puts its own service in
        // their place has to put the member back before that service goes out of scope.
        host.localRetainService = &retain;
        host.variableManager = &variables;
        window.project = &project;
    }

    void Run(UserAction& action) { action.Execute(&host, &window, &project); }
    // The exception's text, or "" when the run threw none.
    std::u16string RunForMessage(UserAction& action)
    {
        try {
            Run(action);
        } catch (const Exception& e) {
            return std::u16string(e.GetMessage().View());
        }
        return u"";
    }

    RecordingHost host;
    LocalRetainServices retain;
    FakeVariableManager variables;
    RuntimePlayWindow window;
    TestProject project;
};

// Creates an action through the registry, the way a file does, so the type name and its factory
// are tested along with the behaviour. Properties are applied in the order listed, which matters
// when one setting depends on another.
RefCountedPtr<UserAction> Make(const char16_t* typeName,
                               std::initializer_list<std::pair<const char16_t*, const char16_t*>> properties = {})
{
    const Type* type = Type::FindByName(typeName);
    EXPECT_NE(type, nullptr);
    // The factory hands over an object that already carries a reference, so it is adopted and not
    // counted again.
    RefCountedPtr<Object> object(type->factory(), adoptRef);
    for (const auto& [name, value] : properties)
        SetText(object.Get(), name, value);
    // Adds a reference of its own, because object gives up the factory's reference when this
    // function returns.
    return RefCountedPtr<UserAction>(dynamic_cast<UserAction*>(object.Get()), addRef);
}

} // namespace

TEST_F(RuntimeActionTest, HostCommandActionsCallTheirHostOperation)
{
    struct Case {
        const char* label;
        RefCountedPtr<UserAction> action;
        const char* call;
    };
    // The texts come in mixed case on purpose, since names are read without regard to it. Actions
    // made without properties pin the defaults: the EAS command starts as set attended and the
    // general command as number 1. In the calls, the cabin type goes before the panel number, and
    // the print request has the page, a flag of 0, the group and then the days, so page 12 for
    // group 3 and 2 days reads 12 0 3 2.
    const Case cases[] = {
        {"acknowledge a channel", Make(u"AcknowledgeChannelAlarmClickAction", {{u"ChannelNumber", u"1203"}}),
         "AcknowledgeAlarms 1203"},
        {"call a cabin panel", Make(u"EASCallCabinPanelCA", {{u"CabinPanelNumber", u"23"}}), "CallEASCabinPanel 23"},
        {"set attended", Make(u"EASCommandClickAction"), "SetEASAttended 1"},
        {"set unattended", Make(u"EASCommandClickAction", {{u"EASCommands", u"set unattended"}}), "SetEASAttended 0"},
        {"alongside", Make(u"EASCommandClickAction", {{u"EASCommands", u"Set AlongSide"}}), "SetEASAlongside 1"},
        {"sailing", Make(u"EASCommandClickAction", {{u"EASCommands", u"Set Sailing"}}), "SetEASAlongside 0"},
        {"call all", Make(u"EASCommandClickAction", {{u"EASCommands", u"Call All"}}), "CallAllEASPanels"},
        {"select a panel: type first",
         Make(u"EASSelectCabinPanelCA", {{u"CabinPanelNumber", u"4"}, {u"SelectCabinType", u"Cabin StdBy"}}),
         "SelectEASCabinPanel 1 4"},
        {"general command", Make(u"GeneralKEPClientCommandsClickAction", {{u"KEPClientCommandType", u"GMT Date Time"}}),
         "ExecuteKEPClientCommand 6"},
        {"general command default", Make(u"GeneralKEPClientCommandsClickAction"), "ExecuteKEPClientCommand 1"},
        {"TOP button", Make(u"HandleTOPButtonPressedCA", {{u"TOPButtonNumber", u"14"}}), "HandleTOPButtonPressed 14"},
        {"print with flag cleared first",
         Make(u"PrintKEPClientPagesClickAction",
              {{u"PrintPageType", u"Demand Log"}, {u"PrintAlarmsOfGroup", u"3"}, {u"NrOfDays", u"2"}}),
         "RequestPrint 12 0 3 2"},
        {"stop horn", Make(u"RequestStopHornClickAction"), "RequestStopHorn"},
        {"reset dead man", Make(u"ResetGEADeadManClickAction"), "ResetGEADeadMan"},
        {"dimming", Make(u"SetDimmingThemeClickAction", {{u"Theme", u"nighttheme"}}), "SetDimmingTheme 3"},
        {"all alarm lists", Make(u"AcknowledgeAlarmListAlarmsClickAction", {{u"AcknowledgeTarget", u"All AlarmLists"}}),
         "AcknowledgeAlarm"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.label);
        // The actions share one host, so the list is emptied for each case; comparing the whole
        // list then also catches a second, unwanted call.
        host.hostCalls.clear();
        EXPECT_EQ(RunForMessage(*c.action), u"");
        EXPECT_EQ(host.hostCalls, (std::vector<std::string>{c.call}));
    }
}

TEST_F(RuntimeActionTest, HostCommandFailuresBecomeTheActionsText)
{
    struct Case {
        const char* label;
        RefCountedPtr<UserAction> action;
        bool refuseLikeEditor;
        int32_t result;
        uint32_t dataAvailable;
        std::u16string message;
    };
    // The code does not fit a signed 32-bit literal, so it is cast, and as a negative number it
    // counts as a failed result.
    const int32_t failed = static_cast<int32_t>(0x80004005);
    // Three kinds of answer are told apart. A host that refuses as the editor does gives a text
    // made by the action. A failed result gives the system's text for the code, except for
    // printing, which names the page instead. EAS commands and the dead man reset do not look at
    // their result, so their runs end without a message even when the host failed.
    const Case cases[] = {
        {"editor: stop horn", Make(u"RequestStopHornClickAction"), true, 0, 1, u"Stop Horn Not implemented in KOVA"},
        {"editor: acknowledge channel", Make(u"AcknowledgeChannelAlarmClickAction"), true, 0, 1,
         u"Alarms acknowledge Not implemented in KOVA"},
        {"editor: general command", Make(u"GeneralKEPClientCommandsClickAction"), true, 0, 1,
         u"GeneralKEPClientCommands Not implemented in KOVA"},
        {"editor: EAS answers E_NOTIMPL, untested", Make(u"EASCommandClickAction"), true, 0, 1, u""},
        {"editor: print", Make(u"PrintKEPClientPagesClickAction"), true, 0, 1,
         u"Set Request Print Command Not implemented in KOVA"},
        {"stop horn refused: the system text", Make(u"RequestStopHornClickAction"), false, failed, 1,
         u"text of 0x80004005"},
        {"acknowledge refused: the system text", Make(u"AcknowledgeChannelAlarmClickAction"), false, failed, 1,
         u"text of 0x80004005"},
        {"print refused: its own text only", Make(u"PrintKEPClientPagesClickAction"), false, failed, 1,
         u"Could not Print Page Alarm Page."},
        {"print without data", Make(u"PrintKEPClientPagesClickAction"), false, 0, 0,
         u"Could not Print Page Alarm Page. No Data to be printed is available"},
        {"untested results pass", Make(u"ResetGEADeadManClickAction"), false, failed, 1, u""},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.label);
        // The three switches are set together for each case, because the host keeps them and a
        // value left from the case before would change the answer. Printing is the one action here
        // that depends on the data flag: a result of 0 with no data still ends in a message.
        host.refuseLikeEditor = c.refuseLikeEditor;
        host.commandResult = c.result;
        host.printDataAvailable = c.dataAvailable;
        EXPECT_EQ(RunForMessage(*c.action), c.message);
    }
}

TEST_F(RuntimeActionTest, PanelAndButtonNumbersIgnoreValuesBeyondTheirRange)
{
    struct Case {
        const char* label;
        const char16_t* typeName;
        const char16_t* property;
        const char16_t* last;
        const char16_t* beyond;
    };
    // Pairs the last number a property takes with the first one it ignores: 23 and 24 for panels,
    // 14 and 15 for the TOP button.
    const Case cases[] = {
        {"call panel", u"EASCallCabinPanelCA", u"CabinPanelNumber", u"23", u"24"},
        {"select panel", u"EASSelectCabinPanelCA", u"CabinPanelNumber", u"23", u"24"},
        {"TOP button", u"HandleTOPButtonPressedCA", u"TOPButtonNumber", u"14", u"15"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.label);
        RefCountedPtr<UserAction> action = Make(c.typeName, {{c.property, c.last}});
        // Attached after the valid number was set, so the log starts empty and would hold nothing
        // but a change made by the number beyond the range.
        PropertyNotificationLog log(action.Get());
        // SetText asserts that the text was accepted, so a number out of range still counts as
        // read. It is dropped quietly: no notification is raised and the earlier number stays.
        SetText(action.Get(), c.property, c.beyond);
        EXPECT_TRUE(log.Take().empty());
        StringBuffer text;
        action->GetPropertyDescriptor(c.property)->AsValuePD()->GetValueText(action.Get(), text);
        EXPECT_EQ(text, c.last);
    }
}

TEST_F(RuntimeActionTest, PrintActionListsItselfWithItsSettings)
{
    RefCountedPtr<UserAction> print = Make(u"PrintKEPClientPagesClickAction");
    // The name is put together from the current settings, so it can be read again after a change
    // and shows the page under its catalogue spelling even when it was set in lower case.
    EXPECT_EQ(DisplayName(*print), u"Print KEPClient Page: Alarm Page Group 0, NrOfDays 0");
    SetText(print.Get(), u"PrintPageType", u"skip page");
    SetText(print.Get(), u"NrOfDays", u"7");
    EXPECT_EQ(DisplayName(*print), u"Print KEPClient Page: Skip Page Group 0, NrOfDays 7");
}

TEST_F(RuntimeActionTest, AcknowledgeTargetsSayWhenNoListIsBesideTheButton)
{
    struct Case {
        const char* label;
        const char16_t* target;
        std::u16string message;
    };
    // The three closest targets need a list and complain without one, each naming the kind it
    // looked for. The sibling target works on whatever lists there are, so finding none is a
    // normal outcome with an empty message.
    const Case cases[] = {
        {"closest alarm list", u"Closest AlarmList",
         u"Could not find an Alarm List element among the siblings of the Button ('siblings' = children of the same "
         u"Panel, TabPage etc.)"},
        {"closest group list, read in lower case", u"closest grouplist",
         u"Could not find a Group List element among the siblings of the Button ('siblings' = children of the same "
         u"Panel, TabPage etc.)"},
        {"closest of either", u"Closest Alarm- or GroupList",
         u"Could not find an Alarm or Group List element among the siblings of the Button ('siblings' = children of "
         u"the same Panel, TabPage etc.)"},
        {"siblings: none is no error", u"Sibling Alarm- or GroupLists", u""},
    };
    auto root = MakeRefCounted<TestPanel>("root", nullptr);
    auto button = MakeRefCounted<TestRectangle>("button", nullptr);
    // The button is the panel's only child, so a search among its siblings comes back empty.
    root->AppendChild(button.Get());
    for (const Case& c : cases) {
        SCOPED_TRACE(c.label);
        RefCountedPtr<UserAction> action =
            Make(u"AcknowledgeAlarmListAlarmsClickAction", {{u"AcknowledgeTarget", c.target}});
        // The owner is the starting point of the search; the action has no other link to the
        // elements around it.
        action->SetOwner(button.Get());
        host.hostCalls.clear();
        EXPECT_EQ(RunForMessage(*action), c.message);
        // A failed search must not reach the host, or alarms might be acknowledged that the user
        // did not point at.
        EXPECT_TRUE(host.hostCalls.empty());
        // Cleared before the case's action and, further down, the button are given up.
        action->SetOwner(nullptr);
    }
    root->RemoveChildElement(button.Get());
}

TEST_F(RuntimeActionTest, PlayWindowActionsCallTheWindow)
{
    RefCountedPtr<UserAction> open = Make(u"OpenMimicByNumberClickAction", {{u"MimicNamePD", u"12"}});
    RefCountedPtr<UserAction> alarms = Make(u"ShowAlarmPageClickAction");
    RefCountedPtr<UserAction> snapshot = Make(u"TakeSnapshotClickAction", {{u"CustomDir", u"D:\\Shots"}});
    Run(*open);
    Run(*alarms);
    Run(*snapshot);
    // One list covers the three runs, so the order is checked along with the arguments. The folder
    // reaches the window exactly as it was entered, with its drive letter and backslash.
    EXPECT_EQ(window.calls,
              (std::vector<std::string>{"OpenMimicByNumber 12", "OpenAlarmPage", "SaveScreenshot D:\\Shots"}));
    // Only the two page actions run again, since this window does not refuse a snapshot. Their
    // exceptions come from the window and pass through the action unchanged.
    window.refuseLikeEditor = true;
    EXPECT_EQ(RunForMessage(*open), u"Trying to open mimic 12, but this is not yet implemented in KOVA.");
    EXPECT_EQ(RunForMessage(*alarms), u"Trying to open the alarm page, but this is not yet implemented in KOVA.");
}

TEST_F(RuntimeActionTest, LoginAndLogoutGoThroughTheLoginSession)
{
    // A session that logs what it is asked.
    struct Session : FakeLoginSession {
        int32_t Login(const char16_t* user, const char16_t* password) override
        {
            // A null user stands for a login through the dialog, so it is logged under a name of
            // its own and the password is left unread.
            logins.push_back(user == nullptr ? u"<dialog>" : std::u16string(user) + u"/" + password);
            // Passing the call on keeps the fake's own state going, which the logout action
            // consults.
            return FakeLoginSession::Login(user, password);
        }
        int32_t Logout() override
        {
            ++logouts;
            return FakeLoginSession::Logout();
        }
        std::vector<std::u16string> logins;
        int logouts = 0;
    } session;
    RefCountedPtr<UserAction> login = Make(u"UserLoginActionClickAction");
    RefCountedPtr<UserAction> logout = Make(u"UserLogoutActionClickAction");
    // Runs before a session is set, and must neither fail nor show up in the list compared at the
    // end.
    Run(*login); // the editor has no session: nothing
    host.loginSession = &session;
    // Starts logged out, so that the first logout has nothing to end and must not reach the
    // session.
    session.loggedIn = false;
    Run(*logout);
    EXPECT_EQ(session.logouts, 0);
    // Without OpenDialog the action sends its stored name and password. With it set, the same
    // action sends a null user and leaves the rest to the dialog.
    Run(*login);
    SetText(login.Get(), u"OpenDialog", u"True");
    Run(*login);
    Run(*logout);
    // The entries are in running order, and the single logout is the one made after the logins.
    EXPECT_EQ(session.logins, (std::vector<std::u16string>{u"(UserName)/(Kennwort)", u"<dialog>"}));
    EXPECT_EQ(session.logouts, 1);
}

TEST_F(RuntimeActionTest, LoginPasswordIsAPlainSecretTextWithItsDefault)
{
    RefCountedPtr<UserAction> login = Make(u"UserLoginActionClickAction");
    ValuePropertyDescriptor* password = login->GetPropertyDescriptor(u"Password")->AsValuePD();
    ValuePropertyDescriptor* userName = login->GetPropertyDescriptor(u"UserName")->AsValuePD();
    // The secret mark is kept apart from the data type: the password has the same type name as a
    // plain text, so code that goes by the type name treats it like one, and just the mark sets it
    // apart from the user name.
    EXPECT_TRUE(password->IsSecret());
    EXPECT_FALSE(userName->IsSecret());
    EXPECT_EQ(std::u16string_view(password->GetDataTypeName()), std::u16string_view(StringPDTraits::GetDataTypeName()));
    // A file that leaves the attribute out reads the default.
    RefCountedPtr<Object> read = ReadObjectDocument(
        "<?xml version=\"1.0\" encoding=\"utf-8\"?>\r\n<UserLoginActionClickAction UserName=\"Op\"/>\r\n");
    StringBuffer text;
    // The descriptor was taken from login but reads another object: descriptors describe the type,
    // and the object is passed in with each call.
    password->GetValueText(read.Get(), text);
    EXPECT_EQ(text, u"(Kennwort)");
    PropertyNotificationLog log(login.Get());
    // This is the value the property already has, and setting an equal value raises no
    // notification.
    SetText(login.Get(), u"UserName", u"(UserName)");
    EXPECT_TRUE(log.Take().empty());
}

namespace {

// Builds a float variable in group 1. The group number and the name make up the key seen in the
// writes, as in 01.Speed; the group name is not part of it.
RefCountedPtr<FloatVariable> FloatVar(const char16_t* name, const char16_t* value)
{
    auto variable = MakeRefCounted<FloatVariable>();
    variable->SetGroupNumber(1);
    variable->SetGroupName(StringBuffer(u"Engine"));
    variable->SetName(StringBuffer(name));
    variable->SetValueFromText(value);
    return variable;
}

} // namespace

TEST_F(RuntimeActionTest, VariableActionsWriteThroughTheVariableManager)
{
    auto speed = FloatVar(u"Speed", u"50");
    auto flag = MakeRefCounted<BoolVariable>();
    flag->SetGroupNumber(2);
    flag->SetName(StringBuffer(u"Flag"));
    auto note = MakeRefCounted<StringVariable>();
    note->SetGroupNumber(3);
    note->SetName(StringBuffer(u"Note"));
    // The fake manager records writes to the variables it was given, and the values stay in the
    // variables, so a later case sees what an earlier one wrote.
    variables.Add(speed.Get());
    variables.Add(flag.Get());
    variables.Add(note.Get());

    auto slider = MakeRefCounted<Slider>();
    auto textBox = MakeRefCounted<TextBox>();
    auto checkBox = MakeRefCounted<CheckBox>();
    auto sliderAction = MakeRefCounted<SetVariableValueSliderAction>();
    auto textAction = MakeRefCounted<SetVariableValueTextEditAction>();
    auto clickAction = MakeRefCounted<SetVariableValueClickAction>();
    auto checkAction = MakeRefCounted<SetVariableValueCheckBoxAction>();
    // The slider, text box and check box actions take their input from the control that owns them.
    // The button action has no input to read and runs here without an owner.
    sliderAction->SetOwner(slider.Get());
    textAction->SetOwner(textBox.Get());
    checkAction->SetOwner(checkBox.Get());

    struct Case {
        const char* label;
        // Runs right before its action. It is a function and not a set of values because the cases
        // change the same few controls and variables.
        std::function<void()> arrange;
        UserAction* action;
        std::u16string written;
        std::u16string message;
    };
    // The cases build on one another and cannot be reordered freely. The Bool case sends the 20
    // that the first case left in the slider, the 50 unit text goes to the variable chosen for the
    // 49 unit text, and the increment starts from the 20 written at first: 20 + 5 = 25. A refused
    // write is listed too, because the manager records the attempt before the action turns the
    // failure into its message.
    const Case cases[] = {
        {"slider value to a float",
         [&] {
             sliderAction->SetVariable(speed.Get());
             slider->SetValue(20);
         },
         sliderAction.Get(), u"01.Speed=20", u""},
        {"slider value to a bool is refused", [&] { sliderAction->SetVariable(flag.Get()); }, sliderAction.Get(),
         u"02.Flag=20", u"Could not write (20) to Bool variable."},
        {"49 units of text",
         [&] {
             textAction->SetVariable(note.Get());
             textBox->SetText(StringBuffer(std::u16string(49, u'x').c_str()));
         },
         textAction.Get(), u"03.Note=" + std::u16string(49, u'x'), u""},
        {"50 units of text", [&] { textBox->SetText(StringBuffer(std::u16string(50, u'x').c_str())); },
         textAction.Get(), u"03.Note=" + std::u16string(50, u'x'),
         u"Could not write to (03.Note) variable. The value length exceeded !"},
        {"button: increment by value",
         [&] {
             clickAction->SetVariable(speed.Get());
             SetText(clickAction->GetVariableSetter(), u"SetValueType", u"Increment by value");
             SetText(clickAction->GetVariableSetter(), u"Value", u"5");
         },
         clickAction.Get(), u"01.Speed=25", u""},
        {"checked box with only an unchecked setter",
         [&] {
             checkAction->SetVariable(flag.Get());
             // With the checked setter gone, the remaining one is used although the box is
             // checked, so the toggle turns the flag from true to false.
             checkAction->SetCheckedVariableSetter(nullptr);
             SetText(checkAction->GetUnCheckedVariableSetter(), u"SetValueType", u"Toggle");
             checkBox->SetChecked(true);
         },
         checkAction.Get(), u"02.Flag=False", u""}, // a new Bool variable holds true
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.label);
        // Emptied per case, so that comparing the whole list proves a single write.
        variables.writes.clear();
        c.arrange();
        EXPECT_EQ(RunForMessage(*c.action), c.message);
        EXPECT_EQ(variables.writes, (std::vector<std::u16string>{c.written}));
    }
    // The owners are local controls, so the actions let go of them before this function ends.
    for (UserAction* action : {static_cast<UserAction*>(sliderAction.Get()), static_cast<UserAction*>(textAction.Get()),
                               static_cast<UserAction*>(checkAction.Get())})
        action->SetOwner(nullptr);
}

TEST_F(RuntimeActionTest, AVariableOfAnotherTypeBringsANewSetter)
{
    auto action = MakeRefCounted<SetVariableValueClickAction>();
    EXPECT_EQ(DisplayName(*action), u"No Target Variable");
    // The variable is a temporary that gives up its reference at the end of this statement, so the
    // action has to hold one itself; the names compared below are read from it later.
    action->SetVariable(FloatVar(u"Speed", u"1").Get());
    SetText(action->GetVariableSetter(), u"SetValueType", u"Increment by value");
    SetText(action->GetVariableSetter(), u"Value", u"3");
    IVariableSetter* first = action->GetVariableSetter();
    action->SetVariable(FloatVar(u"Level", u"1").Get());
    // Level is a float like Speed, so the setter object stays the same and a pointer held by a
    // caller remains good.
    EXPECT_EQ(action->GetVariableSetter(), first);
    EXPECT_EQ(DisplayName(*action), u"Set Variable: Level to value");
    auto flag = MakeRefCounted<BoolVariable>();
    // A Bool variable cannot be served by a float setter. The new one starts from its defaults, a
    // plain set to false, and takes nothing over from the increment by 3.
    action->SetVariable(flag.Get());
    auto* boolSetter = dynamic_cast<BoolVariableSetter*>(action->GetVariableSetter());
    ASSERT_NE(boolSetter, nullptr);
    EXPECT_EQ(boolSetter->GetSetValueType(), SetVariableValue);
    EXPECT_FALSE(boolSetter->GetValue());

    auto checkAction = MakeRefCounted<SetVariableValueCheckBoxAction>();
    checkAction->SetVariable(flag.Get());
    IVariableSetter* checked = checkAction->GetCheckedVariableSetter();
    // The check box action differs from the button action here: a second variable of the same Bool
    // type still brings a new checked setter, so a pointer to the old one must not be used
    // afterwards.
    checkAction->SetVariable(MakeRefCounted<BoolVariable>().Get());
    EXPECT_NE(checkAction->GetCheckedVariableSetter(), checked);

    auto textAction = MakeRefCounted<SetVariableValueTextEditAction>();
    auto pump = FloatVar(u"Pump", u"0");
    textAction->SetVariable(pump.Get());
    // The name ends in a space, which is part of the text to match.
    EXPECT_EQ(DisplayName(*textAction), u"Set Variable Value: Pump ");
}

TEST_F(RuntimeActionTest, ClonesOwnCopiesOfSettersAndRetainValuesAndAttachBesideTheirOriginals)
{
    auto action = MakeRefCounted<SetVariableValueClickAction>();
    action->SetVariable(FloatVar(u"Speed", u"1").Get());
    SetText(action->GetVariableSetter(), u"Value", u"8");
    // Clone hands over a reference with its result, so the pointer adopts it.
    const RefCountedPtr<UserAction> clone(action->Clone(), adoptRef);
    auto* copy = static_cast<SetVariableValueClickAction*>(clone.Get());
    // A clone starts without an owner and has to be given one before it can read a control.
    EXPECT_EQ(copy->GetOwner(), nullptr);
    // The two share the variable itself, but each has its own setter; otherwise an edit of the
    // copied action would change the original.
    EXPECT_EQ(copy->GetVariable(), action->GetVariable());
    ASSERT_NE(copy->GetVariableSetter(), nullptr);
    EXPECT_NE(copy->GetVariableSetter(), action->GetVariableSetter());
    EXPECT_EQ(static_cast<FloatVariableSetter*>(copy->GetVariableSetter())->GetValue(), 8.0f);
    SetText(copy->GetVariableSetter(), u"Value", u"9");
    EXPECT_EQ(static_cast<FloatVariableSetter*>(action->GetVariableSetter())->GetValue(), 8.0f);
    // Done before attaching, so what gets attached and detached below is the setter that replaced
    // the cloned one.
    copy->SetVariable(MakeRefCounted<BoolVariable>().Get()); // replaces the clone's own setter
    // Original and clone are attached to the same project at the same time, and the one attached
    // last is detached first. Shared parts would be attached twice here.
    action->AttachDataProvider(&project);
    copy->AttachDataProvider(&project);
    copy->DetachDataProvider(&project);
    action->DetachDataProvider(&project);

    // The same rule for retain values: the clone has an object of its own, with the key copied
    // along.
    auto retainAction = MakeRefCounted<SetRetainValueClickAction>();
    const RefCountedPtr<UserAction> retainClone(retainAction->Clone(), adoptRef);
    auto* retainCopy = static_cast<SetRetainValueClickAction*>(retainClone.Get());
    ASSERT_NE(retainCopy->GetRetainValue(), nullptr);
    EXPECT_NE(retainCopy->GetRetainValue(), retainAction->GetRetainValue());
    EXPECT_EQ(retainCopy->GetRetainValue()->GetKey(), u"VAR");
    retainAction->AttachDataProvider(&project);
    retainCopy->AttachDataProvider(&project);
    retainCopy->DetachDataProvider(&project);
    retainAction->DetachDataProvider(&project);
}

TEST_F(RuntimeActionTest, RetainActionsWriteTheServicesValueOfTheirKey)
{
    auto first = MakeRefCounted<SetRetainValueClickAction>();
    // A new action starts with the Float kind and the key VAR, and the checks below depend on
    // both.
    auto* value = static_cast<FloatRetainValue*>(first->GetRetainValue());
    ASSERT_NE(value, nullptr);
    EXPECT_EQ(value->GetKey(), u"VAR");
    value->SetValue(5);
    Run(*first);
    // A second action with the same key has no link to the first except through the service. The
    // entry holds 5 from the first run, and the increment by 5 brings it to 10.
    auto second = MakeRefCounted<SetRetainValueClickAction>();
    auto* step = static_cast<FloatRetainValue*>(second->GetRetainValue());
    step->SetValue(5);
    step->SetSetValueType(SetVariableIncrementByValue);
    Run(*second);
    // Entries are found by key and kind together, so the lookup has to name the kind that was
    // written.
    auto entry = [&](const char16_t* key, RetainValueType type) {
        return retain.FindRetainValue(StringBuffer(key), type);
    };
    EXPECT_EQ(static_cast<FloatRetainValue*>(entry(u"VAR", FloatRetainValueType))->GetValue(), 10.0f);
    EXPECT_EQ(DisplayName(*first), u"Set Retain: VAR to value (obsolete)");

    auto check = MakeRefCounted<SetRetainValueCheckBoxAction>();
    // Changing the kind replaces both retain values of the check box action, and the new checked
    // value starts as false, not as the true one might expect from its role.
    check->SetRetainValueType(BoolRetainValueType);
    ASSERT_NE(dynamic_cast<BoolRetainValue*>(check->GetCheckedRetainValue()), nullptr);
    EXPECT_FALSE(static_cast<BoolRetainValue*>(check->GetCheckedRetainValue())->GetValue());
    // The key is held by the action and handed on to its values; the unchecked one is looked at to
    // show that it follows as well.
    check->SetRetainKey(StringBuffer(u"Door"));
    EXPECT_EQ(check->GetUnCheckedRetainValue()->GetKey(), u"Door");
    EXPECT_EQ(DisplayName(*check), u"Set Retain: Door (obsolete)");
}

TEST_F(RuntimeActionTest, SliderAndTextRetainActionsStoreWhatTheEntryTakes)
{
    struct Case {
        const char* label;
        bool slider;
        RetainValueType type;
        float sliderValue;
        const char16_t* text;
        std::u16string stored;
    };
    // A slider counts as true for a Bool when its value is above 0, so 0.5 gives True and -3 gives
    // False. 1234567 has seven digits, one more than the usual six of a float printed with default
    // settings, and must come back whole. The text 12,5 is refused because of its comma, which
    // leaves the entry at 0.
    const Case cases[] = {
        {"bool from 0.5", true, BoolRetainValueType, 0.5f, nullptr, u"True"},
        {"bool from 0", true, BoolRetainValueType, 0.0f, nullptr, u"False"},
        {"bool from -3", true, BoolRetainValueType, -3.0f, nullptr, u"False"},
        {"string from 20", true, StringRetainValueType, 20.0f, nullptr, u"20"},
        {"float keeps every digit", true, FloatRetainValueType, 1234567.0f, nullptr, u"1234567"},
        {"float text 12.5", false, FloatRetainValueType, 0, u"12.5", u"12.5"},
        {"float text 12,5 changes nothing", false, FloatRetainValueType, 0, u"12,5", u"0"},
        {"bool text in any case", false, BoolRetainValueType, 0, u"tRUE", u"True"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.label);
        // Each case writes under the key VAR, so a service of its own keeps the entry of the case
        // before out of the result.
        LocalRetainServices service;
        host.localRetainService = &service;
        auto slider = MakeRefCounted<Slider>();
        auto textBox = MakeRefCounted<TextBox>();
        RefCountedPtr<SetRetainValueUserAction> action;
        if (c.slider) {
            action = MakeRefCounted<SetRetainValueSDA>();
            action->SetOwner(slider.Get());
            // The limits are widened before the value is set, so that 1234567 and -3 both lie
            // within the slider's range.
            SetText(slider.Get(), u"MaxValue", u"10000000");
            SetText(slider.Get(), u"MinValue", u"-100");
            slider->SetValue(c.sliderValue);
        } else {
            action = MakeRefCounted<SetRetainValueTextEditAction>();
            action->SetOwner(textBox.Get());
            textBox->SetText(StringBuffer(c.text));
        }
        action->SetRetainValueType(c.type);
        Run(*action);
        RetainValue* stored = service.FindRetainValue(StringBuffer(u"VAR"), c.type);
        // Holds for the refused text too: the entry is created even though the text could not be
        // stored in it.
        ASSERT_NE(stored, nullptr);
        StringBuffer text;
        stored->GetPropertyDescriptor(u"Value")->AsValuePD()->GetValueText(stored, text);
        EXPECT_EQ(std::u16string(text.View()), c.stored);
        action->SetOwner(nullptr);
        // The service of this case ends with the loop body, so the host is pointed back to the
        // fixture's before that.
        host.localRetainService = &retain;
    }
}

TEST_F(RuntimeActionTest, ShellCommandStartsTheProgramWithWindowsArgumentsAndExpandedVariables)
{
    // The folder and its files are deleted when this object goes out of scope, and it serves as
    // the place of the program as well as its working directory.
    QTemporaryDir folder;
    ASSERT_TRUE(folder.isValid());
    const QString program = folder.filePath("record-argv.sh");
    {
        QFile script(program);
        ASSERT_TRUE(script.open(QIODevice::WriteOnly));
        // Writes one argument a line, then renames, so the test never reads half a file.
        script.write("#!/bin/sh\nfor a in \"$@\"; do printf '%s\\n' \"$a\"; done > \"$PWD/argv.tmp\"\n"
                     "mv \"$PWD/argv.tmp\" \"$PWD/argv.txt\"\n");
        // Closed before it is run, so that the whole script has left Qt's write buffer.
        script.close();
        // The file has to be executable by its owner, because it is started directly and not
        // through a shell.
        script.setPermissions(QFile::ReadOwner | QFile::WriteOwner | QFile::ExeOwner);
    }
    setenv("KOVA_SHELL_TEST_WORD", "expanded", 1);
    // The working directory is given as a variable further down. The script writes to its current
    // directory, so the output turns up in the folder only if that variable was expanded.
    setenv("KOVA_SHELL_TEST_DIR", folder.path().toUtf8().constData(), 1);
    auto action = MakeRefCounted<ExecuteShellCommandUserAction>();
    action->SetFile(StringBuffer::FromUtf8(folder.path().toStdString() + "/record-argv.sh"));
    action->SetParameters(
        StringBuffer(u"plain \"two words\" a\\\\\\\"b c:\\path\\ %KOVA_SHELL_TEST_WORD% %UNKNOWN_KOVA%"));
    action->SetWorkingDir(StringBuffer(u"%KOVA_SHELL_TEST_DIR%"));
    Run(*action);
    const QString out = folder.filePath("argv.txt");
    // The program runs on its own after Run returns, so the test looks for its output up to 500
    // times with 10 ms between, about five seconds. The rename in the script makes the file appear
    // complete.
    for (int i = 0; i < 500 && !QFile::exists(out); ++i)
        QThread::msleep(10);
    QFile file(out);
    ASSERT_TRUE(file.open(QIODevice::ReadOnly));
    EXPECT_EQ(file.readAll().toStdString(), "plain\ntwo words\na\\\"b\nc:\\path\\\nexpanded\n%UNKNOWN_KOVA%\n");
    // The environment belongs to the whole process, so the names are removed for the tests that
    // follow.
    unsetenv("KOVA_SHELL_TEST_WORD");
    unsetenv("KOVA_SHELL_TEST_DIR");
}

TEST_F(RuntimeActionTest, ShellCommandWithoutAFileDoesNothingAndAFailedStartSaysWhy)
{
    auto action = MakeRefCounted<ExecuteShellCommandUserAction>();
    // An action without a file is simply not set up yet, so running it is no error and gives no
    // message.
    EXPECT_EQ(RunForMessage(*action), u"");
    action->SetFile(StringBuffer(u"/nonexistent-kova/prog"));
    const std::u16string message = RunForMessage(*action);
    // Compares the beginning alone, as the reason in the brackets comes from the system and may
    // differ between machines. rfind with position 0 can match at the start and nowhere else.
    EXPECT_EQ(message.rfind(u"Could not start \"/nonexistent-kova/prog\" (", 0), 0u)
        << StringBuffer(message.c_str()).ToUtf8();
}

// The help texts say what the fields do here: no Windows program, folder or shortcut in an example.
TEST_F(RuntimeActionTest, ShellCommandHelpTextsSayWhatTheFieldsDoHere)
{
    const auto action = MakeRefCounted<ExecuteShellCommandUserAction>();
    const struct {
        const char16_t* property;
        const char* start;
    } cases[] = {
        {u"File", "The file to be executed. This can be a program (a bare name is looked up on the search path) or a "
                  "document, which opens in the desktop's application for it."},
        {u"Parameters", "The parameters to be passed to an executable specified by File."},
        {u"WorkingDir", "The working directory for an executable specified by File."},
    };
    for (const auto& c : cases) {
        const PropertyDescriptor* descriptor = action->GetPropertyDescriptor(c.property);
        ASSERT_NE(descriptor, nullptr);
        const std::string help = StringBuffer(descriptor->GetHelpText()).ToUtf8();
        // Names the text in the failure output, since one loop checks three of them.
        SCOPED_TRACE(help);
        // Tests for a beginning, so more sentences may follow in the help text, as long as none of
        // the words below occurs in it.
        EXPECT_EQ(help.rfind(c.start, 0), 0u);
        for (const char* absent : {".exe", "%windir%", "shortcut", "\\"})
            EXPECT_EQ(help.find(absent), std::string::npos) << absent;
    }
}

TEST_F(RuntimeActionTest, RuntimeActionsRegisterInCatalogueOrderWithTheirMarkers)
{
    std::vector<const Type*> creatable;
    UserAction::StaticType.GetCreatableTypes(creatable);
    std::vector<std::u16string> names;
    for (const Type* type : creatable)
        names.emplace_back(type->GetTypeName());
    // The order is the one in which the types registered, and it decides the order in which they
    // are offered. Names in files can differ from the class names, as with AlarmHistoryUserAction,
    // and those in files are the ones to list.
    const std::vector<std::u16string> runtime = {u"AckContextMenuAlarmClickAction",
                                                 u"AcknowledgeAlarmListAlarmsClickAction",
                                                 u"AcknowledgeChannelAlarmClickAction",
                                                 u"EASCallCabinPanelCA",
                                                 u"EASCommandClickAction",
                                                 u"EASSelectCabinPanelCA",
                                                 u"GeneralKEPClientCommandsClickAction",
                                                 u"HandleTOPButtonPressedCA",
                                                 u"PrintKEPClientPagesClickAction",
                                                 u"RequestStopHornClickAction",
                                                 u"ResetGEADeadManClickAction",
                                                 u"SetDimmingThemeClickAction",
                                                 u"ExecuteShellCommandUserAction",
                                                 u"OpenMimicByNumberClickAction",
                                                 u"ShowAlarmPageClickAction",
                                                 u"TakeSnapshotClickAction",
                                                 u"UserLoginActionClickAction",
                                                 u"UserLogoutActionClickAction",
                                                 u"SetVariableValueCheckBoxAction",
                                                 u"SetVariableValueClickAction",
                                                 u"SetVariableValueSliderAction",
                                                 u"SetVariableValueTextEditAction",
                                                 u"SetChannelValueCheckBoxAction",
                                                 u"SetChannelValueClickAction",
                                                 u"SetChannelValueSDA",
                                                 u"SetChannelValueTEA",
                                                 u"SetChannelValueFromGeoTEA",
                                                 u"SetDateTimeToChannelValueTEA",
                                                 u"SetDateTimeToRetainValueTEA",
                                                 u"SetDateTimeToVariableTEA",
                                                 u"LockChannelClickAction",
                                                 u"PulseAnalogChannelClickAction",
                                                 u"PulseChannelClickAction",
                                                 u"SkipChannelClickAction",
                                                 u"AddChannelToChannelList",
                                                 u"AddChannelToTrendinClickAction",
                                                 u"AddChannelToTrending",
                                                 u"RemoveChannelFromTrendingClickAction",
                                                 u"ResetChannelList",
                                                 u"ZoomTrendingClickAction",
                                                 u"ExportTrendingClickAction",
                                                 u"AlarmHistoryUserAction",
                                                 u"SelectPageClickAction",
                                                 u"ShowOperatorLogClickAction",
                                                 u"SetChatMessageStatus",
                                                 u"CamContPTZClickAction",
                                                 u"CamPTZPreset",
                                                 u"SetCameraRelayCA",
                                                 u"StopPTZClickAction"};
    // Keeps the creatable names that are in the list, in the order found. Types registered by
    // others do not disturb the comparison, while a missing, doubled or moved entry does. An
    // action absent from the list is filtered out, so a new one is checked only after it is added
    // above.
    std::vector<std::u16string> offered;
    for (const std::u16string& name : names)
        if (std::find(runtime.begin(), runtime.end(), name) != runtime.end())
            offered.push_back(name);
    EXPECT_EQ(offered, runtime);
    // The set-retain-value actions have no base record: files name them, the lists never offer them.
    for (const char16_t* name : {u"SetRetainValueCheckBoxAction", u"SetRetainValueClickAction", u"SetRetainValueSDA",
                                 u"SetRetainValueTextEditAction"}) {
        ASSERT_NE(Type::FindByName(name), nullptr);
        EXPECT_EQ(Type::FindByName(name)->base, nullptr);
        EXPECT_EQ(std::find(names.begin(), names.end(), name), names.end());
    }
    // The marker interfaces tell which kind of control an action can be attached to, or that
    // running it unloads the project. A dynamic_cast finds them on the finished object, so a class
    // that drops one from its bases fails here.
    EXPECT_NE(dynamic_cast<IActionUnloadsProject*>(Make(u"OpenMimicByNumberClickAction").Get()), nullptr);
    EXPECT_NE(dynamic_cast<ICheckBoxUserAction*>(Make(u"RequestStopHornClickAction").Get()), nullptr);
    EXPECT_NE(dynamic_cast<ISliderUserAction*>(Make(u"SetRetainValueSDA").Get()), nullptr);
    // The date and time actions share a record with a type name and no factory, which files never name.
    const Type* dateTimeBase = Type::FindByName(u"SetDateTimeTEABase");
    ASSERT_NE(dateTimeBase, nullptr);
    EXPECT_EQ(dateTimeBase->factory, nullptr);
    EXPECT_EQ(Type::FindByName(u"SetDateTimeToVariableTEA")->base, dateTimeBase);
    // Locking a channel takes no value from a control, and the action carries the markers for a
    // button, a check box and a text box together.
    const RefCountedPtr<UserAction> lock = Make(u"LockChannelClickAction");
    EXPECT_NE(dynamic_cast<IButtonUserAction*>(lock.Get()), nullptr);
    EXPECT_NE(dynamic_cast<ICheckBoxUserAction*>(lock.Get()), nullptr);
    EXPECT_NE(dynamic_cast<ITextBoxUserAction*>(lock.Get()), nullptr);
    EXPECT_NE(dynamic_cast<ISliderUserAction*>(Make(u"SetChannelValueSDA").Get()), nullptr);
    EXPECT_NE(dynamic_cast<ICheckBoxUserAction*>(Make(u"SetChannelValueCheckBoxAction").Get()), nullptr);
}

// The set-retain-value actions have no base record, so no list offers them; a drawing that holds them keeps
// them all where they are, through a read and a write.
TEST_F(RuntimeActionTest, DrawingsKeepTheirSetRetainValueActions)
{
    // Builds five button actions with the keys K0 to K4, covering the three kinds and, for Float
    // and String, a second operation. Within this test the name hides the fixture's retain
    // service.
    const std::string retain = [] {
        std::string actions;
        const char* values[] = {
            R"(<BoolRetainValue Value="True"/>)",
            R"(<FloatRetainValue Value="2.5"/>)",
            R"(<FloatRetainValue Value="10" SetValueType="Increment by %"/>)",
            R"(<StringRetainValue Value="open"/>)",
            R"(<StringRetainValue Value="!" SetValueType="Append"/>)",
        };
        // Goes with values by position: the kind named on the action has to fit the retain value
        // nested in it.
        const char* types[] = {"Bool", "Float", "Float", "String", "String"};
        for (int i = 0; i < 5; ++i)
            actions += std::string("<SetRetainValueClickAction RetainValueType=\"") + types[i] + "\" RetainKey=\"K" +
                       std::to_string(i) + "\"><RetainValue>" + values[i] + "</RetainValue></SetRetainValueClickAction>";
        return actions;
    }();
    // Puts one owner of each sort into a drawing, because the four controls keep their actions in
    // differently named lists.
    const std::string drawing = Document(
        "<RootElement Width=\"400\" Height=\"300\"><Children>"
        "<Button X=\"10\" Y=\"10\" Width=\"80\" Height=\"30\"><ClickActions>" + retain + "</ClickActions></Button>"
        "<CheckBox X=\"10\" Y=\"50\" Width=\"80\" Height=\"20\"><ClickActions><SetRetainValueCheckBoxAction "
        "RetainKey=\"Box\"/></ClickActions></CheckBox>"
        "<Slider X=\"10\" Y=\"80\" Width=\"120\" Height=\"20\"><ReleaseActions><SetRetainValueSDA RetainKey=\"Slid\"/>"
        "</ReleaseActions></Slider>"
        "<TextBox X=\"10\" Y=\"110\" Width=\"80\" Height=\"20\"><TextEnteredActions><SetRetainValueTextEditAction "
        "RetainKey=\"Typed\"/></TextEnteredActions></TextBox>"
        "</Children></RootElement>");
    const Drawing::StringBuffer path(u"/tmp/retain.dorv");
    const auto root = TestSupport::ReadProjectDocument(drawing, path);
    ASSERT_NE(root, nullptr);
    Drawing::IContainer* children = root->AsContainer();
    // Checked before the children are fetched by index; the same goes for the five click actions
    // below.
    ASSERT_EQ(children->GetChildCount(), 4u);
    const auto* button = dynamic_cast<Drawing::Button*>(children->GetChild(0));
    ASSERT_NE(button, nullptr);
    ASSERT_EQ(button->GetClickActions().GetCount(), 5u);
    const char16_t* valueTypes[] = {u"BoolRetainValue", u"FloatRetainValue", u"FloatRetainValue",
                                    u"StringRetainValue", u"StringRetainValue"};
    for (uint32_t i = 0; i < 5; ++i) {
        SCOPED_TRACE(i);
        const auto* action = dynamic_cast<SetRetainValueClickAction*>(button->GetClickActions().GetAt(i));
        ASSERT_NE(action, nullptr);
        ASSERT_NE(action->GetRetainValue(), nullptr);
        // The nested value must be of the kind its action names, in the order of the file.
        EXPECT_EQ(action->GetRetainValue()->GetType().GetTypeName(), std::u16string_view(valueTypes[i]));
    }
    EXPECT_EQ(dynamic_cast<Drawing::CheckBox*>(children->GetChild(1))->GetClickActions().GetCount(), 1u);
    EXPECT_EQ(dynamic_cast<Drawing::Slider*>(children->GetChild(2))->GetReleaseActions().GetCount(), 1u);
    EXPECT_EQ(dynamic_cast<Drawing::TextBox*>(children->GetChild(3))->GetTextEnteredActions().GetCount(), 1u);

    // Written, every action is there with its values, and reads back to the same bytes.
    const std::string written = TestSupport::WriteProjectDocument(root.Get(), path);
    // Samples the first and last key, a value, an operation and the three other action types, so a
    // writer that drops part of a list is noticed.
    for (const char* expected : {"RetainKey=\"K0\"", "RetainKey=\"K4\"", "Value=\"2.5\"", "SetValueType=\"Append\"",
                                 "<SetRetainValueCheckBoxAction", "<SetRetainValueSDA", "<SetRetainValueTextEditAction"})
        EXPECT_NE(written.find(expected), std::string::npos) << expected;
    // Compared with the first written text and not with the drawing typed above, whose layout and
    // attributes need not be the writer's. What counts is that a second save changes nothing.
    EXPECT_EQ(TestSupport::WriteProjectDocument(TestSupport::ReadProjectDocument(written, path).Get(), path), written);
}

TEST_F(RuntimeActionTest, EveryRuntimeActionRoundTripsAndNamesAreReadInAnyCase)
{
    const std::string head = "<?xml version=\"1.0\" encoding=\"utf-8\"?>\r\n";
    struct Case {
        std::string read;
        std::string written;
    };
    // In the written text the names have their catalogue spelling, so HH:MM:SS turns into
    // hh:mm:ss. Attributes are written in the order of the type's properties and not of the file,
    // which is why RetainKey moves behind DateTimeFormat.
    const Case cases[] = {
        {"<AcknowledgeAlarmListAlarmsClickAction AcknowledgeTarget=\"closest grouplist\"/>\r\n",
         "<AcknowledgeAlarmListAlarmsClickAction AcknowledgeTarget=\"Closest GroupList\"/>\r\n"},
        {"<AcknowledgeChannelAlarmClickAction ChannelNumber=\"1203\"/>\r\n",
         "<AcknowledgeChannelAlarmClickAction ChannelNumber=\"1203\"/>\r\n"},
        {"<EASSelectCabinPanelCA CabinPanelNumber=\"5\" SelectCabinType=\"CABIN STDBY\"/>\r\n",
         "<EASSelectCabinPanelCA CabinPanelNumber=\"5\" SelectCabinType=\"Cabin StdBy\"/>\r\n"},
        {"<SetRetainValueClickAction RetainValueType=\"bool\" RetainKey=\"Door\">\r\n\t<RetainValue>\r\n"
         "\t\t<BoolRetainValue Value=\"True\"/>\r\n\t</RetainValue>\r\n</SetRetainValueClickAction>\r\n",
         "<SetRetainValueClickAction RetainValueType=\"Bool\" RetainKey=\"Door\">\r\n\t<RetainValue>\r\n"
         "\t\t<BoolRetainValue Value=\"True\"/>\r\n\t</RetainValue>\r\n</SetRetainValueClickAction>\r\n"},
        {"<SetChannelValueClickAction ChannelNumber=\"1001\" Value=\"2.5\" SetValueType=\"toggle digital\"/>\r\n",
         "<SetChannelValueClickAction ChannelNumber=\"1001\" Value=\"2.5\" SetValueType=\"Toggle Digital\"/>\r\n"},
        {"<SetChannelValueFromGeoTEA ChannelNumber=\"4\" InputType=\"longitude (dms)\" DecimalPlaces=\"2\"/>\r\n",
         "<SetChannelValueFromGeoTEA ChannelNumber=\"4\" InputType=\"Longitude (DMS)\" DecimalPlaces=\"2\"/>\r\n"},
        {"<SetDateTimeToRetainValueTEA RetainKey=\"Day\" DateTimeFormat=\"HH:MM:SS\"/>\r\n",
         "<SetDateTimeToRetainValueTEA DateTimeFormat=\"hh:mm:ss\" RetainKey=\"Day\"/>\r\n"},
        {"<PulseChannelClickAction ChannelNumber=\"8\" PulseType=\"pulsetypelow\"/>\r\n",
         "<PulseChannelClickAction ChannelNumber=\"8\" PulseType=\"PulseTypeLow\"/>\r\n"},
        {"<SkipChannelClickAction ChannelNumber=\"3\" SkipAction=\"UNSKIP CHANNEL\"/>\r\n",
         "<SkipChannelClickAction ChannelNumber=\"3\" SkipAction=\"Unskip Channel\"/>\r\n"},
        {"<CamContPTZClickAction PTZActions=\"zoom in\" CameraPassword=\"pw\"/>\r\n",
         "<CamContPTZClickAction PTZActions=\"Zoom In\" CameraPassword=\"pw\"/>\r\n"},
        {"<SetCameraRelayCA RelayState=\"inactive\"/>\r\n", "<SetCameraRelayCA RelayState=\"Inactive\"/>\r\n"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.read);
        std::vector<LoadMessage> messages;
        RefCountedPtr<Object> object = ReadObjectDocument(head + c.read, &messages);
        ASSERT_NE(object, nullptr);
        // A reader can accept a document and still report a problem with it, so an empty list
        // shows that the names were understood and not skipped.
        EXPECT_TRUE(messages.empty());
        EXPECT_EQ(WriteObjectDocument(object.Get()), head + c.written);
    }
    // Every action registered here, new, reads back as it was written.
    for (const Type* type : Type::GetRegisteredTypes()) {
        // A type without a factory is abstract and cannot be made, such as the base of the date
        // and time actions.
        if (type->factory == nullptr)
            continue;
        RefCountedPtr<Object> object(type->factory(), adoptRef);
        if (dynamic_cast<UserAction*>(object.Get()) == nullptr)
            continue;
        // Built from pointer and length, because a string view does not promise a terminating
        // zero.
        SCOPED_TRACE(
            StringBuffer(type->GetTypeName().data(), static_cast<uint32_t>(type->GetTypeName().size())).ToUtf8());
        // A new action holds its defaults, so this shows that defaults survive a save and a load.
        // The loop goes through the registry, so an action added later is covered without a change
        // here.
        const std::string written = WriteObjectDocument(object.Get());
        EXPECT_EQ(WriteObjectDocument(ReadObjectDocument(written).Get()), written);
    }
}
