#pragma once

#include "DrawingLib/Colors/ColorTable.h"
#include "DrawingLib/IDrawingApplication.h"
#include "DrawingLib/RefCountedPtr.h"

namespace TestSupport {

// The graphics operations of an application object that has no renderer: no text layouts, image files
// fail with E_NOTIMPL, and the default colour table is an empty one.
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
    Drawing::ColorTable* GetDefaultColorTable() override { return _defaultColorTable.Get(); }

private:
    Drawing::RefCountedPtr<Drawing::ColorTable> _defaultColorTable{new Drawing::ColorTable(), Drawing::adoptRef};
    static constexpr int32_t notImplemented = int32_t(0x80004001);
};

} // namespace TestSupport
