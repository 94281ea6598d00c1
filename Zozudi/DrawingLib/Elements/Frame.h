#pragma once

#ifndef KOVA_FRAME_BUDGET_DIVISOR
#define KOVA_FRAME_BUDGET_DIVISOR 1
#endif

#include <cstddef>
#include <cstdint>
#include <memory>
#include <unordered_map>
#include <vector>

#include "DrawingLib/Colors/ColorNames.h"
#include "DrawingLib/Elements/FrameRootElement.h"
#include "DrawingLib/Elements/RotatableRectangularElement.h"
#include "DrawingLib/GappedList.h"
#include "DrawingLib/IFileChangeNotificationToken.h"
#include "DrawingLib/IProjectOrFrame.h"
#include "DrawingLib/ShadowStyle.h"

namespace Drawing {

class FrameBinding;
class ValuePropertyDescriptor;

// An element that shows another drawing file (the "small drawing") stretched into its rectangle. Towards
// that drawing it plays the part the project plays towards the big one: the small drawing's root is
// attached to it, its ordinary bindings are handed on to the frame's own data provider, and its frame
// bindings become the frame's exported properties, set like any property of the frame. Never created by
// name: the registered kinds derive from it.
class Frame : public RotatableRectangularElement, public IProjectOrFrame {
public:
    static const Type StaticType;
    const Type& GetType() const override { return StaticType; }

    // The help text of the Path property of the frame kinds that have one.
    static constexpr const char16_t* PathHelpText =
        u"Path to the \"small drawing\" embedded in this frame. This is displayed here and stored in XML as a path "
        u"relative to the \"big drawing\".";

    Frame();
    ~Frame() override;

    // Makes the frame show the drawing at the path; the same text (letter case included) never reloads.
    // A file that is missing, unreadable, recursive or broken is shown as a message, never thrown.
    void LoadFromPath(const StringBuffer& path);
    const StringBuffer& GetPath() const noexcept { return _path; }
    // Taken up at the next load: the small drawing's translation table (never its own) and the language
    // handed to the reader.
    void SetLoadParameters(const StringBuffer& translationTableFile, uint32_t language);
    // The root of the drawing shown, or null.
    FrameRootElement* GetInnerRootElement() const noexcept { return _innerRootElement.Get(); }
    // Why nothing is shown: the path was already being loaded by a frame higher up.
    bool IsRecursive() const noexcept { return _recursive; }
    // Why nothing is shown: the load pass it belongs to had read and kept its share when it started.
    bool IsBeyondLoadPass() const noexcept { return _beyondLoadPass; }
    // What the frames of one load pass read and keep: the frames of a drawing with all the frames below them,
    // or one frame's load. Their files together hold at most BytesReadPerLoadLimit bytes, and their readers keep
    // at most about ItemsKeptPerLoadLimit items (objects, collection entries, kept attributes, load messages),
    // several times the largest drawing a user makes, whatever the number of frames; a frame that starts once
    // the pass has taken its share stays unloaded, shows a message of its own, and the first such frame of the
    // pass is logged. Each frame keeps a tree of its own, so frames of one file cost one tree each.
    // FramesBuiltPerLoadLimit bounds the file reads of frames whose drawings are empty. The drawing that holds
    // the frames is not counted. The fuzz build divides all three, so that an input that reaches them (frames
    // fanning out) runs within its per-input limit there; the bounds work alike.
    static constexpr uint32_t BudgetDivisor = KOVA_FRAME_BUDGET_DIVISOR;
    static constexpr uint64_t ItemsKeptPerLoadLimit = 300000 / BudgetDivisor;
    static constexpr uint64_t BytesReadPerLoadLimit = (uint64_t(16) << 20) / BudgetDivisor;
    static constexpr uint32_t FramesBuiltPerLoadLimit = 4096 / BudgetDivisor;
    // The line at which reading stopped on XML it could not read; 0 when the file was read completely.
    uint32_t GetUnknownXmlLine() const noexcept { return _unknownXmlLine; }

    // Applies Path (which loads the drawing and its exported properties) before the attributes that
    // only an exported property can take.
    void PrepareAttributesForReading(std::vector<XmlAttribute>& attributes) override;
    void AttachDataProvider(IDataProvider* provider) override;
    void DetachDataProvider(IDataProvider* provider) override;
    void OnAddedToPlayWindow(IPlayWindow* window) override;
    void OnRemovingFromPlayWindow(IPlayWindow* window) override;
    void Draw(IRenderer* renderer, const DrawContext& context) override;
    // The frame's painted area with, when loaded, the small drawing's own elements; the whole drawing area
    // while a load message may spread beyond the frame.
    void Invalidate() override;
    void OnMouseButtonDown(IPlayWindow* window, bool playing, float x, float y,
                           RefCountedPtr<Element>& capturingElementOut) override;
    bool OnMouseWheel(IPlayWindow* window, bool playing, float x, float y, int32_t delta) override;
    void OnGesture(IPlayWindow* window, bool playing, const GestureArgs& gesture, float x, float y,
                   RefCountedPtr<Element>& capturingElementOut) override;
    // Retranslates the small drawing; the frame's own texts stay.
    void Retranslate() override;
    void OnPlayStarted() override;
    void OnPlayStopped() override;
    void OnVisibleInLayoutChanged() override;
    // The small drawing's Width and Height; false when nothing is loaded.
    bool GetContentSize(SizeF* size) const override;

