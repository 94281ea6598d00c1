/*
 * Tests the XML reader and the parser beneath it: which texts are accepted, what names and values
 * come out, and at which line an error is reported. Many tests turn a document into one compact
 * string through DescribeDocument, which drives the reader in its required order: declaration,
 * start tag, attributes, end of the start tag, content, end tag. The others call the reader or
 * parser step by step to check positions, limits and how long returned values last. Lengths are
 * varied byte by byte because text is scanned several bytes at a time, so mistakes would show only
 * at certain alignments.
 */
#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <iterator>
#include <regex>
#include <string>
#include <vector>

#include "DrawingLib/Utf.h"
#include "DrawingLib/Xml/XmlName.h"
#include "DrawingLib/Xml/XmlReader.h"
#include "support/FatalErrors.h"

using Drawing::CharRange;
using Drawing::StringBuffer;
using Drawing::XmlAttribute;
using Drawing::XmlReader;
using Drawing::XmlReadError;

namespace {

constexpr char kDeclaration[] = "<?xml version=\"1.0\" encoding=\"utf-8\"?>\r\n";

// Reads an element the way the system's readers do and describes it: name, " attribute=value" per
// attribute, then "/" when empty, otherwise "{" children "}" with character data in apostrophes.
// Content that is neither text nor an element goes to SkipElement, which refuses it.
void Describe(XmlReader& reader, CharRange name, std::u16string& out)
{
    std::vector<XmlAttribute> attributes;
    // The calls must follow the text: the name has been read by the caller, the attributes come
    // next, and ReadStartTagEnd then tells whether there is any content to read.
    reader.ReadAttributes(&attributes);
    out += name.View();
    for (const XmlAttribute& attribute : attributes)
        out += u" " + std::u16string(attribute.name.View()) + u"=" + std::u16string(attribute.value.View());
    bool isEmptyElement = false;
    reader.ReadStartTagEnd(isEmptyElement);
    if (isEmptyElement) {
        out += u"/";
        // An empty element has no end tag, so waiting for one in the loop below would swallow the
        // parent's.
        return;
    }
    out += u"{";
    // The end tag is tried first, then text, then a child. Each attempt that does not apply leaves
    // the position where it was, which is what allows the next one to look at the same place.
    while (!reader.ReadEndElement(name)) {
        StringBuffer text;
        if (reader.ReadText(text)) {
            out += u"'" + std::u16string(text.View()) + u"'";
            continue;
        }
        // Null accepts any name; an empty result means that no start tag stands here.
        const CharRange child = reader.ReadStartElement(nullptr);
        if (child.IsEmpty())
            reader.SkipElement();
        else
            Describe(reader, child, out);
    }
    out += u"}";
}

std::u16string DescribeDocument(std::string_view bytes)
{
    XmlReader reader(bytes, StringBuffer(u"test.xml"));
    // Nothing is read after the root's end tag, so whatever follows it in the bytes goes
    // unnoticed. An error surfaces as XmlReadError, which callers catch to compare the line.
    reader.ReadXmlDeclaration(nullptr);
    const CharRange root = reader.ReadStartElement(nullptr);
    if (root.IsEmpty())
        reader.SkipElement();
    std::u16string out;
    Describe(reader, root, out);
    return out;
}

std::string ReadFile(const std::filesystem::path& path)
{
    // Binary mode keeps CR LF pairs as they are on disk, so the reader sees the real line breaks
    // whatever the platform.
    std::ifstream file(path, std::ios::binary);
    return std::string(std::istreambuf_iterator<char>(file), std::istreambuf_iterator<char>());
}

// Nested elements, one start tag per line after the declaration: the k-th opens on line k + 1.
std::string Nested(uint32_t depth)
{
    std::string text = kDeclaration;
    // Only the start tags get line breaks, so the line of an error tells the depth of the tag that
    // caused it.
    for (uint32_t i = 0; i < depth; ++i)
        text += "<a>\r\n";
    for (uint32_t i = 0; i < depth; ++i)
        text += "</a>";
    return text;
}

// The declaration and the start tag of the root "r", whose name is returned.
CharRange EnterRoot(XmlReader& reader)
{
    reader.ReadXmlDeclaration(nullptr);
    const CharRange root = reader.ReadStartElement(u"r");
    // The flag is not looked at: callers give the root content and then loop until its end tag.
    bool isEmptyElement = false;
    reader.ReadStartTagEnd(isEmptyElement);
    return root;
}

} // namespace

TEST(XmlReaderFiles, EachMalformedFileFailsAtTheLineInItsName)
{
    const std::regex pattern("fails-at-line-([0-9]+)-.*\\.xml");
    int files = 0;
    for (const auto& entry : std::filesystem::directory_iterator(KOVA_FIXTURES_DIR "/xml")) {
        const std::string name = entry.path().filename().string();
        std::smatch match;
        if (!std::regex_match(name, match, pattern))
            continue;
        ++files;
        SCOPED_TRACE(name);
        try {
            DescribeDocument(ReadFile(entry.path()));
            // Reached only when no exception came, which is a failure for a malformed file.
            ADD_FAILURE() << "read without error";
        } catch (const XmlReadError& error) {
            EXPECT_EQ(error.line, std::stoul(match[1]));
        }
    }
    // Without this floor the test would pass on a folder where no name matches the pattern.
    EXPECT_GE(files, 15);
}

