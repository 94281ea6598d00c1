/*
 * Keeps the children of a container element and the settings that containers share, on behalf of
 * an owner reached through IContainer. Inserting or removing a child checks the request, keeps the
 * list and the child's back pointer in step, carries flashing totals up the chain of ancestors and
 * sends notifications in a fixed order. The descriptors at the top lead from a generic object to
 * these methods, and their append callback refuses a bad child quietly where InsertChild asserts.
 * Insertion and removal both give the list a new stamp. The stamp counter is shared by all
 * containers without a lock, so this belongs on one thread.
 */
#include "DrawingLib/Elements/ContainerElement.h"

#include <algorithm>

#include "DrawingLib/Assert.h"
#include "DrawingLib/Elements/Element.h"
#include "DrawingLib/Elements/IContainer.h"
#include "DrawingLib/Elements/RectangularElement.h"
#include "DrawingLib/Elements/RootElement.h"
#include "DrawingLib/IProjectOrFrame.h"
#include "DrawingLib/PropertyDescriptors/BoolPDTraits.h"
#include "DrawingLib/PropertyDescriptors/CoordPDTraits.h"
#include "DrawingLib/PropertyDescriptors/ObjectCollectionPropertyDescriptor.h"
#include "DrawingLib/PropertyDescriptors/StaticValuePropertyDescriptor.h"
#include "DrawingLib/PropertyDescriptors/UInt32PDTraits.h"

