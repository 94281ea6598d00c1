/*
 * Handles the mouse while no other view state is installed, and decides which state takes over.
 * MouseDown tries grab handles first, then the text of the only selected element, and finally the
 * element under the pointer; the first two install a state and pass the press on. Otherwise the
 * selection is updated and the press is stored as pending. MouseMove turns a pending press into a
 * drag state once it leaves the threshold, while MouseUp treats it as a click. The stored press
 * fields count only while _beginningDrag is set, and ForgetPress may clear it at any selection or
 * state change.
 */
#include "ViewStates/SelectAndDragVS.h"

#include <QWidget>

#include "Dialogs/DialogService.h"
#include "DrawingD2D/VirtualKeys.h"
#include "DrawingD2D/ZoomableWindow.h"
#include "DrawingLib/Assert.h"
#include "DrawingLib/Elements/Button.h"
#include "DrawingLib/Elements/FloatingFrame.h"
#include "DrawingLib/Elements/IContainer.h"
#include "DrawingLib/Elements/Line.h"
#include "DrawingLib/Elements/NavFrame.h"
#include "DrawingLib/Elements/Panel.h"
#include "DrawingLib/Elements/RootElement.h"
#include "IEditArea.h"
#include "IEditorApplication.h"
#include "IEditorProject.h"
#include "ISelection.h"
#include "ViewStates/AreaSelectionVS.h"
#include "ViewStates/DragThreshold.h"
#include "ViewStates/EditStateFactories.h"
#include "ViewStates/MouseButtons.h"
#include "ViewStates/MoveElementsVS.h"
#include "ViewStates/MoveGrabHandlesVS.h"
#include "ViewStates/MoveLineGrabHandleVS.h"

using namespace Drawing;
using namespace Drawing::Windows;

// The invariants of the press and the drag are the edit area's, and are reported from its source.
DRAWING_ASSERT_SOURCE(u"ViewStates\\SelectAndDragVS");

SelectAndDrag::SelectAndDrag(const ViewStateContext& context) : ViewState(context) {}

SelectAndDrag::~SelectAndDrag()
{
    // Nothing ends it but the edit area going, also when the edit area's construction fails.
    if (IsPending())
        Complete(true);
}

// Button, position, modifiers and hit kind are left as they are. MouseMove relies on this: it
// replays them to the new state after SetViewState, which itself forgets the press.
void SelectAndDrag::ForgetPress()
{
    _beginningDrag = false;
    _pressedElement = nullptr;
}

std::unique_ptr<ViewState> SelectAndDrag::MakeGrabHandleState(std::vector<GrabHandleRef> handles)
{
    const ViewStateContext context = _area->MakeViewStateContext();
    // A single handle gets a state suited to its element, with lines tested before rectangular
    // elements. Several handles at one point, or a single one on another kind of element, share
    // the general state.
    if (handles.size() == 1) {
        Element* element = handles.front().element.Get();
        if (dynamic_cast<Line*>(element) != nullptr)
            return std::make_unique<MoveLineGrabHandle>(context, element, handles.front().handle);
        if (dynamic_cast<RectangularElement*>(element) != nullptr)
            return std::make_unique<MoveRectEleGrabHandles>(context, std::move(handles));
    }
    return std::make_unique<MoveGrabHandles>(context, std::move(handles));
}

// Returns null unless one element alone is selected, it has text, and the hit test at zero
// tolerance reports the text itself rather than another part of the element.
Element* SelectAndDrag::FindSelectedTextAt(PointF dip)
{
    ISelection* selection = _area->GetSelection();
    if (selection == nullptr || selection->GetElements().size() != 1)
        return nullptr;
    Element* element = selection->GetElements().front().Get();
    if (element->GetTextPD() == nullptr)
        return nullptr;
    constexpr float exactly = 0.0f;
    return element->HitTest(_area->GetZoomableWindow(), _area->GetDrawContext(element), dip.x, dip.y, exactly) == Button::HitText
               ? element
               : nullptr;
}

