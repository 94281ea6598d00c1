// The edit area's keyboard: key commands while no state runs, and the hand-over to a running state.
#include "EditAreaKeyboard.h"

#include <algorithm>
#include <cmath>

#include "ClipboardHelpers.h"
#include "Dialogs/RebaseDialog.h"
#include "DrawingD2D/VirtualKeyCodes.h"
#include "DrawingD2D/VirtualKeys.h"
#include "DrawingLib/Elements/FloatingFrame.h"
#include "DrawingLib/Elements/IContainer.h"
#include "DrawingLib/Elements/ContainerElement.h"
#include "DrawingLib/Elements/RootElement.h"
#include "EditActions/CutElementsEA.h"
#include "EditActions/EditActions.h"
#include "EditActions/FlipElementsEA.h"
#include "EditActions/RotateElementsEA.h"
#include "EditArea.h"
#include "HintManager.h"
#include "IEditorApplication.h"
#include "IEditorProject.h"
#include "IEditorProjectWindow.h"
#include "ISelection.h"
#include "ViewStates/PlaceElementsVS.h"
#include "ViewStates/SelectAndDragVS.h"
#include "ViewStates/ViewState.h"

using namespace Drawing;
using namespace Drawing::Windows;
using namespace Drawing::Windows::VirtualKeyCodes;

namespace {

// Both refusals, the one for turning and the one for flipping, are shown under this one id.
constexpr uint32_t rotateFlipHintId = 8;

// The cast gives false for a null element too, so it can serve as the predicate for
// ISelection::AnyOf as it stands.
bool IsFloatingFrame(Element* element)
{
    return dynamic_cast<FloatingFrame*>(element) != nullptr;
}

// Each key other than left and right counts as vertical, so callers must have narrowed the key to
// the four arrows first.
bool IsHorizontal(uint32_t key)
{
    return key == VK_LEFT || key == VK_RIGHT;
}

// The result borrows its pointers: they hold no reference and are good only while the source
// vector, or another owner, keeps the elements alive.
std::vector<Element*> Pointers(const std::vector<RefCountedPtr<Element>>& elements)
{
    std::vector<Element*> out;
    out.reserve(elements.size());
    for (const RefCountedPtr<Element>& element : elements)
        out.push_back(element.Get());
    return out;
}

// Whether the last action may still grow: a save that includes it must keep seeing the drawing it saved.
bool LastActionIsUnsaved(const IActionList& actionList)
{
    // With the save at index 3 and the history at 5, the last action came after the save and may
    // grow; with both at 5 the save includes it and it may not. UINT32_MAX is never below the
    // current index, so it needs its own test to count as unsaved.
    const uint32_t saved = actionList.GetSavedIndex();
    return saved < actionList.GetCurrentIndex() || saved == UINT32_MAX;
}

} // namespace

