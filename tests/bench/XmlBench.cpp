// Reading and writing back a 60 000-element drawing, beside pugixml parsing and saving the same bytes, once with
// whole-number coordinates and once with the fractions that dragging with the mouse at a zoom leaves; each by
// wall time and by instructions. And reading one element of 160 000 attributes that no descriptor knows, beside
// reading them spread over many elements.
#include <algorithm>
#include <cerrno>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <fstream>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include <fcntl.h>
#include <linux/perf_event.h>
#include <malloc.h>
#include <sys/ioctl.h>
#include <sys/syscall.h>
#include <sys/wait.h>
#include <unistd.h>

#if __has_include(<valgrind/callgrind.h>)
#include <valgrind/callgrind.h>
#define KOVA_HAVE_CALLGRIND 1
#endif

#include <pugixml.hpp>

#include "BenchDrawing.h"
#include "BenchRun.h"
#include "DrawingLib/RefCountedPtr.h"
#include "DrawingLib/Xml/UTF8Encoder.h"
#include "DrawingLib/Xml/WriteBuffer.h"
#include "DrawingLib/Xml/XmlProjectWriter.h"
#include "support/FakeApplication.h"

namespace {

const Drawing::StringBuffer drawingPath(u"/bench/overview.dorv");

// Appends into one string whose room is kept from run to run.
class StringWriter : public pugi::xml_writer {
public:
    void write(const void* data, size_t size) override { text.append(static_cast<const char*>(data), size); }
    std::string text;
};

// Both sides read the drawing's bytes and write them back into a buffer given the room for the whole text up
// front, so that neither grows its output while it is timed.
class Sides {
public:
    explicit Sides(const std::string& bytes) : _bytes(bytes) { _pugiOutput.text.reserve(bytes.size()); }

    void RunOurs()
    {
        const auto root = Bench::ReadDrawing(_bytes, drawingPath);
        _ourOutput = Drawing::RefCountedPtr<Drawing::WriteBuffer>(Drawing::CreateWriteBuffer(), Drawing::adoptRef);
        _ourOutput->Reserve(_bytes.size());
        Drawing::RefCountedPtr<Drawing::UTF8Encoder> encoder(Drawing::CreateUTF8Encoder(*_ourOutput),
                                                             Drawing::adoptRef);
        Drawing::XmlProjectWriter writer(*encoder, drawingPath);
        writer.Write(root.Get());
    }

    void RunPugi()
    {
        pugi::xml_document document;
        if (!document.load_buffer(_bytes.data(), _bytes.size()))
            std::abort();
        _pugiOutput.text.clear();
        document.save(_pugiOutput, "\t", pugi::format_default, pugi::encoding_utf8);
    }

    bool OursWroteBack() const
    {
        return std::string_view(reinterpret_cast<const char*>(_ourOutput->GetData()), _ourOutput->GetSize()) ==
               _bytes;
    }

private:
    const std::string& _bytes;
    Drawing::RefCountedPtr<Drawing::WriteBuffer> _ourOutput;
    StringWriter _pugiOutput;
};

struct Instructions {
    double ours = 0, pugi = 0; // millions
};

// The hardware counter of instructions retired by this thread in user space, where the kernel grants it.
class InstructionCounter {
public:
    InstructionCounter()
    {
        perf_event_attr attributes{};
        attributes.type = PERF_TYPE_HARDWARE;
        attributes.size = sizeof attributes;
        attributes.config = PERF_COUNT_HW_INSTRUCTIONS;
        attributes.disabled = 1;
        attributes.exclude_kernel = 1;
        attributes.exclude_hv = 1;
        _fd = static_cast<int>(syscall(SYS_perf_event_open, &attributes, 0, -1, -1, 0));
        _error = _fd < 0 ? errno : 0;
    }
    ~InstructionCounter()
    {
        if (_fd >= 0)
            close(_fd);
    }
    InstructionCounter(const InstructionCounter&) = delete;
    InstructionCounter& operator=(const InstructionCounter&) = delete;

    bool Works() const { return _fd >= 0; }
    int Error() const { return _error; }

