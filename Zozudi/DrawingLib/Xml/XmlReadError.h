#pragma once

#include <cstdint>

namespace Drawing {

// A syntax error in one of the system's XML files. It carries nothing but the line (counted from 1) at
// which reading stopped; each caller reports the failure in its own way.
struct XmlReadError {
    uint32_t line;
};

} // namespace Drawing
