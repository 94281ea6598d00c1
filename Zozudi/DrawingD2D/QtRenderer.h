#pragma once

#include <memory>
#include <vector>

#include <QBrush>
#include <QImage>
#include <QPainter>
#include <QPainterPath>
#include <QRegion>
#include <QTransform>

#include "DrawingD2D/PolylineStroker.h"
#include "DrawingD2D/ScanlineFiller.h"
#include "DrawingD2D/SmallPolygonFiller.h"
#include "DrawingLib/IRenderer.h"

class QPainter;
class QPen;
class QWidget;

namespace Drawing::Windows {

class AppGraphicObjects;

// The renderer on any QPainter: the same class paints a window and an offscreen QImage. It outlives its
// paints: each paint is bracketed by BeginDraw and EndDraw, and what the renderer keeps between calls (the
// overlay message and pattern, the render flag, a pending snapshot, the debug flags, the caret) stays.
class QtRenderer : public IRenderer {
public:
    // window, when given, is the widget this renderer paints; invalidation then reaches it.
    explicit QtRenderer(const AppGraphicObjects& graphics, QWidget* window = nullptr);
    QtRenderer(const QtRenderer&) = delete;
    QtRenderer& operator=(const QtRenderer&) = delete;
    virtual ~QtRenderer();

    // dirty is the region being repainted, in device pixels divided by the target's pixel ratio (the units the
    // painter's clip is in: a window's pixels). The transform starts as the identity. At a ratio that is not
    // whole, the region kept (GetDirtyRegion) is the window pixels that reach into the device pixels Qt clips
    // dirty to: what is drawn there is looked for over all of them.
    void BeginDraw(QPainter& painter, const QRegion& dirty);
    // At a ratio that is not whole, Qt clips to a rectangle of window pixels with its edges rounded to the nearest
    // device pixels, which leaves out a device pixel an edge cuts in two: the region widened to window pixels
    // whose device pixels, so rounded, hold every device pixel the region reaches into.
    static QRegion WithEveryDevicePixelItReaches(const QRegion& units, qreal pixelRatio);
    // The window pixels that reach into the device pixels Qt clips the region to.
    static QRegion ReachingIntoItsDevicePixels(const QRegion& units, qreal pixelRatio);
    // Draws a pending overlay message over everything and writes a pending snapshot of an image target.
    void EndDraw();
    // Ends the drawing of one part of a paint drawn part by part (each between BeginDraw and this): the
    // overlay message and the snapshot wait for the EndDraw of the last part.
    void EndDrawPart();
    bool IsDrawing() const { return _painter != nullptr; }
    // The bounds of the region being repainted, in the units of BeginDraw's, while drawing.
    QRect GetDirtyBounds() const { return _dirty.boundingRect(); }
    const QRegion& GetDirtyRegion() const { return _dirty; }
    // Draws an opaque image unscaled with its top left corner on the pixel at (x, y) of the current transform.
    // Its pixels replace those under it, as drawing it would; on an image target with no transform but a
    // translation that puts it on whole device pixels, no clip pushed and no opacity, an image of the target's
    // pixel ratio, a whole one, has its rows copied within the paint's clip, far faster than the painter draws
    // thousands of small images (grab handles). Of another ratio, or at a ratio that is not whole, Qt scales or
    // shifts the image, smoothing, which no copy of its rows gives.
    void DrawOpaqueImage(const QImage& image, int32_t x, int32_t y);
    // Puts the pixels of an image the size of the target in place of the target's, within the paint's clip:
    // a picture painted earlier the way this paint would paint it.
    void CopyImage(const QImage& image);
    // Draws an image the size of the target over it, moved by whole device pixels, within the paint's clip.
    void DrawImageOver(const QImage& image, QPoint offset);
    // Narrows the paint under way to a part of its region, clipped to it, until EndDrawWithin: a window that
    // painted the region one way paints that part again another way. Each starts with the identity transform
    // and no clip pushed.
    void BeginDrawWithin(const QRegion& part);
    void EndDrawWithin();

    // What InvalidateRect asked for since the last call, in window pixels (a renderer without a window).
    QRegion TakePendingInvalidation();
    RectF GetCaretRect() const { return _caretBounds; }
    bool IsCaretEnabled() const { return _caretEnabled; }

