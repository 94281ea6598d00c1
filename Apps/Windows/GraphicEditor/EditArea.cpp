#include "EditArea.h"

#include <algorithm>
#include <cmath>
#include <unordered_set>
#include <utility>

#include <QApplication>
#include <QEvent>
#include <QFocusEvent>
#include <QContextMenuEvent>
#include <QCoreApplication>
#include <QMouseEvent>
#include <QTimerEvent>

#include "Dialogs/DialogService.h"
#include "DrawingD2D/NativePath.h"
#include "DrawingD2D/QtStrings.h"
#include "DrawingD2D/VirtualKeys.h"
#include "DrawingLib/Assert.h"
#include "DrawingLib/Bindings/FrameBinding.h"
#include "DrawingLib/Colors/ColorTable.h"
#include "DrawingLib/Elements/Button.h"
#include "DrawingLib/Elements/ContainerElement.h"
#include "DrawingLib/Elements/DrawingHelpers.h"
#include "DrawingLib/Elements/FiniteGeometry.h"
#include "DrawingLib/Elements/FloatingFrame.h"
#include "DrawingLib/Elements/IContainer.h"
#include "DrawingLib/Elements/Line.h"
#include "DrawingLib/Elements/NavFrame.h"
#include "DrawingLib/Elements/Panel.h"
#include "DrawingLib/Elements/RootElement.h"
#include "DrawingLib/Elements/TabPanel.h"
#include "DrawingLib/Exception.h"
#include "EditAreaPainting.h"
#include "FrameDesignMode.h"
#include "FramePropertyWindowManager.h"
#include "HintManager.h"
#include "IEditorApplication.h"
#include "IEditorProject.h"
#include "IEditorProjectWindow.h"
#include "ISelection.h"
#include "PG/IPropertyGrid.h"
#include "ProgressBarWindowManager.h"
#include "Ribbon/UIFramework.h"
#include "RibbonCommandIds.h"
#include "ViewStates/MouseButtons.h"
#include "ViewStates/MoveElementsVS.h"
#include "ViewStates/SelectAndDragVS.h"
#include "ViewStates/ViewState.h"

using namespace Drawing;
using namespace Drawing::Windows::RibbonCommandIds;
using namespace Drawing::Windows;

DRAWING_ASSERT_SOURCE(u"EditArea");

namespace {

constexpr ColorId backgroundColor = 1;
constexpr ColorId foregroundColor = 2;
constexpr ColorId gridColor = 3;
constexpr float handleHalf = 5;
// How far the design view may draw past an element's own area: an outline or construction line one drawing
// unit wide centred on it, which reaches half a unit past it, and a device pixel of smoothing (GetSmoothingDips).
constexpr float designOutlineUnits = 0.5f;
// The ribbon's toggle of the frame-properties box.
constexpr char16_t PlayingHint[] = u"KOVA is playing live data from the ZA Ridoza. The project is read-only.";

// The ribbon markup's ids of the context popups and the commands they refresh.
uint32_t ButtonOf(Qt::MouseButton button)
{
    return button == Qt::LeftButton ? LeftMouseButton : button == Qt::RightButton ? RightMouseButton : 0;
}

void CheckRibbonCall(int32_t hr)
{
    DRAWING_ASSERT(hr >= 0, u"SUCCEEDED(hr)");
}

} // namespace

EditArea::EditArea(const AppGraphicObjects& graphics, QWidget* parent, const QRect& rect,
                   IEditorApplication& application, IEditorProjectWindow* projectWindow, IEditorProject* project,
                   PG::IPropertyGrid* propertyGrid, IActionList* actionList, ISelection* selection,
                   IHintManager* hintManager, Platform::Ribbon::IUIFramework* ribbonFramework,
                   IFramePropertyWindowManager* framePropertyWindow, IProgressBarWindowManager* progressBar)
    : PlayArea(graphics, &application, project, parent),
      _app(&application),
      _projectWindow(projectWindow),
      _project(project),
      _actionList(actionList),
      _ribbonFramework(ribbonFramework),
      _propertyGrid(propertyGrid, addRef),
      _selection(selection, addRef),
      _frameDesignMode(std::make_unique<FrameDesignMode>(this)),
      _boxes(*this, *project, *this, hintManager, framePropertyWindow, progressBar),
      _modifierKeys(&GetModifierKeyFlags)
{
    // The default state records nothing itself, so it holds no reference to the history: the states it starts
    // get theirs.
    _defaultState = std::make_unique<SelectAndDrag>(ViewStateContext{_app, this, nullptr});
    setGeometry(rect);
    FitDrawing();
    InvalidateRect(nullptr);
    // The first drag would otherwise wait for its captions' font while the pointer moves.
    MoveSelectedElements::LayOutCaptions();
    if (IHintManager* hints = _boxes.GetHintManager()) {
        hints->ShowHint(*this, 3, StringBuffer(u"Place new elements from the Create section of the ribbon bar."),
                        false);
        hints->ShowHint(*this, 2,
                        StringBuffer(u"Rotate the mouse wheel for zooming, press and drag the wheel for panning."),
                        false);
        hints->ShowHint(*this, 1,
                        StringBuffer(u"Hints related to the current task are shown here. You can close them "
                                     u"individually to hide them. "),
                        false);
    }
    if (_selection) {
        SubscribeEvent<SelectionChangedEvent>(_selection->GetChangedEventSource(), &OnSelectionChanged, this);
        SubscribeEvent<SelectedElementPropertyChangedEvent>(_selection->GetPropertyChangedEventSource(),
                                                            &OnSelectedElementPropertyChanged, this);
    }
    SubscribeEvent<ProjectLoadedEvent>(_project->GetEventSource(), &OnProjectLoaded, this);
    SubscribeEvent<DrawingWritingEvent>(_project->GetEventSource(), &OnDrawingWritingOrWritten, this);
    SubscribeEvent<DrawingWrittenEvent>(_project->GetEventSource(), &OnDrawingWritingOrWritten, this);
    SubscribeEvent<PlayStartedEvent>(_project->GetPlayStartedEventSource(), &OnPlayStarted, this);
    SubscribeEvent<PlayStoppingEvent>(_project->GetPlayStoppingEventSource(), &OnPlayStopping, this);
    _colorTable = RefCountedPtr<ColorTable>(_project->GetColorTable(), addRef);
    if (_colorTable)
        SubscribeEvent<ColorTable::ColorArgbChangedEvent>(_colorTable.Get(),
                                                          &Repaint<ColorTable, ColorTableEventArgs>, this);
    SubscribeEvent<IEditorProject::ColorTableChangingEvent>(_project->GetEventSource(), &OnColorTableChanging, this);
    SubscribeEvent<IEditorProject::ColorTableChangedEvent>(_project->GetEventSource(), &OnColorTableChanged, this);
    for (const auto& [binding, saved] : _project->GetRegisteredBindings())
        OnBindingRegistered(this, _project, binding);
    SubscribeEvent<BindingRegisteredEvent>(_project->GetEventSource(), &OnBindingRegistered, this);
    SubscribeEvent<BindingUnregisteringEvent>(_project->GetEventSource(), &OnBindingUnregistering, this);
    SubscribeEvent<SelectedThemeChangedEvent>(static_cast<IDrawingApplication*>(_app), &Repaint<void, uint32_t>,
                                              this);
    show();
}

