/*
 * Runs Undo, Redo, Cut, Copy and Paste for the ribbon. One handler listens to the action list and
 * invalidates the enabled state of its two commands when an action is applied or undone, so that
 * the ribbon asks for it again. The other works on the current selection: it copies elements to
 * the clipboard, records a cut as an undoable action, and for a paste starts placing the
 * clipboard's elements on the canvas. Cut, Copy, Undo and Redo first cancel the canvas's current
 * view state.
 */
#include "RibbonCommandHandlers/EditRCH.h"

#include <algorithm>

#include <QWidget>

#include "ClipboardHelpers.h"
#include "Dialogs/RebaseDialog.h"
#include "DrawingLib/Colors/ColorTable.h"
#include "DrawingLib/Elements/IContainer.h"
#include "DrawingLib/Elements/RootElement.h"
#include "EditActions/CutElementsEA.h"
#include "IEditArea.h"
#include "IEditorProject.h"
#include "IEditorProjectWindow.h"
#include "RibbonCommandIds.h"
#include "UndoRedo.h"
#include "ViewStates/PlaceElementsVS.h"

using namespace Drawing;
using namespace Platform::Ribbon;
using namespace Drawing::Windows::RibbonCommandIds;

namespace {

// The task dialog's Close button.
constexpr int32_t CloseButton = 8;

} // namespace

RibbonCommandHandler* UndoRedoCommandHandler::Create(const RibbonCommandHandlerContext& context)
{
    return new UndoRedoCommandHandler(context);
}

UndoRedoCommandHandler::UndoRedoCommandHandler(const RibbonCommandHandlerContext& context)
    : RibbonCommandHandlerDisabledWhilePlaying(context)
{
    // The handler also works without an action list: it then subscribes to nothing, leaves its
    // state questions unanswered and changes no history when run.
    if (_actionList)
        SubscribeEvent<ActionListChangedEvent>(_actionList->GetEventSource(), &OnActionListChanged, this);
}

UndoRedoCommandHandler::~UndoRedoCommandHandler()
{
    // Takes back the constructor's subscription with the same source, function and context; left
    // in place, it would call into a destroyed handler.
    if (_actionList)
        UnsubscribeEvent<ActionListChangedEvent>(_actionList->GetEventSource(), &OnActionListChanged, this);
}

void UndoRedoCommandHandler::OnActionListChanged(void* context, void*, const int32_t& kind)
{
    // Marking the history as saved changes neither command.
    if (kind != ActionListChangedEvent::Applied && kind != ActionListChangedEvent::Undone)
        return;
    auto* handler = static_cast<UndoRedoCommandHandler*>(context);
    // One step can change both answers: the first undo after an edit makes Redo available and may
    // use up the last undo step.
    handler->InvalidateProperty(UndoCommand, PropertyKey::Enabled);
    handler->InvalidateProperty(RedoCommand, PropertyKey::Enabled);
}

const RibbonCommandHandler::CommandPropertyMap& UndoRedoCommandHandler::GetCommandIds() const
{
    static const CommandPropertyMap map = {{UndoCommand, {PropertyKey::Enabled}},
                                           {RedoCommand, {PropertyKey::Enabled}}};
    return map;
}

HRESULT UndoRedoCommandHandler::UpdateCommandProperty(uint32_t commandId, const PropertyKey& key, const PropVariant*,
                                                      PropVariant* newValue)
{
    // Without a history the state stays unanswered rather than being reported as disabled.
    if (key != PropertyKey::Enabled || !_actionList)
        return E_NOTIMPL;
    if (commandId == UndoCommand)
        return SetBooleanValue(key, _actionList->CanUndo(), newValue);
    if (commandId == RedoCommand)
        return SetBooleanValue(key, _actionList->CanRedo(), newValue);
    return E_NOTIMPL;
}

HRESULT UndoRedoCommandHandler::ExecuteCommand(uint32_t commandId, ExecutionVerb verb, const PropertyKey*,
                                               const PropVariant*, IUISimplePropertySet*)
{
    // Foreign commands and verbs other than Execute are refused before the view state is touched,
    // so they can't interrupt work on the canvas.
    if (verb != ExecutionVerb::Execute || (commandId != UndoCommand && commandId != RedoCommand))
        return E_NOTIMPL;
    // A half-done creation, move or text edit ends before the history moves.
    if (_editArea)
        _editArea->CancelViewState();
    if (!_actionList)
        return S_OK;
    // The ribbon may show a state older than the history: nothing to do then.
    if (commandId == UndoCommand && _actionList->CanUndo())
        _actionList->Undo();
    else if (commandId == RedoCommand && _actionList->CanRedo())
        _actionList->Redo();
    return S_OK;
}

