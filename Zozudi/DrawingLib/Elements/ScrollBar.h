#pragma once

#include <cstdint>
#include <memory>

#include "DrawingLib/Colors/ColorNames.h"
#include "DrawingLib/IScheduler.h"
#include "DrawingLib/Rect.h"

namespace Drawing {

class Element;
class IRenderer;
struct DrawContext;

// The scroll bar that lists, text boxes and charts embed and draw inside their own area. The owner places
// it, feeds it the range, forwards pointer input while the drawing plays and learns of position changes
// through ScrolledEvent. Positions are 64-bit, so one bar serves rows, lines and chart time.
class ScrollBar {
public:
    enum Part : uint32_t { PartNone = 0, PartFirstArrow = 1, PartSecondArrow = 2, PartThumb = 5 };

    struct Positions {
        int64_t oldPosition;
        int64_t newPosition;
    };
    // Source and sender: the scroll bar.
    struct ScrolledEvent {
        using Sender = ScrollBar;
        using Argument = Positions;
    };

    struct Geometry {
        float buttonSize;
        float trackLength;
        float thumbStart; // along the axis, from the bar's start
        float thumbLength;
    };

    // orientation: 1 vertical, 0 horizontal.
    ScrollBar(Element* owner, uint32_t tag, uint32_t orientation);
    ~ScrollBar();
    ScrollBar(const ScrollBar&) = delete;
    ScrollBar& operator=(const ScrollBar&) = delete;

    // Stored as given (no clamping, no event).
    void SetRange(int64_t minimum, int64_t maximum, int64_t position, int64_t lineSize, int64_t visibleSize,
                  bool invalidate);
    // Throw Exception "scrollSize must be >= 0" for a negative size; false when nothing moved.
    bool ScrollUp(int64_t size);
    bool ScrollDown(int64_t size);

    Geometry GetGeometry() const;
    Rect GetFirstArrowRect() const;
    Rect GetSecondArrowRect() const;
    Rect GetThumbRect() const;

    void Draw(IRenderer* renderer, const DrawContext& context) const;

    // Coordinates are the owner's.
    void OnMouseButtonDown(float x, float y);
    // Only while a part is pressed: NotImplementedException otherwise.
    void OnMouseMove(float x, float y);
    void OnMouseButtonUp();

    uint32_t GetTag() const noexcept { return _tag; }
    int64_t GetMinimum() const noexcept { return _minimum; }
    int64_t GetMaximum() const noexcept { return _maximum; }
    int64_t GetPosition() const noexcept { return _position; }
    int64_t GetLineSize() const noexcept { return _lineSize; }
    int64_t GetVisibleSize() const noexcept { return _visibleSize; }
    uint32_t GetPressedPart() const noexcept { return _pressedPart; }

    // Written by the owner.
    Rect bounds;
    ColorId trackColor = 0;
    ColorId buttonColor = 0;
    ColorId arrowColor = 0;

private:
    static void RepeatProc(void* context, bool cancelled);

    bool IsVertical() const noexcept { return _orientation == 1; }
    float AlongAxis(float x, float y) const noexcept { return IsVertical() ? y : x; }
    float BarStart() const noexcept { return IsVertical() ? bounds.y : bounds.x; }
    void InvalidateBounds();
    void StartRepeatTimer();
    void ReleasePress();
    // The position whose thumb starts at d along the track, clamped to the range; false when the track has
    // no room to move the thumb.
    bool PositionFromTrackOffset(float d, int64_t& position) const;
    void DrawButton(IRenderer* renderer, const DrawContext& context, const Rect& r, uint32_t lighting,
                    bool pressed, uint32_t buttonArgb) const;

    Element* _owner;
    uint32_t _tag;
    uint32_t _orientation;
    uint32_t _pressedPart = PartNone;
    std::unique_ptr<ITimerHandle> _repeatTimer;
    float _dragOffset = 0;
    int64_t _minimum = 0;
    int64_t _maximum = 100;
    int64_t _position = 0;
    int64_t _lineSize = 1;
    int64_t _visibleSize = 10;
};

} // namespace Drawing
