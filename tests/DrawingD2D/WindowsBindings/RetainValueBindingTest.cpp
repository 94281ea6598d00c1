/*
 * Drives a retain binding from both ends: values are written into a keyed store, and the gauge
 * property they should reach is read back. The fixture lends its own store to the host, so a test
 * writes through the same objects that the bindings listen to. Attaching the provider makes a
 * binding follow later writes, while Start also shows what was stored earlier. The remaining tests
 * cover the store's own events and references, cloning, files without a type, and the converter
 * chosen when value and target types differ.
 */
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "DrawingD2D/LocalRetainServices.h"
#include "DrawingD2D/WindowsBindings/RetainValueBinding.h"
#include "DrawingD2D/WindowsUserActions/TypedRetainValue.h"
#include "DrawingLib/Bindings/BindingTestObjects.h"
#include "DrawingLib/ConvertParams/ITypedSourceConvertParams.h"
#include "support/FatalErrors.h"
#include "support/ObjectXml.h"
#include "support/PropertyChecks.h"
#include "support/RecordingDataProvider.h"
#include "support/RecordingHost.h"

namespace Drawing::Windows {
namespace {

// Retain bindings on the gauge, attached to a provider, with the host's retain service.
class RetainValueBindingTest : public TestSupport::GaugeTest {
protected:
    void SetUp() override
    {
        GaugeTest::SetUp();
        // The host gets the address of a fixture member, so bindings and tests share one store and
        // no values carry over into the next test.
        host.localRetainService = &service;
    }
    void TearDown() override
    {
        // Some tests never attach and one detaches by itself, so the check avoids detaching a
        // provider that is not there.
        if (gauge->GetDataProvider() != nullptr)
            gauge->DetachDataProvider(&provider);
    }

    // The key is set before the first attach. On a second call for the same gauge the provider is
    // already attached, so that binding gets its key while the gauge is live.
    RetainValueBinding* BindAttached(const char16_t* target, const char16_t* key)
    {
        auto* binding = Bind<RetainValueBinding>(target);
        binding->SetRetainKey(StringBuffer(key));
        if (gauge->GetDataProvider() == nullptr)
            gauge->AttachDataProvider(&provider);
        return binding;
    }

    // Asking for a value creates it if the key is new, so a test can write before or after a
    // binding exists. The cast is unchecked: K has to be the class that belongs to the given type.
    template <typename K>
    K* Stored(const char16_t* key, RetainValueType type)
    {
        return static_cast<K*>(service.GetRetainValue(StringBuffer(key), type));
    }

    // The context is the test's vector. Each write adds the name and the numeric type, so a float
    // written under "Speed" is logged as "Speed 1".
    static void OnWritten(void* context, ILocalRetainService*, const RetainValueKey& key)
    {
        static_cast<std::vector<std::string>*>(context)->push_back(key.name.ToUtf8() + " " + std::to_string(key.type));
    }

