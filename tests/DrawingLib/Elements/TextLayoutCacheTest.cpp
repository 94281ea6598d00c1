/*
 * Checks a text layout cache by counting how often it has to ask the application for a new layout.
 * Each test constructs a fake application before the cache and never hands it over, so the cache
 * reaches it on its own. Reuse then shows as an identical pointer and an unchanged count, and
 * eviction as a count that grows.
 */
#include <gtest/gtest.h>

#include "DrawingLib/Elements/TextLayoutCache.h"
#include "DrawingLib/RefCountedImpl.h"
#include "support/FakeApplication.h"

using namespace Drawing;

namespace {

// A layout that only remembers what it was made from.
class PlainLayout : public RefCountedImpl<ITextLayout> {
public:
    PlainLayout(StringBuffer text, Font font, float maxWidth)
        : _text(std::move(text)), _font(std::move(font)), _maxWidth(maxWidth)
    {
    }
    const StringBuffer& GetText() override { return _text; }
    Font GetFont() override { return _font; }
    float GetMaxWidth() override { return _maxWidth; }
    float GetFirstLineHeight() override { return 0; }
    SizeF GetSize() override { return {}; }
    float GetWidth() override { return 0; }
    float GetHeight() override { return 0; }
    float GetFirstLineBaseline() override { return 0; }
    uint32_t HitTestPoint(float, float, bool*, bool*) override { return 0; }

private:
    StringBuffer _text;
    Font _font;
    float _maxWidth;
};

class LayoutApplication : public TestSupport::FakeApplication {
public:
    RefCountedPtr<ITextLayout> CreateTextLayout(const char16_t* text, int32_t length, const Font& font, float maxWidth,
                                                bool multiLine) override
    {
        ++created;
        // The text comes without a length, so it has to be null-terminated; the StringBuffer below
        // is built from the bare pointer as well.
        EXPECT_EQ(length, -1);
        EXPECT_TRUE(multiLine);
        return RefCountedPtr<ITextLayout>(new PlainLayout(StringBuffer(text), font, maxWidth), adoptRef);
    }
    int created = 0;
};

Font MakeFont(float size)
{
    Font font;
    font._name = StringBuffer(u"Segoe UI");
    font._size = size;
    return font;
}

TEST(TextLayoutCacheTest, ReusesByExactTextAndFont)
{
    LayoutApplication application;
    TextLayoutCache cache;
    // Holding a reference to the first layout keeps its address from being reused, so the pointer
    // comparisons below can't match by accident.
    RefCountedPtr<ITextLayout> first = cache.GetOrCreateTextLayout(StringBuffer(u"12:00"), MakeFont(10));
    EXPECT_EQ(cache.GetOrCreateTextLayout(StringBuffer(u"12:00"), MakeFont(10)), first);
    EXPECT_NE(cache.GetOrCreateTextLayout(StringBuffer(u"12:00"), MakeFont(11)), first) << "another size";
    EXPECT_NE(cache.GetOrCreateTextLayout(StringBuffer(u"Tank"), MakeFont(10)),
              cache.GetOrCreateTextLayout(StringBuffer(u"TANK"), MakeFont(10)))
        << "case differs";
    // The four are 12:00 at size 10, 12:00 at size 11, Tank and TANK; the repeated lookup of 12:00
    // at size 10 adds none.
    EXPECT_EQ(application.created, 4);
}

TEST(TextLayoutCacheTest, StaysBoundedAndKeepsTheLayoutsInUse)
{
    LayoutApplication application;
    TextLayoutCache cache;
    RefCountedPtr<ITextLayout> axisTitle = cache.GetOrCreateTextLayout(StringBuffer(u"Time"), MakeFont(10));
    // A time axis whose labels change every paint, for a long time.
    for (int second = 0; second < 5000; ++second) {
        // Looking the title up in each round keeps it recently used while the labels push each
        // other out.
        EXPECT_EQ(cache.GetOrCreateTextLayout(StringBuffer(u"Time"), MakeFont(10)), axisTitle);
        cache.GetOrCreateTextLayout(StringBuffer::Formatted(u"%d", second), MakeFont(10));
        ASSERT_LE(cache.GetCount(), TextLayoutCache::MaxEntries);
    }
    // One title plus the 5000 different labels 0 to 4999; an evicted title would have been created
    // again and raised the count.
    EXPECT_EQ(application.created, 5001) << "the title used every paint was never evicted";
}

TEST(TextLayoutCacheTest, NoLayoutWithoutGraphics)
{
    TestSupport::FakeApplication application;
    TextLayoutCache cache;
    // The plain fake application yields no layout here, and the count below shows that the empty
    // result isn't stored as an entry.
    EXPECT_FALSE(cache.GetOrCreateTextLayout(StringBuffer(u"x"), MakeFont(10)));
    EXPECT_EQ(cache.GetCount(), 0u);
}

} // namespace
