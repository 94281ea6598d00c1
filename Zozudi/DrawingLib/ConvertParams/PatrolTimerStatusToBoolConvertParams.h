/*
 * Declares a converter from a patrol timer status to a flag, with one stored flag per state. The
 * getters read the fields directly; the setters are defined out of line, where they go through the
 * property descriptors.
 */
#pragma once

#include "DrawingLib/ConvertParams/PatrolTimerStatus.h"
#include "DrawingLib/ConvertParams/TypedConvertParams.h"
#include "DrawingLib/PropertyDescriptors/BoolPDTraits.h"

namespace Drawing {

// "Patrol Timer Status": one flag for each state of a patrol timer.
class PatrolTimerStatusToBoolConvertParams : public TypedConvertParams<PatrolTimerStatusPDTraits, BoolPDTraits> {
public:
    static const Type StaticType;
    const Type& GetType() const override { return StaticType; }

    PatrolTimerStatusToBoolConvertParams* Clone() const override
    {
        // Copies the four flags; the caller receives a raw pointer to a new heap object.
        return new PatrolTimerStatusToBoolConvertParams(*this);
    }

    bool Convert(const PatrolTimerStatus& value) const override;
    // The source must hold a value before the call, as it is left alone when no flag equals the
    // given one.
    void ConvertBack(const bool& value, PatrolTimerStatus& source) const override;

    bool GetStatusWhenOff() const noexcept { return _statusWhenOff; }
    void SetStatusWhenOff(bool status);
    bool GetStatusWhenRunning() const noexcept { return _statusWhenRunning; }
    void SetStatusWhenRunning(bool status);
    bool GetStatusWhenWarning() const noexcept { return _statusWhenWarning; }
    void SetStatusWhenWarning(bool status);
    bool GetStatusWhenAlarm() const noexcept { return _statusWhenAlarm; }
    void SetStatusWhenAlarm(bool status);

private:
    friend struct PatrolTimerStatusToBoolConvertParamsDescriptors;

    // With these defaults Running, Warning and Alarm give true; an unknown status gives false,
    // like Off.
    bool _statusWhenOff = false;
    bool _statusWhenRunning = true;
    bool _statusWhenWarning = true;
    bool _statusWhenAlarm = true;
};

} // namespace Drawing
