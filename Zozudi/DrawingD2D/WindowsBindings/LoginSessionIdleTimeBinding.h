#pragma once

#include "DrawingD2D/WindowsBindings/HostStateBinding.h"

namespace Drawing::Windows {

// The seconds until the login session expires. Without a session nothing is written. Shown by its type name.
class LoginSessionIdleTimeBinding : public HostStateBinding<UInt32PDTraits, LoginSessionIdleTimeBinding> {
public:
    static const Type StaticType;
    static const char16_t* const description;
    static const char16_t* const assertSource;

    void Refresh();
};

} // namespace Drawing::Windows
