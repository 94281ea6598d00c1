/*
 * Pins down how StringBuffer stores, compares, edits, formats and converts UTF-16 text. Up to 15
 * units sit inside the object and longer text goes to a heap block, so many cases are chosen to
 * land on either side of that limit or to cross it. Editing may grow or shift the storage while
 * the source text points into the same string, which the self-append and self-insert tests
 * provoke. Bad positions and unusable formats must leave the earlier text as it was.
 */
#include <gtest/gtest.h>

#include <clocale>
#include <cmath>
#include <limits>
#include <string>
#include <string_view>

#include "DrawingLib/StringBuffer.h"
#include "support/FatalErrors.h"

using Drawing::StringBuffer;

namespace {

std::u16string Text(const StringBuffer& s)
{
    return std::u16string(s.View());
}

// The length alone picks the form: up to 15 units give an inline string, 16 or more a heap block.
StringBuffer Units(uint32_t count, char16_t unit = u'x')
{
    std::u16string text(count, unit);
    return StringBuffer(text.data(), count);
}

} // namespace

TEST(StringBufferForms, EmptyStringIsInlineEmptyAndBlank)
{
    StringBuffer s;
    EXPECT_TRUE(s.IsInline());
    EXPECT_EQ(s.GetLength(), 0u);
    EXPECT_TRUE(s.IsEmpty());
    EXPECT_TRUE(s.IsBlank());
    EXPECT_EQ(s.Find(u'a'), -1);
    // Searching for 0 finds the end mark, which in an empty string stands at index 0.
    EXPECT_EQ(s.Find(0), 0);
    EXPECT_EQ(s.GetText()[0], 0);
}

TEST(StringBufferForms, FifteenUnitsStayInlineAndOneMoreMovesToHeap)
{
    StringBuffer s = Units(15);
    EXPECT_TRUE(s.IsInline());
    EXPECT_EQ(s.GetLength(), 15u);
    EXPECT_EQ(s.GetText()[15], 0); // unit 15 doubles as the terminator

    s.Append(u"y", 1);
    EXPECT_FALSE(s.IsInline());
    EXPECT_EQ(s.GetLength(), 16u);
    // A heap capacity comes from the length with its low four bits set: 16 | 15 = 31. The end mark
    // is not counted in it.
    EXPECT_EQ(s.GetCapacity(), 31u);
    EXPECT_EQ(s.GetText()[16], 0);
}

TEST(StringBufferForms, HeapGrowthRule)
{
    struct Case {
        uint32_t start;    // length that makes the heap block
        uint32_t required; // length appended up to
        uint32_t capacity; // capacity afterwards
    };
    // The larger of two sizes wins: the required length | 15, or the old block grown by half. The
    // growth works out with the end mark counted: 32 units become 48, capacity 47, and 48 become
    // 72, capacity 71. In the last row 48 | 15 = 63 loses to 71.
    const Case cases[] = {
        {16, 40, 47},   // 31 grows by half to 47
        {16, 100, 111}, // the request wins: 100 | 15
        {16, 31, 31},   // fits: no growth
        {40, 48, 71},   // 40 | 15 = 47 grows by half to 71
    };
    for (const Case& c : cases) {
        StringBuffer s = Units(c.start);
        s.Append(Units(c.required - c.start));
        EXPECT_EQ(s.GetCapacity(), c.capacity) << c.start << " -> " << c.required;
        EXPECT_EQ(s.GetLength(), c.required);
    }
}

TEST(StringBufferForms, ShortAssignKeepsHeapFormAndCopyChoosesFormAnew)
{
    StringBuffer s = Units(20);
    s.Append(Units(80)); // capacity 111
    ASSERT_EQ(s.GetCapacity(), 111u);
    s.Assign(u"abc", 3);
    EXPECT_FALSE(s.IsInline());
    EXPECT_EQ(s.GetCapacity(), 111u);
    EXPECT_EQ(Text(s), u"abc");

    StringBuffer copy(s);
    EXPECT_TRUE(copy.IsInline());
    EXPECT_EQ(Text(copy), u"abc");

    // The temporary lives until the end of the statement, so its text is still valid while Assign
    // reads it. Afterwards s holds 20 units in its block of 111, but the copy gets 20 | 15 = 31.
    s.Assign(Units(20).GetText(), 20);
    StringBuffer longCopy(s);
    EXPECT_EQ(longCopy.GetCapacity(), 31u); // from the length, not the capacity
}

