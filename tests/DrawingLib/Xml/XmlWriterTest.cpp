/*
 * Runs XmlWriter calls against an in-memory buffer and compares the resulting bytes with literals,
 * with the general escaping, or with what XmlReader reads back. Text passes from the writer to the
 * UTF-8 encoder and on into the buffer, which the tests inspect directly. The tests follow the
 * call order the writer expects: declaration, start element, attributes, then closing the start
 * tag or ending the element. The last test breaks that order and the name rules on purpose.
 */
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "DrawingLib/Xml/UTF8Encoder.h"
#include "DrawingLib/Xml/WriteBuffer.h"
#include "DrawingLib/Xml/XmlReader.h"
#include "DrawingLib/Xml/XmlWriter.h"
#include "support/FatalErrors.h"

using Drawing::XmlWriter;

namespace {

// A buffer, an encoder into it and a writer over the encoder, made and released together.
struct WriterDocument {
    // Members are initialised in declaration order, and each one needs the one before it, so they
    // must not be reordered.
    Drawing::WriteBuffer* buffer = Drawing::CreateWriteBuffer();
    Drawing::UTF8Encoder* encoder = Drawing::CreateUTF8Encoder(*buffer);
    XmlWriter writer{*encoder};

    ~WriterDocument()
    {
        encoder->Release();
        buffer->Release();
    }
    std::string Bytes() const
    {
        // The explicit size means the result does not depend on a terminating zero in the buffer.
        return std::string(reinterpret_cast<const char*>(buffer->GetData()), buffer->GetSize());
    }
};

} // namespace

TEST(XmlWriterLayout, OneElementPerLineWithTabsAndCrLf)
{
    WriterDocument document;
    XmlWriter& w = document.writer;
    w.WriteXmlDeclaration();
    w.WriteStartElement(u"RootElement");
    w.WriteAttribute(u"Width", u"1280");
    // Closing the start tag is what allows children; an element ended without this call, such as
    // Rectangle below, is written in the short "/>" form.
    w.CloseStartTag();
    w.WriteStartElement(u"Children");
    w.CloseStartTag();
    w.WriteStartElement(u"Rectangle");
    w.WriteAttribute(u"Width", u"100");
    w.WriteAttribute(u"FillColor", u"AlarmRed");
    w.WriteEndElement(u"Rectangle");
    w.WriteStartElement(u"Empty");
    w.WriteEndElement(u"Empty");
    w.WriteEndElement(u"Children");
    w.WriteEndElement(u"RootElement");

    EXPECT_EQ(document.Bytes(), "<?xml version=\"1.0\" encoding=\"utf-8\"?>\r\n"
                                "<RootElement Width=\"1280\">\r\n"
                                "\t<Children>\r\n"
                                "\t\t<Rectangle Width=\"100\" FillColor=\"AlarmRed\"/>\r\n"
                                "\t\t<Empty/>\r\n"
                                "\t</Children>\r\n"
                                "</RootElement>\r\n");
}

TEST(XmlWriterLayout, ValuesEscapeEverythingButTheGreaterThanSign)
{
    WriterDocument document;
    document.writer.WriteXmlDeclaration();
    document.writer.WriteStartElement(u"a");
    document.writer.WriteAttribute(u"v", u"\"'<>&");
    // The declaration takes 38 characters plus CR LF, so offset 40 is where the element begins.
    // The start tag is still open here, hence no ">" at the end of the expected text.
    EXPECT_EQ(document.Bytes().substr(40), "<a v=\"&quot;&apos;&lt;>&amp;\"");
}

TEST(XmlWriterLayout, ReferencesAndOtherUnitsKeepTheirPlacesAnywhereInAValue)
{
    const struct {
        const char* name;
        std::u16string value;
        std::string written;
    } cases[] = {
        {"empty", u"", ""},
        {"a reference first and last", u"<ab&", "&lt;ab&amp;"},
        {"references side by side", u"a\"\"b", "a&quot;&quot;b"},
        {"units beyond ASCII between references", u"x\u00E9<\u20AC'y", "x\xC3\xA9&lt;\xE2\x82\xAC&apos;y"},
        {"only beyond ASCII", u"\u00E9\u00E9", "\xC3\xA9\xC3\xA9"},
    };
    for (const auto& c : cases) {
        WriterDocument document;
        document.writer.WriteXmlDeclaration();
        document.writer.WriteStartElement(u"a");
        document.writer.WriteAttribute(u"v", c.value.c_str());
        EXPECT_EQ(document.Bytes().substr(40), "<a v=\"" + c.written + "\"") << c.name;
    }
}