namespace Drawing {

DRAWING_ASSERT_SOURCE(u"Elements\\ContainerElement");

namespace {

// The descriptors reach the container through the element's AsContainer.
ContainerElement& Of(const Element* element)
{
    // The result of AsContainer is used unchecked, so the element must be a container and not
    // null.
    return const_cast<Element*>(element)->AsContainer()->GetContainerElement();
}

// The class record says whether an object is an element: a list of thousands of children read from a file
// asks for every child, and a dynamic_cast across the interfaces of an element costs far more.
const Element* AsElement(const Object* object)
{
    // Null is let through as null, so callers can test once for both a missing object and one of
    // the wrong class.
    if (object == nullptr || !object->GetType().IsDerivedFrom(Element::StaticType))
        return nullptr;
    return static_cast<const Element*>(object);
}

Element* AsElement(Object* object)
{
    // The inner cast to const selects the overload above; without it this function would call
    // itself forever.
    return const_cast<Element*>(AsElement(static_cast<const Object*>(object)));
}

void InsertChildThroughDescriptor(Object* object, uint32_t index, Object* child)
{
    // Passing false for keepAttached means that the child is also connected to the owner's project
    // and play windows, if there are any.
    Of(AsElement(object)).InsertChild(index, AsElement(child), false);
}

bool RemoveChildThroughDescriptor(Object* object, uint32_t index)
{
    Of(AsElement(object)).RemoveChild(index, false);
    return true;
}

uint32_t CountChildren(const Object* object)
{
    return Of(AsElement(object)).GetChildCount();
}

Object* ChildAt(const Object* object, uint32_t index)
{
    return Of(AsElement(object)).GetChild(index);
}

void ElementTypes(const Object*, std::vector<const Type*>& types)
{
    // Lists the creatable element types without asking the container. Whether it takes a given
    // type is decided by CanInsert when the child arrives.
    Element::StaticType.GetCreatableTypes(types);
}

// A file can only put free elements that the container takes into its list.
bool AcceptsChild(const Object* object, const Object* child)
{
    const Element* element = AsElement(child);
    const Element* owner = AsElement(object);
    // A child that already has a container must leave it first, and an element cannot hold itself.
    if (element == nullptr || owner == nullptr || element->GetContainer() != nullptr || element == owner)
        return false;
    const IContainer* container = owner->AsContainer();
    if (!const_cast<IContainer*>(container)->CanInsert(element->GetType()))
        return false;
    const IContainer* childAsContainer = element->AsContainer();
    // Prevents a cycle further down: if A holds B, then putting A into B is refused, because A
    // already contains B.
    return childAsContainer == nullptr || !childAsContainer->ContainsDirectOrIndirectChild(owner);
}

float GetGridSpacing(const Element* e)
{
    return Of(e).GetGridSpacing();
}
void SetGridSpacing(Element* e, float value)
{
    Of(e).SetGridSpacing(value);
}
bool GetClipToBounds(const Element* e)
{
    return Of(e).GetClipToBounds();
}
void SetClipToBounds(Element* e, bool value)
{
    Of(e).SetClipToBounds(value);
}
bool GetBackgroundProcessing(const Element* e)
{
    return Of(e).GetBackgroundProcessing();
}
void SetBackgroundProcessing(Element* e, bool value)
{
    // Goes through the container interface, not straight to the ContainerElement as its neighbours
    // do, so the container's own implementation takes the change.
    e->AsContainer()->SetBackgroundProcessing(value);
}
CoordSysPlacement GetCoordSysPlacement(const Element* e)
{
    return Of(e).GetCoordSysPlacement();
}
void SetCoordSysPlacement(Element* e, CoordSysPlacement value)
{
    Of(e).SetCoordSysPlacement(value);
}
PermissionLevelRequested GetPermissionLevelRequested(const Element* e)
{
    return Of(e).GetPermissionLevelRequested();
}
void SetPermissionLevelRequested(Element* e, PermissionLevelRequested value)
{
    Of(e).SetPermissionLevelRequested(value);
}
uint32_t GetUserActionPasswordTimeout(const Element* e)
{
    return Of(e).GetUserActionPasswordTimeout();
}
void SetUserActionPasswordTimeout(Element* e, uint32_t value)
{
    Of(e).SetUserActionPasswordTimeout(value);
}

constexpr const char16_t* PermissionHelp =
    u"The permission level needed by the end user for interacting with this mimic or this frame.";
constexpr const char16_t* TimeoutHelp = u"Number of seconds of user inactivity before an entered password expires.";

// Name, help text, category, browsable, saved, default, accessors.
StaticValuePropertyDescriptor<CoordPDTraits>& GridSpacingPD()
{
    // A static inside a function is built at its first use. The constructor below can therefore
    // read the default even when a container is created during the start-up of another source
    // file.
    static StaticValuePropertyDescriptor<CoordPDTraits> pd(u"GridSpacing", nullptr, u"LAYOUT", true, true, 5.0f,
                                                           {&GetGridSpacing, &SetGridSpacing});
    return pd;
}
StaticValuePropertyDescriptor<BoolPDTraits>& ClipToBoundsPD()
{
    static StaticValuePropertyDescriptor<BoolPDTraits> pd(u"ClipToBounds", nullptr, u"LAYOUT", true, true, false,
                                                          {&GetClipToBounds, &SetClipToBounds});
    return pd;
}
StaticValuePropertyDescriptor<BoolPDTraits>& BackgroundProcessingPD()
{
    static StaticValuePropertyDescriptor<BoolPDTraits> pd(u"BackgroundProcessing", nullptr, u"MISC", true, true, false,
                                                          {&GetBackgroundProcessing, &SetBackgroundProcessing});
    return pd;
}
StaticValuePropertyDescriptor<CoordSysPlacementPDTraits>& CoordSysPlacementPD()
{
    // Not browsable but saved: the value travels with the file without being offered for editing.
    static StaticValuePropertyDescriptor<CoordSysPlacementPDTraits> pd(u"CoordSysPlacement", nullptr, nullptr, false,
                                                                       true, CoordSysPlacement::TopLeft,
                                                                       {&GetCoordSysPlacement, &SetCoordSysPlacement});
    return pd;
}
StaticValuePropertyDescriptor<PermissionLevelRequestedPDTraits>& PermissionLevelRequestedPD()
{
    static StaticValuePropertyDescriptor<PermissionLevelRequestedPDTraits> pd(
        u"PermissionLevelRequested", PermissionHelp, u"MISC", true, true, PermissionLevelRequested::None,
        {&GetPermissionLevelRequested, &SetPermissionLevelRequested});
    return pd;
}
StaticValuePropertyDescriptor<UInt32PDTraits>& UserActionPasswordTimeoutPD()
{
    // The default of 600 seconds is ten minutes.
    static StaticValuePropertyDescriptor<UInt32PDTraits> pd(
        u"UserActionPasswordTimeout", TimeoutHelp, u"MISC", true, true, 600u,
        {&GetUserActionPasswordTimeout, &SetUserActionPasswordTimeout});
    return pd;
}

} // namespace

ObjectCollectionPropertyDescriptor& ContainerElement::GetChildrenPD()
{
    // Saved but not browsable. The last argument is the shortcut for adding at the end, which
    // takes the child's type from the caller and so saves looking it up again.
    static ObjectCollectionPropertyDescriptor pd(u"Children", nullptr, nullptr, false, true,
                                                 &InsertChildThroughDescriptor, &RemoveChildThroughDescriptor,
                                                 &CountChildren, &ChildAt, &ElementTypes, &AcceptsChild,
                                                 &ContainerElement::AppendChild);
    return pd;
}

ValuePropertyDescriptor& ContainerElement::GetGridSpacingPD()
{
    return GridSpacingPD();
}

ValuePropertyDescriptor& ContainerElement::GetClipToBoundsPD()
{
    return ClipToBoundsPD();
}

ValuePropertyDescriptor& ContainerElement::GetBackgroundProcessingPD()
{
    return BackgroundProcessingPD();
}

ValuePropertyDescriptor& ContainerElement::GetCoordSysPlacementPD()
{
    return CoordSysPlacementPD();
}

ValuePropertyDescriptor& ContainerElement::GetPermissionLevelRequestedPD()
{
    return PermissionLevelRequestedPD();
}

ValuePropertyDescriptor& ContainerElement::GetUserActionPasswordTimeoutPD()
{
    return UserActionPasswordTimeoutPD();
}

// Only stores the interface pointer and calls nothing through it, because the owner may still be
// under construction at this point.
ContainerElement::ContainerElement(IContainer* containerElement)
    : _containerElement(containerElement),
      _gridSpacing(GridSpacingPD().GetDefaultValue()),
      _clipToBounds(ClipToBoundsPD().GetDefaultValue()),
      _backgroundProcessing(BackgroundProcessingPD().GetDefaultValue()),
      _coordSysPlacement(CoordSysPlacementPD().GetDefaultValue()),
      _permissionLevelRequested(PermissionLevelRequestedPD().GetDefaultValue()),
      _userActionPasswordTimeout(UserActionPasswordTimeoutPD().GetDefaultValue())
{
    RestampChildList();
}

void ContainerElement::RestampChildList()
{
    // Drawing objects belong to the GUI thread.
    static uint64_t lastStamp = 0;
    // The counter is shared, so no two lists carry the same stamp: creating A and B gives 1 and 2,
    // and a child put into A then gives A the stamp 3. An equal stamp therefore means the same
    // list, with no insertion or removal since.
    _childListStamp = ++lastStamp;
}

ContainerElement::~ContainerElement()
{
    // The owner is half destroyed here, so neither it nor the container interface may be called: the
    // children are only let go, from the top down.
    while (!_children.empty()) {
        // The back pointer is cleared before the reference is dropped, because a child that
        // somebody else still holds outlives this container and must not point to it.
        _children.back()->_container = nullptr;
        _children.pop_back();
    }
}

// Carries a change of a child's flashing count from before to after up through its ancestors. At
// each level the owner's count is read before and after the update, and that pair becomes the
// change for the next level. The walk ends at the top, or as soon as an owner's count stays the
// same.
void ContainerElement::CountFlashing(IContainer* container, Element* child, uint32_t before, uint32_t after)
{
    for (; container != nullptr && before != after; container = container->GetOwnerElement()->_container) {
        ContainerElement& c = container->GetContainerElement();
        Element* owner = container->GetOwnerElement();
        // Must be read before the total below changes, or the next level would see no difference
        // and the walk would stop too early.
        const uint32_t ownerBefore = owner->GetFlashingCount();
        DRAWING_ASSERT(c._flashingDescendants + after >= before, u"_flashingDescendants + after >= before");
        c._flashingDescendants = c._flashingDescendants + after - before;
        // The child is listed only while its count is above zero. Going from 0 to 2 adds it, 2 to
        // 1 changes just the totals, and 1 to 0 takes it out.
        if (before == 0) {
            ++_listWork;
            child->_flashingSlot = static_cast<uint32_t>(c._flashingChildren.Append(child));
        } else if (after == 0) {
            c.LeaveFlashingSlot(child);
        }
        child = owner;
        before = ownerBefore;
        after = owner->GetFlashingCount();
    }
}

// Callback for the list operations below, which report a child's new position so that its stored
// slot stays right when entries move.
void ContainerElement::SetFlashingSlot(Element* child, size_t slot)
{
    child->_flashingSlot = static_cast<uint32_t>(slot);
}

void ContainerElement::LeaveFlashingSlot(Element* child)
{
    ++_listWork;
    const uint32_t slot = child->_flashingSlot;
    // The slot counts positions with the gaps included, so it has to be compared against the list
    // in that form. The stored slot spares a search; if the entry there is another child, the list
    // is left alone.
    const std::vector<Element*>& list = _flashingChildren.WithGaps();
    const bool found = slot < list.size() && list[slot] == child;
    DRAWING_ASSERT(found, u"child among _flashingChildren");
    if (!found)
        return;
    _listWork += _flashingChildren.Leave(slot, SetFlashingSlot);
}

void ContainerElement::CloseFlashingGaps() const
{
    // Callable on a const container: closing gaps changes where entries stand, not which children
    // are flashing.
    _listWork += _flashingChildren.CloseGaps(SetFlashingSlot);
}

Element* ContainerElement::Owner() const
{
    return _containerElement->GetOwnerElement();
}

// Checks everything before the first change, so a refused child leaves the list, the stamp and the
// child untouched and no notification goes out.
void ContainerElement::InsertChild(uint32_t index, Element* child, bool keepAttached)
{
    DRAWING_ASSERT(child != nullptr, u"child != nullptr");
    if (child == nullptr)
        return;
    const bool canInsert = _containerElement->CanInsert(child->GetType());
    DRAWING_ASSERT(canInsert, u"_containerElement->CanInsert(child->GetType())");
    DRAWING_ASSERT(index <= _children.size(), u"index <= _children.size()");
    DRAWING_ASSERT(child->_container == nullptr, u"child->_container == nullptr");
    bool makesCycle = false;
    // Only a child that is itself a container can close a cycle, so plain elements skip this test.
    if (IContainer* childAsContainer = child->AsContainer()) {
        const bool isSelf = childAsContainer == _containerElement;
        DRAWING_ASSERT(!isSelf, u"childAsContainer != _containerElement");
        // A container that holds this one, directly or further down, would become its own ancestor.
        const bool holdsThis = !isSelf && childAsContainer->ContainsDirectOrIndirectChild(Owner());
        DRAWING_ASSERT(!holdsThis, u"childAsContainer->ContainsDirectOrIndirectChild (child) == false");
        makesCycle = isSelf || holdsThis;
    }
    // The same conditions as the assertions, tested again so that a bad call has no effect where
    // assertions do not stop the program.
    if (!canInsert || index > _children.size() || child->_container != nullptr || makesCycle)
        return;
    InsertChecked(index, child, keepAttached);
}

// Returns false for a child that cannot be taken, so the caller can deal with it. The type passed
// in must be the child's own, since the cast below relies on it.
bool ContainerElement::AppendChild(Object* object, Object* child, const Type& childType)
{
    // AcceptsChild's checks, which cover InsertChild's, with the class asked for once.
    Element* const owner = AsElement(object);
    if (owner == nullptr || child == nullptr || !childType.IsDerivedFrom(Element::StaticType))
        return false;
    auto* const element = static_cast<Element*>(child);
    if (element->_container != nullptr || element == owner)
        return false;
    IContainer* const container = owner->AsContainer();
    if (!container->CanInsert(childType))
        return false;
    const IContainer* const childAsContainer = element->AsContainer();
    if (childAsContainer != nullptr && childAsContainer->ContainsDirectOrIndirectChild(owner))
        return false;
    ContainerElement& list = container->GetContainerElement();
    // The current count as index means the end of the list. The checked insert is called directly,
    // so the tests above are not made a second time.
    list.InsertChecked(list.GetChildCount(), element, false);
    return true;
}

// Expects arguments that have already been checked. The order matters to handlers: the changing
// notice sees the old list, while the later ones see the child in place with its container set.
void ContainerElement::InsertChecked(uint32_t index, Element* child, bool keepAttached)
{
    Element* owner = Owner();
    // Held until the last notification: a handler may release the caller's reference.
    const RefCountedPtr<Element> held(child, addRef);
    // The 0 marks an insertion; RemoveChild sends 1 in the same place.
    const EventArgs args{&GetChildrenPD(), 0, static_cast<int32_t>(index)};
    owner->OnPropertyChanging(args);
    // Counts the entries shifted plus the new one: inserting at 2 into a list of 5 adds 5 - 2 + 1
    // = 4, while appending adds 1.
    _listWork += _children.size() - index + 1;
    _children.insert(_children.begin() + index, held);
    RestampChildList();
    child->_container = _containerElement;
    // A child may bring flashing descendants of its own, so its whole count is added to the
    // ancestors in one step.
    if (const uint32_t flashing = child->GetFlashingCount(); flashing != 0)
        CountFlashing(_containerElement, child, 0, flashing);
    _containerElement->OnChildInserted(index, child);
    RootElement::ReportChildListChanged(_containerElement,
                                        {RootElement::ChildListChange::Kind::Inserted, nullptr, child, index, 0});
    child->OnInsertedIntoContainer(_containerElement, index, keepAttached);
    owner->OnPropertyChanged(args);

    // A caller that keeps the child attached leaves its play state, windows and data provider as
    // they are, so none of them may be started a second time.
    if (keepAttached)
        return;
    IProjectOrFrame* provider = owner->TryGetProjectOrFrame();
    if (provider == nullptr)
        return;
    // Play state first, then the windows, then the data provider; RemoveChild undoes these in the
    // reverse order.
    if (provider->IsPlaying())
        child->OnPlayStarted();
    std::vector<IPlayWindow*> windows;
    provider->GetPlayWindows(windows);
    for (IPlayWindow* window : windows)
        child->OnAddedToPlayWindow(window);
    child->AttachDataProvider(provider);
    provider->InvalidateRegion(nullptr, 0, 0, nullptr);
}

void ContainerElement::RemoveChild(uint32_t index, bool keepAttached)
{
    DRAWING_ASSERT(index < _children.size(), u"index < _children.size()");
    if (index >= _children.size())
        return;
    // This reference keeps the child alive after the list entry is erased, for as long as the
    // method still needs it.
    RefCountedPtr<Element> child = _children[index];
    DRAWING_ASSERT(child->_container == _containerElement, u"child->_container == _containerElement");
    if (child->_container != _containerElement)
        return;

    Element* owner = Owner();
    // Disconnecting comes before the child leaves the list, so its handlers still find it in its
    // container.
    if (!keepAttached) {
        if (IProjectOrFrame* provider = owner->TryGetProjectOrFrame()) {
            provider->InvalidateRegion(nullptr, 0, 0, nullptr);
            child->DetachDataProvider(provider);
            std::vector<IPlayWindow*> windows;
            provider->GetPlayWindows(windows);
            for (IPlayWindow* window : windows)
                child->OnRemovingFromPlayWindow(window);
            if (provider->IsPlaying())
                child->OnPlayStopped();
        }
    }

    const EventArgs args{&GetChildrenPD(), 1, static_cast<int32_t>(index)};
    owner->OnPropertyChanging(args);
    // The child, the container and the root are told while the child is still in the list and its
    // index still valid.
    child->OnRemovingFromContainer(_containerElement, index, keepAttached);
    _containerElement->OnChildRemoved(index, child.Get());
    RootElement::ReportChildListChanged(_containerElement,
                                        {RootElement::ChildListChange::Kind::Removing, nullptr, child.Get(), index, 0});
    // Takes the child's whole flashing count out of the ancestors, which also frees its slot in
    // this container's flashing list.
    if (const uint32_t flashing = child->GetFlashingCount(); flashing != 0)
        CountFlashing(_containerElement, child.Get(), flashing, 0);
    child->_container = nullptr;
    // Counts the erased entry and those behind it: removing index 2 of 5 adds 3.
    _listWork += _children.size() - index;
    _children.erase(_children.begin() + index);
    RestampChildList();
    // The child goes now unless somebody else holds it.
    child.Reset();
    // The notice goes out after the release, so a handler must not expect the child to exist; the
    // index tells where it was.
    owner->OnPropertyChanged(args);
}

void ContainerElement::SetGridSpacing(float value)
{
    // An unchanged value ends here without repainting.
    if (!GridSpacingPD().SetIfChanged(Owner(), _gridSpacing, value))
        return;
    // Only a rectangular owner has bounds to repaint; for other owners the value is stored and
    // nothing is invalidated here.
    if (auto* rectangular = dynamic_cast<RectangularElement*>(Owner())) {
        const Rect b = rectangular->GetBounds();
        PointF corners[4] = {{b.x, b.y}, {b.x + b.width, b.y}, {b.x + b.width, b.y + b.height}, {b.x, b.y + b.height}};
        rectangular->InvalidatePolygon(corners, 4, 0);
    }
}

void ContainerElement::SetClipToBounds(bool value)
{
    if (!ClipToBoundsPD().SetIfChanged(Owner(), _clipToBounds, value))
        return;
    // Clipping decides whether parts of children outside the bounds show, so the children's areas
    // need repainting as well as the owner's.
    Owner()->Invalidate();
    _containerElement->InvalidateChildren();
}

void ContainerElement::SetBackgroundProcessing(bool value)
{
    // Stores the value through its descriptor without invalidating anything here, as do the two
    // setters below.
    BackgroundProcessingPD().SetIfChanged(Owner(), _backgroundProcessing, value);
}

void ContainerElement::SetPermissionLevelRequested(PermissionLevelRequested value)
{
    PermissionLevelRequestedPD().SetIfChanged(Owner(), _permissionLevelRequested, value);
}

void ContainerElement::SetUserActionPasswordTimeout(uint32_t value)
{
    UserActionPasswordTimeoutPD().SetIfChanged(Owner(), _userActionPasswordTimeout, value);
}

} // namespace Drawing
