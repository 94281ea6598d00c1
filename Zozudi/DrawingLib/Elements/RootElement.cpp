/*
 * Joins a drawing's element tree to the project or frame that shows it, and passes news of the
 * tree to the area listeners. The constructor subscribes to the application's flash event;
 * attaching then brings play state, play windows and the data provider to the tree, and detaching
 * takes them away in the reverse order. A repaint of the whole drawing goes to the listeners
 * first, and on to the project or frame only while one is attached and no area probe lives. The
 * settings of the whole drawing are properties whose descriptors are handed to the type object.
 */
#include "DrawingLib/Elements/RootElement.h"

#include <algorithm>

#include "DrawingLib/Dictionary.h"

#include "DrawingLib/Assert.h"
#include "DrawingLib/IDrawingApplication.h"
#include "DrawingLib/IProjectOrFrame.h"
#include "DrawingLib/IRenderer.h"
#include "DrawingLib/PropertyDescriptors/CoordPDTraits.h"
#include "DrawingLib/PropertyDescriptors/ObjectCollectionPropertyDescriptor.h"
#include "DrawingLib/PropertyDescriptors/StaticValuePropertyDescriptor.h"
#include "DrawingLib/PropertyDescriptors/StringPDTraits.h"

namespace Drawing {

DRAWING_ASSERT_SOURCE(u"Elements\\RootElement");

namespace {

constexpr FileFilterEntry translationTableFilter[] = {{u"Translation Table Files", u"*.xlsx"}, {u"All Files", u"*.*"}};

void GetTranslationTableFilter(FileFilter& filter)
{
    // The count must match the number of entries in translationTableFilter.
    filter = {translationTableFilter, 2, u"xlsx"};
}

// A root has no position of its own: X and Y read as 0, writes are dropped and nothing is saved.
float GetNoPosition(const RootElement*)
{
    return 0;
}

void SetNoPosition(RootElement*, float) {}

} // namespace

struct RootElementDescriptors {
    using E = RootElement;
    using PathPD = StaticValuePropertyDescriptor<PathPDTraits>;
    using CoordPD = StaticValuePropertyDescriptor<CoordPDTraits>;

    static inline PathPD translationTableFilePD{
        u"TranslationTableFile",
        u"The path to the file containing the foreign language translations, or empty if this drawing doesn't use a "
        u"translation table.",
        u"COMMON",
        true,
        false,
        StringBuffer(),
        Members<&E::GetTranslationTableFile, &E::SetTranslationTableFile>{},
        &GetTranslationTableFilter};
    static inline PathPD onScreenNumpadFramePathPD{
        u"OnScreenNumpadFramePath",
        u"Path to the frame file containing the On-Screen Keyboard (\"OSK\") with numeric keys only.",
        u"COMMON",
        true,
        true,
        StringBuffer(),
        Members<&E::GetOnScreenNumpadFramePath, &E::SetOnScreenNumpadFramePath>{},
        &GetDrawingFileFilter};
    static inline PathPD onScreenKeyboardFramePathPD{
        u"OnScreenKeyboardFramePath",
        u"Path to the frame file containing the On-Screen Keyboard (\"OSK\").",
        u"COMMON",
        true,
        true,
        StringBuffer(),
        Members<&E::GetOnScreenKeyboardFramePath, &E::SetOnScreenKeyboardFramePath>{},
        &GetDrawingFileFilter};
    // The constructor copies this default into _dorvGraphVersion, so a root whose version is never
    // set reads as "0.0".
    static inline StaticValuePropertyDescriptor<StringPDTraits> dorvGraphVersionPD{
        u"DorvGraphVersion",
        u"Determines the graphical version where this file was last saved in",
        u"COMMON",
        false,
        true,
        StringBuffer(u"0.0"),
        Members<&E::GetDorvGraphVersion, &E::SetDorvGraphVersion>{}};
    static inline CoordPD xPD{u"X", nullptr, nullptr, false, false, std::nullopt, {&GetNoPosition, &SetNoPosition}};
    static inline CoordPD yPD{u"Y", nullptr, nullptr, false, false, std::nullopt, {&GetNoPosition, &SetNoPosition}};

