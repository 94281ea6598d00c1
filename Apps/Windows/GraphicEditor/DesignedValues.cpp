/*
 * Snapshots, as text, the serializable values reachable from a root object and later writes back
 * those that differ. ReadObject descends through single-object and collection properties and
 * appends to one flat list. Restore empties that list as it starts, so each restore needs a Read
 * before it.
 */
#include "DesignedValues.h"

#include <utility>

#include "DrawingLib/PropertyDescriptors/ObjectCollectionPropertyDescriptor.h"
#include "DrawingLib/PropertyDescriptors/ObjectPropertyDescriptor.h"
#include "DrawingLib/PropertyDescriptors/ValuePropertyDescriptor.h"

using namespace Drawing;

void DesignedValues::Read(Object* root)
{
    _values.clear();
    if (root != nullptr)
        ReadObject(root);
}

void DesignedValues::ReadObject(Object* object)
{
    std::vector<PropertyDescriptor*> descriptors;
    object->GetPropertyDescriptors(descriptors);
    for (PropertyDescriptor* descriptor : descriptors) {
        if (!descriptor->IsSerializable())
            continue;
        if (ValuePropertyDescriptor* value = descriptor->AsValuePD()) {
            // The reference keeps the object alive until Restore, even if playing drops it from
            // the drawing.
            _values.push_back({RefCountedPtr<Object>(object, addRef), value, {}});
            value->GetValueText(object, _values.back().text);
        } else if (ObjectPropertyDescriptor* single = descriptor->AsObjectPD()) {
            if (Object* child = single->GetObject(object))
                ReadObject(child);
        } else if (ObjectCollectionPropertyDescriptor* collection = descriptor->AsObjectCollectionPD()) {
            for (uint32_t i = 0; i < collection->GetCount(object); ++i)
                if (Object* child = collection->GetItem(object, i))
                    ReadObject(child);
        }
    }
}

void DesignedValues::Restore()
{
    // Last read first: a binding given back may write its target, which its element's own value then corrects.
    const std::vector<DesignedValue> values = std::exchange(_values, {});
    StringBuffer now;
    for (auto it = values.rbegin(); it != values.rend(); ++it) {
        now = StringBuffer();
        it->descriptor->GetValueText(it->object.Get(), now);
        // Compared at its turn rather than up front, so a value altered by an entry restored just
        // before is corrected too, and unchanged values never reach their setter.
        if (now != it->text)
            it->descriptor->SetValueFromText(it->object.Get(), it->text.View());
    }
}
