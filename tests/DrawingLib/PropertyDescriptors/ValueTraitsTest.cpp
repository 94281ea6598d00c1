/*
 * Checks how each property value type reads its text form, writes it back and compares for
 * equality. `Row` binds a traits type to `ReadThenWrite`, so one table can hold rows for every
 * type and one loop can run them. Further tests call the number formatters, the enum writer and
 * the font writers directly, for exact round trips, unnamed values and rounding. Tests that depend
 * on the decimal separator hold a `GermanLocale`, which changes the locale of the whole process
 * until it goes out of scope.
 */
#include <gtest/gtest.h>

#include <clocale>
#include <optional>
#include <string>

#include "DrawingLib/PropertyDescriptors/BoolPDTraits.h"
#include "DrawingLib/PropertyDescriptors/ChannelNumberPDTraits.h"
#include "DrawingLib/PropertyDescriptors/ColorPDTraits.h"
#include "DrawingLib/PropertyDescriptors/CoordPDTraits.h"
#include "DrawingLib/PropertyDescriptors/DateTimePDTraits.h"
#include "DrawingLib/PropertyDescriptors/DoublePDTraits.h"
#include "DrawingLib/PropertyDescriptors/EnumPDTraits.h"
#include "DrawingLib/PropertyDescriptors/FloatPDTraits.h"
#include "DrawingLib/PropertyDescriptors/FontPDTraits.h"
#include "DrawingLib/PropertyDescriptors/Int32PDTraits.h"
#include "DrawingLib/PropertyDescriptors/PathPDTraits.h"
#include "DrawingLib/PropertyDescriptors/PlainText.h"
#include "DrawingLib/PropertyDescriptors/StringPDTraits.h"
#include "DrawingLib/PropertyDescriptors/TranslatableStringPDTraits.h"
#include "DrawingLib/PropertyDescriptors/UInt32PDTraits.h"
#include "DrawingLib/PropertyDescriptors/VectorPDTraits.h"
#include "DrawingLib/Utf.h"
#include "support/FatalErrors.h"
#include "support/TestFlashState.h"

using namespace Drawing;

namespace {

using TestSupport::TestFlashState;
using TestSupport::TestFlashStatePDTraits;

// Values not contiguous, and a name that differs from another only in case.
enum class Gap : int32_t { Low = -5, High = 1000 };
// A named array, because a string literal cannot be a template argument.
constexpr char16_t gapTypeName[] = u"Gap";
// The order matters: reading ignores case, so "High" matches both later names and takes the value
// of the earlier one, 1000, which is written as "HIGH". The entry with the null name closes the
// table.
constexpr EnumNameValuePair gapNVPs[] = {{u"Low", -5}, {u"HIGH", 1000}, {u"high", 7}, {nullptr, 0}};
using GapPDTraits = EnumPDTraits<Gap, gapTypeName, gapNVPs>;

// What a traits type makes of a text: refused, or the value written back and whether it equals itself.
struct Outcome {
    std::optional<std::u16string> written;
    bool equalsItself = false;
};

// Refused text returns an empty Outcome. Otherwise the value is compared with itself, which gives
// false for NaN and for a value containing one.
template <typename T>
Outcome ReadThenWrite(std::u16string_view text)
{
    typename T::ValueType value{};
    if (!T::FromString(text, value))
        return {};
    StringBuffer written;
    T::ToString(value, written);
    return {std::u16string(written.View()), T::Equals(value, value)};
}

// The function pointer hides the traits type, which lets rows of different value types share one
// array.
struct TraitsCase {
    const char16_t* dataTypeName;
    Outcome (*readThenWrite)(std::u16string_view);
    // An owning string with a length, since one of the rows contains a null character.
    std::u16string text;
    std::optional<std::u16string> written; // nullopt: refused
    bool equalsItself = true;
};

// Takes the type name and the round trip from the same traits type, so they cannot disagree. For a
// refused text the last argument is not looked at.
template <typename T>
TraitsCase Row(std::u16string text, std::optional<std::u16string> written, bool equalsItself = true)
{
    return {T::GetDataTypeName(), &ReadThenWrite<T>, std::move(text), std::move(written), equalsItself};
}

const std::nullopt_t refused = std::nullopt;

// Numbers are written and read in the C locale whatever the process locale is; the German one writes
// "1,5" and would read "1.5" as 1.
class GermanLocale {
public:
    // The name of the current locale has to be copied before the second call, because `setlocale`
    // may reuse the memory it returned. The member initializer runs before the body and so makes
    // that copy in time.
    GermanLocale() : _previous(std::setlocale(LC_ALL, nullptr)) { _active = std::setlocale(LC_ALL, "de_DE.UTF-8"); }
    // Restores the former locale even when an assertion ends the test early, so that later tests
    // are not affected.
    ~GermanLocale() { std::setlocale(LC_ALL, _previous.c_str()); }
    // `setlocale` returns null and changes nothing when the system lacks the German locale.
    bool IsActive() const { return _active != nullptr; }

private:
    std::string _previous;
    const char* _active = nullptr;
};

} // namespace

