#pragma once

#include <cstdint>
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

    // Says whether a token goes on with this unit (decoded, when it came from an entity reference).
    using TokenPredicate = bool (*)(char16_t unit, bool fromReference);

    using Parser::Parser;

    // True when at least one whitespace unit or line break was skipped; a comment alone gives false.
    // Inline: most calls find a name or punctuation next and return at once.
    bool SkipWhitespaceAndComments()
    {
        const char16_t unit = *_position;
        if (unit != u' ' && unit != u'\t' && unit != u'\r' && unit != u'\n' && unit != u'<')
            return false;
        return SkipWhitespaceAndCommentsFrom();
    }
    // An optional byte-order mark, then "<?xml", its attributes (kept when a list is given) and "?>".
    void ReadXmlDeclaration(std::vector<XmlAttribute>* attributes);
    // The name of the element starting here (it must equal expectedName when one is given), or an empty
    // range, moving nothing, when no such element starts here.
    CharRange ReadStartElement(const char16_t* expectedName);
    // Clears the list, then reads attributes while a name follows; true when at least one was read.
    bool ReadAttributes(std::vector<XmlAttribute>* attributes);
    // "/>" or ">"; returns whether whitespace followed.
    bool ReadStartTagEnd(bool& isEmptyElement);
    // False, moving nothing, unless an end tag starts here; an end tag must carry exactly this name.
    bool ReadEndElement(CharRange name);
    // Appends the character data up to the next "<"; false when there is none.
    bool ReadText(StringBuffer& text);
    XmlToken ReadToken(TokenPredicate goesOn);
    // Pass over an element the caller does not want, whatever its depth.
    void SkipElement();
    void SkipElementContent(CharRange name);

protected:
    // Elements open in the readers this one reads inside (a drawing read while another shows it in a frame):
    // they count towards the limit too, so that files nesting one another keep the recursion bounded.
    void SetOuterDepth(uint32_t depth) noexcept { _outerDepth = depth; }
    uint32_t GetTotalDepth() const noexcept { return _outerDepth + _depth; }

private:
    // ReadToken with the predicate known here, so that the loop over the units can inline it.
    template <typename Predicate>
    XmlToken ReadTokenWhile(Predicate goesOn);
    CharRange ReadName();
    bool SkipWhitespaceAndCommentsFrom();
    void LeaveElement() noexcept;

    uint32_t _depth = 0; // elements whose start tag was read and whose end was not
    uint32_t _outerDepth = 0;
};

} // namespace Drawing
