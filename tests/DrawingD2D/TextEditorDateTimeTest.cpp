/*
 * Plays scripted keys into a TextEditorDateTime and checks the resulting text, the caret and
 * whether the keys were handled. The table holds the editing rules for each format, one script per
 * case; the separate tests cover a text longer than a date, repeated separators and the clipboard
 * keys. Throughout, the caret must not pass DATELEN, even where the text does.
 */
#include <gtest/gtest.h>

#include <string>

#include "DrawingD2D/TextEditorDateTime.h"
#include "DrawingD2D/VirtualKeys.h"
#include "TextEditorHarness.h"
#include "support/VirtualKeyCodes.h"

using namespace Drawing;
using Drawing::Windows::TextEditor;
using Drawing::Windows::TextEditorDateTime;
using Drawing::Windows::ControlKeyFlag;
using Drawing::Windows::ShiftKeyFlag;
using TestSupport::EditorHarness;
using namespace TestSupport::VirtualKeyCodes;

namespace {

// The input types given to the editor, which decide the field order and the separator: dashes for
// 5 and 7, slashes for 6, colons for 8. The table uses 4 as a format the editor does not know.
constexpr uint32_t DdMmYyyy = 5, MmDdYyyy = 6, YyyyMmDd = 7, HhMmSs = 8;

class TextEditorDateTimeTest : public ::testing::Test {
protected:
    // The element gets its text before the editor is built, since the editor starts from it. The
    // anchor may lie after the caret, which makes a backward selection.
    RefCountedPtr<TextEditor> Edit(uint32_t inputType, std::u16string_view text, uint32_t anchor, uint32_t caret)
    {
        h.element->text = StringBuffer(text);
        RefCountedPtr<TextEditor> editor(
            new TextEditorDateTime(&h.playWindow, &h.renderer, &h.window, h.element.Get(), h.background, inputType),
            adoptRef);
        h.Select(*editor, anchor, caret);
        return editor;
    }

