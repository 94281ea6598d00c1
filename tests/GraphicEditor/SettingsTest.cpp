/*
 * Checks how the root folder, the paths file and the working folders follow from stored settings,
 * and what is written back or created on the way. Every fixture test has its own temporary folder,
 * with the environment pointing the configuration and data folders into it. Values are stored
 * through DorSettingRegistry or written as a raw registry file. The code under test is then called
 * in dependent order: GetPathRoot gives the root, ApplyPathIniSetting may replace the path of the
 * paths file, and GetFolders uses both.
 */
#include <gtest/gtest.h>

#include <sys/stat.h>

#include <cstdlib>
#include <fstream>
#include <optional>
#include <string>

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QTemporaryDir>

#include "DorSettings.h"
#include "DrawingD2D/QtStrings.h"
#include "PathSettings.h"
#include "support/UserHiveFile.h"

using namespace Config::Windows;
using Drawing::StringBuffer;

namespace {

// Works on a copy, so the root passed in can still be used afterwards.
StringBuffer Join(const StringBuffer& a, const char16_t* b)
{
    StringBuffer joined(a);
    joined.Append(b);
    return joined;
}

// Registry paths are separated by backslashes: "Width" becomes "Software\Dorvik\Width".
StringBuffer Key(const char16_t* name)
{
    StringBuffer path(u"Software\\Dorvik\\");
    path.Append(name);
    return path;
}

StringBuffer S(const QString& text)
{
    return Drawing::Windows::FromQString(text);
}

// A user whose registry and data folder live in a temporary folder.
class SettingsTest : public testing::Test {
protected:
    void SetUp() override
    {
        const char* home = std::getenv("HOME");
        // The text is copied because a later setenv may invalidate the pointer from getenv. An
        // empty optional means HOME was not set, which differs from set but empty.
        savedHome = home != nullptr ? std::optional<std::string>(home) : std::nullopt;
        // Must happen before a setting is read or written, so that the test works in its temporary
        // folder and not in the user's own configuration.
        setenv("XDG_CONFIG_HOME", (dir.path() + "/config").toUtf8().constData(), 1);
        setenv("XDG_DATA_HOME", (dir.path() + "/data").toUtf8().constData(), 1);
    }
    void TearDown() override
    {
        // Only HOME is put back, as a test may change it. SetUp gives the other two variables new
        // values before each test.
        if (savedHome)
            setenv("HOME", savedHome->c_str(), 1);
        else
            unsetenv("HOME");
    }

    void StoreText(const char16_t* name, const StringBuffer& value)
    {
        // The empty default only fixes the kind of the setting as text; SetValue then stores the
        // real value.
        DorSettingRegistry setting(Platform::Registry::Hive::CurrentUser,
                                   Key(name), DorSettingValue::FromText(StringBuffer()));
        setting.SetValue(DorSettingValue::FromText(value));
    }

    StringBuffer ReadText(const char16_t* name)
    {
        // The default "(none)" tells a missing value apart from an empty one. A new object is made
        // for each read, so no value held by an earlier one is returned.
        DorSettingRegistry setting(Platform::Registry::Hive::CurrentUser,
                                   Key(name),
                                   DorSettingValue::FromText(StringBuffer(u"(none)")));
        return setting.GetValue().text;
    }

    // Only builds the name. Nothing is created, so a test that needs the file or folder has to
    // make it.
    QString Path(const char* relative) const { return dir.path() + "/" + relative; }