TEST(ValueTraits, ReadWriteAndEqualityOfEveryValueType)
{
    GermanLocale german;
    // Under a locale with a decimal point the rows would pass without proving anything, so a
    // missing locale is a failure.
    ASSERT_TRUE(german.IsActive()) << "the de_DE.UTF-8 locale is missing";

    // Numbers allow leading white space but none after them. Integers that are too large stop at
    // the limit, yet a minus sign on a UInt32 wraps: -1 becomes 4294967295 and -4294967295 becomes
    // 1. A float that overflows becomes infinity, and one too small becomes 0. The space in "1.5;
    // 2" passes because it leads the second number, whereas the one in "1.5 ;2" trails the first.
    // In a font, a style field that does not start with its own letter is read as N, but none of
    // the fields may be left out.
    const TraitsCase cases[] = {
        Row<BoolPDTraits>(u"True", u"True"),
        Row<BoolPDTraits>(u"true", u"True"),
        Row<BoolPDTraits>(u"TRUE", u"True"),
        Row<BoolPDTraits>(u"fALSE", u"False"),
        Row<BoolPDTraits>(u"Yes", refused),
        Row<BoolPDTraits>(u"1", refused),
        Row<BoolPDTraits>(u" True", refused),
        Row<BoolPDTraits>(u"True ", refused),
        Row<BoolPDTraits>(u"", refused),

        Row<UInt32PDTraits>(u"42", u"42"),
        Row<UInt32PDTraits>(u"  +42", u"42"),
        Row<UInt32PDTraits>(u"42 ", refused),
        Row<UInt32PDTraits>(u"", refused),
        Row<UInt32PDTraits>(u" ", refused),
        Row<UInt32PDTraits>(u"0x2A", refused),
        Row<UInt32PDTraits>(u"4.2", refused),
        Row<UInt32PDTraits>(u"4294967295", u"4294967295"),
        Row<UInt32PDTraits>(u"4294967296", u"4294967295"),
        Row<UInt32PDTraits>(u"99999999999999999999999", u"4294967295"),
        Row<UInt32PDTraits>(u"-1", u"4294967295"),
        Row<UInt32PDTraits>(u"-4294967295", u"1"),
        Row<UInt32PDTraits>(u"-", refused),
        Row<UInt32PDTraits>(u"\x0663", refused), // an Arabic-Indic digit is no digit here

        Row<Int32PDTraits>(u"-7", u"-7"),
        Row<Int32PDTraits>(u"\t-7", u"-7"),
        Row<Int32PDTraits>(u"- 7", refused),
        Row<Int32PDTraits>(u"2147483647", u"2147483647"),
        Row<Int32PDTraits>(u"2147483648", u"2147483647"),
        Row<Int32PDTraits>(u"-2147483648", u"-2147483648"),
        Row<Int32PDTraits>(u"-2147483649", u"-2147483648"),
        Row<Int32PDTraits>(u"7e1", refused),

        Row<ChannelNumberPDTraits>(u"1001", u"1001"),
        Row<ChannelNumberPDTraits>(u"1001x", refused),

        Row<FloatPDTraits>(u"1.5", u"1.5"),
        Row<FloatPDTraits>(u"1,5", refused),
        Row<FloatPDTraits>(u"0.1", u"0.1"),
        Row<FloatPDTraits>(u" -.5e1", u"-5"),
        Row<FloatPDTraits>(u"1e10", u"1e+10"),
        Row<FloatPDTraits>(u"1234567", u"1234567"),  // "%g" would write 1.23457e+06
        Row<FloatPDTraits>(u"16777217", u"16777216"), // nearest float
        Row<FloatPDTraits>(u"0x1.8p1", u"3"),
        Row<FloatPDTraits>(u"1e39", u"inf"),
        Row<FloatPDTraits>(u"-1e39", u"-inf"),
        Row<FloatPDTraits>(u"1e-50", u"0"),
        Row<FloatPDTraits>(u"-1e-50", u"0"), // zero of either sign is written "0"
        Row<FloatPDTraits>(u"-0", u"0"),
        Row<FloatPDTraits>(u"INFINITY", u"inf"),
        Row<FloatPDTraits>(u"----", u"----", false),
        Row<FloatPDTraits>(u"nan", u"----", false),
        Row<FloatPDTraits>(u"---- ", refused),
        Row<FloatPDTraits>(u"---", refused),
        Row<FloatPDTraits>(u"1.5 ", refused),
        Row<FloatPDTraits>(u"1.", u"1"),
        Row<FloatPDTraits>(u".", refused),
        Row<FloatPDTraits>(u"1e", refused),
        Row<FloatPDTraits>(u"", refused),

        Row<CoordPDTraits>(u"-1.25", u"-1.25"),
        Row<CoordPDTraits>(u"----", refused),
        Row<CoordPDTraits>(u"nan", u"nan", false),
        Row<CoordPDTraits>(u"-nan(ind)", u"-nan(ind)", false),
        Row<CoordPDTraits>(u"0.333333343", u"0.33333334"),
        Row<CoordPDTraits>(u"-0", u"0"),
        Row<CoordPDTraits>(u"-0.0e5", u"0"),

        Row<DoublePDTraits>(u"0.1", u"0.1"),
        Row<DoublePDTraits>(u"123456789.125", u"123456789.125"),
        Row<DoublePDTraits>(u"0.1000000000000000055511151231257827", u"0.1"),
        Row<DoublePDTraits>(u"1e308", u"1e+308"),
        Row<DoublePDTraits>(u"1e309", u"inf"),
        Row<DoublePDTraits>(u"1e-400", u"0"),
        Row<DoublePDTraits>(u"-0", u"0"),
        Row<DoublePDTraits>(u"----", u"----", false),
        Row<DoublePDTraits>(u"1.5e+", refused),

        Row<StringPDTraits>(u"", u""),
        Row<StringPDTraits>(u" any text ", u" any text "),
        Row<StringPDTraits>(std::u16string(u"cut\0here", 8), u"cut"),
        Row<PathPDTraits>(u"..\\Mimics\\Engine.dorv", u"..\\Mimics\\Engine.dorv"),
        Row<TranslatableStringPDTraits>(u"Start pump", u"Start pump"),

        Row<ColorPDTraits>(u"Background", u"Background"),
        Row<ColorPDTraits>(u"TraitsTestColour", u"TraitsTestColour"),

        Row<DateTimePDTraits>(u"2024-05-01 12:00", u""),
        Row<DateTimePDTraits>(u"", u""),

        Row<VectorPDTraits>(u"1.5;-2", u"1.5;-2"),
        Row<VectorPDTraits>(u"-0;-0", u"0;0"),
        Row<VectorPDTraits>(u"1.5; 2", u"1.5;2"),
        Row<VectorPDTraits>(u"1.5;", refused),
        Row<VectorPDTraits>(u";2", refused),
        Row<VectorPDTraits>(u"1.5 ;2", refused),
        Row<VectorPDTraits>(u"1;2;3", refused),
        Row<VectorPDTraits>(u"1,5;2", refused),
        Row<VectorPDTraits>(u"nan;2", u"nan;2", false),

        Row<FontPDTraits>(u"Segoe UI;18;B;N;N", u"Segoe UI;18.0;B;N;N"),
        Row<FontPDTraits>(u"Arial;12.75;N;I;U", u"Arial;12.8;N;I;U"),
        Row<FontPDTraits>(u"Arial-12-N-I-U", u"Arial;12.0;N;I;U"),
        Row<FontPDTraits>(u"Arial;12;x;y;z", u"Arial;12.0;N;N;N"),
        Row<FontPDTraits>(u"Arial;12;B;I;U and more", u"Arial;12.0;B;I;U"),
        Row<FontPDTraits>(u"Arial;12.25;N;N;N", u"Arial;12.2;N;N;N"), // an exact half rounds to even
        Row<FontPDTraits>(u"Arial;0.05;N;N;N", u"Arial;0.1;N;N;N"),   // the float lies above the half
        Row<FontPDTraits>(u"Arial;1e-30;N;N;N", u"Arial;0.0;N;N;N"),
        Row<FontPDTraits>(u"Arial", refused),
        Row<FontPDTraits>(u"Arial;12", refused),
        Row<FontPDTraits>(u"Arial;12;B", refused),
        Row<FontPDTraits>(u"Arial;12;B;I", refused),
        Row<FontPDTraits>(u"Arial;12 ;B;I;U", refused),
        Row<FontPDTraits>(u"Arial;0;N;N;N", refused),  // would break the writer
        Row<FontPDTraits>(u"Arial;-3;N;N;N", refused),
        Row<FontPDTraits>(u"Arial;;N;N;N", refused),

        Row<TestFlashStatePDTraits>(u"SteadyOn", u"SteadyOn"),
        Row<TestFlashStatePDTraits>(u"steadyon", u"SteadyOn"),
        Row<TestFlashStatePDTraits>(u"Steady", refused),
        Row<TestFlashStatePDTraits>(u"2", refused),
        Row<TestFlashStatePDTraits>(u"", refused),
        Row<GapPDTraits>(u"low", u"Low"),
        Row<GapPDTraits>(u"High", u"HIGH"), // the first row that matches wins
    };

    for (const TraitsCase& c : cases) {
        // Adds the type and the text to any failure message, since all rows fail at the same
        // source lines.
        SCOPED_TRACE(Utf16ToUtf8(std::u16string(c.dataTypeName) + u" '" + c.text + u"'"));
        const Outcome outcome = c.readThenWrite(c.text);
        EXPECT_EQ(outcome.written.has_value(), c.written.has_value());
        // The check above does not end the loop body, so this guards against reading an empty
        // optional when only one side was refused.
        if (outcome.written && c.written) {
            EXPECT_EQ(Utf16ToUtf8(*outcome.written), Utf16ToUtf8(*c.written));
            EXPECT_EQ(outcome.equalsItself, c.equalsItself);
        }
    }
}

