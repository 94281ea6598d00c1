#include "DrawingD2D/D2DWindow.h"

#include <algorithm>
#include <cmath>
#include <random>
#include <utility>

#include <QApplication>
#include <QKeyEvent>
#include <QPaintEvent>
#include <QPainter>

#include "DrawingD2D/D2DTextLayout.h"
#include "DrawingD2D/FatalErrorReporter.h"
#include "DrawingD2D/VirtualKeys.h"
#include "DrawingLib/FloatToInteger.h"

namespace Drawing::Windows {

namespace {

constexpr int smallestBuffer = 8;
constexpr size_t frameSamples = 16;
constexpr int maxPendingRects = 64;
// The side of the tiles, in DIPs, that many invalidated areas are repainted by.
constexpr int pendingTile = 8;
// The most rectangles the tiles repaint as.
constexpr size_t mostPendingRuns = 256;
// Past so many rectangles, drawing the window's content once for each costs more than clipping to a region.
constexpr size_t mostDrawnParts = 8;

// The blinking caret of the whole process: the window that had the focus when last seen, and whether its
// caret shows.
struct CaretBlink {
    const QWidget* focusWindow = nullptr;
    bool shown = true;
};

CaretBlink& Blink()
{
    static CaretBlink blink;
    return blink;
}

QRect ToQRect(const PixelRect& r)
{
    return QtRenderer::PixelsToQRect(r);
}

// The pixels a rectangle of window DIPs touches, its edges in either order.
QRect PixelsOf(D2DWindow& window, RectF r)
{
    if (r.left > r.right)
        std::swap(r.left, r.right);
    if (r.top > r.bottom)
        std::swap(r.top, r.bottom);
    return ToQRect(window.DipsRectToPixels(&r));
}

} // namespace

D2DWindow::D2DWindow(const AppGraphicObjects& graphics, QWidget* parent) : QWidget(parent), QtRenderer(graphics, this)
{
    setAttribute(Qt::WA_OpaquePaintEvent);
    setAttribute(Qt::WA_NoSystemBackground);
    setMouseTracking(true);
}

D2DWindow::~D2DWindow() = default;

namespace {

// Joins vertical runs of rectangles with the same left and right edges; the rectangles come banded.
std::vector<PixelRect> JoinRuns(std::vector<PixelRect> banded)
{
    std::vector<PixelRect> merged;
    for (size_t i = 0; i < banded.size(); ++i) {
        PixelRect& r = banded[i];
        if (r.left == r.right)
            continue;
        for (size_t j = i + 1; j < banded.size(); ++j) {
            PixelRect& below = banded[j];
            if (below.top == r.bottom) {
                if (below.left == r.left && below.right == r.right) {
                    r.bottom = below.bottom;
                    below.right = below.left;
                }
                continue;
            }
            if (r.bottom < below.top)
                break;
        }
        merged.push_back(r);
    }
    return merged;
}

int64_t Perimeters(const std::vector<PixelRect>& rects)
{
    int64_t sum = 0;
    for (const PixelRect& r : rects)
        sum += 2 * (int64_t(r.right) - r.left + int64_t(r.bottom) - r.top);
    return sum;
}

} // namespace

std::vector<PixelRect> D2DWindow::MergeDirtyRects(std::vector<PixelRect> banded)
{
    // A band across the window over a narrower area below (a highlight's edge over the elements dragged) joins
    // no run as it comes; cut at every left and right edge, the cells of each column join into runs that cross
    // the bands. Of the two the fewer, then the shorter edges: each part is drawn on its own, and an element
    // across two parts' common edge is drawn in both.
    // One rectangle (a flash tick's, a live value's) is its own run either way.
    if (banded.size() == 1) {
        if (banded.front().left == banded.front().right)
            banded.clear();
        return banded;
    }
    std::vector<int> edges;
    for (const PixelRect& r : banded) {
        if (r.left == r.right)
            continue;
        edges.push_back(r.left);
        edges.push_back(r.right);
    }
    std::sort(edges.begin(), edges.end());
    edges.erase(std::unique(edges.begin(), edges.end()), edges.end());
    constexpr size_t mostEdges = 16;
    if (edges.size() > mostEdges)
        return JoinRuns(std::move(banded));
    std::vector<PixelRect> cells;
    for (const PixelRect& r : banded) {
        if (r.left == r.right)
            continue;
        int left = r.left;
        for (const int edge : edges) {
            if (edge > left && edge < r.right) {
                cells.push_back({left, r.top, edge, r.bottom});
                left = edge;
            }
        }
        cells.push_back({left, r.top, r.right, r.bottom});
    }
    std::vector<PixelRect> byBands = JoinRuns(std::move(banded));
    std::vector<PixelRect> byColumns = JoinRuns(std::move(cells));
    const bool columnsBetter = byColumns.size() < byBands.size() ||
                               (byColumns.size() == byBands.size() && Perimeters(byColumns) < Perimeters(byBands));
    return columnsBetter ? byColumns : byBands;
}

// Invalidation ---------------------------------------------------------------------------------------------

void D2DWindow::InvalidateRect(const RectF* rect)
{
    // A paint renders the pending area inside the window only: once that is all of the window, more adds nothing.
    if (_pendingWhole)
        return;
    const QRect client(0, 0, width(), height());
    if (!rect) {
        AddPending(client);
        update();
        return;
    }
    const QRect pixels = PixelsOf(*this, *rect);
    if (!isVisible()) {
        // Nothing shows before the window does, and the box around what waits paints the same picture then:
        // growing a box costs far less than growing a region by each element of a drawing that changes.
        if (!_pendingBox.contains(pixels)) {
            _pendingRects.clear();
            AddPending(_pendingBox.united(pixels));
        }
        return;
    }
    const QRect within = pixels & client;
    if (within.isEmpty())
        return;
    const bool known = _pendingByTiles && _pendingBox.contains(within);
    AddPending(within);
    // Qt's own dirty region grows by each update as ours would: past the few, it hears of the tiles' box only
    // when the box grows, and the paint copies what was rendered.
    if (!_pendingByTiles)
        update(within);
    else if (!known)
        update(_pendingBox);
}

void D2DWindow::AddPending(const QRect& pixels)
{
    if (_pendingWhole || pixels.isEmpty())
        return;
    const QRect client(0, 0, std::max(1, width()), std::max(1, height()));
    if (pixels.contains(client)) {
        _pendingWhole = true;
        _pendingRects.clear();
        _pendingTiles.clear();
        _pendingByTiles = false;
        _pendingBox = pixels;
        return;
    }
    _pendingBox = _pendingBox.united(pixels);
    if (_pendingByTiles) {
        MarkPendingTiles(pixels);
        return;
    }
    _pendingRects.push_back(pixels);
    if (_pendingRects.size() <= size_t(maxPendingRects))
        return;
    _pendingByTiles = true;
    _tileColumns = (client.width() + pendingTile - 1) / pendingTile;
    const int rows = (client.height() + pendingTile - 1) / pendingTile;
    _pendingTiles.assign(size_t(_tileColumns) * size_t(rows), 0);
    _pendingTileCount = 0;
    for (const QRect& r : _pendingRects)
        MarkPendingTiles(r);
    _pendingRects.clear();
}

void D2DWindow::MarkPendingTiles(const QRect& pixels)
{
    const int rows = int(_pendingTiles.size() / size_t(_tileColumns));
    const QRect r = pixels & QRect(0, 0, _tileColumns * pendingTile, rows * pendingTile);
    if (r.isEmpty())
        return;
    for (int row = r.top() / pendingTile; row <= r.bottom() / pendingTile; ++row)
        for (int column = r.left() / pendingTile; column <= r.right() / pendingTile; ++column)
            if (uint8_t& tile = _pendingTiles[size_t(row) * size_t(_tileColumns) + size_t(column)]; tile == 0) {
                tile = 1;
                ++_pendingTileCount;
            }
}

namespace {

// The window's tiles of side × side DIPs that hold a marked tile of pendingTile: columns × rows of them.
struct TileGrid {
    std::vector<uint8_t> marked;
    int columns = 0;
    int rows = 0;
    int side = pendingTile;
    size_t count = 0;
};

TileGrid Coarsened(const TileGrid& fine)
{
    TileGrid coarse;
    coarse.side = fine.side * 2;
    coarse.columns = (fine.columns + 1) / 2;
    coarse.rows = (fine.rows + 1) / 2;
    coarse.marked.assign(size_t(coarse.columns) * size_t(coarse.rows), 0);
    for (int row = 0; row < fine.rows; ++row)
        for (int column = 0; column < fine.columns; ++column) {
            if (fine.marked[size_t(row) * size_t(fine.columns) + size_t(column)] == 0)
                continue;
            uint8_t& tile = coarse.marked[size_t(row / 2) * size_t(coarse.columns) + size_t(column / 2)];
            coarse.count += tile == 0 ? 1 : 0;
            tile = 1;
        }
    return coarse;
}

// Tiles over half of those the box touches: the box repaints with one clip rectangle and no pixels kept around
// it, and the children found in it are nearly those found in the tiles.
bool FillsHalfOf(const TileGrid& grid, const QRect& box)
{
    const int columns = box.right() / grid.side - box.left() / grid.side + 1;
    const int rows = box.bottom() / grid.side - box.top() / grid.side + 1;
    return grid.count * 2 >= size_t(columns) * size_t(rows);
}

// Each row of tiles as a band of runs, left to right and apart, cut to the box around the areas (every run of a
// row alike, so that the row stays one band): the form a region keeps.
std::vector<QRect> RunsOf(const TileGrid& grid, const QRect& box)
{
    std::vector<QRect> runs;
    for (int row = 0; row < grid.rows; ++row) {
        const uint8_t* tiles = &grid.marked[size_t(row) * size_t(grid.columns)];
        for (int column = 0; column < grid.columns;) {
            if (tiles[column] == 0) {
                ++column;
                continue;
            }
            const int start = column;
            while (column < grid.columns && tiles[column] != 0)
                ++column;
            runs.push_back(QRect(start * grid.side, row * grid.side, (column - start) * grid.side, grid.side) & box);
        }
    }
    return runs;
}

} // namespace

QRegion D2DWindow::TakePending()
{
    QRegion region;
    if (_pendingWhole) {
        // All of the window as it is now: it may have grown since all of it was asked for.
        region = QRect(0, 0, width(), height());
    } else if (_pendingByTiles) {
        // A repaint looks for the children and the dirty part of each through every rectangle: past so many, the
        // tiles are taken twice as large, or the box.
        TileGrid grid{std::move(_pendingTiles), _tileColumns, 0, pendingTile, _pendingTileCount};
        grid.rows = int(grid.marked.size() / size_t(grid.columns));
        region = _pendingBox;
        while (!FillsHalfOf(grid, _pendingBox)) {
            const std::vector<QRect> runs = RunsOf(grid, _pendingBox);
            if (runs.size() <= mostPendingRuns) {
                region.setRects(runs.data(), int(runs.size()));
                break;
            }
            grid = Coarsened(grid);
        }
    } else {
        for (const QRect& r : _pendingRects)
            region += r;
    }
    _pendingRects.clear();
    _pendingTiles.clear();
    _pendingTileCount = 0;
    _pendingByTiles = false;
    _pendingWhole = false;
    _pendingBox = QRect();
    return region;
}

// The paint cycle ----------------------------------------------------------------------------------------------

bool D2DWindow::event(QEvent* event)
{
    if (!fatalErrorReportInProgress.load())
        return QWidget::event(event);
    switch (event->type()) {
    case QEvent::Paint:
        // Nothing is rendered; the screen keeps what the back buffer holds.
        CopyToScreen(static_cast<QPaintEvent*>(event)->region());
        return true;
    case QEvent::Resize:
    case QEvent::Wheel:
    case QEvent::MouseButtonPress:
    case QEvent::MouseButtonRelease:
    case QEvent::MouseButtonDblClick:
    case QEvent::MouseMove:
    case QEvent::KeyPress:
    case QEvent::KeyRelease:
    case QEvent::FocusIn:
    case QEvent::FocusOut:
        event->ignore();
        return false;
    default:
        return QWidget::event(event);
    }
}

void D2DWindow::paintEvent(QPaintEvent* event)
{
    // A paint inside a paint (a modal loop run from Render) renders nothing.
    if (!IsDrawing())
        PaintCycle();
    CopyToScreen(event->region());
}

// A new back buffer after a resize, or at the first paint; true when it was made, so all of it is invalid.
bool D2DWindow::EnsureBackBuffer()
{
    _clientRect = {0, 0, width(), height()};
    const qreal ratio = devicePixelRatioF();
    const QSize size = (QSizeF(std::max(smallestBuffer, width()), std::max(smallestBuffer, height())) * ratio).toSize();
    if (_backBuffer.size() == size && _backBuffer.devicePixelRatio() == ratio)
        return false;
    _backBuffer = QImage(size, QImage::Format_ARGB32_Premultiplied);
    _backBuffer.setDevicePixelRatio(ratio);
    _backBuffer.fill(Qt::white);
    return true;
}

void D2DWindow::PaintCycle()
{
    OnBeforePaint();
    const auto start = std::chrono::steady_clock::now();
    if (EnsureBackBuffer())
        AddPending(ToQRect(_clientRect));
    const QRectF frameRateBox = FrameRateBox();
    if (IsDebugFlagSet(DebugFlagFps)) {
        // Part of this paint: no further paint is asked for.
        const RectF box{float(frameRateBox.left()), float(frameRateBox.top()), float(frameRateBox.right()),
                        float(frameRateBox.bottom())};
        AddPending(PixelsOf(*this, box) & ToQRect(_clientRect));
    }

    // Qt's rectangles have inclusive right and bottom edges; the merge works on exclusive ones. What changed in
    // a window pixel shows in every device pixel it reaches into, all of which are repainted.
    const QRegion region =
        WithEveryDevicePixelItReaches(TakePending() & ToQRect(_clientRect), _backBuffer.devicePixelRatio()) &
        ToQRect(_clientRect);
    std::vector<PixelRect> banded;
    for (const QRect& r : region)
        banded.push_back({r.left(), r.top(), r.left() + r.width(), r.top() + r.height()});
    _dirtyRects = MergeDirtyRects(std::move(banded));
    const bool fullRedraw = _dirtyRects.size() == 1 && _dirtyRects.front() == _clientRect;
    // The merged rectangles cover what the region does: growing a region by each of thousands costs more.
    const QRegion dirty = region;
    for (const PixelRect& r : _dirtyRects)
        _areaRendered += uint64_t(int64_t(r.right) - r.left) * uint64_t(int64_t(r.bottom) - r.top);
    if (!_dirtyRects.empty())
        ++_paintsRendered;

    {
        QPainter painter(&_backBuffer);
        // "Full Clear" draws without the mask.
        const bool clipped = !fullRedraw && !IsDebugFlagSet(DebugFlagFullClear);
        // Qt clips to one rectangle far faster than to a region of several, so a few rectangles are drawn one
        // by one, each clipped to itself.
        const bool byParts = clipped && _dirtyRects.size() > 1 && _dirtyRects.size() <= mostDrawnParts;
        // Thin strips beside one large rectangle (a highlight's edges beside the elements dragged) are drawn
        // together under one clip region: few shapes reach them, and each part drawn walks the whole drawing.
        size_t largest = 0;
        int64_t largestArea = 0, restArea = 0;
        for (size_t i = 0; i < _dirtyRects.size(); ++i) {
            const PixelRect& r = _dirtyRects[i];
            const int64_t area = (int64_t(r.right) - r.left) * (int64_t(r.bottom) - r.top);
            restArea += area;
            if (area > largestArea) {
                largestArea = area;
                largest = i;
            }
        }
        restArea -= largestArea;
        constexpr int64_t stripShare = 16;
        if (byParts && _dirtyRects.size() > 2 && restArea * stripShare < largestArea) {
            QRegion strips;
            for (size_t i = 0; i < _dirtyRects.size(); ++i)
                if (i != largest)
                    strips += ToQRect(_dirtyRects[i]);
            painter.setClipRegion(strips);
            BeginDraw(painter, strips);
            Render();
            EndDrawPart();
            painter.setClipRect(ToQRect(_dirtyRects[largest]));
            BeginDraw(painter, ToQRect(_dirtyRects[largest]));
        } else if (byParts) {
            for (size_t i = 0; i + 1 < _dirtyRects.size(); ++i) {
                const QRect part = ToQRect(_dirtyRects[i]);
                painter.setClipRect(part);
                BeginDraw(painter, part);
                Render();
                EndDrawPart();
            }
            painter.setClipRect(ToQRect(_dirtyRects.back()));
            BeginDraw(painter, ToQRect(_dirtyRects.back()));
        } else {
            if (clipped)
                painter.setClipRegion(dirty);
            BeginDraw(painter, dirty);
        }
        if (!dirty.isEmpty()) {
            Render();
            // The debug overlays over the whole repaint, in window DIPs; most paints draw none.
            if (IsDebugFlagSet(DebugFlagUpdateRects) || IsDebugFlagSet(DebugFlagFps)) {
                painter.save();
                painter.setWorldTransform(QTransform());
                if (byParts)
                    painter.setClipRegion(dirty);
                if (IsDebugFlagSet(DebugFlagUpdateRects))
                    DrawUpdateRects(painter);
                if (IsDebugFlagSet(DebugFlagFps))
                    DrawFrameRate(painter, frameRateBox);
                painter.restore();
            }
        }
        // The overlay message over everything, and a pending snapshot from the back buffer.
        EndDraw();
    }

    const auto end = std::chrono::steady_clock::now();
    _frames.push_back({start, std::chrono::duration<float, std::milli>(end - start).count()});
    if (_frames.size() > frameSamples)
        _frames.pop_front();
    OnAfterPaint();
}

void D2DWindow::CopyToScreen(const QRegion& region)
{
    QPainter painter(this);
    // One rectangle at a time: through a clip region of several, Qt blends the image pixel by pixel.
    if (!_backBuffer.isNull()) {
        for (const QRect& r : region) {
            painter.setClipRect(r);
            painter.drawImage(QPoint(0, 0), _backBuffer);
        }
    }
    const CaretBlink& blink = Blink();
    const bool blinkedOff = blink.focusWindow == this && !blink.shown;
    if (IsCaretEnabled() && hasFocus() && !blinkedOff) {
        painter.setClipRegion(region);
        // Inverted, as the system caret is.
        painter.setCompositionMode(QPainter::RasterOp_SourceXorDestination);
        painter.setRenderHint(QPainter::Antialiasing, false);
        painter.setPen(Qt::NoPen);
        painter.setBrush(Qt::white);
        painter.drawPolygon(CaretPolygon());
    }
}

// Debug overlays -----------------------------------------------------------------------------------------------

// 150 × 20 DIPs at the lower right corner, on half pixels so that its outline is sharp.
QRectF D2DWindow::FrameRateBox() const
{
    const double w = width(), h = height();
    return QRectF(QPointF(std::round(w - 150) + 0.5, std::round(h - 20) + 0.5),
                  QPointF(std::round(w) - 0.5, std::round(h) - 0.5));
}

void D2DWindow::DrawUpdateRects(QPainter& painter)
{
    static std::minstd_rand random;
    std::uniform_int_distribution<int> channel(0, 32767);
    QColor tint;
    tint.setRgbF(channel(random) / 32767.0f, channel(random) / 32767.0f, channel(random) / 32767.0f, 0.25f);
    QPen red(QColor(255, 0, 0), 1);
    red.setJoinStyle(Qt::MiterJoin);
    std::vector<QRectF> insets;
    for (const PixelRect& r : _dirtyRects)
        insets.emplace_back(QPointF(r.left + 0.5, r.top + 0.5), QPointF(r.right - 0.5, r.bottom - 0.5));
    painter.setPen(red);
    painter.setBrush(Qt::NoBrush);
    painter.drawRects(insets.data(), int(insets.size()));
    for (const QRectF& inset : insets)
        painter.fillRect(inset, tint);
}

void D2DWindow::DrawFrameRate(QPainter& painter, const QRectF& box)
{
    painter.fillRect(box, QColor::fromRgbF(1, 1, 0, 0.5f));
    painter.setPen(QPen(Qt::black, 1));
    painter.setBrush(Qt::NoBrush);
    painter.drawRect(box);
    double rate = 0, milliseconds = 0;
    if (!_frames.empty()) {
        const double seconds =
            std::chrono::duration<double>(std::chrono::steady_clock::now() - _frames.front().start).count();
        rate = seconds > 0 ? _frames.size() / seconds : 0;
        for (const FrameSample& f : _frames)
            milliseconds += f.milliseconds;
        milliseconds /= double(_frames.size());
    }
    const StringBuffer text = StringBuffer::Formatted(u"%.1f FPS, %2d ms", rate, int(milliseconds));
    const auto layout = CreateD2DTextLayout(text.GetText(), int32_t(text.GetLength()), Font{u"Courier New", 14, true},
                                            0, true);
    const double x = box.right() - 4 - layout->GetWidth();
    const double y = box.top() + box.height() / 2 - layout->GetHeight() / 2;
    layout->Draw(painter, QPointF(x, y), Qt::black);
}

// The caret ------------------------------------------------------------------------------------------------------

// The caret's segment runs from (left, top) to (right, bottom), in any direction: a text turned with its
// container turns its caret too. It is 2 pixels thick, on the right of its direction.
QPolygonF D2DWindow::CaretPolygon() const
{
    const RectF b = GetCaretRect();
    const double dx = double(b.right) - b.left, dy = double(b.bottom) - b.top;
    const double length = std::hypot(dx, dy);
    if (dx == 0 || dy == 0 || !std::isfinite(length)) {
        // Upright and flat carets cover whole pixels.
        return QPolygonF(QRectF(CaretPixels()));
    }
    const QPointF start(b.left, b.top), end(b.right, b.bottom);
    const QPointF side(-dy / length * 2, dx / length * 2);
    return QPolygonF({start, end, end + side, start + side});
}

QRect D2DWindow::CaretPixels() const
{
    const RectF b = GetCaretRect();
    const float left = std::min(b.left, b.right), right = std::max(b.left, b.right);
    const float top = std::min(b.top, b.bottom), bottom = std::max(b.top, b.bottom);
    const int x = FloatToInteger<int>(left), y = FloatToInteger<int>(top);
    if (left == right)
        return QRect(x, y, 2, FloatToInteger<int>(bottom - top));
    if (top == bottom)
        return QRect(x, y, FloatToInteger<int>(right - left), 2);
    // A slanted caret: every pixel its segment may touch.
    return QRect(x - 3, y - 3, FloatToInteger<int>(right - left) + 6, FloatToInteger<int>(bottom - top) + 6);
}

void D2DWindow::keyPressEvent(QKeyEvent* event)
{
    const uint32_t virtualKey = VirtualKeyFromQtKey(event->key(), event->modifiers());
    bool used = virtualKey != 0 && OnKeyDown(virtualKey, ModifierKeyFlags(event->modifiers()));
    const QString text = event->text();
    for (const QChar unit : text)
        used = OnChar(char16_t(unit.unicode())) || used;
    if (!used)
        QWidget::keyPressEvent(event);
}

void D2DWindow::keyReleaseEvent(QKeyEvent* event)
{
    if (event->isAutoRepeat())
        return;
    const uint32_t virtualKey = VirtualKeyFromQtKey(event->key(), event->modifiers());
    if (virtualKey == 0 || !OnKeyUp(virtualKey, ModifierKeyFlags(event->modifiers())))
        QWidget::keyReleaseEvent(event);
}

void D2DWindow::SetCaretRect(const RectF* bounds)
{
    const QRect before = CaretPixels();
    QtRenderer::SetCaretRect(bounds);
    if (IsCaretEnabled() && hasFocus())
        update(QRegion(before) + CaretPixels());
}

void D2DWindow::ShowCaret()
{
    QtRenderer::ShowCaret();
    if (hasFocus()) {
        Blink() = {this, true};
        update(CaretPixels());
    }
}

void D2DWindow::HideCaret()
{
    if (!IsCaretEnabled())
        return;
    QtRenderer::HideCaret();
    update(CaretPixels());
}

void D2DWindow::UpdateCaretVisibility(uint32_t phase)
{
    if (!IsCaretEnabled())
        return;
    CaretBlink& blink = Blink();
    const QWidget* focus = QApplication::focusWidget();
    if (focus != blink.focusWindow)
        blink = {focus, true};
    const bool show = (phase & 2) == 0;
    if (show == blink.shown)
        return;
    blink.shown = show;
    // The caret belongs to the window that has the focus.
    if (auto* window = dynamic_cast<D2DWindow*>(const_cast<QWidget*>(focus)))
        window->update(window->CaretPixels());
}

void D2DWindow::focusInEvent(QFocusEvent* event)
{
    QWidget::focusInEvent(event);
    if (IsCaretEnabled())
        update(CaretPixels());
}

// Losing the focus switches the caret off until it is shown again.
void D2DWindow::focusOutEvent(QFocusEvent* event)
{
    QWidget::focusOutEvent(event);
    HideCaret();
}

void D2DWindow::resizeEvent(QResizeEvent* event)
{
    QWidget::resizeEvent(event);
    // Qt repeats the resize of a hidden window whenever it is drawn.
    const PixelRect client{0, 0, width(), height()};
    if (client == _clientRect)
        return;
    _clientRect = client;
    InvalidateRect(nullptr);
}

} // namespace Drawing::Windows
