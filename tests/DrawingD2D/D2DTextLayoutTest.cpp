/*
 * Checks the measuring, hit testing and drawing of text layouts against sizes worked out from font
 * metrics. Tests build a layout, mostly through the Layout helper, which first makes sure that a
 * Qt application exists, then read its size or draw it on a RendererCanvas and add up the dark
 * pixels. Expected positions are written as multiples of a and space, the advances at the default
 * size of 20. Drawing also changes a layout: the alignment it was last drawn with decides where
 * later hit tests find its text.
 */
#include <gtest/gtest.h>

#include <algorithm>
#include <limits>
#include <string>

#include "DrawingD2D/D2DTextLayout.h"
#include "RendererCanvas.h"

namespace {

using namespace Drawing;
using Drawing::Windows::CreateD2DTextLayout;
using TestSupport::RendererCanvas;

// Liberation Sans stands in for Arial with Arial's metrics, in units of 2048 to the em.
constexpr float em = 2048;
constexpr float ascent = 1854, descent = 434, lineGap = 67;
constexpr float advanceA = 1139, advanceSpace = 569;

constexpr float size = 20;
// (1854 + 434 + 67) / 2048 × 20 = 22.998, so a line is just under 23 high; a comes to 11.12 and
// space to 5.56.
constexpr float lineHeight = (ascent + descent + lineGap) / em * size;
constexpr float a = advanceA / em * size;
constexpr float space = advanceSpace / em * size;
// Qt keeps glyph metrics in 1/64 pixel, which adds up along a line.
constexpr float tolerance = 0.05f;
constexpr float tolerancePerPixel = 0.002f;

Font Arial(float emSize = size)
{
    return Font{u"Arial", emSize};
}

RefCountedPtr<Windows::D2DTextLayout> Layout(std::u16string_view text, float maxWidth = 0, bool multiLine = true,
                                             const Font& font = Arial())
{
    TestSupport::EnsureQtApplication();
    return CreateD2DTextLayout(text.data(), int32_t(text.size()), font, maxWidth, multiLine);
}

struct MetricsCase {
    const char* name;
    std::u16string text;
    float maxWidth;
    bool multiLine;
    float width, height;
};

TEST(D2DTextLayout, MeasuresAsDirectWriteDoes)
{
    // At a maximum of 30, "aa aa" (50.05 wide) breaks after its space, which leaves 2a + space =
    // 27.8 as the widest line. "aaaaa" breaks after every second letter, since 2a = 22.25 fits and
    // 3a = 33.37 does not: lines of 2, 2 and 1 letters. With multiLine false, a line break in the
    // text still adds to the height.
    const MetricsCase cases[] = {
        {"one letter", u"a", 0, true, a, lineHeight},
        {"trailing spaces count", u"a  ", 0, true, a + 2 * space, lineHeight},
        {"leading spaces count", u"  a", 0, true, a + 2 * space, lineHeight},
        {"empty text is one empty line", u"", 0, true, 0, lineHeight},
        {"CR LF breaks", u"aa\r\na", 0, true, 2 * a, 2 * lineHeight},
        {"LF and CR break alike", u"a\na\ra", 0, true, a, 3 * lineHeight},
        {"a final break makes an empty line", u"a\n", 0, true, a, 2 * lineHeight},
        {"width 0 is a box 10000 wide", u"aaaa aaaa aaaa", 0, true, 12 * a + 2 * space, lineHeight},
        {"wraps at the maximum width; the hanging space counts", u"aa aa", 30, true, 2 * a + space,
         2 * lineHeight},
        {"a word wider than a line breaks anywhere", u"aaaaa", 30, true, 2 * a, 3 * lineHeight},
        {"single line measures every line", u"aaa\r\na", 0, false, 3 * a, 2 * lineHeight},
    };
    for (const MetricsCase& c : cases) {
        const auto layout = Layout(c.text, c.maxWidth, c.multiLine);
        EXPECT_NEAR(layout->GetWidth(), c.width, std::max(tolerance, c.width * tolerancePerPixel)) << c.name;
        EXPECT_NEAR(layout->GetHeight(), c.height, tolerance) << c.name;
        EXPECT_EQ(layout->GetSize(), (SizeF{layout->GetWidth(), layout->GetHeight()})) << c.name;
        EXPECT_NEAR(layout->GetFirstLineHeight(), lineHeight, tolerance) << c.name;
        // The line gap lies above the letters, not below them: the first baseline is at (67 +
        // 1854) / 2048 × 20 = 18.76.
        EXPECT_NEAR(layout->GetFirstLineBaseline(), (lineGap + ascent) / em * size, tolerance) << c.name;
        EXPECT_EQ(layout->GetMaxWidth(), c.maxWidth) << c.name;
    }
}

TEST(D2DTextLayout, KeepsTextAndFontAsGiven)
{
    const Font font{u"Arial", 12.5f, true, false, true};
    const char16_t text[] = u"ab\0cd";
    const auto measured = Layout(std::u16string_view(text, 2), 0, true, font);
    // A length of -1 reads up to the first null, so this layout gets "ab"; a length of 5 keeps the
    // null and "cd" as well.
    const auto untilNull = CreateD2DTextLayout(text, -1, font, 40, false);
    const auto withNull = CreateD2DTextLayout(text, 5, font, 40, false);
    EXPECT_EQ(untilNull->GetText().View(), u"ab");
    EXPECT_EQ(withNull->GetText().GetLength(), 5u);
    EXPECT_TRUE(untilNull->GetFont() == font);
    EXPECT_EQ(untilNull->GetMaxWidth(), 40);
    EXPECT_EQ(untilNull->GetWidth(), measured->GetWidth());
}

TEST(D2DTextLayout, UnknownFamilyFallsBackToSegoeUi)
{
    const auto misspelt = Layout(u"Hello", 0, true, Font{u"Arail", 17, true});
    const auto segoe = Layout(u"Hello", 0, true, Font{u"Segoe UI", 17, true});
    const auto empty = Layout(u"Hello", 0, true, Font{u"", 17, true});
    const auto arial = Layout(u"Hello", 0, true, Font{u"Arial", 17, true});
    EXPECT_EQ(misspelt->GetWidth(), segoe->GetWidth());
    EXPECT_EQ(misspelt->GetHeight(), segoe->GetHeight());
    EXPECT_EQ(empty->GetWidth(), segoe->GetWidth());
    // Arial is the control: if it were as wide as Segoe UI, the equalities above would say nothing
    // about which font was used.
    EXPECT_NE(arial->GetWidth(), segoe->GetWidth());
}

TEST(D2DTextLayout, StylesApplyToTheWholeText)
{
    TestSupport::EnsureQtApplication();
    // Families match without regard to case, but only by their whole name: Arial written six times
    // over counts as unknown and gets the fallback.
    struct Case {
        Font font;
        const char* family;
        bool bold, italic, underline;
    } const cases[] = {
        {{u"Arial", 10}, "Liberation Sans", false, false, false},
        {{u"arial", 10, true}, "Liberation Sans", true, false, false},
        {{u"Segoe UI", 10, false, true}, "DejaVu Sans", false, true, false},
        {{u"Courier New", 10, false, false, true}, "Liberation Mono", false, false, true},
        {{u"Nothing Like It", 10, true, true, true}, "DejaVu Sans", true, true, true},
        {{u"Arial Arial Arial Arial Arial Arial", 10}, "DejaVu Sans", false, false, false},
    };
    for (const Case& c : cases) {
        const QFont q = Windows::D2DTextLayout::MakeQFont(c.font);
        EXPECT_EQ(q.families().value(0), QString::fromLatin1(c.family)) << c.family;
        EXPECT_EQ(q.bold(), c.bold);
        EXPECT_EQ(q.italic(), c.italic);
        EXPECT_EQ(q.underline(), c.underline);
    }
    EXPECT_GT(Layout(u"Hello", 0, true, Font{u"Segoe UI", 20, true})->GetWidth(),
              Layout(u"Hello", 0, true, Font{u"Segoe UI", 20})->GetWidth());
}

TEST(D2DTextLayout, FontWithoutSizeMeasuresAndDrawsNothing)
{
    // NaN compares false with everything, so a guard of the form size <= 0 would let it through.
    // Each of these sizes must give an empty layout that can still be hit-tested and drawn.
    for (const float badSize : {0.0f, -3.0f, std::numeric_limits<float>::quiet_NaN()}) {
        const auto layout = Layout(u"text", 0, true, Arial(badSize));
        EXPECT_EQ(layout->GetSize(), (SizeF{0, 0}));
        EXPECT_EQ(layout->GetFirstLineHeight(), 0);
        bool trailing = true, inside = true;
        EXPECT_EQ(layout->HitTestPoint(1, 1, &trailing, &inside), 0u);
        EXPECT_FALSE(trailing);
        EXPECT_FALSE(inside);
        RendererCanvas canvas(40, 40);
        canvas.Renderer().DrawTextLayout(layout.Get(), 0, 0, 0xFF000000, {}, nullptr, HorzAlignment::Left);
        EXPECT_EQ(canvas.RowCoverage(10, 0, 39), 0);
    }
    // Taken literally, this size would make a letter about 1e30 pixels wide; a width above 0 and
    // below 100 000 shows that it is limited rather than refused.
    const auto huge = Layout(u"W", 0, true, Arial(1e30f));
    EXPECT_GT(huge->GetWidth(), 0);
    EXPECT_LT(huge->GetWidth(), 1e5f);
}

struct HitCase {
    const char* name;
    float x, y;
    uint32_t position;
    bool trailing, inside;
};

// "ab cd" over "ef": a and b are 11.12 wide, the space 5.56.
TEST(D2DTextLayout, HitTestPointFindsTheClusterAndItsHalf)
{
    // Positions count the break too: a 0, b 1, space 2, c 3, d 4, CR 5, LF 6, e 7, f 8. So a point
    // right of the first line gives 4, and the second line begins at 7.
    const auto layout = Layout(u"ab cd\r\nef");
    const float second = lineHeight + 5;
    const HitCase cases[] = {
        {"first half of a", 2, 5, 0, false, true},
        {"second half of a", 10, 5, 0, true, true},
        {"first half of b", a + 1, 5, 1, false, true},
        {"the space", 2 * a + 1, 5, 2, false, true},
        {"left of the line", -5, 5, 0, false, false},
        {"right of the line: the last letter, not the break", 200, 5, 4, true, false},
        {"above the text: the first line", a + 1, -10, 1, false, false},
        {"second line", a + 1, second, 8, false, true},
        {"below the text: the last line", 2, 10 * lineHeight, 7, false, false},
    };
    for (const HitCase& c : cases) {
        // Both start as the opposite of what is expected, so a call that leaves one unwritten
        // fails the check.
        bool trailing = !c.trailing, inside = !c.inside;
        EXPECT_EQ(layout->HitTestPoint(c.x, c.y, &trailing, &inside), c.position) << c.name;
        EXPECT_EQ(trailing, c.trailing) << c.name;
        EXPECT_EQ(inside, c.inside) << c.name;
    }
    bool trailing = false;
    EXPECT_EQ(layout->HitTestPoint(10, 5, &trailing, nullptr), 0u) << "isInside may be null";
}

TEST(D2DTextLayout, HitTestsFollowTheAlignmentLastDrawn)
{
    // The first line has one letter and the second three, so right alignment moves the first by 2a
    // = 22.25: x = 2 then lies left of it, and 2a + 2 = 24.25 inside the letter.
    const auto layout = Layout(u"a\r\naaa");
    bool trailing = false, inside = false;
    EXPECT_EQ(layout->HitTestPoint(2, 5, &trailing, &inside), 0u);
    EXPECT_TRUE(inside);
    RendererCanvas canvas(80, 60);
    canvas.Renderer().DrawTextLayout(layout.Get(), 0, 0, 0xFF000000, {}, nullptr, HorzAlignment::Right);
    layout->HitTestPoint(2, 5, &trailing, &inside);
    EXPECT_FALSE(inside) << "the short line moved right";
    EXPECT_EQ(layout->HitTestPoint(2 * a + 2, 5, &trailing, &inside), 0u);
    EXPECT_TRUE(inside);
}

// Ink (dark pixels summed) in a band of rows of a text drawn in black at the top left.
double Ink(RendererCanvas& canvas, int fromY, int toY, int width)
{
    double sum = 0;
    for (int y = fromY; y < toY; ++y)
        sum += canvas.RowCoverage(y, 0, width - 1);
    return sum;
}

TEST(D2DTextLayout, SingleLineLayoutDrawsItsFirstLineOnly)
{
    // 22.998 is cut to 22, so the lower band, from band + 1, begins at row 23, where the second
    // line does.
    const int band = int(lineHeight);
    for (const bool multiLine : {true, false}) {
        const auto layout = Layout(u"WW\r\nWW", 0, multiLine);
        RendererCanvas canvas(60, 3 * band);
        canvas.Renderer().DrawTextLayout(layout.Get(), 0, 0, 0xFF000000, {}, nullptr, HorzAlignment::Left);
        EXPECT_GT(Ink(canvas, 0, band, 60), 20) << multiLine;
        EXPECT_EQ(Ink(canvas, band + 1, 3 * band, 60) > 20, multiLine) << multiLine;
    }
}

TEST(D2DTextLayout, DrawTextLayoutClipsInTheCallersCoordinatesAndTransformsTheText)
{
    const auto layout = Layout(u"WWWW");
    {
        RendererCanvas canvas(100, 40);
        const Rect clip{0, 0, 20, 40};
        canvas.Renderer().DrawTextLayout(layout.Get(), 0, 0, 0xFF000000, {}, &clip, HorzAlignment::Left);
        EXPECT_GT(Ink(canvas, 0, 40, 20), 20);
        double outside = 0;
        for (int x = 21; x < 100; ++x)
            outside += canvas.ColumnCoverage(x, 0, 39);
        EXPECT_EQ(outside, 0);
    }
    {
        // Turned a quarter about the origin and moved right: the text runs downwards.
        RendererCanvas canvas(40, 100);
        // The left factor applies first: (50, 10) turns to (-10, 50) and moves to (20, 50).
        // Without the move the text would lie left of the canvas; without the turn rows 60 to 80
        // would stay empty, as the line is only 23 high.
        const Matrix3x2 turn = Matrix3x2::Rotation(90) * Matrix3x2::Translation(30, 0);
        canvas.Renderer().DrawTextLayout(layout.Get(), 0, 0, 0xFF000000, turn, nullptr, HorzAlignment::Left);
        EXPECT_GT(Ink(canvas, 60, 80, 40), 20);
        Matrix3x2 after;
        canvas.Renderer().GetTransform(&after);
        EXPECT_TRUE(after.IsIdentity()) << "the caller's transform is restored";
    }
    {
        RendererCanvas canvas(100, 40);
        canvas.Renderer().DrawTextLayout(layout.Get(), 0, 0, 0x00000000, {}, nullptr, HorzAlignment::Left);
        EXPECT_EQ(Ink(canvas, 0, 40, 100), 0) << "a transparent colour draws nothing";
    }
}

} // namespace

