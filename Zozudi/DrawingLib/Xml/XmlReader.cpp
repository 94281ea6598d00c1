#include "DrawingLib/Xml/XmlReader.h"

#include <string_view>

#include "DrawingLib/Assert.h"
#include "DrawingLib/Xml/XmlName.h"

DRAWING_ASSERT_SOURCE(u"Zozudi/DrawingLib/XmlReader");

namespace Drawing {

namespace {

struct EntityReference {
    std::u16string_view text;
    char16_t unit;
};

// Exactly these five, matched case-sensitively; numeric references are not read.
constexpr EntityReference kReferences[] = {
    {u"&quot;", u'"'}, {u"&apos;", u'\''}, {u"&lt;", u'<'}, {u"&gt;", u'>'}, {u"&amp;", u'&'},
};

// Lambdas rather than functions, so that the reader's own loops inline them.
constexpr auto IsTextUnit = [](char16_t unit, bool fromReference) { return fromReference || unit != u'<'; };

// An apostrophe ends a value too, so a literal one inside a double-quoted value is refused.
constexpr auto IsAttributeUnit = [](char16_t unit, bool fromReference) {
    return fromReference || (unit != u'"' && unit != u'\'');
};

} // namespace

bool XmlReader::SkipWhitespaceAndCommentsFrom()
{
    bool skipped = false;
    for (;;) {
        const char16_t unit = *_position;
        if (unit == u' ' || unit == u'\t') {
            AdvanceInLine(1);
            skipped = true;
        } else if (unit == u'\n' || unit == u'\r') {
            AdvanceLineBreak();
            skipped = true;
        } else if (unit == u'<' && _position[1] == u'!' && !Match(u"<!--").IsEmpty()) {
            // An unterminated comment runs to the end of the text; the caller then fails on what it expects.
            const char16_t* end = _position;
            while (*end != 0 && !(end[0] == u'-' && end[1] == u'-' && end[2] == u'>'))
                ++end;
            Advance(static_cast<uint32_t>(end - _position) + (*end != 0 ? 3 : 0));
        } else {
            return skipped;
        }
    }
}

void XmlReader::ReadXmlDeclaration(std::vector<XmlAttribute>* attributes)
{
    Match(u"\uFEFF");
    if (Match(u"<?xml").IsEmpty())
        Fail();
    SkipWhitespaceAndComments();
    ReadAttributes(attributes);
    if (Match(u"?>").IsEmpty())
        Fail();
    SkipWhitespaceAndComments();
}

XmlToken XmlReader::ReadToken(TokenPredicate goesOn)
{
    return ReadTokenWhile(goesOn);
}

template <typename Predicate>
XmlToken XmlReader::ReadTokenWhile(Predicate goesOn)
{
    // Most tokens hold no reference and no line break: their units are passed over in one tight loop, and
    // the general loop below takes over only from the first unit that needs it.
    const char16_t* end = _position;
    while (*end != 0 && *end != u'&' && *end != u'\r' && *end != u'\n' && goesOn(*end, false))
        ++end;
    if (*end != u'&' && *end != u'\r' && *end != u'\n')
        return XmlToken(AdvanceInLine(static_cast<uint32_t>(end - _position)));

    StringBuffer decoded;
    bool hasReference = false;
    bool hasLineBreak = false;
    // The end mark ends every token, whatever the predicate says.
    while (*end != 0) {
        char16_t unit = *end;
        uint32_t length = 1;
        bool fromReference = false;
        if (unit == u'&') {
            for (const EntityReference& reference : kReferences) {
                if (StartsWith(end, reference.text)) {
                    unit = reference.unit;
                    length = static_cast<uint32_t>(reference.text.size());
                    fromReference = true;
                    break;
                }
            }
            if (!fromReference) {
                Advance(static_cast<uint32_t>(end - _position)); // report the line of the "&"
                Fail();
            }
        }
        if (!goesOn(unit, fromReference))
            break;
        // From the first reference on, the token is a decoded copy.
        if (fromReference && !hasReference) {
            decoded.Assign(_position, static_cast<uint32_t>(end - _position));
            hasReference = true;
        }
        if (hasReference)
            decoded.Append(&unit, 1);
        hasLineBreak = hasLineBreak || *end == u'\r' || *end == u'\n';
        end += length;
    }
    const uint32_t count = static_cast<uint32_t>(end - _position);
    const CharRange taken = hasLineBreak ? Advance(count) : AdvanceInLine(count);
    return hasReference ? XmlToken(std::move(decoded)) : XmlToken(taken);
}

CharRange XmlReader::ReadName()
{
    const char16_t* end = _position + 1;
    while (IsXmlNameChar(*end))
        ++end;
    return AdvanceInLine(static_cast<uint32_t>(end - _position));
}

CharRange XmlReader::ReadStartElement(const char16_t* expectedName)
{
    if (_position[0] != u'<' || !IsXmlNameStartChar(_position[1]))
        return {};
    if (expectedName != nullptr) {
        const std::u16string_view expected(expectedName);
        DRAWING_ASSERT(!expected.empty() && IsXmlNameStartChar(expected[0]), u"IsXmlNameStartChar(*expectedName)");
        if (!StartsWith(_position + 1, expected) || IsXmlNameChar(_position[1 + expected.size()]))
            return {};
    }
    // Checked before the name is read, so the error carries the line of the refused tag.
    if (GetTotalDepth() >= MaxDepth)
        Fail();
    ++_depth;
    AdvanceInLine(1);
    const CharRange name = ReadName();
    SkipWhitespaceAndComments();
    return name;
}

void XmlReader::LeaveElement() noexcept
{
    if (_depth > 0)
        --_depth;
}

bool XmlReader::ReadAttributes(std::vector<XmlAttribute>* attributes)
{
    if (attributes != nullptr)
        attributes->clear();
    bool any = false;
    while (IsXmlNameStartChar(*_position)) {
        const CharRange name = ReadName();
        SkipWhitespaceAndComments();
        if (!MatchUnit(u'='))
            Fail();
        SkipWhitespaceAndComments();
        if (!MatchUnit(u'"'))
            Fail();
        XmlToken value = ReadTokenWhile(IsAttributeUnit);
        if (!MatchUnit(u'"'))
            Fail();
        SkipWhitespaceAndComments();
        if (attributes != nullptr)
            attributes->emplace_back(name, std::move(value)); // made in place: the value moves once
        any = true;
    }
    return any;
}

bool XmlReader::ReadStartTagEnd(bool& isEmptyElement)
{
    isEmptyElement = MatchUnit(u'/');
    if (!MatchUnit(u'>'))
        Fail();
    if (isEmptyElement)
        LeaveElement();
    return SkipWhitespaceAndComments();
}

bool XmlReader::ReadEndElement(CharRange name)
{
    if (_position[0] != u'<' || _position[1] != u'/')
        return false;
    AdvanceInLine(2);
    if (!name.IsEmpty() && Match(name).IsEmpty())
        Fail();
    if (!MatchUnit(u'>'))
        Fail();
    LeaveElement();
    SkipWhitespaceAndComments();
    return true;
}

bool XmlReader::ReadText(StringBuffer& text)
{
    const XmlToken token = ReadTokenWhile(IsTextUnit);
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
        if (ReadToken(IsTextUnit).GetRange().IsEmpty())
            SkipElement();
    }
}

} // namespace Drawing
