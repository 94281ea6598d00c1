#include <gtest/gtest.h>

#include <cmath>
#include <cstdio>
#include <string>

#include "DrawingD2D/MouseButtons.h"
#include "DrawingD2D/TextEditor.h"
#include "DrawingD2D/VirtualKeys.h"
#include "DrawingLib/IDrawingApplication.h"
#include "TextEditorHarness.h"
#include "support/FatalErrors.h"
#include "support/VirtualKeyCodes.h"

using namespace Drawing;
using Drawing::Windows::TextEditor;
using Drawing::Windows::LeftMouseButton;
using Drawing::Windows::RightMouseButton;
using TestSupport::EditorHarness;
using namespace TestSupport::VirtualKeyCodes;

namespace {

constexpr uint32_t Shift = Windows::ShiftKeyFlag;
constexpr uint32_t Control = Windows::ControlKeyFlag;

std::u16string Text(const TextEditor& editor) { return std::u16string(editor.GetText().View()); }

class TextEditorTest : public ::testing::Test {
protected:
    // An editor over the text with the given selection.
    RefCountedPtr<TextEditor> Edit(std::u16string_view text, uint32_t anchor, uint32_t caret)
    {
        // The text must be there before the editor is made; the presses then replace the
        // whole-text selection it starts with.
        h.element->text = StringBuffer(text);
        RefCountedPtr<TextEditor> editor = h.MakePlainEditor();
        h.Select(*editor, anchor, caret);
        // Checked here so that a wrong start shows up apart from a wrong result. These are EXPECTs
        // because gtest's ASSERT macros need a function returning void.
        EXPECT_EQ(editor->GetSelectionAnchor(), anchor);
        EXPECT_EQ(editor->GetCaretIndex(), caret);
        // Making the editor and selecting already placed the caret. Without this, tests that
        // compare the exact list of calls would see those calls too.
        h.renderer.TakeCalls();
        h.window.invalidated.clear();
        return editor;
    }

