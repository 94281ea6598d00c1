/*
 * Narrows the general application and play window pointers to the editor's interfaces and turns
 * failed results into exceptions. A null argument fails the assertion just as a wrong type does,
 * because the cast yields null for both.
 */
#include "DrawingD2D/WindowsUserActions/UserActionHost.h"

#include "DrawingLib/Assert.h"
#include "DrawingLib/Exception.h"

namespace Drawing::Windows {

DRAWING_ASSERT_SOURCE(u"WindowsUserActions\\UserActionHost");

IEditorKEPClientApplication& HostOf(IDrawingApplication* application)
{
    auto* host = dynamic_cast<IEditorKEPClientApplication*>(application);
    DRAWING_ASSERT(host != nullptr, u"app != nullptr");
    return *host;
}

IEditorKEPClientPlayWindow& PlayWindowOf(IPlayWindow* playWindow)
{
    auto* window = dynamic_cast<IEditorKEPClientPlayWindow*>(playWindow);
    DRAWING_ASSERT(window != nullptr, u"pw != nullptr");
    return *window;
}

int32_t ThrowSystemTextOnFailure(const IDrawingApplication& application, int32_t result)
{
    // Zero and positive results, such as S_FALSE, count as success and reach the caller unchanged.
    if (result < 0)
        throw Exception(application.GetErrorText(result));
    return result;
}

} // namespace Drawing::Windows
