/*
 * Checks two things about the drawing library: what its type registry holds for symbols, variables
 * and user actions, and how user actions behave as objects and as XML. The registration tests
 * compare live Type records with one expected table and with exact lists of creatable types, so
 * registration order is part of what they check. The action tests take the creatable types of
 * UserAction from that same registry, build each through its factory, and look at its interfaces
 * and its default XML. The remaining tests read, change, clone and write single actions, down to
 * how an action that opens a frame passes its settings on to the frame it holds.
 */
#include <gtest/gtest.h>

#include <algorithm>
#include <string>
#include <vector>

#include "DrawingLib/Bindings/Binding.h"
#include "DrawingLib/Exception.h"
#include "DrawingLib/PropertyDescriptors/ValuePropertyDescriptor.h"
#include "DrawingLib/RefCountedPtr.h"
#include "DrawingLib/Symbols/Symbol.h"
#include "DrawingLib/UserActions/IActionUnloadsProject.h"
#include "DrawingLib/UserActions/IButtonUserAction.h"
#include "DrawingLib/UserActions/ICheckBoxUserAction.h"
#include "DrawingLib/UserActions/IChannelListInputBoxUserAction.h"
#include "DrawingLib/UserActions/ISliderUserAction.h"
#include "DrawingLib/UserActions/ITextBoxUserAction.h"
#include "DrawingLib/UserActions/MapPZRUserAction.h"
#include "DrawingLib/UserActions/NavigateToIndexUserAction.h"
#include "DrawingLib/UserActions/NavigateUserAction.h"
#include "DrawingLib/UserActions/OpenFrameUserAction.h"
#include "DrawingLib/UserActions/SavedProperty.h"
#include "DrawingLib/Variables/MimicVariable.h"
#include "DrawingLib/Variables/TypedVariableSeter.h"
#include "support/ObjectXml.h"
#include "support/PropertyChecks.h"

using namespace Drawing;

