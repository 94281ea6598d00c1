#pragma once

#include <functional>

#include <QWidget>

#include "DrawingD2D/QtRenderer.h"

namespace Drawing::Windows {

class AppGraphicObjects;

// The smallest window that paints through the renderer: each paint hands the renderer, bracketed by
// BeginDraw and EndDraw over the invalid region, to a render function.
class RendererWidget : public QWidget {
public:
    using RenderFunction = std::function<void(IRenderer&)>;

    RendererWidget(const AppGraphicObjects& graphics, RenderFunction render, QWidget* parent = nullptr);

    QtRenderer& GetRenderer() { return _renderer; }

protected:
    void paintEvent(QPaintEvent* event) override;

private:
    QtRenderer _renderer;
    RenderFunction _render;
};

} // namespace Drawing::Windows
