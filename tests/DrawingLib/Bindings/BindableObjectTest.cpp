/*
 * Checks how an object keeps its list of bindings and passes a data provider on to them. Tests put
 * bindings on a TestGauge, each naming its target property, and attach a RecordingDataProvider
 * whose log shows the order of register and unregister calls. Bindings nested in other bindings or
 * in converters follow the gauge through attach and detach. Further tests cover notifications,
 * refused inserts, broken preconditions and copying. The binding types are registered before each
 * test, and a gauge left attached is detached afterwards.
 */
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "BindingTestObjects.h"
#include "DrawingLib/Bindings/RangeFormulaBinding.h"
#include "DrawingLib/Bindings/SelectFirstConditionBinding.h"
#include "DrawingLib/Bindings/UnitConversionBinding.h"
#include "DrawingLib/PropertyDescriptors/MissingValuePropertyDescriptor.h"
#include "DrawingLib/PropertyDescriptors/ObjectCollectionPropertyDescriptor.h"
#include "DrawingLib/PropertyDescriptors/StaticValuePropertyDescriptor.h"
#include "support/FatalErrors.h"
#include "support/RecordingDataProvider.h"

using namespace Drawing;
using TestSupport::MakeBinding;
using TestSupport::RecordingDataProvider;
using TestSupport::TestFloatToColorConvertParams;
using TestSupport::TestGauge;
using TestSupport::TestValueBinding;

namespace {

using FloatBinding = TestValueBinding<FloatPDTraits>;

class BindableObjectTest : public testing::Test {
protected:
    void SetUp() override { TestSupport::RegisterBindingTestTypes(); }
    // Tests may end with the gauge still attached. The provider is declared after the gauge and so
    // is destroyed first, which would leave the gauge holding a pointer to a dead provider.
    void TearDown() override
    {
        if (gauge->GetDataProvider() != nullptr)
            gauge->DetachDataProvider(gauge->GetDataProvider());
    }

    // A gauge whose Width is a range formula whose Value is bound in turn, and whose Count is bound.
    void BindNested()
    {
        auto range = MakeBinding<RangeFormulaBinding>(u"Width");
        // Value is a property of the range formula itself, not of the gauge. The temporary pointer
        // dies with the statement, so the list has to hold its own reference to the binding.
        range->InsertBinding(0, MakeBinding<UnitConversionBinding>(u"Value").Get());
        gauge->InsertBinding(0, range.Get());
        gauge->InsertBinding(1, MakeBinding<TestValueBinding<Int32PDTraits>>(u"Count").Get());
    }