    void DrawLineWithEnds(uint32_t color, LineStyle style, float width, float x0, float y0, CapStyle startCap,
                          float startSize, float x1, float y1, CapStyle endCap, float endSize) override;
    void DrawLine(uint32_t color, float x0, float y0, float x1, float y1, float width) override;
    void DrawRectangle(uint32_t color, LineStyle style, float width, const Rect* rect, float cornerRadius) override;
    void DrawPolyline(uint32_t color, LineStyle style, float width, const PointF* points, uint32_t count,
                      bool closed, CapStyle startCap, float startSize, CapStyle endCap, float endSize) override;
    void DrawBezier(uint32_t color, LineStyle style, float width, const PointF* points, uint32_t count,
                    bool closed) override;

    void FillRectangle(uint32_t color, LightingStyle lighting, uint8_t lightingIntensity, FillPattern pattern,
                       uint32_t patternColor, const Rect* rect, float cornerRadius) override;
    void FillRectangleWithBrush(const GradientDescription* gradient, const Rect* rect, float cornerRadius) override;
    void FillPath(uint32_t color, uint8_t reserved, FillPattern pattern, uint32_t patternColor,
                  const PointF* points, uint32_t count) override;
    void FillPolygon(uint32_t color, uint8_t reserved, FillPattern pattern, uint32_t patternColor,
                     const PointF* points, uint32_t count) override;
    void FillGeometry(const PathGeometry& geometry, const BrushDescription& brush) override;
    void StrokeGeometry(const PathGeometry& geometry, const BrushDescription& brush, float width,
                        LineStyle style) override;
    void DrawCurveLinesAndBand(const PathGeometry& top, const PathGeometry& bottom, const PathGeometry& band,
                               const BrushDescription& brush, float width) override;

    void DrawTextLayout(ITextLayout* layout, float x, float y, uint32_t color, Matrix3x2 transform,
                        const Rect* clip, HorzAlignment alignment) override;
    void DrawImageFrame(IImage* image, uint32_t frameIndex, Rect rect, float opacity) override;
    void DrawImage(IImage* image, Rect rect, float opacity) override;
    void DrawShadow(const Rect* rect, float ownerX, float ownerY, ShadowStyle style, float radius,
                    uint32_t color) override;

    void GetTransform(Matrix3x2* transform) override;
    void SetTransform(const Matrix3x2* transform) override;
    void PushTransform(const Matrix3x2* transform) override;
    void PushClipRect(const Rect* rect, bool* axisAlignedOut) override;
    void PopClip(bool axisAligned) override;
    void PushClipGeometry(const Rect* rect) override;
    bool IsRectDirty(const PointF* points, uint32_t count) override;

    void DrawMessageBox(StringBuffer text, const Rect* rect) override;
    void SetOverlayMessage(StringBuffer text) override;
    bool GetRenderFlag() override { return _renderFlag; }
    void SetRenderFlag(bool on) override;
    FillPattern GetOverlayPattern() override { return _overlayPattern; }
    void SetOverlayPattern(FillPattern pattern) override;
    void SaveSnapshot(const StringBuffer& path) override;

    NativeWindow* GetWindowHandle() override;
    void DrawToolTip(const char16_t* text, float x, float y, float alpha) override;
    PointF PixelsToDips(int32_t x, int32_t y) override;
    SizeF PixelSizeToDips(int32_t width, int32_t height) override;
    PixelPoint DipsToPixels(float x, float y) override;
    RectF PixelRectToDips(const PixelRect* rect) override;
    PixelRect DipsRectToPixels(const RectF* rect) override;
    // Adds what QPainterPath::addRoundedRect(rect, radius, radius) adds, element for element and bit for bit:
    // the same points in the same arithmetic, the corners' arcs as Qt's arc code makes quarter turns. Qt's own
    // call works each corner out through its general arc code (angles, splits, ellipse points), which was most
    // of a small rounded rectangle's path.
    static void AddRoundedRect(QPainterPath& path, const QRectF& rect, qreal radius);
    // The pixels as a Qt rectangle, cut to a reach no window has: Qt takes a width as the difference of two
    // edges in an int, which edges at the ends of the range overflow.
    static QRect PixelsToQRect(const PixelRect& pixels);
    void UpdateCaretVisibility(uint32_t phase) override;
    void InvalidateRect(const RectF* rect) override;
    void SetCaretRect(const RectF* bounds) override;
    void ShowCaret() override;
    void HideCaret() override;
    bool IsDebugFlagSet(uint32_t mask) override { return (_debugFlags & mask) != 0; }
    void SetDebugFlag(uint32_t mask, bool on) override;
    // The clip in device pixels, none when empty; for tests of which fills the clip lets the filler take.
    QPainterPath GetDeviceClip() const
    {
        return _hasClip && _painter ? ScanlineFiller::ClipInPixels(*_painter, _clip) : QPainterPath();
    }

