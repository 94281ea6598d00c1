#pragma once

#include <cstdint>
#include <vector>

#include "DrawingLib/RefCountedPtr.h"
#include "DrawingLib/UserActions/UserAction.h"

namespace Drawing {

class Element;
class IDataProvider;
class IPlayWindow;
class PropertyDescriptor;

// An element's ordered list of user actions: the element owns each action, the actions follow the
// element's data provider, and a run goes through a copy so that an action may change the list.
class UserActionList {
public:
    UserActionList() = default;
    UserActionList(const UserActionList&) = delete;
    UserActionList& operator=(const UserActionList&) = delete;

    uint32_t GetCount() const noexcept { return static_cast<uint32_t>(_actions.size()); }
    UserAction* GetAt(uint32_t index) const { return _actions[index].Get(); }
    bool IsEmpty() const noexcept { return _actions.empty(); }
    const std::vector<RefCountedPtr<UserAction>>& GetActions() const noexcept { return _actions; }

    // Sets the owner, then inserts between the owner's two notifications {descriptor, 0, index}; with a null
    // descriptor, without notifications. The caller checks the index and the kind of action.
    void Insert(Element* owner, uint32_t index, UserAction* action, PropertyDescriptor* descriptor);
    // Clears the owner, then erases between the notifications {descriptor, 1, index}.
    void RemoveAt(Element* owner, uint32_t index, PropertyDescriptor* descriptor);
    // Takes every action out, last first, without notifications (the owner is going away).
    void Clear(Element* owner);

    void AttachDataProvider(IDataProvider* provider);
    void DetachDataProvider(IDataProvider* provider);

    // Runs a copy of the list for the window's project. A Drawing::Exception from an action is shown in a
    // message box of the window and the next action runs.
    void Run(IPlayWindow* window) const;
    // The first action that still runs, if any.
    bool AnyRunning(IPlayWindow* window, IProject* project) const;

    // The creatable user-action types whose new instance passes the test, in registration order.
    static void ListCreatableTypes(std::vector<const Type*>& types, bool (*test)(const Object* instance));

    // The owner rule of every user action: one owner at a time, set and cleared only by it.
    static void SetOwner(UserAction* action, Element* owner);
    static void ClearOwner(UserAction* action, Element* owner);

private:
    std::vector<RefCountedPtr<UserAction>> _actions;
};

} // namespace Drawing
