/*
 * Runs user actions and variable setters against a small drawing in memory and checks what they
 * leave behind: the address a NavFrame shows, a Map's camera, floating frames, messages, or writes
 * recorded by the fake application. The fixture puts a NavFrame, a Map and a button side by side
 * under the project's root and attaches the project to a play window. Actions that must search
 * outward from the button go through Own, which sets their owner until TearDown; others run
 * without one. The setter tests bypass actions and call Apply with a variable that serves as the
 * key.
 */
#include <gtest/gtest.h>

#include <cmath>
#include <string>
#include <vector>

#include "DrawingLib/Elements/ElementTestFixture.h"
#include "DrawingLib/Elements/FloatingFrame.h"
#include "DrawingLib/Elements/Map.h"
#include "DrawingLib/Elements/NavFrame.h"
#include "DrawingLib/Exception.h"
#include "DrawingLib/PropertyDescriptors/ValuePropertyDescriptor.h"
#include "DrawingLib/UserActions/ChangeLanguageUserAction.h"
#include "DrawingLib/UserActions/ClearTrailUserAction.h"
#include "DrawingLib/UserActions/CloseFrameUserAction.h"
#include "DrawingLib/UserActions/MapPZRUserAction.h"
#include "DrawingLib/UserActions/NavigateBackwardUserAction.h"
#include "DrawingLib/UserActions/NavigateForwardUserAction.h"
#include "DrawingLib/UserActions/NavigateToAddressUserAction.h"
#include "DrawingLib/UserActions/NavigateToIndexUserAction.h"
#include "DrawingLib/UserActions/NavigateToNextUserAction.h"
#include "DrawingLib/UserActions/NavigateToPreviousUserAction.h"
#include "DrawingLib/UserActions/OpenFrameUserAction.h"
#include "DrawingLib/UserActions/ResetMapCameraRotationUserAction.h"
#include "DrawingLib/UserActions/ResetMapCameraUserAction.h"
#include "DrawingLib/Variables/BoolVariableSetter.h"
#include "DrawingLib/Variables/FloatVariableSetter.h"
#include "DrawingLib/Variables/StringVariableSetter.h"
#include "DrawingLib/Variables/TypedVariable.h"
#include "support/FatalErrors.h"
#include "support/ManualScheduler.h"

using namespace Drawing;
using namespace TestSupport;

namespace {

// SetUp inserts these three in this order, so A is the first address of the list and C the last;
// the wrap-around cases rely on it.
const char16_t* const kA = u"C:\\Mimics\\A.dorv";
const char16_t* const kB = u"C:\\Mimics\\B.dorv";
const char16_t* const kC = u"C:\\Mimics\\C.dorv";
const char16_t* const kPopup = u"C:\\Mimics\\Popup.dorv";

// The smallest content the tests navigate to; all three list addresses share it, so only the path
// tells them apart.
const std::string kSmallDrawing = "<?xml version=\"1.0\" encoding=\"utf-8\"?>\r\n<RootElement Width=\"100\" "
                                  "Height=\"50\">\r\n<Children>\r\n</Children>\r\n</RootElement>\r\n";

// Sets a property by its name and from text. The ASSERT leaves only this helper: a refused text
// marks the test as failed, but the caller runs on.
void SetText(Object* object, const char16_t* property, const char16_t* text)
{
    ASSERT_TRUE(object->GetPropertyDescriptor(property)->AsValuePD()->SetValueFromText(object, text)) << "set";
}

// A drawing with a button (a plain rectangle owning the action) beside a NavFrame and a Map.
class LibraryActionTest : public ElementTest {
protected:
    void SetUp() override
    {
        ElementTest::SetUp();
        // Work the elements schedule waits here until a test fires it, so nothing depends on real
        // time.
        application.scheduler = &scheduler;
        for (const char16_t* path : {kA, kB, kC})
            application.files[path] = kSmallDrawing;
        Place(nav.Get(), {300, 0, 200, 100});
        Place(map.Get(), {0, 200, 200, 200});
        project.root->AppendChild(nav.Get());
        project.root->AppendChild(map.Get());
        project.root->AppendChild(button.Get());
        // Inserting at the current size appends, which keeps the list in the order A, B, C.
        for (const char16_t* path : {kA, kB, kC})
            nav->InsertAddress(static_cast<uint32_t>(nav->GetAddressList().size()), StringBuffer(path));
        // The window knows its project before the project is attached and takes the window in.
        window.project = &project;
        project.Attach();
        project.AddPlayWindow(&window);
    }
    void TearDown() override
    {
        // Owners are cleared while the project is still attached and before the list gives up its
        // references. The calls after it undo the end of SetUp in reverse order.
        for (const RefCountedPtr<UserAction>& action : owned)
            action->SetOwner(nullptr);
        owned.clear();
        project.RemovePlayWindow(&window);
        project.Detach();
        // The scheduler is a member of this fixture, so the application must not keep a pointer to
        // it.
        application.scheduler = nullptr;
    }