// Works out one offset from the first selected element and applies it to the whole selection, so
// the elements keep their distances to each other and only the first is sure to land on a grid
// line. Repeated presses along one axis grow the last history step instead of adding a step each.
void MoveSelectedElementsByArrowKey(ISelection& selection, Platform::WindowHandle owner, const StringBuffer& title,
                                    IActionList& actionList, uint32_t virtualKey, uint32_t modifiers)
{
    const std::vector<Element*> elements = selection.GetElementPointers();
    if (elements.empty())
        return;
    // One immovable element refuses the move for the whole selection. The check runs before
    // anything is changed, and the return below holds even when there is no dialog service to show
    // the message.
    for (Element* element : elements) {
        if (element->IsMovable())
            continue;
        StringBuffer name;
        element->GetDisplayName(name);
        Platform::TaskDialogConfig config;
        config.owner = owner;
        config.windowTitle = std::u16string(title.View());
        config.mainIcon = Platform::TaskDialogIcon::Information;
        config.mainInstruction = u"Not Movable";
        config.content = std::u16string(
            StringBuffer::Formatted(u"Some of the selected elements, such as %s, are not movable.", name).View());
        config.buttons = {{Platform::IDCANCEL, u"Cancel"}};
        config.allowCancel = true;
        int32_t pressed = 0;
        if (Platform::IDialogService* dialogs = Platform::GetDialogService())
            dialogs->ShowTaskDialog(config, pressed);
        return;
    }

    Element* first = elements.front();
    // Alt moves by single units. The same step of 1 serves when the first element has no container
    // or the grid spacing is not positive, which also keeps the divisor of fmod below from being
    // zero.
    float step = 1.0f;
    if ((modifiers & AltKeyFlag) == 0)
        if (IContainer* container = first->GetContainer()) {
            const float spacing = container->GetContainerElement().GetGridSpacing();
            if (spacing > 0)
                step = spacing;
        }
    const PointF location = first->GetLocation();
    // r is how far the element lies past the grid line at or below it. fmod keeps the sign of the
    // position, so negative places need the correction: at -3 with step 10 it gives -3, which
    // becomes 7, the distance from -10.
    float r = std::fmod(IsHorizontal(virtualKey) ? location.x : location.y, step);
    if (r < 0)
        r += step;
    // Off the grid a press goes only to the nearest line in its direction; on the grid it goes a
    // full step. With step 10, an element at 23 moves by -3 to 20 or by 7 to 30, and one at 20
    // moves by -10 or 10.
    float delta = 0;
    if (virtualKey == VK_LEFT || virtualKey == VK_UP)
        delta = r > 0 ? -r : -step;
    else
        delta = r > 0 ? step - r : step;
    const float dx = IsHorizontal(virtualKey) ? delta : 0;
    const float dy = IsHorizontal(virtualKey) ? 0 : delta;

    // With undone steps ahead the press starts a step of its own, which drops them: they were recorded from
    // places that a grown step would change under them.
    if (actionList.CanUndo() && !actionList.CanRedo() && LastActionIsUnsaved(actionList)) {
        // The last action grows only if it is a key move along the same axis of the same elements.
        // Left followed by right therefore stays one step with the two offsets added, while left
        // followed by up starts a new one.
        auto* last = dynamic_cast<KeyMoveAction*>(actionList.Last());
        if (last != nullptr && IsHorizontal(last->GetKey()) == IsHorizontal(virtualKey) &&
            selection.Equals(Pointers(last->GetElements()))) {
            // Growing bypasses DoAndRecord, so the elements are moved here by hand. The recorded
            // offset and the locations must change by the same amounts, or undoing would not lead
            // back to the starting places.
            last->AddOffset(dx, dy);
            for (const RefCountedPtr<Element>& element : last->GetElements()) {
                const PointF p = element->GetLocation();
                element->SetLocation(p.x + dx, p.y + dy);
            }
            return;
        }
    }
    // The key is stored with the offsets because the next press compares its axis to decide
    // whether this step may grow.
    actionList.DoAndRecord(std::make_unique<KeyMoveAction>(
        StringBuffer::Formatted(u"Moved %d elements", int32_t(elements.size())), elements, virtualKey, dx, dy));
}

