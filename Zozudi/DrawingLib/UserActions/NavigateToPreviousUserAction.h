#pragma once

#include "DrawingLib/UserActions/NavigateUserAction.h"

namespace Drawing {

// Moves the NavFrame to the previous entry of its address list.
class NavigateToPreviousUserAction : public NavigateUserAction {
public:
    static const Type StaticType;
    const Type& GetType() const override { return StaticType; }

    NavigateToPreviousUserAction() = default;
    NavigateToPreviousUserAction(const NavigateToPreviousUserAction&) = default;
    NavigateToPreviousUserAction* Clone() const override { return new NavigateToPreviousUserAction(*this); }

    void Navigate(NavFrame* navFrame) override;
};

} // namespace Drawing
