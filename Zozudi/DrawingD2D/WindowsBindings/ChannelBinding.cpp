/*
 * Supplies pieces of display names: a channel whose ChannelNumber is itself bound shows that
 * binding's name in braces, otherwise number 5 reads "Ch 5".
 */
#include "DrawingD2D/WindowsBindings/ChannelBinding.h"

namespace Drawing::Windows {

void AppendChannelDisplayName(const Binding& binding, uint32_t channelNumber, StringBuffer& out)
{
    if (const Binding* numberBinding = binding.FindBinding(std::u16string_view(u"ChannelNumber"))) {
        StringBuffer name;
        numberBinding->GetDisplayName(name);
        out.AppendFormat(u"{%s}", name);
        return;
    }
    out.AppendFormat(u"Ch %u", channelNumber);
}

const char16_t* InvertMark(bool invert)
{
    return invert ? u"!" : u"";
}

} // namespace Drawing::Windows
