#pragma once

#include <cstdint>

#include "DrawingLib/Exception.h"

namespace Drawing::Windows {

// A failed system call that its caller can survive. Only the system text of the code is kept.
class Win32Exception : public Exception {
public:
    explicit Win32Exception(uint32_t errorCode);
    Win32Exception(const Win32Exception& other) = default;

    // The system text of a Win32 error code, whole with its line break; empty for 0 or an unknown code.
    static StringBuffer GetErrorMessage(uint32_t errorCode);
};

} // namespace Drawing::Windows
