#pragma once

#include "DrawingLib/Bindings/TypedBinding.h"
#include "DrawingLib/PropertyDescriptors/ChannelNumberPDTraits.h"

namespace Drawing::Windows {

// Names a channel instead of numbering it: the project looks the name up when the drawing starts playing
// and writes the channel number through the binding. It computes nothing itself.
class NameLookupBinding : public TypedBinding<ChannelNumberPDTraits> {
public:
    static const Type StaticType;
    const Type& GetType() const override { return StaticType; }

    NameLookupBinding() = default;
    NameLookupBinding(const NameLookupBinding&) = default;
    NameLookupBinding* Clone() const override { return new NameLookupBinding(*this); }
    // The name between double quotation marks.
    void GetDisplayName(StringBuffer& out) const override;
    const char16_t* GetDescription() const override;

    const StringBuffer& GetName() const noexcept { return _name; }
    void SetName(const StringBuffer& name);

private:
    StringBuffer _name;
};

} // namespace Drawing::Windows
