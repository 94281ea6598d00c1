/*
 * Pins down the path rules for drawing files and the files they refer to, as tables of inputs and
 * expected results. Windows and Unix spellings are both accepted, whatever the platform. Most
 * results are spelled with backslashes; Below is the exception and follows its folder.
 * RelativePathTo, RemoveFileSpec and Combine belong together: the first makes the form that the
 * other two turn back into a full path.
 */
#include <gtest/gtest.h>

#include <string>

#include "DrawingLib/Paths.h"

using Drawing::StringBuffer;
namespace Paths = Drawing::Paths;

namespace {

// Narrow text is what the test framework prints readably when a comparison fails.
std::string Utf8(const StringBuffer& s)
{
    return s.ToUtf8();
}

} // namespace

TEST(Paths, IsRelative)
{
    // A drive letter, a share or a single leading separator of either kind makes a path absolute.
    // An empty path counts as relative.
    const std::pair<const char16_t*, bool> cases[] = {
        {u"", true},
        {u"img\\pump.png", true},
        {u".\\img\\pump.png", true},
        {u"..\\x.dorv", true},
        {u"C:\\Zozudi\\Deck.dorv", false},
        {u"c:/Zozudi/Deck.dorv", false},
        {u"\\\\server\\share\\x.dorv", false},
        {u"\\rooted\\x.dorv", false},
        {u"/home/kova/x.dorv", false},
    };
    for (const auto& [path, relative] : cases)
        EXPECT_EQ(Paths::IsRelative(StringBuffer(path)), relative) << Utf8(StringBuffer(path));
}

TEST(Paths, RemoveFileSpec)
{
    // A root keeps its closing backslash, since "C:" alone wouldn't name the root folder; other
    // folders lose theirs. A bare file name leaves an empty folder and still counts as success.
    const std::pair<const char16_t*, const char16_t*> cases[] = {
        {u"C:\\Zozudi\\Plant\\Deck.dorv", u"C:\\Zozudi\\Plant"},
        {u"C:\\Deck.dorv", u"C:\\"},
        {u"\\\\server\\share\\Deck.dorv", u"\\\\server\\share\\"},
        {u"/home/kova/Deck.dorv", u"\\home\\kova"},
        {u"Deck.dorv", u""},
    };
    for (const auto& [path, folder] : cases) {
        StringBuffer s(path);
        EXPECT_TRUE(Paths::RemoveFileSpec(s)) << Utf8(StringBuffer(path));
        EXPECT_EQ(Utf8(s), Utf8(StringBuffer(folder)));
    }
    StringBuffer root(u"C:\\");
    // A root has no last part to take away, which is reported as false.
    EXPECT_FALSE(Paths::RemoveFileSpec(root));
}

// A tail below a folder takes the folder's separators, so that a native folder gives a native path.
TEST(Paths, BelowSpellsTheTailAsTheFolderSpellsItsSeparators)
{
    // The tail passed in mixes both separators, so each result shows them rewritten. A folder with
    // slashes alone gets slashes; one that contains a backslash, or is empty, gets backslashes.
    const std::pair<const char16_t*, const char16_t*> cases[] = {
        {u"/home/kova/.local/share/Dorvik/System", u"/home/kova/.local/share/Dorvik/System/SETUP/MIMICS"},
        {u"C:\\Dorvik\\System", u"C:\\Dorvik\\System\\SETUP\\MIMICS"},
        {u"C:/Dorvik\\System", u"C:/Dorvik\\System\\SETUP\\MIMICS"},
        {u"", u"\\SETUP\\MIMICS"},
    };
    for (const auto& [folder, joined] : cases)
        EXPECT_EQ(Utf8(Paths::Below(StringBuffer(folder), u"\\SETUP/MIMICS")), Utf8(StringBuffer(joined)))
            << Utf8(StringBuffer(folder));
}

