// The peak memory of a process that loads the 60 000-element drawing from its file and draws it into a
// 1920 × 1080 frame, beside a process that does the same with an empty drawing. Each is a fresh run of this
// program, so that neither peak holds the generator's memory.
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <string>

#include <sys/wait.h>
#include <unistd.h>

#include <QFile>
#include <QGuiApplication>
#include <QImage>
#include <QPainter>
#include <QTemporaryDir>

#include "BenchApplication.h"
#include "BenchDrawing.h"
#include "BenchRun.h"
#include "DrawingD2D/AppGraphicObjects.h"
#include "DrawingD2D/QtRenderer.h"
#include "DrawingLib/Colors/ColorTable.h"
#include "DrawingLib/DrawContext.h"

namespace {

constexpr char emptyDrawing[] = "<?xml version=\"1.0\" encoding=\"utf-8\"?>\r\n"
                                "<RootElement Width=\"19200\" Height=\"10800\">\r\n</RootElement>\r\n";

// The measuring run: loads the file, draws it to fit 1920 pixels wide and prints its peak.
int LoadAndDraw(int argc, char** argv, const char* file)
{
    QGuiApplication qt(argc, argv);
    Drawing::RegisterLibraryTypes();
    Bench::BenchApplication application;
    const Drawing::StringBuffer path = Drawing::StringBuffer::FromUtf8(file);
    std::vector<uint8_t> bytes;
    if (!application.ReadWholeFile(path, bytes, nullptr))
        return 1;
    const auto root = Bench::ReadDrawing(std::string(bytes.begin(), bytes.end()), path);
    const Drawing::Windows::AppGraphicObjects graphics;
    const auto colours = Drawing::MakeRefCounted<Drawing::ColorTable>();
    Drawing::DrawContext context;
    context.colorTable = colours.Get();
    QImage image(1920, 1080, QImage::Format_ARGB32_Premultiplied);
    image.fill(Qt::white);
    {
        QPainter painter(&image);
        Drawing::Windows::QtRenderer renderer(graphics);
        renderer.BeginDraw(painter, QRegion(0, 0, image.width(), image.height()));
        const float zoom = 1920 / Bench::shipDrawing.width;
        const Drawing::Matrix3x2 scale = Drawing::Matrix3x2::Scale(zoom, zoom);
        renderer.SetTransform(&scale);
        Bench::DrawTree(root.Get(), renderer, context);
        renderer.EndDraw();
    }
    std::printf("%f\n", Bench::PeakResidentMegabytes());
    return 0;
}

// Runs this program on file; its peak in MB, or a negative number.
double MeasuredPeak(const QString& file)
{
    int ends[2];
    if (pipe(ends) != 0)
        return -1;
    const std::string path = file.toStdString();
    const pid_t child = fork();
    if (child == 0) {
        dup2(ends[1], STDOUT_FILENO);
        close(ends[0]);
        close(ends[1]);
        execl("/proc/self/exe", "bench-memory", "--load", path.c_str(), static_cast<char*>(nullptr));
        _exit(127);
    }
    close(ends[1]);
    std::string out;
    char buffer[64];
    for (ssize_t n; (n = read(ends[0], buffer, sizeof buffer)) > 0;)
        out.append(buffer, size_t(n));
    close(ends[0]);
    int status = 0;
    if (child < 0 || waitpid(child, &status, 0) != child || !WIFEXITED(status) || WEXITSTATUS(status) != 0)
        return -1;
    return std::strtod(out.c_str(), nullptr);
}

} // namespace

int main(int argc, char** argv)
{
    qputenv("QT_QPA_PLATFORM", "offscreen");
    if (argc == 3 && std::strcmp(argv[1], "--load") == 0)
        return LoadAndDraw(argc, argv, argv[2]);

    Drawing::RegisterLibraryTypes();
    QTemporaryDir folder;
    const QString file = QString::fromStdU16String(
        std::u16string(Bench::PlaceDrawing(folder.path(), Bench::GenerateDrawing(Bench::shipDrawing)).View()));
    const QString emptyFile = folder.filePath(QStringLiteral("empty.dorv"));
    QFile empty(emptyFile);
    if (!empty.open(QIODevice::WriteOnly) || empty.write(emptyDrawing) < 0)
        return 1;
    empty.close();

    const double reference = MeasuredPeak(emptyFile);
    const double peak = MeasuredPeak(file);
    if (reference < 0 || peak < 0) {
        std::fprintf(stderr, "bench-memory: the measuring run failed\n");
        return 1;
    }
    Bench::PrintFigure("peak memory, 60k loaded and drawn", peak, "empty drawing", reference, "MB", "< 100 MB",
                       peak < 100);
    return 0;
}