TEST(StringBufferForms, MoveLeavesSourceEmptyInline)
{
    StringBuffer heap = Units(40);
    StringBuffer moved(std::move(heap));
    EXPECT_EQ(moved.GetLength(), 40u);
    // Reading the source after the move is intended: it must be a usable empty string that no
    // longer refers to the block it gave away.
    EXPECT_TRUE(heap.IsInline());
    EXPECT_TRUE(heap.IsEmpty());

    StringBuffer target(u"old");
    target = std::move(moved);
    EXPECT_EQ(target.GetLength(), 40u);
    EXPECT_TRUE(moved.IsEmpty());

    // Moving onto itself must keep the text; releasing the target's block first would lose it.
    target = std::move(target);
    EXPECT_EQ(target.GetLength(), 40u);
}

TEST(StringBufferForms, SwapAndSelfAssignment)
{
    StringBuffer a(u"short");
    StringBuffer b = Units(30);
    // One side is inline and the other on the heap, so the swap has to exchange the forms as well
    // as the text.
    swap(a, b);
    EXPECT_EQ(a.GetLength(), 30u);
    EXPECT_EQ(Text(b), u"short");
    const StringBuffer& alias = a;
    // A copy assignment that freed its block before reading the source would lose the 30 units
    // here.
    a = alias;
    EXPECT_EQ(a.GetLength(), 30u);
}

TEST(StringBufferCompare, ExactEqualityAndOrdinalOrder)
{
    const StringBuffer ab(u"ab");
    EXPECT_TRUE(ab == StringBuffer(u"ab"));
    EXPECT_TRUE(ab != StringBuffer(u"abc"));
    EXPECT_TRUE(ab != StringBuffer(u"a"));
    EXPECT_TRUE(ab != u"AB");
    EXPECT_TRUE(ab == u"ab");
    EXPECT_TRUE(ab < StringBuffer(u"abc"));
    EXPECT_TRUE(StringBuffer(u"a") < ab);
    EXPECT_FALSE(ab < ab);
    // Unsigned unit order: U+00E9 sorts after 'z'.
    EXPECT_TRUE(StringBuffer(u"z") < StringBuffer(u"\u00e9"));
}

// A string read from a file may hold 0 units; comparing it with a shorter string, a map's keys among them, must
// go by the lengths and never read past either end (AddressSanitizer sees the over-read).
TEST(StringBufferCompare, ZeroUnitsInsideCompareByTheirLengths)
{
    // Passing the length keeps 0 units inside the text, where a bare pointer would end at the
    // first one. The sv literals carry that length: "a\0" counts 2 units.
    const auto text = [](std::u16string_view units) { return StringBuffer(units.data(), uint32_t(units.size())); };
    struct Case {
        std::u16string_view left, right;
        bool less, equal;
    };
    using namespace std::string_view_literals;
    const Case cases[] = {
        {u"a\0"sv, u"a"sv, false, false},
        {u"a"sv, u"a\0"sv, true, false},
        {u"a\0b"sv, u"a\0c"sv, true, false},
        {u"a\0b"sv, u"a\0b"sv, false, true},
        {u"\0\0\0\0\0\0\0\0\0\0\0\0\0\0\0\0x"sv, u"\0"sv, false, false},
        {u""sv, u"\0"sv, true, false},
    };
    for (const Case& c : cases) {
        const StringBuffer left = text(c.left), right = text(c.right);
        SCOPED_TRACE(testing::Message() << c.left.size() << " units against " << c.right.size());
        EXPECT_EQ(left < right, c.less);
        EXPECT_EQ(left == right, c.equal);
        EXPECT_EQ(right == left, c.equal);
        // An ordered map treats two keys as the same when neither is less, so the order must agree
        // with equality.
        EXPECT_EQ(!(left < right) && !(right < left), c.equal);
    }
    // A text that ends at its first 0 equals only a string without 0 units.
    EXPECT_FALSE(text(u"a\0"sv) == u"a");
    EXPECT_FALSE(text(u"a"sv) == u"ab");
    EXPECT_TRUE(text(u"ab"sv) == u"ab");
}

