/*
 * Turns the library's fatal error reports into something a test can check: Handler appends the
 * expression to a list while a recorder lives, and otherwise throws BrokenInvariant out of the
 * reporting call.
 */
#include "support/FatalErrors.h"

#include "DrawingLib/Assert.h"
#include "DrawingLib/Utf.h"

namespace TestSupport {

namespace {

// Owned by the living RecordFatalErrors; null makes Handler throw. There is one list, so recorders
// must not overlap.
std::vector<std::u16string>* g_recorded = nullptr;

void Handler(const char16_t* expression, const char16_t* sourceFile, int32_t line, Drawing::FatalErrorKind,
             uint32_t)
{
    if (g_recorded != nullptr) {
        g_recorded->push_back(expression);
        return;
    }
    throw BrokenInvariant(expression, sourceFile, line);
}

} // namespace

// The base is initialised before the members, so the message is built before the strings are moved
// from.
BrokenInvariant::BrokenInvariant(std::u16string expression_, std::u16string source_, int32_t line_)
    : std::runtime_error("broken invariant: " + Drawing::Utf16ToUtf8(expression_) + " in " +
                         Drawing::Utf16ToUtf8(source_)),
      expression(std::move(expression_)),
      source(std::move(source_)),
      line(line_)
{
}

void InstallThrowingFatalErrorHandler()
{
    Drawing::SetFatalErrorHandler(Handler);
}

RecordFatalErrors::RecordFatalErrors()
{
    g_recorded = new std::vector<std::u16string>();
}

RecordFatalErrors::~RecordFatalErrors()
{
    delete g_recorded;
    g_recorded = nullptr;
}

// Refers to the live list, which later reports extend; copy it to keep it beyond the recorder.
const std::vector<std::u16string>& RecordFatalErrors::Expressions() const
{
    return *g_recorded;
}

} // namespace TestSupport
