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

// A run the trending user actions add for a channel typed in: titled "Ch n" unless its title follows the
// channel's description, bound to the channel's tag name, and to its range when asked.
template <typename Run>
void BindTypedChannel(Run& run, uint32_t channel, bool bindToRange, bool titleFromDescription)
{
    AddChannelBinding<ChannelTagNameBinding>(&run, channel, u"TAGName");
    if (titleFromDescription)
        AddChannelBinding<ChannelDescriptionBinding>(&run, channel, u"Title");
    run.SetTitle(StringBuffer::Formatted(u"Ch %u", channel));
    run.SetChannelNumber(channel);
    if (bindToRange) {
        AddChannelBinding<ChannelRangeLowBinding>(&run, channel, u"BottomValue");
        AddChannelBinding<ChannelRangeHighBinding>(&run, channel, u"TopValue");
    }
}

// A run the trending user actions add for a channel clicked in a list: its range bound to the channel's or the
// one given, its title and tag name bound to the channel's. The caller marks the run as bound to the range.
template <typename Run>
void BindClickedChannel(Run& run, uint32_t channel, bool bindToRange, float top, bool autoScale,
                        bool showYAxisInterval, float bottom)
{
    run.SetTitle(StringBuffer::Formatted(u"Ch %u", channel));
    run.SetChannelNumber(channel);
    run.SetAutoScale(autoScale);
    run.SetShowYAxisInterval(showYAxisInterval);
    if (bindToRange) {
        AddChannelBinding<ChannelRangeLowBinding>(&run, channel, u"BottomValue");
        AddChannelBinding<ChannelRangeHighBinding>(&run, channel, u"TopValue");
    } else {
        run.SetBottomValue(bottom);
        run.SetTopValue(top);
    }
    AddChannelBinding<ChannelTagNameBinding>(&run, channel, u"TAGName");
    AddChannelBinding<ChannelDescriptionBinding>(&run, channel, u"Title");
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

// The name of the trend-line colour the next run added while playing takes, in turn from the first.
class TrendLineColors {
public:
    const char16_t* NextName()
    {
        const char16_t* name = TrendLineColorName(_next);
        _next = (_next + 1) % TrendLineColorCount;
        return name;
    }

private:
    uint32_t _next = 0;
};

} // namespace Drawing::Windows
