/*
 * Writes a dictionary of phrases to an .xlsx table in a temporary folder, then checks the texts
 * read back, the XML of the sheet and the state of the file on disk. Write goes to the real file
 * system, while ReadBack first copies the file's bytes into the fake application's table of files,
 * from which the reader takes them. Part unzips from that same copy, so it needs a ReadBack before
 * it.
 */
#include <gtest/gtest.h>

#include <stdlib.h>
#include <sys/stat.h>

#include <algorithm>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <string>

#include "DrawingLib/Dictionary.h"
#include "DrawingLib/DictionaryWriter.h"
#include "DrawingLib/TranslationTableFile.h"
#include "Workbook/XlsxWorkbook.h"
#include "support/FakeApplication.h"
#include "support/GivableGroup.h"
#include "support/ZipArchive.h"

using Drawing::Dictionary;
using Drawing::StringBuffer;

namespace {

class XlsxWorkbookTest : public testing::Test {
protected:
    XlsxWorkbookTest()
    {
        // mkdtemp replaces the X characters in place and therefore needs a writable buffer.
        std::string pattern = (std::filesystem::temp_directory_path() / "kova-xlsx-XXXXXX").string();
        folder = ::mkdtemp(pattern.data());
        path = folder + "/TranslationTable.xlsx";
        // The order of adding gives the language numbers: English is 0, AltLanguage is 1, and a
        // language added by a test becomes 2.
        dictionary.AddLanguage(StringBuffer(u"English"));
        dictionary.AddLanguage(StringBuffer(u"AltLanguage"));
    }

    ~XlsxWorkbookTest() override
    {
        // Setting this variable, to whatever value, keeps the folder so that the written table can
        // be opened.
        if (getenv("KOVA_KEEP_XLSX") == nullptr)
            std::filesystem::remove_all(folder);
    }

    bool Write(const std::string& target)
    {
        Drawing::DictionaryWriter writer(&dictionary, Platform::CreateXmlWorkbook());
        return writer.Write(StringBuffer::FromUtf8(target));
    }

    // Reads the table on disk back through the reader, as the application would.
    bool ReadBack(Dictionary& into)
    {
        std::ifstream in(path, std::ios::binary);
        app.files[StringBuffer::FromUtf8(path).View().data()] =
            std::string(std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>());
        Drawing::TranslationTableFile file(&into, StringBuffer::FromUtf8(path));
        const bool read = file.Read();
        // Reports the reader's error text without stopping; the caller asserts on the returned
        // value.
        EXPECT_TRUE(read) << file.GetErrorText().ToUtf8();
        return read;
    }

    // Takes the first file of the fake application, which is the table because the tests read back
    // a single path.
    std::string Part(const char16_t* name)
    {
        std::vector<uint8_t> bytes;
        TestSupport::ReadZipEntry(app.files.begin()->second, name, bytes, nullptr);
        return std::string(bytes.begin(), bytes.end());
    }

    TestSupport::FakeApplication app;
    Dictionary dictionary;
    std::string folder;
    std::string path;
};

} // namespace

TEST_F(XlsxWorkbookTest, ExportThenImportKeepsEveryText)
{
    dictionary.AddLanguage(StringBuffer(u"Deutsch"));
    // A null entry means no translation and must come back as absent. The texts include line
    // breaks, blanks at the edges, XML special characters, text that already looks like an _xHHHH_
    // escape, and digits such as 007, which would lose its zeros if stored as a number.
    const struct {
        const char16_t* phrase;
        const char16_t* altLanguage;
        const char16_t* german;
    } texts[] = {
        {u"Start pump", u"Pumpe an", u"Pumpe starten"},
        {u"Line one\r\nline two", nullptr, u"Zeile eins\r\nZeile zwei"},
        {u"  Leading and trailing blanks  ", u"\tTab", nullptr},
        {u"Level <&> \"quoted\" \u00d6l", nullptr, u"\u00d6lstand"},
        {u"Looks escaped: _x0041_ and _x000D_", u"_x005F_", nullptr},
        {u"12345", nullptr, u"007"},
        {u"Smile \U0001F600", u"\U0001F600", nullptr},
    };
    for (const auto& t : texts) {
        dictionary.SetTranslation(0, StringBuffer(t.phrase), StringBuffer(t.phrase));
        if (t.altLanguage != nullptr)
            dictionary.SetTranslation(1, StringBuffer(t.phrase), StringBuffer(t.altLanguage));
        if (t.german != nullptr)
            dictionary.SetTranslation(2, StringBuffer(t.phrase), StringBuffer(t.german));
    }
    ASSERT_TRUE(Write(path));

    Dictionary read;
    ASSERT_TRUE(ReadBack(read));
    EXPECT_EQ(read.GetLanguages(), dictionary.GetLanguages());
    const std::vector<Drawing::PhraseEntry> written = dictionary.CopyEntries();
    const std::vector<Drawing::PhraseEntry> entries = read.CopyEntries();
    // Fatal, because the loop below indexes both lists. Entries are compared by position, so their
    // order has to survive as well.
    ASSERT_EQ(entries.size(), written.size());
    for (size_t i = 0; i < entries.size(); ++i) {
        const std::string phrase = written[i].GetPhrase().ToUtf8();
        for (uint32_t language = 0; language < 3; ++language) {
            const StringBuffer* expected = written[i].Find(language);
            const StringBuffer* actual = entries[i].Find(language);
            // Presence is compared first and fatally, so that the text comparison never
            // dereferences a null translation.
            ASSERT_EQ(actual != nullptr, expected != nullptr) << phrase << " in " << language;
            if (expected != nullptr) {
                EXPECT_EQ(actual->ToUtf8(), expected->ToUtf8()) << phrase << " in " << language;
            }
        }
    }
}

