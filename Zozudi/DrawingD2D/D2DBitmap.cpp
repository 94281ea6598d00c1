#include "DrawingD2D/D2DBitmap.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>

#include <QFile>
#include <QImageReader>

#include "DrawingD2D/AppGraphicObjects.h"
#include "DrawingD2D/NativePath.h"
#include "DrawingD2D/Win32Error.h"
#include "Files/RegularFile.h"

namespace Drawing::Windows {

namespace {

// The largest texture side of the graphics devices the system asks for.
constexpr int largestFrameSide = 16384;

struct FileEntry {
    StringBuffer path;
    int32_t result;
    D2DBitmap* image; // not counted: the entry lives exactly as long as its image
};

struct LockEntry {
    const AppGraphicObjects* graphics;
    RefCountedPtr<IImage> image;
};

// Both caches in one object, so that the lock images released at exit still find the file cache.
struct ImageCaches {
    std::vector<FileEntry> files;
    std::vector<LockEntry> locks;
};

ImageCaches& Caches()
{
    static ImageCaches caches;
    return caches;
}

int32_t HResult(uint32_t code)
{
    return static_cast<int32_t>(code);
}

// The format of the common picture files, told by their first bytes; empty for the rest. Told the format, the
// reader loads its one decoder; asked to find it out, Qt loads every image plugin there is (a dozen libraries)
// to ask each, which was a good part of a short render's time.
QByteArray FormatBySignature(QIODevice& file)
{
    const QByteArray head = file.peek(8);
    if (head.startsWith("\x89PNG\r\n\x1a\n"))
        return QByteArrayLiteral("png");
    if (head.startsWith("\xff\xd8\xff"))
        return QByteArrayLiteral("jpeg");
    if (head.startsWith("GIF87a") || head.startsWith("GIF89a"))
        return QByteArrayLiteral("gif");
    return {};
}

int32_t DecodeFrames(const StringBuffer& path, std::vector<QImage>& frames)
{
    const std::string native = ToNativePath(path.View());
    // Only a regular file is read: a pipe would hold the open or the decoder forever.
    const int fd = Platform::Files::OpenRegularFile(native);
    if (fd < 0) {
        const int error = errno;
        return HResult(HResultFromWin32(error == EISDIR || error == EINVAL ? ERROR_ACCESS_DENIED
                                                                          : Win32ErrorFromErrno(error)));
    }
    QFile file;
    if (!file.open(fd, QIODevice::ReadOnly, QFileDevice::AutoCloseHandle)) {
        ::close(fd);
        return HResult(HResultFromWin32(ERROR_READ_FAULT));
    }

    QImageReader reader(&file);
    if (const QByteArray format = FormatBySignature(file); !format.isEmpty()) {
        reader.setFormat(format);
        reader.setAutoDetectImageFormat(false);
    } else {
        reader.setDecideFormatFromContent(true);
    }
    reader.setAutoTransform(false);
    if (!reader.canRead())
        return HResult(reader.error() == QImageReader::InvalidDataError ? WINCODEC_ERR_BADIMAGE
                                                                        : WINCODEC_ERR_COMPONENTNOTFOUND);
    // Decoders that cannot count their frames read on until there are no more.
    const int count = reader.imageCount();
    for (int i = 0; count > 0 ? i < count : (i == 0 || reader.canRead()); ++i) {
        const QSize size = reader.size();
        if (size.width() > largestFrameSide || size.height() > largestFrameSide)
            return HResult(E_INVALIDARG);
        QImage frame;
        if (!reader.read(&frame))
            return HResult(WINCODEC_ERR_BADIMAGE);
        if (frame.width() > largestFrameSide || frame.height() > largestFrameSide)
            return HResult(E_INVALIDARG);
        frames.push_back(frame.convertToFormat(QImage::Format_ARGB32_Premultiplied));
    }
    return 0;
}

} // namespace

D2DBitmap::D2DBitmap(std::vector<QImage> frames) : _frames(std::move(frames))
{
}

D2DBitmap::~D2DBitmap()
{
    std::vector<FileEntry>& files = Caches().files;
    const auto it = std::find_if(files.begin(), files.end(), [this](const FileEntry& e) { return e.image == this; });
    if (it != files.end())
        files.erase(it);
}

SizeF D2DBitmap::GetSize()
{
    return {float(GetWidth()), float(GetHeight())};
}

uint32_t D2DBitmap::GetWidth()
{
    return _frames.empty() ? 0 : static_cast<uint32_t>(_frames.front().width());
}

uint32_t D2DBitmap::GetHeight()
{
    return _frames.empty() ? 0 : static_cast<uint32_t>(_frames.front().height());
}

const QImage* D2DBitmap::GetFrame(uint32_t index) const
{
    return index < _frames.size() ? &_frames[index] : nullptr;
}

int32_t LoadImageFile(const StringBuffer& path, RefCountedPtr<IImage>& image)
{
    image.Reset();
    for (const FileEntry& entry : Caches().files)
        if (entry.path.View() == path.View()) {
            image = RefCountedPtr<IImage>(entry.image, addRef);
            return entry.result;
        }
    std::vector<QImage> frames;
    const int32_t result = DecodeFrames(path, frames);
    if (result < 0)
        return result;
    auto* bitmap = new D2DBitmap(std::move(frames));
    Caches().files.push_back({path, result, bitmap});
    image = RefCountedPtr<IImage>(bitmap, adoptRef);
    return 0;
}

int32_t LoadLockImage(const AppGraphicObjects& graphics, RefCountedPtr<IImage>& image)
{
    image.Reset();
    std::vector<LockEntry>& locks = Caches().locks;
    for (const LockEntry& entry : locks)
        if (entry.graphics == &graphics) {
            image = entry.image;
            return 0;
        }
    const QImage& lock = graphics.GetLockImage();
    if (lock.isNull())
        return HResult(WINCODEC_ERR_BADIMAGE); // the broken build has been reported already
    locks.push_back({&graphics, RefCountedPtr<IImage>(new D2DBitmap({lock}), adoptRef)});
    image = locks.back().image;
    return 0;
}

} // namespace Drawing::Windows
