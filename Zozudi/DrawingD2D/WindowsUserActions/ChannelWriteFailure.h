#pragma once

#include <cstdint>

namespace Drawing {
class IDrawingApplication;
}

namespace Drawing::Windows {

// The words of a refused channel write: the value (as a double), the channel and the system text of the result.
inline constexpr char16_t ChannelWriteFailedFormat[] = u"Could not write %g to channel %d (%s).";

// A negative result of a channel write becomes a Drawing::Exception with the format filled in; nothing is
// retried. Returns the result otherwise.
int32_t ThrowIfChannelWriteFailed(const IDrawingApplication& application, int32_t result, double value,
                                  uint32_t channel, const char16_t* format = ChannelWriteFailedFormat);

} // namespace Drawing::Windows
