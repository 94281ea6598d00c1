#pragma once

#include <cstdint>

#include "DrawingD2D/IEditorKEPClientApplication.h"
#include "DrawingD2D/IEditorKEPClientPlayWindow.h"

namespace Drawing::Windows {

// What the runtime's actions need to reach the host: the application and the play window as the runtime
// sees them. Every host and play window of the system implements these interfaces, so a failed cast is a
// broken invariant.
IEditorKEPClientApplication& HostOf(IDrawingApplication* application);
IEditorKEPClientPlayWindow& PlayWindowOf(IPlayWindow* playWindow);
// A negative HRESULT becomes a Drawing::Exception whose message is the system's text of the result.
int32_t ThrowSystemTextOnFailure(const IDrawingApplication& application, int32_t result);

} // namespace Drawing::Windows