namespace {

// Turns type records into readable names so that a failed comparison prints text, not pointers.
// The order of the input is kept, which the order checks below depend on.
std::vector<std::string> Names(const std::vector<const Type*>& types)
{
    std::vector<std::string> names;
    for (const Type* type : types)
        names.push_back(
            StringBuffer(type->GetTypeName().data(), static_cast<uint32_t>(type->GetTypeName().size())).ToUtf8());
    return names;
}

// Fills a list through GetCreatableTypes and returns its names in the order found. Comparing the
// result with a literal vector therefore checks membership, count and order at once.
std::vector<std::string> CreatableNames(const Type& base)
{
    std::vector<const Type*> types;
    base.GetCreatableTypes(types);
    return Names(types);
}

// The length is passed along with the pointer because a string view does not promise a terminating
// null.
std::string Utf8(std::u16string_view text)
{
    return StringBuffer(text.data(), static_cast<uint32_t>(text.size())).ToUtf8();
}

// The factory hands back a raw pointer that already carries one reference; adoptRef takes that
// reference over instead of adding a second, which would leak the object. The type must have a
// factory, and callers here pass only types listed by GetCreatableTypes.
RefCountedPtr<Object> Create(const Type& type)
{
    return RefCountedPtr<Object>(type.factory(), adoptRef);
}

using TestSupport::Document;

// The records of symbols, variables and library user actions, in registration order.
struct Record {
    // Registry key: the test looks the type up by this name, and it also fixes the type's place in
    // the expected order.
    const char* typeName;
    const char* displayName;
    // Compared by address with Type::base, so it has to be the very record the class points to,
    // not one with an equal name.
    const Type* base;
    // True when the type has a factory. Abstract classes such as Symbol and Variable are
    // registered without one.
    bool creatable;
    std::vector<std::string> descriptors; // the class's own table
};

// Row order matters, since it is compared with the order in the registry. The table is built on
// each call, so the FindByName lookup for the base of SystemVariable runs inside the test and not
// during static initialization.
std::vector<Record> ExpectedRecords()
{
    // These two bases are shared by many rows but have no row of their own, because they carry no
    // type name.
    const Type* userAction = &UserAction::StaticType;
    const Type* navigate = &NavigateUserAction::StaticType;
    // The descriptor lists leave out inherited properties. NavigateToAddressUserAction, for
    // example, lists just Address, although its base NavigateUserAction adds NavFrameName. A new
    // property goes into the row of the class that declares it, at its position in that class's
    // table.
    return {
        {"Symbol", "Symbol", &Object::StaticType, false, {"FullName", "Name", "ValueType"}},
        {"DoubleSymbol", "DoubleSymbol", &Symbol::StaticType, true, {}},
        {"SymbolAlias", "SymbolAlias", &Object::StaticType, true, {"Symbol", "Alias", "ProcessorNumber"}},
        {"SymbolDefinition", "SymbolDefinition", &Object::StaticType, false, {"AliasDefinition"}},
        {"Variable",
         "Variable",
         &Object::StaticType,
         false,
         {"Name", "GroupName", "IsLocal", "IsRetain", "GroupNumber"}},
        {"BoolVariable", "BoolVariable", &MimicVariable::StaticType, true, {"DefaultValue", "RetainValue"}},
        {"FloatVariable", "FloatVariable", &MimicVariable::StaticType, true, {"DefaultValue", "RetainValue"}},
        {"StringVariable", "StringVariable", &MimicVariable::StaticType, true, {"DefaultValue", "RetainValue"}},
        {"SystemVariable", "SystemVariable", Type::FindByName(u"StringVariable"), true, {}},
        {"VariableCollection", "VariableCollection", &Object::StaticType, false, {"Variables"}},
        {"SavedProperty", "SavedProperty", &Object::StaticType, true, {"Name", "Value", "Binding"}},
        {"ChangeLanguageUserAction", "Change Language", userAction, true, {}},
        {"ClearTrailUserAction", "Clear Trail on Map", userAction, true, {"MapIdentifier"}},
        {"CloseFrameUserAction", "Close Frame (the one the button is in)", userAction, true, {}},
        {"MapPZUserAction",
         "Map Pan, Zoom or Rotate action",
         userAction,
         true,
         {"MapIdentifier", "Step", "ActionType"}},
        {"ResetMapCameraUserAction", "Reset Map Camera Position", userAction, true, {"MapIdentifier"}},
        {"ResetMapCameraRotationUserAction", "Reset Map Camera Rotation", userAction, true, {"MapIdentifier"}},
        {"NavigateToAddressUserAction", "Navigate to Address", navigate, true, {"Address"}},
        {"NavigateBackwardUserAction", "Navigate Backward", navigate, true, {}},
        {"NavigateForwardUserAction", "Navigate Forward", navigate, true, {}},
        {"NavigateToNextUserAction", "Navigate To Next", navigate, true, {}},
        {"NavigateToPreviousUserAction", "Navigate To Previous", navigate, true, {}},
        {"NavigateToIndexUserAction", "Navigate To Index", navigate, true, {"AddressIndex"}},
        {"OpenFrameUserAction",
         "Open Frame",
         userAction,
         true,
         {"FileName", "MovableByUser", "AutoCloseTimeout", "XOffset", "YOffset", "OpenAnimationDuration",
          "SavedProperties", "Frame", "CloseOnDeselect"}},
        {"FloatVariableSetter",
         "Float Variable Setter",
         &TypedVariableSeter<FloatPDTraits>::StaticType,
         true,
         {"SetValueType"}},
        {"BoolVariableSetter",
         "Bool Variable Setter",
         &TypedVariableSeter<BoolPDTraits>::StaticType,
         true,
         {"SetValueType"}},
        {"StringVariableSetter",
         "String Variable Setter",
         &TypedVariableSeter<StringPDTraits>::StaticType,
         true,
         {"SetValueType"}},
    };
}

} // namespace

// Compares the registry with the table in two passes: first the relative order of the names, then
// the contents of each record.
TEST(LibraryRegistrations, RecordsRegisterInOrderWithTheirNamesBasesAndTables)
{
    const std::vector<Record> expected = ExpectedRecords();
    std::vector<std::string> expectedOrder;
    for (const Record& record : expected)
        expectedOrder.push_back(record.typeName);

    // The registry may hold further types, so names outside the table are dropped before
    // comparing. What remains must match exactly: a missing type, a type registered twice or two
    // swapped types all fail here, while a new type without a row goes unnoticed.
    std::vector<std::string> registered;
    for (const std::string& name : Names(Type::GetRegisteredTypes()))
        if (std::find(expectedOrder.begin(), expectedOrder.end(), name) != expectedOrder.end())
            registered.push_back(name);
    EXPECT_EQ(registered, expectedOrder);

    for (const Record& record : expected) {
        SCOPED_TRACE(record.typeName);
        const Type* type = Type::FindByName(StringBuffer::FromUtf8(record.typeName).View());
        // Stops the test on an unknown name, because the checks after it dereference the record.
        ASSERT_NE(type, nullptr);
        EXPECT_EQ(Utf8(type->GetDisplayName()), record.displayName);
        EXPECT_EQ(type->base, record.base);
        // The factory pointer alone decides whether a type counts as creatable.
        EXPECT_EQ(type->factory != nullptr, record.creatable);
        std::vector<std::string> descriptors;
        for (uint32_t i = 0; i < type->descriptorCount; ++i)
            descriptors.push_back(type->descriptors[i]->GetName().ToUtf8());
        EXPECT_EQ(descriptors, record.descriptors);
    }
}

