#include "DrawingD2D/PngResources.h"

#include <fcntl.h>
#include <png.h>
#include <sys/stat.h>
#include <unistd.h>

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

DRAWING_ASSERT_SOURCE(u"PngResources");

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

namespace {

// Snapshots go into the user's folders: a link, or a file of another user, at the name is not written through.
int OpenSnapshotFile(const StringBuffer& path)
{
    const int fd = ::open(QFile::encodeName(ToQString(path)).constData(),
                          O_WRONLY | O_CREAT | O_CLOEXEC | O_NOFOLLOW | O_NONBLOCK, 0666);
    if (fd < 0)
        return -1;
    struct stat info {};
    if (::fstat(fd, &info) != 0 || !S_ISREG(info.st_mode) || info.st_uid != ::geteuid() || ::ftruncate(fd, 0) != 0) {
        ::close(fd);
        return -1;
    }
    return fd;
}

} // namespace

bool WritePngSnapshot(const QImage& image, const StringBuffer& path)
{
    const int fd = OpenSnapshotFile(path);
    if (fd < 0)
        return false;
    if (!image.isNull() && IsOpaqueFrame(image)) {
        std::FILE* file = ::fdopen(fd, "wb");
        if (file == nullptr) {
            ::close(fd);
            return false;
        }
        const bool written = WriteOpaquePng(image, file);
        return std::fclose(file) == 0 && written;
    }
    QFile file;
    if (!file.open(fd, QIODevice::WriteOnly, QFileDevice::AutoCloseHandle)) {
        ::close(fd);
        return false;
    }
    QImageWriter writer(&file, "png");
    writer.setCompression(fastPngCompression);
    return writer.write(image) && file.flush();
}

} // namespace Drawing::Windows