// True means the press is used up, either by an installed editing state or by the message about
// rotated text; false lets MouseDown go on with selecting.
bool SelectAndDrag::StartTextEditing(Element* element)
{
    PointF direction{1, 0};
    // A horizontal unit vector is carried to root coordinates, so turns of enclosing containers
    // count too. Any vertical part means the text is not level: a 30 degree turn without scaling
    // gives a y of about 0.5 in size.
    element->TransformVectorsToRoot(&direction, 1);
    if (direction.y != 0.0f) {
        if (Platform::IDialogService* dialogs = Platform::GetDialogService()) {
            Platform::TaskDialogConfig config;
            config.owner = _area->GetHWnd();
            config.windowTitle = _app->GetProductName();
            config.mainIcon = Platform::TaskDialogIcon::Information;
            config.mainInstruction = u"Rotated Text";
            config.content = u"Only editing of horizontal text is currently supported.\r\n\r\nTry using the Property "
                             u"Grid to change this text.";
            config.buttons = {{Platform::IDCANCEL, u"Cancel"}};
            config.allowCancel = true;
            int32_t pressed = 0;
            dialogs->ShowTaskDialog(config, pressed);
        }
        // Reached even when no dialog service exists, so rotated text never opens the editor.
        return true;
    }
    auto* textElement = dynamic_cast<RectangularElement*>(element);
    std::unique_ptr<ViewState> state =
        textElement != nullptr ? MakeEditTextState(_area->MakeViewStateContext(), textElement) : nullptr;
    // Without a text-editing state the press selects and drags as on any other element.
    if (!state)
        return false;
    _area->SetViewState(std::move(state));
    return true;
}

// The caller must have checked that a selection exists. Without Ctrl an unselected element
// replaces the selection; with Ctrl the press toggles the element.
void SelectAndDrag::SelectPressed(Element* element, uint32_t modifiers)
{
    ISelection* selection = _area->GetSelection();
    const bool ctrl = (modifiers & ControlKeyFlag) != 0;
    const bool selected = selection->Contains(element);
    if (!ctrl) {
        // A press on a selected element keeps the selection, so a drag moves all of it.
        if (!selected)
            selection->SetElement(element);
        return;
    }
    if (selected) {
        selection->Remove(element);
        return;
    }
    // The elements in a selection should share a container, so Ctrl adds only a sibling of the
    // first one. Pressing an element from another container with Ctrl starts a new selection with
    // it alone.
    const ElementList& current = selection->GetElements();
    if (!current.empty() && current.front()->GetContainer() == element->GetContainer())
        selection->Add(element);
    else
        selection->SetElement(element);
}

