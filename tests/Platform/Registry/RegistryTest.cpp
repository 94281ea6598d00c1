/*
 * Checks a registry kept as a text file, where sections stand for keys and typed lines for values.
 * Tests either write the hive file by hand and read it through a key, or set values through a key
 * and compare the file's bytes. A key is opened or created first, and its status is checked before
 * the pointer is used. The later tests make saving difficult, with a limit on file size, a pipe or
 * folder in the hive's place and leftover temporaries, and check what remains on disk.
 */
#include <gtest/gtest.h>

#include <sys/stat.h>
#include <unistd.h>

#include <cstdlib>
#include <optional>

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QStringDecoder>
#include <QTemporaryDir>

#include "Registry/Registry.h"
#include "support/FileSizeLimit.h"
#include "support/UserHiveFile.h"

using namespace Platform::Registry;

namespace {

class RegistryTest : public testing::Test {
protected:
    // Points the hive at the test's own temporary folder, so it has to run before any key is
    // opened; otherwise the tests would read and change the real user's file.
    void SetUp() override { setenv("XDG_CONFIG_HOME", dir.path().toUtf8().constData(), 1); }

    QTemporaryDir dir;
};

// Builds the stored form of a string: little-endian units with the terminator included, since the
// zero unit is appended before the loop returns. An empty text thus gives two zero bytes, and "a"
// gives 61 00 00 00.
QByteArray Utf16(const char16_t* text)
{
    QByteArray data;
    for (const char16_t* unit = text;; ++unit) {
        data.append(static_cast<char>(*unit & 0xFF));
        data.append(static_cast<char>(*unit >> 8));
        if (*unit == 0)
            return data;
    }
}

TEST_F(RegistryTest, HandWrittenValuesReadAsWritten)
{
    struct Case {
        const char* line;
        std::optional<ValueType> type; // none: the line cannot be read
        // Data with zero bytes is built with an explicit length, because a QByteArray made from a
        // bare literal stops at the first zero.
        QByteArray data;
    };
    // After string: the rest of the line is taken literally, so semicolons, quotes, a final
    // backslash and outer blanks belong to the value, while blanks around the equals sign do not.
    // Numbers are written high digit first and stored low byte first: dword:2a gives 2a 00 00 00.
    // Nine hex digits do not fit a dword, so that line does not read.
    const Case cases[] = {
        {"Root=string:C:\\a,b;c\"d\\", ValueType::String, Utf16(u"C:\\a,b;c\"d\\")},
        {"Root = string: two  blanks ", ValueType::String, Utf16(u" two  blanks ")},
        {"Root=STRING:", ValueType::String, Utf16(u"")},
        {"Root=string:Gr\u00fc\u00dfe", ValueType::String, Utf16(u"Gr\u00fc\u00dfe")},
        {"Root=dword:2a", ValueType::DWord, QByteArray("\x2a\x00\x00\x00", 4)},
        {"Root=dword:FFFFFFFF", ValueType::DWord, QByteArray("\xff\xff\xff\xff", 4)},
        {"Root=qword:0000000100000002", ValueType::QWord, QByteArray("\x02\x00\x00\x00\x01\x00\x00\x00", 8)},
        {"Root=hex:01, 02,ff", ValueType::Binary, QByteArray("\x01\x02\xff", 3)},
        {"Root=hex:", ValueType::Binary, QByteArray()},
        {"\"Root\"=hex(7):41,00", static_cast<ValueType>(7), QByteArray("A\x00", 2)},
        {"\"Root\" = string: two  blanks ", ValueType::String, Utf16(u" two  blanks ")},
        {"Root=dword:123456789", std::nullopt, {}},
        {"Root=dword:seven", std::nullopt, {}},
        {"Root=hex:1,2x", std::nullopt, {}},
        {"Root=C:\\plain", std::nullopt, {}},
        {"Root", std::nullopt, {}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.line);
        // The section is spelled in mixed case on purpose: the open below must find it under
        // another spelling.
        ASSERT_TRUE(TestSupport::WriteUserHive(QByteArray("; by hand\r\n[sOfTwArE\\dorvik]\r\n") + c.line + "\r\n"));
        std::unique_ptr<Key> key;
        ASSERT_EQ(Key::Open(Hive::CurrentUser, QStringLiteral("Software\\Dorvik"), key), Success);
        ValueType type{};
        QByteArray data;
        const int32_t status = key->QueryValue(QStringLiteral("Root"), type, data);
        if (!c.type) {
            // A line that does not read is reported just like a value that is absent; the caller
            // gets no separate status for it.
            EXPECT_EQ(status, FileNotFound);
            continue;
        }
        ASSERT_EQ(status, Success);
        EXPECT_EQ(type, *c.type);
        EXPECT_EQ(data, c.data);
    }
}

TEST_F(RegistryTest, WritingKeepsEveryOtherLineAsItWas)
{
    const QByteArray kept = "; comment, kept\r\n"
                            "[SOFTWARE\\Dorvik]\r\n"
                            "Root=/no/type\r\n"
                            "Broken=dword:zz\r\n"
                            "Other=string:a;b\r\n";
    ASSERT_TRUE(TestSupport::WriteUserHive(kept + "\xff\xfe not text\r\n"));
    std::unique_ptr<Key> key;
    // Finds the existing section despite the different case. The heading must keep its spelling
    // and no second section may appear, as the comparison below shows.
    ASSERT_EQ(Key::Create(Hive::CurrentUser, QStringLiteral("software\\dorvik"), key), Success);
    ASSERT_EQ(key->SetValue(QStringLiteral("Root"), ValueType::String, Utf16(u"/new")), Success);
    ASSERT_EQ(key->SetValue(QStringLiteral("Other"), ValueType::String, Utf16(u"x,y")), Success);

    // Unreadable lines stay as they were; a readable one is replaced in place, a new one ends the section.
    EXPECT_EQ(TestSupport::ReadUserHive(), QByteArray("; comment, kept\r\n"
                                     "[SOFTWARE\\Dorvik]\r\n"
                                     "Root=/no/type\r\n"
                                     "Broken=dword:zz\r\n"
                                     "Other=string:x,y\r\n"
                                     "\xff\xfe not text\r\n"
                                     "Root=string:/new\r\n"));
    ValueType type{};
    QByteArray data;
    // The untyped Root line still stands before the new one, so a lookup has to pass over it and
    // go on to the line that reads.
    ASSERT_EQ(key->QueryValue(QStringLiteral("Root"), type, data), Success);
    EXPECT_EQ(data, Utf16(u"/new"));
}

TEST_F(RegistryTest, ValuesThatCannotStandAsPlainTextRoundTripAsHex)
{
    struct Case {
        const char* name;
        ValueType type;
        QByteArray data;
        const char* line;
    };
    // Plain form is used only when reading it back gives the same bytes. A line break would split
    // the line, a missing terminator would be added and a two-byte dword would grow to four, so
    // these go out as hex with the type number in brackets. Names that would be misread, such as
    // one with an equals sign or an opening bracket, are put in quotes with inner quotes and
    // backslashes escaped, and the empty name is written as @.
    const Case cases[] = {
        {"text", ValueType::String, Utf16(u"a\\b\"c"), "text=string:a\\b\"c"},
        {"two lines", ValueType::String, Utf16(u"a\r\nb"), "two lines=hex(1):61,00,0d,00,0a,00,62,00,00,00"},
        {"no terminator", ValueType::String, QByteArray("a\x00", 2), "no terminator=hex(1):61,00"},
        {"short dword", ValueType::DWord, QByteArray("\x01\x02", 2), "short dword=hex(4):01,02"},
        {"dword", ValueType::DWord, QByteArray("\x01\x02\x00\x00", 4), "dword=dword:00000201"},
        {"qword", ValueType::QWord, QByteArray("\x01\x00\x00\x00\x00\x00\x00\x80", 8), "qword=qword:8000000000000001"},
        {"a=b", ValueType::Binary, QByteArray("\x00", 1), "\"a=b\"=hex:00"},
        {"[", ValueType::String, Utf16(u" trailing blank "), "\"[\"=string: trailing blank "},
        {" \"quoted\\", ValueType::Binary, QByteArray(), "\" \\\"quoted\\\\\"=hex:"},
        {"", ValueType::String, Utf16(u"default"), "@=string:default"},
        {"\xef\xbb\xbfmarked", ValueType::DWord, QByteArray("\x01\x00\x00\x00", 4), "\"\xef\xbb\xbfmarked\"=dword:00000001"},
    };
    std::unique_ptr<Key> key;
    ASSERT_EQ(Key::Create(Hive::CurrentUser, QStringLiteral("Software\\Dorvik\\KOVA"), key), Success);
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        // Decoded with a leading byte order mark kept: it is part of the name.
        const QString name = QStringDecoder(QStringConverter::Utf8, QStringConverter::Flag::ConvertInitialBom).decode(c.name);
        ASSERT_EQ(key->SetValue(name, c.type, c.data), Success);
        // The line feeds on both sides make this match a whole line, so extra text before or after
        // the value would fail. They also show that a file started by a save has bare line feeds,
        // whereas the CRLF file above kept its own line ends.
        EXPECT_TRUE(TestSupport::ReadUserHive().contains(QByteArray("\n") + c.line + "\n"));
        ValueType type{};
        QByteArray data;
        ASSERT_EQ(key->QueryValue(name, type, data), Success);
        EXPECT_EQ(type, c.type);
        EXPECT_EQ(data, c.data);
    }
}

