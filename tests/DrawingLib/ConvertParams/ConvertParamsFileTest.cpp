/*
 * Checks that the parameters of value converters survive being written to XML and read back, on
 * their own and inside the bindings of a gauge. The tests also cover how enum texts are matched,
 * which defaults apply to omitted attributes and what happens to values out of range. Most of them
 * go through Read, which fails the test on any load message; the test that expects a message calls
 * the reader directly.
 */
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "../Bindings/BindingTestObjects.h"
#include "DrawingLib/Bindings/RangeFormulaBinding.h"
#include "DrawingLib/Bindings/ValueCompareBinding.h"
#include "DrawingLib/ConvertParams/BoolToColorConvertParams.h"
#include "DrawingLib/ConvertParams/DateTimeToStringConvertParams.h"
#include "DrawingLib/ConvertParams/DoubleToStringConvertParams.h"
#include "DrawingLib/ConvertParams/FloatToStringConvertParams.h"
#include "DrawingLib/ConvertParams/PatrolTimerStatusToStringConvertParams.h"
#include "DrawingLib/ConvertParams/UInt32ToStringConvertParams.h"
#include "support/ObjectXml.h"

using namespace Drawing;
using TestSupport::MakeBinding;
using TestSupport::TestGauge;

namespace {

class ConvertParamsFileTest : public testing::Test {
protected:
    void SetUp() override { TestSupport::RegisterBindingTestTypes(); }

