#include "DrawingLib/Elements/ShownTextCut.h"

#include <algorithm>
#include <cmath>
#include <string>
#include <vector>

namespace Drawing {

namespace {

// The breaks a layout breaks its lines at; CR LF is one.
bool IsLineBreak(char16_t c)
{
    return c == u'\r' || c == u'\n' || c == 0x0B || c == 0x0C || c == 0x85 || c == 0x2028 || c == 0x2029;
}

bool IsHighSurrogate(char16_t c) { return c >= 0xD800 && c < 0xDC00; }
bool IsLowSurrogate(char16_t c) { return c >= 0xDC00 && c < 0xE000; }

enum class Direction { None, LeftToRight, RightToLeft };

// The direction a layout takes from the text's first strong character, for the scripts it meets here.
Direction StrongDirection(std::u16string_view text)
{
    for (const char16_t c : text) {
        if ((c >= 0x0590 && c < 0x0900) || (c >= 0xFB1D && c < 0xFE00) || (c >= 0xFE70 && c < 0xFF00))
            return Direction::RightToLeft;
        const char16_t lower = c | 0x20;
        if ((lower >= u'a' && lower <= u'z') || (c >= 0x00C0 && c < 0x0590) || (c >= 0x0900 && c < 0x2000) ||
            (c >= 0x3040 && c < 0xD800))
            return Direction::LeftToRight;
    }
    return Direction::None;
}

struct Paragraph {
    uint32_t start = 0;
    uint32_t end = 0;  // the break left out
    uint32_t next = 0; // where the following one starts
};

std::vector<Paragraph> SplitParagraphs(std::u16string_view text)
{
    std::vector<Paragraph> paragraphs;
    const auto n = static_cast<uint32_t>(text.size());
    uint32_t start = 0;
    for (uint32_t i = 0; i < n; ++i) {
        if (!IsLineBreak(text[i]))
            continue;
        const uint32_t end = i;
        if (text[i] == u'\r' && i + 1 < n && text[i + 1] == u'\n')
            ++i;
        paragraphs.push_back({start, end, i + 1});
        start = i + 1;
    }
    paragraphs.push_back({start, n, n});
    return paragraphs;
}

// ceil(extent / per), between fewest and most; an extent that is no number counts as none.
uint32_t CountWithin(double extent, double per, uint32_t fewest, uint32_t most)
{
    if (!(extent > 0))
        return fewest;
    const double q = std::ceil(extent / per);
    if (!(q < most))
        return most;
    return std::max(fewest, static_cast<uint32_t>(q));
}

// A cut never parts a surrogate pair: a start moves on past it, an end back before it.
uint32_t StartAt(std::u16string_view text, uint32_t position)
{
    return position > 0 && position < text.size() && IsLowSurrogate(text[position]) &&
                   IsHighSurrogate(text[position - 1])
               ? position + 1
               : position;
}
uint32_t EndAt(std::u16string_view text, uint32_t position)
{
    return position > 0 && position < text.size() && IsLowSurrogate(text[position]) &&
                   IsHighSurrogate(text[position - 1])
               ? position - 1
               : position;
}

// [start, end) of a text: which part of a run of length units stays, kept units long, for the side given.
enum class Side { Start, Middle, End };
std::pair<uint32_t, uint32_t> KeepSide(uint32_t start, uint32_t length, uint32_t kept, Side side)
{
    if (length <= kept)
        return {start, start + length};
    switch (side) {
    case Side::Start: return {start, start + kept};
    case Side::End: return {start + length - kept, start + length};
    default: {
        // As much left out on either side, so that the middle stays where it was.
        const uint32_t even = kept + ((length - kept) & 1);
        const uint32_t from = start + (length - even) / 2;
        return {from, from + even};
    }
    }
}

Side VerticalSide(const ShownTextCut::Box& box)
{
    if (box.scrolls)
        return Side::Start;
    switch (box.vertical) {
    case VertAlignment::Bottom: return Side::End;
    case VertAlignment::Center: return Side::Middle;
    default: return Side::Start;
    }
}

Side HorizontalSide(HorzAlignment alignment, Direction direction)
{
    const bool mirrored = direction == Direction::RightToLeft;
    switch (alignment) {
    case HorzAlignment::Left: return mirrored ? Side::End : Side::Start;
    case HorzAlignment::Right: return mirrored ? Side::Start : Side::End;
    default: return Side::Middle;
    }
}

// A cut of a right-to-left text that left out the character it takes its direction from starts with a mark
// of it; without one a text runs left to right.
StringBuffer KeepDirection(std::u16string_view whole, std::u16string cut)
{
    if (StrongDirection(whole) == Direction::RightToLeft && StrongDirection(cut) != Direction::RightToLeft)
        cut.insert(cut.begin(), char16_t{0x200F});
    return StringBuffer(cut);
}

// A wrapping box: its lines hold at most so many units each (white space at a line's end aside), and the
// part kept is cut at a line break where the side lets it start with a whole paragraph.
std::optional<StringBuffer> CutWrapped(std::u16string_view text, const ShownTextCut::Box& box, uint32_t lines,
                                       double advance)
{
    const uint64_t perLine = uint64_t{CountWithin(box.width, advance, 1, ShownTextCut::MostLineUnits)} + 1;
    const auto budget = static_cast<uint32_t>(
        box.scrolls ? ShownTextCut::MostUnits : std::min<uint64_t>(lines * perLine, ShownTextCut::MostUnits));
    const auto n = static_cast<uint32_t>(text.size());
    if (n <= budget)
        return std::nullopt;
    const Side side = VerticalSide(box);
    auto [from, to] = KeepSide(0, n, budget, side);
    if (side != Side::Start) {
        // Lines wrap from a paragraph's start: begun at one, the lines kept are those the whole text had.
        const uint32_t limit = side == Side::End ? to : from + (to - from) / 2;
        for (uint32_t i = from; i < limit; ++i) {
            if (!IsLineBreak(text[i]))
                continue;
            if (text[i] == u'\r' && i + 1 < n && text[i + 1] == u'\n')
                ++i;
            from = i + 1;
            break;
        }
    }
    from = StartAt(text, from);
    to = EndAt(text, to);
    return KeepDirection(text, std::u16string(text.substr(from, to - from)));
}

// A box that does not wrap: its lines are the text's, each cut to what the box's width can show.
std::optional<StringBuffer> CutUnwrapped(std::u16string_view text, const ShownTextCut::Box& box, uint32_t lines,
                                         uint32_t lineUnits)
{
    const std::vector<Paragraph> paragraphs = SplitParagraphs(text);
    const auto count = static_cast<uint32_t>(paragraphs.size());
    const Side vertical = VerticalSide(box);
    const Side horizontal = HorizontalSide(box.horizontal, StrongDirection(text));
    auto [first, last] = KeepSide(0, count, box.scrolls ? count : lines, vertical);
    const auto keptOf = [&](uint32_t i) {
        const Paragraph& p = paragraphs[i];
        return KeepSide(p.start, p.end - p.start, lineUnits, horizontal);
    };
    uint64_t total = 0;
    for (uint32_t i = first; i < last; ++i) {
        const auto [from, to] = keptOf(i);
        total += to - from;
    }
    // Lines given up from the side the alignment shows last, for the centre from both ends in turn.
    for (bool fromEnd = true; total > ShownTextCut::MostUnits && last - first > 1; fromEnd = !fromEnd) {
        const bool end = vertical == Side::Start || (vertical == Side::Middle && fromEnd);
        const uint32_t i = end ? --last : first++;
        const auto [from, to] = keptOf(i);
        total -= to - from;
    }
    bool whole = first == 0 && last == count;
    for (uint32_t i = first; i < last && whole; ++i) {
        const auto [from, to] = keptOf(i);
        whole = from == paragraphs[i].start && to == paragraphs[i].end;
    }
    if (whole)
        return std::nullopt;
    std::u16string cut;
    cut.reserve(static_cast<size_t>(std::min<uint64_t>(total, ShownTextCut::MostUnits)) + 2 * (last - first));
    for (uint32_t i = first; i < last; ++i) {
        auto [from, to] = keptOf(i);
        from = StartAt(text, from);
        to = EndAt(text, std::max(from, to));
        cut.append(text.substr(from, to - from));
        if (i + 1 < last)
            cut.append(text.substr(paragraphs[i].end, paragraphs[i].next - paragraphs[i].end));
    }
    return KeepDirection(text, std::move(cut));
}

} // namespace

std::optional<StringBuffer> ShownTextCut::Cut(std::u16string_view text, const Box& box)
{
    // No font, no layout work; and a text of no more units than any box keeps stays whole.
    if (!(box.fontSize > 0) || text.size() <= FewestLines)
        return std::nullopt;
    const double size = box.fontSize;
    const double advance = size * LeastAdvanceEms;
    // The box widened by its own size on every side, either way up.
    const auto extent = [](float v) { return std::isnan(v) ? 0.0 : static_cast<double>(v); };
    const double reach = 3 * std::max(extent(box.width), extent(box.height));
    const uint32_t lines = CountWithin(reach, size * LeastLineHeightEms, FewestLines, MostLines);
    if (box.wraps && box.width > 0 && std::isfinite(box.width))
        return CutWrapped(text, box, lines, advance);
    return CutUnwrapped(text, box, lines, CountWithin(reach, advance, FewestLineUnits, MostLineUnits));
}

} // namespace Drawing
