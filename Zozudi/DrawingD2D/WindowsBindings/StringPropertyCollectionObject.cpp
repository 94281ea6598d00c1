/*
 * Keeps a run-time list of text properties, where each element is both a property descriptor and
 * the store of its own text. The static table offers only SubStringCount; GetInstanceDescriptors
 * adds the elements of the particular object, in list order. SetSubStringCount works through
 * InsertAt and RemoveAt, so both notifications around a change are sent for each element. Bindings
 * are tied to an element by name, so new names are numbered from _nextIndex and not from the
 * position, until NameByPosition renumbers them.
 */
#include "DrawingD2D/WindowsBindings/StringPropertyCollectionObject.h"

#include "DrawingLib/Assert.h"
#include "DrawingLib/Bindings/Binding.h"
#include "DrawingLib/PropertyDescriptors/StaticValuePropertyDescriptor.h"
#include "DrawingLib/PropertyDescriptors/UInt32PDTraits.h"

namespace Drawing::Windows {

namespace {

DRAWING_ASSERT_SOURCE(u"WindowsBindings\\StringPropertyCollectionObject");

struct StringPropertyCollectionObjectDescriptors {
    // Read before the sub-strings of a file, so that their properties exist when their values come.
    static inline StaticValuePropertyDescriptor<UInt32PDTraits> subStringCountPD{
        u"SubStringCount", u"The size of SubStringList", nullptr, false, true, 0u,
        Members<&StringPropertyCollectionObject::GetSubStringCount,
                &StringPropertyCollectionObject::SetSubStringCount>{}};

    static inline PropertyDescriptor* const table[] = {&subStringCountPD};
};

using D = StringPropertyCollectionObjectDescriptors;

} // namespace

const Type StringPropertyCollectionObject::StaticType(
    u"StringPropertyCollectionObject", u"String Property Collection", &BindableObject::StaticType,
    [] { return static_cast<Object*>(new StringPropertyCollectionObject()); }, D::table, std::size(D::table),
    &StringPropertyCollectionObject::GetInstanceDescriptors);

// Names are taken over, not made anew, since bindings address a sub-string by name. _nextIndex
// comes along too: a copy holding SubString0 and SubString4 with _nextIndex 5 names its next one
// SubString5, which is still free.
StringPropertyCollectionObject::StringPropertyCollectionObject(const StringPropertyCollectionObject& other)
    : IPropertyCollectionObject(other), _nextIndex(other._nextIndex)
{
    for (const auto& descriptor : other._pdCollection)
        _pdCollection.push_back(
            std::make_unique<SubStringProperty>(descriptor->GetName(), descriptor->GetValue(&other)));
}

void StringPropertyCollectionObject::GetInstanceDescriptors(const Object* object, std::vector<PropertyDescriptor*>& out)
{
    for (const auto& descriptor : static_cast<const StringPropertyCollectionObject*>(object)->_pdCollection)
        out.push_back(descriptor.get());
}

std::vector<PropertyDescriptor*> StringPropertyCollectionObject::GetPropertyDescriptors() const
{
    std::vector<PropertyDescriptor*> out;
    GetInstanceDescriptors(this, out);
    return out;
}

// An index equal to the size appends; a greater one changes nothing. The name follows the order of
// inserts, not the place: after three inserts and RemoveAt(1), InsertAt(1) gives SubString0,
// SubString3, SubString2.
void StringPropertyCollectionObject::InsertAt(uint32_t index)
{
    DRAWING_ASSERT(index <= _pdCollection.size(), u"index <= _pdCollection.size()");
    if (index > _pdCollection.size())
        return;
    auto descriptor = std::make_unique<SubStringProperty>(_nextIndex++);
    SubStringProperty* inserted = descriptor.get();
    OnPDInserting(inserted);
    _pdCollection.insert(_pdCollection.begin() + index, std::move(descriptor));
    OnPDInserted(inserted);
}

void StringPropertyCollectionObject::RemoveAt(uint32_t index)
{
    DRAWING_ASSERT(index < _pdCollection.size(), u"index < _pdCollection.size()");
    if (index >= _pdCollection.size())
        return;
    SubStringProperty* descriptor = _pdCollection[index].get();
    // The binding is looked up through the descriptor, so it must go first; otherwise it would
    // stay behind without its property.
    if (Binding* binding = FindBinding(descriptor))
        RemoveBinding(binding);
    OnPDRemoving(descriptor);
    // Held past the erase so that OnPDRemoved still gets a live descriptor; it is destroyed when
    // the method returns.
    const std::unique_ptr<SubStringProperty> removed = std::move(_pdCollection[index]);
    _pdCollection.erase(_pdCollection.begin() + index);
    OnPDRemoved(removed.get());
}

void StringPropertyCollectionObject::SetValueAt(uint32_t index, const StringBuffer& text)
{
    DRAWING_ASSERT(index < _pdCollection.size(), u"index < _pdCollection.size()");
    if (index < _pdCollection.size())
        _pdCollection[index]->SetValue(this, text);
}

StringBuffer StringPropertyCollectionObject::GetValueAt(uint32_t index) const
{
    DRAWING_ASSERT(index < _pdCollection.size(), u"index < _pdCollection.size()");
    if (index >= _pdCollection.size())
        return StringBuffer();
    return _pdCollection[index]->GetValue(this);
}

void StringPropertyCollectionObject::SetSubStringCount(uint32_t count)
{
    if (count == _pdCollection.size())
        return;
    // Works from the end, so that no remaining element shifts: going from 5 to 2 removes indexes
    // 4, 3 and 2.
    while (_pdCollection.size() > count)
        RemoveAt(static_cast<uint32_t>(_pdCollection.size() - 1));
    while (_pdCollection.size() < count)
        InsertAt(static_cast<uint32_t>(_pdCollection.size()));
}

void StringPropertyCollectionObject::NameByPosition()
{
    // Bindings first, by the old names: a new name may be another sub-string's old one.
    std::vector<Binding*> bindings;
    for (const auto& descriptor : _pdCollection)
        bindings.push_back(FindBinding(descriptor.get()));
    // The list SubString0, SubString3, SubString2 becomes SubString0, SubString1, SubString2, and
    // the binding to SubString3 now targets SubString1. An unbound sub-string has a null at its
    // index in bindings.
    for (size_t i = 0; i < _pdCollection.size(); ++i) {
        _pdCollection[i]->SetNumber(static_cast<uint32_t>(i));
        if (bindings[i] != nullptr)
            bindings[i]->SetTargetPropertyName(_pdCollection[i]->GetName());
    }
    // Numbers stay unused: the next insert is named after every number given so far.
    if (_nextIndex < _pdCollection.size())
        _nextIndex = static_cast<uint32_t>(_pdCollection.size());
}

} // namespace Drawing::Windows