TEST(StringBufferEdit, AppendToItselfDoublesText)
{
    // 3 and 7 double to 6 and 14 and stay inline, 10 grows to 20 and moves to the heap, and 31
    // fills its block and needs a new one. In the last two cases the source pointer refers to
    // storage that is being replaced.
    for (uint32_t length : {3u, 7u, 10u, 31u}) {
        StringBuffer s = Units(length, u'q');
        // A distinct first unit shows where the second copy starts, so a shifted or overwritten
        // copy cannot pass.
        s.SetAt(0, u'a');
        s.Append(s.GetText(), s.GetLength());
        std::u16string expected = std::u16string(u"a") + std::u16string(length - 1, u'q');
        EXPECT_EQ(Text(s), expected + expected) << length;
    }
}

TEST(StringBufferEdit, AppendingWithinTheRoomKeepsTheFormAndTheEndMark)
{
    struct Case {
        uint32_t start, added;
    };
    // Inline up to its last unit, which is then also the end mark; on the heap with room after a reserve.
    for (const Case c : {Case{5, 10}, Case{14, 1}, Case{0, 15}, Case{20, 40}}) {
        StringBuffer s = Units(c.start, u'a');
        if (c.start > StringBuffer::InlineUnits) {
            s.Append(Units(100)); // room for the rest on the heap
            // Erasing keeps the block: 120 units gave a capacity of 120 | 15 = 127, so the 40
            // added to the remaining 20 fit without growth.
            s.Erase(c.start, 100);
        }
        const uint32_t capacity = s.GetCapacity();
        const StringBuffer added = Units(c.added, u'b');
        s.Append(added.GetText(), added.GetLength());
        EXPECT_EQ(Text(s), std::u16string(c.start, u'a') + std::u16string(c.added, u'b')) << c.start;
        EXPECT_EQ(s.GetCapacity(), capacity) << c.start;
        EXPECT_EQ(s.GetText()[s.GetLength()], u'\0') << c.start;
    }
    // A piece of itself, where there is room.
    StringBuffer s(u"abcdef");
    s.Append(s.GetText() + 1, 3);
    EXPECT_EQ(Text(s), u"abcdefbcd");
}

TEST(StringBufferEdit, InsertOwnFirstHalfIntoMiddle)
{
    // With the half inserted, 4 units become 6 and stay inline, 20 become 30 and fit the block of
    // 31, and 14 become 21 and leave the inline form.
    for (const char16_t* text : {u"abcd", u"abcdefghijklmnopqrst", u"abcdefghijklmn"}) {
        StringBuffer s(text);
        const uint32_t half = s.GetLength() / 2;
        const std::u16string before = Text(s);
        s.Insert(half, s.GetText(), half);
        const std::u16string expected = before.substr(0, half) + before.substr(0, half) + before.substr(half);
        EXPECT_EQ(Text(s), expected) << std::string(before.begin(), before.end());
    }
    // A piece that straddles the insertion point.
    StringBuffer s(u"abcdef");
    // Making room moves everything from index 2 on by three units. Of the source "bcd" the "b"
    // stays and the "cd" moves, so copying straight from the old address would pick up wrong
    // units.
    s.Insert(2, s.GetText() + 1, 3); // "bcd" before "cdef"
    EXPECT_EQ(Text(s), u"abbcdcdef");
}

