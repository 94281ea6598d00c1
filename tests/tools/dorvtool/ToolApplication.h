#pragma once

#include "DrawingLib/IDrawingApplication.h"

// The application object of the test driver: plain files, the Day theme (or the one asked for).
class ToolApplication : public Drawing::IDrawingApplication {
public:
    uint32_t GetSelectedTheme() const override { return selectedTheme; }
    bool ReadWholeFile(const Drawing::StringBuffer& path, std::vector<uint8_t>& bytes,
                       Drawing::StringBuffer* errorText) override;
    bool WriteWholeFile(const Drawing::StringBuffer& path, const uint8_t* bytes, size_t count,
                        Drawing::StringBuffer* errorText) override;
    // No text or pictures here: no layout, and images fail with E_NOTIMPL.
    Drawing::RefCountedPtr<Drawing::ITextLayout> CreateTextLayout(const char16_t*, int32_t, const Drawing::Font&, float,
                                                                  bool) override
    {
        return nullptr;
    }
    int32_t LoadImageFile(const Drawing::StringBuffer&, Drawing::RefCountedPtr<Drawing::IImage>& image) override
    {
        image.Reset();
        return int32_t(0x80004001);
    }
    int32_t CreateLockImage(int32_t, Drawing::RefCountedPtr<Drawing::IImage>& image) override
    {
        image.Reset();
        return int32_t(0x80004001);
    }

    uint32_t selectedTheme = 1;
};
