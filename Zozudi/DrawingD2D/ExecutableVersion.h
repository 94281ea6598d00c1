#pragma once

#include <cstdint>

namespace Drawing::Windows {

// Stands in for the executable's version resource: an ELF file has none, so the program records its file
// and product versions at start-up. Each 32-bit value holds two 16-bit parts, high part first.
void SetExecutableVersion(uint32_t fileVersionMS, uint32_t fileVersionLS, uint32_t productVersionMS,
                          uint32_t productVersionLS) noexcept;

// False, leaving the outputs untouched, while the program has recorded no version.
bool GetExecutableVersion(uint32_t& fileVersionMS, uint32_t& fileVersionLS, uint32_t& productVersionMS,
                          uint32_t& productVersionLS) noexcept;

} // namespace Drawing::Windows
