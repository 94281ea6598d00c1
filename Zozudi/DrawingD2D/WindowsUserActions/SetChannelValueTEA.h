#pragma once

#include <cstdint>

#include "DrawingLib/UserActions/ITextBoxUserAction.h"
#include "DrawingLib/UserActions/UserAction.h"

// Writes the number typed into a text box to a channel, scaled by (input * A) + B and refused outside the
// channel's range. A refused text is not reported: the action answers LastRunSucceeded false, and the text box
// shows its error state.
class SetChannelValueTEA : public Drawing::UserAction, public Drawing::ITextBoxUserAction {
public:
    // What the last run came to.
    enum class Outcome { Succeeded, NotANumber, OutsideRange, WriteFailed };

    static const Drawing::Type StaticType;
    const Drawing::Type& GetType() const override { return StaticType; }

    SetChannelValueTEA() = default;
    // The copy has the last run's value and outcome too.
    SetChannelValueTEA(const SetChannelValueTEA&) = default;
    SetChannelValueTEA* Clone() const override { return new SetChannelValueTEA(*this); }

    void Execute(Drawing::IDrawingApplication* application, Drawing::IPlayWindow* playWindow,
                 Drawing::IProject* project) override;
    bool LastRunSucceeded() const override { return _outcome == Outcome::Succeeded; }

    uint32_t GetChannelNumber() const noexcept { return _channelNumber; }
    void SetChannelNumber(uint32_t channelNumber);
    float GetA() const noexcept { return _a; }
    void SetA(float a);
    float GetB() const noexcept { return _b; }
    void SetB(float b);

    Outcome GetLastOutcome() const noexcept { return _outcome; }
    // The number read from the last text, before the formula.
    float GetLastValue() const noexcept { return _lastValue; }

private:
    uint32_t _channelNumber = 0;
    float _a = 1.0f;
    float _b = 0.0f;
    float _lastValue = 0.0f;
    Outcome _outcome = Outcome::Succeeded;
};