TEST_F(XlsxWorkbookTest, EveryCellIsASharedTextAndMultilineRowsGrow)
{
    dictionary.SetTranslation(0, StringBuffer(u"12345"), StringBuffer(u"12345"));
    dictionary.SetTranslation(1, StringBuffer(u"One\nTwo"), StringBuffer(u"Eins\nZwei\nDrei"));
    ASSERT_TRUE(Write(path));
    Dictionary read;
    ASSERT_TRUE(ReadBack(read));
    const std::string sheet = Part(u"xl\\worksheets\\sheet1.xml");
    size_t cells = 0;
    // The blank after the c keeps "<col " and "<cols>" from being counted as cells.
    for (size_t at = sheet.find("<c "); at != std::string::npos; at = sheet.find("<c ", at + 1)) {
        ++cells;
        // Looks only at the cell's opening tag, so the type of a later cell cannot stand in for a
        // missing one. In this format t="s" marks an index into the shared texts.
        EXPECT_NE(sheet.substr(at, sheet.find('>', at) - at).find("t=\"s\""), std::string::npos)
            << sheet.substr(at, 40);
    }
    EXPECT_EQ(cells, 13u);
    EXPECT_NE(sheet.find("ht=\"54\""), std::string::npos);
    // The pattern stops after 21 without a closing quote, so a fractional part may follow.
    EXPECT_NE(sheet.find("<col min=\"1\" max=\"1\" width=\"21"), std::string::npos);
}

TEST_F(XlsxWorkbookTest, SaveReplacesTheFileWholeAndKeepsItsModesAndGroup)
{
    dictionary.SetTranslation(0, StringBuffer(u"First"), StringBuffer(u"First"));
    ASSERT_TRUE(Write(path));
    ::chmod(path.c_str(), 0640);
    // A table shared through its group stays the group's.
    const std::optional<gid_t> group = TestSupport::GivableGroup();
    // Without a group the user may give files to, this part and its check below are skipped.
    if (group) {
        // An owner of -1 leaves the owner as it is and changes the group alone.
        ASSERT_EQ(::chown(path.c_str(), static_cast<uid_t>(-1), *group), 0);
    }
    dictionary.SetTranslation(0, StringBuffer(u"Second"), StringBuffer(u"Second"));
    std::string storedPath = path;
    // The second save names the same file with backslashes, and must replace it, not create a file
    // with backslashes in its name.
    std::replace(storedPath.begin(), storedPath.end(), '/', '\\');
    ASSERT_TRUE(Write(storedPath));

    std::vector<std::string> names;
    for (const auto& entry : std::filesystem::directory_iterator(folder))
        names.push_back(entry.path().filename().string());
    // A single entry also shows that no temporary file stays behind.
    EXPECT_EQ(names, std::vector<std::string>{"TranslationTable.xlsx"});
    struct stat info {};
    ASSERT_EQ(::stat(path.c_str(), &info), 0);
    // The mask removes the file type bits, leaving the permissions set before the second save.
    EXPECT_EQ(info.st_mode & 0777, 0640u);
    if (group) {
        EXPECT_EQ(info.st_gid, *group);
    }
    Dictionary read;
    ASSERT_TRUE(ReadBack(read));
    // The dictionary still held the first phrase at the second save, so the new file has both.
    EXPECT_EQ(read.CopyEntries().size(), 2u);
}

// The failed save must not create the missing folder either.
TEST_F(XlsxWorkbookTest, SaveIntoAMissingFolderFails)
{
    EXPECT_FALSE(Write(folder + "/missing/TranslationTable.xlsx"));
    EXPECT_FALSE(std::filesystem::exists(folder + "/missing"));
}
