#pragma once

#include <cstdint>
#include <vector>

#include "DrawingLib/IRefCounted.h"
#include "DrawingLib/IRenderer.h"
#include "DrawingLib/RefCountedPtr.h"
#include "DrawingLib/StringBuffer.h"
#include "DrawingLib/WindowCoordinates.h"

namespace Drawing::Windows {

class IEditorKEPClientApplication;

// The list of a drawing's frame properties, drawn into the lower-left corner of a project window's canvas:
// a title, a close box and one line per property. The canvas builds the lines, has the box drawn on every
// paint while the list is switched on and the drawing is not playing, and reacts to the box's hit codes.
// GUI thread only.
class IFramePropertyWindowManager : public IRefCounted {
public:
    // Hit codes; a line gives its index (0 ... n - 1).
    static constexpr int32_t HitOutside = -1;
    static constexpr int32_t HitCloseBox = 1000;
    static constexpr int32_t HitTitle = 1001;
    static constexpr int32_t HitBox = 1002;

    // With no lines nothing is drawn and the hit areas of the last drawing stay.
    virtual void Draw(IRenderer& renderer, std::vector<StringBuffer> lines) = 0;
    virtual int32_t HitTest(IRenderer& renderer, float x, float y) = 0;
    virtual bool OnMouseDown(IRenderer& renderer, int32_t hit, float x, float y) = 0;
    virtual bool OnMouseUp(IRenderer& renderer, int32_t hit, float x, float y) = 0;
    // The hand over the close box, the title and the lines.
    virtual bool SetCursor(IRenderer& renderer, float x, float y, int32_t hit) = 0;
    virtual bool OnMouseMove(IRenderer& renderer, int32_t hit, float x, float y) = 0;
    // The box as last drawn, in the canvas's DIPs.
    virtual RectF GetBoxRect() const { return {}; }

protected:
    ~IFramePropertyWindowManager() = default;
};

RefCountedPtr<IFramePropertyWindowManager> CreateFramePropertyWindowManager(IEditorKEPClientApplication& application);

} // namespace Drawing::Windows
