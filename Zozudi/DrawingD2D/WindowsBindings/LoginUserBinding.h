#pragma once

#include "DrawingD2D/WindowsBindings/HostStateBinding.h"
#include "DrawingLib/PropertyDescriptors/TranslatableStringPDTraits.h"

namespace Drawing::Windows {

// The name of the logged-in user. Without a session nothing is written. Shown by its type name.
class LoginUserBinding : public HostStateBinding<TranslatableStringPDTraits, LoginUserBinding> {
public:
    static const Type StaticType;
    static const char16_t* const description;
    static const char16_t* const assertSource;

    void Refresh();
};

} // namespace Drawing::Windows
