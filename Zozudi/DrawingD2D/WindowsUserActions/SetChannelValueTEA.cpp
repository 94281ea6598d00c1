/*
 * Reads a number from the owning text box, scales it and writes it to a channel if it fits the
 * channel's range. Execute goes through fixed stages: parse the text, fetch the channel's record,
 * apply the formula, check the range, write. A stage that refuses the value sets _outcome and
 * returns without an exception, while a failed write also goes to the shared failure check.
 * _outcome and _lastValue outlive the run, so callers can ask afterwards how it ended.
 */
#include "DrawingD2D/WindowsUserActions/SetChannelValueTEA.h"

#include <cmath>

#include "DrawingD2D/ChannelRecords.h"
#include "DrawingD2D/MT.h"
#include "DrawingD2D/WindowsUserActions/ChannelWriteFailure.h"
#include "DrawingD2D/WindowsUserActions/UserActionHost.h"
#include "DrawingLib/Assert.h"
#include "DrawingLib/Elements/TextBox.h"
#include "DrawingLib/NumberText.h"
#include "DrawingLib/PropertyDescriptors/ChannelNumberPDTraits.h"
#include "DrawingLib/PropertyDescriptors/FloatPDTraits.h"
#include "DrawingLib/PropertyDescriptors/StaticValuePropertyDescriptor.h"

using namespace Drawing;

DRAWING_ASSERT_SOURCE(u"WindowsUserActions\\SetChannelValueTEA");

namespace {

using A = SetChannelValueTEA;

struct Descriptors {
    static inline StaticValuePropertyDescriptor<ChannelNumberPDTraits> channelNumberPD{
        u"ChannelNumber", nullptr, nullptr, true, true, std::nullopt,
        Members<&A::GetChannelNumber, &A::SetChannelNumber>{}};
    static inline StaticValuePropertyDescriptor<FloatPDTraits> aPD{u"A",
                                                                   u"Variable A is the multiplier in (Input * A) + B",
                                                                   u"UnitConversionFormula",
                                                                   true,
                                                                   true,
                                                                   1.0f,
                                                                   Members<&A::GetA, &A::SetA>{}};
    static inline StaticValuePropertyDescriptor<FloatPDTraits> bPD{u"B",
                                                                   u"Variable B is the adder in (Input * A) + B",
                                                                   u"UnitConversionFormula",
                                                                   true,
                                                                   true,
                                                                   0.0f,
                                                                   Members<&A::GetB, &A::SetB>{}};
    // Properties missing from this array are not part of StaticType, which is built from it.
    static inline PropertyDescriptor* const table[] = {&channelNumberPD, &aPD, &bPD};
};

using D = Descriptors;

} // namespace

const Type SetChannelValueTEA::StaticType(
    u"SetChannelValueTEA", u"Set Channel Value from Text", &UserAction::StaticType,
    [] { return static_cast<Object*>(new SetChannelValueTEA()); }, D::table, std::size(D::table));

void SetChannelValueTEA::SetChannelNumber(uint32_t channelNumber)
{
    D::channelNumberPD.SetIfChanged(this, _channelNumber, channelNumber);
}

void SetChannelValueTEA::SetA(float a)
{
    D::aPD.SetIfChanged(this, _a, a);
}

void SetChannelValueTEA::SetB(float b)
{
    D::bPD.SetIfChanged(this, _b, b);
}

void SetChannelValueTEA::Execute(IDrawingApplication* application, IPlayWindow*, IProject*)
{
    // Clears the outcome of the previous run; the stages below only ever replace it with a
    // failure.
    _outcome = Outcome::Succeeded;
    const auto* textBox = dynamic_cast<TextBox*>(GetOwner());
    DRAWING_ASSERT(textBox != nullptr, u"textBox != nullptr");

    // Read in the C locale whatever the user's locale: leading blanks, sign, exponent and hexadecimal forms are
    // numbers; anything after the number, and NaN or an infinity, are not.
    const std::u16string_view text = textBox->GetText().View();
    float value = 0.0f;
    const size_t read = ScanFloat(text, value);
    // Stored before the checks, so a number that is refused later, for instance as out of range,
    // can still be read through GetLastValue.
    _lastValue = value;
    // The whole text has to be used up: for "12abc" the scan stops after two units of five, and
    // the text is refused.
    if (read == 0 || read != text.size() || !std::isfinite(value)) {
        _outcome = Outcome::NotANumber;
        return;
    }

    // The range comes from the server: the call runs off the GUI thread, which waits for it.
    Windows::IEditorKEPClientApplication& host = Windows::HostOf(application);
    Windows::_CHANTEXTRECORD record;
    int32_t readResult = 0;
    // The lambda fills record and readResult by reference. Both live on this stack frame, so the
    // wait has to finish before they are read or the method returns.
    Windows::RunOnThreadPoolAndWait([&] { readResult = host.ReadChannelTextRecord(0, _channelNumber, &record); });
    // Without the channel's range the value cannot be checked, so it is not written.
    if (readResult < 0) {
        _outcome = Outcome::OutsideRange;
        return;
    }

    // A NaN in A or B counts as a formula to apply.
    if (!(_a == 1.0f && _b == 0.0f))
        value = value * _a + _b;
    const double low = record.engUnitLow();
    const double high = record.engUnitHigh();
    // A formula that overflows gives no value a channel can hold.
    if (!std::isfinite(value) || (low != high && (value < low || value > high))) {
        _outcome = Outcome::OutsideRange;
        return;
    }

    int32_t result = 0;
    // Without this handler an exception from the write would leave _outcome at Succeeded.
    try {
        result = host.WriteChannelValue(_channelNumber, value);
    } catch (...) {
        _outcome = Outcome::WriteFailed;
        throw;
    }
    // Set before the check below, since that call may throw and leave the method.
    if (result < 0)
        _outcome = Outcome::WriteFailed;
    Windows::ThrowIfChannelWriteFailed(*application, result, value, _channelNumber);
}
