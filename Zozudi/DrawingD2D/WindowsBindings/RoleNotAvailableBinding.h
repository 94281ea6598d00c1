#pragma once

#include <cstdint>

#include "DrawingD2D/WindowsBindings/HostStateBinding.h"

// True when the logged-in user lacks the role RoleID. Without a session nothing is written.
class RoleNotAvailableBinding
    : public Drawing::Windows::HostStateBinding<Drawing::BoolPDTraits, RoleNotAvailableBinding> {
public:
    static const Drawing::Type StaticType;
    static const char16_t* const description;
    static const char16_t* const assertSource;

    void GetDisplayName(Drawing::StringBuffer& out) const override;
    void Refresh();

    uint32_t GetRoleID() const noexcept { return _roleID; }
    void SetRoleID(uint32_t value);

private:
    uint32_t _roleID = 0;
};
