#pragma once

#include <atomic>
#include <cstdint>

#include "DrawingLib/Assert.h"
#include "DrawingLib/StringBuffer.h"

namespace Drawing::Windows {

// Set while one fatal-error report is being built and shown. Windows, timers and live-data deliveries
// check it and do nothing meanwhile, so that nothing runs under the dialog; it stays set when the process
// ends inside the report.
extern std::atomic<bool> fatalErrorReportInProgress;

// Installs the reporter as the drawing library's fatal-error handler. Start-up calls it once.
void InstallFatalErrorReporter();

// The reporter itself: builds the report, puts it on the clipboard, appends it to the error log and asks the
// user through the dialog service. Returns only when the user ignores the error or debugs; otherwise the
// process ends at once, without clean-up.
void ReportFatalErrorToUser(const char16_t* expression, const char16_t* sourceFile, int32_t line,
                            FatalErrorKind kind, uint32_t code);

// "Save Changes" saves every open project through this function before the process ends. The editor
// installs it; without it the choice only closes the application. It answers where it wrote (or failed to
// write) each copy, one line each, which the user is shown and standard error gets before the end.
using SaveAllOpenProjectsFunction = StringBuffer (*)();
void SetSaveAllOpenProjectsFunction(SaveAllOpenProjectsFunction function) noexcept;

} // namespace Drawing::Windows
