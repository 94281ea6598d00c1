// The camera button actions: their properties and files, what reaches the camera service, and the texts a
// camera cannot take.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "DrawingD2D/WindowsUserActions/CamContPTZClickAction.h"
#include "DrawingD2D/WindowsUserActions/CamPTZPresetCA.h"
#include "DrawingD2D/WindowsUserActions/SetCameraRelayCA.h"
#include "DrawingD2D/WindowsUserActions/StopPTZClickAction.h"
#include "DrawingLib/Exception.h"
#include "DrawingLib/PropertyDescriptors/ValuePropertyDescriptor.h"
#include "DrawingLib/Type.h"
#include "support/ObjectXml.h"
#include "support/PropertyChecks.h"
#include "support/RecordingCameraService.h"

using namespace Drawing;
using namespace Drawing::Windows;
using namespace TestSupport;

namespace {

// Put before both the text read and the text expected, so the comparison covers the whole
// document, line ends included.
const std::string head = "<?xml version=\"1.0\" encoding=\"utf-8\"?>\r\n";

// Gives an empty pointer for a name that is not registered or has no factory. Otherwise adoptRef
// takes over the reference the factory made, without counting another.
RefCountedPtr<UserAction> MakeCameraAction(const char16_t* typeName)
{
    const Type* type = Type::FindByName(typeName);
    if (type == nullptr || type->factory == nullptr)
        return {};
    return RefCountedPtr<UserAction>(static_cast<UserAction*>(type->factory()), adoptRef);
}

// An ASSERT in a helper ends only the helper: the failure is recorded, but the calling test runs
// on with the property unchanged.
void SetCameraActionText(Object* object, const char16_t* property, const char16_t* text)
{
    ASSERT_TRUE(object->GetPropertyDescriptor(property)->AsValuePD()->SetValueFromText(object, text)) << "set";
}

// The camera actions need no host, window or project. No service is passed either: constructing a
// RecordingCameraService beforehand is enough for the calls to land in it.
void Press(UserAction& action)
{
    action.Execute(nullptr, nullptr, nullptr);
}

// Compares each type's descriptor table with a list of names and default texts, so a property
// added, removed, reordered or given another default shows up as a difference.
TEST(CameraUserActionTest, EachActionHasItsRecordPropertiesAndDefaults)
{
    struct Case {
        const char16_t* typeName;
        const char16_t* displayName;
        std::vector<std::string> properties; // name=default text, in registration order
    };
    const std::string address = "CameraAddress=10.1.1.1";
    const std::string user = "CameraUsername=qurel";
    const std::string password = "CameraPassword=qurel";
    // The order is part of the expectation. The continuous move lists its own two properties
    // before the shared three, the other types list theirs after them.
    const Case cases[] = {
        {u"SetCameraRelayCA", u"Activate Camera Relay",
         {address, user, password, "RelayNumber=0", "RelayState=Active"}},
        {u"StopPTZClickAction", u"Camera Stop PTZ action", {address, user, password}},
        {u"CamContPTZClickAction", u"Camera Continuous Move",
         {"MoveSpeed=1", "PTZActions=Tilt Up", address, user, password}},
        {u"CamPTZPreset", u"Camera PTZ Preset", {address, user, password, "ProfileID=0", "PresetToken=0"}},
    };
    for (const Case& c : cases) {
        const RefCountedPtr<UserAction> action = MakeCameraAction(c.typeName);
        ASSERT_NE(action, nullptr);
        SCOPED_TRACE(StringBuffer(c.typeName).ToUtf8());
        const Type& type = action->GetType();
        // The registered base is UserAction itself, although the classes share CameraUserAction in
        // C++. The shared properties therefore stand in each type's own table, and the loop below
        // finds them without climbing to a base.
        EXPECT_EQ(type.base, &UserAction::StaticType);
        EXPECT_NE(dynamic_cast<IButtonUserAction*>(action.Get()), nullptr);
        StringBuffer display;
        action->GetDisplayName(display);
        EXPECT_EQ(display.View(), std::u16string_view(c.displayName));
        std::vector<std::string> properties;
        for (uint32_t i = 0; i < type.descriptorCount; ++i) {
            const std::u16string_view name = type.descriptors[i]->GetName().View();
            const std::string name8 = type.descriptors[i]->GetName().ToUtf8();
            // The object is fresh, so its text is the default. The name is copied into a string
            // because a view does not promise the terminating zero that a C string needs.
            properties.push_back(name8 + "=" + PropertyText(action.Get(), std::u16string(name).c_str()));
            // Only the password is masked in the grid.
            EXPECT_EQ(type.descriptors[i]->AsValuePD()->IsSecret(), name == u"CameraPassword") << name8;
        }
        EXPECT_EQ(properties, c.properties);
        EXPECT_FALSE(action->IsRunning(nullptr, nullptr));
    }
    // The shared rows carry the system's texts.
    const RefCountedPtr<UserAction> stop = MakeCameraAction(u"StopPTZClickAction");
    // One action is enough to check these texts, as the address and password rows are common to
    // the four types.
    EXPECT_EQ(std::u16string_view(stop->GetPropertyDescriptor(u"CameraAddress")->GetHelpText()),
              u"I.P address of the desired camera in the format \"xxx.xxx.xxx.xxx\".");
    EXPECT_EQ(std::u16string_view(stop->GetPropertyDescriptor(u"CameraPassword")->GetCategory()), u"COMMON");
}

TEST(CameraUserActionTest, EachActionRegistersAnUnknownCameraThenMakesItsOneCall)
{
    struct Case {
        const char16_t* typeName;
        std::vector<std::pair<const char16_t*, const char16_t*>> properties;
        std::string call;
    };
    // The recorded calls carry numbers, not names. Zoom Out at speed 4 ends in "5 4", an untouched
    // continuous move sends Tilt Up at speed 1 as "0 1", and a stop is a move ending in "6 0". An
    // inactive relay 2 gives "2 1". The preset call puts the token before the profile.
    const Case cases[] = {
        {u"SetCameraRelayCA", {{u"RelayNumber", u"2"}, {u"RelayState", u"Inactive"}}, "SetRelay 10.1.1.1 2 1"},
        {u"StopPTZClickAction", {}, "MovePTZ 10.1.1.1 6 0"},
        {u"CamContPTZClickAction", {{u"MoveSpeed", u"4"}, {u"PTZActions", u"Zoom Out"}}, "MovePTZ 10.1.1.1 5 4"},
        {u"CamContPTZClickAction", {}, "MovePTZ 10.1.1.1 0 1"},
        {u"CamPTZPreset", {{u"ProfileID", u"3"}, {u"PresetToken", u"dock"}}, "GotoPreset 10.1.1.1 dock 3"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.call);
        // A new service for each case knows no camera yet, so the registration shows up every
        // time.
        RecordingCameraService service;
        // A refusing camera shows nothing and throws nothing.
        service.operationResult = ICameraService::E_FAIL;
        const RefCountedPtr<UserAction> action = MakeCameraAction(c.typeName);
        for (const auto& [name, value] : c.properties)
            SetCameraActionText(action.Get(), name, value);

        EXPECT_NO_THROW(Press(*action));

        // The order matters: the query comes first, then the registration with the credentials,
        // then the one operation.
        EXPECT_EQ(service.Calls(), (std::vector<std::string>{"IsCameraRegistered 10.1.1.1",
                                                              "RegisterCamera 10.1.1.1 qurel qurel", c.call}));
    }
}

// Both actions keep the default address and so mean the same camera to the one service they share.
TEST(CameraUserActionTest, ACameraRegisteredFirstKeepsItsCredentials)
{
    RecordingCameraService service;
    auto first = MakeRefCounted<StopPTZClickAction>();
    first->SetCameraPassword(StringBuffer(u"first"));
    auto second = MakeRefCounted<CamContPTZClickAction>();
    second->SetCameraPassword(StringBuffer(u"second"));

    Press(*first);
    Press(*second);

    // Five calls and not six: the second action asks, learns that the camera is registered and
    // moves it at once, so its own password is never sent.
    EXPECT_EQ(service.Calls(), (std::vector<std::string>{
                                   "IsCameraRegistered 10.1.1.1", "RegisterCamera 10.1.1.1 qurel first",
                                   "MovePTZ 10.1.1.1 6 0", "IsCameraRegistered 10.1.1.1", "MovePTZ 10.1.1.1 0 1"}));
}

TEST(CameraUserActionTest, ATextAboveLatin1IsRefusedByNameBeforeAnythingIsSent)
{
    struct Case {
        const char16_t* typeName;
        const char16_t* property;
    };
    // The cases cover the three shared texts and the preset's token, each on a different action
    // type.
    const Case cases[] = {
        {u"SetCameraRelayCA", u"CameraAddress"},
        {u"StopPTZClickAction", u"CameraUsername"},
        {u"CamContPTZClickAction", u"CameraPassword"},
        {u"CamPTZPreset", u"PresetToken"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(StringBuffer(c.property).ToUtf8());
        RecordingCameraService service;
        const RefCountedPtr<UserAction> action = MakeCameraAction(c.typeName);
        // U+0141 would reach the camera as 0x41, "A".
        SetCameraActionText(action.Get(), c.property, u"secret\u0141x");

        // Caught by hand because the message itself is checked. Reaching the line after the press
        // means that nothing was thrown, and is recorded as a failure.
        try {
            Press(*action);
            ADD_FAILURE() << "not refused";
        } catch (const Exception& e) {
            const std::string message = e.GetMessage().ToUtf8();
            // The message has to name the property but must not repeat its text, which may be a
            // password.
            EXPECT_NE(message.find(StringBuffer(c.property).ToUtf8()), std::string::npos) << message;
            EXPECT_EQ(message.find("secret"), std::string::npos) << message;
        }
        // Not even the registration query was made, so the texts are checked before the first call
        // to the service.
        EXPECT_TRUE(service.Calls().empty());
    }
    // Latin-1 is the camera's own text and passes as it is.
    RecordingCameraService service;
    // The accented letters U+00E9 and U+00F4 lie below U+0100, so they fit in one Latin-1 byte
    // each; the final 0 in the call is the default profile.
    auto preset = MakeRefCounted<CamPTZPresetCA>();
    preset->SetPresetToken(StringBuffer(u"D\u00e9p\u00f4t"));
    EXPECT_NO_THROW(Press(*preset));
    EXPECT_EQ(service.Calls().back(), "GotoPreset 10.1.1.1 D\u00e9p\u00f4t 0");
}

TEST(CameraUserActionTest, FilesLeavingOutTheCredentialsReadTheDefaultsAndEnumsIgnoreCase)
{
    struct Case {
        std::string read;
        std::string written;
    };
    // Each pair shows what a round trip changes. Attributes come back in registration order, so
    // MoveSpeed moves ahead of PTZActions, and enum texts return in their registered spelling,
    // "pan left" as "Pan Left". Attributes the file left out stay out.
    const Case cases[] = {
        {"<CamContPTZClickAction PTZActions=\"pan left\" MoveSpeed=\"3\" CameraAddress=\"10.2.2.2\"/>\r\n",
         "<CamContPTZClickAction MoveSpeed=\"3\" PTZActions=\"Pan Left\" CameraAddress=\"10.2.2.2\"/>\r\n"},
        {"<SetCameraRelayCA RelayState=\"INACTIVE\" RelayNumber=\"1\"/>\r\n",
         "<SetCameraRelayCA RelayNumber=\"1\" RelayState=\"Inactive\"/>\r\n"},
        {"<CamPTZPreset CameraPassword=\"pw\" PresetToken=\"7\" ProfileID=\"1\"/>\r\n",
         "<CamPTZPreset CameraPassword=\"pw\" ProfileID=\"1\" PresetToken=\"7\"/>\r\n"},
        {"<StopPTZClickAction/>\r\n", "<StopPTZClickAction/>\r\n"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.read);
        std::vector<LoadMessage> messages;
        const RefCountedPtr<Object> object = ReadObjectDocument(head + c.read, &messages);
        ASSERT_NE(object, nullptr);
        // Neither a missing credential nor an enum in another case may raise a load message.
        EXPECT_TRUE(messages.empty());
        // None of the files gives a user name, so the default is expected each time.
        EXPECT_EQ(PropertyText(object.Get(), u"CameraUsername"), "qurel");
        EXPECT_EQ(WriteObjectDocument(object.Get()), head + c.written);
    }
}

// The values set here differ from the defaults, as a property the clone forgot would otherwise
// still compare equal. The stop action is left out because it has only the shared properties,
// which the loop covers.
TEST(CameraUserActionTest, ACloneCopiesEveryProperty)
{
    auto relay = MakeRefCounted<SetCameraRelayCA>();
    relay->SetRelayNumber(5);
    relay->SetRelayState(DORONVIFLibrary::Inactive);
    auto move = MakeRefCounted<CamContPTZClickAction>();
    move->SetMoveSpeed(9);
    move->SetPTZActions(DORONVIFLibrary::PanRight);
    auto preset = MakeRefCounted<CamPTZPresetCA>();
    preset->SetProfileID(2);
    preset->SetPresetToken(StringBuffer(u"bridge"));
    // The list holds plain base pointers; the three counted pointers above keep the actions alive
    // while it is walked.
    for (CameraUserAction* action : std::initializer_list<CameraUserAction*>{relay.Get(), move.Get(), preset.Get()}) {
        action->SetCameraAddress(StringBuffer(u"10.9.9.9"));
        action->SetCameraUsername(StringBuffer(u"operator"));
        action->SetCameraPassword(StringBuffer(u"pw"));
        const RefCountedPtr<UserAction> copy(action->Clone(), adoptRef);
        // Comparing the written documents checks the shared and the specific properties in one
        // step, with no getter for each.
        EXPECT_EQ(WriteObjectDocument(copy.Get()), WriteObjectDocument(action));
    }
}

} // namespace
