#pragma once

#include "DrawingLib/UserActions/IButtonUserAction.h"
#include "DrawingLib/UserActions/UserAction.h"

namespace Drawing::Windows {

// Acknowledges the alarm of the alarm list's context menu that shows the button.
class AckContextMenuAlarmClickAction : public UserAction, public IButtonUserAction {
public:
    static const Type StaticType;
    const Type& GetType() const override { return StaticType; }

    AckContextMenuAlarmClickAction() = default;
    AckContextMenuAlarmClickAction(const AckContextMenuAlarmClickAction&) = default;
    AckContextMenuAlarmClickAction* Clone() const override { return new AckContextMenuAlarmClickAction(*this); }

    void Execute(IDrawingApplication* application, IPlayWindow* playWindow, IProject* project) override;
};

} // namespace Drawing::Windows
