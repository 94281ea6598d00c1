#pragma once

#include <cstdint>
#include <stdexcept>
#include <string>
#include <vector>

namespace TestSupport {

// A broken invariant reported through the library's hook while a test runs.
struct BrokenInvariant : std::runtime_error {
    BrokenInvariant(std::u16string expression, std::u16string source, int32_t line);
    std::u16string expression;
    std::u16string source;
    int32_t line;
};

// Test main installs a hook that throws BrokenInvariant, so a test can expect a given report.
void InstallThrowingFatalErrorHandler();

// While alive, reports are recorded and the reporting call goes on, as when the user chooses to ignore
// the error. Needed where a report comes from a destructor, which must not throw.
class RecordFatalErrors {
public:
    RecordFatalErrors();
    ~RecordFatalErrors();
    RecordFatalErrors(const RecordFatalErrors&) = delete;
    RecordFatalErrors& operator=(const RecordFatalErrors&) = delete;

    const std::vector<std::u16string>& Expressions() const;
};

} // namespace TestSupport

// Expects the statement to report the broken invariant with the given expression text.
#define EXPECT_BROKEN_INVARIANT(statement, text)                                   \
    do {                                                                           \
        try {                                                                      \
            statement;                                                             \
            ADD_FAILURE() << "expected a broken invariant: " << #text;             \
        } catch (const ::TestSupport::BrokenInvariant& e) {                        \
            EXPECT_EQ(e.expression, std::u16string(text));                        \
        }                                                                          \
    } while (0)