void SelectAndDrag::MouseDown(uint32_t button, int32_t pixelX, int32_t pixelY, float x, float y, uint32_t modifiers)
{
    const PointF dip{x, y};
    std::vector<GrabHandleRef> handles = _area->FindGrabHandlesAt(dip.x, dip.y);
    if (!handles.empty()) {
        DRAWING_ASSERT(_area->GetViewState() == nullptr, u"_state == nullptr");
        _area->SetViewState(MakeGrabHandleState(std::move(handles)));
        // The new state is fetched back from the area, which owns it now, and receives the same
        // press, so the user need not press a second time.
        if (ViewState* state = _area->GetViewState()) {
            state->MouseDown(button, pixelX, pixelY, dip.x, dip.y, modifiers);
            _area->GetHWnd()->setCursor(state->GetCursor(pixelX, pixelY, dip.x, dip.y));
        }
        return;
    }
    // A shown floating frame lies over its button: a press on it drags the frame instead of editing the text.
    Element* text = FindSelectedTextAt(dip);
    if (text != nullptr && _area->GetFrameDesignOwner() != nullptr &&
        _area->FindElementAt(nullptr, dip) != nullptr)
        text = nullptr;
    if (text != nullptr) {
        // Holds the element while a dialog may run or a new view state is installed.
        const RefCountedPtr<Element> keep(text, addRef);
        if (StartTextEditing(text)) {
            // After the rotated-text message no state was installed, so there is nothing to pass
            // the press to.
            if (ViewState* state = _area->GetViewState())
                state->MouseDown(button, pixelX, pixelY, dip.x, dip.y, modifiers);
            return;
        }
    }
    uint32_t hitKind = 0;
    Element* element = _area->FindElementAt(&hitKind, dip);
    IEditorProject* project = _area->GetProject();
    if (ISelection* selection = _area->GetSelection()) {
        if (element == nullptr) {
            // A press on empty canvas clears the selection even with Ctrl held.
            selection->Clear();
        } else {
            const RefCountedPtr<Element> keep(element, addRef);
            // An element that belongs to something other than the project itself, such as a
            // floating frame, skips the design-time press and is only selected.
            if (element->TryGetProjectOrFrame() == static_cast<IProjectOrFrame*>(project)) {
                // The design-time press: elements that react while editing (a tab panel's headers) take it.
                if (RootElement* root = project->GetRootElement()) {
                    const PointF p = _area->GetZoomableWindow()->ScreenToDrawing(dip.x, dip.y);
                    RefCountedPtr<Element> capturing;
                    root->OnMouseButtonDown(_area->GetPlayWindow(), false, p.x, p.y, capturing);
                }
            }
            SelectPressed(element, modifiers);
        }
    }
    // The press is stored after the selection work above, because a selection change forgets the
    // pending press and would wipe it if it were stored earlier.
    _pressButton = button;
    _pressModifiers = modifiers;
    _pressPixelX = pixelX;
    _pressPixelY = pixelY;
    _pressPoint = dip;
    // The element may have left the drawing while the selection changed; a shown floating frame belongs to its
    // button's action, not to the drawing, and is dragged all the same.
    const bool pressable =
        element != nullptr && (element->TryGetProjectOrFrame() != nullptr || _area->IsShownFloatingFrame(element));
    _pressedElement = pressable ? element : nullptr;
    _pressedHitKind = hitKind;
    // The press is pending even when _pressedElement is null: a drag then starts the rubber band,
    // and a plain release changes nothing.
    _beginningDrag = true;
}

void SelectAndDrag::MouseUp(uint32_t button, int32_t, int32_t, float, float, uint32_t)
{
    if (!_beginningDrag)
        return;
    _beginningDrag = false;
    // A click on one element of several selected keeps only that one.
    ISelection* selection = _area->GetSelection();
    // SelectPressed kept a multiple selection in case a drag followed; now it is known to be a
    // click. With A, B and C selected, a left click on B leaves B alone, whereas a right click or
    // a press with Ctrl leaves the selection as MouseDown made it.
    if (button == LeftMouseButton && (_pressModifiers & ControlKeyFlag) == 0 && _pressedElement != nullptr &&
        selection != nullptr)
        selection->SetElement(_pressedElement);
}

