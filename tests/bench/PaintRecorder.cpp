#include "PaintRecorder.h"

#include <algorithm>
#include <cmath>
#include <cstdio>

#include <QBuffer>
#include <QFontMetricsF>
#include <QGradient>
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
    // Held in device coordinates, already mapped through the transform in force when it was set,
    // so a later change of transform does not move it.
    QPainterPath clip;
    int clipSerial = 0; // changes with the clip: setting a clip again costs as much as the first time
    qreal opacity = 1;
    QPainter::RenderHints hints;
    QPainter::CompositionMode composition = QPainter::CompositionMode_SourceOver;
};

// One draw call, with only the fields its kind uses filled in. target serves several kinds: the
// bounds of an ellipse, the destination of an image, and for text just the top-left corner, with
// an empty size.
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
    QString string;
    QPointF baseline;
    QFont font;
    int standIn = -1; // the stand-in that paints this primitive, or -1
    bool firstOfStandIn = false;
};

// The rectangle a clip path outlines, when it is one with edges along the axes.
bool IsAxisAlignedRectangle(const QPainterPath& path, QRectF& rectangle)
{
    // A rectangle's outline is a move and four lines, the last one back to the start, so any other
    // element count is turned down before the corners are looked at.
    if (path.elementCount() != 5 || !path.elementAt(0).isMoveTo())
        return false;
    // Written before the corners are checked, so the caller may use it only when the result is
    // true.
    rectangle = path.boundingRect();
    for (int i = 0; i < 5; ++i) {
        const QPainterPath::Element e = path.elementAt(i);
        if (i > 0 && !e.isLineTo())
            return false;
        // Each point must lie on a corner of the bounding rectangle. The comparison is exact; a
        // point that misses through rounding only costs the shortcut, as the clip is then set as a
        // path.
        if ((e.x != rectangle.left() && e.x != rectangle.right()) || (e.y != rectangle.top() && e.y != rectangle.bottom()))
            return false;
    }
    return true;
}

// SVG's texts of numbers, colours, matrices, outlines and embedded pictures.
std::string Number(qreal v)
{
    // Six significant digits take at most 13 characters, as in -1.23457e+308, so the buffer cannot
    // overflow.
    char text[32];
    std::snprintf(text, sizeof text, "%.6g", v);
    return text;
}

// Drops the alpha, which SVG takes in separate opacity attributes: red 255, green 128, blue 0
// gives #ff8000 whatever the alpha.
std::string Colour(const QColor& c)
{
    char text[16];
    std::snprintf(text, sizeof text, "#%02x%02x%02x", c.red(), c.green(), c.blue());
    return text;
}

// Qt's m11, m12, m21, m22, dx, dy are in the order of SVG's six matrix values, so they are written
// without transposing. The projective terms have no place in this form.
std::string Matrix(const QTransform& t)
{
    return "matrix(" + Number(t.m11()) + " " + Number(t.m12()) + " " + Number(t.m21()) + " " + Number(t.m22()) + " " +
           Number(t.dx()) + " " + Number(t.dy()) + ")";
}

std::string Outline(const QPainterPath& path)
{
    std::string d;
    for (int i = 0; i < path.elementCount(); ++i) {
        const QPainterPath::Element e = path.elementAt(i);
        switch (e.type) {
        case QPainterPath::MoveToElement: d += "M"; break;
        case QPainterPath::LineToElement: d += "L"; break;
        case QPainterPath::CurveToElement: d += "C"; break;
        // Qt stores a cubic curve as one CurveToElement and two data elements. Only the first
        // writes the C and the others a separating space, so the three points end up under one
        // command, as in "C1 2 3 4 5 6".
        case QPainterPath::CurveToDataElement: d += " "; break;
        }
        d += Number(e.x) + " " + Number(e.y);
    }
    return d;
}

