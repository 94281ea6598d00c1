/*
 * Shows one drawing out of a list of addresses and moves between them by index, by neighbour,
 * through a history or by a swipe. The current inner frame is a child from construction on; the
 * two neighbour frames join it only for a swipe, which may swap one of them into the current role.
 * Navigation loads a path and then derives the index from that path, so the path shown is what
 * counts. Outside play the same frame previews the indexed address, with hints or clickable strips
 * drawn for the editor. The index is saved when play stops and picked up at the next start.
 */
#include "DrawingLib/Elements/NavFrame.h"

#include <algorithm>
#include <unordered_map>

#include "DrawingLib/DrawContext.h"
#include "DrawingLib/Elements/Button.h"
#include "DrawingLib/Elements/RootElement.h"
#include "DrawingLib/Elements/ShapeHelpers.h"
#include "DrawingLib/Font.h"
#include "DrawingLib/GestureFlags.h"
#include "DrawingLib/IDrawingApplication.h"
#include "DrawingLib/IPlayWindow.h"
#include "DrawingLib/IProject.h"
#include "DrawingLib/IProjectOrFrame.h"
#include "DrawingLib/IRenderer.h"
#include "DrawingLib/PropertyDescriptors/PathPDTraits.h"
#include "DrawingLib/PropertyDescriptors/StaticValuePropertyDescriptor.h"
#include "DrawingLib/PropertyDescriptors/StringPDTraits.h"
#include "DrawingLib/PropertyDescriptors/TypedValueCollectionPropertyDescriptor.h"
#include "DrawingLib/PropertyDescriptors/UInt32PDTraits.h"
#include "DrawingLib/UserActions/NavigateUserAction.h"

namespace Drawing {

namespace {

NavFrame* AsNavFrame(Object* object)
{
    // An unchecked cast: these callbacks rely on being handed a NavFrame, which holds as long as
    // the descriptors that use them stay in this type's table.
    return static_cast<NavFrame*>(object);
}

const NavFrame* AsNavFrame(const Object* object)
{
    return static_cast<const NavFrame*>(object);
}

uint32_t CountAddresses(const Object* object)
{
    return static_cast<uint32_t>(AsNavFrame(object)->GetAddressList().size());
}

void RemoveAddressAt(Object* object, uint32_t index)
{
    AsNavFrame(object)->RemoveAddress(index);
}

void InsertAddressAt(Object* object, uint32_t index, const StringBuffer& path)
{
    AsNavFrame(object)->InsertAddress(index, path);
}

StringBuffer AddressAt(const Object* object, uint32_t index)
{
    const std::vector<StringBuffer>& list = AsNavFrame(object)->GetAddressList();
    return index < list.size() ? list[index] : StringBuffer();
}

// The index each navigation frame showed when its drawing last stopped playing, by "<file> <name>", for
// as long as the process runs.
std::unordered_map<StringBuffer, uint32_t, StringBufferHash>& SavedIndices()
{
    static std::unordered_map<StringBuffer, uint32_t, StringBufferHash> indices;
    return indices;
}

// Used both for drawing the strips and for testing clicks on them, so the two areas stay the same.
constexpr float StripWidth = 20;
constexpr uint32_t SlideDuration = 250;

} // namespace

struct NavFrameDescriptors {
    using E = NavFrame;

    static inline StaticValuePropertyDescriptor<PathPDTraits> defaultAddressPD{
        u"DefaultAddress", nullptr, u"COMMON", false, false, StringBuffer(),
        Members<&E::GetDefaultAddress, &E::SetDefaultAddress>{}, &GetDrawingFileFilter};
    static inline TypedValueCollectionPropertyDescriptor<PathPDTraits> addressListPD{
        u"AddressList", nullptr, u"COMMON", true, true, true, &CountAddresses, &RemoveAddressAt, u"Address",
        u"Value", &InsertAddressAt, &AddressAt};
    static inline StaticValuePropertyDescriptor<StringPDTraits> navFrameNamePD{
        u"NavFrameName",
        u"A name for this NavFrame. This is used by the NavigateTo and NavigateBack user actions.",
        u"COMMON",
        true,
        true,
        StringBuffer(u"NAVFRAME"),
        &E::_navFrameName};
    static inline StaticValuePropertyDescriptor<UInt32PDTraits> currentAddressPD{
        u"NavFrameCurrentAddress", u"Value setting the current index of this nav frame.", u"COMMON", true, true,
        0u, Members<&E::GetCurrentAddressIndex, &E::SetCurrentAddressIndex>{}};