EditArea::~EditArea()
{
    UnsubscribeEvent<SelectedThemeChangedEvent>(static_cast<IDrawingApplication*>(_app), &Repaint<void, uint32_t>,
                                                this);
    UnsubscribeEvent<BindingUnregisteringEvent>(_project->GetEventSource(), &OnBindingUnregistering, this);
    UnsubscribeEvent<BindingRegisteredEvent>(_project->GetEventSource(), &OnBindingRegistered, this);
    for (const RefCountedPtr<Binding>& binding : _frameBindings)
        UnsubscribeEvent<PropertyChangedEvent>(binding.Get(), &Repaint<Object, EventArgs>, this);
    _frameBindings.clear();
    UnsubscribeEvent<IEditorProject::ColorTableChangedEvent>(_project->GetEventSource(), &OnColorTableChanged, this);
    UnsubscribeEvent<IEditorProject::ColorTableChangingEvent>(_project->GetEventSource(), &OnColorTableChanging, this);
    if (_colorTable)
        UnsubscribeEvent<ColorTable::ColorArgbChangedEvent>(_colorTable.Get(),
                                                            &Repaint<ColorTable, ColorTableEventArgs>, this);
    UnsubscribeEvent<PlayStoppingEvent>(_project->GetPlayStoppingEventSource(), &OnPlayStopping, this);
    UnsubscribeEvent<PlayStartedEvent>(_project->GetPlayStartedEventSource(), &OnPlayStarted, this);
    UnsubscribeEvent<ProjectLoadedEvent>(_project->GetEventSource(), &OnProjectLoaded, this);
    UnsubscribeEvent<DrawingWrittenEvent>(_project->GetEventSource(), &OnDrawingWritingOrWritten, this);
    UnsubscribeEvent<DrawingWritingEvent>(_project->GetEventSource(), &OnDrawingWritingOrWritten, this);
    if (_selection) {
        UnsubscribeEvent<SelectedElementPropertyChangedEvent>(_selection->GetPropertyChangedEventSource(),
                                                              &OnSelectedElementPropertyChanged, this);
        UnsubscribeEvent<SelectionChangedEvent>(_selection->GetChangedEventSource(), &OnSelectionChanged, this);
    }
    _frameDesignMode->LeaveFrameDesignMode();
    _boxes.Detach();
    _frameDesignMode.reset();
    _selection.Reset();
    _propertyGrid.Reset();
    if (_state) {
        if (_state->IsPending())
            _state->Complete(true);
        _state.reset();
    }
    _defaultState.reset();
}

// View states ----------------------------------------------------------------------------------------------------

uint32_t EditArea::ModifierKeys() const
{
    return _modifierKeys ? _modifierKeys() : 0;
}

void EditArea::DestroyViewState()
{
    // Out of _state before it goes, so nothing its destructor calls finds it current.
    std::unique_ptr<ViewState> state = std::move(_state);
    state.reset();
    setCursor(Qt::ArrowCursor);
    // Whatever the state drew over the drawing (a band, an outline, a caption, a crosshair) goes with it,
    // however it ended.
    RepaintWindow();
}

void EditArea::SetViewState(std::unique_ptr<ViewState> state)
{
    // A new state ends any pending press: its release would otherwise reach the state as a stray one.
    _defaultState->ForgetPress();
    if (_state) {
        if (_state->IsPending())
            _state->CutShort();
        DestroyViewState();
    }
    _state = std::move(state);
    if (!_state)
        return;
    _state->Start(ModifierKeys());
    CheckViewStateCompletion();
}

void EditArea::CancelViewState()
{
    _defaultState->ForgetPress();
    if (!_state)
        return;
    if (_state->IsPending())
        _state->CutShort();
    DestroyViewState();
}

void EditArea::CheckViewStateCompletion()
{
    if (_state && !_state->IsPending())
        DestroyViewState();
}

// IEditArea ------------------------------------------------------------------------------------------------------

void EditArea::SetDisplayFlag(bool show)
{
    _boxes.SetFramePropertiesShown(show);
}

void EditArea::CollectElementsAt(Element* element, float x, float y, std::vector<Element*>& elements)
{
    if (!element->GetVisibleInLayout())
        return;
    if (element->HitTest(this, GetDrawContext(element), x, y, HitTolerance) != 0)
        elements.push_back(element);
    IContainer* container = element->AsContainer();
    if (container == nullptr)
        return;
    if (const auto* panel = dynamic_cast<Panel*>(element); panel != nullptr && panel->GetLocked())
        return;
    for (uint32_t i = 0; i < container->GetChildCount(); ++i)
        CollectElementsAt(container->GetChild(i), x, y, elements);
}

DrawContext EditArea::GetDrawContext(Element* element)
{
    const PaintPassCache::ElementPass* pass = _paintPass.GetElementPass();
    DrawContext context = pass != nullptr ? pass->context : PlayArea::GetDrawContext(element);
    if (IsPlaying() || element == nullptr)
        return context;
    // The root's children, nearly all of a large drawing, take what their root gives from the paint.
    const bool rootChild =
        pass != nullptr && pass->rootChildren != nullptr && element->GetContainer() == pass->rootChildren;
    if (rootChild ? pass->rootOfProject
                  : element->TryGetProjectOrFrame() == static_cast<IProjectOrFrame*>(_project)) {
        context.designView = true;
        bool hidden = rootChild && pass->rootHidden;
        for (Element* e = element; e != nullptr && !hidden;) {
            hidden = !e->GetVisible();
            if (rootChild)
                break;
            IContainer* container = e->GetContainer();
            e = container != nullptr ? container->GetOwnerElement() : nullptr;
        }
        context.faded = hidden;
        context.selected = pass != nullptr ? pass->selected->Contains(element)
                                           : _selection && _selection->Contains(element);
        context.noFill = _shiftHeld;
    } else if (dynamic_cast<FloatingFrame*>(element) != nullptr) {
        context.designView = true;
        context.faded = true;
    }
    return context;
}

