/*
 * Drags the selected elements live: each step really moves them, and into other containers too, so
 * the release only records what has happened and a cancel has to undo it. The constructor takes
 * each movable element's offset and starting placement, MouseDown fixes the grab offset, and
 * MoveStep works out the pressed element's place from the last pointer position and puts the
 * others at their offsets from it. Pointer moves and the Alt key both run MoveStep, which does
 * nothing before MouseDown. MouseUp and Escape end in Complete.
 */
#include "ViewStates/MoveElementsVS.h"

#include <algorithm>
#include <unordered_map>

#include <QImage>
#include <QPainter>

#include "DrawingD2D/D2DTextLayout.h"
#include "DrawingD2D/VirtualKeyCodes.h"
#include "DrawingD2D/VirtualKeys.h"
#include "DrawingD2D/ZoomableWindow.h"
#include "DrawingLib/Assert.h"
#include "DrawingLib/Elements/ContainerElement.h"
#include "DrawingLib/Elements/Element.h"
#include "DrawingLib/Elements/FloatingFrame.h"
#include "DrawingLib/Elements/IContainer.h"
#include "DrawingLib/Elements/RootElement.h"
#include "HintManager.h"
#include "IEditArea.h"
#include "IEditorProject.h"
#include "ISelection.h"
#include "PG/IPropertyGrid.h"

using namespace Drawing;
using namespace Drawing::Windows;
using namespace Drawing::Windows::VirtualKeyCodes;

DRAWING_ASSERT_SOURCE(u"ViewStates\\MoveElementsVS");

namespace {

constexpr uint32_t arrowKeysHintId = 23;
constexpr uint32_t finePlacementHintId = 22;

} // namespace

// Checks the preconditions, then gathers for the movable elements what the drag needs. The start
// container is read once here; later code tells whether the elements have changed container by
// comparing with it.
MoveSelectedElements::MoveSelectedElements(const ViewStateContext& context, Element* clickedElement)
    : ViewState(context),
      _selection(context.editArea->GetSelection(), addRef),
      _clickedElement(clickedElement),
      _startContainer(clickedElement->GetContainer())
{
    ISelection* selection = _selection.Get();
    const ElementList& elems = selection->GetElements();
    for (const RefCountedPtr<Element>& e : elems)
        DRAWING_ASSERT(dynamic_cast<FloatingFrame*>(e.Get()) == nullptr,
                       u"dynamic_cast<FloatingFrame*>(e.Get()) == nullptr");
    DRAWING_ASSERT(selection->Contains(clickedElement), u"_area->GetSelection()->Contains (clickedElement)");
    // One shared container is a must: the pressed element's container stands for that of all the
    // moved elements in every later step.
    DRAWING_ASSERT(std::all_of(elems.cbegin(), elems.cend(),
                               [=](const RefCountedPtr<Element>& e) {
                                   return e->GetContainer() == clickedElement->GetContainer();
                               }),
                   u"all_of (elems.cbegin(), elems.cend(), [=](const RefCountedPtr<Element>& e) { return "
                   u"e->GetContainer() == clickedElement->GetContainer(); })");
    DRAWING_ASSERT(!selection->Contains(_area->GetProject()->GetRootElement()),
                   u"!_area->GetSelection()->Contains (_area->GetProject()->GetInnerRootElement())");
    const PointF origin = clickedElement->GetLocation();
    _records.reserve(elems.size());
    _movedElements.reserve(elems.size());
    for (const RefCountedPtr<Element>& e : elems) {
        // Elements that cannot move get no record, so they stay behind while the rest of the
        // selection is dragged.
        if (!e->IsMovable())
            continue;
        ElementPlacement start = ElementPlacement::Of(e.Get());
        // With the pressed element at (100, 50), one at (130, 40) gets the offset (30, -10); when
        // the pressed one goes to (200, 80), the other goes to (230, 70). The pressed element's
        // own offset is (0, 0).
        const PointF offset{start.location.x - origin.x, start.location.y - origin.y};
        // The index is read when the elements first leave their container (RecordFormerIndices); where the move
        // ends, at the release.
        _records.push_back({e.Get(), offset, -1, std::move(start), {}});
        _movedElements.push_back(e.Get());
        const Type* type = &e->GetType();
        if (std::find(_movedTypes.begin(), _movedTypes.end(), type) == _movedTypes.end())
            _movedTypes.push_back(type);
        // The containers collected here are refused as targets in MoveStep; otherwise a container
        // could be dropped into itself.
        if (IContainer* container = e->AsContainer())
            container->CollectContainers(_excludedContainers);
    }
}

