/*
 * Declares an action whose whole state is one channel number, and which buttons and check boxes
 * accept because it derives from their marker interfaces.
 */
#pragma once

#include "DrawingLib/UserActions/IButtonUserAction.h"
#include "DrawingLib/UserActions/ICheckBoxUserAction.h"
#include "DrawingLib/UserActions/UserAction.h"

namespace Drawing::Windows {

// Acknowledges the alarm of one channel.
class AcknowledgeChannelAlarmClickAction : public UserAction, public ICheckBoxUserAction, public IButtonUserAction {
public:
    static const Type StaticType;
    const Type& GetType() const override { return StaticType; }

    AcknowledgeChannelAlarmClickAction() = default;
    AcknowledgeChannelAlarmClickAction(const AcknowledgeChannelAlarmClickAction&) = default;
    // Relies on the defaulted copy constructor, so a new field with ordinary copy semantics is
    // cloned without a change here.
    AcknowledgeChannelAlarmClickAction* Clone() const override { return new AcknowledgeChannelAlarmClickAction(*this); }

    void Execute(IDrawingApplication* application, IPlayWindow* playWindow, IProject* project) override;

    uint32_t GetChannelNumber() const noexcept { return _channelNumber; }
    void SetChannelNumber(uint32_t channelNumber);

private:
    friend struct AcknowledgeChannelAlarmClickActionDescriptors;

    // Stays 0 until SetChannelNumber or the descriptor row sets it.
    uint32_t _channelNumber = 0;
};

} // namespace Drawing::Windows
