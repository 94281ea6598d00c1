#pragma once

#include <cstdint>
#include <vector>

#include "DrawingLib/Elements/ContainerElement.h"
#include "DrawingLib/Elements/IContainer.h"
#include "DrawingLib/Elements/SizableRectangularElement.h"
#include "DrawingLib/StringBuffer.h"

namespace Drawing {

class IProjectOrFrame;

// The top of a drawing's element tree and the holder of the settings of the whole drawing. It is the one
// element that knows what it belongs to: the project that shows the drawing, or the frame that embeds it.
// Attaching it connects the whole tree to the play windows and to live data.
class RootElement : public SizableRectangularElement, public IContainer {
public:
    static const Type StaticType;
    const Type& GetType() const override { return StaticType; }

    // An area of the drawing repainted by an element: which of the root's own children holds the element
    // (null for the root itself), and the polygon in drawing coordinates enlarged by the margin; no points is
    // the whole drawing. Raised before the windows are told, so a window can tell whose area it is.
    struct AreaInvalidation {
        Element* child = nullptr;
        const PointF* points = nullptr;
        uint32_t count = 0;
        float margin = 0;
    };
    // Told of every such area, on the GUI thread, in the order added. Every element's repaint passes here, so
    // listeners are called directly rather than through the event registry. A listener does not add or remove
    // listeners while told, and removes itself while the root is alive; one still listening when the root goes
    // away is told so.
    // A list of children in the drawing changed. In the root's own list (below null): the child entered at
    // index, is about to leave from index, or moved from index to the index to; or the same children took a new
    // order (Reordered, no child given), which the list itself tells. In a list further down, below is the
    // root's child that holds it.
    struct ChildListChange {
        enum class Kind { Inserted, Removing, Moved, Reordered };
        Kind kind = Kind::Inserted;
        Element* below = nullptr;
        Element* child = nullptr;
        uint32_t index = 0;
        uint32_t to = 0;
    };
    class IAreaListener {
    public:
        virtual void OnAreaInvalidated(RootElement& root, const AreaInvalidation& area) = 0;
        virtual void OnChildListChanged(RootElement& root, const ChildListChange& change) = 0;
        // The root goes away: the listener is removed already.
        virtual void OnAreaRootDestroyed(RootElement& root) = 0;

    protected:
        ~IAreaListener() = default;
    };
    void AddAreaListener(IAreaListener* listener) { _areaListeners.push_back(listener); }
    void RemoveAreaListener(IAreaListener* listener);
    void ReportAreaInvalidated(const AreaInvalidation& area)
    {
        for (IAreaListener* listener : _areaListeners)
            listener->OnAreaInvalidated(*this, area);
    }
    // Tells the root of the drawing that holds the container of a change of its list of children.
    static void ReportChildListChanged(IContainer* container, ChildListChange change);
    // While one lives, the areas elements invalidate are only reported to the listeners and reach
    // no window: a window asks an element for its area by letting it invalidate itself.
    class AreaProbe {
    public:
        explicit AreaProbe(RootElement& root) : _root(root) { ++_root._areaProbes; }
        ~AreaProbe() { --_root._areaProbes; }
        AreaProbe(const AreaProbe&) = delete;
        AreaProbe& operator=(const AreaProbe&) = delete;

    private:
        RootElement& _root;
    };
    bool IsProbingAreas() const noexcept { return _areaProbes > 0; }
    // While one lives, the areas elements invalidate change only how they look, not where they lie or what
    // they hold (a flash tick, the next frame of an image, a child brought to the front): a window need not
    // redraw what it marks around elements. Counted for the GUI thread, not per root: a frame's drawing
    // repaints through its frame.
    class AppearanceRepaint {
    public:
        AppearanceRepaint() noexcept { ++_appearanceRepaints; }
        ~AppearanceRepaint() { --_appearanceRepaints; }
        AppearanceRepaint(const AppearanceRepaint&) = delete;
        AppearanceRepaint& operator=(const AppearanceRepaint&) = delete;
    };
    static bool IsRepaintingAppearance() noexcept { return _appearanceRepaints > 0; }
    // While one lives, what elements invalidate reaches so many device pixels past its area at any zoom: a
    // stroke whose width is given in device pixels, which no margin in drawing units holds once zoomed out.
    // Counted for the GUI thread, as AppearanceRepaint.
    class DevicePixelReach {
    public:
        explicit DevicePixelReach(float pixels) noexcept : _saved(_devicePixelReach)
        {
            if (pixels > _devicePixelReach)
                _devicePixelReach = pixels;
        }
        ~DevicePixelReach() { _devicePixelReach = _saved; }
        DevicePixelReach(const DevicePixelReach&) = delete;
        DevicePixelReach& operator=(const DevicePixelReach&) = delete;