MoveSelectedElements::~MoveSelectedElements() = default;

// Only a move into another container needs the places among the first container's children to return to; a
// drag within the container, the usual one, never walks them.
void MoveSelectedElements::RecordFormerIndices()
{
    if (_indicesRecorded)
        return;
    // The indices are read just once, while the elements are still in their first container. A
    // second reading after they have left would overwrite the only note of their old places.
    _indicesRecorded = true;
    // One walk of the container instead of a search for each of a thousand elements selected.
    std::unordered_map<const Element*, uint32_t> indices;
    for (uint32_t i = 0; i < _startContainer->GetChildCount(); ++i)
        indices.emplace(_startContainer->GetChild(i), i);
    for (MoveRecord& record : _records) {
        const auto found = indices.find(record.element);
        record.index = int32_t(found != indices.end() ? found->second : _startContainer->IndexOfChild(record.element));
    }
}

void MoveSelectedElements::Start(uint32_t modifierFlags)
{
    ViewState::Start(modifierFlags);
    // Alt may be down already when the drag starts, and no new key press would then tell.
    _finePlacement = (modifierFlags & AltKeyFlag) != 0;
    _forwardingSuspension.emplace(_selection.Get());
    // The rest of the drawing stays while they move.
    _area->SetDraggedElements(_movedElements);
    if (_hintManager) {
        ZoomableWindow& window = *_area->GetZoomableWindow();
        _hintManager->ShowHint(window, arrowKeysHintId,
                               StringBuffer(u"You can also move elements with the arrow keys (Alt+arrow for fine "
                                            u"movement)."),
                               false);
        _hintManager->ShowHint(window, finePlacementHintId,
                               StringBuffer(u"Press Alt for fine placement while moving elements."), false);
    }
}

void MoveSelectedElements::Complete(bool cancelled)
{
    // Ends what Start began, whether the drag is kept or cancelled.
    _forwardingSuspension.reset();
    _area->SetDraggedElements({});
    if (cancelled) {
        // Container first, placement second: the saved locations are in the start container's
        // coordinates and would mean another place inside a different one.
        ReturnToFormerIndices(_startContainer, _records);
        for (const MoveRecord& record : _records)
            record.start.Restore(record.element);
    }
    ViewState::Complete(cancelled);
}

// Converts the press from window to drawing, then to the owner element's coordinates and on to
// those of the container's children, where element locations are given.
void MoveSelectedElements::MouseDown(uint32_t, int32_t, int32_t, float x, float y, uint32_t)
{
    ZoomableWindow* window = _area->GetZoomableWindow();
    PointF p = window->ScreenToDrawing(x, y);
    p = _startContainer->GetOwnerElement()->TransformPointFromRoot(p.x, p.y);
    Matrix3x2 toChildren = _startContainer->GetTransform();
    // When the transform has no inverse, the point stays in the owner element's coordinates.
    if (toChildren.Invert())
        p = toChildren.TransformPoint(p);
    _pressPoint = p;
    const PointF location = _clickedElement->GetLocation();
    // An element at (100, 50) pressed at (110, 55) gives (-10, -5); with the pointer at (210, 105)
    // it then goes to (200, 100), before any snapping.
    _grabOffset = {location.x - p.x, location.y - p.y};
    _pointer = {x, y};
    _pressed = true;
}

