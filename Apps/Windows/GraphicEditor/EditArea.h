#pragma once

#include <chrono>
#include <cstdint>
#include <functional>
#include <memory>
#include <unordered_set>
#include <vector>

#include <QBasicTimer>

#include "CanvasBoxes.h"
#include "DrawingD2D/WindowsBindings/PlayArea.h"
#include "DrawingLib/RefCountedPtr.h"
#include "EditAreaPainting.h"
#include "IEditArea.h"
#include "ISelection.h"
#include "PaintPassCache.h"
#include "UndoRedo.h"
#include "ViewStates/GrabHandleRef.h"
#include "ViewStates/ViewState.h"

class FrameDesignMode;
class IEditorProjectWindow;
class SelectAndDrag;

namespace Drawing {
class Binding;
class ColorTable;
class FloatingFrame;
} // namespace Drawing

// The canvas of a project window: the play area specialised for editing. While the project does not play,
// input goes to the current view state or, without one, to the default state (SelectAndDrag), hidden elements
// are drawn, nothing is clipped, the editing overlays are painted and invalidations coalesce into one
// whole-window repaint per turn of the event loop; while it plays the canvas behaves as the play area and the
// drawing is read-only.
//
// Lifetime: reference counted through the play area; the project window holds it. The widget outlives a
// destroyed parent window until its last reference goes. GUI thread only.
class EditArea : public Drawing::Windows::PlayArea, public IEditArea, private CanvasBoxes::IHost {
public:
    // The deferred whole-window repaint, posted to the canvas itself (WM_APP + 5).
    static constexpr int DeferredRepaintEvent = 0x8005;
    static constexpr float HitTolerance = 3.0f;
    static constexpr uint32_t PlayingHintId = 10;

    // The modifier keys held now, as Shift 4, Ctrl 8, Alt 32; tests replace the source.
    using ModifierKeySource = std::function<uint32_t()>;

    EditArea(const Drawing::Windows::AppGraphicObjects& graphics, QWidget* parent, const QRect& rect,
             IEditorApplication& application, IEditorProjectWindow* projectWindow, IEditorProject* project,
             PG::IPropertyGrid* propertyGrid, IActionList* actionList, ISelection* selection,
             Drawing::Windows::IHintManager* hintManager, Platform::Ribbon::IUIFramework* ribbonFramework,
             Drawing::Windows::IFramePropertyWindowManager* framePropertyWindow,
             Drawing::Windows::IProgressBarWindowManager* progressBar);
    ~EditArea() override;

    void AddRef() override { PlayArea::AddRef(); }
    void Release() override { PlayArea::Release(); }

    // IEditArea.
    QWidget* GetHWnd() const override { return const_cast<EditArea*>(this); }
    ISelection* GetSelection() const override { return _selection.Get(); }
    void CancelViewState() override;
    Drawing::Windows::IProgressBarWindowManager* GetProgressBar() const override { return _boxes.GetProgressBar(); }
    IEditorApplication* GetApplication() const override { return _app; }
    IEditorProject* GetProject() const override { return _project; }
    Drawing::Windows::IHintManager* GetHintManager() const override { return _boxes.GetHintManager(); }
    IActionList* GetActionList() const override { return _actionList; }
    Drawing::Windows::ZoomableWindow* GetZoomableWindow() const override { return const_cast<EditArea*>(this); }
    void SetViewState(std::unique_ptr<ViewState> state) override;
    ViewState* GetViewState() const override { return _state.get(); }
    void SetDisplayFlag(bool show) override;
    bool GetDisplayFlag() const override { return _boxes.IsFramePropertiesShown(); }
    Drawing::PixelPoint GetContextMenuPoint() const override { return _contextMenuPoint; }
    void CollectElementsAt(Drawing::Element* element, float x, float y,
                           std::vector<Drawing::Element*>& elements) override;
    Drawing::DrawContext GetDrawContext(Drawing::Element* element) override;
    void OpenDrawingInNewWindow() override;
    void InvalidateElementAreas(const std::vector<Drawing::Element*>& elements) override;
    void SetElementAreaRepaints(bool on) override;
    void InvalidateWindowAreas(const std::vector<Drawing::RectF>& areas) override;
    void SetDraggedElements(const std::vector<Drawing::Element*>& elements) override;
    PG::IPropertyGrid* GetPropertyGrid() const override { return _propertyGrid.Get(); }

    // The play-window operations the editor answers its own way.
    void InvalidateArea(const Drawing::PointF* points, uint32_t count, float margin) override;
    uint32_t CheckPermission(Drawing::IContainer* container, Drawing::Element* element) override;
    void OpenMimicByNumber(uint32_t mimicNumber) override;
    void OpenAlarmPage() override;
    void OpenDefaultPage() override;
    void SaveScreenshot(const Drawing::StringBuffer& folder) override;

    // The selected elements' handles under a point (window DIPs): the last selected first, coincident
    // handles of further elements with it.
    std::vector<GrabHandleRef> FindGrabHandlesAt(float x, float y) override;
    // The container whose grid is shown: the current state's, else the default state's.
    Drawing::IContainer* GetActiveContainer();
    // What every view state of this canvas is built from.
    ViewStateContext MakeViewStateContext() override;
    // The context popup for the selection at a point of the screen, through the ribbon.
    void ShowContextMenu(int32_t screenX, int32_t screenY);

