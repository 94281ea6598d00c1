#pragma once

#include <functional>
#include <memory>
#include <vector>

#include <QRect>

#include "DrawingLib/DrawContext.h"
#include "DrawingLib/IRefCounted.h"
#include "DrawingLib/PointF.h"
#include "DrawingLib/RefCountedPtr.h"
#include "DrawingLib/WindowCoordinates.h"

class QWidget;
class IActionList;
class IEditorApplication;
class IEditorProject;
class IEditorProjectWindow;
class ISelection;
class UndoRedoActionList;
class ViewState;
struct GrabHandleRef;
struct ViewStateContext;

namespace Drawing {
class Button;
class Element;
class IPlayWindow;
} // namespace Drawing

namespace PG {
class IPropertyGrid;
}
namespace Platform::Ribbon {
class IUIFramework;
}
namespace Drawing::Windows {
class IFramePropertyWindowManager;
class IHintManager;
class IProgressBarWindowManager;
class ZoomableWindow;
} // namespace Drawing::Windows

// The canvas of a project window, as the window, its document and the export use it: a child window that
// shows the drawing and holds the window's selection and the boxes drawn on it. Reference counted. GUI
// thread only.
class IEditArea : public virtual Drawing::IRefCounted {
public:
    // The canvas's window; null before it exists and after its destruction.
    virtual QWidget* GetHWnd() const = 0;
    // The window's selection; null when the window was made without a selection factory.
    virtual ISelection* GetSelection() const = 0;
    // Ends the current editing state as cut short (a gesture cancelled, typing kept as one step) and restores
    // the arrow cursor; nothing when there is none.
    virtual void CancelViewState() = 0;
    // The progress box of the translation-table export; null when the window has none.
    virtual Drawing::Windows::IProgressBarWindowManager* GetProgressBar() const = 0;

    // What view states, edit actions and the ribbon reach through the canvas.
    virtual IEditorApplication* GetApplication() const = 0;
    virtual IEditorProject* GetProject() const = 0;
    // Null when the window has no hint bar, or no undo history.
    virtual Drawing::Windows::IHintManager* GetHintManager() const = 0;
    virtual IActionList* GetActionList() const = 0;
    // The window the drawing is shown in: its zoom, origin and renderer.
    virtual Drawing::Windows::ZoomableWindow* GetZoomableWindow() const = 0;
    // Installs the state as the current one (the canvas owns it), cutting short the one before; a state that
    // completes inside its Start is destroyed at once.
    virtual void SetViewState(std::unique_ptr<ViewState> state) = 0;
    virtual ViewState* GetViewState() const = 0;
    // Whether the frame-properties box is shown.
    virtual void SetDisplayFlag(bool show) = 0;
    virtual bool GetDisplayFlag() const = 0;
    // Where the last context menu was opened, in client pixels.
    virtual Drawing::PixelPoint GetContextMenuPoint() const = 0;
    // Every element under the point (window DIPs) in tree order, containers before their contents; the
    // contents of locked panels and elements hidden in the layout are left out.
    virtual void CollectElementsAt(Drawing::Element* element, float x, float y,
                                   std::vector<Drawing::Element*>& elements) = 0;
    virtual Drawing::DrawContext GetDrawContext(Drawing::Element* element) = 0;
    // What the default state looks up: the element under a point (window DIPs), topmost first and children
    // before their container (the hit kind to hitKind when given); whether an element is one of the floating
    // frames frame design mode shows; the selected elements' handles under a point, the last selected first.
    virtual Drawing::Element* FindElementAt(uint32_t* hitKind, Drawing::PointF point) = 0;
    virtual bool IsShownFloatingFrame(const Drawing::Element* element) const = 0;
    virtual std::vector<GrabHandleRef> FindGrabHandlesAt(float x, float y) = 0;
    // The button whose floating frame frame design mode shows, null outside it; leaving that mode.
    virtual Drawing::Button* GetFrameDesignOwner() const = 0;
    virtual void LeaveFrameDesignMode() = 0;
    // The canvas as the play window a design-time press goes to.
    virtual Drawing::IPlayWindow* GetPlayWindow() = 0;
    // What every view state of this canvas is built from.
    virtual ViewStateContext MakeViewStateContext() = 0;
    // Asks for drawing files and opens each in a project window of its own.
    virtual void OpenDrawingInNewWindow() = 0;
    // Repaints what the canvas shows of the elements, in place of the whole window: their drawing with their
    // children, grab handles and the other marks of the design view; asked before and after a change that
    // alters nothing else on the canvas (ElementAreaRepaint).
    virtual void InvalidateElementAreas(const std::vector<Drawing::Element*>& elements) = 0;
    // Counted: while on, a repaint that an element asks for covers its own area with the marks around it
    // instead of the whole window.
    virtual void SetElementAreaRepaints(bool on) = 0;
    // Repaints the areas (window DIPs) in the same paint as the element areas asked for with them, unless a
    // repaint of the whole window is due anyway.
    virtual void InvalidateWindowAreas(const std::vector<Drawing::RectF>& areas) = 0;
    // The elements a drag moves over a drawing that otherwise stays, from its first step to its end (empty):
    // the canvas may keep a picture of the rest meanwhile, and paint only them over it. A canvas without one
    // ignores it.
    virtual void SetDraggedElements(const std::vector<Drawing::Element*>&) {}
    // The grid that shows the selection's properties; null when the window has none.
    virtual PG::IPropertyGrid* GetPropertyGrid() const { return nullptr; }

protected:
    ~IEditArea() = default;
};

// Repaints only what a change of the elements made within its lifetime alters on the canvas, as a graphics
// item announces a change of its geometry: their areas before and after, and whatever the elements repaint of
// themselves on the way. For a change that alters nothing else (no other container shown, no z-order).
class ElementAreaRepaint {
public:
    ElementAreaRepaint(IEditArea& area, const std::vector<Drawing::Element*>& elements)
        : _area(area), _elements(elements)
    {
        _area.InvalidateElementAreas(_elements);
        _area.SetElementAreaRepaints(true);
    }
    ~ElementAreaRepaint()
    {
        _area.SetElementAreaRepaints(false);
        _area.InvalidateElementAreas(_elements);
    }
    ElementAreaRepaint(const ElementAreaRepaint&) = delete;
    ElementAreaRepaint& operator=(const ElementAreaRepaint&) = delete;

private:
    IEditArea& _area;
    const std::vector<Drawing::Element*>& _elements;
};

// Makes a project window's canvas as a child of the parent in the rectangle, with the window's collaborators
// (each may be null but the application, the window and the project); the canvas takes references on the
// grid, the selection and the three boxes.
using EditAreaFactory = std::function<Drawing::RefCountedPtr<IEditArea>(
    QWidget* parent, const QRect& rect, IEditorApplication& application, IEditorProjectWindow* projectWindow,
    IEditorProject* project, PG::IPropertyGrid* propertyGrid, UndoRedoActionList* actionList,
    ISelection* selection, Drawing::Windows::IHintManager* hintManager,
    Platform::Ribbon::IUIFramework* ribbonFramework,
    Drawing::Windows::IFramePropertyWindowManager* framePropertyWindow,
    Drawing::Windows::IProgressBarWindowManager* progressBar)>;
