#pragma once

#include <cstdint>
#include <vector>

#include "Dialogs/DialogService.h"
#include "DrawingLib/StringBuffer.h"

namespace Drawing::Windows {

// HRESULT of ERROR_CANCELLED: the user cancelled the dialog or the warning.
inline constexpr int32_t HRESULT_ERROR_CANCELLED = static_cast<int32_t>(0x800704C7);

// Lets the user pick an existing file for a property that takes a path, through the dialog service's file
// dialog. drawingPath is the project's file path (empty while never saved); the dialog starts in its folder
// when `path` is empty, otherwise in the folder of `path`. A file that cannot be reached relative to the saved
// drawing is taken only after the user agrees to "File on Different Drive". S_OK (0) with the chosen full path
// in `path`; otherwise `path` is unchanged and the result is HRESULT_ERROR_CANCELLED or E_FAIL when no dialog
// could be shown. GUI thread only; modal.
int32_t BrowseForFile(const std::vector<Platform::FileDialogFilter>& filters, const char16_t* defaultExtension,
                      const char16_t* initialFileName, Platform::WindowHandle owner, const StringBuffer& title,
                      const StringBuffer& drawingPath, StringBuffer& path);

} // namespace Drawing::Windows