    // The action as if in the button's list.
    template <typename A>
    RefCountedPtr<A> Own(RefCountedPtr<A> action)
    {
        action->SetOwner(button.Get());
        // The list takes a reference of its own, because the caller goes on using the one that is
        // returned. The list lets TearDown reach each action without knowing its type.
        owned.emplace_back(action.Get(), addRef);
        return action;
    }

    void Run(UserAction& action) { action.Execute(&application, &window, &project); }

    // Copies the path out of the frame, so the result stays good after the next navigation. It
    // dereferences the current frame, so one must exist.
    std::u16string Shown() const { return std::u16string(nav->GetCurrentFrame()->GetPath().View()); }

    ManualScheduler scheduler;
    RefCountedPtr<NavFrame> nav = MakeRefCounted<NavFrame>();
    RefCountedPtr<Map> map = MakeRefCounted<Map>();
    RefCountedPtr<TestRectangle> button = MakeRectangle("button", {0, 0, 50, 20});
    // Actions whose owner TearDown must clear; only Own adds to it.
    std::vector<RefCountedPtr<UserAction>> owned;
};

} // namespace

TEST_F(LibraryActionTest, NavigateActionsMoveTheNamedNavFrameAndWrapAroundItsList)
{
    struct Case {
        const char* label;
        const char16_t* shown; // before the run; null: nothing shown yet
        RefCountedPtr<UserAction> action;
        const char16_t* expected;
    };
    // The list has three addresses, so index 7 lies well beyond the last valid index, 2.
    auto index7 = MakeRefCounted<NavigateToIndexUserAction>();
    SetText(index7.Get(), u"AddressIndex", u"7");
    auto toB = MakeRefCounted<NavigateToAddressUserAction>();
    SetText(toB.Get(), u"Address", kB);
    // None of these actions sets NavFrameName or has an owner, and they still reach the one
    // NavFrame in the drawing.
    const Case cases[] = {
        {"next from the last wraps to the first", kC, MakeRefCounted<NavigateToNextUserAction>(), kA},
        {"previous from the first wraps to the last", kA, MakeRefCounted<NavigateToPreviousUserAction>(), kC},
        {"next from outside the list takes the first", nullptr, MakeRefCounted<NavigateToNextUserAction>(), kA},
        {"previous from outside the list takes the last", nullptr, MakeRefCounted<NavigateToPreviousUserAction>(), kC},
        {"an index beyond the list takes the last", kA, index7, kC},
        {"an address", kA, toB, kB},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.label);
        // The cases share one frame, so each first puts it at a known address. The empty address
        // stands for a frame that shows nothing from the list.
        nav->NavigateToAddress(StringBuffer(c.shown != nullptr ? c.shown : u""));
        Run(*c.action);
        EXPECT_EQ(Shown(), c.expected);
    }
    // A frame that is not found is reported as a window message, so an empty list shows that each
    // action found its target.
    EXPECT_TRUE(window.messages.empty());
}