    TestSupport::RecordingHost host;
    LocalRetainServices service;
    TestSupport::RecordingDataProvider provider;
};

TEST_F(RetainValueBindingTest, TheServiceKeepsOneValuePerExactNameAndType)
{
    // GetRetainValue creates what it does not find, whereas FindRetainValue only looks. The two
    // failed finds show that a difference in case or in type alone makes another key.
    RetainValue* speed = service.GetRetainValue(StringBuffer(u"Speed"), FloatRetainValueType);
    EXPECT_EQ(service.GetRetainValue(StringBuffer(u"Speed"), FloatRetainValueType), speed);
    EXPECT_EQ(service.FindRetainValue(StringBuffer(u"speed"), FloatRetainValueType), nullptr);
    EXPECT_EQ(service.FindRetainValue(StringBuffer(u"Speed"), StringRetainValueType), nullptr);
    RetainValue* text = service.GetRetainValue(StringBuffer(u"Speed"), StringRetainValueType);
    EXPECT_NE(text, speed);
    EXPECT_EQ(std::u16string(text->GetKey().View()), u"Speed");
    // Without a type there is nothing to create, so the result is null even though the name is in
    // use.
    EXPECT_EQ(service.GetRetainValue(StringBuffer(u"Speed"), NoRetainValueType), nullptr);

    std::vector<std::string> events;
    SubscribeEvent<ILocalRetainService::AfterWriteToRetainValueBindingEvent>(
        static_cast<ILocalRetainService*>(&service), &OnWritten, &events);
    static_cast<FloatRetainValue*>(speed)->SetValue(3);
    static_cast<FloatRetainValue*>(speed)->SetValue(3);
    EXPECT_EQ(events, (std::vector<std::string>{"Speed 1"})) << "writing the same value again raises nothing";
    // The handler's context points at the local vector, and the service outlives this test body,
    // so the subscription has to end here.
    UnsubscribeEvent<ILocalRetainService::AfterWriteToRetainValueBindingEvent>(
        static_cast<ILocalRetainService*>(&service), &OnWritten, &events);
}

TEST_F(RetainValueBindingTest, TheServiceLetsGoOfItsValuesWhenDestroyed)
{
    RefCountedPtr<RetainValue> kept;
    {
        LocalRetainServices other;
        // addRef takes a second reference beside the service's own, which keeps the value alive
        // past the inner block.
        kept = RefCountedPtr<RetainValue>(other.GetRetainValue(StringBuffer(u"A"), BoolRetainValueType), addRef);
    }
    // The service has to remove its handler from a value that outlives it, or a later write would
    // call into a destroyed object. The one reference left is the one held here.
    EXPECT_FALSE(EventRegistry::HasHandlers(kept.Get()));
    EXPECT_EQ(kept->GetRefCount(), 1u);
}

TEST_F(RetainValueBindingTest, ABindingFollowsOnlyItsOwnNameAndType)
{
    auto* binding = BindAttached(u"Level", u"Speed");
    ASSERT_EQ(binding->GetRetainValueType(), FloatRetainValueType) << "chosen from the Float target";
    // Two near misses, the right name with another type and the right type with another case, must
    // both leave Level at 0.
    Stored<StringRetainValue>(u"Speed", StringRetainValueType)->SetValue(StringBuffer(u"7"));
    Stored<FloatRetainValue>(u"speed", FloatRetainValueType)->SetValue(8);
    EXPECT_EQ(gauge->level, 0.0f);
    Stored<FloatRetainValue>(u"Speed", FloatRetainValueType)->SetValue(9);
    EXPECT_EQ(gauge->level, 9.0f) << "written while attached, playing or not";
    gauge->DetachDataProvider(&provider);
    Stored<FloatRetainValue>(u"Speed", FloatRetainValueType)->SetValue(10);
    EXPECT_EQ(gauge->level, 9.0f) << "detached, it listens no more";
}

TEST_F(RetainValueBindingTest, StartingShowsAValueStoredBefore)
{
    // The write happens before the binding exists, so no event can carry it over. Attaching alone
    // does not show it either; Start has to read the stored value.
    Stored<BoolRetainValue>(u"Pump", BoolRetainValueType)->SetValue(true);
    auto* binding = BindAttached(u"Alarm", u"Pump");
    EXPECT_FALSE(gauge->alarm);
    binding->Start();
    EXPECT_TRUE(gauge->alarm);
    // Start and Stop must alternate, and a repeated call of either breaks the invariant on the
    // handler flag.
    EXPECT_BROKEN_INVARIANT(binding->Start(), u"!_addedHandler");
    binding->Stop();
    EXPECT_BROKEN_INVARIANT(binding->Stop(), u"_addedHandler");

    // A value not stored yet writes nothing until its first write creates it.
    auto* later = BindAttached(u"Level", u"Later");
    later->Start();
    EXPECT_EQ(gauge->level, 0.0f);
    later->Stop();
}

TEST_F(RetainValueBindingTest, ACopyKeepsKeyAndTypeAndStartsUnsubscribed)
{
    auto* binding = BindAttached(u"Level", u"Speed");
    binding->Start();
    // Clone hands its reference to the caller, and adoptRef takes it over without counting it
    // again.
    RefCountedPtr<Binding> copy(binding->Clone(), adoptRef);
    auto* retainCopy = static_cast<RetainValueBinding*>(copy.Get());
    EXPECT_EQ(std::u16string(retainCopy->GetRetainKey().View()), u"Speed");
    EXPECT_EQ(retainCopy->GetRetainValueType(), FloatRetainValueType);
    EXPECT_EQ(std::u16string(retainCopy->GetValueTypeName()), u"Float");
    // The original is started at this point, so a copied handler flag would let this Stop pass.
    EXPECT_BROKEN_INVARIANT(retainCopy->Stop(), u"_addedHandler");
    retainCopy->Start();
    retainCopy->Stop();
    binding->Stop();
}

TEST_F(RetainValueBindingTest, AFileWithoutATypeTakesItFromTheTarget)
{
    const std::string file = "<?xml version=\"1.0\" encoding=\"utf-8\"?>\r\n"
                             "<RetainValueBinding TargetPropertyName=\"Alarm\" RetainKey=\"Pump\"/>\r\n";
    RefCountedPtr<Object> read = TestSupport::ReadObjectDocument(file);
    auto* binding = dynamic_cast<RetainValueBinding*>(read.Get());
    ASSERT_NE(binding, nullptr);
    EXPECT_EQ(binding->GetRetainValueType(), NoRetainValueType);
    EXPECT_EQ(std::u16string(binding->GetValueTypeName()), u"");
    // Insertion gives the binding its target object. Only then can "Alarm" be resolved, and its
    // bool property supplies the missing type, which is also written out from then on.
    gauge->InsertBinding(0, binding);
    EXPECT_EQ(binding->GetRetainValueType(), BoolRetainValueType);
    StringBuffer name;
    binding->GetDisplayName(name);
    EXPECT_EQ(std::u16string(name.View()), u"RETAIN Pump (obsolete)");
    EXPECT_NE(TestSupport::WriteObjectDocument(binding).find("RetainValueType=\"Bool\""), std::string::npos);
}

TEST_F(RetainValueBindingTest, ATypeThatCannotWriteTheTargetComesWithAConverterOrIsRefused)
{
    // No converter turns a text into a float: the type stays, without notification.
    auto* level = Bind<RetainValueBinding>(u"Level");
    // The log starts after Bind has already chosen the Float type, so it would hold only what the
    // refused change raises.
    TestSupport::PropertyNotificationLog log(level);
    level->SetRetainValueType(StringRetainValueType);
    EXPECT_EQ(level->GetRetainValueType(), FloatRetainValueType);
    EXPECT_TRUE(log.Take().empty());

    // A translatable text takes a text through the first converter that fits.
    auto* text = Bind<RetainValueBinding>(u"Text");
    EXPECT_EQ(text->GetRetainValueType(), NoRetainValueType);
    text->SetRetainValueType(StringRetainValueType);
    EXPECT_EQ(text->GetRetainValueType(), StringRetainValueType);
    EXPECT_NE(dynamic_cast<ITypedSourceConvertParams<StringPDTraits>*>(text->GetConvertParams()), nullptr);
    EXPECT_TRUE(text->IsActive());

    // Back to a type that writes directly: the converter goes.
    auto* note = Bind<RetainValueBinding>(u"Note");
    // Note is a text, so a bool reaches it only through a converter, which the binding adds by
    // itself.
    note->SetRetainValueType(BoolRetainValueType);
    EXPECT_EQ(note->GetRetainValueType(), BoolRetainValueType);
    EXPECT_NE(note->GetConvertParams(), nullptr);
    note->SetRetainValueType(StringRetainValueType);
    EXPECT_EQ(note->GetConvertParams(), nullptr);
}

} // namespace
} // namespace Drawing::Windows
