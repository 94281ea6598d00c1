/*
 * Checks what the converters have in common rather than the values they compute: their
 * registration, their match with target properties, their life inside a binding and their change
 * notifications. The two TEST suites reach converters by registered name through Type and property
 * descriptors, so they exercise the factories and the text form of parameters without naming the
 * C++ classes. The ConverterChoiceTest fixture works from the other end: it binds a property of a
 * test gauge, asks the binding which converters suit it, then installs one and follows a value to
 * the gauge and back.
 */
#include <gtest/gtest.h>

#include <algorithm>
#include <string>
#include <vector>

#include "../Bindings/BindingTestObjects.h"
#include "DrawingLib/Bindings/RangeFormulaBinding.h"
#include "DrawingLib/ConvertParams/BoolToStringConvertParams.h"
#include "DrawingLib/ConvertParams/FloatToStringConvertParams.h"
#include "DrawingLib/ConvertParams/PatrolTimerStatusToStringConvertParams.h"
#include "DrawingLib/PropertyDescriptors/BoolPDTraits.h"
#include "DrawingLib/PropertyDescriptors/DateTimePDTraits.h"
#include "DrawingLib/PropertyDescriptors/FloatPDTraits.h"
#include "DrawingLib/PropertyDescriptors/StringPDTraits.h"
#include "DrawingLib/PropertyDescriptors/UInt32PDTraits.h"
#include "DrawingLib/PropertyDescriptors/ValuePropertyDescriptor.h"
#include "support/FatalErrors.h"

using namespace Drawing;
using TestSupport::TestValueBinding;

