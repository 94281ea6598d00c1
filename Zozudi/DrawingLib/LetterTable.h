#pragma once

namespace Drawing {

// Whether a UTF-16 unit is a Unicode letter. Surrogates and unassigned units are not.
bool IsLetter(char16_t unit) noexcept;

} // namespace Drawing
