/*
 * Writes dictionaries to an in-memory workbook and checks the cells, formats, sizes and save calls
 * that come out. The fixture's Write makes a new RecordingWorkbook and DictionaryWriter for each
 * call, while the shared record outlives both, so a test fills the dictionary, calls Write and
 * then reads the record through At and FormatAt. The fake application supplies the file that the
 * writer may find at the target path.
 */
#include <gtest/gtest.h>

#include <fstream>
#include <iterator>
#include <memory>
#include <string>

#include "DrawingLib/Dictionary.h"
#include "DrawingLib/DictionaryWriter.h"
#include "support/FakeApplication.h"
#include "support/RecordingWorkbook.h"

using Drawing::Dictionary;
using Drawing::DictionaryWriter;
using Drawing::StringBuffer;
using TestSupport::RecordingWorkbook;

namespace {

const char16_t* const kTablePath = u"C:\\Mimics\\TranslationTable.xlsx";

class DictionaryWriterTest : public testing::Test {
protected:
    DictionaryWriterTest()
    {
        // These take language indexes 0 and 1, which the sheet shows in columns B and C, since
        // column A holds the remarks.
        dictionary.AddLanguage(StringBuffer(u"English"));
        dictionary.AddLanguage(StringBuffer(u"AltLanguage"));
    }

    bool Write()
    {
        // Nothing here deletes the workbook; the tests check through record->released that it was
        // let go by the time Write returns.
        auto* book = new RecordingWorkbook(record);
        book->refuseSheets = refuseSheets;
        book->failSaves = failSaves;
        DictionaryWriter writer(&dictionary, book);
        return writer.Write(StringBuffer(kTablePath));
    }

    // Translates the phrase to itself in language 0, which stores it without a text for the other
    // languages.
    void AddPhrase(const char16_t* phrase) { dictionary.SetTranslation(0, StringBuffer(phrase), StringBuffer(phrase)); }

    // The text written at a spreadsheet row (from 1) and column letter, or "<none>".
    std::string At(uint32_t row, char column) const
    {
        // The record counts rows and columns from 0, so At(10, 'B') looks up row 9, column 1. A
        // cell that was never written is told apart from one with empty text.
        const RecordingWorkbook::Cell* cell = record->Find(row - 1, static_cast<uint32_t>(column - 'A'));
        return cell != nullptr ? StringBuffer(cell->text).ToUtf8() : "<none>";
    }

    const RecordingWorkbook::Format* FormatAt(uint32_t row, char column) const
    {
        // The cell must have been written, because the result of Find is used directly. A null
        // result means a cell without a format.
        return record->Find(row - 1, static_cast<uint32_t>(column - 'A'))->format;
    }

    TestSupport::FakeApplication app;
    Dictionary dictionary;
    std::shared_ptr<RecordingWorkbook::Record> record = std::make_shared<RecordingWorkbook::Record>();
    bool refuseSheets = false;
    bool failSaves = false;
};

} // namespace

TEST_F(DictionaryWriterTest, WritesInstructionsLanguageRowAndFormats)
{
    ASSERT_TRUE(Write());
    ASSERT_EQ(record->sheets.size(), 1u);
    const RecordingWorkbook::Sheet& sheet = *record->sheets.front();
    EXPECT_EQ(sheet.name, u"Sheet1");
    EXPECT_EQ(At(1, 'A'), "<none>");
    // rfind with position 0 can match only at the start, so this asks whether the text begins with
    // the given words.
    EXPECT_EQ(At(2, 'A').rfind("This worksheet contains a translation table used by KOVA", 0), 0u);
    EXPECT_EQ(At(8, 'A').rfind("All text is case-sensitive;", 0), 0u);
    EXPECT_EQ(FormatAt(8, 'A'), nullptr);
    EXPECT_EQ(At(10, 'A'), "Remarks");
    EXPECT_EQ(At(10, 'B'), "English");
    EXPECT_EQ(At(10, 'C'), "AltLanguage");
    // Three of the ten are the header cells in row 10; the other seven fit one instruction line in
    // each of rows 2 to 8.
    EXPECT_EQ(sheet.cells.size(), 10u); // an empty dictionary gives no phrase rows

    const RecordingWorkbook::Format* header = FormatAt(10, 'A');
    ASSERT_NE(header, nullptr);
    // Compares pointers: the header cells share one format object and do not each make their own.
    EXPECT_EQ(FormatAt(10, 'C'), header);
    EXPECT_EQ(header->align, Platform::AlignH::Center);
    EXPECT_EQ(header->pattern, Platform::FillPattern::Solid);
    EXPECT_EQ(header->color, 55u);
    ASSERT_NE(header->font, nullptr);
    EXPECT_TRUE(header->font->bold);
    EXPECT_EQ(sheet.columnWidths, (std::map<uint32_t, double>{{0, 21.0}, {1, -1.0}, {2, -1.0}}));

    EXPECT_EQ(record->savedPaths, std::vector<std::u16string>{kTablePath});
    EXPECT_TRUE(record->released);
}