TEST(Paths, CombineResolvesDotSteps)
{
    struct Case {
        const char16_t* folder;
        const char16_t* path;
        const char16_t* expected;
    };
    // From C:\Zozudi\Plant two steps up reach C:\, and the third has no effect instead of failing.
    // An absolute path ignores the folder, here even changing the drive.
    const Case cases[] = {
        {u"C:\\Zozudi\\Plant", u".\\img\\pump.png", u"C:\\Zozudi\\Plant\\img\\pump.png"},
        {u"C:\\Zozudi\\Plant", u"..\\Common\\x.dorv", u"C:\\Zozudi\\Common\\x.dorv"},
        {u"C:\\Zozudi\\Plant", u"..\\..\\..\\x.dorv", u"C:\\x.dorv"},
        {u"C:\\Zozudi\\Plant", u"D:\\Other\\x.dorv", u"D:\\Other\\x.dorv"},
        {u"\\home\\kova", u"img/pump.png", u"\\home\\kova\\img\\pump.png"},
        {u"\\\\server\\share\\", u"a\\..\\b.dorv", u"\\\\server\\share\\b.dorv"},
    };
    for (const Case& c : cases) {
        StringBuffer out;
        ASSERT_TRUE(Paths::Combine(StringBuffer(c.folder), StringBuffer(c.path), out)) << Utf8(StringBuffer(c.path));
        EXPECT_EQ(Utf8(out), Utf8(StringBuffer(c.expected)));
    }
}

TEST(Paths, CombineRefusesOverlongResult)
{
    // The folder has 15 characters, so with a separator and this name the result would be 266
    // long.
    const std::u16string longName(250, u'a');
    StringBuffer out(u"unchanged");
    EXPECT_FALSE(Paths::Combine(StringBuffer(u"C:\\Zozudi\\Plant"), StringBuffer(longName), out));
    // A refused call leaves the output as it was, so callers keep their old value.
    EXPECT_EQ(out, u"unchanged");
}

TEST(Paths, RelativePathToFromDrawingFile)
{
    struct Case {
        const char16_t* from;
        const char16_t* to;
        const char16_t* expected; // null: no relative form
    };
    // The first path is a file, so steps are counted from its folder: C:\x.png is two levels above
    // C:\Zozudi\Plant. Folders match without regard to case, and the result keeps the target's
    // spelling. Another drive or an empty target has no relative form.
    const Case cases[] = {
        {u"C:\\Zozudi\\Plant\\Deck.dorv", u"C:\\Zozudi\\Plant\\img\\pump.png", u".\\img\\pump.png"},
        {u"C:\\Zozudi\\Plant\\Deck.dorv", u"c:\\zozudi\\common\\x.colortable", u"..\\common\\x.colortable"},
        {u"C:\\Zozudi\\Plant\\Deck.dorv", u"C:\\x.png", u"..\\..\\x.png"},
        {u"C:\\Zozudi\\Plant\\Deck.dorv", u"D:\\x.png", nullptr},
        {u"C:\\Zozudi\\Plant\\Deck.dorv", u"", nullptr},
        {u"/home/kova/Deck.dorv", u"/home/kova/img/a.png", u".\\img\\a.png"},
    };
    for (const Case& c : cases) {
        StringBuffer out;
        const bool ok = Paths::RelativePathTo(StringBuffer(c.from), StringBuffer(c.to), out);
        EXPECT_EQ(ok, c.expected != nullptr) << Utf8(StringBuffer(c.to));
        // Checks the pointer as well, because a wrong success on a case without a relative form
        // would otherwise build a string from null.
        if (ok && c.expected) {
            EXPECT_EQ(Utf8(out), Utf8(StringBuffer(c.expected)));
        }
    }
}

TEST(Paths, RoundTripThroughRelativeForm)
{
    const StringBuffer drawing(u"C:\\Zozudi\\Plant\\Deck.dorv");
    const StringBuffer image(u"C:\\Zozudi\\Plant\\img\\pump.png");
    StringBuffer relative;
    ASSERT_TRUE(Paths::RelativePathTo(drawing, image, relative));
    StringBuffer folder = drawing;
    // RelativePathTo starts from the drawing file but Combine wants a folder, so the file name has
    // to go first.
    ASSERT_TRUE(Paths::RemoveFileSpec(folder));
    StringBuffer absolute;
    ASSERT_TRUE(Paths::Combine(folder, relative, absolute));
    EXPECT_EQ(absolute, image);
    // Slashes and backslashes compare as equal here, as do upper and lower case.
    EXPECT_TRUE(Paths::EqualNoCase(StringBuffer(u"c:/zozudi/PLANT"), StringBuffer(u"C:\\Zozudi\\Plant")));
}
