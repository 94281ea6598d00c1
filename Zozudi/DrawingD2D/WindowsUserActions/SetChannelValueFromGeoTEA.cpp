/*
 * Turns a position typed into the owning text box into one packed number and writes it to a
 * channel. Execute hands the text to ParseGeoText, which checks the hemisphere letter, picks the
 * degree limit and calls one of two parsers. These find the marks first and then read the fields
 * between them through the bounded number readers. The sign is put on last, so the parsers work
 * with plain magnitudes. A text that does not parse ends in an exception before the channel is
 * touched.
 */
#include "DrawingD2D/WindowsUserActions/SetChannelValueFromGeoTEA.h"

#include <algorithm>
#include <cmath>
#include <limits>
#include <optional>

#include "DrawingD2D/WindowsUserActions/ChannelWriteFailure.h"
#include "DrawingD2D/WindowsUserActions/EnumRowName.h"
#include "DrawingD2D/WindowsUserActions/UserActionHost.h"
#include "DrawingLib/Assert.h"
#include "DrawingLib/Elements/TextBox.h"
#include "DrawingLib/Exception.h"
#include "DrawingLib/NumberText.h"
#include "DrawingLib/PropertyDescriptors/ChannelNumberPDTraits.h"
#include "DrawingLib/PropertyDescriptors/StaticValuePropertyDescriptor.h"
#include "DrawingLib/PropertyDescriptors/UInt32PDTraits.h"

