/*
 * Checks colour tables that are loaded from files and shared by path. Load returns the same object
 * for a path as long as somebody holds it, and lays the file's entries over the predefined
 * colours. When the file is missing or malformed, the predefined colours remain, the error can be
 * asked for and saving is refused. FakeApplication plays the file system: its files map holds the
 * contents, reads counts the loads and failWrites makes writing fail.
 */
#include <gtest/gtest.h>

#include <string>

#include "DrawingLib/Colors/SharedColorTableFile.h"
#include "DrawingLib/Colors/Themes.h"
#include "support/FakeApplication.h"

using Drawing::ColorNames;
using Drawing::RefCountedPtr;
using Drawing::SharedColorTableFile;
using Drawing::StringBuffer;

namespace {

std::string ColorFile(const std::string& entries)
{
    return "<?xml version=\"1.0\" encoding=\"utf-8\"?>\r\n<ThemeCollection>\r\n\t<Colors>\r\n" + entries +
           "\t</Colors>\r\n</ThemeCollection>\r\n";
}

// The text goes into the attribute without escaping, so it must not contain quotes or other
// characters special to XML.
std::string Entry(const std::string& text)
{
    return "\t\t<Color String=\"" + text + "\"/>\r\n";
}

} // namespace

TEST(SharedColorTableFile, OneObjectPerPathWhateverItsCase)
{
    TestSupport::FakeApplication app;
    app.files[u"C:\\Colours\\Ship.colortable"] = ColorFile(Entry("Background;Day=#FF123456"));
    RefCountedPtr<SharedColorTableFile> first = SharedColorTableFile::Load(StringBuffer(u"C:\\Colours\\Ship.colortable"));
    RefCountedPtr<SharedColorTableFile> second = SharedColorTableFile::Load(StringBuffer(u"c:\\colours\\SHIP.COLORTABLE"));
    EXPECT_EQ(first.Get(), second.Get());
    // The second Load found the object already in memory, so the file was read just once. Case
    // does not matter for the path, and neither does the kind of slash, as the next check shows.
    EXPECT_EQ(app.reads, 1);
    EXPECT_TRUE(SharedColorTableFile::FindSharedColorTableFile(StringBuffer(u"C:/COLOURS/ship.colortable")));

    // The lookup by path does not keep the file alive. Once both references are gone the object is
    // forgotten, and the next Load reads the file again.
    first.Reset();
    second.Reset();
    EXPECT_FALSE(SharedColorTableFile::FindSharedColorTableFile(StringBuffer(u"C:\\Colours\\Ship.colortable")));
    RefCountedPtr<SharedColorTableFile> again = SharedColorTableFile::Load(StringBuffer(u"C:\\Colours\\Ship.colortable"));
    EXPECT_EQ(app.reads, 2);
}

TEST(SharedColorTableFile, FileEntriesReplaceOrAppendInFileOrder)
{
    TestSupport::FakeApplication app;
    app.files[u"a.colortable"] = ColorFile(Entry("Background;Day=#FF123456") + Entry("TestOnlyFileColour;Night=#FF000001") +
                                           Entry("FillBarLow;Day=#FF000000"));
    RefCountedPtr<SharedColorTableFile> file = SharedColorTableFile::Load(StringBuffer(u"a.colortable"));
    Drawing::ColorTable* table = file->GetTable();
    // Of the three entries one replaces Background, one is appended and one has an older name and
    // is ignored: 50 + 1 = 51.
    ASSERT_EQ(table->GetColors().size(), 51u);
    EXPECT_EQ(table->GetArgb(1), 0xFF123456u);
    app.selectedTheme = Drawing::Themes::Night;
    // An entry replaces the colour as a whole. The file gives Background a Day value only, so its
    // predefined Night value is gone too and not used as a fallback.
    EXPECT_EQ(table->GetArgb(1), Drawing::ColorTable::MissingThemeArgb); // its theme values were replaced
    EXPECT_EQ(table->GetColors().back(), ColorNames::GetColorIdByName(u"TestOnlyFileColour"));
    EXPECT_EQ(table->GetArgb(ColorNames::GetColorIdByName(u"AlarmRed")), 0xFF330000u); // FillBarLow ignored
}

