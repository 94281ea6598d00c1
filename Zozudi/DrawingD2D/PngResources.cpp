#include "DrawingD2D/PngResources.h"

#include <png.h>

#include <cstdio>

#include <QFile>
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

// Whether every pixel of a 32-bit frame is opaque, so that its colours are the same premultiplied or not.
bool IsOpaqueFrame(const QImage& image)
{
    if (image.format() == QImage::Format_RGB32)
        return true;
    if (image.format() != QImage::Format_ARGB32_Premultiplied && image.format() != QImage::Format_ARGB32)
        return false;
    for (int y = 0; y < image.height(); ++y) {
        const auto* row = reinterpret_cast<const uint32_t*>(image.constScanLine(y));
        uint32_t all = 0xFF000000;
        for (int x = 0; x < image.width(); ++x)
            all &= row[x];
        if (all < 0xFF000000)
            return false;
    }
    return true;
}

// An opaque 32-bit frame written as 24-bit RGB straight from its pixels with libpng, which Qt's writer cannot
// be told: Qt unpremultiplies a copy of the frame first and lets libpng try every row filter on every row.
// Unfiltered rows at zlib level 1 take half that time, and on drawings (flat areas, repeated rows, which the
// compressor finds by itself) come out no larger than filtered ones. No C++ object lives in this function:
// libpng leaves it by longjmp on an error.
bool WriteOpaquePng(const QImage& image, std::FILE* file)
{
    png_structp png = png_create_write_struct(PNG_LIBPNG_VER_STRING, nullptr, nullptr, nullptr);
    if (png == nullptr)
        return false;
    png_infop info = png_create_info_struct(png);
    if (info == nullptr || setjmp(png_jmpbuf(png))) {
        png_destroy_write_struct(&png, &info);
        return false;
    }
    png_init_io(png, file);
    png_set_IHDR(png, info, png_uint_32(image.width()), png_uint_32(image.height()), 8, PNG_COLOR_TYPE_RGB,
                 PNG_INTERLACE_NONE, PNG_COMPRESSION_TYPE_DEFAULT, PNG_FILTER_TYPE_DEFAULT);
    // As Qt writes a frame's resolution.
    png_set_pHYs(png, info, png_uint_32(image.dotsPerMeterX()), png_uint_32(image.dotsPerMeterY()),
                 PNG_RESOLUTION_METER);
    png_set_filter(png, PNG_FILTER_TYPE_BASE, PNG_FILTER_NONE);
    png_set_compression_level(png, 1);
    png_write_info(png, info);
    // The pixels are 0xAARRGGBB words: B, G, R, A in memory on a little-endian machine, R, G, B, A otherwise.
    if constexpr (Q_BYTE_ORDER == Q_LITTLE_ENDIAN) {
        png_set_bgr(png);
        png_set_filler(png, 0, PNG_FILLER_AFTER);
    } else {
        png_set_filler(png, 0, PNG_FILLER_BEFORE);
    }
    for (int y = 0; y < image.height(); ++y)
        png_write_row(png, image.constScanLine(y));
    png_write_end(png, info);
    png_destroy_write_struct(&png, &info);
    return true;
}

} // namespace

QImage LoadPngResource(const QString& name)
{
    static const bool registered = (InitRendererResources(), true);
    (void)registered;
    QImageReader reader(QStringLiteral(":/DrawingD2D/") + name + QStringLiteral(".png"), "png");
    // A reader that may look for the format loads every image plugin to ask it; PNG is built in.
    reader.setAutoDetectImageFormat(false);
    QImage image = reader.read();
    if (image.isNull()) {
        ReportFatalError(u"SUCCEEDED(hr)", kDrawingAssertSource, __LINE__, FatalErrorKind::Com, E_FAIL_CODE);
        return {};
    }
    return image.convertToFormat(QImage::Format_ARGB32_Premultiplied);
}

bool WritePngSnapshot(const QImage& image, const StringBuffer& path)
{
    if (!image.isNull() && IsOpaqueFrame(image)) {
        std::FILE* file = std::fopen(QFile::encodeName(ToQString(path)).constData(), "wb");
        if (file == nullptr)
            return false;
        const bool written = WriteOpaquePng(image, file);
        return std::fclose(file) == 0 && written;
    }
    QImageWriter writer(ToQString(path), "png");
    writer.setCompression(fastPngCompression);
    return writer.write(image);
}

} // namespace Drawing::Windows