    RefCountedPtr<TestGauge> gauge = MakeRefCounted<TestGauge>();
    RecordingDataProvider provider;
};

TEST_F(BindableObjectTest, AttachRegistersNestedBindingsBeforeOuterAndDetachUnregistersOuterFirst)
{
    BindNested();
    gauge->AttachDataProvider(&provider);
    // Attach goes depth first: the inner Value is registered before Width, the binding it feeds,
    // and the next entry of the gauge's list follows.
    EXPECT_EQ(provider.log, (std::vector<std::string>{"register Value", "register Width", "register Count"}));

    provider.log.clear();
    gauge->DetachDataProvider(&provider);
    // Detach is not the mirror image of attach. The gauge's own bindings go first, in list order,
    // and the nested Value goes last.
    EXPECT_EQ(provider.log, (std::vector<std::string>{"unregister Width", "unregister Count", "unregister Value"}));
    EXPECT_FALSE(provider.AnyBindingRegistered());
    EXPECT_EQ(gauge->GetBinding(0)->GetDataProvider(), nullptr);
}

TEST_F(BindableObjectTest, InsertAndRemoveOnAttachedObjectRegisterAndUnregisterAtOnce)
{
    gauge->InsertBinding(0, MakeBinding<FloatBinding>(u"Level").Get());
    // Without a provider an insert only changes the list; registration waits for the attach.
    EXPECT_TRUE(provider.log.empty());

    gauge->AttachDataProvider(&provider);
    // The test keeps its own reference, so the binding can still be inspected after the list has
    // let go of it.
    auto count = MakeBinding<FloatBinding>(u"Count");
    gauge->InsertBinding(1, count.Get());
    EXPECT_EQ(count->GetDataProvider(), &provider);
    EXPECT_TRUE(provider.IsRegistered(count.Get()));

    gauge->RemoveBindingAt(1);
    EXPECT_FALSE(provider.IsRegistered(count.Get()));
    EXPECT_EQ(count->GetDataProvider(), nullptr);
    EXPECT_EQ(count->GetTargetObject(), nullptr);
    EXPECT_EQ(provider.log, (std::vector<std::string>{"register Level", "register Count", "unregister Count"}));
}

TEST_F(BindableObjectTest, ConverterIsAttachedWithItsBindingAndReplacingItSwapsRegistrations)
{
    auto binding = MakeBinding<FloatBinding>(u"Fill");
    auto first = MakeRefCounted<TestFloatToColorConvertParams>();
    // A converter is bindable too and carries its own list, here with one binding on its
    // Threshold.
    first->InsertBinding(0, MakeBinding<FloatBinding>(u"Threshold").Get());
    binding->SetConvertParams(first.Get());
    EXPECT_EQ(first->GetOwningBinding(), binding.Get());
    gauge->InsertBinding(0, binding.Get());
    gauge->AttachDataProvider(&provider);
    EXPECT_EQ(provider.log, (std::vector<std::string>{"register Threshold", "register Fill"}));

    provider.log.clear();
    auto second = MakeRefCounted<TestFloatToColorConvertParams>();
    second->InsertBinding(0, MakeBinding<FloatBinding>(u"Threshold").Get());
    binding->SetConvertParams(second.Get());
    // On an attached binding the old converter's bindings are unregistered before the new
    // converter's are registered. Fill does not appear in the log, so the owning binding stays
    // registered throughout the swap.
    EXPECT_EQ(provider.log, (std::vector<std::string>{"unregister Threshold", "register Threshold"}));
    EXPECT_EQ(first->GetOwningBinding(), nullptr);
    EXPECT_EQ(first->GetDataProvider(), nullptr);
    EXPECT_EQ(second->GetDataProvider(), &provider);
}

TEST_F(BindableObjectTest, BindingToUnknownPropertyGetsPlaceholderAndIsNeverRegistered)
{
    auto binding = MakeBinding<FloatBinding>(u"Gone");
    // InsertBinding requires the target property to exist, as the invariant test shows with its
    // condition on pd. Going through the collection descriptor accepts the unknown name and gives
    // the binding a placeholder descriptor instead.
    BindableObject::GetBindingsPD().Insert(gauge.Get(), 0, binding.Get());
    ASSERT_EQ(gauge->GetBindingCount(), 1u);
    EXPECT_NE(dynamic_cast<MissingValuePropertyDescriptor*>(binding->GetTargetPropertyDescriptor()), nullptr);

    gauge->AttachDataProvider(&provider);
    gauge->DetachDataProvider(&provider);
    EXPECT_TRUE(provider.log.empty());
}

TEST_F(BindableObjectTest, DescriptorAppearingOnAttachedObjectStartsAndStopsItsBinding)
{
    BindableObject::GetBindingsPD().Insert(gauge.Get(), 0, MakeBinding<FloatBinding>(u"Exported").Get());
    // Nothing is registered at this point, because the gauge has no property called Exported yet.
    gauge->AttachDataProvider(&provider);

    // As a frame does when it loads and unloads a drawing that exports the property.
    StaticValuePropertyDescriptor<FloatPDTraits> exported(u"Exported", nullptr, nullptr, true, true, std::nullopt,
                                                          {&TestGauge::level});
    // The descriptor is in the gauge's list before OnPDInserted and is taken out only after
    // OnPDRemoving, so it is present during both calls.
    gauge->exported.push_back(&exported);
    gauge->OnPDInserted(&exported);
    gauge->OnPDRemoving(&exported);
    // The list holds the address of a local variable. It must be emptied before the test returns,
    // since the gauge lives longer than the descriptor.
    gauge->exported.clear();
    EXPECT_EQ(provider.log, (std::vector<std::string>{"register Exported", "unregister Exported"}));
}

TEST_F(BindableObjectTest, InsertRaisesCollectionNotificationsAndEvents)
{
    std::vector<std::string> seen;
    auto record = [](void* context, Object*, const EventArgs& args) {
        static_cast<std::vector<std::string>*>(context)->push_back(
            args.descriptor->GetName().ToUtf8() + " " + std::to_string(args.a) + " " + std::to_string(args.b));
    };
    // The unary plus turns the captureless lambda into a plain function pointer, so subscribing
    // and unsubscribing pass the same handler.
    SubscribeEvent<PropertyChangingEvent>(gauge.Get(), +record, &seen);
    SubscribeEvent<PropertyChangedEvent>(gauge.Get(), +record, &seen);
    gauge->InsertBinding(0, MakeBinding<FloatBinding>(u"Level").Get());
    gauge->InsertBinding(0, MakeBinding<FloatBinding>(u"Count").Get());
    // The second insert at 0 pushed Level to position 1, so this removes Level and leaves Count.
    gauge->RemoveBindingAt(1);
    UnsubscribeEvent<PropertyChangingEvent>(gauge.Get(), +record, &seen);
    UnsubscribeEvent<PropertyChangedEvent>(gauge.Get(), +record, &seen);
    // Each of the three operations leaves two equal entries, one from the changing event and one
    // from the changed event. Both numbers are the index: 0 for the two inserts and 1 for the
    // removal.
    EXPECT_EQ(seen, (std::vector<std::string>{"Bindings 0 0", "Bindings 0 0", "Bindings 0 0", "Bindings 0 0",
                                              "Bindings 1 1", "Bindings 1 1"}));
    EXPECT_EQ(gauge->GetBinding(0)->GetTargetPropertyName(), u"Count");
}

TEST_F(BindableObjectTest, RemovedEventReceivesLiveBindingWhenListHeldTheOnlyReference)
{
    gauge->InsertBinding(0, MakeBinding<FloatBinding>(u"Level").Get());
    uint32_t refCountSeen = 0;
    // The count is read inside the handler, while the binding is certain to exist; after
    // RemoveBindingAt returns, the object may be gone.
    auto onRemoved = [](void* context, BindableObject*, Binding* const& binding) {
        *static_cast<uint32_t*>(context) = binding->GetRefCount();
    };
    SubscribeEvent<BindableObject::BindingRemovedEvent>(gauge.Get(), +onRemoved, &refCountSeen);
    gauge->RemoveBindingAt(0);
    UnsubscribeEvent<BindableObject::BindingRemovedEvent>(gauge.Get(), +onRemoved, &refCountSeen);
    // The one reference left is what keeps the binding alive during the event. A handler that
    // wants to keep the binding has to take a reference of its own.
    EXPECT_EQ(refCountSeen, 1u);
}

TEST_F(BindableObjectTest, CancelledInsertChangesNothing)
{
    gauge->cancelInserts = true;
    // Attached on purpose: an insert that went through would register the binding at once and show
    // up in the log.
    gauge->AttachDataProvider(&provider);
    int inserting = 0;
    int changed = 0;
    auto count = [](void* context, BindableObject*, Binding* const&) { ++*static_cast<int*>(context); };
    auto countChange = [](void* context, Object*, const EventArgs&) { ++*static_cast<int*>(context); };
    SubscribeEvent<BindableObject::BindingInsertingEvent>(gauge.Get(), +count, &inserting);
    SubscribeEvent<PropertyChangedEvent>(gauge.Get(), +countChange, &changed);
    auto binding = MakeBinding<FloatBinding>(u"Level");
    gauge->InsertBinding(0, binding.Get());
    UnsubscribeEvent<BindableObject::BindingInsertingEvent>(gauge.Get(), +count, &inserting);
    UnsubscribeEvent<PropertyChangedEvent>(gauge.Get(), +countChange, &changed);

    // The inserting event is still raised for an insert that is then cancelled, but no property
    // change follows it.
    EXPECT_EQ(inserting, 1);
    EXPECT_EQ(changed, 0);
    EXPECT_EQ(gauge->GetBindingCount(), 0u);
    EXPECT_EQ(binding->GetTargetObject(), nullptr);
    // Only the test's own pointer is left, so the cancelled insert kept no reference.
    EXPECT_EQ(binding->GetRefCount(), 1u);
    EXPECT_TRUE(provider.log.empty());
}

TEST_F(BindableObjectTest, ListInvariantsAreBrokenInvariants)
{
    gauge->InsertBinding(0, MakeBinding<FloatBinding>(u"Level").Get());
    // The second argument is the text of the condition that must fail, so rewording a condition in
    // the library means changing it here too. Level is already bound, and two bindings in one list
    // may not share a target.
    EXPECT_BROKEN_INVARIANT(gauge->InsertBinding(1, MakeBinding<FloatBinding>(u"Level").Get()),
                            u"_bindings[i]->GetTargetPropertyName() != binding->GetTargetPropertyName()");
    EXPECT_BROKEN_INVARIANT(gauge->InsertBinding(1, MakeBinding<FloatBinding>(u"").Get()),
                            u"!binding->GetTargetPropertyName().IsEmpty()");
    EXPECT_BROKEN_INVARIANT(gauge->InsertBinding(1, MakeBinding<FloatBinding>(u"Gone").Get()), u"pd != nullptr");
    // The list has one entry, so 1 is the last index an insert accepts and 2 is one too far.
    // Removal is stricter: there, index 1 already fails.
    EXPECT_BROKEN_INVARIANT(gauge->InsertBinding(2, MakeBinding<FloatBinding>(u"Count").Get()),
                            u"index <= _bindings.size()");
    EXPECT_BROKEN_INVARIANT(gauge->InsertBinding(0, nullptr), u"binding != nullptr");
    auto other = MakeRefCounted<TestGauge>();
    // A binding belongs to one object at a time; this one still has the first gauge as its target.
    EXPECT_BROKEN_INVARIANT(other->InsertBinding(0, gauge->GetBinding(0)), u"binding->_targetObject == nullptr");
    EXPECT_BROKEN_INVARIANT(gauge->RemoveBinding(MakeBinding<FloatBinding>(u"Count").Get()), u"false");
    EXPECT_BROKEN_INVARIANT(gauge->RemoveBindingAt(1), u"index < _bindings.size()");
    // Nothing is attached yet, so the provider passed in does not match the stored one. The attach
    // that follows is legal, and only the second one in a row is reported.
    EXPECT_BROKEN_INVARIANT(gauge->DetachDataProvider(&provider), u"_dp == oldDP");
    gauge->AttachDataProvider(&provider);
    EXPECT_BROKEN_INVARIANT(gauge->AttachDataProvider(&provider), u"_dp == nullptr");

    // Past every report the list is as it was.
    ASSERT_EQ(gauge->GetBindingCount(), 1u);
    EXPECT_EQ(gauge->GetBinding(0)->GetTargetObject(), gauge.Get());
    EXPECT_EQ(other->GetBindingCount(), 0u);
}

TEST_F(BindableObjectTest, NamesDifferingOnlyInCaseAreDifferentTargets)
{
    auto level = MakeBinding<FloatBinding>(u"Level");
    gauge->InsertBinding(0, level.Get());
    EXPECT_EQ(gauge->FindBinding(u"level"), nullptr);
    // Starts at a value that is not a valid index here, so the 0 below proves that FindBinding
    // wrote it.
    uint32_t index = 7;
    EXPECT_EQ(gauge->FindBinding(u"Level", &index), level.Get());
    EXPECT_EQ(index, 0u);
}

TEST_F(BindableObjectTest, CopyClonesBindingsConverterAndNestedBindings)
{
    BindNested();
    auto fill = MakeBinding<FloatBinding>(u"Fill");
    auto converter = MakeRefCounted<TestFloatToColorConvertParams>();
    converter->threshold = 3;
    converter->InsertBinding(0, MakeBinding<FloatBinding>(u"Threshold").Get());
    fill->SetConvertParams(converter.Get());
    gauge->InsertBinding(2, fill.Get());
    // The original is attached before it is copied, so that the null providers checked below show
    // that a copy starts detached.
    gauge->AttachDataProvider(&provider);

    auto copy = MakeRefCounted<TestGauge>(*gauge);
    EXPECT_EQ(copy->GetDataProvider(), nullptr);
    ASSERT_EQ(copy->GetBindingCount(), 3u);
    for (uint32_t i = 0; i < 3; ++i) {
        Binding* cloned = copy->GetBinding(i);
        // The clones have to be separate objects, as a binding can have only one target object.
        EXPECT_NE(cloned, gauge->GetBinding(i));
        EXPECT_EQ(cloned->GetType().GetTypeName(), gauge->GetBinding(i)->GetType().GetTypeName());
        EXPECT_EQ(cloned->GetTargetPropertyName(), gauge->GetBinding(i)->GetTargetPropertyName());
        EXPECT_EQ(cloned->GetTargetObject(), copy.Get());
        EXPECT_EQ(cloned->GetDataProvider(), nullptr);
    }
    Binding* nested = copy->GetBinding(0)->GetBinding(0);
    // The nested clone must point at the cloned range formula and not at the one in the original
    // gauge.
    EXPECT_EQ(nested->GetTargetObject(), copy->GetBinding(0));
    auto* clonedConverter = dynamic_cast<TestFloatToColorConvertParams*>(copy->GetBinding(2)->GetConvertParams());
    ASSERT_NE(clonedConverter, nullptr);
    EXPECT_NE(clonedConverter, converter.Get());
    // Ownership is rewired in the same way: the cloned converter belongs to the cloned binding,
    // and the converter's own binding targets the cloned converter.
    EXPECT_EQ(clonedConverter->GetOwningBinding(), copy->GetBinding(2));
    EXPECT_EQ(clonedConverter->threshold, 3.0f);
    ASSERT_EQ(clonedConverter->GetBindingCount(), 1u);
    EXPECT_EQ(clonedConverter->GetBinding(0)->GetTargetObject(), clonedConverter);

    // A free clone of one binding.
    RefCountedPtr<Binding> clone(gauge->GetBinding(0)->Clone(), adoptRef);
    // The pointer adopts the reference that Clone hands over, which is why the count is 1.
    EXPECT_EQ(clone->GetRefCount(), 1u);
    // A single clone keeps the name of its target property but is tied to no object until it is
    // inserted somewhere.
    EXPECT_EQ(clone->GetTargetObject(), nullptr);
    EXPECT_EQ(clone->GetTargetPropertyName(), u"Width");
}

TEST_F(BindableObjectTest, BindingDisplayNameIsItsTypeName)
{
    auto range = MakeRefCounted<RangeFormulaBinding>();
    StringBuffer name;
    range->GetDisplayName(name);
    // The object's display name is the bare type name, while the type's display name has the words
    // set apart.
    EXPECT_EQ(name, u"RangeFormulaBinding");
    EXPECT_EQ(RangeFormulaBinding::StaticType.GetDisplayName(), u"Range Formula");
    EXPECT_EQ(std::u16string(range->GetValueTypeName()), u"Float");
    EXPECT_EQ(Type::FindByName(u"Binding"), nullptr);
}

} // namespace
