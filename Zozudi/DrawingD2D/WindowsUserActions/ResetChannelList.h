#pragma once

#include "DrawingLib/UserActions/IButtonUserAction.h"
#include "DrawingLib/UserActions/UserAction.h"

// Empties the channel list beside the button and the channel-list input box beside it.
class ResetChannelList : public Drawing::UserAction, public Drawing::IButtonUserAction {
public:
    static const Drawing::Type StaticType;
    const Drawing::Type& GetType() const override { return StaticType; }

    ResetChannelList() = default;
    ResetChannelList(const ResetChannelList&) = default;
    ResetChannelList* Clone() const override { return new ResetChannelList(*this); }

    void Execute(Drawing::IDrawingApplication* application, Drawing::IPlayWindow* playWindow,
                 Drawing::IProject* project) override;
};
