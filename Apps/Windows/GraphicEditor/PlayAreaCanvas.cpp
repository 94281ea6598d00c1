/*
 * Fills the canvas slot of a project window with a play area that shows and plays the drawing,
 * behind the IEditArea interface. A window class paints the drawing, then the hints, then the
 * progress box, and offers the left button to a hint under the pointer before the play area. A
 * reference-counted canvas object owns no drawing state: it hands out the objects it was given and
 * answers editing requests with null, empty or nothing done. The window can go before the canvas,
 * so the canvas watches it through a pointer that turns null. The start of play reaches the canvas
 * as a project event and brings up the read-only hint.
 */
#include "PlayAreaCanvas.h"

#include <QPointer>

#include "DrawingD2D/WindowsBindings/PlayArea.h"
#include "EditArea.h"
#include "UndoRedo.h"
#include "ViewStates/ViewState.h"
#include "DrawingLib/Elements/RootElement.h"
#include "DrawingLib/Exception.h"
#include "DrawingLib/RefCountedImpl.h"
#include "FramePropertyWindowManager.h"
#include "HintManager.h"
#include "IEditorApplication.h"
#include "IEditorProject.h"
#include "ISelection.h"
#include "PG/IPropertyGrid.h"
#include "ProgressBarWindowManager.h"

using namespace Drawing;
using namespace Drawing::Windows;

namespace {

constexpr uint32_t PlayingHintId = 10;
constexpr char16_t PlayingHint[] = u"KOVA is playing live data from the ZA Ridoza. The project is read-only.";

// The play area with the window's boxes drawn over the drawing; the left button reaches the hints first.
class CanvasWindow final : public PlayArea {
public:
    // The project is kept as a plain pointer and has to outlive the window; the hint manager and
    // the progress box are held by reference and tested for null where they are used.
    CanvasWindow(const AppGraphicObjects& graphics, IEditorApplication& application, IEditorProject* project,
                 QWidget* parent, IHintManager* hintManager, IProgressBarWindowManager* progressBar)
        : PlayArea(graphics, &application, project, parent),
          _editorProject(project),
          _hintManager(hintManager, addRef),
          _progressBar(progressBar, addRef)
    {
    }

    IHintManager* GetHintManager() const { return _hintManager.Get(); }

    // What the play area leaves to the editor: every user action may run, pages and snapshots are not there.
    uint32_t CheckPermission(IContainer*, Element*) override { return 1; }
    // This call and the three below never return normally: each throws NotImplementedException,
    // here with the number in its text, as in "Trying to open mimic 12".
    void OpenMimicByNumber(uint32_t mimicNumber) override
    {
        throw NotImplementedException(
            StringBuffer::Formatted(u"Trying to open mimic %u, but this is not yet implemented in KOVA.", mimicNumber));
    }
    void OpenAlarmPage() override
    {
        throw NotImplementedException(u"Trying to open the alarm page, but this is not yet implemented in KOVA.");
    }
    void OpenDefaultPage() override
    {
        throw NotImplementedException(u"Trying to open the default page, but this is not yet implemented in KOVA.");
    }
    void SaveScreenshot(const StringBuffer&) override
    {
        throw NotImplementedException(u"Trying to take snapshot, but this is not yet implemented in KOVA.");
    }

protected:
    void Render() override
    {
        // The drawing comes first, since whatever is painted later lies on top of it.
        PlayArea::Render();
        const Matrix3x2 identity = Matrix3x2::Identity();
        // Drops the transform the drawing was painted with, so the boxes keep their size and place
        // while the drawing zooms and pans.
        SetTransform(&identity);
        if (_hintManager) {
            _hintManager->Draw(*this);
            _hintManager->ContinueAnimation(*this);
        }
        // Painted last, so the progress box covers a hint it overlaps.
        if (_progressBar)
            DrawProgressBox(*_progressBar, *this, _editorProject->IsPaused());
    }

    bool OnButtonPress(uint32_t button, uint32_t flags, PointF dip) override
    {
        // The hit doubles as a truth value, which relies on HitNothing being zero. The play area
        // does not see a press that lands on a hint.
        if (const uint32_t hit = HintHit(dip))
            return _hintManager->OnMouseDown(*this, hit, dip.x, dip.y);
        return PlayArea::OnButtonPress(button, flags, dip);
    }