std::string Escaped(const QString& text)
{
    std::string out;
    // Goes through the UTF-8 bytes one by one. The four escaped characters are ASCII and cannot
    // occur inside a multi-byte sequence, so other text passes through unharmed.
    for (const char c : text.toStdString()) {
        switch (c) {
        case '<': out += "&lt;"; break;
        case '>': out += "&gt;"; break;
        case '&': out += "&amp;"; break;
        case '"': out += "&quot;"; break;
        default: out += c;
        }
    }
    return out;
}

std::string PngData(const QImage& image)
{
    QByteArray bytes;
    QBuffer buffer(&bytes);
    buffer.open(QIODevice::WriteOnly);
    image.save(&buffer, "png");
    return "data:image/png;base64," + bytes.toBase64().toStdString();
}

// Paint servers (gradients, tiles) as definitions, named in order.
class SvgPaints {
public:
    // The attribute value that paints with brush ("none" for no brush), and its opacity beside it.
    std::string Paint(const QBrush& brush, std::string& opacity)
    {
        // Stays 1 for gradients and tiles, whose transparency is carried by their stops or by the
        // picture's own alpha channel; only a plain colour passes its alpha here.
        opacity = "1";
        switch (brush.style()) {
        case Qt::NoBrush: return "none";
        case Qt::LinearGradientPattern:
        case Qt::RadialGradientPattern: return Gradient(brush);
        case Qt::TexturePattern: return Tile(brush);
        default:
            opacity = Number(brush.color().alphaF());
            return Colour(brush.color());
        }
    }
    // Grows while the body is being written, so ToSvg can put it in the document only once the
    // last primitive has been handled.
    std::string definitions;

private:
    std::string Gradient(const QBrush& brush)
    {
        // The counter is shared with Tile, so identifiers run p0, p1, p2 across both kinds. A
        // definition is written for every call, even when the same brush comes again.
        const std::string id = "p" + std::to_string(_count++);
        const QGradient& g = *brush.gradient();
        std::string stops;
        for (const QGradientStop& stop : g.stops())
            stops += "<stop offset=\"" + Number(stop.first) + "\" stop-color=\"" + Colour(stop.second) +
                     "\" stop-opacity=\"" + Number(stop.second.alphaF()) + "\"/>";
        // The recorded coordinates are those of the brush, so the gradient is declared in user
        // space; SVG's default would read them as fractions of the shape's bounding box.
        const std::string common = " id=\"" + id + "\" gradientUnits=\"userSpaceOnUse\" gradientTransform=\"" +
                                   Matrix(brush.transform()) + "\"";
        if (g.type() == QGradient::LinearGradient) {
            const auto& l = static_cast<const QLinearGradient&>(g);
            definitions += "<linearGradient" + common + " x1=\"" + Number(l.start().x()) + "\" y1=\"" +
                           Number(l.start().y()) + "\" x2=\"" + Number(l.finalStop().x()) + "\" y2=\"" +
                           Number(l.finalStop().y()) + "\">" + stops + "</linearGradient>\n";
        } else {
            // The cast relies on Paint, which sends only linear and radial gradients here.
            const auto& r = static_cast<const QRadialGradient&>(g);
            definitions += "<radialGradient" + common + " cx=\"" + Number(r.center().x()) + "\" cy=\"" +
                           Number(r.center().y()) + "\" r=\"" + Number(r.radius()) + "\" fx=\"" +
                           Number(r.focalPoint().x()) + "\" fy=\"" + Number(r.focalPoint().y()) + "\">" + stops +
                           "</radialGradient>\n";
        }
        return "url(#" + id + ")";
    }
    std::string Tile(const QBrush& brush)
    {
        const std::string id = "p" + std::to_string(_count++);
        const QImage tile = brush.textureImage();
        const std::string w = Number(tile.width()), h = Number(tile.height());
        definitions += "<pattern id=\"" + id + "\" patternUnits=\"userSpaceOnUse\" width=\"" + w + "\" height=\"" + h +
                       "\" patternTransform=\"" + Matrix(brush.transform()) + "\"><image width=\"" + w +
                       "\" height=\"" + h + "\" xlink:href=\"" + PngData(tile) + "\"/></pattern>\n";
        return "url(#" + id + ")";
    }
    int _count = 0;
};

} // namespace

