#include "PaintRecorder.h"

#include <QFontMetricsF>
#include <QPaintEngine>
#include <QPainter>
#include <QPainterPath>
#include <QPixmap>
#include <QStaticText>
#include <QTextItem>

namespace Bench {

namespace {

// The painter state a primitive is drawn in.
struct PaintState {
    QPen pen;
    QBrush brush;
    QTransform transform;
    bool clipped = false;
    QPainterPath clip;
    int clipSerial = 0; // changes with the clip: setting a clip again costs as much as the first time
    qreal opacity = 1;
    QPainter::RenderHints hints;
    QPainter::CompositionMode composition = QPainter::CompositionMode_SourceOver;
};

struct Primitive {
    enum Kind { Path, Rects, Lines, Ellipse, Polygon, Polyline, Image, Text } kind = Path;
    int state = -1; // index into the recorded states
    QPainterPath path;
    std::vector<QRectF> rects;
    std::vector<QLineF> lines;
    QPolygonF polygon;
    Qt::FillRule fillRule = Qt::OddEvenFill;
    QImage image;
    QRectF target, source;
    QStaticText text;
    QFont font;
};

} // namespace

class PaintRecorder::Engine : public QPaintEngine {
public:
    Engine() : QPaintEngine(AllFeatures) {}

    bool begin(QPaintDevice*) override { return true; }
    bool end() override { return true; }
    Type type() const override { return User; }

    void updateState(const QPaintEngineState& s) override
    {
        PaintState next = states.empty() ? PaintState() : states.back();
        const DirtyFlags flags = s.state();
        if (flags & DirtyPen)
            next.pen = s.pen();
        if (flags & DirtyBrush)
            next.brush = s.brush();
        if (flags & DirtyTransform)
            next.transform = s.transform();
        if (flags & DirtyOpacity)
            next.opacity = s.opacity();
        if (flags & DirtyHints)
            next.hints = s.renderHints();
        if (flags & DirtyCompositionMode)
            next.composition = s.compositionMode();
        if (flags & DirtyClipEnabled) {
            next.clipped = s.isClipEnabled();
            ++next.clipSerial;
        }
        if (flags & (DirtyClipPath | DirtyClipRegion)) {
            // The painter hands the clip in the coordinates of the transform it was set under.
            QPainterPath clip;
            if (flags & DirtyClipPath)
                clip = s.clipPath();
            else
                clip.addRegion(s.clipRegion());
            clip = s.transform().map(clip);
            ++next.clipSerial;
            if (s.clipOperation() == Qt::NoClip) {
                next.clipped = false;
            } else {
                next.clipped = true;
                next.clip = s.clipOperation() == Qt::IntersectClip && !next.clip.isEmpty() ? next.clip.intersected(clip)
                                                                                           : clip;
            }
        }
        states.push_back(next);
    }

    void drawPath(const QPainterPath& path) override { Add(Primitive::Path).path = path; }
    void drawRects(const QRectF* rects, int count) override
    {
        Add(Primitive::Rects).rects.assign(rects, rects + count);
    }
    void drawLines(const QLineF* lines, int count) override
    {
        Add(Primitive::Lines).lines.assign(lines, lines + count);
    }
    void drawEllipse(const QRectF& rect) override { Add(Primitive::Ellipse).target = rect; }
    void drawPolygon(const QPointF* points, int count, PolygonDrawMode mode) override
    {
        Primitive& p = Add(mode == PolylineMode ? Primitive::Polyline : Primitive::Polygon);
        p.polygon = QPolygonF(QList<QPointF>(points, points + count));
        p.fillRule = mode == WindingMode ? Qt::WindingFill : Qt::OddEvenFill;
    }
    void drawPixmap(const QRectF& target, const QPixmap& pixmap, const QRectF& source) override
    {
        drawImage(target, pixmap.toImage(), source, Qt::AutoColor);
    }
    void drawImage(const QRectF& target, const QImage& image, const QRectF& source, Qt::ImageConversionFlags) override
    {
        Primitive& p = Add(Primitive::Image);
        p.image = image;
        p.target = target;
        p.source = source;
    }
    void drawTextItem(const QPointF& baseline, const QTextItem& item) override
    {
        Primitive& p = Add(Primitive::Text);
        p.font = item.font();
        p.text = QStaticText(item.text());
        p.text.prepare(QTransform(), p.font);
        p.target = QRectF(baseline - QPointF(0, QFontMetricsF(p.font).ascent()), QSizeF());
    }

    std::vector<PaintState> states;
    std::vector<Primitive> primitives;

private:
    Primitive& Add(Primitive::Kind kind)
    {
        Primitive p;
        p.kind = kind;
        p.state = int(states.size()) - 1;
        primitives.push_back(std::move(p));
        return primitives.back();
    }
};

PaintRecorder::PaintRecorder(int width, int height)
    : _engine(std::make_unique<Engine>()), _width(width), _height(height)
{
}

PaintRecorder::~PaintRecorder() = default;

QPaintEngine* PaintRecorder::paintEngine() const
{
    return _engine.get();
}

size_t PaintRecorder::GetPrimitiveCount() const
{
    return _engine->primitives.size();
}

int PaintRecorder::metric(PaintDeviceMetric metric) const
{
    switch (metric) {
    case PdmWidth: return _width;
    case PdmHeight: return _height;
    case PdmWidthMM: return _width * 254 / 960;
    case PdmHeightMM: return _height * 254 / 960;
    case PdmNumColors: return 0x7fffffff;
    case PdmDepth: return 32;
    case PdmDpiX:
    case PdmDpiY:
    case PdmPhysicalDpiX:
    case PdmPhysicalDpiY: return 96;
    case PdmDevicePixelRatio: return 1;
    case PdmDevicePixelRatioScaled: return int(devicePixelRatioFScale());
    default: return 0;
    }
}

void PaintRecorder::Replay(QPainter& painter) const
{
    int applied = -1;
    int clipSerial = 0;
    for (const Primitive& p : _engine->primitives) {
        if (p.state != applied && p.state >= 0) {
            const PaintState& s = _engine->states[size_t(p.state)];
            applied = p.state;
            painter.setRenderHints(s.hints);
            painter.setCompositionMode(s.composition);
            painter.setOpacity(s.opacity);
            if (s.clipSerial != clipSerial) {
                painter.resetTransform();
                if (s.clipped)
                    painter.setClipPath(s.clip, Qt::ReplaceClip);
                else
                    painter.setClipping(false);
                clipSerial = s.clipSerial;
            }
            painter.setTransform(s.transform);
            painter.setPen(s.pen);
            painter.setBrush(s.brush);
        }
        switch (p.kind) {
        case Primitive::Path: painter.drawPath(p.path); break;
        case Primitive::Rects: painter.drawRects(p.rects.data(), int(p.rects.size())); break;
        case Primitive::Lines: painter.drawLines(p.lines.data(), int(p.lines.size())); break;
        case Primitive::Ellipse: painter.drawEllipse(p.target); break;
        case Primitive::Polygon: painter.drawPolygon(p.polygon, p.fillRule); break;
        case Primitive::Polyline: painter.drawPolyline(p.polygon); break;
        case Primitive::Image: painter.drawImage(p.target, p.image, p.source); break;
        case Primitive::Text:
            painter.setFont(p.font);
            painter.drawStaticText(p.target.topLeft(), p.text);
            break;
        }
    }
}

} // namespace Bench
