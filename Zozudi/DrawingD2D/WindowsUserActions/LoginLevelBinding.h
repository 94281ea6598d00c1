#pragma once

#include "DrawingD2D/WindowsBindings/HostStateBinding.h"

namespace Drawing::Windows {

// The login level of the session, as a float. Without a session nothing is written. Shown by its type name.
class LoginLevelBinding : public HostStateBinding<FloatPDTraits, LoginLevelBinding> {
public:
    static const Type StaticType;
    static const char16_t* const description;
    static const char16_t* const assertSource;

    void Refresh();
};

} // namespace Drawing::Windows
