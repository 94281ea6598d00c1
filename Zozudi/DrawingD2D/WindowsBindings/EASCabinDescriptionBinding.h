/*
 * Declares a binding whose string value comes from the host and depends on one stored panel
 * number.
 */
#pragma once

#include <cstdint>

#include "DrawingD2D/WindowsBindings/HostStateBinding.h"
#include "DrawingLib/PropertyDescriptors/TranslatableStringPDTraits.h"

// The host's description of an EAS cabin panel. The panel changes silently.
class EASCabinDescriptionBinding
    : public Drawing::Windows::HostStateBinding<Drawing::TranslatableStringPDTraits, EASCabinDescriptionBinding> {
public:
    static const Drawing::Type StaticType;
    static const char16_t* const description;
    static const char16_t* const assertSource;

    void GetDisplayName(Drawing::StringBuffer& out) const override;
    void Refresh();

    uint32_t GetCabinPanelNumber() const noexcept { return _cabinPanelNumber; }
    // Stores the number without refreshing, so the description follows at the next Refresh.
    void SetCabinPanelNumber(uint32_t value) { _cabinPanelNumber = value; }

private:
    // Zero-based, as the host receives it.
    uint32_t _cabinPanelNumber = 0;
};
