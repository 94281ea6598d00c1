/*
 * Lets new elements hang on the pointer until a click places them, and starts this mode for a
 * paste. While the pointer moves, the elements are real children of the container under it, so
 * OnSnappedPointChanged moves them from container to container and sets their locations. The
 * release only records what is already in the drawing and selects it, whereas a cancel has to take
 * the elements out again. All elements share one container at any time, which is why the code asks
 * only the first one for it.
 */
#include "ViewStates/PlaceElementsVS.h"

#include <algorithm>
#include <vector>

#include "DrawingD2D/ZoomableWindow.h"
#include "DrawingLib/Assert.h"
#include "DrawingLib/Elements/ContainerElement.h"
#include "DrawingLib/Elements/IContainer.h"
#include "DrawingLib/Elements/RootElement.h"
#include "DrawingLib/Elements/TextBox.h"
#include "DrawingLib/IPlayWindow.h"
#include "EditActions/PlaceElementsEA.h"
#include "HintManager.h"
#include "IEditArea.h"
#include "IEditorProject.h"
#include "ISelection.h"
#include "LoadMessageReport.h"

using namespace Drawing;
using namespace Drawing::Windows;

DRAWING_ASSERT_SOURCE(u"ViewStates\\PlaceElementsVS");

namespace {

constexpr uint32_t placingHintId = 7;
constexpr uint32_t textBoxBindingHintId = 9;
constexpr char16_t placingHint[] = u"Click to place the elements. Press Alt for fine placement. Press Escape to cancel.";
constexpr char16_t textBoxBindingHint[] =
    u"You can make the TextBox display a process value by binding its Text property, for example to a channel "
    u"value.";

// The container and every container inside it.
void CollectContainers(IContainer* container, std::unordered_set<IContainer*>& out)
{
    out.insert(container);
    for (uint32_t i = 0; i < container->GetChildCount(); ++i)
        if (IContainer* inner = container->GetChild(i)->AsContainer())
            CollectContainers(inner, out);
}

IContainer* RootContainer(IEditArea* area)
{
    RootElement* root = area->GetProject()->GetRootElement();
    return root != nullptr ? root->AsContainer() : nullptr;
}

} // namespace

StatePlacingElements::StatePlacingElements(const ViewStateContext& context, const char16_t* actionName,
                                           std::vector<RefCountedPtr<Element>> elements, PlacedCallback onPlaced)
    : StateSnapMouseToGrid(context),
      _actionName(actionName),
      _elements(std::move(elements)),
      _onPlaced(std::move(onPlaced))
{
    // A cancel removes the elements from whatever container they are in, so one that already
    // belonged to the drawing would be lost from it.
    DRAWING_ASSERT(std::all_of(_elements.cbegin(), _elements.cend(),
                               [](auto& e) { return e->GetContainer() == nullptr; }),
                   u"all_of (elements.cbegin(), elements.cend(), [](auto& e) { return e->GetContainer() == nullptr; })");
    const PointF first = _elements.empty() ? PointF{} : _elements.front()->GetLocation();
    // Offsets are taken from the first element, which keeps the group's layout while it moves.
    // Elements at (10, 20) and (40, 25) get (0, 0) and (30, 5); with the snapped point at (100,
    // 100) they land at (100, 100) and (130, 105). Containers among the elements are noted with
    // all their inner containers, because an element must not be placed inside itself.
    for (const RefCountedPtr<Element>& element : _elements) {
        if (IContainer* container = element->AsContainer())
            CollectContainers(container, _excludedContainers);
        const PointF location = element->GetLocation();
        _offsets.push_back({location.x - first.x, location.y - first.y});
    }
}

StatePlacingElements::~StatePlacingElements() = default;

void StatePlacingElements::Start(uint32_t modifierFlags)
{
    StateSnapMouseToGrid::Start(modifierFlags);
    // One element that cannot be moved stops the whole placement, since the group is placed
    // together or not at all. The message names the first such element, and the cancel then ends
    // the state.
    const auto fixed = std::find_if(_elements.begin(), _elements.end(),
                                    [](const RefCountedPtr<Element>& e) { return !e->IsMovable(); });
    if (fixed == _elements.end()) {
        if (_hintManager)
            _hintManager->ShowHint(*_area->GetZoomableWindow(), placingHintId, StringBuffer(placingHint), false);
        return;
    }
    if (auto* window = dynamic_cast<IPlayWindow*>(_area->GetZoomableWindow()))
        window->ShowMessageBox(StringBuffer::Formatted(u"Some of the elements, such as %s, cannot be placed.",
                                                       (*fixed)->GetType().typeName));
    Complete(true);
}

void StatePlacingElements::Complete(bool cancelled)
{
    if (!cancelled) {
        if (_onPlaced)
            _onPlaced();
        if (_elements.size() == 1 && dynamic_cast<TextBox*>(_elements.front().Get()) != nullptr && _hintManager)
            _hintManager->ShowHint(*_area->GetZoomableWindow(), textBoxBindingHintId, StringBuffer(textBoxBindingHint),
                                   false);
    } else if (!_elements.empty()) {
        // Without a container the elements never entered the drawing, and there is nothing to take
        // out.
        if (IContainer* container = _elements.front()->GetContainer()) {
            // In one removal: one by one, each was searched for among the container's children.
            std::vector<Element*> placed;
            placed.reserve(_elements.size());
            for (const RefCountedPtr<Element>& element : _elements) {
                DRAWING_ASSERT(element->GetContainer() == container, u"e->GetContainer() == container");
                placed.push_back(element.Get());
            }
            RemoveElements(placed);
            _area->GetZoomableWindow()->InvalidateDrawingRect(nullptr);
        }
    }
    if (_hintManager)
        _hintManager->HideHint(*_area->GetZoomableWindow(), placingHintId);
    StateSnapMouseToGrid::Complete(cancelled);
}

