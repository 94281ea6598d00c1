#pragma once

#include <cstdint>
#include <memory>
#include <optional>
#include <string_view>
#include <vector>

#include "DrawingLib/Bindings/BindableObject.h"
#include "DrawingLib/Colors/ColorNames.h"
#include "DrawingLib/Elements/FlashArea.h"
#include "DrawingLib/FillPattern.h"
#include "DrawingLib/FlashState.h"
#include "DrawingLib/LineStyle.h"
#include "DrawingLib/Matrix3x2.h"
#include "DrawingLib/NetChangeWatch.h"
#include "DrawingLib/PointF.h"
#include "DrawingLib/Rect.h"
#include "DrawingLib/RefCountedPtr.h"

namespace Drawing {

class ContainerElement;
class IContainer;
class IPlayWindow;
class IProjectOrFrame;
class IRenderer;
class Animation;
class IZoomable;
class RootElement;
struct DrawContext;
struct GestureArgs;

// The argument of an element's container events.
struct ContainerEventArgs {
    IContainer* container = nullptr;
    uint32_t index = 0;
    bool keepAttached = false;
};

// What the colour rules hand back when an outline or a fill is to be drawn.
struct LineColorForDraw {
    uint32_t color;
    LineStyle style;
    float width;
};

struct FillColorForDraw {
    uint32_t color;
    uint32_t patternColor;
};

// The abstract base of every drawing element: its place in the element tree, the properties every element
// has (visibility, user-action lock, flashing, lock overlay), the colour rules, pointer dispatch with
// capture, and the invalidation of its area up through the containers to the play windows.
class Element : public BindableObject {
public:
    static const Type StaticType;
    const Type& GetType() const override { return StaticType; }

    static constexpr uint32_t HitNothing = 0;
    static constexpr uint32_t HitOutline = 1;
    static constexpr uint32_t HitInside = 2;

    struct AddedToPlayWindowEvent {
        using Sender = Element;
        using Argument = IPlayWindow*;
    };
    struct RemovingFromPlayWindowEvent {
        using Sender = Element;
        using Argument = IPlayWindow*;
    };
    struct InsertedIntoContainerEvent {
        using Sender = Element;
        using Argument = ContainerEventArgs;
    };
    struct RemovingFromContainerEvent {
        using Sender = Element;
        using Argument = ContainerEventArgs;
    };
    struct VisibleInLayoutChangedEvent {
        using Sender = Element;
        using Argument = NoEventArgument;
    };
    // Raised on the top element of a tree before several of its elements leave their containers in one
    // operation (RemoveElements), each with everything under it; their own removal notices follow. A
    // listener that follows many elements lets them go here in one step.
    struct ElementsRemovingEvent {
        using Sender = Element;
        using Argument = std::vector<Element*>;
    };

    Element();
    Element(const Element&) = delete;
    Element& operator=(const Element&) = delete;
    // The element must be in no container and not playing.
    ~Element() override;

    // Own bindings first, then the children; detaching mirrors it.
    void AttachDataProvider(IDataProvider* provider) override;
    void DetachDataProvider(IDataProvider* provider) override;

    // Children first, then the event; removing raises the event first.
    virtual void OnAddedToPlayWindow(IPlayWindow* window);
    virtual void OnRemovingFromPlayWindow(IPlayWindow* window);

    virtual void Draw(IRenderer* renderer, const DrawContext& context) = 0;
    virtual void DrawLockOverlay(IRenderer* renderer, const DrawContext& context) = 0;
    // Repaints the element's own area through InvalidatePolygon.
    virtual void Invalidate() = 0;
    // Counts the repaints asked for on this thread since it started, each call of InvalidatePolygon as one and
    // one for each of its points: a meter for tests of what a piece of work costs, read as a difference.
    static uint64_t GetInvalidationWorkOnThisThread() noexcept;

