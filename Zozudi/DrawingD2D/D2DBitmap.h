#pragma once

#include <cstddef>
#include <cstdint>
#include <memory>
#include <vector>

#include <QByteArray>
#include <QImage>

#include "DrawingLib/IImage.h"
#include "DrawingLib/RefCountedImpl.h"
#include "DrawingLib/RefCountedPtr.h"
#include "DrawingLib/StringBuffer.h"

namespace Drawing::Windows {

class AppGraphicObjects;

// The image decoder's failures, with their Windows values.
enum : uint32_t {
    WINCODEC_ERR_COMPONENTNOTFOUND = 0x88982F50, // no decoder knows the file's format
    WINCODEC_ERR_BADIMAGE = 0x88982F60,          // the file's picture data cannot be decoded
    E_INVALIDARG = 0x80070057,                   // a frame larger than a texture may be
    E_OUTOFMEMORY = 0x8007000E,                  // the picture would decode to more than one picture may take
};

// Stands in for the image of Direct3D textures: the frames of a picture, in the decoder's frame order. A
// picture whose frames together decode to little is decoded once; a larger animation keeps its file and
// decodes each frame when it is asked for, so that a small file of many frames on a large screen (each frame
// decodes to the whole screen) holds one frame, not all of them. GUI thread only.
class D2DBitmap : public RefCountedImpl<IImage> {
public:
    // What one picture may decode to, the frames it keeps and its decoder's own picture together: several
    // times a full-screen picture, so that a still picture of 7 680 × 4 320 and a full-HD animation of any
    // length load, and a small file cannot take a gigabyte.
    static constexpr size_t DecodedBytesLimit = size_t(192) << 20;
    // Animations whose frames together decode to at most this are decoded at once.
    static constexpr size_t DecodedAtOnceLimit = size_t(32) << 20;

    explicit D2DBitmap(std::vector<QImage> frames);
    // An animation decoded as it is shown: the file's bytes and format, its frame count and its first frame.
    D2DBitmap(QByteArray file, QByteArray format, uint32_t frameCount, QImage first);

    SizeF GetSize() override;
    uint32_t GetWidth() override;
    uint32_t GetHeight() override;
    uint32_t GetFrameCount() override;

    // Null beyond the last frame. The frame stays valid until another frame of the picture is asked for.
    const QImage* GetFrame(uint32_t index) const;
    // The bytes of the decoded pictures held now, with the file's bytes that an animation keeps.
    size_t GetDecodedBytes() const;

protected:
    // Takes the image out of the image-file cache.
    ~D2DBitmap() override;

private:
    struct Animation;

    std::vector<QImage> _frames;
    QSize _size;
    std::unique_ptr<Animation> _animation; // decoding state; the frames read are not what callers see change
};

// The image of a picture file: the living one of the same path (compared unit by unit) or a new decode of
// every frame. Returns 0 with the image, or the failure (the file's open error as an HRESULT, or the
// decoder's) with none; a failure is not remembered, so the next request tries again.
int32_t LoadImageFile(const StringBuffer& path, RefCountedPtr<IImage>& image);

// The 32 × 32 padlock picture, made once and kept until the process ends.
int32_t LoadLockImage(const AppGraphicObjects& graphics, RefCountedPtr<IImage>& image);

} // namespace Drawing::Windows
