/*
 * Lays out and paints the box of values held at a chart's cursor. MakeReadout starts it without a
 * time, ReadoutRows in the header then collects the rows and gets the time through
 * FormatReadoutTime, and DrawReadout paints the result. Rows must therefore be collected before
 * painting, or the time line stays blank.
 */
#include "DrawingD2D/WindowsElements/ChartReadout.h"

#include "DrawingD2D/WindowsElements/ChartText.h"
#include "DrawingLib/IDrawingApplication.h"
#include "DrawingLib/IRenderer.h"

namespace Drawing::Windows::ChartPainting {

void DrawReadout(IRenderer* renderer, const Font& legendFont, const Readout& readout,
                 const std::vector<ReadoutRow>& rows)
{
    if (rows.empty())
        return;
    const float rowStep = readout.fontSize + 10;
    // The extra row is the time line, reserved even when hasTime is false so that the values keep
    // their places. With a font size of 12 and two rows, the step is 22 and the height 3 * 22 + 10
    // = 76.
    const float boxH = static_cast<float>(rows.size() + 1) * rowStep + 10;
    float x = readout.cursor.x;
    float y = readout.cursor.y;
    if (x + readout.boxWidth > readout.plotRight)
        x -= readout.boxWidth;
    if (y + boxH > readout.bottomLimit)
        y -= boxH;
    const Rect box{x, y, readout.boxWidth, boxH};
    renderer->FillRectangle(readout.background, LightingStyle::None, 0, FillPattern::Solid, 0, &box, 4.0f);
    if (readout.hasTime) {
        RefCountedPtr<ITextLayout> layout = CreateUncachedLayout(readout.time, legendFont);
        DrawText(renderer, layout.Get(), x + 10, y + 10, readout.foreground);
    }
    for (size_t i = 0; i < rows.size(); ++i) {
        // Row 0 starts one step down, below the time line.
        const float rowY = y + 10 + static_cast<float>(i + 1) * rowStep;
        RefCountedPtr<ITextLayout> layout = CreateUncachedLayout(rows[i].value, legendFont);
        DrawText(renderer, layout.Get(), x + 35, rowY, readout.foreground);
        const Rect swatch{x + 10, rowY, readout.fontSize, readout.fontSize};
        renderer->FillRectangle(rows[i].swatch, LightingStyle::None, 0, FillPattern::Solid, 0, &swatch, 4.0f);
    }
}

Readout MakeReadout(PointF cursor, float plotRight, float bottomLimit, bool shortSpan, float fontSize,
                    uint32_t background, uint32_t foreground)
{
    Readout readout;
    readout.cursor = cursor;
    readout.plotRight = plotRight;
    readout.bottomLimit = bottomLimit;
    readout.boxWidth = shortSpan ? 100.0f : 140.0f;
    readout.fontSize = fontSize;
    readout.background = background;
    readout.foreground = foreground;
    readout.hasTime = false;
    return readout;
}

bool FormatReadoutTime(int64_t seconds, bool shortSpan, StringBuffer& text)
{
    LocalTime lt{};
    IDrawingApplication* application = GetDrawingApplication();
    // On failure text is left untouched, and the false result becomes hasTime, which skips the
    // time line.
    if (application == nullptr || !application->GetLocalTime(seconds, lt))
        return false;
    if (shortSpan)
        text.Format(u"%d:%02d:%02d", lt.hour, lt.minute, lt.second);
    else
        text.Format(u"%d-%d-%d %d:%02d:%02d", lt.year, lt.month, lt.day, lt.hour, lt.minute, lt.second);
    return true;
}

} // namespace Drawing::Windows::ChartPainting