    // What the renderer handed to Qt, for tests that bound a repaint's work by a count rather than a clock:
    // each path or polygon filled or stroked (after the cut to the repaint), its device bounds' area and its
    // elements, the samples every blur read, the units of text each text layout drawn was laid out with, and the
    // images it drew; and of those shapes, the ones our own filler drew instead; and the QPainterPaths the
    // renderer made of the shapes it was asked to draw (a shape handed over as its points makes none); and the
    // outline points of wide strokes made, and taken onto our filler's grid, by one walk on the calling thread
    // (a long line's go in parts side by side), counted once for each of the two; and the passes our fillers
    // made over the pixels of those shapes (a chart curve's lines and band take one); and the device pixels of
    // large passes over the target (opaque rectangles set, as a window's background and a chart's body; the
    // pixels kept beyond a clip region and put back) made by one walk on the calling thread.
    struct WorkMeter {
        uint64_t shapes = 0;
        uint64_t ownFills = 0;
        uint64_t ownFillPasses = 0;
        uint64_t outlinePointsInOneWalk = 0;
        double largePassPixelsInOneWalk = 0;
        uint64_t pathsMade = 0;
        uint64_t segments = 0;
        double deviceArea = 0;
        double largestDeviceArea = 0;
        uint64_t blurTaps = 0;
        uint64_t textUnits = 0;
        uint64_t images = 0;
    };
    // Counts into the meter from now on; none stops counting.
    void SetWorkMeter(WorkMeter* meter) { _meter = meter; }
    // Paths that reach no further beyond the device than this (device pixels) go to Qt as they are; beyond,
    // they are cut to the device, widened by what the pen reaches.
    static constexpr int UncutReach = 1024;
    // A pen wider than this (device pixels) strokes a curve along lines 1/4 pixel from it: Qt offsets a curve by
    // half the pen, and an offset far beyond the curve's own bend splits it into ever more pieces.
    static constexpr qreal WidePenPixels = 512;

protected:
    // Where the overlay message box goes: the drawing origin of a zoomable window.
    virtual PointF GetOverlayMessageOrigin() { return {}; }
    // IsRectDirty grows each box by so many units of the current transform and so many DIPs before it tests
    // it: for a window whose elements draw a little past the boxes they test (the editor's outlines).
    void SetDirtyTestMargin(float units, float dips)
    {
        _dirtyMarginUnits = units;
        _dirtyMarginDips = dips;
    }

private:
    enum class DrawEnd { Part, Paint };
    void FinishDraw(DrawEnd end);
    void DrawWholeImage(const QImage& image, QPoint offset, QPainter::CompositionMode mode);

    // A brush and the opacity it is painted with (Qt brushes carry none).
    struct PreparedBrush {
        QBrush brush;
        qreal opacity = 1;
        bool valid = true;
    };

    // One pushed clip. An inverted clip also redirects drawing into a layer of its own until it is popped.
    struct ClipEntry {
        bool axisAligned = false;
        bool hadClip = false;
        QPainterPath previousClip;
        std::vector<QPainterPath> previousClipParts;
        std::unique_ptr<QImage> layer;
        std::unique_ptr<QPainter> layerPainter;
        QPainter* parentPainter = nullptr;
        QPainterPath excluded;       // device pixels
        QTransform transformAtPush;
    };

    bool Active();
    QTransform CurrentTransform() const;
    void ApplyTransform();
    void ApplyClip();
    void SetClip(bool hasClip, const QPainterPath& clip);
    void SetClip(bool hasClip, const QPainterPath& clip, std::vector<QPainterPath> parts);
    std::vector<QPainterPath> ClipPartsNow() const;
    void PopClipEntry(ClipEntry& entry);
    void ClipToBounds(QPainter& painter, const QRegion& clip);
    void PutBackKeptPixels();
    // Copies the kept rectangles' pixels out of the target into _keptPixels, or back.
    void CopyKeptPixels(bool back);
    // A rectangle of device pixels in the units of the pixel ratio, as the painter's clip holds it.
    QRectF InUnits(const QRect& pixels) const;
    // The world transform under which the painter draws in the device's pixels, as an image of ratio 1 is drawn.
    QTransform UnitsOfPixels() const;
    // The target's size in its own pixels.
    QSize DevicePixelSize() const;
    float CurrentScale() const;