    // Returning auto& keeps the array type, so std::size counts the entries for StaticType and a
    // new descriptor needs no separate count.
    static auto& Table()
    {
        // The root holds a ContainerElement as a member and does not derive from it, so the
        // container's descriptors do not come with the base type and are listed here.
        static PropertyDescriptor* const table[] = {&ContainerElement::GetChildrenPD(),
                                                    &ContainerElement::GetGridSpacingPD(),
                                                    &ContainerElement::GetClipToBoundsPD(),
                                                    &ContainerElement::GetCoordSysPlacementPD(),
                                                    &ContainerElement::GetPermissionLevelRequestedPD(),
                                                    &ContainerElement::GetUserActionPasswordTimeoutPD(),
                                                    &translationTableFilePD,
                                                    &onScreenNumpadFramePathPD,
                                                    &onScreenKeyboardFramePathPD,
                                                    &dorvGraphVersionPD,
                                                    &xPD,
                                                    &yPD};
        return table;
    }
};

using D = RootElementDescriptors;

const Type RootElement::StaticType(u"RootElement", nullptr, &SizableRectangularElement::StaticType, nullptr, D::Table(),
                                   std::size(D::Table()));

RootElement::RootElement() : _containerElement(this), _dorvGraphVersion(D::dorvGraphVersionPD.GetDefaultValue())
{
    _isRoot = true;
    // Roots follow the flash tick whether or not they are attached.
    _flashSource = GetDrawingApplication();
    // The pointer is kept because the destructor has to unsubscribe from this same object,
    // whatever GetDrawingApplication returns by then. A root built while there is no application
    // gets no flash events.
    if (_flashSource != nullptr)
        SubscribeEvent<FlashEvent>(_flashSource, &OnFlashEvent, this);
}

RootElement::~RootElement()
{
    // Moving the list out leaves _areaListeners empty before anyone is called. A listener that
    // calls RemoveAreaListener from its callback then finds nothing to erase, and this loop's
    // vector is not disturbed.
    const std::vector<IAreaListener*> listeners = std::move(_areaListeners);
    for (IAreaListener* listener : listeners)
        listener->OnAreaRootDestroyed(*this);
    if (_flashSource != nullptr)
        UnsubscribeEvent<FlashEvent>(_flashSource, &OnFlashEvent, this);
}

void RootElement::OnFlashEvent(void* context, void*, const uint32_t& counter)
{
    auto* root = static_cast<RootElement*>(context);
    // Nothing flashes: the tick's phase still goes on, so nothing is to be repainted or visited.
    if (root->GetFlashingCount() != 0) {
        // Lives to the end of this block, so whatever OnFlash invalidates counts as a change of
        // looks only.
        const AppearanceRepaint tick;
        root->OnFlash(counter);
    }
}

// Expects a non-null argument and a root that is not attached yet; when either fails, the call
// returns with nothing changed, even where the assertion lets execution continue.
void RootElement::AttachToProjectOrFrame(IProjectOrFrame* projectOrFrame)
{
    DRAWING_ASSERT(projectOrFrame != nullptr, u"projectOrFrame != nullptr");
    DRAWING_ASSERT(_projectOrFrame == nullptr, u"_projectOrFrame == nullptr");
    if (projectOrFrame == nullptr || _projectOrFrame != nullptr)
        return;
    // Set before the notifications below, so that GetProjectOrFrame already answers while the tree
    // handles them.
    _projectOrFrame = projectOrFrame;
    if (projectOrFrame->IsPlaying())
        OnPlayStarted();
    std::vector<IPlayWindow*> windows;
    projectOrFrame->GetPlayWindows(windows);
    for (IPlayWindow* window : windows)
        OnAddedToPlayWindow(window);
    AttachDataProvider(projectOrFrame);
    // Comes last, when the tree has its play state, windows and data; it reaches the project or
    // frame because _projectOrFrame is set by now.
    InvalidateWholeDrawing();
}

// Accepts only the project or frame the root is attached to; a null or different one leaves the
// root as it was.
void RootElement::DetachFromProjectOrFrame(IProjectOrFrame* projectOrFrame)
{
    DRAWING_ASSERT(projectOrFrame != nullptr, u"projectOrFrame != nullptr");
    DRAWING_ASSERT(_projectOrFrame == projectOrFrame, u"_projectOrFrame == projectOrFrame");
    if (projectOrFrame == nullptr || _projectOrFrame != projectOrFrame)
        return;
    // Has to run while _projectOrFrame is still set: once it is null, InvalidateWholeDrawing tells
    // the listeners but no project or frame.
    InvalidateWholeDrawing();
    DetachDataProvider(projectOrFrame);
    std::vector<IPlayWindow*> windows;
    projectOrFrame->GetPlayWindows(windows);
    for (IPlayWindow* window : windows)
        OnRemovingFromPlayWindow(window);
    if (projectOrFrame->IsPlaying())
        OnPlayStopped();
    // Detached either way, so that an ignored report leaves no half-detached root.
    const bool anyLeft = _projectOrFrame->AnyBindingRegistered();
    _projectOrFrame = nullptr;
    DRAWING_ASSERT(!anyLeft, u"!_projectOrFrame->AnyBindingRegistered()");
}

// The comparison is exact and case-sensitive; any other name is not ignored.
bool RootElement::IsIgnoredElement(std::u16string_view name) const
{
    return name == u"Themes";
}

// Puts up only the message for an incomplete load and leaves the renderer alone when
// _loadErrorLine is 0. An unattached root has no file path to show, so that part of the text stays
// empty.
void RootElement::Draw(IRenderer* renderer, const DrawContext&)
{
    if (_loadErrorLine == 0)
        return;
    const StringBuffer path = _projectOrFrame != nullptr ? _projectOrFrame->GetFilePath() : StringBuffer();
    StringBuffer text = StringBuffer::Formatted(u"Could not completely load (Unknown XML)\r\nFile : %s\r\n", path);
    text.AppendFormat(u"Line : %u\r\n", _loadErrorLine);
    renderer->SetOverlayMessage(text);
}

// Marks the root's own rectangle with no margin. Bounds at (10, 20) of size 100 by 50 give the
// corners (10, 20), (110, 20), (110, 70) and (10, 70).
void RootElement::Invalidate()
{
    const Rect b = GetBounds();
    PointF corners[4] = {{b.x, b.y}, {b.x + b.width, b.y}, {b.x + b.width, b.y + b.height}, {b.x, b.y + b.height}};
    InvalidatePolygon(corners, 4, 0);
}

// Climbs from the container's owner to the nearest root, with below trailing one step behind. For
// a group inside a map inside the root, a change in the group's list ends with below as the map; a
// change in the root's own list never enters the loop body and leaves below null. If the climb
// ends without a root, as in a detached subtree, nobody is told.
void RootElement::ReportChildListChanged(IContainer* container, ChildListChange change)
{
    Element* below = nullptr;
    Element* e = container->GetOwnerElement();
    while (e != nullptr && e->AsRootElement() == nullptr) {
        below = e;
        IContainer* above = e->GetContainer();
        e = above != nullptr ? above->GetOwnerElement() : nullptr;
    }
    RootElement* root = e != nullptr ? e->AsRootElement() : nullptr;
    if (root == nullptr || root->_areaListeners.empty())
        return;
    // The change was passed by value, so filling in below does not touch the caller's copy.
    change.below = below;
    for (IAreaListener* listener : root->_areaListeners)
        listener->OnChildListChanged(*root, change);
}

// Erases the first match and keeps the order of the rest; an unknown listener is ignored.
// AddAreaListener does not look for duplicates, so a listener added twice must be removed twice.
void RootElement::RemoveAreaListener(IAreaListener* listener)
{
    const auto it = std::find(_areaListeners.begin(), _areaListeners.end(), listener);
    if (it != _areaListeners.end())
        _areaListeners.erase(it);
}

// A default AreaInvalidation has no points, which stands for the whole drawing. Listeners hear of
// it even when the root is unattached or being probed.
void RootElement::InvalidateWholeDrawing()
{
    ReportAreaInvalidated(AreaInvalidation{});
    if (_projectOrFrame != nullptr && !IsProbingAreas())
        _projectOrFrame->InvalidateRegion(nullptr, 0, 0, nullptr);
}

// The whole drawing is marked before and after the change, and not just the rectangle, because
// with Center placement a new size shifts the origin of the children.
void RootElement::OnBoundsChanging()
{
    InvalidateWholeDrawing();
}

void RootElement::OnBoundsChanged()
{
    InvalidateWholeDrawing();
}

// With Center placement, bounds at (0, 0) of size 800 by 600 give a translation by (400, 300), so
// a child's (0, 0) lands in the middle. Every other placement leaves the children's coordinates as
// they are.
Matrix3x2 RootElement::GetTransform() const
{
    if (_containerElement.GetCoordSysPlacement() != CoordSysPlacement::Center)
        return Matrix3x2::Identity();
    const Rect b = GetBounds();
    return Matrix3x2::Translation(b.x + b.width / 2, b.y + b.height / 2);
}

// Spelled out instead of using SetIfChanged, because the load has to fall between storing the path
// and the changed notification: whoever reacts to that notification finds the load already
// attempted. An empty path is stored and notified too, but the dictionary is not called.
void RootElement::SetTranslationTableFile(const StringBuffer& path)
{
    if (path == _translationTableFile)
        return;
    OnPropertyChanging(EventArgs{&D::translationTableFilePD, -1, -1});
    _translationTableFile = path;
    // A table already loaded is not read again; a failed load is not reported.
    if (Dictionary* dictionary = GetDictionary(); dictionary != nullptr && !path.IsEmpty())
        dictionary->LoadTranslationTableFile(path);
    OnPropertyChanged(EventArgs{&D::translationTableFilePD, -1, -1});
}

void RootElement::SetOnScreenNumpadFramePath(const StringBuffer& path)
{
    D::onScreenNumpadFramePathPD.SetIfChanged(this, _onScreenNumpadFramePath, path);
}

void RootElement::SetOnScreenKeyboardFramePath(const StringBuffer& path)
{
    D::onScreenKeyboardFramePathPD.SetIfChanged(this, _onScreenKeyboardFramePath, path);
}

void RootElement::SetDorvGraphVersion(const StringBuffer& version)
{
    D::dorvGraphVersionPD.SetIfChanged(this, _dorvGraphVersion, version);
}

} // namespace Drawing
