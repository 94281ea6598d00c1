#pragma once

#include "DrawingLib/PropertyDescriptors/StringPDTraits.h"

namespace Drawing {

// A file path: the text form of String. Its descriptors also answer a file filter for the file dialog.
struct PathPDTraits : StringPDTraits {
    static const char16_t* GetDataTypeName() { return u"Path"; }
};

} // namespace Drawing
