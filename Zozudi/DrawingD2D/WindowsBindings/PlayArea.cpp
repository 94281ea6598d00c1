/*
 * Plays a project in a window: paints its root drawing with the pop-ups above it and turns Qt
 * pointer, gesture and key events into calls on the elements. The floating frames and the keyboard
 * input are built when play starts and dropped when it stops, so their users test for them first.
 * A press is offered to a running edit, then to the frames, then to the root, and the element that
 * takes it is held until the release. To repaint little, the window keeps an index of the areas
 * the root's children paint, updated by the root's notifications and dropped when it no longer
 * matches.
 */
#include "DrawingD2D/WindowsBindings/PlayArea.h"

#include <algorithm>
#include <cmath>

#include <QApplication>
#include <QGestureEvent>
#include <QKeyEvent>
#include <QMouseEvent>
#include <QTimer>
#include <QWheelEvent>

#include "Dialogs/DialogService.h"
#include "DrawingD2D/D2DTextLayout.h"
#include "DrawingD2D/IEditorKEPClientApplication.h"
#include "DrawingD2D/KeyboardInput.h"
#include "DrawingD2D/MouseButtons.h"
#include "DrawingD2D/NativePath.h"
#include "DrawingD2D/TextEditor.h"
#include "DrawingD2D/VirtualKeyCodes.h"
#include "DrawingD2D/VirtualKeys.h"
#include "DrawingD2D/WindowsBindings/FloatingFrameList.h"
#include "DrawingD2D/WindowsBindings/NameLookupBinding.h"
#include "DrawingD2D/WindowsUserActions/SetChannelValueFromGeoTEA.h"
#include "DrawingD2D/WindowsUserActions/SetDateTimeTEABase.h"
#include "DrawingLib/Assert.h"
#include "DrawingLib/Elements/Animation.h"
#include "DrawingLib/Elements/Button.h"
#include "DrawingLib/Elements/ChannelListInputBox.h"
#include "DrawingLib/Elements/DrawingHelpers.h"
#include "DrawingLib/Elements/FloatingFrame.h"
#include "DrawingLib/Elements/ShapeHelpers.h"
#include "DrawingLib/Elements/IContainer.h"
#include "DrawingLib/Elements/RootElement.h"
#include "DrawingLib/Elements/ShownTextCut.h"
#include "DrawingLib/Elements/Slider.h"
#include "DrawingLib/Elements/TextBox.h"
#include "DrawingLib/Exception.h"
#include "DrawingLib/GestureFlags.h"
#include "DrawingLib/Paths.h"

