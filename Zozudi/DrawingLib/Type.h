#pragma once

#include <atomic>
#include <cstdint>
#include <iterator>
#include <string_view>
#include <vector>

namespace Drawing {

class Object;
class PropertyDescriptor;

// The static record of a class: the name in files, the name shown to users, the base record, the factory
// and the class's own property table. Records are registered explicitly at start-up, in a fixed order.
class Type {
public:
    using Factory = Object* (*)();
    using InstanceDescriptorsFunction = void (*)(const Object* object, std::vector<PropertyDescriptor*>& out);

    constexpr Type(const char16_t* typeName, const char16_t* displayName, const Type* base, Factory factory,
                   PropertyDescriptor* const* descriptors, uint32_t descriptorCount,
                   InstanceDescriptorsFunction instanceDescriptors = nullptr,
                   const char16_t* const* legacyNames = nullptr) noexcept
        : typeName(typeName),
          displayName(displayName),
          base(base),
          factory(factory),
          descriptors(descriptors),
          descriptorCount(descriptorCount),
          instanceDescriptors(instanceDescriptors),
          legacyNames(legacyNames)
    {
    }

    Type(const Type&) = delete;
    Type& operator=(const Type&) = delete;
    ~Type();

    const char16_t* const typeName;    // null: abstract intermediate class, never registered
    const char16_t* const displayName; // null: show typeName
    const Type* const base;            // null only for Object
    const Factory factory;             // null for abstract classes
    PropertyDescriptor* const* const descriptors;
    const uint32_t descriptorCount;
    const InstanceDescriptorsFunction instanceDescriptors;
    const char16_t* const* const legacyNames; // null-terminated

    // Registers the record under its type name; a name registered twice is a broken invariant.
    static void Register(const Type& type);
    static void Unregister(const Type& type);

    // Type names first, then legacy names; exact match.
    static const Type* FindByName(std::u16string_view name);

    bool IsDerivedFrom(const Type& other) const noexcept;

    // Exact, case-sensitive lookup from this class down to Object: each class's static table, then its
    // per-instance descriptors for the object. Null when no class has the name.
    PropertyDescriptor* FindDescriptor(const Object* object, std::u16string_view name) const;

    // Whether any class of the chain lists per-instance descriptors for the object now. While none does, a
    // name's descriptor depends on the class alone.
    bool ListsInstanceDescriptors(const Object* object) const;

    // Every registered record with a factory that is this record or derives from it, in registration order.
    void GetCreatableTypes(std::vector<const Type*>& out) const;

    // Every registered record, in registration order.
    static const std::vector<const Type*>& GetRegisteredTypes();

    std::u16string_view GetTypeName() const noexcept { return typeName ? typeName : u""; }
    std::u16string_view GetDisplayName() const noexcept { return displayName ? displayName : GetTypeName(); }

private:
    struct DescriptorIndex;
    const DescriptorIndex& GetDescriptorIndex() const;

    // The static tables of the class chain by name, built on first lookup (GUI thread) and never changed
    // afterwards: the tables are fixed at start-up. Owned; deleted with the record.
    mutable const DescriptorIndex* _descriptorIndex = nullptr;
    // The record last asked about in IsDerivedFrom, with the answer in the low bit: reading and writing a
    // drawing ask each element's class the same question (an Element?) several times per element. One word,
    // so that another thread asking never sees a record with another record's answer.
    mutable std::atomic<uintptr_t> _lastDerivedFrom{0};
};

} // namespace Drawing