// Handles a key in a fixed order: nothing while playing, then the running state if there is one,
// then the editor's own commands. The result does not tell whether a command ran: undo, redo,
// save, open, select all and new window do their work and still return false.
bool EditArea::OnKeyDownCommand(uint32_t virtualKey, uint32_t modifiers)
{
    if (IsPlaying())
        return false;
    if (_state) {
        bool handled = false;
        _state->KeyDown(virtualKey, modifiers, handled);
        // This may destroy the state that just handled the key, so the answer is kept in a local
        // and _state must not be used afterwards without a new test.
        CheckViewStateCompletion();
        return handled;
    }
    const bool ctrl = (modifiers & ControlKeyFlag) != 0;
    const bool shift = (modifiers & ShiftKeyFlag) != 0;
    // A missing selection gives an empty list, so the tests for selected.empty() below also guard
    // each later use of _selection that follows them.
    const std::vector<Element*> selected = _selection ? _selection->GetElementPointers() : std::vector<Element*>();
    RootElement* root = _project->GetRootElement();
    const bool anyFloatingFrame = _selection && _selection->AnyOf(&IsFloatingFrame);
    // The commands that change or copy the selection as a whole leave out the drawing itself and pop-ups.
    const bool guardHolds = !selected.empty() && !_selection->Contains(root) && !anyFloatingFrame;
    Platform::WindowHandle owner = _projectWindow != nullptr ? _projectWindow->GetHWnd() : static_cast<QWidget*>(this);

    if (virtualKey == VK_SHIFT) {
        // A held key repeats its key-down; only the first one changes the flag and repaints.
        // ForgetShift ends this on release.
        if (!_shiftHeld) {
            _shiftHeld = true;
            RepaintWindow();
        }
        return true;
    }
    // Without a history nothing may change the drawing.
    if (_actionList == nullptr)
        return false;
    if (virtualKey == VK_DELETE) {
        // The key counts as handled even when the guard keeps it from deleting anything.
        if (guardHolds)
            _actionList->DoAndRecord(std::make_unique<UndoRedoDeleteElements>(selected));
        return true;
    }
    // The four arrow codes are consecutive, in the order left, up, right, down, so the range
    // covers exactly these.
    if (virtualKey >= VK_LEFT && virtualKey <= VK_DOWN) {
        if (anyFloatingFrame || !_selection)
            return true;
        if (!shift) {
            MoveSelectedElementsByArrowKey(*_selection, static_cast<QWidget*>(this), StringBuffer(_app->GetProductName()),
                                           *_actionList, virtualKey, modifiers);
        } else if (!selected.empty()) {
            if (Platform::IDialogService* dialogs = Platform::GetDialogService())
                dialogs->ShowMessageBox(static_cast<QWidget*>(this), u"Sizing with the arrow keys is not yet implemented.",
                                        std::u16string(_app->GetProductName()), Platform::MB_OK);
        }
        return true;
    }
    if (ctrl && virtualKey == 'X') {
        // Cut takes the elements out of one container; a selection across containers is left alone.
        IContainer* container = selected.empty() ? nullptr : selected.front()->GetContainer();
        // A null container fails the test at once, so an empty selection never gets as far as
        // comparing elements.
        const bool oneContainer =
            container != nullptr &&
            std::all_of(selected.begin(), selected.end(), [container](Element* e) { return e->GetContainer() == container; });
        if (guardHolds && oneContainer) {
            // The closure goes into the history with the action and can outlive this call, so it
            // holds its own reference to the colour table rather than a bare pointer.
            const RefCountedPtr<ColorTable> colors(_project->GetColorTable(), addRef);
            _actionList->DoAndRecord(std::make_unique<UndoRedoCutElements>(
                [colors](const std::vector<Element*>& elements) {
                    if (colors)
                        CopyElementsToClipboard(*colors, elements);
                },
                selected));
        }
        return true;
    }
    if (ctrl && virtualKey == 'C') {
        if (guardHolds)
            if (ColorTable* colors = _project->GetColorTable())
                CopyElementsToClipboard(*colors, selected);
        return true;
    }
    if (ctrl && virtualKey == 'V') {
        // A press held meanwhile must not start a drag once the placing state is gone.
        _defaultState->ForgetPress();
        PasteElementsToPlace(*this, {_app, this, _actionList}, MakeShowRebaseDialog(static_cast<QWidget*>(owner)));
        return true;
    }
    if (ctrl && virtualKey == 'Z') {
        if (_actionList->CanUndo())
            _actionList->Undo();
        return false;
    }
    if (ctrl && virtualKey == 'Y') {
        if (_actionList->CanRedo())
            _actionList->Redo();
        return false;
    }
    if (ctrl && virtualKey == 'S') {
        // Save As with Shift, asking for the path; Save to the drawing's own path otherwise.
        const StringBuffer path = shift ? StringBuffer() : _project->GetFilePath();
        _project->Save(path, true, IEditorProject::AskNever, StringBuffer(), owner);
        return false;
    }
    if (ctrl && virtualKey == 'O') {
        OpenDrawingInNewWindow();
        return false;
    }
    if (ctrl && virtualKey == 'A') {
        if (_selection && root != nullptr) {
            // One change from whatever was selected to every child: the grid and the ribbon follow once.
            std::vector<Element*> children;
            IContainer* container = root->AsContainer();
            // A root that is no container leaves the list empty, and setting it then clears the
            // selection.
            for (uint32_t i = 0; container != nullptr && i < container->GetChildCount(); ++i)
                children.push_back(container->GetChild(i));
            _selection->SetElements(children);
        }
        return false;
    }
    if (ctrl && virtualKey == 'N') {
        // The references handed back are dropped at once, the window's before the project's; this
        // canvas keeps neither.
        OpenedProjectWindow opened = _app->OpenProjectWindow(StringBuffer(), _projectWindow, 0, false);
        opened.window.Reset();
        opened.project.Reset();
        return false;
    }
    const auto showRefusal = [this](const char16_t* text) {
        if (IHintManager* hints = _boxes.GetHintManager())
            hints->ShowHint(*this, rotateFlipHintId, StringBuffer(text), false);
    };
    if (virtualKey == 'R') {
        // An empty selection has nothing to turn; no empty step goes into the history.
        if (selected.empty())
            return true;
        // One element that cannot turn refuses the whole selection, so a group is never turned in
        // part.
        if (_selection->AllOf([](Element* e) { return e->CanRotate90(); }))
            _actionList->DoAndRecord(std::make_unique<RotateElements90>(selected));
        else
            showRefusal(u"Selection contains non rotatable elements.");
        return true;
    }
    // H flips with any modifiers, V only without Ctrl, since Ctrl+V is the paste handled above.
    if (virtualKey == 'H' || (virtualKey == 'V' && !ctrl)) {
        if (selected.empty())
            return true;
        if (!_selection->AllOf([](Element* e) { return e->CanFlip(); })) {
            showRefusal(u"Selection contains non flippable elements");
            return true;
        }
        if (virtualKey == 'H')
            _actionList->DoAndRecord(std::make_unique<FlipElementsHorizontal>(selected));
        else
            _actionList->DoAndRecord(std::make_unique<FlipElementsVertical>(selected));
        return true;
    }
    return false;
}

bool EditArea::OnKeyUpCommand(uint32_t virtualKey, uint32_t modifiers)
{
    if (IsPlaying())
        return false;
    // Shift released while a state runs is released all the same: the look it gave stays no longer.
    if (virtualKey == VK_SHIFT)
        ForgetShift();
    if (_state) {
        bool handled = false;
        // Only the low eight bits of the modifiers reach the state; Shift 4, Ctrl 8 and Alt 32 all
        // lie within them.
        _state->KeyUp(virtualKey, modifiers & 0xFF, handled);
        CheckViewStateCompletion();
        return handled;
    }
    // Without a state only the release of Shift is taken, matching the key-down that took its
    // press.
    return virtualKey == VK_SHIFT;
}

// Characters matter only to a running state. Without one, or while playing, the result is false
// and the character is left to the caller.
bool EditArea::OnCharCommand(char16_t character, uint32_t modifiers)
{
    if (IsPlaying() || !_state)
        return false;
    bool handled = false;
    _state->Char(character, modifiers, handled);
    CheckViewStateCompletion();
    // A running state owns the keyboard: a character it leaves gets no default handling either.
    return true;
}
