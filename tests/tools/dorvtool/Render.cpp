// The render command: a drawing painted offscreen through the Qt renderer, the way a play window paints it.
#include <sys/mman.h>

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <cstdint>
#include <cstdlib>
#include <cstring>
#include <string>

#include <QGuiApplication>
#include <QImage>
#include <QPainter>
#include <QRegion>

#include "DrawingD2D/AppGraphicObjects.h"
#include "DrawingD2D/PngResources.h"
#include "DrawingD2D/QtRenderer.h"
#include "DrawingD2D/RegisterRuntimeTypes.h"
#include "DrawingFile.h"
#include "DrawingLib/Colors/ColorTable.h"
#include "DrawingLib/Colors/SharedColorTableFile.h"
#include "DrawingLib/Colors/Themes.h"
#include "DrawingLib/DrawContext.h"
#include "DrawingLib/Elements/IContainer.h"
#include "DrawingLib/Elements/NavFrame.h"
#include "DrawingLib/IDrawingApplication.h"
#include "RenderApplication.h"
#include "support/DrawTree.h"

namespace {

// Installs an application object for a scope, and the one before it again afterwards.
class ScopedDrawingApplication {
public:
    explicit ScopedDrawingApplication(Drawing::IDrawingApplication* application)
        : _previous(Drawing::GetDrawingApplication())
    {
        Drawing::SetDrawingApplication(application);
    }
    ~ScopedDrawingApplication() { Drawing::SetDrawingApplication(_previous); }
    ScopedDrawingApplication(const ScopedDrawingApplication&) = delete;
    ScopedDrawingApplication& operator=(const ScopedDrawingApplication&) = delete;

private:
    Drawing::IDrawingApplication* _previous;
};


// A frame for the render, its memory in huge pages where the system gives them: the first touch of a fresh
// frame otherwise takes a page fault for every 4 KiB, on virtual machines a good part of a short render.
QImage MakeFrame(int width, int height)
{
    constexpr size_t hugePage = size_t(2) << 20;
    const qsizetype bytesPerLine = qsizetype(width) * 4;
    const size_t size = (size_t(bytesPerLine) * size_t(height) + hugePage - 1) & ~(hugePage - 1);
    const size_t reserved = size + hugePage;
    void* memory = mmap(nullptr, reserved, PROT_READ | PROT_WRITE, MAP_PRIVATE | MAP_ANONYMOUS, -1, 0);
    if (memory == MAP_FAILED)
        return QImage(width, height, QImage::Format_ARGB32_Premultiplied);
    auto* start = reinterpret_cast<uchar*>((reinterpret_cast<uintptr_t>(memory) + hugePage - 1) & ~(hugePage - 1));
    madvise(start, size, MADV_HUGEPAGE);
    struct Mapping {
        void* memory;
        size_t size;
    };
    const auto unmap = [](void* info) {
        auto* mapping = static_cast<Mapping*>(info);
        munmap(mapping->memory, mapping->size);
        delete mapping;
    };
    return QImage(start, width, height, bytesPerLine, QImage::Format_ARGB32_Premultiplied, unmap,
                  new Mapping{memory, reserved});
}

// A navigation frame shows a drawing once its own drawing plays or joins an editor; a render has neither, so
// each one shows its default address here, as play start shows it. The navigation frames in a frame's drawing
// have that frame to join and show theirs already.
void ShowDefaultAddresses(Drawing::Element* element)
{
    if (auto* navFrame = dynamic_cast<Drawing::NavFrame*>(element)) {
        if (navFrame->GetDataProvider() == nullptr && !navFrame->GetAddressList().empty())
            navFrame->NavigateToAddress(navFrame->GetDefaultAddress());
        return;
    }
    if (Drawing::IContainer* container = element->AsContainer()) {
        for (uint32_t i = 0; i < container->GetChildCount(); ++i)
            ShowDefaultAddresses(container->GetChild(i));
    }
}

int RenderUsage()
{
    std::fprintf(stderr, "usage: dorvtool render IN OUT.png [--zoom Z] [--theme Day|Dawn|Dusk|Night] [--size WxH]\n");
    return 1;
}

} // namespace

