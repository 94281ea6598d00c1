#include "PathSettings.h"

#include <sys/stat.h>
#include <unistd.h>

#include <QDir>
#include <QFileInfo>
#include <QString>

#include <filesystem>
#include <memory>

#include "DorSettings.h"
#include "DrawingD2D/QtStrings.h"
#include "DrawingD2D/NativePath.h"
#include "DrawingLib/Paths.h"
#include "Files/UserFolders.h"
#include "Profile/ProfileString.h"

namespace Config::Windows {

using Drawing::StringBuffer;

namespace {

constexpr char16_t SettingsKey[] = u"Software\\Dorvik\\";
constexpr char16_t ItemNotFound[] = u"ITEM_NOT_FOUND";
constexpr uint32_t ProfileBufferSize = 260;

StringBuffer Join(const StringBuffer& a, const char16_t* b)
{
    StringBuffer joined(a);
    joined.Append(b);
    return joined;
}

// Builds the registry setting afresh (so the registry is read again) and registers it under its name.
StringBuffer LoadTextSetting(const char16_t* name)
{
    auto setting = std::make_unique<DorSettingRegistry>(Platform::Registry::Hive::CurrentUser,
                                                        Join(StringBuffer(SettingsKey), name),
                                                        DorSettingValue::FromText(StringBuffer(RegistryKeyNotSet)));
    DorSettings::Instance().Register(StringBuffer(name), std::move(setting));
    return DorSettings::Instance().GetValue(StringBuffer(name)).text;
}

std::string Native(const StringBuffer& path)
{
    return Drawing::Windows::ToNativePath(path.View());
}

bool Exists(const StringBuffer& path)
{
    std::error_code error;
    return std::filesystem::exists(Native(path), error);
}

bool IsFolder(const StringBuffer& path)
{
    std::error_code error;
    return std::filesystem::is_directory(Native(path), error);
}

// Usable when the process could enter it; otherwise one level is created. True only for a new folder.
bool EnsureFolder(const StringBuffer& folder)
{
    const std::string native = Native(folder);
    if (!native.empty() && IsFolder(folder) && access(native.c_str(), X_OK) == 0)
        return false;
    return !native.empty() && mkdir(native.c_str(), 0777) == 0;
}

// "\\" then a host of digits and dots, exactly three dots and at least four digits, up to the next "\".
bool NamesIpv4Share(const StringBuffer& value)
{
    const std::u16string_view text = value.View();
    for (size_t at = text.find(u"\\\\"); at != std::u16string_view::npos; at = text.find(u"\\\\", at + 1)) {
        const size_t hostStart = at + 2;
        const size_t hostEnd = text.find(u'\\', hostStart);
        const std::u16string_view host =
            text.substr(hostStart, hostEnd == std::u16string_view::npos ? std::u16string_view::npos : hostEnd - hostStart);
        int dots = 0;
        int digits = 0;
        bool onlyDigitsAndDots = !host.empty();
        for (const char16_t c : host) {
            if (c == u'.')
                ++dots;
            else if (c >= u'0' && c <= u'9')
                ++digits;
            else
                onlyDigitsAndDots = false;
        }
        if (onlyDigitsAndDots && dots == 3 && digits >= 4)
            return true;
    }
    return false;
}

} // namespace

StringBuffer DefaultPathRoot()
{
    return StringBuffer::FromUtf8(Platform::Files::DefaultPathRootFolder());
}

StringBuffer GetPathRoot()
{
    const StringBuffer stored = LoadTextSetting(PathRootSettingName);
    // An empty root would put the installation tree at the top of the file system; a relative one, as a
    // relative XDG_DATA_HOME once gave, would follow the current folder. The default serves for both, and a
    // value a person wrote stays for them to mend.
    const bool set = !stored.IsEmpty() && !(stored == StringBuffer(RegistryKeyNotSet));
    if (set && !Drawing::Paths::IsRelative(stored))
        return stored;
    const StringBuffer root = DefaultPathRoot();
    if (root.IsEmpty())
        return root;
    if (!set) {
        DorSettings::Instance().WithSetting(StringBuffer(PathRootSettingName), [&](DorSettingBase* setting) {
            if (setting != nullptr)
                setting->SetValue(DorSettingValue::FromText(root));
        });
    }
    // The folders below are ensured one level at a time, so a missing default tree is made here, whole.
    const QString native = QString::fromStdString(Native(root));
    if (!QFileInfo::exists(native)) {
        QDir().mkpath(native + QStringLiteral("/SETUP/MIMICS"));
        QDir().mkpath(native + QStringLiteral("/TEMPLATE"));
    }
    return root;
}

StringBuffer GetConfigToolPath()
{
    const StringBuffer stored = LoadTextSetting(ConfigToolSettingName);
    return stored == StringBuffer(RegistryKeyNotSet) ? StringBuffer() : stored;
}

void ApplyPathIniSetting(StringBuffer& path)
{
    const StringBuffer stored = LoadTextSetting(PathIniSettingName);
    if (!(stored == StringBuffer(RegistryKeyNotSet)) && Exists(stored))
        path = stored;
}

void ApplyFolderOverride(StringBuffer& folder, const StringBuffer& value)
{
    if (value.IsEmpty()) {
        EnsureFolder(folder);
        return;
    }
    // A share on an address is taken as it is: testing it could hang on an unreachable host.
    if (NamesIpv4Share(value) || IsFolder(value)) {
        folder = value;
        return;
    }
    if (EnsureFolder(value)) {
        folder = value;
        return;
    }
    EnsureFolder(folder);
}

Folders GetFolders(const StringBuffer& root, const StringBuffer& pathsIni)
{
    Folders folders;
    folders.mimics = Drawing::Paths::Below(root, u"\\SETUP\\MIMICS");
    folders.setup = Drawing::Paths::Below(root, u"\\SETUP");
    folders.templates = Drawing::Paths::Below(root, u"\\TEMPLATE");
    StringBuffer symbolFolder = Drawing::Paths::Below(root, u"\\SETUP\\MIMICS");
    folders.variableCollection = Drawing::Paths::Below(root, u"\\SETUP\\MIMICS\\VariableCollection.xml");

    if (Exists(pathsIni)) {
        auto read = [&](const char16_t* key) {
            const std::u16string text = Platform::Profile::ReadProfileString(Native(pathsIni), u"Path", key, ItemNotFound,
                                                                             ProfileBufferSize);
            return text == ItemNotFound ? StringBuffer() : StringBuffer(text.data(), static_cast<uint32_t>(text.size()));
        };
        ApplyFolderOverride(folders.mimics, read(u"MIMICS"));
        ApplyFolderOverride(symbolFolder, read(u"MIMICS"));
        ApplyFolderOverride(folders.setup, read(u"SETUP"));
        ApplyFolderOverride(folders.templates, read(u"TEMPLATE"));
    } else {
        ApplyFolderOverride(folders.mimics, StringBuffer());
        ApplyFolderOverride(folders.setup, StringBuffer());
        ApplyFolderOverride(symbolFolder, StringBuffer());
        ApplyFolderOverride(folders.templates, StringBuffer());
    }
    folders.symbolCollection = Drawing::Paths::Below(symbolFolder, u"\\Symbols.xml");
    return folders;
}

} // namespace Config::Windows