    // The input entry points the Qt events call, in window DIPs with the modifier flags.
    void OnMouseDown(uint32_t button, uint32_t modifiers, int32_t pixelX, int32_t pixelY);
    void OnMouseUp(uint32_t button, uint32_t modifiers, int32_t pixelX, int32_t pixelY);
    void OnMouseMove(uint32_t keyFlags, int32_t pixelX, int32_t pixelY);
    void OnDoubleClick(uint32_t modifiers, int32_t pixelX, int32_t pixelY);
    // The element under a point (window DIPs), topmost first and children before their container; the floating
    // frames of the owner in frame design mode. The hit kind goes to hitKind when given.
    Drawing::Element* FindElementAt(uint32_t* hitKind, Drawing::PointF point) override;
    Drawing::Element* FindElementInTree(Drawing::Element* element, uint32_t* hitKind, Drawing::PointF point);
    // Whether the element is one of the floating frames frame design mode shows.
    bool IsShownFloatingFrame(const Drawing::Element* element) const override;
    bool OnKeyDownCommand(uint32_t virtualKey, uint32_t modifiers);
    bool OnKeyUpCommand(uint32_t virtualKey, uint32_t modifiers);
    bool OnCharCommand(char16_t character, uint32_t modifiers);
    void UpdateCursor(int32_t pixelX, int32_t pixelY);

    void SetModifierKeySource(ModifierKeySource source) { _modifierKeys = std::move(source); }
    // Replaces the grid's SetObjects with the selected elements, in selection order, after every selection change.
    using PropertyGridObjectsSink = std::function<void(PG::IPropertyGrid* grid, const ElementList& elements)>;
    void SetPropertyGridObjectsSink(PropertyGridObjectsSink sink) { _showInPropertyGrid = std::move(sink); }
    bool IsRepaintPosted() const noexcept { return _repaintPosted; }
    uint16_t GetFramePropertyOrder() const noexcept { return _boxes.GetFramePropertyOrder(); }
    void SetFramePropertyOrder(uint16_t order) { _boxes.SetFramePropertyOrder(order); }
    FrameDesignMode& GetFrameDesignMode() { return *_frameDesignMode; }
    Drawing::Button* GetFrameDesignOwner() const override;
    void LeaveFrameDesignMode() override;
    Drawing::IPlayWindow* GetPlayWindow() override { return this; }
    // The lines of the frame-properties box in the current order.
    std::vector<Drawing::StringBuffer> GetFramePropertyLines() const { return _boxes.GetFramePropertyLines(); }
    // The position read-out of the first selected element, which nothing in the editor switches on: shown
    // until the next selection change or, when hideAfter is positive, until the read-out timer fires.
    void ShowPositionReadout(std::chrono::milliseconds hideAfter);
    bool IsPositionReadoutShown() const noexcept { return _positionReadoutShown; }
    bool IsPositionReadoutTimerRunning() const noexcept { return _positionReadoutTimer.isActive(); }
    // The read-out timer fired: it stops, and a shown read-out goes.
    void OnPositionReadoutTimer();

protected:
    bool event(QEvent* event) override;
    void timerEvent(QTimerEvent* event) override;
    void Render() override;
    void OnBeforePaint() override;
    void OnAfterPaint() override;
    void BeginElementPass() override;
    void EndElementPass() override;
    bool ShowsHiddenElements() const override { return !IsPlaying(); }
    bool ClipsContainerChildren() const override { return IsPlaying(); }
    void AfterDrawElement(Drawing::Element* element) override;
    PaintReach GetPaintReach() const override;
    Drawing::RectF MeasurePaintedArea(Drawing::RootElement* root, Drawing::Element* child) override;
    bool OnKeyDown(uint32_t virtualKey, uint32_t flags) override;
    bool OnKeyUp(uint32_t virtualKey, uint32_t flags) override;
    bool OnChar(char16_t unit) override;
    void mousePressEvent(QMouseEvent* event) override;
    void mouseReleaseEvent(QMouseEvent* event) override;
    void mouseMoveEvent(QMouseEvent* event) override;
    void mouseDoubleClickEvent(QMouseEvent* event) override;
    void contextMenuEvent(QContextMenuEvent* event) override;
    void focusOutEvent(QFocusEvent* event) override;

private:
    static void OnSelectionChanged(void* context, ISelection* sender, const SelectionChange& change);
    static void OnSelectedElementPropertyChanged(void* context, Drawing::Element* sender,
                                                 Drawing::PropertyDescriptor* const& descriptor);
    static void OnProjectLoaded(void* context, IEditorProject* sender, const Drawing::NoEventArgument&);
    static void OnDrawingWritingOrWritten(void* context, IEditorProject* sender, const Drawing::NoEventArgument&);
    static void OnPlayStarted(void* context, Drawing::IProject* sender, const Drawing::NoEventArgument&);
    static void OnPlayStopping(void* context, Drawing::IProject* sender, const Drawing::NoEventArgument&);
    static void OnColorTableChanging(void* context, IEditorProject* sender, const Drawing::NoEventArgument&);
    static void OnColorTableChanged(void* context, IEditorProject* sender, const Drawing::NoEventArgument&);
    static void OnBindingRegistered(void* context, IEditorProject* sender, Drawing::Binding* const& binding);
    static void OnBindingUnregistering(void* context, IEditorProject* sender, Drawing::Binding* const& binding);
    template <typename Sender, typename Argument>
    static void Repaint(void* context, Sender*, const Argument&);

