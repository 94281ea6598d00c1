#pragma once

#include "DrawingLib/StringBuffer.h"

namespace Platform {
class IWorkbook;
}

namespace Drawing {

class Dictionary;

// Writes the dictionary as a translation-table workbook in the layout that TranslationTableFile reads:
// instructions in A2 to A8, the language names in row 10, then one row per phrase. Made for one write with a
// fresh workbook, which it owns.
class DictionaryWriter {
public:
    DictionaryWriter(const Dictionary* dictionary, Platform::IWorkbook* book);
    virtual ~DictionaryWriter();
    DictionaryWriter(const DictionaryWriter&) = delete;
    DictionaryWriter& operator=(const DictionaryWriter&) = delete;

    // Translations that the table already at the path holds are kept for the phrases written, where the
    // dictionary has none. False when the workbook could not be made or saved.
    bool Write(const StringBuffer& path);

private:
    const Dictionary* _dictionary;
    Platform::IWorkbook* _book;
};

} // namespace Drawing
