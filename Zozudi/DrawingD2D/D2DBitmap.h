#pragma once

#include <cstdint>
#include <vector>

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
};

// Stands in for the image of Direct3D textures: every frame of a picture file decoded once, in the decoder's
// frame order.
class D2DBitmap : public RefCountedImpl<IImage> {
public:
    explicit D2DBitmap(std::vector<QImage> frames);

    SizeF GetSize() override;
    uint32_t GetWidth() override;
    uint32_t GetHeight() override;
    uint32_t GetFrameCount() override { return static_cast<uint32_t>(_frames.size()); }

    // Null beyond the last frame.
    const QImage* GetFrame(uint32_t index) const;

protected:
    // Takes the image out of the image-file cache.
    ~D2DBitmap() override;

private:
    std::vector<QImage> _frames;
};

// The image of a picture file: the living one of the same path (compared unit by unit) or a new decode of
// every frame. Returns 0 with the image, or the failure (the file's open error as an HRESULT, or the
// decoder's) with none; a failure is not remembered, so the next request tries again.
int32_t LoadImageFile(const StringBuffer& path, RefCountedPtr<IImage>& image);

// The 32 × 32 padlock picture, made once and kept until the process ends.
int32_t LoadLockImage(const AppGraphicObjects& graphics, RefCountedPtr<IImage>& image);

} // namespace Drawing::Windows
