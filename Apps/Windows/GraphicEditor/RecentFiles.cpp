#include "RecentFiles.h"

#include <algorithm>

#include "DorSettings.h"

using Drawing::StringBuffer;
using Config::Windows::DorSettingRegistry;
using Config::Windows::DorSettingValue;

namespace {

// One value holds the whole list, the paths separated by a null unit as in a multi-string value, so that a
// change is one write.
DorSettingRegistry Setting()
{
    return DorSettingRegistry(Platform::Registry::Hive::CurrentUser,
                              StringBuffer(u"SOFTWARE\\Dorvik\\KOVA\\RecentFiles"),
                              DorSettingValue::FromText(StringBuffer()));
}

} // namespace

std::vector<StringBuffer> RecentFiles::Get()
{
    std::vector<StringBuffer> paths;
    try {
        const StringBuffer stored = Setting().GetValue().text;
        const std::u16string_view text = stored.View();
        for (size_t start = 0; start < text.size() && paths.size() < MaxCount;) {
            const size_t end = std::min(text.find(u'\0', start), text.size());
            if (end > start)
                paths.emplace_back(text.substr(start, end - start));
            start = end + 1;
        }
    } catch (const Config::Windows::RegistryError&) {
        // Settings that cannot be reached give an empty list.
    }
    return paths;
}

void RecentFiles::Add(const StringBuffer& path)
{
    if (path.IsEmpty())
        return;
    std::vector<StringBuffer> paths = Get();
    paths.erase(std::remove(paths.begin(), paths.end(), path), paths.end());
    paths.insert(paths.begin(), path);
    paths.resize(std::min<size_t>(paths.size(), MaxCount));
    std::u16string text;
    for (const StringBuffer& each : paths) {
        text.append(each.View());
        text.push_back(u'\0');
    }
    try {
        Setting().SetValue(DorSettingValue::FromText(StringBuffer(text)));
    } catch (const Config::Windows::RegistryError&) {
        // A list that cannot be written is not worth a message: opening and saving go on.
    }
}
