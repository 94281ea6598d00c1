#pragma once

#include "DrawingD2D/WindowsBindings/HostStateBinding.h"
#include "DrawingLib/ConvertParams/PatrolTimerStatus.h"

// The status of the host's patrol timer; Off when the host gives none.
class PatrolTimerStatusBinding
    : public Drawing::Windows::HostStateBinding<Drawing::PatrolTimerStatusPDTraits, PatrolTimerStatusBinding> {
public:
    static const Drawing::Type StaticType;
    static const char16_t* const description;
    static const char16_t* const assertSource;

    void GetDisplayName(Drawing::StringBuffer& out) const override;
    void Refresh();
};
