#pragma once

#include <cstdint>

#include "DrawingLib/PropertyDescriptors/EnumPDTraits.h"

namespace Drawing {

// Which part of an element shows the flash colour.
enum class FlashArea : uint8_t { FillOnly = 0, OutlineOnly = 1, FillAndOutLine = 2, TextOnly = 3 };

inline constexpr char16_t FlashAreaName[] = u"FlashType";
inline constexpr EnumNameValuePair FlashAreaNVPs[] = {
    {u"FillOnly", 0}, {u"OutlineOnly", 1}, {u"FillAndOutLine", 2}, {u"TextOnly", 3}, {nullptr, 0}};

using FlashAreaPDTraits = EnumPDTraits<FlashArea, FlashAreaName, FlashAreaNVPs>;

} // namespace Drawing