TEST(XmlReaderDocuments, AcceptedFormsReadAsExpected)
{
    const std::string d = kDeclaration;
    struct Case {
        const char* what;
        std::string bytes;
        std::u16string expected;
    };
    // Input beside the description it must give. Several rows fix lenient behaviour that stricter
    // readers refuse: attributes without whitespace between them, a repeated attribute, comments
    // inside a tag, junk after the root, and surrogates written as separate three-byte sequences.
    // The last give the same two units as the proper four-byte form.
    const Case cases[] = {
        {"byte-order mark", "\xEF\xBB\xBF" + d + "<a/>", u"a/"},
        {"apostrophe written as a reference", d + "<a v=\"it&apos;s\"/>", u"a v=it's/"},
        {"all five references", d + "<a v=\"&quot;&apos;&lt;&gt;&amp;\"/>", u"a v=\"'<>&/"},
        {"no whitespace between attributes", d + "<a x=\"1\"y=\"2\"/>", u"a x=1 y=2/"},
        {"blanks, line breaks and a comment around '='", d + "<a x =\r\n\"1\" y=\t\"2\" z<!-- c -->=\"3\"/>",
         u"a x=1 y=2 z=3/"},
        {"repeated attribute kept twice", d + "<a x=\"1\" x=\"2\"/>", u"a x=1 x=2/"},
        {"comments between declaration, root and children",
         d + "<!-- c --><a><!-- d --><b/>\r\n<!-- e --></a>", u"a{b/}"},
        {"unterminated comment after the root", d + "<a/>\r\n<!-- open", u"a/"},
        {"text with references and a line break", d + "<a>x &lt; y\r\nz</a>", u"a{'x < y\r\nz'}"},
        {"nothing after the root is looked at", d + "<a/>junk & <", u"a/"},
        {"four-byte sequence as a surrogate pair", d + "<a v=\"\xF0\x9F\x98\x80\"/>", u"a v=\U0001F600/"},
        {"surrogates written as two three-byte sequences", d + "<a v=\"\xED\xA0\xBD\xED\xB8\x80\"/>",
         u"a v=\U0001F600/"},
        {"two- and three-byte sequences", d + "<a v=\"\xC3\xA9\xE2\x82\xAC\"/>", u"a v=\u00E9\u20AC/"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        try {
            EXPECT_EQ(DescribeDocument(c.bytes), c.expected);
        } catch (const XmlReadError& error) {
            // Reported here and not left to escape, so the remaining cases still run.
            ADD_FAILURE() << "read error at line " << error.line;
        }
    }
}

TEST(XmlReaderDocuments, DeclarationAttributesAreKeptWhenAsked)
{
    XmlReader reader(std::string(kDeclaration) + "<a/>", StringBuffer(u"test.xml"));
    std::vector<XmlAttribute> attributes;
    reader.ReadXmlDeclaration(&attributes);
    ASSERT_EQ(attributes.size(), 2u);
    EXPECT_EQ(attributes[1].name.View(), u"encoding");
    EXPECT_EQ(attributes[1].value.View(), u"utf-8");
    // The declaration has been read together with its line break, so the position is already on
    // the next line.
    EXPECT_EQ(reader.GetLine(), 2u);
}

TEST(XmlReaderTokens, PlainValuesStayInTheTextAndDecodedValuesSurviveMoves)
{
    // Many short decoded values live inline in their tokens; the growing list moves them all.
    std::string text = std::string(kDeclaration) + "<a plain=\"text\"";
    // Each value is a reference and a number, so v0 holds a less-than sign followed by 0. The
    // reference forces decoding, while the first attribute has nothing to decode.
    for (int i = 0; i < 40; ++i)
        text += " v" + std::to_string(i) + "=\"&lt;" + std::to_string(i) + "\"";
    text += "/>";
    XmlReader reader(text, StringBuffer(u"test.xml"));
    reader.ReadXmlDeclaration(nullptr);
    ASSERT_FALSE(reader.ReadStartElement(u"a").IsEmpty());
    std::vector<XmlAttribute> attributes;
    ASSERT_TRUE(reader.ReadAttributes(&attributes));
    // One plain attribute and forty decoded ones, hence the shift by one in the loop below.
    ASSERT_EQ(attributes.size(), 41u);
    // A value without references can point straight at the reader's text, with no copy of its own.
    EXPECT_FALSE(attributes[0].value.IsDecoded());
    EXPECT_EQ(attributes[0].value.View(), u"text");
    for (int i = 0; i < 40; ++i) {
        EXPECT_TRUE(attributes[i + 1].value.IsDecoded());
        EXPECT_EQ(std::u16string(attributes[i + 1].value.View()),
                  u"<" + Drawing::Utf8ToUtf16(std::to_string(i)));
    }
}

TEST(XmlReaderElements, ExpectedNameMatchesOnlyTheWholeNameAndSkipPassesOverContent)
{
    const std::string text = std::string(kDeclaration) +
                             "<root>\r\n\t<skip a=\"1\"><x>t<y/></x>text</skip>\r\n\t<keep/>\r\n</root>";
    XmlReader reader(text, StringBuffer(u"test.xml"));
    reader.ReadXmlDeclaration(nullptr);
    const CharRange root = reader.ReadStartElement(u"root");
    ASSERT_EQ(root.View(), u"root");
    // Starts as true so that the false expected below must have been set by the call.
    bool isEmptyElement = true;
    EXPECT_TRUE(reader.ReadStartTagEnd(isEmptyElement));
    EXPECT_FALSE(isEmptyElement);

    // Passes over the whole skip element, with its attribute, nested children and text, and also
    // the whitespace before it.
    reader.SkipElement();
    // One name is a prefix of the real one and the other is longer. Neither may match, and the
    // failed attempts must not move the position, since the correct name is read from the same
    // place next.
    EXPECT_TRUE(reader.ReadStartElement(u"kee").IsEmpty());
    EXPECT_TRUE(reader.ReadStartElement(u"keeps").IsEmpty());
    const CharRange keep = reader.ReadStartElement(u"keep");
    EXPECT_EQ(keep.View(), u"keep");
    // Only the name has been read so far, so this call also has to deal with the rest of the start
    // tag. The element is empty, which means there is no end tag to look for.
    reader.SkipElementContent(keep);
    EXPECT_TRUE(reader.ReadEndElement(root));
}

TEST(XmlReaderElements, NestingBeyondTheLimitFailsWithTheLineOfTheRefusedTag)
{
    for (bool skip : {false, true}) {
        SCOPED_TRACE(skip ? "skipped" : "read");
        // Runs the text either through the recursive description or through SkipElement, since the
        // limit has to hold on both ways through nested elements.
        auto read = [skip](const std::string& text) {
            if (!skip)
                return void(DescribeDocument(text));
            XmlReader reader(text, StringBuffer(u"test.xml"));
            reader.ReadXmlDeclaration(nullptr);
            reader.SkipElement();
        };
        EXPECT_NO_THROW(read(Nested(XmlReader::MaxDepth)));
        // One level too many, and then far more. Both must stop at the same tag, which shows that
        // the reader gives up at the limit and does not first work through the whole depth.
        for (uint32_t depth : {XmlReader::MaxDepth + 1, 200000u}) {
            try {
                read(Nested(depth));
                ADD_FAILURE() << "depth " << depth << " read without error";
            } catch (const XmlReadError& error) {
                // The tag at depth k opens on line k + 1, so the first refused one, at MaxDepth +
                // 1, stands on line MaxDepth + 2.
                EXPECT_EQ(error.line, XmlReader::MaxDepth + 2);
            }
        }
    }
}

TEST(XmlReaderElements, AttributeNamedWithXmlIsReadSoTheCallerCanRefuseIt)
{
    XmlReader reader(std::string(kDeclaration) + "<a xmlns=\"urn:x\" XmlThing=\"1\" Width=\"2\"/>",
                     StringBuffer(u"test.xml"));
    reader.ReadXmlDeclaration(nullptr);
    ASSERT_FALSE(reader.ReadStartElement(u"a").IsEmpty());
    std::vector<XmlAttribute> attributes;
    reader.ReadAttributes(&attributes);
    // The reader passes on names that begin with xml in any case. Refusing them is left to the
    // caller, who can ask IsValidXmlName as the checks below do.
    ASSERT_EQ(attributes.size(), 3u);
    EXPECT_FALSE(Drawing::IsValidXmlName(attributes[0].name.View()));
    EXPECT_FALSE(Drawing::IsValidXmlName(attributes[1].name.View()));
    EXPECT_TRUE(Drawing::IsValidXmlName(attributes[2].name.View()));
}

TEST(XmlReaderTokens, LineBreaksAndReferencesAnywhereInAValueKeepItsTextAndTheLine)
{
    // Plain runs are passed over before the units that need a closer look: those may come anywhere.
    const struct {
        const char* what;
        std::string value;
        std::u16string read;
        uint32_t line; // of the "/" after the value
        uint32_t column;
    } cases[] = {
        {"plain", "abc", u"abc", 2, 11},
        {"empty", "", u"", 2, 8},
        {"reference first", "&lt;ab", u"<ab", 2, 14},
        {"reference after a run", "ab&amp;", u"ab&", 2, 15},
        {"line break first", "\r\nab", u"\r\nab", 3, 4},
        {"line break after a run", "ab\ncd", u"ab\ncd", 3, 4},
        {"run, reference, line break", "a&gt;\rb", u"a>\rb", 3, 3},
        {"line break, run, reference", "\na&quot;", u"\na\"", 3, 9},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        XmlReader reader(std::string(kDeclaration) + "<a v=\"" + c.value + "\"/>", StringBuffer(u"test.xml"));
        reader.ReadXmlDeclaration(nullptr);
        ASSERT_FALSE(reader.ReadStartElement(u"a").IsEmpty());
        std::vector<XmlAttribute> attributes;
        ASSERT_TRUE(reader.ReadAttributes(&attributes));
        ASSERT_EQ(attributes.size(), 1u);
        EXPECT_EQ(std::u16string(attributes[0].value.View()), c.read);
        // The position is now on the slash, the first character that ReadAttributes does not take.
        EXPECT_EQ(reader.GetLine(), c.line);
        EXPECT_EQ(reader.GetColumn(), c.column);
    }
}

// Plain runs are looked at many bytes at a time: each kind of stop must end the run wherever it falls, and a
// tab, which stops nothing, must stay in it.
TEST(XmlReaderTokens, EveryStopEndsAPlainRunOfAnyLength)
{
    // What follows the run, as bytes and as it must be read. The long last row has 20 spaces, a
    // number sign and 17 percent signs, which are 38 characters in a row that need the closer
    // look, so they span more than one wide step.
    const struct {
        const char* what;
        std::string after; // the bytes after the run, up to the value's closing quote
        std::u16string read;
    } stops[] = {
        {"closing quote", "", u""},
        {"reference", "&amp;x", u"&x"},
        {"line feed", "\nx", u"\nx"},
        {"carriage return", "\r\nx", u"\r\nx"},
        {"beyond ASCII", "\xC3\xA9x", u"\u00E9x"},
        {"tab", "\tx", u"\tx"},
        // Bytes below the apostrophe that a value holds: the wide scan takes them for stops at first.
        {"space", " x", u" x"},
        {"number sign", "#x", u"#x"},
        {"every other byte below the apostrophe", "\x01\x08\x1F !#$%x", u"\x01\x08\x1F !#$%x"},
        {"one after another across the scan's width", std::string(20, ' ') + "#" + std::string(17, '%'),
         std::u16string(20, u' ') + u"#" + std::u16string(17, u'%')},
    };
    // From no run at all up to 40 characters, so each kind of stop falls on each offset within a
    // scanned block.
    for (size_t length = 0; length <= 40; ++length) {
        const std::string run(length, 'r');
        for (const auto& stop : stops) {
            SCOPED_TRACE(std::to_string(length) + " " + stop.what);
            // The text starts with a letter: blanks after a start tag are passed over.
            const std::string document = std::string(kDeclaration) + "<a v=\"" + run + stop.after + "\">t" + run +
                                         stop.after + "</a>";
            // The run is plain ASCII, so widening each byte to one unit gives the right text.
            const std::u16string read = std::u16string(run.begin(), run.end()) + stop.read;
            EXPECT_EQ(DescribeDocument(document), u"a v=" + read + u"{'t" + read + u"'}");
        }
        SCOPED_TRACE(length);
        // An apostrophe inside a double-quoted value is refused wherever it comes.
        EXPECT_THROW(DescribeDocument(std::string(kDeclaration) + "<a v=\"" + run + "'\"/>"), XmlReadError);
        // A value cut short by the end of the text at any length: the search stops at the end mark.
        XmlReader reader(std::string(kDeclaration) + "<a v=\"" + run, StringBuffer(u"test.xml"));
        reader.ReadXmlDeclaration(nullptr);
        ASSERT_FALSE(reader.ReadStartElement(u"a").IsEmpty());
        std::vector<XmlAttribute> attributes;
        // The start tag itself reads well; the error has to come from the unfinished value.
        EXPECT_THROW(reader.ReadAttributes(&attributes), XmlReadError);
    }
}

TEST(XmlReaderTokens, AValueCutShortByTheEndOfTheTextFails)
{
    // The text ends after a plain run, after a reference and after a line break, that is, at each
    // of the places where reading a value starts over.
    for (const char* tail : {"<a v=\"abc", "<a v=\"ab&lt;", "<a v=\"ab\r\n"}) {
        SCOPED_TRACE(tail);
        XmlReader reader(std::string(kDeclaration) + tail, StringBuffer(u"test.xml"));
        reader.ReadXmlDeclaration(nullptr);
        ASSERT_FALSE(reader.ReadStartElement(u"a").IsEmpty());
        std::vector<XmlAttribute> attributes;
        EXPECT_THROW(reader.ReadAttributes(&attributes), XmlReadError);
    }
}

// The names the element's earlier tags held, and those that followed last time, are compared first; a file cut off
// inside one must not be compared beyond its end (AddressSanitizer sees the read when it does). Every cut, up
// to the whole name, fails on line 3.
TEST(XmlReaderTokens, ANameCutShortByTheEndOfTheTextIsNotComparedBeyondIt)
{
    // Forty characters are enough to reach beyond one step of a comparison that takes several
    // bytes at a time.
    const std::string longName(40, 'A');
    const struct {
        const char* guess;
        std::string before; // the tags that make the long name the guess
    } cases[] = {
        {"the latest follower", "<Rectangle " + longName + "=\"1\"/>"},
        {"the follower before it", "<Rectangle " + longName + "=\"1\"/><Rectangle B=\"1\"/>"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.guess);
        const std::string first = std::string(kDeclaration) + "<r>" + c.before + "\r\n<Rectangle ";
        for (size_t cut = 1; cut <= longName.size(); ++cut) {
            SCOPED_TRACE(cut);
            try {
                // Even the complete name fails, because the text ends where an equals sign should
                // follow.
                DescribeDocument(first + longName.substr(0, cut));
                ADD_FAILURE() << "read without error";
            } catch (const XmlReadError& error) {
                EXPECT_EQ(error.line, 3u);
            }
        }
    }
}

TEST(XmlNames, ValidNamesExcludeReservedPrefixAndBadCharacters)
{
    // A name may not be empty, start with a digit or hyphen, contain a space, or begin with xml in
    // any mix of cases. Xm is accepted, as the reserved prefix needs its third letter.
    const struct {
        std::u16string_view name;
        bool valid;
    } cases[] = {
        {u"", false},    {u"1a", false},  {u"-a", false},  {u"xml", false}, {u"XmlThing", false},
        {u"xMLa", false}, {u"a b", false}, {u"Xm", true},    {u"_x", true},   {u"a.b-c", true},
        {u"\u00E9t\u00E9", true},
    };
    for (const auto& c : cases)
        EXPECT_EQ(Drawing::IsValidXmlName(c.name), c.valid) << Drawing::Utf16ToUtf8(c.name);
}

TEST(XmlNames, CharacterClassesHoldOnBothSidesOfTheAsciiBoundary)
{
    // The characters next to each ASCII range are listed as well: @ and [ around the capitals, `
    // and { around the small letters, / before the digits and ; after the colon. A range that is
    // off by one would take one of them in. A lone surrogate such as D800 belongs to neither
    // class.
    const struct {
        char16_t unit;
        bool start;
        bool name;
    } cases[] = {
        {u'A', true, true},    {u'Z', true, true},    {u'a', true, true},    {u'z', true, true},
        {u'_', true, true},    {u':', true, true},    {u'0', false, true},   {u'9', false, true},
        {u'-', false, true},   {u'.', false, true},   {u'@', false, false},  {u'[', false, false},
        {u'`', false, false},  {u'{', false, false},  {u'/', false, false},  {u';', false, false},
        {u' ', false, false},  {0x007F, false, false}, {0x00B7, false, true}, {0x00C0, true, true},
        {0x00D7, false, false}, {0x0300, false, true}, {0x0370, true, true},  {0x037E, false, false},
        {0x203F, false, true}, {0x3001, true, true},  {0xD800, false, false}, {0xFFFD, true, true},
        {0xFFFE, false, false},
    };
    for (const auto& c : cases) {
        // Checked apart, as digits, the hyphen and the full stop may continue a name but not begin
        // it.
        EXPECT_EQ(Drawing::IsXmlNameStartChar(c.unit), c.start) << std::hex << static_cast<int>(c.unit);
        EXPECT_EQ(Drawing::IsXmlNameChar(c.unit), c.name) << std::hex << static_cast<int>(c.unit);
    }
}

TEST(XmlParser, DecodingKeepsEveryUnitWhereverAsciiRunsStartAndEnd)
{
    // Runs of every length up to two words on each side of characters beyond ASCII.
    for (size_t before = 0; before <= 17; ++before) {
        for (size_t after = 0; after <= 17; ++after) {
            // The middle is six bytes that decode to three units: one for the two-byte character
            // and a surrogate pair for the four-byte one. Bytes and units thus drift apart, and
            // the run after them starts at a different offset in each.
            const std::string bytes = std::string(before, 'a') + "\xC3\xA9\xF0\x9F\x98\x80" + std::string(after, 'b');
            const std::u16string units = std::u16string(before, u'a') + u"\u00E9\U0001F600" + std::u16string(after, u'b');
            Drawing::Parser parser(bytes, StringBuffer(u"test.xml"));
            EXPECT_EQ(parser.Match(units).View(), units) << before << " " << after;
            // Another b would match if decoding had produced one unit too many or left old content
            // behind the text.
            EXPECT_TRUE(parser.Match(u"b").IsEmpty()) << before << " " << after; // the end mark follows
        }
    }
}

// The bytes at a place against a name's units: ASCII byte for unit, the rest decoded; never past the text's end.
TEST(XmlParser, MatchComparesAsciiAndDecodedUnitsUpToTheTextsEnd)
{
    // One comparison of a text with a name. Since an empty rest stands for a mismatch, a row that
    // should match must leave something after the name.
    struct Case {
        const char* what;
        std::string bytes;
        std::u16string units;
        std::u16string after; // what follows a match; empty where the units do not match
    };
    const Case cases[] = {
        {"ascii name", "Point/>", u"Point", u"/>"},
        {"text ends inside the name", "Poin", u"Point", u""},
        {"ascii then beyond", "Po\xC3\xA9nt>", u"Po\u00E9nt", u">"},
        {"beyond differs", "Po\xC3\xA9nt>", u"Po\u00E8nt", u""},
        {"beyond first", "\xF0\x9F\x98\x80x>", u"\U0001F600x", u">"},
        {"ascii differs after beyond", "\xC3\xA9" "ab", u"\u00E9ac", u""},
        {"a zero unit meets the text's end", "ab", std::u16string(u"ab\0", 3), u""},
        {"empty text", "", u"a", u""},
    };
    for (const Case& c : cases) {
        // A fresh parser for each row, so every comparison starts at the beginning of its text.
        Drawing::Parser parser(c.bytes, StringBuffer(u"test.xml"));
        if (c.after.empty()) {
            // A name may agree for a while and still fail: Poin against Point stops at the end of
            // the text. In the row with a zero unit, the zero must not be taken as equal to the
            // mark that ends the text.
            EXPECT_TRUE(parser.Match(c.units).IsEmpty()) << c.what;
            continue;
        }
        EXPECT_EQ(parser.Match(c.units).View(), c.units) << c.what;
        // Matching the rest proves that the first match moved the position by exactly the name's
        // length in bytes, not in units: for the row with a four-byte character, five bytes
        // against three units.
        EXPECT_EQ(parser.Match(c.after).View(), c.after) << c.what;
    }
}

TEST(XmlParser, TextBlocksKeptForTheNextReadNeverShowAnotherReadsUnits)
{
    { Drawing::Parser first(std::string(5000, 'a'), StringBuffer(u"first.xml")); }
    // The next read takes the first one's block and ends at its own end mark.
    Drawing::Parser second("bb", StringBuffer(u"second.xml"));
    // A read while another is open (a frame's drawing) has a block of its own.
    Drawing::Parser inner(std::string(3000, 'c'), StringBuffer(u"inner.xml"));
    // Checked after the inner parser was created, so its text must not have overwritten this one.
    EXPECT_EQ(second.Match(u"bb").View(), u"bb");
    // The first text was 5000 times this letter. If the block were reused without a new end mark,
    // the old letters would follow bb and match here.
    EXPECT_TRUE(second.Match(u"a").IsEmpty());
    const std::u16string units(3000, u'c');
    EXPECT_EQ(inner.Match(units).View(), units);
    EXPECT_TRUE(inner.Match(u"c").IsEmpty());
}

TEST(XmlParser, AnInvalidByteAfterAnAsciiRunFailsWithItsLine)
{
    // The bad byte falls on each offset from 0 to 20, both within a block of bytes checked
    // together and at its edges.
    for (size_t before = 0; before <= 20; ++before) {
        std::string bytes;
        uint32_t line = 1;
        for (size_t i = 0; i < before; ++i) {
            bytes += i % 6 == 5 ? '\n' : 'a';
            line += i % 6 == 5 ? 1 : 0;
        }
        // The byte FF occurs nowhere in UTF-8, so no decoding of it can be right.
        bytes += "\xFFtail of the line";
        try {
            // The constructor itself must throw, as it decodes the whole text before anything is
            // read.
            Drawing::Parser parser(bytes, StringBuffer(u"test.xml"));
            ADD_FAILURE() << "decoded " << before;
        } catch (const XmlReadError& error) {
            EXPECT_EQ(error.line, line) << before;
        }
    }
}

// Indents are passed over a word at a time: runs of every length on both sides of a word, of tabs, of spaces
// and of both in turn, keep the elements and the line of a later error.
TEST(XmlReaderDocuments, IndentsOfEveryLengthAndKindKeepElementsAndLines)
{
    // The mixed unit puts two kinds of blank into one word, so a check that only looks for a word
    // of equal characters has to fall back.
    for (const std::string unit : {"\t", " ", "\t "}) {
        for (size_t length = 0; length <= 19; ++length) {
            std::string indent;
            while (indent.size() < length)
                indent += unit;
            // The loop above may overshoot by one with the two-character unit; for length 3 it
            // builds four characters and the last is cut off.
            indent.resize(length);
            // What follows a line break and its indent: a tag, or what the skip over them goes on past.
            const struct {
                const char* what;
                std::string between;
                uint32_t lines;
            } followers[] = {
                {"a tag", "", 0},
                {"a comment", "<!-- c -->", 0},
                {"a blank line", "\r\n" + indent, 1},
                {"a lone line feed", "\n", 1},
                {"a space", " ", 0},
            };
            for (const auto& follower : followers) {
                SCOPED_TRACE(testing::Message() << "unit '" << unit << "', length " << length << ", " << follower.what);
                const std::string head = std::string(kDeclaration) + "<r>\r\n" + indent + "<a/>" + indent + "\r\n" +
                                         indent + follower.between;
                EXPECT_EQ(DescribeDocument(head + "<b/>\r\n" + indent + "</r>" + indent), u"r{a/b/}");
                try {
                    // The exclamation mark after the slash breaks the tag. The error's line shows
                    // whether the line breaks passed over in the indents were counted.
                    DescribeDocument(head + "<b/!\r\n</r>");
                    ADD_FAILURE() << "no read error";
                } catch (const XmlReadError& error) {
                    EXPECT_EQ(error.line, 4u + follower.lines);
                }
            }
        }
    }
}

TEST(XmlParser, LinesAndColumnsFollowEveryKindOfLineBreak)
{
    // Holds a lone CR, a lone LF and a CR LF pair, each of which must count as one line break.
    Drawing::Parser parser("ab\rc\nd\r\ne\tf", StringBuffer(u"test.xml"));
    parser.Advance(2);
    EXPECT_EQ(parser.GetLine(), 1u);
    EXPECT_EQ(parser.GetColumn(), 3u);
    parser.Advance(1); // lone CR
    EXPECT_EQ(parser.GetLine(), 2u);
    EXPECT_EQ(parser.GetColumn(), 1u);
    parser.Advance(2); // c, lone LF
    EXPECT_EQ(parser.GetLine(), 3u);
    EXPECT_EQ(parser.GetColumn(), 1u);
    parser.Advance(3); // d, CR LF
    EXPECT_EQ(parser.GetLine(), 4u);
    EXPECT_EQ(parser.GetColumn(), 1u);
    // A match moves the position, and a tab counts as one column: two units from column 1 lead to
    // column 3. The failed match after it leaves the column as it is.
    EXPECT_EQ(parser.Match(u"e\t").View(), u"e\t");
    EXPECT_TRUE(parser.Match(u"g").IsEmpty());
    EXPECT_EQ(parser.GetColumn(), 3u);

    parser.Advance(1);
    // The f was the last character, so the parser now stands on the end mark, and moving beyond it
    // is a caller's mistake.
    EXPECT_BROKEN_INVARIANT(parser.Advance(1), u"*_position != 0");
    Drawing::Parser split("\r\n", StringBuffer(u"test.xml"));
    // Stopping between CR and LF is not allowed, since the pair is one line break and half of it
    // would have no clear line number.
    EXPECT_BROKEN_INVARIANT(split.Advance(1), u"!(_position[-1] == '\\r' && _position[0] == '\\n')");
}

TEST(XmlReaderUtf8, NamesAndTextsBeyondAsciiAndNamesThatRepeatReadAsWritten)
{
    const std::string d = kDeclaration;
    // The later rows aim at the reader's guesses about which name comes next. They repeat names,
    // extend them, swap their order or change one character, so that a guess accepted after
    // comparing only the start, the ends or the length gives a wrong name in the output.
    const struct {
        const char* what;
        std::string bytes;
        std::u16string expected;
    } cases[] = {
        {"element name beyond ASCII, closed by its end tag", d + "<\xC3\xA9l\xC3\xA9ment>t</\xC3\xA9l\xC3\xA9ment>",
         u"\u00E9l\u00E9ment{'t'}"},
        {"attribute name beyond ASCII", d + "<a \xC3\xA9t\xC3\xA9=\"x\"/>", u"a \u00E9t\u00E9=x/"},
        {"text beyond ASCII around a reference", d + "<a>\xE2\x82\xAC &amp; \xC3\xA9</a>", u"a{'\u20AC & \u00E9'}"},
        {"a name that goes on beyond ASCII where the same name ended before",
         d + "<r><a x=\"1\" y=\"2\"/><a x=\"1\" y\xC3\xA9=\"2\"/></r>", u"r{a x=1 y=2/a x=1 y\u00E9=2/}"},
        {"a name that goes on where a shorter one came before", d + "<r><b/><bb/><b/><b x=\"1\"/><b xx=\"2\"/></r>",
         u"r{b/bb/b/b x=1/b xx=2/}"},
        {"long names alike at both ends",
         d + "<r><a abcdefghXjklmnopqrstu=\"1\" z=\"2\"/><a abcdefghYjklmnopqrstu=\"3\"/>"
             "<a abcdefghXjklmnopqrstu=\"4\"/></r>",
         u"r{a abcdefghXjklmnopqrstu=1 z=2/a abcdefghYjklmnopqrstu=3/a abcdefghXjklmnopqrstu=4/}"},
        {"names of nine to sixteen bytes alike at the start", d + "<r><a NineBytes=\"1\"/><a NineBytez=\"2\"/></r>",
         u"r{a NineBytes=1/a NineBytez=2/}"},
        {"a name with two usual followers, each the start of a longer name",
         d + "<r><a x=\"1\" y=\"2\"/><a x=\"1\" yy=\"3\"/><a x=\"1\" y=\"4\"/><a x=\"1\" yyy=\"5\"/>"
             "<a x=\"1\" yy=\"6\"/><a x=\"1\" yyy=\"7\"/></r>",
         u"r{a x=1 y=2/a x=1 yy=3/a x=1 y=4/a x=1 yyy=5/a x=1 yy=6/a x=1 yyy=7/}"},
        {"sibling elements that take turns after one name", d + "<r><b/><c/><b/><d/><b/><c/><b/><cc/><b/><d/></r>",
         u"r{b/c/b/d/b/c/b/cc/b/d/}"},
        // An element's tags are guessed to hold the names its earlier tags held, in their order.
        {"an element's names left out, reordered, added and repeated",
         d + "<r><a w=\"1\" x=\"2\" y=\"3\" z=\"4\"/><a w=\"1\" z=\"4\"/><a z=\"1\" w=\"2\"/>"
             "<a v=\"0\" w=\"1\" x=\"2\" xx=\"3\" x=\"4\"/><a ww=\"1\" zz=\"2\"/><a w=\"1\" x=\"2\" y=\"3\" z=\"4\"/></r>",
         u"r{a w=1 x=2 y=3 z=4/a w=1 z=4/a z=1 w=2/a v=0 w=1 x=2 xx=3 x=4/a ww=1 zz=2/a w=1 x=2 y=3 z=4/}"},
        {"the same names after elements of other classes", d + "<r><a x=\"1\" y=\"2\"/><b y=\"3\" x=\"4\"/><a x=\"5\" y=\"6\"/></r>",
         u"r{a x=1 y=2/b y=3 x=4/a x=5 y=6/}"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        try {
            // Compared as UTF-8 so that a failure prints readable text.
            EXPECT_EQ(Drawing::Utf16ToUtf8(DescribeDocument(c.bytes)), Drawing::Utf16ToUtf8(c.expected));
        } catch (const XmlReadError& error) {
            ADD_FAILURE() << "read error at line " << error.line;
        }
    }
}

TEST(XmlReaderUtf8, ColumnsAndLinesCountUnitsAfterCharactersBeyondAscii)
{
    // A column is a UTF-16 unit, not a byte: a two-byte character takes one column and puts the
    // slash at 9, a character written as a surrogate pair takes two and puts it at 10.
    const struct {
        const char* what;
        std::string value;
        uint32_t line; // of the "/" after the value
        uint32_t column;
    } cases[] = {
        {"two-byte character", "\xC3\xA9", 2, 9},
        {"three-byte character", "\xE2\x82\xAC", 2, 9},
        {"four-byte character as a surrogate pair", "\xF0\x9F\x98\x80", 2, 10},
        {"surrogates written as two three-byte sequences", "\xED\xA0\xBD\xED\xB8\x80", 2, 10},
        {"characters beyond ASCII after a line break", "ab\r\n\xC3\xA9\xF0\x9F\x98\x80x", 3, 6},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        XmlReader reader(std::string(kDeclaration) + "<a v=\"" + c.value + "\"/>", StringBuffer(u"test.xml"));
        reader.ReadXmlDeclaration(nullptr);
        ASSERT_FALSE(reader.ReadStartElement(u"a").IsEmpty());
        std::vector<XmlAttribute> attributes;
        ASSERT_TRUE(reader.ReadAttributes(&attributes));
        EXPECT_EQ(reader.GetLine(), c.line);
        EXPECT_EQ(reader.GetColumn(), c.column);
    }

    // Errors after such characters carry the line they stand on.
    const struct {
        const char* what;
        std::string bytes;
        uint32_t line; // the declaration takes the first
    } failures[] = {
        {"unknown reference after a line of text beyond ASCII", "<a v=\"\xC3\xA9\r\n\xF0\x9F\x98\x80&bad;\"/>", 3},
        {"end tag of another name beyond ASCII", "<\xC3\xA9>\r\n</\xC3\xA8>", 3},
        {"overlong form of NUL", "<a>\r\n<b v=\"x\xC0\x80\"/></a>", 3},
        {"overlong form of an ASCII letter", "<a>\r\n<b v=\"x\xC1\x81\"/></a>", 3},
        {"overlong two-byte form of a quotation mark ending a value", "<a>\r\n<b v=\"x\xC0\xA2/></a>", 3},
        {"overlong three-byte form of a less-than sign opening a tag", "<a>\r\n\xE0\x80\xBC" "b/></a>", 3},
        {"overlong three-byte form of a two-byte character", "<a>\r\n\xE0\x83\xA9</a>", 3},
        {"overlong four-byte form of a three-byte character", "<a>\r\n\xF0\x82\x82\xAC</a>", 3},
        {"invalid byte after a line beyond ASCII", "<a>\xC3\xA9\r\n\xE2\x82\xAC\r\n\xFF</a>", 4},
    };
    for (const auto& c : failures) {
        SCOPED_TRACE(c.what);
        try {
            DescribeDocument(std::string(kDeclaration) + c.bytes);
            ADD_FAILURE() << "read without error";
        } catch (const XmlReadError& error) {
            EXPECT_EQ(error.line, c.line);
        }
    }
}

TEST(XmlReaderTokens, ValuesStayValidWhileTheReaderLivesAcrossReadsAndBlocks)
{
    // Enough values to fill several blocks of kept units, and one value larger than a block.
    const auto valueText = [](int i) { return "value" + std::to_string(i) + "\xC3\xA9"; };
    std::string text = std::string(kDeclaration) + "<r>";
    const int count = 30000;
    for (int i = 0; i < count; ++i)
        text += "<a v=\"" + valueText(i) + "\"/>";
    const std::string large(100000, 'L');
    text += "<a v=\"" + large + "\"/></r>";
    for (int pass = 0; pass < 2; ++pass) {
        SCOPED_TRACE(pass); // the second reader takes the blocks the first one left
        XmlReader reader(text, StringBuffer(u"test.xml"));
        const CharRange root = EnterRoot(reader);
        bool isEmptyElement = false;
        // Views, not copies: they refer to memory the reader keeps, so the reader must outlive
        // them.
        std::vector<std::u16string_view> values;
        std::vector<XmlAttribute> attributes;
        while (!reader.ReadEndElement(root)) {
            ASSERT_FALSE(reader.ReadStartElement(u"a").IsEmpty());
            reader.ReadAttributes(&attributes);
            // The list is reused for each element, and a size of one shows that a call does not
            // add to what the last one left. The views kept from earlier calls must hold all the
            // same.
            ASSERT_EQ(attributes.size(), 1u);
            values.push_back(attributes[0].value.View());
            reader.ReadStartTagEnd(isEmptyElement);
        }
        ASSERT_EQ(values.size(), size_t(count + 1));
        // Compared only after the last element, so an early value that was overwritten by later
        // ones is found.
        for (int i = 0; i < count; ++i)
            ASSERT_EQ(Drawing::Utf16ToUtf8(values[i]), valueText(i)) << i;
        EXPECT_EQ(Drawing::Utf16ToUtf8(values[count]), large);
    }
}

// Values read for no list are dropped at once and their room reused: the values kept before them, and those
// kept after, read as they were written wherever the blocks of kept units begin and end.
TEST(XmlReaderTokens, ValuesReadForNoListLeaveTheKeptOnesAlone)
{
    // Kept and dropped values take turns. The dropped ones vary in length from 20 to 69 letters,
    // which shifts the place where the next kept value begins, and the reference in them forces
    // decoding. The final dropped value is 100000 characters long, followed by one more kept
    // value.
    std::string text = std::string(kDeclaration) + "<r>";
    const int count = 4000;
    for (int i = 0; i < count; ++i) {
        text += "<k v=\"kept" + std::to_string(i) + "\"/>";
        text += "<d v=\"" + std::string(static_cast<size_t>(20 + i % 50), 'd') + "&amp;\" w=\"" + std::string(40, 'w') + "\"/>";
    }
    text += "<d v=\"" + std::string(100000, 'L') + "\"/><k v=\"last\"/></r>";
    XmlReader reader(text, StringBuffer(u"test.xml"));
    const CharRange root = EnterRoot(reader);
    bool isEmptyElement = false;
    std::vector<std::u16string_view> kept;
    std::vector<XmlAttribute> attributes;
    while (!reader.ReadEndElement(root)) {
        const CharRange name = reader.ReadStartElement(nullptr);
        ASSERT_FALSE(name.IsEmpty());
        if (name.View() == u"k") {
            reader.ReadAttributes(&attributes);
            ASSERT_EQ(attributes.size(), 1u);
            kept.push_back(attributes[0].value.View());
        } else {
            // With no list the attributes are still read and checked, and the result still tells
            // that there were some.
            EXPECT_TRUE(reader.ReadAttributes(nullptr));
        }
        reader.ReadStartTagEnd(isEmptyElement);
    }
    ASSERT_EQ(kept.size(), size_t(count + 1));
    // Checked after the whole text has been read, when the room of the dropped values has been
    // reused many times over.
    for (int i = 0; i < count; ++i)
        ASSERT_EQ(Drawing::Utf16ToUtf8(kept[i]), "kept" + std::to_string(i)) << i;
    EXPECT_EQ(kept[count], u"last");
}
