/*
 * Ties user actions to an element: an action gets the owner and its data provider on the way in
 * and loses both on the way out. Insert goes through SetOwner, RemoveAt through ClearOwner and
 * Clear through RemoveAt, so list and owner links change together. Later provider changes are
 * passed on to the listed actions.
 */
#include "DrawingLib/Elements/UserActionList.h"

#include "DrawingLib/Assert.h"
#include "DrawingLib/Elements/Element.h"
#include "DrawingLib/Event.h"
#include "DrawingLib/Exception.h"
#include "DrawingLib/IDrawingApplication.h"
#include "DrawingLib/IPlayWindow.h"

namespace Drawing {

DRAWING_ASSERT_SOURCE(u"Elements\\UserActionList");

void UserActionList::SetOwner(UserAction* action, Element* owner)
{
    DRAWING_ASSERT(owner != nullptr, u"owner != nullptr");
    DRAWING_ASSERT(action->GetOwner() == nullptr, u"_owner == nullptr");
    action->SetOwner(owner);
    // An owner without a provider yet is fine: AttachDataProvider on the list reaches the action
    // later.
    if (owner != nullptr && owner->GetDataProvider() != nullptr)
        action->AttachDataProvider(owner->GetDataProvider());
}

void UserActionList::ClearOwner(UserAction* action, Element* owner)
{
    DRAWING_ASSERT(action->GetOwner() != nullptr, u"_owner != nullptr");
    DRAWING_ASSERT(action->GetOwner() == owner, u"_owner == owner");
    // Detaching comes before the owner is cleared, the reverse of SetOwner.
    if (owner != nullptr && owner->GetDataProvider() != nullptr)
        action->DetachDataProvider(owner->GetDataProvider());
    action->SetOwner(nullptr);
}

void UserActionList::ListCreatableTypes(std::vector<const Type*>& types, bool (*test)(const Object* instance))
{
    std::vector<const Type*> creatable;
    UserAction::StaticType.GetCreatableTypes(creatable);
    for (const Type* type : creatable) {
        // The test needs a live object, so each type makes a temporary one; adoptRef takes over
        // the factory's reference instead of adding another.
        const RefCountedPtr<Object> instance(type->factory(), adoptRef);
        if (instance && test(instance.Get()))
            types.push_back(type);
    }
}

void UserActionList::Insert(Element* owner, uint32_t index, UserAction* action, PropertyDescriptor* descriptor)
{
    SetOwner(action, owner);
    const EventArgs args{descriptor, 0, static_cast<int32_t>(index)};
    // Handlers called here find the action owned but not yet listed.
    if (descriptor != nullptr)
        owner->OnPropertyChanging(args);
    // An index equal to the count appends. The list adds its own reference and leaves the caller's
    // alone.
    _actions.insert(_actions.begin() + index, RefCountedPtr<UserAction>(action, addRef));
    if (descriptor != nullptr)
        owner->OnPropertyChanged(args);
}

void UserActionList::RemoveAt(Element* owner, uint32_t index, PropertyDescriptor* descriptor)
{
    // Held until the notifications are over: the list's reference may be the last.
    const RefCountedPtr<UserAction> held = _actions[index];
    ClearOwner(held.Get(), owner);
    const EventArgs args{descriptor, 1, static_cast<int32_t>(index)};
    if (descriptor != nullptr)
        owner->OnPropertyChanging(args);
    _actions.erase(_actions.begin() + index);
    if (descriptor != nullptr)
        owner->OnPropertyChanged(args);
}

void UserActionList::Clear(Element* owner)
{
    // Going from the end shifts no entries, and the empty check keeps GetCount() - 1 from
    // wrapping.
    while (!_actions.empty())
        RemoveAt(owner, GetCount() - 1, nullptr);
}

void UserActionList::AttachDataProvider(IDataProvider* provider)
{
    for (const RefCountedPtr<UserAction>& action : _actions)
        action->AttachDataProvider(provider);
}

void UserActionList::DetachDataProvider(IDataProvider* provider)
{
    for (const RefCountedPtr<UserAction>& action : _actions)
        action->DetachDataProvider(provider);
}

void UserActionList::Run(IPlayWindow* window) const
{
    // The copy also holds references, so an action that removes itself stays alive while it
    // executes.
    const std::vector<RefCountedPtr<UserAction>> copy = _actions;
    for (const RefCountedPtr<UserAction>& action : copy) {
        try {
            action->Execute(GetDrawingApplication(), window, window->GetProject());
        } catch (const Exception& e) {
            window->ShowMessageBox(e.GetMessage());
        }
    }
}

bool UserActionList::AnyRunning(IPlayWindow* window, IProject* project) const
{
    // This walks the list itself, without a copy, so IsRunning must not insert or remove actions.
    for (const RefCountedPtr<UserAction>& action : _actions) {
        if (action->IsRunning(window, project))
            return true;
    }
    return false;
}

} // namespace Drawing
