/*
 * Builds small spreadsheet archives in memory, files them under one path in the fake application
 * and reads them through TranslationTableFile into a Dictionary. The string helpers nest: Item and
 * Cell make fragments, SharedStrings and Sheet wrap them into parts, and SetWorkbook zips the two
 * parts together. A cell of type s holds an index into the shared strings, so the order in which a
 * test joins its items decides what its cells mean. Row 10 names the languages from column B on;
 * each row below holds a phrase in B and its translations to the right.
 */
#include <gtest/gtest.h>

#include <fstream>
#include <iterator>
#include <string>

#include "DrawingLib/Dictionary.h"
#include "DrawingLib/TranslationTableFile.h"
#include "support/FakeApplication.h"
#include "support/ZipArchive.h"

using Drawing::Dictionary;
using Drawing::StringBuffer;
using Drawing::TranslationTableFile;

namespace {

// Serves both as the key in app.files and as the path given to the reader, so the two must stay
// the same text.
const char16_t* const kTablePath = u"C:\\Mimics\\TranslationTable.xlsx";

std::string Part(const std::string& body, const char* encoding = "UTF-8")
{
    return std::string("<?xml version=\"1.0\" encoding=\"") + encoding + "\" standalone=\"yes\"?>\r\n" + body;
}

std::string SharedStrings(const std::string& items)
{
    return Part("<sst xmlns=\"http://schemas.openxmlformats.org/spreadsheetml/2006/main\">" + items + "</sst>");
}

// The text goes in unescaped, so callers pass it ready for XML.
std::string Item(const std::string& text)
{
    return "<si><t>" + text + "</t></si>";
}

std::string Sheet(const std::string& rows)
{
    return Part("<worksheet xmlns=\"http://schemas.openxmlformats.org/spreadsheetml/2006/main\"><sheetData>" + rows +
                "</sheetData></worksheet>");
}

// With the default type the value is a shared-string index, not text; with "n" or "str" it is the
// content itself.
std::string Cell(const std::string& reference, const std::string& value, const std::string& type = "s")
{
    return "<c r=\"" + reference + "\" t=\"" + type + "\"><v>" + value + "</v></c>";
}

// Shared strings 0 and 1 are the usual language names.
const std::string kLanguageRow = "<row r=\"10\">" + Cell("B10", "0") + Cell("C10", "1") + "</row>";
// Items a test appends after these start at index 2, which is why the phrase cell is usually
// Cell("B11", "2").
const std::string kLanguages = Item("English") + Item("AltLanguage");

// Binary mode keeps the archive's bytes unchanged. A fixture that cannot be opened gives an empty
// string, so the fault shows up in Read and not here.
std::string ReadFixture(const char* name)
{
    std::ifstream in(std::string(KOVA_FIXTURES_DIR "/translation/") + name, std::ios::binary);
    return std::string(std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>());
}

class TranslationTableFileTest : public testing::Test {
protected:
    // Replaces whatever the path held before, so a test can call it once for each case.
    void SetWorkbook(const std::string& sharedStrings, const std::string& sheet)
    {
        app.files[kTablePath] = TestSupport::MakeZip({{"xl/sharedStrings.xml", sharedStrings},
                                                      {"xl/worksheets/sheet1.xml", sheet}});
    }

    // Each call uses a new reader but the same dictionary, so entries pile up over several calls
    // unless the test swaps the dictionary. The error text is copied out before the reader goes
    // out of scope.
    bool Read()
    {
        TranslationTableFile file(&dictionary, StringBuffer(kTablePath));
        const bool read = file.Read();
        errorText = file.GetErrorText().ToUtf8();
        return read;
    }

    // The text of a phrase in a language, "<none>" when the dictionary has none.
    std::string Text(const char16_t* phrase, uint32_t language)
    {
        for (const Drawing::PhraseEntry& entry : dictionary.CopyEntries()) {
            if (entry.GetPhrase() == phrase) {
                const StringBuffer* text = entry.Find(language);
                return text != nullptr ? text->ToUtf8() : "<none>";
            }
        }
        return "<no phrase>";
    }

