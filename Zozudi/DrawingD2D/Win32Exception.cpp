/*
 * Looks an error code up in the system message table and passes the text to the base constructor;
 * the lookup is static because no object exists yet.
 */
#include "DrawingD2D/Win32Exception.h"

#include "DrawingD2D/SystemMessageTable.h"

namespace Drawing::Windows {

Win32Exception::Win32Exception(uint32_t errorCode) : Exception(GetErrorMessage(errorCode)) {}

StringBuffer Win32Exception::GetErrorMessage(uint32_t errorCode)
{
    if (errorCode == 0)
        return StringBuffer();
    const char16_t* text = FindSystemMessage(errorCode);
    return text != nullptr ? StringBuffer(text) : StringBuffer();
}

} // namespace Drawing::Windows
