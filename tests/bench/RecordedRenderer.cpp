#include "RecordedRenderer.h"

#include "PaintRecorder.h"
#include "DrawingD2D/AppGraphicObjects.h"
#include "DrawingD2D/D2DTextLayout.h"
#include "DrawingD2D/QtStrings.h"

namespace Bench {

RecordedRenderer::RecordedRenderer(const Drawing::Windows::AppGraphicObjects& graphics, PaintRecorder& recorder)
    : QtRenderer(graphics), _recorder(recorder)
{
}

void RecordedRenderer::DrawTextLayout(Drawing::ITextLayout* layout, float x, float y, uint32_t color,
                                      Drawing::Matrix3x2 transform, const Drawing::Rect* clip,
                                      Drawing::HorzAlignment alignment)
{
    auto* textLayout = dynamic_cast<Drawing::Windows::D2DTextLayout*>(layout);
    if (textLayout == nullptr) {
        QtRenderer::DrawTextLayout(layout, x, y, color, transform, clip, alignment);
        return;
    }
    // The closure below copies this counted reference, so the layout outlives the caller's own
    // reference for as long as the closure is kept.
    const Drawing::RefCountedPtr<Drawing::Windows::D2DTextLayout> kept(textLayout, Drawing::addRef);
    const QColor ink = QColor::fromRgba(color);
    QString text = Drawing::Windows::ToQString(textLayout->GetText());
    Drawing::Windows::AppGraphicObjects::MapSymbolFontText(textLayout->GetFont()._name.View(), text);
    // The closure draws from the layout's origin, while the last point lies on the first baseline:
    // y 100 with a baseline of 12 gives 112.
    _recorder.BeginStandIn({[kept, x, y, ink](QPainter& painter) { kept->Draw(painter, QPointF(x, y), ink); }, text,
                            Drawing::Windows::D2DTextLayout::MakeQFont(textLayout->GetFont()),
                            QPointF(x, y + textLayout->GetFirstLineBaseline())});
    QtRenderer::DrawTextLayout(layout, x, y, color, transform, clip, alignment);
    _recorder.EndStandIn();
}

} // namespace Bench
