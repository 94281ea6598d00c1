/*
 * Checks the CSV export of run and log charts, from whole files down to single lines. A typical
 * test fills the histories that the chart reads, starts the play, calls ExportCsv and then Wait,
 * because the file is written in the background and its content and the callbacks' results are
 * settled only afterwards. Failures to open the file are thrown by ExportCsv itself, while write
 * errors reach logError. The last three tests call the static HeaderLine, MergeRow and RowLine
 * directly, without a chart.
 */
#include <cerrno>
#include <clocale>
#include <cmath>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <future>
#include <iterator>
#include <sstream>

#include <gtest/gtest.h>

#include "ChartFixture.h"
#include "DrawingD2D/WindowsElements/ChartCsvExport.h"
#include "DrawingD2D/WindowsElements/LogChart.h"
#include "DrawingD2D/WindowsElements/RunChart.h"
#include "DrawingLib/Exception.h"
#include "TestValueHistory.h"
#include "support/ScopedUmask.h"

using Drawing::RefCountedPtr;
using Drawing::StringBuffer;
using Drawing::Windows::ChartCsvExport;
using Drawing::Windows::RunChart;
using Drawing::Windows::RunChartRun;

namespace {

constexpr int64_t Ms = 1000000; // ns
constexpr int64_t SampleNow = 100000 * Ms;
// 2023-05-04 08:15:03 UTC, in 100 ns ticks; the zone is pinned two hours east.
constexpr int64_t WallNow = 1683188103LL * 10000000;

std::string ReadFile(const std::filesystem::path& path)
{
    std::ifstream in(path, std::ios::binary);
    return std::string(std::istreambuf_iterator<char>(in), {});
}

class ChartCsvExportTest : public TestSupport::ChartFixture {
protected:
    ChartCsvExportTest()
    {
        host.library.localTimeOffsetSeconds = 7200;
        // Replaces the hook set by the base fixture, so the charts read histories here and not
        // live.
        host.valueHistories = [this](uint32_t channel, uint64_t spanMs) { return histories.Get(channel, spanMs); };
        // mkdtemp writes the final name over the X's, so the template must be a writable array.
        char folderTemplate[] = "/tmp/kova-csv-XXXXXX";
        folder = ::mkdtemp(folderTemplate);
    }
    ~ChartCsvExportTest() override
    {
        // A write still under way would use the folder, so it has to end before the folder is
        // removed.
        if (chart)
            chart->GetCsvExport().Wait();
        std::filesystem::remove_all(folder);
    }

    // Two pumps as the operators see them: the second misses the middle sample, one of its samples lies
    // within the millisecond of the first pump's, and its last value is missing (NaN).
    void PlayTwoPumps()
    {
        chart = AddChart<RunChart>({0, 0, 400, 200});
        chart->SetClocks([] { return SampleNow; }, [] { return WallNow; });
        const char16_t* titles[] = {u"Pump 1", u"Pump 2"};
        for (uint32_t i = 0; i < 2; ++i) {
            auto run = Drawing::MakeRefCounted<RunChartRun>();
            run->SetTitle(StringBuffer(titles[i]));
            run->SetChannelNumber(1201 + i);
            chart->InsertRun(i, run.Get());
        }
        histories[1201].samples = {{SampleNow - 1250 * Ms, 12.5f}, {SampleNow - 1000 * Ms, 12.75f},
                                   {SampleNow - 750 * Ms, 13.0f}};
        // The first sample is 1250.4 ms before now, 0.4 ms from the first of 1201 and so close
        // enough to share its row. The NaN at 500 ms falls where 1201 has no sample.
        histories[1202].samples = {{SampleNow - 1250 * Ms - Ms * 4 / 10, 80.0f}, {SampleNow - 750 * Ms, 81.0f},
                                   {SampleNow - 500 * Ms, NAN}};
        project.StartPlaying();
    }

    StringBuffer PathOf(const char* name) const
    {
        return StringBuffer::FromUtf8((std::filesystem::path(folder) / name).string());
    }