    template <typename Work>
    double CountMillions(Work&& work)
    {
        ioctl(_fd, PERF_EVENT_IOC_RESET, 0);
        ioctl(_fd, PERF_EVENT_IOC_ENABLE, 0);
        work();
        ioctl(_fd, PERF_EVENT_IOC_DISABLE, 0);
        long long count = 0;
        if (read(_fd, &count, sizeof count) != sizeof count)
            return 0;
        return static_cast<double>(count) / 1e6;
    }

private:
    int _fd = -1;
    int _error = 0;
};

// Where no hardware counter is granted (a virtual machine often has none), callgrind counts the instructions:
// this program runs again under it with the argument below, warms both sides uncounted, then counts one run of
// each, dumping the counts to a file apiece. Callgrind counts each machine instruction the program executes, as
// the hardware counter does; a string instruction with a repeat prefix counts once per repeat there.
constexpr char countArgument[] = "--count-instructions";

std::optional<double> ReadCallgrindTotal(const std::string& file)
{
    std::ifstream in(file);
    std::string line;
    std::optional<double> total;
    while (std::getline(in, line)) {
        if (line.rfind("totals:", 0) == 0 || (!total && line.rfind("summary:", 0) == 0))
            total = std::strtod(line.c_str() + line.find(':') + 1, nullptr) / 1e6;
    }
    return total;
}

std::optional<Instructions> CountUnderCallgrind(const char* drawingName)
{
#ifndef KOVA_HAVE_CALLGRIND
    return std::nullopt;
#endif
    char folder[] = "/tmp/bench-xml-XXXXXX";
    if (mkdtemp(folder) == nullptr)
        return std::nullopt;
    const std::string outFile = std::string(folder) + "/callgrind.out";
    const std::string outOption = "--callgrind-out-file=" + outFile;
    char self[4096];
    const ssize_t length = readlink("/proc/self/exe", self, sizeof self - 1);
    std::optional<Instructions> counted;
    if (length > 0) {
        self[length] = '\0';
        const pid_t child = fork();
        if (child == 0) {
            const int quiet = open("/dev/null", O_WRONLY);
            dup2(quiet, STDOUT_FILENO);
            dup2(quiet, STDERR_FILENO);
            execlp("valgrind", "valgrind", "--tool=callgrind", "--instr-atstart=no", outOption.c_str(), self,
                   countArgument, drawingName, static_cast<char*>(nullptr));
            _exit(127);
        }
        int status = 0;
        if (child > 0 && waitpid(child, &status, 0) == child && WIFEXITED(status) && WEXITSTATUS(status) == 0) {
            const auto ours = ReadCallgrindTotal(outFile + ".1");
            const auto pugi = ReadCallgrindTotal(outFile + ".2");
            if (ours && pugi)
                counted = Instructions{*ours, *pugi};
        }
    }
    for (const char* suffix : {"", ".1", ".2"})
        std::remove((outFile + suffix).c_str());
    rmdir(folder);
    return counted;
}

const Bench::DrawingSize& SizeNamed(const std::string& name)
{
    return name == "fractional" ? Bench::fractionalShipDrawing : Bench::shipDrawing;
}

// The child's side of CountUnderCallgrind.
int CountInCallgrind(const std::string& drawingName)
{
    const Bench::BenchDrawing drawing = Bench::GenerateDrawing(SizeNamed(drawingName));
    Sides sides(drawing.bytes);
    sides.RunOurs();
    sides.RunPugi();
#ifdef KOVA_HAVE_CALLGRIND
    CALLGRIND_START_INSTRUMENTATION;
    CALLGRIND_ZERO_STATS;
    sides.RunOurs();
    CALLGRIND_DUMP_STATS_AT("ours");
    sides.RunPugi();
    CALLGRIND_DUMP_STATS_AT("pugixml");
    CALLGRIND_STOP_INSTRUMENTATION;
#endif
    return sides.OursWroteBack() ? 0 : 1;
}

// One drawing: wall time with memory reused, then instructions.
bool MeasureDrawing(const char* drawingName, const char* figureName, int runs, InstructionCounter& counter)
{
    const Bench::BenchDrawing drawing = Bench::GenerateDrawing(SizeNamed(drawingName));
    Sides sides(drawing.bytes);
    // Untimed runs first, so that both sides take memory the process already has.
    sides.RunOurs();
    sides.RunPugi();
    const auto [ours, pugi, spread] =
        Bench::MedianMillisecondsSideBySide(runs, [&] { sides.RunOurs(); }, [&] { sides.RunPugi(); });
    if (!sides.OursWroteBack()) {
        std::fprintf(stderr, "bench-xml: the %s drawing did not write back byte for byte\n", drawingName);
        return false;
    }
    Bench::PrintFigure(figureName, ours, "pugixml parse+save", pugi, "ms", "<= 3x", ours <= 3 * pugi, spread);

    std::optional<Instructions> instructions;
    if (counter.Works()) {
        std::vector<double> oursCounts, pugiCounts;
        for (int i = 0; i < 3; ++i) {
            oursCounts.push_back(counter.CountMillions([&] { sides.RunOurs(); }));
            pugiCounts.push_back(counter.CountMillions([&] { sides.RunPugi(); }));
        }
        instructions = Instructions{*std::min_element(oursCounts.begin(), oursCounts.end()),
                                    *std::min_element(pugiCounts.begin(), pugiCounts.end())};
    } else {
        instructions = CountUnderCallgrind(drawingName);
    }
    const std::string countName = std::string("  the same in instructions");
    if (instructions) {
        Bench::PrintFigure(countName.c_str(), instructions->ours, "pugixml parse+save", instructions->pugi, "M",
                           "<= 3x", instructions->ours <= 3 * instructions->pugi);
    } else {
        std::printf("%-34s not counted: no hardware counter (%s) and callgrind did not run\n", countName.c_str(),
                    std::strerror(counter.Error()));
    }
    return true;
}

} // namespace