    // Pointer input in the element's container's child coordinates. An element that takes a press stores
    // itself in capturingElementOut; the play window then sends the moves and the release to it alone.
    virtual void OnMouseMove(IPlayWindow* window, bool playing, float x, float y);
    virtual void OnMouseButtonDown(IPlayWindow* window, bool playing, float x, float y,
                                   RefCountedPtr<Element>& capturingElementOut);
    virtual void OnMouseButtonUp(IPlayWindow* window, bool playing, float x, float y);
    virtual bool OnMouseWheel(IPlayWindow* window, bool playing, float x, float y, int32_t delta);
    virtual bool OnKeyDown(IPlayWindow* window, uint32_t virtualKey, uint32_t flags);
    virtual bool OnKeyUp(IPlayWindow* window, uint32_t virtualKey, uint32_t flags);
    virtual bool OnChar(IPlayWindow* window, char16_t character);
    virtual void OnGesture(IPlayWindow* window, bool playing, const GestureArgs& gesture, float x, float y,
                           RefCountedPtr<Element>& capturingElementOut);

    virtual RootElement* AsRootElement() { return nullptr; }
    virtual IContainer* AsContainer() { return nullptr; }
    const RootElement* AsRootElement() const { return const_cast<Element*>(this)->AsRootElement(); }
    const IContainer* AsContainer() const { return const_cast<Element*>(this)->AsContainer(); }
    // Maps the element's coordinates into its container's child coordinates.
    virtual Matrix3x2 GetLocalTransform() const { return Matrix3x2::Identity(); }

    // Sets every translatable text again from its own text, so the dictionary is asked anew.
    virtual void Retranslate();
    // A flash tick: repaints the element if it blinks, then passes the tick to the children that flash.
    virtual void OnFlash(uint32_t counter);
    // The elements of this one's tree, itself included, that a flash tick repaints: those that blink and those
    // whose own flash handling repaints at every tick (lists, for their blinking cells). Kept as the flash
    // properties and the tree change, so that a tick visits none of a drawing where nothing flashes.
    uint32_t GetFlashingCount() const;
    // The elements that flash ticks have looked at on this thread so far: a meter of what a tick costs.
    static uint64_t GetFlashVisitCount();
    virtual void OnPlayStarted();
    virtual void OnPlayStopped();
    virtual void OnInsertedIntoContainer(IContainer* container, uint32_t index, bool keepAttached);
    virtual void OnRemovingFromContainer(IContainer* container, uint32_t index, bool keepAttached);
    virtual void SetUserActionsLocked(bool locked);
    // Whether the element's container shows it (one level only; see IsVisibleInLayout).
    virtual bool GetVisibleInLayout() const { return true; }
    virtual void OnVisibleInLayoutChanged();

    // 0 not hit, 1 on the outline, 2 inside. The hit transform maps root coordinates to those of (x, y).
    virtual uint32_t HitTest(const IZoomable* hitTransform, const DrawContext& context, float x, float y,
                             float tolerance) = 0;

    // Editing.
    virtual PointF GetLocation() const = 0;
    virtual void SetLocation(float x, float y) = 0;
    virtual uint32_t GetGrabHandleCount() const = 0;
    virtual PointF GetGrabHandlePosition(uint32_t handle) const = 0;
    virtual bool IsGrabHandleEnabled(uint32_t handle) const = 0;
    virtual void MoveGrabHandle(uint32_t handle, float x, float y, float minWidth, float minHeight) = 0;
    virtual void InsertGrabHandle(uint32_t handle, float x, float y);
    virtual void RemoveGrabHandle(uint32_t handle);
    virtual PointF GetCenter() const = 0;
    virtual bool CanFlip() const { return false; }
    virtual bool CanRotate() const { return false; }
    virtual bool CanRotate90() const { return false; }
    // Only for elements whose CanFlip, CanRotate or CanRotate90 answers true.
    virtual void FlipHorizontal(float axisX);
    virtual void FlipVertical(float axisY);
    virtual void Rotate(float centerX, float centerY, float degrees);
    virtual void Rotate90(float centerX, float centerY);
    virtual bool IsMovable() const = 0;
    // which: 0 top, 1 middle, anything else bottom (vertical); 0 left, 1 centre, anything else right.
    virtual void SetVerticalEdge(uint32_t which, float value) = 0;
    virtual void SetHorizontalEdge(uint32_t which, float value) = 0;
    virtual float GetVerticalEdge(uint32_t which) const = 0;
    virtual float GetHorizontalEdge(uint32_t which) const = 0;

