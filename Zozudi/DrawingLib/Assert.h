#pragma once

#include <cstdint>

namespace Drawing {

// Kinds of fatal error the reporter knows.
enum class FatalErrorKind : int32_t { Assertion = 0, Win32 = 1, Com = 2 };

// The process-wide reporter of broken invariants. The drawing library only declares it; the runtime
// installs the real reporter and tests install one that throws. When the handler returns (the user chose
// to ignore the error) the caller goes on.
using FatalErrorHandler = void (*)(const char16_t* expression, const char16_t* sourceFile, int32_t line,
                                   FatalErrorKind kind, uint32_t code);

FatalErrorHandler SetFatalErrorHandler(FatalErrorHandler handler);

void ReportFatalError(const char16_t* expression, const char16_t* sourceFile, int32_t line, FatalErrorKind kind,
                      uint32_t code);
void AssertFailed(const char16_t* expression, const char16_t* sourceFile, int32_t line);

} // namespace Drawing

// Each source file names the path the reporter shows for it: DRAWING_ASSERT_SOURCE(u"Assert").
#define DRAWING_ASSERT_SOURCE(path) static constexpr const char16_t* kDrawingAssertSource = path

// Reports a broken invariant with the system's own expression text. Checked in every build.
#define DRAWING_ASSERT(condition, text)                                          \
    do {                                                                         \
        if (!(condition))                                                        \
            ::Drawing::AssertFailed(text, kDrawingAssertSource, __LINE__);       \
    } while (0)
