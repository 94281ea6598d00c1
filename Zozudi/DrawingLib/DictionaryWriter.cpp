/*
 * Exports a dictionary to a workbook sheet, merging in translations from the table already stored
 * at the target path. Write lays out the instructions, reads the old table into a temporary
 * dictionary, works out the language columns from both sides and then writes one row per phrase in
 * sorted order. The old table has to be read before the save, since both use the same path. Rows
 * and columns are counted from 0 in the calls to the sheet.
 */
#include "DrawingLib/DictionaryWriter.h"

#include <algorithm>
#include <optional>
#include <unordered_map>
#include <vector>

#include "DrawingLib/Dictionary.h"
#include "DrawingLib/TranslationTableFile.h"
#include "Workbook/IWorkbook.h"

namespace Drawing {

namespace {

constexpr uint32_t kLanguageRow = 9; // row 10 as the spreadsheet counts
constexpr uint32_t kPaletteGrey = 55;
constexpr double kRemarksWidth = 21;
constexpr double kAutomaticWidth = -1;
constexpr double kLineHeightPoints = 18;

constexpr const char16_t* kInstructions[] = {
    u"This worksheet contains a translation table used by KOVA and by KEPClient. It must be named Sheet1.",
    u"Column A contains remarks for the person doing the translation; they are ignored by KOVA and KEPClient.",
    u"Column B contains the English text, the other columns contain translations (use as many as needed).",
    u"Column C contains the AltLanguage text used to display a 2nd language. Empty cells are ignored and the "
    u"English text is used instead.",
    u"Row 10 contains the language names. Texts and translations start at row 11.",
    u"Do not use any text formatting for the English or translated text; formatted text will be ignored. "
    u"Multiline text is supported (use with Alt+Enter).",
    u"All text is case-sensitive; a drawing that contains the text \"Left\" needs a corresponding entry in this "
    u"table; it will not use the translations given here for \"left\".",
};

// One language column: where its texts are found in the dictionary and in the table written before.
struct LanguageColumn {
    StringBuffer name;
    // Empty when only the previous table names the language, so its texts can come from nowhere
    // else.
    std::optional<uint32_t> language;
    // Empty for the phrase column and for languages that the previous table lacks.
    std::optional<uint32_t> previousLanguage;
};

std::optional<uint32_t> IndexOf(const std::vector<StringBuffer>& names, const StringBuffer& name)
{
    const auto it = std::find(names.begin(), names.end(), name);
    if (it == names.end())
        return std::nullopt;
    return static_cast<uint32_t>(it - names.begin());
}

// The dictionary's languages, then those that only the previous table names. Language 0 is the phrase
// itself, whatever either side calls it.
std::vector<LanguageColumn> MakeColumns(const std::vector<StringBuffer>& languages,
                                        const std::vector<StringBuffer>& previousLanguages)
{
    std::vector<LanguageColumn> columns;
    for (uint32_t i = 0; i < languages.size(); ++i) {
        // With English and AltLanguage here and English, AltLanguage and German in the previous
        // table, the columns pair up as (0, none), (1, 1) and, from the loop below, (none, 2).
        columns.push_back({languages[i], i, i == 0 ? std::nullopt : IndexOf(previousLanguages, languages[i])});
    }
    // Starts at 1 because index 0 is the phrase column, which is already present under the
    // dictionary's own name for it.
    for (uint32_t i = 1; i < previousLanguages.size(); ++i) {
        if (!IndexOf(languages, previousLanguages[i]))
            columns.push_back({previousLanguages[i], std::nullopt, i});
    }
    return columns;
}

// Folds missing and blank texts into null, so that callers need a single test.
const StringBuffer* NonBlank(const StringBuffer* text)
{
    return text != nullptr && !text->IsBlank() ? text : nullptr;
}

// Counts line feeds plus one: "a\nb" gives 2 and an empty text gives 1.
uint32_t CountLines(const StringBuffer& text)
{
    const std::u16string_view units = text.View();
    return static_cast<uint32_t>(std::count(units.begin(), units.end(), u'\n')) + 1;
}

} // namespace

// Takes over the workbook, which the destructor releases; the dictionary is only borrowed and must
// outlive the writer.
DictionaryWriter::DictionaryWriter(const Dictionary* dictionary, Platform::IWorkbook* book)
    : _dictionary(dictionary), _book(book)
{
}

DictionaryWriter::~DictionaryWriter()
{
    if (_book != nullptr)
        _book->release();
}

bool DictionaryWriter::Write(const StringBuffer& path)
{
    Platform::ISheet* sheet = _book->addSheet(u"Sheet1");
    if (sheet == nullptr)
        return false;
    // Row 1 is A2 in the sheet; the seven instructions end at row 7, leaving row 8 free above the
    // language names.
    uint32_t row = 1;
    for (const char16_t* instruction : kInstructions)
        sheet->writeStr(row++, 0, instruction, nullptr);

    Platform::IFont* bold = _book->addFont();
    bold->setBold(true);
    Platform::IFormat* header = _book->addFormat();
    header->setAlignH(Platform::AlignH::Center);
    header->setFillPattern(Platform::FillPattern::Solid);
    header->setPatternForegroundColor(kPaletteGrey);
    header->setFont(bold);
    Platform::IFormat* wrap = _book->addFormat();
    wrap->setWrap(true);

    // Phrases gathered afresh from the drawings carry no translations: without the previous table the
    // export would wipe the translators' work.
    Dictionary previous;
    // The result is ignored on purpose: when nothing can be read, the old table counts as empty
    // and the cells come from the dictionary alone.
    TranslationTableFile(&previous, path).Read();
    std::unordered_map<uint32_t, PhraseEntry> previousEntries;
    for (PhraseEntry& entry : previous.CopyEntries())
        previousEntries.emplace(Dictionary::HashPhrase(entry.GetPhrase()).hash, std::move(entry));
    const std::vector<LanguageColumn> columns = MakeColumns(_dictionary->GetLanguages(), previous.GetLanguages());

    sheet->writeStr(kLanguageRow, 0, u"Remarks", header);
    for (uint32_t i = 0; i < columns.size(); ++i)
        sheet->writeStr(kLanguageRow, 1 + i, columns[i].name.GetText(), header);
    sheet->setCol(0, 0, kRemarksWidth, nullptr, false);

    // The copy arrives in hash order, which means nothing to a translator, hence the sort by
    // phrase.
    std::vector<PhraseEntry> entries = _dictionary->CopyEntries();
    std::sort(entries.begin(), entries.end(),
              [](const PhraseEntry& a, const PhraseEntry& b) { return a.GetPhrase() < b.GetPhrase(); });
    row = kLanguageRow + 1;
    for (const PhraseEntry& entry : entries) {
        // Entries do not carry their hash, so it is computed again from the phrase to find the
        // same phrase in the old table.
        const auto previousEntry = previousEntries.find(Dictionary::HashPhrase(entry.GetPhrase()).hash);
        uint32_t maxLines = 0;
        for (uint32_t i = 0; i < columns.size(); ++i) {
            const StringBuffer* text = columns[i].language ? entry.Find(*columns[i].language) : nullptr;
            // The dictionary's text wins; the old one is used only where that is missing or blank.
            // If the old one is blank too, the text stays as it was.
            if (NonBlank(text) == nullptr && columns[i].previousLanguage && previousEntry != previousEntries.end()) {
                if (const StringBuffer* kept = NonBlank(previousEntry->second.Find(*columns[i].previousLanguage)))
                    text = kept;
            }
            // No text on either side leaves the cell unwritten.
            if (text == nullptr)
                continue;
            const uint32_t lines = CountLines(*text);
            maxLines = std::max(maxLines, lines);
            sheet->writeStr(row, 1 + i, text->GetText(), lines > 1 ? wrap : nullptr);
        }
        // The row is made as high as its tallest cell needs: three lines give 18 * 3 = 54 points.
        if (maxLines > 1)
            sheet->setRow(row, kLineHeightPoints * maxLines, nullptr, false);
        ++row;
    }
    // Without columns the range would run from 1 back to 0.
    if (!columns.empty())
        sheet->setCol(1, static_cast<uint32_t>(columns.size()), kAutomaticWidth, nullptr, false);
    return _book->save(path.GetText());
}

} // namespace Drawing
