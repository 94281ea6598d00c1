/*
 * Runs a benchmark once per device pixel ratio and gives it the shared means to read drawings,
 * measure and print. The parent process only starts children and collects their exit status; an
 * environment variable tells a child its ratio, which PixelRatio reads back for the images and
 * figure names. Errors in reading a drawing end the process.
 */
#include "BenchRun.h"

#include <QEventLoop>
#include <QTimer>

#include <ctime>
#include <sys/wait.h>
#include <unistd.h>

#include <cstdio>
#include <cstdlib>
#include <fstream>
#include <string>

#include "DrawingLib/DrawContext.h"
#include "DrawingLib/Elements/IContainer.h"
#include "DrawingLib/IRenderer.h"
#include "DrawingLib/Xml/XmlProjectReader.h"
#include "DrawingLib/Xml/XmlReadError.h"

namespace Bench {

namespace {

constexpr const char* pixelRatioVariable = "KOVA_BENCH_PIXEL_RATIO";
constexpr double pixelRatios[] = {1, 2};

} // namespace

int RunAtEveryPixelRatio(char** argv)
{
    if (std::getenv(pixelRatioVariable) != nullptr)
        return -1;
    int status = 0;
    for (const double ratio : pixelRatios) {
        char text[16];
        std::snprintf(text, sizeof text, "%g", ratio);
        std::printf("-- device pixel ratio %s\n", text);
        // Otherwise a piped stdout could show this heading after the child's figures.
        std::fflush(stdout);
        const pid_t child = fork();
        if (child < 0) {
            std::perror("bench: fork");
            return 1;
        }
        if (child == 0) {
            // Set after the fork, so the parent's environment stays as it was for the next ratio.
            setenv(pixelRatioVariable, text, 1);
            setenv("QT_SCALE_FACTOR", text, 1);
            // These Qt settings could change the scale on top of QT_SCALE_FACTOR.
            unsetenv("QT_SCREEN_SCALE_FACTORS");
            unsetenv("QT_ENABLE_HIGHDPI_SCALING");
            execv("/proc/self/exe", argv);
            std::perror("bench: exec");
            // Reached only if execv fails; _exit skips the exit handlers copied from the parent.
            _exit(127);
        }
        int waited = 0;
        // A child ended by a signal counts as failed too; the remaining ratios still run.
        if (waitpid(child, &waited, 0) != child || !WIFEXITED(waited) || WEXITSTATUS(waited) != 0)
            status = 1;
    }
    return status;
}

double PixelRatio()
{
    const char* text = std::getenv(pixelRatioVariable);
    const double ratio = text != nullptr ? std::strtod(text, nullptr) : 1;
    // Text that is no number reads as 0 and falls back to 1.
    return ratio > 0 ? ratio : 1;
}

QImage MakeImage(int width, int height)
{
    const double ratio = PixelRatio();
    // At ratio 2, 1920 × 1080 DIPs become 3840 × 2160 pixels, while painting still uses DIPs. The
    // pixels start undefined.
    QImage image((QSizeF(width, height) * ratio).toSize(), QImage::Format_ARGB32_Premultiplied);
    image.setDevicePixelRatio(ratio);
    return image;
}

std::string FigureName(const char* name)
{
    std::string named = name;
    if (std::getenv(pixelRatioVariable) != nullptr) {
        char at[24];
        std::snprintf(at, sizeof at, " @%gx", PixelRatio());
        named += at;
    }
    return named;
}

// met is the caller's verdict; goal is only printed. A reference of 0 prints a ratio of 0 instead
// of dividing.
void PrintFigure(const char* name, double figure, const char* referenceName, double reference, const char* unit,
                 const char* goal, bool met, const Spread& spread)
{
    char spreadText[48] = "spread -";
    if (spread.pairs > 0)
        std::snprintf(spreadText, sizeof spreadText, "spread %.3f-%.3f of %d", spread.low, spread.high, spread.pairs);
    const std::string named = FigureName(name);
    std::printf("%-40s %9.2f %-3s | %-26s %9.2f %-3s | ratio %6.3f | %-24s | goal %-22s %s\n", named.c_str(), figure,
                unit, referenceName, reference, unit, reference > 0 ? figure / reference : 0.0, spreadText, goal,
                met ? "met" : "MISSED");
    std::fflush(stdout);
}

Drawing::RefCountedPtr<Drawing::ProjectRootElement> ReadDrawing(const std::string& bytes,
                                                               const Drawing::StringBuffer& path)
{
    auto root = Drawing::MakeRefCounted<Drawing::ProjectRootElement>();
    Drawing::XmlProjectReader reader(bytes, path, root.Get(), 0);
    try {
        reader.Read();
    } catch (const Drawing::XmlReadError& error) {
        std::fprintf(stderr, "bench: the drawing does not read: line %u\n", error.line);
        std::exit(1);
    }
    // A drawing that loads with messages may lack something, which would falsify the figures.
    if (!reader.GetLoadMessages().empty()) {
        std::fprintf(stderr, "bench: load message: %s\n", reader.GetLoadMessages().front().text.ToUtf8().c_str());
        std::exit(1);
    }
    return root;
}


double PeakResidentMegabytes()
{
    std::ifstream status("/proc/self/status");
    std::string line;
    while (std::getline(status, line)) {
        // The number follows the six characters of the label and is in kB: 204800 gives 200.
        if (line.rfind("VmHWM:", 0) == 0)
            return std::strtod(line.c_str() + 6, nullptr) / 1024.0;
    }
    return 0;
}

// Needs the Qt application to exist. Work done on other threads is not in the CPU time.
ThreadBusy RunEventLoopFor(int seconds)
{
    const auto threadCpuSeconds = [] {
        timespec now{};
        clock_gettime(CLOCK_THREAD_CPUTIME_ID, &now);
        return static_cast<double>(now.tv_sec) + static_cast<double>(now.tv_nsec) / 1e9;
    };
    // A loop of its own: the application's quit would close every window, so that a later run saw none.
    QEventLoop loop;
    const double cpuStart = threadCpuSeconds();
    const auto wallStart = std::chrono::steady_clock::now();
    // Queued before exec, since the loop blocks until it fires.
    QTimer::singleShot(seconds * 1000, &loop, &QEventLoop::quit);
    loop.exec();
    return {threadCpuSeconds() - cpuStart,
            std::chrono::duration<double>(std::chrono::steady_clock::now() - wallStart).count()};
}

} // namespace Bench