TEST(ValueTraits, NumbersAreWrittenSoThatTheyReadBackUnchanged)
{
    GermanLocale german;
    // Besides ordinary fractions, this covers the largest float, the smallest normal one and, with
    // 1e-45f, the smallest subnormal one.
    const float floats[] = {0.1f, 1.0f / 3.0f, 16777216.0f, 3.40282347e38f, 1.17549435e-38f, 1e-45f, -123.456f};
    for (float value : floats) {
        StringBuffer text;
        FormatFloat(value, text);
        float back = 0;
        // The type of `back` selects single precision here and double precision below. The
        // comparison that follows is exact, so the text must carry enough digits to identify the
        // value.
        ASSERT_TRUE(ParseNumber(text.View(), back)) << text.ToUtf8();
        EXPECT_EQ(back, value) << text.ToUtf8();
    }
    // 9007199254740993 is 2^53 + 1, which a double cannot hold, so the literal is already rounded
    // to the even neighbour before it is formatted. The last but one is the smallest subnormal
    // double.
    const double doubles[] = {0.1, 1.0 / 3.0, 9007199254740993.0, 1.7976931348623157e308, 4.9e-324, -2.5e-7};
    for (double value : doubles) {
        StringBuffer text;
        FormatDouble(value, text);
        double back = 0;
        ASSERT_TRUE(ParseNumber(text.View(), back)) << text.ToUtf8();
        EXPECT_EQ(back, value) << text.ToUtf8();
    }
}

