// What of a text a box keeps for its layout: the whole text while it may all fall near the box, beyond that
// the part the alignment shows, never more than the ceiling whatever the text or the box.
#include <gtest/gtest.h>

#include <cmath>
#include <limits>
#include <string>

#include "DrawingLib/Elements/ShownTextCut.h"

namespace {

using Drawing::HorzAlignment;
using Drawing::ShownTextCut;
using Drawing::VertAlignment;

ShownTextCut::Box BoxOf(float width, float height, HorzAlignment horizontal, VertAlignment vertical, bool wraps)
{
    ShownTextCut::Box box;
    box.fontSize = 12;
    box.width = width;
    box.height = height;
    box.horizontal = horizontal;
    box.vertical = vertical;
    box.wraps = wraps;
    return box;
}

// Lines "0", "1", … "n-1", one to a paragraph, with CR LF between.
std::u16string NumberedLines(int count)
{
    std::u16string text;
    for (int i = 0; i < count; ++i) {
        if (i > 0)
            text += u"\r\n";
        for (const char c : std::to_string(i))
            text += static_cast<char16_t>(c);
    }
    return text;
}

std::u16string CutOf(const std::u16string& text, const ShownTextCut::Box& box)
{
    const auto cut = ShownTextCut::Cut(text, box);
    return cut ? std::u16string(cut->View()) : text;
}

TEST(ShownTextCut, TextsThatMayAllFallNearTheBoxStayWhole)
{
    const struct {
        const char* name;
        std::u16string text;
        bool wraps;
    } cases[] = {
        {"short label", u"Pump 1 running", false},
        {"a line overflowing the box on both sides", std::u16string(400, u'x'), false},
        {"a few hard lines", NumberedLines(40), false},
        {"a wrapped paragraph of some lines", std::u16string(300, u'w'), true},
        {"empty", u"", false},
    };
    for (const auto& c : cases)
        for (const HorzAlignment h : {HorzAlignment::Left, HorzAlignment::Center, HorzAlignment::Right})
            for (const VertAlignment v : {VertAlignment::Top, VertAlignment::Center, VertAlignment::Bottom}) {
                SCOPED_TRACE(c.name);
                EXPECT_FALSE(ShownTextCut::Cut(c.text, BoxOf(100, 30, h, v, c.wraps)).has_value());
            }
}

TEST(ShownTextCut, BeyondTheBoundTheAlignmentChoosesThePartKept)
{
    const std::u16string lines = NumberedLines(1000);
    const uint32_t kept = ShownTextCut::FewestLines; // a 100 × 30 box keeps the floor
    // Lines: the first for the top and the baseline, the last for the bottom, the middle ones for the centre,
    // as many left out above as below.
    const std::u16string top = CutOf(lines, BoxOf(100, 30, HorzAlignment::Left, VertAlignment::Top, false));
    EXPECT_EQ(top, NumberedLines(kept));
    EXPECT_EQ(CutOf(lines, BoxOf(100, 30, HorzAlignment::Left, VertAlignment::Baseline, false)), top);
    const std::u16string bottom = CutOf(lines, BoxOf(100, 30, HorzAlignment::Left, VertAlignment::Bottom, false));
    EXPECT_EQ(bottom.substr(0, 4), u"936\r");
    EXPECT_EQ(bottom.substr(bottom.size() - 3), u"999");
    const std::u16string centre = CutOf(lines, BoxOf(100, 30, HorzAlignment::Left, VertAlignment::Center, false));
    EXPECT_EQ(centre.substr(0, 4), u"468\r");
    EXPECT_EQ(centre.substr(centre.size() - 3), u"531");

    // Units of an unwrapped line: the side it is aligned to, the middle for the centre.
    std::u16string line;
    for (int i = 0; i < 5000; ++i)
        line += static_cast<char16_t>(u'a' + i % 26);
    const uint32_t units = ShownTextCut::FewestLineUnits;
    EXPECT_EQ(CutOf(line, BoxOf(100, 30, HorzAlignment::Left, VertAlignment::Top, false)), line.substr(0, units));
    EXPECT_EQ(CutOf(line, BoxOf(100, 30, HorzAlignment::Right, VertAlignment::Top, false)),
              line.substr(line.size() - units));
    EXPECT_EQ(CutOf(line, BoxOf(100, 30, HorzAlignment::Center, VertAlignment::Top, false)),
              line.substr((line.size() - units) / 2, units));
}

TEST(ShownTextCut, RightToLeftLinesKeepTheSideTheyAreAlignedToAndTheirDirection)
{
    // Hebrew alef to tav over and over: its logical end shows on the left.
    std::u16string line;
    for (int i = 0; i < 5000; ++i)
        line += static_cast<char16_t>(0x05D0 + i % 27);
    const uint32_t units = ShownTextCut::FewestLineUnits;
    EXPECT_EQ(CutOf(line, BoxOf(100, 30, HorzAlignment::Left, VertAlignment::Top, false)),
              line.substr(line.size() - units));
    EXPECT_EQ(CutOf(line, BoxOf(100, 30, HorzAlignment::Right, VertAlignment::Top, false)), line.substr(0, units));
    // Digits first when the lines above, which set the direction, are left out: a mark keeps it.
    const std::u16string text = u"\u05D0\u05D1" + std::u16string(2000, u'\n') + u"123";
    const std::u16string bottom = CutOf(text, BoxOf(100, 30, HorzAlignment::Right, VertAlignment::Bottom, false));
    EXPECT_EQ(bottom.front(), u'\u200F');
    EXPECT_EQ(bottom.substr(bottom.size() - 3), u"123");
}

TEST(ShownTextCut, WrappedTextKeepsWholeParagraphsWhereTheSideLetsIt)
{
    const ShownTextCut::Box box = BoxOf(60, 30, HorzAlignment::Left, VertAlignment::Top, true);
    // A line of 60 DIPs holds at most 40 units of a 12-DIP font (and one that breaks it), so 64 lines 64 × 41.
    const std::u16string paragraph(3000, u'p');
    const std::u16string text = paragraph + u"\n" + std::u16string(20, u'q') + u"\n" + std::u16string(20, u'r');
    const std::u16string top = CutOf(text, box);
    EXPECT_EQ(top, paragraph.substr(0, 64 * 41));
    ShownTextCut::Box bottomBox = box;
    bottomBox.vertical = VertAlignment::Bottom;
    EXPECT_EQ(CutOf(text, bottomBox), std::u16string(20, u'q') + u"\n" + std::u16string(20, u'r'));
    ShownTextCut::Box scrolling = box;
    scrolling.scrolls = true;
    EXPECT_FALSE(ShownTextCut::Cut(text, scrolling).has_value()) << "a scrolling box keeps up to the ceiling";
    EXPECT_EQ(CutOf(std::u16string(100000, u's'), scrolling).size(), ShownTextCut::MostUnits);
}

TEST(ShownTextCut, NoTextOrBoxKeepsMoreThanTheCeiling)
{
    const float inf = std::numeric_limits<float>::infinity();
    const float nan = std::numeric_limits<float>::quiet_NaN();
    const std::u16string longLine(1 << 20, u'x');
    std::u16string manyLines;
    for (int i = 0; i < 100000; ++i)
        manyLines += u"0123456789abcdef\n";
    std::u16string pairs;
    for (int i = 0; i < 100000; ++i)
        pairs += u"\U0001F600";
    for (const float size : {1e-30f, 1.0f, 12.0f, 1e30f})
        for (const float extent : {0.0f, -1.0f, 1.0f, 1e3f, 1e7f, inf, nan})
            for (const bool wraps : {false, true})
                for (const std::u16string* text : {&longLine, static_cast<const std::u16string*>(&manyLines),
                                                   static_cast<const std::u16string*>(&pairs)}) {
                    ShownTextCut::Box box = BoxOf(extent, extent, HorzAlignment::Center, VertAlignment::Center, wraps);
                    box.fontSize = size;
                    const auto cut = ShownTextCut::Cut(*text, box);
                    ASSERT_TRUE(cut.has_value()) << size << " " << extent << " " << wraps;
                    EXPECT_LE(cut->GetLength(), ShownTextCut::MostUnits + ShownTextCut::MostLines * 2u + 1);
                    // No half of a surrogate pair at either end.
                    const std::u16string_view kept = cut->View();
                    if (!kept.empty()) {
                        EXPECT_FALSE(kept.front() >= 0xDC00 && kept.front() < 0xE000);
                        EXPECT_FALSE(kept.back() >= 0xD800 && kept.back() < 0xDC00);
                    }
                }
}

} // namespace
