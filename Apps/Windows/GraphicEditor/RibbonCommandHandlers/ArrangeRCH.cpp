/*
 * Runs the two stacking-order commands and the six alignments on the selected elements. One table
 * ties each alignment command to an axis and an anchor; the command map, the enabled state and the
 * execution all read it. The alignments' enabled state is one answer kept per selection, while
 * execution does not rely on it and checks the selection again. Changes go through the action list
 * as undoable steps, and without that list no element is changed.
 */
#include "RibbonCommandHandlers/ArrangeRCH.h"

#include <algorithm>
#include <memory>
#include <typeinfo>
#include <vector>

#include "DrawingLib/Elements/FloatingFrame.h"
#include "DrawingLib/Elements/TabPage.h"
#include "EditActions/BringToFrontSendToBackEA.h"
#include "IEditArea.h"
#include "RibbonCommandHandlers/SelectionFacts.h"
#include "RibbonCommandIds.h"
#include "UndoRedo.h"

using namespace Drawing;
using namespace Platform::Ribbon;
using namespace Drawing::Windows::RibbonCommandIds;

namespace {

struct Alignment {
    uint32_t commandId;
    bool horizontal;
    AlignmentAnchor anchor;
};

// In the order of the Align Elements drop-down.
constexpr Alignment alignments[] = {
    {AlignLeftCommand, true, AlignmentAnchor::Near},      {AlignCenterCommand, true, AlignmentAnchor::Center},
    {AlignRightCommand, true, AlignmentAnchor::Far},      {AlignTopCommand, false, AlignmentAnchor::Near},
    {AlignMiddleCommand, false, AlignmentAnchor::Center}, {AlignBottomCommand, false, AlignmentAnchor::Far},
};

// Null means the command is no alignment; ExecuteCommand uses that to tell the alignments from the
// two stacking commands.
const Alignment* FindAlignment(uint32_t commandId)
{
    const auto it = std::find_if(std::begin(alignments), std::end(alignments),
                                 [=](const Alignment& a) { return a.commandId == commandId; });
    return it == std::end(alignments) ? nullptr : it;
}

// False for an empty list and for a first element without a container; without the null test,
// several elements that all lack a container would count as sharing one.
bool InOneContainer(const std::vector<Element*>& elements)
{
    return !elements.empty() && elements.front()->GetContainer() != nullptr &&
           std::all_of(elements.begin(), elements.end(),
                       [&](Element* e) { return e->GetContainer() == elements.front()->GetContainer(); });
}

// Tab pages and root elements have no anchors to align by.
bool HasAlignmentAnchors(const Element* element)
{
    return dynamic_cast<const TabPage*>(element) == nullptr && element->AsRootElement() == nullptr;
}

float GetAnchor(const Element& element, bool horizontal, AlignmentAnchor anchor)
{
    // The enumerator's number is passed on as the edge index, so the values 0, 1 and 2 of
    // AlignmentAnchor must not be renumbered.
    const auto which = static_cast<uint32_t>(anchor);
    return horizontal ? element.GetHorizontalEdge(which) : element.GetVerticalEdge(which);
}

void SetAnchor(Element& element, bool horizontal, AlignmentAnchor anchor, float value)
{
    const auto which = static_cast<uint32_t>(anchor);
    horizontal ? element.SetHorizontalEdge(which, value) : element.SetVerticalEdge(which, value);
}

} // namespace

RibbonCommandHandler* LayoutAlignCommandHandler::Create(const RibbonCommandHandlerContext& context)
{
    return new LayoutAlignCommandHandler(context);
}

const RibbonCommandHandler::CommandPropertyMap& LayoutAlignCommandHandler::GetCommandIds() const
{
    static const CommandPropertyMap map = [] {
        CommandPropertyMap m = {{BringToFrontCommand, {PropertyKey::Enabled}},
                                {SendToBackCommand, {PropertyKey::Enabled}}};
        // A new row in the table gets its map entry here without further change.
        for (const Alignment& alignment : alignments)
            m[alignment.commandId] = {PropertyKey::Enabled};
        return m;
    }();
    return map;
}

HRESULT LayoutAlignCommandHandler::UpdateCommandProperty(uint32_t commandId, const PropertyKey& key,
                                                         const PropVariant*, PropVariant* newValue)
{
    if (key != PropertyKey::Enabled)
        return E_NOTIMPL;
    if (commandId == BringToFrontCommand || commandId == SendToBackCommand)
        return SetBooleanValue(key, true, newValue);
    if (FindAlignment(commandId) == nullptr)
        return E_NOTIMPL;
    return SetBooleanValue(key, IsAlignable(), newValue);
}

