/*
 * The behaviour shared by all elements: they sit in containers, containers sit in elements, and
 * the topmost is a root. Life-cycle calls and input travel down to the children, over copies of
 * the child lists, with points mapped by inverted transforms; invalidation, locking and layout
 * visibility are worked out by climbing through the containers. Property setters store through the
 * descriptors declared at the top, which also supply the constructor's defaults. The flash setters
 * must in addition keep the count of flashing elements right, because OnFlash relies on it to pass
 * by trees where nothing flashes.
 */
#include "DrawingLib/Elements/Element.h"

#include "DrawingLib/Elements/DrawingHelpers.h"

#include <cmath>
#include <vector>

#include "DrawingLib/Assert.h"
#include "DrawingLib/Bindings/Binding.h"
#include "DrawingLib/Colors/ColorTable.h"
#include "DrawingLib/DrawContext.h"
#include "DrawingLib/Elements/Animation.h"
#include "DrawingLib/Elements/ContainerElement.h"
#include "DrawingLib/Elements/FiniteGeometry.h"
#include "DrawingLib/Elements/IContainer.h"
#include "DrawingLib/Elements/RectangularElement.h"
#include "DrawingLib/Elements/RootElement.h"
#include "DrawingLib/IProjectOrFrame.h"
#include "DrawingLib/PropertyDescriptors/BoolPDTraits.h"
#include "DrawingLib/PropertyDescriptors/ColorPDTraits.h"
#include "DrawingLib/PropertyDescriptors/StaticValuePropertyDescriptor.h"
#include "DrawingLib/PropertyDescriptors/StringPDTraits.h"
#include "DrawingLib/PropertyDescriptors/ValueCollectionPropertyDescriptor.h"

namespace Drawing {

DRAWING_ASSERT_SOURCE(u"Elements\\Element");

namespace {

using BoolPD = StaticValuePropertyDescriptor<BoolPDTraits>;
using ColorPD = StaticValuePropertyDescriptor<ColorPDTraits>;

// An older file may carry a Name; it is read and dropped instead of becoming a placeholder property.
StringBuffer GetNoName(const Element*)
{
    return StringBuffer();
}

void SetNoName(Element*, const StringBuffer&) {}

// The property descriptors of Element, each tying a name, a description, a category and a default
// to a getter and a setter. The constructor takes its initial values from here, so a default is
// stated in one place.
struct ElementDescriptors {
    static inline BoolPD visiblePD{
        u"Visible",
        u"Whether the element, including any children, is visible. (While in design mode, KOVA still "
        u"displays hidden elements, though nearly transparent.)",
        u"LAYOUT", true, true, true, Members<&Element::GetVisible, &Element::SetVisible>{}};
    static inline BoolPD userActionsLockedPD{
        u"UserActionsLocked",
        u"True to prevent end-user actions such as clicks on this element and its child elements.",
        u"MISC", true, true, false,
        Members<&Element::GetUserActionsLocked, &Element::SetUserActionsLocked>{}};
    // No field stands behind this property: its accessors translate between the state and the two
    // flags Flash and FlashSteadyOn.
    static inline StaticValuePropertyDescriptor<FlashStatePDTraits> flashStatePD{
        u"FlashState", nullptr, u"FLASHING", false, true,
        FlashState::Off,
        Members<&Element::GetFlashState, &Element::SetFlashState>{}};
    static inline BoolPD flashPD{
        u"Flash", u"When True, the element flashes. (Also see FlashSteadyOn.)", u"FLASHING", true, true, false,
        Members<&Element::GetFlash, &Element::SetFlash>{}};

    // Shared by the properties that matter only while Flash is on; the condition compares the
    // descriptor's value as text, hence the string.
    static inline const VisibilityCondition whenFlashing[] = {{&flashPD, StringBuffer(u"True")}};

