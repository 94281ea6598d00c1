/*
 * Declares a user action with a single setting, the channel number to take off the trend charts.
 * The descriptors in the .cpp file read and write it through the public getter and setter, and
 * Execute reads it when the action runs.
 */
#pragma once

#include "DrawingLib/UserActions/IButtonUserAction.h"
#include "DrawingLib/UserActions/ICheckBoxUserAction.h"
#include "DrawingLib/UserActions/ITextBoxUserAction.h"
#include "DrawingLib/UserActions/UserAction.h"

namespace Drawing::Windows {

// Removes its channel from the trend charts of the mimic that the add action serves.
class RemoveChannelFromTrendingClickAction : public UserAction,
                                             public ICheckBoxUserAction,
                                             public IButtonUserAction,
                                             public ITextBoxUserAction {
public:
    static const Type StaticType;
    const Type& GetType() const override { return StaticType; }

    RemoveChannelFromTrendingClickAction() = default;
    RemoveChannelFromTrendingClickAction(const RemoveChannelFromTrendingClickAction&) = default;
    // Copies through the copy constructor, so a field added later is cloned too, without a change
    // here. The caller receives a new object by raw pointer.
    RemoveChannelFromTrendingClickAction* Clone() const override
    {
        return new RemoveChannelFromTrendingClickAction(*this);
    }

    void Execute(IDrawingApplication* application, IPlayWindow* playWindow, IProject* project) override;

    uint32_t GetChannelNumber() const noexcept { return _channelNumber; }
    void SetChannelNumber(uint32_t channelNumber);

private:
    // Lets the descriptor struct, which is defined in the .cpp file, reach private members.
    friend struct RemoveChannelFromTrendingClickActionDescriptors;

    uint32_t _channelNumber = 0;
};

} // namespace Drawing::Windows