namespace Drawing::Windows {

DRAWING_ASSERT_SOURCE(u"WindowsUserActions\\SetChannelValueFromGeoTEA");

namespace {

using A = SetChannelValueFromGeoTEA;

struct Descriptors {
    static inline StaticValuePropertyDescriptor<ChannelNumberPDTraits> channelNumberPD{
        u"ChannelNumber", nullptr, nullptr, true, true, std::nullopt,
        Members<&A::GetChannelNumber, &A::SetChannelNumber>{}};
    // LatitudeDMM is also the initial value of _inputType; keep the two in step.
    static inline StaticValuePropertyDescriptor<GeoTextInputTypePDTraits> inputTypePD{
        u"InputType", nullptr, nullptr, true, true, TextInputType::LatitudeDMM,
        Members<&A::GetInputType, &A::SetInputType>{}};
    static inline StaticValuePropertyDescriptor<UInt32PDTraits> decimalPlacesPD{
        u"DecimalPlaces",
        u"Number of decimal digits. This property is applicable when latitude or longitude is selected in the "
        u"TextInput property. Value needs to be between a value between 1 and 5.",
        nullptr,
        true,
        true,
        std::nullopt,
        Members<&A::GetDecimalPlaces, &A::SetDecimalPlaces>{}};
    // StaticType takes its properties from this array and their count from std::size, so a new
    // descriptor has to be listed here to be part of the type.
    static inline PropertyDescriptor* const table[] = {&channelNumberPD, &inputTypePD, &decimalPlacesPD};
};

using D = Descriptors;

constexpr char16_t DegreeSign = u'\u00B0';

// The optional keeps a missing mark apart from one at position 0, which the parsers accept for the
// degree sign as an empty degrees field.
std::optional<size_t> First(std::u16string_view text, char16_t mark)
{
    const size_t at = text.find(mark);
    return at == std::u16string_view::npos ? std::nullopt : std::optional<size_t>(at);
}

// The integer at the start of [first, last), capped at the largest value; false without a number or for one
// beyond the 32-bit range.
bool ParseBoundedInt(std::u16string_view text, size_t first, size_t last, int32_t largest, int32_t& value)
{
    const std::u16string_view field = text.substr(first, last - first);
    int32_t parsed = 0;
    if (ScanInt32(field, parsed) == 0)
        return false;
    // The scan saturates: the same digits as a double tell a saturated value from a typed limit.
    if (parsed == std::numeric_limits<int32_t>::max() || parsed == std::numeric_limits<int32_t>::min()) {
        double wide = 0;
        ScanDouble(field, wide);
        if (wide > std::numeric_limits<int32_t>::max() || wide < std::numeric_limits<int32_t>::min())
            return false;
    }
    // Only the upper side is limited: 120 degrees of latitude become 89. Negative numbers are kept
    // out earlier, by ParseGeoText's refusal of a minus sign.
    value = std::min(parsed, largest);
    return true;
}

// The decimal number at the start of [first, last), capped; NaN and infinities are no numbers.
bool ParseBoundedDouble(std::u16string_view text, size_t first, size_t last, double largest, double& value)
{
    double parsed = 0;
    if (ScanDouble(text.substr(first, last - first), parsed) == 0 || !std::isfinite(parsed))
        return false;
    value = std::min(parsed, largest);
    return true;
}

// The cap stays below 60 at the given number of decimals, so capped minutes do not spill into the
// next degree: 75.50 has two decimals and becomes 59.99. Five decimals and other counts share the
// last value.
double MinuteCap(int64_t decimals)
{
    switch (decimals) {
    case 1:
        return 59.9;
    case 2:
        return 59.99;
    case 3:
        return 59.999;
    case 4:
        return 59.9999;
    default:
        return 59.99999;
    }
}

// In 45°30.500'N the degree sign, period and apostrophe stand at 2, 5 and 9. Three decimals give
// the cap 59.999, and 45 degrees with 30.5 minutes give 450000 + 3050 = 453050.
bool ParseGeoDegreesMinutes(std::u16string_view text, double& value, int32_t largestDegrees)
{
    const auto q = First(text, u'\'');
    const auto p = First(text, u'.');
    const auto d = First(text, DegreeSign);
    if (!q || !p || !d)
        return false;
    // The decimals are counted in the text, between period and apostrophe, not taken from
    // DecimalPlaces. The positions are made signed first because a difference below zero would
    // wrap as size_t.
    const double minuteCap = MinuteCap(static_cast<int64_t>(*q) - static_cast<int64_t>(*p) - 1);
    int32_t degrees = 0;
    // Nothing before the degree sign counts as 0 degrees; a field that is there must yield a
    // number.
    if (*d > 0 && !ParseBoundedInt(text, 0, *d, largestDegrees, degrees))
        return false;
    double minutes = 0;
    // A lone period between the marks, as in 45°.'N, leaves the minutes at 0 instead of failing
    // the text.
    if (*d + 2 < *q && !ParseBoundedDouble(text, *d + 1, *q, minuteCap, minutes))
        return false;
    value = 1e4 * degrees + 1e2 * minutes;
    return true;
}

// Minutes are whole here and capped at 59; the seconds have one fixed cap, 59.999, whatever their
// number of decimals.
bool ParseGeoDegreesMinutesSeconds(std::u16string_view text, double& value, int32_t largestDegrees)
{
    const auto e = First(text, u'"');
    const auto q = First(text, u'\'');
    const auto d = First(text, DegreeSign);
    const auto p = First(text, u'.');
    if (!e || !q || !d || !p)
        return false;
    int32_t degrees = 0;
    if (*d > 0 && !ParseBoundedInt(text, 0, *d, largestDegrees, degrees))
        return false;
    int32_t minutes = 0;
    if (*d + 1 < *q && !ParseBoundedInt(text, *d + 1, *q, 59, minutes))
        return false;
    double seconds = 0;
    if (*q + 2 < *e && !ParseBoundedDouble(text, *q + 1, *e, 59.999, seconds))
        return false;
    // Seconds are added as a fraction of a minute: 12°30'15.000"E gives 120000 + 3000 + 1500 / 60
    // = 123025.
    value = 1e4 * degrees + 1e2 * minutes + 1e2 * seconds / 60;
    return true;
}

} // namespace

const Type SetChannelValueFromGeoTEA::StaticType(
    u"SetChannelValueFromGeoTEA", u"Set Channel Value from Geo Coord", &UserAction::StaticType,
    [] { return static_cast<Object*>(new SetChannelValueFromGeoTEA()); }, D::table, std::size(D::table));

void SetChannelValueFromGeoTEA::SetChannelNumber(uint32_t channelNumber)
{
    D::channelNumberPD.SetIfChanged(this, _channelNumber, channelNumber);
}

void SetChannelValueFromGeoTEA::SetInputType(TextInputType inputType)
{
    D::inputTypePD.SetIfChanged(this, _inputType, inputType);
}

// Taken as a signed number, so that 0 and the values of 2^31 and above become 1.
void SetChannelValueFromGeoTEA::SetDecimalPlaces(uint32_t places)
{
    const int32_t signedPlaces = static_cast<int32_t>(places);
    // 3 passes unchanged and 9 becomes 5. Clamping comes before SetIfChanged, so the new number is
    // compared in the form in which it would be stored.
    const uint32_t clamped = signedPlaces < 1 ? 1u : (signedPlaces > 5 ? 5u : places);
    D::decimalPlacesPD.SetIfChanged(this, _decimalPlaces, clamped);
}

bool SetChannelValueFromGeoTEA::ParseGeoText(std::u16string_view text, TextInputType inputType, double& value)
{
    // The last unit is the hemisphere letter; a minus sign would turn the hemisphere round a second time.
    const bool longitude = inputType == TextInputType::LongitudeDMM || inputType == TextInputType::LongitudeDMS;
    const char16_t positive = longitude ? u'E' : u'N';
    const char16_t negative = longitude ? u'W' : u'S';
    if (text.empty() || (text.back() != positive && text.back() != negative) || text.find(u'-') != text.npos)
        return false;
    // With minutes kept below 60, these limits hold the position short of 90 and 180 degrees:
    // 95°10.0'N comes out as 890000 + 1000 = 891000.
    const int32_t largestDegrees = longitude ? 179 : 89;
    // An input type outside the four rows is neither longitude nor seconds, so it is read as
    // latitude in degrees and minutes.
    const bool seconds = inputType == TextInputType::LatitudeDMS || inputType == TextInputType::LongitudeDMS;
    const bool parsed = seconds ? ParseGeoDegreesMinutesSeconds(text, value, largestDegrees)
                                : ParseGeoDegreesMinutes(text, value, largestDegrees);
    // The parsers set value only when they succeed, so the sign waits for that: 45°30.500'S gives
    // -453050.
    if (parsed && text.back() == negative)
        value = -value;
    return parsed;
}

void SetChannelValueFromGeoTEA::Execute(IDrawingApplication* application, IPlayWindow*, IProject*)
{
    const auto* textBox = dynamic_cast<TextBox*>(GetOwner());
    DRAWING_ASSERT(textBox != nullptr, u"textBox != nullptr");
    const StringBuffer text = textBox->GetText();
    double value = 0.0;
    if (!ParseGeoText(text.View(), _inputType, value)) {
        // A format without a row parses as the first row does.
        const char16_t* format = FindEnumRowName(TextInputTypeNVPs, static_cast<int32_t>(_inputType));
        throw Exception(StringBuffer::Formatted(u"No value applied to channel %d. Could not parse %s to %s.",
                                                static_cast<int32_t>(_channelNumber), text,
                                                StringBuffer(format != nullptr ? format : TextInputTypeNVPs[0].name)));
    }
    // The write runs while the arguments are evaluated; its result code then goes to the check
    // together with the value and channel it belongs to.
    ThrowIfChannelWriteFailed(*application, HostOf(application).WriteChannelValueDouble(_channelNumber, value), value,
                              _channelNumber);
}

} // namespace Drawing::Windows
