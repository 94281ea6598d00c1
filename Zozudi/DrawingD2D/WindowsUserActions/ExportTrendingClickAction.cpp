/*
 * Exports the trend chart next to a button to a time-stamped CSV file and, on request, copies the
 * finished file to removable volumes. Execute finds the chart, checks the file name, makes the
 * folder, picks a free path and hands it to the chart, in that order, so a bad name is refused
 * before anything is created. The copying is packed into a callback that the chart runs after
 * writing, which is why its failures are logged and not thrown.
 */
#include "DrawingD2D/WindowsUserActions/ExportTrendingClickAction.h"

#include <sys/stat.h>

#include <array>
#include <cerrno>
#include <filesystem>
#include <string>
#include <vector>

#include "DrawingD2D/FileHelpers.h"
#include "DrawingD2D/NativePath.h"
#include "DrawingD2D/Win32Error.h"
#include "DrawingD2D/WindowsElements/LogChart.h"
#include "DrawingD2D/WindowsElements/RunChart.h"
#include "DrawingD2D/WindowsUserActions/TrendExportFolders.h"
#include "DrawingD2D/WindowsUserActions/ActionTargets.h"
#include "DrawingD2D/WindowsUserActions/UserActionHost.h"
#include "DrawingLib/Exception.h"
#include "DrawingLib/IDrawingApplication.h"
#include "DrawingLib/PropertyDescriptors/BoolPDTraits.h"
#include "DrawingLib/PropertyDescriptors/StaticValuePropertyDescriptor.h"
#include "DrawingLib/PropertyDescriptors/StringPDTraits.h"
#include "DrawingLib/Paths.h"

