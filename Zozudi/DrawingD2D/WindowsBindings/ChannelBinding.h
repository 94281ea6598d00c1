#pragma once

#include <cstdint>

#include "DrawingD2D/ChannelRecords.h"
#include "DrawingD2D/WindowsBindings/IBindingToIoServerChannel.h"
#include "DrawingD2D/WindowsBindings/ICollectedChannelCollection.h"
#include "DrawingLib/Bindings/TypedBinding.h"
#include "DrawingLib/PropertyDescriptors/StaticValuePropertyDescriptor.h"

namespace Drawing::Windows {

// "{%s}" with the display name of the binding on the binding's own ChannelNumber property (normally a
// name lookup), otherwise "Ch %u" with the number.
void AppendChannelDisplayName(const Binding& binding, uint32_t channelNumber, StringBuffer& out);
// "!" when the condition is inverted, else nothing.
const char16_t* InvertMark(bool invert);

// The common part of the bindings fed by the channel collector: the ChannelNumber property, with one
// descriptor object per class (Self), and the collector interface. T is the value type written.
template <typename T, typename Self>
class ChannelBinding : public TypedBinding<T>, public IBindingToIoServerChannel {
public:
    static inline StaticValuePropertyDescriptor<ChannelNumberPDTraits> channelNumberPD{
        u"ChannelNumber", nullptr, nullptr, true, true, 0u, {&ChannelBinding::_channelNumber}};

    const TypedValuePropertyDescriptor<ChannelNumberPDTraits>* GetChannelNumberDescriptor() const override
    {
        return &channelNumberPD;
    }
    uint32_t GetChannelNumber() const noexcept { return _channelNumber; }
    void SetChannelNumber(uint32_t channel) { channelNumberPD.SetValue(this, channel); }

protected:
    ChannelBinding() = default;
    ChannelBinding(const ChannelBinding&) = default;

    // The display name: the channel part, then the suffix filled with the arguments.
    template <typename... Args>
    void FormatDisplayName(StringBuffer& out, const char16_t* suffix, const Args&... args) const
    {
        out = StringBuffer();
        AppendChannelDisplayName(*this, _channelNumber, out);
        out.AppendFormat(suffix, args...);
    }

    uint32_t _channelNumber = 0;
};

} // namespace Drawing::Windows