    QBrush MakeFillBrush(uint32_t color, FillPattern pattern, uint32_t patternColor) const;
    PreparedBrush MakeBrush(const BrushDescription& brush) const;
    // The stroke styles of the system: none (miter joins), joined (miter, bevelled beyond the limit), dashed.
    enum class StrokeStyle { None, Joined, Dashed };
    static StrokeStyle StrokeStyleFor(LineStyle style, bool joinedWhenFlat);
    static QPen MakePen(const QBrush& brush, float width, StrokeStyle style);
    void StrokePath(const QPainterPath& path, const QPen& pen);
    void StrokeWithinReach(const QPainterPath& path, const QPen& pen);
    // The hand-off's cut: for a path whose device bounds, widened by `widen` drawing units, reach beyond the
    // device by more than UncutReach, the box in drawing units of the device widened likewise (empty when
    // nothing is repainted); otherwise false, and the path goes to Qt as it is.
    bool CutBoxFor(const QRectF& bounds, qreal widen, QRectF& box) const;
    // The lengths a transform gives the unit vectors of x and y, and the larger: the scale Qt's own tests take.
    struct AxisScales {
        qreal m11 = 0, m12 = 0, m21 = 0, m22 = 0; // of the transform they are for
        qreal x = 0, y = 0, larger = 0;
    };
    const AxisScales& AxisScalesOf(const QTransform& transform) const;
    void Meter(const QRectF& bounds, int segments, const QTransform& toDevice);
    void Meter(const QPainterPath& path)
    {
        Meter(path.controlPointRect(), path.elementCount(), _painter->deviceTransform());
    }
    void MeterOwnFill()
    {
        if (_meter == nullptr)
            return;
        ++_meter->ownFills;
        if (!_ownFillsInOnePass)
            ++_meter->ownFillPasses;
    }
    void MeterPath()
    {
        if (_meter != nullptr)
            ++_meter->pathsMade;
    }
    // A polygon filled with the brush and no pen, cut as any path is.
    void FillPolygonShape(const QPointF* corners, int count, const QBrush& brush);
    // The polygon drawn with the brush and no pen, as it is: Qt fills it as the closed path of its corners. A
    // small one whose edges lie along the axes or diagonals our own filler draws alike, without Qt's set-up.
    void FillCorners(const QPointF* corners, int count, const QBrush& brush);
    bool FillCornersOurselves(const QPointF* corners, int count, const QBrush& brush);
    // Whether the points may be filled as a polygon rather than as the closed QPainterPath of them: only where
    // that path would keep every point (all finite, none repeating the one before, the last not the first)
    // and be too small for our filler.
    static bool FillsAsPolygon(const QPointF* points, int count);
    // Strokes _polyline, one open figure of lines, as the path of its points would be with a pen no wider than
    // a device pixel (Qt's cosmetic stroker, which draws each line on its own); false where that pen, the
    // painter or a point would have it otherwise.
    bool StrokeHairPoints(const QPen& pen);
    bool IsWideSingleLine(const QPainterPath& path, const QPen& pen) const;
    // The box in drawing units, under the current transform, that holds the device widened by 2^24 pixels and
    // then by `widen` drawing units: a shape cut to it before its corners are made keeps every pixel, and Qt's
    // polygon filler, which fills corners beyond about 1e18 device units wrongly, never sees them.
    QRectF ReachableDrawingRect(qreal widen) const;
    // _shapePath made anew: the geometry's figures (the filled ones only where asked), or a rectangle with
    // rounded corners where the radius is above 0; as a new QPainterPath of them would hold them.
    const QPainterPath& ShapePath(const PathGeometry& geometry, bool filledOnly);
    const QPainterPath& ShapePath(const QRectF& box, float cornerRadius);
    bool StrokeLines(const PathGeometry& geometry, const QPen& pen);
    bool StrokeHairPolyline(const PathGeometry& geometry, const QPen& pen);
    // StrokeGeometry past its brush and pen: by our stroker, as a hairline polyline or as any path.
    void StrokeGeometryWith(const PathGeometry& geometry, const QPen& pen);
    // FillGeometry's hand-off of a geometry to our filler from its own points, where it can take it.
    bool FillGeometryOurselves(const PathGeometry& geometry, const PreparedBrush& brush);
    // Whether Qt draws the pen with its cosmetic stroker (a pen of a device pixel or less), whose pixels differ
    // by a level or two between a painter that clips and one that does not, whatever the clip: a pen narrower
    // than a device pixel blends its coverage in another order under any clip.
    bool IsThinPen(const QPen& pen) const;
    // Whether a pen of that width in units is exactly one device pixel wide: drawn as a hairline by Qt.
    bool IsOneDevicePixel(float width) const;
    // Strokes with a thin pen as a paint without any clip does, shown through the clip (the part of the window
    // repainted, a container's); see IsThinPen. The device pixels the stroke may reach.
    template <typename Draw>
    void StrokeThin(const QRectF& deviceReach, Draw&& draw);
    // A thin stroke reaching this many device columns, or half as many rows, may give Qt's stroker a run of
    // spans long enough to hand to its thread pool: it makes a span a column along a row, two a row down.
    static constexpr qreal LongThinStroke = 90;
    // Draws under a clip of that rectangle of device pixels instead of the clip.
    template <typename Draw>
    void DrawWithinRectangle(const QRect& pixels, Draw&& draw);
    // The clip as one rectangle of device pixels, where it is known to be one.
    bool ClipIsRectangle(QRect& pixels) const;
    void FillPathWith(const QPainterPath& path, const PreparedBrush& brush);
    // Qt works out the colours of a gradient, and of a picture scaled or turned, along each span of a fill from
    // the span's first pixel on, in fixed-point steps: a clip that starts a span shifts the colours after it by
    // a level from those of the same pixels filled without it. Such a brush is painted first, unclipped, over the
    // device pixels it may show in (the device reach, within the clip), in columns that start at the same device
    // pixels whatever the clip; the brush returned draws those pixels as they are, untransformed. Any other
    // brush is returned as it is.
    QBrush FixedToPixels(const QBrush& brush, const QRectF& deviceReach);
    QPen FixedToPixels(const QPen& pen, const QRectF& bounds);
    // The size in pixels of the device the painter paints, and one of the two images of that size the renderer
    // keeps that nothing holds on to now, in the format (null when none can be made).
    QSize PainterDevicePixels() const;
    QImage* IdleDeviceImage(const QSize& size, QImage::Format format);
    // Qt scales or turns a picture along each span from the span's first pixel too, and under a clip that cuts
    // the picture, from where the clip starts the span: smoothed, its pixels there come out a level from those
    // drawn without the clip; not smoothed, a source pixel. A picture so drawn and so cut is drawn first without
    // the clip into an image of the device's pixels, over every column of the rows it shows in (a span then
    // starts where it starts on the whole device), and what it drew within the clip's bounds is copied through
    // the clip; false where Qt may draw it as it is (no clip, or none that cuts it, or a picture Qt copies).
    bool DrawFrameWithoutTheClip(const QImage& frame, const QRectF& target);
    void FillTriangle(const QBrush& brush, float tipX, float x1, float y1, float x2, float y2);
    void StrokeChevron(const QBrush& brush, float width, float tipX, float armX, float armY);
    void DrawCap(const QBrush& brush, CapStyle cap, float at, float size, float shapeWidth, float strokeWidth);
    // The four shades of a bevel's sides, kept for the last colour: a drawing's bevelled elements mostly share it.
    struct BevelShades {
        uint32_t color = 0;
        bool valid = false;
        QBrush light, midLight, dark, midDark;
    };
    const BevelShades& BevelShadesOf(uint32_t color);
    void FillBevel(uint32_t color, LineStyle style, float width, const Rect& rect);
    void FillBevelSides(const QPointF (&sides)[4][4], const QBrush* const (&brushes)[4]);
    // A plain solid fill of a rectangle off whole pixels, as Qt fills its path; false where there is no outline.
    bool FillRectangleAsPolygon(uint32_t color, const QRectF& box);
    // An opaque fill of a box on whole device pixels: a large one shared by the part crew, else Qt's.
    void FillWholePixels(const QRectF& box, const QColor& color);
    // The device pixels of such a box within the device and the clip's bounds.
    double WholePixelArea(const QRectF& box) const;
    void DrawFrame(const QImage& frame, const Rect& rect, float opacity);

