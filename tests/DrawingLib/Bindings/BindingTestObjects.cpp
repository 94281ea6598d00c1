/*
 * Builds the run-time type data that lets bindings reach the members of the test objects by
 * property name. Static descriptors tie a name and a traits type to a member, a table gathers
 * them, and a Type object carries that table with a factory and a base type. The converter's two
 * directions follow, both working through color names. Registration comes last and has to run
 * before a test looks a type up by name, as the project reader tests do.
 */
#include "BindingTestObjects.h"

#include "DrawingLib/PropertyDescriptors/BoolPDTraits.h"
#include "DrawingLib/PropertyDescriptors/ChannelNumberPDTraits.h"
#include "DrawingLib/PropertyDescriptors/CoordPDTraits.h"
#include "DrawingLib/PropertyDescriptors/Int32PDTraits.h"
#include "DrawingLib/PropertyDescriptors/StaticValuePropertyDescriptor.h"
#include "DrawingLib/PropertyDescriptors/StringPDTraits.h"
#include "DrawingLib/PropertyDescriptors/TranslatableStringPDTraits.h"
#include "DrawingLib/PropertyDescriptors/UInt32PDTraits.h"

using namespace Drawing;

namespace TestSupport {

namespace {

// The descriptors end in pointers to members, not in addresses of one object, so a single static
// set serves any number of gauges. Members of the same C++ type can differ in traits: level and
// width are both float, limit and channel both uint32_t, and the tests rely on bindings telling
// them apart.
struct TestGaugeDescriptors {
    static inline StaticValuePropertyDescriptor<FloatPDTraits> levelPD{
        u"Level", nullptr, nullptr, true, true, 0.0f, {&TestGauge::level}};
    static inline StaticValuePropertyDescriptor<CoordPDTraits> widthPD{
        u"Width", nullptr, nullptr, true, true, 0.0f, {&TestGauge::width}};
    static inline StaticValuePropertyDescriptor<Int32PDTraits> countPD{
        u"Count", nullptr, nullptr, true, true, 0, {&TestGauge::count}};
    static inline StaticValuePropertyDescriptor<UInt32PDTraits> limitPD{
        u"Limit", nullptr, nullptr, true, true, 0u, {&TestGauge::limit}};
    static inline StaticValuePropertyDescriptor<BoolPDTraits> alarmPD{
        u"Alarm", nullptr, nullptr, true, true, false, {&TestGauge::alarm}};
    static inline StaticValuePropertyDescriptor<ColorPDTraits> fillPD{
        u"Fill", nullptr, nullptr, true, true, ColorNames::MissingColorId, {&TestGauge::fill}};
    static inline StaticValuePropertyDescriptor<ChannelNumberPDTraits> channelPD{
        u"Channel", nullptr, nullptr, true, true, 0u, {&TestGauge::channel}};
    static inline StaticValuePropertyDescriptor<FlashStatePDTraits> flashStatePD{
        u"FlashState", nullptr, nullptr, true, true, FlashState::Off, {&TestGauge::flashState}};
    static inline StaticValuePropertyDescriptor<TranslatableStringPDTraits> textPD{
        u"Text", nullptr, nullptr, true, true, StringBuffer(), {&TestGauge::text}};
    static inline StaticValuePropertyDescriptor<StringPDTraits> notePD{
        u"Note", nullptr, nullptr, true, true, StringBuffer(), {&TestGauge::note}};

    // A new descriptor has to be added here as well, because the Type below receives its
    // properties through this array and its size.
    static inline PropertyDescriptor* const table[] = {
        &levelPD, &widthPD, &countPD, &limitPD, &alarmPD, &fillPD, &channelPD, &flashStatePD, &textPD, &notePD};
};

struct TestFloatToColorConvertParamsDescriptors {
    static inline StaticValuePropertyDescriptor<FloatPDTraits> thresholdPD{
        u"Threshold", nullptr, nullptr, true, true, 0.5f, {&TestFloatToColorConvertParams::threshold}};
    static inline PropertyDescriptor* const table[] = {&thresholdPD};
};

} // namespace

const Type TestGauge::StaticType(u"TestGauge", nullptr, &BindableObject::StaticType,
                                 [] { return static_cast<Object*>(new TestGauge()); }, TestGaugeDescriptors::table,
                                 std::size(TestGaugeDescriptors::table),
                                 [](const Object* object, std::vector<PropertyDescriptor*>& out) {
                                     // The cast is unchecked, so this callback must be given a
                                     // TestGauge.
                                     const auto& exported = static_cast<const TestGauge*>(object)->exported;
                                     // Appends, so descriptors collected earlier in out stay in
                                     // front.
                                     out.insert(out.end(), exported.begin(), exported.end());
                                 });

const Type TestFloatToColorConvertParams::StaticType(
    u"TestFloatToColorConvertParams", nullptr, &ConvertParams::StaticType,
    [] { return static_cast<Object*>(new TestFloatToColorConvertParams()); },
    TestFloatToColorConvertParamsDescriptors::table, std::size(TestFloatToColorConvertParamsDescriptors::table));

// The bound is inclusive: with a threshold of 0.5, 0.5 gives AlarmRed and 0.49 gives NoAlarmGreen.
// NaN fails the comparison and gives NoAlarmGreen.
ColorId TestFloatToColorConvertParams::Convert(const float& value) const
{
    return ColorNames::GetColorIdByName(value >= threshold ? u"AlarmRed" : u"NoAlarmGreen");
}

// Ignores the threshold and returns a fixed value per color, so the round trip loses the number:
// 0.7 becomes AlarmRed and comes back as 1.0.
void TestFloatToColorConvertParams::ConvertBack(const ColorId& value, float& source) const
{
    source = value == ColorNames::GetColorIdByName(u"AlarmRed") ? 1.0f : 0.0f;
}

void RegisterBindingTestTypes()
{
    // Keeps its value between calls, so the fixture can call this before each test and the types
    // are still registered once.
    static bool registered = false;
    if (registered)
        return;
    registered = true;
    Type::Register(TestGauge::StaticType);
    Type::Register(TestFloatToColorConvertParams::StaticType);
}

} // namespace TestSupport
