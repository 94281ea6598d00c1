/*
 * Maps between drawing and window coordinates and changes zoom and origin by request, wheel or
 * middle-button pan. SetZoomAndOrigin either stores the new pair at once or records a start and a
 * target, which the following paints interpolate. An animation counts as running as long as _zoom
 * differs from _targetZoom. ZoomToRect also remembers its arguments, so that resizeEvent can
 * repeat the fit until the wheel or a pan clears _fitMode.
 */
#include "DrawingD2D/ZoomableWindow.h"

#include <algorithm>
#include <cmath>
#include <vector>

#include <QMouseEvent>
#include <QWheelEvent>

namespace Drawing::Windows {

namespace {

constexpr int64_t animationMilliseconds = 150;
constexpr float smallestWheelZoom = 0.1f;
// A lower bound for fitting only; the wheel may go down to smallestWheelZoom.
constexpr float smallestFitZoom = 0.3f;

} // namespace

ZoomableWindow::ZoomableWindow(const AppGraphicObjects& graphics, QWidget* parent) : D2DWindow(graphics, parent)
{
}

// Mapping -------------------------------------------------------------------------------------------------------

void ZoomableWindow::DrawingToScreenPoints(const PointF* in, PointF* out, uint32_t count) const
{
    for (uint32_t i = 0; i < count; ++i)
        out[i] = DrawingToScreen(in[i].x, in[i].y);
}

PointF ZoomableWindow::DrawingToScreen(float x, float y) const
{
    return {x * _zoom + _origin.x, y * _zoom + _origin.y};
}

SizeF ZoomableWindow::ScaleSize(float width, float height) const
{
    return {width * _zoom, height * _zoom};
}

float ZoomableWindow::ScaleLength(float length) const
{
    return length * _zoom;
}

// Inverse of DrawingToScreen, so the zoom must not be zero.
PointF ZoomableWindow::ScreenToDrawing(float x, float y) const
{
    return {(x - _origin.x) * (1 / _zoom), (y - _origin.y) * (1 / _zoom)};
}

Matrix3x2 ZoomableWindow::GetDrawingTransform() const
{
    return {_zoom, 0, 0, _zoom, _origin.x, _origin.y};
}

Rect ZoomableWindow::GetVisibleDrawingRect()
{
    const SizeF client = PixelSizeToDips(width(), height());
    // The window's corner (0, 0) is mapped back: an origin of -50 at zoom 2 makes 25 the first
    // visible drawing coordinate.
    return {-_origin.x / _zoom, -_origin.y / _zoom, client.width / _zoom, client.height / _zoom};
}

void ZoomableWindow::InvalidateDrawingRect(const Rect* rect)
{
    if (!rect) {
        InvalidateRect(nullptr);
        return;
    }
    const PointF topLeft = DrawingToScreen(rect->x, rect->y);
    // Rect holds a size but RectF the right and bottom edges, hence the sums.
    const RectF window{topLeft.x, topLeft.y, topLeft.x + rect->width * _zoom, topLeft.y + rect->height * _zoom};
    InvalidateRect(&window);
}

// Zoom ------------------------------------------------------------------------------------------------------------

int32_t ZoomableWindow::SetZoomAndOrigin(bool animate, float zoom, float originX, float originY)
{
    if (zoom > LargestZoom) {
        const SizeF client = PixelSizeToDips(width(), height());
        // Scaling the distance from centre to origin keeps the centred point. With cx = 400, zoom
        // 128 and originX -600, that point is 1000 / 128 = 7.8125; the new origin is 400 - 1000 *
        // 0.5 = -100, and 500 / 64 is again 7.8125.
        const float cx = client.width / 2, cy = client.height / 2;
        originX = cx - (cx - originX) * (LargestZoom / zoom);
        originY = cy - (cy - originY) * (LargestZoom / zoom);
        zoom = LargestZoom;
    }
    // Set in both cases: without animation it equals _zoom afterwards, which also ends an
    // animation still running.
    _targetZoom = zoom;
    if (animate) {
        // Starting from the values shown now lets a request made during an animation continue
        // without a jump.
        _startZoom = _zoom;
        _startOrigin = _origin;
        _targetOrigin = {originX, originY};
        _animationStart = Now();
    } else {
        _zoom = zoom;
        _origin = {originX, originY};
    }
    RaiseZoomOrOriginChanged();
    InvalidateRect(nullptr);
    return 1;
}

void ZoomableWindow::AdvanceZoomAnimation()
{
    if (_zoom == _targetZoom)
        return;
    const int64_t elapsed =
        std::chrono::duration_cast<std::chrono::milliseconds>(Now() - _animationStart).count();
    if (elapsed == 0)
        return;
    // After 75 ms f is 0.5, so a change from zoom 1 to 2 stands at 1.5. Zoom and origin share f,
    // so a drawing point with the same window position at start and target stays still in between.
    const float f = float(elapsed) * (1.0f / animationMilliseconds);
    float zoom = _startZoom + (_targetZoom - _startZoom) * f;
    PointF origin{_startOrigin.x + (_targetOrigin.x - _startOrigin.x) * f,
                  _startOrigin.y + (_targetOrigin.y - _startOrigin.y) * f};
    // f is not limited to 1: a late paint at 300 ms would give zoom 3 for a target of 2. Taking
    // over the exact target also makes the two zooms equal, which stops the animation.
    const bool zoomingIn = _targetZoom > _startZoom;
    if ((zoomingIn && zoom > _targetZoom) || (!zoomingIn && zoom < _targetZoom)) {
        zoom = _targetZoom;
        origin = _targetOrigin;
    }
    if (zoom != _zoom) {
        _zoom = zoom;
        _origin = origin;
        RaiseZoomOrOriginChanged();
    }
}

void ZoomableWindow::OnAfterPaint()
{
    if (_zoom != _targetZoom)
        InvalidateRect(nullptr);
}

Rect WindowBoundsOf(const ID2DZoomableWindow& window, const PointF* points, uint32_t count)
{
    // Without points there is no first element to start the bounds from.
    if (count == 0)
        return {};
    std::vector<PointF> mapped(count);
    window.DrawingToScreenPoints(points, mapped.data(), count);
    float left = mapped[0].x, top = mapped[0].y, right = mapped[0].x, bottom = mapped[0].y;
    for (const PointF& p : mapped) {
        left = std::min(left, p.x);
        top = std::min(top, p.y);
        right = std::max(right, p.x);
        bottom = std::max(bottom, p.y);
    }
    // Rounds outwards so that the whole area is covered: edges 10.3 and 20.2 give left 10 and
    // width 11.
    left = std::floor(left);
    top = std::floor(top);
    return {left, top, std::ceil(right) - left, std::ceil(bottom) - top};
}

void ZoomableWindow::RaiseZoomOrOriginChanged()
{
    ID2DZoomableWindow* source = this;
    RaiseEvent<ZoomOrOriginChangedEvent>(source, source, NoEventArgument{});
}

int32_t ZoomableWindow::ZoomToRect(const Rect* rect, float margin, float maxZoom, bool animate)
{
    // The negated comparisons also refuse NaN sizes. A refusal leaves the current zoom and any
    // remembered fit as they were.
    if (!rect || !(rect->width > 0) || !(rect->height > 0) || !std::isfinite(rect->width) ||
        !std::isfinite(rect->height) || !std::isfinite(rect->x) || !std::isfinite(rect->y))
        return 0;
    const SizeF client = PixelSizeToDips(width(), height());
    const float w2 = std::floor(client.width / 2), h2 = std::floor(client.height / 2);
    const float m = std::isfinite(margin) ? std::floor(margin) : 0;
    float zoom = std::min((2 * h2 - 2 * m) / rect->height, (2 * w2 - 2 * m) / rect->width);
    // A margin larger than the window gives a negative zoom, which is raised here too.
    if (!(zoom >= smallestFitZoom))
        zoom = smallestFitZoom;
    // Zero or less means no limit of the caller's. Coming after the lower bound, a limit below 0.3
    // wins.
    if (maxZoom > 0)
        zoom = std::min(zoom, maxZoom);
    zoom = std::min(zoom, LargestZoom);
    // Centres the rectangle. For a client of 800 by 600, margin 10 and a 100 by 50 rectangle at x
    // = 20, zoom is min(11.6, 7.8) = 7.8 and originX is 10 - 156 = -146, which puts the left edge
    // at 10.
    const float originX = (2 * w2 - rect->width * zoom) / 2 - rect->x * zoom;
    const float originY = (2 * h2 - rect->height * zoom) / 2 - rect->y * zoom;
    const int32_t result = SetZoomAndOrigin(animate, zoom, originX, originY);
    _fitMode = true;
    _fitRect = *rect;
    _fitMargin = m;
    _fitMaxZoom = maxZoom;
    return result;
}

void ZoomableWindow::resizeEvent(QResizeEvent* event)
{
    // Must be read before the base class handles the event, or there is nothing to compare with.
    const PixelRect before = GetClientRect();
    D2DWindow::resizeEvent(event);
    if (_fitMode && GetClientRect() != before)
        ZoomToRect(&_fitRect, _fitMargin, _fitMaxZoom, false);
}

// Mouse ------------------------------------------------------------------------------------------------------------

// One message is one step, whatever the size of its delta. A horizontal wheel, and a touchpad's scroll
// phases without any delta, are no zoom.
void ZoomableWindow::wheelEvent(QWheelEvent* event)
{
    const int delta = event->angleDelta().y();
    if (!_mouseZoomAndPanEnabled || delta == 0) {
        event->ignore();
        return;
    }
    const PointF p{float(event->position().x()), float(event->position().y())};
    // The factors are reciprocal, so a step in and a step out cancel unless a limit intervenes.
    // Control reduces them to 1.05 and about 0.967.
    float factor = delta >= 1 ? 1.5f : 2.0f / 3.0f;
    if (event->modifiers() & Qt::ControlModifier)
        factor = (factor - 1) * 0.1f + 1;
    // Builds on the target, not the zoom shown, so quick steps add up: two from 1 aim at 2.25 even
    // while the first is still animating.
    const float zoom = std::clamp(_targetZoom * factor, smallestWheelZoom, LargestZoom);
    // Keeps the drawing point under the pointer: with p.x = 100, origin 0 and a zoom from 1 to
    // 1.5, the new origin is -50, and 100 * 1.5 - 50 is 100 again.
    const float originX = p.x - (p.x - _origin.x) * (1 / _zoom) * zoom;
    const float originY = p.y - (p.y - _origin.y) * (1 / _zoom) * zoom;
    SetZoomAndOrigin(true, zoom, originX, originY);
    _fitMode = false;
    event->accept();
}

void ZoomableWindow::mousePressEvent(QMouseEvent* event)
{
    if (event->button() != Qt::MiddleButton || !_mouseZoomAndPanEnabled) {
        event->ignore();
        return;
    }
    // Qt keeps the pointer for the window from the press to the release.
    _panning = true;
    _lastPanPoint = {float(event->position().x()), float(event->position().y())};
    event->accept();
}

void ZoomableWindow::mouseMoveEvent(QMouseEvent* event)
{
    // Accepted before the test, so moves without a pan do not go on to the parent widget either.
    event->accept();
    if (!_mouseZoomAndPanEnabled || !_panning)
        return;
    const PointF p{float(event->position().x()), float(event->position().y())};
    // A pan moves the origin directly, without SetZoomAndOrigin, and therefore has to raise the
    // event and invalidate by itself.
    _origin.x += p.x - _lastPanPoint.x;
    _origin.y += p.y - _lastPanPoint.y;
    _lastPanPoint = p;
    _fitMode = false;
    RaiseZoomOrOriginChanged();
    OnPanned();
    InvalidateRect(nullptr);
}

void ZoomableWindow::mouseReleaseEvent(QMouseEvent* event)
{
    if (event->button() != Qt::MiddleButton || !_mouseZoomAndPanEnabled) {
        event->ignore();
        return;
    }
    _panning = false;
    event->accept();
}

} // namespace Drawing::Windows
