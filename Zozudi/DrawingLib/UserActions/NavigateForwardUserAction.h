/*
 * Only the Navigate step is defined by this action. The base's Execute looks up the NavFrame and
 * reports a missing one, and Clone carries the NavFrameName over.
 */
#pragma once

#include "DrawingLib/UserActions/NavigateUserAction.h"

namespace Drawing {

// Moves the NavFrame forward in its history.
class NavigateForwardUserAction : public NavigateUserAction {
public:
    static const Type StaticType;
    const Type& GetType() const override { return StaticType; }

    NavigateForwardUserAction() = default;
    NavigateForwardUserAction(const NavigateForwardUserAction&) = default;
    NavigateForwardUserAction* Clone() const override { return new NavigateForwardUserAction(*this); }

    void Navigate(NavFrame* navFrame) override;
};

} // namespace Drawing
