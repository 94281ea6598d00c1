/*
 * Ties an application event to the element that owns it: taking an owner also attaches the event
 * to the owner's data provider, and giving the owner up detaches it again.
 */
#include "DrawingLib/ApplicationEvents/AppEvent.h"

#include "DrawingLib/Assert.h"
#include "DrawingLib/Elements/Element.h"

namespace Drawing {

DRAWING_ASSERT_SOURCE(u"ApplicationEvents\\AppEvent");

void AppEvent::SetOwner(Element* owner)
{
    DRAWING_ASSERT(owner != nullptr, u"owner != nullptr");
    DRAWING_ASSERT(_owner == nullptr, u"_owner == nullptr");
    _owner = owner;
    // An owner that has no provider yet leaves the event unattached.
    if (owner != nullptr && owner->GetDataProvider() != nullptr)
        AttachDataProvider(owner->GetDataProvider());
}

void AppEvent::ClearOwner(Element* owner)
{
    DRAWING_ASSERT(_owner != nullptr, u"_owner != nullptr");
    DRAWING_ASSERT(_owner == owner, u"_owner == owner");
    if (owner != nullptr && owner->GetDataProvider() != nullptr)
        DetachDataProvider(owner->GetDataProvider());
    _owner = nullptr;
}

} // namespace Drawing