void MoveSelectedElements::MouseUp(uint32_t, int32_t, int32_t, float, float, uint32_t)
{
    IContainer* container = _clickedElement->GetContainer();
    // Compares with the state at the start and not with the last step, so elements dragged away
    // and back to where they were leave no entry in the history.
    bool moved = container != _startContainer;
    for (const MoveRecord& record : _records) {
        const PointF now = record.element->GetLocation();
        moved = moved || now.x != record.start.location.x || now.y != record.start.location.y;
    }
    if (moved && _actionList) {
        // The end placements go into a copy that the action takes over; the state's own records
        // keep only the starts.
        std::vector<MoveRecord> records = _records;
        for (MoveRecord& record : records)
            record.end = ElementPlacement::Of(record.element);
        // Recorded as done rather than done again, since MoveStep has put the elements in place
        // already.
        _actionList->RecordDone(std::make_unique<UndoRedoMoveElements>(std::move(records), _startContainer, container));
    }
    Complete(false);
    _area->GetZoomableWindow()->InvalidateDrawingRect(nullptr);
}

void MoveSelectedElements::MouseMove(int32_t, int32_t, float x, float y, uint32_t)
{
    // Kept so that pressing or releasing Alt can repeat the step at the same spot without a
    // pointer move.
    _pointer = {x, y};
    MoveStep();
}

void MoveSelectedElements::KeyDown(uint32_t virtualKey, uint32_t, bool& handled)
{
    if (virtualKey == VK_ESCAPE) {
        Complete(true);
        handled = true;
        return;
    }
    if (!handled && virtualKey == VK_MENU) {
        _finePlacement = true;
        MoveStep();
        handled = true;
    }
}

void MoveSelectedElements::KeyUp(uint32_t virtualKey, uint32_t, bool& handled)
{
    if (!handled && virtualKey == VK_MENU) {
        _finePlacement = false;
        MoveStep();
        handled = true;
    }
}