namespace Drawing::Windows {

DRAWING_ASSERT_SOURCE(u"WindowsBindings\\PlayArea");

using namespace VirtualKeyCodes;

namespace {

// Letter keys are their capital letters.
constexpr uint32_t VK_F = 'F';
constexpr uint32_t panGestureId = 4;
constexpr uint32_t zoomGestureId = 3;
constexpr uint32_t currentMimicFolder = 3;
constexpr uint32_t snapshotFolder = 4;
constexpr size_t listedUnresolvedChannels = 5;
constexpr float unresolvedBoxMargin = 5;
constexpr float unresolvedBoxOrigin = 3;
constexpr float unresolvedLayoutLimit = 10000;
constexpr uint32_t unresolvedBoxArgb = 0xBFFFFFFFu; // white at 0.75
constexpr uint32_t unresolvedTextArgb = 0xFFFF0000u;

bool IsSeparator(char16_t unit)
{
    return unit == u'\\' || unit == u'/';
}

// The part after the last separator.
std::u16string_view FileNamePart(std::u16string_view path)
{
    // Walks back from the end until the unit before start is a separator. "a\b/c.x" gives "c.x", a
    // path without separators comes back whole, and one that ends in a separator gives an empty
    // part.
    size_t start = path.size();
    while (start > 0 && !IsSeparator(path[start - 1]))
        --start;
    return path.substr(start);
}

// An element that may take the keyboard with Tab: one that takes input and has a TabIndex of 0 or more.
bool TakesTabFocus(Element* element)
{
    // The cast gives null for a null element too, so callers may pass one; the TabIndex is read
    // only after that test.
    const auto* input = dynamic_cast<IKeyboardInputElement*>(element);
    return input != nullptr && input->CanTakeKeyboardInput() && input->GetTabIndexDescriptor()->GetValue(element) >= 0;
}

uint32_t PointerFlags(const QMouseEvent* event)
{
    // Only the left button is reported as held; a drag with the right button carries no button
    // flag.
    uint32_t flags = event->buttons().testFlag(Qt::LeftButton) ? LeftButtonHeldFlag : 0;
    if (event->modifiers().testFlag(Qt::ShiftModifier))
        flags |= ShiftKeyFlag;
    if (event->modifiers().testFlag(Qt::ControlModifier))
        flags |= ControlKeyFlag;
    return flags;
}

PointF PositionOf(const QSinglePointEvent* event)
{
    return {float(event->position().x()), float(event->position().y())};
}

} // namespace

PlayArea::PlayArea(const AppGraphicObjects& graphics, IEditorKEPClientApplication* application,
                   IEditorKEPClientProject* project, QWidget* parent)
    : ZoomableWindow(graphics, parent),
      _application(application),
      _project(project)
{
    SetDirtyTestMargin(0, GetSmoothingDips());
    // This reference keeps the project alive for the window's lifetime; the destructor gives it
    // back as its last step.
    _project->AddRef();
    _project->AddPlayWindow(this);
    // A project that is already playing raised its start event before this window subscribed, so
    // the play state is built here.
    if (_project->IsPlaying())
        StartPlayState();
    SubscribeEvent<PlayStartedEvent>(_project->GetPlayStartedEventSource(), &OnPlayStarted, this);
    SubscribeEvent<PlayStoppingEvent>(_project->GetPlayStoppingEventSource(), &OnPlayStopping, this);
    SubscribeEvent<SelectedThemeChangedEvent>(static_cast<IDrawingApplication*>(_application), &OnSelectedThemeChanged,
                                              this);
    // Touch: one-finger panning reaches the elements; pinching zooms nothing.
    grabGesture(Qt::PanGesture);
    grabGesture(Qt::PinchGesture);
}

PlayArea::~PlayArea()
{
    // The handlers get this window as their context, so they are taken off before anything they
    // use is torn down.
    UnsubscribeEvent<SelectedThemeChangedEvent>(static_cast<IDrawingApplication*>(_application),
                                                &OnSelectedThemeChanged, this);
    UnsubscribeEvent<PlayStoppingEvent>(_project, &OnPlayStopping, this);
    UnsubscribeEvent<PlayStartedEvent>(_project, &OnPlayStarted, this);
    if (_project->IsPlaying())
        StopPlayState();
    // Takes this window off the root's listeners; the root may live on and would otherwise notify
    // a destroyed window.
    FollowRoot(nullptr);
    _project->RemovePlayWindow(this);
    _floatingFrames.reset();
    _keyboardInput.reset();
    _capturedElement.Reset();
    // Comes last because the steps above still call the project.
    _project->Release();
}

// Reference count ----------------------------------------------------------------------------------------

void PlayArea::AddRef()
{
    // A count of 0 means the window is being destroyed or waits for it, and it must not be taken
    // up again. The event handler tests for 0 before it gets here.
    DRAWING_ASSERT(_refCount > 0, u"_refCount > 0");
    ++_refCount;
}

void PlayArea::Release()
{
    DRAWING_ASSERT(_refCount > 0, u"_refCount > 0");
    if (--_refCount != 0)
        return;
    // Qt still uses the widget after a handler returns: an event's own release waits for the loop.
    if (_eventDepth > 0)
        deleteLater();
    else
        delete this;
}

bool PlayArea::event(QEvent* event)
{
    // A widget without references is being destroyed or waits for its deferred delete: its own controls
    // leaving it (a web browser's) still send it child events, and holding it again would free it twice.
    if (_refCount == 0)
        return ZoomableWindow::event(event);
    // A handler may give up the last outside reference, for example when an action closes the
    // window. This one keeps the window whole until the event has been handled.
    AddRef();
    ++_eventDepth;
    bool result = false;
    if (event->type() == QEvent::Gesture) {
        auto* gestureEvent = static_cast<QGestureEvent*>(event);
        result = true;
        for (QGesture* gesture : gestureEvent->gestures()) {
            GestureArgs args;
            // Just the pan and the pinch are grabbed, so whatever is not a pan is the pinch. An
            // update between start and end gets neither of the two flags below.
            args.id = gesture->gestureType() == Qt::PanGesture ? panGestureId : zoomGestureId;
            if (gesture->state() == Qt::GestureStarted)
                args.flags = GestureBeginFlag;
            else if (gesture->state() == Qt::GestureFinished || gesture->state() == Qt::GestureCanceled)
                args.flags = GestureEndFlag;
            // Hot spots are in screen coordinates. Without one, the window's top left corner is
            // used, which OnGesture maps back to (0, 0) in the window.
            const QPointF hotSpot = gesture->hasHotSpot() ? gesture->hotSpot() : QPointF(mapToGlobal(QPointF(0, 0)));
            // Each gesture is answered by itself. Outside play all are ignored, which lets Qt
            // offer them to a parent widget.
            if (IsPlaying() && OnGesture(args, {float(hotSpot.x()), float(hotSpot.y())}))
                gestureEvent->accept(gesture);
            else
                gestureEvent->ignore(gesture);
        }
    } else {
        result = ZoomableWindow::event(event);
    }
    --_eventDepth;
    Release();
    return result;
}

// Play state -----------------------------------------------------------------------------------------------

void PlayArea::AssertPlaying() const
{
    DRAWING_ASSERT(_project->IsPlaying(), u"_project->IsPlaying()");
}

void PlayArea::OnPlayStarted(void* context, IProject*, const NoEventArgument&)
{
    static_cast<PlayArea*>(context)->StartPlayState();
}

void PlayArea::OnPlayStopping(void* context, IProject*, const NoEventArgument&)
{
    static_cast<PlayArea*>(context)->StopPlayState();
}

void PlayArea::OnSelectedThemeChanged(void* context, void*, const uint32_t&)
{
    // A theme changes which shapes show anything, and so the areas they repaint.
    static_cast<PlayArea*>(context)->DropAreaIndex();
    static_cast<PlayArea*>(context)->InvalidateRect(nullptr);
}

void PlayArea::StartPlayState()
{
    // What was measured before play does not hold during it, since a playing window may show other
    // elements.
    DropAreaIndex();
    // The old list goes before the new one is made. Assigning alone would construct the new list
    // while the old one still lives; the same holds for the keyboard input below.
    _floatingFrames.reset();
    _floatingFrames = std::make_unique<FloatingFrameList>(_application, this, _project);
    _keyboardInput.reset();
    _keyboardInput = std::make_unique<KeyboardInput>(_application, this, this, this);
}

void PlayArea::StopPlayState()
{
    // Called from the stopping event and from the destructor. The capture is dropped as well, so a
    // button released later finds no element to call.
    _keyboardInput.reset();
    _floatingFrames.reset();
    _capturedElement.Reset();
    DropAreaIndex();
    InvalidateRect(nullptr);
}

// Play-window operations ---------------------------------------------------------------------------------------

void PlayArea::SetKeyboardInputElement(Element* element, IKeyboardInputElement::TextEnteredCallback callback,
                                       void* context, bool showKeyboard)
{
    AssertPlaying();
    DRAWING_ASSERT(element == nullptr || element->AsRootElement() != nullptr ||
                       dynamic_cast<IKeyboardInputElement*>(element) != nullptr,
                   u"(kie == nullptr) || (kie->AsRootElement() != nullptr) || "
                   u"(dynamic_cast<IKeyboardInputElement*>(kie) != nullptr)");
    if (!_keyboardInput)
        return;
    if (_keyboardInput->IsEditing()) {
        if (_keyboardInput->IsEditRefusedUnchanged()) {
            // The operator has read the refusal of this very text: the focus moves without sending it again.
            _keyboardInput->EndEditing();
        } else {
            try {
                _keyboardInput->CommitEdit();
            } catch (const Exception& refusal) {
                // A refused commit keeps the focus and the edit where they are.
                ShowMessageBox(refusal.GetMessage());
                return;
            }
        }
        // Committing may already have ended the edit, so this is asked again before ending it.
        if (_keyboardInput->IsEditing())
            _keyboardInput->EndEditing();
        InvalidateRect(nullptr);
    }
    const RefCountedPtr<Element> keep(element, addRef);
    if (RootElement* root = element != nullptr ? element->AsRootElement() : nullptr) {
        // A TabIndex of 0 takes the keyboard when its drawing gets it.
        Element* automatic = FindNextKeyboardInputElement(root->GetProjectOrFrame(), nullptr);
        if (automatic != nullptr && TakesTabFocus(automatic) &&
            dynamic_cast<IKeyboardInputElement*>(automatic)->GetTabIndexDescriptor()->GetValue(automatic) == 0) {
            const auto* input = dynamic_cast<IKeyboardInputElement*>(automatic);
            element = automatic;
            // A callback from the caller stays, with its context and keyboard choice. Only without
            // one are the element's own used, and then all three together.
            if (callback == nullptr) {
                callback = input->GetTextEnteredCallback();
                context = automatic;
                showKeyboard = input->UsesDefaultOnScreenKeyboard();
            }
        }
    }
    // Text boxes and channel-list input boxes edit text; other targets take the keys themselves.
    const bool takesText = dynamic_cast<TextBox*>(element) != nullptr || dynamic_cast<ChannelListInputBox*>(element);
    const InputKind kind = ChooseInputKind(element);
    _keyboardInput->BeginInput(element, context, showKeyboard, kind.inputType, kind.decimals,
                               takesText ? callback : nullptr);
}

PlayArea::InputKind PlayArea::ChooseInputKind(const Element* element)
{
    // A text box edits with the editor its first text-entered action reads: a geographic position, a date or a
    // time; everything else is plain text.
    const auto* box = dynamic_cast<const TextBox*>(element);
    if (box == nullptr || box->GetTextEnteredActions().GetCount() == 0)
        return {};
    const UserAction* first = box->GetTextEnteredActions().GetAt(0);
    if (const auto* geo = dynamic_cast<const SetChannelValueFromGeoTEA*>(first)) {
        // The types from LatitudeDMM to LongitudeDMS are treated as one unbroken run of numbers,
        // so a new geographic type has to be placed between them. A type outside the run is edited
        // as plain text, without decimals.
        const auto type = static_cast<uint32_t>(geo->GetInputType());
        if (type >= static_cast<uint32_t>(TextInputType::LatitudeDMM) &&
            type <= static_cast<uint32_t>(TextInputType::LongitudeDMS))
            return {type, geo->GetDecimalPlaces()};
        return {};
    }
    if (const auto* dateTime = dynamic_cast<const SetDateTimeTEABase*>(first)) {
        const auto type = static_cast<uint32_t>(dateTime->GetDateTimeFormat());
        if (type >= KeyboardInput::FirstDateTimeType && type <= KeyboardInput::LastDateTimeType)
            return {type, 0};
    }
    return {};
}

Element* PlayArea::GetKeyboardInputElement() const
{
    AssertPlaying();
    return _keyboardInput ? _keyboardInput->GetTarget() : nullptr;
}

void PlayArea::ShowMessageBox(const StringBuffer& text)
{
    if (Platform::IDialogService* dialogs = Platform::GetDialogService())
        dialogs->ShowMessageBox(static_cast<QWidget*>(this), std::u16string(text.View()),
                                std::u16string(_application->GetProductName()), Platform::MB_OK);
    // The message box had the keyboard; taking the focus back lets the next keys reach this window
    // and its edit.
    setFocus();
}

void PlayArea::SimulateKeyPress(uint32_t virtualKey)
{
    Qt::KeyboardModifiers modifiers;
    char16_t unit = 0;
    // Gives the Qt key and also fills in the modifiers and the character. A virtual key without a
    // Qt counterpart sends nothing.
    const int key = QtKeyFromVirtualKey(virtualKey, modifiers, unit);
    if (key == Qt::Key_unknown)
        return;
    const QString text = unit != 0 ? QString(QChar(unit)) : QString();
    // Chosen once for both events, so the release goes to the widget that got the press even if
    // the press moves the focus.
    QWidget* receiver = QApplication::focusWidget() != nullptr ? QApplication::focusWidget() : this;
    // Posted rather than sent: the keys are handled after the current handler has returned to the
    // event loop. Qt takes over and deletes the posted events.
    QCoreApplication::postEvent(receiver, new QKeyEvent(QEvent::KeyPress, key, modifiers, text));
    QCoreApplication::postEvent(receiver, new QKeyEvent(QEvent::KeyRelease, key, modifiers, text));
}

void PlayArea::ShowFloatingFrame(FloatingFrame* frame, RectangularElement* opener, float xOffset, float yOffset,
                                 uint32_t animationMs, uint32_t autoCloseSeconds)
{
    AssertPlaying();
    // Show takes the two times before the two offsets, the reverse of this method. The numbers
    // convert into each other, so a mixed-up order could still compile.
    if (_floatingFrames)
        _floatingFrames->Show(frame, opener, animationMs, autoCloseSeconds, xOffset, yOffset);
}

void PlayArea::CloseFloatingFrame(FloatingFrame* frame)
{
    AssertPlaying();
    if (_floatingFrames)
        _floatingFrames->Close(frame);
}

void PlayArea::RemoveFloatingFrame(FloatingFrame* frame)
{
    AssertPlaying();
    if (_floatingFrames)
        _floatingFrames->Remove(frame);
}

std::vector<FloatingFrame*> PlayArea::GetFloatingFrames() const
{
    AssertPlaying();
    return _floatingFrames ? _floatingFrames->GetFloatingFrames() : std::vector<FloatingFrame*>();
}

bool PlayArea::IsFloatingFrameShown(FloatingFrame* frame) const
{
    AssertPlaying();
    return _floatingFrames && _floatingFrames->IsFloatingFrameShown(frame);
}

void PlayArea::InvalidateArea(const PointF* points, uint32_t count, float margin)
{
    // No points means the extent is not known, so the whole window is repainted.
    if (count == 0) {
        InvalidateRect(nullptr);
        return;
    }
    const Rect box = BoundingBox(points, count);
    // The margin is in drawing units, the reach below in DIPs. Points (10, 10) and (20, 30) with
    // margin 2 give the corners (8, 8) and (22, 32). Unzoomed and unmoved, with a total reach of
    // 1, the window rectangle is (7, 7) to (23, 33).
    const Rect grown{box.x - margin, box.y - margin, box.width + 2 * margin, box.height + 2 * margin};
    const PointF a = DrawingToScreen(grown.x, grown.y);
    const PointF b = DrawingToScreen(grown.x + grown.width, grown.y + grown.height);
    // A reach of device pixels: no more than as many DIPs.
    const float reach = GetSmoothingDips() + RootElement::GetDevicePixelReach();
    // The minima and maxima put the edges in order even if the mapping swaps the two corners.
    const RectF window{std::min(a.x, b.x) - reach, std::min(a.y, b.y) - reach, std::max(a.x, b.x) + reach,
                       std::max(a.y, b.y) + reach};
    InvalidateRect(&window);
}

StringBuffer PlayArea::MakeScreenshotPath(const StringBuffer& folder, const StringBuffer& mimicFile,
                                          std::time_t utcTime)
{
    // Takes the file's bare name by cutting the extension, then the folders. Folder "D:\Shots\"
    // and file "C:\Mimics\Main.mim" at time 0 give "D:\Shots\Main-1970-01-01-00-00-00.png".
    std::u16string_view stem = mimicFile.View();
    if (const size_t dot = stem.rfind(u'.'); dot != std::u16string_view::npos)
        stem = stem.substr(0, dot);
    if (const size_t slash = stem.rfind(u'\\'); slash != std::u16string_view::npos)
        stem = stem.substr(slash + 1);
    std::u16string_view base = folder.View();
    // Trailing separators go because the tail brings its own.
    while (!base.empty() && base.back() == u'\\')
        base.remove_suffix(1);
    std::tm utc{};
    // UTC keeps the names in order of time when local clocks are set back.
    gmtime_r(&utcTime, &utc);
    // The stamp takes 20 characters for a four-digit year, plus the ending zero.
    char stamp[40];
    std::strftime(stamp, sizeof stamp, "-%F-%H-%M-%S", &utc);
    std::u16string tail = u"\\";
    tail.append(stem);
    tail.append(StringBuffer::FromUtf8(stamp).View());
    tail.append(u".png");
    return Paths::Below(StringBuffer(base.data(), uint32_t(base.size())), tail);
}

void PlayArea::SaveScreenshot(const StringBuffer& folder)
{
    const StringBuffer mimicFile = _application->GetSystemFolder(currentMimicFolder);
    // An empty folder stands for the system's snapshot folder.
    const StringBuffer target = folder.IsEmpty() ? _application->GetSystemFolder(snapshotFolder) : folder;
    // The picture is named after the mimic, so without one there is no name to build and the
    // caller gets the exception.
    if (mimicFile.IsEmpty())
        throw Exception(StringBuffer(u"No current mimic filename."));
    // The name keeps the stored form; the file is written where that form points on this system.
    const StringBuffer stored = MakeScreenshotPath(target, mimicFile, std::time(nullptr));
    SaveSnapshot(StringBuffer::FromUtf8(ToNativePath(stored.View())));
}

// Painting -------------------------------------------------------------------------------------------------

uint32_t PlayArea::GetBackgroundArgb() const
{
    return _project->GetColorTable()->GetArgb(windowBackgroundColor);
}

DrawContext PlayArea::GetDrawContext(Element*)
{
    DrawContext context;
    const uint32_t counter = _application->GetFlashCounter();
    // Bit 1 of the counter drives the slow flash and bit 0 the fast one. For counters 0, 1, 2, 3
    // the slow phase is on, on, off, off and the fast phase on, off, on, off.
    context.flashPhase = (counter & 2) == 0;
    context.fastFlashPhase = (counter & 1) == 0;
    context.colorTable = _project->GetColorTable();
    context.project = _project;
    context.playWindow = this;
    return context;
}

float PlayArea::GetSmoothingDips() const
{
    // Until a paint has stored the size, it is measured at each call.
    return _smoothingDips > 0 ? _smoothingDips : MeasureSmoothingDips();
}

float PlayArea::MeasureSmoothingDips() const
{
    const qreal ratio = devicePixelRatioF();
    // The size of one device pixel in DIPs: 0.5 at a ratio of 2. A ratio of 0 would divide by zero
    // and counts as 1.
    return ratio > 0 ? float(1 / ratio) : 1.0f;
}

void PlayArea::OnBeforePaint()
{
    // The window may have moved to a screen of another pixel ratio. Qt finds the ratio through the window's
    // screen, a walk up the widgets at every ask: it is found once a paint. What is invalidated before the
    // paint after a change of ratio reaches by the ratio before, and that paint repaints the whole window.
    _smoothingDips = MeasureSmoothingDips();
    SetDirtyTestMargin(0, GetSmoothingDips());
    ZoomableWindow::OnBeforePaint();
    _dragPictures.OnBeforePaint();
    if (!IsPlaying())
        return;
    // The animations move on before anything is drawn, so this paint already shows frames and
    // keyboard at their new places.
    if (_floatingFrames)
        _floatingFrames->Animate();
    if (_keyboardInput && _keyboardInput->GetKeyboardFrame() != nullptr && _keyboardInput->GetKeyboardAnimation() &&
        _keyboardInput->GetKeyboardAnimation()->GetState() == Animation::State::Running)
        _keyboardInput->GetKeyboardAnimation()->Tick(_application->GetAnimationTime());
}

namespace {

// The window rectangle of a frame drawn over the drawing, its corners mapped and rounded outwards.
Rect WindowRectOf(const FloatingFrame& frame, const ZoomableWindow& window)
{
    PointF corners[4];
    GetRectCorners(frame.GetBounds(), corners);
    Matrix3x2::TransformPoints(frame.GetLocalTransform(), corners, 4);
    return WindowBoundsOf(window, corners, 4);
}

} // namespace

void PlayArea::AddPopUpWindowRects(std::vector<Rect>& rects) const
{
    // Outside play the list stays empty. The first paint after a stop therefore differs from the
    // stored list if there were pop-ups, and listeners hear that they are gone.
    if (!IsPlaying())
        return;
    if (_floatingFrames)
        for (const FloatingFrame* frame : _floatingFrames->GetFloatingFrames())
            rects.push_back(WindowRectOf(*frame, *this));
    if (_keyboardInput && _keyboardInput->GetKeyboardFrame() != nullptr)
        rects.push_back(WindowRectOf(*_keyboardInput->GetKeyboardFrame(), *this));
}

void PlayArea::OnAfterPaint()
{
    if (IsPlaying()) {
        // These come before the rectangles are gathered, so what they change about the pop-ups is
        // in the list compared below.
        if (_keyboardInput)
            _keyboardInput->OnAfterPaint();
        if (_floatingFrames)
            _floatingFrames->AfterPaint();
    }
    std::vector<Rect> popUps;
    AddPopUpWindowRects(popUps);
    // A native view over the drawing learns where the pop-ups it would hide are.
    if (popUps != _popUpRects) {
        // Stored before the event is raised, so a paint caused by a listener compares with the new
        // list and does not raise it again for the same places.
        _popUpRects = std::move(popUps);
        ID2DZoomableWindow* source = this;
        RaiseEvent<PopUpRectsChangedEvent>(source, source, NoEventArgument{});
    }
    ZoomableWindow::OnAfterPaint();
}

void PlayArea::Render()
{
    const Matrix3x2 identity = Matrix3x2::Identity();
    // The background is laid in window DIPs, so it covers the window wherever the drawing is
    // scrolled or zoomed.
    SetTransform(&identity);
    const SizeF client = PixelSizeToDips(width(), height());
    const Rect all{0, 0, client.width, client.height};
    RootElement* root = _project->GetRootElement();
    bool overPicture = false;
    if (root != nullptr) {
        const RefCountedPtr<Element> keep(root, addRef);
        // Runs before anything of the drawing is painted, as it may measure children. Its result
        // picks the pass below.
        _paintedByIndex = FindPaintedChildren(root);
        overPicture = _dragPictures.BeginRender(root);
    }
    // The stored picture already has the background in it, so the fill is needed only without one.
    if (overPicture)
        CopyImage(_dragPictures.GetPicture());
    else
        FillRectangle(GetBackgroundArgb(), LightingStyle::None, 0, FillPattern::Solid, 0, &all, 0);
    const Matrix3x2 drawing = GetDrawingTransform();
    SetTransform(&drawing);
    if (root != nullptr) {
        const RefCountedPtr<Element> keep(root, addRef);
        // The picture comes first, then the children found by the index. Without either, every
        // child is visited.
        RenderElement(root, overPicture ? RootPass::OverPicture : _paintedByIndex ? RootPass::Found : RootPass::All);
    }
    if (IsPlaying()) {
        // Frames are drawn over the drawing and the keyboard over the frames, which matches the
        // order in which an edit's press is offered to them.
        if (_floatingFrames)
            _floatingFrames->Draw(this, GetDrawContext(nullptr));
        if (_keyboardInput)
            _keyboardInput->Draw();
    }
    // Back to window DIPs: the list of unresolved channels keeps its size and place at any zoom.
    SetTransform(&identity);
    if (!_project->GetUnresolvedNamedChannels().empty())
        DrawUnresolvedChannels();
}

// Draws an element and then, through its container, its children. The pass applies to the root
// alone: the calls for children give none and so use the default. An element not visible in the
// layout is skipped with everything in it, and so is a hidden one unless the window shows hidden
// elements.
void PlayArea::RenderElement(Element* element, RootPass pass)
{
    if (!element->GetVisibleInLayout())
        return;
    if (!element->GetVisible() && !ShowsHiddenElements())
        return;
    Matrix3x2 saved;
    // Each element puts back the transform it found, so siblings do not add up their offsets.
    GetTransform(&saved);
    const Matrix3x2 local = element->GetLocalTransform();
    PushTransform(&local);
    // The picture holds the root's own drawing and what lies under its children; the paint over it the rest.
    const bool picture = pass == RootPass::Picture;
    const bool overPicture = pass == RootPass::OverPicture;
    BeforeDrawElement(element);
    const DrawContext context = GetDrawContext(element);
    if (!overPicture) {
        element->Draw(this, context);
        ++_elementsDrawn;
    }
    if (IContainer* container = element->AsContainer()) {
        const bool clip = container->GetClipToBounds() && ClipsContainerChildren();
        // PushClipRect reports which kind of clip it made, and PopClip must be told the same, as
        // the two kinds are ended differently.
        bool axisAligned = false;
        if (clip) {
            const Rect client = container->GetClientRect();
            PushClipRect(&client, &axisAligned);
        }
        // Kept apart from the first saved transform: it is the element's own space without the
        // container's inner one, and the clip is popped and the lock overlay drawn in it.
        Matrix3x2 outer;
        GetTransform(&outer);
        const Matrix3x2 inner = container->GetTransform();
        PushTransform(&inner);
        if (!overPicture)
            container->DrawUnderChildren(this, context);
        if (overPicture || picture) {
            _dragPictures.PaintRootChildren(container, overPicture);
        } else if (pass == RootPass::Found) {
            // The positions were found before any drawing ran, so each is checked against the
            // current count in case the list has shrunk since.
            for (const uint32_t i : _paintedChildren)
                if (i < container->GetChildCount())
                    RenderElement(container->GetChild(i));
        } else {
            for (uint32_t i = 0; i < container->GetChildCount(); ++i)
                RenderElement(container->GetChild(i));
        }
        if (!picture)
            container->DrawOverChildren(this, context);
        SetTransform(&outer);
        if (clip)
            PopClip(axisAligned);
    }
    if (!picture) {
        if (element->GetUserActionsLocked() && dynamic_cast<Slider*>(element) == nullptr)
            element->DrawLockOverlay(this, context);
        AfterDrawElement(element);
    }
    SetTransform(&saved);
}

// The index of the children's areas ---------------------------------------------------------------------------

void PlayArea::FollowRoot(RootElement* root)
{
    // One root at most is listened to, and null ends that. The index is dropped at each change, as
    // it holds elements of the root before.
    if (root == _followedRoot)
        return;
    if (_followedRoot != nullptr)
        _followedRoot->RemoveAreaListener(this);
    _followedRoot = root;
    DropAreaIndex();
    if (root != nullptr)
        root->AddAreaListener(this);
}

void PlayArea::OnAreaRootDestroyed(RootElement& root)
{
    if (&root != _followedRoot)
        return;
    // Only forgotten, not unsubscribed: the root is going away and its listener list with it.
    _followedRoot = nullptr;
    DropAreaIndex();
}

void PlayArea::DropAreaIndex()
{
    // The stored pictures and the area index both describe the same children, so they go together.
    _dragPictures.Drop();
    _areaIndex.Clear();
}

void PlayArea::OnAreaInvalidated(RootElement& root, const RootElement::AreaInvalidation& area)
{
    // Serves two purposes. While this window measures a child, the reported points are gathered
    // into its area; at other times the report means that a child has changed, and its stored area
    // may be out of date.
    PlayArea* self = this;
    if (self->_measuring) {
        RectF& m = self->_measured;
        // A report without points has no limit, and the child then counts as painting everywhere.
        if (area.count == 0) {
            m = ElementAreaIndex::UnboundedArea();
            return;
        }
        // A reach of device pixels, as DIPs in the drawing as it is zoomed now.
        float margin = area.margin;
        if (const float pixels = RootElement::GetDevicePixelReach(); pixels > 0) {
            // The scale is the square root of the determinant's size, so a reach of 2 pixels at
            // scale 0.5 adds 4 drawing units. Such an area depends on the zoom, which the flag
            // records for the index.
            const float scale = std::sqrt(std::fabs(GetDrawingTransform().Determinant()));
            margin += scale > 0 ? pixels / scale : 0;
            self->_measuredFixedPixels = true;
        }
        for (uint32_t i = 0; i < area.count; ++i) {
            const PointF p = area.points[i];
            const RectF box{p.x - margin, p.y - margin, p.x + margin, p.y + margin};
            // An area with its edges out of order is still empty and is replaced by the first box;
            // later ones widen it. Points (0, 0) and (10, 5) with margin 1 give (-1, -1) to (11,
            // 6).
            if (!(m.left <= m.right && m.top <= m.bottom))
                m = box;
            else
                m = {std::min(m.left, box.left), std::min(m.top, box.top), std::max(m.right, box.right),
                     std::max(m.bottom, box.bottom)};
        }
        return;
    }
    // Another window measuring: nothing changed.
    if (root.IsProbingAreas())
        return;
    self->OnChildAreaInvalidated(area.count == 0 && area.child == nullptr ? nullptr : area.child);
}

void PlayArea::OnChildAreaInvalidated(Element* child)
{
    _dragPictures.OnChildRepainted(child);
    if (_areaIndex.IsEmpty())
        return;
    // The root's own area, or its whole drawing: the children's coordinates may have changed with it.
    if (child == nullptr) {
        // Every stored area is in doubt then, so the whole index goes instead of one entry.
        DropAreaIndex();
        return;
    }
    // A repaint of how it looks leaves its area as measured.
    if (RootElement::IsRepaintingAppearance())
        return;
    // A negative position means the element is not in the index, and there is nothing to mark. A
    // marked one is measured again before the index is next used for a paint.
    const int32_t position = _areaIndex.FindPosition(child);
    if (position >= 0)
        _areaIndex.MarkStale(uint32_t(position));
}

void PlayArea::OnChildListChanged(RootElement& root, const RootElement::ChildListChange& change)
{
    using Kind = RootElement::ChildListChange::Kind;
    // With an empty index there are no positions to keep in step; the next use lays it out from
    // the current list.
    if (&root != _followedRoot || _areaIndex.IsEmpty())
        return;
    _dragPictures.Drop();
    // The change happened inside one of the root's children: the root's own list is as before and
    // only that child's area may differ.
    if (change.below != nullptr) {
        OnChildAreaInvalidated(change.below);
        return;
    }
    const uint32_t count = uint32_t(_areaIndex.GetCount());
    // Anything but the list the index holds changing as told: it is laid out anew.
    switch (change.kind) {
    case Kind::Inserted:
        // An index equal to the count is allowed here, as it appends: with 3 children, 0 to 3 fit.
        // The other kinds need an existing position.
        if (change.index <= count) {
            _areaIndex.Insert(change.index, change.child);
            return;
        }
        break;
    case Kind::Removing:
        // The element is compared too, since a matching position alone would not show that index
        // and list still agree.
        if (change.index < count && _areaIndex.GetElement(change.index) == change.child) {
            _areaIndex.Erase(change.index);
            return;
        }
        break;
    case Kind::Moved:
        if (change.index < count && change.to < count && _areaIndex.GetElement(change.index) == change.child) {
            _areaIndex.Move(change.index, change.to);
            return;
        }
        break;
    case Kind::Reordered:
        if (_areaIndex.Reorder(root.GetContainerElement().GetChildren()))
            return;
        break;
    }
    DropAreaIndex();
}

RectF PlayArea::MeasurePaintedArea(RootElement* root, Element* child)
{
    // The child is made to report its own repaint while this window gathers the reports instead of
    // acting on them. The probe marks the root for that time, so other windows listening to it
    // ignore the reports. A child that reports nothing keeps the empty area. The fixed-pixels flag
    // is a second result, to be read before the next measurement resets it.
    const RootElement::AreaProbe probe(*root);
    _measuring = true;
    ++_areasMeasuredCount;
    _measured = ElementAreaIndex::EmptyArea();
    _measuredFixedPixels = false;
    child->Invalidate();
    if (IContainer* container = child->AsContainer())
        container->InvalidateChildren();
    _measuring = false;
    return _measured;
}

float PlayArea::GetPaintReachInDrawing(const Matrix3x2& toDrawing) const
{
    const PaintReach reach = GetPaintReach();
    // Units count as they are; DIPs are scaled into the drawing. At zoom 2 the inverse has scale
    // 0.5, so a reach of 3 DIPs adds 1.5 units.
    return reach.units + reach.dips * std::sqrt(std::fabs(toDrawing.Determinant()));
}

// Lists the positions of the root's children whose areas touch the region to repaint. False means
// the list is not usable and all children have to be drawn, which is slower but shows the same.
// True with an empty list means no child needs drawing.
bool PlayArea::FindPaintedChildren(RootElement* root)
{
    _paintedChildren.clear();
    IContainer* container = root->AsContainer();
    const uint32_t count = container->GetChildCount();
    // With few children, visiting them all costs less than keeping an index, so the root is not
    // followed either.
    if (count < ElementAreaIndex::indexedChildrenMinimum) {
        FollowRoot(nullptr);
        return false;
    }
    // A repaint of much of the window visits nearly every child anyway; the children not measured yet are
    // measured after it, while the window is left alone.
    const QRegion& dirty = GetDirtyRegion();
    double dirtyArea = 0;
    for (const QRect& r : dirty)
        dirtyArea += double(r.width()) * r.height();
    const SizeF client = PixelSizeToDips(width(), height());
    // Inverted in place by the last test of the condition below; after it, this maps from the
    // window to the drawing. A transform without an inverse falls back to drawing everything.
    Matrix3x2 toDrawing = GetDrawingTransform();
    // Half the window is the limit: in one of 800 by 600, a dirty strip of 400 by 600 already
    // draws all children.
    if (dirty.isEmpty() || dirtyArea * 2 >= double(client.width) * client.height || !toDrawing.Invert()) {
        if (_areaIndex.GetStaleCount() != 0 || _areaIndex.GetCount() != count || _indexedWhilePlaying != IsPlaying())
            MeasureAreasLater();
        return false;
    }
    KeepAreaIndexOf(root);
    // A failed round has already laid the index out again from the current children, so a second
    // one can succeed. If that fails as well, this paint draws everything.
    if (!MeasureStaleAreas(root, count) && !MeasureStaleAreas(root, count))
        return false;
    const float grow = GetPaintReachInDrawing(toDrawing);
    std::vector<RectF> boxes;
    // Each dirty rectangle is taken to drawing coordinates and grown by the paint reach, so a
    // child just outside it whose edge smooths into it is found.
    for (const QRect& r : dirty)
        boxes.push_back(ElementAreaIndex::DrawingBoxOf(r, toDrawing, grow));
    _areaIndex.Find(boxes, _paintedChildren);
    // A child moved to another place among its siblings: the positions no longer tell.
    for (const uint32_t position : _paintedChildren) {
        if (container->GetChild(position) != _areaIndex.GetElement(position)) {
            DropAreaIndex();
            _paintedChildren.clear();
            return false;
        }
    }
    return true;
}

// Makes the index fit the root's children as they are now. True means the stored areas were kept,
// false that it was laid out again and its areas have to be measured.
bool PlayArea::KeepAreaIndexOf(RootElement* root)
{
    FollowRoot(root);
    IContainer* container = root->AsContainer();
    const uint32_t count = container->GetChildCount();
    const float scale = std::sqrt(std::fabs(GetDrawingTransform().Determinant()));
    // Areas in drawing units are the same at every zoom. Only those with a reach in device pixels
    // change with the scale and need measuring again.
    if (scale != _indexedScale) {
        _areaIndex.MarkFixedPixelAreasStale();
        _indexedScale = scale;
    }
    if (_areaIndex.GetCount() == count && _indexedWhilePlaying == IsPlaying())
        return true;
    std::vector<Element*> children(count);
    for (uint32_t i = 0; i < count; ++i)
        children[i] = container->GetChild(i);
    _areaIndex.Reset(std::move(children));
    _indexedWhilePlaying = IsPlaying();
    return false;
}

// Measures up to the given number of stale children. False means that a position no longer held
// the element the index has there; the index is then already rebuilt and the caller may simply try
// again.
bool PlayArea::MeasureStaleAreas(RootElement* root, size_t most)
{
    IContainer* container = root->AsContainer();
    std::vector<uint32_t> positions;
    _areaIndex.TakeStale(most, positions);
    for (const uint32_t position : positions) {
        // The index's element is only compared: a child removed without telling may be gone.
        Element* child = position < container->GetChildCount() ? container->GetChild(position) : nullptr;
        if (child == nullptr || child != _areaIndex.GetElement(position)) {
            DropAreaIndex();
            KeepAreaIndexOf(root);
            return false;
        }
        const RectF area = MeasurePaintedArea(root, child);
        _areaIndex.SetArea(position, area, _measuredFixedPixels);
    }
    return true;
}

void PlayArea::MeasureAreasLater()
{
    // At most one call is waiting at any time, however many paints ask for it.
    if (_areasMeasuredLater)
        return;
    _areasMeasuredLater = true;
    // A timer of 0 runs when the event loop gets to it, after the paint. With the window as its
    // context, Qt drops the call if the window is destroyed first.
    QTimer::singleShot(0, this, [this] { MeasureSomeAreas(); });
}

void PlayArea::MeasureSomeAreas()
{
    // Cleared first, or the request at the end could not start another turn.
    _areasMeasuredLater = false;
    RootElement* root = _project->GetRootElement();
    if (root == nullptr || root->AsContainer()->GetChildCount() < ElementAreaIndex::indexedChildrenMinimum)
        return;
    const RefCountedPtr<Element> keep(root, addRef);
    KeepAreaIndexOf(root);
    // Where the children moved, it starts again from the first.
    if (!MeasureStaleAreas(root, areasMeasuredPerTurn))
        MeasureStaleAreas(root, areasMeasuredPerTurn);
    // The work is done in slices, and between them the loop handles input and paints. Were a slice
    // 100 children, 250 stale ones would take three turns.
    if (_areaIndex.GetStaleCount() != 0)
        MeasureAreasLater();
}

StringBuffer PlayArea::FormatUnresolvedChannels(const std::vector<UnresolvedNamedChannel>& entries)
{
    StringBuffer text(u"Some bindings to named channels\r\ncould not be resolved:\r\n");
    for (size_t i = 0; i < entries.size(); ++i) {
        if (i != 0)
            text.Append(u"\r\n");
        // Reached only when there are more entries than are listed: 7 entries show five names and
        // "... (2 others)", while 5 entries show no such line.
        if (i == listedUnresolvedChannels) {
            text.AppendFormat(u"... (%u others)", uint32_t(entries.size() - listedUnresolvedChannels));
            break;
        }
        const UnresolvedNamedChannel& entry = entries[i];
        text.Append(entry.binding->GetName());
        switch (entry.kind) {
        case UnresolvedChannelKind::Missing:
            text.Append(u" - missing");
            break;
        case UnresolvedChannelKind::Duplicate:
            text.Append(u" - duplicate");
            break;
        default:
            AssertFailed(u"false", kDrawingAssertSource, __LINE__);
        }
        const auto* provider = dynamic_cast<const IProjectOrFrame*>(entry.binding->GetDataProvider());
        // The name of the file the binding sits in tells equal channel names apart; a provider
        // without a path adds nothing.
        const std::u16string_view fileName =
            provider != nullptr ? FileNamePart(provider->GetFilePath().View()) : std::u16string_view();
        if (!fileName.empty()) {
            text.Append(u" - ");
            text.Append(fileName.data(), uint32_t(fileName.size()));
        }
    }
    return text;
}

void PlayArea::DrawUnresolvedChannels()
{
    // The drawing may name any number of channels: laid out as far as the box may reach.
    const Font font{StringBuffer(u"Arial"), 14};
    const StringBuffer text = ShownTextCut::Shown(FormatUnresolvedChannels(_project->GetUnresolvedNamedChannels()),
                                                  {.fontSize = font._size, .width = unresolvedLayoutLimit, .wraps = true});
    // Arial medium at 14 DIPs; the nearest the font description gives is the regular weight.
    const RefCountedPtr<D2DTextLayout> layout =
        CreateD2DTextLayout(text.GetText(), int32_t(text.GetLength()), font, unresolvedLayoutLimit, true);
    const float w = layout->GetWidth(), h = layout->GetHeight();
    // The margin surrounds the text on all sides: a text of 200 by 40 gets a box of 210 by 50 at
    // (3, 3), and the text starts at (8, 8).
    const Rect box{unresolvedBoxOrigin, unresolvedBoxOrigin, w + 2 * unresolvedBoxMargin,
                   h + 2 * unresolvedBoxMargin};
    FillRectangle(unresolvedBoxArgb, LightingStyle::None, 0, FillPattern::Solid, 0, &box, 0);
    DrawTextLayout(layout.Get(), unresolvedBoxOrigin + unresolvedBoxMargin, unresolvedBoxOrigin + unresolvedBoxMargin,
                   unresolvedTextArgb, Matrix3x2::Identity(), nullptr, HorzAlignment::Left);
}

// Pointer input ---------------------------------------------------------------------------------------------

void PlayArea::wheelEvent(QWheelEvent* event)
{
    const int delta = event->angleDelta().y();
    // In play the elements are asked first; a wheel turn none of them takes goes to the base
    // class.
    if (IsPlaying() && OnWheel(delta, PositionOf(event))) {
        event->accept();
        return;
    }
    ZoomableWindow::wheelEvent(event);
}

bool PlayArea::OnWheel(int32_t delta, PointF dip)
{
    if (!IsPlaying())
        return false;
    const PointF p = ScreenToDrawing(dip.x, dip.y);
    // A floating frame lies above the drawing, so when one takes the wheel the drawing below does
    // not move.
    if (_floatingFrames && _floatingFrames->OnMouseWheel(this, true, delta, p.x, p.y))
        return true;
    RootElement* root = _project->GetRootElement();
    if (root == nullptr)
        return false;
    const RefCountedPtr<Element> keep(root, addRef);
    return root->OnMouseWheel(this, true, p.x, p.y, delta);
}

void PlayArea::mousePressEvent(QMouseEvent* event)
{
    ZoomableWindow::mousePressEvent(event);
    // A press the base class accepts is its own and does not reach the elements.
    if (event->isAccepted() || !IsPlaying())
        return;
    const Qt::MouseButton button = event->button();
    if (button != Qt::LeftButton && button != Qt::RightButton)
        return;
    // The window keeps the pointer from the press to the release, as Qt does for every press it accepts.
    setFocus(Qt::MouseFocusReason);
    OnButtonPress(button == Qt::LeftButton ? LeftMouseButton : RightMouseButton, PointerFlags(event),
                  PositionOf(event));
    event->accept();
}

bool PlayArea::OnButtonPress(uint32_t button, uint32_t flags, PointF dip)
{
    RootElement* root = _project->GetRootElement();
    // Press handlers run the drawing's actions, which may replace the root; it is held until they
    // have returned.
    const RefCountedPtr<Element> keep(root, addRef);
    // A right press only takes the pointer and the focus.
    if (button != LeftMouseButton || !IsPlaying() || !_keyboardInput)
        return false;
    // Without an edit there is nothing to commit or discard, and the press goes straight to the
    // elements.
    if (!_keyboardInput->IsEditing()) {
        DispatchPress(dip);
        return _capturedElement != nullptr;
    }
    RefCountedPtr<Element> keypadCapture;
    // The editor and its key pad come first, so a press on them is not also a press on the drawing
    // behind. The key-pad element that took it becomes the captured one and gets the release.
    if (_keyboardInput->OnPointerDown(button, flags, keypadCapture, dip.x, dip.y)) {
        _capturedElement = keypadCapture;
        return true;
    }
    DispatchPress(dip);
    if (!_capturedElement) {
        // A press beside the edit discards the typed text.
        _keyboardInput->EndEditing();
        _keyboardInput->CloseKeyboardFrame();
        InvalidateRect(nullptr);
        return false;
    }
    // Only a button settles the edit here. Any other element that captured the press leaves the
    // edit running.
    if (auto* button = dynamic_cast<Button*>(_capturedElement.Get())) {
        // A key-pad button types into the edit through its linked key.
        if (uint32_t(button->GetLinkedKey()) != 0 || uint32_t(button->GetAlternateLinkedKey()) != 0)
            return true;
        // Asked again because the press just dispatched may have ended the edit.
        if (_keyboardInput->IsEditing()) {
            try {
                _keyboardInput->CommitEdit();
            } catch (const Exception& refusal) {
                ShowMessageBox(refusal.GetMessage());
                return false;
            }
        }
        InvalidateRect(nullptr);
    }
    return false;
}

void PlayArea::DispatchPress(PointF dip)
{
    const PointF p = ScreenToDrawing(dip.x, dip.y);
    RefCountedPtr<Element> capturing;
    // The frames are on top: the root gets the press only if nothing in a frame captured it.
    if (_floatingFrames)
        _floatingFrames->OnMouseButtonDown(p.x, p.y, capturing);
    if (!capturing) {
        if (RootElement* root = _project->GetRootElement())
            root->OnMouseButtonDown(this, true, p.x, p.y, capturing);
    }
    // Also set when nothing captured, which clears an element left from an earlier press.
    _capturedElement = capturing;
}

bool PlayArea::IsCapturedElementShown() const
{
    Element* element = _capturedElement.Get();
    if (element == nullptr)
        return false;
    // Its drawing is still attached: a removed element (or one inside a removed group) is in none.
    return IsElementOfType(element, u"FloatingFrame") || element->TryGetProjectOrFrame() != nullptr;
}

PointF PlayArea::ToCapturedElement(PointF dip) const
{
    // Needs a captured element. Elements expect points in their own coordinates: for one moved by
    // (100, 50), the drawing point (130, 60) becomes (30, 10). If its transform has no inverse,
    // the drawing point is passed on unchanged.
    const PointF p = ScreenToDrawing(dip.x, dip.y);
    Matrix3x2 toElement = GetElementToRootTransform(_capturedElement.Get());
    if (!toElement.Invert())
        return p;
    return toElement.TransformPoint(p);
}

void PlayArea::mouseReleaseEvent(QMouseEvent* event)
{
    ZoomableWindow::mouseReleaseEvent(event);
    if (event->isAccepted() || !IsPlaying())
        return;
    const Qt::MouseButton button = event->button();
    if (button != Qt::LeftButton && button != Qt::RightButton)
        return;
    OnButtonRelease(button == Qt::LeftButton ? LeftMouseButton : RightMouseButton, PositionOf(event));
    event->accept();
}

bool PlayArea::OnButtonRelease(uint32_t button, PointF dip)
{
    RootElement* root = _project->GetRootElement();
    const RefCountedPtr<Element> keep(root, addRef);
    if (button != LeftMouseButton)
        return false;
    // The capture is taken out, put back while the two helpers read it, and cleared before the
    // element is called. The handler can thus set a new capture or stop play without being
    // overwritten afterwards. An element removed since the press gets no release.
    const RefCountedPtr<Element> captured = std::move(_capturedElement);
    if (captured) {
        _capturedElement = captured;
        const bool shown = IsCapturedElementShown();
        const PointF p = shown ? ToCapturedElement(dip) : PointF{};
        _capturedElement.Reset();
        if (shown) {
            captured->OnMouseButtonUp(this, true, p.x, p.y);
            return true;
        }
    }
    return IsPlaying() && _keyboardInput && _keyboardInput->IsEditing();
}

void PlayArea::mouseMoveEvent(QMouseEvent* event)
{
    ZoomableWindow::mouseMoveEvent(event);
    if (IsPlaying())
        OnPointerMove(PointerFlags(event), PositionOf(event));
    event->accept();
}

void PlayArea::OnPointerMove(uint32_t flags, PointF dip)
{
    // A captured element gets every move, also outside its bounds, until the release. Without one,
    // no element hears of moves.
    if (IsCapturedElementShown()) {
        // The handler may end the capture, so the element is held for the call.
        const RefCountedPtr<Element> captured = _capturedElement;
        const PointF p = ToCapturedElement(dip);
        captured->OnMouseMove(this, true, p.x, p.y);
        return;
    }
    if (!IsPlaying() || !_keyboardInput || !_keyboardInput->IsEditing() || (flags & LeftButtonHeldFlag) == 0)
        return;
    // Dragging over the edit selects text.
    _keyboardInput->GetEditor()->OnPointerDrag(dip.x, dip.y);
}

bool PlayArea::OnGesture(const GestureArgs& gesture, PointF screenPoint)
{
    setFocus(Qt::OtherFocusReason);
    // Gesture points come in screen coordinates and go through the window's to the drawing's.
    const QPointF client = mapFromGlobal(QPointF(screenPoint.x, screenPoint.y));
    const PointF p = ScreenToDrawing(float(client.x()), float(client.y()));
    RefCountedPtr<Element> capturing;
    if (_floatingFrames) {
        _floatingFrames->OnGesture(gesture, p.x, p.y, capturing);
        // The frame under the finger took it; a frame's gesture is not reported as handled.
        for (FloatingFrame* frame : _floatingFrames->GetFloatingFrames()) {
            const Rect b = frame->GetBounds();
            if (b.Contains(p))
                return false;
        }
    }
    // A pinch ends here, after the frames have seen it; only panning is passed on to the root.
    if (gesture.id != panGestureId)
        return false;
    RootElement* root = _project->GetRootElement();
    if (root == nullptr)
        return false;
    const RefCountedPtr<Element> keep(root, addRef);
    root->OnGesture(this, true, gesture, p.x, p.y, capturing);
    // Handled means that an element captured the gesture; otherwise the caller ignores it.
    return capturing != nullptr;
}

// Keys ---------------------------------------------------------------------------------------------------------

bool PlayArea::OnKeyDown(uint32_t virtualKey, uint32_t flags)
{
    if (!IsPlaying())
        return false;
    // Stands before the test for a target, so Ctrl+Shift+F switches both debug displays even when
    // no element has the keyboard.
    if (virtualKey == VK_F && (flags & ControlKeyFlag) != 0 && (flags & ShiftKeyFlag) != 0) {
        SetDebugFlag(DebugFlagFps, !IsDebugFlagSet(DebugFlagFps));
        InvalidateRect(nullptr);
        SetDebugFlag(DebugFlagUpdateRects, !IsDebugFlagSet(DebugFlagUpdateRects));
        InvalidateRect(nullptr);
        return true;
    }
    if (!_keyboardInput || _keyboardInput->GetTarget() == nullptr)
        return false;
    // In a channel list input box Enter moves the focus and Tab goes to the box as a normal key;
    // for every other target it is the other way round.
    const bool listInput = dynamic_cast<ChannelListInputBox*>(_keyboardInput->GetTarget()) != nullptr;
    const uint32_t focusKey = listInput ? VK_RETURN : VK_TAB;
    if (virtualKey == focusKey)
        return MoveKeyboardFocus();
    return _keyboardInput->OnKeyDown(virtualKey, flags);
}

// Tab order does not reverse with Shift.
bool PlayArea::MoveKeyboardFocus()
{
    Element* target = _keyboardInput->GetTarget();
    const RefCountedPtr<Element> keep(target, addRef);
    // With the drawing itself as the target, the focus goes to the first element in tab order. The
    // key counts as used even if there is none.
    if (RootElement* root = target->AsRootElement()) {
        Element* first = FindNextKeyboardInputElement(root->GetProjectOrFrame(), nullptr);
        if (first != nullptr)
            SetKeyboardInputElement(first, nullptr, nullptr, false);
        return true;
    }
    // An element that never takes Tab focus (TabIndex below 0, or locked) got it from a press: with no next
    // element the focus stays where it is.
    Element* next = FindNextKeyboardInputElement(target->TryGetProjectOrFrame(), target);
    // If the target is the only Tab element, the search returns the target itself. It is then set
    // again on purpose, which commits its edit and starts a new input.
    if (next == nullptr || (next == target && !TakesTabFocus(target)))
        return true;
    const auto* input = dynamic_cast<IKeyboardInputElement*>(next);
    if (input == nullptr)
        return true;
    SetKeyboardInputElement(next, input->GetTextEnteredCallback(), next, input->UsesDefaultOnScreenKeyboard());
    return true;
}

bool PlayArea::focusNextPrevChild(bool next)
{
    // Qt asks this before it delivers Tab as a key. False during play stops it from moving the
    // focus to another widget, so Tab arrives as a key press and moves between the drawing's
    // elements.
    return IsPlaying() ? false : ZoomableWindow::focusNextPrevChild(next);
}

bool PlayArea::OnKeyUp(uint32_t virtualKey, uint32_t flags)
{
    return IsPlaying() && _keyboardInput && _keyboardInput->OnKeyUp(virtualKey, flags);
}

bool PlayArea::OnChar(char16_t unit)
{
    return IsPlaying() && _keyboardInput && _keyboardInput->OnChar(unit);
}

} // namespace Drawing::Windows
