/*
 * Tests the bindings that pick one of eight values by the first condition that is true, or a
 * default when none is. Conditions and values are properties of the binding, so a condition can
 * itself be the target of a nested binding. The tests follow a selection into the gauge, then
 * check the property list, change events, activation rules and copying. The last ones cover
 * UpgradeSelectFirstBinding, which makes a channel-number binding out of a UInt32 one when the
 * target property calls for it.
 */
#include <gtest/gtest.h>

#include <limits>
#include <string>
#include <vector>

#include "BindingTestObjects.h"
#include "DrawingLib/Bindings/SelectFirstConditionBinding.h"
#include "DrawingLib/PropertyDescriptors/ValuePropertyDescriptor.h"
#include "support/RecordingDataProvider.h"

using namespace Drawing;
using TestSupport::RecordingDataProvider;
using TestSupport::TestFloatToColorConvertParams;
using TestSupport::TestGauge;
using TestSupport::TestValueBinding;

namespace {

class SelectFirstConditionBindingTest : public TestSupport::GaugeTest {};

TEST_F(SelectFirstConditionBindingTest, FirstTrueConditionSelectsItsValue)
{
    // Slot i holds 10 + i, so the number found in the gauge tells which condition won.
    auto* select = Bind<SelectFirstInt32Binding>(u"Count");
    for (uint32_t i = 0; i < 8; ++i)
        select->SetSelectedValue(i, static_cast<int32_t>(10 + i));
    select->SetDefaultValue(-1);
    select->Start();
    EXPECT_EQ(gauge->count, -1);

    struct Step {
        uint32_t condition;
        bool value;
        int32_t expected;
    };
    // The lowest true index wins, whatever the order of setting. With 5 on the result is 15;
    // turning 2 on gives 12, and 7 changes nothing. Turning 2 off falls back to 15, turning 5 off
    // leaves 7 with 17, and with none left the default -1 returns.
    const Step steps[] = {{5, true, 15}, {2, true, 12}, {7, true, 12}, {2, false, 15}, {5, false, 17},
                          {7, false, -1}, {0, true, 10}};
    for (const Step& step : steps) {
        select->SetConditionValue(step.condition, step.value);
        EXPECT_EQ(gauge->count, step.expected) << "condition " << step.condition << " set to " << step.value;
    }
}

TEST_F(SelectFirstConditionBindingTest, NewBindingsWriteTheirDefaultWhenStarted)
{
    auto* flag = Bind<SelectFirstBoolBinding>(u"Alarm");
    auto* level = Bind<SelectFirstFloatBinding>(u"Level");
    auto* fill = Bind<SelectFirstColorBinding>(u"Fill");
    auto* text = Bind<SelectFirstTextBinding>(u"Text");
    auto* flash = Bind<SelectFirstFlashStateBinding>(u"FlashState");
    // The default to be written is false, which is also the gauge's initial value; without this
    // line the check below would pass even if nothing were written.
    gauge->alarm = true;
    for (IFormulaBinding* binding : std::vector<IFormulaBinding*>{flag, level, fill, text, flash})
        binding->Start();
    EXPECT_FALSE(gauge->alarm);
    EXPECT_EQ(gauge->level, 1.0f);
    EXPECT_EQ(gauge->fill, ColorNames::GetColorIdByName(u"NoAlarmGreen"));
    EXPECT_EQ(gauge->text, u"(default)");
    EXPECT_EQ(gauge->flashState, FlashState::Off);
    // The selected values have defaults of their own, different from DefaultValue, so a new
    // binding shows a visible change as soon as a condition turns true.
    EXPECT_EQ(fill->GetSelectedValue(3), ColorNames::GetColorIdByName(u"AlarmRed"));
    EXPECT_EQ(text->GetSelectedValue(0), u"(selected)");
    EXPECT_EQ(flash->GetSelectedValue(7), FlashState::Flashing);
}

TEST_F(SelectFirstConditionBindingTest, DescriptorsAreListedInPairsThenTheDefault)
{
    auto* select = Bind<SelectFirstColorBinding>(u"Fill");
    std::vector<PropertyDescriptor*> all;
    select->GetPropertyDescriptors(all);
    std::vector<std::string> names;
    for (PropertyDescriptor* pd : all)
        names.push_back(pd->GetName().ToUtf8());
    // These three come ahead of the binding's own properties. The comparison covers the order too,
    // so the condition and value of a slot must stay next to each other.
    std::vector<std::string> expected = {"Bindings", "ConvertParams", "TargetPropertyName"};
    for (int i = 0; i < 8; ++i) {
        expected.push_back("ConditionValue" + std::to_string(i));
        expected.push_back("SelectedValue" + std::to_string(i));
    }
    expected.push_back("DefaultValue");
    EXPECT_EQ(names, expected);
    // The type of a selected value follows the binding's value type, while a condition is Bool
    // whatever the binding selects.
    EXPECT_EQ(std::u16string(select->GetPropertyDescriptor(u"SelectedValue4")->GetDataTypeName()), u"Color");
    EXPECT_EQ(std::u16string(select->GetPropertyDescriptor(u"ConditionValue4")->GetDataTypeName()), u"Bool");
    EXPECT_EQ(SelectFirstColorBinding::StaticType.GetDisplayName(), u"Select Condition");
    EXPECT_EQ(Type::FindByName(u"SelectFirstChannelNumberBinding"), &SelectFirstChannelNumberBinding::StaticType);
}

TEST_F(SelectFirstConditionBindingTest, InputNotifiesOnlyWhenTheValueChanges)
{
    auto* level = Bind<SelectFirstFloatBinding>(u"Level");
    auto* count = Bind<SelectFirstInt32Binding>(u"Count");
    int changes = 0;
    // The lambda captures nothing, so the unary plus can turn it into a plain function pointer;
    // the counter travels through the context argument. Unsubscribing passes the same function and
    // context as subscribing.
    auto onChanged = [](void* context, Object*, const EventArgs&) { ++*static_cast<int*>(context); };
    SubscribeEvent<PropertyChangedEvent>(level, +onChanged, &changes);
    // NaN is unequal to itself, so setting it twice counts as two changes, while the repeated 5
    // further down counts as one.
    level->SetSelectedValue(0, std::numeric_limits<float>::quiet_NaN());
    level->SetSelectedValue(0, std::numeric_limits<float>::quiet_NaN());
    UnsubscribeEvent<PropertyChangedEvent>(level, +onChanged, &changes);
    EXPECT_EQ(changes, 2);

    changes = 0;
    SubscribeEvent<PropertyChangedEvent>(count, +onChanged, &changes);
    count->SetSelectedValue(0, 5);
    count->SetSelectedValue(0, 5);
    UnsubscribeEvent<PropertyChangedEvent>(count, +onChanged, &changes);
    EXPECT_EQ(changes, 1);
}

TEST_F(SelectFirstConditionBindingTest, WritesOnlyIntoItsOwnValueTypeAndTakesNoConverter)
{
    // Width is stored as a float but described as a Coord, and that mismatch is enough to keep a
    // Float binding inactive.
    auto* width = Bind<SelectFirstFloatBinding>(u"Width");
    EXPECT_FALSE(width->IsActive());
    width->Start();
    // A write would have left 1, the default value of a new Float binding.
    EXPECT_EQ(gauge->width, 0.0f);

    auto* level = Bind<SelectFirstFloatBinding>(u"Level");
    EXPECT_TRUE(level->IsActive());
    // The binding was active a line earlier, so the converter alone makes it inactive.
    level->SetConvertParams(MakeRefCounted<TestFloatToColorConvertParams>().Get());
    EXPECT_FALSE(level->IsActive());

    auto* fill = Bind<SelectFirstColorBinding>(u"Fill");
    std::vector<const Type*> types;
    fill->GetSuitableConvertParamsTypes(types, fill->GetTargetPropertyDescriptor());
    // The single null entry stands for having no converter, which leaves that as the one choice.
    EXPECT_EQ(types, (std::vector<const Type*>{nullptr}));
}

TEST_F(SelectFirstConditionBindingTest, CopyKeepsConditionsValuesAndBoundConditions)
{
    auto* select = Bind<SelectFirstInt32Binding>(u"Count");
    select->SetConditionValue(0, true);
    select->SetConditionValue(6, true);
    select->SetSelectedValue(0, 42);
    select->SetDefaultValue(-7);
    auto alarm = MakeRefCounted<TestValueBinding<BoolPDTraits>>();
    alarm->SetTargetPropertyName(StringBuffer(u"ConditionValue3"));
    // The nested binding has no value yet, so condition 3 is still false when the copy is made.
    select->InsertBinding(0, alarm.Get());

    RefCountedPtr<SelectFirstInt32Binding> copy(select->Clone(), adoptRef);
    EXPECT_TRUE(copy->GetConditionValue(0));
    EXPECT_TRUE(copy->GetConditionValue(6));
    EXPECT_FALSE(copy->GetConditionValue(3));
    EXPECT_EQ(copy->GetSelectedValue(0), 42);
    EXPECT_EQ(copy->GetDefaultValue(), -7);
    // Conditions 0 and 6 are both true; 0 comes first, so its 42 is selected.
    EXPECT_EQ(copy->Compute(), 42);
    // The copy's descriptors are its own: changing the source leaves the copy alone.
    select->SetConditionValue(0, false);
    EXPECT_TRUE(copy->GetConditionValue(0));
    EXPECT_NE(copy->GetPropertyDescriptor(u"ConditionValue0"), select->GetPropertyDescriptor(u"ConditionValue0"));

    ASSERT_EQ(copy->GetBindingCount(), 1u);
    auto* rebound = dynamic_cast<TestValueBinding<BoolPDTraits>*>(copy->GetBinding(0));
    ASSERT_NE(rebound, nullptr);
    // The nested binding is copied too and points at the copy, so its value must reach condition 3
    // there and not in the source.
    EXPECT_EQ(rebound->GetTargetObject(), copy.Get());
    rebound->SetValue(true);
    EXPECT_TRUE(copy->GetConditionValue(3));
    EXPECT_FALSE(select->GetConditionValue(3));
}

TEST_F(SelectFirstConditionBindingTest, BoundConditionSwitchesTheTargetWhilePlaying)
{
    auto* select = Bind<SelectFirstColorBinding>(u"Fill");
    auto alarm = MakeRefCounted<TestValueBinding<BoolPDTraits>>();
    alarm->SetTargetPropertyName(StringBuffer(u"ConditionValue0"));
    select->InsertBinding(0, alarm.Get());

    RecordingDataProvider provider;
    provider.playing = true;
    gauge->AttachDataProvider(&provider);
    // The nested binding registers before the one that holds it, so the order of this log matters.
    EXPECT_EQ(provider.log, (std::vector<std::string>{"register ConditionValue0", "register Fill"}));
    EXPECT_EQ(gauge->fill, ColorNames::GetColorIdByName(u"NoAlarmGreen"));
    // Condition 0 turns true and selects slot 0, whose default is AlarmRed; no value was set by
    // hand in this test.
    alarm->SetValue(true);
    EXPECT_EQ(gauge->fill, ColorNames::GetColorIdByName(u"AlarmRed"));
    // Has to happen before the local provider goes out of scope, as the gauge lives longer.
    gauge->DetachDataProvider(&provider);
}

} // namespace