Qt::CursorShape StatePlacingElements::GetCursor(int32_t, int32_t, float, float)
{
    // The elements themselves show where the pointer is.
    return Qt::BlankCursor;
}

void StatePlacingElements::MouseDown(uint32_t button, int32_t pixelX, int32_t pixelY, float x, float y,
                                     uint32_t modifiers)
{
    StateSnapMouseToGrid::MouseDown(button, pixelX, pixelY, x, y, modifiers);
    // Lets MouseUp ignore a release whose press came before this state began; without it such a
    // release could place the elements at once.
    _pressed = true;
}

void StatePlacingElements::MouseUp(uint32_t, int32_t, int32_t, float, float, uint32_t)
{
    if (!_pressed || _elements.empty())
        return;
    // The elements may not have entered a container yet. The release then records nothing and the
    // state goes on, so a later click can still place them.
    IContainer* container = _elements.front()->GetContainer();
    if (container == nullptr)
        return;
    // The elements already lie in the container at their final locations, so the action is
    // recorded as done and not carried out. _elements is still needed below for the selection and
    // in Complete.
    _actionList->RecordDone(std::make_unique<UndoRedoPlaceElements>(_actionName.GetText(), container, _elements));
    if (ISelection* selection = _area->GetSelection())
        selection->SetElements(_elements);
    Complete(false);
}

void StatePlacingElements::Draw()
{
    StateSnapMouseToGrid::Draw();
    if (!IsPending() || _elements.empty())
        return;
    IContainer* container = _elements.front()->GetContainer();
    if (container == nullptr)
        return;
    // Tells the user whether the click would put the elements straight into the drawing or into a
    // container nested in it.
    const bool root = container == RootContainer(_area);
    DrawContainerHighlight(container, root ? u"Place directly in mimic" : u"Place in this container");
}

IContainer* StatePlacingElements::GetActiveContainer()
{
    IContainer* root = RootContainer(_area);
    if (root == nullptr)
        return nullptr;
    const PointF p = _area->GetZoomableWindow()->ScreenToDrawing(_mousePoint.x, _mousePoint.y);
    // A container qualifies only if it accepts the type of every element, so the group is never
    // split. The dragged containers are left out because they lie in the drawing under the pointer
    // themselves and would otherwise be found as their own target.
    const auto accepts = [this](IContainer* container) {
        if (_excludedContainers.count(container) != 0)
            return false;
        return std::all_of(_elements.begin(), _elements.end(),
                           [container](const RefCountedPtr<Element>& e) { return container->CanInsert(e->GetType()); });
    };
    IContainer* found = FindContainerAt(root, accepts, p, nullptr);
    // The drawing's root takes every type; it stands in should a filter refuse it all the same.
    return found != nullptr ? found : root;
}

// Brings the elements into the container under the pointer if they are not there yet, then puts
// each at the snapped point plus its offset. The locations are set on every call, including those
// where the container stays the same.
void StatePlacingElements::OnSnappedPointChanged(IContainer* container, float x, float y)
{
    if (_elements.empty())
        return;
    if (_elements.front()->GetContainer() != container) {
        // All in the drawing, they move on top of the container in one move, in their order, which shifts no
        // other child; otherwise (their first entry) each enters on top in turn.
        std::vector<PlacedChild> moving;
        // The target indices follow the present children: with 5 children in the container, three
        // elements get 5, 6 and 7. On the first entry no element has a container, the list stays
        // empty and the branch that appends them is taken.
        for (const RefCountedPtr<Element>& element : _elements)
            if (element->GetContainer() != nullptr && element->GetContainer() != container)
                moving.push_back({element.Get(), container->GetChildCount() + uint32_t(moving.size())});
        if (moving.size() == _elements.size()) {
            container->MoveChildrenHere(std::move(moving));
        } else {
            for (const RefCountedPtr<Element>& element : _elements) {
                if (element->GetContainer() == nullptr)
                    container->AppendChild(element.Get());
                else
                    container->MoveChildHere(container->GetChildCount(), element.Get());
            }
        }
    }
    for (size_t i = 0; i < _elements.size(); ++i)
        _elements[i]->SetLocation(x + _offsets[i].x, y + _offsets[i].y);
}

// Paste ----------------------------------------------------------------------------------------------------------

bool PasteElementsToPlace(IEditArea& area, const ViewStateContext& context, const ShowRebaseDialog& showRebaseDialog)
{
    ColorTable* colorTable = area.GetProject()->GetColorTable();
    if (colorTable == nullptr)
        return false;
    std::vector<RefCountedPtr<Element>> elements;
    std::vector<ColorId> addedColors;
    std::vector<Drawing::LoadMessage> messages;
    if (!PasteElementsFromClipboard(showRebaseDialog, *colorTable, elements, addedColors, &messages))
        return false;
    if (elements.empty())
        return false;
    ReportLoadMessages(area.GetHWnd(), StringBuffer(u"Clipboard"),
                       u"There were some error and warnings while reading the elements from the clipboard. The "
                       u"properties they name keep their default values; the details list them.",
                       messages);
    // The old selection goes first; the pasted elements become the selection only when the click
    // places them.
    if (ISelection* selection = area.GetSelection())
        selection->Clear();
    // The empty callback is allowed, as Complete tests it before the call. The elements are moved
    // into the state, so the local list must not be used afterwards.
    area.SetViewState(std::make_unique<StatePlacingElements>(context, u"Paste elements", std::move(elements),
                                                             StatePlacingElements::PlacedCallback()));
    return true;
}
