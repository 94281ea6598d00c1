#pragma once

#include <cstdint>
#include <string_view>

#include "DrawingLib/StringBuffer.h"

namespace Drawing {

// The process-wide colour names. Properties hold 16-bit colour ids; files hold the names. The 50
// predefined colours have ids 1 to 50; any other name gets the next id from 1024 upward on first use and
// keeps it until the process ends. Names match exactly. Safe to use from the translation export's thread.

// The id of the name, registering a name not seen before. Never fails.
uint16_t GetColorIdByName(std::u16string_view name);

// The name of an id that the registry gave out; any other id is a broken invariant.
StringBuffer GetColorName(uint16_t id);

} // namespace Drawing