TEST_F(RegistryTest, KeysIgnoreCaseAndValuesKeepTheirNamesTypesAndBytes)
{
    std::unique_ptr<Key> key;
    ASSERT_EQ(Key::Create(Hive::CurrentUser, QStringLiteral("Software\\Dorvik\\KOVA"), key), Success);
    ASSERT_EQ(key->SetValue(QStringLiteral("Hints hidden by user"), ValueType::Binary, QByteArray("\x01\x00\x00\x00", 4)),
              Success);
    // The backslash here is part of a value name and must not be taken for a step into a subkey,
    // as it would be in a key path.
    ASSERT_EQ(key->SetValue(QStringLiteral("a/b\\c%"), ValueType::DWord, QByteArray("\x07\x00\x00\x00", 4)), Success);

    std::unique_ptr<Key> again;
    // Another spelling and a closing backslash still lead to the same key, and a second Key object
    // sees what the first one wrote.
    ASSERT_EQ(Key::Open(Hive::CurrentUser, QStringLiteral("SOFTWARE\\dorvik\\kova\\"), again), Success);
    ValueType type{};
    QByteArray data;
    ASSERT_EQ(again->QueryValue(QStringLiteral("Hints hidden by user"), type, data), Success);
    EXPECT_EQ(type, ValueType::Binary);
    EXPECT_EQ(data, QByteArray("\x01\x00\x00\x00", 4));
    ASSERT_EQ(again->QueryValue(QStringLiteral("a/b\\c%"), type, data), Success);
    EXPECT_EQ(type, ValueType::DWord);
    // Unlike key names, value names are compared with case: only the first letter differs here.
    EXPECT_EQ(again->QueryValue(QStringLiteral("hints hidden by user"), type, data), FileNotFound);

    // The parents of a created key exist; other keys do not.
    EXPECT_EQ(Key::Open(Hive::CurrentUser, QStringLiteral("Software\\Dorvik"), again), Success);
    EXPECT_EQ(Key::Open(Hive::CurrentUser, QStringLiteral("Software\\Other"), again), FileNotFound);
    EXPECT_EQ(Key::Open(Hive::LocalMachine, QStringLiteral("Software\\Dorvik"), again), FileNotFound);

    ASSERT_EQ(key->DeleteValue(QStringLiteral("a/b\\c%")), Success);
    EXPECT_EQ(key->QueryValue(QStringLiteral("a/b\\c%"), type, data), FileNotFound);
}