TEST_F(LibraryActionTest, NavigateHistoryAddsOneEntryPerAddressAndStopsAtItsEnds)
{
    auto toA = MakeRefCounted<NavigateToAddressUserAction>();
    SetText(toA.Get(), u"Address", kA);
    auto toB = MakeRefCounted<NavigateToAddressUserAction>();
    SetText(toB.Get(), u"Address", kB);
    auto back = MakeRefCounted<NavigateBackwardUserAction>();
    auto forward = MakeRefCounted<NavigateForwardUserAction>();
    nav->NavigateToAddress(StringBuffer()); // what the frame shows first is not in its history
    Run(*toA);
    Run(*toB);
    // The repeated address must not add a second entry; otherwise the single step back below would
    // still show B and not A.
    Run(*toB);
    // A navigate action counts as running while the frame shows its address, so the state moves
    // from one action to the other as the frame does.
    EXPECT_TRUE(toB->IsRunning(&window, &project));
    EXPECT_FALSE(toA->IsRunning(&window, &project));
    Run(*back);
    EXPECT_EQ(Shown(), kA);
    EXPECT_TRUE(toA->IsRunning(&window, &project));
    Run(*forward);
    Run(*forward); // at the last entry: nothing
    EXPECT_EQ(Shown(), kB);
}

TEST_F(LibraryActionTest, NavFrameNameMatchesWithLetterCaseAndAMissOnlySaysSo)
{
    auto next = MakeRefCounted<NavigateToNextUserAction>();
    SetText(next.Get(), u"NavFrameName", u"navframe");
    nav->NavigateToAddress(StringBuffer(kA));
    Run(*next);
    EXPECT_EQ(Shown(), kA);
    // A miss leaves the frame where it was and adds one message with the name as it was typed. It
    // does not throw, unlike the close and map actions further down.
    ASSERT_EQ(window.messages.size(), 1u);
    EXPECT_EQ(window.messages[0], u"Trying to navigate in a panel named \"navframe\", but no such panel was found.");
    // With no matching frame there is nothing to compare, so the action is not running.
    EXPECT_FALSE(next->IsRunning(&window, &project));
}

TEST_F(LibraryActionTest, NavFramesOfShownFloatingFramesAreFoundWhilePlaying)
{
    // The popup brings its own NavFrame under a name the main drawing does not use, so only a
    // search of the floating frames can find it.
    application.files[kPopup] = "<?xml version=\"1.0\" encoding=\"utf-8\"?>\r\n<RootElement Width=\"100\" "
                                "Height=\"50\">\r\n<Children>\r\n<NavFrame NavFrameName=\"Inner\" "
                                "DefaultAddress=\"C:\\Mimics\\A.dorv\"/>\r\n</Children>\r\n</RootElement>\r\n";
    // Owned by the button, while the navigate action below runs without an owner.
    auto open = Own(MakeRefCounted<OpenFrameUserAction>());
    open->SetFileName(StringBuffer(kPopup));
    auto next = MakeRefCounted<NavigateToNextUserAction>();
    SetText(next.Get(), u"NavFrameName", u"Inner");

    Run(*next); // not playing: the floating frames are not searched
    EXPECT_EQ(window.messages.size(), 1u);

    project.playing = true;
    Run(*open);
    // Fatal, since the steps after it make sense only with the popup open.
    ASSERT_EQ(window.floatingFrames.size(), 1u);
    Run(*next);
    // Still the one message from before play, so this run found the inner frame.
    EXPECT_EQ(window.messages.size(), 1u);
    Run(*open); // the second press closes the frame
    EXPECT_TRUE(window.floatingFrames.empty());
    // Put back before TearDown removes the window and detaches the project.
    project.playing = false;
}

TEST_F(LibraryActionTest, CloseFrameOutsideAFloatingFrameSaysSo)
{
    auto close = Own(MakeRefCounted<CloseFrameUserAction>());
    try {
        Run(*close);
        // Without this line a run that returns normally would pass the test unnoticed.
        ADD_FAILURE() << "expected a Drawing::Exception";
    } catch (const Exception& e) {
        // The button sits directly under the project's root, so there is no floating frame around
        // it to close.
        EXPECT_EQ(e.GetMessage(), u"Trying to close a frame, but the button is not placed in one.");
    }
}

TEST_F(LibraryActionTest, ChangeLanguageSendsTheToggleLanguageCommand)
{
    auto change = MakeRefCounted<Windows::ChangeLanguageUserAction>();
    Run(*change);
    // Comparing the whole list also catches a command that is sent twice.
    EXPECT_EQ(application.kepClientCommands, (std::vector<uint32_t>{1}));
}