    static auto& Table()
    {
        // Built on the first call, because the last three entries are obtained from functions of
        // ContainerElement and are not objects of this struct.
        static PropertyDescriptor* const table[] = {&defaultAddressPD,
                                                    &addressListPD,
                                                    &navFrameNamePD,
                                                    &currentAddressPD,
                                                    &ContainerElement::GetClipToBoundsPD(),
                                                    &ContainerElement::GetPermissionLevelRequestedPD(),
                                                    &ContainerElement::GetUserActionPasswordTimeoutPD()};
        return table;
    }
};

using D = NavFrameDescriptors;

static Object* CreateNavFrame()
{
    return new NavFrame();
}

const Type NavFrame::StaticType(u"NavFrame", u"NavFrame", &RotatableRectangularElement::StaticType, &CreateNavFrame,
                                D::Table(), std::size(D::Table()));

NavFrame::NavFrame()
    : _containerElement(this),
      _navFrameName(D::navFrameNamePD.GetDefaultValue()),
      _currentIndex(D::currentAddressPD.GetDefaultValue()),
      _currentFrame(FrameElement::Create()),
      _previousFrame(FrameElement::Create()),
      _nextFrame(FrameElement::Create())
{
    // Only the current frame becomes a child here. The neighbours exist from the start but stay
    // detached until a swipe begins.
    PlaceInnerFrame(_currentFrame.Get(), 0, 0);
    // Kept in a member so that the destructor unsubscribes from the very object subscribed to
    // here, whatever GetDrawingApplication() returns by then.
    _tickSource = GetDrawingApplication();
    if (_tickSource != nullptr)
        SubscribeEvent<AnimationTickEvent>(_tickSource, &OnAnimationTick, this);
}

NavFrame::~NavFrame()
{
    if (_tickSource != nullptr)
        UnsubscribeEvent<AnimationTickEvent>(_tickSource, &OnAnimationTick, this);
}

// Properties

void NavFrame::InsertAddress(uint32_t index, const StringBuffer& path)
{
    // An index past the end appends instead of failing.
    index = std::min(index, static_cast<uint32_t>(_addressList.size()));
    const EventArgs args{&D::addressListPD, -1, -1};
    OnPropertyChanging(args);
    _addressList.insert(_addressList.begin() + index, path);
    OnPropertyChanged(args);
    Invalidate();
    PreviewCurrentAddress();
}

void NavFrame::RemoveAddress(uint32_t index)
{
    if (index >= _addressList.size())
        return;
    const EventArgs args{&D::addressListPD, -1, -1};
    OnPropertyChanging(args);
    // _currentIndex is not adjusted. If it now lies past the end, ClampedIndex brings it back to
    // the last address wherever it is used.
    _addressList.erase(_addressList.begin() + index);
    OnPropertyChanged(args);
    Invalidate();
    PreviewCurrentAddress();
}

StringBuffer NavFrame::GetDefaultAddress() const
{
    return _addressList.empty() ? StringBuffer() : _addressList.front();
}

void NavFrame::SetDefaultAddress(const StringBuffer& path)
{
    // The path goes to the end of the list, while the getter reads the front, so the two agree
    // only if the list was empty before.
    _addressList.push_back(path);
    PreviewCurrentAddress();
}

void NavFrame::SetCurrentAddressIndex(uint32_t index)
{
    if (index == _currentIndex)
        return;
    const EventArgs args{&D::currentAddressPD, -1, -1};
    OnPropertyChanging(args);
    // The raw value is stored and announced before it is limited. With three different addresses
    // and index 9, NavigateToIndex picks address 2 and loading it sets the index to 2; if that
    // address is already showing, Navigate returns early and 9 stays stored. With an empty list
    // the value is merely kept.
    _currentIndex = index;
    OnPropertyChanged(args);
    NavigateToIndex(index);
}

uint32_t NavFrame::ClampedIndex() const noexcept
{
    // An empty list also gives 0, so a caller that goes on to read _addressList must test for
    // emptiness itself.
    if (_addressList.empty())
        return 0;
    return std::min(_currentIndex, static_cast<uint32_t>(_addressList.size() - 1));
}

uint32_t NavFrame::IndexOfCurrentPath() const
{
    // Finds the first match, so in a list A, B, A the third entry reports index 0. A path that is
    // not in the list reports 0 as well.
    const auto it = std::find(_addressList.begin(), _addressList.end(), _currentFrame->GetPath());
    return it == _addressList.end() ? 0 : static_cast<uint32_t>(it - _addressList.begin());
}

// Navigation

void NavFrame::NavigateToAddress(const StringBuffer& path)
{
    // The load must come first, since the index is looked up from the path the frame then holds.
    // History and NavigatedEvent are left to the callers, which lets the history moves reuse this
    // without adding entries.
    _currentFrame->LoadFromPath(path);
    _currentIndex = IndexOfCurrentPath();
}

void NavFrame::Navigate(const StringBuffer& path)
{
    if (path == _currentFrame->GetPath())
        return;
    // Going somewhere new drops everything ahead of the present position. With five entries and
    // position 2, the position becomes 3, the resize keeps entries 0 to 2 and the new path lands
    // at 3. From the empty state, position -1, it becomes entry 0.
    ++_historyPosition;
    _history.resize(static_cast<size_t>(_historyPosition));
    _history.push_back(path);
    NavigateToAddress(path);
    RaiseEvent<NavigatedEvent>(this, this, NoEventArgument{});
}

void NavFrame::NavigateToNext()
{
    if (_addressList.empty())
        return;
    // The starting point is the path on show, not _currentIndex. The last address, or a path
    // outside the list, leads on to the first one; with a single address already showing, Navigate
    // then does nothing.
    const auto it = std::find(_addressList.begin(), _addressList.end(), _currentFrame->GetPath());
    if (it != _addressList.end() && it + 1 != _addressList.end())
        Navigate(*(it + 1));
    else
        Navigate(_addressList.front());
}

void NavFrame::NavigateToPrevious()
{
    if (_addressList.empty())
        return;
    // The mirror of NavigateToNext: the first address, or a path outside the list, leads to the
    // last one.
    const auto it = std::find(_addressList.begin(), _addressList.end(), _currentFrame->GetPath());
    if (it != _addressList.end() && it != _addressList.begin())
        Navigate(*(it - 1));
    else
        Navigate(_addressList.back());
}

void NavFrame::NavigateToIndex(uint32_t index)
{
    if (_addressList.empty())
        return;
    Navigate(_addressList[std::min(index, static_cast<uint32_t>(_addressList.size() - 1))]);
}

bool NavFrame::NavigateBackward()
{
    // Covers both position 0, with nothing earlier, and -1, with no history at all.
    if (_historyPosition <= 0)
        return false;
    // Only the position moves; the entries stay, so NavigateForward can return to them until
    // Navigate cuts them off.
    --_historyPosition;
    NavigateToAddress(_history[static_cast<size_t>(_historyPosition)]);
    RaiseEvent<NavigatedEvent>(this, this, NoEventArgument{});
    return true;
}

bool NavFrame::NavigateForward()
{
    // An empty history has position -1 and size 0, so 0 >= 0 ends the call here as well.
    if (_historyPosition + 1 >= static_cast<int32_t>(_history.size()))
        return false;
    ++_historyPosition;
    NavigateToAddress(_history[static_cast<size_t>(_historyPosition)]);
    RaiseEvent<NavigatedEvent>(this, this, NoEventArgument{});
    return true;
}

NavFrame* NavFrame::FindNavFrameByName(IProject* project, const StringBuffer& name)
{
    RootElement* root = project != nullptr ? project->GetRootElement() : nullptr;
    if (root == nullptr)
        return nullptr;
    NavFrame* found = nullptr;
    bool stop = false;
    // The callback asks the walk to stop at the first match. When no frame has the name, the
    // result stays null, as it does for a null project or one without a root.
    root->ForEachChild(
        true,
        [&](Element* child, bool* stopOut) {
            auto* navFrame = dynamic_cast<NavFrame*>(child);
            if (navFrame != nullptr && navFrame->_navFrameName == name) {
                found = navFrame;
                *stopOut = true;
            }
        },
        &stop);
    return found;
}

// Play

StringBuffer NavFrame::SavedIndexKey() const
{
    // Without an owner the file part is empty. Two frames with the same name in the same file
    // share one key, and so one saved index.
    IProjectOrFrame* owner = TryGetProjectOrFrame();
    return StringBuffer::Formatted(u"%s %s", owner != nullptr ? owner->GetFilePath() : StringBuffer(),
                                   _navFrameName);
}

void NavFrame::OnPlayStarted()
{
    RotatableRectangularElement::OnPlayStarted();
    if (_addressList.empty())
        return;
    const auto saved = SavedIndices().find(SavedIndexKey());
    // The saved index may be larger than the list is now, which is why the address is read through
    // ClampedIndex below.
    _currentIndex = saved != SavedIndices().end() ? saved->second : 0;
    // The first entry is pushed by hand instead of through Navigate, which returns early when the
    // path is already loaded. The preview may have loaded just that path, and the history would
    // then stay empty and no event would be raised.
    _history.push_back(_addressList[ClampedIndex()]);
    _historyPosition = static_cast<int32_t>(_history.size()) - 1;
    NavigateToAddress(_history.back());
    RaiseEvent<NavigatedEvent>(this, this, NoEventArgument{});
}

void NavFrame::OnPlayStopped()
{
    // Has to happen before NavigateToAddress below, which recomputes _currentIndex from the newly
    // loaded path.
    SavedIndices()[SavedIndexKey()] = _currentIndex;
    _history.clear();
    _historyPosition = -1;
    NavigateToAddress(StringBuffer());
    RaiseEvent<NavigatedEvent>(this, this, NoEventArgument{});
    // A swipe cut short by the stop leaves no neighbour behind.
    if (_animating) {
        _animating = false;
        _currentAnimation.reset();
        _otherAnimation.reset();
    }
    // With the pan closed and marked as decided, a late end or inertia message finds nothing to
    // act on.
    _panning = false;
    _panDecided = true;
    RemoveNeighbours();
    // A drag or slide that was interrupted can leave the current frame off to one side, so it is
    // put back on the bounds.
    PlaceCurrentFrameOnBounds();
    RotatableRectangularElement::OnPlayStopped();
    // Comes after the base call because the preview is skipped for as long as IsPlaying() is true.
    PreviewCurrentAddress();
}

void NavFrame::AttachDataProvider(IDataProvider* provider)
{
    // The base call goes first: the preview is skipped while GetDataProvider() is null.
    RotatableRectangularElement::AttachDataProvider(provider);
    PreviewCurrentAddress();
}

void NavFrame::PreviewCurrentAddress()
{
    // Not while playing, where navigation decides, nor outside a drawing (a file being read, a drawing
    // closing), where nobody sees it.
    if (IsPlaying() || GetDataProvider() == nullptr)
        return;
    _currentFrame->LoadFromPath(_addressList.empty() ? StringBuffer() : _addressList[ClampedIndex()]);
}

// Layout

void NavFrame::PlaceInnerFrame(FrameElement* frame, float dx, float dy)
{
    // CanInsert answers with this flag, so it must be true around AppendChild and false again
    // afterwards. Outside this call the frame accepts no child of whatever type.
    _placing = true;
    frame->SetLocation(true, GetX(), GetY());
    frame->SetSize(true, GetWidth(), GetHeight());
    frame->SetLocation(true, GetX() + dx, GetY() + dy);
    AppendChild(frame);
    _placing = false;
}

void NavFrame::PlaceCurrentFrameOnBounds()
{
    // Passes false for notify, as this only makes the inner frame follow the element. The
    // neighbours are not moved here; they get their places when a swipe begins.
    _currentFrame->SetLocation(false, GetX(), GetY());
    _currentFrame->SetSize(false, GetWidth(), GetHeight());
}

void NavFrame::RemoveNeighbours()
{
    for (FrameElement* frame : {_previousFrame.Get(), _nextFrame.Get()}) {
        // The test lets this be called at any time, including when no swipe has run. The members
        // keep their references, so the removed frames are reused for the next swipe.
        if (frame->GetContainer() == this)
            RemoveChildElement(frame);
    }
}

bool NavFrame::CanInsert(const Type&)
{
    return _placing;
}

void NavFrame::OnBoundsChanged()
{
    PlaceCurrentFrameOnBounds();
}

void NavFrame::Invalidate()
{
    // When clipping, nothing shows outside the element, so its own corners cover the repaint.
    // Otherwise children may reach beyond the bounds and are repainted themselves.
    if (_containerElement.GetClipToBounds()) {
        PointF corners[4];
        GetRectCorners(GetBounds(), corners);
        InvalidatePolygon(corners, 4, 0);
        return;
    }
    InvalidateChildren();
}

// Input

void NavFrame::OnMouseButtonDown(IPlayWindow* window, bool playing, float x, float y,
                                 RefCountedPtr<Element>& capturingElementOut)
{
    if (playing) {
        RotatableRectangularElement::OnMouseButtonDown(window, playing, x, y, capturingElementOut);
        return;
    }
    // Claimed in advance and given up in the last branch, so only a click on a strip that leads
    // somewhere is captured. At the first address the left strip is dead, at the last one the
    // right strip.
    capturingElementOut = RefCountedPtr<Element>(this, addRef);
    const Rect b = GetBounds();
    const uint32_t index = ClampedIndex();
    const uint32_t last = _addressList.empty() ? 0 : static_cast<uint32_t>(_addressList.size() - 1);
    if (Rect{b.x, b.y, StripWidth, b.height}.Contains(x, y) && index > 0) {
        NavigateToIndex(index - 1);
    } else if (Rect{b.x + b.width - StripWidth, b.y, StripWidth, b.height}.Contains(x, y) && index < last) {
        NavigateToIndex(index + 1);
    } else {
        capturingElementOut.Reset();
    }
}

void NavFrame::OnGesture(IPlayWindow* window, bool playing, const GestureArgs& gesture, float x, float y,
                         RefCountedPtr<Element>& capturingElementOut)
{
    RotatableRectangularElement::OnGesture(window, playing, gesture, x, y, capturingElementOut);
    // No new swipe starts while the slide of the last one runs, since the frames are still moving
    // and may have swapped roles.
    if (capturingElementOut || _animating || _addressList.size() < 2)
        return;
    const Rect b = GetBounds();
    // Once a pan is running, the finger may leave the bounds without ending it.
    if (!b.Contains(x, y) && !_panning)
        return;
    const uint32_t index = ClampedIndex();
    const uint32_t last = static_cast<uint32_t>(_addressList.size() - 1);
    if ((gesture.flags & GestureBeginFlag) != 0) {
        if (!b.Contains(x, y))
            return;
        _panStartX = x;
        _panStartY = y;
        _panning = true;
        _panDecided = false;
        RemoveNeighbours();
        // At either end of the list the missing neighbour loads an empty path, so the drag still
        // has a frame on that side.
        _nextFrame->LoadFromPath(index < last ? _addressList[index + 1] : StringBuffer());
        _previousFrame->LoadFromPath(index > 0 ? _addressList[index - 1] : StringBuffer());
        PlaceInnerFrame(_nextFrame.Get(), b.width, 0);
        PlaceInnerFrame(_previousFrame.Get(), -b.width, 0);
    } else if ((gesture.flags & (GestureInertiaFlag | GestureEndFlag)) != 0) {
        // Inertia and end messages can both follow one drag. The first of them decides, and the
        // rest are ignored.
        if (!_panning || _panDecided)
            return;
        DecideSwipe(x - _panStartX, (gesture.flags & GestureInertiaFlag) != 0);
    } else {
        if (!_panning)
            return;
        // Measured from where the pan began, so rounding does not build up over many messages.
        // With bounds at 0, width 400 and dx -100, the current frame sits at -100, the previous at
        // -500 and the next at 300.
        const float dx = x - _panStartX;
        _currentFrame->SetLocation(true, b.x + dx, _currentFrame->GetY());
        _previousFrame->SetLocation(true, _currentFrame->GetX() - _previousFrame->GetWidth(), _previousFrame->GetY());
        _nextFrame->SetLocation(true, _currentFrame->GetX() + _nextFrame->GetWidth(), _nextFrame->GetY());
    }
    capturingElementOut = RefCountedPtr<Element>(this, addRef);
}

void NavFrame::DecideSwipe(float dx, bool inertia)
{
    const Rect b = GetBounds();
    if (dx == 0) {
        // Nothing moved: the neighbours go and the pan ends, so that no later message can swap in a frame
        // that is no longer a child.
        RemoveNeighbours();
        _panning = false;
        _panDecided = true;
        return;
    }
    const uint32_t index = ClampedIndex();
    const uint32_t last = static_cast<uint32_t>(_addressList.size() - 1);
    FrameElement* other = nullptr;
    Rect target;
    // With inertia any movement in the right direction is enough; without it the drag must pass
    // half the width. At width 400, dx -30 turns the page only with inertia, while a plain release
    // needs less than -200.
    if (index < last && (inertia ? dx < 0 : dx < -b.width / 2)) {
        // The incoming frame is already loaded and in view, so swapping the pointers makes it
        // current without a reload. The outgoing frame takes the neighbour's slot, where
        // RemoveNeighbours finds it after the slide.
        std::swap(_currentFrame, _nextFrame);
        _currentIndex = index + 1;
        other = _nextFrame.Get();
        target = {b.x - b.width, b.y, b.width, b.height};
    } else if (index > 0 && (inertia ? dx > 0 : dx > b.width / 2)) {
        std::swap(_currentFrame, _previousFrame);
        _currentIndex = index - 1;
        other = _previousFrame.Get();
        target = {b.x + b.width, b.y, b.width, b.height};
    } else if (dx > 0) {
        // The drag fell short or there is no address on that side: the current frame slides back
        // to the bounds and the neighbour that had come into view returns to its place beside
        // them.
        other = _previousFrame.Get();
        target = {b.x - b.width, b.y, b.width, b.height};
    } else {
        other = _nextFrame.Get();
        target = {b.x + b.width, b.y, b.width, b.height};
    }
    const uint64_t now = GetDrawingApplication() != nullptr ? GetDrawingApplication()->GetAnimationTime() : 0;
    _currentAnimation = Animation::CreateBoundsAnimation(_currentFrame.Get(), _currentFrame->GetBounds(), b,
                                                         SlideDuration);
    _otherAnimation = Animation::CreateBoundsAnimation(other, other->GetBounds(), target, SlideDuration);
    // Both slides get the same start time and duration, so the two frames move edge to edge.
    _currentAnimation->Start(now);
    _otherAnimation->Start(now);
    _animating = true;
    _panDecided = true;
    _panning = false;
}

void NavFrame::OnAnimationTick(void* context, void*, const NoEventArgument&)
{
    auto* self = static_cast<NavFrame*>(context);
    if (!self->_animating || !self->IsPlaying() || self->_currentAnimation == nullptr)
        return;
    if (self->_currentAnimation->GetState() == Animation::State::Running) {
        const uint64_t now = GetDrawingApplication() != nullptr ? GetDrawingApplication()->GetAnimationTime() : 0;
        self->_currentAnimation->Tick(now);
        self->_otherAnimation->Tick(now);
    }
    // Tested after the tick, not in an else branch, so the tick that completes the slide also
    // cleans up after it.
    if (self->_currentAnimation->GetState() != Animation::State::Done)
        return;
    self->_animating = false;
    self->RemoveNeighbours();
    self->_currentAnimation.reset();
    self->_otherAnimation.reset();
    // Replaces the index set in DecideSwipe by the one found from the path, the same rule as for
    // every other navigation.
    self->_currentIndex = self->IndexOfCurrentPath();
}

// Drawing

bool NavFrame::HasNavigateButton() const
{
    // Without an owner or a root there is nothing to search, and the answer is false. Otherwise
    // one button whose click actions include a navigation naming this frame is enough.
    IProjectOrFrame* owner = TryGetProjectOrFrame();
    RootElement* root = owner != nullptr ? owner->GetRootElement() : nullptr;
    if (root == nullptr)
        return false;
    bool found = false;
    bool stop = false;
    root->ForEachChild(
        false,
        [&](Element* child, bool* stopOut) {
            auto* button = dynamic_cast<Button*>(child);
            if (button == nullptr)
                return;
            for (const auto& action : button->GetClickActions().GetActions()) {
                auto* navigate = dynamic_cast<NavigateUserAction*>(action.Get());
                if (navigate != nullptr && navigate->GetNavFrameName() == _navFrameName) {
                    found = true;
                    *stopOut = true;
                    return;
                }
            }
        },
        &stop);
    return found;
}

void NavFrame::DrawHint(IRenderer* renderer, const DrawContext& context, RefCountedPtr<ITextLayout>& layout,
                        const char16_t* text, float topOffsetInLines)
{
    IDrawingApplication* application = GetDrawingApplication();
    // The layout is created on the first draw and kept in the caller's member. If there is no
    // application to create it, the hint is left out.
    if (layout == nullptr && application != nullptr)
        layout = application->CreateTextLayout(text, -1, MessageFont(), 0, true);
    if (layout == nullptr)
        return;
    const Rect b = GetBounds();
    const SizeF size = layout->GetSize();
    // The offset counts in text heights from the middle of the bounds. With the middle at 100 and
    // a text height of 20, -1.5 puts the top of the plate at 70 and 0.5 puts it at 110, so the two
    // hints do not overlap.
    const Rect plate{b.x + b.width / 2 - size.width / 2, b.y + b.height / 2 + topOffsetInLines * size.height,
                     size.width + 4, size.height + 2};
    const uint32_t background = ResolveColor(context, GetPredefinedColorId(u"Background"), false) & 0x7FFFFF80u;
    const uint32_t foreground = ResolveColor(context, GetPredefinedColorId(u"Foreground"), false) & 0x7FFFFFFFu;
    renderer->FillRectangle(background, LightingStyle::None, 0, FillPattern::Solid, 0, &plate, 0);
    renderer->DrawRectangle(foreground, LineStyle::Flat, 1.0f, &plate, 0);
    renderer->DrawTextLayout(layout.Get(), plate.x + 2, plate.y + 2, foreground, Matrix3x2::Identity(), nullptr,
                             HorzAlignment::Center);
}

void NavFrame::Draw(IRenderer* renderer, const DrawContext& context)
{
    // The hints are for an empty list outside play; DrawOverChildren handles the list that has
    // entries.
    if (IsPlaying() || !_addressList.empty())
        return;
    PointF corners[4];
    GetRectCorners(GetBounds(), corners);
    if (!renderer->IsRectDirty(corners, 4))
        return;
    if (!HasNavigateButton()) {
        DrawHint(renderer, context, _noActionsHint,
                 u"No Navigate actions created. Place some buttons and assign them NavigateXxx actions.", -1.5f);
    }
    DrawHint(renderer, context, _emptyListHint, u"Address list is empty. Add addresses from the property grid.",
             0.5f);
}

void NavFrame::DrawStrip(IRenderer* renderer, const DrawContext& context, RefCountedPtr<ITextLayout>& layout,
                         const char16_t* text, const Rect& strip)
{
    IDrawingApplication* application = GetDrawingApplication();
    if (layout == nullptr && application != nullptr)
        layout = application->CreateTextLayout(text, -1, MessageFont(), 0, true);
    const uint32_t background = ResolveColor(context, GetPredefinedColorId(u"Background"), false) & 0x7FFFFF80u;
    const uint32_t foreground = ResolveColor(context, GetPredefinedColorId(u"Foreground"), false) & 0x7FFFFFFFu;
    renderer->FillRectangle(background, LightingStyle::None, 0, FillPattern::Solid, 0, &strip, 0);
    // The strip is filled even without a text layout, so the clickable area remains visible.
    if (layout != nullptr) {
        renderer->DrawTextLayout(layout.Get(), strip.x + strip.width / 2 - 3, strip.y + strip.height / 2 - 7,
                                 foreground, Matrix3x2::Identity(), nullptr, HorzAlignment::Center);
    }
}

void NavFrame::DrawOverChildren(IRenderer* renderer, const DrawContext& context)
{
    // Drawn after the children, as the previewed drawing would otherwise cover the strips. Each
    // one appears only if there is an address on its side, matching what OnMouseButtonDown
    // accepts.
    if (IsPlaying() || _addressList.empty())
        return;
    const Rect b = GetBounds();
    const uint32_t index = ClampedIndex();
    if (index != 0)
        DrawStrip(renderer, context, _leftStripText, u"<", {b.x, b.y, StripWidth, b.height});
    if (index + 1 < _addressList.size())
        DrawStrip(renderer, context, _rightStripText, u">", {b.x + b.width - StripWidth, b.y, StripWidth, b.height});
}

} // namespace Drawing
