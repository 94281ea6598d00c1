#pragma once

#include <cstddef>
#include <cstdint>
#include <new>
#include <string_view>
#include <vector>

#include "DrawingLib/Event.h"
#include "DrawingLib/IRefCounted.h"
#include "DrawingLib/NetChangeWatch.h"
#include "DrawingLib/ObjectMemory.h"
#include "DrawingLib/StringBuffer.h"
#include "DrawingLib/Type.h"

namespace Drawing {

class MissingValuePropertyDescriptor;
class PropertyDescriptor;
struct XmlAttribute;

// Base of everything a drawing file can hold: an intrusive reference count, reflection through the class's
// Type record and its property descriptors, and change notifications through the event registry.
// Attributes of a file that no descriptor matched are kept per object as Missing descriptors.
class Object : public IRefCounted {
public:
    static const Type StaticType;

    // Every object starts with one reference, owned by its creator; a copy starts with one too.
    Object() noexcept = default;
    Object(const Object&) noexcept : _refCount(1) {}
    Object& operator=(const Object&) noexcept { return *this; }

    void AddRef() override;
    void Release() override;
    virtual ~Object();

    // A drawing makes and frees its objects by the ten thousand: they take their memory from ObjectMemory.
    // The destructor is virtual, so the sized delete is given the size of the object's own class.
    static void* operator new(std::size_t size) { return ObjectMemory::Allocate(size); }
    static void operator delete(void* block, std::size_t size) noexcept { ObjectMemory::Free(block, size); }
    static void* operator new(std::size_t size, std::align_val_t alignment) { return ::operator new(size, alignment); }
    static void operator delete(void* block, std::size_t, std::align_val_t alignment) noexcept
    {
        ::operator delete(block, alignment);
    }

    virtual const Type& GetType() const { return StaticType; }
    virtual void GetDisplayName(StringBuffer& out) const;

    virtual void OnPDInserting(PropertyDescriptor* descriptor);
    virtual void OnPDInserted(PropertyDescriptor* descriptor);
    virtual void OnPDRemoving(PropertyDescriptor* descriptor);
    virtual void OnPDRemoved(PropertyDescriptor* descriptor);
    // Not virtual, and answered here while no watch and no handler can see it: a drawing being read raises it
    // for every value it sets, on objects nobody listens to yet.
    void OnPropertyChanging(const EventArgs& args)
    {
        if (NetChangeWatch::IsWatching() || !EventRegistry::IsQuietSource(this))
            RaisePropertyChanging(args);
    }
    virtual void OnPropertyChanged(const EventArgs& args);

    // Exact, case-sensitive lookup from the most derived class down, then the Missing descriptors.
    virtual PropertyDescriptor* GetPropertyDescriptor(std::u16string_view name) const;

    // The object reader skips a child element of the file for which this answers true.
    virtual bool IsIgnoredElement(std::u16string_view name) const;

    // Handed the attribute list of the object's file element before any value is set, so a class may
    // reorder it.
    virtual void PrepareAttributesForReading(std::vector<XmlAttribute>& attributes);
    // Told by the reader before it reads the items of one of the object's collections and after the last, also
    // when the read fails among them: an object may put off until then work that each insertion would repeat.
    virtual void OnCollectionReadStarting(const PropertyDescriptor* descriptor);
    virtual void OnCollectionReadFinished(const PropertyDescriptor* descriptor);

    // Base classes first, each with its static table then its per-instance list, then the Missing ones.
    void GetPropertyDescriptors(std::vector<PropertyDescriptor*>& out) const;

    // The object takes ownership of an added descriptor; removing hands it back to the caller.
    void AddMissingPropertyDescriptor(MissingValuePropertyDescriptor* descriptor);
    void RemoveMissingPropertyDescriptor(MissingValuePropertyDescriptor* descriptor);
    const std::vector<MissingValuePropertyDescriptor*>* GetMissingPropertyDescriptors() const;

    uint32_t GetRefCount() const noexcept { return _refCount; }

private:
    void RaisePropertyChanging(const EventArgs& args);

    uint32_t _refCount = 1;
};

// The exported descriptor of the given descriptor's name when the object is a frame (its class derives
// from "FrameBase", whose per-instance descriptors are the exported ones); otherwise the given descriptor.
PropertyDescriptor* FindFrameExportedPropertyDescriptor(const Object* object, PropertyDescriptor* descriptor);

// Registers the drawing library's classes, in the system's registration order. Called once at start-up.
void RegisterLibraryTypes();

} // namespace Drawing