// A null typeName marks a class that serves as a base without being registered. Its static record
// still matters, since derived types reach the base's descriptors through it.
TEST(LibraryRegistrations, UnnamedBasesStayOutOfTheRegistryButKeepTheirDescriptors)
{
    EXPECT_EQ(UserAction::StaticType.typeName, nullptr);
    EXPECT_EQ(UserAction::StaticType.base, &BindableObject::StaticType);
    EXPECT_EQ(NavigateUserAction::StaticType.typeName, nullptr);
    // Has to be an ASSERT, as the next line indexes the descriptor table.
    ASSERT_EQ(NavigateUserAction::StaticType.descriptorCount, 1u);
    EXPECT_EQ(NavigateUserAction::StaticType.descriptors[0]->GetName(), u"NavFrameName");
    // No registered record may have a null name, so the two bases above cannot be in the registry.
    for (const Type* type : Type::GetRegisteredTypes())
        EXPECT_NE(type->typeName, nullptr);
}

// A new creatable type under one of these bases must be added to the matching lists at its
// registration position, not at the end or alphabetically.
TEST(LibraryRegistrations, CreatableListsFollowRegistrationOrder)
{
    // The search covers indirect descendants: the six navigation actions derive from
    // NavigateUserAction, yet they appear here among the actions of UserAction.
    EXPECT_EQ(CreatableNames(UserAction::StaticType),
              (std::vector<std::string>{
                  "ChangeLanguageUserAction", "ClearTrailUserAction", "CloseFrameUserAction", "MapPZUserAction",
                  "ResetMapCameraUserAction", "ResetMapCameraRotationUserAction", "NavigateToAddressUserAction",
                  "NavigateBackwardUserAction", "NavigateForwardUserAction", "NavigateToNextUserAction",
                  "NavigateToPreviousUserAction", "NavigateToIndexUserAction", "OpenFrameUserAction"}));
    EXPECT_EQ(CreatableNames(NavigateUserAction::StaticType),
              (std::vector<std::string>{"NavigateToAddressUserAction", "NavigateBackwardUserAction",
                                        "NavigateForwardUserAction", "NavigateToNextUserAction",
                                        "NavigateToPreviousUserAction", "NavigateToIndexUserAction"}));
    // SystemVariable is found through StringVariable, its direct base, which is itself derived
    // from MimicVariable.
    EXPECT_EQ(CreatableNames(MimicVariable::StaticType),
              (std::vector<std::string>{"BoolVariable", "FloatVariable", "StringVariable", "SystemVariable"}));
    // Symbol has no factory and so is missing from its own list. SymbolAlias is missing because
    // its base is Object, despite the name.
    EXPECT_EQ(CreatableNames(Symbol::StaticType), (std::vector<std::string>{"DoubleSymbol"}));
    EXPECT_EQ(CreatableNames(TypedVariableSeter<StringPDTraits>::StaticType),
              (std::vector<std::string>{"StringVariableSetter"}));
}

// An action's marker interfaces are found by dynamic_cast on a fresh instance. The loop runs over
// the registry, so a newly registered action is checked too and fails if it breaks the pattern.
TEST(LibraryUserActions, MarkersSayWhichElementListsTakeAnAction)
{
    std::vector<const Type*> types;
    UserAction::StaticType.GetCreatableTypes(types);
    for (const Type* type : types) {
        SCOPED_TRACE(Utf8(type->GetTypeName()));
        RefCountedPtr<Object> action = Create(*type);
        // The one exception to the pattern: closing the frame is also offered to text boxes and is
        // marked as unloading the project. For other actions the same two casts must give null.
        const bool closesFrame = type->GetTypeName() == u"CloseFrameUserAction";
        EXPECT_NE(dynamic_cast<IButtonUserAction*>(action.Get()), nullptr);
        EXPECT_EQ(dynamic_cast<ITextBoxUserAction*>(action.Get()) != nullptr, closesFrame);
        EXPECT_EQ(dynamic_cast<IActionUnloadsProject*>(action.Get()) != nullptr, closesFrame);
        EXPECT_EQ(dynamic_cast<ICheckBoxUserAction*>(action.Get()), nullptr);
        EXPECT_EQ(dynamic_cast<ISliderUserAction*>(action.Get()), nullptr);
        EXPECT_EQ(dynamic_cast<IChannelListInputBoxUserAction*>(action.Get()), nullptr);
    }
}

