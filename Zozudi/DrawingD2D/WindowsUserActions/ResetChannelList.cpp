/*
 * Clears a channel list and, where there is one, the text of an input box next to it. Both are
 * searched for from the element that owns the action, but by different rules: the nearest list and
 * the last box.
 */
#include "DrawingD2D/WindowsUserActions/ResetChannelList.h"

#include "DrawingD2D/WindowsElements/ChannelList.h"
#include "DrawingD2D/WindowsUserActions/ActionTargets.h"
#include "DrawingLib/Elements/ChannelListInputBox.h"
#include "DrawingLib/Elements/ContainerElement.h"
#include "DrawingLib/Elements/IContainer.h"
#include "DrawingLib/Exception.h"

using namespace Drawing;
using namespace Drawing::Windows;

const Type ResetChannelList::StaticType(u"ResetChannelList", u"Reset Channel List", &UserAction::StaticType,
                                        [] { return static_cast<Object*>(new ResetChannelList()); }, nullptr, 0);

namespace {

bool IsChannelList(const Element* element)
{
    // Tests for exactly this type, which is what makes the static_cast in Execute valid.
    return IsExactly(element, ChannelList::StaticType);
}

// The last channel-list input box among the owner's siblings.
ChannelListInputBox* FindLastInputBox(const Element* owner)
{
    // An action without an owner, or an owner outside a container, gives null, which Execute takes
    // as no box.
    IContainer* container = owner != nullptr ? owner->GetContainer() : nullptr;
    if (container == nullptr)
        return nullptr;
    // Each match overwrites the one before, so with two boxes among the children the second is
    // returned.
    ChannelListInputBox* last = nullptr;
    for (const RefCountedPtr<Element>& child : container->GetContainerElement().GetChildren())
        if (IsExactly(child.Get(), ChannelListInputBox::StaticType))
            last = static_cast<ChannelListInputBox*>(child.Get());
    return last;
}

} // namespace

void ResetChannelList::Execute(IDrawingApplication*, IPlayWindow*, IProject*)
{
    auto* list = static_cast<ChannelList*>(FindNearestSibling(&IsChannelList));
    // The list is required, and the exception leaves before anything has been changed. The box is
    // optional.
    if (list == nullptr)
        throw Exception(StringBuffer(u"Couldn't find a ChannelList element among the siblings of the clickaction "
                                     u"('siblings' = children of the same Panel, TabPage etc.)"));
    ChannelListInputBox* box = FindLastInputBox(GetOwner());
    list->Reset();
    if (box != nullptr)
        box->SetText(StringBuffer());
}
