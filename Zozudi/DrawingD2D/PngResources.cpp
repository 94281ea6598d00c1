#include "DrawingD2D/PngResources.h"

#include <QImageReader>
#include <QImageWriter>

#include "DrawingD2D/QtStrings.h"
#include "DrawingLib/Assert.h"

// Resources of a static library register only when asked to.
static void InitRendererResources()
{
    Q_INIT_RESOURCE(Renderer);
}

namespace Drawing::Windows {

DRAWING_ASSERT_SOURCE(u"Zozudi/DrawingD2D/PngResources");

namespace {

constexpr uint32_t E_FAIL_CODE = 0x80004005;

// Qt spreads a PNG compression of 0-100 over the zlib levels 0-9: 20 is level 1, the fastest that still
// compresses. At the default level, encoding took longer than rendering the frame.
constexpr int fastPngCompression = 20;

} // namespace

QImage LoadPngResource(const QString& name)
{
    static const bool registered = (InitRendererResources(), true);
    (void)registered;
    QImageReader reader(QStringLiteral(":/DrawingD2D/") + name + QStringLiteral(".png"), "png");
    QImage image = reader.read();
    if (image.isNull()) {
        ReportFatalError(u"SUCCEEDED(hr)", kDrawingAssertSource, __LINE__, FatalErrorKind::Com, E_FAIL_CODE);
        return {};
    }
    return image.convertToFormat(QImage::Format_ARGB32_Premultiplied);
}

bool WritePngSnapshot(const QImage& image, const StringBuffer& path)
{
    QImageWriter writer(ToQString(path), "png");
    writer.setCompression(fastPngCompression);
    return writer.write(image);
}

} // namespace Drawing::Windows
