#include "BenchRun.h"

#include <QCoreApplication>
#include <QTimer>

#include <ctime>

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

void PrintFigure(const char* name, double figure, const char* referenceName, double reference, const char* unit,
                 const char* goal, bool met, const Spread& spread)
{
    char spreadText[48] = "spread -";
    if (spread.pairs > 0)
        std::snprintf(spreadText, sizeof spreadText, "spread %.3f-%.3f of %d", spread.low, spread.high, spread.pairs);
    std::printf("%-34s %9.2f %-3s | %-26s %9.2f %-3s | ratio %6.3f | %-24s | goal %-22s %s\n", name, figure, unit,
                referenceName, reference, unit, reference > 0 ? figure / reference : 0.0, spreadText, goal,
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
        if (line.rfind("VmHWM:", 0) == 0)
            return std::strtod(line.c_str() + 6, nullptr) / 1024.0;
    }
    return 0;
}

ThreadBusy RunEventLoopFor(int seconds)
{
    const auto threadCpuSeconds = [] {
        timespec now{};
        clock_gettime(CLOCK_THREAD_CPUTIME_ID, &now);
        return static_cast<double>(now.tv_sec) + static_cast<double>(now.tv_nsec) / 1e9;
    };
    QCoreApplication* application = QCoreApplication::instance();
    const double cpuStart = threadCpuSeconds();
    const auto wallStart = std::chrono::steady_clock::now();
    QTimer::singleShot(seconds * 1000, application, &QCoreApplication::quit);
    application->exec();
    return {threadCpuSeconds() - cpuStart,
            std::chrono::duration<double>(std::chrono::steady_clock::now() - wallStart).count()};
}

} // namespace Bench