    private:
        float _saved;
    };
    static float GetDevicePixelReach() noexcept { return _devicePixelReach; }

    RootElement();
    ~RootElement() override;

    // Called by the project or frame once the tree is built, and before it is torn down; no binding of
    // the drawing may stay registered after detaching.
    void AttachToProjectOrFrame(IProjectOrFrame* projectOrFrame);
    void DetachFromProjectOrFrame(IProjectOrFrame* projectOrFrame);
    IProjectOrFrame* GetProjectOrFrame() const noexcept { return _projectOrFrame; }

    // A child element "Themes" of an older file is skipped whole.
    bool IsIgnoredElement(std::u16string_view name) const override;
    // Shows the load-error message over a drawing that was not read completely.
    void Draw(IRenderer* renderer, const DrawContext& context) override;
    void Invalidate() override;
    using Element::AsContainer;
    using Element::AsRootElement;
    RootElement* AsRootElement() override { return this; }
    IContainer* AsContainer() override { return this; }
    void OnBoundsChanging() override;
    void OnBoundsChanged() override;

    ContainerElement& GetContainerElement() override { return _containerElement; }
    using IContainer::GetContainerElement;
    Element* GetOwnerElement() const override { return const_cast<RootElement*>(this); }
    // With CoordSysPlacement Center, the children's origin is the centre of the drawing.
    Matrix3x2 GetTransform() const override;
    bool GetClipToBounds() const override { return _containerElement.GetClipToBounds(); }
    Rect GetClientRect() const override { return GetBounds(); }

    const StringBuffer& GetTranslationTableFile() const noexcept { return _translationTableFile; }
    void SetTranslationTableFile(const StringBuffer& path);
    const StringBuffer& GetOnScreenNumpadFramePath() const noexcept { return _onScreenNumpadFramePath; }
    void SetOnScreenNumpadFramePath(const StringBuffer& path);
    const StringBuffer& GetOnScreenKeyboardFramePath() const noexcept { return _onScreenKeyboardFramePath; }
    void SetOnScreenKeyboardFramePath(const StringBuffer& path);
    const StringBuffer& GetDorvGraphVersion() const noexcept { return _dorvGraphVersion; }
    void SetDorvGraphVersion(const StringBuffer& version);
    // 0 when the drawing was read completely; otherwise the line at which reading stopped.
    uint32_t GetLoadErrorLine() const noexcept { return _loadErrorLine; }
    void SetLoadErrorLine(uint32_t line) noexcept { _loadErrorLine = line; }

private:
    friend struct RootElementDescriptors;

    static void OnFlashEvent(void* context, void* sender, const uint32_t& counter);
    void InvalidateWholeDrawing();

    IProjectOrFrame* _projectOrFrame = nullptr;
    uint32_t _areaProbes = 0;
    static inline uint32_t _appearanceRepaints = 0;
    static inline float _devicePixelReach = 0;
    std::vector<IAreaListener*> _areaListeners;
    ContainerElement _containerElement;
    StringBuffer _translationTableFile;
    StringBuffer _onScreenNumpadFramePath;
    StringBuffer _onScreenKeyboardFramePath;
    StringBuffer _dorvGraphVersion;
    uint32_t _loadErrorLine = 0;
    // The application whose flash event the root follows; null when none was installed.
    const void* _flashSource = nullptr;
};

} // namespace Drawing