void EditArea::OpenDrawingInNewWindow()
{
    CancelViewState();
    OpenDrawingsInNewWindows(*_app, _projectWindow);
}

// Play-window operations ----------------------------------------------------------------------------------------

void EditArea::InvalidateArea(const PointF* points, uint32_t count, float margin)
{
    if (IsPlaying()) {
        PlayArea::InvalidateArea(points, count, margin);
        return;
    }
    // Outside a gesture an element's repaint may come with a change of where it lies, which its grab handles
    // and the grid's extent may follow: the whole window, unless it only changes how the element looks.
    const bool ownArea = _elementAreaRepaints > 0 || RootElement::IsRepaintingAppearance();
    if (ownArea && count > 0 && !_wholeRepaintPending) {
        const Rect box = BoundingBox(points, count);
        const PointF topLeft = DrawingToScreen(box.x - margin, box.y - margin);
        const PointF bottomRight = DrawingToScreen(box.x + box.width + margin, box.y + box.height + margin);
        // The design view draws a little past what an element repaints of itself (outlines of one drawing unit,
        // construction lines, their smoothing); its dirty test allows as much (Render).
        const float reach = GetZoom() * designOutlineUnits + GetSmoothingDips() + RootElement::GetDevicePixelReach();
        AddDeferredRepaintArea({std::min(topLeft.x, bottomRight.x) - reach, std::min(topLeft.y, bottomRight.y) - reach,
                                std::max(topLeft.x, bottomRight.x) + reach,
                                std::max(topLeft.y, bottomRight.y) + reach});
    } else {
        _wholeRepaintPending = true;
    }
    PostDeferredRepaint();
}

// A shape that shows nothing while playing repaints nothing of itself when it changes (an undone resize, a
// value set in the grid), yet the design view outlines it and its grab handles follow it.
void EditArea::OnSelectedElementPropertyChanged(void* context, Element*, PropertyDescriptor* const&)
{
    auto* area = static_cast<EditArea*>(context);
    if (area->IsPlaying() || area->_elementAreaRepaints > 0)
        return;
    area->_wholeRepaintPending = true;
    area->PostDeferredRepaint();
}

void EditArea::SetElementAreaRepaints(bool on)
{
    _elementAreaRepaints += on ? 1 : -1;
    // What the dragged elements repaint of themselves meanwhile is their move.
    GetDragPictures().SetMoving(_elementAreaRepaints > 0);
    // The next InvalidateElementAreas is the one after the change.
    _elementAreaRepaintClosing = !on && _elementAreaRepaints == 0;
    DRAWING_ASSERT(_elementAreaRepaints >= 0, u"_elementAreaRepaints >= 0");
}

void EditArea::InvalidateElementAreas(const std::vector<Element*>& elements)
{
    if (IsPlaying() || _positionReadoutShown) {
        // The read-out goes with the first selected element wherever it is.
        _wholeRepaintPending = true;
        PostDeferredRepaint();
        return;
    }
    // The grid shown goes with the active container; the grid and its axes reach out to the grab handles of its
    // children beyond its owner.
    IContainer* active = GetActiveContainer();
    if (!_paintPass.ShowsGridOf(active))
        _wholeRepaintPending = true;
    // Thousands of elements moved at once cover most of the window: their areas would cost more to find than
    // the repaint of the whole window saves.
    constexpr size_t mostElementAreas = 4096;
    if (elements.size() > mostElementAreas)
        _wholeRepaintPending = true;
    // The grid keeps the extent the whole window shows while every handle moved stays inside it and each of its
    // edges that a moved handle lay on before the change still has one on it after: the other edges come from
    // the owner and the other children, which stay.
    const std::optional<RectF> shownExtent = _paintPass.GetShownGridExtent(active);
    const bool extentShown = shownExtent.has_value();
    const Rect ownerBox = active != nullptr ? EditAreaPainting::GetGridOwnerExtent(active) : Rect{};
    const RectF extent = extentShown ? *shownExtent
                                     : RectF{ownerBox.x, ownerBox.y, ownerBox.x + ownerBox.width,
                                             ownerBox.y + ownerBox.height};
    const bool after = std::exchange(_elementAreaRepaintClosing, false);
    uint32_t edges = 0;
    const EditAreaPainting::View view{GetZoom(), GetOrigin(), PixelSizeToDips(width(), height())};
    for (Element* element : elements) {
        if (_wholeRepaintPending)
            break;
        if (active != nullptr && element->GetContainer() == active) {
            for (uint32_t h = 0; h < element->GetGrabHandleCount(); ++h) {
                const PointF p = element->GetGrabHandlePosition(h);
                if (!(p.x >= extent.left && p.x <= extent.right && p.y >= extent.top && p.y <= extent.bottom))
                    _wholeRepaintPending = true;
                edges |= (p.x == extent.left ? 1u : 0u) | (p.y == extent.top ? 2u : 0u) |
                         (p.x == extent.right ? 4u : 0u) | (p.y == extent.bottom ? 8u : 0u);
            }
        }
        AddDeferredRepaintArea(EditAreaPainting::GetEditorMarksArea(element, view));
    }
    // The owner's own extent stays whatever lies on its edges; so does an edge of the extent shown that is the
    // owner's.
    if (!extentShown)
        edges = 0;
    const uint32_t ownerEdges = (extent.left == ownerBox.x ? 1u : 0u) | (extent.top == ownerBox.y ? 2u : 0u) |
                                (extent.right == ownerBox.x + ownerBox.width ? 4u : 0u) |
                                (extent.bottom == ownerBox.y + ownerBox.height ? 8u : 0u);
    edges &= ~ownerEdges;
    if (after && (_gridEdgesBefore & ~edges) != 0)
        _wholeRepaintPending = true;
    _gridEdgesBefore = after ? 0 : edges;
    PostDeferredRepaint();
}

void EditArea::InvalidateWindowAreas(const std::vector<RectF>& areas)
{
    if (IsPlaying()) {
        _wholeRepaintPending = true;
    } else {
        for (const RectF& area : areas)
            AddDeferredRepaintArea(area);
    }
    PostDeferredRepaint();
}

void EditArea::AddDeferredRepaintArea(const RectF& area)
{
    if (_wholeRepaintPending || !(area.left <= area.right && area.top <= area.bottom))
        return;
    // Past so many the bounding box costs less than the areas, as in the window's own pending area.
    constexpr size_t mostAreas = 64;
    if (_pendingRepaintAreas.size() >= mostAreas) {
        RectF all = area;
        for (const RectF& r : _pendingRepaintAreas)
            all = {std::min(all.left, r.left), std::min(all.top, r.top), std::max(all.right, r.right),
                   std::max(all.bottom, r.bottom)};
        _pendingRepaintAreas.assign(1, all);
        return;
    }
    _pendingRepaintAreas.push_back(area);
}

