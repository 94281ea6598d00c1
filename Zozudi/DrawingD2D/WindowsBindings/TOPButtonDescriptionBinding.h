#pragma once

#include <cstdint>

#include "DrawingD2D/WindowsBindings/HostStateBinding.h"
#include "DrawingLib/PropertyDescriptors/TranslatableStringPDTraits.h"

// The host's description of a TOP button.
class TOPButtonDescriptionBinding
    : public Drawing::Windows::HostStateBinding<Drawing::TranslatableStringPDTraits, TOPButtonDescriptionBinding> {
public:
    static const Drawing::Type StaticType;
    static const char16_t* const description;
    static const char16_t* const assertSource;

    void GetDisplayName(Drawing::StringBuffer& out) const override;
    void Refresh();

    uint32_t GetTOPButtonNumber() const noexcept { return _topButtonNumber; }
    // Keeps the number it has when asked for more than 14; silent either way.
    void SetTOPButtonNumber(uint32_t value);

private:
    uint32_t _topButtonNumber = 1;
};