RibbonCommandHandler* CutCopyPasteCommandHandler::Create(const RibbonCommandHandlerContext& context)
{
    return new CutCopyPasteCommandHandler(context);
}

const RibbonCommandHandler::CommandPropertyMap& CutCopyPasteCommandHandler::GetCommandIds() const
{
    static const CommandPropertyMap map = {{CutCommand, {PropertyKey::Enabled}},
                                           {CopyCommand, {PropertyKey::Enabled}},
                                           {PasteCommand, {PropertyKey::Enabled}}};
    return map;
}

bool CutCopyPasteCommandHandler::IsDisabledWithoutSelection(uint32_t commandId) const
{
    // Paste is left out here and in the two methods below: it takes its elements from the
    // clipboard and works with nothing selected.
    return commandId == CutCommand || commandId == CopyCommand;
}

bool CutCopyPasteCommandHandler::IsDisabledForRootElement(uint32_t commandId) const
{
    return commandId == CutCommand || commandId == CopyCommand;
}

bool CutCopyPasteCommandHandler::DependsOnSelection(uint32_t commandId) const
{
    return commandId == CutCommand || commandId == CopyCommand;
}

HRESULT CutCopyPasteCommandHandler::UpdateCommandProperty(uint32_t, const PropertyKey& key, const PropVariant*,
                                                          PropVariant* newValue)
{
    if (key != PropertyKey::Enabled)
        return E_NOTIMPL;
    // The answer is a plain true, because the conditions on the selection are told by the three
    // methods above. The clipboard isn't looked at either: Paste finds out when it runs whether
    // there is something to place, and shows a message if not.
    return SetBooleanValue(key, true, newValue);
}

HRESULT CutCopyPasteCommandHandler::ExecuteCommand(uint32_t commandId, ExecutionVerb verb, const PropertyKey*,
                                                   const PropVariant*, IUISimplePropertySet*)
{
    if (verb != ExecutionVerb::Execute)
        return E_NOTIMPL;
    if (commandId != CutCommand && commandId != CopyCommand && commandId != PasteCommand)
        return E_NOTIMPL;
    if (!_editArea || _project == nullptr)
        return S_OK;
    // A missing selection object becomes an empty list, so Cut and Copy treat it like nothing
    // selected. Paste doesn't use the list.
    const std::vector<Element*> selected = _selection ? _selection->GetElementPointers() : std::vector<Element*>();
    if (commandId == CutCommand || commandId == CopyCommand) {
        _editArea->CancelViewState();
        // A stale control may still be used after the selection emptied or took the root.
        Element* root = _project->GetRootElement();
        if (selected.empty() || std::find(selected.begin(), selected.end(), root) != selected.end())
            return S_OK;
        // Takes a reference of its own, because the cut action below holds on to the table beyond
        // this call.
        const RefCountedPtr<ColorTable> colors(_project->GetColorTable(), addRef);
        if (!colors)
            return S_OK;
        if (commandId == CopyCommand) {
            CopyElementsToClipboard(*colors, selected);
            return S_OK;
        }
        // The cut takes the elements out of their one container; a selection over several is left alone.
        IContainer* container = selected.front()->GetContainer();
        // With two elements in one container and a third in another, the loop returns at the
        // third, before anything is recorded or put on the clipboard.
        for (Element* element : selected)
            if (element->GetContainer() != container)
                return S_OK;
        // The action gets the copying as a callback, whose captured reference keeps the colour
        // table alive for as long as the action holds it. Without a history Cut does nothing.
        if (_actionList)
            _actionList->DoAndRecord(std::make_unique<UndoRedoCutElements>(
                [colors](const std::vector<Element*>& elements) { CopyElementsToClipboard(*colors, elements); },
                selected));
        return S_OK;
    }
    QWidget* owner = _projectWindow != nullptr ? _projectWindow->GetHWnd() : nullptr;
    if (!PasteElementsToPlace(*_editArea, GetViewStateContext(), MakeShowRebaseDialog(owner)))
        ShowTaskDialog(Platform::TaskDialogIcon::Information, u"Cannot Paste",
                       u"The clipboard doesn't contain elements. Try copying some first.",
                       {{CloseButton, u"Close"}});
    return S_OK;
}
