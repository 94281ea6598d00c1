/*
 * Draws a scroll bar inside another element's area and turns pointer input into position changes.
 * Drawing and hit testing both derive their rectangles from bounds and the stored range, so what
 * is seen is what can be pressed. GetGeometry maps the position to a place for the thumb, and
 * PositionFromTrackOffset maps a place on the track back to a position. OnMouseButtonDown chooses
 * the pressed part, which OnMouseMove, the repeat timer and Draw then read until the press is
 * released. Stepping and dragging raise ScrolledEvent, while SetRange and a click on the track
 * store the position without it.
 */
#include "DrawingLib/Elements/ScrollBar.h"

#include <algorithm>
#include <cmath>

#include "DrawingLib/Colors/ColorTable.h"
#include "DrawingLib/DrawContext.h"
#include "DrawingLib/Elements/DrawingHelpers.h"
#include "DrawingLib/Elements/Element.h"
#include "DrawingLib/Event.h"
#include "DrawingLib/Exception.h"
#include "DrawingLib/IDrawingApplication.h"
#include "DrawingLib/IRenderer.h"

namespace Drawing {

namespace {

// An arrow held down steps once at the press and then again at this interval, because
// OnMouseButtonDown scrolls before it starts the timer.
constexpr uint32_t repeatIntervalMs = 250;
constexpr uint32_t opaqueBlack = 0xFF000000u;
constexpr uint32_t opaqueWhite = 0xFFFFFFFFu;

// The triangle of an arrow as fractions of its button; pressed glyphs sink by one pixel.
void FillGlyph(IRenderer* renderer, const Rect& r, const float (&fractions)[6], bool pressed, uint32_t argb)
{
    const float dy = pressed ? 1.0f : 0.0f;
    PointF points[3];
    for (int i = 0; i < 3; ++i)
        points[i] = {r.x + fractions[2 * i] * r.width, r.y + fractions[2 * i + 1] * r.height + dy};
    renderer->FillPolygon(argb, 0, FillPattern::Solid, 0, points, 3);
}

// Each table holds three x, y pairs with y growing downwards. On a 20 by 20 button upArrow gives
// (4, 14), (16, 14) and (10, 4), a base with its tip above it.
constexpr float upArrow[6] = {0.2f, 0.7f, 0.8f, 0.7f, 0.5f, 0.2f};
constexpr float leftArrow[6] = {0.7f, 0.2f, 0.7f, 0.8f, 0.2f, 0.5f};
constexpr float downArrow[6] = {0.2f, 0.3f, 0.8f, 0.3f, 0.5f, 0.8f};
constexpr float rightArrow[6] = {0.3f, 0.2f, 0.3f, 0.8f, 0.8f, 0.5f};

} // namespace

// The owner is kept as a plain pointer and may be null, in which case the bar requests no
// repaints. Otherwise it must stay alive as long as the bar can invalidate itself.
ScrollBar::ScrollBar(Element* owner, uint32_t tag, uint32_t orientation)
    : _owner(owner), _tag(tag), _orientation(orientation)
{
}

ScrollBar::~ScrollBar() = default;

void ScrollBar::SetRange(int64_t minimum, int64_t maximum, int64_t position, int64_t lineSize, int64_t visibleSize,
                         bool invalidate)
{
    // Unchanged values return early, so an owner can pass its range again and again without
    // causing a repaint each time.
    if (minimum == _minimum && maximum == _maximum && position == _position && lineSize == _lineSize &&
        visibleSize == _visibleSize)
        return;
    _minimum = minimum;
    _maximum = maximum;
    _position = position;
    _lineSize = lineSize;
    _visibleSize = visibleSize;
    if (invalidate)
        InvalidateBounds();
}

bool ScrollBar::ScrollUp(int64_t size)
{
    if (size < 0)
        throw Exception(u"scrollSize must be >= 0");
    // The step is cut to the distance left: at position 3 with minimum 0, a size of 5 moves by 3.
    // The result is zero or negative for a zero size or a position already at or below the
    // minimum, and then no event is raised.
    const int64_t d = std::min(size, _position - _minimum);
    if (d <= 0)
        return false;
    const int64_t old = _position;
    _position -= d;
    // The new position is stored before the event, so a handler that reads GetPosition sees it.
    // The bar does not invalidate itself here; repainting after a step is left to the handler.
    RaiseEvent<ScrolledEvent>(this, this, {old, _position});
    return true;
}

bool ScrollBar::ScrollDown(int64_t size)
{
    if (size < 0)
        throw Exception(u"scrollSize must be >= 0");
    // The last reachable position is the maximum less the visible size. With maximum 100, 10
    // visible and position 85, a size of 10 is cut to 5 and the bar stops at 90.
    int64_t d = size;
    if (_position + _visibleSize + size > _maximum)
        d = _maximum - _position - _visibleSize;
    if (d <= 0)
        return false;
    const int64_t old = _position;
    _position += d;
    RaiseEvent<ScrolledEvent>(this, this, {old, _position});
    return true;
}

ScrollBar::Geometry ScrollBar::GetGeometry() const
{
    const float t = IsVertical() ? bounds.width : bounds.height;
    const float length = IsVertical() ? bounds.height : bounds.width;
    // The buttons are squares as wide as the bar is thick, one at each end. Until the range proves
    // larger than the visible part, the thumb fills the whole track between them.
    Geometry g{t, length - 2 * t, t, length - 2 * t};
    const int64_t range = _maximum - _minimum;
    // This test also keeps the divisor below, the number of scrollable positions, above zero. Take
    // a vertical bar 20 by 200, range 0 to 100, 10 visible, position 45: the track is 160, the
    // thumb 16, and its start 45 * 144 / 90 + 20 = 92.
    if (_visibleSize < range) {
        // Each step rounded to single precision, as the thumb has always been placed.
        const float scaled = static_cast<float>(static_cast<double>(_visibleSize) * g.trackLength);
        // The thumb never gets shorter than half a button, so it can still be grabbed in a very
        // long range.
        g.thumbLength = std::max(t * 0.5f, static_cast<float>(scaled / static_cast<double>(range)));
        const float offset =
            static_cast<float>(static_cast<double>(_position - _minimum) * (g.trackLength - g.thumbLength));
        g.thumbStart =
            static_cast<float>(offset / static_cast<double>(_maximum - _visibleSize - _minimum)) + t;
    }
    return g;
}

Rect ScrollBar::GetFirstArrowRect() const
{
    const float t = IsVertical() ? bounds.width : bounds.height;
    return {bounds.x, bounds.y, t, t};
}

Rect ScrollBar::GetSecondArrowRect() const
{
    const float t = IsVertical() ? bounds.width : bounds.height;
    if (IsVertical())
        return {bounds.x, bounds.y + bounds.height - t, t, t};
    return {bounds.x + bounds.width - t, bounds.y, t, t};
}

Rect ScrollBar::GetThumbRect() const
{
    const Geometry g = GetGeometry();
    if (IsVertical())
        return {bounds.x, bounds.y + g.thumbStart, g.buttonSize, g.thumbLength};
    return {bounds.x + g.thumbStart, bounds.y, g.thumbLength, g.buttonSize};
}

void ScrollBar::Draw(IRenderer* renderer, const DrawContext& context) const
{
    const uint32_t track = Element::ResolveColor(context, trackColor, true);
    const uint32_t button = Element::ResolveColor(context, buttonColor, true);
    const uint32_t arrow = Element::ResolveColor(context, arrowColor, true);
    const uint32_t disabled = BlendColor(arrow, button, 20);
    const uint32_t highlight = BlendColor(button, opaqueWhite, 50);
    const uint32_t lighting = IsVertical() ? 2 : 1;

    if (!context.noFill)
        renderer->FillRectangle(track, LightingStyle::None, 0, FillPattern::Solid, 0, &bounds, 3.0f);

    const Rect first = GetFirstArrowRect();
    DrawButton(renderer, context, first, lighting, _pressedPart == PartFirstArrow, button);
    // The arrow is dimmed under the same condition that makes OnMouseButtonDown ignore a press on
    // it; the second arrow below follows the same rule.
    FillGlyph(renderer, first, IsVertical() ? upArrow : leftArrow, _pressedPart == PartFirstArrow,
              _position > _minimum ? arrow : disabled);

    const Rect second = GetSecondArrowRect();
    DrawButton(renderer, context, second, lighting, _pressedPart == PartSecondArrow, button);
    FillGlyph(renderer, second, IsVertical() ? downArrow : rightArrow, _pressedPart == PartSecondArrow,
              _position + _visibleSize < _maximum ? arrow : disabled);

    const Rect thumb = GetThumbRect();
    const bool thumbPressed = _pressedPart == PartThumb;
    DrawButton(renderer, context, thumb, lighting, thumbPressed, button);

    // The grip needs a thumb at least as high as the bar is wide. On a horizontal bar the thumb's
    // height is the bar's height, so a bar wider than it is high gets no grip.
    if (thumb.height >= bounds.width) {
        const bool allVisible = _position <= _minimum && _position + _visibleSize >= _maximum;
        const uint32_t grip = allVisible ? disabled : arrow;
        const float x0 = (bounds.x + bounds.width) - bounds.width * 0.8f;
        const float x1 = (bounds.x + bounds.width) - bounds.width * 0.2f;
        // Rounding down puts the lines on whole coordinates when drawn unpressed. A thumb at 100
        // with height 40 gets lines at 117, 120, 123 and 126, each with a highlight one pixel
        // below and to the right.
        float y = std::floor(thumb.y + thumb.height * 0.5f - 3.0f) + (thumbPressed ? 1.0f : 0.0f);
        for (int i = 0; i < 4; ++i, y += 3.0f) {
            renderer->DrawLine(grip, x0, y, x1, y, 1.0f);
            renderer->DrawLine(highlight, x0 + 1, y + 1, x1 + 1, y + 1, 1.0f);
        }
    }
}

void ScrollBar::DrawButton(IRenderer* renderer, const DrawContext& context, const Rect& r, uint32_t lighting,
                           bool pressed, uint32_t buttonArgb) const
{
    uint32_t face = buttonArgb;
    const uint32_t edge = buttonArgb;
    uint32_t inner = BlendColor(face, edge, 50);
    // With noFill the face and inner border are left out, and only the outer edge is drawn.
    if (!context.noFill) {
        const Rect innerRect{r.x + 1.0f, r.y + 1.0f, r.width - 2.0f, r.height - 2.0f};
        if (pressed) {
            face = BlendColor(face, opaqueBlack, 80);
            inner = BlendColor(inner, opaqueBlack, 50);
        }
        uint8_t intensity = 0;
        if (lighting != 0 && context.colorTable != nullptr)
            intensity = static_cast<uint8_t>(
                context.colorTable->GetLuminance(Element::GetPredefinedColorId(u"Intensity3DEffect")));
        renderer->FillRectangle(face, static_cast<LightingStyle>(lighting), intensity, FillPattern::Solid, 0,
                                &innerRect, 2.0f);
        renderer->DrawRectangle(inner, LineStyle::Flat, 1.0f, &innerRect, 2.0f);
    }
    renderer->DrawRectangle(edge, LineStyle::Flat, 1.0f, &r, 3.0f);
}

void ScrollBar::OnMouseButtonDown(float x, float y)
{
    _repeatTimer.reset();
    _pressedPart = PartNone;
    InvalidateBounds();

    // On a bar shorter than two buttons the arrow squares overlap, and the first one wins. A press
    // on an arrow that has nowhere to go is still consumed here and never reaches the track or
    // thumb.
    if (GetFirstArrowRect().Contains(x, y)) {
        if (_position > _minimum) {
            _pressedPart = PartFirstArrow;
            ScrollUp(_lineSize);
            StartRepeatTimer();
        }
        return;
    }
    if (GetSecondArrowRect().Contains(x, y)) {
        if (_position + _visibleSize < _maximum) {
            _pressedPart = PartSecondArrow;
            ScrollDown(_lineSize);
            StartRepeatTimer();
        }
        return;
    }
    const Geometry g = GetGeometry();
    const float along = AlongAxis(x, y) - BarStart();
    if (along < g.thumbStart || along > g.thumbStart + g.thumbLength) {
        // A track click moves the thumb's start to the pointer; the owner learns of it when it next draws.
        int64_t position = 0;
        if (PositionFromTrackOffset(AlongAxis(x, y) - (BarStart() + g.buttonSize), position)) {
            _position = position;
            InvalidateBounds();
        }
        return;
    }
    const Rect thumb = GetThumbRect();
    // When everything is visible the thumb cannot be pressed, so no drag starts.
    if (thumb.Contains(x, y) && _maximum - _minimum > _visibleSize) {
        _pressedPart = PartThumb;
        // Remembers where the thumb was gripped, so that it does not jump to the pointer on the
        // first move. Gripping at 100 a thumb that starts at 92 stores 8.
        _dragOffset = AlongAxis(x, y) - (IsVertical() ? thumb.y : thumb.x);
        InvalidateBounds();
    }
}

void ScrollBar::OnMouseMove(float x, float y)
{
    switch (_pressedPart) {
    case PartFirstArrow:
        // Leaving the arrow ends the press for good, and coming back does not resume it. The owner
        // has to check GetPressedPart before forwarding the next move, since the default case
        // throws.
        if (!GetFirstArrowRect().Contains(x, y))
            ReleasePress();
        return;
    case PartSecondArrow:
        if (!GetSecondArrowRect().Contains(x, y))
            ReleasePress();
        return;
    case PartThumb: {
        const Geometry g = GetGeometry();
        int64_t position = 0;
        if (!PositionFromTrackOffset((AlongAxis(x, y) - _dragOffset) - (BarStart() + g.buttonSize), position))
            return;
        // Positions are whole numbers, so small pointer moves often give the same one and raise no
        // event.
        if (position != _position) {
            const int64_t old = _position;
            _position = position;
            RaiseEvent<ScrolledEvent>(this, this, {old, _position});
        }
        return;
    }
    default:
        throw NotImplementedException();
    }
}

void ScrollBar::OnMouseButtonUp()
{
    ReleasePress();
}

// Inverse of the thumb placement in GetGeometry, with d measured from the end of the first button.
// With a track of 160, a thumb of 16 and positions 0 to 90, d = 100 gives 62.5, which is cut to
// 62.
bool ScrollBar::PositionFromTrackOffset(float d, int64_t& position) const
{
    const Geometry g = GetGeometry();
    const double room = static_cast<double>(g.trackLength - g.thumbLength);
    const int64_t last = _maximum - _visibleSize;
    // A bar too short for its thumb has no track to click or drag along; dividing by its room would give
    // infinities that no integer holds.
    if (!(room > 0) || last < _minimum)
        return false;
    double value = static_cast<double>(_minimum) +
                   static_cast<double>(last - _minimum) * static_cast<double>(d) / room;
    // Clamped while still a double, so that the conversion stays in range.
    value = std::clamp(std::trunc(value), static_cast<double>(_minimum), static_cast<double>(last));
    // A double holds every whole number only up to 2^53, so with larger limits the converted value
    // can land just outside them. This second clamp compares exact integers.
    position = std::clamp(static_cast<int64_t>(value), _minimum, last);
    return true;
}

void ScrollBar::InvalidateBounds()
{
    if (_owner == nullptr)
        return;
    PointF corners[4] = {{bounds.x, bounds.y},
                         {bounds.x + bounds.width, bounds.y},
                         {bounds.x + bounds.width, bounds.y + bounds.height},
                         {bounds.x, bounds.y + bounds.height}};
    _owner->InvalidatePolygon(corners, 4, 0.0f);
}

void ScrollBar::StartRepeatTimer()
{
    // Without an application or scheduler the arrow still works, but steps only once per press.
    IDrawingApplication* application = GetDrawingApplication();
    IScheduler* scheduler = application != nullptr ? application->GetScheduler() : nullptr;
    if (scheduler != nullptr)
        scheduler->ScheduleTimer1(_repeatTimer, &RepeatProc, this, repeatIntervalMs, false);
}

void ScrollBar::ReleasePress()
{
    _repeatTimer.reset();
    _pressedPart = PartNone;
    InvalidateBounds();
}

void ScrollBar::RepeatProc(void* context, bool cancelled)
{
    auto* bar = static_cast<ScrollBar*>(context);
    if (cancelled) {
        bar->_repeatTimer.reset();
        bar->_pressedPart = PartNone;
        return;
    }
    IDrawingApplication* application = GetDrawingApplication();
    // The button state is polled on each tick. While it is down the timer is left running, even at
    // the end of the range, where the scroll calls return false and raise nothing.
    if (application != nullptr && application->IsLeftMouseButtonDown()) {
        if (bar->_pressedPart == PartFirstArrow)
            bar->ScrollUp(bar->_lineSize);
        else if (bar->_pressedPart == PartSecondArrow)
            bar->ScrollDown(bar->_lineSize);
        return;
    }
    // The button went up without an up event reaching the bar.
    bar->_repeatTimer.reset();
}

} // namespace Drawing
