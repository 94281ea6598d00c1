/*
 * Gives the renderer tests an offscreen white image to paint on, and ways to read the result:
 * pixels, coverage sums and the work handed to Qt. A canvas begins its paint when constructed and
 * ends it in Finish; reading a pixel or a coverage finishes it too, so all drawing has to come
 * before the first reading. Several free functions wrap such a canvas for one whole drawing, and
 * two others prepare the Qt strokes and paths to compare with.
 */
#include "RendererCanvas.h"

#include <cmath>

#include "DrawingLib/DrawContext.h"
#include "support/DrawTree.h"

namespace TestSupport {

const Drawing::Windows::AppGraphicObjects& SharedGraphics()
{
    // Comes before the static, so that the application already exists when the first call
    // constructs the graphics; later calls share that object.
    EnsureQtApplication();
    static const Drawing::Windows::AppGraphicObjects graphics;
    return graphics;
}

Drawing::Windows::QtRenderer::WorkMeter DrawnThroughQt(Drawing::Element* root, const Drawing::ColorTable* colours,
                                                       int width, int height, float zoom, Drawing::PointF centre,
                                                       qreal pixelRatio)
{
    RendererCanvas canvas(width, height, QRegion(0, 0, width, height), pixelRatio);
    Drawing::Windows::QtRenderer::WorkMeter meter;
    canvas.Renderer().SetWorkMeter(&meter);
    // Puts centre at the middle of the window: at width 400, zoom 2 and centre.x 250 the offset is
    // 200 - 500 = -300, and 250 * 2 - 300 = 200.
    const Drawing::Matrix3x2 view{zoom, 0, 0, zoom, static_cast<float>(width) / 2 - centre.x * zoom,
                                  static_cast<float>(height) / 2 - centre.y * zoom};
    canvas.Renderer().SetTransform(&view);
    Drawing::DrawContext context;
    context.colorTable = colours;
    // Both views go through one paint and one meter, so the counts returned are the sum of the
    // two.
    for (const bool designView : {false, true}) {
        context.designView = designView;
        DrawTree(root, canvas.Renderer(), context);
    }
    canvas.Finish();
    return meter;
}

PaintAtRatio PaintAtRatioAndOnDevicePixels(int width, int height, const QRegion& dirty, qreal pixelRatio,
                                           const DrawUnder& draw)
{
    const QRegion all(0, 0, width, height);
    const QRegion units = dirty.isEmpty() ? all : dirty;
    PaintAtRatio painted;
    {
        RendererCanvas canvas(width, height, units, pixelRatio);
        draw(canvas.Renderer(), Drawing::Matrix3x2::Identity());
        painted.atRatio = canvas.Finish().copy();
    }
    const QImage& size = painted.atRatio;
    const QRegion pixels = QTransform::fromScale(pixelRatio, pixelRatio).map(units) & size.rect();
    // With no dirty region the canvas gets its exact full rectangle, which its constructor
    // recognises and leaves the painter unclipped.
    RendererCanvas canvas(size.width(), size.height(), dirty.isEmpty() ? QRegion(size.rect()) : pixels, 1);
    const auto scale = static_cast<float>(pixelRatio);
    draw(canvas.Renderer(), Drawing::Matrix3x2::Scale(scale, scale));
    painted.onDevicePixels = canvas.Finish().copy();
    painted.atRatio.setDevicePixelRatio(1);
    return painted;
}

QImage WhiteImage(int width, int height, qreal pixelRatio)
{
    // Rounded to whole pixels: 5 units at ratio 1.5 are 7.5, hence 8 pixels.
    QImage image(QSize(std::lround(width * pixelRatio), std::lround(height * pixelRatio)),
                 QImage::Format_ARGB32_Premultiplied);
    image.setDevicePixelRatio(pixelRatio);
    image.fill(Qt::white);
    return image;
}

RendererCanvas::RendererCanvas(int width, int height) : RendererCanvas(width, height, QRegion(0, 0, width, height))
{
}

// Here dirty reaches the renderer only; unlike the constructor with a pixel ratio, this one sets
// no clip on the painter.
RendererCanvas::RendererCanvas(int width, int height, const QRegion& dirty)
    : _image(width, height, QImage::Format_ARGB32_Premultiplied)
{
    _image.fill(Qt::white);
    _painter = std::make_unique<QPainter>(&_image);
    _renderer = std::make_unique<Drawing::Windows::QtRenderer>(SharedGraphics());
    _renderer->BeginDraw(*_painter, dirty);
}

RendererCanvas::RendererCanvas(int width, int height, const QRegion& dirty, qreal pixelRatio)
    : _image(WhiteImage(width, height, pixelRatio))
{
    _painter = std::make_unique<QPainter>(&_image);
    if (dirty != QRegion(0, 0, width, height))
        _painter->setClipRegion(dirty);
    _renderer = std::make_unique<Drawing::Windows::QtRenderer>(SharedGraphics());
    _renderer->BeginDraw(*_painter, dirty);
}

RendererCanvas::~RendererCanvas()
{
    Finish();
}

const QImage& RendererCanvas::Finish()
{
    // The painter doubles as the mark of an unfinished paint, so repeated calls just return the
    // image. EndDraw comes first, while the painter it was begun with is still active.
    if (_painter) {
        _renderer->EndDraw();
        _painter->end();
        _painter.reset();
    }
    return _image;
}

// Both ends are included. White adds 0, black 1 and a grey of 128 about 0.498; x and y count
// device pixels, whatever the ratio.
double RendererCanvas::ColumnCoverage(int x, int fromY, int toY)
{
    double sum = 0;
    for (int y = fromY; y <= toY; ++y)
        sum += (255 - qGray(Pixel(x, y))) / 255.0;
    return sum;
}

double RendererCanvas::RowCoverage(int y, int fromX, int toX)
{
    double sum = 0;
    for (int x = fromX; x <= toX; ++x)
        sum += (255 - qGray(Pixel(x, y))) / 255.0;
    return sum;
}

// The painter must be painting on a QImage, as the cast is unchecked.
void StrokeOnTheSpot(QPainter& painter, const QPainterPath& path, const QPen& pen)
{
    auto& image = *static_cast<QImage*>(painter.device());
    const QTransform pixels = QTransform::fromScale(1 / image.devicePixelRatio(), 1 / image.devicePixelRatio());
    QImage whole = image.copy();
    {
        QPainter unclipped(&whole);
        unclipped.setRenderHints(painter.renderHints());
        unclipped.setWorldTransform(pixels);
        // Set while one unit is one device pixel, so the clip is exactly the image; the painter's
        // own transform follows and leaves it in place.
        unclipped.setClipRect(whole.rect());
        unclipped.setWorldTransform(painter.worldTransform());
        unclipped.strokePath(path, pen);
    }
    // Otherwise drawImage would shrink the copy by its ratio instead of laying it pixel on pixel.
    whole.setDevicePixelRatio(1);
    painter.save();
    painter.setWorldTransform(pixels);
    // The copy already holds the background, so its pixels replace those below; blending would
    // count translucent ones twice.
    painter.setCompositionMode(QPainter::CompositionMode_Source);
    painter.drawImage(QPointF(), whole);
    painter.restore();
}

// Takes only each segment's end point, so a curved segment would become its chord.
QPainterPath LinePathOf(const Drawing::PathGeometry& geometry)
{
    QPainterPath path;
    for (const Drawing::PathGeometry::Figure& figure : geometry.GetFigures()) {
        path.moveTo(figure.start.x, figure.start.y);
        for (const Drawing::PathGeometry::Segment& segment : figure.segments)
            path.lineTo(segment.end.x, segment.end.y);
        if (figure.closed)
            path.closeSubpath();
    }
    return path;
}

QImage StrokedByRenderer(int width, int height, const Drawing::Matrix3x2& transform, const Drawing::Rect* clip,
                         const Drawing::PathGeometry& geometry, uint32_t colour, float penWidth, qreal pixelRatio)
{
    RendererCanvas canvas(width, height, QRegion(0, 0, width, height), pixelRatio);
    Drawing::Windows::QtRenderer& renderer = canvas.Renderer();
    renderer.SetTransform(&transform);
    bool axisAligned = false;
    if (clip)
        renderer.PushClipRect(clip, &axisAligned);
    renderer.StrokeGeometry(geometry, Drawing::BrushDescription::Solid(colour), penWidth, Drawing::LineStyle::Flat);
    if (clip)
        renderer.PopClip(axisAligned);
    return canvas.Finish().convertToFormat(QImage::Format_ARGB32_Premultiplied);
}

} // namespace TestSupport

// Fontconfig keeps a cache that it never frees; under the leak checker that is not ours to report.
extern "C" const char* __lsan_default_suppressions()
{
    // Matches by module, so every leak whose stack passes through fontconfig is hidden, for the
    // whole test program.
    return "leak:libfontconfig.so\n";
}