    const AppGraphicObjects& _graphics;
    QWidget* _window;
    QPainter* _painter = nullptr;
    QPainter* _basePainter = nullptr;
    QRegion _dirty;
    // _dirty's bounds (exclusive right and bottom edges) and its rectangles' count, none when it is empty.
    double _dirtyLeft = 0, _dirtyTop = 0, _dirtyRight = 0, _dirtyBottom = 0;
    int _dirtyRectCount = 0;
    // The region BeginDraw was given, which _dirty holds at a ratio that is whole.
    QRegion _givenDirty;
    // The region of the paint while a part of it is painted again (BeginDrawWithin).
    QRegion _outerDirty;
    QRect _deviceRect;
    // The target's device pixel ratio: the repaint, the clip and the transform are in its units, whose pixels
    // the painter's device transform scales by it.
    qreal _pixelRatio = 1;
    // The target image of the copies made straight into its pixels (DrawOpaqueImage's, the pixels kept around a
    // clip or a thin stroke) and where they may reach, in its pixels (null when they cannot be made).
    uchar* _copyTarget = nullptr;
    qsizetype _copyStride = 0;
    std::vector<QRect> _copyClip;
    QRect _copyClipBounds;
    // The pixels of the clip region's bounds outside it while a paint clips to the bounds (see ClipToBounds):
    // the rectangles, their pixels row by row at the start of _keptPixels (which only grows), and where each row
    // lies in the target and there.
    std::vector<QRect> _keptRects;
    std::vector<QRgb> _keptPixels;
    struct KeptRow {
        uchar* pixels;
        size_t offset;
        int width;
    };
    std::vector<KeptRow> _keptRows;
    Matrix3x2 _transform;
    bool _hasClip = false;
    QPainterPath _clip; // as the painter holds it: device pixels at a pixel ratio of 1
    // The shapes the painter is clipped by, in the units of _clip, each met by Qt with those before it (see
    // ApplyClip); _clip is their meet. None until a clip is pushed: the painter keeps the paint's own clip.
    std::vector<QPainterPath> _clipParts;
    // Whether _clip holds the device pixels Qt clips to (see BeginDraw): our own drawing into the image needs it.
    bool _clipKnown = true;
    std::vector<ClipEntry> _clips;

