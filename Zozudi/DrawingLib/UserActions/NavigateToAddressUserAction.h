#pragma once

#include "DrawingLib/UserActions/NavigateUserAction.h"

namespace Drawing {

// Shows the drawing file at Address in the NavFrame.
class NavigateToAddressUserAction : public NavigateUserAction {
public:
    static const Type StaticType;
    const Type& GetType() const override { return StaticType; }

    NavigateToAddressUserAction() = default;
    NavigateToAddressUserAction(const NavigateToAddressUserAction&) = default;
    NavigateToAddressUserAction* Clone() const override { return new NavigateToAddressUserAction(*this); }

    void Navigate(NavFrame* navFrame) override;
    // While the NavFrame shows Address (exactly).
    bool IsRunning(IPlayWindow* playWindow, IProject* project) const override;

    const StringBuffer& GetAddress() const noexcept { return _address; }

private:
    friend struct NavigateToAddressUserActionDescriptors;

    // Written relative to the drawing file.
    StringBuffer _address;
};

} // namespace Drawing