TEST_F(LibraryActionTest, MapActionsStepTheNearestMapsCameraWithinItsRules)
{
    struct Case {
        const char* label;
        const char16_t* actionType;
        const char16_t* step;
        const char16_t* lock; // a lock property set true, or null
        float x, y, rotation, width;
    };
    // The camera starts at (0, 0), rotation 0, width 1000.
    const Case cases[] = {
        {"zoom in by a hundredth", u"Zoom In", u"1", nullptr, 0, 0, 0, 990},
        {"zoom out by a tenth", u"Zoom Out", u"10", nullptr, 0, 0, 0, 1100},
        {"step 30 pans a third (100 div 30 is 3)", u"Pan Up", u"30", nullptr, 0, 1000.0f / 3, 0, 1000},
        {"pan right turns by 90 degrees", u"Pan Right", u"10", nullptr, 100, 0, 0, 1000},
        {"rotate clockwise by the step in degrees", u"Rotate Clockwise", u"5", nullptr, 0, 0, 5, 1000},
        {"rotate anti-clockwise", u"Rotate Anti-Clockwise", u"5", nullptr, 0, 0, -5, 1000},
        {"a locked rotation keeps", u"Rotate Clockwise", u"5", u"CameraLockRotation", 0, 0, 0, 1000},
        {"a locked width keeps", u"Zoom In", u"1", u"CameraLockViewWidth", 0, 0, 0, 1000},
        {"step 0 leaves the camera", u"Zoom In", u"0", nullptr, 0, 0, 0, 1000},
        {"step 0 pans nothing", u"Pan Up", u"0", nullptr, 0, 0, 0, 1000},
        {"a step above 100 leaves the camera", u"Zoom Out", u"101", nullptr, 0, 0, 0, 1000},
        {"zooming to no width leaves the camera", u"Zoom In", u"100", nullptr, 0, 0, 0, 1000},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.label);
        // Despite its name this is the action, not a second Map; the camera it moves belongs to
        // the fixture's map.
        auto map2 = Own(MakeRefCounted<MapPZRUserAction>());
        SetText(map2.Get(), u"ActionType", c.actionType);
        SetText(map2.Get(), u"Step", c.step);
        // The map is shared by all cases, so a lock set by an earlier one would otherwise still
        // hold in the next.
        for (const char16_t* lock : {u"CameraLockRotation", u"CameraLockViewWidth"})
            SetText(map.Get(), lock, u"False");
        map->SetCameraX(0);
        map->SetCameraY(0);
        map->SetCameraRotation(0);
        map->SetCameraViewWidth(1000);
        // Set only after the camera stands at its start values, so the lock meets the action and
        // not the preparation.
        if (c.lock != nullptr)
            SetText(map.Get(), c.lock, u"True");
        Run(*map2);
        // A fixed tolerance, because a pan turned by 90 degrees can leave a tiny rest on the other
        // axis, and EXPECT_FLOAT_EQ is very strict close to zero.
        EXPECT_NEAR(map->GetCameraX(), c.x, 1e-3);
        EXPECT_NEAR(map->GetCameraY(), c.y, 1e-3);
        EXPECT_FLOAT_EQ(map->GetCameraRotation(), c.rotation);
        EXPECT_FLOAT_EQ(map->GetCameraViewWidth(), c.width);
    }
}

TEST_F(LibraryActionTest, AWheelZoomHoldsZoomPanAndResetButNotRotation)
{
    project.playing = true;
    // Starts a zoom that is still under way when the actions below run; the next line makes sure
    // of that.
    ASSERT_TRUE(map->OnMouseWheel(&window, true, 100, 300, 120));
    ASSERT_TRUE(map->IsZooming());
    // Taken during the zoom. Neither Zoom In nor the reset may move the width away from it.
    const float width = map->GetCameraViewWidth();
    // Only the third type may take effect. No Step is set, so the rotation of 1 checked below
    // comes from the action's default.
    for (const char16_t* type : {u"Zoom In", u"Pan Up", u"Rotate Clockwise"}) {
        auto action = Own(MakeRefCounted<MapPZRUserAction>());
        SetText(action.Get(), u"ActionType", type);
        Run(*action);
    }
    // Held back like the zoom and the pan: the width stays, and so does the rotation made just
    // before.
    auto reset = Own(MakeRefCounted<ResetMapCameraUserAction>());
    Run(*reset);
    EXPECT_EQ(map->GetCameraViewWidth(), width);
    EXPECT_EQ(map->GetCameraY(), 0.0f);
    EXPECT_EQ(map->GetCameraRotation(), 1.0f);
    // Resetting the rotation alone is let through during the zoom, which brings the 1 back to 0.
    auto resetRotation = Own(MakeRefCounted<ResetMapCameraRotationUserAction>());
    Run(*resetRotation);
    EXPECT_EQ(map->GetCameraRotation(), 0.0f);
    // Lets the pending work of the zoom run while the map, the window and play mode are still in
    // place.
    scheduler.FireAll();
    project.playing = false;
}