// The order of the tests matters: the rubber band is considered before the selection, so dragging
// inside a filled container selects among its children even when the container itself is selected.
std::unique_ptr<ViewState> SelectAndDrag::MakeDragState(Element* pressed, uint32_t hitKind)
{
    const ViewStateContext context = _area->MakeViewStateContext();
    if (pressed == nullptr)
        return std::make_unique<AreaSelection>(context);
    IContainer* container = pressed->AsContainer();
    const auto* panel = dynamic_cast<Panel*>(pressed);
    // An empty container, a locked panel or a NavFrame goes on to the move tests instead, as does
    // a hit on anything but the inside.
    if (container != nullptr && container->GetChildCount() > 0 && hitKind == Element::HitInside &&
        !(panel != nullptr && panel->GetLocked()) && dynamic_cast<NavFrame*>(pressed) == nullptr)
        return std::make_unique<AreaSelection>(context);
    ISelection* selection = _area->GetSelection();
    // An element that Ctrl has just removed from the selection ends here, so dragging it moves
    // nothing.
    if (selection == nullptr || !selection->Contains(pressed) || !pressed->IsMovable())
        return nullptr;
    // One floating frame in the selection is enough to choose the frame move, which needs the
    // button that owns the frame.
    if (selection->AnyOf([](Element* e) { return dynamic_cast<FloatingFrame*>(e) != nullptr; })) {
        Button* owner = _area->GetFrameDesignOwner();
        DRAWING_ASSERT(owner != nullptr, u"_designModeFloatingFrameOwner != nullptr");
        return MakeMoveFloatingFramesState(context, owner, selection->GetElements());
    }
    // Elements of several containers or the drawing's root cannot move together; such a press starts nothing.
    RootElement* root = _area->GetProject()->GetRootElement();
    if (selection->Contains(root) ||
        !selection->AllOf([pressed](Element* e) { return e->GetContainer() == pressed->GetContainer(); }))
        return nullptr;
    // Called only after the last refusal, so a drag that can start nothing leaves frame design
    // mode as it was.
    _area->LeaveFrameDesignMode();
    return std::make_unique<MoveSelectedElements>(context, pressed);
}

void SelectAndDrag::MouseMove(int32_t pixelX, int32_t pixelY, float x, float y, uint32_t keyFlags)
{
    if (!_beginningDrag)
        return;
    // Without the pressed button held its release went elsewhere (a box that opened under the press took it).
    if ((keyFlags & (_pressButton == RightMouseButton ? RightButtonHeldFlag : LeftButtonHeldFlag)) == 0) {
        ForgetPress();
        return;
    }
    if (DragThreshold(_pressPixelX, _pressPixelY).Contains(pixelX, pixelY))
        return;
    DRAWING_ASSERT(_area->GetViewState() == nullptr, u"_state == nullptr");
    // A press that could start nothing does not try again; installing a state forgets the press too.
    _beginningDrag = false;
    // The local reference outlives _pressedElement, which is cleared when a state is installed,
    // and keeps the element alive while MakeDragState works with it.
    const RefCountedPtr<Element> pressed(_pressedElement, addRef);
    std::unique_ptr<ViewState> state = MakeDragState(pressed.Get(), _pressedHitKind);
    if (!state)
        return;
    _area->SetViewState(std::move(state));
    if (ViewState* started = _area->GetViewState()) {
        // The state first gets the press where it really happened, then the current move, so the
        // distance covered inside the threshold is not lost: pressed at pixel 100 and first
        // outside at 110, the drag starts with 10 pixels.
        started->MouseDown(_pressButton, _pressPixelX, _pressPixelY, _pressPoint.x, _pressPoint.y, _pressModifiers);
        started->MouseMove(pixelX, pixelY, x, y, keyFlags);
    }
}

Qt::CursorShape SelectAndDrag::GetCursor(int32_t, int32_t, float x, float y)
{
    // Handles come before text, in the same order as in MouseDown, so where both overlap the
    // cursor announces the handle.
    if (!_area->FindGrabHandlesAt(x, y).empty())
        return Qt::CrossCursor;
    return FindSelectedTextAt({x, y}) != nullptr ? Qt::IBeamCursor : Qt::ArrowCursor;
}

void SelectAndDrag::KeyDown(uint32_t, uint32_t, bool&) {}

IContainer* SelectAndDrag::GetActiveContainer()
{
    ISelection* selection = _area->GetSelection();
    if (selection == nullptr)
        return nullptr;
    const ElementList& selected = selection->GetElements();
    if (selected.empty())
        return nullptr;
    Element* first = selected.front().Get();
    // One selected panel is itself the active container, but a panel selected together with a
    // button gives the container that holds the first of them.
    if (selected.size() == 1)
        if (IContainer* container = first->AsContainer())
            return container;
    return first->GetContainer();
}