void EditArea::PostDeferredRepaint()
{
    if (_repaintPosted)
        return;
    _repaintPosted = true;
    QCoreApplication::postEvent(this, new QEvent(QEvent::Type(DeferredRepaintEvent)));
}

uint32_t EditArea::CheckPermission(IContainer* container, Element*)
{
    if (container != nullptr &&
        container->GetContainerElement().GetPermissionLevelRequested() != PermissionLevelRequested::None)
        _app->ShowHideableMessage(static_cast<QWidget*>(this), StringBuffer(u"Passwords not implemented"),
                                  StringBuffer(u"Passwords and permissions are not implemented in KOVA. User actions "
                                               u"are performed in the Editor without requesting any password."),
                                  u"NoPasswordsInEditor", Platform::TaskDialogIcon::Information);
    return 1;
}

void EditArea::OpenMimicByNumber(uint32_t mimicNumber)
{
    throw NotImplementedException(
        StringBuffer::Formatted(u"Trying to open mimic %u, but this is not yet implemented in KOVA.", mimicNumber));
}

void EditArea::OpenAlarmPage()
{
    throw NotImplementedException(u"Trying to open the alarm page, but this is not yet implemented in KOVA.");
}

void EditArea::OpenDefaultPage()
{
    throw NotImplementedException(u"Trying to open the default page, but this is not yet implemented in KOVA.");
}

void EditArea::SaveScreenshot(const StringBuffer&)
{
    throw NotImplementedException(u"Trying to take snapshot, but this is not yet implemented in KOVA.");
}

// Queries -----------------------------------------------------------------------------------------------------------

IContainer* EditArea::GetActiveContainer()
{
    return _state ? _state->GetActiveContainer() : _defaultState->GetActiveContainer();
}

std::vector<GrabHandleRef> EditArea::FindGrabHandlesAt(float x, float y)
{
    std::vector<GrabHandleRef> result;
    if (!_selection)
        return result;
    const float zoom = GetZoom();
    const PointF origin = GetOrigin();
    PointF fixed;
    const ElementList selected = _selection->GetElements();
    for (size_t i = selected.size(); i-- > 0;) {
        Element* element = selected[i].Get();
        for (uint32_t h = 0; h < element->GetGrabHandleCount(); ++h) {
            if (!element->IsGrabHandleEnabled(h))
                continue;
            PointF p = element->GetGrabHandlePosition(h);
            if (element->AsRootElement() == nullptr)
                element->TransformPointsToRoot(&p, 1);
            const float hx = p.x * zoom + origin.x, hy = p.y * zoom + origin.y;
            if (!(hx - handleHalf <= x && x < hx + handleHalf && hy - handleHalf <= y && y < hy + handleHalf))
                continue;
            if (!result.empty() && !(p.x == fixed.x && p.y == fixed.y))
                continue;
            result.push_back({selected[i], h});
            fixed = p;
            break;
        }
    }
    return result;
}

void EditArea::ShowContextMenu(int32_t screenX, int32_t screenY)
{
    const QPoint client = mapFromGlobal(QPoint(screenX, screenY));
    _contextMenuPoint = {client.x(), client.y()};
    if (_ribbonFramework == nullptr)
        return;
    using Platform::Ribbon::PropertyKey;
    const uint32_t invalidate = Platform::Ribbon::InvalidationsProperty;
    uint32_t popup = DefaultPopup;
    const ElementList selected = _selection ? _selection->GetElements() : ElementList();
    if (selected.size() >= 2) {
        popup = SeveralPopup;
    } else if (selected.size() == 1) {
        Element* element = selected.front().Get();
        if (dynamic_cast<TabPanel*>(element) != nullptr) {
            CheckRibbonCall(_ribbonFramework->InvalidateUICommand(AddPageCommand, invalidate, PropertyKey::Enabled));
            CheckRibbonCall(_ribbonFramework->InvalidateUICommand(RemovePageCommand, invalidate, PropertyKey::Enabled));
            popup = TabPanelPopup;
        } else if (dynamic_cast<Panel*>(element) != nullptr) {
            CheckRibbonCall(_ribbonFramework->InvalidateUICommand(EditPanelCommand, invalidate, PropertyKey::Enabled));
            CheckRibbonCall(_ribbonFramework->InvalidateUICommand(LockPanelCommand, invalidate, PropertyKey::Enabled));
            popup = PanelPopup;
        }
    }
    CheckRibbonCall(_ribbonFramework->ShowContextualUI(popup, screenX, screenY));
    CheckRibbonCall(
        _ribbonFramework->InvalidateUICommand(OverlappedElementsCommand, invalidate, PropertyKey::Enabled));
    CheckRibbonCall(
        _ribbonFramework->InvalidateUICommand(OverlappedElementsCommand, invalidate, PropertyKey::ItemsSource));
}

// Painting -----------------------------------------------------------------------------------------------------------

void EditArea::FitDrawing()
{
    RootElement* root = _project->GetRootElement();
    const Rect bounds = root != nullptr ? EditAreaPainting::OwnerBounds(root->AsContainer()) : Rect{};
    const Rect drawing{0, 0, bounds.width, bounds.height};
    // A root without area cannot be fitted; it is shown at its own size from the window's corner.
    if (drawing.width > 0 && drawing.height > 0 && std::isfinite(drawing.width) && std::isfinite(drawing.height))
        ZoomToRect(&drawing, 0, 1.0f, false);
    else
        SetZoomAndOrigin(false, 1, 0, 0);
}

void EditArea::RepaintWindow()
{
    InvalidateRect(nullptr);
}

void EditArea::Render()
{
    const std::vector<PixelRect>& dirty = GetDirtyRects();
    _paintPass.BeginRender(IsPlaying() ? nullptr : GetActiveContainer(),
                           dirty.size() == 1 && dirty.front() == GetClientRect());
    BeginElementPass();
    PlayArea::Render();
    EndElementPass();
    DrawOverElements();
    // Where a child lies above one dragged and overlaps it, the picture under the dragged ones cannot serve:
    // there everything is painted anew.
    const QRegion misses = GetDragPictures().TakeMisses();
    if (!misses.isEmpty()) {
        BeginDrawWithin(misses);
        GetDragPictures().SetSuspended(true);
        BeginElementPass();
        PlayArea::Render();
        EndElementPass();
        DrawOverElements();
        GetDragPictures().SetSuspended(false);
        EndDrawWithin();
    }
}