namespace {

// Builds a converter the way a caller holding only its type name would: look up the Type, run its
// factory, narrow the result. An unknown name records a failure but does not stop the test; the
// null then passes through the cast and comes out as an empty pointer, so callers that need the
// object must check for it. adoptRef takes over the reference that the new object already carries.
RefCountedPtr<ConvertParams> Create(const char16_t* typeName)
{
    const Type* type = Type::FindByName(typeName);
    EXPECT_NE(type, nullptr);
    auto* object = type ? type->factory() : nullptr;
    return RefCountedPtr<ConvertParams>(dynamic_cast<ConvertParams*>(object), adoptRef);
}

// Reads a property in its text form through the descriptor. Nothing here checks the lookup, so the
// property has to exist and has to be a value property.
std::string ValueText(const Object* object, const char16_t* property)
{
    StringBuffer text;
    object->GetPropertyDescriptor(property)->AsValuePD()->GetValueText(object, text);
    return text.ToUtf8();
}

// Registration order is part of the expectation: the kinds are looked for directly behind
// ConvertParams in the registry, in the order of the table. Inserting, removing or reordering a
// kind means changing the table too.
TEST(ConvertParamsRegistrationTest, SeventeenKindsFollowTheBaseInOrder)
{
    // Type names are matched exactly. Display names need not be unique: "False/True texts" stands
    // for both BoolToStringConvertParams and BoolToNTStringConvertParams.
    const struct {
        const char16_t* typeName;
        const char16_t* displayName;
        const char16_t* sourceType;
    } expected[] = {
        {u"BoolToColorConvertParams", u"False/True colors", u"Bool"},
        {u"BoolToFloatConvertParams", u"BoolToFloatConvertParams", u"Bool"},
        {u"BoolToPathConvertParams", u"False/True paths", u"Bool"},
        {u"BoolToStringConvertParams", u"False/True texts", u"Bool"},
        {u"BoolToNTStringConvertParams", u"False/True texts", u"Bool"},
        {u"DateTimeToStringConvertParams", u"DateTimeToStringConvertParams", u"DateTime"},
        {u"DoubleToStringConvertParams", u"DoubleToStringConvertParams", u"Double"},
        {u"FloatToCoordConvertParams", u"Range Converter (Float to Coord)", u"Float"},
        {u"FloatToStringConvertParams", u"FloatToStringConvertParams", u"Float"},
        {u"FloatToDateTimeStringConvertParams", u"FloatToDateTimeStringConvertParams", u"Float"},
        {u"PatrolTimerStatusToColorConvertParams", u"Patrol Timer Status colors", u"PatrolTimerStatus"},
        {u"PatrolTimerStatusToTextConvertParams", u"Patrol Timer Status Texts", u"PatrolTimerStatus"},
        {u"PatrolTimerStatusToBoolConvertParams", u"Patrol Timer Status", u"PatrolTimerStatus"},
        {u"StringToTranslatableStringConvertParams", u"String to translatable string", u"String"},
        {u"UInt32ToBoolConvertParams", u"Zero/NonZero Values", u"UInt32"},
        {u"UInt32ToColorConvertParams", u"Zero/NonZero colors", u"UInt32"},
        {u"UInt32ToStringConvertParams", u"UInt32ToStringConvertParams", u"UInt32"},
    };
    const std::vector<const Type*>& registered = Type::GetRegisteredTypes();
    const auto base = std::find(registered.begin(), registered.end(), &ConvertParams::StaticType);
    ASSERT_NE(base, registered.end());
    // The distance to the end counts the base itself, so 17 rows need at least 18 entries. Without
    // this stop, the indexing below could run past the end of the registry. Further types may
    // follow the last row.
    ASSERT_GE(static_cast<size_t>(registered.end() - base), std::size(expected) + 1);
    for (size_t i = 0; i < std::size(expected); ++i) {
        // Index 0 is ConvertParams itself, so row 0 is compared with entry 1 and row 16 with entry
        // 17.
        const Type* type = base[static_cast<ptrdiff_t>(i) + 1];
        SCOPED_TRACE(StringBuffer(expected[i].typeName).ToUtf8());
        EXPECT_EQ(type->GetTypeName(), expected[i].typeName);
        EXPECT_EQ(type->GetDisplayName(), expected[i].displayName);
        EXPECT_EQ(type->base, &ConvertParams::StaticType);
        RefCountedPtr<ConvertParams> converter = Create(expected[i].typeName);
        ASSERT_NE(converter, nullptr);
        // Compares addresses: the instance must report the very Type object held in the registry,
        // not an equal copy.
        EXPECT_EQ(&converter->GetType(), type);
        // The view makes this a comparison of characters; two plain char16_t pointers would be
        // compared by address.
        EXPECT_EQ(std::u16string_view(converter->GetSourceDataTypeName()), expected[i].sourceType);
        EXPECT_EQ(converter->GetOwningBinding(), nullptr);
        // A new converter holds every parameter at its default.
        for (uint32_t p = 0; p < type->descriptorCount; ++p) {
            ValuePropertyDescriptor* descriptor = type->descriptors[p]->AsValuePD();
            ASSERT_NE(descriptor, nullptr);
            EXPECT_TRUE(descriptor->IsBrowsable(converter.Get()));
            EXPECT_TRUE(descriptor->IsSerializable());
            // The name is streamed because the trace above identifies only the converter, not
            // which of its parameters failed.
            EXPECT_FALSE(descriptor->IsNonDefault(converter.Get())) << descriptor->GetName().ToUtf8();
        }
    }
}

// Adds to the gauge fixture a way to ask which converters a binding would accept for a given
// target property.
class ConverterChoiceTest : public TestSupport::GaugeTest {
protected:
    // Lists the names of the converters offered when a source of type T is bound to the target
    // property, in the order the binding reports them. The answer depends on both sides: T picks
    // the kind of binding, and the target's descriptor is passed in explicitly.
    template <typename T>
    std::vector<std::u16string_view> Offered(const char16_t* target)
    {
        // A gauge of its own: a property takes one binding only.
        auto fresh = MakeRefCounted<TestSupport::TestGauge>();
        auto* binding = TestSupport::Bind<TestValueBinding<T>>(fresh.Get(), target);
        std::vector<const Type*> types;
        binding->GetSuitableConvertParamsTypes(types, binding->GetTargetPropertyDescriptor());
        std::vector<std::u16string_view> names;
        // The list may hold a null entry, which is kept as "(none)" so that its presence and
        // position can be checked as well.
        for (const Type* type : types)
            names.push_back(type ? type->GetTypeName() : u"(none)");
        return names;
    }
    using Names = std::vector<std::u16string_view>;
};

// Offered by descriptor class: a TranslatableString property is not a String one, a Coord not a Float.
TEST_F(ConverterChoiceTest, ConvertersAreOfferedByTargetDescriptorClass)
{
    EXPECT_EQ(Offered<BoolPDTraits>(u"Text"), Names{u"BoolToStringConvertParams"});
    EXPECT_EQ(Offered<BoolPDTraits>(u"Note"), Names{u"BoolToNTStringConvertParams"});
    EXPECT_EQ(Offered<BoolPDTraits>(u"Fill"), Names{u"BoolToColorConvertParams"});
    EXPECT_EQ(Offered<BoolPDTraits>(u"Level"), Names{u"BoolToFloatConvertParams"});
    // The extra parentheses are needed because the preprocessor would split the macro arguments at
    // the comma inside the braces. This is the one pairing here with a null entry, and it comes
    // before the converter.
    EXPECT_EQ(Offered<FloatPDTraits>(u"Width"), (Names{u"(none)", u"FloatToCoordConvertParams"}));
    EXPECT_EQ(Offered<FloatPDTraits>(u"Text"),
              (Names{u"FloatToStringConvertParams", u"FloatToDateTimeStringConvertParams"}));
    EXPECT_EQ(Offered<UInt32PDTraits>(u"Alarm"), Names{u"UInt32ToBoolConvertParams"});
    EXPECT_EQ(Offered<UInt32PDTraits>(u"Text"), Names{u"UInt32ToStringConvertParams"});
    EXPECT_EQ(Offered<StringPDTraits>(u"Text"), Names{u"StringToTranslatableStringConvertParams"});
    EXPECT_EQ(Offered<DateTimePDTraits>(u"Text"), Names{u"DateTimeToStringConvertParams"});
}

// Follows one number through a binding in both directions, then shows what happens when converter
// and target do not fit.
TEST_F(ConverterChoiceTest, BindingWritesThroughItsConverterAndReadsBack)
{
    auto* text = Bind<TestValueBinding<FloatPDTraits>>(u"Text");
    auto converter = MakeRefCounted<FloatToStringConvertParams>();
    converter->SetDecimalPlaces(2);
    converter->SetPrefix(StringBuffer(u"T="));
    converter->SetSuffix(StringBuffer(u" C"));
    // Installing the converter also makes the binding its owner, which the next check relies on.
    text->SetConvertParams(converter.Get());
    EXPECT_EQ(converter->GetOwningBinding(), text);
    // 21.456 is rounded to two decimals, 21.46, and then set between prefix and suffix.
    text->SetValue(21.456f);
    EXPECT_EQ(gauge->text, u"T=21.46 C");

    // The text is put on the gauge directly, not through the binding, so the read has to parse it.
    // "T=" is skipped, 3.5 is read and " C" is left over. 3.5 has an exact binary form, which
    // allows the exact comparison.
    gauge->text = StringBuffer(u"T=3.5 C");
    float read = 0;
    converter->ReadFromTarget(text->GetTargetPropertyDescriptor(), gauge.Get(), read);
    EXPECT_EQ(read, 3.5f);

    // A text converter does not write into a plain String property: the value is dropped.
    auto* note = Bind<TestValueBinding<BoolPDTraits>>(u"Note");
    // The temporary pointer is gone after this statement, so from here on only the binding can
    // keep the converter alive.
    note->SetConvertParams(MakeRefCounted<BoolToTranslatableStringConvertParams>().Get());
    note->SetValue(true);
    EXPECT_EQ(gauge->note, u"");
    // The mismatch also shows in the binding's state, so a caller can tell a dropped value from a
    // written one.
    EXPECT_FALSE(note->IsActive());
}

// Calls the converter directly, without a binding in between. Here a String target for a text
// converter stops at the invariant instead of being dropped quietly, so callers of WriteToTarget
// must pass a descriptor of the matching class.
TEST_F(ConverterChoiceTest, WritingIntoAnotherDescriptorClassIsABrokenInvariant)
{
    auto converter = MakeRefCounted<FloatToStringConvertParams>();
    EXPECT_BROKEN_INVARIANT(converter->WriteToTarget(gauge->GetPropertyDescriptor(u"Note"), gauge.Get(), 1.0f),
                            u"typedPD != nullptr");
}

// A clone has to be independent in three ways: its own parameter values, its own binding objects
// aimed at itself, and no owner even though the original is installed in a binding.
TEST_F(ConverterChoiceTest, CloneCopiesParametersAndBindingsButNoOwner)
{
    auto* text = Bind<TestValueBinding<FloatPDTraits>>(u"Text");
    auto converter = MakeRefCounted<FloatToStringConvertParams>();
    converter->SetPrefix(StringBuffer(u"P="));
    converter->SetDecimalPlaces(3);
    // A converter's own parameters can be bound like the properties of a gauge. This gives the
    // clone a binding to copy.
    TestSupport::Bind<RangeFormulaBinding>(converter.Get(), u"DecimalPlaces");
    text->SetConvertParams(converter.Get());

    RefCountedPtr<FloatToStringConvertParams> clone(converter->Clone(), adoptRef);
    EXPECT_EQ(clone->GetOwningBinding(), nullptr);
    EXPECT_EQ(clone->GetDecimalPlaces(), 3u);
    // Changing the original after cloning shows that the prefix is not shared: the clone keeps
    // "P=" while the original now has "Q=".
    converter->SetPrefix(StringBuffer(u"Q="));
    EXPECT_EQ(clone->GetPrefix(), u"P=");
    ASSERT_EQ(clone->GetBindingCount(), 1u);
    EXPECT_NE(clone->GetBinding(0), converter->GetBinding(0));
    // A copied binding still aimed at the original would drive the wrong object, so the target
    // must be the clone.
    EXPECT_EQ(clone->GetBinding(0)->GetTargetObject(), clone.Get());
    EXPECT_EQ(clone->GetBinding(0)->GetTargetPropertyName(), u"DecimalPlaces");
}

// Counts property-changed notifications of one object.
class ChangeCounter {
public:
    // The counter registers its own address as the context, so it must stay where it is while
    // subscribed, and the source must outlive it.
    explicit ChangeCounter(Object* source) : _source(source)
    {
        SubscribeEvent<PropertyChangedEvent>(_source, &OnChanged, this);
    }
    // Passes the same handler and context as the subscription, so that the source is not left
    // calling into a destroyed counter.
    ~ChangeCounter() { UnsubscribeEvent<PropertyChangedEvent>(_source, &OnChanged, this); }
    int count = 0;

private:
    // Static because the subscription takes a plain function and a context pointer; the context
    // leads back to the counter.
    static void OnChanged(void* context, Object*, const EventArgs&) { ++static_cast<ChangeCounter*>(context)->count; }
    Object* _source;
};

// Writes each property's current value back to it and counts the notifications. Some setters
// report such a write once, others stay silent, and the table fixes which does which.
TEST(ConverterParameterTest, OnlyStatusValuesAndTwoFormatsSkipUnchangedWrites)
{
    // The behaviour belongs to the property, not to the converter: in UInt32ToStringConvertParams,
    // Prefix reports an unchanged write while ConversionFormat does not.
    const struct {
        const char16_t* typeName;
        const char16_t* property;
        bool notifiesUnchanged;
    } cases[] = {
        {u"BoolToColorConvertParams", u"ColorWhenTrue", true},
        {u"BoolToFloatConvertParams", u"FloatValueWhenFalse", true},
        {u"BoolToPathConvertParams", u"PathWhenTrue", true},
        {u"BoolToNTStringConvertParams", u"TextWhenFalse", true},
        {u"DateTimeToStringConvertParams", u"Format", true},
        {u"DoubleToStringConvertParams", u"DecimalPlaces", true},
        {u"FloatToCoordConvertParams", u"Clamp", true},
        {u"FloatToStringConvertParams", u"Suffix", true},
        {u"FloatToDateTimeStringConvertParams", u"DateTimeFormat", false},
        {u"PatrolTimerStatusToColorConvertParams", u"ColorWhenWarning", false},
        {u"PatrolTimerStatusToTextConvertParams", u"TextWhenAlarmPD", false},
        {u"PatrolTimerStatusToBoolConvertParams", u"StatusWhenOff", true},
        {u"UInt32ToBoolConvertParams", u"ValueWhenNonZero", true},
        {u"UInt32ToColorConvertParams", u"ColorWhenZero", true},
        {u"UInt32ToStringConvertParams", u"Prefix", true},
        {u"UInt32ToStringConvertParams", u"ConversionFormat", false},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(StringBuffer(c.typeName).ToUtf8() + "." + StringBuffer(c.property).ToUtf8());
        RefCountedPtr<ConvertParams> converter = Create(c.typeName);
        ValuePropertyDescriptor* descriptor = converter->GetPropertyDescriptor(c.property)->AsValuePD();
        const std::string current = ValueText(converter.Get(), c.property);
        // Created after the current value has been read, so just the write below is counted. Being
        // declared after the converter, it is also destroyed first and can still unsubscribe.
        ChangeCounter changes(converter.Get());
        // The write must be accepted before the count means anything: a rejected text would also
        // give 0 and let the silent rows pass for the wrong reason.
        ASSERT_TRUE(descriptor->SetValueFromText(converter.Get(), StringBuffer::FromUtf8(current).View()));
        EXPECT_EQ(changes.count, c.notifiesUnchanged ? 1 : 0);
    }
}

} // namespace