// One primitive of the hand-written loop and the settings to make before it.
struct PaintRecorder::Step {
    // Bits that can be combined; Everything is the sum of the eight, 1 + 2 + 4 + ... + 128 = 255.
    enum Change : uint32_t {
        Hints = 1,
        Composition = 2,
        Opacity = 4,
        Clip = 8,
        Transform = 16,
        Pen = 32,
        Brush = 64,
        Font = 128,
        Everything = 255,
    };
    uint32_t changes = 0;
    // Both pointers lead into the engine's vectors, or for state to a static default, and hold
    // only as long as those vectors do not grow.
    const Primitive* primitive = nullptr;
    const PaintState* state = nullptr;
    // Worked out only for a step that sets a clip; clipRectangle has no meaning while this is
    // false.
    bool clipIsRectangle = false;
    QRectF clipRectangle; // device pixels
};

class PaintRecorder::Engine : public QPaintEngine {
public:
    // Claims every feature so that QPainter passes transforms, gradients, clips and opacity on as
    // they are instead of emulating them with simpler calls, which would then be what gets
    // recorded.
    Engine() : QPaintEngine(AllFeatures) {}

    // Clears nothing: a second painter opened on the same recorder adds to what is already
    // recorded.
    bool begin(QPaintDevice*) override { return true; }
    bool end() override { return true; }
    Type type() const override { return User; }

    // The painter flags only what has changed, so a snapshot starts as a copy of the last one and
    // takes over the flagged parts. Each call appends a snapshot, even if nothing is drawn before
    // the next one.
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
        // Switching clipping off leaves the stored path alone, so switching it on again brings the
        // same clip back. The serial still moves, since what is in force has changed.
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
            // Mapping to device coordinates brings clips set under different transforms into one
            // space, where they can be intersected. It is also why the painting methods reset the
            // transform before they set a clip.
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
        // The array belongs to the caller and need not outlive the call, so its elements are
        // copied.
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
        // The odd-even and convex modes both become odd-even filling; for a convex polygon the two
        // rules fill the same area.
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
        p.string = item.text();
        p.baseline = baseline;
        // The text is laid out here, while recording, so that painting it later does not include
        // the cost of a first layout.
        p.text = QStaticText(item.text());
        p.text.prepare(QTransform(), p.font);
        // drawStaticText places text by its top-left corner while the engine is given the
        // baseline, so the ascent is taken off: baseline 100 with ascent 12 gives a top of 88.
        p.target = QRectF(baseline - QPointF(0, QFontMetricsF(p.font).ascent()), QSizeF());
    }

    std::vector<PaintState> states;
    std::vector<Primitive> primitives;
    std::vector<TextStandIn> standIns;
    int openStandIn = -1;

private:
    Primitive& Add(Primitive::Kind kind)
    {
        Primitive p;
        p.kind = kind;
        p.state = int(states.size()) - 1;
        p.standIn = openStandIn;
        p.firstOfStandIn = openStandIn >= 0 && (primitives.empty() || primitives.back().standIn != openStandIn);
        primitives.push_back(std::move(p));
        return primitives.back();
    }
};

PaintRecorder::PaintRecorder(int width, int height, double pixelRatio)
    : _engine(std::make_unique<Engine>()), _width(width), _height(height), _pixelRatio(pixelRatio)
{
}

PaintRecorder::~PaintRecorder() = default;

QPaintEngine* PaintRecorder::paintEngine() const
{
    return _engine.get();
}

void PaintRecorder::BeginStandIn(TextStandIn standIn)
{
    _engine->standIns.push_back(std::move(standIn));
    _engine->openStandIn = int(_engine->standIns.size()) - 1;
}

