#pragma once

#include <cstdint>
#include <mutex>
#include <vector>

#include "DrawingLib/IRefCounted.h"
#include "DrawingLib/IRenderer.h"
#include "DrawingLib/RefCountedPtr.h"
#include "DrawingLib/StringBuffer.h"
#include "DrawingLib/WindowCoordinates.h"

class QProgressBar;
class QWidget;

namespace Drawing::Windows {

class IEditorKEPClientApplication;

// The progress box of the translation-table export, drawn into the lower-right corner of a project window's
// canvas while its project is paused, with a progress bar (a child widget of the canvas) placed over it. The
// canvas draws the box, creates the bar on the first such paint and destroys it after the pause; the
// export sets the bar's range and position and the box's status line. GUI thread, except SetStatusText.
class IProgressBarWindowManager : public IRefCounted {
public:
    virtual void Draw(IRenderer& renderer) = 0;
    // 1 inside the box as last drawn, otherwise 0.
    virtual uint32_t HitTest(IRenderer& renderer, float x, float y) = 0;
    virtual bool OnMouseDown(IRenderer& renderer, uint32_t hit, float x, float y) = 0;
    virtual bool OnMouseUp(IRenderer& renderer, uint32_t hit, float x, float y) = 0;
    virtual bool SetCursor(IRenderer& renderer, float x, float y, uint32_t hit) = 0;
    virtual bool OnMouseMove(IRenderer& renderer, uint32_t hit, float x, float y) = 0;
    // Creates the bar over the box, as a child of the parent, when there is none.
    virtual void CreateProgressControl(QWidget* parent) = 0;
    virtual QProgressBar* GetProgressControl() = 0;
    // The canvas hands null after destroying the bar; the manager never destroys it.
    virtual void SetProgressControl(QProgressBar* control) = 0;
    // Any thread (the export's): the status line drawn under the title.
    virtual void SetStatusText(const StringBuffer& text) = 0;
    // The box as last drawn, in the canvas's DIPs.
    virtual RectF GetBoxRect() const { return {}; }

protected:
    ~IProgressBarWindowManager() = default;
};

RefCountedPtr<IProgressBarWindowManager> CreateProgressBarWindowManager(IEditorKEPClientApplication& application);

} // namespace Drawing::Windows
