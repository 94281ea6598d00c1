// Drawing the 2 000-element drawing: one full 1920 × 1080 frame through the renderer beside the same
// primitives replayed on a plain QPainter state by state, and beside those primitives painted by hand (checked to
// give the same pixels); the dense drawing of 2 000 small plain shapes beside its primitives replayed and beside
// a loop written by hand from the shapes' own numbers (the floor that cannot inherit the renderer's choices,
// checked to paint the same within the shades of antialiased edges); and a drawing window repainting one changed
// element, each change followed by a full repaint timed beside it.
#include <algorithm>
#include <cstdint>
#include <cstdlib>
#include <cstdio>
#include <string>
#include <utility>
#include <vector>

#include <QApplication>
#include <QImage>
#include <QPainter>
#include <QTemporaryDir>

#include "BenchApplication.h"
#include "BenchDrawing.h"
#include "BenchRun.h"
#include "PaintRecorder.h"
#include "RecordedRenderer.h"
#include "DrawingD2D/AppGraphicObjects.h"
#include "DrawingD2D/D2DWindow.h"
#include "DrawingD2D/QtRenderer.h"
#include "DrawingLib/Colors/ColorTable.h"
#include "DrawingLib/DrawContext.h"
#include "DrawingLib/Elements/Ellipse.h"
#include "DrawingLib/Elements/Line.h"
#include "DrawingLib/Elements/Point.h"
#include "DrawingLib/Elements/PolyLine.h"
#include "DrawingLib/Elements/Rectangle.h"

namespace {

using Drawing::Windows::AppGraphicObjects;
using Drawing::Windows::QtRenderer;

// A drawing window showing one drawing at zoom 1, as a play window does.
class DrawingWindow : public Drawing::Windows::D2DWindow {
public:
    DrawingWindow(const AppGraphicObjects& graphics, Drawing::Element* root, const Drawing::DrawContext& context)
        : D2DWindow(graphics), _root(root), _context(context)
    {
    }

protected:
    void Render() override { Bench::DrawTree(_root, *this, _context); }

private:
    Drawing::Element* _root;
    const Drawing::DrawContext& _context;
};

// Paints the drawing on painter through the renderer, the whole of width × height dirty.
void DrawFrame(QtRenderer& renderer, QPainter& painter, Drawing::Element* root, const Drawing::DrawContext& context,
               int width, int height)
{
    renderer.BeginDraw(painter, QRegion(0, 0, width, height));
    Bench::DrawTree(root, renderer, context);
    renderer.EndDraw();
}

// A rectangle somewhere in the middle of the drawing's children.
Drawing::Rectangle* MiddleRectangle(Drawing::ProjectRootElement& root)
{
    for (uint32_t i = root.GetChildCount() / 2; i < root.GetChildCount(); ++i) {
        if (auto* rectangle = dynamic_cast<Drawing::Rectangle*>(root.GetChild(i)))
            return rectangle;
    }
    return nullptr;
}

// The number of pixels in which the two images differ; all of them when their sizes do.
int64_t DifferingPixels(const QImage& a, const QImage& b)
{
    if (a.size() != b.size() || a.format() != b.format())
        return int64_t(a.width()) * a.height();
    int64_t count = 0;
    for (int y = 0; y < a.height(); ++y) {
        const auto* rowA = reinterpret_cast<const uint32_t*>(a.constScanLine(y));
        const auto* rowB = reinterpret_cast<const uint32_t*>(b.constScanLine(y));
        for (int x = 0; x < a.width(); ++x)
            count += rowA[x] != rowB[x];
    }
    return count;
}

// The dense drawing's shapes painted by a loop written by hand: each element's own numbers read, painted with
// the QPainter call of its kind, the pens and brushes the renderer takes (flat caps, miter joins, round joins
// for polylines, borders inside the outlines), antialiased. The floor that cannot inherit the renderer's
// choices.
void PaintDenseByHand(QPainter& painter, Drawing::ProjectRootElement& root, const Drawing::ColorTable& colours)
{
    painter.setRenderHint(QPainter::Antialiasing, true);
    const auto colour = [&](Drawing::ColorId id) { return QColor::fromRgba(colours.GetArgb(id)); };
    const auto pen = [&](Drawing::ColorId id, float width, Qt::PenJoinStyle join) {
        QPen p(colour(id), qreal(width));
        p.setCapStyle(Qt::FlatCap);
        p.setJoinStyle(join);
        return p;
    };
    for (uint32_t i = 0; i < root.GetChildCount(); ++i) {
        Drawing::Element* element = root.GetChild(i);
        if (auto* r = dynamic_cast<Drawing::Rectangle*>(element)) {
            const Drawing::Rect b = r->GetBounds();
            const float half = r->GetBorderWidth() / 2;
            const float radius = std::max(r->GetCornerRoundRadius() - half, 0.0f);
            painter.setPen(pen(r->GetBorderColor(), r->GetBorderWidth(), Qt::MiterJoin));
            painter.setBrush(colour(r->GetFillColor()));
            painter.drawRoundedRect(QRectF(b.x + half, b.y + half, b.width - 2 * half, b.height - 2 * half),
                                    qreal(radius), qreal(radius));
        } else if (auto* l = dynamic_cast<Drawing::Line*>(element)) {
            painter.setPen(pen(l->GetColor(), l->GetWidth(), Qt::MiterJoin));
            painter.drawLine(QLineF(l->GetX0(), l->GetY0(), l->GetX1(), l->GetY1()));
        } else if (auto* e = dynamic_cast<Drawing::Ellipse*>(element)) {
            const float half = e->GetBorderWidth() / 2;
            painter.setPen(pen(e->GetBorderColor(), e->GetBorderWidth(), Qt::MiterJoin));
            painter.setBrush(colour(e->GetFillColor()));
            painter.drawEllipse(QPointF(e->GetCenterX(), e->GetCenterY()), qreal(e->GetRadiusX() - half),
                                qreal(e->GetRadiusY() - half));
        } else if (auto* p = dynamic_cast<Drawing::PolyLine*>(element)) {
            QPolygonF points;
            for (uint32_t k = 0; k < p->GetPointCount(); ++k) {
                const Drawing::PointF at = p->GetPoint(k)->GetCoord();
                points << QPointF(at.x, at.y);
            }
            painter.setPen(Qt::NoPen);
            painter.setBrush(colour(p->GetFillColor()));
            painter.drawPolygon(points);
            painter.setPen(pen(p->GetLineColor(), p->GetWidth(), Qt::RoundJoin));
            painter.drawPolyline(points);
        }
    }
}

// The pixels of two images that differ by more than an antialiased edge's shade in some channel.
int64_t PixelsBeyondEdgeShades(const QImage& a, const QImage& b)
{
    if (a.size() != b.size() || a.format() != b.format())
        return int64_t(a.width()) * a.height();
    constexpr int mostShade = 96;
    int64_t count = 0;
    for (int y = 0; y < a.height(); ++y) {
        const auto* rowA = reinterpret_cast<const uint32_t*>(a.constScanLine(y));
        const auto* rowB = reinterpret_cast<const uint32_t*>(b.constScanLine(y));
        for (int x = 0; x < a.width(); ++x) {
            bool far = false;
            for (int shift = 0; shift < 32; shift += 8)
                far = far || std::abs(int((rowA[x] >> shift) & 0xFF) - int((rowB[x] >> shift) & 0xFF)) > mostShade;
            count += far;
        }
    }
    return count;
}

} // namespace