    EditorHarness h;
};

// A new editor has its anchor at 0 and its caret at the end, so the first character replaces the
// old text: Hello becomes x with the caret at 1.
TEST_F(TextEditorTest, NewEditorSelectsTheWholeTextAndTypingReplacesIt)
{
    h.element->text = StringBuffer(u"Hello");
    RefCountedPtr<TextEditor> editor = h.MakePlainEditor();
    EXPECT_EQ(editor->GetSelectionAnchor(), 0u);
    EXPECT_EQ(editor->GetCaretIndex(), 5u);

    EXPECT_TRUE(editor->OnChar(u'x'));

    EXPECT_EQ(Text(*editor), u"x");
    EXPECT_EQ(editor->GetCaretIndex(), 1u);
    EXPECT_EQ(editor->GetSelectionAnchor(), 1u);
}

// Right without Shift steps one unit from the caret, not to the edge of the selection: with anchor
// 3 and caret 1 both end at 2.
TEST_F(TextEditorTest, ShiftLeftSelectsBackwardsAndRightWithoutShiftCollapses)
{
    RefCountedPtr<TextEditor> editor = Edit(u"abcdef", 3, 3);
    editor->OnKeyDown(VK_LEFT, Shift);
    editor->OnKeyDown(VK_LEFT, Shift);
    EXPECT_EQ(editor->GetSelectionAnchor(), 3u);
    EXPECT_EQ(editor->GetCaretIndex(), 1u);

    editor->OnKeyDown(VK_RIGHT, 0);
    EXPECT_EQ(editor->GetCaretIndex(), 2u);
    EXPECT_EQ(editor->GetSelectionAnchor(), 2u);
}

struct KeyCase {
    const char* name;
    std::u16string_view text;
    // The fixed end of the selection, which may lie after the caret: deleting with anchor 3 and
    // caret 1 in abcd gives ad with both at 1.
    uint32_t anchor;
    uint32_t caret;
    uint32_t key;
    uint32_t flags;
    // Taking a key differs from changing something: Backspace at position 0 is taken and does
    // nothing.
    bool handled;
    std::u16string_view expectedText;
    uint32_t expectedAnchor;
    uint32_t expectedCaret;
};

// WithParamInterface adds the parameter alone; TestWithParam would bring in a second
// ::testing::Test base beside the one from TextEditorTest.
class TextEditorKeyTest : public TextEditorTest, public ::testing::WithParamInterface<KeyCase> {};

TEST_P(TextEditorKeyTest, KeyChangesTextAndCaret)
{
    const KeyCase& c = GetParam();
    RefCountedPtr<TextEditor> editor = Edit(c.text, c.anchor, c.caret);
    EXPECT_EQ(editor->OnKeyDown(c.key, c.flags), c.handled);
    EXPECT_EQ(Text(*editor), c.expectedText);
    EXPECT_EQ(editor->GetSelectionAnchor(), c.expectedAnchor);
    EXPECT_EQ(editor->GetCaretIndex(), c.expectedCaret);
}

// U+1F600 as its surrogate pair.
#define SMILE u"\xD83D\xDE00"

// SMILE is a macro so that it can join the literals around it. Between a and b the pair fills
// positions 1 and 2, so Right goes from 1 to 3, Left from 3 to 1, and Backspace at 3 removes both
// halves; a stop at 2 would split the character. Modifiers count too: Control+Left,
// Shift+Backspace and a plain A are refused.
INSTANTIATE_TEST_SUITE_P(
    Keys, TextEditorKeyTest,
    ::testing::Values(
        KeyCase{"LeftStopsAtStart", u"ab", 0, 0, VK_LEFT, 0, true, u"ab", 0, 0},
        KeyCase{"RightStopsAtEnd", u"ab", 2, 2, VK_RIGHT, 0, true, u"ab", 2, 2},
        KeyCase{"LeftCollapsesSelection", u"abcd", 1, 3, VK_LEFT, 0, true, u"abcd", 2, 2},
        KeyCase{"HomeWithShiftExtends", u"abcd", 3, 3, VK_HOME, Shift, true, u"abcd", 3, 0},
        KeyCase{"EndMovesToLength", u"abcd", 1, 1, VK_END, 0, true, u"abcd", 4, 4},
        KeyCase{"ControlLeftIsNotHandled", u"abcd", 2, 2, VK_LEFT, Control, false, u"abcd", 2, 2},
        KeyCase{"DeleteRemovesUnitAfterCaret", u"abcd", 1, 1, VK_DELETE, 0, true, u"acd", 1, 1},
        KeyCase{"DeleteAtEndChangesNothing", u"abcd", 4, 4, VK_DELETE, 0, true, u"abcd", 4, 4},
        KeyCase{"DeleteRemovesSelection", u"abcd", 3, 1, VK_DELETE, 0, true, u"ad", 1, 1},
        KeyCase{"BackspaceRemovesUnitBeforeCaret", u"abcd", 2, 2, VK_BACK, 0, true, u"acd", 1, 1},
        KeyCase{"BackspaceAtStartChangesNothing", u"abcd", 0, 0, VK_BACK, 0, true, u"abcd", 0, 0},
        KeyCase{"BackspaceRemovesSelection", u"abcd", 1, 3, VK_BACK, 0, true, u"ad", 1, 1},
        KeyCase{"ShiftBackspaceIsNotHandled", u"abcd", 2, 2, VK_BACK, Shift, false, u"abcd", 2, 2},
        KeyCase{"ControlASelectsAll", u"abcd", 2, 2, 'A', Control, true, u"abcd", 0, 4},
        KeyCase{"PlainAIsNotHandled", u"abcd", 2, 2, 'A', 0, false, u"abcd", 2, 2},
        KeyCase{"UnknownKeyIsNotHandled", u"abcd", 2, 2, 112, 0, false, u"abcd", 2, 2},
        KeyCase{"RightStepsOverSurrogatePair", u"a" SMILE u"b", 1, 1, VK_RIGHT, 0, true, u"a" SMILE u"b", 3, 3},
        KeyCase{"LeftStepsOverSurrogatePair", u"a" SMILE u"b", 3, 3, VK_LEFT, 0, true, u"a" SMILE u"b", 1, 1},
        KeyCase{"BackspaceRemovesWholePair", u"a" SMILE u"b", 3, 3, VK_BACK, 0, true, u"ab", 1, 1},
        KeyCase{"DeleteRemovesWholePair", u"a" SMILE u"b", 1, 1, VK_DELETE, 0, true, u"ab", 1, 1}),
    [](const ::testing::TestParamInfo<KeyCase>& info) { return std::string(info.param.name); });

TEST_F(TextEditorTest, CharactersBelowSpaceAreNotTyped)
{
    RefCountedPtr<TextEditor> editor = Edit(u"ab", 2, 2);
    EXPECT_FALSE(editor->OnChar(u'\r'));
    EXPECT_FALSE(editor->OnChar(u'\t'));
    EXPECT_EQ(Text(*editor), u"ab");
}

// Each half comes in its own OnChar call, so both calls must be accepted for the pair to end
// whole. The caret goes from 1 over two units to 3.
TEST_F(TextEditorTest, SurrogatePairTypedAsTwoUnitsEndsWhole)
{
    RefCountedPtr<TextEditor> editor = Edit(u"ab", 1, 1);
    EXPECT_TRUE(EditorHarness::Type(*editor, SMILE));
    EXPECT_EQ(Text(*editor), u"a" SMILE u"b");
    EXPECT_EQ(editor->GetCaretIndex(), 3u);
}

// In an empty text Backspace and Left have nowhere to go, and indexes are unsigned, so a step
// below 0 would wrap. The keys still count as handled, and typing works afterwards.
TEST_F(TextEditorTest, EmptyTextTakesTypingAndIgnoresDeletion)
{
    RefCountedPtr<TextEditor> editor = Edit(u"", 0, 0);
    EXPECT_TRUE(editor->OnKeyDown(VK_BACK, 0));
    EXPECT_TRUE(editor->OnKeyDown(VK_DELETE, 0));
    EXPECT_TRUE(editor->OnKeyDown(VK_LEFT, 0));
    EXPECT_TRUE(EditorHarness::Type(*editor, u"ok"));
    EXPECT_EQ(Text(*editor), u"ok");
    EXPECT_EQ(editor->GetCaretIndex(), 2u);
}

// Clipboard ---------------------------------------------------------------------------------------------------

struct ClipboardCase {
    const char* name;
    uint32_t key;
    uint32_t flags;
    std::u16string_view expectedText;
    std::u16string_view expectedClipboard;
};

class TextEditorClipboardTest : public TextEditorTest, public ::testing::WithParamInterface<ClipboardCase> {};

// "abcdef" with "bcd" selected and "XY" on the clipboard.
TEST_P(TextEditorClipboardTest, ClipboardKeys)
{
    const ClipboardCase& c = GetParam();
    RefCountedPtr<TextEditor> editor = Edit(u"abcdef", 1, 4);
    // The clipboard is shared by the whole process and outlives a test, so the test sets the
    // content it relies on.
    TestSupport::SetClipboardText(u"XY");
    EXPECT_TRUE(editor->OnKeyDown(c.key, c.flags));
    EXPECT_EQ(Text(*editor), c.expectedText);
    EXPECT_EQ(TestSupport::ClipboardText(), c.expectedClipboard);
}

// Each action has two shortcuts with the same result. For paste, bcd at 1 to 4 is removed, leaving
// aef, and XY goes in at 1: aXYef.
INSTANTIATE_TEST_SUITE_P(Keys, TextEditorClipboardTest,
                         ::testing::Values(ClipboardCase{"ControlC", 'C', Control, u"abcdef", u"bcd"},
                                           ClipboardCase{"ControlInsert", VK_INSERT, Control, u"abcdef", u"bcd"},
                                           ClipboardCase{"ControlX", 'X', Control, u"aef", u"bcd"},
                                           ClipboardCase{"ShiftDelete", VK_DELETE, Shift, u"aef", u"bcd"},
                                           ClipboardCase{"ControlV", 'V', Control, u"aXYef", u"XY"},
                                           ClipboardCase{"ShiftInsert", VK_INSERT, Shift, u"aXYef", u"XY"}),
                         [](const ::testing::TestParamInfo<ClipboardCase>& info) {
                             return std::string(info.param.name);
                         });

// With anchor and caret both at 1 there is nothing to cut: the key is taken, but the clipboard
// must not be replaced by an empty text.
TEST_F(TextEditorTest, CutWithoutSelectionChangesNothing)
{
    RefCountedPtr<TextEditor> editor = Edit(u"abc", 1, 1);
    TestSupport::SetClipboardText(u"keep");
    EXPECT_TRUE(editor->OnKeyDown('X', Control));
    EXPECT_EQ(Text(*editor), u"abc");
    EXPECT_EQ(TestSupport::ClipboardText(), u"keep");
}

TEST_F(TextEditorTest, PasteWithoutTextOnClipboardChangesNothing)
{
    RefCountedPtr<TextEditor> editor = Edit(u"abc", 1, 1);
    TestSupport::ClearClipboard();
    EXPECT_TRUE(editor->OnKeyDown('V', Control));
    EXPECT_EQ(Text(*editor), u"abc");
    EXPECT_EQ(editor->GetCaretIndex(), 1u);
}

TEST_F(TextEditorTest, PasteStopsAtFirstNull)
{
    RefCountedPtr<TextEditor> editor = Edit(u"ab", 1, 1);
    // The explicit 4 keeps the null and the Z in the view; built from the pointer alone it would
    // end after XY. The paste takes XY, so the caret goes from 1 to 3.
    TestSupport::SetClipboardText(std::u16string_view(u"XY\0Z", 4));
    editor->OnKeyDown('V', Control);
    EXPECT_EQ(Text(*editor), u"aXYb");
    EXPECT_EQ(editor->GetCaretIndex(), 3u);
}

// The rectangle starts 100 wide and 1000 units of 8 need 8000, so the editor must measure again
// after a paste.
TEST_F(TextEditorTest, PasteOfLongTextGrowsTheEditingRectangle)
{
    RefCountedPtr<TextEditor> editor = Edit(u"", 0, 0);
    const std::u16string text(1000, u'w');
    TestSupport::SetClipboardText(text);
    editor->OnKeyDown('V', Control);
    EXPECT_EQ(Text(*editor), text);
    EXPECT_EQ(editor->GetCaretIndex(), 1000u);
    EXPECT_FLOAT_EQ(editor->GetEditingRect().width, 8000.0f);
}

// The whole text is selected, so a copy or cut would have something to take. The shortcuts still
// count as handled; Shift+Delete is tried because it is the second way to cut.
TEST_F(TextEditorTest, PasswordIsNeverCopiedOrCut)
{
    h.element->obfuscate = true;
    RefCountedPtr<TextEditor> editor = Edit(u"secret", 0, 6);
    TestSupport::SetClipboardText(u"before");
    EXPECT_TRUE(editor->OnKeyDown('C', Control));
    EXPECT_TRUE(editor->OnKeyDown('X', Control));
    EXPECT_TRUE(editor->OnKeyDown(VK_DELETE, Shift));
    EXPECT_EQ(Text(*editor), u"secret");
    EXPECT_EQ(TestSupport::ClipboardText(), u"before");
}

// Growth, caret, pointer and drawing -----------------------------------------------------------------------------

struct GrowthCase {
    const char* name;
    HorzAlignment horz;
    VertAlignment vert;
    std::u16string_view text;
    Rect expected;
};

class TextEditorGrowthTest : public TextEditorTest, public ::testing::WithParamInterface<GrowthCase> {};

// The text rectangle is {10, 20, 100, 20}; each unit is 8 wide and each line 20 high.
TEST_P(TextEditorGrowthTest, EditingRectangleGrowsAwayFromItsAlignment)
{
    const GrowthCase& c = GetParam();
    h.element->horzAlignment = c.horz;
    h.element->vertAlignment = c.vert;
    h.element->text = StringBuffer(c.text);
    RefCountedPtr<TextEditor> editor = h.MakePlainEditor();
    EXPECT_EQ(editor->GetEditingRect(), c.expected);
}

// Sixteen units need 128, 28 more than the rectangle has: Left keeps x at 10, Center moves it by
// half to -4, Right by the full 28 to -18. Two lines need 40, 20 too many: Top keeps y at 20,
// Center gives 10, Bottom and Baseline 0. A text that fits, such as short with 40, leaves the
// rectangle alone.
INSTANTIATE_TEST_SUITE_P(
    Alignments, TextEditorGrowthTest,
    ::testing::Values(
        GrowthCase{"FittingTextKeepsRectangle", HorzAlignment::Center, VertAlignment::Center, u"short",
                   {10, 20, 100, 20}},
        GrowthCase{"LeftGrowsRight", HorzAlignment::Left, VertAlignment::Top, u"0123456789012345", {10, 20, 128, 20}},
        GrowthCase{"CenterGrowsBothWays", HorzAlignment::Center, VertAlignment::Top, u"0123456789012345",
                   {-4, 20, 128, 20}},
        GrowthCase{"RightGrowsLeft", HorzAlignment::Right, VertAlignment::Top, u"0123456789012345",
                   {-18, 20, 128, 20}},
        GrowthCase{"TopGrowsDown", HorzAlignment::Left, VertAlignment::Top, u"a\nb", {10, 20, 100, 40}},
        GrowthCase{"CenterGrowsUpAndDown", HorzAlignment::Left, VertAlignment::Center, u"a\nb", {10, 10, 100, 40}},
        GrowthCase{"BottomGrowsUp", HorzAlignment::Left, VertAlignment::Bottom, u"a\nb", {10, 0, 100, 40}},
        GrowthCase{"BaselineGrowsUp", HorzAlignment::Left, VertAlignment::Baseline, u"a\nb", {10, 0, 100, 40}}),
    [](const ::testing::TestParamInfo<GrowthCase>& info) { return std::string(info.param.name); });

// After the deletion the text needs no width, yet the rectangle keeps the 128 it grew to.
TEST_F(TextEditorTest, EditingRectangleNeverShrinks)
{
    RefCountedPtr<TextEditor> editor = Edit(u"0123456789012345", 0, 0);
    const Rect grown = editor->GetEditingRect();
    editor->OnKeyDown('A', Control);
    editor->OnKeyDown(VK_DELETE, 0);
    EXPECT_EQ(Text(*editor), u"");
    EXPECT_EQ(editor->GetEditingRect(), grown);
}

TEST_F(TextEditorTest, CaretIsALineAfterTheUnitsBeforeItInWindowCoordinates)
{
    h.window.zoom = 2;
    h.window.origin = {5, 7};
    RefCountedPtr<TextEditor> editor = Edit(u"abcde", 3, 3);
    // Moves the caret from 3 to 4: x is 10 + 32 = 42, and zoom 2 with origin (5, 7) gives 42 * 2 +
    // 5 = 89, with y from 47 to 87.
    editor->OnKeyDown(VK_RIGHT, 0);
    // Text at (10, 20); four units are 32 wide; the line is 20 high.
    EXPECT_EQ(h.renderer.TakeCalls(), std::vector<std::string>{"SetCaretRect {89,47,89,87}"});
}

TEST_F(TextEditorTest, CaretFollowsZoomAndPan)
{
    RefCountedPtr<TextEditor> editor = Edit(u"ab", 0, 0);
    // The event alone must move the caret, with no key or repaint: at index 0 the line from (10,
    // 20) to (10, 40) becomes (31, 62) to (31, 122).
    h.window.SetZoomAndOrigin(3, {1, 2});
    EXPECT_EQ(h.renderer.TakeCalls(), std::vector<std::string>{"SetCaretRect {31,62,31,122}"});
}

TEST_F(TextEditorTest, CaretOfTransformedElementRunsAlongTheTransformedVertical)
{
    h.element->SetRotation(90);
    h.element->text = StringBuffer(u"ab");
    // Made without Edit, since Select computes its presses from the untransformed text rectangle.
    RefCountedPtr<TextEditor> editor = h.MakePlainEditor();
    h.renderer.TakeCalls();
    editor->OnKeyDown(VK_HOME, 0);
    const std::vector<std::string> calls = h.renderer.TakeCalls();
    ASSERT_EQ(calls.size(), 1u);
    // Turned a quarter: the caret line is horizontal, 20 long.
    float left, top, right, bottom;
    ASSERT_EQ(std::sscanf(calls[0].c_str(), "SetCaretRect {%g,%g,%g,%g}", &left, &top, &right, &bottom), 4);
    EXPECT_NEAR(top, bottom, 1e-4);
    // The absolute value leaves open which end of the line comes first.
    EXPECT_NEAR(std::abs(right - left), 20.0f, 1e-4);
}

TEST_F(TextEditorTest, MakingAndReleasingShowsAndHidesTheCaret)
{
    h.element->text = StringBuffer(u"ab");
    RefCountedPtr<TextEditor> editor = h.MakePlainEditor();
    EXPECT_EQ(h.renderer.TakeCalls(), (std::vector<std::string>{"SetCaretRect {26,20,26,40}", "ShowCaret"}));
    EXPECT_FALSE(h.window.invalidated.empty());
    // Drops the last reference, which destroys the editor and must hide the caret. The event
    // raised afterwards checks that it has unregistered, as a handler left behind would run on a
    // destroyed object.
    editor.Reset();
    EXPECT_EQ(h.renderer.TakeCalls(), std::vector<std::string>{"HideCaret"});
    // The window's event no longer reaches it.
    h.window.SetZoomAndOrigin(2, {});
    EXPECT_TRUE(h.renderer.TakeCalls().empty());
}

TEST_F(TextEditorTest, ElementWithoutFontIsABrokenInvariant)
{
    // Makes GetFontPD return null, which making an editor must refuse; the quoted text is the
    // condition expected to fail.
    h.element->hasFont = false;
    EXPECT_BROKEN_INVARIANT(h.MakePlainEditor(), u"e->GetFontPD() != nullptr");
}

TEST_F(TextEditorTest, ElementWithoutAlignmentsEditsLeftAndTop)
{
    // Both alignment getters now return null, and the editor must take that as Left and Top: x and
    // y stay, and the width grows to 128.
    h.element->hasAlignments = false;
    h.element->text = StringBuffer(u"0123456789012345");
    RefCountedPtr<TextEditor> editor = h.MakePlainEditor();
    EXPECT_EQ(editor->GetEditingRect(), (Rect{10, 20, 128, 20}));
}

struct PointerCase {
    const char* name;
    uint32_t button;
    float x;
    float y;
    uint32_t flags;
    // The expected answer of OnPointerDown. It says nothing of the caret, which a press of another
    // button inside the editor leaves alone.
    bool inside;
    uint32_t expectedAnchor;
    uint32_t expectedCaret;
};

class TextEditorPointerTest : public TextEditorTest, public ::testing::WithParamInterface<PointerCase> {};

// "abcdef" at (10, 20) at zoom 2 with the origin at (100, 0), caret at 1.
TEST_P(TextEditorPointerTest, PressPlacesTheCaret)
{
    const PointerCase& c = GetParam();
    h.window.zoom = 2;
    h.window.origin = {100, 0};
    RefCountedPtr<TextEditor> editor = Edit(u"abcdef", 1, 1);
    EXPECT_EQ(editor->OnPointerDown(c.button, c.x, c.y, c.flags), c.inside);
    EXPECT_EQ(editor->GetSelectionAnchor(), c.expectedAnchor);
    EXPECT_EQ(editor->GetCaretIndex(), c.expectedCaret);
}

// On the screen the text starts at 10 * 2 + 100 = 120 and a unit is 16 wide. In
// LeadingHalfGoesBefore, 170 maps back to 35, which is 25 into the text, and 25 / 8 = 3.125 hits
// the leading half of unit 3. At 178 the column is 3.625, the trailing half, so the caret goes to
// 4. At 300 the point is past the six units but still within the 100 wide rectangle, so the caret
// goes to the end.
INSTANTIATE_TEST_SUITE_P(
    Presses, TextEditorPointerTest,
    ::testing::Values(
        PointerCase{"LeadingHalfGoesBefore", LeftMouseButton, 120 + 2 * 8 * 3 + 2, 50, 0, true, 3, 3},
        PointerCase{"TrailingHalfGoesAfter", LeftMouseButton, 120 + 2 * 8 * 3 + 10, 50, 0, true, 4, 4},
        PointerCase{"ShiftExtends", LeftMouseButton, 120 + 2 * 8 * 5 + 2, 50, Shift, true, 1, 5},
        PointerCase{"EmptyPartOfEditorIsInside", LeftMouseButton, 120 + 2 * 90, 50, 0, true, 6, 6},
        PointerCase{"OutsideChangesNothing", LeftMouseButton, 50, 50, 0, false, 1, 1},
        PointerCase{"OtherButtonOnlyAnswers", RightMouseButton, 120 + 2 * 8 * 3 + 2, 50, 0, true, 1, 1}),
    [](const ::testing::TestParamInfo<PointerCase>& info) { return std::string(info.param.name); });

TEST_F(TextEditorTest, DrawFillsBackgroundHighlightsSelectionAndDrawsText)
{
    RefCountedPtr<TextEditor> editor = Edit(u"abcdef", 1, 3);
    // The 6 passed with the flash event must come back in UpdateCaretVisibility when the editor
    // draws.
    RaiseEvent<FlashEvent>(GetDrawingApplication(), nullptr, 6u);
    editor->Draw(&h.renderer);
    // The order matters, as later calls paint over earlier ones: background, highlight, text.
    // Units 1 and 2 are selected, so the highlight starts at 10 + 8 = 18 and is 16 wide.
    EXPECT_EQ(h.renderer.TakeCalls(),
              (std::vector<std::string>{
                  "PushTransform [1 0 0 1 0 0]",
                  "FillRectangle #FFFF8000 None 0 Solid #00000000 {10,20 100x20} r=0",
                  "FillRectangle #FF8DC6FF None 0 Solid #00000000 {18,20 16x20} r=0",
                  "DrawTextLayout layout (10,20) #FFFF0000 [1 0 0 1 0 0] clip=null Left",
                  "UpdateCaretVisibility 6",
                  "SetTransform [1 0 0 1 0 0]",
              }));
}

// The pair counts as two units and gets two stars; one star per character would put the drawn text
// out of step with the caret's indexes, which count units.
TEST_F(TextEditorTest, PasswordDrawsOneStarPerUnitAlignedWithTheCaret)
{
    h.element->obfuscate = true;
    h.element->horzAlignment = HorzAlignment::Right;
    h.element->text = StringBuffer(u"a" SMILE);
    RefCountedPtr<TextEditor> editor = h.MakePlainEditor();
    h.renderer.TakeCalls();
    h.application.layoutsMade = 0;
    editor->Draw(&h.renderer);
    const std::vector<std::string> calls = h.renderer.TakeCalls();
    // Three units, three stars, right-aligned at 110: the text starts at 86 and the whole is highlighted.
    EXPECT_EQ(calls[2], "FillRectangle #FF8DC6FF None 0 Solid #00000000 {86,20 24x20} r=0");
    EXPECT_EQ(calls[3], "DrawTextLayout layout (86,20) #FFFF0000 [1 0 0 1 0 0] clip=null Left");
}

} // namespace

namespace {

// The whole text's layout is made once between two edits: repaints (the caret's flash repaints) lay nothing out
// again, however long the text; an edit lays the new text out.
TEST_F(TextEditorTest, RepaintsBetweenEditsLayTheWholeTextOutOnce)
{
    h.element->text = StringBuffer(u"abc");
    RefCountedPtr<TextEditor> editor = h.MakePlainEditor();
    ASSERT_TRUE(TestSupport::EditorHarness::Type(*editor, u"d"));
    // This repaint comes before the counter is reset, so a layout made on first need is not
    // counted.
    editor->Draw(&h.renderer);
    h.application.layoutsMade = 0;
    editor->Draw(&h.renderer);
    editor->Draw(&h.renderer);
    EXPECT_EQ(h.application.layoutsMade, 0);
    ASSERT_TRUE(TestSupport::EditorHarness::Type(*editor, u"e"));
    // Asks for more than 0 and not for an exact count, so an edit may make several layouts.
    EXPECT_GT(h.application.layoutsMade, 0) << "the edited text is laid out again";
}

} // namespace
