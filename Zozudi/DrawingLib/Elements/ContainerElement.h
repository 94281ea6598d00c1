#pragma once

#include <cstdint>
#include <vector>

#include "DrawingLib/GappedList.h"
#include "DrawingLib/PropertyDescriptors/EnumPDTraits.h"
#include "DrawingLib/RefCountedPtr.h"

namespace Drawing {

class Element;
class IContainer;
class Object;
class ObjectCollectionPropertyDescriptor;
class Type;
class ValuePropertyDescriptor;

// Where the children's origin lies.
enum class CoordSysPlacement : int32_t { TopLeft = 0, Center = 1 };

inline constexpr char16_t CoordSysPlacementName[] = u"CoordSysPlacement";
inline constexpr EnumNameValuePair CoordSysPlacementNVPs[] = {{u"TopLeft", 0}, {u"Center", 1}, {nullptr, 0}};
using CoordSysPlacementPDTraits = EnumPDTraits<CoordSysPlacement, CoordSysPlacementName, CoordSysPlacementNVPs>;

// The permission level an end user needs to interact with a drawing or frame.
enum class PermissionLevelRequested : int32_t {
    Master = -1,
    Level0 = 0,
    Level1 = 1,
    Level2 = 2,
    Level3 = 3,
    None = 100
};

inline constexpr char16_t PermissionLevelRequestedName[] = u"PermissionLevelRequested";
inline constexpr EnumNameValuePair PermissionLevelRequestedNVPs[] = {
    {u"Master", -1}, {u"0", 0}, {u"1", 1}, {u"2", 2}, {u"3", 3}, {u"None", 100}, {nullptr, 0}};
using PermissionLevelRequestedPDTraits =
    EnumPDTraits<PermissionLevelRequested, PermissionLevelRequestedName, PermissionLevelRequestedNVPs>;

// The member object of every container element: the ordered children (index 0 at the bottom, the last on
// top) and the container properties. Children enter and leave only through InsertChild and RemoveChild,
// which announce the change on the owner element and attach or detach the child from the drawing.
class ContainerElement {
public:
    explicit ContainerElement(IContainer* containerElement);
    // The owner is being destroyed: its children are let go without notifications (a container leaves its
    // drawing before it is destroyed, so nothing is attached to them any more).
    ~ContainerElement();
    ContainerElement(const ContainerElement&) = delete;
    ContainerElement& operator=(const ContainerElement&) = delete;

    // keepAttached: the child stays attached to its data provider and play windows (a move between two
    // containers of one drawing).
    void InsertChild(uint32_t index, Element* child, bool keepAttached);
    void RemoveChild(uint32_t index, bool keepAttached);

    uint32_t GetChildCount() const noexcept { return static_cast<uint32_t>(_children.size()); }
    Element* GetChild(uint32_t index) const { return _children[index].Get(); }
    const std::vector<RefCountedPtr<Element>>& GetChildren() const noexcept { return _children; }
    // Changes whenever a child enters, leaves or moves among the others, and no two lists of children the
    // process ever held share one: what was found in a list of children holds while its stamp stays.
    uint64_t GetChildListStamp() const noexcept { return _childListStamp; }
    // How many places of lists of children, and of the lists of those that flash, this thread's insertions and
    // removals have shifted and its searches for a child have passed: a meter for cost tests.
    static uint64_t GetListWorkOnThisThread() noexcept { return _listWork; }
    // The elements below the owner that a flash tick repaints (see Element::GetFlashingCount); kept here, not in
    // every element, since only containers hold any.
    uint32_t GetFlashingDescendants() const noexcept { return _flashingDescendants; }
    // The children whose trees hold an element that flashes, in the order they came to: what a flash tick
    // visits, so that its cost follows what flashes and not how many children there are.
    const std::vector<Element*>& GetFlashingChildren() const
    {
        if (_flashingChildren.HasGaps())
            CloseFlashingGaps();
        return _flashingChildren.WithGaps();
    }
    // The flashing elements of the child's tree, the child lying in the container, went from before to after:
    // kept in the container and in every container above it.
    static void CountFlashing(IContainer* container, Element* child, uint32_t before, uint32_t after);

    float GetGridSpacing() const noexcept { return _gridSpacing; }
    void SetGridSpacing(float value);
    bool GetClipToBounds() const noexcept { return _clipToBounds; }
    void SetClipToBounds(bool value);
    bool GetBackgroundProcessing() const noexcept { return _backgroundProcessing; }
    void SetBackgroundProcessing(bool value);
    CoordSysPlacement GetCoordSysPlacement() const noexcept { return _coordSysPlacement; }
    // Stored without notifications: the property is not browsable and is set from files.
    void SetCoordSysPlacement(CoordSysPlacement value) { _coordSysPlacement = value; }
    PermissionLevelRequested GetPermissionLevelRequested() const noexcept { return _permissionLevelRequested; }
    void SetPermissionLevelRequested(PermissionLevelRequested value);
    uint32_t GetUserActionPasswordTimeout() const noexcept { return _userActionPasswordTimeout; }
    void SetUserActionPasswordTimeout(uint32_t value);

    // The container descriptors; each container lists those it has in its own property table.
    static ObjectCollectionPropertyDescriptor& GetChildrenPD();
    static ValuePropertyDescriptor& GetGridSpacingPD();
    static ValuePropertyDescriptor& GetClipToBoundsPD();
    static ValuePropertyDescriptor& GetBackgroundProcessingPD();
    static ValuePropertyDescriptor& GetCoordSysPlacementPD();
    static ValuePropertyDescriptor& GetPermissionLevelRequestedPD();
    static ValuePropertyDescriptor& GetUserActionPasswordTimeoutPD();

private:
    friend class IContainer;

    Element* Owner() const;
    void RestampChildList();
    void LeaveFlashingSlot(Element* child);
    void CloseFlashingGaps() const;
    static void SetFlashingSlot(Element* child, size_t slot);
    // InsertChild once its checks hold.
    void InsertChecked(uint32_t index, Element* child, bool keepAttached);
    // The children descriptor's append: the checks of AcceptsItem and InsertChild made once, on the class given.
    static bool AppendChild(Object* object, Object* child, const Type& childType);

    static inline thread_local uint64_t _listWork = 0;

    IContainer* const _containerElement;
    std::vector<RefCountedPtr<Element>> _children;
    uint64_t _childListStamp = 0;
    uint32_t _flashingDescendants = 0;
    // A child that stops flashing leaves from the slot it keeps.
    GappedList<Element*> _flashingChildren;
    float _gridSpacing;
    bool _clipToBounds;
    bool _backgroundProcessing;
    CoordSysPlacement _coordSysPlacement;
    PermissionLevelRequested _permissionLevelRequested;
    uint32_t _userActionPasswordTimeout;
};

} // namespace Drawing
