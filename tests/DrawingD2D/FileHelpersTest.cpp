/*
 * Exercises the helpers that read, write, copy and unpack whole files, and the translation of
 * stored paths to native ones, against real files in a temporary folder. The base fixture makes
 * that folder anew for each test and builds paths and files in it; the parameterised suites and
 * the zip fixture derive from it. A typical test lays out files, calls one helper with a UTF-16
 * path, then checks the result through Qt or plain system calls, so that a helper is not its own
 * witness. Failure tests compare the message too, since callers show Windows wording on this
 * platform. Some tests skip themselves when the user's rights or the file system cannot set up the
 * situation.
 */
#include <gtest/gtest.h>

#include <fcntl.h>
#include <sys/file.h>
#include <sys/stat.h>
#include <unistd.h>

#include <QByteArray>
#include <QDir>
#include <QFile>
#include <QProcess>
#include <QTemporaryDir>
#include <string>
#include <vector>

#include "DrawingD2D/FileHelpers.h"
#include "DrawingD2D/NativePath.h"
#include "Files/RegularFile.h"
#include "QtTestApplication.h"
#include "support/FileSizeLimit.h"
#include "support/GivableGroup.h"

namespace {

using Drawing::StringBuffer;
using Drawing::Windows::ExtractFromZip;
using Drawing::Windows::ReadWholeFile;
using Drawing::Windows::ToNativePath;
using Drawing::Windows::WriteWholeFile;

// The helpers take a pointer to UTF-16 text, so callers keep the returned string in a variable for
// as long as its c_str() is in use.
std::u16string Stored(const QString& path)
{
    return path.toStdU16String();
}

// Copies the characters without a terminating zero, so sizes compare directly with file contents.
std::vector<uint8_t> Bytes(const std::string& text)
{
    return std::vector<uint8_t>(text.begin(), text.end());
}

class FileHelpersTest : public testing::Test {
protected:
    void SetUp() override
    {
        // Runs before anything else in the test, because the Qt classes used below may rely on the
        // application object.
        TestSupport::EnsureQtApplication();
        ASSERT_TRUE(_dir.isValid());
    }

    QString Path(const QString& relative) const { return _dir.filePath(relative); }

    // Creates the parent folders as needed and truncates a file that already exists. A failed
    // assertion here leaves only this function; the calling test goes on. The content reaches the
    // disk when the QFile is destroyed at the end.
    void MakeFile(const QString& relative, const QByteArray& content)
    {
        QDir().mkpath(QFileInfo(Path(relative)).path());
        QFile file(Path(relative));
        ASSERT_TRUE(file.open(QIODevice::WriteOnly));
        file.write(content);
    }

    // Hidden entries are included because the temporary files of a save begin with a dot and would
    // otherwise go unnoticed.
    QStringList Entries() const
    {
        return QDir(_dir.path()).entryList(QDir::AllEntries | QDir::Hidden | QDir::NoDotAndDotDot);
    }

