#pragma once

#include <cstdint>
#include <memory>
#include <vector>

#include "DrawingLib/Event.h"
#include "DrawingLib/IPlayWindow.h"
#include "DrawingLib/Rect.h"
#include "DrawingLib/RefCountedPtr.h"

namespace Drawing {
class Animation;
class Element;
class FloatingFrame;
class FrameRootElement;
class IDrawingApplication;
class IRenderer;
class ITimerHandle;
class Object;
class RectangularElement;
struct DrawContext;
struct GestureArgs;
} // namespace Drawing

namespace Drawing::Windows {

class IEditorKEPClientProject;

// The floating frames one play window shows while its project plays, bottom to top: each placed next to
// the element that opened it inside the visible part of the drawing, opened with an animation, closed after
// its time-out (counted from its last use) or by a press outside it, drawn over the drawing and offered the
// pointer before it. Points are in the window's drawing coordinates. Every operation requires a playing
// project. GUI thread only: input, paints, timers and events all come from the message loop.
class FloatingFrameList {
public:
    FloatingFrameList(IDrawingApplication* application, IPlayWindow* playWindow, IEditorKEPClientProject* project);
    FloatingFrameList(const FloatingFrameList&) = delete;
    FloatingFrameList& operator=(const FloatingFrameList&) = delete;
    // Removes every frame, topmost first.
    ~FloatingFrameList();

    // The frame must not be shown yet. Animation in milliseconds (0: none), auto-close in seconds (0: none).
    void Show(FloatingFrame* frame, RectangularElement* opener, uint32_t animationMs, uint32_t closeSeconds,
              float dx, float dy);
    // Closing has no animation of its own: the frame goes at once and its area repaints.
    void Close(FloatingFrame* frame);
    void Remove(FloatingFrame* frame);
    bool IsFloatingFrameShown(FloatingFrame* frame) const;
    std::vector<FloatingFrame*> GetFloatingFrames() const;

    // Offers a wheel turn to every frame under the point, top down; whether any consumed it.
    bool OnMouseWheel(IPlayWindow* window, bool playing, int32_t delta, float x, float y);
    // Closes the frames outside the point that close on deselect, then presses the topmost frame under it.
    void OnMouseButtonDown(float x, float y, RefCountedPtr<Element>& capturingOut);
    void OnGesture(const GestureArgs& gesture, float x, float y, RefCountedPtr<Element>& capturingOut);

    // The frames over the drawing, each with the context the window draws with.
    void Draw(IRenderer* renderer, const DrawContext& context);
    // Before each paint: advances the opening animations.
    void Animate();
    // After each paint: repaints the frames whose opening animation still runs.
    void AfterPaint();

    // Where a frame of the size goes beside the opener's rectangle, moved from its centre by the offsets,
    // inside the visible rectangle.
    static Rect Place(float width, float height, const Rect& opener, float dx, float dy, const Rect& visible);

private:
    struct FloatingFrameInfo;

    static void OnCloseTimer(void* context, bool cancelled);
    static void OnOpenerRemoving(void* context, Element* sender, IPlayWindow* const& window);
    static void OnRootPropertyChanged(void* context, Object* sender, const EventArgs& args);

    void AssertPlaying() const;
    std::vector<std::unique_ptr<FloatingFrameInfo>>::iterator Find(FloatingFrame* frame);
    Rect ComputePlacement(const FloatingFrameInfo& info, Rect& openerBounds);
    void RestartCloseTimer(FloatingFrameInfo& info);
    // Raises the record to the top unless it is there, or the top frame was opened from inside it.
    void Raise(size_t index);
    bool HoldsKeyboardInput(FloatingFrame* frame) const;

    IDrawingApplication* _application;
    IPlayWindow* _playWindow;
    IEditorKEPClientProject* _project;
    std::vector<std::unique_ptr<FloatingFrameInfo>> _floatingFrames;
};

} // namespace Drawing::Windows