    bool OnButtonRelease(uint32_t button, PointF dip) override
    {
        // Tested afresh where the button comes up: the release goes by the pointer's place, not by
        // what took the press.
        if (const uint32_t hit = HintHit(dip))
            return _hintManager->OnMouseUp(*this, hit, dip.x, dip.y);
        return PlayArea::OnButtonRelease(button, dip);
    }

    void OnPointerMove(uint32_t flags, PointF dip) override
    {
        // Unlike a press, a move reaches the play area even over a hint. The cursor is chosen
        // afterwards, so the choice below replaces one set during that call.
        PlayArea::OnPointerMove(flags, dip);
        if (const uint32_t hit = HintHit(dip)) {
            _hintManager->OnMouseMove(*this, hit, dip.x, dip.y);
            _hintManager->SetCursor(*this, dip.x, dip.y, hit);
        } else {
            setCursor(Qt::ArrowCursor);
        }
    }

private:
    // Gives HitNothing when there is no hint manager, so the mouse handlers may use the manager
    // without a test once the hit is nonzero.
    uint32_t HintHit(PointF dip)
    {
        return _hintManager ? _hintManager->HitTest(*this, dip.x, dip.y) : IHintManager::HitNothing;
    }

    IEditorProject* _editorProject;
    RefCountedPtr<IHintManager> _hintManager;
    RefCountedPtr<IProgressBarWindowManager> _progressBar;
};

// The window is a separate object with its own lifetime; each accessor that goes through it has to
// cope with its being gone while references to the canvas remain.
class PlayAreaCanvas final : public RefCountedImpl<IEditArea> {
public:
    PlayAreaCanvas(const AppGraphicObjects& graphics, QWidget* parent, const QRect& rect,
                   IEditorApplication& application, IEditorProjectWindow* projectWindow, IEditorProject* project,
                   PG::IPropertyGrid* propertyGrid, IActionList* actionList, ISelection* selection,
                   IHintManager* hintManager, IFramePropertyWindowManager* framePropertyWindow,
                   IProgressBarWindowManager* progressBar)
        : _application(application),
          _projectWindow(projectWindow),
          _project(project),
          _actionList(actionList),
          _propertyGrid(propertyGrid, addRef),
          _selection(selection, addRef),
          _framePropertyWindow(framePropertyWindow, addRef),
          _progressBar(progressBar, addRef)
    {
        _window = new CanvasWindow(graphics, application, project, parent, hintManager, progressBar);
        // The size is set before the zoom, because fitting the drawing depends on the size of the
        // window.
        _window->setGeometry(rect);
        // The whole drawing, at most at its own size.
        const Rect bounds = project->GetRootElement()->GetBounds();
        // Only the size of the bounds counts, not their origin: a root of 800 by 600 gives {0, 0,
        // 800, 600} wherever it starts.
        const Rect drawing{0, 0, bounds.width, bounds.height};
        _window->ZoomToRect(&drawing, 0, 1.0f, false);
        _window->show();
        // Comes last, when the window the handler uses exists. The destructor has to pass the same
        // source, function and context to undo it.
        SubscribeEvent<PlayStartedEvent>(_project->GetPlayStartedEventSource(), &OnPlayStarted, this);
    }

    ~PlayAreaCanvas() override
    {
        // Done before anything is released, so the start of play cannot call into a canvas that is
        // going away. The project must still be alive here.
        UnsubscribeEvent<PlayStartedEvent>(_project->GetPlayStartedEventSource(), &OnPlayStarted, this);
        // The window may have gone with its parent already.
        if (_window)
            _window->Release();
    }