int Render(int argc, char** argv)
{
    if (argc < 4)
        return RenderUsage();
    float zoom = 1;
    uint32_t theme = Drawing::Themes::Day;
    int width = 0, height = 0;
    for (int i = 4; i < argc; i += 2) {
        if (i + 1 >= argc)
            return RenderUsage();
        const std::string option = argv[i];
        const char* value = argv[i + 1];
        if (option == "--zoom") {
            char* end = nullptr;
            zoom = std::strtof(value, &end);
            if (end == value || *end != '\0' || !(zoom > 0) || zoom > 64)
                return RenderUsage();
        } else if (option == "--theme") {
            const Drawing::ThemeInfo* info = Drawing::Themes::FindByName(Drawing::StringBuffer::FromUtf8(value).View());
            if (info == nullptr)
                return RenderUsage();
            theme = info->id;
        } else if (option == "--size") {
            if (std::sscanf(value, "%dx%d", &width, &height) != 2 || width <= 0 || height <= 0 || width > 8192 ||
                height > 8192)
                return RenderUsage();
        } else {
            return RenderUsage();
        }
    }

    // Text layouts and pictures need the Qt application, and the drawing makes them as it is read.
    if (qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM"))
        qputenv("QT_QPA_PLATFORM", "offscreen");
    int qtArgc = 1;
    char name[] = "dorvtool";
    char* qtArgv[] = {name, nullptr};
    QGuiApplication qtApplication(qtArgc, qtArgv);
    const Drawing::Windows::AppGraphicObjects graphics;
    RenderApplication application(graphics);
    application.SetSelectedTheme(theme);
    const ScopedDrawingApplication installed(&application);

    // The runtime's kinds too (charts, lists, web browsers, cameras): a drawing is rendered as it stands in
    // the editor before it plays, live elements in their design state.
    Drawing::RegisterLibraryTypes();
    Drawing::Windows::RegisterRuntimeTypes();
    DrawingFile drawing;
    if (const int status = LoadDrawing(argv[2], drawing); status != 0)
        return status;
    ShowDefaultAddresses(drawing.root.Get());
    if (width == 0) {
        // A drawing's size comes from the file: keep it to a sane image, whatever it says.
        const auto pixels = [zoom](float length) {
            const float scaled = std::ceil(length * zoom);
            return scaled >= 1 ? static_cast<int>(std::min(scaled, 8192.0f)) : 1;
        };
        const Drawing::Rect bounds = drawing.root->GetBounds();
        width = pixels(bounds.width);
        height = pixels(bounds.height);
    }

    static const Drawing::RefCountedPtr<Drawing::ColorTable> predefined = Drawing::MakeRefCounted<Drawing::ColorTable>();
    Drawing::DrawContext context;
    context.colorTable = predefined.Get();
    if (Drawing::SharedColorTableFile* file = drawing.root->GetSharedColorTableFile();
        file != nullptr && file->GetTable() != nullptr)
        context.colorTable = file->GetTable();

    // A drawing has no background of its own: the frame's fill is the only one.
    QImage image = MakeFrame(width, height);
    image.fill(Qt::white);
    {
        QPainter painter(&image);
        Drawing::Windows::QtRenderer renderer(graphics);
        renderer.BeginDraw(painter, QRegion(0, 0, width, height));
        const Drawing::Matrix3x2 scale = Drawing::Matrix3x2::Scale(zoom, zoom);
        renderer.SetTransform(&scale);
        DrawTree(drawing.root.Get(), renderer, context);
        renderer.EndDraw();
    }
    if (!Drawing::Windows::WritePngSnapshot(image, Drawing::StringBuffer::FromUtf8(argv[3]))) {
        std::fprintf(stderr, "dorvtool: cannot write %s\n", argv[3]);
        return 1;
    }
    return 0;
}