TEST_F(RegistryTest, AWriteThatFailsOrFallsShortKeepsTheHiveByteForByte)
{
    const QByteArray hive = "; by hand\r\n[Software\\Dorvik\\Kova]\r\nIoServerCommand=string:\"/opt/kova/kova-ioserverd\"\r\n"
                            "IoServerPort=dword:0000b7f1\r\n";
    struct Case {
        const char* name;
        rlim_t writable; // bytes a file may take before writes fail
    };
    // The hive is 115 bytes long and the Language line adds 25 with its line end, so the save
    // needs 140. The limit of 120 therefore lets all the old content through and fails only within
    // the new part.
    const Case cases[] = {{"nothing written", 0}, {"short write", 20}, {"all but the last byte", 120}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        ASSERT_TRUE(TestSupport::WriteUserHive(hive));
        std::unique_ptr<Key> key;
        ASSERT_EQ(Key::Open(Hive::CurrentUser, QStringLiteral("Software\\Dorvik\\Kova"), key), Success);
        int32_t setStatus = Success;
        int32_t createStatus = Success;
        {
            // The limit ends with this block. It must be gone before the next round writes the
            // hive again, so the statuses are kept in variables and compared afterwards.
            const TestSupport::FileSizeLimit full(c.writable);
            setStatus = key->SetValue(QStringLiteral("Language"), ValueType::DWord, QByteArray("\x09\x04\x00\x00", 4));
            std::unique_ptr<Key> created;
            createStatus = Key::Create(Hive::CurrentUser, QStringLiteral("Software\\Dorvik\\New"), created);
        }
        EXPECT_EQ(setStatus, AccessDenied);
        EXPECT_EQ(createStatus, AccessDenied);
        // The old bytes can survive a short write only if the new content is not written over the
        // hive itself.
        EXPECT_EQ(TestSupport::ReadUserHive(), hive);
        // Nothing is left beside it.
        EXPECT_EQ(QDir(QFileInfo(HiveFilePath(Hive::CurrentUser)).absolutePath()).entryList(QDir::Files | QDir::Hidden),
                  QStringList{QStringLiteral("registry-user.ini")});
    }
    // With room again the same write goes through.
    std::unique_ptr<Key> key;
    ASSERT_EQ(Key::Open(Hive::CurrentUser, QStringLiteral("Software\\Dorvik\\Kova"), key), Success);
    ASSERT_EQ(key->SetValue(QStringLiteral("Language"), ValueType::DWord, QByteArray("\x09\x04\x00\x00", 4)), Success);
    // The section is the last in the file, so the new value lands behind everything that was
    // there.
    EXPECT_TRUE(TestSupport::ReadUserHive().startsWith(hive));
}

