/*
 * Gives tests a textual view of an object's properties: the current value as text, and the order
 * in which change notifications arrive. The log subscribes two static handlers with itself as
 * context; both pass through one function that appends to two parallel lists, one of text lines
 * and one of descriptors.
 */
#pragma once

#include <string>
#include <utility>
#include <vector>

#include "DrawingLib/Event.h"
#include "DrawingLib/Object.h"
#include "DrawingLib/PropertyDescriptors/PropertyDescriptor.h"
#include "DrawingLib/PropertyDescriptors/ValuePropertyDescriptor.h"

namespace TestSupport {

// The text of the object's value property, as files and the property grid show it.
inline std::string PropertyText(const Drawing::Object* object, const char16_t* name)
{
    Drawing::StringBuffer text;
    // The property must exist and be a value property, since both lookups are dereferenced
    // unchecked.
    object->GetPropertyDescriptor(name)->AsValuePD()->GetValueText(object, text);
    return text.ToUtf8();
}

// Records the property notifications an object raises while it lives, as "changing Value -1 -1".
class PropertyNotificationLog {
public:
    explicit PropertyNotificationLog(Drawing::Object* source) : _source(source)
    {
        Drawing::SubscribeEvent<Drawing::PropertyChangingEvent>(_source, &OnChanging, this);
        Drawing::SubscribeEvent<Drawing::PropertyChangedEvent>(_source, &OnChanged, this);
    }
    ~PropertyNotificationLog()
    {
        // Unsubscribes with the same function and context pairs as the constructor, so the source
        // must still be alive here.
        Drawing::UnsubscribeEvent<Drawing::PropertyChangingEvent>(_source, &OnChanging, this);
        Drawing::UnsubscribeEvent<Drawing::PropertyChangedEvent>(_source, &OnChanged, this);
    }
    // The subscriptions hold this object's address, which a copy would not share.
    PropertyNotificationLog(const PropertyNotificationLog&) = delete;
    PropertyNotificationLog& operator=(const PropertyNotificationLog&) = delete;

    // Hands over the lines and leaves the list empty, so the next call returns just what came
    // since. The descriptors are not cleared.
    std::vector<std::string> Take() { return std::exchange(_entries, {}); }
    // The descriptor of every notification, in order.
    const std::vector<const Drawing::PropertyDescriptor*>& Descriptors() const { return _descriptors; }

private:
    static void Log(void* context, const Drawing::EventArgs& args, const char* what)
    {
        auto* self = static_cast<PropertyNotificationLog*>(context);
        self->_descriptors.push_back(args.descriptor);
        self->_entries.push_back(std::string(what) + " " + args.descriptor->GetName().ToUtf8() + " " +
                                 std::to_string(args.a) + " " + std::to_string(args.b));
    }
    static void OnChanging(void* context, Drawing::Object*, const Drawing::EventArgs& args)
    {
        Log(context, args, "changing");
    }
    static void OnChanged(void* context, Drawing::Object*, const Drawing::EventArgs& args)
    {
        Log(context, args, "changed");
    }

    Drawing::Object* _source;
    std::vector<std::string> _entries;
    std::vector<const Drawing::PropertyDescriptor*> _descriptors;
};

} // namespace TestSupport