    // Fits the drawing into the window, at most at its own size; a root without area keeps zoom 1.
    void FitDrawing();
    void RepaintWindow();
    // Shift counts as released: its release goes to whatever has the keyboard now.
    void ForgetShift();
    // The deferred repaint covers the area (window DIPs) too, or the whole window; posted once per turn.
    void AddDeferredRepaintArea(const Drawing::RectF& area);
    void PostDeferredRepaint();
    // Destroys a state that is no longer Pending and restores the arrow cursor.
    void CheckViewStateCompletion();
    void DestroyViewState();
    uint32_t ModifierKeys() const;
    Drawing::PointF ToDips(int32_t pixelX, int32_t pixelY) const;
    // CanvasBoxes::IHost.
    void ForgetCanvasPress() override;
    void ShowBindingTarget(Drawing::Object* target) override;
    void OnFramePropertiesClosed() override;
    void DrawSelectionMarks();
    // What the canvas draws over the drawing's elements: frames, guides, marks, the state's own, boxes, hints.
    void DrawOverElements();
    // The floating frames and keypad, then the boxes the last paint drew on the canvas.
    void AddPopUpWindowRects(std::vector<Drawing::Rect>& rects) const override;
    void DrawFrameDesignFrames();

    bool _shiftHeld = false;
    // How deep the canvas is inside its own events: a dialog that a state's handler opens leaves that state
    // to its handler.
    int32_t _eventDepth = 0;
    // The button held went down on the canvas rather than on a box drawn over it.
    bool _pressOnCanvas = false;
    // Whether Shift was held when the picture under the dragged elements was painted.
    bool _pictureShiftHeld = false;
    Drawing::PixelPoint _contextMenuPoint;
    bool _repaintPosted = false;
    // What the deferred repaint covers: the whole window, or the areas gathered (window DIPs).
    bool _wholeRepaintPending = false;
    std::vector<Drawing::RectF> _pendingRepaintAreas;
    int _elementAreaRepaints = 0;
    // Between the two InvalidateElementAreas of an element-area repaint: the edges of the grid's extent that
    // the elements' handles lay on before the change (left 1, top 2, right 4, bottom 8).
    bool _elementAreaRepaintClosing = false;
    uint32_t _gridEdgesBefore = 0;
    std::unique_ptr<ViewState> _state;
    // Gets the pointer while no state is installed: the press, the selection and the start of a drag.
    std::unique_ptr<SelectAndDrag> _defaultState;
    IEditorApplication* _app;
    IEditorProjectWindow* _projectWindow;
    IEditorProject* _project;
    IActionList* _actionList;
    Platform::Ribbon::IUIFramework* _ribbonFramework;
    Drawing::RefCountedPtr<PG::IPropertyGrid> _propertyGrid;
    Drawing::RefCountedPtr<ISelection> _selection;
    std::unique_ptr<FrameDesignMode> _frameDesignMode;
    // The property grid shows a frame binding's target in place of the selection.
    bool _frameObjectShown = false;
    // The hints, the frame-properties box and the progress box, drawn over the drawing and first to take the
    // pointer.
    CanvasBoxes _boxes;
    // The table the repaint handler is registered on; the project's current one.
    Drawing::RefCountedPtr<Drawing::ColorTable> _colorTable;
    std::vector<Drawing::RefCountedPtr<Drawing::Binding>> _frameBindings;
    ModifierKeySource _modifierKeys;
    PaintPassCache _paintPass;
    PropertyGridObjectsSink _showInPropertyGrid;
    bool _positionReadoutShown = false;
    QBasicTimer _positionReadoutTimer;
};

// Makes the canvas as a child of the parent; the project window calls it once.
Drawing::RefCountedPtr<IEditArea> CreateEditArea(
    const Drawing::Windows::AppGraphicObjects& graphics, QWidget* parent, const QRect& rect,
    IEditorApplication& application, IEditorProjectWindow* projectWindow, IEditorProject* project,
    PG::IPropertyGrid* propertyGrid, UndoRedoActionList* actionList, ISelection* selection,
    Drawing::Windows::IHintManager* hintManager, Platform::Ribbon::IUIFramework* ribbonFramework,
    Drawing::Windows::IFramePropertyWindowManager* framePropertyWindow,
    Drawing::Windows::IProgressBarWindowManager* progressBar);

// Asks for drawing files through the dialog service and opens each in a project window of its own, as long as
// the application may open another; the recent documents get the file only when one was chosen.
void OpenDrawingsInNewWindows(IEditorApplication& application, IEditorProjectWindow* projectWindow);