TEST_F(LibraryActionTest, MapActionsSayWhenTheyFindNoMap)
{
    struct Case {
        const char* label;
        const char16_t* identifier;
        const char16_t* message;
    };
    // Identifier -1 asks for a map near the button, while any other number is looked up in the
    // drawing, and each way of searching has its own message.
    const Case cases[] = {
        {"no map beside the button", u"-1",
         u"Couldn't find a nearby Map element. The button that initiates this action must be placed in the same "
         u"container with a Map (\"container\" = Panel, TabPage etc.)"},
        {"no map of that identifier", u"3", u"Could not find a Map with the corresponding identifier."},
    };
    // Takes the only map out of the drawing; the fixture's own reference keeps the object itself
    // alive.
    project.root->RemoveChildElement(map.Get());
    for (const Case& c : cases) {
        SCOPED_TRACE(c.label);
        // A new action for each case, since the identifier is set on the action.
        auto clear = Own(MakeRefCounted<ClearTrailUserAction>());
        SetText(clear.Get(), u"MapIdentifier", c.identifier);
        try {
            Run(*clear);
            ADD_FAILURE() << "expected a Drawing::Exception";
        } catch (const Exception& e) {
            EXPECT_EQ(e.GetMessage(), c.message);
        }
    }
}

TEST_F(LibraryActionTest, AMapIsFoundByItsIdentifierAnywhereInTheDrawing)
{
    auto panel = MakePanel("panel", {0, 0, 500, 500});
    auto inner = MakeRefCounted<Map>();
    SetText(inner.Get(), u"Identifier", u"3");
    // The map sits one level deeper than the button, so a search among the button's neighbours
    // would not reach it.
    panel->AppendChild(inner.Get());
    project.root->AppendChild(panel.Get());
    auto reset = Own(MakeRefCounted<ResetMapCameraRotationUserAction>());
    SetText(reset.Get(), u"MapIdentifier", u"3");
    // Both cameras start turned, so the 40 left on the fixture's map shows that the identifier won
    // over the map next to the button.
    inner->SetCameraRotation(40);
    map->SetCameraRotation(40);
    Run(*reset);
    EXPECT_EQ(inner->GetCameraRotation(), 0.0f);
    EXPECT_EQ(map->GetCameraRotation(), 40.0f);
    project.root->RemoveChildElement(panel.Get());
}

TEST_F(LibraryActionTest, ClonesHaveNoOwnerAndOwnACopyOfTheirFrame)
{
    auto open = Own(MakeRefCounted<OpenFrameUserAction>());
    open->SetFileName(StringBuffer(kA));
    SetText(open.Get(), u"AutoCloseTimeout", u"9");
    // Clone hands out a reference that is already counted, so adoptRef takes it over without
    // adding one; addRef here would leak the clone.
    const RefCountedPtr<UserAction> clone(open->Clone(), adoptRef);
    auto* copy = static_cast<OpenFrameUserAction*>(clone.Get());
    // The original is owned by the button, so a copied owner would show here.
    EXPECT_EQ(copy->GetOwner(), nullptr);
    EXPECT_EQ(copy->GetAutoCloseTimeout(), 9u);
    ASSERT_NE(copy->GetFrame(), nullptr);
    // Sharing one frame would let a change to the copy reach the original. The file name is equal
    // at first only because the frame's content was copied.
    EXPECT_NE(copy->GetFrame(), open->GetFrame());
    EXPECT_EQ(copy->GetFileName(), u"C:\\Mimics\\A.dorv");
    // Attached beside each other, each frame follows its own action.
    open->AttachDataProvider(&project);
    copy->AttachDataProvider(&project);
    // Changed while both are attached to the same project, where a shared frame or a mixed-up link
    // would pass the new name on to the original.
    copy->SetFileName(StringBuffer(kB));
    EXPECT_EQ(open->GetFileName(), u"C:\\Mimics\\A.dorv");
    // Both are detached before their references go, since TearDown only clears the owner.
    copy->DetachDataProvider(&project);
    open->DetachDataProvider(&project);
}