// The floating frame of the action that opens one is written with it, as an element.
const std::string kDefaultFrameChild = "\t<Frame>\r\n\t\t<FloatingFrame/>\r\n\t</Frame>\r\n";

// A property that still has its default value is left out of the XML, so a new action is written
// as an empty element. This fails if a constructor's initial value and the descriptor's default
// drift apart.
TEST(LibraryUserActions, NewActionsHoldTheirDefaultsAndWriteNoAttributes)
{
    std::vector<const Type*> types;
    UserAction::StaticType.GetCreatableTypes(types);
    for (const Type* type : types) {
        SCOPED_TRACE(Utf8(type->GetTypeName()));
        RefCountedPtr<Object> action = Create(*type);
        const std::string name = Utf8(type->GetTypeName());
        // ClearTrailUserAction, for instance, is expected as a single self-closing element.
        // OpenFrameUserAction needs an open and a close tag, because it creates its floating frame
        // on construction and that frame is written as a child.
        const std::string expected = type == &OpenFrameUserAction::StaticType
                                         ? "<" + name + ">\r\n" + kDefaultFrameChild + "</" + name + ">\r\n"
                                         : "<" + name + "/>\r\n";
        EXPECT_EQ(TestSupport::WriteObjectDocument(action.Get()), Document(expected));
    }
}

// Enum texts are matched without regard to case but written in their canonical spelling, so the
// lower-case input comes back as "Rotate Anti-Clockwise".
TEST(LibraryUserActions, MapActionReadsItsSettingsAndWritesOnlyThoseOffDefault)
{
    const std::string document =
        Document("<MapPZUserAction MapIdentifier=\"2\" ActionType=\"rotate anti-clockwise\"/>\r\n");
    RefCountedPtr<Object> object = TestSupport::ReadObjectDocument(document);
    auto* action = dynamic_cast<MapPZRUserAction*>(object.Get());
    ASSERT_NE(action, nullptr);
    EXPECT_EQ(action->GetMapIdentifier(), 2);
    // Step is absent from the input and keeps its default of 1, which is also why it is absent
    // from the output.
    EXPECT_EQ(action->GetStep(), 1u);
    EXPECT_EQ(action->GetActionType(), MapRotateAntiClockwise);
    EXPECT_EQ(TestSupport::WriteObjectDocument(action),
              Document("<MapPZUserAction MapIdentifier=\"2\" ActionType=\"Rotate Anti-Clockwise\"/>\r\n"));
    EXPECT_STREQ(StringBuffer(action->GetPropertyDescriptor(u"MapIdentifier")->GetHelpText()).ToUtf8().c_str(),
                 "Identifier of the Map (0 based index).\r\nUse default (-1) for closest Map.");
}

TEST(LibraryUserActions, FieldPropertiesNotifyOnEveryWriteAndCopiesKeepValuesWithoutOwner)
{
    auto action = MakeRefCounted<NavigateToIndexUserAction>();
    EXPECT_EQ(action->GetNavFrameName(), u"NAVFRAME");
    TestSupport::PropertyNotificationLog log(action.Get());
    ValuePropertyDescriptor* index = action->GetPropertyDescriptor(u"AddressIndex")->AsValuePD();
    ASSERT_TRUE(index->SetValueFromText(action.Get(), u"3"));
    ASSERT_TRUE(index->SetValueFromText(action.Get(), u"3"));
    // Each write logs one "changing" and one "changed" entry, so two writes give four, even though
    // the second one sets the same 3 again.
    EXPECT_EQ(log.Take().size(), 4u);

    auto* owner = reinterpret_cast<Element*>(action.Get()); // only compared, never used
    action->SetOwner(owner);
    // Clone returns an object that already carries a reference, which adoptRef takes over. The
    // copy keeps the concrete type and the index 3 but starts with no owner, although the source
    // has one at this moment.
    RefCountedPtr<UserAction> copy(action->Clone(), adoptRef);
    EXPECT_EQ(copy->GetType().GetTypeName(), u"NavigateToIndexUserAction");
    EXPECT_EQ(static_cast<NavigateToIndexUserAction*>(copy.Get())->GetAddressIndex(), 3u);
    EXPECT_EQ(copy->GetOwner(), nullptr);
    // Takes the made-up owner away again before the action is released.
    action->SetOwner(nullptr);
}

