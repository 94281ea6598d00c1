#pragma once

#include <cstdint>

#include "DrawingLib/Exception.h"

namespace Drawing::Windows {

// A failed COM call that its caller can survive. Only the error text of the HRESULT is kept.
class ComException : public Exception {
public:
    explicit ComException(uint32_t hr);

    // The COM error text: the system text without its final line break, or the fallbacks for codes the
    // system has no text for.
    static StringBuffer GetErrorMessage(uint32_t hr);
};

} // namespace Drawing::Windows
