#include "DrawingLib/Xml/XmlWriter.h"

#include <algorithm>
#include <cstring>
#include <string>
#include <string_view>

#include "DrawingLib/Assert.h"
#include "DrawingLib/Xml/XmlName.h"

DRAWING_ASSERT_SOURCE(u"Xml\\XmlWriter");

namespace Drawing {

namespace {

const char16_t* FindReference(char16_t unit)
{
    switch (unit) {
    case u'"': return u"&quot;";
    case u'\'': return u"&apos;";
    case u'<': return u"&lt;";
    case u'>': return u"&gt;";
    case u'&': return u"&amp;";
    default: return nullptr;
    }
}

// The reference of a unit that values escape; empty for any other unit. ">" is left out on purpose:
// stored files never contain "&gt;".
std::string_view AttributeReference(char16_t unit)
{
    switch (unit) {
    case u'"': return "&quot;";
    case u'\'': return "&apos;";
    case u'<': return "&lt;";
    case u'&': return "&amp;";
    default: return {};
    }
}

// The layout's punctuation is ASCII: its bytes go to the buffer as they are.
uint8_t* Put(uint8_t* out, std::string_view ascii)
{
    std::memcpy(out, ascii.data(), ascii.size());
    return out + ascii.size();
}

bool Contains(const char16_t* set, char16_t unit)
{
    for (; *set != 0; ++set) {
        if (*set == unit)
            return true;
    }
    return false;
}

} // namespace

void XmlWriter::WriteEscapedText(const char16_t* text, const char16_t* escapeSet)
{
    if (escapeSet == nullptr) {
        WriteUnescaped(text);
        return;
    }
    // Units above the highest one of the set pass without a look at the set.
    char16_t highest = 0;
    for (const char16_t* unit = escapeSet; *unit != 0; ++unit)
        highest = std::max(highest, *unit);
    // The units between references go to the encoder as runs.
    const char16_t* run = text;
    for (; *text != 0; ++text) {
        if (*text > highest || !Contains(escapeSet, *text))
            continue;
        const char16_t* reference = FindReference(*text);
        DRAWING_ASSERT(reference != nullptr, u"reference != nullptr");
        if (reference == nullptr)
            continue;
        _encoder.Write(run, static_cast<size_t>(text - run));
        WriteUnescaped(reference);
        run = text + 1;
    }
    _encoder.Write(run, static_cast<size_t>(text - run));
}

void XmlWriter::WriteXmlDeclaration()
{
    DRAWING_ASSERT(_state == WritingXmlDeclaration, u"_state == WritingXmlDeclaration");
    DRAWING_ASSERT(_indent == 0, u"_indent == 0");
    WriteUnescaped(u"<?xml version=\"1.0\" encoding=\"utf-8\"?>\r\n");
    _state = WritingElement;
}

// Each tag, attribute and end of line takes its room in the buffer once and is laid out in it: a drawing
// writes hundreds of thousands of them.
void XmlWriter::WriteStartElement(const char16_t* name)
{
    const std::u16string_view nameUnits(name);
    DRAWING_ASSERT(_state == WritingElement, u"_state == WritingElement");
    DRAWING_ASSERT(IsValidXmlName(nameUnits), u"IsValidXmlName(name)");
    uint8_t* out = _encoder.Reserve(GetIndentRoom() + 1 + 3 * nameUnits.size());
    out = PutIndent(out);
    *out++ = '<';
    _encoder.Commit(UTF8Encoder::Encode(nameUnits.data(), nameUnits.size(), out));
    _state = WritingAttributes;
}

void XmlWriter::WriteAttribute(const char16_t* name, const char16_t* value)
{
    DRAWING_ASSERT(_state == WritingAttributes, u"_state == WritingAttributes");
    DRAWING_ASSERT(IsValidXmlName(name), u"IsValidXmlName(name)");
    WriteCheckedAttribute(name, value);
}

uint8_t* XmlWriter::PutEscapedValue(std::u16string_view value, uint8_t* out) noexcept
{
    // Escaped as WriteEscapedText(value, u"\"'<&") escapes it; "<" is the highest unit escaped.
    for (const char16_t unit : value) {
        const std::string_view reference = unit <= u'<' ? AttributeReference(unit) : std::string_view();
        out = reference.empty() ? UTF8Encoder::EncodeUnit(unit, out) : Put(out, reference);
    }
    return out;
}

void XmlWriter::WriteCheckedAttribute(std::u16string_view nameUnits, std::u16string_view valueUnits)
{
    DRAWING_ASSERT(_state == WritingAttributes, u"_state == WritingAttributes");
    // A value unit takes six bytes at most ("&quot;"), a name unit three.
    uint8_t* out = _encoder.Reserve(3 * nameUnits.size() + 6 * valueUnits.size() + 4);
    *out++ = ' ';
    out = UTF8Encoder::Encode(nameUnits.data(), nameUnits.size(), out);
    out = Put(out, "=\"");
    out = PutEscapedValue(valueUnits, out);
    *out++ = '"';
    _encoder.Commit(out);
}

std::string XmlWriter::GetNameBytes(std::u16string_view name)
{
    std::string bytes(3 * name.size(), '\0');
    auto* begin = reinterpret_cast<uint8_t*>(bytes.data());
    bytes.resize(static_cast<size_t>(UTF8Encoder::Encode(name.data(), name.size(), begin) - begin));
    return bytes;
}

bool XmlWriter::LeaveElement()
{
    DRAWING_ASSERT(_state == WritingAttributes || _state == WritingElement,
                   u"_state == WritingAttributes || _state == WritingElement");
    DRAWING_ASSERT(_indent > 0, u"_indent > 0");
    --_indent;
    return false;
}

void XmlWriter::WriteEndLine(std::string_view closeTag)
{
    uint8_t* out = PutIndent(_encoder.Reserve(GetIndentRoom() + closeTag.size()));
    _encoder.Commit(Put(out, closeTag));
}

void XmlWriter::WriteEscapedAttribute(std::string_view prefix, std::u16string_view value)
{
    DRAWING_ASSERT(_state == WritingAttributes, u"_state == WritingAttributes");
    uint8_t* out = Put(_encoder.Reserve(prefix.size() + 6 * value.size() + 1), prefix);
    out = PutEscapedValue(value, out);
    *out++ = '"';
    _encoder.Commit(out);
}

void XmlWriter::CloseStartTag()
{
    DRAWING_ASSERT(_state == WritingAttributes, u"_state == WritingAttributes");
    _encoder.Commit(Put(_encoder.Reserve(3), ">\r\n"));
    ++_indent;
    _state = WritingElement;
}

void XmlWriter::WriteEndElement(const char16_t* name)
{
    if (CloseEmptyElement())
        return;
    const std::u16string_view nameUnits(name);
    uint8_t* out = _encoder.Reserve(GetIndentRoom() + 3 * nameUnits.size() + 5);
    out = Put(PutIndent(out), "</");
    out = UTF8Encoder::Encode(nameUnits.data(), nameUnits.size(), out);
    _encoder.Commit(Put(out, ">\r\n"));
}

} // namespace Drawing
