#pragma once

#include <QString>

#include "BenchDrawing.h"
#include "support/FakeApplication.h"

namespace Bench {

// The application object of the benchmarks: plain files, with the Qt text layouts and image files of the
// renderer, so that a drawing is drawn as a window draws it.
class BenchApplication : public TestSupport::FakeApplication {
public:
    bool ReadWholeFile(const Drawing::StringBuffer& path, std::vector<uint8_t>& bytes,
                       Drawing::StringBuffer* errorText) override;
    Drawing::RefCountedPtr<Drawing::ITextLayout> CreateTextLayout(const char16_t* text, int32_t length,
                                                                  const Drawing::Font& font, float maxWidth,
                                                                  bool multiLine) override;
    int32_t LoadImageFile(const Drawing::StringBuffer& path, Drawing::RefCountedPtr<Drawing::IImage>& image) override;
};

// Writes the generated drawing, its frame file and its bitmap into folder; the drawing's path.
Drawing::StringBuffer PlaceDrawing(const QString& folder, const BenchDrawing& drawing);

} // namespace Bench
