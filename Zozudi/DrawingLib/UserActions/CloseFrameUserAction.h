/*
 * An action that buttons and text boxes can run to close the frame around them. It has no
 * properties; the frame follows from the owner at the time of Execute. It carries
 * IActionUnloadsProject because the frame it closes holds the very element that is running it.
 */
#pragma once

#include "DrawingLib/UserActions/IActionUnloadsProject.h"
#include "DrawingLib/UserActions/IButtonUserAction.h"
#include "DrawingLib/UserActions/ITextBoxUserAction.h"
#include "DrawingLib/UserActions/UserAction.h"

namespace Drawing {

// Closes the floating frame that shows the acting element, and with it that element's drawing.
class CloseFrameUserAction : public UserAction,
                             public IButtonUserAction,
                             public ITextBoxUserAction,
                             public IActionUnloadsProject {
public:
    static const Type StaticType;
    const Type& GetType() const override { return StaticType; }

    CloseFrameUserAction() = default;
    CloseFrameUserAction(const CloseFrameUserAction&) = default;
    CloseFrameUserAction* Clone() const override { return new CloseFrameUserAction(*this); }

    void Execute(IDrawingApplication* application, IPlayWindow* playWindow, IProject* project) override;
};

} // namespace Drawing