void PaintRecorder::EndStandIn()
{
    _engine->openStandIn = -1;
}

size_t PaintRecorder::GetPrimitiveCount() const
{
    return _engine->primitives.size();
}

int PaintRecorder::metric(PaintDeviceMetric metric) const
{
    // The size passed to the constructor is in logical units and the ratio scales it: 1920 at a
    // ratio of 1.25 reports 2400 pixels.
    switch (metric) {
    // In pixels, as an image's.
    case PdmWidth: return int(std::lround(_width * _pixelRatio));
    case PdmHeight: return int(std::lround(_height * _pixelRatio));
    // At 96 dots per inch 960 units are ten inches, or 254 mm, so a width of 1920 reports 508 mm.
    case PdmWidthMM: return _width * 254 / 960;
    case PdmHeightMM: return _height * 254 / 960;
    case PdmNumColors: return 0x7fffffff;
    case PdmDepth: return 32;
    case PdmDpiX:
    case PdmDpiY:
    case PdmPhysicalDpiX:
    case PdmPhysicalDpiY: return 96;
    // An integer cannot hold a fractional ratio, so 1.25 is rounded up to 2 here; the scaled
    // metric below carries the exact value as a fixed-point number.
    case PdmDevicePixelRatio: return int(std::ceil(_pixelRatio));
    case PdmDevicePixelRatioScaled: return int(std::lround(_pixelRatio * devicePixelRatioFScale()));
    default: return 0;
    }
}