TEST(SharedColorTableFile, FreshTableWritesFiftyEntries)
{
    TestSupport::FakeApplication app;
    RefCountedPtr<Drawing::ColorTable> fresh(new Drawing::ColorTable(), Drawing::adoptRef);
    ASSERT_TRUE(Drawing::WriteColorTableFile(StringBuffer(u"fresh.colortable"), fresh.Get()));
    const std::string& bytes = app.files[u"fresh.colortable"];
    // Searching backwards from position 0 can match only at the start, so this checks that the
    // file begins with the given text.
    EXPECT_EQ(bytes.rfind("<?xml version=\"1.0\" encoding=\"utf-8\"?>\r\n<ThemeCollection>\r\n\t<Colors>\r\n" +
                              Entry("Background;Day=#FFFFFFFF;Dawn=#FF606060;Dusk=#FF202020;Night=#FF000000"),
                          0),
              0u);
    size_t entries = 0;
    // The blank after the tag name keeps the enclosing Colors element from being counted.
    for (size_t at = bytes.find("<Color "); at != std::string::npos; at = bytes.find("<Color ", at + 1))
        ++entries;
    EXPECT_EQ(entries, 50u);
    EXPECT_NE(bytes.find(Entry("ShadowColor;Day=#FFC0C0C0;Dawn=#FF4C4C4C;Dusk=#FF141414;Night=#FF000000")),
              std::string::npos);

    // Read back and written again: the same bytes.
    RefCountedPtr<SharedColorTableFile> file = SharedColorTableFile::Load(StringBuffer(u"fresh.colortable"));
    // A copy is needed because bytes refers to the map entry that SaveToFile writes to; comparing
    // with the reference would compare the entry with itself.
    const std::string before = bytes;
    ASSERT_TRUE(file->SaveToFile());
    EXPECT_EQ(app.files[u"fresh.colortable"], before);
}

TEST(SharedColorTableFile, MissingFileGivesDefaultsAndIsNeverSavedOver)
{
    TestSupport::FakeApplication app;
    // Load still returns a usable object for a missing file, holding the predefined colours
    // together with the reason for the failure.
    RefCountedPtr<SharedColorTableFile> file = SharedColorTableFile::Load(StringBuffer(u"missing.colortable"));
    EXPECT_EQ(file->GetTable()->GetColors().size(), 50u);
    EXPECT_EQ(file->GetLoadErrorText(), u"The system cannot find the file specified.");
    StringBuffer error;
    EXPECT_FALSE(file->SaveToFile(&error));
    // No file was created either, so the predefined colours never end up on disk in place of the
    // missing file.
    EXPECT_TRUE(app.files.empty());
}

TEST(SharedColorTableFile, FailedWriteIsReported)
{
    TestSupport::FakeApplication app;
    app.files[u"b.colortable"] = ColorFile(Entry("Background;Day=#FF123456"));
    RefCountedPtr<SharedColorTableFile> file = SharedColorTableFile::Load(StringBuffer(u"b.colortable"));
    // Set after loading, so that reading succeeds and only the write fails.
    app.failWrites = true;
    StringBuffer error;
    EXPECT_FALSE(file->SaveToFile(&error));
    EXPECT_EQ(error, u"Access is denied.");
}

TEST(SharedColorTableFile, SyntaxErrorsGiveThePredefinedColoursTheLineAndAreNeverSavedOver)
{
    TestSupport::FakeApplication app;
    const struct {
        const char16_t* path;
        std::string bytes;
        const char16_t* error;
    } cases[] = {
        {u"broken.colortable", "<?xml version=\"1.0\" encoding=\"utf-8\"?>\r\n<ThemeCollection>\r\n\t<Colors>\r\n",
         u"Unknown XML at line 4"},
        {u"wrongroot.colortable", "<?xml version=\"1.0\" encoding=\"utf-8\"?>\r\n<Object/>\r\n", u"Unknown XML at line 2"},
        {u"malformed.colortable", ColorFile(Entry("Background;Day=#FF123456") + Entry("Background;Day")),
         u"Unknown XML at line 5"},
        // A byte that is no UTF-8 is refused as the file is decoded, before any element is read.
        {u"badbyte.colortable", ColorFile(Entry("Background\xFF;Day=#FF123456")), u"Unknown XML at line 4"},
    };
    for (const auto& c : cases) {
        app.files[c.path] = c.bytes;
        RefCountedPtr<SharedColorTableFile> file = SharedColorTableFile::Load(StringBuffer(c.path));
        EXPECT_TRUE(file->HasSyntaxError());
        EXPECT_EQ(file->GetLoadErrorText(), c.error);
        // The malformed file sets Background to 123456 before its error, yet the predefined white
        // is expected: a file is taken over completely or not at all.
        EXPECT_EQ(file->GetTable()->GetArgb(1), 0xFFFFFFFFu) << "the colours read before the error are dropped";
        EXPECT_FALSE(file->SaveToFile());
        // The refused save must leave the user's faulty file byte for byte as it was, so that it
        // can still be repaired by hand.
        EXPECT_EQ(app.files[c.path], c.bytes);
        file.Reset();
        // A file with an error is shared and forgotten like any other, so a later Load can read a
        // corrected version.
        EXPECT_FALSE(SharedColorTableFile::FindSharedColorTableFile(StringBuffer(c.path)));
    }
}