    // Not passed to the reader or the dictionary, yet its files are what they read. Declared
    // first, it is built before the dictionary and destroyed after it.
    TestSupport::FakeApplication app;
    Dictionary dictionary;
    std::string errorText;
};

} // namespace

TEST_F(TranslationTableFileTest, ReadsLanguagesPhrasesAndTranslationsOfASpreadsheetFile)
{
    app.files[kTablePath] = ReadFixture("table.xlsx");
    ASSERT_TRUE(Read()) << errorText;
    // Fatal, because the next line indexes the third language.
    ASSERT_EQ(dictionary.GetLanguages().size(), 3u);
    EXPECT_EQ(dictionary.GetLanguages()[2], u"Deutsch");
    EXPECT_EQ(dictionary.CopyEntries().size(), 4u);
    EXPECT_EQ(Text(u"Start pump", 1), "Pump an");         // an inline string
    EXPECT_EQ(Text(u"Start pump", 2), "Pumpe starten");
    EXPECT_EQ(Text(u"Stop pump", 2), "Pumpe stoppen");     // rich-text runs joined, phonetic run left out
    EXPECT_EQ(Text(u"Line one\r\nline two", 2), "Zeile eins\r\nZeile zwei"); // CR written as _x000D_
    EXPECT_EQ(Text(u"Line one\r\nline two", 1), "42");     // a number cell, not shared string 42
    EXPECT_EQ(Text(u"Alarm", 2), "  Alarm!");              // blanks marked for keeping
    EXPECT_EQ(Text(u"Alarm", 1), "<none>");                // its index is beyond the shared strings
}

TEST_F(TranslationTableFileTest, LanguageRowThenTenPhrasesInColumnB)
{
    std::string items = Item("English");
    std::string rows = "<row r=\"10\">" + Cell("B10", "0") + "</row>";
    // Phrase i is shared string i, since "English" takes index 0, and it sits in row 10 + i:
    // phrase 3 is index 3 in cell B13.
    for (int i = 1; i <= 10; ++i) {
        items += Item("Phrase " + std::to_string(i));
        rows += "<row r=\"" + std::to_string(10 + i) + "\">" + Cell("B" + std::to_string(10 + i), std::to_string(i)) +
                "</row>";
    }
    SetWorkbook(SharedStrings(items), Sheet(rows));
    ASSERT_TRUE(Read()) << errorText;
    EXPECT_EQ(dictionary.GetLanguages().size(), 1u);
    EXPECT_EQ(dictionary.CopyEntries().size(), 10u);
}

