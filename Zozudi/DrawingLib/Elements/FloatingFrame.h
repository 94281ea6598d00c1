#pragma once

#include "DrawingLib/Elements/Frame.h"
#include "DrawingLib/Event.h"

namespace Drawing {

// A frame shown over the playing drawing as a pop-up instead of being placed in its element tree: the play
// window's floating-frame list adds it to the window, draws it after the drawing and gives it the pointer
// first, in the window's drawing coordinates. While it plays it keeps the size of its drawing, and the
// operator may drag it when the action that opened it allows that.
class FloatingFrame : public Frame {
public:
    static const Type StaticType;
    const Type& GetType() const override { return StaticType; }

    FloatingFrame();
    ~FloatingFrame() override;

    // The Path property: the text as given, kept when the list unloads the drawing on closing.
    const StringBuffer& GetOwnPath() const noexcept { return _ownPath; }
    // A different text (letter case counts) loads the drawing at once.
    void SetPath(const StringBuffer& path);
    // Loads the Path again when the frame no longer shows it (after the list emptied it); load parameters
    // given meanwhile take effect then.
    void Reload();

    // Copied from the opening action.
    bool GetMovableByUser() const noexcept { return _movableByUser; }
    void SetMovableByUser(bool movableByUser) noexcept { _movableByUser = movableByUser; }
    bool IsDragging() const noexcept { return _dragging; }
    // Copied from the opening action: a press outside the frame closes it.
    bool GetCloseOnDeselect() const noexcept { return _closeOnDeselect; }
    void SetCloseOnDeselect(bool closeOnDeselect) noexcept { _closeOnDeselect = closeOnDeselect; }

    // Straight into the one play window that shows the frame.
    void Invalidate() override;
    void OnMouseMove(IPlayWindow* window, bool playing, float x, float y) override;
    // A press that no element of the drawing captures starts a drag while playing.
    void OnMouseButtonDown(IPlayWindow* window, bool playing, float x, float y,
                           RefCountedPtr<Element>& capturingElementOut) override;
    void OnMouseButtonUp(IPlayWindow* window, bool playing, float x, float y) override;
    void OnPlayStarted() override;
    void OnPlayStopped() override;
    // Nothing is hit while Shift is held in the editor, so clicks reach the elements below.
    uint32_t HitTest(const IZoomable* hitTransform, const DrawContext& context, float x, float y,
                     float tolerance) override;
    // The editor never resizes a floating frame by its handles.
    bool IsGrabHandleEnabled(uint32_t) const override { return false; }

    // The small drawing's points, mapped into the play window's drawing coordinates.
    void InvalidateRegion(const PointF* points, uint32_t count, float lineWidth, IPlayWindow* window) override;

private:
    friend struct FloatingFrameDescriptors;

    static void OnRootPropertyChanged(void* context, Object* sender, const EventArgs& args);
    void StopFollowingRootSize();
    void InvalidateInWindow(IPlayWindow* window);

    bool _movableByUser = false;
    bool _closeOnDeselect = false;
    bool _dragging = false;
    PointF _dragOffset{};
    StringBuffer _ownPath;
    // The root whose size the frame follows while playing; held so that the subscription can be dropped
    // from it even after a reload replaced it.
    RefCountedPtr<FrameRootElement> _sizeSource;
};

} // namespace Drawing
