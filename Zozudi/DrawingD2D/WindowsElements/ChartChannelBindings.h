#pragma once

#include <cstdint>

#include "DrawingD2D/WindowsBindings/ChannelBindings.h"
#include "DrawingLib/Bindings/BindableObject.h"
#include "DrawingLib/RefCountedPtr.h"

namespace Drawing::Windows {

// Appends to a chart run a channel binding of type B for the channel, writing the target property; the
// trending user actions' runs are bound this way to the channel's tag name, description and range.
template <typename B>
void AddChannelBinding(BindableObject* run, uint32_t channel, const char16_t* target)
{
    auto binding = MakeRefCounted<B>();
    binding->SetChannelNumber(channel);
    binding->SetTargetPropertyName(StringBuffer(target));
    run->InsertBinding(run->GetBindingCount(), binding.Get());
}

// The colours that runs added while playing take in turn: "ColorTrendLine01" to "ColorTrendLine12".
static constexpr uint32_t TrendLineColorCount = 12;
inline const char16_t* TrendLineColorName(uint32_t index)
{
    static const char16_t* const names[TrendLineColorCount] = {
        u"ColorTrendLine01", u"ColorTrendLine02", u"ColorTrendLine03", u"ColorTrendLine04",
        u"ColorTrendLine05", u"ColorTrendLine06", u"ColorTrendLine07", u"ColorTrendLine08",
        u"ColorTrendLine09", u"ColorTrendLine10", u"ColorTrendLine11", u"ColorTrendLine12"};
    return names[index % TrendLineColorCount];
}

} // namespace Drawing::Windows
