#pragma once

#include <cstdint>

#include "DrawingLib/PropertyDescriptors/EnumPDTraits.h"

namespace Drawing {

// The enum of a symbol's ValueType property. Symbol objects carry the value type codes 4 and 5, which have
// no row; symbols are never written to files, so no text of those codes is ever asked for.
enum SymbolValueType : int32_t { SymbolValueTypeFloat = 0 };

inline constexpr char16_t SymbolValueTypeName[] = u"SymbolValueType";
inline constexpr EnumNameValuePair SymbolValueTypeNVPs[] = {{u"Float", 0}, {nullptr, 0}};

using SymbolValueTypePDTraits = EnumPDTraits<SymbolValueType, SymbolValueTypeName, SymbolValueTypeNVPs>;

} // namespace Drawing