    QTemporaryDir _dir;
};

TEST_F(FileHelpersTest, WrittenBytesReadBack)
{
    const std::u16string path = Stored(Path("drawing.dorv"));
    const std::vector<uint8_t> content = Bytes("<RootElement/>\r\n\0tail");
    StringBuffer error;
    ASSERT_TRUE(WriteWholeFile(path.c_str(), content.data(), content.size(), &error)) << error.ToUtf8();

    std::vector<uint8_t> read;
    ASSERT_TRUE(ReadWholeFile(path.c_str(), read, &error)) << error.ToUtf8();
    EXPECT_EQ(read, content);
}

TEST_F(FileHelpersTest, EmptyBufferMakesAnEmptyFileThatReadsAsEmpty)
{
    const std::u16string path = Stored(Path("empty.dorv"));
    // A null buffer is allowed when the size is zero, and so is a null error buffer.
    ASSERT_TRUE(WriteWholeFile(path.c_str(), nullptr, 0, nullptr));
    EXPECT_EQ(QFileInfo(Path("empty.dorv")).size(), 0);

    // Filled beforehand, so that a read which merely left the vector alone would fail the check.
    std::vector<uint8_t> read = Bytes("stale");
    EXPECT_TRUE(ReadWholeFile(path.c_str(), read, nullptr));
    EXPECT_TRUE(read.empty());
}

TEST_F(FileHelpersTest, OverwriteReplacesTheFileAndLeavesNoTemporaryFile)
{
    // The old text is longer than the new one, so writing over it without truncating would leave a
    // tail that the comparison below catches.
    MakeFile("drawing.dorv", "old content that is longer than the new one");
    QFile::setPermissions(Path("drawing.dorv"), QFileDevice::ReadOwner | QFileDevice::WriteOwner |
                                                    QFileDevice::ReadGroup);
    // Read back instead of reusing the flags set above, because Qt also reports the flags of the
    // current user, which were not passed in.
    const QFileDevice::Permissions permissions = QFile::permissions(Path("drawing.dorv"));
    const std::u16string path = Stored(Path("drawing.dorv"));
    const std::vector<uint8_t> content = Bytes("new");
    ASSERT_TRUE(WriteWholeFile(path.c_str(), content.data(), content.size(), nullptr));

    EXPECT_EQ(Entries(), QStringList{"drawing.dorv"});
    QFile file(Path("drawing.dorv"));
    ASSERT_TRUE(file.open(QIODevice::ReadOnly));
    EXPECT_EQ(file.readAll(), QByteArray("new"));
    // The replacement keeps the permissions of the file it replaced.
    EXPECT_EQ(QFile::permissions(Path("drawing.dorv")), permissions);
}

TEST_F(FileHelpersTest, AWriteThatFailsOrFallsShortKeepsTheOldFileByteForByte)
{
    const QByteArray old = "<Project>the drawing as it was saved before</Project>";
    const std::vector<uint8_t> content(4096, 'x');
    // The content is 4096 bytes, so every limit makes the write fail at a different point: before
    // the first byte, after ten bytes, and one byte short of the end.
    for (const rlim_t writable : {rlim_t(0), rlim_t(10), rlim_t(4095)}) {
        SCOPED_TRACE(writable);
        MakeFile("drawing.dorv", old);
        const std::u16string path = Stored(Path("drawing.dorv"));
        StringBuffer error;
        bool written = true;
        {
            // The limit lives only in this block, around the write under test. The next round's
            // MakeFile and the checks below must run without it.
            const TestSupport::FileSizeLimit full(writable);
            written = WriteWholeFile(path.c_str(), content.data(), content.size(), &error);
        }
        EXPECT_FALSE(written);
        EXPECT_FALSE(error.IsEmpty()) << "the failure is reported";
        QFile file(Path("drawing.dorv"));
        ASSERT_TRUE(file.open(QIODevice::ReadOnly));
        EXPECT_EQ(file.readAll(), old);
        // The partly written temporary must be gone as well, not just the old file intact.
        EXPECT_EQ(Entries(), QStringList{"drawing.dorv"});
    }
}

TEST_F(FileHelpersTest, ASaveRemovesWhatKilledSavesOfTheSameFileLeftAndNothingElse)
{
    MakeFile("drawing.dorv", "old");
    // Each name misses the pattern of a leading dot, the file name, a number and .tmp in one
    // respect: an extra suffix, no number, another file's name, no leading dot, and a letter
    // within the number.
    const QStringList kept = {".drawing.dorv.55.tmp.bak", ".drawing.dorv.tmp", ".other.dorv.55.tmp",
                              "drawing.dorv.55.tmp", ".drawing.dorv.5x5.tmp"};
    for (const QString& name : kept + QStringList{".drawing.dorv.123.tmp", ".drawing.dorv.456789.tmp"})
        MakeFile(name, "half a save");
    // Another save of the same file still writing holds its temporary locked.
    MakeFile(".drawing.dorv.777.tmp", "another save in progress");
    // The lock belongs to this open file description, so it also blocks an attempt made by the
    // same process through a second open. A read-only descriptor is enough for an exclusive flock.
    const int busy = ::open(QFile::encodeName(Path(".drawing.dorv.777.tmp")).constData(), O_RDONLY | O_CLOEXEC);
    ASSERT_GE(busy, 0);
    ASSERT_EQ(::flock(busy, LOCK_EX | LOCK_NB), 0);

    const std::u16string path = Stored(Path("drawing.dorv"));
    ASSERT_TRUE(WriteWholeFile(path.c_str(), "new", 3, nullptr));
    ::close(busy);

    // Of the nine files made above, only the temporaries numbered 123 and 456789 may disappear,
    // and no new one may be added; the five near misses, the locked one and the drawing remain.
    QStringList expected = kept + QStringList{"drawing.dorv", ".drawing.dorv.777.tmp"};
    expected.sort();
    QStringList entries = Entries();
    // Both lists are sorted by the same rule, so the folder's listing order plays no part.
    entries.sort();
    EXPECT_EQ(entries, expected);
}

TEST_F(FileHelpersTest, WriteThroughALinkReplacesItsTargetAndKeepsTheLink)
{
    MakeFile("target.dorv", "old");
    ASSERT_TRUE(QFile::link(Path("target.dorv"), Path("link.dorv")));
    const std::u16string path = Stored(Path("link.dorv"));
    ASSERT_TRUE(WriteWholeFile(path.c_str(), "new", 3, nullptr));

    // A rename onto the link's own path would turn it into a regular file and leave the old text
    // in the target. The two checks rule out both.
    EXPECT_TRUE(QFileInfo(Path("link.dorv")).isSymLink());
    QFile file(Path("target.dorv"));
    ASSERT_TRUE(file.open(QIODevice::ReadOnly));
    EXPECT_EQ(file.readAll(), QByteArray("new"));
}

// Every writer that replaces a file by a new one renamed over it: a shared file saved by a member of its group
// keeps the group and the modes that writing it in place would have kept.
TEST_F(FileHelpersTest, EveryReplacingWriterKeepsTheReplacedFilesGroupAndModes)
{
    // An ordinary user may hand a file only to a group they belong to, and the check proves
    // something only if that group differs from the one a new file gets by itself.
    const std::optional<gid_t> group = TestSupport::GivableGroup();
    if (!group)
        GTEST_SKIP() << "this user belongs to no group but its own";
    MakeFile("source.png", "picture");
    const std::string source = ToNativePath(Stored(Path("source.png")));
    const struct {
        const char* label;
        mode_t mode;           // of the file before the save
        mode_t expectedMode;   // after it
        // A plain function pointer, to which only lambdas without captures convert. That is why
        // the source path is passed to every writer, though just the copying one uses it.
        bool (*write)(const std::string& path, const std::string& source);
    } writers[] = {
        {"drawings, colour tables and trend exports (the host's whole-file write)", 0640, 0640,
         [](const std::string& path, const std::string&) {
             const std::u16string stored = QString::fromStdString(path).toStdU16String();
             return WriteWholeFile(stored.c_str(), "new", 3, nullptr);
         }},
        {"settings (the user's own file, always 0600)", 0640, 0600,
         [](const std::string& path, const std::string&) {
             // The explicit mode overrides that of the replaced file, so 0640 becomes 0600; the
             // next row leaves the argument out and keeps 0640.
             return Platform::Files::ReplaceOwnFile(path, QByteArray("new"), 0600) == 0;
         }},
        {"desktop entries (the user's own file, modes kept)", 0640, 0640,
         [](const std::string& path, const std::string&) {
             return Platform::Files::ReplaceOwnFile(path, QByteArray("new")) == 0;
         }},
        {"files copied by a drawing's export", 0664, 0664,
         [](const std::string& path, const std::string& from) { return Platform::Files::CopyFileOver(from, path) == 0; }},
    };
    for (const auto& writer : writers) {
        SCOPED_TRACE(writer.label);
        MakeFile("shared/file", "old");
        const std::string path = ToNativePath(Stored(Path("shared/file")));
        // An owner of -1 leaves the owner as it is and changes the group alone.
        ASSERT_EQ(::chown(path.c_str(), static_cast<uid_t>(-1), *group), 0);
        // Set with chmod because the mode of a newly created file depends on the umask, while
        // chmod applies the bits exactly.
        ASSERT_EQ(::chmod(path.c_str(), writer.mode), 0);
        ASSERT_TRUE(writer.write(path, source));
        struct stat info {};
        ASSERT_EQ(::stat(path.c_str(), &info), 0);
        EXPECT_EQ(info.st_gid, *group);
        // The mask drops the file type bits that st_mode also carries and keeps the permissions
        // with the setuid, setgid and sticky bits.
        EXPECT_EQ(info.st_mode & 07777, writer.expectedMode);
        EXPECT_EQ(info.st_uid, ::geteuid());
        // Without the removal the next round's MakeFile would reopen this file and inherit its
        // group and mode.
        ASSERT_TRUE(QFile::remove(Path("shared/file")));
    }
}

TEST_F(FileHelpersTest, RootSavingAnotherUsersFileLeavesItTheirs)
{
    if (::geteuid() != 0)
        GTEST_SKIP() << "only root may give a file to another user";
    // chown takes the bare number, so no account of that id needs to exist; it only has to differ
    // from root's.
    const uid_t nobody = 65534;
    MakeFile("source.png", "picture");
    for (const char* label : {"whole-file write", "export copy"}) {
        SCOPED_TRACE(label);
        MakeFile("theirs.dorv", "old");
        const std::string path = ToNativePath(Stored(Path("theirs.dorv")));
        // A group of -1 keeps the group, so only the owner changes.
        ASSERT_EQ(::chown(path.c_str(), nobody, static_cast<gid_t>(-1)), 0);
        // Compared as a string, since comparing the two char pointers would compare addresses.
        if (std::string(label) == "whole-file write") {
            const std::u16string stored = Stored(Path("theirs.dorv"));
            ASSERT_TRUE(WriteWholeFile(stored.c_str(), "new", 3, nullptr));
        } else {
            ASSERT_EQ(Platform::Files::CopyFileOver(ToNativePath(Stored(Path("source.png"))), path), 0);
        }
        struct stat info {};
        ASSERT_EQ(::stat(path.c_str(), &info), 0);
        EXPECT_EQ(info.st_uid, nobody);
    }
}

// Shared by the write and the read failures. The name becomes part of the test's name and may hold
// only letters, digits and underscores; the path is relative to the temporary folder; the text
// must match the whole message.
struct FailureCase {
    const char* name;
    const char* path;
    const char16_t* errorText;
};

class WriteFailure : public FileHelpersTest, public testing::WithParamInterface<FailureCase> {};

TEST_P(WriteFailure, ReturnsFalseWithTheSystemText)
{
    // Makes "folder" an existing directory with known content, which serves as the target of one
    // case and shows afterwards whether anything was left inside it.
    MakeFile("folder/inside.txt", "x");
    const std::u16string path = Stored(Path(GetParam().path));
    StringBuffer error;
    EXPECT_FALSE(WriteWholeFile(path.c_str(), "abc", 3, &error));
    EXPECT_EQ(error.View(), GetParam().errorText);
    EXPECT_EQ(QDir(Path("folder")).entryList(QDir::Files | QDir::Hidden), QStringList{"inside.txt"});
}

// A missing file is no failure for a write, only a missing parent folder is. A directory as the
// target is refused with the access text.
INSTANTIATE_TEST_SUITE_P(
    Paths, WriteFailure,
    testing::Values(FailureCase{"MissingFolder", "missing/new.txt", u"The system cannot find the path specified."},
                    FailureCase{"Folder", "folder", u"Access is denied."}),
    [](const testing::TestParamInfo<FailureCase>& info) { return std::string(info.param.name); });

// Renaming over a file needs write permission on its folder only, so the system would let the
// replacement through. The refusal has to come from looking at the mode of the file itself.
TEST_F(FileHelpersTest, WriteRefusesAReadOnlyFile)
{
    if (::geteuid() == 0)
        GTEST_SKIP() << "root may write any file";
    MakeFile("locked.dorv", "keep");
    QFile::setPermissions(Path("locked.dorv"), QFileDevice::ReadOwner);
    const std::u16string path = Stored(Path("locked.dorv"));
    StringBuffer error;
    EXPECT_FALSE(WriteWholeFile(path.c_str(), "new", 3, &error));
    EXPECT_EQ(error.View(), u"Access is denied.");
}

class ReadFailure : public FileHelpersTest, public testing::WithParamInterface<FailureCase> {};

TEST_P(ReadFailure, ReturnsFalseWithTheSystemText)
{
    MakeFile("folder/inside.txt", "x");
    // Made for every case, though only the last one opens it.
    ASSERT_EQ(::mkfifo(Path("pipe").toUtf8().constData(), 0600), 0);
    const std::u16string path = Stored(Path(GetParam().path));
    StringBuffer error;
    std::vector<uint8_t> data;
    EXPECT_FALSE(ReadWholeFile(path.c_str(), data, &error));
    EXPECT_EQ(error.View(), GetParam().errorText);
}

// The two missing cases differ in where the path breaks off: with the parent present the file is
// reported, otherwise the path.
INSTANTIATE_TEST_SUITE_P(
    Paths, ReadFailure,
    testing::Values(FailureCase{"MissingFile", "folder/missing.txt", u"The system cannot find the file specified."},
                    FailureCase{"MissingFolder", "missing/inside.txt", u"The system cannot find the path specified."},
                    FailureCase{"Folder", "folder", u"Access is denied."},
                    // A pipe would block the reader until someone writes to it.
                    FailureCase{"Pipe", "pipe", u"Access is denied."}),
    [](const testing::TestParamInfo<FailureCase>& info) { return std::string(info.param.name); });

TEST_F(FileHelpersTest, ReadRefusesAFileOfFourGigabytes)
{
    const QByteArray native = Path("huge.bin").toUtf8();
    const int fd = ::open(native.constData(), O_WRONLY | O_CREAT, 0600);
    ASSERT_GE(fd, 0);
    // 0x100000000 is 4,294,967,296 bytes, the first size that does not fit in 32 bits. Extending
    // by ftruncate writes no data, so on a file system with sparse files this takes next to no
    // space.
    const bool sized = ::ftruncate(fd, 0x100000000ll) == 0;
    ::close(fd);
    if (!sized)
        GTEST_SKIP() << "no sparse files here";

    const std::u16string path = Stored(Path("huge.bin"));
    StringBuffer error;
    std::vector<uint8_t> data;
    EXPECT_FALSE(ReadWholeFile(path.c_str(), data, &error));
    EXPECT_EQ(error.View(), u"The file size exceeds the limit allowed and cannot be saved.");
}

TEST_F(FileHelpersTest, StoredPathWithBackslashesAndOtherCaseFindsTheFile)
{
    MakeFile("Mimics/Deck 2/Pumps.dorv", "pumps");
    // The temporary folder keeps its true spelling; only the part below it has backslashes and
    // other case in every component.
    const std::u16string path = Stored(_dir.path() + "\\mimics\\DECK 2\\pumps.DORV");
    std::vector<uint8_t> data;
    StringBuffer error;
    ASSERT_TRUE(ReadWholeFile(path.c_str(), data, &error)) << error.ToUtf8();
    EXPECT_EQ(data, Bytes("pumps"));

    // Saving under the other spelling replaces the same file instead of making a second one.
    ASSERT_TRUE(WriteWholeFile(path.c_str(), "saved", 5, &error)) << error.ToUtf8();
    EXPECT_EQ(QDir(Path("Mimics/Deck 2")).entryList(QDir::Files | QDir::Hidden), QStringList{"Pumps.dorv"});
}

// Both paths start with a separator because the test appends them to the temporary folder's path.
struct NativePathCase {
    const char* name;
    const char16_t* stored;
    const char* native;
};

class NativePathOfStoredPath : public FileHelpersTest, public testing::WithParamInterface<NativePathCase> {};

TEST_P(NativePathOfStoredPath, MatchesExistingComponentsWithoutRegardToCase)
{
    // The two names differ only in case, so the file system must tell case apart for both to
    // exist. In name order the capital G comes before the small one.
    MakeFile("Alpha/beta/Gamma.txt", "");
    MakeFile("Alpha/beta/gamma.TXT", "");
    MakeFile("Ärger/Öl.txt", "");
    const QString root = _dir.path();
    const std::string native = ToNativePath(Stored(root) + GetParam().stored);
    EXPECT_EQ(native, root.toStdString() + GetParam().native);
}

// Matching goes component by component. In MissingTailKeptAsWritten "alpha" becomes "Alpha", while
// "New" matches nothing and stays as written together with what follows. In DotDot the ".." is
// passed through and not folded away.
INSTANTIATE_TEST_SUITE_P(
    Paths, NativePathOfStoredPath,
    testing::Values(NativePathCase{"Exact", u"/Alpha/beta/Gamma.txt", "/Alpha/beta/Gamma.txt"},
                    NativePathCase{"Backslashes", u"\\Alpha\\beta\\Gamma.txt", "/Alpha/beta/Gamma.txt"},
                    // Two entries match: the first in name order is taken.
                    NativePathCase{"OtherCase", u"\\ALPHA\\Beta\\GAMMA.txt", "/Alpha/beta/Gamma.txt"},
                    NativePathCase{"NonAscii", u"\\ärger\\öL.TXT", "/Ärger/Öl.txt"},
                    NativePathCase{"MissingTailKeptAsWritten", u"\\alpha\\New\\File.txt", "/Alpha/New/File.txt"},
                    NativePathCase{"DotDot", u"\\alpha\\BETA\\..\\beta\\gamma.txt", "/Alpha/beta/../beta/Gamma.txt"}),
    [](const testing::TestParamInfo<NativePathCase>& info) { return std::string(info.param.name); });

// Adds a small workbook, packed by the system's zip tool, to the base fixture, so the reader is
// tested on archives it did not make.
class ZipTest : public FileHelpersTest {
protected:
    void SetUp() override
    {
        // An assertion that fails in the base returns only from the base, and the rest of this
        // function still runs.
        FileHelpersTest::SetUp();
        QByteArray strings;
        // The lines add up to 56,890 bytes: 25 fixed ones in each plus 6,890 digits. That is under
        // the first megabyte exempt from the packing limit, yet leaves enough packed data for the
        // damage test to flip a byte in.
        for (int i = 0; i < 2000; ++i)
            strings += "<si><t>Channel " + QByteArray::number(i) + "</t></si>\n";
        MakeFile("book/xl/sharedStrings.xml", strings);
        MakeFile("book/xl/worksheets/sheet1.xml", "<worksheet/>");
        MakeFile("book/[Content_Types].xml", "<Types/>");
        QProcess zip;
        // Entry names are stored relative to the working directory, so they begin with "xl/" and
        // not with the path of the temporary folder.
        zip.setWorkingDirectory(Path("book"));
        zip.start("zip", {"-q", "-r", "-9", Path("book.xlsx"), "."});
        // Also false when the tool could not be started, so a missing zip program fails the setup
        // here.
        ASSERT_TRUE(zip.waitForFinished(30000));
        ASSERT_EQ(zip.exitCode(), 0);
    }