TEST(XmlWriterLayout, ValuesAreEscapedAsEscapedTextWithTheValueSetWouldEscapeThem)
{
    // Attributes lay out their value in the buffer in one pass; text goes through the general escaping.
    std::u16string everyAscii;
    // Starts at 1 because the value is passed as a zero-terminated string, which a zero unit would
    // cut short.
    for (char16_t unit = 1; unit < 0x80; ++unit)
        everyAscii += unit;
    const struct {
        const char* name;
        std::u16string value;
    } cases[] = {
        {"every ASCII unit", everyAscii},
        {"units on each side of the encoding steps",
         std::u16string{0x007F, 0x0080, 0x07FF, 0x0800, 0xD83D, 0xDE00, 0xFFFF}},
        {"only references", u"&&<<\"\"''"},
        {"references between units beyond ASCII", u"\u00E9&\u20AC<\u00E9"},
    };
    for (const auto& c : cases) {
        WriterDocument attribute;
        attribute.writer.WriteXmlDeclaration();
        attribute.writer.WriteStartElement(u"a");
        attribute.writer.WriteAttribute(u"v", c.value.c_str());
        WriterDocument text;
        // The second argument lists the units to replace. It leaves out ">", matching what
        // attributes do. No declaration is written to this document, so its bytes are compared
        // whole, without skipping 40.
        text.writer.WriteEscapedText(c.value.c_str(), u"\"'<&");
        EXPECT_EQ(attribute.Bytes().substr(40), "<a v=\"" + text.Bytes() + "\"") << c.name;
    }
}

// Drives the encoder directly, bypassing the writer. For example, 0x20AC splits into the bit
// groups 0010, 000010 and 101100, giving E2 82 AC. The lengths change at 0x80 and 0x800.
TEST(XmlWriterEncoding, EachUnitIsWrittenAsItsOwnUtf8Form)
{
    const struct {
        char16_t unit;
        std::string bytes;
    } cases[] = {
        {0x0041, "\x41"},         {0x007F, "\x7F"},         {0x0080, "\xC2\x80"},     {0x00E9, "\xC3\xA9"},
        {0x07FF, "\xDF\xBF"},     {0x0800, "\xE0\xA0\x80"}, {0x20AC, "\xE2\x82\xAC"}, {0xFFFF, "\xEF\xBF\xBF"},
        {0xD83D, "\xED\xA0\xBD"}, {0xDE00, "\xED\xB8\x80"}, // surrogates stay three bytes each
    };
    for (const auto& c : cases) {
        WriterDocument document;
        document.encoder->Write(c.unit);
        EXPECT_EQ(document.Bytes(), c.bytes) << std::hex << static_cast<int>(c.unit);
    }
}

TEST(XmlWriterEncoding, WrittenValuesReadBackUnchanged)
{
    // U+1F600 is two units here, so it is written as two three-byte forms that the reader must
    // turn back into the same pair. The last value alone takes 300000 bytes.
    const std::u16string values[] = {
        u"\"'<>&",
        u"\U0001F600 \u00E9\u20AC",
        u"line\r\nbreak\ttab",
        std::u16string(100000, u'\u20AC'), // the buffer grows many times over
    };
    WriterDocument document;
    XmlWriter& w = document.writer;
    w.WriteXmlDeclaration();
    w.WriteStartElement(u"a");
    // Every attribute has the same name, so the test also relies on writer and reader accepting
    // repeats and keeping their order.
    for (const std::u16string& value : values)
        w.WriteAttribute(u"v", value.c_str());
    w.WriteEndElement(u"a");

    Drawing::XmlReader reader(document.Bytes(), Drawing::StringBuffer(u"test.xml"));
    reader.ReadXmlDeclaration(nullptr);
    ASSERT_FALSE(reader.ReadStartElement(u"a").IsEmpty());
    std::vector<Drawing::XmlAttribute> attributes;
    reader.ReadAttributes(&attributes);
    // Stops the test on a wrong count, so that the loop below cannot index past the end of the
    // attributes.
    ASSERT_EQ(attributes.size(), std::size(values));
    for (size_t i = 0; i < std::size(values); ++i)
        EXPECT_TRUE(attributes[i].value.View() == values[i]) << "value " << i;
}

// Each expected string is the text of the condition that fails, so renaming a state or rewording a
// check in the writer means changing it here too.
TEST(XmlWriterMisuse, WrongOrderOrNamesAreBrokenInvariants)
{
    {
        WriterDocument document;
        EXPECT_BROKEN_INVARIANT(document.writer.WriteStartElement(u"a"), u"_state == WritingElement");
    }
    {
        WriterDocument document;
        document.writer.WriteXmlDeclaration();
        // A rejected call must leave the writer usable: the same document goes on to start "a",
        // and later to end it after a refused attribute.
        EXPECT_BROKEN_INVARIANT(document.writer.WriteStartElement(u"xmlThing"), u"IsValidXmlName(name)");
        document.writer.WriteStartElement(u"a");
        EXPECT_BROKEN_INVARIANT(document.writer.WriteAttribute(u"xmlns", u"x"), u"IsValidXmlName(name)");
        document.writer.WriteEndElement(u"a");
        EXPECT_BROKEN_INVARIANT(document.writer.WriteAttribute(u"b", u"x"), u"_state == WritingAttributes");
        // Ending "a" has already brought the depth back to zero, so there is no open element left
        // to end.
        EXPECT_BROKEN_INVARIANT(document.writer.WriteEndElement(u"a"), u"_indent > 0");
        // XML predefines references only for the ampersand, the two angle brackets and the two
        // quotes, so asking to escape ";" finds none.
        EXPECT_BROKEN_INVARIANT(document.writer.WriteEscapedText(u"a;", u";"), u"reference != nullptr");
    }
}