    // The small drawing's data provider.
    void RegisterBinding(Binding* binding) override;
    void UnregisterBinding(Binding* binding) override;
    bool AnyBindingRegistered() const override;
    // How many places of the lists of the small drawing's bindings this thread's registrations have passed: a
    // meter for cost tests.
    static uint64_t GetBindingWorkOnThisThread() noexcept;
    // The small drawing's write events are raised on the frame element.
    const void* GetBeforeWriteEventSource() const override { return static_cast<const Element*>(this); }
    const void* GetAfterWriteEventSource() const override { return static_cast<const Element*>(this); }
    FrameRootElement* GetRootElement() const override { return _innerRootElement.Get(); }
    Element* AsElement() override { return this; }
    IProject* AsProject() override { return nullptr; }
    // The points, in the small drawing's coordinates, are repainted where the frame draws them.
    void InvalidateRegion(const PointF* points, uint32_t count, float lineWidth, IPlayWindow* window) override;
    bool AreUserActionsLocked() const override { return Element::AreUserActionsLocked(); }
    bool IsPlaying() const override { return Element::IsPlaying(); }
    void GetPlayWindows(std::vector<IPlayWindow*>& out) const override { out = _pws; }
    bool HasPlayWindows() const override { return !_pws.empty(); }
    const StringBuffer& GetFilePath() const override { return _path; }

    // The exported properties, in the order they were made.
    const std::vector<std::unique_ptr<ValuePropertyDescriptor>>& GetExportedPDs() const noexcept
    {
        return _exportedPDs;
    }

    ColorId GetShadowColor() const noexcept { return _shadowColor; }
    void SetShadowColor(ColorId color);
    float GetShadowRadius() const noexcept { return _shadowRadius; }
    void SetShadowRadius(float radius);
    ShadowStyle GetShadowStyle() const noexcept { return _shadowStyle; }
    void SetShadowStyle(ShadowStyle style);

    // From the small drawing's coordinates to the frame's, as the frame draws it: stretched into the bounds
    // and, with KeepHorizontal, turned upright about their centre. False when nothing is loaded or the drawing
    // has no area to stretch (the transform is then not finite).
    bool GetInnerTransform(Matrix3x2& transform) const;

protected:
    // Width / inner Width and Height / inner Height; false when the small drawing has no area to stretch.
    bool GetInnerScale(float& sx, float& sy) const;
    // The bounds widened by the shadow and its blur: all that the frame paints of its own.
    Rect GetPaintedBounds() const;
    // An area of the small drawing (points and line width) in the frame's coordinates, where the frame draws
    // it; false when the drawing has no area to map from.
    bool MapInnerArea(const PointF* points, uint32_t count, float& lineWidth, std::vector<PointF>& mapped) const;

    bool _keepHorizontal = false;

private:
    friend struct FrameDescriptors;
    class XmlFrameReader;

    static void OnFileChanged(void* context);
    static void OnBeforeWrite(void* context, IDataProvider* sender, const NoEventArgument& argument);
    static void OnAfterWrite(void* context, IDataProvider* sender, const NoEventArgument& argument);

    bool LoadInnerMimic();
    void RefuseBeyondLoadPass();
    StringBuffer ResolveMimicPath() const;
    // A point of the frame in the small drawing's coordinates; false when it has none.
    bool MapToInner(float x, float y, PointF& inner) const;
    void Unload();
    void RegisterFrameBinding(FrameBinding* binding);
    void UnregisterFrameBinding(FrameBinding* binding);
    ValuePropertyDescriptor* FindExportedPD(const StringBuffer& name) const;
    void DrawLoadFailure(IRenderer* renderer, const Rect& bounds, uint32_t shadowArgb);
    void DrawShadowIfAny(IRenderer* renderer, const Rect& bounds, uint32_t argb);
    void DrawInnerElement(IRenderer* renderer, const DrawContext& context, Element* element);
    void DrawInnerChildren(IRenderer* renderer, const DrawContext& context, IContainer* container);

    StringBuffer _path;
    RefCountedPtr<FrameRootElement> _innerRootElement;
    std::vector<std::unique_ptr<ValuePropertyDescriptor>> _exportedPDs;
    // In the order registered; thousands leaving with the small drawing cost a step each.
    GappedList<Binding*> _nonFrameBindings;
    std::unordered_map<const Binding*, size_t> _nonFrameBindingPlaces;
    // Frame bindings whose name the frame cannot export (it names one of the frame's own properties).
    std::vector<FrameBinding*> _refusedFrameBindings;
    RefCountedPtr<IFileChangeNotificationToken> _fileWatch;
    StringBuffer _translationTableFile;
    uint8_t _language = 0;
    bool _recursive = false;
    bool _beyondLoadPass = false;
    std::vector<IPlayWindow*> _pws;
    float _shadowRadius;
    ColorId _shadowColor;
    ShadowStyle _shadowStyle;
    uint32_t _unknownXmlLine = 0;
    // While the frame tells its window of its small drawing's elements: the box around what they asked for, in
    // the frame's coordinates, with the widest line around it; or all of the window.
    struct InnerArea {
        bool gathering = false;
        bool any = false;
        bool whole = false;
        float left = 0, top = 0, right = 0, bottom = 0;
        float lineWidth = 0;
        void Add(const PointF* points, uint32_t count, float width);
    };
    InnerArea _innerArea;
};

// The element's bounds mapped into the coordinates of the drawing the play window shows (through frames),
// as the axis-aligned box of the four mapped corners: where a pop-up opened by the element is placed.
Rect GetBoundsInRoot(const RectangularElement* element);

} // namespace Drawing