TEST(StringBufferEdit, EraseSetAtCopyTo)
{
    StringBuffer s(u"abcde");
    s.Erase(1, 2);
    EXPECT_EQ(Text(s), u"ade");
    EXPECT_TRUE(s.IsInline());

    StringBuffer heap = Units(20);
    heap.Erase(0, 18);
    // Erasing down to 2 units does not bring the text back inline.
    EXPECT_FALSE(heap.IsInline());
    EXPECT_EQ(heap.GetLength(), 2u);

    StringBuffer t(u"abcde");
    // Writing a 0 unit cuts the text there, so the length drops from 5 to 2.
    t.SetAt(2, 0);
    EXPECT_EQ(t.GetLength(), 2u);
    EXPECT_EQ(Text(t), u"ab");

    char16_t buffer[4] = {u'?', u'?', u'?', u'?'};
    // The size given includes the end mark: 4 units hold "abc" and the 0.
    StringBuffer(u"abcdef").CopyTo(buffer, 4);
    EXPECT_EQ(std::u16string(buffer), u"abc");
}

TEST(StringBufferEdit, BadPositionsAreBrokenInvariants)
{
    StringBuffer s(u"abc");
    // Position 3, the end, would still be valid for an insert, while SetAt below refuses index 3
    // because only the end mark is there. An erase of nothing must also start within the text.
    EXPECT_BROKEN_INVARIANT(s.Insert(4, u"x", 1), u"position <= GetLength()");
    EXPECT_BROKEN_INVARIANT(s.Erase(2, 2), u"position + count <= GetLength()");
    EXPECT_BROKEN_INVARIANT(s.Erase(9, 0), u"position + count <= GetLength()");
    EXPECT_BROKEN_INVARIANT(s.SetAt(3, u'x'), u"index < GetLength()");
    EXPECT_EQ(Text(s), u"abc");

    // Ignoring the report leaves the string untouched.
    TestSupport::RecordFatalErrors record;
    s.Insert(100, u"xyz", 3);
    s.Erase(1, 100);
    s.SetAt(100, u'x');
    EXPECT_EQ(record.Expressions().size(), 3u);
    EXPECT_EQ(Text(s), u"abc");
}

TEST(StringBufferEdit, ClearAndReserveThenReleaseBuffer)
{
    StringBuffer s;
    // Room for 3 units includes a place for the end mark, so writing buffer[3] is within bounds.
    s.ClearAndReserve(3);
    char16_t* buffer = s.GetBuffer();
    buffer[0] = u'x';
    buffer[1] = u'y';
    buffer[2] = u'z';
    buffer[3] = 0;
    // With -1 the length is found by looking for the 0 written above; until this call the string
    // does not know what was put in the buffer.
    s.ReleaseBuffer(-1);
    EXPECT_EQ(s.GetLength(), 3u);
    EXPECT_EQ(static_cast<uint32_t>(s.GetText()[15]), 24u);

    StringBuffer heap;
    heap.ClearAndReserve(40);
    EXPECT_FALSE(heap.IsInline());
    EXPECT_EQ(heap.GetCapacity(), 47u);
    heap.GetBuffer()[0] = u'k';
    // No 0 was written after the "k", so the length is passed explicitly.
    heap.ReleaseBuffer(1);
    EXPECT_EQ(Text(heap), u"k");

    StringBuffer blank(u" \t\r\n");
    EXPECT_TRUE(blank.IsBlank());
    EXPECT_FALSE(blank.IsEmpty());
}

