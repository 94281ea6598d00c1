/*
 * Puts an in-memory application in the place of the global one for as long as the object lives.
 * Files and variables come from maps a test fills, and switches such as failWrites, failWatches
 * and localTimeFails make calls fail on demand. What the code under test does to the outside, such
 * as notices, channel writes and commands, is appended to lists for the test to read. File watches
 * live in a list shared with the tokens handed out, and they fire only when NotifyFileChanged is
 * called. Local time follows from a fixed offset and one summer period, not from the machine's
 * zone.
 */
#include "support/FakeApplication.h"

#include <algorithm>

#include "DrawingLib/Elements/Element.h"
#include "DrawingLib/Event.h"
#include "DrawingLib/Exception.h"
#include "DrawingLib/RefCountedImpl.h"
#include "support/ZipArchive.h"

namespace TestSupport {

// The previous application is saved before this one is installed. Nested fakes have to go in
// reverse order of creation, or the later destructor would put back one that no longer exists.
FakeApplication::FakeApplication() : _previous(Drawing::GetDrawingApplication())
{
    Drawing::SetDrawingApplication(this);
}

FakeApplication::~FakeApplication()
{
    Drawing::SetDrawingApplication(_previous);
}

bool FakeApplication::ReadWholeFile(const Drawing::StringBuffer& path, std::vector<uint8_t>& bytes,
                                    Drawing::StringBuffer* errorText)
{
    // Failed attempts count as reads too, while bytesRead grows only by what was delivered.
    ++reads;
    const auto it = files.find(std::u16string(path.View()));
    if (it == files.end()) {
        if (errorText)
            *errorText = Drawing::StringBuffer(u"The system cannot find the file specified.");
        return false;
    }
    bytes.assign(it->second.begin(), it->second.end());
    bytesRead += bytes.size();
    return true;
}

bool FakeApplication::WriteWholeFile(const Drawing::StringBuffer& path, const uint8_t* bytes, size_t count,
                                     Drawing::StringBuffer* errorText)
{
    if (failWrites) {
        if (errorText)
            *errorText = Drawing::StringBuffer(u"Access is denied.");
        return false;
    }
    // Creates the file or replaces all of it; the explicit count keeps zero bytes inside the data.
    // Watches on the path are not told.
    files[std::u16string(path.View())] = std::string(reinterpret_cast<const char*>(bytes), count);
    return true;
}

bool FakeApplication::ReadFileFromZip(const Drawing::StringBuffer& archivePath, const Drawing::StringBuffer& innerPath,
                                      std::vector<uint8_t>& bytes, Drawing::StringBuffer* errorText)
{
    std::vector<uint8_t> archive;
    // The archive counts as one read of its full size: an entry of 10 bytes in an archive of 300
    // adds 300 to bytesRead. If the archive is missing, the && stops there and the error text is
    // the file's.
    return ReadWholeFile(archivePath, archive, errorText) &&
           ReadZipEntry(archive, innerPath.View(), bytes, errorText);
}

namespace {

// Ends its subscription when the last reference goes.
class WatchToken : public Drawing::RefCountedImpl<Drawing::IFileChangeNotificationToken> {
public:
    WatchToken(std::weak_ptr<std::vector<FakeApplication::Watch*>> list, FakeApplication::Watch watch)
        : _list(std::move(list)), _watch(std::move(watch))
    {
        // The list holds the address of this token's own member, so the entry is valid exactly as
        // long as the token is.
        if (auto list = _list.lock())
            list->push_back(&_watch);
    }
    ~WatchToken() override
    {
        // A token may outlive the application; the weak pointer then yields nothing and there is
        // no list to leave. Removal goes by address, so two watches on one path end separately.
        if (auto list = _list.lock())
            list->erase(std::remove(list->begin(), list->end(), &_watch), list->end());
    }

private:
    std::weak_ptr<std::vector<FakeApplication::Watch*>> _list;
    FakeApplication::Watch _watch;
};

} // namespace

Drawing::RefCountedPtr<Drawing::IFileChangeNotificationToken>
FakeApplication::WatchFileChanges(const Drawing::StringBuffer& path, Drawing::FileChangeCallback callback,
                                  void* context, bool)
{
    if (failWatches)
        return nullptr;
    return Drawing::RefCountedPtr<Drawing::IFileChangeNotificationToken>(
        new WatchToken(_watches, Watch{std::u16string(path.View()), callback, context}), Drawing::adoptRef);
}

void FakeApplication::NotifyFileChanged(const std::u16string& path)
{
    // A copy: a callback may start or end watches.
    const std::vector<Watch*> watches = *_watches;
    for (Watch* watch : watches) {
        // If the callback of one watch releases another's token, the copy still holds that dead
        // pointer. Looking its address up in the live list first, and reading the path only after
        // that, avoids touching it. Watches begun during the round wait for the next one.
        const bool live = std::find(_watches->begin(), _watches->end(), watch) != _watches->end();
        if (live && watch->path == path)
            watch->callback(watch->context);
    }
}

std::vector<std::u16string> FakeApplication::WatchedPaths() const
{
    std::vector<std::u16string> paths;
    for (const Watch* watch : *_watches)
        paths.push_back(watch->path);
    return paths;
}

bool FakeApplication::GetLocalTime(int64_t secondsSince1970, Drawing::LocalTime& out) const
{
    // Keeps days and years far inside int64 and int32; the C library also refuses such times.
    constexpr int64_t limit = int64_t{1} << 50;
    if (localTimeFails || secondsSince1970 > limit || secondsSince1970 < -limit)
        return false;
    const int64_t local = secondsSince1970 + OffsetAt(secondsSince1970);
    int64_t days = local / 86400;
    int64_t secondOfDay = local % 86400;
    // Division rounds towards zero, so times before 1970 need a borrow: local second -1 gives day
    // 0 and -1, corrected to day -1 and 86399, which is 23:59:59 on 31 December 1969.
    if (secondOfDay < 0) {
        secondOfDay += 86400;
        --days;
    }
    // Civil date from days since 1970-01-01, over 400-year eras that start on 1 March.
    days += 719468;
    // An era has 146097 days; the subtraction for negative days makes the division round down. Day
    // 0 of 1970 becomes 719468, which is era 4 and day 135080 of it.
    const int64_t era = (days >= 0 ? days : days - 146096) / 146097;
    const int64_t dayOfEra = days - era * 146097;
    // The corrections take out leap days before dividing by 365. Day 135080 gives (135080 - 92 + 3
    // - 0) / 365 = 369, and the next line leaves day 306 of that year.
    const int64_t yearOfEra = (dayOfEra - dayOfEra / 1460 + dayOfEra / 36524 - dayOfEra / 146096) / 365;
    const int64_t dayOfYear = dayOfEra - (365 * yearOfEra + yearOfEra / 4 - yearOfEra / 100);
    // Counted from March, each five months have 153 days, and the leap day falls at the year's
    // end. Day 306 gives 1532 / 153 = 10, which is January, so the year gains one: 369 + 1600 + 1
    // = 1970.
    const int64_t shiftedMonth = (5 * dayOfYear + 2) / 153;
    const int64_t month = shiftedMonth < 10 ? shiftedMonth + 3 : shiftedMonth - 9;
    out.year = static_cast<int32_t>(yearOfEra + era * 400 + (month <= 2 ? 1 : 0));
    out.month = static_cast<int32_t>(month);
    out.day = static_cast<int32_t>(dayOfYear - (153 * shiftedMonth + 2) / 5 + 1);
    out.hour = static_cast<int32_t>(secondOfDay / 3600);
    out.minute = static_cast<int32_t>(secondOfDay / 60 % 60);
    out.second = static_cast<int32_t>(secondOfDay % 60);
    return true;
}

int64_t FakeApplication::OffsetAt(int64_t secondsSince1970) const
{
    // The bounds are in seconds since 1970, not local time, with the start included and the end
    // not. An end that is not after the start means no summer time.
    const bool summer = daylightSavingEnd > daylightSavingStart && secondsSince1970 >= daylightSavingStart &&
                        secondsSince1970 < daylightSavingEnd;
    return localTimeOffsetSeconds + (summer ? 3600 : 0);
}

bool FakeApplication::GetTimeFromLocalTime(const Drawing::LocalTime& local, int64_t& secondsSince1970) const
{
    if (localTimeFails)
        return false;
    // Days since 1970-01-01 of the first of the month, months carried into years first.
    int64_t year = local.year;
    int64_t month = int64_t{local.month} - 1;
    // The year has to be carried before the month is reduced, as both use the same quotient. Month
    // 14 of 2023 becomes February 2024; month 0 becomes December of the year before.
    year += month >= 0 ? month / 12 : (month - 11) / 12;
    month -= 12 * (month >= 0 ? month / 12 : (month - 11) / 12);
    const int64_t y = month < 2 ? year - 1 : year;
    const int64_t era = (y >= 0 ? y : y - 399) / 400;
    const int64_t yearOfEra = y - era * 400;
    const int64_t shiftedMonth = month < 2 ? month + 10 : month - 2;
    const int64_t dayOfYear = (153 * shiftedMonth + 2) / 5;
    const int64_t dayOfEra = yearOfEra * 365 + yearOfEra / 4 - yearOfEra / 100 + dayOfYear;
    // Days, hours, minutes and seconds are simply added, so values out of range carry over: 31
    // April is 1 May, and hour 25 is one o'clock on the next day.
    const int64_t days = era * 146097 + dayOfEra - 719468 + int64_t{local.day} - 1;
    const int64_t wall = days * 86400 + int64_t{local.hour} * 3600 + int64_t{local.minute} * 60 + local.second;
    // The rules decide: standard time where it holds, else summer time; in the hour skipped in spring the
    // standard reading.
    const int64_t standard = wall - localTimeOffsetSeconds;
    const int64_t summer = standard - 3600;
    // With offset 0 and summer from 100000 to 200000, wall time 150000 gives 146400. Wall time
    // 101800 lies in the skipped hour, as 98200 is before the start, and stays 101800. Wall time
    // 201000 occurs twice and takes the later, standard reading.
    const bool summerHolds = OffsetAt(standard) != localTimeOffsetSeconds && OffsetAt(summer) != localTimeOffsetSeconds;
    secondsSince1970 = summerHolds ? summer : standard;
    return true;
}

void FakeApplication::GetBuiltInImage(Drawing::RefCountedPtr<Drawing::IImage>& image, uint32_t which)
{
    // Any other image, or no lockImage set, leaves the caller's pointer as it was.
    if (which == Drawing::IDrawingApplication::LockImage && lockImage)
        image = lockImage;
}

void FakeApplication::SetSelectedTheme(uint32_t theme)
{
    if (theme == selectedTheme)
        return;
    // Stored before the event is raised, so a handler that reads the theme sees the new one.
    // Selecting the current theme again raises nothing.
    selectedTheme = theme;
    Drawing::RaiseEvent<Drawing::SelectedThemeChangedEvent>(static_cast<Drawing::IDrawingApplication*>(this), nullptr,
                                                            theme);
}

void FakeApplication::ShowWarning(Drawing::IProject*, const Drawing::StringBuffer& mainInstruction,
                                  const Drawing::StringBuffer& content)
{
    // All kinds of notice share one list, told apart by their first word, so a test can also check
    // their order.
    notices.push_back(u"warning " + std::u16string(mainInstruction.View()) + u"|" + std::u16string(content.View()));
}

int32_t FakeApplication::SetChannelValue(uint32_t channel, float value)
{
    // Recorded whatever channelWriteResult says, so a write that is answered with a failure still
    // shows up.
    channelWrites.push_back({channel, value});
    return channelWriteResult;
}

int32_t FakeApplication::ExecuteKEPClientCommand(uint32_t command)
{
    kepClientCommands.push_back(command);
    return kepClientCommandResult;
}

Drawing::RefCountedPtr<Drawing::IVariable> FakeApplication::FindVariable(const Drawing::StringBuffer& key)
{
    const auto it = variables.find(std::u16string(key.View()));
    return it != variables.end() ? it->second : nullptr;
}

void FakeApplication::WriteVariableValueByKey(const Drawing::StringBuffer& key, const Drawing::StringBuffer& value)
{
    // Logged before the lookup, so an attempt that ends in either exception below is still in the
    // list, as in "key=value".
    variableWrites.push_back(std::u16string(key.View()) + u"=" + std::u16string(value.View()));
    const Drawing::RefCountedPtr<Drawing::IVariable> variable = FindVariable(key);
    if (!variable)
        throw Drawing::Exception(Drawing::StringBuffer::Formatted(u"(%s) variable is not existed.", key));
    if (!variable->SetValueFromText(value.View()))
        throw Drawing::Exception(Drawing::StringBuffer::Formatted(u"Could not write (%s) to %s variable.", value,
                                                                  Drawing::StringBuffer(variable->GetValueTypeName())));
}

Drawing::StringBuffer FakeApplication::GetErrorText(int32_t code) const
{
    // The cast shows negative codes as their 32-bit pattern: -1 reads "text of 0xFFFFFFFF".
    return Drawing::StringBuffer::Formatted(u"text of 0x%08X", static_cast<uint32_t>(code));
}

void FakeApplication::ShowErrorSettingProperty(Drawing::IProject*, const Drawing::StringBuffer& content)
{
    notices.push_back(u"error " + std::u16string(content.View()));
}

uint32_t FakeApplication::RegisterClipboardFormat(const Drawing::StringBuffer& name)
{
    notices.push_back(u"clipboard " + std::u16string(name.View()));
    // The same number for every name; the notice above is what tells the names apart.
    return 0xC000;
}

void FakeApplication::OnElementDescriptorsChanged(Drawing::Element* element)
{
    notices.push_back(u"descriptors " + std::u16string(element->GetType().GetTypeName()));
}

} // namespace TestSupport
