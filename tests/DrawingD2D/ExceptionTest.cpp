/*
 * Pins the exact message texts of the two exception classes and the Win32-to-HRESULT conversion.
 * Tables of code and text pairs drive both classes: Win32Exception keeps the closing line break
 * and leaves unknown codes empty, while ComException drops the break and falls back to a numbered
 * text. The last test ties the two together, since the last-error text is expected in the COM
 * form.
 */
#include <gtest/gtest.h>

#include <string>

#include "DrawingD2D/ComException.h"
#include "DrawingD2D/Win32Error.h"
#include "DrawingD2D/Win32Exception.h"

namespace {

using Drawing::Windows::ComException;
using Drawing::Windows::Win32Exception;

struct CodeText {
    uint32_t code;
    std::u16string text;
};

class Win32ExceptionText : public testing::TestWithParam<CodeText> {};

TEST_P(Win32ExceptionText, KeepsTheSystemTextWhole)
{
    EXPECT_EQ(Win32Exception(GetParam().code).GetMessage().View(), GetParam().text);
}

INSTANTIATE_TEST_SUITE_P(Codes, Win32ExceptionText,
                         testing::Values(CodeText{0, u""},
                                         CodeText{2, u"The system cannot find the file specified.\r\n"},
                                         CodeText{5, u"Access is denied.\r\n"},
                                         CodeText{668, u"An assertion failure has occurred.\r\n"},
                                         CodeText{0x80070005, u"Access is denied.\r\n"},
                                         CodeText{12345, u""}));

class ComExceptionText : public testing::TestWithParam<CodeText> {};

TEST_P(ComExceptionText, DropsTheFinalLineBreakOrFallsBack)
{
    EXPECT_EQ(ComException(GetParam().code).GetMessage().View(), GetParam().text);
}

// For 0x8004xxxx codes above 0x80040200 the fallback number is the low word minus 0x200: 0xFFFF -
// 0x200 = 65023. At 0x80040200 itself the difference is zero, and the hexadecimal fallback
// applies.
INSTANTIATE_TEST_SUITE_P(
    Codes, ComExceptionText,
    testing::Values(CodeText{0, u"The operation completed successfully."},
                    CodeText{0x80070002, u"The system cannot find the file specified."},
                    CodeText{0x8007029C, u"An assertion failure has occurred."},
                    CodeText{0x80004005, u"Unspecified error"},
                    CodeText{0x80040201, u"IDispatch error #1"},
                    CodeText{0x8004FFFF, u"IDispatch error #65023"},
                    CodeText{0x80040200, u"Unknown error 0x80040200"},
                    CodeText{0x80070D05, u"Unknown error 0x80070D05"},
                    CodeText{0x1234, u"Unknown error 0x1234"}));

TEST(Win32ExceptionTest, CopyKeepsTheMessage)
{
    const Win32Exception original(5);
    const Win32Exception copy(original);
    EXPECT_EQ(copy.GetMessage(), original.GetMessage());
}

TEST(Win32ErrorTest, LastErrorTextIsTheComTextOfItsHResult)
{
    // Zero and values with the top bit set pass unchanged. Others keep their low 16 bits under
    // 0x80070000, so 0x12345 loses its leading 1.
    EXPECT_EQ(Drawing::Windows::HResultFromWin32(0), 0u);
    EXPECT_EQ(Drawing::Windows::HResultFromWin32(0x80004005), 0x80004005u);
    EXPECT_EQ(Drawing::Windows::HResultFromWin32(0x12345), 0x80072345u);
    EXPECT_EQ(Drawing::Windows::GetLastErrorText(2).View(), u"The system cannot find the file specified.");
}

} // namespace
