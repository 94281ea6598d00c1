#pragma once

#include "DrawingLib/UserActions/NavigateUserAction.h"

namespace Drawing {

// Moves the NavFrame to the next entry of its address list.
class NavigateToNextUserAction : public NavigateUserAction {
public:
    static const Type StaticType;
    const Type& GetType() const override { return StaticType; }

    NavigateToNextUserAction() = default;
    NavigateToNextUserAction(const NavigateToNextUserAction&) = default;
    NavigateToNextUserAction* Clone() const override { return new NavigateToNextUserAction(*this); }

    void Navigate(NavFrame* navFrame) override;
};

} // namespace Drawing
