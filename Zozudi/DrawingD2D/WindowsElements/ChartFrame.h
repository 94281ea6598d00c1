#pragma once

#include <algorithm>
#include <cmath>
#include <cstdint>
#include <memory>
#include <unordered_map>
#include <vector>

#include "DrawingD2D/WindowsBindings/TickSubscription.h"
#include "DrawingLib/Elements/ScrollBar.h"
#include "DrawingLib/Elements/TextLayoutCache.h"
#include "DrawingLib/Event.h"
#include "DrawingLib/Font.h"
#include "DrawingLib/IScheduler.h"
#include "DrawingLib/Rect.h"
#include "DrawingLib/StringBuffer.h"

namespace Drawing {
struct DrawContext;
class Element;
class IRenderer;
} // namespace Drawing

// What a chart paints around its curves: the body, the legend and its font size rule, the scroll bar and the
// wheel hint; and the timers that release its text layouts and bring its animation ticks. GUI thread only.
namespace Drawing::Windows::ChartPainting {

// The rule of a chart's LegendFontSize: no number stands for the default, and the size stays within 0 and
// MaxLegendFontSize, so that the legend's and the readout's boxes stay finite.
inline constexpr float MaxLegendFontSize = 10000.0f;
inline float AcceptLegendFontSize(float value, float defaultValue)
{
    return std::isnan(value) ? defaultValue : std::clamp(value, 0.0f, MaxLegendFontSize);
}

// A legend row; a row with a close box records its rectangle under key.
struct LegendRow {
    StringBuffer text;
    uint32_t lineColor;
    uint32_t fillColor;
    float lineWidth;
    const void* key; // null: no close box
};
struct LegendBox {
    float x;             // the frame's left edge
    float y;             // the frame's top edge
    float rowGap;        // added to the text height per row
    float rowInset;      // where the rows start: 1 from the inner panel, 0 from the frame
    bool closeBoxColumn; // a column of close boxes at the right end
    uint32_t border;
    uint32_t panel;      // alpha reduced to two thirds here
    uint32_t closeBox;
};
void DrawLegend(IRenderer* renderer, TextLayoutCache& cache, const Font& legendFont, const LegendBox& box,
                const std::vector<LegendRow>& rows, std::unordered_map<const void*, Rect>& closeBoxes);

// The body of a chart is the part above its scroll bar strip; a paint that leaves it clean paints the bar alone.
bool IsBodyDirty(IRenderer* renderer, const Rect& chart, float scrollBarSize);
// The frame under the curves: the design view's outline of the whole chart, then the body's fill (unless the
// context paints no fills) and its border.
void DrawBody(IRenderer* renderer, const DrawContext& context, const Rect& chart, float scrollBarSize,
              uint32_t outline, uint32_t fill, uint32_t border);
// The bar of the window being drawn when the chart shows one, with the wheel hint while its thumb is held.
void DrawScrollBar(IRenderer* renderer, const DrawContext& context, ScrollBar* bar, const Rect& chart,
                   float scrollBarSize, uint32_t background, uint32_t foreground);

// "You can use the mouse wheel ..." just above the scroll bar strip.
void DrawWheelHint(IRenderer* renderer, const Rect& chart, float scrollBarSize, uint32_t background,
                   uint32_t foreground);

template <typename Chart>
void ForwardAnimationTick(void* context, void*, const NoEventArgument&)
{
    static_cast<Chart*>(context)->OnAnimationTick();
}

// A chart's timers, started with it when there is an application: the one that lets go of its text layouts
// every ten seconds (onLayoutTimer, calling OnLayoutTimer) and the animation tick.
void StartChartTimers(std::unique_ptr<ITimerHandle>& layoutTimer, IScheduler::TimerCallback onLayoutTimer,
                      void* context, TickSubscription<AnimationTickEvent>& tick);
// The time labels change while the drawing plays, so their layouts are not kept; a cancelled timer lets go.
void OnLayoutTimer(const Element& chart, bool cancelled, std::unique_ptr<ITimerHandle>& layoutTimer,
                   TextLayoutCache& layouts);

} // namespace Drawing::Windows::ChartPainting
