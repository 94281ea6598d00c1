#include "DrawingLib/Xml/XmlReader.h"

#include <algorithm>
#include <array>
#include <bit>
#include <cstring>
#include <string_view>
#include <utility>

#include "DrawingLib/Assert.h"
#include "DrawingLib/Xml/XmlName.h"

DRAWING_ASSERT_SOURCE(u"Xml\\XmlReader");

namespace Drawing {

namespace {

struct EntityReference {
    std::string_view text;
    char16_t unit;
};

// Exactly these five, matched case-sensitively; numeric references are not read.
constexpr EntityReference kReferences[] = {
    {"&quot;", u'"'}, {"&apos;", u'\''}, {"&lt;", u'<'}, {"&gt;", u'>'}, {"&amp;", u'&'},
};

// Lambdas rather than functions, so that the reader's own loops inline them.
constexpr auto IsTextUnit = [](char16_t unit, bool fromReference) { return fromReference || unit != u'<'; };

// An apostrophe ends a value too, so a literal one inside a double-quoted value is refused.
constexpr auto IsAttributeUnit = [](char16_t unit, bool fromReference) {
    return fromReference || (unit != u'"' && unit != u'\'');
};

// The bytes that end a token's fast loop: those the predicate refuses, and those that need the general
// loop (the end mark, a reference, a line break, a character beyond ASCII).
using StopBytes = std::array<bool, 256>;
template <typename Predicate>
constexpr StopBytes MakeStopBytes(Predicate goesOn)
{
    StopBytes stops{};
    for (size_t byte = 0; byte < stops.size(); ++byte) {
        stops[byte] = byte == 0 || byte == '&' || byte == '\r' || byte == '\n' || byte >= 0x80 ||
                      !goesOn(static_cast<char16_t>(byte), false);
    }
    return stops;
}
constexpr StopBytes kTextStops = MakeStopBytes(IsTextUnit);
constexpr StopBytes kAttributeStops = MakeStopBytes(IsAttributeUnit);
// The stops after which a token needs the general loop: a reference, a line break, a character beyond ASCII.
constexpr StopBytes kGeneralStops = [] {
    StopBytes stops{};
    for (size_t byte = 0; byte < stops.size(); ++byte)
        stops[byte] = byte == '&' || byte == '\r' || byte == '\n' || byte >= 0x80;
    return stops;
}();

// The first byte from here that the stops hold. Where the two predicates above are asked, their stops are the
// end mark, '&', CR, LF, a byte beyond ASCII and the one or two bytes given: sixteen bytes are looked at a
// time. The text's padding holds a load from any point up to the end mark, which stops every search.
template <char Refused, char AlsoRefused>
const char* FindStop(const char* at, const StopBytes& stops) noexcept
{
#ifdef KOVA_WIDE_SCANS
    static_assert(sizeof(__m128i) <= Parser::TextPadding);
    if constexpr (Refused < '(' && AlsoRefused < '(') {
        // An attribute's stops are all bytes below '(' taken as signed: one comparison finds the candidates,
        // and the table tells the stops from the blanks, '#' and the other bytes below '(' that values hold.
        static_assert('\0' < '(' && '&' < '(' && '\r' < '(' && '\n' < '(');
        const __m128i below = _mm_set1_epi8('(');
        for (;; at += 16) {
            const __m128i bytes = _mm_loadu_si128(reinterpret_cast<const __m128i*>(at));
            auto found = static_cast<unsigned>(_mm_movemask_epi8(_mm_cmplt_epi8(bytes, below)));
            for (; found != 0; found &= found - 1) {
                const char* const candidate = at + std::countr_zero(found);
                if (stops[static_cast<unsigned char>(*candidate)])
                    return candidate;
            }
        }
    } else {
        (void)stops;
        const __m128i refused = _mm_set1_epi8(Refused);
        const __m128i alsoRefused = _mm_set1_epi8(AlsoRefused);
        const __m128i reference = _mm_set1_epi8('&');
        const __m128i carriageReturn = _mm_set1_epi8('\r');
        const __m128i lineFeed = _mm_set1_epi8('\n');
        const __m128i endMark = _mm_setzero_si128();
        for (;; at += 16) {
            const __m128i bytes = _mm_loadu_si128(reinterpret_cast<const __m128i*>(at));
            const __m128i hits = _mm_or_si128(
                _mm_or_si128(_mm_or_si128(_mm_cmpeq_epi8(bytes, refused), _mm_cmpeq_epi8(bytes, alsoRefused)),
                             _mm_or_si128(_mm_cmpeq_epi8(bytes, reference), _mm_cmpeq_epi8(bytes, endMark))),
                _mm_or_si128(_mm_cmpeq_epi8(bytes, carriageReturn), _mm_cmpeq_epi8(bytes, lineFeed)));
            // The sign bits of the bytes themselves mark those beyond ASCII.
            const auto found = static_cast<unsigned>(_mm_movemask_epi8(hits) | _mm_movemask_epi8(bytes));
            if (found != 0)
                return at + std::countr_zero(found);
        }
    }
#else
    while (!stops[static_cast<unsigned char>(*at)])
        ++at;
    return at;
#endif
}
constexpr auto FindAttributeStop = [](const char* at) { return FindStop<'"', '\''>(at, kAttributeStops); };
constexpr auto FindTextStop = [](const char* at) { return FindStop<'<', '<'>(at, kTextStops); };

// What a byte may be in a name: an ASCII name character, the lead of a longer character that has to be
// looked at, or neither.
enum class NameByte : uint8_t { None, Ascii, Lead };
constexpr std::array<NameByte, 256> kNameBytes = [] {
    std::array<NameByte, 256> bytes{};
    for (size_t byte = 0; byte < bytes.size(); ++byte) {
        if (byte >= 0x80)
            bytes[byte] = NameByte::Lead;
        else if ((kAsciiNameClasses[byte] & kAsciiNameChar) != 0)
            bytes[byte] = NameByte::Ascii;
    }
    return bytes;
}();

// Whether a name starts, or goes on, at this point of the checked text. A character beyond U+FFFF is
// never part of a name.
bool NameStartsAt(const char* at)
{
    const auto byte = static_cast<unsigned char>(*at);
    if (byte < 0x80)
        return (kAsciiNameClasses[byte] & kAsciiNameStart) != 0;
    char16_t units[2];
    uint32_t unitCount = 1;
    Parser::Decode(at, units, unitCount);
    return unitCount == 1 && IsXmlNameStartCharBeyondAscii(units[0]);
}

// The bytes of the name character here, 0 when none is.
uint32_t NameCharAt(const char* at)
{
    const auto byte = static_cast<unsigned char>(*at);
    if (byte < 0x80)
        return (kAsciiNameClasses[byte] & kAsciiNameChar) != 0 ? 1 : 0;
    char16_t units[2];
    uint32_t unitCount = 1;
    const uint32_t length = Parser::Decode(at, units, unitCount);
    return unitCount == 1 && IsXmlNameCharBeyondAscii(units[0]) ? length : 0;
}

// The word loads below take the text's first byte as the word's lowest.
static_assert(std::endian::native == std::endian::little, "the first byte is the word's lowest");

// Up to eight bytes from a point of the text as one word, the first byte lowest; the text is padded so
// that the load never leaves it.
uint64_t LoadWord(const char* at, uint32_t length)
{
    uint64_t word = 0;
    static_assert(sizeof word <= Parser::TextPadding);
    std::memcpy(&word, at, sizeof word);
    return length >= 8 ? word : word & ((uint64_t(1) << (8 * length)) - 1);
}

uint64_t NameHash(uint64_t head, uint64_t tail, uint32_t length)
{
    const uint64_t hash = head * 0x9E3779B97F4A7C15u ^ (tail + length) * 0xC2B2AE3D27D4EB4Fu;
    return hash ^ (hash >> 29);
}

} // namespace

bool XmlReader::SkipWhitespaceAndCommentsFrom()
{
    // The writer's line break and indent (CR LF and up to six tabs), passed over in one word where a tag, text
    // or the end mark follows them: nearly every tag of a drawing ends so.
    if (_position[0] == '\r' && _position[1] == '\n') {
        uint64_t word = 0;
        static_assert(sizeof word <= TextPadding);
        std::memcpy(&word, _position, sizeof word);
        const uint64_t others = (word >> 16) ^ 0x0000090909090909u; // the six bytes after CR LF
        const char* const next = _position + 2 + std::countr_zero(others | uint64_t(1) << 48) / 8;
        const char after = *next;
        if (after != ' ' && after != '\t' && after != '\r' && after != '\n' && !(after == '<' && next[1] == '!')) {
            ++_line;
            _lineStart = _position + 2;
            _position = next;
            return true;
        }
    }
    bool skipped = false;
    for (;;) {
        // Line breaks and indents are passed over in one tight loop, counting the lines as they go: CR LF, a
        // lone CR and a lone LF each end one.
        const char* at = _position;
        for (;;) {
            const char byte = *at;
            if (byte == ' ' || byte == '\t') {
                // An indent is a run of one byte: passed over eight at a time. The text's padding holds the load,
                // and the end mark, a zero, ends any run.
                uint64_t word = 0;
                static_assert(sizeof word <= TextPadding);
                std::memcpy(&word, at, sizeof word);
                const uint64_t others = word ^ (0x0101010101010101u * static_cast<unsigned char>(byte));
                at += others == 0 ? 8 : std::countr_zero(others) / 8;
            } else if (byte == '\n' || byte == '\r') {
                at += byte == '\r' && at[1] == '\n' ? 2 : 1;
                ++_line;
                _lineStart = at;
            } else {
                break;
            }
        }
        if (at != _position) {
            _position = at;
            skipped = true;
        }
        if (_position[0] == '<' && _position[1] == '!' && _position[2] == '-' && _position[3] == '-') {
            // An unterminated comment runs to the end of the text; the caller then fails on what it expects.
            const char* end = _position + 4;
            while (*end != 0 && !(end[0] == '-' && end[1] == '-' && end[2] == '>'))
                ++end;
            AdvanceTo(*end != 0 ? end + 3 : end);
        } else {
            return skipped;
        }
    }
}

void XmlReader::ReadXmlDeclaration(std::vector<XmlAttribute>* attributes)
{
    if (std::string_view(_position, 3) == "\xEF\xBB\xBF")
        AdvanceInLine(3);
    if (std::string_view(_position, 5) != "<?xml")
        Fail();
    AdvanceInLine(5);
    SkipWhitespaceAndComments();
    ReadAttributes(attributes);
    if (!MatchByte('?') || !MatchByte('>'))
        Fail();
    SkipWhitespaceAndComments();
}

template <typename Predicate, typename StopFinder>
XmlToken XmlReader::ReadTokenWhile(Predicate goesOn, StopFinder findStop)
{
    // Most tokens are ASCII and hold no reference and no line break: their bytes are passed over in one
    // tight loop and copied as they stand; the general loop below takes over only from the first byte that
    // needs it.
    const char* end = findStop(_position);
    if (!kGeneralStops[static_cast<unsigned char>(*end)]) {
        const CharRange range = KeepAscii(_position, end);
        AdvanceInLine(static_cast<uint32_t>(end - _position));
        return XmlToken(range);
    }

    _tokenUnits.clear();
    for (const char* at = _position; at != end; ++at)
        _tokenUnits.push_back(static_cast<unsigned char>(*at));
    bool hasReference = false;
    // The end mark ends every token, whatever the predicate says.
    while (*end != 0) {
        char16_t units[2];
        uint32_t unitCount = 1;
        uint32_t length = 1;
        bool fromReference = false;
        if (*end == '&') {
            for (const EntityReference& reference : kReferences) {
                if (std::string_view(end, reference.text.size()) == reference.text) {
                    units[0] = reference.unit;
                    length = static_cast<uint32_t>(reference.text.size());
                    fromReference = true;
                    break;
                }
            }
            if (!fromReference) {
                AdvanceTo(end); // report the line of the "&"
                Fail();
            }
        } else {
            length = Decode(end, units, unitCount);
        }
        if (!goesOn(units[0], fromReference))
            break;
        hasReference = hasReference || fromReference;
        _tokenUnits.append(units, unitCount);
        end += length;
    }
    AdvanceTo(end);
    return XmlToken(KeepUnits(_tokenUnits.data(), _tokenUnits.size()), hasReference);
}

inline bool XmlReader::NameIsHere(const KnownName* name) const noexcept
{
    // Only a whole name is taken: the byte after it must start no character of a name. A cut-off file may
    // end inside the name: it is compared only where the text holds it and the byte after it.
    return name != nullptr && name->length <= GetRemainingBytes() && LoadWord(_position, name->length) == name->head &&
           (name->length <= 8 || LoadWord(_position + name->length - 8, 8) == name->tail) &&
           (name->length <= 16 || std::string_view(_position, name->length) == name->bytes) &&
           kNameBytes[static_cast<unsigned char>(_position[name->length])] == NameByte::None;
}

inline XmlReader::KnownName* XmlReader::ReadName(KnownName* previous, Followers KnownName::*followers)
{
    if (previous != nullptr) {
        KnownName* expected = (previous->*followers).last;
        if (NameIsHere(expected)) {
            AdvanceInLine(expected->length);
            return expected;
        }
    }
    return ReadOtherName(previous, followers);
}

// Out of line, so that the guess above, taken for most names, saves no registers for the search.
[[gnu::noinline]] XmlReader::KnownName* XmlReader::ReadOtherName(KnownName* previous,
                                                                 Followers KnownName::*followers)
{
    if (previous != nullptr) {
        Followers& next = previous->*followers;
        if (KnownName* earlier = next.before; NameIsHere(earlier)) {
            AdvanceInLine(earlier->length);
            std::swap(next.last, next.before);
            return earlier;
        }
    }
    const char* end = _position;
    for (;;) {
        while (kNameBytes[static_cast<unsigned char>(*end)] == NameByte::Ascii)
            ++end;
        if (kNameBytes[static_cast<unsigned char>(*end)] == NameByte::None)
            break;
        const uint32_t length = NameCharAt(end);
        if (length == 0)
            break;
        end += length;
    }
    KnownName* name = KeepName(_position, end);
    AdvanceInLine(static_cast<uint32_t>(end - _position));
    if (previous != nullptr) {
        Followers& next = previous->*followers;
        next.before = next.last;
        next.last = name;
    }
    return name;
}

XmlReader::KnownName* XmlReader::KeepName(const char* begin, const char* end)
{
    const auto length = static_cast<uint32_t>(end - begin);
    const uint64_t head = LoadWord(begin, length);
    const uint64_t tail = length > 8 ? LoadWord(end - 8, 8) : 0;
    const uint64_t hash = NameHash(head, tail, length);
    if (_nameSlots.empty())
        _nameSlots.assign(256, nullptr);
    size_t mask = _nameSlots.size() - 1;
    size_t slot = hash & mask;
    for (; _nameSlots[slot] != nullptr; slot = (slot + 1) & mask) {
        const KnownName& known = *_nameSlots[slot];
        if (known.head == head && known.tail == tail && known.length == length &&
            (length <= 16 || std::string_view(begin, length) == known.bytes))
            return _nameSlots[slot];
    }

    auto added = std::make_unique<KnownName>();
    added->head = head;
    added->tail = tail;
    added->length = length;
    if (length > 16)
        added->bytes.assign(begin, length);
    for (const char* at = begin; at != end;) {
        char16_t units[2];
        uint32_t unitCount = 1;
        at += Decode(at, units, unitCount);
        added->units.append(units, unitCount);
    }
    added->unitsBegin = added->units.data();
    added->unitCount = static_cast<uint32_t>(added->units.size());
    _nameSlots[slot] = added.get();
    _knownNames.push_back(std::move(added));
    // Kept at most half full, so that a miss ends soon.
    if (_knownNames.size() * 2 > _nameSlots.size()) {
        _nameSlots.assign(_nameSlots.size() * 2, nullptr);
        mask = _nameSlots.size() - 1;
        for (const auto& known : _knownNames) {
            size_t at = NameHash(known->head, known->tail, known->length) & mask;
            while (_nameSlots[at] != nullptr)
                at = (at + 1) & mask;
            _nameSlots[at] = known.get();
        }
    }
    return _knownNames.back().get();
}

CharRange XmlReader::ReadStartElement(const char16_t* expectedName)
{
    if (_position[0] != '<' || !NameStartsAt(_position + 1))
        return {};
    if (expectedName != nullptr) {
        const std::u16string_view expected(expectedName);
        DRAWING_ASSERT(!expected.empty() && IsXmlNameStartChar(expected[0]), u"IsXmlNameStartChar(*expectedName)");
        const char* end = nullptr;
        if (!StartsWith(_position + 1, expected, end) || NameCharAt(end) != 0)
            return {};
    }
    // Checked before the name is read, so the error carries the line of the refused tag.
    if (GetTotalDepth() >= MaxDepth)
        Fail();
    ++_depth;
    AdvanceInLine(1);
    KnownName* name = ReadName(_lastElement, &KnownName::nextElement);
    _lastElement = name;
    _lastInTag = name;
    SkipWhitespaceAndComments();
    return name->GetRange();
}

void XmlReader::LeaveElement() noexcept
{
    if (_depth > 0)
        --_depth;
}

namespace {

// How far on from the last name found a tag's next name is looked for in its element's order: past the
// optional attributes a class leaves out at their defaults.
constexpr size_t kAttributeOrderLookahead = 4;
// The names an element's order keeps, and the guesses a tag may miss in a row before it stops guessing: a tag
// of thousands of names no class knows costs a few looks, not a few per name.
constexpr size_t kAttributeOrderRoom = 32;
constexpr uint32_t kAttributeOrderMisses = 4;

} // namespace

XmlReader::KnownName* XmlReader::FindInAttributeOrder(const KnownName& element, size_t& next) const noexcept
{
    const std::vector<KnownName*>& order = element.attributeOrder;
    const size_t end = std::min(order.size(), next + kAttributeOrderLookahead);
    for (size_t at = next + 1; at < end; ++at) {
        if (NameIsHere(order[at])) {
            next = at + 1;
            return order[at];
        }
    }
    return nullptr;
}

void XmlReader::NoteInAttributeOrder(KnownName& element, KnownName* name, size_t& next)
{
    std::vector<KnownName*>& order = element.attributeOrder;
    const auto found = std::find(order.begin(), order.end(), name);
    if (found != order.end()) {
        next = static_cast<size_t>(found - order.begin()) + 1;
    } else if (order.size() < kAttributeOrderRoom) {
        order.insert(order.begin() + static_cast<ptrdiff_t>(std::min(next, order.size())), name);
        next = std::min(next, order.size() - 1) + 1;
    }
}

bool XmlReader::ReadAttributes(std::vector<XmlAttribute>* attributes)
{
    if (attributes != nullptr)
        attributes->clear();
    // Values read for no list are dropped at once.
    const char16_t* const unkept = attributes == nullptr ? MarkUnits() : nullptr;
    // The element whose start tag was just read; none for the declaration.
    KnownName* const element = _lastInTag != nullptr && _lastInTag == _lastElement ? _lastElement : nullptr;
    size_t nextInOrder = 0;
    uint32_t missesInOrder = element != nullptr ? 0 : kAttributeOrderMisses;
    bool any = false;
    while (NameStartsAt(_position)) {
        // The name after the last one found first, in line; the few after it out of line.
        KnownName* known = nullptr;
        if (missesInOrder < kAttributeOrderMisses) {
            const std::vector<KnownName*>& order = element->attributeOrder;
            if (nextInOrder < order.size() && NameIsHere(order[nextInOrder]))
                known = order[nextInOrder++];
            else
                known = FindInAttributeOrder(*element, nextInOrder);
        }
        if (known != nullptr) {
            AdvanceInLine(known->length);
            missesInOrder = 0;
        } else {
            known = ReadName(_lastInTag, &KnownName::nextAttribute);
            if (missesInOrder < kAttributeOrderMisses) {
                NoteInAttributeOrder(*element, known, nextInOrder);
                ++missesInOrder;
            }
        }
        _lastInTag = known;
        const CharRange name = known->GetRange();
        // Files as the writer lays them out hold no blank around '=': the blanks are looked for only where the
        // mark is not next.
        if (!MatchByte('=')) {
            SkipWhitespaceAndComments();
            if (!MatchByte('='))
                Fail();
        }
        if (!MatchByte('"')) {
            SkipWhitespaceAndComments();
            if (!MatchByte('"'))
                Fail();
        }
        XmlToken value = ReadTokenWhile(IsAttributeUnit, FindAttributeStop);
        if (!MatchByte('"'))
            Fail();
        SkipWhitespaceAndComments();
        if (attributes != nullptr)
            attributes->push_back(XmlAttribute{name, value}); // a token is a range: copied, not moved
        any = true;
    }
    ReleaseUnitsFrom(unkept);
    return any;
}

bool XmlReader::ReadPlainEntry(std::string_view prefix, CharRange& value)
{
    // Compared only where the text holds the whole prefix: a file cut off inside it goes the general way.
    if (prefix.size() > GetRemainingBytes() || std::memcmp(_position, prefix.data(), prefix.size()) != 0)
        return false;
    const char* const begin = _position + prefix.size();
    const char* const end = FindAttributeStop(begin);
    // The end mark stops the search and matches no quote: the bytes after a quote are in the text.
    if (end[0] != '"' || end[1] != '/' || end[2] != '>')
        return false;
    // The entry's tag is refused where ReadStartElement refuses it.
    if (GetTotalDepth() >= MaxDepth)
        Fail();
    value = KeepAscii(begin, end);
    AdvanceInLine(static_cast<uint32_t>(end + 3 - _position));
    return true;
}

bool XmlReader::ReadStartTagEnd(bool& isEmptyElement)
{
    isEmptyElement = MatchByte('/');
    if (!MatchByte('>'))
        Fail();
    if (isEmptyElement)
        LeaveElement();
    return SkipWhitespaceAndComments();
}

bool XmlReader::ReadEndElement(CharRange name)
{
    if (_position[0] != '<' || _position[1] != '/')
        return false;
    AdvanceInLine(2);
    if (!name.IsEmpty()) {
        // Names are mostly ASCII: compared byte for unit as far as they are.
        uint32_t ascii = 0;
        while (ascii < name.GetLength() && name.begin[ascii] < 0x80 && _position[ascii] == name.begin[ascii])
            ++ascii;
        const char* end = _position + ascii;
        if (ascii < name.GetLength() && !StartsWith(end, {name.begin + ascii, name.end}, end))
            Fail();
        AdvanceInLine(static_cast<uint32_t>(end - _position)); // a name holds no line break
    }
    if (!MatchByte('>'))
        Fail();
    LeaveElement();
    SkipWhitespaceAndComments();
    return true;
}

bool XmlReader::ReadText(StringBuffer& text)
{
    const XmlToken token = ReadTokenWhile(IsTextUnit, FindTextStop);
    const CharRange range = token.GetRange();
    if (range.IsEmpty())
        return false;
    text.Append(range.begin, range.GetLength());
    return true;
}

void XmlReader::SkipElement()
{
    SkipElementContent(ReadStartElement(nullptr));
}

void XmlReader::SkipElementContent(CharRange name)
{
    ReadAttributes(nullptr);
    bool isEmptyElement = false;
    ReadStartTagEnd(isEmptyElement);
    if (isEmptyElement)
        return;
    // Only tags end in a skip of whitespace and comments, so a comment after character data fails here.
    while (!ReadEndElement(name)) {
        if (ReadTokenWhile(IsTextUnit, FindTextStop).GetRange().IsEmpty())
            SkipElement();
    }
}

} // namespace Drawing