namespace {

TEST_F(SelectFirstConditionBindingTest, UInt32BindingOnChannelNumberIsUpgradedWithEverything)
{
    auto old = MakeRefCounted<SelectFirstUInt32Binding>();
    old->SetTargetPropertyName(StringBuffer(u"Channel"));
    old->SetConditionValue(4, true);
    // 4000000000 is above 2147483647, the largest int32_t, so a copy that went through a signed
    // 32-bit value would be noticed.
    old->SetSelectedValue(4, 4000000000u);
    old->SetDefaultValue(77);
    auto alarm = MakeRefCounted<TestValueBinding<BoolPDTraits>>();
    alarm->SetTargetPropertyName(StringBuffer(u"ConditionValue2"));
    old->InsertBinding(0, alarm.Get());
    // Set so that the null check further down proves the converter is dropped and was not merely
    // absent.
    old->SetConvertParams(MakeRefCounted<TestFloatToColorConvertParams>().Get());

    // The gauge is passed in to find out what kind of property the target name refers to; the
    // result is not inserted into it, so its target object is still null.
    RefCountedPtr<Binding> upgraded = UpgradeSelectFirstBinding(gauge.Get(), old.Get());
    auto* channel = dynamic_cast<SelectFirstChannelNumberBinding*>(upgraded.Get());
    ASSERT_NE(channel, nullptr);
    EXPECT_EQ(channel->GetTargetPropertyName(), u"Channel");
    EXPECT_EQ(channel->GetTargetObject(), nullptr);
    EXPECT_EQ(channel->GetConvertParams(), nullptr);
    EXPECT_TRUE(channel->GetConditionValue(4));
    EXPECT_FALSE(channel->GetConditionValue(2));
    EXPECT_EQ(channel->GetSelectedValue(4), 4000000000u);
    EXPECT_EQ(channel->GetDefaultValue(), 77u);
    ASSERT_EQ(channel->GetBindingCount(), 1u);
    EXPECT_EQ(channel->GetBinding(0)->GetTargetPropertyName(), u"ConditionValue2");
    // The nested binding is a copy under the same target name, so the old binding keeps its own.
    EXPECT_NE(channel->GetBinding(0), alarm.Get());

    // Inserting gives the binding its target object, which it needs before Start can write.
    // Condition 4 is the lowest true one, so its value reaches the channel.
    gauge->InsertBinding(0, channel);
    channel->Start();
    EXPECT_EQ(gauge->channel, 4000000000u);
}

// A null result means there is nothing to replace. Both parts must match: Limit is a uint32_t like
// Channel but is described as a plain UInt32, and an Int32 binding is left alone even on Channel.
TEST_F(SelectFirstConditionBindingTest, UInt32BindingOnOtherPropertiesStaysAsItIs)
{
    auto onLimit = MakeRefCounted<SelectFirstUInt32Binding>();
    onLimit->SetTargetPropertyName(StringBuffer(u"Limit"));
    EXPECT_EQ(UpgradeSelectFirstBinding(gauge.Get(), onLimit.Get()), nullptr);
    auto onChannel = MakeRefCounted<SelectFirstInt32Binding>();
    onChannel->SetTargetPropertyName(StringBuffer(u"Channel"));
    EXPECT_EQ(UpgradeSelectFirstBinding(gauge.Get(), onChannel.Get()), nullptr);
}

} // namespace
