#pragma once

#include <QWidget>

#include "DrawingD2D/QtTestApplication.h"
#include "support/RecordingRenderer.h"

namespace TestSupport {

// A recording renderer that paints a window of the given size, as a project window's canvas does: the boxes
// drawn into the canvas take their size from that window.
class CanvasRenderer : public RecordingRenderer {
public:
    CanvasRenderer(int width, int height) : _window(ApplicationReady()) { _window.resize(width, height); }

    Drawing::NativeWindow* GetWindowHandle() override { return reinterpret_cast<Drawing::NativeWindow*>(&_window); }

private:
    // A widget needs the application object first; the window has no parent.
    static QWidget* ApplicationReady()
    {
        EnsureQtApplication();
        return nullptr;
    }

    QWidget _window;
};

} // namespace TestSupport