namespace {

// Makes a variable from its group number, group name and own name. A null value sets none, which
// is enough where the variable serves only to name a key.
template <typename V>
RefCountedPtr<V> Variable(uint32_t group, const char16_t* groupName, const char16_t* name, const char16_t* value)
{
    auto variable = MakeRefCounted<V>();
    variable->SetGroupNumber(group);
    variable->SetGroupName(StringBuffer(groupName));
    variable->SetName(StringBuffer(name));
    if (value != nullptr)
        variable->SetValueFromText(value);
    return variable;
}

} // namespace

TEST_F(LibraryActionTest, SettersWriteTheirResultByTheVariablesKey)
{
    // The same setter type meets several value types and operations, so a case carries its setter,
    // its settings and the variable the host holds.
    struct Case {
        const char* label;
        RefCountedPtr<IVariableSetter> setter;
        const char16_t* setValueType;
        const char16_t* value;
        RefCountedPtr<IVariable> variable;
        std::u16string written; // "<key>=<text>", empty: nothing written
    };
    // The key is the group number in two digits, a dot and the name: group 1 gives 01.Pump, group
    // 12 gives 12.Note. The group name is not part of it.
    auto floatOf = [](const char16_t* value) { return Variable<FloatVariable>(1, u"Engine", u"Pump", value); };
    auto boolOf = [](const char16_t* value) { return Variable<BoolVariable>(2, u"Deck", u"Lamp", value); };
    auto textOf = [](const char16_t* value) { return Variable<StringVariable>(12, u"Bridge", u"Note", value); };
    // Each call makes a new setter and returns it as the interface, so setters of different types
    // fit into one table.
    auto f = [] { return RefCountedPtr<IVariableSetter>(MakeRefCounted<FloatVariableSetter>()); };
    auto b = [] { return RefCountedPtr<IVariableSetter>(MakeRefCounted<BoolVariableSetter>()); };
    auto s = [] { return RefCountedPtr<IVariableSetter>(MakeRefCounted<StringVariableSetter>()); };
    // Percent steps work on the current value: 50 becomes 55 or 45 at 10 %. Toggle Digital turns 0
    // into 1 and a nonzero value such as 7 into 0. The text ---- stands for no value and is
    // written back unchanged. Setting False over False still produces a write. Toggle Digital and
    // Clear take no notice of the Value given.
    const Case cases[] = {
        {"set keeps six digits", f(), u"Set Value", u"1234567", floatOf(u"0"), u"01.Pump=1.23457e+06"},
        {"increment by 10 %", f(), u"Increment by %", u"10", floatOf(u"50"), u"01.Pump=55"},
        {"decrement by 10 %", f(), u"Decrement by %", u"10", floatOf(u"50"), u"01.Pump=45"},
        {"decrement by value below 0", f(), u"Decrement by value", u"70", floatOf(u"50"), u"01.Pump=-20"},
        {"increment keeps no value", f(), u"Increment by value", u"5", floatOf(u"----"), u"01.Pump=----"},
        {"toggle digital of 0", f(), u"Toggle Digital", u"0", floatOf(u"0"), u"01.Pump=1"},
        {"toggle digital of 7", f(), u"Toggle Digital", u"0", floatOf(u"7"), u"01.Pump=0"},
        {"toggle digital keeps no value", f(), u"Toggle Digital", u"0", floatOf(u"----"), u"01.Pump=----"},
        {"bool toggle", b(), u"toggle", u"False", boolOf(u"True"), u"02.Lamp=False"},
        {"bool set", b(), u"Set Value", u"False", boolOf(u"False"), u"02.Lamp=False"},
        {"append", s(), u"Append", u"B", textOf(u"A"), u"12.Note=AB"},
        {"insert at beginning", s(), u"Insert at beginning", u"B", textOf(u"A"), u"12.Note=BA"},
        {"clear", s(), u"Clear", u"B", textOf(u"A"), u"12.Note="},
        {"another value type writes nothing", f(), u"Increment by value", u"1", textOf(u"A"), u""},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.label);
        // The host holds the variable under the key of the variable the setter is given.
        application.variables.clear();
        // The fake application outlives the single case, so earlier writes must go before the list
        // is compared.
        application.variableWrites.clear();
        // Always a FloatVariable, whatever the case's own type: it supplies only the key, and the
        // setter must work on the variable the host holds under it. That is how the last case
        // gives a float setter a string variable.
        auto described = Variable<FloatVariable>(c.variable->GetGroupNumber(), c.variable->GetGroupName().GetText(),
                                                 c.variable->GetName().GetText(), nullptr);
        application.variables[std::u16string(described->GetNameWithGroupNumber().View())] = c.variable;
        SetText(c.setter.Get(), u"SetValueType", c.setValueType);
        SetText(c.setter.Get(), u"Value", c.value);
        c.setter->Apply(RefCountedPtr<IVariable>(described));
        // Comparing the whole list demands exactly one write, or none where the case expects
        // nothing.
        EXPECT_EQ(application.variableWrites,
                  c.written.empty() ? std::vector<std::u16string>{} : std::vector<std::u16string>{c.written});
    }
}

