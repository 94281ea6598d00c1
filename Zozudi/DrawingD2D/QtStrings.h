#pragma once

#include <QString>

#include "DrawingLib/StringBuffer.h"

namespace Drawing::Windows {

// Both hold UTF-16 units, so the conversions copy the units unchanged.
inline QString ToQString(const StringBuffer& text)
{
    return QString::fromUtf16(text.GetText(), text.GetLength());
}

inline StringBuffer FromQString(const QString& text)
{
    return StringBuffer(reinterpret_cast<const char16_t*>(text.utf16()), static_cast<uint32_t>(text.size()));
}

} // namespace Drawing::Windows
