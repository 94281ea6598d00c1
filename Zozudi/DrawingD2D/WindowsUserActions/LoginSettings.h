#pragma once

namespace Drawing::Windows {

// The password a new login action holds and that a file leaving the attribute out reads as: kept as a
// setting of its own rather than written into the action's code, and never logged.
inline constexpr char16_t DefaultLoginPassword[] = u"(Kennwort)";

} // namespace Drawing::Windows