void EditArea::BeginElementPass()
{
    _paintPass.BeginElementPass(IsPlaying() ? nullptr : GetActiveContainer(), _selection.Get(),
                                PlayArea::GetDrawContext(nullptr), _project->GetRootElement(),
                                static_cast<IProjectOrFrame*>(_project));
    // The design view outlines invisible shapes and draws construction lines a little past the boxes the
    // elements test, which a repaint of only part of the window must still reach.
    if (IsPlaying())
        SetDirtyTestMargin(0, GetSmoothingDips());
    else
        SetDirtyTestMargin(designOutlineUnits, GetSmoothingDips());
}

void EditArea::EndElementPass()
{
    _paintPass.EndElementPass();
}

void EditArea::DrawOverElements()
{
    const Matrix3x2 drawing = GetDrawingTransform();
    SetTransform(&drawing);
    EditAreaPainting::View view{GetZoom(), GetOrigin(), PixelSizeToDips(width(), height())};
    ColorTable* colors = _project->GetColorTable();
    if (_frameDesignMode->GetOwner() != nullptr)
        DrawFrameDesignFrames();
    RootElement* root = _project->GetRootElement();
    if (root != nullptr) {
        const Rect b = EditAreaPainting::OwnerBounds(root->AsContainer());
        EditAreaPainting::DrawBorderGuides(*this, view, b.width, b.height, colors->GetArgb(foregroundColor));
    }
    DrawSelectionMarks();
    if (!IsPlaying() && _state) {
        SetTransform(&drawing);
        _state->Draw();
    }
    _boxes.Draw();
}

void EditArea::AddPopUpWindowRects(std::vector<Rect>& rects) const
{
    PlayArea::AddPopUpWindowRects(rects);
    _boxes.AddDrawnBoxRects(rects);
}

void EditArea::OnBeforePaint()
{
    _paintPass.OnBeforePaint();
    PlayArea::OnBeforePaint();
    // Shift shows the shapes without their fills.
    if (_pictureShiftHeld != _shiftHeld)
        GetDragPictures().Drop();
    if (GetDragPictures().IsDue()) {
        _pictureShiftHeld = _shiftHeld;
        GetDragPictures().Paint();
    }
}

void EditArea::SetDraggedElements(const std::vector<Element*>& elements)
{
    // Only children of the drawing's root are painted over a picture of the rest.
    RootElement* root = _project->GetRootElement();
    const bool ofRoot = root != nullptr && std::all_of(elements.begin(), elements.end(), [root](Element* e) {
        return e->GetContainer() == root->AsContainer();
    });
    GetDragPictures().SetAside(ofRoot ? elements : std::vector<Element*>());
}

void EditArea::OnAfterPaint()
{
    _boxes.ContinueAnimation();
    PlayArea::OnAfterPaint();
}

void EditArea::AfterDrawElement(Element* element)
{
    IContainer* active = _paintPass.GetActiveContainer();
    if (IsPlaying() || active == nullptr || active->GetOwnerElement() != element)
        return;
    EditAreaPainting::View view{GetZoom(), GetOrigin(), PixelSizeToDips(width(), height())};
    EditAreaPainting::DrawContainerGrid(*this, active, _paintPass.GetGridExtent(), view,
                                        _project->GetColorTable()->GetArgb(gridColor));
}

PlayArea::PaintReach EditArea::GetPaintReach() const
{
    if (IsPlaying())
        return PlayArea::GetPaintReach();
    // The design view's outlines, and a DIP of smoothing. The grab handles and the rotation marker are drawn
    // over the elements for the selection alone (DrawSelectionMarks): a child that only they would reach is not
    // drawn again under them.
    return {designOutlineUnits, GetSmoothingDips() + 1};
}

RectF EditArea::MeasurePaintedArea(RootElement* root, Element* child)
{
    const RectF own = PlayArea::MeasurePaintedArea(root, child);
    if (IsPlaying())
        return own;
    // The design view also outlines what shows nothing while playing, and shows hidden elements.
    const RectF marks = EditAreaPainting::GetEditorMarksBox(child);
    const auto empty = [](const RectF& r) { return !(r.left <= r.right && r.top <= r.bottom); };
    if (empty(marks))
        return own;
    if (empty(own))
        return marks;
    return {std::min(own.left, marks.left), std::min(own.top, marks.top), std::max(own.right, marks.right),
            std::max(own.bottom, marks.bottom)};
}

void EditArea::DrawFrameDesignFrames()
{
    const uint32_t background = _project->GetColorTable()->GetArgb(backgroundColor);
    FrameDesignMode::ForEachOpenFrameAction(_frameDesignMode->GetOwner(), [&](OpenFrameUserAction*,
                                                                              FloatingFrame* frame) {
        Rect b = frame->GetBounds();
        if (b.width != 0 && b.height != 0 && background >= 0x01000000u) {
            if (b.width < 0) {
                b.x += b.width;
                b.width = -b.width;
            }
            if (b.height < 0) {
                b.y += b.height;
                b.height = -b.height;
            }
            FillRectangle(background, LightingStyle::None, 0, FillPattern::Solid, 0, &b, 0);
        }
        const RefCountedPtr<Element> keep(frame, addRef);
        RenderElement(frame);
    });
}

void EditArea::DrawSelectionMarks()
{
    if (!_selection)
        return;
    Matrix3x2 saved;
    GetTransform(&saved);
    const Matrix3x2 identity = Matrix3x2::Identity();
    SetTransform(&identity);
    EditAreaPainting::View view{GetZoom(), GetOrigin(), PixelSizeToDips(width(), height())};
    const ElementList& selected = _selection->GetElements();
    const std::vector<EditAreaPainting::GrabHandleMark>* marks = _paintPass.GetHandleMarks();
    // A drag of tens of thousands shown from their picture knows which of them can reach the window.
    if (marks == nullptr)
        marks = &_paintPass.FindHandleMarks(selected, GetDragPictures().GetSetAsideShown(selected), view);
    EditAreaPainting::DrawGrabHandleMarks(*this, *marks, devicePixelRatioF());
    if (!IsPlaying() && selected.size() == 1)
        EditAreaPainting::DrawRotationMarker(*this, selected.front().Get(), view);
    if (!IsPlaying() && _positionReadoutShown && !selected.empty())
        EditAreaPainting::DrawPositionReadout(*this, selected.front().Get(), view);
    SetTransform(&saved);
}

// Input ------------------------------------------------------------------------------------------------------------------

PointF EditArea::ToDips(int32_t pixelX, int32_t pixelY) const
{
    return const_cast<EditArea*>(this)->PixelsToDips(pixelX, pixelY);
}