    // Owns the windows, renderer and element whose addresses the editors receive, so it has to
    // outlive them; as a fixture member it outlasts the editors held in a test's body.
    EditorHarness h;
};

// One script and its outcome. Besides plain characters a script may hold \b for Backspace, \x7f
// for Delete and \x02 for End. The views point at string literals, which live as long as the
// program.
struct DateCase {
    const char* name;
    uint32_t inputType;
    std::u16string_view text;
    // Equal to the caret when nothing is selected.
    uint32_t anchor;
    uint32_t caret;
    std::u16string_view script;
    // What Play returns for the script. It can be true with the text unchanged, as when Backspace
    // only steps over a separator.
    bool handled;
    std::u16string_view expectedText;
    uint32_t expectedCaret;
};

// The parameter is added in a class of its own, so that the plain tests below can use the fixture
// without one.
class TextEditorDateTimeCaseTest : public TextEditorDateTimeTest, public ::testing::WithParamInterface<DateCase> {};

// A separator typed at its place is inserted with the caret left in front of it, and the next
// digit steps over it: "2026" with "-1" becomes "2026-" with the caret at 4, then "2026-1" with
// the caret at 6.
TEST_P(TextEditorDateTimeCaseTest, DigitsFillTheFieldsAndSeparatorsStay)
{
    const DateCase& c = GetParam();
    RefCountedPtr<TextEditor> editor = Edit(c.inputType, c.text, c.anchor, c.caret);
    EXPECT_EQ(EditorHarness::Play(*editor, c.script), c.handled);
    EXPECT_EQ(std::u16string(editor->GetText().View()), c.expectedText);
    EXPECT_EQ(editor->GetCaretIndex(), c.expectedCaret);
    EXPECT_LE(editor->GetCaretIndex(), TextEditorDateTime::DATELEN);
}

// Typing over a fully selected date first zeroes its digits: "3" turns 15-12-2026 into 30-00-0000,
// and a following "1" fills the field and moves the caret from 2 past the separator to 3. A text
// shorter than the format is not zeroed, so "12-3" with "5" becomes "12-35". Deleting a selection
// blanks digits to underscores and keeps the length, 1 to 7 giving 1_-__-_026, while deleting a
// single digit shortens the text to 1-12-2026.
INSTANTIATE_TEST_SUITE_P(
    Formats, TextEditorDateTimeCaseTest,
    ::testing::Values(
        DateCase{"TypingOverWholeDateZeroesIt", DdMmYyyy, u"15-12-2026", 0, 10, u"3", true, u"30-00-0000", 1},
        DateCase{"FullFieldMovesPastSeparator", DdMmYyyy, u"15-12-2026", 0, 10, u"31", true, u"31-00-0000", 3},
        DateCase{"WholeDateRetyped", DdMmYyyy, u"15-12-2026", 0, 10, u"31122027", true, u"31-12-2027", 10},
        DateCase{"DigitAtSeparatorGoesIntoNextField", DdMmYyyy, u"15-12-2026", 2, 2, u"0", true, u"15-02-2026", 4},
        DateCase{"FullLastFieldTakesNoMore", DdMmYyyy, u"15-12-2026", 10, 10, u"7", false, u"15-12-2026", 10},
        DateCase{"TypedFromEmpty", DdMmYyyy, u"", 0, 0, u"12-34-2026", true, u"12-34-2026", 10},
        DateCase{"NoSeparatorLeavesOnlyFirstField", DdMmYyyy, u"12", 2, 2, u"3", false, u"12", 2},
        DateCase{"SeparatorAwayFromItsPlaceIsDropped", DdMmYyyy, u"12", 1, 1, u"-", true, u"12", 1},
        DateCase{"SeparatorKeepsCaretInFront", DdMmYyyy, u"12", 2, 2, u"-", true, u"12-", 2},
        DateCase{"LetterIsNotTyped", DdMmYyyy, u"12", 2, 2, u"a", false, u"12", 2},
        DateCase{"OtherSeparatorIsNotTyped", DdMmYyyy, u"12", 2, 2, u"/", false, u"12", 2},
        DateCase{"ShortTextIsNotZeroed", DdMmYyyy, u"12-3", 0, 4, u"5", true, u"12-35", 5},
        DateCase{"BackspaceAfterSeparatorOnlyMovesCaret", DdMmYyyy, u"15-12-2026", 3, 3, u"\b", true, u"15-12-2026",
                 2},
        DateCase{"BackspaceDeletesDigit", DdMmYyyy, u"15-12-2026", 2, 2, u"\b", true, u"1-12-2026", 1},
        DateCase{"BackspaceAtStartDoesNothing", DdMmYyyy, u"15-12-2026", 0, 0, u"\b", true, u"15-12-2026", 0},
        DateCase{"DeleteBeforeSeparatorOnlyMovesCaret", DdMmYyyy, u"15-12-2026", 2, 2, u"\x7f", true, u"15-12-2026",
                 3},
        DateCase{"DeleteAtEndDoesNothing", DdMmYyyy, u"15-12-2026", 10, 10, u"\x7f", true, u"15-12-2026", 10},
        DateCase{"DeleteBlanksSelectedDigits", DdMmYyyy, u"15-12-2026", 1, 7, u"\x7f", true, u"1_-__-_026", 1},
        DateCase{"BackspaceBlanksSelectedDigits", DdMmYyyy, u"15-12-2026", 7, 1, u"\b", true, u"1_-__-_026", 1},
        DateCase{"BlankedDigitIsOverwritten", DdMmYyyy, u"15-12-2026", 0, 10, u"\x7f" u"3", true, u"3_-__-____", 1},
        DateCase{"SlashFormat", MmDdYyyy, u"12/31/2026", 0, 10, u"0704/", true, u"07/04/0000", 6},
        DateCase{"SlashAcceptedAtFive", MmDdYyyy, u"12/31", 5, 5, u"/2", true, u"12/31/2", 7},
        DateCase{"YearFirstFormat", YyyyMmDd, u"2026-12-15", 0, 10, u"2027", true, u"2027-00-00", 5},
        DateCase{"YearFirstSeparatorAtFour", YyyyMmDd, u"2026", 4, 4, u"-1", true, u"2026-1", 6},
        DateCase{"TimeZeroesFromEightUnits", HhMmSs, u"10:20:30", 0, 8, u"1", true, u"10:00:00", 1},
        DateCase{"TimeFieldsAreTwoDigits", HhMmSs, u"10:20:30", 3, 3, u"45", true, u"10:45:30", 6},
        DateCase{"EndStopsAtDateLength", DdMmYyyy, u"12-12-2026----", 0, 0, u"\x02", true, u"12-12-2026----", 11},
        DateCase{"UnknownFormatTakesNothing", 4, u"12", 2, 2, u"1", false, u"12", 2}),
    [](const ::testing::TestParamInfo<DateCase>& info) { return std::string(info.param.name); });

TEST_F(TextEditorDateTimeTest, LongTextStartsWithCaretAtDateLength)
{
    // Built without Edit, whose Select call would replace the initial selection checked here. The
    // text has 19 units, so selecting all of it would go beyond the limit.
    h.element->text = StringBuffer(u"2026-12-15 10:20:30");
    RefCountedPtr<TextEditor> editor(
        new TextEditorDateTime(&h.playWindow, &h.renderer, &h.window, h.element.Get(), h.background, YyyyMmDd),
        adoptRef);
    EXPECT_EQ(editor->GetSelectionAnchor(), 0u);
    EXPECT_EQ(editor->GetCaretIndex(), TextEditorDateTime::DATELEN);
    // A press beyond the limit stays at it.
    h.Select(*editor, 15, 15);
    EXPECT_EQ(editor->GetCaretIndex(), TextEditorDateTime::DATELEN);
}

TEST_F(TextEditorDateTimeTest, RepeatedSeparatorsNeverMoveTheCaretPastDateLength)
{
    // With the caret staying in front of typed separators, the dashes lengthen the text until its
    // end reaches the limit; End must then stop there, and a further digit must not push the caret
    // on.
    RefCountedPtr<TextEditor> editor = Edit(DdMmYyyy, u"12-34-", 5, 5);
    EXPECT_TRUE(EditorHarness::Play(*editor, u"------\x02"));
    EXPECT_EQ(editor->GetCaretIndex(), TextEditorDateTime::DATELEN);
    EXPECT_TRUE(EditorHarness::Play(*editor, u"5"));
    EXPECT_LE(editor->GetCaretIndex(), TextEditorDateTime::DATELEN);
}

TEST_F(TextEditorDateTimeTest, CopiesButNeitherCutsNorPastes)
{
    RefCountedPtr<TextEditor> editor = Edit(DdMmYyyy, u"15-12-2026", 0, 2);
    // A full date on the clipboard and two selected digits make a paste or a cut show in the text.
    TestSupport::SetClipboardText(u"01-01-2000");
    EXPECT_FALSE(editor->OnKeyDown('X', ControlKeyFlag));
    EXPECT_FALSE(editor->OnKeyDown('V', ControlKeyFlag));
    // Shift+Insert and Shift+Delete are the other key pairs for paste and cut, so they must be
    // refused as well.
    EXPECT_FALSE(editor->OnKeyDown(VK_INSERT, ShiftKeyFlag));
    EXPECT_FALSE(editor->OnKeyDown(VK_DELETE, ShiftKeyFlag));
    EXPECT_EQ(std::u16string(editor->GetText().View()), u"15-12-2026");
    // The selection has survived the refused keys, so copying replaces the date on the clipboard
    // with "15".
    EXPECT_TRUE(editor->OnKeyDown('C', ControlKeyFlag));
    EXPECT_EQ(TestSupport::ClipboardText(), u"15");
}

} // namespace
