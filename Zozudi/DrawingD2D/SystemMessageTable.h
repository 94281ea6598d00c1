#pragma once

#include <cstdint>

namespace Drawing::Windows {

// Stands in for the system message table: the English Windows texts of the error codes and HRESULTs that
// this system reports, each with the line break that system texts end with. Null when there is no text.
// An HRESULT of the Win32 facility finds the text of its Win32 code, as on Windows.
const char16_t* FindSystemMessage(uint32_t code) noexcept;

} // namespace Drawing::Windows
