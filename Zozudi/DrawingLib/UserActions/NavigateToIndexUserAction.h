/*
 * Adds one setting, AddressIndex, to the lookup by name that NavigateUserAction does.
 */
#pragma once

#include <cstdint>

#include "DrawingLib/UserActions/NavigateUserAction.h"

namespace Drawing {

// Shows the entry AddressIndex of the NavFrame's address list.
class NavigateToIndexUserAction : public NavigateUserAction {
public:
    static const Type StaticType;
    const Type& GetType() const override { return StaticType; }

    NavigateToIndexUserAction() = default;
    NavigateToIndexUserAction(const NavigateToIndexUserAction&) = default;
    NavigateToIndexUserAction* Clone() const override { return new NavigateToIndexUserAction(*this); }

    void Navigate(NavFrame* navFrame) override;

    uint32_t GetAddressIndex() const noexcept { return _addressIndex; }

private:
    // There is no public setter; the property descriptor in this struct writes the field.
    friend struct NavigateToIndexUserActionDescriptors;

    // Same starting value as the descriptor's default; change both together.
    uint32_t _addressIndex = 0;
};

} // namespace Drawing
