#pragma once

#include "PG/PGExpandableItem.h"

namespace PG {

// A category heading ("EXPORTED", "COMMON", ...): no value, the property rows of one category below it.
class GroupItem : public GroupOrObjectItem {
public:
    // The name is the category text shared with the descriptors; it must not be null.
    GroupItem(ObjectItem* parent, const char16_t* groupName);

    int32_t GetHeight() override;
    void DrawValue(QPainter&, const Rect&, const Rect&, const QFont&, const QFont&) override {}
    Drawing::StringBuffer GetTitle() override { return {}; }
    Drawing::StringBuffer GetDescription() override { return {}; }
    Drawing::StringBuffer GetName() override { return Drawing::StringBuffer(_groupName); }
    void BuildChildren(std::vector<std::unique_ptr<Item>>& children) override;
    bool CanExpand() override { return true; }
    ObjectItem* GetObjectItem() override;

    const char16_t* _groupName;
};

} // namespace PG
