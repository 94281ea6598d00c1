/*
 * Turns the copied samples of a chart's runs into a CSV file on a writer thread. Start claims the
 * single export slot under the mutex, creates the target name as an empty file and hands Run its
 * own copies of what it needs. Run repeats MergeRow and RowLine until the samples are used up,
 * collects the bytes in a temporary file beside the target and renames that over the reserved name
 * once everything is written. _mutex guards _running alone; _thread has no lock, so Start and Wait
 * belong on one thread.
 */
#include "DrawingD2D/WindowsElements/ChartCsvExport.h"

#include <cerrno>
#include <cmath>
#include <cstdio>
#include <fcntl.h>
#include <sys/stat.h>
#include <limits>
#include <unistd.h>

#include "DrawingD2D/CommandLine.h"
#include "DrawingD2D/ErrorLog.h"
#include "DrawingD2D/NativePath.h"
#include "DrawingLib/Exception.h"

namespace Drawing::Windows {

namespace {

constexpr int64_t TicksPerMs = 10000;
constexpr int64_t TicksPerSecond = 10000000;

// One byte per UTF-16 character: Latin-1 as it is, "?" for anything above (a surrogate pair is one "?").
void AppendBytes(std::string& out, std::u16string_view text)
{
    for (size_t i = 0; i < text.size(); ++i) {
        const char16_t c = text[i];
        if (c <= 0xFF) {
            out.push_back(static_cast<char>(c));
            continue;
        }
        out.push_back('?');
        if (c >= 0xD800 && c <= 0xDBFF && i + 1 < text.size() && text[i + 1] >= 0xDC00 && text[i + 1] <= 0xDFFF)
            ++i;
    }
}

// A field holding a comma, a quote or a line break is quoted with its quotes doubled (RFC 4180).
StringBuffer QuoteField(const StringBuffer& field)
{
    const std::u16string_view text = field.View();
    if (text.find_first_of(u",\"\r\n") == std::u16string_view::npos)
        return field;
    // For example a"b becomes "a""b", the outer quotes included.
    StringBuffer quoted(u"\"");
    for (char16_t c : text) {
        if (c == u'"')
            quoted.Append(u"\"\"");
        else
            quoted.Append(&c, 1);
    }
    quoted.Append(u"\"");
    return quoted;
}

void DefaultLogError(const StringBuffer& text)
{
    const StringBuffer commandLine = GetProcessCommandLine();
    const StringBuffer logPath = ResolveErrorLogPath(GetProgramPath(commandLine.View()).View());
    AppendErrorLogEntry(logPath.View(), text.View(), std::time(nullptr));
}

// Writes may be short: of 100 bytes a first call may take 60, and the next one starts at offset
// 60. An interrupted call is repeated; an answer of 0 counts as failure, since retrying it could
// loop for ever.
bool WriteAll(const ChartCsvExport::WriteFunction& writeBytes, int fd, const std::string& bytes)
{
    size_t done = 0;
    while (done < bytes.size()) {
        const long n = writeBytes(fd, bytes.data() + done, bytes.size() - done);
        if (n < 0 && errno == EINTR)
            continue;
        if (n <= 0)
            return false;
        done += static_cast<size_t>(n);
    }
    return true;
}

} // namespace

ChartCsvExport::ChartCsvExport()
    : logError(&DefaultLogError),
      write([](int fd, const void* bytes, size_t count) { return static_cast<long>(::write(fd, bytes, count)); })
{
}

ChartCsvExport::~ChartCsvExport()
{
    // The writer locks _mutex and sets _running as its last step, so it has to be joined before
    // those members go; destroying a joinable std::thread would also end the program.
    Wait();
}

bool ChartCsvExport::IsRunning() const
{
    std::lock_guard lock(_mutex);
    return _running;
}

void ChartCsvExport::Wait()
{
    if (_thread.joinable())
        _thread.join();
}

void ChartCsvExport::Start(const StringBuffer& path, OnWritten onWritten, const std::vector<StringBuffer>& columns,
                           Samples samples, const Clocks& clocks)
{
    if (columns.empty())
        return;
    {
        std::lock_guard lock(_mutex);
        if (_running)
            return;
        _running = true;
    }
    // The name is reserved here, so that the caller hears of a folder it cannot write; an existing file is
    // never replaced.
    const std::string nativePath = ToNativePath(path.View());
    const int fd = ::open(nativePath.c_str(), O_WRONLY | O_CREAT | O_EXCL | O_CLOEXEC, 0666);
    // The slot is given back before the throw; with _running left true every later Start would
    // return without doing anything.
    if (fd < 0) {
        {
            std::lock_guard lock(_mutex);
            _running = false;
        }
        throw Exception(StringBuffer::Formatted(u"File %s could not be opened!", path));
    }
    ::close(fd);
    // A writer that has finished still leaves _thread joinable, and assigning to a joinable
    // std::thread ends the program. The join is short, as _running was already false.
    Wait();
    IDrawingApplication* application = GetDrawingApplication();
    std::function<bool(int64_t, LocalTime&)> localTime = [application](int64_t seconds, LocalTime& out) {
        return application != nullptr && application->GetLocalTime(seconds, out);
    };
    // logError and write are copied into the thread, so changing these members later affects the
    // next export only.
    _thread = std::thread(&ChartCsvExport::Run, this, nativePath, path, std::move(onWritten), HeaderLine(columns),
                          std::move(samples), clocks, std::move(localTime), write, logError);
}

void ChartCsvExport::Run(std::string nativePath, StringBuffer path, OnWritten onWritten, std::string header,
                         Samples samples, Clocks clocks, std::function<bool(int64_t, LocalTime&)> localTime,
                         WriteFunction writeBytes, std::function<void(const StringBuffer&)> log)
{
    // Both clocks are read once, so that all rows are converted with the same offset between
    // sample time and wall time.
    const int64_t sampleNow = clocks.sampleNow();
    const int64_t wallNow = clocks.wallNow();
    std::string temporary = nativePath + ".XXXXXX";
    const int fd = ::mkstemp(temporary.data());
    bool ok = fd >= 0;
    if (ok) {
        // The file takes the modes of the name reserved for it, made as any new file under the umask;
        // mkstemp would leave it readable by its owner only.
        struct stat reserved {};
        if (::stat(nativePath.c_str(), &reserved) == 0)
            ::fchmod(fd, reserved.st_mode & 07777);
        ok = WriteAll(writeBytes, fd, header);
        std::vector<uint32_t> cursors(samples.size(), 0);
        Row row;
        std::string chunk;
        while (ok && MergeRow(samples, cursors, sampleNow, wallNow, clocks.unitsPerMs, row)) {
            LocalTime local{};
            localTime(row.time / TicksPerSecond, local);
            chunk += RowLine(row, local);
            // Rows are gathered into blocks of at least 64 KB to save system calls; the rest,
            // possibly empty, is written after the loop.
            if (chunk.size() >= 65536) {
                ok = WriteAll(writeBytes, fd, chunk);
                chunk.clear();
            }
        }
        if (ok)
            ok = WriteAll(writeBytes, fd, chunk);
        // The data is forced to disk before the rename, so that an error still pending there fails
        // the export while the target is only the empty reservation.
        if (ok)
            ok = ::fsync(fd) == 0;
        // The close is made whatever happened before, and its own failure counts too, since a file
        // system may report a write error only here.
        if (::close(fd) != 0)
            ok = false;
        // Both names lie in the same folder, so the rename replaces the reservation in one step
        // and a reader sees either the empty file or the whole one.
        if (ok)
            ok = ::rename(temporary.c_str(), nativePath.c_str()) == 0;
        if (!ok)
            ::unlink(temporary.c_str());
    }
    // onWritten runs on this writer thread and _running is still true meanwhile: a Start made from
    // inside it does nothing.
    if (ok) {
        if (onWritten)
            onWritten(path);
    } else {
        // Nothing half-written stays behind.
        ::unlink(nativePath.c_str());
        if (log)
            log(StringBuffer::Formatted(u"Trend export: writing %s failed.", path));
    }
    std::lock_guard lock(_mutex);
    _running = false;
}

bool ChartCsvExport::MergeRow(const Samples& samples, std::vector<uint32_t>& cursors, int64_t sampleNow,
                              int64_t wallNow, int64_t unitsPerMs, Row& row)
{
    // Every row lies 500 ms after its samples' instant.
    const auto wallOf = [&](int64_t time) { return wallNow - (sampleNow - time) / unitsPerMs * TicksPerMs + 500 * TicksPerMs; };
    // With unitsPerMs 10, sampleNow 1000 and a sample at 800, wallOf goes back 200 / 10 = 20 ms,
    // or 200000 ticks, from wallNow and adds the 500 ms. The division drops fractions of a
    // millisecond, so samples at 791 and 799 both lie 20 ms back and share a row. The maximum
    // stands for "no sample left".
    int64_t minT = std::numeric_limits<int64_t>::max();
    for (size_t i = 0; i < samples.size(); ++i)
        if (cursors[i] < samples[i].size())
            minT = std::min(minT, wallOf(samples[i][cursors[i]].time));
    if (minT == std::numeric_limits<int64_t>::max())
        return false;
    row.time = minT;
    row.values.assign(samples.size(), std::numeric_limits<float>::quiet_NaN());
    for (size_t i = 0; i < samples.size(); ++i) {
        if (cursors[i] >= samples[i].size())
            continue; // used up: an empty field
        const Sample& sample = samples[i][cursors[i]];
        // A run advances by one sample a row at most; two of its samples with the same wall time
        // give two rows with the same time.
        if (wallOf(sample.time) == minT) {
            row.values[i] = sample.value;
            ++cursors[i];
        }
    }
    return true;
}

std::string ChartCsvExport::HeaderLine(const std::vector<StringBuffer>& columns)
{
    std::string line = "Time";
    for (const StringBuffer& column : columns) {
        line.push_back(',');
        AppendBytes(line, QuoteField(column).View());
    }
    line += "\r\n";
    return line;
}

std::string ChartCsvExport::RowLine(const Row& row, const LocalTime& local)
{
    StringBuffer text;
    // 12345678 ticks are 1234 ms, which leaves 234 here; Run took the whole second, 1, for the
    // local time.
    const int32_t ms = static_cast<int32_t>((row.time / TicksPerMs) % 1000);
    text.Format(u"%d-%02d-%02d %02d:%02d:%02d:%03d", local.year, local.month, local.day, local.hour, local.minute,
                local.second, ms);
    for (float value : row.values) {
        text.Append(u",");
        if (!std::isnan(value))
            text.AppendFormat(u"%g", static_cast<double>(value));
    }
    std::string line;
    AppendBytes(line, text.View());
    line += "\r\n";
    return line;
}

} // namespace Drawing::Windows
