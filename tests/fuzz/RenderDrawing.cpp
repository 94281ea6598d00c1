// The draw target's input painted by the Qt renderer, as the render command paints it: the real strokes,
// fills, blurs and text, at the zoom and in the window the input gives.
#include <QCoreApplication>
#include <QGuiApplication>
#include <QImage>
#include <QPainter>
#include <QRegion>

#include "DrawingD2D/AppGraphicObjects.h"
#include "DrawingD2D/QtRenderer.h"
#include "DrawingLib/DrawContext.h"
#include "DrawingLib/Elements/Element.h"
#include "DrawingLib/Matrix3x2.h"
#include "FuzzReaders.h"
#include "RenderApplication.h"
#include "support/DrawTree.h"

namespace Fuzz {

namespace {

// Fonts and images need a GUI application object; one is made on the offscreen platform unless the process
// has one already (the seed corpus test does).
const Drawing::Windows::AppGraphicObjects& Graphics()
{
    static const bool started = [] {
        if (QCoreApplication::instance() == nullptr) {
            if (qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM"))
                qputenv("QT_QPA_PLATFORM", "offscreen");
            static int argc = 1;
            static char name[] = "fuzz-render";
            static char* argv[] = {name, nullptr};
            new QGuiApplication(argc, argv);
        }
        return true;
    }();
    (void)started;
    static const Drawing::Windows::AppGraphicObjects graphics;
    return graphics;
}

} // namespace

void RenderDrawing(std::string_view input)
{
    const Drawing::Windows::AppGraphicObjects& graphics = Graphics();
    RenderApplication application(graphics);
    DrawEachView(input, application,
                 [&graphics](Drawing::Element* root, const Drawing::DrawContext& context, float width, float height,
                             const Drawing::Matrix3x2& view) {
                     QImage image(static_cast<int>(width), static_cast<int>(height),
                                  QImage::Format_ARGB32_Premultiplied);
                     if (image.isNull())
                         return;
                     image.fill(Qt::white);
                     QPainter painter(&image);
                     Drawing::Windows::QtRenderer renderer(graphics);
                     renderer.BeginDraw(painter, QRegion(image.rect()));
                     renderer.SetTransform(&view);
                     DrawTree(root, renderer, context);
                     renderer.EndDraw();
                 });
}

} // namespace Fuzz