    static inline BoolPD flashSteadyOnPD{
        u"FlashSteadyOn",
        u"When True, the element doesn't flash but will draw itself with the flashing color. Applies "
        u"only when Flash=True.",
        u"FLASHING", true, true, false, Members<&Element::GetFlashSteadyOn, &Element::SetFlashSteadyOn>{},
        whenFlashing};
    static inline BoolPD flashFastPD{
        u"FlashFast",
        u"When True, the element will flash at twice the speed. Applies only when Flash=True and "
        u"FlashSteadyOn=False.",
        u"FLASHING", true, true, false, Members<&Element::GetFlashFast, &Element::SetFlashFast>{}, whenFlashing};
    static inline StaticValuePropertyDescriptor<FlashAreaPDTraits> flashAreaPD{
        u"FlashArea", u"Specifies which part of the element to flash. Applies only when Flash=True.",
        u"FLASHING", true, true, FlashArea::FillOnly, Members<&Element::GetFlashArea, &Element::SetFlashArea>{},
        whenFlashing};
    // The default is looked up by name while the static objects are being initialised; a name
    // absent from the predefined colours gives MissingColorId.
    static inline ColorPD flashColorPD{
        u"FlashColor", u"Specifies the FlashColor of an Element", u"FLASHING", true, true,
        Element::GetPredefinedColorId(u"AlarmRed"), Members<&Element::GetFlashColor, &Element::SetFlashColor>{},
        whenFlashing};
    static inline BoolPD lockOverlayVisiblePD{
        u"LockOverlayVisible",
        u"Specifies if the Overlay lock is shown in the upper left corner when the User Action is "
        u"locked",
        u"MISC", true, true, true,
        Members<&Element::GetLockOverlayVisible, &Element::SetLockOverlayVisible>{}};
    static inline ColorPD lockOverlayColorPD{
        u"LockOverlayColor", u"Specifies the Overlay Color of a User Action Locked Element", u"MISC",
        true, true, Element::GetPredefinedColorId(u"LockOverlay"),
        Members<&Element::GetLockOverlayColor, &Element::SetLockOverlayColor>{}};
    static inline StaticValuePropertyDescriptor<StringPDTraits> namePD{
        u"Name", u"An optional human-readable name for this element. This is only used in the editor.", u"MISC",
        false, false, StringBuffer(), {&GetNoName, &SetNoName}};

