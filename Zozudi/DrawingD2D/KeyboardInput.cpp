/*
 * Runs one text entry at a time over a target element. BeginInput stores the target and builds its
 * editor and keypad; the key, character and pointer handlers then forward input, and a commit, a
 * cancel or the target's removal takes the pieces down. Two pointers decide the routing: without a
 * target input is declined, with a target alone keys and characters go straight to the element,
 * and with an editor as well they go to the editor. The keypad can outlast the edit: after a
 * commit or Escape it stays until OnAfterPaint sees its closing animation done.
 */
#include "DrawingD2D/KeyboardInput.h"

#include "DrawingD2D/ID2DZoomableWindow.h"
#include "DrawingD2D/TextEditor.h"
#include "DrawingD2D/TextEditorDateTime.h"
#include "DrawingD2D/TextEditorGeo.h"
#include "DrawingD2D/VirtualKeyCodes.h"
#include "DrawingLib/Assert.h"
#include "DrawingLib/Colors/ColorTable.h"
#include "DrawingLib/DrawContext.h"
#include "DrawingLib/Elements/Animation.h"
#include "DrawingLib/Elements/Button.h"
#include "DrawingLib/Elements/DrawingHelpers.h"
#include "DrawingLib/Elements/FloatingFrame.h"
#include "DrawingLib/Elements/Frame.h"
#include "DrawingLib/Elements/FrameRootElement.h"
#include "DrawingLib/Elements/ProjectRootElement.h"
#include "DrawingLib/Event.h"
#include "DrawingLib/Exception.h"
#include "DrawingLib/IDrawingApplication.h"
#include "DrawingLib/IPlayWindow.h"
#include "DrawingLib/IProject.h"
#include "DrawingLib/IRenderer.h"

