#pragma once

#include <cstdint>

namespace Drawing {

// A syntax error in one of the system's XML files: the line (counted from 1) at which reading stopped and,
// where the reader knows it, why (a static text); each caller reports the failure in its own way.
struct XmlReadError {
    XmlReadError(uint32_t at, const char16_t* why = nullptr) : line(at), reason(why) {}

    uint32_t line;
    const char16_t* reason;
};

} // namespace Drawing
