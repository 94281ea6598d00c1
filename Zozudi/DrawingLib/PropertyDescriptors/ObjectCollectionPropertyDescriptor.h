#pragma once

#include <cstdint>
#include <vector>

#include "DrawingLib/PropertyDescriptors/CollectionPropertyDescriptor.h"

namespace Drawing {

class Type;

// An ordered list of child objects (children of a container, action lists, chart points), reached through
// five functions of the owner. The owner's functions notify and check their own preconditions.
class ObjectCollectionPropertyDescriptor : public CollectionPropertyDescriptor {
public:
    using InsertFunction = void (*)(Object* object, uint32_t index, Object* child);
    // False when the owner refuses the removal (it would break the owner's invariants): nothing changed.
    using RemoveAtFunction = bool (*)(Object* object, uint32_t index);
    using CountFunction = uint32_t (*)(const Object* object);
    using ItemAtFunction = Object* (*)(const Object* object, uint32_t index);
    // The Type records that may be inserted; null when the caller decides.
    using InsertableTypesFunction = void (*)(const Object* object, std::vector<const Type*>& types);
    // Whether this child may go into this object's list; null accepts any child of an insertable type.
    using AcceptsItemFunction = bool (*)(const Object* object, const Object* child);
    // AcceptsItem and Insert at the end in one step, given the child's class: false when refused, nothing
    // changed. Null where the two steps serve.
    using AppendFunction = bool (*)(Object* object, Object* child, const Type& childType);

    ObjectCollectionPropertyDescriptor(const char16_t* name, const char16_t* helpText, const char16_t* category,
                                       bool browsable, bool serializable, InsertFunction insert,
                                       RemoveAtFunction removeAt, CountFunction count, ItemAtFunction itemAt,
                                       InsertableTypesFunction insertableTypes,
                                       AcceptsItemFunction acceptsItem = nullptr, AppendFunction append = nullptr)
        : CollectionPropertyDescriptor(StringBuffer(name), helpText, category, browsable, serializable),
          _insert(insert),
          _removeAt(removeAt),
          _count(count),
          _itemAt(itemAt),
          _insertableTypes(insertableTypes),
          _acceptsItem(acceptsItem),
          _append(append)
    {
    }

    ObjectCollectionPropertyDescriptor* AsObjectCollectionPD() override { return this; }

    // A descriptor without a count function holds nothing.
    uint32_t GetCount(const Object* object) const override { return _count != nullptr ? _count(object) : 0; }
    Object* GetItem(const Object* object, uint32_t index) const { return _itemAt(object, index); }
    void Insert(Object* object, uint32_t index, Object* child) const { _insert(object, index, child); }
    // False when nothing was removed, so that an editor records no undo step for it.
    [[nodiscard]] bool RemoveAt(Object* object, uint32_t index) const { return _removeAt(object, index); }

    // False when the descriptor has no list (the caller decides).
    bool ListInsertableTypes(const Object* object, std::vector<const Type*>& types) const
    {
        types.clear();
        if (_insertableTypes == nullptr)
            return false;
        _insertableTypes(object, types);
        return true;
    }

    // Readers ask first, so that a file cannot break the owner's invariants.
    bool AcceptsItem(const Object* object, const Object* child) const
    {
        return _acceptsItem == nullptr || _acceptsItem(object, child);
    }
    // Whether the owner judges each item itself (AcceptsItem), beyond the types it lists.
    bool JudgesItems() const { return _acceptsItem != nullptr; }

    // A child read from a file, of the class given, goes to the end where AcceptsItem takes it; false where it
    // does not. A container of thousands of children read would otherwise count them, and have each child's
    // class asked for and checked again, once per child.
    bool AppendItem(Object* object, Object* child, const Type& childType) const
    {
        if (_append != nullptr)
            return _append(object, child, childType);
        if (!AcceptsItem(object, child))
            return false;
        Insert(object, GetCount(object), child);
        return true;
    }

private:
    InsertFunction _insert;
    RemoveAtFunction _removeAt;
    CountFunction _count;
    ItemAtFunction _itemAt;
    InsertableTypesFunction _insertableTypes;
    AcceptsItemFunction _acceptsItem;
    AppendFunction _append;
};

} // namespace Drawing
