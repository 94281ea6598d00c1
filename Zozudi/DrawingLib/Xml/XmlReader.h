#pragma once

#include <array>
#include <cstdint>
#include <memory>
#include <string>
#include <string_view>
#include <vector>

#include "DrawingLib/Xml/Parser.h"
#include "DrawingLib/Xml/XmlAttribute.h"
#include "DrawingLib/Xml/XmlReadError.h"
#include "DrawingLib/Xml/XmlToken.h"

namespace Drawing {

// The pull parser for the XML the system writes, plus comments. The caller drives it token by token:
// ReadXmlDeclaration, then per element ReadStartElement, ReadAttributes, ReadStartTagEnd and, unless the
// element was empty, its children until ReadEndElement with its own name succeeds. Every syntax error
// throws XmlReadError with the current line; the reader never resumes after one.
class XmlReader : public Parser {
public:
    // Elements open at once beyond this are refused, so that the readers' recursion stays bounded.
    static constexpr uint32_t MaxDepth = 1000;

    using Parser::Parser;

    // True when at least one whitespace unit or line break was skipped; a comment alone gives false.
    // Inline: most calls find a name or punctuation next and return at once.
    bool SkipWhitespaceAndComments()
    {
        const char byte = *_position;
        // Attributes are parted by one space: passed over without a call.
        if (byte == ' ') {
            const char next = _position[1];
            if (next != ' ' && next != '\t' && next != '\r' && next != '\n' && next != '<') {
                AdvanceInLine(1);
                return true;
            }
        }
        if (byte != ' ' && byte != '\t' && byte != '\r' && byte != '\n' && byte != '<')
            return false;
        return SkipWhitespaceAndCommentsFrom();
    }
    // An optional byte-order mark, then "<?xml", its attributes (kept when a list is given) and "?>".
    void ReadXmlDeclaration(std::vector<XmlAttribute>* attributes);
    // The name of the element starting here (it must equal expectedName when one is given), or an empty
    // range, moving nothing, when no such element starts here. Element and attribute names are kept once
    // per reader: the same name is always the same range.
    CharRange ReadStartElement(const char16_t* expectedName);
    // Clears the list, then reads attributes while a name follows; true when at least one was read. Without a
    // list the values are not kept.
    bool ReadAttributes(std::vector<XmlAttribute>* attributes);
    // "/>" or ">"; returns whether whitespace followed.
    bool ReadStartTagEnd(bool& isEmptyElement);
    // False, moving nothing, unless an end tag starts here; an end tag must carry exactly this name.
    bool ReadEndElement(CharRange name);
    // Appends the character data up to the next "<"; false when there is none.
    bool ReadText(StringBuffer& text);
    // Pass over an element the caller does not want, whatever its depth.
    void SkipElement();
    void SkipElementContent(CharRange name);

protected:
    // Elements open in the readers this one reads inside (a drawing read while another shows it in a frame):
    // they count towards the limit too, so that files nesting one another keep the recursion bounded.
    void SetOuterDepth(uint32_t depth) noexcept { _outerDepth = depth; }
    uint32_t GetTotalDepth() const noexcept { return _outerDepth + _depth; }
    // What the caller keeps with the name of the last start tag read, null until it sets it: the same name
    // has the same place for the reader's life, so what the caller looked up for it is found at once.
    const void*& LastElementNameData() noexcept { return _lastElement->callerData; }
    // An entry of a list as the writer lays it out, read without the general steps: an empty element of one
    // attribute whose bytes open with the prefix ("<", the element's name, a space, the attribute's name and
    // "=\"", all ASCII), then a plain value (no reference, line break, apostrophe or character beyond ASCII) and
    // "\"/>". True with the value's units kept (given back as ReadAttributes's are) and the text moved past the
    // element, not past the blanks after it; false, moving nothing, where the text holds anything else, which
    // ReadStartElement, ReadAttributes and ReadStartTagEnd then read or refuse.
    bool ReadPlainEntry(std::string_view prefix, CharRange& value);

private:
    // The token from here while the predicate says it goes on with a unit (decoded, when it came from an
    // entity reference); known here, so that the loop over the units can inline it. findStop gives the first
    // byte from a point that the predicate refuses or that needs the general loop.
    template <typename Predicate, typename StopFinder>
    XmlToken ReadTokenWhile(Predicate goesOn, StopFinder findStop);
    struct KnownName;
    struct Followers;
    // The name here. Names come in the same order again and again (a class's attributes, a list's items),
    // so the name that followed the previous one last time is tried first, and the one before it next.
    KnownName* ReadName(KnownName* previous, Followers KnownName::*followers);
    KnownName* ReadOtherName(KnownName* previous, Followers KnownName::*followers);
    // A tag's attribute name guessed from those the element's earlier tags held: a class writes its
    // attributes in one order, leaving out those at their defaults, and one name (a bound, a colour) is followed
    // by other names in each class. Looks a few places on from the last one found; null when none stands here.
    KnownName* FindInAttributeOrder(const KnownName& element, size_t& next) const noexcept;
    // Keeps a name read the long way in the element's order, where it was met.
    static void NoteInAttributeOrder(KnownName& element, KnownName* name, size_t& next);
    // Whether the whole name stands here.
    bool NameIsHere(const KnownName* name) const noexcept;
    KnownName* KeepName(const char* begin, const char* end);
    bool SkipWhitespaceAndCommentsFrom();
    void LeaveElement() noexcept;

    uint32_t _depth = 0; // elements whose start tag was read and whose end was not
    uint32_t _outerDepth = 0;

    // The names that came after a name, the latest first: optional attributes and mixed siblings give a
    // name two usual followers.
    struct Followers {
        KnownName* last = nullptr;
        KnownName* before = nullptr;
    };
    // The names read so far, found by their bytes: a file holds a few names many times over. What reading a
    // name looks at fills the first cache line, the copies kept for the rare cases come after it.
    struct alignas(64) KnownName {
        uint64_t head = 0; // the first eight bytes, zero beyond the name
        uint64_t tail = 0; // the last eight bytes of a longer name
        uint32_t length = 0;
        uint32_t unitCount = 0;
        const char16_t* unitsBegin = nullptr; // units' own, set once they are complete
        Followers nextAttribute; // the attribute names after this name in its tag
        Followers nextElement;   // the element names after this element's
        std::string bytes;       // kept for names longer than head and tail together
        std::u16string units;
        const void* callerData = nullptr;
        // As an element's name: the attribute names its tags held, in the order they stand, a few dozen at most.
        std::vector<KnownName*> attributeOrder;

        CharRange GetRange() const noexcept { return {unitsBegin, unitsBegin + unitCount}; }
    };
    KnownName* _lastElement = nullptr; // the name of the last start tag
    KnownName* _lastInTag = nullptr;   // the last name read in the current tag
    std::vector<std::unique_ptr<KnownName>> _knownNames;
    std::vector<KnownName*> _nameSlots; // open addressing, a power of two in size
    std::u16string _tokenUnits;         // a token that needs more than a copy, as it is decoded
};

} // namespace Drawing
