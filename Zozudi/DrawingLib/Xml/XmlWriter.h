#pragma once

#include <cstdint>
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
    // WriteEndElement: closeTag is "</", the name and ">\r\n".
    void WriteEndTag(std::string_view closeTag);
    // WriteCheckedAttribute: prefix is " ", the name and "=\"".
    void WriteEscapedAttribute(std::string_view prefix, std::u16string_view value);

    // The value escaped as attributes are at out, which has room for six bytes per unit; returns the end
    // reached.
    static uint8_t* PutEscapedValue(std::u16string_view value, uint8_t* out) noexcept;

    size_t GetIndentLength() const noexcept;
    // One tab per level at out, which has room for GetIndentLength bytes; returns the end reached.
    uint8_t* PutIndent(uint8_t* out) const noexcept;

    UTF8Encoder& _encoder;
    int32_t _indent = 0;
    State _state = WritingXmlDeclaration;

private:
    bool CloseEmptyElement();
    // Names and the layout's own punctuation: written as they are.
    void WriteUnescaped(std::u16string_view text) { _encoder.Write(text.data(), text.size()); }
};

} // namespace Drawing