bool EditArea::event(QEvent* event)
{
    if (event->type() == QEvent::Type(DeferredRepaintEvent)) {
        _repaintPosted = false;
        const bool whole = _wholeRepaintPending || _pendingRepaintAreas.empty();
        _wholeRepaintPending = false;
        const std::vector<RectF> areas = std::exchange(_pendingRepaintAreas, {});
        if (whole) {
            InvalidateRect(nullptr);
            return true;
        }
        for (const RectF& area : areas)
            InvalidateRect(&area);
        return true;
    }
    if (event->type() == QEvent::WindowDeactivate) {
        // Another window took the keyboard and the mouse (a message box, another program): the release or
        // Escape that would end a gesture goes there, so the gesture ends now, cancelled, a held Shift counts
        // as released and a pending press is forgotten, also under a box that a key opened. Typing stays open
        // for the user's return. A dialog that a state's own handler opened is that handler's to finish.
        ForgetShift();
        _defaultState->ForgetPress();
        if (_eventDepth == 0 && !IsPlaying() && _state && !_state->OutlivesDeactivation())
            CancelViewState();
    }
    ++_eventDepth;
    const bool result = PlayArea::event(event);
    --_eventDepth;
    return result;
}

void EditArea::focusOutEvent(QFocusEvent* event)
{
    PlayArea::focusOutEvent(event);
    ForgetShift();
}

void EditArea::ForgetShift()
{
    if (!_shiftHeld)
        return;
    _shiftHeld = false;
    RepaintWindow();
}

void EditArea::timerEvent(QTimerEvent* event)
{
    if (event->timerId() == _positionReadoutTimer.timerId()) {
        OnPositionReadoutTimer();
        return;
    }
    PlayArea::timerEvent(event);
}

void EditArea::ShowPositionReadout(std::chrono::milliseconds hideAfter)
{
    _positionReadoutShown = true;
    if (hideAfter.count() > 0)
        _positionReadoutTimer.start(int(hideAfter.count()), this);
    RepaintWindow();
}

void EditArea::OnPositionReadoutTimer()
{
    _positionReadoutTimer.stop();
    if (!_positionReadoutShown)
        return;
    _positionReadoutShown = false;
    RepaintWindow();
}

Element* EditArea::FindElementAt(uint32_t* hitKind, PointF point)
{
    if (Button* owner = _frameDesignMode->GetOwner()) {
        Element* found = nullptr;
        FrameDesignMode::ForEachOpenFrameAction(owner, [&](OpenFrameUserAction*, FloatingFrame* frame) {
            if (found != nullptr)
                return;
            if (const uint32_t kind = frame->HitTest(this, GetDrawContext(frame), point.x, point.y, HitTolerance)) {
                found = frame;
                if (hitKind != nullptr)
                    *hitKind = kind;
            }
        });
        return found;
    }
    // A pop-up the playing drawing opened lies over it: the elements it covers are not under the pointer.
    if (IsPlaying()) {
        const PointF p = ScreenToDrawing(point.x, point.y);
        for (FloatingFrame* frame : GetFloatingFrames()) {
            const Rect b = frame->GetBounds();
            if (IsFloatingFrameShown(frame) && b.Contains(p))
                return nullptr;
        }
    }
    RootElement* root = _project->GetRootElement();
    return root != nullptr ? FindElementInTree(root, hitKind, point) : nullptr;
}

bool EditArea::IsShownFloatingFrame(const Element* element) const
{
    bool shown = false;
    if (Button* owner = _frameDesignMode->GetOwner())
        FrameDesignMode::ForEachOpenFrameAction(owner, [&](OpenFrameUserAction*, FloatingFrame* frame) {
            shown = shown || frame == element;
        });
    return shown;
}

Element* EditArea::FindElementInTree(Element* element, uint32_t* hitKind, PointF point)
{
    if (!element->GetVisibleInLayout())
        return nullptr;
    IContainer* container = element->AsContainer();
    if (container != nullptr && dynamic_cast<NavFrame*>(element) == nullptr) {
        const auto* panel = dynamic_cast<Panel*>(element);
        const bool locked = panel != nullptr && panel->GetLocked();
        for (uint32_t i = container->GetChildCount(); i-- > 0;)
            if (Element* found = FindElementInTree(container->GetChild(i), hitKind, point))
                return locked ? element : found;
    }
    if (!HasFiniteGeometry(*element))
        return nullptr;
    const uint32_t kind = element->HitTest(this, GetDrawContext(element), point.x, point.y, HitTolerance);
    if (kind == 0)
        return nullptr;
    if (hitKind != nullptr)
        *hitKind = kind;
    return element;
}

Button* EditArea::GetFrameDesignOwner() const
{
    return _frameDesignMode->GetOwner();
}

void EditArea::LeaveFrameDesignMode()
{
    _frameDesignMode->LeaveFrameDesignMode();
}

ViewStateContext EditArea::MakeViewStateContext()
{
    return {_app, this, _actionList};
}

void EditArea::OnMouseDown(uint32_t button, uint32_t modifiers, int32_t pixelX, int32_t pixelY)
{
    // A refused value in the grid keeps the grid's editor open and swallows the press.
    if (_propertyGrid && !_propertyGrid->Commit())
        return;
    setFocus(Qt::MouseFocusReason);
    if (_frameObjectShown) {
        _frameObjectShown = false;
        if (_propertyGrid)
            _propertyGrid->SetObject(nullptr);
    }
    const PointF dip = ToDips(pixelX, pixelY);
    _pressOnCanvas = false;
    if (_boxes.Press(dip))
        return;
    _pressOnCanvas = true;
    if (IsPlaying()) {
        Element* element = FindElementAt(nullptr, dip);
        if (_selection) {
            if (element != nullptr)
                _selection->SetElement(element);
            else
                _selection->Clear();
        }
        return;
    }
    if (_state) {
        _state->MouseDown(button, pixelX, pixelY, dip.x, dip.y, modifiers);
        CheckViewStateCompletion();
        return;
    }
    // The default state hands a state it installs the press; that state's completion check waits for the next
    // event.
    _defaultState->MouseDown(button, pixelX, pixelY, dip.x, dip.y, modifiers);
}

void EditArea::ForgetCanvasPress()
{
    _defaultState->ForgetPress();
}

void EditArea::ShowBindingTarget(Object* target)
{
    if (_selection)
        _selection->Clear();
    if (_propertyGrid)
        _propertyGrid->SetObject(target);
    _frameObjectShown = true;
}

void EditArea::OnFramePropertiesClosed()
{
    if (_ribbonFramework != nullptr)
        CheckRibbonCall(_ribbonFramework->InvalidateUICommand(FramePropertiesCommand,
                                                              Platform::Ribbon::InvalidationsProperty,
                                                              Platform::Ribbon::PropertyKey::BooleanValue));
}

