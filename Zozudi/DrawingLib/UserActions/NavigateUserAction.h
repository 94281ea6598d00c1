#pragma once

#include "DrawingLib/UserActions/IButtonUserAction.h"
#include "DrawingLib/UserActions/UserAction.h"

namespace Drawing {

// The base of the actions that move the NavFrame named NavFrameName to another drawing. Its record has no
// type name.
class NavigateUserAction : public UserAction, public IButtonUserAction {
public:
    static const Type StaticType;
    const Type& GetType() const override { return StaticType; }

    void Execute(IDrawingApplication* application, IPlayWindow* playWindow, IProject* project) override;

    const StringBuffer& GetNavFrameName() const noexcept { return _navFrameName; }

protected:
    NavigateUserAction();
    NavigateUserAction(const NavigateUserAction&) = default;

private:
    friend struct NavigateUserActionDescriptors;

    StringBuffer _navFrameName;
};

} // namespace Drawing