namespace Drawing::Windows {

struct ExportTrendingClickActionDescriptors {
    static inline StaticValuePropertyDescriptor<BoolPDTraits> copyToRemovableDrivePD{
        u"CopyToRemovableDrive",
        u"If true CSV file will be copied to all removeable drives",
        nullptr,
        true,
        true,
        false,
        Members<&ExportTrendingClickAction::GetCopyToRemovableDrive,
                &ExportTrendingClickAction::SetCopyToRemovableDrive>{}};
    static inline StaticValuePropertyDescriptor<StringPDTraits> fileNamePD{
        u"FileName",
        u"Select the desired operation",
        nullptr,
        true,
        true,
        StringBuffer(u"trendinglog"),
        Members<&ExportTrendingClickAction::GetFileName, &ExportTrendingClickAction::SetFileName>{}};
    static inline PropertyDescriptor* const table[] = {&copyToRemovableDrivePD, &fileNamePD};
};

using D = ExportTrendingClickActionDescriptors;

const Type ExportTrendingClickAction::StaticType(
    u"ExportTrendingClickAction", u"Export Trending", &UserAction::StaticType,
    [] { return static_cast<Object*>(new ExportTrendingClickAction()); }, D::table, std::size(D::table));

namespace {

bool Exists(const std::string& nativePath)
{
    // lstat does not follow links, so a link whose target is gone still counts as a taken name.
    // Any failure of the call reads as absent.
    struct stat info {};
    return ::lstat(nativePath.c_str(), &info) == 0;
}

bool EqualsAsciiNoCase(std::u16string_view text, std::u16string_view upper)
{
    // Only the first text is folded, and only a to z; the second must already be in capitals.
    if (text.size() != upper.size())
        return false;
    for (size_t i = 0; i < text.size(); ++i) {
        const char16_t c = text[i] >= u'a' && text[i] <= u'z' ? char16_t(text[i] - u'a' + u'A') : text[i];
        if (c != upper[i])
            return false;
    }
    return true;
}

// CON, PRN, AUX, NUL, COM1 to COM9 and LPT1 to LPT9 name devices on Windows, also with an extension.
bool IsReservedDeviceName(std::u16string_view name)
{
    // The stem ends at the first dot, so "nul.tar.gz" is tested as "nul". Without a dot, find
    // returns npos and the whole name is taken.
    std::u16string_view stem = name.substr(0, name.find(u'.'));
    // Trailing blanks are dropped as well: "con .csv" is tested as "con".
    while (!stem.empty() && stem.back() == u' ')
        stem.remove_suffix(1);
    for (std::u16string_view device : {u"CON", u"PRN", u"AUX", u"NUL"})
        if (EqualsAsciiNoCase(stem, device))
            return true;
    // Exactly three letters and one digit from 1 to 9: "lpt1" is refused, while "COM0" and "COM10"
    // pass.
    if (stem.size() == 4 && stem[3] >= u'1' && stem[3] <= u'9')
        return EqualsAsciiNoCase(stem.substr(0, 3), u"COM") || EqualsAsciiNoCase(stem.substr(0, 3), u"LPT");
    return false;
}

StringBuffer LocalStamp(const IDrawingApplication& application, int64_t now)
{
    // Zero padding keeps the names in order of time when sorted as text: 7 March 2024, 09:05:02
    // gives "_20240307_090502".
    LocalTime local{};
    application.GetLocalTime(now, local);
    return StringBuffer::Formatted(u"_%d%02d%02d_%02d%02d%02d", local.year, local.month, local.day, local.hour,
                                   local.minute, local.second);
}

// folder\name.csv, or folder\name_2.csv and on while that is taken. The chart creates the file at once, so
// a second export in the same second finds the first one's name taken.
StringBuffer FreeCsvPath(const StringBuffer& folder, const StringBuffer& name)
{
    // Joined, not formatted into the folder: a '%' in it stays a character.
    StringBuffer path = Paths::Below(folder, StringBuffer::Formatted(u"\\%s.csv", name).View());
    // The first try has no number. If "log.csv" and "log_2.csv" exist, the loop stops at
    // "log_3.csv". The bound keeps the search finite; the last name formed is the one with _99999.
    for (uint32_t n = 2; Exists(ToNativePath(path.View())) && n < 100000; ++n)
        path = Paths::Below(folder, StringBuffer::Formatted(u"\\%s_%u.csv", name, n).View());
    return path;
}

// Every missing level is made: a new installation has no Data folder under the path root, and perhaps no
// path root yet either.
void EnsureFolder(const StringBuffer& folder)
{
    const std::string native = ToNativePath(folder.View());
    if (Exists(native))
        return;
    std::vector<std::string> missing;
    // Walks upwards and gathers what is missing, deepest first. For /a/b/c with only /a present
    // the list is /a/b/c, /a/b.
    for (std::filesystem::path level(native); !level.empty() && !Exists(level.string());) {
        missing.push_back(level.string());
        const std::filesystem::path parent = level.parent_path();
        // The root is its own parent; without this test a root that cannot be seen would loop for
        // ever.
        if (parent == level)
            break;
        level = parent;
    }
    // Goes through the list backwards, since mkdir needs the parent to exist. EEXIST is accepted
    // because another process may have made the level in the meantime.
    for (auto level = missing.rbegin(); level != missing.rend(); ++level) {
        if (::mkdir(level->c_str(), 0777) != 0 && errno != EEXIST) {
            // A missing parent is a missing path to Windows, as CreateDirectory reports it.
            const uint32_t error = errno == ENOENT ? ERROR_PATH_NOT_FOUND : Win32ErrorFromErrno(errno);
            throw Exception(StringBuffer::Formatted(u"The folder %s could not be created. %s",
                                                    StringBuffer::FromUtf8(native), GetLastErrorText(error)));
        }
    }
}

std::string FileNameOf(const std::string& nativePath)
{
    // A path without a slash is already a bare name and is returned whole.
    const size_t slash = nativePath.rfind('/');
    return slash == std::string::npos ? nativePath : nativePath.substr(slash + 1);
}

// Copies the closed export to every removable volume, beside what is there; runs on the chart's writer.
ChartCsvExport::OnWritten CopyToRemovableVolumes(std::function<std::vector<std::string>()> volumes,
                                                 std::function<void(const StringBuffer& text)> logError)
{
    // The callback owns both functions, as it runs after Execute has returned and its locals are
    // gone.
    return [volumes = std::move(volumes), logError = std::move(logError)](const StringBuffer& path) {
        std::vector<uint8_t> bytes;
        StringBuffer errorText;
        // The file is read once and the same bytes go to each volume. If it cannot be read, no
        // volume is tried.
        if (!ReadWholeFile(path.GetText(), bytes, &errorText)) {
            if (logError)
                logError(StringBuffer::Formatted(u"Trend export: %s could not be read for the removable drives. %s",
                                                 path, errorText));
            return;
        }
        const std::string name = FileNameOf(ToNativePath(path.View()));
        // The last dot is the one before "csv", so dots within the name survive: "log.a.csv" gives
        // "log.a", to which FreeCsvPath adds the extension again.
        const size_t dot = name.rfind('.');
        // The volumes are listed now, not when the button was pressed, so a drive mounted during
        // the export is included. Each gets its own free name.
        for (const std::string& volume : volumes()) {
            const StringBuffer folder = StringBuffer::FromUtf8(volume);
            const StringBuffer target = FreeCsvPath(folder, StringBuffer::FromUtf8(name.substr(0, dot)));
            // The write stands first in the condition, so it happens even without a logger. A
            // failed volume does not stop the next one.
            if (!WriteWholeFile(target.GetText(), bytes.data(), bytes.size(), &errorText) && logError)
                logError(StringBuffer::Formatted(u"Trend export: copying %s to %s failed. %s", path, target,
                                                 errorText));
        }
    };
}

} // namespace

bool ExportTrendingClickAction::IsPlainFileName(std::u16string_view name)
{
    // These two name folders and contain no character the loop below would reject.
    if (name == u"." || name == u"..")
        return false;
    for (char16_t c : name)
        if (c == u'\\' || c == u'/' || c < 0x20 || c == 0x7F)
            return false;
    // An empty name passes all the checks; the file is then named by the time stamp alone.
    return !IsReservedDeviceName(name);
}

void ExportTrendingClickAction::Execute(IDrawingApplication* application, IPlayWindow*, IProject*)
{
    const SiblingCharts charts = FindSiblingCharts(GetOwner());
    if (charts.runChart == nullptr && charts.logChart == nullptr)
        throw Exception(StringBuffer(u"Couldn't find a Trending element among the siblings of the clickaction "
                                     u"('siblings' = children of the same Panel, TabPage etc.)"));
    // SetFileName stores any text, so the check has to be made here, before the name becomes part
    // of a path.
    if (!IsPlainFileName(_fileName.View()))
        throw Exception(StringBuffer::Formatted(
            u"The trend export's FileName \"%s\" must be one plain file name, without folders.", _fileName));
    const TrendExportFolders folders = GetTrendExportFolders();
    const StringBuffer folder = Paths::Below(folders.pathRoot(), u"\\Data\\TRENDINGLOG");
    // The folder must exist before the chart opens its file in it.
    EnsureFolder(folder);
    // The stamp is added to a copy, so FileName does not grow with each export.
    StringBuffer name(_fileName);
    name.Append(LocalStamp(*application, HostOf(application).GetCurrentTime()));
    _lastPath = FreeCsvPath(folder, name);
    // If both charts are present, the run chart wins here and again in the call below; the two
    // choices must agree, so that failures are logged through the exporting chart.
    ChartCsvExport& csvExport =
        charts.runChart != nullptr ? charts.runChart->GetCsvExport() : charts.logChart->GetCsvExport();
    // Stays empty when no copy is wanted, and is passed to the chart all the same.
    ChartCsvExport::OnWritten onWritten;
    if (_copyToRemovableDrive)
        onWritten = CopyToRemovableVolumes(folders.removableVolumes, csvExport.logError);
    if (charts.runChart != nullptr)
        charts.runChart->ExportCsv(_lastPath, std::move(onWritten));
    else
        charts.logChart->ExportCsv(_lastPath, std::move(onWritten));
}

} // namespace Drawing::Windows
