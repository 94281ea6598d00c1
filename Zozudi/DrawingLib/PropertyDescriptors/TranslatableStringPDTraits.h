#pragma once

#include "DrawingLib/PropertyDescriptors/StringPDTraits.h"

namespace Drawing {

// The phrase that the dictionary translates when it is shown: the text form of String.
struct TranslatableStringPDTraits : StringPDTraits {
    static const char16_t* GetDataTypeName() { return u"TranslatableString"; }
};

} // namespace Drawing
