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

// Short hints about the task under way, in the lower-left corner of a project window's canvas: boxes with a
// text and a close box, stacked upwards from the bottom with the newest on top, at most three shown, sliding
// into place over 300 ms. The canvas's view states and commands show and hide them by id. A hint the user
// closes is remembered per user and shown again only when asked to show it anyway. The manager draws
// through the canvas's renderer (window DIPs); its clock is the host's animation time. GUI thread only.
class IHintManager : public IRefCounted {
public:
    // What HitTest reports.
    static constexpr uint32_t HitNothing = 0;
    static constexpr uint32_t HitHint = 1;
    static constexpr uint32_t HitCloseBox = 2;

    virtual void ShowHint(IRenderer& renderer, uint32_t id, const StringBuffer& text, bool showEvenIfHidden) = 0;
    virtual void HideHint(IRenderer& renderer, uint32_t id) = 0;
    virtual void Draw(IRenderer& renderer) = 0;
    // Repaints while a box is still sliding.
    virtual void ContinueAnimation(IRenderer& renderer) = 0;
    virtual uint32_t HitTest(IRenderer& renderer, float x, float y) = 0;
    virtual bool OnMouseDown(IRenderer& renderer, uint32_t hit, float x, float y) = 0;
    // A release on a close box closes that hint and remembers it as hidden by the user.
    virtual bool OnMouseUp(IRenderer& renderer, uint32_t hit, float x, float y) = 0;
    virtual bool SetCursor(IRenderer& renderer, float x, float y, uint32_t hit) = 0;
    virtual bool OnMouseMove(IRenderer& renderer, uint32_t hit, float x, float y) = 0;
    // The boxes of the hints shown, in the canvas's DIPs.
    virtual std::vector<RectF> GetShownBoxRects(IRenderer&) { return {}; }

protected:
    ~IHintManager() = default;
};

RefCountedPtr<IHintManager> CreateHintManager(IEditorKEPClientApplication& application);

// The ids of the hints the user closed, in the order closed, as stored per user ("Hints hidden by user").
// False when nothing could be read.
bool ReadHiddenHints(std::vector<uint32_t>& ids);
void WriteHiddenHints(const std::vector<uint32_t>& ids);

} // namespace Drawing::Windows
