#pragma once

#include <gtest/gtest.h>

#include <cstring>
#include <initializer_list>
#include <string>
#include <utility>
#include <vector>

#include "DrawingD2D/ChannelRecords.h"
#include "DrawingD2D/LocalRetainServices.h"
#include "DrawingLib/Elements/TextBox.h"
#include "DrawingLib/Exception.h"
#include "DrawingLib/PropertyDescriptors/ValuePropertyDescriptor.h"
#include "DrawingLib/Type.h"
#include "DrawingLib/UserActions/UserAction.h"
#include "support/FakeVariableManager.h"
#include "support/ManualScheduler.h"
#include "support/RecordingHost.h"
#include "support/TestElements.h"
#include "support/TestPlayProject.h"

namespace TestSupport {

// The channel actions' host: a recording host whose timers fire when the test says so, and a project that
// plays. Host calls are logged as "Name channel value".
class ChannelActionTest : public testing::Test {
protected:
    void SetUp() override
    {
        RegisterTestElementTypes();
        host.library.scheduler = &scheduler;
    }

    void Run(Drawing::UserAction& action, Drawing::IProject* playing = nullptr)
    {
        action.Execute(&host, nullptr, playing);
    }
    // The exception's text, or "" when the run threw none.
    std::u16string RunForMessage(Drawing::UserAction& action, Drawing::IProject* playing = nullptr)
    {
        try {
            Run(action, playing);
        } catch (const Drawing::Exception& e) {
            return std::u16string(e.GetMessage().View());
        }
        return u"";
    }
    // The calls since the last look, and none kept.
    std::vector<std::string> TakeCalls() { return std::exchange(host.hostCalls, {}); }

    static void SetText(Drawing::Object* object, const char16_t* property, const char16_t* text)
    {
        ASSERT_TRUE(object->GetPropertyDescriptor(property)->AsValuePD()->SetValueFromText(object, text))
            << "set " << Drawing::StringBuffer(property).ToUtf8();
    }
    static std::u16string GetText(const Drawing::Object* object, const char16_t* property)
    {
        Drawing::StringBuffer text;
        object->GetPropertyDescriptor(property)->AsValuePD()->GetValueText(object, text);
        return std::u16string(text.View());
    }
    static std::u16string DisplayName(const Drawing::Object& object)
    {
        Drawing::StringBuffer name;
        object.GetDisplayName(name);
        return std::u16string(name.View());
    }
    // A new action of the registered type with the properties set from their texts.
    template <typename T = Drawing::UserAction>
    static Drawing::RefCountedPtr<T> Make(const char16_t* typeName,
                                          std::initializer_list<std::pair<const char16_t*, const char16_t*>> properties = {})
    {
        const Drawing::Type* type = Drawing::Type::FindByName(typeName);
        EXPECT_NE(type, nullptr) << Drawing::StringBuffer(typeName).ToUtf8();
        Drawing::RefCountedPtr<Drawing::Object> object(type->factory(), Drawing::adoptRef);
        for (const auto& [name, value] : properties)
            SetText(object.Get(), name, value);
        return Drawing::RefCountedPtr<T>(dynamic_cast<T*>(object.Get()), Drawing::addRef);
    }
    // A text record with the engineering range the range bindings show.
    static Drawing::Windows::_CHANTEXTRECORD RangeRecord(double low, double high)
    {
        Drawing::Windows::_CHANTEXTRECORD record;
        std::memcpy(record.bytes.data() + 616, &low, sizeof low);
        std::memcpy(record.bytes.data() + 624, &high, sizeof high);
        return record;
    }

    ManualScheduler scheduler;
    RecordingHost host;
    TestPlayProject project;
};

// Text actions run with the text of the text box whose list holds them.
class TextInputActionTest : public ChannelActionTest {
protected:
    void SetUp() override
    {
        ChannelActionTest::SetUp();
        host.localRetainService = &retain;
        host.variableManager = &variables;
    }
    void TearDown() override
    {
        for (const Drawing::RefCountedPtr<Drawing::UserAction>& action : owned)
            action->SetOwner(nullptr);
    }

    std::u16string Enter(Drawing::UserAction& action, const char16_t* text)
    {
        if (action.GetOwner() == nullptr) {
            action.SetOwner(textBox.Get());
            owned.emplace_back(&action, Drawing::addRef);
        }
        textBox->SetText(Drawing::StringBuffer(text));
        return RunForMessage(action);
    }

    Drawing::RefCountedPtr<Drawing::TextBox> textBox = Drawing::MakeRefCounted<Drawing::TextBox>();
    // Held counted: a test may let go of its action before the owners are cleared.
    std::vector<Drawing::RefCountedPtr<Drawing::UserAction>> owned;
    Drawing::Windows::LocalRetainServices retain;
    FakeVariableManager variables;
};

} // namespace TestSupport
