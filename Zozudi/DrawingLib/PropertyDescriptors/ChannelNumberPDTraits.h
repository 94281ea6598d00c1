#pragma once

#include "DrawingLib/PropertyDescriptors/UInt32PDTraits.h"

namespace Drawing {

// An alarm-system channel number: the text form of UInt32, its own type so that bindings and converters
// tell channel numbers from plain counts.
struct ChannelNumberPDTraits : UInt32PDTraits {
    static const char16_t* GetDataTypeName() { return u"ChannelNumber"; }
};

} // namespace Drawing