int main(int argc, char** argv)
{
    if (const int status = Bench::RunAtEveryPixelRatio(argv); status >= 0)
        return status;
    qputenv("QT_QPA_PLATFORM", "offscreen");
    QApplication qt(argc, argv);
    Drawing::RegisterLibraryTypes();
    Bench::BenchApplication application;
    QTemporaryDir folder;
    const Bench::BenchDrawing drawing = Bench::GenerateDrawing(Bench::screenDrawing);
    const Drawing::StringBuffer path = Bench::PlaceDrawing(folder.path(), drawing);
    const auto root = Bench::ReadDrawing(drawing.bytes, path);

    const AppGraphicObjects graphics;
    const auto colours = Drawing::MakeRefCounted<Drawing::ColorTable>();
    Drawing::DrawContext context;
    context.colorTable = colours.Get();
    const int width = int(Bench::screenDrawing.width), height = int(Bench::screenDrawing.height);

    // The renderer and the loops written by hand paint at the run's pixel ratio; the recorded primitives are in
    // device pixels and are painted again on an image of those pixels.
    const double ratio = Bench::PixelRatio();
    QImage image = Bench::MakeImage(width, height);
    const auto devicePixels = [&] {
        return QImage(image.size(), QImage::Format_ARGB32_Premultiplied);
    };
    QImage deviceImage = devicePixels();
    QtRenderer renderer(graphics);
    // A drawing window over the 2 000 drawing, and the repaint of one changed rectangle's area in it.
    DrawingWindow window(graphics, root.Get(), context);
    Drawing::Rectangle* changed = MiddleRectangle(*root);
    if (changed == nullptr)
        return 1;
    const Drawing::ColorId colourA = Drawing::Element::GetPredefinedColorId(u"Red");
    const Drawing::ColorId colourB = Drawing::Element::GetPredefinedColorId(u"Green");
    const Drawing::Rect b = changed->GetBounds();
    const float margin = changed->GetBorderWidth() + 1;
    const Drawing::RectF area{b.x - margin, b.y - margin, b.x + b.width + margin, b.y + b.height + margin};
    const auto repaint = [&](const Drawing::RectF* repainted) {
        window.InvalidateRect(repainted);
        QApplication::processEvents();
    };
    bool flip = false;
    const auto repaintChanged = [&] {
        flip = !flip;
        changed->SetFillColor(flip ? colourA : colourB);
        repaint(&area);
    };
    const auto showWindow = [&] {
        window.resize(width, height);
        window.show();
        QApplication::processEvents();
    };
    // For a profiler: RENDER_PROFILE=dense (the renderer) or =hand (the loop written by hand), frames of the dense
    // drawing of 2 000 alone; =partial, the repaint of one changed element alone. RENDER_PROFILE_FRAMES sets how
    // many dense frames (300), fewer for an instruction count.
    if (const char* only = std::getenv("RENDER_PROFILE")) {
        if (std::string(only) == "partial") {
            showWindow();
            repaint(nullptr);
            std::printf("partial %.3f ms\n", Bench::MedianMilliseconds(400, repaintChanged));
            return 0;
        }
        const auto dense = Bench::ReadDrawing(Bench::GenerateDenseDrawing(Bench::denseScreenDrawing).bytes, path);
        const bool byRenderer = std::string(only) == "dense";
        const char* framesText = std::getenv("RENDER_PROFILE_FRAMES");
        const int frames = framesText != nullptr ? std::max(std::atoi(framesText), 1) : 300;
        const double ms = Bench::MedianMilliseconds(frames, [&] {
            image.fill(Qt::white);
            QPainter painter(&image);
            if (byRenderer)
                DrawFrame(renderer, painter, dense.Get(), context, width, height);
            else
                PaintDenseByHand(painter, *dense, *colours);
        });
        std::printf("%s %.3f ms\n", only, ms);
        return 0;
    }
    // The floor: the primitives the renderer gave the painter, recorded once and painted again.
    Bench::PaintRecorder primitives(width, height, ratio);
    {
        QPainter recorder(&primitives);
        Bench::RecordedRenderer recording(graphics, primitives);
        DrawFrame(recording, recorder, root.Get(), context, width, height);
    }
    // The floor must paint what the renderer paints, or it measures something else. The frames compared are
    // second frames, as the timed ones are: the edges of some large glyphs differ in the first frame that
    // draws them.
    QImage rendered = Bench::MakeImage(width, height);
    for (int frame = 0; frame < 2; ++frame) {
        rendered.fill(Qt::white);
        QPainter painter(&rendered);
        DrawFrame(renderer, painter, root.Get(), context, width, height);
    }
    QImage byHand = devicePixels(), replayed = devicePixels();
    byHand.fill(Qt::white);
    replayed.fill(Qt::white);
    {
        QPainter painter(&byHand);
        primitives.PaintByHand(painter);
    }
    {
        QPainter painter(&replayed);
        primitives.Replay(painter);
    }
    for (const auto& [name, floorImage] : {std::pair{"hand-written loop", &byHand}, std::pair{"replay", &replayed}}) {
        if (const int64_t differing = DifferingPixels(rendered, *floorImage); differing != 0) {
            std::fprintf(stderr, "bench-render: the %s paints %lld pixels otherwise than the renderer\n", name,
                         static_cast<long long>(differing));
            return 1;
        }
    }
    // A timed frame: the image made white, then painted by the given step; on the image of device pixels for
    // the recorded primitives.
    const auto onWhiteIn = [](QImage& target, auto paint) {
        return [&target, paint] {
            target.fill(Qt::white);
            QPainter painter(&target);
            paint(painter);
        };
    };
    const auto onWhite = [&](auto paint) { return onWhiteIn(image, paint); };
    const auto [full, floor, replaySpread] = Bench::MedianMillisecondsSideBySide(
        15,
        onWhite([&](QPainter& painter) { DrawFrame(renderer, painter, root.Get(), context, width, height); }),
        onWhiteIn(deviceImage, [&](QPainter& painter) { primitives.Replay(painter); }));
    Bench::PrintFigure("full frame 2000 elements", full, "QPainter replay", floor, "ms", "<= 1.5x", full <= 1.5 * floor,
                       replaySpread);
    const auto [frame, handFloor, handSpread] = Bench::MedianMillisecondsSideBySide(
        15,
        onWhite([&](QPainter& painter) { DrawFrame(renderer, painter, root.Get(), context, width, height); }),
        onWhiteIn(deviceImage, [&](QPainter& painter) { primitives.PaintByHand(painter); }));
    Bench::PrintFigure("full frame 2000 elements", frame, "primitives painted by hand", handFloor, "ms", "<= 1.2x",
                       frame <= 1.2 * handFloor, handSpread);

    // The dense drawing of 2 000 small plain shapes: beside the replay of the renderer's primitives and beside
    // the loop written by hand, which paints the same within the shades of antialiased edges.
    {
        const Bench::BenchDrawing denseDrawing = Bench::GenerateDenseDrawing(Bench::denseScreenDrawing);
        const auto dense = Bench::ReadDrawing(denseDrawing.bytes, path);
        Bench::PaintRecorder densePrimitives(width, height, ratio);
        {
            QPainter recorder(&densePrimitives);
            Bench::RecordedRenderer recording(graphics, densePrimitives);
            DrawFrame(recording, recorder, dense.Get(), context, width, height);
        }
        QImage denseRendered = Bench::MakeImage(width, height), denseByHand = Bench::MakeImage(width, height);
        for (int frame = 0; frame < 2; ++frame) {
            denseRendered.fill(Qt::white);
            QPainter painter(&denseRendered);
            DrawFrame(renderer, painter, dense.Get(), context, width, height);
        }
        denseByHand.fill(Qt::white);
        {
            QPainter painter(&denseByHand);
            PaintDenseByHand(painter, *dense, *colours);
        }
        const int64_t beyond = PixelsBeyondEdgeShades(denseRendered, denseByHand);
        const int64_t shaded = DifferingPixels(denseRendered, denseByHand);
        std::printf("   (dense 2000: the hand-written loop paints %lld pixels otherwise, %lld of them beyond the shades "
                    "of an edge)\n",
                    static_cast<long long>(shaded), static_cast<long long>(beyond));
        if (beyond * 1000 > int64_t(denseRendered.width()) * denseRendered.height()) {
            std::fprintf(stderr, "bench-render: the hand-written loop paints the dense drawing otherwise\n");
            return 1;
        }
        const auto [denseFull, denseReplay, denseReplaySpread] = Bench::MedianMillisecondsSideBySide(
            15,
            onWhite([&](QPainter& painter) { DrawFrame(renderer, painter, dense.Get(), context, width, height); }),
            onWhiteIn(deviceImage, [&](QPainter& painter) { densePrimitives.Replay(painter); }));
        Bench::PrintFigure("full frame, dense 2000", denseFull, "QPainter replay", denseReplay, "ms", "<= 1.5x",
                           denseFull <= 1.5 * denseReplay, denseReplaySpread);
        const auto [denseFrame, denseHand, denseHandSpread] = Bench::MedianMillisecondsSideBySide(
            15,
            onWhite([&](QPainter& painter) { DrawFrame(renderer, painter, dense.Get(), context, width, height); }),
            onWhite([&](QPainter& painter) { PaintDenseByHand(painter, *dense, *colours); }));
        Bench::PrintFigure("full frame, dense 2000", denseFrame, "hand-written QPainter loop", denseHand, "ms",
                           "<= 1.2x", denseFrame <= 1.2 * denseHand, denseHandSpread);
    }

    showWindow();
    // Each run changes the element and is followed by a full repaint timed beside it; whether the change
    // repainted its area alone is read before that repaint.
    bool alone = true;
    std::vector<double> partials, fulls;
    for (int run = 0; run < 201; ++run) {
        partials.push_back(Bench::MedianMilliseconds(1, repaintChanged));
        alone = alone && window.GetDirtyRects().size() == 1 &&
                window.GetDirtyRects().front() != window.GetClientRect();
        fulls.push_back(Bench::MedianMilliseconds(1, [&] { repaint(nullptr); }));
    }
    if (!alone) {
        std::fprintf(stderr, "bench-render: the partial repaint was not partial\n");
        return 1;
    }
    const Bench::Spread partialSpread = Bench::SpreadOf(partials, fulls);
    std::sort(partials.begin(), partials.end());
    std::sort(fulls.begin(), fulls.end());
    const double partial = partials[partials.size() / 2], fullRepaint = fulls[fulls.size() / 2];
    Bench::PrintFigure("partial repaint, 1 of 2000 changed", partial, "full repaint", fullRepaint, "ms",
                       "<= 2% and < 1 ms", partial <= 0.02 * fullRepaint && partial < 1, partialSpread);
    return 0;
}
