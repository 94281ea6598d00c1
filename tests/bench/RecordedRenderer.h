#pragma once

#include "DrawingD2D/QtRenderer.h"

namespace Bench {

class PaintRecorder;

// The renderer painting into a PaintRecorder: it marks each text it draws as a stand-in of the recorder, so
// that the recorded primitives paint the texts from their glyph runs as the renderer did.
class RecordedRenderer : public Drawing::Windows::QtRenderer {
public:
    RecordedRenderer(const Drawing::Windows::AppGraphicObjects& graphics, PaintRecorder& recorder);

    void DrawTextLayout(Drawing::ITextLayout* layout, float x, float y, uint32_t color, Drawing::Matrix3x2 transform,
                        const Drawing::Rect* clip, Drawing::HorzAlignment alignment) override;

private:
    PaintRecorder& _recorder;
};

} // namespace Bench