void EditArea::OnMouseUp(uint32_t button, uint32_t modifiers, int32_t pixelX, int32_t pixelY)
{
    const PointF dip = ToDips(pixelX, pixelY);
    // A drag pressed on the canvas ends where it is released, also over a hint or another box drawn on the
    // canvas: the box would take the release and leave the gesture running, its caption and outline shown.
    if (std::exchange(_pressOnCanvas, false) && _state && !IsPlaying()) {
        _state->MouseUp(button, pixelX, pixelY, dip.x, dip.y, modifiers);
        CheckViewStateCompletion();
        return;
    }
    if (_boxes.Release(dip))
        return;
    if (IsPlaying())
        return;
    if (_state) {
        DRAWING_ASSERT(!_defaultState->IsPressPending(), u"!_beginningDrag");
        _state->MouseUp(button, pixelX, pixelY, dip.x, dip.y, modifiers);
        CheckViewStateCompletion();
        return;
    }
    _defaultState->MouseUp(button, pixelX, pixelY, dip.x, dip.y, modifiers);
}

void EditArea::OnMouseMove(uint32_t keyFlags, int32_t pixelX, int32_t pixelY)
{
    const PointF dip = ToDips(pixelX, pixelY);
    // The drag follows the pointer over the boxes too.
    if (!(_pressOnCanvas && _state && !IsPlaying()) && _boxes.Move(dip))
        return;
    if (IsPlaying())
        return;
    if (_state) {
        _state->MouseMove(pixelX, pixelY, dip.x, dip.y, keyFlags);
        CheckViewStateCompletion();
        return;
    }
    // As for a press, the state the default state installs gets its completion check at the next event.
    _defaultState->MouseMove(pixelX, pixelY, dip.x, dip.y, keyFlags);
}

void EditArea::OnDoubleClick(uint32_t modifiers, int32_t pixelX, int32_t pixelY)
{
    if (IsPlaying() || !_state)
        return;
    _state->DblClick(modifiers, pixelX, pixelY);
    CheckViewStateCompletion();
}

void EditArea::UpdateCursor(int32_t pixelX, int32_t pixelY)
{
    const PointF dip = ToDips(pixelX, pixelY);
    if (_boxes.UpdateCursor(dip))
        return;
    if (IsPlaying()) {
        setCursor(Qt::ArrowCursor);
        return;
    }
    ViewState* state = _state ? _state.get() : _defaultState.get();
    setCursor(state->GetCursor(pixelX, pixelY, dip.x, dip.y));
}

bool EditArea::OnKeyDown(uint32_t virtualKey, uint32_t flags)
{
    if (PlayArea::OnKeyDown(virtualKey, flags))
        return true;
    return OnKeyDownCommand(virtualKey, ModifierKeys());
}

bool EditArea::OnKeyUp(uint32_t virtualKey, uint32_t flags)
{
    if (PlayArea::OnKeyUp(virtualKey, flags))
        return true;
    return OnKeyUpCommand(virtualKey, ModifierKeys());
}

bool EditArea::OnChar(char16_t unit)
{
    if (PlayArea::OnChar(unit))
        return true;
    return OnCharCommand(unit, ModifierKeys());
}

void EditArea::mousePressEvent(QMouseEvent* event)
{
    const RefCountedPtr<EditArea> keep(this, addRef);
    if (const uint32_t button = ButtonOf(event->button())) {
        const QPoint p = event->position().toPoint();
        OnMouseDown(button, ModifierKeys(), p.x(), p.y());
    }
    PlayArea::mousePressEvent(event);
    event->accept();
}

void EditArea::mouseReleaseEvent(QMouseEvent* event)
{
    const RefCountedPtr<EditArea> keep(this, addRef);
    const uint32_t button = ButtonOf(event->button());
    if (button != 0) {
        const QPoint p = event->position().toPoint();
        OnMouseUp(button, ModifierKeys(), p.x(), p.y());
    }
    PlayArea::mouseReleaseEvent(event);
    event->accept();
    // The context menu follows the right button's release, on every platform.
    if (button == RightMouseButton) {
        const QPoint global = event->globalPosition().toPoint();
        ShowContextMenu(global.x(), global.y());
    }
}

void EditArea::mouseMoveEvent(QMouseEvent* event)
{
    const RefCountedPtr<EditArea> keep(this, addRef);
    PlayArea::mouseMoveEvent(event);
    uint32_t keyFlags = ModifierKeyFlags(event->modifiers()) & (ShiftKeyFlag | ControlKeyFlag);
    if (event->buttons().testFlag(Qt::LeftButton))
        keyFlags |= LeftButtonHeldFlag;
    if (event->buttons().testFlag(Qt::RightButton))
        keyFlags |= RightButtonHeldFlag;
    if (event->buttons().testFlag(Qt::MiddleButton))
        keyFlags |= MiddleButtonHeldFlag;
    const QPoint p = event->position().toPoint();
    OnMouseMove(keyFlags, p.x(), p.y());
    // The cursor follows every move, also while a button holds Qt's implicit grab.
    UpdateCursor(p.x(), p.y());
    event->accept();
}

void EditArea::mouseDoubleClickEvent(QMouseEvent* event)
{
    // Qt's own handler would make the double click a second press; here it is a double click only, and the
    // right button's second click of a double click presses nothing, as on Windows.
    const RefCountedPtr<EditArea> keep(this, addRef);
    if (event->button() == Qt::LeftButton) {
        const QPoint p = event->position().toPoint();
        OnDoubleClick(ModifierKeys(), p.x(), p.y());
    }
    event->accept();
}

void EditArea::contextMenuEvent(QContextMenuEvent* event)
{
    // X11 announces the menu with the right press; the release opens it instead. The menu key still opens it,
    // and the menu then takes the pointer as another window would: a gesture under way ends, and so does a
    // held press, whose release goes to the menu.
    if (event->reason() != QContextMenuEvent::Mouse) {
        _defaultState->ForgetPress();
        if (_state && !_state->OutlivesDeactivation() && !IsPlaying())
            CancelViewState();
        ShowContextMenu(event->globalPos().x(), event->globalPos().y());
    }
    event->accept();
}

// Event reactions ---------------------------------------------------------------------------------------------------

template <typename Sender, typename Argument>
void EditArea::Repaint(void* context, Sender*, const Argument&)
{
    // A colour or a theme changes which shapes show anything, and so the areas they repaint.
    static_cast<EditArea*>(context)->DropAreaIndex();
    static_cast<EditArea*>(context)->RepaintWindow();
}