// Saved properties are a way of loading, not lasting state: their values and bindings move to the
// frame as the file is read, and the frame is what gets written.
TEST(OpenFrameUserAction, SavedPropertiesApplyToTheFrameInFileOrderAndAreNeverWritten)
{
    const std::string document =
        Document("<OpenFrameUserAction XOffset=\"12.5\" CloseOnDeselect=\"True\">\r\n"
                 "\t<SavedProperties>\r\n"
                 "\t\t<SavedProperty Name=\"Width\" Value=\"10\"/>\r\n"
                 "\t\t<SavedProperty Name=\"Width\" Value=\"20\">\r\n"
                 "\t\t\t<Binding>\r\n\t\t\t\t<ValueCompareBinding TargetPropertyName=\"Width\" FirstValue=\"3\"/>\r\n"
                 "\t\t\t</Binding>\r\n"
                 "\t\t</SavedProperty>\r\n"
                 "\t\t<SavedProperty Name=\"Pumps\" Value=\"7\"/>\r\n"
                 "\t</SavedProperties>\r\n"
                 "</OpenFrameUserAction>\r\n");
    std::vector<LoadMessage> messages;
    RefCountedPtr<Object> object = TestSupport::ReadObjectDocument(document, &messages);
    // Neither the repeated Width nor the unknown name Pumps counts as a load problem.
    EXPECT_TRUE(messages.empty());
    auto* action = dynamic_cast<OpenFrameUserAction*>(object.Get());
    ASSERT_NE(action, nullptr);
    EXPECT_EQ(action->GetXOffset(), 12.5f);
    EXPECT_TRUE(action->GetCloseOnDeselect());

    // The later value wins; the unknown name survives as the frame's own attribute; the binding joins the frame.
    auto* frame = dynamic_cast<BindableObject*>(action->GetFrame());
    // The frame is needed as a BindableObject for the binding checks below.
    ASSERT_NE(frame, nullptr);
    StringBuffer width;
    frame->GetPropertyDescriptor(u"Width")->AsValuePD()->GetValueText(frame, width);
    EXPECT_EQ(width, u"20");
    ASSERT_EQ(frame->GetBindingCount(), 1u);
    EXPECT_EQ(frame->GetBinding(0)->GetType().GetTypeName(), u"ValueCompareBinding");

    const std::string written = TestSupport::WriteObjectDocument(action);
    // The list itself is gone from the output, while its effects show up as attributes: Width with
    // the later value 20 and Pumps with 7.
    EXPECT_EQ(written.find("SavedProperties"), std::string::npos);
    EXPECT_NE(written.find("Pumps=\"7\""), std::string::npos);
    EXPECT_NE(written.find("Width=\"20\""), std::string::npos);
}

TEST(OpenFrameUserAction, FileNameIsNeverWrittenAndFollowsTheFrame)
{
    auto action = MakeRefCounted<OpenFrameUserAction>();
    PropertyDescriptor* fileName = action->GetPropertyDescriptor(u"FileName");
    // FileName is shown for editing but not saved under its own name, because the value belongs to
    // the frame.
    EXPECT_FALSE(fileName->IsSerializable());
    EXPECT_TRUE(fileName->IsBrowsable(action.Get()));
    // The file name is the Path of the action's own floating frame.
    ASSERT_NE(action->GetFrame(), nullptr);
    EXPECT_EQ(action->GetFrame()->GetType().GetTypeName(), u"FloatingFrame");
    action->SetFileName(StringBuffer(u"Pumps.dorv"));
    EXPECT_EQ(action->GetFileName(), u"Pumps.dorv");
    StringBuffer path;
    action->GetFrame()->GetPropertyDescriptor(u"Path")->AsValuePD()->GetValueText(action->GetFrame(), path);
    EXPECT_EQ(path, u"Pumps.dorv");
}