    // The formatting commands find the matching property of any element through these; null when the
    // element has no such property.
    virtual PropertyDescriptor* GetLineColorPD() { return nullptr; }
    virtual PropertyDescriptor* GetFillColorPD() { return nullptr; }
    virtual PropertyDescriptor* GetTextColorPD() { return nullptr; }
    virtual PropertyDescriptor* GetFillPatternColorPD() { return nullptr; }
    virtual PropertyDescriptor* GetLinePositionPD() { return nullptr; }
    virtual PropertyDescriptor* GetLineWidthPD() { return nullptr; }
    virtual PropertyDescriptor* GetStartCapStylePD() { return nullptr; }
    virtual PropertyDescriptor* GetEndCapStylePD() { return nullptr; }
    virtual PropertyDescriptor* GetStartCapSizePD() { return nullptr; }
    virtual PropertyDescriptor* GetEndCapSizePD() { return nullptr; }
    virtual PropertyDescriptor* GetCornerRadiusPD() { return nullptr; }
    virtual PropertyDescriptor* GetLineStylePD() { return nullptr; }
    virtual PropertyDescriptor* GetFillPatternPD() { return nullptr; }
    virtual PropertyDescriptor* GetLightingStylePD() { return nullptr; }
    virtual PropertyDescriptor* GetHorzAlignmentPD() { return nullptr; }
    virtual PropertyDescriptor* GetVertAlignmentPD() { return nullptr; }
    virtual PropertyDescriptor* GetMultilinePD() { return nullptr; }
    virtual PropertyDescriptor* GetKeepHorizontalPD() { return nullptr; }
    virtual PropertyDescriptor* GetFontPD() { return nullptr; }
    virtual PropertyDescriptor* GetTextPD() { return nullptr; }
    virtual PropertyDescriptor* GetObfuscateTextsPD() { return nullptr; }

    // Leaves the rectangle as it is unless the element has a text box of its own.
    virtual void GetTextRect(Rect& rect) const;

    IContainer* GetContainer() const noexcept { return _container; }
    // In no container and no drawing's root: no window can show the element, so a repaint has nothing to do.
    // Elements read from a file are so while their properties are set, before they are inserted.
    bool IsDetached() const { return _container == nullptr && !_isRoot; }
    // The project or frame of the drawing the element belongs to, found through its root; null when the
    // element is in no attached drawing.
    IProjectOrFrame* TryGetProjectOrFrame() const;
    // Locked by its own property, an ancestor's, or the frame that shows its drawing.
    bool AreUserActionsLocked() const;
    // Shown by every container up to the project.
    bool IsVisibleInLayout() const;
    bool IsPlaying() const noexcept { return _playing; }

    // The element's running animation, owned; dropped when play stops and when the element goes.
    Animation* GetAnimation() const noexcept { return _animation.get(); }
    void SetAnimation(std::unique_ptr<Animation> animation);

    // Repaints a polygon given in the element's coordinates, enlarged by the line width, in every play
    // window that shows it. The points may be changed.
    void InvalidatePolygon(PointF* points, uint32_t count, float lineWidth);

    // In place, up to the element's own drawing root (frames are not crossed).
    void TransformPointsToRoot(PointF* points, uint32_t count) const;
    void TransformVectorsToRoot(PointF* vectors, uint32_t count) const;
    PointF TransformPointFromRoot(float x, float y) const;

    // The colour rules: flashing, fading and the design-view substitutes. Nothing means nothing is drawn.
    std::optional<LineColorForDraw> GetLineColorForDraw(const DrawContext& context, ColorId color, LineStyle style,
                                                        float width) const;
    std::optional<FillColorForDraw> GetFillColorForDraw(const DrawContext& context, ColorId color, FillPattern pattern,
                                                        ColorId patternColor) const;
    std::optional<uint32_t> GetTextColorForDraw(const DrawContext& context, ColorId color) const;

    // Repaints the element (and its children) when asked, then raises the changing notification; for
    // setters that store and raise the changed notification themselves.
    // Inline: a drawing being read raises it for most values it sets.
    void NotifyPropertyChanging(bool invalidate, PropertyDescriptor* descriptor)
    {
        if (invalidate)
            InvalidateSelfAndChildren();
        OnPropertyChanging(EventArgs{descriptor, -1, -1});
    }

