#pragma once

#include <cmath>
#include <functional>
#include <memory>

#include <QImage>
#include <QPainter>
#include <QPainterPath>
#include <QRegion>

#include "DrawingD2D/AppGraphicObjects.h"
#include "DrawingD2D/QtRenderer.h"
#include "DrawingLib/PathGeometry.h"
#include "QtTestApplication.h"

namespace Drawing {
class ColorTable;
class Element;
} // namespace Drawing

namespace TestSupport {

const Drawing::Windows::AppGraphicObjects& SharedGraphics();

// The pixel ratios of a screen the renderer's pixel tests run at: whole ones, where the device transform scales
// units onto whole blocks of pixels, and the fractional ones of common screen scalings.
inline constexpr qreal TestedPixelRatios[] = {1, 1.25, 1.5, 2, 3};

// A window on a screen of the given device pixel ratio, whatever screen the tests run on: its back buffer takes
// the ratio at its next paint. It counts how often the ratio is asked for, which a widget asks its screen.
template <class Window> class AtPixelRatio : public Window {
public:
    using Window::Window;
    void SetPixelRatio(double ratio) { _pixelRatio = ratio; }
    int GetPixelRatioQueries() const { return _pixelRatioQueries; }
    void ResetPixelRatioQueries() { _pixelRatioQueries = 0; }

protected:
    int metric(QPaintDevice::PaintDeviceMetric metric) const override
    {
        if (metric == QPaintDevice::PdmDevicePixelRatioScaled) {
            ++_pixelRatioQueries;
            return int(std::lround(_pixelRatio * QPaintDevice::devicePixelRatioFScale()));
        }
        if (metric == QPaintDevice::PdmDevicePixelRatio) {
            ++_pixelRatioQueries;
            return int(std::ceil(_pixelRatio));
        }
        return Window::metric(metric);
    }

private:
    double _pixelRatio = 1;
    mutable int _pixelRatioQueries = 0;
};

// A white image of width × height units at the pixel ratio: ratio times as many pixels each way, as a window's
// back buffer on such a screen.
QImage WhiteImage(int width, int height, qreal pixelRatio);

// An offscreen white image with a renderer painting on it, repainting the whole image unless told otherwise.
class RendererCanvas {
public:
    RendererCanvas(int width, int height);
    RendererCanvas(int width, int height, const QRegion& dirty);
    // At the pixel ratio (see WhiteImage); a dirty region that is not the whole image clips the painter, as a
    // window's repaint of part of itself does.
    RendererCanvas(int width, int height, const QRegion& dirty, qreal pixelRatio);
    ~RendererCanvas();

    Drawing::Windows::QtRenderer& Renderer() { return *_renderer; }
    // Ends the paint (once) and gives the image.
    const QImage& Finish();
    QRgb Pixel(int x, int y) { return Finish().pixel(x, y); }
    // The darkness of a column of pixels summed: for black on white, the stroke width in pixels there.
    double ColumnCoverage(int x, int fromY, int toY);
    double RowCoverage(int y, int fromX, int toX);

private:
    QImage _image;
    std::unique_ptr<QPainter> _painter;
    std::unique_ptr<Drawing::Windows::QtRenderer> _renderer;
};

// The element's tree drawn in play and in design view on a white window of width × height units at the zoom, the
// window's centre on the drawing point, with what it handed Qt counted.
Drawing::Windows::QtRenderer::WorkMeter DrawnThroughQt(Drawing::Element* root, const Drawing::ColorTable* colours,
                                                       int width, int height, float zoom, Drawing::PointF centre,
                                                       qreal pixelRatio = 1);

// A paint of width × height units repainting dirty (none: all of it), at the pixel ratio and, as a screen of
// that ratio should show it, at ratio 1 on an image of the device's pixels with every transform scaled by the
// ratio (the dirty region rounded to them as Qt rounds it). draw is given the transform to draw under.
struct PaintAtRatio {
    QImage atRatio;
    QImage onDevicePixels;
};
using DrawUnder = std::function<void(Drawing::IRenderer&, const Drawing::Matrix3x2&)>;
PaintAtRatio PaintAtRatioAndOnDevicePixels(int width, int height, const QRegion& dirty, qreal pixelRatio,
                                           const DrawUnder& draw);


// The geometry stroked with a flat solid pen through a renderer under the transform, within clip when given, on a
// white image of the size at the pixel ratio.
QImage StrokedByRenderer(int width, int height, const Drawing::Matrix3x2& transform, const Drawing::Rect* clip,
                         const Drawing::PathGeometry& geometry, uint32_t colour, float penWidth,
                         qreal pixelRatio = 1);

// Qt blends the stroke of a pen a device pixel wide or narrower one of two ways, a level apart for a narrower
// pen: span by span without a clip or under a clip of another shape, and on the spot under a clip of one
// rectangle. The renderer draws a long thin stroke the second way, whatever the clip. This strokes the path so,
// under a rectangle of the whole image, and shows it through the painter's clip.
void StrokeOnTheSpot(QPainter& painter, const QPainterPath& path, const QPen& pen);

// The QPainterPath the renderer makes of a geometry of straight lines, from the floats the geometry holds. Built
// from the geometry rather than by casting the same doubles again: GCC 12's vectorizer drops a cast to float
// that is widened straight back, and the path would then hold other points.
QPainterPath LinePathOf(const Drawing::PathGeometry& geometry);

} // namespace TestSupport
