/*
 * Declares a boolean binding on the base's default 500 ms tick.
 */
#pragma once

#include "DrawingD2D/WindowsBindings/HostStateBinding.h"

// The host's GEA dead-man status.
class GEADeadManStatusBinding
    : public Drawing::Windows::HostStateBinding<Drawing::BoolPDTraits, GEADeadManStatusBinding> {
public:
    static const Drawing::Type StaticType;
    static const char16_t* const description;
    static const char16_t* const assertSource;

    void GetDisplayName(Drawing::StringBuffer& out) const override;
    // Not virtual: the base calls it through a cast to this class.
    void Refresh();
};