    // Gives the reference content through a separate tool. A failure is recorded but does not stop
    // the caller, which therefore checks that the result is not empty.
    QByteArray Unzip(const QString& entry)
    {
        QProcess unzip;
        unzip.start("unzip", {"-p", Path("book.xlsx"), entry});
        EXPECT_TRUE(unzip.waitForFinished(30000));
        return unzip.readAllStandardOutput();
    }
};

TEST_F(ZipTest, ExtractsTheEntryNamedWithBackslashesWithoutRegardToCase)
{
    const std::u16string archive = Stored(Path("book.xlsx"));
    for (const char16_t* entry : {u"xl\\sharedStrings.xml", u"XL\\SHAREDSTRINGS.XML", u"xl/sharedStrings.xml"}) {
        std::vector<uint8_t> data;
        StringBuffer error;
        ASSERT_TRUE(ExtractFromZip(archive.c_str(), entry, data, &error)) << error.ToUtf8();
        const QByteArray expected = Unzip("xl/sharedStrings.xml");
        ASSERT_GT(expected.size(), 0);
        EXPECT_EQ(QByteArray(reinterpret_cast<const char*>(data.data()), static_cast<qsizetype>(data.size())),
                  expected);
    }
    std::vector<uint8_t> sheet;
    ASSERT_TRUE(ExtractFromZip(archive.c_str(), u"xl\\worksheets\\sheet1.xml", sheet, nullptr));
    EXPECT_EQ(sheet, Bytes("<worksheet/>"));
}

TEST_F(ZipTest, MissingEntryNamesTheArchiveAndTheEntry)
{
    const std::u16string archive = Stored(Path("book.xlsx"));
    std::vector<uint8_t> data;
    StringBuffer error;
    EXPECT_FALSE(ExtractFromZip(archive.c_str(), u"xl\\styles.xml", data, &error));
    // The entry is appended to the archive's path with backslashes, as if the archive were a
    // folder. When the archive itself is missing, only the first line of this text is given.
    EXPECT_EQ(error.View(), u"The system cannot find the file specified.\r\n(SHCreateItemFromParsingName " + archive +
                                u"\\xl\\styles.xml)");
}

TEST_F(ZipTest, MissingArchiveGivesTheFileNotFoundText)
{
    const std::u16string archive = Stored(Path("missing.xlsx"));
    std::vector<uint8_t> data;
    StringBuffer error;
    EXPECT_FALSE(ExtractFromZip(archive.c_str(), u"xl\\sharedStrings.xml", data, &error));
    EXPECT_EQ(error.View(), u"The system cannot find the file specified.");
}

TEST_F(ZipTest, DamagedArchiveIsRefused)
{
    QFile file(Path("book.xlsx"));
    ASSERT_TRUE(file.open(QIODevice::ReadOnly));
    QByteArray bytes = file.readAll();
    file.close();
    // A zip archive keeps its directory at the end, so the first half has none.
    MakeFile("truncated.xlsx", bytes.left(bytes.size() / 2));
    // A flipped byte inside the compressed data fails the entry's checksum.
    const qsizetype dataOffset = bytes.indexOf("xl/sharedStrings.xml") + 40;
    // The first match is the name in the entry's own header. The name is 20 bytes long, so the
    // changed byte lies 120 bytes past its end, beyond the header. The exclusive or inverts four
    // bits, so the byte is sure to differ.
    bytes[dataOffset + 100] = static_cast<char>(bytes[dataOffset + 100] ^ 0x55);
    MakeFile("flipped.xlsx", bytes);
    MakeFile("garbage.xlsx", "this is not a zip archive");

    for (const char* name : {"truncated.xlsx", "flipped.xlsx", "garbage.xlsx"}) {
        const std::u16string archive = Stored(Path(name));
        std::vector<uint8_t> data;
        StringBuffer error;
        EXPECT_FALSE(ExtractFromZip(archive.c_str(), u"xl\\sharedStrings.xml", data, &error)) << name;
        // Only some message is required, because the three archives break at different stages.
        EXPECT_FALSE(error.IsEmpty()) << name;
    }
}

// A part packed a thousandfold would hold the editor in gigabytes for a workbook of a megabyte: a part that
// unpacks to more than a hundred times its packed size beyond its first megabyte is refused with a message.
TEST_F(ZipTest, APartPackedImplausiblyTightIsRefusedWithAMessage)
{
    // Deflate reaches about 1000 to 1 on a repeated letter, so these 4 MB pack to some 4 KB. A
    // hundred times that is about 400 KB, far less than the 3 MB beyond the first megabyte.
    MakeFile("bomb/xl/sharedStrings.xml", QByteArray(4 << 20, 'a'));
    QProcess zip;
    zip.setWorkingDirectory(Path("bomb"));
    zip.start("zip", {"-q", "-r", "-9", Path("bomb.xlsx"), "."});
    ASSERT_TRUE(zip.waitForFinished(30000));
    ASSERT_EQ(zip.exitCode(), 0);
    ASSERT_LT(QFileInfo(Path("bomb.xlsx")).size(), 64 * 1024);

    const std::u16string archive = Stored(Path("bomb.xlsx"));
    std::vector<uint8_t> data;
    StringBuffer error;
    // At 4 MB the part is well below the 64 MB the message also names, so it is the ratio that
    // refuses it.
    EXPECT_FALSE(ExtractFromZip(archive.c_str(), u"xl\\sharedStrings.xml", data, &error));
    EXPECT_EQ(error.ToUtf8(), QString::fromStdU16String(archive).toStdString() +
                                  "\\xl\\sharedStrings.xml unpacks to more than 64 MB or to more than 100 times its "
                                  "packed size and is not read");
    // No partly unpacked data may reach the caller.
    EXPECT_TRUE(data.empty());
}

} // namespace