TEST_F(TranslationTableFileTest, CellsAreTakenByColumnRowAndType)
{
    struct Case {
        const char* what;
        std::string items; // after the language names
        std::string row11;
        std::string expected; // the AltLanguage text of "Pump"
    };
    // Index 2 is the first item after the two language names, so each case's own second item is
    // index 3.
    const std::string pump = Cell("B11", "2");
    // Column C is language 1, the one checked. With an empty item in between, the indices run Pump
    // 2, empty 3, Pumpe 4, so the empty one must still be counted. In the escape case _x005F_
    // becomes an underscore and the result is not decoded a second time, which leaves a_x0041_b.
    const Case cases[] = {
        {"shared string", Item("Pump") + Item("Pumpe"), pump + Cell("C11", "3"), "Pumpe"},
        {"number cell is its number", Item("Pump"), pump + Cell("C11", "3", "n"), "3"},
        {"number cell without a type", Item("Pump"), pump + "<c r=\"C11\"><v>7.5</v></c>", "7.5"},
        {"formula text", Item("Pump"), pump + Cell("C11", "Pumpe_x000A_an", "str"), "Pumpe\nan"},
        {"boolean skipped", Item("Pump") + Item("x"), pump + Cell("C11", "1", "b"), "<none>"},
        {"index beyond the shared strings", Item("Pump"), pump + Cell("C11", "3"), "<none>"},
        {"index too large for any table", Item("Pump"), pump + Cell("C11", "99999999999999999999"), "<none>"},
        {"value that is no index", Item("Pump") + Item("Pumpe"), pump + Cell("C11", "+3"), "<none>"},
        {"value not closed after its text", Item("Pump") + Item("Pumpe"),
         pump + "<c r=\"C11\" t=\"s\"><v>3<x/></v></c>", "<none>"},
        {"column beyond the named languages", Item("Pump") + Item("Pumpe"), pump + Cell("D11", "3"), "<none>"},
        {"column beyond Z", Item("Pump") + Item("Pumpe"), pump + Cell("AA11", "3"), "<none>"},
        {"cell without a reference", Item("Pump") + Item("Pumpe"), pump + "<c t=\"s\"><v>3</v></c>", "<none>"},
        {"empty item keeps the indices after it", Item("Pump") + "<si/>" + Item("Pumpe"), pump + Cell("C11", "4"),
         "Pumpe"},
        {"escaped underscore", Item("Pump") + Item("a_x005F_x0041_b"), pump + Cell("C11", "3"), "a_x0041_b"},
        {"rich runs", Item("Pump") + "<si><r><t>Pum</t></r><r><rPr><i/></rPr><t>pe</t></r></si>",
         pump + Cell("C11", "3"), "Pumpe"},
        {"blanks kept only where marked", Item("Pump") + "<si><t>  Pumpe</t><t xml:space=\"preserve\">  an</t></si>",
         pump + Cell("C11", "3"), "Pumpe  an"},
    };
    for (const Case& c : cases) {
        Dictionary fresh;
        // Without an empty dictionary for each case, a translation merged by an earlier case could
        // hide a cell that was skipped.
        std::swap(dictionary, fresh);
        SetWorkbook(SharedStrings(kLanguages + c.items), Sheet(kLanguageRow + "<row r=\"11\">" + c.row11 + "</row>"));
        EXPECT_TRUE(Read()) << c.what << ": " << errorText;
        EXPECT_EQ(Text(u"Pump", 1), c.expected) << c.what;
    }
}

TEST_F(TranslationTableFileTest, ColumnZIsTheLastUsedColumn)
{
    std::string languageRow = "<row r=\"10\">";
    // The cells refer to strings 0 for B up to 24 for Z, so the items below must be added in the
    // same column order.
    for (char column = 'B'; column <= 'Z'; ++column)
        languageRow += Cell(std::string(1, column) + "10", std::to_string(column - 'B'));
    languageRow += "</row>";
    std::string items;
    for (char column = 'B'; column <= 'Z'; ++column)
        items += Item(std::string("Language ") + column);
    // These follow the 25 language names and so get the indices 25 and 26.
    items += Item("Pump") + Item("Pumpe");
    // A11 points at a real string, so the single entry expected below shows that column A adds no
    // phrase.
    SetWorkbook(SharedStrings(items), Sheet(languageRow + "<row r=\"11\">" + Cell("B11", "25") + Cell("A11", "26") +
                                            Cell("Z11", "26") + "</row>"));
    ASSERT_TRUE(Read()) << errorText;
    ASSERT_EQ(dictionary.GetLanguages().size(), 26u); // "AltLanguage" comes in at 1, since C names another
    // B is language 0, the added "AltLanguage" is 1, and C to Z move up by one to 2 to 25.
    EXPECT_EQ(Text(u"Pump", 25), "Pumpe");
    EXPECT_EQ(dictionary.CopyEntries().size(), 1u);
}

