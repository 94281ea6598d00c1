#pragma once

#include "DrawingLib/IDrawingApplication.h"

namespace TestSupport {

// The graphics operations of an application object that has no renderer: no text layouts, and image files
// fail with E_NOTIMPL.
class NoGraphicsApplication : public Drawing::IDrawingApplication {
public:
    Drawing::RefCountedPtr<Drawing::ITextLayout> CreateTextLayout(const char16_t*, int32_t, const Drawing::Font&, float,
                                                                  bool) override
    {
        return nullptr;
    }
    int32_t LoadImageFile(const Drawing::StringBuffer&, Drawing::RefCountedPtr<Drawing::IImage>& image) override
    {
        image.Reset();
        return notImplemented;
    }

private:
    static constexpr int32_t notImplemented = int32_t(0x80004001);
};

} // namespace TestSupport
