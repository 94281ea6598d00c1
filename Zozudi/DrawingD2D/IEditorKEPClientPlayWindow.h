#pragma once

#include <cstdint>

#include "DrawingLib/IPlayWindow.h"
#include "DrawingLib/IRefCounted.h"
#include "DrawingLib/StringBuffer.h"

namespace Drawing::Windows {

// A play window as the runtime of the applications sees it: the library's play window, reference counted,
// with the pages it can open and its screenshot. Every play window of the system implements it, so runtime
// code casts an IPlayWindow to it. GUI thread only.
//
// Reference count: AddRef and Release on a count that is not positive are broken invariants; Release
// destroys the window when the count reaches 0. The window that creates a play window holds one reference.
class IEditorKEPClientPlayWindow : public Drawing::IPlayWindow, public virtual Drawing::IRefCounted {
public:
    // Supplied by the window that derives from the play area.
    virtual void OpenMimicByNumber(uint32_t mimicNumber) = 0;
    virtual void OpenAlarmPage() = 0;
    virtual void OpenDefaultPage() = 0;
    // Saves a PNG picture of the window after its next paint into the folder (empty: the snapshot folder);
    // throws Drawing::Exception with a reason for the user when it cannot.
    virtual void SaveScreenshot(const StringBuffer& folder) = 0;

protected:
    ~IEditorKEPClientPlayWindow() = default;
};

} // namespace Drawing::Windows
