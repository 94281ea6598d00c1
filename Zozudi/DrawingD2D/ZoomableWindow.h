#pragma once

#include <chrono>

#include "DrawingD2D/D2DWindow.h"
#include "DrawingD2D/ID2DZoomableWindow.h"

namespace Drawing::Windows {

// The drawing window with a zoom factor and a drawing origin: window DIP = drawing point × zoom + origin.
// It zooms with the wheel about the pointer, pans with the middle button, fits a drawing rectangle into the
// window (again after every resize until the user zooms or pans), and animates every requested change over
// 150 ms, driven by invalidation alone: each paint advances the animation and invalidates for the next.
class ZoomableWindow : public D2DWindow, public ID2DZoomableWindow {
public:
    using Clock = std::chrono::steady_clock;

    // The largest zoom, however it is asked for (wheel, fit, a request): a drawing coordinate up to 2^14 keeps
    // its float rounding below 1/16 of a device pixel there, and no repaint has to handle a drawing unit
    // blown up beyond what a screen shows of it.
    static constexpr float LargestZoom = 64;

    explicit ZoomableWindow(const AppGraphicObjects& graphics, QWidget* parent = nullptr);

    void DrawingToScreenPoints(const PointF* in, PointF* out, uint32_t count) const override;
    PointF DrawingToScreen(float x, float y) const override;
    SizeF ScaleSize(float width, float height) const override;
    float ScaleLength(float length) const override;
    PointF ScreenToDrawing(float x, float y) const override;
    // A rectangle without a positive, finite size is refused (0): a drawing's size comes from its file.
    int32_t ZoomToRect(const Rect* rect, float margin, float maxZoom, bool animate) override;
    Matrix3x2 GetDrawingTransform() const override;
    Rect GetVisibleDrawingRect() override;
    ZoomableWindow* GetWindowObject() override { return this; }
    void InvalidateDrawingRect(const Rect* rect) override;
    void EnableMouseZoomAndPan(bool enable) override { _mouseZoomAndPanEnabled = enable; }

    // The one way zoom and origin change on request; animated, only the target changes now. A zoom above
    // LargestZoom is taken as LargestZoom about the window's centre: the drawing point the request would
    // have shown there stays there.
    int32_t SetZoomAndOrigin(bool animate, float zoom, float originX, float originY);

    float GetZoom() const { return _zoom; }
    PointF GetOrigin() const { return _origin; }
    float GetTargetZoom() const { return _targetZoom; }
    bool IsInFitMode() const { return _fitMode; }

protected:
    void OnBeforePaint() override { AdvanceZoomAnimation(); }
    // Asks for the next frame while the zoom animates.
    void OnAfterPaint() override;
    virtual void OnPanned() {}
    virtual void RaiseZoomOrOriginChanged();
    // The animation's clock.
    virtual Clock::time_point Now() const { return Clock::now(); }

    PointF GetOverlayMessageOrigin() override { return _origin; }

    // The wheel and the middle button stay unhandled (ignored) while mouse zoom and pan are off, for the
    // derived window to use.
    void wheelEvent(QWheelEvent* event) override;
    void mousePressEvent(QMouseEvent* event) override;
    void mouseMoveEvent(QMouseEvent* event) override;
    void mouseReleaseEvent(QMouseEvent* event) override;
    void resizeEvent(QResizeEvent* event) override;

private:
    void AdvanceZoomAnimation();

    float _zoom = 1;
    PointF _origin;
    float _startZoom = 1;
    PointF _startOrigin;
    float _targetZoom = 1;
    PointF _targetOrigin;
    Clock::time_point _animationStart;
    bool _fitMode = false;
    Rect _fitRect;
    float _fitMargin = 0;
    float _fitMaxZoom = 0;
    bool _panning = false;
    PointF _lastPanPoint;
    bool _mouseZoomAndPanEnabled = true;
};

} // namespace Drawing::Windows
