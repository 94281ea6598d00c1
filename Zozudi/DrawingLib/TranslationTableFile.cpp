#include "DrawingLib/TranslationTableFile.h"

#include <cstdint>
#include <string>

#include "DrawingLib/Dictionary.h"
#include "DrawingLib/IDrawingApplication.h"
#include "DrawingLib/Xml/XmlAttribute.h"
#include "DrawingLib/Xml/XmlReadError.h"
#include "DrawingLib/Xml/XmlReader.h"

namespace Drawing {

namespace {

constexpr uint32_t kLanguageRow = 10;
constexpr uint32_t kColumnCount = 25; // B to Z

const XmlAttribute* FindAttribute(const std::vector<XmlAttribute>& attributes, std::u16string_view name)
{
    for (const XmlAttribute& attribute : attributes) {
        if (attribute.name.View() == name)
            return &attribute;
    }
    return nullptr;
}

// Reads the rest of a start tag; true when content and an end tag follow.
bool OpenElement(XmlReader& reader)
{
    reader.ReadAttributes(nullptr);
    bool isEmptyElement = false;
    reader.ReadStartTagEnd(isEmptyElement);
    return !isEmptyElement;
}

// Hands each child element (its name read, nothing more) to visit, which must read it whole; character data
// between children is passed over. Ends after the end tag of `name`.
template <typename Visit>
void ReadChildren(XmlReader& reader, CharRange name, Visit visit)
{
    StringBuffer ignored;
    while (!reader.ReadEndElement(name)) {
        const CharRange child = reader.ReadStartElement(nullptr);
        if (!child.IsEmpty()) {
            visit(child);
            continue;
        }
        ignored.Clear();
        if (!reader.ReadText(ignored))
            reader.SkipElement(); // neither an element nor text: the reader reports the line
    }
}

// As ReadChildren, for the children of one name; the others are skipped whole.
template <typename Visit>
void ReadNamedChildren(XmlReader& reader, CharRange name, std::u16string_view wanted, Visit visit)
{
    ReadChildren(reader, name, [&](CharRange child) {
        if (child.View() == wanted)
            visit(child);
        else
            reader.SkipElementContent(child);
    });
}

void SkipChildren(XmlReader& reader, CharRange name)
{
    ReadChildren(reader, name, [&](CharRange child) { reader.SkipElementContent(child); });
}

// The character data of an element that holds nothing else ("t", "v"). False when something follows the
// text: the rest of the element is skipped and its text is not to be used.
bool ReadTextElement(XmlReader& reader, CharRange name, StringBuffer& text)
{
    std::vector<XmlAttribute> attributes;
    reader.ReadAttributes(&attributes);
    const XmlAttribute* space = FindAttribute(attributes, u"xml:space");
    bool isEmptyElement = false;
    // The reader drops white space after a start tag; text marked for keeping must keep its leading blanks.
    if (space == nullptr || space->value.View() != u"preserve" || reader.Match(u">").IsEmpty())
        reader.ReadStartTagEnd(isEmptyElement);
    if (isEmptyElement)
        return true;
    reader.ReadText(text);
    if (reader.ReadEndElement(name))
        return true;
    SkipChildren(reader, name);
    return false;
}

bool IsHexDigit(char16_t unit)
{
    return (unit >= u'0' && unit <= u'9') || (unit >= u'A' && unit <= u'F') || (unit >= u'a' && unit <= u'f');
}

uint32_t HexValue(char16_t unit)
{
    return unit <= u'9' ? unit - u'0' : (unit | 0x20) - u'a' + 10;
}

// Spreadsheet programs write characters that XML cannot hold (a CR among them) as _xHHHH_, and an underscore
// that would start such a form as _x005F_.
void AppendDecoded(StringBuffer& out, std::u16string_view text)
{
    size_t plainStart = 0;
    for (size_t i = 0; i + 7 <= text.size(); ++i) {
        if (text[i] != u'_' || text[i + 1] != u'x' || text[i + 6] != u'_' || !IsHexDigit(text[i + 2]) ||
            !IsHexDigit(text[i + 3]) || !IsHexDigit(text[i + 4]) || !IsHexDigit(text[i + 5]))
            continue;
        out.Append(text.data() + plainStart, static_cast<uint32_t>(i - plainStart));
        const char16_t unit = static_cast<char16_t>(HexValue(text[i + 2]) << 12 | HexValue(text[i + 3]) << 8 |
                                                    HexValue(text[i + 4]) << 4 | HexValue(text[i + 5]));
        out.Append(&unit, 1);
        plainStart = i + 7;
        i += 6;
    }
    out.Append(text.data() + plainStart, static_cast<uint32_t>(text.size() - plainStart));
}

void ReadTextRun(XmlReader& reader, CharRange name, StringBuffer& text)
{
    StringBuffer run;
    if (ReadTextElement(reader, name, run))
        AppendDecoded(text, run.View());
}

// A shared-string item or an inline string: plain text, or rich-text runs joined without their formatting.
// Phonetic runs are not part of the text.
StringBuffer ReadStringItem(XmlReader& reader, CharRange name)
{
    StringBuffer text;
    if (!OpenElement(reader))
        return text;
    ReadChildren(reader, name, [&](CharRange child) {
        if (child.View() == u"t") {
            ReadTextRun(reader, child, text);
        } else if (child.View() == u"r") {
            if (OpenElement(reader)) {
                ReadNamedChildren(reader, child, u"t", [&](CharRange part) { ReadTextRun(reader, part, text); });
            }
        } else {
            reader.SkipElementContent(child);
        }
    });
    return text;
}

// A whole unsigned decimal number, nothing else.
bool ParseIndex(std::u16string_view text, size_t& index)
{
    if (text.empty())
        return false;
    uint64_t value = 0;
    for (const char16_t unit : text) {
        if (unit < u'0' || unit > u'9')
            return false;
        value = value * 10 + (unit - u'0');
        if (value > UINT32_MAX)
            return false;
    }
    index = static_cast<size_t>(value);
    return true;
}

} // namespace

TranslationTableFile::TranslationTableFile(Dictionary* dictionary, const StringBuffer& path)
    : _dictionary(dictionary), _path(path)
{
    _columnLanguages.reserve(kColumnCount);
}

bool TranslationTableFile::Read()
{
    if (!ReadSharedStrings())
        return false;
    return ReadPart(u"xl\\worksheets\\sheet1.xml", u"worksheet", u"XML <worksheet> not found",
                    &TranslationTableFile::ReadWorksheet);
}

bool TranslationTableFile::ReadSharedStrings()
{
    return ReadPart(u"xl\\sharedStrings.xml", u"sst", u"sst", &TranslationTableFile::ReadSharedStringItems);
}

bool TranslationTableFile::ReadPart(const char16_t* partPath, const char16_t* rootName,
                                    const char16_t* missingRootText, ContentReader readContent)
{
    IDrawingApplication* application = GetDrawingApplication();
    std::vector<uint8_t> bytes;
    if (application == nullptr || !application->ReadFileFromZip(_path, StringBuffer(partPath), bytes, &_errorText)) {
        if (_errorText.IsEmpty())
            _errorText = StringBuffer(u"The file could not be read");
        return false;
    }
    const StringBuffer sourceName = StringBuffer::Formatted(u"%s\\%s", _path, partPath);
    // A damaged part fails the read; it must not end the process.
    try {
        XmlReader reader(std::string_view(reinterpret_cast<const char*>(bytes.data()), bytes.size()), sourceName);
        std::vector<XmlAttribute> declaration;
        reader.ReadXmlDeclaration(&declaration);
        const XmlAttribute* encoding = FindAttribute(declaration, u"encoding");
        if (encoding == nullptr || encoding->value.View() != u"UTF-8") {
            _errorText = StringBuffer(u"XML declaration encoding");
            return false;
        }
        const CharRange root = reader.ReadStartElement(rootName);
        if (root.IsEmpty()) {
            _errorText = StringBuffer(missingRootText);
            return false;
        }
        return !OpenElement(reader) || (this->*readContent)(reader, root);
    } catch (const XmlReadError& error) {
        _errorText.Format(u"%s(%u)", sourceName, error.line);
        return false;
    }
}

bool TranslationTableFile::ReadSharedStringItems(XmlReader& reader, CharRange root)
{
    while (!reader.ReadEndElement(root)) {
        const CharRange item = reader.ReadStartElement(u"si");
        if (item.IsEmpty()) {
            _errorText = StringBuffer(u"si");
            return false;
        }
        // An empty item still takes its index, so the ones after it keep theirs.
        _sharedStrings.push_back(ReadStringItem(reader, item));
    }
    return true;
}

bool TranslationTableFile::ReadWorksheet(XmlReader& reader, CharRange root)
{
    ReadNamedChildren(reader, root, u"sheetData", [&](CharRange sheetData) {
        if (!OpenElement(reader))
            return;
        ReadNamedChildren(reader, sheetData, u"row", [&](CharRange row) {
            if (OpenElement(reader))
                ReadNamedChildren(reader, row, u"c", [&](CharRange cell) { ReadCell(reader, cell); });
        });
    });
    return true;
}

// Takes the cell's text by its type: an index into the shared strings, an inline string, a formula's text
// result or a number as written. Booleans, errors and cells whose value cannot be used are passed over.
void TranslationTableFile::ReadCell(XmlReader& reader, CharRange name)
{
    std::vector<XmlAttribute> attributes;
    reader.ReadAttributes(&attributes);
    bool isEmptyElement = false;
    reader.ReadStartTagEnd(isEmptyElement);
    if (isEmptyElement)
        return;
    StringBuffer value;
    bool hasValue = false;
    StringBuffer inlineText;
    bool hasInlineText = false;
    ReadChildren(reader, name, [&](CharRange child) {
        if (child.View() == u"v") {
            value.Clear();
            hasValue = ReadTextElement(reader, child, value);
        } else if (child.View() == u"is") {
            inlineText = ReadStringItem(reader, child);
            hasInlineText = true;
        } else {
            reader.SkipElementContent(child);
        }
    });

    const XmlAttribute* reference = FindAttribute(attributes, u"r");
    if (reference == nullptr)
        return;
    const XmlAttribute* typeAttribute = FindAttribute(attributes, u"t");
    const std::u16string_view type = typeAttribute != nullptr ? typeAttribute->value.View() : u"n";
    if (type == u"s") {
        size_t index = 0;
        if (hasValue && ParseIndex(value.View(), index) && index < _sharedStrings.size())
            SetCell(reference->value.View(), _sharedStrings[index]);
    } else if (type == u"inlineStr") {
        if (hasInlineText)
            SetCell(reference->value.View(), inlineText);
    } else if (type == u"str") {
        if (hasValue) {
            StringBuffer text;
            AppendDecoded(text, value.View());
            SetCell(reference->value.View(), text);
        }
    } else if (type == u"n") {
        if (hasValue && !value.IsEmpty())
            SetCell(reference->value.View(), value);
    }
}

void TranslationTableFile::SetCell(std::u16string_view reference, const StringBuffer& text)
{
    if (reference.size() < 2 || reference[0] < u'B' || reference[0] > u'Z' || reference[1] < u'0' ||
        reference[1] > u'9')
        return;
    uint32_t row = 0;
    for (size_t i = 1; i < reference.size() && reference[i] >= u'0' && reference[i] <= u'9'; ++i) {
        if (row < 100000000u)
            row = row * 10 + (reference[i] - u'0');
    }
    if (row < kLanguageRow)
        return;
    const size_t column = reference[0] - u'B';
    if (row == kLanguageRow) {
        if (_columnLanguages.size() <= column)
            _columnLanguages.resize(column + 1, 0);
        _columnLanguages[column] = _dictionary->AddLanguage(text);
        return;
    }
    if (column == 0)
        _phrase = text;
    // No language was named above this column.
    if (column >= _columnLanguages.size())
        return;
    _dictionary->SetTranslation(_columnLanguages[column], _phrase, text);
}

} // namespace Drawing