// A transform that squeezes one axis and stretches the other keeps a glyph's area small and makes its long side
// tens of thousands of pixels: Qt's glyph cache then ended the process. Such text is drawn, as outlines.
TEST(D2DTextLayout, TextSqueezedOnOneAxisAndStretchedOnTheOtherIsDrawn)
{
    const auto layout = Layout(u"WWWW");
    const struct {
        const char* name;
        Matrix3x2 transform;
    } cases[] = {
        {"narrow and tall", Matrix3x2::Scale(1.0f / 256, 2000) * Matrix3x2::Translation(20, -10000)},
        {"wide and flat", Matrix3x2::Scale(2000, 1.0f / 256) * Matrix3x2::Translation(-1000, 20)},
        {"turned, then narrow and tall",
         Matrix3x2::Rotation(30) * Matrix3x2::Scale(1.0f / 256, 2000) * Matrix3x2::Translation(50, -20000)},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        RendererCanvas canvas(100, 100);
        canvas.Renderer().DrawTextLayout(layout.Get(), 0, 0, 0xFF000000, c.transform, nullptr, HorzAlignment::Left);
        // Any ink will do here, unlike the 20 asked for in other tests: text a fraction of a pixel
        // thick leaves only faint coverage.
        EXPECT_GT(Ink(canvas, 0, 100, 100), 0);
    }
}
