/*
 * Only the Navigate step is defined by this action. The base's Execute looks up the NavFrame and
 * reports a missing one, and Clone carries the NavFrameName over.
 */
#pragma once

#include "DrawingLib/UserActions/NavigateUserAction.h"

namespace Drawing {

// Moves the NavFrame back in its history.
class NavigateBackwardUserAction : public NavigateUserAction {
public:
    static const Type StaticType;
    const Type& GetType() const override { return StaticType; }

    NavigateBackwardUserAction() = default;
    NavigateBackwardUserAction(const NavigateBackwardUserAction&) = default;
    NavigateBackwardUserAction* Clone() const override { return new NavigateBackwardUserAction(*this); }

    void Navigate(NavFrame* navFrame) override;
};

} // namespace Drawing