// A binding or an older file can store a value that no name stands for: it is written as its number.
TEST(ValueTraits, AnEnumValueOutsideItsTableIsWrittenAsItsNumber)
{
    // Neither number has a name in the table, so the writer has to fall back to the digits.
    for (const int32_t value : {9, 200}) {
        StringBuffer text;
        TestFlashStatePDTraits::ToString(static_cast<TestFlashState>(value), text);
        EXPECT_EQ(text.ToUtf8(), std::to_string(value));
    }
}

TEST(ValueTraits, FontSizesAreWrittenAsTheOneDecimalFormatWritesThem)
{
    // Exact halves, floats just under and over a half, carries into a new digit, the largest float and sizes
    // too small to show; whole tenths below and at a hundred thousand.
    const float sizes[] = {0.05f, 0.25f, 0.35f, 0.95f, 9.95f, 9.96f, 12.25f, 12.75f, 99.95f, 999.95f,
                           1e-30f, 1e-45f, 1e10f, 16777217.0f, 3.4028235e38f, 72.0f,
                           0.5f, 12.5f, 99999.5f, 100000.5f, 100000.0f};
    for (const float size : sizes) {
        // Bold and underlined but not italic, which gives the "B;N;U" at the end of the expected
        // text.
        const Font font{StringBuffer(u"Segoe UI"), size, true, false, true};
        // The library's "%.1f" sets the standard, and it rounds the float actually stored: 0.35f
        // lies just below the half and gives 0.3, while 0.05f lies just above and gives 0.1.
        // 12.25f is an exact half and gives the even 12.2, and 9.96f carries into 10.0.
        const StringBuffer expected = StringBuffer::Formatted(u"Segoe UI;%.1f;B;N;U", size);
        StringBuffer written;
        FontPDTraits::ToString(font, written);
        EXPECT_EQ(written, expected) << size;
        // The plain text the writers put into a file's bytes is the same text.
        char plain[PlainTextRoom];
        // Returns the position after the last character written, or null if it fails, so the
        // string below is built from the two ends and needs no terminator.
        const char* end = FontPDTraits::ToPlainText(font, plain);
        ASSERT_NE(end, nullptr) << size;
        EXPECT_EQ(std::string(static_cast<const char*>(plain), end), expected.ToUtf8()) << size;
    }
}

TEST(ValueTraits, WritingAFontThatCannotReadBackIsABrokenInvariant)
{
    StringBuffer text;
    // The semicolon separates the fields, so "A;B" would be read back as the name A followed by B
    // in place of the size.
    EXPECT_BROKEN_INVARIANT(FontPDTraits::ToString(Font{u"A;B", 12.0f}, text), u"value._name.Find (L';') == -1");
    // The reader refuses a size of 0, so the writer must not produce one.
    EXPECT_BROKEN_INVARIANT(FontPDTraits::ToString(Font{u"Arial", 0.0f}, text), u"value._size > 0");
}