TEST(StringBufferFormat, Conversions)
{
    struct Case {
        std::u16string expected;
        StringBuffer actual;
    };
    // Integers of the other signedness are accepted and read by the conversion: -1 under %u gives
    // 4294967295, and 0xFFFFFFFF under %d gives -1. %.*s takes its precision from the argument
    // before the text, and a StringBuffer can be passed for %s directly.
    const Case cases[] = {
        {u"ab-7", StringBuffer::Formatted(u"%s-%d", u"ab", 7)},
        {u"0.1", StringBuffer::Formatted(u"%g", 0.1)},
        {u"1e+10", StringBuffer::Formatted(u"%g", 1e10)},
        {u"1.5", StringBuffer::Formatted(u"%.1f", 1.5f)},
        {u"  1.500", StringBuffer::Formatted(u"%7.3f", 1.5)},
        {u"00ff", StringBuffer::Formatted(u"%04x", 255u)},
        {u"DEADBEEF", StringBuffer::Formatted(u"%08X", 0xDEADBEEFu)},
        {u"4294967295", StringBuffer::Formatted(u"%u", -1)},
        {u"-1", StringBuffer::Formatted(u"%d", 0xFFFFFFFFu)},
        {u"05", StringBuffer::Formatted(u"%02d", 5)},
        {u"x=\u00e9", StringBuffer::Formatted(u"x=%c", u'\u00e9')},
        {u"100%", StringBuffer::Formatted(u"%d%%", 100)},
        {u"abc", StringBuffer::Formatted(u"%.*s", 3, u"abcdef")},
        {u"ab   |", StringBuffer::Formatted(u"%-5s|", StringBuffer(u"ab"))},
        {u"nan", StringBuffer::Formatted(u"%g", std::numeric_limits<double>::quiet_NaN())},
        {u"-inf", StringBuffer::Formatted(u"%g", -std::numeric_limits<double>::infinity())},
        {u"12345678901", StringBuffer::Formatted(u"%I64d", 12345678901LL)},
        {u"0000000000000000", StringBuffer::Formatted(u"%p", static_cast<void*>(nullptr))},
    };
    for (const Case& c : cases)
        EXPECT_EQ(Text(c.actual), c.expected);
}

TEST(StringBufferFormat, IsLocaleIndependent)
{
    const char* german = nullptr;
    // Locale names differ between systems, and setlocale returns null for one that is not
    // installed, leaving the current locale in place.
    for (const char* name : {"de_DE.UTF-8", "de_DE.utf8", "de_DE"}) {
        german = std::setlocale(LC_ALL, name);
        if (german)
            break;
    }
    if (!german)
        GTEST_SKIP() << "no German locale installed";
    const StringBuffer s = StringBuffer::Formatted(u"%g %.2f", 0.1, 1.5);
    // The locale belongs to the whole process, so it is reset before the check; otherwise later
    // tests would run with a decimal comma.
    std::setlocale(LC_ALL, "C");
    EXPECT_EQ(Text(s), u"0.1 1.50");
}

TEST(StringBufferFormat, UnusableFormatLeavesPreviousContent)
{
    StringBuffer s(u"previous");
    EXPECT_FALSE(s.Format(u"%d", u"text"));  // wrong type
    EXPECT_FALSE(s.Format(u"%s-%s", u"a")); // missing argument
    EXPECT_FALSE(s.Format(u"%n", 1));        // refused conversion
    EXPECT_EQ(Text(s), u"previous");

    EXPECT_TRUE(s.AppendFormat(u"-%u", 3u));
    EXPECT_EQ(Text(s), u"previous-3");
    // An integer is not converted for %g but refused, and the append leaves the text as it was.
    EXPECT_FALSE(s.AppendFormat(u"%g", 3));
    EXPECT_EQ(Text(s), u"previous-3");
}

TEST(StringBufferUtf8, RoundTripsAtTheEdges)
{
    // The literal is split before the "e" because a hex escape takes in every hex digit that
    // follows; "\x9Fe" would be read as one number. The 8 units are six single characters and the
    // pair.
    const StringBuffer s = StringBuffer::FromUtf8("Gr\xC3\xBC\xC3\x9F" "e \xF0\x9F\x98\x80");
    EXPECT_EQ(s.GetLength(), 8u); // the emoji is a surrogate pair
    EXPECT_EQ(s.ToUtf8(), "Gr\xC3\xBC\xC3\x9F" "e \xF0\x9F\x98\x80");
}
