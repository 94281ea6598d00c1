/*
 * Runs a stored render function inside a begin and end pair on each paint.
 */
#include "DrawingD2D/RendererWidget.h"

#include <QPaintEvent>
#include <QPainter>

namespace Drawing::Windows {

RendererWidget::RendererWidget(const AppGraphicObjects& graphics, RenderFunction render, QWidget* parent)
    : QWidget(parent), _renderer(graphics, this), _render(std::move(render))
{
    // Qt then skips erasing the background, so rendering must cover every invalid pixel.
    setAttribute(Qt::WA_OpaquePaintEvent);
}

void RendererWidget::paintEvent(QPaintEvent* event)
{
    QPainter painter(this);
    _renderer.BeginDraw(painter, event->region());
    if (_render)
        _render(_renderer);
    _renderer.EndDraw();
}

} // namespace Drawing::Windows
