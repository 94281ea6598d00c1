/*
 * Offers rotating and flipping for the current selection. The enabled state and the execution
 * share one test, AllSelectedCan, so a command runs under the same condition that enables its
 * button. Free rotation hands over to a view state of the edit area, while the quarter turn and
 * the flips go straight to the action list as edit actions.
 */
#include "RibbonCommandHandlers/TransformRCH.h"

#include <memory>

#include "EditActions/FlipElementsEA.h"
#include "EditActions/RotateElementsEA.h"
#include "IEditArea.h"
#include "RibbonCommandHandlers/SelectionFacts.h"
#include "RibbonCommandIds.h"
#include "UndoRedo.h"
#include "ViewStates/RotationVS.h"

using namespace Drawing;
using namespace Platform::Ribbon;
using namespace Drawing::Windows::RibbonCommandIds;

RibbonCommandHandler* TransformOperationCommandHandler::Create(const RibbonCommandHandlerContext& context)
{
    return new TransformOperationCommandHandler(context);
}

const RibbonCommandHandler::CommandPropertyMap& TransformOperationCommandHandler::GetCommandIds() const
{
    static const CommandPropertyMap map = {{FreeRotateCommand, {PropertyKey::Enabled}},
                                           {Rotate90Command, {PropertyKey::Enabled}},
                                           {FlipVerticalCommand, {PropertyKey::Enabled}},
                                           {FlipHorizontalCommand, {PropertyKey::Enabled}}};
    return map;
}

bool TransformOperationCommandHandler::AllSelectedCan(uint32_t commandId) const
{
    // An empty selection is refused up front, so neither path below has to decide what "all
    // elements can" means for no elements.
    if (!_selection || _selection->GetElements().empty())
        return false;
    // During a refresh the shared summary answers, which saves asking the elements again for each
    // command. Both paths must apply the same rule per command.
    if (_refreshFacts != nullptr) {
        const SelectionFacts::Summary& facts = _refreshFacts->Get();
        switch (commandId) {
        case FreeRotateCommand:
            return facts.allRotate;
        case Rotate90Command:
            return facts.allRotate90;
        // This case covers both flip directions. Other ids do not get here, because the callers
        // check the id against GetCommandIds first.
        default:
            return facts.allFlip;
        }
    }
    return _selection->AllOf([commandId](Element* e) {
        switch (commandId) {
        case FreeRotateCommand:
            return e->CanRotate();
        case Rotate90Command:
            return e->CanRotate90();
        default:
            return e->CanFlip();
        }
    });
}

HRESULT TransformOperationCommandHandler::UpdateCommandProperty(uint32_t commandId, const PropertyKey& key,
                                                                const PropVariant*, PropVariant* newValue)
{
    if (key != PropertyKey::Enabled || GetCommandIds().count(commandId) == 0)
        return E_NOTIMPL;
    return SetBooleanValue(key, AllSelectedCan(commandId), newValue);
}

HRESULT TransformOperationCommandHandler::ExecuteCommand(uint32_t commandId, ExecutionVerb verb, const PropertyKey*,
                                                         const PropVariant*, IUISimplePropertySet*)
{
    if (verb != ExecutionVerb::Execute || GetCommandIds().count(commandId) == 0)
        return E_NOTIMPL;
    // A stale control may still be used after the selection changed: the edit actions require every element
    // to take the operation.
    if (!AllSelectedCan(commandId) || !_actionList)
        return S_OK;
    // Nothing is recorded at this point: the command switches the edit area into the rotation
    // state, and without an edit area it does nothing.
    if (commandId == FreeRotateCommand) {
        if (_editArea)
            _editArea->SetViewState(std::make_unique<FreeRotation>(GetViewStateContext()));
        return S_OK;
    }
    // The actions take plain element pointers, gathered once here for whichever of the three is
    // created.
    const std::vector<Element*> selected = _selection->GetElementPointers();
    if (commandId == Rotate90Command)
        _actionList->DoAndRecord(std::make_unique<RotateElements90>(selected));
    else if (commandId == FlipVerticalCommand)
        _actionList->DoAndRecord(std::make_unique<FlipElementsVertical>(selected));
    else
        _actionList->DoAndRecord(std::make_unique<FlipElementsHorizontal>(selected));
    return S_OK;
}