void EditArea::OnDrawingWritingOrWritten(void* context, IEditorProject*, const NoEventArgument&)
{
    // The frames shown for design go to their saved places for the writing and come back after it.
    static_cast<EditArea*>(context)->_frameDesignMode->SwapSavedPlaces();
}

void EditArea::OnProjectLoaded(void* context, IEditorProject* project, const NoEventArgument&)
{
    auto* area = static_cast<EditArea*>(context);
    DRAWING_ASSERT(project == area->_project, u"project == area->_project");
    area->DropAreaIndex();
    area->FitDrawing();
}

void EditArea::OnSelectionChanged(void* context, ISelection*, const SelectionChange& change)
{
    auto* area = static_cast<EditArea*>(context);
    area->_paintPass.DropSelection();
    // The elements draw as selected or not: a picture of some of them no longer shows them.
    area->GetDragPictures().Drop();
    area->_defaultState->ForgetPress();
    area->_positionReadoutShown = false;
    if (area->_propertyGrid) {
        if (area->_showInPropertyGrid) {
            area->_showInPropertyGrid(area->_propertyGrid.Get(), change.after);
        } else {
            area->_propertyGrid->SetObjects(
                std::vector<RefCountedPtr<Object>>(change.after.begin(), change.after.end()));
        }
    }
    if (!area->IsPlaying())
        area->_frameDesignMode->FollowSelection(change.after);
    area->RepaintWindow();
}

void EditArea::OnPlayStarted(void* context, IProject*, const NoEventArgument&)
{
    auto* area = static_cast<EditArea*>(context);
    area->CancelViewState();
    if (IHintManager* hints = area->_boxes.GetHintManager())
        hints->ShowHint(*area, PlayingHintId, StringBuffer(PlayingHint), false);
    if (area->_frameDesignMode->GetOwner() != nullptr) {
        area->_frameDesignMode->LeaveFrameDesignMode();
        if (area->_selection)
            area->_selection->Clear();
    }
    area->InvalidateDrawingRect(nullptr);
}

void EditArea::OnPlayStopping(void* context, IProject*, const NoEventArgument&)
{
    auto* area = static_cast<EditArea*>(context);
    if (IHintManager* hints = area->_boxes.GetHintManager())
        hints->HideHint(*area, PlayingHintId);
    area->RepaintWindow();
}

void EditArea::OnColorTableChanging(void* context, IEditorProject*, const NoEventArgument&)
{
    auto* area = static_cast<EditArea*>(context);
    if (area->_colorTable)
        UnsubscribeEvent<ColorTable::ColorArgbChangedEvent>(area->_colorTable.Get(),
                                                            &Repaint<ColorTable, ColorTableEventArgs>, area);
    area->_colorTable.Reset();
}

void EditArea::OnColorTableChanged(void* context, IEditorProject*, const NoEventArgument&)
{
    auto* area = static_cast<EditArea*>(context);
    if (area->_colorTable)
        UnsubscribeEvent<ColorTable::ColorArgbChangedEvent>(area->_colorTable.Get(),
                                                            &Repaint<ColorTable, ColorTableEventArgs>, area);
    area->DropAreaIndex();
    area->_colorTable = RefCountedPtr<ColorTable>(area->_project->GetColorTable(), addRef);
    if (area->_colorTable)
        SubscribeEvent<ColorTable::ColorArgbChangedEvent>(area->_colorTable.Get(),
                                                          &Repaint<ColorTable, ColorTableEventArgs>, area);
    area->RepaintWindow();
}

void EditArea::OnBindingRegistered(void* context, IEditorProject*, Binding* const& binding)
{
    auto* area = static_cast<EditArea*>(context);
    if (dynamic_cast<FrameBinding*>(binding) == nullptr)
        return;
    area->_frameBindings.emplace_back(binding, addRef);
    SubscribeEvent<PropertyChangedEvent>(binding, &Repaint<Object, EventArgs>, area);
    area->RepaintWindow();
}

void EditArea::OnBindingUnregistering(void* context, IEditorProject*, Binding* const& binding)
{
    auto* area = static_cast<EditArea*>(context);
    for (auto it = area->_frameBindings.begin(); it != area->_frameBindings.end(); ++it) {
        if (it->Get() != binding)
            continue;
        UnsubscribeEvent<PropertyChangedEvent>(binding, &Repaint<Object, EventArgs>, area);
        area->_frameBindings.erase(it);
        area->RepaintWindow();
        return;
    }
}

// Factories -------------------------------------------------------------------------------------------------------

RefCountedPtr<IEditArea> CreateEditArea(const AppGraphicObjects& graphics, QWidget* parent, const QRect& rect,
                                        IEditorApplication& application, IEditorProjectWindow* projectWindow,
                                        IEditorProject* project, PG::IPropertyGrid* propertyGrid,
                                        UndoRedoActionList* actionList, ISelection* selection,
                                        IHintManager* hintManager, Platform::Ribbon::IUIFramework* ribbonFramework,
                                        IFramePropertyWindowManager* framePropertyWindow,
                                        IProgressBarWindowManager* progressBar)
{
    auto* area = new EditArea(graphics, parent, rect, application, projectWindow, project, propertyGrid, actionList,
                              selection, hintManager, ribbonFramework, framePropertyWindow, progressBar);
    return RefCountedPtr<IEditArea>(static_cast<IEditArea*>(area), adoptRef);
}

void OpenDrawingsInNewWindows(IEditorApplication& application, IEditorProjectWindow* projectWindow)
{
    Platform::IDialogService* dialogs = Platform::GetDialogService();
    if (dialogs == nullptr)
        return;
    Platform::OpenFileDialogConfig config;
    config.owner = projectWindow != nullptr ? projectWindow->GetHWnd() : nullptr;
    config.filters = {{u"Drawing Files", u"*.dorv"}, {u"All Files", u"*.*"}};
    config.defaultExtension = u"dorv";
    std::vector<std::u16string> paths;
    if (dialogs->ShowOpenFilesDialog(config, paths) != Platform::IDOK)
        return;
    const bool single = paths.size() == 1;
    for (const std::u16string& path : paths) {
        if (!application.CanOpenAnotherWindow()) {
            dialogs->ShowMessageBox(config.owner, u"Cannot open any more project windows.",
                                    std::u16string(application.GetProductName()), Platform::MB_OK);
            return;
        }
        // The path goes as a path: a name here may hold a quote, which a quoted command line cannot carry.
        OpenedProjectWindow opened =
            application.OpenProjectWindowAtPath(StringBuffer(path), projectWindow, 0, single);
        opened.window.Reset();
        opened.project.Reset();
    }
}