    // Deleted with its contents when the fixture is destroyed, after each test.
    QTemporaryDir dir;
    std::optional<std::string> savedHome;
};

TEST_F(SettingsTest, AnUnsetPathRootBecomesTheDefaultAndIsWrittenBack)
{
    // The null pointer stands for no stored value at all, the second entry for the marker that
    // says the same in words.
    for (const char16_t* stored : {static_cast<const char16_t*>(nullptr), RegistryKeyNotSet}) {
        if (stored != nullptr)
            StoreText(PathRootSettingName, StringBuffer(stored));
        EXPECT_EQ(GetPathRoot(), S(Path("data") + "/Dorvik/System"));
        EXPECT_EQ(ReadText(PathRootSettingName), S(Path("data") + "/Dorvik/System"));
        StoreText(PathRootSettingName, StringBuffer(RegistryKeyNotSet));
    }
}

// A relative XDG_DATA_HOME counts as unset; a relative root stored in the settings is not used, and stays for the
// person who wrote it.
TEST_F(SettingsTest, RelativeDataFoldersAndRootsGiveTheDefaultBelowHome)
{
    // The default is expected below HOME here, so HOME is moved into the temporary folder to keep
    // the created folders out of the real one.
    setenv("HOME", Path("home").toUtf8().constData(), 1);
    const QString belowHome = Path("home") + "/.local/share/Dorvik/System";
    setenv("XDG_DATA_HOME", "data", 1);
    EXPECT_EQ(GetPathRoot(), S(belowHome));
    EXPECT_EQ(ReadText(PathRootSettingName), S(belowHome)) << "the default is written back";
    EXPECT_TRUE(QDir(belowHome + "/SETUP/MIMICS").exists());

    StoreText(PathRootSettingName, StringBuffer(u"rel/Dorvik/System"));
    EXPECT_EQ(GetPathRoot(), S(belowHome));
    EXPECT_EQ(ReadText(PathRootSettingName), StringBuffer(u"rel/Dorvik/System"));
}

TEST_F(SettingsTest, AStoredRootIsUsedAsItIs)
{
    // This folder is not created, so the test also shows that a stored absolute root need not
    // exist to be used.
    StoreText(PathRootSettingName, S(Path("root")));
    EXPECT_EQ(GetPathRoot(), S(Path("root")));
}

// The registry file as a person may have written it, and the root and folders that follow from it.
TEST_F(SettingsTest, HandWrittenRootsAndTheFoldersTheyGive)
{
    const QString standard = Path("data") + "/Dorvik/System";
    struct Case {
        const char* name;
        QByteArray lines; // of a section "[software\DORVIK]"
        QString root;
    };
    // A readable value has "string:" before its text. The fourth case lacks it, so it cannot be
    // read. The last case must come through unchanged: its semicolon does not start a comment and
    // its backslash is not an escape.
    const Case cases[] = {
        {"no value", "", standard},
        {"an empty root counts as unset", "ZOLT_QN-PathRoot=string:\n", standard},
        {"the unset marker", "ZOLT_QN-PathRoot=string:REGISTRY_KEY_NOT_SET\n", standard},
        {"a line that cannot be read", "ZOLT_QN-PathRoot=" + Path("plain").toUtf8() + "\n", standard},
        {"commas, semicolons, quotes and backslashes",
         "ZOLT_QN-PathRoot=string:" + Path("a,b;c\"d").toUtf8() + "\\e\n", Path("a,b;c\"d") + "\\e"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        // Removes the default folders made by the previous case, so the checks for their existence
        // below prove that this case made them.
        QDir(Path("data")).removeRecursively();
        // The section name differs in case from the "Software\Dorvik" used by Key, so finding the
        // value also depends on ignoring case.
        const QByteArray hive = "; written by hand\n[software\\DORVIK]\n" + c.lines;
        // Stops the test on failure, since the checks would otherwise run against the registry
        // file of the previous case.
        ASSERT_TRUE(TestSupport::WriteUserHive(hive));

        const StringBuffer root = GetPathRoot();
        EXPECT_EQ(root, S(c.root));
        // No paths file exists in these cases, so the folders follow from the root alone.
        const Folders folders = GetFolders(root, Join(root, u"\\PATHS.ini"));
        for (const StringBuffer* folder : {&folders.mimics, &folders.setup, &folders.templates})
            EXPECT_TRUE(Drawing::Windows::ToQString(*folder).startsWith(dir.path())) << Drawing::Windows::ToQString(*folder).toStdString();

        const QByteArray after = TestSupport::ReadUserHive();
        if (c.root == standard) {
            // The default is written into the hand-written section, in place of a readable value only, and
            // made with its folders.
            const QByteArray kept = c.lines.contains("string:") ? QByteArray() : c.lines;
            EXPECT_EQ(after, "; written by hand\n[software\\DORVIK]\n" + kept + "ZOLT_QN-PathRoot=string:" +
                                 standard.toUtf8() + "\n");
            EXPECT_TRUE(QDir(standard + "/SETUP/MIMICS").exists());
            EXPECT_TRUE(QDir(standard + "/TEMPLATE").exists());
        } else {
            // A usable root leaves the file byte for byte as it was, including the comment and the
            // spelling of the section.
            EXPECT_EQ(after, hive);
        }
    }
}

TEST_F(SettingsTest, ThePathsFileSettingCountsOnlyWhenItNamesSomethingThatExists)
{
    const StringBuffer standard = S(Path("root") + "\\PATHS.ini");
    StringBuffer path = standard;
    // Nothing is stored yet, so the path passed in stays as it is.
    ApplyPathIniSetting(path);
    EXPECT_EQ(path, standard);
    // The setting now names a file that does not exist, which must leave the path alone just as an
    // unset one does.
    StoreText(PathIniSettingName, S(Path("elsewhere.ini")));
    ApplyPathIniSetting(path);
    EXPECT_EQ(path, standard);
    // The temporary stream closes at the end of this statement, so the file is complete before the
    // next call looks for it. The setting itself has not changed since the last call.
    std::ofstream(Path("elsewhere.ini").toStdString()) << "[Path]\n";
    ApplyPathIniSetting(path);
    EXPECT_EQ(path, S(Path("elsewhere.ini")));
}

TEST_F(SettingsTest, FolderOverridesFromThePathsFile)
{
    const QString root = Path("root");
    QDir().mkpath(root + "/SETUP/MIMICS");
    QDir().mkpath(Path("shared/mimics"));
    const QString ini = root + "/PATHS.ini";
    // The three entries cover an existing folder, a missing one whose parent exists, and the
    // marker that counts as no entry.
    std::ofstream(ini.toStdString()) << "[Path]\r\n"
                                     << "MIMICS=" << Path("shared/mimics").toStdString() << "\r\n"
                                     << "SETUP=" << Path("newsetup").toStdString() << "\r\n"
                                     << "TEMPLATE=ITEM_NOT_FOUND\r\n";
    const Folders folders = GetFolders(S(root), S(ini));
    EXPECT_EQ(folders.mimics, S(Path("shared/mimics")));                          // an existing folder
    // The symbol file moves along with the overridden mimics folder.
    EXPECT_EQ(folders.symbolCollection, S(Path("shared/mimics") + "/Symbols.xml"));
    EXPECT_EQ(folders.setup, S(Path("newsetup")));                                // created for the purpose
    EXPECT_TRUE(QDir(Path("newsetup")).exists());
    EXPECT_EQ(folders.templates, S(root + "/TEMPLATE"));                          // counted as absent, so made
    EXPECT_TRUE(QDir(root + "/TEMPLATE").exists());
    // The variable file does not move: it stays below the root although both the setup and the
    // mimics folders are overridden.
    EXPECT_EQ(folders.variableCollection, S(root + "/SETUP/MIMICS/VariableCollection.xml"));
}

// At start the paths file is read for its overrides: a folder or a named pipe in its place, named by the
// setting or at the standard place, reads as a file without them, neither ending nor holding the start.
TEST_F(SettingsTest, APathsFileThatIsAFolderOrANamedPipeGivesTheStandardFolders)
{
    const QString root = Path("root");
    QDir().mkpath(root);
    struct Case {
        const char* name;
        bool (*make)(const QString&);
    };
    const Case cases[] = {
        {"folder", [](const QString& p) { return QDir().mkdir(p); }},
        {"named pipe", [](const QString& p) { return mkfifo(QFile::encodeName(p).constData(), 0600) == 0; }},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        const QString ini = Path(c.name) + ".ini";
        ASSERT_TRUE(c.make(ini));
        StoreText(PathIniSettingName, S(ini));
        // Set anew in each pass, because ApplyPathIniSetting may change it. No file exists at this
        // standard place, so the standard folders are expected whichever path is left.
        StringBuffer path = S(root + "\\PATHS.ini");
        ApplyPathIniSetting(path);
        const Folders folders = GetFolders(S(root), path);
        EXPECT_EQ(folders.mimics, S(root + "/SETUP/MIMICS"));
        EXPECT_EQ(folders.setup, S(root + "/SETUP"));
        EXPECT_EQ(folders.templates, S(root + "/TEMPLATE"));
    }
}

TEST_F(SettingsTest, AFolderOverrideIsTakenOnlyWhenUsable)
{
    struct Case {
        const char* name;
        StringBuffer value;
        bool taken;
    };
    const StringBuffer fallback = S(Path("default"));
    // The first share is taken on its form alone, without being reached. "1.2.3" has three numbers
    // where an address has four, so it is tested like a host name and refused. The last folder is
    // not created, because its parent is missing.
    const Case cases[] = {
        {"a share on an address is never tested", StringBuffer(u"\\\\192.168.10.20\\mimics"), true},
        {"a share on a host name is tested", StringBuffer(u"\\\\server\\mimics"), false},
        {"too few digits for an address", StringBuffer(u"\\\\1.2.3\\x"), false},
        {"a folder whose parent is missing", S(Path("no/such/folder")), false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        // Starts from the default in each pass, since a taken override replaces it.
        StringBuffer folder = fallback;
        ApplyFolderOverride(folder, c.value);
        EXPECT_EQ(folder, c.taken ? c.value : fallback);
    }
    EXPECT_TRUE(QDir(Path("default")).exists()); // the default was ensured instead
}

TEST_F(SettingsTest, ASettingKeepsItsKindAndTheDefaultWhenTheStoredTypeIsWrong)
{
    DorSettingValue number = DorSettingValue::FromNumber32(5);
    // Assignment keeps the kind of the target: the result is still a 32-bit number, and its old
    // value 5 becomes 0 instead of being kept.
    number = DorSettingValue::FromText(StringBuffer(u"text"));
    EXPECT_EQ(number.kind, DorSettingValue::Number32);
    EXPECT_EQ(number.number, 0u); // a text value carries no number

    // Text is stored under a name that is then read as a number, so the stored type does not match
    // and the default of 300 must be returned.
    StoreText(u"Width", StringBuffer(u"wide"));
    DorSettingRegistry width(Platform::Registry::Hive::CurrentUser, StringBuffer(u"Software\\Dorvik\\Width"),
                             DorSettingValue::FromNumber32(300));
    EXPECT_EQ(width.GetValue().number, 300u);
    width.SetValue(DorSettingValue::FromNumber32(420));
    // Reads the value from the registry again, so 420 proves that the number replaced the stored
    // text and was not just remembered by the object.
    width.Reload();
    EXPECT_EQ(width.GetValue().number, 420u);

    // A name that was never registered gives a number with all 64 bits set, which differs from a
    // stored 0.
    EXPECT_EQ(DorSettings::Instance().GetValue(StringBuffer(u"never registered")).number, ~0ull);
}

} // namespace