    // Reads one object from its element, without load messages.
    template <typename T>
    RefCountedPtr<T> Read(const std::string& element)
    {
        std::vector<LoadMessage> messages;
        RefCountedPtr<Object> object =
            TestSupport::ReadObjectDocument("<?xml version=\"1.0\" encoding=\"utf-8\"?>\r\n" + element, &messages);
        EXPECT_TRUE(messages.empty());
        // The cast gives null for an object of another type, so callers check the result before
        // using it. The result adds its own reference, because the local one is released on
        // return.
        return RefCountedPtr<T>(dynamic_cast<T*>(object.Get()), addRef);
    }
};

TEST_F(ConvertParamsFileTest, BindingsWithConvertersSurviveAFileRoundTrip)
{
    auto gauge = MakeRefCounted<TestGauge>();
    auto range = MakeBinding<RangeFormulaBinding>(u"Text");
    auto decimals = MakeRefCounted<FloatToStringConvertParams>();
    decimals->SetDecimalPlaces(2);
    decimals->SetPrefix(StringBuffer(u"T="));
    decimals->SetSuffix(StringBuffer(u" C"));
    range->SetConvertParams(decimals.Get());
    gauge->InsertBinding(0, range.Get());
    auto compare = MakeBinding<ValueCompareBinding>(u"Fill");
    auto colors = MakeRefCounted<BoolToColorConvertParams>();
    // Only the colour for true is set. The one for false is left alone, so that its default can be
    // checked after reading.
    colors->SetColorWhenTrue(ColorNames::GetColorIdByName(u"Blue"));
    compare->SetConvertParams(colors.Get());
    gauge->InsertBinding(1, compare.Get());

    const std::string written = TestSupport::WriteObjectDocument(gauge.Get());
    EXPECT_NE(written.find("<FloatToStringConvertParams DecimalPlaces=\"2\" Prefix=\"T=\" Suffix=\" C\""),
              std::string::npos)
        << written;
    // Cuts off everything before the gauge element, since Read puts an XML declaration of its own
    // in front.
    RefCountedPtr<TestGauge> read = Read<TestGauge>(written.substr(written.find("<TestGauge")));
    ASSERT_NE(read, nullptr);
    ASSERT_EQ(read->GetBindingCount(), 2u);

    auto* readRange = dynamic_cast<RangeFormulaBinding*>(read->GetBinding(0));
    ASSERT_NE(readRange, nullptr);
    auto* readDecimals = dynamic_cast<FloatToStringConvertParams*>(readRange->GetConvertParams());
    ASSERT_NE(readDecimals, nullptr);
    // The link from the converter back to its binding is not an attribute checked above; it has to
    // be restored while reading.
    EXPECT_EQ(readDecimals->GetOwningBinding(), readRange);
    EXPECT_EQ(readDecimals->GetDecimalPlaces(), 2u);
    EXPECT_EQ(readDecimals->GetPrefix(), u"T=");
    EXPECT_EQ(readDecimals->GetSuffix(), u" C");
    // Shows that the converter read from the file really works: 21.456 with two decimal places
    // becomes 21.46, between the prefix T= and the suffix C.
    readRange->SetValue(21.456f);
    EXPECT_EQ(read->text, u"T=21.46 C");

    auto* readColors = dynamic_cast<BoolToColorConvertParams*>(read->GetBinding(1)->GetConvertParams());
    ASSERT_NE(readColors, nullptr);
    EXPECT_EQ(readColors->GetColorWhenTrue(), ColorNames::GetColorIdByName(u"Blue"));
    EXPECT_EQ(readColors->GetColorWhenFalse(), ColorNames::GetColorIdByName(u"NoAlarmGreen"));

    // SetValue above has filled the text property, which the first document was written without.
    // It is emptied again so that the two documents can be equal.
    read->text = StringBuffer();
    EXPECT_EQ(TestSupport::WriteObjectDocument(read.Get()), written);
}

TEST_F(ConvertParamsFileTest, EnumTextsReadIgnoringCaseAndOmittedParametersKeepTheirDefaults)
{
    auto seconds = Read<UInt32ToStringConvertParams>(
        R"(<UInt32ToStringConvertParams ConversionFormat="GENERIC" Prefix="n="/>)");
    ASSERT_NE(seconds, nullptr);
    EXPECT_EQ(seconds->GetConversionFormat(), ConversionFormat::Generic);
    EXPECT_EQ(seconds->Convert(5), u"n=5");

    // This format is matched by its display text HH:MM, not by the name of the enum value.
    auto clock = Read<UInt32ToStringConvertParams>(R"(<UInt32ToStringConvertParams ConversionFormat="HH:MM"/>)");
    ASSERT_NE(clock, nullptr);
    EXPECT_EQ(clock->GetConversionFormat(), ConversionFormat::HoursMinutes);

    auto date = Read<DateTimeToStringConvertParams>(R"(<DateTimeToStringConvertParams Format="d.mm.yyyy"/>)");
    ASSERT_NE(date, nullptr);
    EXPECT_EQ(date->GetFormat(), DateTimeFormat::DayMonthYear);

    // The element name says Text where the class name says String; files use the element name. No
    // attribute is given, so the four texts are defaults.
    auto status = Read<PatrolTimerStatusToStringConvertParams>(R"(<PatrolTimerStatusToTextConvertParams/>)");
    ASSERT_NE(status, nullptr);
    EXPECT_EQ(status->GetTextWhenOff(), u"Off");
    EXPECT_EQ(status->GetTextWhenRunning(), u"Running");
    EXPECT_EQ(status->GetTextWhenWarning(), u"Warning");
    EXPECT_EQ(status->GetTextWhenAlarm(), u"Alarm");
}

TEST_F(ConvertParamsFileTest, AFormatOutsideTheTableIsALoadMessageNotAValue)
{
    std::vector<LoadMessage> messages;
    // Read is not used here because it would fail the test on the expected message. The object is
    // still created and its format is Time; only the attribute is rejected.
    RefCountedPtr<Object> object = TestSupport::ReadObjectDocument(
        "<?xml version=\"1.0\" encoding=\"utf-8\"?>\r\n<DateTimeToStringConvertParams Format=\"4\"/>", &messages);
    auto* date = dynamic_cast<DateTimeToStringConvertParams*>(object.Get());
    ASSERT_NE(date, nullptr);
    EXPECT_EQ(date->GetFormat(), DateTimeFormat::Time);
    EXPECT_EQ(messages.size(), 1u);
}

TEST_F(ConvertParamsFileTest, AHugeDecimalPlacesFromAFileFormatsBoundedAndIsKept)
{
    const std::string element = R"(<DoubleToStringConvertParams DecimalPlaces="2000000000"/>)";
    auto decimals = Read<DoubleToStringConvertParams>(element);
    ASSERT_NE(decimals, nullptr);
    EXPECT_EQ(decimals->GetDecimalPlaces(), 2000000000u);
    // 1.0 is written as the digit 1, the decimal point and at most MaxDecimalPlaces digits, hence
    // the 2 in the sum. Without the bound the text would need two billion digits.
    EXPECT_EQ(decimals->Convert(1.0).GetLength(), 2u + MaxDecimalPlaces);
    // The limit applies to formatting alone. The stored number stays as read, so saving the file
    // again does not alter it.
    EXPECT_NE(TestSupport::WriteObjectDocument(decimals.Get()).find(element), std::string::npos);
}

} // namespace