// An optional argument sets the number of runs: one run under a profiler shows where the time goes.
int main(int argc, char** argv)
{
    // Freed memory stays with the process for reuse, as GLIBC_TUNABLES=glibc.malloc.mmap_threshold=...:
    // glibc.malloc.trim_threshold=... would keep it: first touches of fresh pages are costly on some machines,
    // and a side that takes more fresh memory than the other would be timed for the kernel's work.
    mallopt(M_MMAP_THRESHOLD, 1 << 30);
    mallopt(M_TRIM_THRESHOLD, 1 << 30);

    Drawing::RegisterLibraryTypes();
    // No files: the reader and writer alone are measured, not the frames' and bitmaps' own files.
    TestSupport::FakeApplication application;
    if (argc > 2 && std::strcmp(argv[1], countArgument) == 0)
        return CountInCallgrind(argv[2]);

    // Fifteen pairs: on a shared machine a burst of other work can take several runs of one side in a row.
    const int runs = argc > 1 ? std::max(1, std::atoi(argv[1])) : 15;
    InstructionCounter counter;
    if (!MeasureDrawing("whole", "read+write 60k, whole numbers", runs, counter) ||
        !MeasureDrawing("fractional", "read+write 60k, dragged fractions", runs, counter))
        return 1;

    // One element of 160 000 attributes no descriptor knows against 1 600 elements of 100 each: the same
    // names and values, so the ratio shows what one long list costs beyond many short ones.
    const auto unknownDrawing = [](int elements, int perElement) {
        std::string text = "<?xml version=\"1.0\" encoding=\"utf-8\"?>\r\n<RootElement Width=\"100\" Height=\"100\">\r\n"
                           "<Children>\r\n";
        for (int e = 0; e < elements; ++e) {
            text += "<Rectangle";
            for (int i = 0; i < perElement; ++i)
                text += " U" + std::to_string(e * perElement + i) + "=\"1\"";
            text += "/>\r\n";
        }
        return text + "</Children>\r\n</RootElement>\r\n";
    };
    const std::string oneLong = unknownDrawing(1, 160000);
    const std::string manyShort = unknownDrawing(1600, 100);
    const auto [longList, shortLists, listSpread] = Bench::MedianMillisecondsSideBySide(
        runs, [&] { Bench::ReadDrawing(oneLong, drawingPath); }, [&] { Bench::ReadDrawing(manyShort, drawingPath); });
    Bench::PrintFigure("read 160k unknown attributes on one element", longList, "on 1600 elements", shortLists, "ms",
                       "<= 3x", longList <= 3 * shortLists, listSpread);
    return 0;
}