    StringBuffer _overlayMessage;
    StringBuffer _snapshotPath;
    bool _renderFlag = true;
    FillPattern _overlayPattern = FillPattern::Solid;
    bool _hasInvertedClipBrush = false;
    QBrush _invertedClipBrush;
    qreal _invertedClipBrushRatio = 1; // the pixel ratio its tile was drawn for
    // The last patterned fill made: a drawing of many like elements asks for the same tile again and again.
    struct PatternBrush {
        uint32_t color = 0;
        FillPattern pattern = FillPattern::Solid;
        uint32_t patternColor = 0;
        qreal pixelRatio = 1;
        QBrush brush;
    };
    mutable PatternBrush _lastPatternBrush;
    BevelShades _lastBevelShades;
    // The brush of the last plain fill: a drawing's elements mostly share a few fill colours.
    struct RectangleBrush {
        uint32_t color = 0;
        bool valid = false;
        QBrush brush;
    };
    RectangleBrush _lastRectangleBrush;
    // Large outlines (chart curves) are filled by our own filler rather than by Qt: see ScanlineFiller.
    ScanlineFiller _filler;
    // While the filler keeps the shapes of one pass (see DrawCurveLinesAndBand), they count as one pass.
    bool _ownFillsInOnePass = false;
    // Small polygons along the axes and diagonals (plain fills off whole pixels, bevels) by our own filler too:
    // see FillCorners.
    SmallPolygonFiller _smallPolygons;
    // And the outlines of wide strokes along many straight lines are made by our own stroker: see StrokeLines.
    PolylineStroker _stroker;
    // The pixels a thin stroke reached outside the clip, put back, and under a clip of another shape what it
    // drew, shown through the clip: see StrokeThin.
    QImage _beyondThinStroke;
    QImage _thinStrokeDrawn;
    // Brushes' colours at the device's pixels, of the target's size: see FixedToPixels.
    QImage _brushColours[2];
    size_t _nextBrushColours = 0;
    // The points of a thin open polyline or of a polygon filled, kept from shape to shape: see StrokeHairPoints
    // and FillPolygon.
    std::vector<QPointF> _polyline;
    // The path of an element's outline or fill, made afresh in the same storage for each: no path is
    // allocated and freed for every shape drawn. See ShapePath.
    QPainterPath _shapePath;
    std::vector<PathGeometry::Segment> _shapeCurves;
    uint32_t _debugFlags = 0;
    bool _caretEnabled = false;
    RectF _caretBounds;
    QRegion _pendingInvalidation;
    float _dirtyMarginUnits = 0;
    float _dirtyMarginDips = 0;
    WorkMeter* _meter = nullptr;
    mutable AxisScales _lastAxisScales;
};

} // namespace Drawing::Windows
