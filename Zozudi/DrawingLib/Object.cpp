/*
 * Implements reference counting, property lookup and change events for the base of the drawing
 * objects, and keeps the descriptors of unknown attributes in one process-wide map keyed by object
 * address. Lookups by name try the class's own descriptors first and turn to that map only when
 * they find none. Adding and removing such descriptors changes the map between a before and an
 * after event, and handlers may change the map in turn. The destructor clears what is left in it.
 * The map has no lock, so whatever reaches it, destruction included, belongs on the GUI thread.
 */
#include "DrawingLib/Object.h"

#include <algorithm>
#include <unordered_map>

#include "DrawingLib/Assert.h"
#include "DrawingLib/NetChangeWatch.h"
#include "DrawingLib/PropertyDescriptors/MissingValuePropertyDescriptor.h"
#include "DrawingLib/PropertyDescriptors/PropertyDescriptor.h"

namespace Drawing {

DRAWING_ASSERT_SOURCE(u"Object");

// The root of the type chain: its base is null, which ends every walk up through base.
const Type Object::StaticType(u"Object", nullptr, nullptr, nullptr, nullptr, 0);

namespace {

// An object's Missing descriptors in the order they were added, so that unknown attributes are written back
// in the order they were read, and indexed by name: a file may hold any number of them on one element, and
// each one read is looked up first.
struct MissingList {
    std::vector<MissingValuePropertyDescriptor*> inOrder;
    // The keys are views, not copies, so an entry has to go or be rekeyed before the descriptor
    // whose name it views is deleted.
    std::unordered_map<std::u16string_view, MissingValuePropertyDescriptor*> byName; // the first of a name
};

// Kept outside the objects: few objects have Missing descriptors. GUI thread only.
using MissingPDs = std::unordered_map<const Object*, MissingList>;

MissingPDs& GetMissingPDs()
{
    // Allocated once and never freed, so objects destroyed during static destruction still find a
    // live map.
    static auto* missing = new MissingPDs();
    return *missing;
}

bool NameEquals(const PropertyDescriptor* descriptor, std::u16string_view name)
{
    return descriptor->GetName().View() == name;
}

// Recurses to the base before adding the type's own descriptors, which puts base descriptors
// first. Appends to out without clearing it.
void CollectDescriptors(const Object* object, const Type* type, std::vector<PropertyDescriptor*>& out)
{
    if (type == nullptr)
        return;
    CollectDescriptors(object, type->base, out);
    out.insert(out.end(), type->descriptors, type->descriptors + type->descriptorCount);
    if (type->instanceDescriptors != nullptr)
        type->instanceDescriptors(object, out);
}

} // namespace

void Object::AddRef()
{
    DRAWING_ASSERT(_refCount > 0, u"_refCount > 0");
    ++_refCount;
}

void Object::Release()
{
    DRAWING_ASSERT(_refCount > 0, u"_refCount > 0");
    // Decrementing a count of zero would wrap to 4294967295 and the object would never be freed.
    if (_refCount == 0)
        return;
    // The object may be gone after this line, so no member can be touched here.
    if (--_refCount == 0)
        delete this;
}

Object::~Object()
{
    // Objects end through Release; one deleted directly or placed on the stack still has its first
    // reference and fails this check.
    DRAWING_ASSERT(_refCount == 0, u"_refCount == 0");
    MissingPDs& missing = GetMissingPDs();
    // Nearly always empty: a drawing's objects are freed by the thousand.
    if (missing.empty())
        return;
    const auto it = missing.find(this);
    if (it != missing.end()) {
        for (MissingValuePropertyDescriptor* descriptor : it->second.inOrder)
            delete descriptor;
        // The key is only an address: if the entry stayed, a later object at the same address
        // would inherit a list of deleted descriptors.
        missing.erase(it);
    }
}

void Object::GetDisplayName(StringBuffer& out) const
{
    const std::u16string_view name = GetType().GetDisplayName();
    out.Assign(name.data(), static_cast<uint32_t>(name.size()));
}

// The four descriptor hooks raise their events from these base versions, so an override that
// doesn't call its base version silences the event.
void Object::OnPDInserting(PropertyDescriptor* descriptor)
{
    RaiseEvent<PDInsertingEvent>(this, this, descriptor);
}

void Object::OnPDInserted(PropertyDescriptor* descriptor)
{
    RaiseEvent<PDInsertedEvent>(this, this, descriptor);
}

void Object::OnPDRemoving(PropertyDescriptor* descriptor)
{
    RaiseEvent<PDRemovingEvent>(this, this, descriptor);
}

void Object::OnPDRemoved(PropertyDescriptor* descriptor)
{
    RaiseEvent<PDRemovedEvent>(this, this, descriptor);
}

// The slow half of OnPropertyChanging, entered only when a watch is active or the source isn't
// quiet. The watch is told before any handler runs.
void Object::RaisePropertyChanging(const EventArgs& args)
{
    NetChangeWatch::NoteChanging(this, args);
    RaiseEvent<PropertyChangingEvent>(this, this, args);
}

void Object::OnPropertyChanged(const EventArgs& args)
{
    RaiseEvent<PropertyChangedEvent>(this, this, args);
}

PropertyDescriptor* Object::GetPropertyDescriptor(std::u16string_view name) const
{
    // A class descriptor hides a Missing one of the same name.
    if (PropertyDescriptor* descriptor = GetType().FindDescriptor(this, name))
        return descriptor;
    const MissingPDs& missing = GetMissingPDs();
    if (missing.empty())
        return nullptr;
    const auto it = missing.find(this);
    if (it == missing.end())
        return nullptr;
    const auto found = it->second.byName.find(name);
    return found == it->second.byName.end() ? nullptr : found->second;
}

bool Object::IsIgnoredElement(std::u16string_view) const
{
    return false;
}

void Object::PrepareAttributesForReading(std::vector<XmlAttribute>&) {}

void Object::OnCollectionReadStarting(const PropertyDescriptor*) {}

void Object::OnCollectionReadFinished(const PropertyDescriptor*) {}

void Object::GetPropertyDescriptors(std::vector<PropertyDescriptor*>& out) const
{
    CollectDescriptors(this, &GetType(), out);
    if (const auto* missing = GetMissingPropertyDescriptors())
        out.insert(out.end(), missing->begin(), missing->end());
}

void Object::AddMissingPropertyDescriptor(MissingValuePropertyDescriptor* descriptor)
{
    OnPDInserting(descriptor);
    // Fetched only after the inserting event, whose handlers may have created or erased this
    // object's list.
    MissingList& list = GetMissingPDs()[this];
    list.inOrder.push_back(descriptor);
    // try_emplace leaves an existing entry alone, so with two descriptors named "x" the first
    // added keeps answering.
    list.byName.try_emplace(descriptor->GetName().View(), descriptor);
    OnPDInserted(descriptor);
}

void Object::RemoveMissingPropertyDescriptor(MissingValuePropertyDescriptor* descriptor)
{
    MissingPDs& missing = GetMissingPDs();
    const auto it = missing.find(this);
    DRAWING_ASSERT(it != missing.end(), u"it != _missingPDs.end()");
    if (it == missing.end())
        return;
    const auto it1 = std::find(it->second.inOrder.begin(), it->second.inOrder.end(), descriptor);
    DRAWING_ASSERT(it1 != it->second.inOrder.end(), u"it1 != it->second.end()");
    if (it1 == it->second.inOrder.end())
        return;
    OnPDRemoving(descriptor);
    // Looked up again: a handler may have added or removed descriptors meanwhile.
    MissingList& list = missing[this];
    // Does nothing if a handler has already taken the descriptor out.
    list.inOrder.erase(std::remove(list.inOrder.begin(), list.inOrder.end(), descriptor), list.inOrder.end());
    const std::u16string_view name = descriptor->GetName().View();
    // Only the indexed descriptor changes the index. With A and B both named "x", removing B
    // leaves "x" at A, while removing A moves "x" to B, under a key that views B's own name.
    if (const auto named = list.byName.find(name); named != list.byName.end() && named->second == descriptor) {
        list.byName.erase(named);
        // Another of the same name, if any, answers for it now.
        for (MissingValuePropertyDescriptor* other : list.inOrder) {
            if (NameEquals(other, name)) {
                list.byName.emplace(other->GetName().View(), other);
                break;
            }
        }
    }
    // Dropping empty lists lets the early exits on an empty map work again. The list reference is
    // dead from here on.
    if (list.inOrder.empty())
        missing.erase(this);
    OnPDRemoved(descriptor);
}

// Null, not an empty list, when the object has none. The pointer is into the map and holds until
// the object's last Missing descriptor is removed.
const std::vector<MissingValuePropertyDescriptor*>* Object::GetMissingPropertyDescriptors() const
{
    const MissingPDs& missing = GetMissingPDs();
    // Nearly always empty: the writers ask for every object.
    if (missing.empty())
        return nullptr;
    const auto it = missing.find(this);
    return it == missing.end() ? nullptr : &it->second.inOrder;
}

PropertyDescriptor* FindFrameExportedPropertyDescriptor(const Object* object, PropertyDescriptor* descriptor)
{
    // Frames are recognised by their class record, so this needs no knowledge of the frame classes.
    for (const Type* type = &object->GetType(); type != nullptr; type = type->base) {
        // Compared as text, since comparing the raw pointers would only compare addresses. The
        // null check comes first because a view can't be built from null.
        if (type->typeName == nullptr || std::u16string_view(type->typeName) != u"FrameBase")
            continue;
        if (type->instanceDescriptors == nullptr)
            return descriptor;
        std::vector<PropertyDescriptor*> exported;
        type->instanceDescriptors(object, exported);
        for (PropertyDescriptor* candidate : exported) {
            // The first exported descriptor of that name wins; without a match the caller gets its
            // own descriptor back.
            if (candidate->GetName() == descriptor->GetName())
                return candidate;
        }
        return descriptor;
    }
    return descriptor;
}

} // namespace Drawing