// Finds the container under the pointer, works out the pressed element's new location in it and
// moves all elements there, changing their container first if needed. Returns early when nothing
// would change.
void MoveSelectedElements::MoveStep()
{
    if (!_pressed || !IsPending())
        return;
    ZoomableWindow* window = _area->GetZoomableWindow();
    RootElement* root = _area->GetProject()->GetRootElement();
    IContainer* rootContainer = root->AsContainer();
    PointF p = window->ScreenToDrawing(_pointer.x, _pointer.y);
    // The same conversion as at the press but down to the root container's children, because the
    // search for a target starts at the root.
    Matrix3x2 fromRoot = root->GetLocalTransform();
    if (fromRoot.Invert())
        p = fromRoot.TransformPoint(p);
    Matrix3x2 toChildren = rootContainer->GetTransform();
    if (toChildren.Invert())
        p = toChildren.TransformPoint(p);
    const auto accepts = [this](IContainer* container) {
        if (_excludedContainers.count(container) != 0)
            return false;
        return std::all_of(_movedTypes.begin(), _movedTypes.end(),
                           [container](const Type* type) { return container->CanInsert(*type); });
    };
    PointF inTarget;
    IContainer* target = FindContainerAt(rootContainer, accepts, p, &inTarget);
    // Over no container that takes every moved type, the elements stay where the last step left
    // them.
    if (target == nullptr)
        return;
    PointF n{inTarget.x + _grabOffset.x, inTarget.y + _grabOffset.y};
    // Only the pressed element's location is snapped. The others keep their offsets, so one lying
    // 3 units beside it stays 3 units beside it, even between grid lines.
    if (!_finePlacement) {
        const float spacing = target->GetContainerElement().GetGridSpacing();
        n = {StateSnapMouseToGrid::SnapToGrid(n.x, spacing), StateSnapMouseToGrid::SnapToGrid(n.y, spacing)};
    }
    const bool changeContainer = target != _clickedElement->GetContainer();
    const PointF current = _clickedElement->GetLocation();
    // With the grid on, many pointer moves give the same snapped location; leaving here spares
    // them a repaint.
    if (!changeContainer && current.x == n.x && current.y == n.y)
        return;
    // The grid shows the moved values once, after the step, rather than taking each element's notices.
    const PG::PropertyGridRefreshBatch gridBatch(_area->GetPropertyGrid());
    const auto moveAll = [&] {
        for (const MoveRecord& record : _records)
            record.element->SetLocation(n.x + record.offset.x, n.y + record.offset.y);
    };
    // The cheap path, for a move within the container whose highlight is shown or before any is
    // shown. A change of container takes the path below, which repaints the whole canvas.
    if (!changeContainer && (_shownContainer == target || _shownContainer == nullptr)) {
        // The container and its grid stay: only the elements' own areas change, and at the first step the
        // highlight appears around the container. The canvas itself finds whether the grid it shows stays.
        {
            // The inner block ends this object's life right after the move, before the highlight's
            // areas are invalidated.
            const ElementAreaRepaint repaint(*_area, _movedElements);
            moveAll();
        }
        if (_shownContainer == nullptr)
            _area->InvalidateWindowAreas(GetContainerHighlightAreas(target, HighlightCaption(target)));
        _shownContainer = target;
        return;
    }
    if (changeContainer) {
        // Has to come before the children change hands; only the first call does any work.
        RecordFormerIndices();
        if (target == _startContainer) {
            // Coming back to the start container restores the old places among its children
            // instead of putting the elements on top.
            ReturnToFormerIndices(_startContainer, _records);
        } else {
            // On top of the target in the order recorded, all in one move.
            std::vector<PlacedChild> placed;
            // A target with 3 children takes three moved elements at 3, 4 and 5, so they keep
            // their order among themselves.
            uint32_t index = target->GetChildCount();
            for (const MoveRecord& record : _records)
                placed.push_back({record.element, index++});
            target->MoveChildrenHere(std::move(placed));
        }
    }
    // After the change of container, since the new location is in the target's coordinates.
    moveAll();
    _shownContainer = target;
    window->InvalidateDrawingRect(nullptr);
}

void MoveSelectedElements::Draw()
{
    if (_records.empty())
        return;
    // The first record speaks for all, as the elements share one container throughout the drag.
    IContainer* container = _records.front().element->GetContainer();
    if (container == nullptr)
        return;
    DrawContainerHighlight(container, HighlightCaption(container));
}

namespace {

constexpr const char16_t* moveCaption = u"Move to this container";
constexpr const char16_t* keepCaption = u"Keep in this container";

} // namespace

const char16_t* MoveSelectedElements::HighlightCaption(IContainer* container) const
{
    // Measured against the start container, so the caption changes back when the elements return
    // to it.
    return container != _startContainer ? moveCaption : keepCaption;
}

void MoveSelectedElements::LayOutCaptions()
{
    // Measured, which loads the font, and drawn on an image as the canvas draws on its back buffer, which
    // renders the glyphs once for the font's cache.
    QImage scratch(400, 40, QImage::Format_ARGB32_Premultiplied);
    QPainter painter(&scratch);
    // These are the two captions HighlightCaption can return; one added there belongs here too, or
    // its first layout falls into a drag.
    for (const char16_t* caption : {moveCaption, keepCaption}) {
        const RefCountedPtr<D2DTextLayout> layout = GetCaptionLayout(caption);
        layout->GetWidth();
        layout->Draw(painter, QPointF(0, 0), QColor(Qt::black));
    }
}

IContainer* MoveSelectedElements::GetActiveContainer()
{
    // Follows the drag: once MoveStep has put the elements into another container, that one is
    // returned.
    return _clickedElement->GetContainer();
}
