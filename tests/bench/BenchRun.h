#pragma once

#include <algorithm>
#include <chrono>
#include <string>
#include <utility>
#include <vector>

#include <QImage>

#include "DrawingLib/Elements/ProjectRootElement.h"
#include "DrawingLib/RefCountedPtr.h"
#include "DrawingLib/StringBuffer.h"
#include "support/DrawTree.h"

namespace Drawing {
struct DrawContext;
class Element;
class IRenderer;
} // namespace Drawing

// What every benchmark shares: timing, reading a drawing, drawing it and printing a figure beside its goal.
namespace Bench {

// The median of runs calls, in milliseconds: steadier than the mean on a shared machine.
template <typename Work>
double MedianMilliseconds(int runs, Work&& work)
{
    std::vector<double> times;
    for (int i = 0; i < runs; ++i) {
        const auto start = std::chrono::steady_clock::now();
        work();
        times.push_back(std::chrono::duration<double, std::milli>(std::chrono::steady_clock::now() - start).count());
    }
    std::sort(times.begin(), times.end());
    return times[times.size() / 2];
}

// The lowest and the highest ratio of the pairs of a figure and its reference timed in turn; pairs is 0 where
// the figure was not measured in pairs.
struct Spread {
    double low = 0, high = 0;
    int pairs = 0;
};

// The medians of runs calls of each, in milliseconds, and the spread of their pairs.
struct SideBySide {
    double work, reference;
    Spread spread;
};

// The spread of pairs of times, taken in the order they were timed.
inline Spread SpreadOf(const std::vector<double>& work, const std::vector<double>& reference)
{
    Spread spread;
    for (size_t i = 0; i < work.size() && i < reference.size(); ++i) {
        if (!(reference[i] > 0))
            continue;
        const double ratio = work[i] / reference[i];
        spread.low = spread.pairs == 0 ? ratio : std::min(spread.low, ratio);
        spread.high = spread.pairs == 0 ? ratio : std::max(spread.high, ratio);
        ++spread.pairs;
    }
    return spread;
}

// The medians of runs calls of each, in milliseconds, the two taken in turn: a load that comes and goes on a
// shared machine then slows both alike instead of one of them.
template <typename Work, typename Reference>
SideBySide MedianMillisecondsSideBySide(int runs, Work&& work, Reference&& reference)
{
    std::vector<double> workTimes, referenceTimes;
    const auto time = [](auto& call, std::vector<double>& times) {
        const auto start = std::chrono::steady_clock::now();
        call();
        times.push_back(std::chrono::duration<double, std::milli>(std::chrono::steady_clock::now() - start).count());
    };
    for (int i = 0; i < runs; ++i) {
        time(work, workTimes);
        time(reference, referenceTimes);
    }
    const Spread spread = SpreadOf(workTimes, referenceTimes);
    std::sort(workTimes.begin(), workTimes.end());
    std::sort(referenceTimes.begin(), referenceTimes.end());
    return {workTimes[workTimes.size() / 2], referenceTimes[referenceTimes.size() / 2], spread};
}

// The device pixel ratios a benchmark that draws runs at, each figure beside its reference at the same ratio.
// Called first in main, before the Qt application is made: without KOVA_BENCH_PIXEL_RATIO, the program runs
// itself once at each ratio (the window system's scale set to it, so that windows paint at it) and the exit
// status to end with is returned; with it, -1 and this run goes on at that ratio.
int RunAtEveryPixelRatio(char** argv);
// This run's device pixel ratio; 1 in a benchmark that does not draw.
double PixelRatio();
// An image of the size in DIPs at this run's ratio, as a window's back buffer is.
QImage MakeImage(int width, int height);
// A figure's name; in a run at a device pixel ratio, ending with it.
std::string FigureName(const char* name);

// One line: the figure, the reference measured in the same run, their ratio, the spread of the pairs (a dash
// where the figure was not measured in pairs) and the goal. In a run at a device pixel ratio the name ends with
// it.
void PrintFigure(const char* name, double figure, const char* referenceName, double reference, const char* unit,
                 const char* goal, bool met, const Spread& spread = {});

// Reads a drawing with the project reader; a read error or a load message ends the benchmark.
Drawing::RefCountedPtr<Drawing::ProjectRootElement> ReadDrawing(const std::string& bytes,
                                                               const Drawing::StringBuffer& path);

using ::DrawTree;

// The largest resident size the process has had, in MB.
double PeakResidentMegabytes();

// The calling thread's CPU time over the wall time of a run of the Qt event loop.
struct ThreadBusy {
    double cpuSeconds;
    double wallSeconds;
    double Percent() const { return 100.0 * cpuSeconds / wallSeconds; }
};
// Runs the process's Qt event loop for the given seconds; the windows stay open.
ThreadBusy RunEventLoopFor(int seconds);

} // namespace Bench