    // Properties.
    bool GetVisible() const noexcept { return _visible; }
    void SetVisible(bool visible);
    bool GetUserActionsLocked() const noexcept { return _userActionsLocked; }
    FlashState GetFlashState() const noexcept;
    void SetFlashState(FlashState state);
    bool GetFlash() const noexcept { return _flash; }
    void SetFlash(bool flash);
    bool GetFlashSteadyOn() const noexcept { return _flashSteadyOn; }
    void SetFlashSteadyOn(bool steadyOn);
    bool GetFlashFast() const noexcept { return _flashFast; }
    void SetFlashFast(bool fast);
    FlashArea GetFlashArea() const noexcept { return _flashArea; }
    void SetFlashArea(FlashArea area);
    ColorId GetFlashColor() const noexcept { return _flashColor; }
    void SetFlashColor(ColorId color);
    bool GetLockOverlayVisible() const noexcept { return _lockOverlayVisible; }
    void SetLockOverlayVisible(bool visible);
    ColorId GetLockOverlayColor() const noexcept { return _lockOverlayColor; }
    void SetLockOverlayColor(ColorId color);

    // Resolves a colour id through the context's colour table, faded when the context says so.
    static uint32_t ResolveColor(const DrawContext& context, ColorId color, bool fade);
    // The alpha divided by four, the colour channels kept.
    static uint32_t FadeColor(uint32_t argb) noexcept { return (argb & 0x00FFFFFFu) + ((argb >> 2) & 0x3F000000u); }
    static bool IsTransparent(uint32_t argb) noexcept { return argb <= 0x00FFFFFFu; }
    // A fill shows when its colour does, or when it is hatched in a colour that does.
    static bool IsFillVisible(uint32_t fillArgb, FillPattern pattern, uint32_t patternArgb) noexcept
    {
        return !IsTransparent(fillArgb) || (pattern != FillPattern::Solid && !IsTransparent(patternArgb));
    }
    // The id of a predefined colour by its name in the predefined table (renaming does not change it).
    static ColorId GetPredefinedColorId(std::u16string_view name);

protected:
    // Invalidate, and InvalidateChildren when the element is a container.
    void InvalidateSelfAndChildren();
    // For a class whose OnFlash repaints it at every tick whatever its flash properties say; from its
    // constructor.
    void SetRepaintsAtEveryFlash();

    // Sets a plain element property: nothing when unchanged; otherwise the notifications around the store,
    // then a repaint.
    template <typename PD, typename V>
    void SetAndInvalidate(const PD& descriptor, V& field, const V& value)
    {
        if (descriptor.SetIfChanged(this, field, value))
            Invalidate();
    }

    // The same, repainting before the change as well: the old area may reach further than the new one.
    template <typename PD, typename V>
    void InvalidateAndSet(const PD& descriptor, V& field, const V& value)
    {
        NetChangeWatch::NoteValueSet(this, descriptor);
        if (field == value)
            return;
        Invalidate();
        SetAndInvalidate(descriptor, field, value);
    }

private:
    friend class ContainerElement;
    friend class RootElement;

    // Dispatch shared by presses and gestures: topmost child first, stopping at the first that captures.
    template <typename Deliver>
    void DispatchToChildren(bool playing, float x, float y, const RefCountedPtr<Element>& capturing, Deliver deliver);
    bool FlashesNow(const DrawContext& context, FlashArea first, FlashArea second) const;
    // Counts the element among the flashing ones of its tree, or no longer, after a change of what decides it.
    void CountFlashing();
    // Vectors take only the linear parts of the transforms.
    void TransformToRoot(PointF* points, uint32_t count, bool vectors) const;

    IContainer* _container = nullptr;
    bool _visible;
    bool _userActionsLocked;
    bool _flash;
    bool _flashSteadyOn;
    bool _flashFast;
    FlashArea _flashArea;
    ColorId _flashColor;
    bool _lockOverlayVisible;
    ColorId _lockOverlayColor;
    bool _playing = false;
    // Set by RootElement alone: the walks up to the root ask every element read from a file, and the virtual
    // AsRootElement at each step costs more than the walk.
    bool _isRoot = false;
    bool _repaintsAtEveryFlash = false;
    // Whether the element itself counts among the flashing ones; its containers count it among theirs.
    bool _countedFlashing = false;
    // Its place in its container's list of flashing children while its tree flashes: found without a search.
    uint32_t _flashingSlot = 0;
    std::unique_ptr<Animation> _animation;
};

// Whether the element's class is, or derives from, the class registered under the type name. Used for the
// element classes that the tree treats specially but that are defined elsewhere (floating frames, maps).
bool IsElementOfType(const Element* element, std::u16string_view typeName);

} // namespace Drawing
