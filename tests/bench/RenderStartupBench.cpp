// A whole process rendering a drawing to PNG, start to exit: the render command on the 2 000-element drawing
// and on an empty one of the same size, each beside Inkscape exporting the same picture as SVG to PNG. The two
// processes are run in turn, so that a load that comes and goes slows both alike; the figures are medians, printed
// with the spread of those pairs.
#include <fcntl.h>
#include <spawn.h>
#include <sys/wait.h>
#include <unistd.h>

#include <algorithm>
#include <chrono>
#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <string>
#include <vector>

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QGuiApplication>
#include <QPainter>
#include <QTemporaryDir>

#include "BenchApplication.h"
#include "BenchDrawing.h"
#include "BenchRun.h"
#include "PaintRecorder.h"
#include "RecordedRenderer.h"
#include "DrawingD2D/AppGraphicObjects.h"
#include "DrawingLib/Colors/ColorTable.h"
#include "DrawingLib/DrawContext.h"

extern char** environ;

namespace {

constexpr int pairs = 9;

// The drawing as SVG: the primitives the renderer paints, recorded and written out.
std::string PictureAsSvg(const Bench::BenchDrawing& drawing, const QString& folder, const QString& name)
{
    const Drawing::StringBuffer path = Bench::PlaceDrawing(folder, drawing);
    QFile::rename(QDir(folder).filePath(QStringLiteral("overview.dorv")), QDir(folder).filePath(name + ".dorv"));
    const auto root = Bench::ReadDrawing(drawing.bytes, path);
    const Drawing::Windows::AppGraphicObjects graphics;
    const auto colours = Drawing::MakeRefCounted<Drawing::ColorTable>();
    Drawing::DrawContext context;
    context.colorTable = colours.Get();
    const int width = int(Bench::screenDrawing.width), height = int(Bench::screenDrawing.height);
    Bench::PaintRecorder primitives(width, height);
    {
        QPainter painter(&primitives);
        Bench::RecordedRenderer renderer(graphics, primitives);
        renderer.BeginDraw(painter, QRegion(0, 0, width, height));
        Bench::DrawTree(root.Get(), renderer, context);
        renderer.EndDraw();
    }
    return primitives.ToSvg();
}

// The program's path when it is on the PATH; empty when not.
std::string FindOnPath(const char* program)
{
    const char* path = std::getenv("PATH");
    std::string folders = path ? path : "";
    size_t start = 0;
    while (start <= folders.size()) {
        const size_t end = std::min(folders.find(':', start), folders.size());
        const std::string candidate = folders.substr(start, end - start) + "/" + program;
        if (end > start && access(candidate.c_str(), X_OK) == 0)
            return candidate;
        start = end + 1;
    }
    return {};
}

// Runs a process to its end with its output discarded; its wall time in milliseconds, negative when it failed.
double RunProcess(const std::vector<std::string>& arguments)
{
    std::vector<char*> argv;
    for (const std::string& a : arguments)
        argv.push_back(const_cast<char*>(a.c_str()));
    argv.push_back(nullptr);
    posix_spawn_file_actions_t actions;
    posix_spawn_file_actions_init(&actions);
    posix_spawn_file_actions_addopen(&actions, 1, "/dev/null", O_WRONLY, 0);
    posix_spawn_file_actions_addopen(&actions, 2, "/dev/null", O_WRONLY, 0);
    const auto start = std::chrono::steady_clock::now();
    pid_t child = 0;
    const int spawned = posix_spawn(&child, argv[0], &actions, nullptr, argv.data(), environ);
    posix_spawn_file_actions_destroy(&actions);
    if (spawned != 0)
        return -1;
    int status = 0;
    if (waitpid(child, &status, 0) != child || !WIFEXITED(status) || WEXITSTATUS(status) != 0)
        return -1;
    return std::chrono::duration<double, std::milli>(std::chrono::steady_clock::now() - start).count();
}

double Median(std::vector<double> times)
{
    std::sort(times.begin(), times.end());
    return times[times.size() / 2];
}

// The render command and, when there is one, Inkscape on the same picture, in turn, with the spread of those
// pairs; false when a run failed.
bool Measure(const char* name, const std::string& inkscape, const QString& folder,
             const QString& stem, double& kova, double& reference, Bench::Spread& spread)
{
    const std::string dorv = QDir(folder).filePath(stem + ".dorv").toStdString();
    const std::string svg = QDir(folder).filePath(stem + ".svg").toStdString();
    const std::string kovaPng = QDir(folder).filePath(stem + "-kova.png").toStdString();
    const std::string inkscapePng = QDir(folder).filePath(stem + "-inkscape.png").toStdString();
    std::vector<std::string> render{KOVA_DORVTOOL_PATH, "render", dorv, kovaPng};
    std::vector<std::string> export_{inkscape, "--export-type=png", "--export-filename=" + inkscapePng, svg};
    // At a pixel ratio, the picture's pixels at it: the render command zoomed, Inkscape at as many dots an inch.
    if (const double ratio = Bench::PixelRatio(); ratio != 1) {
        render.insert(render.end(), {"--zoom", std::to_string(ratio)});
        export_.insert(export_.begin() + 1, "--export-dpi=" + std::to_string(int(std::lround(96 * ratio))));
    }
    // One run each first: the file caches, and Inkscape's first run makes its settings and font cache.
    if (RunProcess(render) < 0 || (!inkscape.empty() && RunProcess(export_) < 0)) {
        std::fprintf(stderr, "bench-render_startup: %s did not render\n", name);
        return false;
    }
    std::vector<double> kovaTimes, referenceTimes;
    for (int i = 0; i < pairs; ++i) {
        kovaTimes.push_back(RunProcess(render));
        if (!inkscape.empty())
            referenceTimes.push_back(RunProcess(export_));
    }
    if (std::any_of(kovaTimes.begin(), kovaTimes.end(), [](double t) { return t < 0; }) ||
        std::any_of(referenceTimes.begin(), referenceTimes.end(), [](double t) { return t < 0; })) {
        std::fprintf(stderr, "bench-render_startup: a run of %s failed\n", name);
        return false;
    }
    spread = Bench::SpreadOf(kovaTimes, referenceTimes);
    kova = Median(kovaTimes);
    reference = inkscape.empty() ? 0 : Median(referenceTimes);
    return true;
}

bool WriteText(const QString& path, const std::string& text)
{
    QFile file(path);
    return file.open(QIODevice::WriteOnly) && file.write(text.data(), qint64(text.size())) == qint64(text.size());
}

} // namespace

