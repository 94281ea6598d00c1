#pragma once

#include <cstdint>
#include <memory>
#include <vector>

#include "DrawingLib/Elements/Animation.h"
#include "DrawingLib/Elements/ContainerElement.h"
#include "DrawingLib/Elements/FrameElement.h"
#include "DrawingLib/Elements/IContainer.h"
#include "DrawingLib/Elements/RotatableRectangularElement.h"
#include "DrawingLib/Event.h"
#include "DrawingLib/ITextLayout.h"

namespace Drawing {

class IProject;
class NavFrame;

// Raised on a navigation frame after each navigation by an action, at play start and at play stop.
struct NavigatedEvent {
    using Sender = NavFrame;
    using Argument = NoEventArgument;
};

// Shows one drawing of its address list at a time, like a small browser: the navigate actions of the
// drawing's buttons move it through the list and its history, and a touch pan slides to the neighbouring
// address. The drawing shown is a frame held as the only child (its neighbours join it during a swipe).
class NavFrame : public RotatableRectangularElement, public IContainer {
public:
    static const Type StaticType;
    const Type& GetType() const override { return StaticType; }

    NavFrame();
    ~NavFrame() override;

    void Draw(IRenderer* renderer, const DrawContext& context) override;
    void Invalidate() override;
    void OnMouseButtonDown(IPlayWindow* window, bool playing, float x, float y,
                           RefCountedPtr<Element>& capturingElementOut) override;
    void OnGesture(IPlayWindow* window, bool playing, const GestureArgs& gesture, float x, float y,
                   RefCountedPtr<Element>& capturingElementOut) override;
    using Element::AsContainer;
    IContainer* AsContainer() override { return this; }
    void OnPlayStarted() override;
    void OnPlayStopped() override;
    void OnBoundsChanged() override;
    // Joining a drawing in the editor shows the current address.
    void AttachDataProvider(IDataProvider* provider) override;

    // The index of the address shown; setting it navigates there.
    uint32_t GetCurrentAddressIndex() const noexcept { return _currentIndex; }
    void SetCurrentAddressIndex(uint32_t index);

    // The step of every navigate action: a new history entry, unless the path is shown already.
    void Navigate(const StringBuffer& path);
    // Shows the path without touching the history.
    void NavigateToAddress(const StringBuffer& path);
    void NavigateToNext();
    void NavigateToPrevious();
    // Beyond the list goes to the last entry.
    void NavigateToIndex(uint32_t index);
    // Move through the history; false when there is nothing to move to.
    bool NavigateBackward();
    bool NavigateForward();

    // The first navigation frame of that name (letter case counts) in the project's drawing, the drawings of
    // its frames included, topmost first; null when there is none.
    static NavFrame* FindNavFrameByName(IProject* project, const StringBuffer& name);

    const std::vector<StringBuffer>& GetAddressList() const noexcept { return _addressList; }
    // Clamped to the list; with notifications.
    void InsertAddress(uint32_t index, const StringBuffer& path);
    void RemoveAddress(uint32_t index);
    // Older files name a single address; reading one appends it.
    StringBuffer GetDefaultAddress() const;
    void SetDefaultAddress(const StringBuffer& path);

    const StringBuffer& GetNavFrameName() const noexcept { return _navFrameName; }
    const std::vector<StringBuffer>& GetHistory() const noexcept { return _history; }
    int32_t GetHistoryPosition() const noexcept { return _historyPosition; }
    FrameElement* GetCurrentFrame() const noexcept { return _currentFrame.Get(); }
    bool IsAnimating() const noexcept { return _animating; }

    // IContainer.
    ContainerElement& GetContainerElement() override { return _containerElement; }
    using IContainer::GetContainerElement;
    Element* GetOwnerElement() const override { return const_cast<NavFrame*>(this); }
    // Only its own frames, while it places them.
    bool CanInsert(const Type& type) override;
    // The editor's "<" and ">" strips.
    void DrawOverChildren(IRenderer* renderer, const DrawContext& context) override;
    // The frames are placed in the navigation frame's own coordinates.
    Matrix3x2 GetTransform() const override { return Matrix3x2::Identity(); }
    bool GetClipToBounds() const override { return _containerElement.GetClipToBounds(); }
    Rect GetClientRect() const override { return GetBounds(); }

private:
    friend struct NavFrameDescriptors;

    static void OnAnimationTick(void* context, void* sender, const NoEventArgument& argument);

    void PlaceInnerFrame(FrameElement* frame, float dx, float dy);
    // In a drawing being edited, the current frame shows the address at the current index (nothing for an
    // empty list). Called where the list, the index or the play state change, never while painting.
    void PreviewCurrentAddress();
    void RemoveNeighbours();
    // Without notifications, as after a change of the navigation frame's bounds.
    void PlaceCurrentFrameOnBounds();
    // The current index within the list (a file or a binding may have stored one beyond it); 0 when empty.
    uint32_t ClampedIndex() const noexcept;
    // The position of the current frame's Path in the list, 0 when absent.
    uint32_t IndexOfCurrentPath() const;
    StringBuffer SavedIndexKey() const;
    void DecideSwipe(float dx, bool inertia);
    bool HasNavigateButton() const;
    void DrawHint(IRenderer* renderer, const DrawContext& context, RefCountedPtr<ITextLayout>& layout,
                  const char16_t* text, float topOffsetInLines);
    void DrawStrip(IRenderer* renderer, const DrawContext& context, RefCountedPtr<ITextLayout>& layout,
                   const char16_t* text, const Rect& strip);

    ContainerElement _containerElement;
    StringBuffer _navFrameName;
    std::vector<StringBuffer> _history;
    int32_t _historyPosition = -1;
    std::vector<StringBuffer> _addressList;
    bool _panning = false;
    uint32_t _currentIndex;
    float _panStartX = 0;
    float _panStartY = 0;
    bool _panDecided = true;
    RefCountedPtr<FrameElement> _currentFrame;
    RefCountedPtr<FrameElement> _previousFrame;
    RefCountedPtr<FrameElement> _nextFrame;
    bool _placing = false;
    std::unique_ptr<Animation> _currentAnimation;
    std::unique_ptr<Animation> _otherAnimation;
    bool _animating = false;
    void* _tickSource = nullptr;
    // Laid out once and kept.
    RefCountedPtr<ITextLayout> _noActionsHint;
    RefCountedPtr<ITextLayout> _emptyListHint;
    RefCountedPtr<ITextLayout> _leftStripText;
    RefCountedPtr<ITextLayout> _rightStripText;
};

} // namespace Drawing
