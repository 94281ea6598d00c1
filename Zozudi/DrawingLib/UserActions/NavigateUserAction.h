#pragma once

#include "DrawingLib/UserActions/IButtonUserAction.h"
#include "DrawingLib/UserActions/UserAction.h"

namespace Drawing {

class NavFrame;

// The base of the actions that move the NavFrame named NavFrameName to another drawing. Its record has no
// type name.
class NavigateUserAction : public UserAction, public IButtonUserAction {
public:
    static const Type StaticType;
    const Type& GetType() const override { return StaticType; }

    // Moves the NavFrame named NavFrameName (letter case counts); without one, says so in a message box.
    void Execute(IDrawingApplication* application, IPlayWindow* playWindow, IProject* project) override;
    virtual void Navigate(NavFrame* navFrame) = 0;

    const StringBuffer& GetNavFrameName() const noexcept { return _navFrameName; }

protected:
    // The NavFrame of exactly that class and name, in the drawing or a shown floating frame; or null.
    NavFrame* FindNavFrame(IPlayWindow* playWindow, IProject* project) const;

    NavigateUserAction();
    NavigateUserAction(const NavigateUserAction&) = default;

private:
    friend struct NavigateUserActionDescriptors;

    StringBuffer _navFrameName;
};

} // namespace Drawing
