// Drawing the 2 000-element drawing: one full 1920 × 1080 frame through the renderer beside the same
// primitives replayed on a plain QPainter state by state, and beside a hand-written loop of QPainter calls
// painting the same shapes (the floor, checked to give the same pixels), and a drawing window repainting one
// changed element.
#include <cstdint>
#include <cstdio>
#include <utility>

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

} // namespace

int main(int argc, char** argv)
{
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

    QImage image(width, height, QImage::Format_ARGB32_Premultiplied);
    QtRenderer renderer(graphics);
    // The floor: the primitives the renderer gave the painter, recorded once and painted again.
    Bench::PaintRecorder primitives(width, height);
    {
        QPainter recorder(&primitives);
        Bench::RecordedRenderer recording(graphics, primitives);
        DrawFrame(recording, recorder, root.Get(), context, width, height);
    }
    // The floor must paint what the renderer paints, or it measures something else. The frames compared are
    // second frames, as the timed ones are: the edges of some large glyphs differ in the first frame that
    // draws them.
    QImage rendered(width, height, QImage::Format_ARGB32_Premultiplied);
    for (int frame = 0; frame < 2; ++frame) {
        rendered.fill(Qt::white);
        QPainter painter(&rendered);
        DrawFrame(renderer, painter, root.Get(), context, width, height);
    }
    QImage byHand(width, height, QImage::Format_ARGB32_Premultiplied), replayed = byHand;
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
    const auto [full, floor] = Bench::MedianMillisecondsSideBySide(
        15,
        [&] {
            image.fill(Qt::white);
            QPainter painter(&image);
            DrawFrame(renderer, painter, root.Get(), context, width, height);
        },
        [&] {
            image.fill(Qt::white);
            QPainter painter(&image);
            primitives.Replay(painter);
        });
    Bench::PrintFigure("full frame 2000 elements", full, "QPainter replay", floor, "ms", "<= 1.5x", full <= 1.5 * floor);
    const auto [frame, handFloor] = Bench::MedianMillisecondsSideBySide(
        15,
        [&] {
            image.fill(Qt::white);
            QPainter painter(&image);
            DrawFrame(renderer, painter, root.Get(), context, width, height);
        },
        [&] {
            image.fill(Qt::white);
            QPainter painter(&image);
            primitives.PaintByHand(painter);
        });
    Bench::PrintFigure("full frame 2000 elements", frame, "hand-written QPainter loop", handFloor, "ms", "<= 1.2x",
                       frame <= 1.2 * handFloor);

    DrawingWindow window(graphics, root.Get(), context);
    window.resize(width, height);
    window.show();
    QApplication::processEvents();
    const auto repaint = [&](const Drawing::RectF* area) {
        window.InvalidateRect(area);
        QApplication::processEvents();
    };
    const double fullRepaint = Bench::MedianMilliseconds(15, [&] { repaint(nullptr); });

    Drawing::Rectangle* changed = MiddleRectangle(*root);
    if (changed == nullptr)
        return 1;
    const Drawing::ColorId colourA = Drawing::Element::GetPredefinedColorId(u"Red");
    const Drawing::ColorId colourB = Drawing::Element::GetPredefinedColorId(u"Green");
    const Drawing::Rect b = changed->GetBounds();
    const float margin = changed->GetBorderWidth() + 1;
    const Drawing::RectF area{b.x - margin, b.y - margin, b.x + b.width + margin, b.y + b.height + margin};
    bool flip = false;
    const double partial = Bench::MedianMilliseconds(201, [&] {
        flip = !flip;
        changed->SetFillColor(flip ? colourA : colourB);
        repaint(&area);
    });
    if (window.GetDirtyRects().size() != 1 || window.GetDirtyRects().front() == window.GetClientRect()) {
        std::fprintf(stderr, "bench-render: the partial repaint was not partial\n");
        return 1;
    }
    Bench::PrintFigure("partial repaint, 1 of 2000 changed", partial, "full repaint", fullRepaint, "ms",
                       "<= 2% and < 1 ms", partial <= 0.02 * fullRepaint && partial < 1);
    return 0;
}
