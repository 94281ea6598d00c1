#pragma once

#include <algorithm>
#include <cstdint>
#include <cstring>
#include <string>
#include <string_view>

#include "DrawingLib/Xml/UTF8Encoder.h"

namespace Drawing {

// Writes elements and attributes in the layout of the system's files: UTF-8 without a byte-order mark, one
// element per line, TAB indentation, CR LF line ends, values in double quotes. Order of calls:
// WriteXmlDeclaration; per element WriteStartElement, its WriteAttribute calls, CloseStartTag only
// before its first child, then WriteEndElement.
class XmlWriter {
public:
    enum State : int32_t {
        WritingXmlDeclaration = 0,
        WritingElement = 1,    // between tags
        WritingAttributes = 2, // inside a start tag whose ">" is not written yet
    };

    explicit XmlWriter(UTF8Encoder& encoder) : _encoder(encoder) {}
    XmlWriter(const XmlWriter&) = delete;
    XmlWriter& operator=(const XmlWriter&) = delete;

    void WriteXmlDeclaration();
    void WriteStartElement(const char16_t* name);
    void WriteAttribute(const char16_t* name, const char16_t* value);
    void CloseStartTag();
    void WriteEndElement(const char16_t* name);

    // Writes the text up to its terminating null, replacing each unit of escapeSet (when given) by its
    // entity reference.
    void WriteEscapedText(const char16_t* text, const char16_t* escapeSet = nullptr);

protected:
    // WriteAttribute for a name the caller has already found valid with IsValidXmlName.
    void WriteCheckedAttribute(std::u16string_view name, std::u16string_view value);

    // Names that a writer uses again and again are checked once and kept as their UTF-8 bytes, in the
    // pieces below; each writes what the call named beside it writes.
    static std::string GetNameBytes(std::u16string_view name);
    // WriteEndElement: closeTag is "</", the name and ">\r\n". Inline: most elements of a drawing are empty.
    void WriteEndTag(std::string_view closeTag)
    {
        if (!CloseEmptyElement())
            WriteEndLine(closeTag);
    }
    // WriteCheckedAttribute: prefix is " ", the name and "=\"".
    void WriteEscapedAttribute(std::string_view prefix, std::u16string_view value);

    // The value escaped as attributes are at out, which has room for six bytes per unit; returns the end
    // reached.
    static uint8_t* PutEscapedValue(std::u16string_view value, uint8_t* out) noexcept;

    size_t GetIndentLength() const noexcept { return static_cast<size_t>(std::max(_indent, 0)); }
    // The room PutIndent takes: the indent's length and IndentPad bytes more.
    size_t GetIndentRoom() const noexcept { return GetIndentLength() + IndentPad; }
    // One tab per level at out, which has room for GetIndentRoom bytes; returns the end reached.
    uint8_t* PutIndent(uint8_t* out) const noexcept
    {
        // Indents up to IndentPad tabs, nearly all, are one fixed-size copy rather than a call.
        static constexpr char tabs[IndentPad + 1] = "\t\t\t\t\t\t\t\t\t\t\t\t\t\t\t\t";
        const size_t length = GetIndentLength();
        if (length <= IndentPad)
            std::memcpy(out, tabs, IndentPad);
        else
            std::memset(out, '\t', length);
        return out + length;
    }
    static constexpr size_t IndentPad = 16;

    UTF8Encoder& _encoder;
    int32_t _indent = 0;
    State _state = WritingXmlDeclaration;

private:
    // An element with nothing inside ends its start tag as "/>"; otherwise its end tag goes one level out.
    bool CloseEmptyElement()
    {
        if (_state != WritingAttributes)
            return LeaveElement();
        uint8_t* out = _encoder.Reserve(4);
        std::memcpy(out, "/>\r\n", 4);
        _encoder.Commit(out + 4);
        _state = WritingElement;
        return true;
    }
    // CloseEmptyElement after a child: false.
    bool LeaveElement();
    // WriteEndTag's line: the indent and closeTag.
    void WriteEndLine(std::string_view closeTag);
    // Names and the layout's own punctuation: written as they are.
    void WriteUnescaped(std::u16string_view text) { _encoder.Write(text.data(), text.size()); }
};

} // namespace Drawing
