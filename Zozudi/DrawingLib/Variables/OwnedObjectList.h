#pragma once

#include <cstdint>
#include <vector>

#include "DrawingLib/Assert.h"
#include "DrawingLib/Event.h"
#include "DrawingLib/Object.h"
#include "DrawingLib/RefCountedPtr.h"

namespace Drawing {

// The ordered, counted children of class C behind one object-collection property of their owner (the
// variables of a variable collection, the aliases of a symbol definition). Inserting and removing
// announce {descriptor, 0 or 1, index} on the owner around the change.
template <typename C>
class OwnedObjectList {
public:
    uint32_t GetCount() const noexcept { return static_cast<uint32_t>(_items.size()); }
    C* GetAt(uint32_t index) const { return _items[index].Get(); }

    void Insert(Object* owner, PropertyDescriptor* descriptor, uint32_t index, C* child)
    {
        DRAWING_ASSERT(index <= _items.size(), u"index <= _items.size()");
        DRAWING_ASSERT(child != nullptr, u"child != nullptr");
        const EventArgs args{descriptor, 0, static_cast<int32_t>(index)};
        owner->OnPropertyChanging(args);
        _items.insert(_items.begin() + index, RefCountedPtr<C>(child, addRef));
        owner->OnPropertyChanged(args);
    }

    void RemoveAt(Object* owner, PropertyDescriptor* descriptor, uint32_t index)
    {
        DRAWING_ASSERT(index < _items.size(), u"index < _items.size()");
        const EventArgs args{descriptor, 1, static_cast<int32_t>(index)};
        owner->OnPropertyChanging(args);
        _items.erase(_items.begin() + index);
        owner->OnPropertyChanged(args);
    }

private:
    static constexpr const char16_t* kDrawingAssertSource = u"Variables\\OwnedObjectList";

    std::vector<RefCountedPtr<C>> _items;
};

} // namespace Drawing