namespace Drawing::Windows {

DRAWING_ASSERT_SOURCE(u"KeyboardInput");

using namespace VirtualKeyCodes;

namespace {

// The colour table of the window's project; the predefined colours when it has none of its own.
const ColorTable* ProjectColorTable(IPlayWindow* window)
{
    IProject* project = window->GetProject();
    const auto* root = project != nullptr ? dynamic_cast<ProjectRootElement*>(project->GetRootElement()) : nullptr;
    if (root != nullptr && root->GetSharedColorTableFile() != nullptr &&
        root->GetSharedColorTableFile()->GetTable() != nullptr)
        return root->GetSharedColorTableFile()->GetTable();
    // Built once on first use and kept by the static reference, so the raw pointer handed out
    // stays valid after the return.
    static const RefCountedPtr<ColorTable> predefined = MakeRefCounted<ColorTable>();
    return predefined.Get();
}

} // namespace

// The four pointers are kept without ownership. The destructor still calls the play window through
// ClearTarget, so the window must be usable until then.
KeyboardInput::KeyboardInput(IDrawingApplication* application, IPlayWindow* playWindow, IRenderer* renderer,
                             ID2DZoomableWindow* zoomableWindow)
    : _application(application),
      _playWindow(playWindow),
      _renderer(renderer),
      _zoomableWindow(zoomableWindow)
{
}

KeyboardInput::~KeyboardInput()
{
    ClearTarget();
    RemoveKeyboardFrame();
}

void KeyboardInput::BeginInput(Element* element, void* context, bool showKeyboard, uint32_t inputType,
                               uint32_t decimals, IKeyboardInputElement::TextEnteredCallback onTextEntered)
{
    // Must come before the members are overwritten: it unsubscribes from the old target and needs
    // that pointer to do so.
    ClearTarget();
    _target = RefCountedPtr<Element>(element, addRef);
    _onTextEntered = onTextEntered;
    _context = context;
    if (element == nullptr)
        return;
    // ClearTarget undoes this with the same handler and context; a change to either must be made
    // in both places.
    SubscribeEvent<Element::RemovingFromPlayWindowEvent>(element, &OnTargetRemoving, this);
    if (onTextEntered == nullptr)
        return;

    const ColorId background = Element::GetPredefinedColorId(u"KeyboardInputBackground");
    TextEditor* editor = nullptr;
    // For example, type 6 gets the date and time editor and type 2 the geographic one, the only
    // editor that is given the decimals.
    if (inputType == FreeText)
        editor = new TextEditor(_playWindow, _renderer, _zoomableWindow, element, background);
    else if (inputType >= FirstDateTimeType && inputType <= LastDateTimeType)
        editor = new TextEditorDateTime(_playWindow, _renderer, _zoomableWindow, element, background, inputType);
    else
        editor = new TextEditorGeo(_playWindow, _renderer, _zoomableWindow, element, background, inputType, decimals);
    // Adopts the reference the new object starts with, whereas the element above gets an
    // additional one because the caller holds its own.
    _editor = RefCountedPtr<TextEditor>(editor, adoptRef);
    if (showKeyboard)
        OpenKeyboardFrame();
}

// The keypad drawing named by the project, for every input type.
void KeyboardInput::OpenKeyboardFrame()
{
    IProject* project = _playWindow->GetProject();
    const auto* root = project != nullptr ? dynamic_cast<RootElement*>(project->GetRootElement()) : nullptr;
    if (root == nullptr || root->GetOnScreenNumpadFramePath().IsEmpty())
        return;
    auto frame = MakeRefCounted<FloatingFrame>();
    frame->SetPath(root->GetOnScreenNumpadFramePath());
    // A keypad that cannot be shown is dropped without a word: the edit goes on without it.
    const FrameRootElement* keypad = frame->GetInnerRootElement();
    if (keypad == nullptr)
        return;
    const Rect e = GetTargetRootBounds();
    const float width = keypad->GetWidth();
    const float height = keypad->GetHeight();
    // Above the element, or below it when there is no room above; kept inside the visible width.
    float y = e.y - height;
    // With the element at y 100 and 20 high, a keypad 150 high would start at -50, so it goes
    // below, at 120.
    if (y < 0)
        y = e.y + e.height;
    // Centred on the element, then clamped: an element at x 760, 40 wide, puts a keypad 200 wide
    // at 680; if the visible area ends at 800, it moves back to 600.
    float x = e.x + e.width / 2 - width / 2;
    const Rect visible = _zoomableWindow->GetVisibleDrawingRect();
    if (x < visible.x)
        x = visible.x;
    else if (x + width > visible.x + visible.width)
        x = visible.x + visible.width - width;

    // Stored before the animation starts, because StartKeyboardAnimation takes the frame from this
    // member. The frame begins with the element's own bounds and grows out of them.
    _keyboardFrame = frame;
    frame->SetLocation(true, e.x, e.y);
    frame->SetSize(true, e.width, e.height);
    StartKeyboardAnimation(e, Rect{x, y, width, height});
    // RemoveKeyboardFrame leaves this flag as it was, so a value left from an earlier closing
    // would make OnAfterPaint remove the new keypad once it had opened.
    _keyboardClosing = false;
    frame->OnAddedToPlayWindow(_playWindow);
    frame->OnPlayStarted();
    frame->Invalidate();
}

void KeyboardInput::StartKeyboardAnimation(const Rect& from, const Rect& to)
{
    _keyboardAnimation = Animation::CreateBoundsAnimation(_keyboardFrame.Get(), from, to, KeyboardAnimationMs);
    _keyboardAnimation->Start(_application != nullptr ? _application->GetAnimationTime() : 0);
}

// A target that is not rectangular yields a default rectangle, from which the keypad is then
// placed and animated.
Rect KeyboardInput::GetTargetRootBounds() const
{
    const auto* rectangular = dynamic_cast<const RectangularElement*>(_target.Get());
    return rectangular != nullptr ? GetBoundsInRoot(rectangular) : Rect{};
}

void KeyboardInput::OnTargetRemoving(void* context, Element*, IPlayWindow* const& window)
{
    // Removal from a different play window leaves the input running.
    auto* self = static_cast<KeyboardInput*>(context);
    if (window == self->_playWindow)
        self->ClearTarget();
}

void KeyboardInput::ClearTarget()
{
    if (!_target)
        return;
    // EndEditing asserts a target and the unsubscription below needs the element, so the target is
    // released only after both.
    if (_editor)
        EndEditing();
    RemoveKeyboardFrame();
    UnsubscribeEvent<Element::RemovingFromPlayWindowEvent>(_target.Get(), &OnTargetRemoving, this);
    _target.Reset();
    _onTextEntered = nullptr;
    _context = nullptr;
    _playWindow->InvalidateArea(nullptr, 0, 0);
}

bool KeyboardInput::OnKeyDown(uint32_t virtualKey, uint32_t flags)
{
    if (!_target)
        return false;
    if (!_editor)
        return _target->OnKeyDown(_playWindow, virtualKey, flags);
    if (virtualKey == VK_RETURN) {
        try {
            CommitEdit();
        } catch (const Exception& refusal) {
            // Refused by an action: the operator reads why and may correct the text.
            _playWindow->ShowMessageBox(refusal.GetMessage());
        }
        // Enter is consumed whether the commit succeeded or was refused. Going on would be wrong,
        // since CommitEdit may already have dropped the editor.
        return true;
    }
    if (virtualKey == VK_ESCAPE) {
        // The target is kept, so later keys go directly to the element.
        EndEditing();
        CloseKeyboardFrame();
        return true;
    }
    // The linked button is pressed in addition: there is no return here, and the editor receives
    // the same key.
    if (_keyboardFrame) {
        if (Button* button = FindButtonByVirtualKey(_keyboardFrame.Get(), virtualKey))
            button->OnShortcutKeyPressed();
    }
    return _editor->OnKeyDown(virtualKey, flags);
}

bool KeyboardInput::OnKeyUp(uint32_t virtualKey, uint32_t flags)
{
    if (!_target)
        return false;
    if (!_editor)
        return _target->OnKeyUp(_playWindow, virtualKey, flags);
    if (_keyboardFrame) {
        if (Button* button = FindButtonByVirtualKey(_keyboardFrame.Get(), virtualKey)) {
            bool handled = false;
            button->OnShortcutKeyReleased(handled, _playWindow);
        }
    }
    return _editor->OnKeyUp(virtualKey, flags);
}

bool KeyboardInput::OnChar(char16_t unit)
{
    if (!_target)
        return false;
    if (!_editor)
        return _target->OnChar(_playWindow, unit);
    return _editor->OnChar(unit);
}

bool KeyboardInput::OnPointerDown(uint32_t button, uint32_t flags, RefCountedPtr<Element>& captureOut, float x,
                                  float y)
{
    captureOut.Reset();
    if (!IsEditing())
        return false;
    if (_keyboardFrame) {
        const PointF p = _zoomableWindow->ScreenToDrawing(x, y);
        const Rect b = _keyboardFrame->GetBounds();
        FrameRootElement* keypad = _keyboardFrame->GetInnerRootElement();
        if (keypad != nullptr && b.Contains(p)) {
            // The bounds differ from the keypad's own size while it is animated, so the press is
            // scaled back: a keypad 200 wide shown 100 wide has sx 0.5, and a press 30 from its
            // left edge lands at 60.
            const float sx = keypad->GetWidth() != 0 ? b.width / keypad->GetWidth() : 1;
            const float sy = keypad->GetHeight() != 0 ? b.height / keypad->GetHeight() : 1;
            keypad->OnMouseButtonDown(_playWindow, true, (p.x - b.x) / sx, (p.y - b.y) / sy, captureOut);
            return true;
        }
    }
    // The editor gets the original window coordinates, not the converted point.
    return _editor->OnPointerDown(button, x, y, flags);
}

void KeyboardInput::Draw()
{
    if (!_target)
        return;
    if (_editor)
        _editor->Draw(_renderer);
    if (_keyboardFrame) {
        DrawContext context;
        context.colorTable = ProjectColorTable(_playWindow);
        context.playWindow = _playWindow;
        Matrix3x2 saved;
        // The keypad draws under its own local transform, and the saved one is put back so that
        // later drawing is unaffected.
        _renderer->GetTransform(&saved);
        const Matrix3x2 local = _keyboardFrame->GetLocalTransform();
        _renderer->PushTransform(&local);
        _keyboardFrame->Draw(_renderer, context);
        _renderer->SetTransform(&saved);
    }
}

bool KeyboardInput::CommitEdit()
{
    DRAWING_ASSERT(IsEditing(), u"IsEditing()");
    if (!IsEditing())
        return false;
    // The editor's text is copied: the callback may end the edit.
    const StringBuffer text = _editor->GetText();
    if (_onTextEntered != nullptr) {
        try {
            _onTextEntered(_context, text, _playWindow);
        } catch (const Exception&) {
            // The callback may have ended the edit before throwing, so the text is remembered only
            // if an editor is left. Rethrowing skips the teardown below, which keeps the editor
            // and its text.
            if (_editor)
                _refusedText = text;
            throw;
        }
    }
    // Checked again because the callback may have ended the edit itself; EndEditing would then
    // assert on a missing target.
    if (_editor)
        EndEditing();
    CloseKeyboardFrame();
    return true;
}

bool KeyboardInput::IsEditRefusedUnchanged() const
{
    // After "12" is refused this is true, becomes false when the text is changed to "13", and is
    // true again if "12" is typed back.
    return IsEditing() && _refusedText && *_refusedText == _editor->GetText();
}

// Leaves the keypad to the caller: a commit or Escape animates it away, ClearTarget removes it at
// once.
void KeyboardInput::EndEditing()
{
    DRAWING_ASSERT(_target != nullptr, u"_target != nullptr");
    _editor.Reset();
    _refusedText.reset();
    _playWindow->InvalidateArea(nullptr, 0, 0);
}

void KeyboardInput::CloseKeyboardFrame()
{
    if (!_keyboardFrame)
        return;
    // Starts from the current bounds, so a keypad closed halfway through opening turns back from
    // where it is.
    StartKeyboardAnimation(_keyboardFrame->GetBounds(), GetTargetRootBounds());
    _keyboardClosing = true;
}

void KeyboardInput::RemoveKeyboardFrame()
{
    if (!_keyboardFrame)
        return;
    // Moving the frame out empties the member before the notifications run, so a nested call
    // returns at once, while the local reference keeps the frame alive to the end.
    const RefCountedPtr<FloatingFrame> frame = std::move(_keyboardFrame);
    _keyboardAnimation.reset();
    frame->Invalidate();
    frame->OnPlayStopped();
    frame->OnRemovingFromPlayWindow(_playWindow);
}

void KeyboardInput::OnAfterPaint()
{
    if (!_keyboardFrame || !_keyboardAnimation)
        return;
    // The play window's tick before the paint may have ended the movement already.
    if (_keyboardAnimation->GetState() == Animation::State::Running)
        _keyboardAnimation->Tick(_application != nullptr ? _application->GetAnimationTime() : 0);
    _keyboardFrame->Invalidate();
    // An opening movement ends in Done as well; the flag tells the two apart, so an opened keypad
    // stays.
    if (_keyboardAnimation->GetState() == Animation::State::Done && _keyboardClosing)
        RemoveKeyboardFrame();
}

} // namespace Drawing::Windows