    // Null once the window has been destroyed, as are GetZoomableWindow and GetPlayWindow; callers
    // should ask again rather than keep the pointer.
    QWidget* GetHWnd() const override { return _window.data(); }
    ISelection* GetSelection() const override { return _selection.Get(); }
    // No editing states exist on this canvas.
    void CancelViewState() override {}
    IProgressBarWindowManager* GetProgressBar() const override { return _progressBar.Get(); }
    IEditorApplication* GetApplication() const override { return &_application; }
    IEditorProject* GetProject() const override { return _project; }
    // The window holds the hint manager, so it can no longer be had from here after the window has
    // gone.
    IHintManager* GetHintManager() const override { return _window ? _window->GetHintManager() : nullptr; }
    IActionList* GetActionList() const override { return _actionList; }
    ZoomableWindow* GetZoomableWindow() const override { return _window.data(); }
    // A state given to this canvas ends at once, cancelled.
    void SetViewState(std::unique_ptr<ViewState> state) override
    {
        // True means cancelled. The state is not stored: it is destroyed on return, whether it was
        // null, pending or already complete, and GetViewState stays null.
        if (state && state->IsPending())
            state->Complete(true);
    }
    ViewState* GetViewState() const override { return nullptr; }
    void SetDisplayFlag(bool show) override { _showFrameProperties = show; }
    bool GetDisplayFlag() const override { return _showFrameProperties; }
    PixelPoint GetContextMenuPoint() const override { return {}; }
    void CollectElementsAt(Element*, float, float, std::vector<Element*>&) override {}
    DrawContext GetDrawContext(Element* element) override
    {
        // Without a window there is no zoom or play state to report, and a default context is
        // returned.
        return _window ? _window->GetDrawContext(element) : DrawContext{};
    }
    void OpenDrawingInNewWindow() override { OpenDrawingsInNewWindows(_application, _projectWindow); }
    // Nothing edits the drawing here; the play area repaints what the elements ask.
    void InvalidateElementAreas(const std::vector<Element*>&) override {}
    void SetElementAreaRepaints(bool) override {}
    void InvalidateWindowAreas(const std::vector<RectF>&) override {}
    // Nothing is selected or designed here.
    Element* FindElementAt(uint32_t*, PointF) override { return nullptr; }
    bool IsShownFloatingFrame(const Element*) const override { return false; }
    std::vector<GrabHandleRef> FindGrabHandlesAt(float, float) override { return {}; }
    Button* GetFrameDesignOwner() const override { return nullptr; }
    void LeaveFrameDesignMode() override {}
    IPlayWindow* GetPlayWindow() override { return _window.data(); }
    // The context points back at this canvas, so it must not be used after the canvas has gone.
    ViewStateContext MakeViewStateContext() override { return {&_application, this, _actionList}; }

private:
    // Static because the event source takes a plain function and a context pointer, which is the
    // canvas passed when subscribing.
    static void OnPlayStarted(void* context, IProject*, const NoEventArgument&)
    {
        auto* canvas = static_cast<PlayAreaCanvas*>(context);
        CanvasWindow* window = canvas->_window.data();
        // The subscription lasts as long as the canvas, so play can start after the parent has
        // destroyed the window.
        if (window == nullptr)
            return;
        // Takes effect at once; otherwise an earlier cursor would stay until the next pointer move
        // sets one.
        window->setCursor(Qt::ArrowCursor);
        if (IHintManager* hints = window->GetHintManager())
            hints->ShowHint(*window, PlayingHintId, StringBuffer(PlayingHint), false);
    }

    // This reference and the three pointers below are not owned and have to outlive the canvas;
    // the project is needed to the very end, when the destructor unsubscribes.
    IEditorApplication& _application;
    IEditorProjectWindow* _projectWindow;
    IEditorProject* _project;
    IActionList* _actionList;
    bool _showFrameProperties = true;
    RefCountedPtr<PG::IPropertyGrid> _propertyGrid;
    RefCountedPtr<ISelection> _selection;
    RefCountedPtr<IFramePropertyWindowManager> _framePropertyWindow;
    RefCountedPtr<IProgressBarWindowManager> _progressBar;
    // Turns null by itself when the widget is destroyed, which is how the destructor knows whether
    // there is still a window to release.
    QPointer<CanvasWindow> _window;
};

} // namespace

RefCountedPtr<IEditArea> CreatePlayAreaCanvas(const AppGraphicObjects& graphics, QWidget* parent, const QRect& rect,
                                              IEditorApplication& application, IEditorProjectWindow* projectWindow,
                                              IEditorProject* project, PG::IPropertyGrid* propertyGrid,
                                              UndoRedoActionList* actionList, ISelection* selection,
                                              IHintManager* hintManager,
                                              Platform::Ribbon::IUIFramework*,
                                              IFramePropertyWindowManager* framePropertyWindow,
                                              IProgressBarWindowManager* progressBar)
{
    // The new canvas already counts one reference, which adoptRef hands to the result; adding
    // another would keep the canvas alive for good. The ribbon framework is accepted but not
    // passed on.
    return RefCountedPtr<IEditArea>(new PlayAreaCanvas(graphics, parent, rect, application, projectWindow, project,
                                                       propertyGrid, actionList, selection, hintManager,
                                                       framePropertyWindow, progressBar),
                                    adoptRef);
}
