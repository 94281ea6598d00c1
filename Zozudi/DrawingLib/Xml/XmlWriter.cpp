#include "DrawingLib/Xml/XmlWriter.h"

#include <algorithm>

#include "DrawingLib/Assert.h"
#include "DrawingLib/Xml/XmlName.h"

DRAWING_ASSERT_SOURCE(u"Zozudi/DrawingLib/XmlWriter");

namespace Drawing {

namespace {

// ">" is left out on purpose: stored files never contain "&gt;".
constexpr const char16_t* kAttributeEscapes = u"\"'<&";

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

void XmlWriter::WriteIndent()
{
    // One run of tabs per line rather than one call per level.
    constexpr std::u16string_view tabs = u"\t\t\t\t\t\t\t\t";
    int32_t left = _indent;
    for (; left > static_cast<int32_t>(tabs.size()); left -= static_cast<int32_t>(tabs.size()))
        WriteUnescaped(tabs);
    WriteUnescaped(tabs.substr(0, static_cast<size_t>(std::max(left, 0))));
}

void XmlWriter::WriteXmlDeclaration()
{
    DRAWING_ASSERT(_state == WritingXmlDeclaration, u"_state == WritingXmlDeclaration");
    DRAWING_ASSERT(_indent == 0, u"_indent == 0");
    WriteUnescaped(u"<?xml version=\"1.0\" encoding=\"utf-8\"?>\r\n");
    _state = WritingElement;
}

void XmlWriter::WriteStartElement(const char16_t* name)
{
    DRAWING_ASSERT(_state == WritingElement, u"_state == WritingElement");
    DRAWING_ASSERT(IsValidXmlName(name), u"IsValidXmlName(name)");
    WriteIndent();
    WriteUnescaped(u"<");
    WriteUnescaped(name);
    _state = WritingAttributes;
}

void XmlWriter::WriteAttribute(const char16_t* name, const char16_t* value)
{
    DRAWING_ASSERT(_state == WritingAttributes, u"_state == WritingAttributes");
    DRAWING_ASSERT(IsValidXmlName(name), u"IsValidXmlName(name)");
    WriteUnescaped(u" ");
    WriteUnescaped(name);
    WriteUnescaped(u"=\"");
    WriteEscapedText(value, kAttributeEscapes);
    WriteUnescaped(u"\"");
}

void XmlWriter::CloseStartTag()
{
    DRAWING_ASSERT(_state == WritingAttributes, u"_state == WritingAttributes");
    WriteUnescaped(u">\r\n");
    ++_indent;
    _state = WritingElement;
}

void XmlWriter::WriteEndElement(const char16_t* name)
{
    DRAWING_ASSERT(_state == WritingAttributes || _state == WritingElement,
                   u"_state == WritingAttributes || _state == WritingElement");
    if (_state == WritingAttributes) {
        WriteUnescaped(u"/>\r\n");
        _state = WritingElement;
        return;
    }
    DRAWING_ASSERT(_indent > 0, u"_indent > 0");
    --_indent;
    WriteIndent();
    WriteUnescaped(u"</");
    WriteUnescaped(name);
    WriteUnescaped(u">\r\n");
}

} // namespace Drawing
