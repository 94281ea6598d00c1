/*
 * Fills a category heading with the property rows of its category. The descriptors come from the
 * first selected object of the owning object row; with several objects, those missing from the
 * owner's table of common descriptors are left out, so the owner must have built its own children
 * first.
 */
#include "PG/PGGroupItem.h"

#include "DrawingLib/Assert.h"
#include "DrawingLib/PropertyDescriptors/PropertyDescriptor.h"
#include "PG/IPropertyGridServices.h"
#include "PG/PGObjectItem.h"

DRAWING_ASSERT_SOURCE(u"PG\\PGGroupItem");

namespace PG {

GroupItem::GroupItem(ObjectItem* parent, const char16_t* groupName) : GroupOrObjectItem(parent), _groupName(groupName)
{
    DRAWING_ASSERT(groupName != nullptr, u"groupName != nullptr");
}

int32_t GroupItem::GetHeight()
{
    // Integer arithmetic, multiplied before it is divided: a row height of 17 gives 51 / 2 = 25.
    return GetGrid()->GetRowHeight() * 3 / 2;
}

ObjectItem* GroupItem::GetObjectItem()
{
    // The cast holds because the constructor takes nothing but an ObjectItem as parent.
    return static_cast<ObjectItem*>(_parentItem);
}

void GroupItem::BuildChildren(std::vector<std::unique_ptr<Item>>& children)
{
    ObjectItem* owner = GetObjectItem();
    if (owner->_selectedObjects.empty() || owner->_selectedObjects[0] == nullptr)
        return;
    std::vector<Drawing::PropertyDescriptor*> descriptors;
    owner->_selectedObjects[0]->GetPropertyDescriptors(descriptors);
    const bool several = owner->_selectedObjects.size() > 1;
    const std::u16string_view group(_groupName);
    for (Drawing::PropertyDescriptor* pd : descriptors) {
        if (pd->GetCategory() == nullptr || group != pd->GetCategory())
            continue;
        // The table is keyed by the first object's descriptors, which are the ones walked here.
        if (several && owner->FindCommonDescriptors(pd) == nullptr)
            continue;
        if (!owner->PassesDisplayTest(pd))
            continue;
        if (std::unique_ptr<Item> item = CreateItem(this, pd))
            children.push_back(std::move(item));
    }
}

} // namespace PG
