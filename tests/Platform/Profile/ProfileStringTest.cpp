/*
 * Checks how one value is read from an INI file by section and key, with a default for whatever
 * cannot be found. Each test writes raw bytes to a file in its own temporary folder and passes the
 * path to the reader, so line ends, blanks and encodings are exactly those given in the test.
 */
#include <gtest/gtest.h>

#include <sys/stat.h>

#include <fstream>
#include <string>

#include <QTemporaryDir>

#include "Profile/ProfileString.h"

using Platform::Profile::ReadProfileString;

namespace {

class ProfileStringTest : public testing::Test {
protected:
    // Replaces the content on every call. The stream is a temporary that closes at the end of its
    // statement, so the bytes are on file before the path is returned.
    std::string Write(const std::string& bytes)
    {
        const std::string path = dir.path().toStdString() + "/PATHS.ini";
        std::ofstream(path, std::ios::binary) << bytes;
        return path;
    }

    QTemporaryDir dir;
};

TEST_F(ProfileStringTest, ValuesAreFoundAsWindowsFindsThem)
{
    const std::string path = Write("; installation folders\r\n"
                                   "[Other]\r\nMIMICS=wrong\r\n"
                                   "[ path ]\r\n"
                                   "  mimics =  D:\\Mimics  \r\n"
                                   "MIMICS=second\r\n"
                                   "SETUP=\"D:\\Setup Folder\"\r\n"
                                   "TEMPLATE='x\"\r\n"
                                   "EMPTY=\r\n"
                                   "[Path]\r\nLATE=later section\r\n");
    struct Case {
        const char16_t* key;
        const char16_t* expected;
    };
    // The key mimics under [ path ] answers for MIMICS under Path; the one in [Other] must not,
    // although it comes first in the file.
    const Case cases[] = {
        {u"MIMICS", u"D:\\Mimics"},            // case, blanks, the first of two
        {u"Setup", u"D:\\Setup Folder"},       // one pair of quotes removed
        {u"TEMPLATE", u"'x\""},                // unmatched quotes stay
        {u"EMPTY", u""},
        {u"MISSING", u"ITEM_NOT_FOUND"},
        {u"LATE", u"ITEM_NOT_FOUND"},          // only the first matching section counts
    };
    for (const Case& c : cases)
        EXPECT_EQ(ReadProfileString(path, u"Path", c.key, u"ITEM_NOT_FOUND", 260), c.expected);
}

TEST_F(ProfileStringTest, AMissingFileGivesTheDefaultAndLongValuesAreCut)
{
    EXPECT_EQ(ReadProfileString(dir.path().toStdString() + "/none.ini", u"Path", u"MIMICS", u"dflt", 260), u"dflt");
    const std::string path = Write("[Path]\nMIMICS=" + std::string(300, 'a') + "\n");
    // The size counts a terminator, as the Windows call does: 260 leaves room for 259 of the 300
    // letters.
    EXPECT_EQ(ReadProfileString(path, u"Path", u"MIMICS", u"", 260), std::u16string(259, u'a'));
}

TEST_F(ProfileStringTest, AFolderOrNamedPipeCountsAsAMissingFileWithoutWaiting)
{
    const std::string folder = dir.path().toStdString() + "/PATHS.ini";
    ASSERT_EQ(mkdir(folder.c_str(), 0700), 0);
    EXPECT_EQ(ReadProfileString(folder, u"Path", u"MIMICS", u"dflt", 260), u"dflt");
    const std::string pipe = dir.path().toStdString() + "/pipe.ini";
    // Opening a pipe for reading normally blocks until a writer appears, and there is none here,
    // so a plain open would hang the test.
    ASSERT_EQ(mkfifo(pipe.c_str(), 0600), 0);
    EXPECT_EQ(ReadProfileString(pipe, u"Path", u"MIMICS", u"dflt", 260), u"dflt");
}

TEST_F(ProfileStringTest, ByteOrderMarksChooseTheEncoding)
{
    std::string utf16 = "\xFF\xFE";
    // Writes the low byte first to match the mark FF FE: U+00E9 becomes E9 00. The UTF-8 case
    // below spells the same letter C3 A9.
    for (const char16_t c : std::u16string(u"[Path]\r\nMIMICS=\u00E9")) {
        utf16 += static_cast<char>(c & 0xFF);
        utf16 += static_cast<char>(c >> 8);
    }
    EXPECT_EQ(ReadProfileString(Write(utf16), u"Path", u"MIMICS", u"", 260), u"\u00E9");
    EXPECT_EQ(ReadProfileString(Write("\xEF\xBB\xBF[Path]\nMIMICS=\xC3\xA9\n"), u"Path", u"MIMICS", u"", 260), u"\u00E9");
}

} // namespace