TEST_F(RegistryTest, AHiveThatIsNoRegularFileIsNeitherWaitedOnNorReplaced)
{
    const QString path = HiveFilePath(Hive::CurrentUser);
    // No save has run yet, so the folder for the hive may not exist, and neither a pipe nor a
    // folder could be made in it.
    ASSERT_TRUE(QDir().mkpath(QFileInfo(path).absolutePath()));
    struct Case {
        const char* name;
        bool (*make)(const QString&);
    };
    const Case cases[] = {
        {"named pipe", [](const QString& p) { return mkfifo(QFile::encodeName(p).constData(), 0600) == 0; }},
        {"folder", [](const QString& p) { return QDir().mkdir(p); }},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        ASSERT_TRUE(c.make(path));
        std::unique_ptr<Key> key;
        EXPECT_EQ(Key::Open(Hive::CurrentUser, QStringLiteral("Software\\Dorvik"), key), FileNotFound);
        // The two calls fail differently: opening treats the odd object as a hive without keys,
        // while creating would have to save and is refused.
        EXPECT_EQ(Key::Create(Hive::CurrentUser, QStringLiteral("Software\\Dorvik"), key), AccessDenied);
        struct stat info {};
        // Looks at the object without opening it, so the check cannot block on the pipe. A save
        // that renamed a new file over the path would show up here as a regular file.
        ASSERT_EQ(lstat(QFile::encodeName(path).constData(), &info), 0);
        EXPECT_FALSE(S_ISREG(info.st_mode));
        // Removes a pipe as well as an empty folder, which frees the path for the next case.
        ASSERT_EQ(::remove(QFile::encodeName(path).constData()), 0);
    }
}

TEST_F(RegistryTest, ASaveRemovesTheTemporariesOfKilledSavesButNoOtherFiles)
{
    ASSERT_TRUE(TestSupport::WriteUserHive("[Software\\Dorvik]\n"));
    const QDir folder(QFileInfo(HiveFilePath(Hive::CurrentUser)).absolutePath());
    // Each name misses the pattern of a temporary in one respect: text after .tmp, a letter before
    // the number, another hive's name, or no leading dot. Only the name added in the loop below
    // fits it fully and must go.
    const QStringList others = {QStringLiteral(".registry-user.ini.12.tmp.keep"), QStringLiteral(".registry-user.ini.x1.tmp"),
                                QStringLiteral(".registry-machine.ini.12.tmp"), QStringLiteral("registry-user.ini.12.tmp")};
    for (const QString& name : others + QStringList{QStringLiteral(".registry-user.ini.123456.tmp")}) {
        QFile file(folder.filePath(name));
        ASSERT_TRUE(file.open(QIODevice::WriteOnly));
        file.write("half a save");
    }
    std::unique_ptr<Key> key;
    ASSERT_EQ(Key::Create(Hive::CurrentUser, QStringLiteral("Software\\Dorvik"), key), Success);
    // This adds a value the file does not have, so a save must take place, and the clean-up is
    // expected to have happened once it returns.
    ASSERT_EQ(key->SetValue(QStringLiteral("A"), ValueType::DWord, QByteArray("\x01\x00\x00\x00", 4)), Success);
    QStringList expected = others + QStringList{QStringLiteral("registry-user.ini")};
    expected.sort();
    // The Hidden flag is needed because names with a leading dot are otherwise left out of the
    // listing, and the leftovers would go unnoticed. Both lists are sorted so that only their
    // content counts.
    QStringList left = folder.entryList(QDir::Files | QDir::Hidden);
    left.sort();
    EXPECT_EQ(left, expected);
}

} // namespace
