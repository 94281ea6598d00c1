/*
 * Checks how a TextEditorGeo edits coordinate texts such as 12°34.567'N, where signs and the
 * hemisphere letter are fixed places between digit fields. The parameterized test puts a text into
 * the harness's element, builds the editor over it, selects with pointer presses, plays a script,
 * then compares text, anchor and caret. Two separate tests call OnKeyDown directly for what a
 * script can't express: the Left key and Control shortcuts.
 */
#include <gtest/gtest.h>

#include <string>

#include "DrawingD2D/TextEditorGeo.h"
#include "DrawingD2D/VirtualKeys.h"
#include "TextEditorHarness.h"
#include "support/VirtualKeyCodes.h"

using namespace Drawing;
using Drawing::Windows::TextEditor;
using Drawing::Windows::TextEditorGeo;
using Drawing::Windows::ControlKeyFlag;
using TestSupport::EditorHarness;
using namespace TestSupport::VirtualKeyCodes;

namespace {

constexpr uint32_t LatDmm = 1, LatDms = 2, LonDmm = 3, LonDms = 4;

struct GeoCase {
    // Becomes the last part of the test's name, so it must be unique in the table and use just
    // letters, digits and underscores.
    const char* name;
    uint32_t inputType;
    // Agrees with the digits after the point in the case's text where it has a point: 3 for
    // 34.567, 0 for 34.
    uint32_t decimals;
    std::u16string_view text;
    uint32_t anchor;
    uint32_t caret;
    std::u16string_view script;
    // The answer for the script's last unit alone. True does not mean the text changed, as a minus
    // without a hemisphere letter shows.
    bool handled;
    std::u16string_view expectedText;
    uint32_t expectedAnchor;
    uint32_t expectedCaret;
};

class TextEditorGeoTest : public ::testing::TestWithParam<GeoCase> {
protected:
    EditorHarness h;
};

TEST_P(TextEditorGeoTest, KeysAndDigitsFollowTheCoordinateFields)
{
    const GeoCase& c = GetParam();
    h.element->text = StringBuffer(c.text);
    RefCountedPtr<TextEditor> editor(new TextEditorGeo(&h.playWindow, &h.renderer, &h.window, h.element.Get(),
                                                       h.background, c.inputType, c.decimals),
                                     adoptRef);
    h.Select(*editor, c.anchor, c.caret);
    EXPECT_EQ(EditorHarness::Play(*editor, c.script), c.handled);
    EXPECT_EQ(std::u16string(editor->GetText().View()), c.expectedText);
    EXPECT_EQ(editor->GetSelectionAnchor(), c.expectedAnchor);
    EXPECT_EQ(editor->GetCaretIndex(), c.expectedCaret);
}

#define DMM_N u"12\u00B034.567'N"
// The signs sit at 2, 5 and 11, the point at 8, the letter at 12 and the end at 13, so Tab from 0
// stops at 3, 6, 9 and 13.
#define DMS_N u"12\u00B034'56.78\"N"

// Typing over a selection first sets its digits to 0, then overwrites from its start: 5 over 0 to
// 11 gives 50°00.000'N with the caret at 1. The caret hops over signs, so 4530123 fills 45, 30 and
// 123 and ends at 10, past the minute sign.
INSTANTIATE_TEST_SUITE_P(
    Coordinates, TextEditorGeoTest,
    ::testing::Values(
        GeoCase{"MinusFlipsNorthToSouth", LatDmm, 3, DMM_N, 0, 0, u"-", true, u"12\u00B034.567'S", 0, 0},
        GeoCase{"MinusTwiceGivesNorthAgain", LatDmm, 3, DMM_N, 0, 0, u"--", true, DMM_N, 0, 0},
        GeoCase{"PlusAlsoFlips", LatDmm, 3, DMM_N, 0, 0, u"+", true, u"12\u00B034.567'S", 0, 0},
        GeoCase{"LongitudeFlipsEastAndWest", LonDmm, 1, u"123\u00B045.6'E", 0, 0, u"-", true, u"123\u00B045.6'W", 0,
                0},
        GeoCase{"SignWithoutHemisphereKeepsText", LatDmm, 3, u"12\u00B034.567'", 0, 0, u"-", true,
                u"12\u00B034.567'", 0, 0},
        GeoCase{"SignOnEmptyTextChangesNothing", LatDmm, 3, u"", 0, 0, u"-", true, u"", 0, 0},
        GeoCase{"DigitZeroesSelection", LatDmm, 3, DMM_N, 0, 11, u"5", true, u"50\u00B000.000'N", 1, 1},
        GeoCase{"DigitsRunThroughTheFields", LatDmm, 3, DMM_N, 0, 11, u"4530123", true, u"45\u00B030.123'N", 10, 10},
        GeoCase{"ThreeDegreeDigitsForLongitude", LonDmm, 1, u"123\u00B045.6'E", 0, 10, u"1791", true,
                u"179\u00B010.0'E", 5, 5},
        GeoCase{"NoDecimalsTakeNoDigit", LatDmm, 0, u"12\u00B034.'N", 6, 6, u"5", false, u"12\u00B034.'N", 6, 6},
        GeoCase{"LetterIsNotTyped", LatDmm, 3, DMM_N, 0, 0, u"x", false, DMM_N, 0, 0},
        GeoCase{"TextWithoutSignsTakesNoDigit", LatDmm, 3, u"12", 2, 2, u"3", false, u"12", 2, 2},
        GeoCase{"TabGoesPastDegreeSign", LatDmm, 3, DMM_N, 0, 0, u"\t", true, DMM_N, 3, 3},
        GeoCase{"TabGoesPastPoint", LatDmm, 3, DMM_N, 3, 3, u"\t", true, DMM_N, 6, 6},
        GeoCase{"TabGoesPastHemisphere", LatDmm, 3, DMM_N, 6, 6, u"\t", true, DMM_N, 11, 11},
        GeoCase{"TabAtEndIsNotHandled", LatDmm, 3, DMM_N, 11, 11, u"\t", false, DMM_N, 11, 11},
        GeoCase{"ShiftTabSelectsField", LatDmm, 3, DMM_N, 0, 0, u"\x01", true, DMM_N, 0, 3},
        GeoCase{"TabPassesOverMissingSign", LatDmm, 3, u"12\u00B034'N", 3, 3, u"\t", true, u"12\u00B034'N", 7, 7},
        GeoCase{"SecondsTabStops", LatDms, 2, DMS_N, 0, 0, u"\t\t\t", true, DMS_N, 9, 9},
        GeoCase{"SecondsLastTabStop", LatDms, 2, DMS_N, 9, 9, u"\t", true, DMS_N, 13, 13},
        GeoCase{"SecondsDigits", LonDms, 2, u"012\u00B034'56.78\"E", 0, 14, u"001020304", true,
                u"001\u00B002'03.04\"E", 13, 13},
        GeoCase{"DeleteSkipsSign", LatDmm, 3, DMM_N, 2, 2, u"\x7f", true, DMM_N, 3, 3},
        GeoCase{"BackspaceSkipsSign", LatDmm, 3, DMM_N, 3, 3, u"\b", true, DMM_N, 2, 2},
        GeoCase{"BackspaceDeletesDigit", LatDmm, 3, DMM_N, 2, 2, u"\b", true, u"1\u00B034.567'N", 1, 1},
        GeoCase{"DeleteSkipsHemisphereLetter", LatDmm, 3, DMM_N, 10, 10, u"\x7f", true, DMM_N, 11, 11},
        GeoCase{"DeleteZeroesSelectedDigits", LatDmm, 3, DMM_N, 1, 7, u"\x7f", true, u"10\u00B000.067'N", 1, 1},
        GeoCase{"UnknownTypeHandlesNothing", 9, 3, DMM_N, 0, 0, u"1", false, DMM_N, 0, 0}),
    [](const ::testing::TestParamInfo<GeoCase>& info) { return std::string(info.param.name); });

// Type 0 lies below the four known values, as 9 in the table lies above them. Even Left, which the
// plain editor handles, must be refused.
TEST(TextEditorGeoKeys, UnknownTypeLeavesKeysAlone)
{
    EditorHarness h;
    h.element->text = StringBuffer(DMM_N);
    RefCountedPtr<TextEditor> editor(
        new TextEditorGeo(&h.playWindow, &h.renderer, &h.window, h.element.Get(), h.background, 0, 3), adoptRef);
    EXPECT_FALSE(editor->OnKeyDown(VK_LEFT, 0));
    EXPECT_FALSE(editor->OnKeyDown(VK_TAB, 0));
}

// No selection is made here: copying relies on the new editor having the whole text selected. The
// clipboard first gets another coordinate, so a paste would alter the text and a missing copy
// would show.
TEST(TextEditorGeoKeys, CopiesButNeitherCutsNorPastes)
{
    EditorHarness h;
    h.element->text = StringBuffer(DMM_N);
    RefCountedPtr<TextEditor> editor(
        new TextEditorGeo(&h.playWindow, &h.renderer, &h.window, h.element.Get(), h.background, LatDmm, 3), adoptRef);
    TestSupport::SetClipboardText(u"00\u00B000.000'S");
    EXPECT_FALSE(editor->OnKeyDown('X', ControlKeyFlag));
    EXPECT_FALSE(editor->OnKeyDown('V', ControlKeyFlag));
    EXPECT_TRUE(editor->OnKeyDown(VK_INSERT, ControlKeyFlag));
    EXPECT_EQ(TestSupport::ClipboardText(), DMM_N);
    EXPECT_EQ(std::u16string(editor->GetText().View()), DMM_N);
}

} // namespace