    // A descriptor takes effect as a property of the type by standing in this table, which
    // StaticType receives below; declaring it above is not enough.
    static inline PropertyDescriptor* const table[] = {
        &visiblePD, &userActionsLockedPD, &flashStatePD, &flashPD, &flashSteadyOnPD, &flashFastPD, &flashAreaPD,
        &flashColorPD, &lockOverlayVisiblePD, &lockOverlayColorPD, &namePD};
};

using D = ElementDescriptors;

constexpr std::u16string_view TranslatableString = u"TranslatableString";

// The children as they are now: a handler may change the list while they are visited.
std::vector<RefCountedPtr<Element>> CopyChildren(Element* element)
{
    // Elements that are no containers give an empty list, so callers can loop without asking
    // first. The copied pointers also hold a reference each, which keeps a child alive if a
    // handler removes it during the walk.
    IContainer* container = element->AsContainer();
    if (container == nullptr)
        return {};
    return container->GetContainerElement().GetChildren();
}

// For directions and distances, which a shift of the origin must not change.
Matrix3x2 LinearPart(Matrix3x2 matrix)
{
    matrix.dx = 0;
    matrix.dy = 0;
    return matrix;
}

} // namespace

const Type Element::StaticType(u"Element", nullptr, &BindableObject::StaticType, nullptr, D::table,
                               std::size(D::table));

ColorId Element::GetPredefinedColorId(std::u16string_view name)
{
    const PredefinedColor* colors = ColorNames::GetPredefined();
    for (uint32_t i = 0; i < ColorNames::PredefinedCount; ++i) {
        if (name == colors[i].name)
            return colors[i].id;
    }
    return ColorNames::MissingColorId;
}

// Follows the base links from the element's actual type, so a derived class answers to the names
// of its bases as well. Comparing names spares the caller the definition of the class asked for.
bool IsElementOfType(const Element* element, std::u16string_view typeName)
{
    // Every element placed in a container asks: the records' names are not measured first.
    for (const Type* type = &element->GetType(); type != nullptr; type = type->base) {
        if (IsZeroEndedText(type->typeName, typeName))
            return true;
    }
    return false;
}

Element::Element()
    : _visible(D::visiblePD.GetDefaultValue()),
      _userActionsLocked(D::userActionsLockedPD.GetDefaultValue()),
      _flash(D::flashPD.GetDefaultValue()),
      _flashSteadyOn(D::flashSteadyOnPD.GetDefaultValue()),
      _flashFast(D::flashFastPD.GetDefaultValue()),
      _flashArea(D::flashAreaPD.GetDefaultValue()),
      _flashColor(D::flashColorPD.GetDefaultValue()),
      _lockOverlayVisible(D::lockOverlayVisiblePD.GetDefaultValue()),
      _lockOverlayColor(D::lockOverlayColorPD.GetDefaultValue())
{
    // Brings the counted flag in line with the defaults just taken, so that a different default
    // for Flash would be counted as well.
    CountFlashing();
}

Element::~Element()
{
    // An element must have left its container and been stopped before its last reference goes.
    DRAWING_ASSERT(_container == nullptr, u"_container == nullptr");
    DRAWING_ASSERT(!_playing, u"!_playing");
}

void Element::AttachDataProvider(IDataProvider* provider)
{
    // The element is attached before its children and detached after them, so a child is attached
    // only while its parent is too.
    BindableObject::AttachDataProvider(provider);
    for (const RefCountedPtr<Element>& child : CopyChildren(this))
        child->AttachDataProvider(provider);
}

void Element::DetachDataProvider(IDataProvider* provider)
{
    for (const RefCountedPtr<Element>& child : CopyChildren(this))
        child->DetachDataProvider(provider);
    BindableObject::DetachDataProvider(provider);
}

void Element::OnAddedToPlayWindow(IPlayWindow* window)
{
    // The children come first here and last on removal, so handlers of either event on a container
    // find its children still in, or already in, the window.
    for (const RefCountedPtr<Element>& child : CopyChildren(this))
        child->OnAddedToPlayWindow(window);
    RaiseEvent<AddedToPlayWindowEvent>(this, this, window);
}

void Element::OnRemovingFromPlayWindow(IPlayWindow* window)
{
    RaiseEvent<RemovingFromPlayWindowEvent>(this, this, window);
    for (const RefCountedPtr<Element>& child : CopyChildren(this))
        child->OnRemovingFromPlayWindow(window);
}

void Element::OnMouseMove(IPlayWindow*, bool, float, float) {}

// The walk shared by button presses and gestures. The parameter capturing refers to the same
// pointer that deliver fills through its own reference, which is how the loop notices that a child
// has taken the input.
template <typename Deliver>
void Element::DispatchToChildren(bool playing, float x, float y, const RefCountedPtr<Element>& capturing,
                                 Deliver deliver)
{
    IContainer* container = AsContainer();
    if (container == nullptr)
        return;
    // The point arrives in this element's coordinates; undoing the container's transform once
    // gives the system in which the children are placed.
    const PointF p = Matrix3x2::Invert(container->GetTransform()).TransformPoint({x, y});
    const std::vector<RefCountedPtr<Element>> children = CopyChildren(this);
    // Backwards, because the last child lies on top and must get the input before those it covers.
    for (auto it = children.rbegin(); it != children.rend(); ++it) {
        Element* child = it->Get();
        // While editing, hidden children still take input.
        if (!child->GetVisibleInLayout() || (playing && !child->GetVisible()) || !HasFiniteGeometry(*child))
            continue;
        // No bounds are tested here: the child receives the point in its own coordinates and
        // decides for itself whether it was hit.
        deliver(child, Matrix3x2::Invert(child->GetLocalTransform()).TransformPoint(p));
        if (capturing)
            return;
    }
}

void Element::OnMouseButtonDown(IPlayWindow* window, bool playing, float x, float y,
                                RefCountedPtr<Element>& capturingElementOut)
{
    // The out pointer must come in empty, otherwise the walk would stop after the first child as
    // if that one had captured.
    DRAWING_ASSERT(!capturingElementOut, u"capturingElementOut == nullptr");
    if (capturingElementOut)
        return;
    DispatchToChildren(playing, x, y, capturingElementOut, [&](Element* child, PointF p) {
        child->OnMouseButtonDown(window, playing, p.x, p.y, capturingElementOut);
    });
}

void Element::OnMouseButtonUp(IPlayWindow*, bool, float, float) {}

// Unlike a button press, the wheel goes only to rectangular children whose bounds contain the
// point, and a child that answers false lets it through to the next one below.
bool Element::OnMouseWheel(IPlayWindow* window, bool playing, float x, float y, int32_t delta)
{
    IContainer* container = AsContainer();
    if (container == nullptr)
        return false;
    const PointF p = Matrix3x2::Invert(container->GetTransform()).TransformPoint({x, y});
    const std::vector<RefCountedPtr<Element>> children = CopyChildren(this);
    for (auto it = children.rbegin(); it != children.rend(); ++it) {
        Element* child = it->Get();
        if (!child->GetVisibleInLayout() || (playing && !child->GetVisible()))
            continue;
        auto* rectangular = dynamic_cast<RectangularElement*>(child);
        if (rectangular == nullptr)
            continue;
        const PointF q = Matrix3x2::Invert(child->GetLocalTransform()).TransformPoint(p);
        if (rectangular->GetBounds().Contains(q) && child->OnMouseWheel(window, playing, q.x, q.y, delta))
            return true;
    }
    return false;
}

bool Element::OnKeyDown(IPlayWindow*, uint32_t, uint32_t)
{
    return false;
}

bool Element::OnKeyUp(IPlayWindow*, uint32_t, uint32_t)
{
    return false;
}

bool Element::OnChar(IPlayWindow*, char16_t)
{
    return false;
}

void Element::OnGesture(IPlayWindow* window, bool playing, const GestureArgs& gesture, float x, float y,
                        RefCountedPtr<Element>& capturingElementOut)
{
    DRAWING_ASSERT(!capturingElementOut, u"capturingElementOut == nullptr");
    if (capturingElementOut)
        return;
    DispatchToChildren(playing, x, y, capturingElementOut, [&](Element* child, PointF p) {
        child->OnGesture(window, playing, gesture, p.x, p.y, capturingElementOut);
    });
}

// Writes each translatable text back unchanged, so that the setter runs again on it. The children
// are not visited from here.
void Element::Retranslate()
{
    std::vector<PropertyDescriptor*> descriptors;
    GetPropertyDescriptors(descriptors);
    StringBuffer text;
    for (PropertyDescriptor* descriptor : descriptors) {
        if (ValuePropertyDescriptor* valuePD = descriptor->AsValuePD()) {
            if (valuePD->GetDataTypeName() == TranslatableString) {
                valuePD->GetValueText(this, text);
                valuePD->SetValueFromText(this, text.View());
            }
        } else if (ValueCollectionPropertyDescriptor* collectionPD = descriptor->AsValueCollectionPD()) {
            if (collectionPD->GetEntryDataTypeName() != TranslatableString || !collectionPD->CanModify())
                continue;
            // A list has no entry setter: each entry is replaced by one made from its own text.
            const uint32_t count = collectionPD->GetCount(this);
            for (uint32_t i = 0; i < count; ++i) {
                // The entry is read before it is removed and goes back in at the same index, so
                // the order stays and the count taken before the loop still holds.
                collectionPD->GetEntryText(this, i, text);
                collectionPD->RemoveAt(this, i);
                collectionPD->InsertFromText(this, i, text.View());
            }
        }
    }
}

namespace {

// A meter of how many children flash ticks have visited; being thread-local, it needs no lock and
// counts the calling thread alone.
thread_local uint64_t flashVisits = 0;

} // namespace

uint64_t Element::GetFlashVisitCount()
{
    return flashVisits;
}

void Element::OnFlash(uint32_t counter)
{
    // A steady element keeps its flash colour from tick to tick and needs no repaint. One counted
    // through SetRepaintsAtEveryFlash still receives this call, but is not repainted by this test.
    if (_flash && !_flashSteadyOn)
        Invalidate();
    IContainer* container = AsContainer();
    // The count covers the whole tree below, so a container with a thousand still children costs
    // one comparison per tick.
    if (container == nullptr || container->GetContainerElement().GetFlashingDescendants() == 0)
        return;
    // The children that flash as they are now: a handler may change the list while they are visited.
    const std::vector<Element*>& children = container->GetContainerElement().GetFlashingChildren();
    flashVisits += children.size();
    // The container's list holds plain pointers; taking references keeps each child alive until
    // its turn, even if an earlier one's handler removes it.
    std::vector<RefCountedPtr<Element>> flashing;
    flashing.reserve(children.size());
    for (Element* child : children)
        flashing.emplace_back(child, addRef);
    for (const RefCountedPtr<Element>& child : flashing)
        child->OnFlash(counter);
}

void Element::SetRepaintsAtEveryFlash()
{
    // From here on the element counts as flashing whatever Flash and FlashSteadyOn say.
    _repaintsAtEveryFlash = true;
    CountFlashing();
}

// Must run after every change to a flag it reads. Calling it without a change does no harm, since
// the state last counted is remembered.
void Element::CountFlashing()
{
    const bool flashing = _repaintsAtEveryFlash || (_flash && !_flashSteadyOn);
    if (flashing == _countedFlashing)
        return;
    // Taken before the flag changes, because GetFlashingCount reads that flag. A container with 2
    // flashing descendants that starts to flash itself goes from 2 to 3; passing both numbers lets
    // the containers above also recognise a step from or to 0, where a tree joins or leaves their
    // lists of flashing children.
    const uint32_t before = GetFlashingCount();
    _countedFlashing = flashing;
    ContainerElement::CountFlashing(_container, this, before, GetFlashingCount());
}

uint32_t Element::GetFlashingCount() const
{
    const IContainer* container = AsContainer();
    const uint32_t below = container != nullptr ? container->GetContainerElement().GetFlashingDescendants() : 0;
    return (_countedFlashing ? 1u : 0u) + below;
}

void Element::OnPlayStarted()
{
    // The flag is set before the children start and cleared after they have stopped, so a child
    // finds its parent playing in both calls.
    _playing = true;
    for (const RefCountedPtr<Element>& child : CopyChildren(this))
        child->OnPlayStarted();
}

void Element::OnPlayStopped()
{
    // Over a copy: a child may leave its container meanwhile.
    for (const RefCountedPtr<Element>& child : CopyChildren(this))
        child->OnPlayStopped();
    _playing = false;
    // An animation does not outlive play.
    _animation.reset();
}

void Element::SetAnimation(std::unique_ptr<Animation> animation)
{
    // Takes ownership; an animation already held is destroyed by the assignment.
    _animation = std::move(animation);
}

void Element::OnInsertedIntoContainer(IContainer* container, uint32_t index, bool keepAttached)
{
    // The arguments are passed on whole, so that a handler can tell a move within one drawing,
    // where keepAttached is true, from a real arrival.
    RaiseEvent<InsertedIntoContainerEvent>(this, this, ContainerEventArgs{container, index, keepAttached});
}

void Element::OnRemovingFromContainer(IContainer* container, uint32_t index, bool keepAttached)
{
    RaiseEvent<RemovingFromContainerEvent>(this, this, ContainerEventArgs{container, index, keepAttached});
}

void Element::SetUserActionsLocked(bool locked)
{
    SetAndInvalidate(D::userActionsLockedPD, _userActionsLocked, locked);
}

void Element::OnVisibleInLayoutChanged()
{
    RaiseEvent<VisibleInLayoutChangedEvent>(this, this, NoEventArgument{});
    // The children's own settings have not changed, but whether they are shown in the layout
    // depends on every element above them, as IsVisibleInLayout works it out.
    for (const RefCountedPtr<Element>& child : CopyChildren(this))
        child->OnVisibleInLayoutChanged();
    Invalidate();
}

void Element::InsertGrabHandle(uint32_t, float, float) {}

void Element::RemoveGrabHandle(uint32_t) {}

// Element types that can be flipped or rotated must override this and the three methods that
// follow; the base versions only raise an assertion and change nothing.
void Element::FlipHorizontal(float)
{
    DRAWING_ASSERT(false, u"false");
}

void Element::FlipVertical(float)
{
    DRAWING_ASSERT(false, u"false");
}

void Element::Rotate(float, float, float)
{
    DRAWING_ASSERT(false, u"false");
}

void Element::Rotate90(float, float)
{
    DRAWING_ASSERT(false, u"false");
}

// Leaves the rectangle as the caller set it, so the caller should fill it beforehand.
void Element::GetTextRect(Rect&) const {}

IProjectOrFrame* Element::TryGetProjectOrFrame() const
{
    const Element* e = this;
    // The flag spares a virtual call at each level. The cast after the loop relies on it being set
    // for RootElement objects alone. A chain that ends without a root has no project and gives
    // null.
    while (!e->_isRoot) {
        if (e->_container == nullptr)
            return nullptr;
        e = e->_container->GetOwnerElement();
    }
    return static_cast<const RootElement*>(e)->GetProjectOrFrame();
}

bool Element::AreUserActionsLocked() const
{
    const Element* e = this;
    for (;;) {
        // A single lock anywhere on the way up is enough, so the climb ends at the first one
        // found.
        if (e->_userActionsLocked)
            return true;
        if (const RootElement* root = e->AsRootElement()) {
            // A detached root is never asked; it answers unlocked.
            IProjectOrFrame* projectOrFrame = root->GetProjectOrFrame();
            return projectOrFrame != nullptr && projectOrFrame->AreUserActionsLocked();
        }
        if (e->_container == nullptr)
            return false;
        e = e->_container->GetOwnerElement();
    }
}

bool Element::IsVisibleInLayout() const
{
    // Tested apart, because the loop tests an element only after stepping up to it. The Visible
    // property plays no part in this answer.
    if (!GetVisibleInLayout())
        return false;
    const Element* e = this;
    for (;;) {
        if (const RootElement* root = e->AsRootElement()) {
            IProjectOrFrame* projectOrFrame = root->GetProjectOrFrame();
            if (projectOrFrame == nullptr || projectOrFrame->AsProject() != nullptr)
                return true;
            // The drawing is shown by a frame, so the climb goes on from the frame's element: a
            // frame hidden in the layout hides everything in the drawing it shows.
            e = projectOrFrame->AsElement();
            DRAWING_ASSERT(e != nullptr, u"e != nullptr");
            if (e == nullptr)
                return true;
        } else if (e->_container == nullptr) {
            return true;
        } else {
            e = e->_container->GetOwnerElement();
        }
        if (!e->GetVisibleInLayout())
            return false;
    }
}

namespace {

thread_local uint64_t invalidationWork = 0;

} // namespace

uint64_t Element::GetInvalidationWorkOnThisThread() noexcept
{
    return invalidationWork;
}

void Element::InvalidatePolygon(PointF* points, uint32_t count, float lineWidth)
{
    // Counted before the early exits, so calls that turn out to have nothing to repaint are
    // metered too; a polygon of 4 points adds 5.
    invalidationWork += 1 + uint64_t(count);
    if (IsDetached() || !GetVisibleInLayout())
        return;
    // At the top of each turn, m maps the polygon into the coordinates of e, while the polygon and
    // the margin stay in the system they were last set in. The transform is applied only at the
    // root or when a clip replaces the polygon. Until then the caller's array is untouched, but at
    // the root it may be overwritten with the result.
    Matrix3x2 m = Matrix3x2::Identity();
    Element* e = this;
    // The element below the one being walked: at the root, the root's child that holds this element.
    Element* below = nullptr;
    uint32_t level = 0;
    PointF* polygon = points;
    PointF clipped[4];
    float margin = lineWidth;
    for (;;) {
        IContainer* container = e->AsContainer();
        // Level 0 is left out because clipping to bounds applies to a container's children, not to
        // its own area. BoundingBox needs at least one point.
        if (level > 0 && container != nullptr && container->GetClipToBounds() && count > 0) {
            const Rect box = BoundingBox(polygon, count);
            // The margin is added before the mapping because it is measured in the polygon's
            // coordinates. Under a rotation the box of the mapped corners is larger than the area
            // itself, which repaints a little too much but not too little.
            PointF corners[4] = {{box.x - margin, box.y - margin},
                                 {box.x + box.width + margin, box.y - margin},
                                 {box.x + box.width + margin, box.y + box.height + margin},
                                 {box.x - margin, box.y + box.height + margin}};
            Matrix3x2::TransformPoints(m, corners, 4);
            const Rect b = BoundingBox(corners, 4);
            const Rect client = container->GetClientRect();
            const float left = std::fmax(b.x, client.x);
            const float top = std::fmax(b.y, client.y);
            const float right = std::fmin(b.x + b.width, client.x + client.width);
            const float bottom = std::fmin(b.y + b.height, client.y + client.height);
            // Nothing of the area is visible; a NaN extent counts as nothing too.
            if (!(right - left > 0) || !(bottom - top > 0))
                return;
            const Rect intersection{left, top, right - left, bottom - top};
            // Only a real cut replaces the polygon; an area wholly inside keeps its tighter
            // outline. An extent from 0 to 100 with margin 5 becomes -5 to 105, and a client area
            // from 0 to 50 cuts it to 0 to 50.
            if (intersection != b) {
                clipped[0] = {left, top};
                clipped[1] = {right, top};
                clipped[2] = {right, bottom};
                clipped[3] = {left, bottom};
                polygon = clipped;
                count = 4;
                // The cut rectangle is already in the coordinates of e and includes the margin, so
                // both start afresh; keeping either would apply it twice.
                m = Matrix3x2::Identity();
                margin = 0;
            }
        }
        // After the clipping, since the client rectangle is given in coordinates that this
        // transform has not yet touched.
        m = m * e->GetLocalTransform();
        if (RootElement* root = e->AsRootElement()) {
            IProjectOrFrame* projectOrFrame = root->GetProjectOrFrame();
            if (projectOrFrame == nullptr)
                return;
            if (!m.IsIdentity()) {
                Matrix3x2::TransformPoints(m, polygon, count);
                // The margin grows by the length of the mapped unit vector along x. A rotation by
                // 90 degrees with scale 2 has m11 = 0 and m12 of size 2, so a margin of 3 becomes
                // 6.
                margin = std::sqrt(margin * m.m11 * margin * m.m11 + margin * m.m12 * margin * m.m12);
            }
            root->ReportAreaInvalidated(RootElement::AreaInvalidation{below, polygon, count, margin});
            // While areas are being probed the report above is all that happens, and nothing is
            // marked for repainting.
            if (!root->IsProbingAreas())
                projectOrFrame->InvalidateRegion(polygon, count, margin, nullptr);
            return;
        }
        if (e->_container == nullptr)
            return;
        m = m * e->_container->GetTransform();
        below = e;
        e = e->_container->GetOwnerElement();
        ++level;
        // An ancestor left out of the layout hides the area, whatever the levels above it say.
        if (!e->GetVisibleInLayout())
            return;
    }
}

void Element::TransformToRoot(PointF* points, uint32_t count, bool vectors) const
{
    // The points are changed in place, one level after another. For vectors the shift is dropped
    // at each level.
    const auto map = [&](const Matrix3x2& matrix) {
        Matrix3x2::TransformPoints(vectors ? LinearPart(matrix) : matrix, points, count);
    };
    const Element* e = this;
    for (;;) {
        map(e->GetLocalTransform());
        // Tested after the root's own transform has been applied. The climb ends at this element's
        // drawing and does not go on into a frame that shows it.
        if (e->AsRootElement() != nullptr)
            return;
        if (e->_container == nullptr) {
            DRAWING_ASSERT(IsElementOfType(e, u"FloatingFrame"),
                           u"dynamic_cast<const FloatingFrame*>(this) != nullptr");
            return;
        }
        map(e->_container->GetTransform());
        e = e->_container->GetOwnerElement();
    }
}

void Element::TransformPointsToRoot(PointF* points, uint32_t count) const
{
    TransformToRoot(points, count, false);
}

void Element::TransformVectorsToRoot(PointF* vectors, uint32_t count) const
{
    // Where the way up only shifts by (50, 20), the vector (1, 0) stays (1, 0), while the point
    // (1, 0) would become (51, 20).
    TransformToRoot(vectors, count, true);
}

PointF Element::TransformPointFromRoot(float x, float y) const
{
    PointF p{x, y};
    // The outermost transform was applied last on the way up and must be undone first, so the
    // recursion reaches the top before this level inverts the container's transform and then its
    // own.
    if (AsRootElement() == nullptr && _container != nullptr) {
        p = _container->GetOwnerElement()->TransformPointFromRoot(p.x, p.y);
        p = Matrix3x2::Invert(_container->GetTransform()).TransformPoint(p);
    }
    return Matrix3x2::Invert(GetLocalTransform()).TransformPoint(p);
}

// Without a colour table the colour for missing entries is used. Callers pass false for fade with
// the helper colours of the design view, which then keep their full strength in a faded drawing.
uint32_t Element::ResolveColor(const DrawContext& context, ColorId color, bool fade)
{
    const uint32_t argb =
        context.colorTable != nullptr ? context.colorTable->GetArgb(color) : ColorTable::MissingColorArgb;
    return fade && context.faded ? FadeColor(argb) : argb;
}

// The two areas are those that include the part being drawn; the text has just one and passes it
// twice. A steady element ignores the phase, and a fast one follows the quicker phase.
bool Element::FlashesNow(const DrawContext& context, FlashArea first, FlashArea second) const
{
    if (_flashArea != first && _flashArea != second)
        return false;
    if (!_flash)
        return false;
    return _flashSteadyOn || (_flashFast ? context.fastFlashPhase : context.flashPhase);
}

std::optional<LineColorForDraw> Element::GetLineColorForDraw(const DrawContext& context, ColorId color, LineStyle style,
                                                             float width) const
{
    if (FlashesNow(context, FlashArea::OutlineOnly, FlashArea::FillAndOutLine))
        color = _flashColor;
    const uint32_t argb = ResolveColor(context, color, true);
    // A width of zero, a negative one or NaN counts as no outline, just like a transparent colour.
    if (width > 0 && !IsTransparent(argb))
        return LineColorForDraw{argb, style, width};
    // An invisible outline is still seen while editing.
    if (context.designView)
        return LineColorForDraw{ResolveColor(context, GetPredefinedColorId(u"Grid"), false), LineStyle::Flat, 1.0f};
    return std::nullopt;
}

std::optional<FillColorForDraw> Element::GetFillColorForDraw(const DrawContext& context, ColorId color,
                                                             FillPattern pattern, ColorId patternColor) const
{
    if (context.noFill)
        return std::nullopt;
    // Flashing replaces the main colour alone; the pattern keeps its own colour. The replacement
    // comes before the visibility test, so a fill that is normally transparent can still flash.
    if (FlashesNow(context, FlashArea::FillOnly, FlashArea::FillAndOutLine))
        color = _flashColor;
    const uint32_t fill = ResolveColor(context, color, true);
    const uint32_t patternArgb = ResolveColor(context, patternColor, true);
    if (!IsFillVisible(fill, pattern, patternArgb))
        return std::nullopt;
    return FillColorForDraw{fill, patternArgb};
}

std::optional<uint32_t> Element::GetTextColorForDraw(const DrawContext& context, ColorId color) const
{
    if (FlashesNow(context, FlashArea::TextOnly, FlashArea::TextOnly))
        color = _flashColor;
    const uint32_t argb = ResolveColor(context, color, true);
    if (!IsTransparent(argb))
        return argb;
    // Text that could not be seen is drawn grey in the design view, so that it can still be found;
    // elsewhere the empty result means no text is drawn.
    if (context.designView)
        return ResolveColor(context, GetPredefinedColorId(u"Gray"), false);
    return std::nullopt;
}

void Element::InvalidateSelfAndChildren()
{
    Invalidate();
    if (IContainer* container = AsContainer())
        container->InvalidateChildren();
}

void Element::SetVisible(bool visible)
{
    // Leaving early spares two walks over all the children when nothing changes.
    if (visible == _visible)
        return;
    // The old and the new area are both repainted, children included.
    InvalidateSelfAndChildren();
    D::visiblePD.SetIfChanged(this, _visible, visible);
    InvalidateSelfAndChildren();
}

FlashState Element::GetFlashState() const noexcept
{
    // FlashSteadyOn has no effect by itself: with Flash off the state is Off whatever the other
    // flag holds.
    if (!_flash)
        return FlashState::Off;
    return _flashSteadyOn ? FlashState::SteadyOn : FlashState::Flashing;
}

void Element::SetFlashState(FlashState state)
{
    // Both flags go through their own setters, so each change is stored through its descriptor and
    // counted. A value outside the three states leaves both as they are.
    switch (state) {
    case FlashState::Off:
        SetFlash(false);
        SetFlashSteadyOn(false);
        return;
    case FlashState::Flashing:
        SetFlash(true);
        SetFlashSteadyOn(false);
        return;
    case FlashState::SteadyOn:
        // Starting from Off, the element is counted as flashing after the first call and taken out
        // again by the second, so the count is right once both have run.
        SetFlash(true);
        SetFlashSteadyOn(true);
        return;
    }
}

void Element::SetFlash(bool flash)
{
    SetAndInvalidate(D::flashPD, _flash, flash);
    // Follows the store, because CountFlashing reads the new flag.
    CountFlashing();
}

void Element::SetFlashSteadyOn(bool steadyOn)
{
    SetAndInvalidate(D::flashSteadyOnPD, _flashSteadyOn, steadyOn);
    // With Flash on, turning steady on takes the element out of the count and turning it off puts
    // it back; with Flash off nothing changes.
    CountFlashing();
}

void Element::SetFlashFast(bool fast)
{
    // The speed decides which phase is drawn, not whether a tick repaints the element, so the
    // count needs no update.
    SetAndInvalidate(D::flashFastPD, _flashFast, fast);
}

void Element::SetFlashArea(FlashArea area)
{
    SetAndInvalidate(D::flashAreaPD, _flashArea, area);
}

void Element::SetFlashColor(ColorId color)
{
    SetAndInvalidate(D::flashColorPD, _flashColor, color);
}

void Element::SetLockOverlayVisible(bool visible)
{
    SetAndInvalidate(D::lockOverlayVisiblePD, _lockOverlayVisible, visible);
}

void Element::SetLockOverlayColor(ColorId color)
{
    // The overlay settings play no part in flashing, so storing the value this way is enough and
    // no count follows.
    SetAndInvalidate(D::lockOverlayColorPD, _lockOverlayColor, color);
}

} // namespace Drawing