TEST_F(LibraryActionTest, SettersNameAMissingVariableAsTheSystemDoes)
{
    struct Case {
        const char* label;
        RefCountedPtr<IVariableSetter> setter;
        const char16_t* setValueType;
        const char16_t* message;
    };
    // Two forms of the name occur: the float and string setters use the group name when they need
    // the current value, the bool setter uses the key. A plain set needs no current value, so it
    // gets as far as the write and fails there, with the key in its message.
    const Case cases[] = {
        {"float by group name", MakeRefCounted<FloatVariableSetter>(), u"Increment by value",
         u"(Engine.Pump) variable is not existed."},
        {"bool by key", MakeRefCounted<BoolVariableSetter>(), u"Toggle", u"(01.Pump) variable is not existed."},
        {"string by group name", MakeRefCounted<StringVariableSetter>(), u"Append",
         u"(Engine.Pump) variable is not existed."},
        {"a set is refused by the host", MakeRefCounted<FloatVariableSetter>(), u"Set Value",
         u"(01.Pump) variable is not existed."},
    };
    // Never put into application.variables, so the lookup by its key must fail.
    const auto missing = Variable<FloatVariable>(1, u"Engine", u"Pump", nullptr);
    for (const Case& c : cases) {
        SCOPED_TRACE(c.label);
        SetText(c.setter.Get(), u"SetValueType", c.setValueType);
        try {
            c.setter->Apply(RefCountedPtr<IVariable>(missing));
            ADD_FAILURE() << "expected a Drawing::Exception";
        } catch (const Exception& e) {
            EXPECT_EQ(e.GetMessage(), c.message);
        }
    }
}

TEST_F(LibraryActionTest, ASetterHasOneOwnerAndFollowsItsDataProvider)
{
    auto setter = MakeRefCounted<FloatVariableSetter>();
    auto holder = MakeRefCounted<FloatVariableSetter>(); // any bindable object will do as owner
    // Attached before it becomes the owner, so the setter must pick up the provider at the moment
    // SetOwner is called.
    holder->AttachDataProvider(&project);
    setter->SetOwner(holder.Get());
    EXPECT_EQ(setter->GetDataProvider(), &project);
    // Even the present owner may not be set again; the old one has to be cleared first.
    EXPECT_BROKEN_INVARIANT(setter->SetOwner(holder.Get()), u"_owner == nullptr");
    // Only the object that owns the setter may clear it. The refused call names another object,
    // and the next line still finds the true owner in place.
    EXPECT_BROKEN_INVARIANT(setter->ClearOwner(button.Get()), u"_owner == owner");
    setter->ClearOwner(holder.Get());
    // Clearing the owner also takes away the data provider that came through it, although the
    // holder is still attached.
    EXPECT_EQ(setter->GetDataProvider(), nullptr);
    EXPECT_EQ(setter->GetOwner(), nullptr);
    holder->DetachDataProvider(&project);
}
