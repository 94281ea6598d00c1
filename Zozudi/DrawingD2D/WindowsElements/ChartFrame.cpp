/*
 * Paints what surrounds a chart's curves and looks after the timers that serve it. DrawBody lays
 * the ground and border, DrawLegend adds the rows and their close boxes, and DrawScrollBar calls
 * DrawWheelHint itself while the thumb is pressed. Nothing is kept here between calls: the layout
 * cache, the close box map and the timer handle are passed in by the caller. StartChartTimers
 * schedules the callback, and OnLayoutTimer then either empties the cache or releases the handle.
 */
#include "DrawingD2D/WindowsElements/ChartFrame.h"

#include "DrawingD2D/WindowsElements/ChartText.h"
#include "DrawingLib/DrawContext.h"
#include "DrawingLib/Elements/DrawingHelpers.h"
#include "DrawingLib/Elements/Element.h"
#include "DrawingLib/IProjectOrFrame.h"
#include "DrawingLib/IRenderer.h"

namespace Drawing::Windows::ChartPainting {

// Measures the rows before it paints, since the frame is as wide as the widest text. The layouts
// are kept in row order, so that layouts[i] belongs to rows[i] even where one is null.
void DrawLegend(IRenderer* renderer, TextLayoutCache& cache, const Font& legendFont, const LegendBox& box,
                const std::vector<LegendRow>& rows, std::unordered_map<const void*, Rect>& closeBoxes)
{
    if (rows.empty())
        return;
    const SizeF ag = MeasureText(cache, StringBuffer(u"Ag"), legendFont);
    const float h = ag.height;
    const StringBuffer times(u"\u00D7");
    const SizeF x = MeasureText(cache, times, legendFont);
    // The close box is a square that fits the cross with 1 to spare on either side, or the text
    // height if that is larger.
    const float b = h <= x.width + 2 ? x.width + 2 : h;
    closeBoxes.clear();
    std::vector<RefCountedPtr<ITextLayout>> layouts;
    float maxW = 0;
    for (const LegendRow& row : rows) {
        layouts.push_back(cache.GetOrCreateTextLayout(row.text, legendFont));
        if (layouts.back())
            maxW = std::max(maxW, layouts.back()->GetWidth());
    }
    const float rowH = h + box.rowGap;
    // Without close boxes: 5 of margin, a 30 wide sample, the text and 5 more. With them the box
    // starts at maxW + 40 and is b wide, which again leaves 5 at the right.
    const float width = box.closeBoxColumn ? maxW + 35 + 10 + b : maxW + 40;
    const Rect frame{box.x, box.y, width, static_cast<float>(rows.size()) * rowH + 10};
    renderer->DrawRectangle(box.border, LineStyle::Flat, 1.0f, &frame, 5.0f);
    const Rect inner{frame.x + 1, frame.y + 1, frame.width - 2, frame.height - 2};
    // Scales the alpha alone: 0xFF gives 255 * 2 / 3 = 170, or 0xAA.
    const uint32_t panelAlpha = ((box.panel >> 24) * 2) / 3;
    const uint32_t panel = (box.panel & 0x00FFFFFFu) | (panelAlpha << 24);
    renderer->FillRectangle(panel, LightingStyle::None, 0, FillPattern::Solid, 0, &inner, 4.0f);
    const float ox = frame.x + box.rowInset + 5;
    float rowY = frame.y + box.rowInset + 5;
    for (size_t i = 0; i < rows.size(); ++i) {
        const LegendRow& row = rows[i];
        if (Element::IsTransparent(row.fillColor)) {
            renderer->DrawLine(row.lineColor, ox, rowY + h * 0.5f, ox + 30, rowY + h * 0.5f, row.lineWidth);
        } else {
            const float yq = rowY + h * 0.25f;
            renderer->DrawLine(row.lineColor, ox, yq, ox + 30, yq, row.lineWidth);
            const Rect swatch{ox, yq + row.lineWidth * 0.5f, 30, h * 0.5f - row.lineWidth * 0.5f};
            renderer->FillRectangle(row.fillColor, LightingStyle::None, 0, FillPattern::Solid, 0, &swatch, 0);
        }
        DrawText(renderer, layouts[i].Get(), ox + 30, rowY, row.lineColor);
        if (box.closeBoxColumn && row.key != nullptr) {
            const Rect r{box.x + maxW + 40, box.y + 5 + static_cast<float>(i) * rowH, b, b};
            closeBoxes[row.key] = r;
            renderer->DrawRectangle(box.closeBox, LineStyle::Flat, 1.0f, &r, b / 2);
            renderer->FillRectangle(box.closeBox, LightingStyle::None, 0, FillPattern::Solid, 0, &r, b / 2);
            RefCountedPtr<ITextLayout> cross = cache.GetOrCreateTextLayout(times, legendFont);
            DrawText(renderer, cross.Get(), r.x + r.width / 2 - x.width / 2, r.y + r.height / 2 - x.height / 2,
                     0xFFFFFFFFu);
        }
        rowY += rowH;
    }
}

void DrawWheelHint(IRenderer* renderer, const Rect& chart, float scrollBarSize, uint32_t background,
                   uint32_t foreground)
{
    RefCountedPtr<ITextLayout> layout =
        CreateUncachedLayout(StringBuffer(u"You can use the mouse wheel for easier navigation."), MessageFont());
    if (!layout)
        return;
    const float tw = layout->GetWidth();
    const float th = layout->GetHeight();
    const uint32_t fill = (BlendColor(background, foreground, 75) & 0x00FFFFFFu) | 0xC0000000u;
    // The box is th + 8 high, so its lower edge lies 4 above the scroll bar strip.
    const Rect box{chart.x + 8, chart.y + chart.height - scrollBarSize - 8 - th - 4, tw + 8, th + 8};
    renderer->FillRectangle(fill, LightingStyle::None, 0, FillPattern::Solid, 0, &box, 4.0f);
    renderer->DrawRectangle(foreground, LineStyle::Flat, 1.0f, &box, 4.0f);
    DrawText(renderer, layout.Get(), box.x + 4, box.y + 4, foreground);
}

bool IsBodyDirty(IRenderer* renderer, const Rect& chart, float scrollBarSize)
{
    // The body's fill and border reach its edges.
    const float bottom = chart.y + chart.height - scrollBarSize;
    const PointF corners[4] = {{chart.x, chart.y}, {chart.x + chart.width, chart.y},
                               {chart.x + chart.width, bottom}, {chart.x, bottom}};
    return renderer->IsRectDirty(corners, 4);
}

void DrawBody(IRenderer* renderer, const DrawContext& context, const Rect& chart, float scrollBarSize,
              uint32_t outline, uint32_t fill, uint32_t border)
{
    if (context.designView)
        renderer->DrawRectangle(outline, LineStyle::Flat, 1.0f, &chart, 0);
    const Rect body{chart.x, chart.y, chart.width, chart.height - scrollBarSize};
    if (!context.noFill)
        renderer->FillRectangle(fill, LightingStyle::None, 0, FillPattern::Solid, 0, &body, 0);
    // Painted after the fill, which would otherwise cover the inner half of the border.
    renderer->DrawRectangle(border, LineStyle::Flat, 1.0f, &body, 0);
}

void DrawScrollBar(IRenderer* renderer, const DrawContext& context, ScrollBar* bar, const Rect& chart,
                   float scrollBarSize, uint32_t background, uint32_t foreground)
{
    // Written as a negation so that a size that is not a number also paints no bar.
    if (!(scrollBarSize > 0) || bar == nullptr)
        return;
    bar->Draw(renderer, context);
    if (bar->GetPressedPart() == ScrollBar::PartThumb)
        DrawWheelHint(renderer, chart, scrollBarSize, background, foreground);
}

void StartChartTimers(std::unique_ptr<ITimerHandle>& layoutTimer, IScheduler::TimerCallback onLayoutTimer,
                      void* context, TickSubscription<AnimationTickEvent>& tick)
{
    if (IDrawingApplication* application = GetDrawingApplication()) {
        if (IScheduler* scheduler = application->GetScheduler())
            scheduler->ScheduleTimer1(layoutTimer, onLayoutTimer, context, 10000, true);
        // Needs the application but not the scheduler, so the animation tick is added even when no
        // layout timer could be scheduled.
        tick.Add();
    }
}

void OnLayoutTimer(const Element& chart, bool cancelled, std::unique_ptr<ITimerHandle>& layoutTimer,
                   TextLayoutCache& layouts)
{
    // A cancelled timer gives up its handle and leaves the cache alone.
    if (cancelled) {
        layoutTimer.reset();
        return;
    }
    IProjectOrFrame* projectOrFrame = chart.TryGetProjectOrFrame();
    if (projectOrFrame != nullptr && projectOrFrame->IsPlaying())
        layouts.Clear();
}

} // namespace Drawing::Windows::ChartPainting
