#pragma once

#include <cstdint>
#include <string_view>
#include <vector>

#include "DrawingLib/StringBuffer.h"
#include "DrawingLib/Xml/CharRange.h"

namespace Drawing {

class Dictionary;
class XmlReader;

// Reads a translation-table workbook (.xlsx) into a dictionary: the language names of row 10 and, from row 11
// on, one phrase per row in column B with its texts in columns C to Z. Only the shared strings and the first
// worksheet are read; the application hands over the bytes of each part. Made for one read.
class TranslationTableFile {
public:
    TranslationTableFile(Dictionary* dictionary, const StringBuffer& path);

    // False on failure, with the reason in GetErrorText(); what was merged before the failure stays.
    bool Read();
    bool ReadSharedStrings();
    // Places one cell: row 10 names the column's language, later rows give the row's phrase (column B) and
    // its texts. Anything else is ignored.
    void SetCell(std::u16string_view reference, const StringBuffer& text);

    const StringBuffer& GetErrorText() const { return _errorText; }

private:
    // Reads what lies inside the root element of a part, up to and with its end tag.
    using ContentReader = bool (TranslationTableFile::*)(XmlReader& reader, CharRange root);

    bool ReadPart(const char16_t* partPath, const char16_t* rootName, const char16_t* missingRootText,
                  ContentReader readContent);
    bool ReadSharedStringItems(XmlReader& reader, CharRange root);
    bool ReadWorksheet(XmlReader& reader, CharRange root);
    void ReadCell(XmlReader& reader, CharRange name);

    Dictionary* _dictionary;
    StringBuffer _path;
    StringBuffer _errorText;
    StringBuffer _phrase;
    std::vector<StringBuffer> _sharedStrings;
    std::vector<uint32_t> _columnLanguages;
};

} // namespace Drawing
