/*
 * Lets a caller pass the result of a channel write straight through: zero and positive results
 * come back unchanged, negative ones leave as an exception.
 */
#include "DrawingD2D/WindowsUserActions/ChannelWriteFailure.h"

#include "DrawingLib/Exception.h"
#include "DrawingLib/IDrawingApplication.h"

namespace Drawing::Windows {

int32_t ThrowIfChannelWriteFailed(const IDrawingApplication& application, int32_t result, double value,
                                  uint32_t channel, const char16_t* format)
{
    // The format must take a double, an integer and a text, in that order. GetErrorText is asked
    // only on failure.
    if (result < 0)
        throw Exception(
            StringBuffer::Formatted(format, value, static_cast<int32_t>(channel), application.GetErrorText(result)));
    return result;
}

} // namespace Drawing::Windows
