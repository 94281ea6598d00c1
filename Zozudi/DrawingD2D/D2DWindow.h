#pragma once

#include <chrono>
#include <deque>
#include <vector>

#include <QImage>
#include <QPolygonF>
#include <QRegion>
#include <QWidget>

#include "DrawingD2D/QtRenderer.h"

namespace Drawing::Windows {

class AppGraphicObjects;

// Stands in for the Direct2D child window: a widget that keeps a persistent back buffer of its client size
// and repaints only what was invalidated. Invalidation adds to the pending rectangles (past a few, the window's
// tiles they touch; a box while the window is hidden); a paint merges them, renders them into the back buffer
// (clipped to them unless the paint covers the whole window; a few rectangles each on its own), draws the debug
// overlays and the overlay message, copies to the screen and writes a pending snapshot.
// What Qt itself asks to be repainted (an uncovered window) is copied from the back buffer, not rendered.
// A DIP is a logical pixel; at a higher device-pixel ratio the back buffer has more pixels than DIPs.
class D2DWindow : public QWidget, public QtRenderer {
public:
    explicit D2DWindow(const AppGraphicObjects& graphics, QWidget* parent = nullptr);
    ~D2DWindow() override;

    void InvalidateRect(const RectF* rect) override;
    void SetCaretRect(const RectF* bounds) override;
    void ShowCaret() override;
    void HideCaret() override;
    // Blinks the caret of the window that has the focus: bit 1 of the phase clear shows it, set hides it.
    void UpdateCaretVisibility(uint32_t phase) override;

    const QImage& GetBackBuffer() const { return _backBuffer; }
    // The merged rectangles of the last paint, right and bottom exclusive.
    const std::vector<PixelRect>& GetDirtyRects() const { return _dirtyRects; }
    PixelRect GetClientRect() const { return _clientRect; }
    // For tests: the paints that rendered anything since the window was made, and the DIPs they rendered.
    uint64_t GetPaintsRendered() const { return _paintsRendered; }
    uint64_t GetAreaRendered() const { return _areaRendered; }

    // Joins vertical runs of bands with the same left and right edges into single rectangles, or of the bands
    // cut at every left and right edge when that gives fewer rectangles, or as many with shorter edges. The
    // rectangles come banded: by top edge, then by left edge; right and bottom are exclusive.
    static std::vector<PixelRect> MergeDirtyRects(std::vector<PixelRect> banded);

protected:
    virtual void OnBeforePaint() {}
    // Draws the window's content through the renderer.
    virtual void Render() {}
    virtual void OnAfterPaint() {}
    // Keys as Windows virtual-key codes with the modifier flags, then the typed text one UTF-16 unit at a
    // time; answers whether the window used them.
    virtual bool OnKeyDown(uint32_t, uint32_t) { return false; }
    virtual bool OnKeyUp(uint32_t, uint32_t) { return false; }
    virtual bool OnChar(char16_t) { return false; }

    // Nothing of the window's own runs while a fatal-error report is on screen.
    bool event(QEvent* event) override;
    void paintEvent(QPaintEvent* event) override;
    void resizeEvent(QResizeEvent* event) override;
    void focusInEvent(QFocusEvent* event) override;
    void focusOutEvent(QFocusEvent* event) override;
    void keyPressEvent(QKeyEvent* event) override;
    // Releases that only repeat a held key are dropped, so a key's release runs once.
    void keyReleaseEvent(QKeyEvent* event) override;

private:
    struct FrameSample {
        std::chrono::steady_clock::time_point start;
        float milliseconds;
    };

    void PaintCycle();
    bool EnsureBackBuffer();
    void DrawUpdateRects(QPainter& painter);
    void DrawFrameRate(QPainter& painter, const QRectF& box);
    QRectF FrameRateBox() const;
    void CopyToScreen(const QRegion& region);
    // The pixels the caret covers: its segment, 2 pixels thick.
    QRect CaretPixels() const;
    QPolygonF CaretPolygon() const;

    // What the next paint renders, in DIPs. Up to maxPendingRects rectangles as asked for; past them, the tiles
    // of the window they touch: growing a region by each of thousands of live values costs more than their
    // paint, and the box around them all would repaint every element between them.
    void AddPending(const QRect& pixels);
    QRegion TakePending();
    void MarkPendingTiles(const QRect& pixels);

    QImage _backBuffer;
    std::vector<QRect> _pendingRects;
    QRect _pendingBox;
    bool _pendingWhole = false;
    bool _pendingByTiles = false;
    int _tileColumns = 0;
    std::vector<uint8_t> _pendingTiles;
    size_t _pendingTileCount = 0;
    std::vector<PixelRect> _dirtyRects;
    std::deque<FrameSample> _frames;
    PixelRect _clientRect;
    uint64_t _paintsRendered = 0;
    uint64_t _areaRendered = 0;
};

} // namespace Drawing::Windows