int main(int argc, char** argv)
{
    if (const int status = Bench::RunAtEveryPixelRatio(argv); status >= 0)
        return status;
    qputenv("QT_QPA_PLATFORM", "offscreen");
    QGuiApplication qt(argc, argv);
    Drawing::RegisterLibraryTypes();
    Bench::BenchApplication application;
    QTemporaryDir folder;
    // Inkscape keeps its settings and caches under the home folder: a private one, so that no run depends on the
    // user's, and every run after the first finds its caches made.
    const QString home = QDir(folder.path()).filePath(QStringLiteral("home"));
    QDir().mkpath(home);
    qputenv("HOME", home.toUtf8());
    qunsetenv("XDG_CONFIG_HOME");
    qunsetenv("XDG_CACHE_HOME");

    const Bench::BenchDrawing full = Bench::GenerateDrawing(Bench::screenDrawing);
    const Bench::BenchDrawing empty =
        Bench::GenerateDrawing({0, Bench::screenDrawing.width, Bench::screenDrawing.height});
    if (!WriteText(QDir(folder.path()).filePath(QStringLiteral("full.svg")),
                   PictureAsSvg(full, folder.path(), QStringLiteral("full"))) ||
        !WriteText(QDir(folder.path()).filePath(QStringLiteral("empty.svg")),
                   PictureAsSvg(empty, folder.path(), QStringLiteral("empty")))) {
        std::fprintf(stderr, "bench-render_startup: cannot write the pictures\n");
        return 1;
    }

    const std::string inkscape = FindOnPath("inkscape");
    if (inkscape.empty())
        std::printf("Inkscape is not installed: the render times are printed without their reference "
                    "(scripts/setup --bench installs it)\n");
    double fullKova = 0, fullInkscape = 0, emptyKova = 0, emptyInkscape = 0;
    Bench::Spread fullSpread, emptySpread;
    if (!Measure("the 2000-element drawing", inkscape, folder.path(),
                 QStringLiteral("full"), fullKova, fullInkscape, fullSpread) ||
        !Measure("the empty drawing", inkscape, folder.path(), QStringLiteral("empty"),
                 emptyKova, emptyInkscape, emptySpread))
        return 1;
    if (inkscape.empty()) {
        std::printf("%-40s %9.2f ms | no reference\n", Bench::FigureName("render 2000 elements to PNG").c_str(),
                    fullKova);
        std::printf("%-40s %9.2f ms | no reference\n", Bench::FigureName("render empty drawing to PNG").c_str(),
                    emptyKova);
        return 0;
    }
    Bench::PrintFigure("render 2000 elements to PNG", fullKova, "Inkscape SVG to PNG", fullInkscape, "ms",
                       "<= 0.25x", 4 * fullKova <= fullInkscape, fullSpread);
    Bench::PrintFigure("render empty drawing to PNG", emptyKova, "Inkscape empty SVG to PNG", emptyInkscape, "ms",
                       "<= 0.25x", 4 * emptyKova <= emptyInkscape, emptySpread);
    return 0;
}
