/*
 * Declares a converter from a patrol timer status to a colour id, with one stored id per state.
 * The base template calls Convert when it writes a target and ConvertBack when it reads one. The
 * getters return the ids by value, and the setters go through the property descriptors.
 */
#pragma once

#include "DrawingLib/ConvertParams/DefaultColorIds.h"
#include "DrawingLib/ConvertParams/PatrolTimerStatus.h"
#include "DrawingLib/ConvertParams/TypedConvertParams.h"
#include "DrawingLib/PropertyDescriptors/ColorPDTraits.h"

namespace Drawing {

// "Patrol Timer Status colors": one colour for each state of a patrol timer.
class PatrolTimerStatusToColorConvertParams : public TypedConvertParams<PatrolTimerStatusPDTraits, ColorPDTraits> {
public:
    static const Type StaticType;
    const Type& GetType() const override { return StaticType; }

    PatrolTimerStatusToColorConvertParams* Clone() const override
    {
        // Copies the four colour ids into a new heap object, returned as a raw pointer.
        return new PatrolTimerStatusToColorConvertParams(*this);
    }

    ColorId Convert(const PatrolTimerStatus& value) const override;
    // The four states survive a round trip only while their colours differ, since the first match
    // wins.
    void ConvertBack(const ColorId& value, PatrolTimerStatus& source) const override;

    ColorId GetColorWhenOff() const noexcept { return _colorWhenOff; }
    void SetColorWhenOff(ColorId color);
    ColorId GetColorWhenRunning() const noexcept { return _colorWhenRunning; }
    void SetColorWhenRunning(ColorId color);
    ColorId GetColorWhenWarning() const noexcept { return _colorWhenWarning; }
    void SetColorWhenWarning(ColorId color);
    ColorId GetColorWhenAlarm() const noexcept { return _colorWhenAlarm; }
    void SetColorWhenAlarm(ColorId color);

private:
    friend struct PatrolTimerStatusToColorConvertParamsDescriptors;

    // These ids have to agree with the defaults given to the descriptors in the source file.
    ColorId _colorWhenOff = DefaultColorIds::Gray;
    ColorId _colorWhenRunning = DefaultColorIds::NoAlarmGreen;
    ColorId _colorWhenWarning = DefaultColorIds::Yellow;
    ColorId _colorWhenAlarm = DefaultColorIds::AlarmRed;
};

} // namespace Drawing
