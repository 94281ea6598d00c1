#include "DrawingD2D/D2DBitmap.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>

#include <QBuffer>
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

size_t DecodedBytes(const QSize& size)
{
    return size_t(std::max(size.width(), 0)) * size_t(std::max(size.height(), 0)) * sizeof(QRgb);
}

// A frame as the renderer draws it; false when it is larger than a texture may be.
bool TakeFrame(QImage& frame, QImage& out)
{
    if (frame.width() > largestFrameSide || frame.height() > largestFrameSide)
        return false;
    out = frame.convertToFormat(QImage::Format_ARGB32_Premultiplied);
    return true;
}

// Decodes the picture in the file: every frame, or, for an animation that would decode to more than
// DecodedAtOnceLimit, its first frame and what it needs to decode the others when they are shown.
// The logical screen of a GIF, which every frame decodes to; Qt's decoder draws the first frame to tell it.
QSize GifScreenSize(QIODevice& file)
{
    const QByteArray head = file.peek(10);
    if (head.size() < 10)
        return {};
    const auto le16 = [&head](int at) { return int(uint8_t(head[at])) | int(uint8_t(head[at + 1])) << 8; };
    return {le16(6), le16(8)};
}

int32_t DecodeFile(const StringBuffer& path, RefCountedPtr<D2DBitmap>& bitmap)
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
    QByteArray format = FormatBySignature(file);
    if (!format.isEmpty()) {
        reader.setFormat(format);
        reader.setAutoDetectImageFormat(false);
    } else {
        reader.setDecideFormatFromContent(true);
    }
    reader.setAutoTransform(false);
    if (!reader.canRead())
        return HResult(reader.error() == QImageReader::InvalidDataError ? WINCODEC_ERR_BADIMAGE
                                                                        : WINCODEC_ERR_COMPONENTNOTFOUND);
    format = reader.format();
    const QSize size = format == "gif" ? GifScreenSize(file) : reader.size();
    if (size.width() > largestFrameSide || size.height() > largestFrameSide)
        return HResult(E_INVALIDARG);
    const size_t frameBytes = DecodedBytes(size);
    if (frameBytes > D2DBitmap::DecodedBytesLimit)
        return HResult(E_OUTOFMEMORY);
    // Decoders that cannot count their frames read on until there are no more.
    const int count = reader.imageCount();
    // An animation decoded as shown keeps its file and one frame besides the decoder's own picture of the screen.
    const bool atOnce = count <= 1 || frameBytes * size_t(count) <= D2DBitmap::DecodedAtOnceLimit;
    const size_t kept = atOnce ? frameBytes * size_t(std::max(count, 1)) : 2 * frameBytes + size_t(file.size());
    if (kept > D2DBitmap::DecodedBytesLimit)
        return HResult(E_OUTOFMEMORY);

    std::vector<QImage> frames;
    size_t decoded = 0;
    for (int i = 0; count > 0 ? i < count : (i == 0 || reader.canRead()); ++i) {
        QImage read;
        if (!reader.read(&read))
            return HResult(WINCODEC_ERR_BADIMAGE);
        QImage frame;
        if (!TakeFrame(read, frame))
            return HResult(E_INVALIDARG);
        // A decoder that cannot count, or frames larger than the screen said.
        decoded += size_t(frame.sizeInBytes());
        if (decoded > D2DBitmap::DecodedBytesLimit)
            return HResult(E_OUTOFMEMORY);
        frames.push_back(std::move(frame));
        if (!atOnce) {
            // The other frames are read again from the file's bytes as they are shown.
            if (!file.seek(0))
                return HResult(HResultFromWin32(ERROR_READ_FAULT));
            bitmap = MakeRefCounted<D2DBitmap>(file.readAll(), std::move(format), uint32_t(count),
                                               std::move(frames.front()));
            return 0;
        }
    }
    bitmap = MakeRefCounted<D2DBitmap>(std::move(frames));
    return 0;
}

} // namespace

// The reader of an animation decoded as it is shown, at the frame it reads next, and the frame shown.
struct D2DBitmap::Animation {
    QByteArray file;
    QByteArray format;
    uint32_t frameCount = 0;
    QBuffer buffer;
    std::unique_ptr<QImageReader> reader; // null until a frame after the first is asked for
    uint32_t nextFrame = 0;
    QImage shown;
    uint32_t shownFrame = 0;

    bool Restart()
    {
        reader.reset();
        buffer.close();
        buffer.setBuffer(&file);
        if (!buffer.open(QIODevice::ReadOnly))
            return false;
        reader = std::make_unique<QImageReader>(&buffer, format);
        reader->setAutoDetectImageFormat(false);
        reader->setAutoTransform(false);
        nextFrame = 0;
        return true;
    }

    // Reads on to the frame, from the start when it was passed; the frame shown stays when a frame fails.
    void Show(uint32_t frame)
    {
        if ((reader == nullptr || frame < nextFrame) && !Restart())
            return;
        while (nextFrame <= frame) {
            QImage read;
            if (!reader->read(&read)) {
                reader.reset(); // read again from the start next time
                return;
            }
            if (nextFrame++ == frame) {
                QImage taken;
                if (TakeFrame(read, taken) && size_t(taken.sizeInBytes()) <= D2DBitmap::DecodedBytesLimit / 2) {
                    shown = std::move(taken);
                    shownFrame = frame;
                }
            }
        }
    }
};

D2DBitmap::D2DBitmap(std::vector<QImage> frames)
    : _frames(std::move(frames)), _size(_frames.empty() ? QSize() : _frames.front().size())
{
}

D2DBitmap::D2DBitmap(QByteArray file, QByteArray format, uint32_t frameCount, QImage first)
    : _size(first.size()), _animation(std::make_unique<Animation>())
{
    _animation->file = std::move(file);
    _animation->format = std::move(format);
    _animation->frameCount = frameCount;
    _animation->shown = std::move(first);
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
    return static_cast<uint32_t>(std::max(_size.width(), 0));
}

uint32_t D2DBitmap::GetHeight()
{
    return static_cast<uint32_t>(std::max(_size.height(), 0));
}

uint32_t D2DBitmap::GetFrameCount()
{
    return _animation != nullptr ? _animation->frameCount : static_cast<uint32_t>(_frames.size());
}

const QImage* D2DBitmap::GetFrame(uint32_t index) const
{
    if (_animation == nullptr)
        return index < _frames.size() ? &_frames[index] : nullptr;
    if (index >= _animation->frameCount)
        return nullptr;
    if (index != _animation->shownFrame)
        _animation->Show(index);
    return &_animation->shown;
}

size_t D2DBitmap::GetDecodedBytes() const
{
    size_t bytes = 0;
    for (const QImage& frame : _frames)
        bytes += size_t(frame.sizeInBytes());
    if (_animation != nullptr) {
        bytes += size_t(_animation->file.size()) + size_t(_animation->shown.sizeInBytes());
        // The decoder keeps a picture of the whole screen to draw each frame on.
        if (_animation->reader != nullptr)
            bytes += DecodedBytes(_size);
    }
    return bytes;
}

int32_t LoadImageFile(const StringBuffer& path, RefCountedPtr<IImage>& image)
{
    image.Reset();
    for (const FileEntry& entry : Caches().files)
        if (entry.path.View() == path.View()) {
            image = RefCountedPtr<IImage>(entry.image, addRef);
            return entry.result;
        }
    RefCountedPtr<D2DBitmap> bitmap;
    const int32_t result = DecodeFile(path, bitmap);
    if (result < 0)
        return result;
    Caches().files.push_back({path, result, bitmap.Get()});
    image = std::move(bitmap);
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