// Code units put digits before capitals and capitals before small letters, so "alarm" comes after
// "Stop" although "Alarm" comes before it. The phrases are added in another order to show that the
// writer sorts them.
TEST_F(DictionaryWriterTest, PhraseRowsInCodeUnitOrderWithTheirTranslations)
{
    AddPhrase(u"Stop");
    AddPhrase(u"Alarm");
    AddPhrase(u"alarm");
    AddPhrase(u"12345");
    dictionary.SetTranslation(1, StringBuffer(u"Alarm"), StringBuffer(u"Alarme"));
    ASSERT_TRUE(Write());
    EXPECT_EQ(At(11, 'B'), "12345"); // digits stay text
    EXPECT_EQ(At(12, 'B'), "Alarm");
    EXPECT_EQ(At(12, 'C'), "Alarme");
    EXPECT_EQ(At(13, 'B'), "Stop");
    // A missing translation leaves the cell out altogether; it is not written as empty text.
    EXPECT_EQ(At(13, 'C'), "<none>");
    EXPECT_EQ(At(14, 'B'), "alarm");
    EXPECT_EQ(FormatAt(12, 'C'), nullptr);
    EXPECT_TRUE(record->sheets.front()->rowHeights.empty());
}

TEST_F(DictionaryWriterTest, MultilineTextWrapsAndItsRowGrows)
{
    // The phrase has two lines and its translation three. The row must fit the taller cell: 54.0
    // comes to 18 for each of three lines. The key 10 below is row 11 counted from 0.
    dictionary.SetTranslation(1, StringBuffer(u"One\r\nTwo"), StringBuffer(u"Eins\nZwei\nDrei"));
    ASSERT_TRUE(Write());
    const RecordingWorkbook::Format* wrap = FormatAt(11, 'C');
    ASSERT_NE(wrap, nullptr);
    EXPECT_TRUE(wrap->wrap);
    EXPECT_EQ(wrap->font, nullptr);
    EXPECT_EQ(FormatAt(11, 'B'), wrap);
    EXPECT_EQ(record->sheets.front()->rowHeights, (std::map<uint32_t, double>{{10, 54.0}}));
}

TEST_F(DictionaryWriterTest, TextOfALanguageBeyondTheListIsNotWritten)
{
    // Only languages 0 and 1 are listed, so index 5 has no column. The phrase still gets its row,
    // which makes 11 cells: the ten of an empty table and the phrase.
    dictionary.SetTranslation(5, StringBuffer(u"Pump"), StringBuffer(u"Pumpa"));
    ASSERT_TRUE(Write());
    EXPECT_EQ(At(11, 'B'), "Pump");
    EXPECT_EQ(record->sheets.front()->cells.size(), 11u);
}

TEST_F(DictionaryWriterTest, RefusedSheetOrFailedSaveIsReported)
{
    refuseSheets = true;
    EXPECT_FALSE(Write());
    EXPECT_TRUE(record->savedPaths.empty());
    EXPECT_TRUE(record->released);

    refuseSheets = false;
    // The record is the same as in the first run, which saved nothing, so the single path below
    // comes from this run: a failed save is still an attempt.
    failSaves = true;
    EXPECT_FALSE(Write());
    EXPECT_EQ(record->savedPaths.size(), 1u);
}

// The export gathers the phrases of all drawings afresh, without their translations.
TEST_F(DictionaryWriterTest, ExportKeepsTheTablesTranslationsOfPhrasesStillInUse)
{
    // The table is placed at the very path that Write saves to, so the writer meets it as the
    // earlier state of its own output and merges from it.
    std::ifstream in(KOVA_FIXTURES_DIR "/translation/table.xlsx", std::ios::binary);
    app.files[kTablePath] = std::string(std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>());
    AddPhrase(u"Start pump");
    AddPhrase(u"Stop pump");
    dictionary.SetTranslation(1, StringBuffer(u"Stop pump"), StringBuffer(u"Pumpe aus"));
    AddPhrase(u"New phrase");
    ASSERT_TRUE(Write());

    EXPECT_EQ(At(10, 'D'), "Deutsch"); // only the table named it
    EXPECT_EQ(At(11, 'B'), "New phrase");
    // The table does not know this phrase, so there is nothing to carry over for it.
    EXPECT_EQ(At(11, 'D'), "<none>");
    EXPECT_EQ(At(12, 'B'), "Start pump");
    EXPECT_EQ(At(12, 'C'), "Pump an");
    EXPECT_EQ(At(12, 'D'), "Pumpe starten");
    EXPECT_EQ(At(13, 'B'), "Stop pump");
    EXPECT_EQ(At(13, 'C'), "Pumpe aus"); // the dictionary's own translation wins
    EXPECT_EQ(At(13, 'D'), "Pumpe stoppen");
    EXPECT_EQ(At(14, 'B'), "<none>"); // "Alarm" is no longer used
}
