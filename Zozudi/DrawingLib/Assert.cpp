/*
 * Routes each broken invariant to one replaceable, process-wide handler. A failed assertion goes
 * through AssertFailed to ReportFatalError, which calls whichever handler is installed at that
 * moment.
 */
#include "DrawingLib/Assert.h"

#include <cstdio>
#include <cstdlib>

#include "DrawingLib/StringBuffer.h"

namespace Drawing {

namespace {

// Until the runtime installs its reporter, a broken invariant ends the process with a line on stderr.
void DefaultFatalErrorHandler(const char16_t* expression, const char16_t* sourceFile, int32_t line,
                              FatalErrorKind kind, uint32_t code)
{
    std::fprintf(stderr, "Fatal error (kind %d, code 0x%08x) in %s(%d): %s\n", static_cast<int>(kind),
                 static_cast<unsigned>(code), StringBuffer(sourceFile).ToUtf8().c_str(), static_cast<int>(line),
                 StringBuffer(expression).ToUtf8().c_str());
    // The default never returns, so code after a failed assertion runs only under an installed
    // handler that returns.
    std::abort();
}

FatalErrorHandler g_fatalErrorHandler = DefaultFatalErrorHandler;

} // namespace

// Returns the handler that was active, so that a caller can put it back later; null brings back
// the default, so the pointer is never null.
FatalErrorHandler SetFatalErrorHandler(FatalErrorHandler handler)
{
    FatalErrorHandler previous = g_fatalErrorHandler;
    g_fatalErrorHandler = handler ? handler : DefaultFatalErrorHandler;
    return previous;
}

void ReportFatalError(const char16_t* expression, const char16_t* sourceFile, int32_t line, FatalErrorKind kind,
                      uint32_t code)
{
    g_fatalErrorHandler(expression, sourceFile, line, kind, code);
}

void AssertFailed(const char16_t* expression, const char16_t* sourceFile, int32_t line)
{
    // An assertion has no system error code, hence the 0.
    ReportFatalError(expression, sourceFile, line, FatalErrorKind::Assertion, 0);
}

} // namespace Drawing