    TestSupport::TestValueHistories histories;
    std::string folder;
    RefCountedPtr<RunChart> chart;
};

TEST_F(ChartCsvExportTest, TwoPumpsAreWrittenByteForByte)
{
    PlayTwoPumps();
    std::vector<std::u16string> written;
    std::mutex writtenMutex;
    chart->ExportCsv(PathOf("pumps.csv"), [&](const StringBuffer& path) {
        // The callback can come from the writing thread, hence the lock. The vector is read
        // without it after Wait, which must therefore not return before the callback has.
        std::lock_guard lock(writtenMutex);
        written.emplace_back(path.View());
    });
    chart->GetCsvExport().Wait();
    EXPECT_EQ(ReadFile(std::filesystem::path(folder) / "pumps.csv"),
              ReadFile(std::filesystem::path(KOVA_FIXTURES_DIR) / "charts" / "two-pumps.csv"));
    ASSERT_EQ(written.size(), 1u);
    EXPECT_EQ(written[0], std::u16string(PathOf("pumps.csv").View()));
    // Only the merged file is left in the folder.
    EXPECT_EQ(std::distance(std::filesystem::directory_iterator(folder), std::filesystem::directory_iterator()), 1);
}

// The export goes through a temporary file, which is made for its owner only: the final file has the modes
// any new file gets under the process's umask.
TEST_F(ChartCsvExportTest, TheExportedFileHasTheModesOfANewFileUnderTheUmask)
{
    PlayTwoPumps();
    for (const mode_t mask : {mode_t{022}, mode_t{027}, mode_t{002}, mode_t{077}}) {
        SCOPED_TRACE(mask);
        const TestSupport::ScopedUmask scoped(mask);
        // An existing file is refused, so each mask gets a name of its own, with the mask in
        // decimal: 022 gives pumps-18.csv.
        const std::string name = "pumps-" + std::to_string(mask) + ".csv";
        chart->ExportCsv(PathOf(name.c_str()), nullptr);
        // The umask belongs to the whole process, so the export has to finish before scoped ends
        // with this pass.
        chart->GetCsvExport().Wait();
        struct stat info {};
        ASSERT_EQ(::stat((std::filesystem::path(folder) / name).c_str(), &info), 0);
        // Plain files start from 0666 less the umask: 022 leaves 0644, 027 leaves 0640 and 077
        // leaves 0600.
        EXPECT_EQ(info.st_mode & 07777, TestSupport::NewFileModeUnder(mask));
    }
}

TEST_F(ChartCsvExportTest, AnExistingFileIsNeverOverwritten)
{
    PlayTwoPumps();
    std::ofstream(std::filesystem::path(folder) / "taken.csv") << "keep";
    EXPECT_THROW(chart->ExportCsv(PathOf("taken.csv"), nullptr), Drawing::Exception);
    EXPECT_EQ(ReadFile(std::filesystem::path(folder) / "taken.csv"), "keep");
}

TEST_F(ChartCsvExportTest, UnwritableFolderThrowsAndALaterExportWorks)
{
    PlayTwoPumps();
    const StringBuffer bad = PathOf("missing/trend.csv");
    try {
        chart->ExportCsv(bad, nullptr);
        FAIL() << "no exception";
    } catch (const Drawing::Exception& e) {
        EXPECT_EQ(std::u16string(e.GetMessage().View()),
                  u"File " + std::u16string(bad.View()) + u" could not be opened!");
    }
    // The failed call must not leave the exporter marked as running, or this one would be dropped
    // as a second export is.
    chart->ExportCsv(PathOf("later.csv"), nullptr);
    chart->GetCsvExport().Wait();
    EXPECT_TRUE(std::filesystem::exists(std::filesystem::path(folder) / "later.csv"));
}

TEST_F(ChartCsvExportTest, SecondExportWhileWritingMakesNoFile)
{
    PlayTwoPumps();
    std::promise<void> release;
    std::shared_future<void> released = release.get_future().share();
    // The first write blocks until release is set, so the first export is surely still running
    // when the second is asked for.
    chart->GetCsvExport().write = [released](int fd, const void* bytes, size_t count) {
        released.wait();
        return static_cast<long>(::write(fd, bytes, count));
    };
    chart->ExportCsv(PathOf("first.csv"), nullptr);
    chart->ExportCsv(PathOf("second.csv"), nullptr);
    EXPECT_FALSE(std::filesystem::exists(std::filesystem::path(folder) / "second.csv"));
    // Must come before Wait, which would otherwise wait for a write that never goes on.
    release.set_value();
    chart->GetCsvExport().Wait();
    EXPECT_FALSE(chart->GetCsvExport().IsRunning());
    EXPECT_FALSE(std::filesystem::exists(std::filesystem::path(folder) / "second.csv"));
}

TEST_F(ChartCsvExportTest, FullDiskIsLoggedAndLeavesNoFile)
{
    PlayTwoPumps();
    std::vector<std::u16string> logged;
    bool called = false;
    chart->GetCsvExport().write = [](int, const void*, size_t) {
        errno = ENOSPC;
        return -1L;
    };
    chart->GetCsvExport().logError = [&](const StringBuffer& text) { logged.emplace_back(text.View()); };
    chart->ExportCsv(PathOf("full.csv"), [&](const StringBuffer&) { called = true; });
    chart->GetCsvExport().Wait();
    EXPECT_FALSE(called);
    ASSERT_EQ(logged.size(), 1u);
    EXPECT_NE(logged[0].find(u"full.csv"), std::u16string::npos);
    // An empty folder means that the temporary file is gone as well as the final one.
    EXPECT_TRUE(std::filesystem::is_empty(folder));
}

TEST_F(ChartCsvExportTest, ChartWithoutRunsWritesNothing)
{
    chart = AddChart<RunChart>({0, 0, 400, 200});
    project.StartPlaying();
    chart->ExportCsv(PathOf("none.csv"), nullptr);
    EXPECT_FALSE(std::filesystem::exists(std::filesystem::path(folder) / "none.csv"));
}

TEST_F(ChartCsvExportTest, LogChartExportsWhatItsHistoriesHold)
{
    auto log = AddChart<Drawing::Windows::LogChart>({0, 0, 400, 200});
    log->SetClock([] { return WallNow; });
    project.StartPlaying();
    log->AddChannelFromText(1201, false, false);
    // The cast reaches the writable samples of a log chart's history, whose times are wall-clock
    // ticks of 100 ns, so 1250 * 10000 is 1250 ms.
    auto* history = static_cast<Drawing::Windows::TrendChart::LogValueHistory*>(log->GetChannelHistory(1201).Get());
    history->GetSamplesForWriting().push_back({WallNow - 1250 * 10000, 12.5f});
    log->ExportCsv(PathOf("log.csv"), nullptr);
    log->GetCsvExport().Wait();
    // WallNow is 10:15:03 in the pinned zone; 1250 ms earlier is 10:15:01.750, and the half second
    // added to a row's time makes it 10:15:02:250.
    EXPECT_EQ(ReadFile(std::filesystem::path(folder) / "log.csv"),
              "Time,Ch 1201 (1201)\r\n2023-05-04 10:15:02:250,12.5\r\n");
}

TEST_F(ChartCsvExportTest, HeaderQuotesOnlyTitlesThatNeedIt)
{
    struct Case {
        const char16_t* title;
        std::string written;
    };
    // A comma, a quote or a line break puts the title in quotes, and quotes inside are doubled.
    // The degree sign becomes the one byte B0, while U+2103 becomes a question mark. That literal
    // is split after the B0 because the C would otherwise be read as a further hex digit.
    const Case cases[] = {
        {u"Pump 1 (1201)", "Pump 1 (1201)"},
        {u"Pump, aft (1201)", "\"Pump, aft (1201)\""},
        {u"Say \"hi\" (1)", "\"Say \"\"hi\"\" (1)\""},
        {u"Two\r\nlines (1)", "\"Two\r\nlines (1)\""},
        {u"Temp \u00B0C \u2103 (2)", "Temp \xB0" "C ? (2)"},
    };
    for (const Case& c : cases)
        EXPECT_EQ(ChartCsvExport::HeaderLine({StringBuffer(c.title)}), "Time," + c.written + "\r\n")
            << c.written;
}

TEST_F(ChartCsvExportTest, MergeGivesUsedUpRunsAnEmptyField)
{
    // One sample, two samples and none. Those at 0 share the first row; the one at Ms is a full
    // millisecond later and gets the second.
    const ChartCsvExport::Samples samples = {{{0, 1.0f}}, {{0, 2.0f}, {Ms, 3.0f}}, {}};
    std::vector<uint32_t> cursors(3, 0);
    ChartCsvExport::Row row;
    ASSERT_TRUE(ChartCsvExport::MergeRow(samples, cursors, 10 * Ms, 0, Ms, row));
    EXPECT_EQ(row.values[0], 1.0f);
    EXPECT_EQ(row.values[1], 2.0f);
    EXPECT_TRUE(std::isnan(row.values[2]));
    // The cursors carry the position from call to call, so the same vector must be passed each
    // time. The first run is used up now and yields NaN.
    ASSERT_TRUE(ChartCsvExport::MergeRow(samples, cursors, 10 * Ms, 0, Ms, row));
    EXPECT_TRUE(std::isnan(row.values[0]));
    EXPECT_EQ(row.values[1], 3.0f);
    // The sample at 1 ms is 9 ms before the sample clock's 10 ms, so it lies 9 ms before wall time
    // 0, or -90000 ticks; with the added half second that is 4910000.
    EXPECT_EQ(row.time, -9 * 10000 + 500 * 10000);
    EXPECT_FALSE(ChartCsvExport::MergeRow(samples, cursors, 10 * Ms, 0, Ms, row));
}

TEST_F(ChartCsvExportTest, RowValuesAreShortestGInTheCLocaleWhateverTheProcessLocale)
{
    // A German locale writes "12,5" with the C library's own printf.
    const std::string saved = std::setlocale(LC_ALL, nullptr);
    // The locale is process-wide, so it is put back at the end. saved is a copy because a later
    // setlocale may overwrite the string it returned.
    std::setlocale(LC_ALL, "de_DE.utf8");
    struct Case {
        float value;
        const char* field;
    };
    // Six significant digits, as %g gives them: 1234567 becomes 1.23457e+06. NaN gives an empty
    // field.
    const Case cases[] = {{12.5f, "12.5"}, {0.1f, "0.1"}, {1234567.0f, "1.23457e+06"}, {-0.0001f, "-0.0001"},
                          {81.0f, "81"}, {NAN, ""}};
    // Supplies the date and the time to the second; the milliseconds come from row.time, where 250
    // * 10000 ticks are 250 ms.
    const Drawing::LocalTime local{2023, 5, 4, 10, 15, 2};
    for (const Case& c : cases) {
        ChartCsvExport::Row row;
        row.time = 250 * 10000;
        row.values = {c.value};
        EXPECT_EQ(ChartCsvExport::RowLine(row, local), std::string("2023-05-04 10:15:02:250,") + c.field + "\r\n")
            << c.field;
    }
    std::setlocale(LC_ALL, saved.c_str());
}

} // namespace
