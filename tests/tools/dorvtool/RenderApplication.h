#pragma once

#include "DrawingD2D/AppGraphicObjects.h"
#include "DrawingD2D/D2DBitmap.h"
#include "DrawingD2D/D2DTextLayout.h"
#include "DrawingD2D/PngResources.h"
#include "ToolApplication.h"

// The tool's application object with the runtime's graphics (text layouts, picture files, the built-in
// pictures), so that a render shows a drawing as a play window would.
class RenderApplication : public ToolApplication {
public:
    explicit RenderApplication(const Drawing::Windows::AppGraphicObjects& graphics) : _graphics(graphics) {}

    Drawing::RefCountedPtr<Drawing::ITextLayout> CreateTextLayout(const char16_t* text, int32_t length,
                                                                  const Drawing::Font& font, float maxWidth,
                                                                  bool multiLine) override
    {
        return Drawing::Windows::CreateD2DTextLayout(text, length, font, maxWidth, multiLine);
    }
    int32_t LoadImageFile(const Drawing::StringBuffer& path, Drawing::RefCountedPtr<Drawing::IImage>& image) override
    {
        return Drawing::Windows::LoadImageFile(path, image);
    }
    void GetBuiltInImage(Drawing::RefCountedPtr<Drawing::IImage>& image, uint32_t which) override
    {
        if (which == LockImage)
            Drawing::Windows::LoadLockImage(_graphics, image);
    }

private:
    const Drawing::Windows::AppGraphicObjects& _graphics;
};