TEST_F(TranslationTableFileTest, RefusedWorkbooksFailWithTheirReason)
{
    struct Case {
        const char* what;
        std::string sharedStrings;
        std::string sheet;
        std::string errorText;
    };
    // Sound parts, so that each case breaks just one of the two.
    const std::string sheet = Sheet(kLanguageRow);
    const std::string sharedStrings = SharedStrings(kLanguages);
    // Syntax errors are reported as the workbook path continued by the part's path, with the line
    // number in parentheses.
    const std::string partPath = "C:\\Mimics\\TranslationTable.xlsx\\xl\\worksheets\\sheet1.xml";
    const Case cases[] = {
        {"lower-case encoding", Part("<sst/>", "utf-8"), sheet, "XML declaration encoding"},
        {"no encoding", "<?xml version=\"1.0\"?><sst/>", sheet, "XML declaration encoding"},
        {"shared strings root", Part("<strings/>"), sheet, "sst"},
        {"shared-string item", Part("<sst><si><t>a</t></si><item/></sst>"), sheet, "si"},
        {"worksheet root", sharedStrings, Part("<chartsheet/>"), "XML <worksheet> not found"},
        {"syntax error", sharedStrings, Part("<worksheet>\r\n<sheetData>\r\n<row></sheetData></worksheet>"),
         partPath + "(4)"},
        {"unclosed worksheet", sharedStrings, Part("<worksheet><sheetData>"), partPath + "(2)"},
        {"invalid UTF-8", sharedStrings, Part("<worksheet>\xC3</worksheet>"), partPath + "(2)"},
        {"numeric character reference", sharedStrings, Part("<worksheet>&#13;</worksheet>"), partPath + "(2)"},
    };
    for (const Case& c : cases) {
        SetWorkbook(c.sharedStrings, c.sheet);
        EXPECT_FALSE(Read()) << c.what;
        EXPECT_EQ(errorText, c.errorText) << c.what;
    }
}

TEST_F(TranslationTableFileTest, MissingPartFailsWithTheApplicationsText)
{
    EXPECT_FALSE(Read());
    EXPECT_EQ(errorText, "The system cannot find the file specified.");
    // The archive now opens but lacks the worksheet, which must read the same as a missing file.
    app.files[kTablePath] = TestSupport::MakeZip({{"xl/sharedStrings.xml", SharedStrings(kLanguages)}});
    EXPECT_FALSE(Read());
    EXPECT_EQ(errorText, "The system cannot find the file specified.");
    app.files[kTablePath] = "not a zip archive";
    EXPECT_FALSE(Read());
    // Only some text is required here; its wording is left open.
    EXPECT_FALSE(errorText.empty());
}

TEST_F(TranslationTableFileTest, WhatWasMergedBeforeAFailureStays)
{
    // Row 11 is complete and row 12 breaks off in an unclosed cell. Rows are merged as they are
    // parsed and not rolled back.
    SetWorkbook(SharedStrings(kLanguages + Item("Pump") + Item("Pumpe")),
                Part("<worksheet><sheetData>" + kLanguageRow + "<row r=\"11\">" + Cell("B11", "2") +
                     Cell("C11", "3") + "</row><row r=\"12\"><c r=\"B12\"></sheetData></worksheet>"));
    EXPECT_FALSE(Read());
    EXPECT_EQ(Text(u"Pump", 1), "Pumpe");
}

TEST_F(TranslationTableFileTest, LoadingReadsEachPathOnceWhateverItsCase)
{
    SetWorkbook(SharedStrings(kLanguages + Item("Pump") + Item("Pumpe")),
                Sheet(kLanguageRow + "<row r=\"11\">" + Cell("B11", "2") + Cell("C11", "3") + "</row>"));
    EXPECT_TRUE(dictionary.LoadTranslationTableFile(StringBuffer(kTablePath)));
    // Taken after the first load, so the check does not depend on how many reads one load takes.
    const int reads = app.reads;
    // Differs in its slashes as well as in letter case, and must still count as the same file.
    EXPECT_TRUE(dictionary.LoadTranslationTableFile(StringBuffer(u"c:/mimics/TRANSLATIONTABLE.XLSX")));
    EXPECT_EQ(app.reads, reads);
    EXPECT_EQ(Text(u"Pump", 1), "Pumpe");
}

TEST_F(TranslationTableFileTest, FailedLoadIsReadAgain)
{
    // No file is there yet. This failure must not mark the path as loaded, or the second call
    // would skip the new workbook.
    EXPECT_FALSE(dictionary.LoadTranslationTableFile(StringBuffer(kTablePath)));
    SetWorkbook(SharedStrings(kLanguages + Item("Pump") + Item("Pumpe")),
                Sheet(kLanguageRow + "<row r=\"11\">" + Cell("B11", "2") + Cell("C11", "3") + "</row>"));
    EXPECT_TRUE(dictionary.LoadTranslationTableFile(StringBuffer(kTablePath)));
    EXPECT_EQ(Text(u"Pump", 1), "Pumpe");
}