// Applies a snapshot's settings whenever the state index changes, without checking which of them
// differ; PaintByHand is the counterpart that sets only differences.
void PaintRecorder::Replay(QPainter& painter) const
{
    int applied = -1;
    int clipSerial = 0;
    for (const Primitive& p : _engine->primitives) {
        if (p.standIn >= 0 && !p.firstOfStandIn)
            continue;
        if (p.state != applied && p.state >= 0) {
            const PaintState& s = _engine->states[size_t(p.state)];
            applied = p.state;
            painter.setRenderHints(s.hints);
            painter.setCompositionMode(s.composition);
            painter.setOpacity(s.opacity);
            // The clip goes by its serial, since setting one is costly. States with serial 0 come
            // before any recorded clip change and leave the painter's own clip as it is.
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
        if (p.standIn >= 0) {
            _engine->standIns[size_t(p.standIn)].draw(painter);
            continue;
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
            // The font is kept with the text and not in the snapshot, so it has to be set here for
            // each text.
            painter.setFont(p.font);
            painter.drawStaticText(p.target.topLeft(), p.text);
            break;
        }
    }
}

// Builds definitions and body side by side and joins them at the end. Consecutive primitives under
// the same clip share one group; everything else about the state is repeated on each element, so
// elements do not depend on their order for anything but stacking.
std::string PaintRecorder::ToSvg() const
{
    SvgPaints paints;
    std::string body;
    const PaintState none;
    int openClip = 0; // the clip serial of the open group; 0 when none is open
    int clips = 0;
    for (const Primitive& p : _engine->primitives) {
        const PaintState& s = p.state >= 0 ? _engine->states[size_t(p.state)] : none;
        // 0 can stand for "no clip" because the engine raises the serial whenever it turns
        // clipping on, so a clipped state has at least 1.
        const int clip = s.clipped ? s.clipSerial : 0;
        if (clip != openClip) {
            if (openClip != 0)
                body += "</g>\n";
            if (clip != 0) {
                // The prefix c keeps clip identifiers apart from the paints' p.
                const std::string id = "c" + std::to_string(++clips);
                paints.definitions += "<clipPath id=\"" + id + "\"><path d=\"" + Outline(s.clip) + "\"/></clipPath>\n";
                // The group has no transform of its own, which leaves the clip path in the device
                // coordinates it was recorded in; each element inside brings its own transform.
                body += "<g clip-path=\"url(#" + id + ")\">\n";
            }
            openClip = clip;
        }
        std::string fillOpacity, strokeOpacity;
        std::string fill = paints.Paint(s.brush, fillOpacity);
        std::string stroke = "none";
        std::string strokeAttributes;
        if (s.pen.style() != Qt::NoPen) {
            stroke = paints.Paint(s.pen.brush(), strokeOpacity);
            // Qt draws a pen of width 0 as a line one pixel wide at any scale, whereas SVG would
            // draw nothing. It is written as width 1 with non-scaling-stroke.
            const qreal width = s.pen.widthF() == 0 ? 1 : s.pen.widthF();
            strokeAttributes = " stroke-width=\"" + Number(width) + "\" stroke-opacity=\"" + strokeOpacity + "\"";
            if (s.pen.isCosmetic() || s.pen.widthF() == 0)
                strokeAttributes += " vector-effect=\"non-scaling-stroke\"";
            strokeAttributes += s.pen.capStyle() == Qt::RoundCap    ? " stroke-linecap=\"round\""
                                : s.pen.capStyle() == Qt::SquareCap ? " stroke-linecap=\"square\""
                                                                    : " stroke-linecap=\"butt\"";
            strokeAttributes += s.pen.joinStyle() == Qt::RoundJoin   ? " stroke-linejoin=\"round\""
                                : s.pen.joinStyle() == Qt::BevelJoin ? " stroke-linejoin=\"bevel\""
                                                                     : " stroke-linejoin=\"miter\"";
            // SVG does not accept a miter limit below 1.
            strokeAttributes += " stroke-miterlimit=\"" + Number(std::max<qreal>(1, s.pen.miterLimit())) + "\"";
            if (s.pen.style() != Qt::SolidLine) {
                std::string dashes;
                // Qt gives dash lengths in pen widths and SVG in user units: a pattern of 4, 2
                // with a pen 3 wide becomes "12 6".
                for (const qreal dash : s.pen.dashPattern())
                    dashes += (dashes.empty() ? "" : " ") + Number(dash * width);
                strokeAttributes += " stroke-dasharray=\"" + dashes + "\"";
            }
        }
        const std::string paint = " fill=\"" + fill + "\" fill-opacity=\"" + fillOpacity + "\" stroke=\"" + stroke + "\"" +
                                  strokeAttributes;
        std::string common = " transform=\"" + Matrix(s.transform) + "\"";
        if (s.opacity != 1)
            common += " opacity=\"" + Number(s.opacity) + "\"";
        switch (p.kind) {
        case Primitive::Path:
            body += "<path" + common + paint + " fill-rule=\"" +
                    (p.path.fillRule() == Qt::WindingFill ? "nonzero" : "evenodd") + "\" d=\"" + Outline(p.path) +
                    "\"/>\n";
            break;
        case Primitive::Rects:
            for (const QRectF& r : p.rects)
                body += "<rect" + common + paint + " x=\"" + Number(r.x()) + "\" y=\"" + Number(r.y()) + "\" width=\"" +
                        Number(r.width()) + "\" height=\"" + Number(r.height()) + "\"/>\n";
            break;
        case Primitive::Lines:
            for (const QLineF& l : p.lines)
                body += "<line" + common + paint + " x1=\"" + Number(l.x1()) + "\" y1=\"" + Number(l.y1()) + "\" x2=\"" +
                        Number(l.x2()) + "\" y2=\"" + Number(l.y2()) + "\"/>\n";
            break;
        case Primitive::Ellipse: {
            const QRectF& r = p.target;
            body += "<ellipse" + common + paint + " cx=\"" + Number(r.center().x()) + "\" cy=\"" +
                    Number(r.center().y()) + "\" rx=\"" + Number(r.width() / 2) + "\" ry=\"" + Number(r.height() / 2) +
                    "\"/>\n";
            break;
        }
        case Primitive::Polygon:
        case Primitive::Polyline: {
            std::string points;
            for (const QPointF& point : p.polygon)
                points += (points.empty() ? "" : " ") + Number(point.x()) + "," + Number(point.y());
            // Only the closed polygon gets the brush. A polyline states fill="none", because SVG
            // would otherwise fill it, in black by default.
            if (p.kind == Primitive::Polygon)
                body += "<polygon" + common + paint + " fill-rule=\"" +
                        (p.fillRule == Qt::WindingFill ? "nonzero" : "evenodd") + "\" points=\"" + points + "\"/>\n";
            else
                body += "<polyline" + common + " fill=\"none\" stroke=\"" + stroke + "\"" + strokeAttributes +
                        " points=\"" + points + "\"/>\n";
            break;
        }
        case Primitive::Image: {
            // Only the part of the picture that is shown gets embedded, widened to whole pixels;
            // the copy is skipped when that is the whole picture.
            const QRect source = p.source.toAlignedRect();
            const QImage picture = source == p.image.rect() ? p.image : p.image.copy(source);
            body += "<image" + common + " x=\"" + Number(p.target.x()) + "\" y=\"" + Number(p.target.y()) +
                    "\" width=\"" + Number(p.target.width()) + "\" height=\"" + Number(p.target.height()) +
                    "\" preserveAspectRatio=\"none\" xlink:href=\"" + PngData(picture) + "\"/>\n";
            break;
        }
        case Primitive::Text: {
            if (p.standIn >= 0 && !p.firstOfStandIn)
                break;
            const TextStandIn* standIn = p.standIn >= 0 ? &_engine->standIns[size_t(p.standIn)] : nullptr;
            const QFont& font = standIn ? standIn->font : p.font;
            const QPointF at = standIn ? standIn->baseline : p.baseline;
            QString text = standIn ? standIn->text : p.string;
            // Each line-break character becomes one space, so a CR LF pair gives two, and
            // xml:space keeps them both.
            text.replace(QLatin1Char('\r'), QLatin1Char(' ')).replace(QLatin1Char('\n'), QLatin1Char(' '));
            body += "<text" + common + " x=\"" + Number(at.x()) + "\" y=\"" + Number(at.y()) + "\" font-family=\"" +
                    Escaped(font.family()) + "\" font-size=\"" +
                    Number(font.pixelSize() > 0 ? font.pixelSize() : font.pointSizeF() * 96 / 72) +
                    "\" font-weight=\"" + std::to_string(font.weight()) + "\"" +
                    (font.italic() ? " font-style=\"italic\"" : "") + " fill=\"" + Colour(s.pen.color()) +
                    "\" xml:space=\"preserve\">" + Escaped(text) + "</text>\n";
            break;
        }
        }
    }
    if (openClip != 0)
        body += "</g>\n";
    const std::string w = std::to_string(_width), h = std::to_string(_height);
    return "<?xml version=\"1.0\" encoding=\"UTF-8\"?>\n<svg xmlns=\"http://www.w3.org/2000/svg\" xmlns:xlink=\"http://www.w3.org/1999/xlink\" width=\"" + w +
           "\" height=\"" + h + "\" viewBox=\"0 0 " + w + " " + h + "\">\n<defs>\n" + paints.definitions +
           "</defs>\n<rect width=\"" + w + "\" height=\"" + h + "\" fill=\"#ffffff\"/>\n" + body + "</svg>\n";
}

// Works out the steps on the first call and returns the same list from then on, so that repeated
// runs of PaintByHand spend no time comparing states.
const std::vector<PaintRecorder::Step>& PaintRecorder::Steps() const
{
    if (!_steps.empty() || _engine->primitives.empty())
        return _steps;
    // Static because steps keep a pointer to it after this call returns.
    static const PaintState initial;
    const PaintState* previous = nullptr;
    const QFont* font = nullptr;
    for (const Primitive& p : _engine->primitives) {
        if (p.standIn >= 0 && !p.firstOfStandIn)
            continue;
        Step step;
        step.primitive = &p;
        step.state = p.state >= 0 ? &_engine->states[size_t(p.state)] : &initial;
        const PaintState& s = *step.state;
        if (previous == nullptr) {
            // Nothing is known about the painter the first step will meet, so every setting is
            // made.
            step.changes = Step::Everything;
        } else if (previous != step.state) {
            const PaintState& was = *previous;
            if (s.hints != was.hints)
                step.changes |= Step::Hints;
            if (s.composition != was.composition)
                step.changes |= Step::Composition;
            if (s.opacity != was.opacity)
                step.changes |= Step::Opacity;
            // Compares the paths themselves and not the serials, so setting an equal clip again
            // adds no work. Transform is included because PaintByHand resets the transform to set
            // a clip and has to put it back even if it did not change.
            if (s.clipped != was.clipped || (s.clipped && s.clip != was.clip))
                step.changes |= Step::Clip | Step::Transform; // a clip is set in device pixels
            if (s.transform != was.transform)
                step.changes |= Step::Transform;
            if (s.pen != was.pen)
                step.changes |= Step::Pen;
            if (s.brush != was.brush)
                step.changes |= Step::Brush;
        }
        if (p.kind == Primitive::Text && p.standIn < 0) {
            if (font == nullptr || *font != p.font)
                step.changes |= Step::Font;
            font = &p.font;
        }
        if ((step.changes & Step::Clip) && s.clipped)
            step.clipIsRectangle = IsAxisAlignedRectangle(s.clip, step.clipRectangle);
        previous = step.state;
        _steps.push_back(step);
    }
    return _steps;
}

void PaintRecorder::PaintByHand(QPainter& painter) const
{
    for (const Step& step : Steps()) {
        const PaintState& s = *step.state;
        const Primitive& p = *step.primitive;
        if (step.changes != 0) {
            if (step.changes & Step::Hints) {
                // Setting hints to true only adds to those already on, so the ones this state
                // lacks are switched off first.
                painter.setRenderHints(painter.renderHints() & ~s.hints, false);
                painter.setRenderHints(s.hints, true);
            }
            if (step.changes & Step::Composition)
                painter.setCompositionMode(s.composition);
            if (step.changes & Step::Opacity)
                painter.setOpacity(s.opacity);
            if (step.changes & Step::Clip) {
                // Must come before the transform is set below, since the clip is in device
                // coordinates and this reset discards the current transform.
                painter.resetTransform();
                if (!s.clipped)
                    painter.setClipping(false);
                else if (step.clipIsRectangle)
                    painter.setClipRect(step.clipRectangle, Qt::ReplaceClip);
                else
                    painter.setClipPath(s.clip, Qt::ReplaceClip);
            }
            if (step.changes & Step::Transform)
                painter.setTransform(s.transform);
            if (step.changes & Step::Pen)
                painter.setPen(s.pen);
            if (step.changes & Step::Brush)
                painter.setBrush(s.brush);
            if (step.changes & Step::Font)
                painter.setFont(p.font);
        }
        if (p.standIn >= 0) {
            _engine->standIns[size_t(p.standIn)].draw(painter);
            continue;
        }
        switch (p.kind) {
        case Primitive::Path: painter.drawPath(p.path); break;
        case Primitive::Rects: painter.drawRects(p.rects.data(), int(p.rects.size())); break;
        case Primitive::Lines: painter.drawLines(p.lines.data(), int(p.lines.size())); break;
        case Primitive::Ellipse: painter.drawEllipse(p.target); break;
        case Primitive::Polygon: painter.drawPolygon(p.polygon, p.fillRule); break;
        case Primitive::Polyline: painter.drawPolyline(p.polygon); break;
        case Primitive::Image: painter.drawImage(p.target, p.image, p.source); break;
        case Primitive::Text: painter.drawStaticText(p.target.topLeft(), p.text); break;
        }
    }
}

} // namespace Bench
