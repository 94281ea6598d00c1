#pragma once

#include <functional>

#include "PG/PGObjectItem.h"
#include "UndoRedo.h"

namespace Drawing {
class IPropertyCollectionObject;
}

namespace PG {

// The row of a property whose value is a property collection (the sub-strings of a string-interpolation
// binding): the number of entries and a "+" that appends one; expanded, one entry row per entry.
class PropertyCollectionItem : public ObjectItemFromPD {
public:
    PropertyCollectionItem(ExpandableItem* parent, Drawing::ObjectPropertyDescriptor* descriptor);

    void DrawValue(QPainter& painter, const Rect& cell, const Rect& insets, const QFont& normalFont,
                   const QFont& boldFont) override;
    void OnValueClick(int32_t button, const Rect& rowRect, const Rect& zoneRect, int32_t x, int32_t y) override;

    Drawing::ObjectPropertyDescriptor* GetCollectionDescriptor() const noexcept { return _collectionPD; }
    // "(empty)", "(one entry)", "(%d entries)", or "(multiple selection)" unless the owner row holds one object.
    Drawing::StringBuffer GetCountText();
    // The "+" of the value cell.
    Rect GetAddButtonRect(const Rect& cell);

    // The entry steps, recorded in the history (or applied at once without one). Each rebuilds this row's
    // entry rows.
    void InsertEntry(uint32_t index, const Drawing::StringBuffer& actionName);
    void RemoveEntry(uint32_t index, const Drawing::StringBuffer& actionName);

private:
    void ApplyEntryStep(const std::function<void(UndoOrRedo)>& step, const Drawing::StringBuffer& actionName);

    Drawing::ObjectPropertyDescriptor* _collectionPD;
};

// The collection of an owner object through the collection descriptor, or null.
Drawing::IPropertyCollectionObject* GetPropertyCollection(Drawing::ObjectPropertyDescriptor* descriptor,
                                                          Drawing::Object* owner);

} // namespace PG