bool LayoutAlignCommandHandler::IsAlignable()
{
    // A tab page has no anchors: the alignments wait until it leaves the selection.
    if (!_alignable && _refreshFacts != nullptr)
        _alignable = _refreshFacts->Get().alignable;
    // This asks whether an answer is stored, not whether it is true: a stored false also skips the
    // walk, until ForgetSelectionFacts clears it.
    if (!_alignable) {
        // Whether an element is a tab page follows from its class: cast once per run of one class.
        const std::type_info* lastClass = nullptr;
        bool lastHasAnchors = false;
        // A missing selection or fewer than two elements gives false, since the first element only
        // serves as the reference for others.
        _alignable = _selection && _selection->GetElements().size() > 1 && _selection->AllOf([&](Element* e) {
            // The initial null never equals a real type, so the first element always sets
            // lastHasAnchors before it is read.
            if (const std::type_info* type = &typeid(*e); type != lastClass) {
                lastClass = type;
                lastHasAnchors = dynamic_cast<const TabPage*>(e) == nullptr;
            }
            return lastHasAnchors && e->AsRootElement() == nullptr;
        });
    }
    return *_alignable;
}

HRESULT LayoutAlignCommandHandler::ExecuteCommand(uint32_t commandId, ExecutionVerb verb, const PropertyKey*,
                                                  const PropVariant*, IUISimplePropertySet*)
{
    const Alignment* alignment = FindAlignment(commandId);
    if (verb != ExecutionVerb::Execute ||
        (alignment == nullptr && commandId != BringToFrontCommand && commandId != SendToBackCommand))
        return E_NOTIMPL;
    // One floating frame anywhere in the selection refuses the whole command, stacking and
    // alignment alike.
    if (!_selection || _selection->AnyOf([](Element* e) { return dynamic_cast<FloatingFrame*>(e) != nullptr; }))
        return S_FALSE;
    if (_editArea)
        _editArea->CancelViewState();
    if (alignment != nullptr) {
        Align(alignment->horizontal, alignment->anchor);
        return S_OK;
    }
    // Stacking order is changed only within one container; a selection spread over several is left
    // as it is, still with S_OK.
    const std::vector<Element*> selected = _selection->GetElementPointers();
    if (!InOneContainer(selected) || !_actionList)
        return S_OK;
    if (commandId == BringToFrontCommand)
        _actionList->DoAndRecord(std::make_unique<UndoRedoBringToFront>(selected));
    else
        _actionList->DoAndRecord(std::make_unique<UndoRedoSendToBack>(selected));
    return S_OK;
}

void LayoutAlignCommandHandler::Align(bool horizontal, AlignmentAnchor anchor)
{
    const std::vector<Element*> selected = _selection->GetElementPointers();
    // Coordinates of different containers cannot be compared, and a stale control may still be used while a
    // tab page or the root is selected.
    if (selected.size() < 2 || !InOneContainer(selected) ||
        !std::all_of(selected.begin(), selected.end(), HasAlignmentAnchors) || !_actionList)
        return;
    // The recorded action outlives this call and copies these vectors, so it must hold counted
    // references rather than the selection's raw pointers.
    std::vector<RefCountedPtr<Element>> elements;
    // Runs parallel to elements: entry 0 is stored but not restored, which keeps the indexes
    // equal.
    std::vector<float> oldCoordinates;
    for (Element* element : selected) {
        elements.emplace_back(element, addRef);
        oldCoordinates.push_back(GetAnchor(*element, horizontal, anchor));
    }
    _actionList->DoAndRecord(MakeUndoRedoAction(u"Align elements", [=](UndoOrRedo direction) {
        // With Near anchors at 10, 40 and 70, redo sets the second and third to 10, and undo puts
        // back 40 and 70. The reference is read afresh at each redo, not captured.
        if (direction == UndoOrRedo::Redo) {
            // The first element is the reference and never moves.
            const float reference = GetAnchor(*elements.front(), horizontal, anchor);
            for (size_t i = 1; i < elements.size(); ++i)
                SetAnchor(*elements[i], horizontal, anchor, reference);
        } else {
            for (size_t i = 1; i < elements.size(); ++i)
                SetAnchor(*elements[i], horizontal, anchor, oldCoordinates[i]);
        }
    }));
}
