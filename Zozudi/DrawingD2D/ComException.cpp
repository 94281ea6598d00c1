/*
 * Turns an HRESULT into the exception's text, taking the system message first and a formatted
 * number when there is none.
 */
#include "DrawingD2D/ComException.h"

#include "DrawingD2D/SystemMessageTable.h"

namespace Drawing::Windows {

ComException::ComException(uint32_t hr) : Exception(GetErrorMessage(hr)) {}

StringBuffer ComException::GetErrorMessage(uint32_t hr)
{
    StringBuffer message;
    if (const char16_t* text = FindSystemMessage(hr)) {
        message = text;
        uint32_t length = message.GetLength();
        // A lone final line feed is cut as well; a text of one unit stays whole.
        if (length >= 2 && message[length - 1] == u'\n') {
            --length;
            if (message[length - 1] == u'\r')
                --length;
            message.Erase(length, message.GetLength() - length);
        }
        return message;
    }
    // 0x80040201 gives "IDispatch error #1".
    if (hr >= 0x80040201u && hr <= 0x8004FFFFu)
        message.Format(u"IDispatch error #%d", static_cast<int32_t>(hr - 0x80040200u));
    else
        message.Format(u"Unknown error 0x%0lX", hr);
    return message;
}

} // namespace Drawing::Windows
