/*
 * Declares an unsigned-integer binding; the base needs the three static members and Refresh under
 * exactly these names, since it reaches them through its Self parameter.
 */
#pragma once

#include "DrawingD2D/WindowsBindings/HostStateBinding.h"

// The host's application number.
class KEPClientApplicationNumberBinding
    : public Drawing::Windows::HostStateBinding<Drawing::UInt32PDTraits, KEPClientApplicationNumberBinding> {
public:
    static const Drawing::Type StaticType;
    static const char16_t* const description;
    static const char16_t* const assertSource;

    void GetDisplayName(Drawing::StringBuffer& out) const override;
    void Refresh();
};
