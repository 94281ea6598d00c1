/*
 * Declares a translatable-text binding that leaves starting, stopping and the tick subscription to
 * its base and adds only its texts, its type and the host query.
 */
#pragma once

#include "DrawingD2D/WindowsBindings/HostStateBinding.h"
#include "DrawingLib/PropertyDescriptors/TranslatableStringPDTraits.h"

// The host's text of the GEA or dead-man state.
class GEADeadManDescriptionBinding
    : public Drawing::Windows::HostStateBinding<Drawing::TranslatableStringPDTraits, GEADeadManDescriptionBinding> {
public:
    static const Drawing::Type StaticType;
    static const char16_t* const description;
    static const char16_t* const assertSource;

    void GetDisplayName(Drawing::StringBuffer& out) const override;
    void Refresh();
};
