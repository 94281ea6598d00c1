#pragma once

#include <cstdint>
#include <deque>
#include <functional>
#include <mutex>
#include <string>
#include <thread>
#include <vector>

#include "DrawingLib/IDrawingApplication.h"
#include "DrawingLib/StringBuffer.h"

namespace Drawing::Windows {

// The CSV export of a chart's samples, shared by the run chart and the log chart: the GUI thread copies
// every run's samples and reserves the file, a writer thread merges the runs by time into rows and writes
// the whole file beside it, then renames it into place. One export at a time per chart; the owner's
// destructor waits for the writer. The writer touches nothing of the chart but the copies handed to it.
class ChartCsvExport {
public:
    struct Sample {
        int64_t time;
        float value;
    };
    using Samples = std::vector<std::deque<Sample>>;
    // The sample clock and the wall clock (100 ns ticks since 1970 UTC) read when the writer starts; the
    // sample clock counts unitsPerMs per millisecond.
    struct Clocks {
        std::function<int64_t()> sampleNow;
        std::function<int64_t()> wallNow;
        int64_t unitsPerMs;
    };
    using OnWritten = std::function<void(const StringBuffer& path)>;
    // The system call that writes bytes, as ::write answers; tests put a full disk here.
    using WriteFunction = std::function<long(int fd, const void* bytes, size_t count)>;

    struct Row {
        int64_t time = 0;              // wall ticks
        std::vector<float> values;     // NaN: an empty field
    };

    ChartCsvExport();
    ~ChartCsvExport();
    ChartCsvExport(const ChartCsvExport&) = delete;
    ChartCsvExport& operator=(const ChartCsvExport&) = delete;

    // GUI thread. Nothing without columns or while an export runs. Creates the file exclusively (an existing
    // file is never overwritten) and throws Exception "File %s could not be opened!" when it cannot.
    void Start(const StringBuffer& path, OnWritten onWritten, const std::vector<StringBuffer>& columns,
               Samples samples, const Clocks& clocks);
    // The same for the runs of a chart: a column a run, titled by columnOf, of the samples its history holds
    // (none without one); nothing without runs.
    template <typename Runs, typename ColumnOf>
    void StartForRuns(const StringBuffer& path, OnWritten onWritten, const Runs& runs, ColumnOf columnOf,
                      const Clocks& clocks)
    {
        if (runs.empty())
            return;
        std::vector<StringBuffer> columns;
        Samples samples;
        for (const auto* run : runs) {
            columns.push_back(columnOf(*run));
            std::deque<Sample> copy;
            if (const auto* history = run->GetHistory())
                for (const auto& sample : history->GetSamples())
                    copy.push_back({sample.time, sample.value});
            samples.push_back(std::move(copy));
        }
        Start(path, std::move(onWritten), columns, std::move(samples), clocks);
    }
    bool IsRunning() const;
    // Waits for the current writer, if any.
    void Wait();

    // The next row of the merge: the earliest wall time among the runs' next samples; a run with a sample
    // at that time gives its value and advances, the others an empty field. False when all are used up.
    static bool MergeRow(const Samples& samples, std::vector<uint32_t>& cursors, int64_t sampleNow, int64_t wallNow,
                         int64_t unitsPerMs, Row& row);
    // The header line and a row line as written: one byte per character (U+00FF and below, "?" above),
    // CR LF at the end; titles with a comma, quote or line break quoted.
    static std::string HeaderLine(const std::vector<StringBuffer>& columns);
    static std::string RowLine(const Row& row, const LocalTime& local);

    // Where a failed write is reported; by default the program's error log.
    std::function<void(const StringBuffer& text)> logError;
    WriteFunction write;

private:
    void Run(std::string nativePath, StringBuffer path, OnWritten onWritten, std::string header, Samples samples,
             Clocks clocks, std::function<bool(int64_t, LocalTime&)> localTime, WriteFunction writeBytes,
             std::function<void(const StringBuffer&)> log);

    mutable std::mutex _mutex;
    bool _running = false;
    std::thread _thread;
};

} // namespace Drawing::Windows
