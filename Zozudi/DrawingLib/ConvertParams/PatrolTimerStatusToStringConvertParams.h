/*
 * Declares a converter from a patrol timer status to a text, with one stored text per state. The
 * base template uses Convert to write a target and ConvertBack to read one. The setters are
 * defined out of line and go through the property descriptors.
 */
#pragma once

#include "DrawingLib/ConvertParams/PatrolTimerStatus.h"
#include "DrawingLib/ConvertParams/TypedConvertParams.h"
#include "DrawingLib/PropertyDescriptors/TranslatableStringPDTraits.h"

namespace Drawing {

// "Patrol Timer Status Texts": one text for each state of a patrol timer; read back by exact text.
class PatrolTimerStatusToStringConvertParams
    : public TypedConvertParams<PatrolTimerStatusPDTraits, TranslatableStringPDTraits> {
public:
    static const Type StaticType;
    const Type& GetType() const override { return StaticType; }

    PatrolTimerStatusToStringConvertParams* Clone() const override
    {
        // Copies the converter with its four texts; the caller receives a raw pointer to a new
        // heap object.
        return new PatrolTimerStatusToStringConvertParams(*this);
    }

    StringBuffer Convert(const PatrolTimerStatus& value) const override;
    void ConvertBack(const StringBuffer& value, PatrolTimerStatus& source) const override;

    // Returns a reference to the field, not a copy, so it must not be used after this object is
    // gone. The other text getters do the same.
    const StringBuffer& GetTextWhenOff() const noexcept { return _textWhenOff; }
    void SetTextWhenOff(const StringBuffer& text);
    const StringBuffer& GetTextWhenRunning() const noexcept { return _textWhenRunning; }
    void SetTextWhenRunning(const StringBuffer& text);
    const StringBuffer& GetTextWhenWarning() const noexcept { return _textWhenWarning; }
    void SetTextWhenWarning(const StringBuffer& text);
    const StringBuffer& GetTextWhenAlarm() const noexcept { return _textWhenAlarm; }
    void SetTextWhenAlarm(const StringBuffer& text);

private:
    friend struct PatrolTimerStatusToStringConvertParamsDescriptors;

    // The texts should differ from each other, or ConvertBack cannot tell the states apart.
    StringBuffer _textWhenOff{u"Off"};
    StringBuffer _textWhenRunning{u"Running"};
    StringBuffer _textWhenWarning{u"Warning"};
    StringBuffer _textWhenAlarm{u"Alarm"};
};

} // namespace Drawing
