/*
 * Registers a binding whose whole state is a channel name and publishes that name as its one
 * property. No refresh is defined here: the class stores, shows and describes the name.
 */
#include "DrawingD2D/WindowsBindings/NameLookupBinding.h"

#include "DrawingLib/PropertyDescriptors/StaticValuePropertyDescriptor.h"
#include "DrawingLib/PropertyDescriptors/StringPDTraits.h"

namespace Drawing::Windows {

namespace {

// No default: the name is written for every binding, also when empty.
StaticValuePropertyDescriptor<StringPDTraits> namePD(u"Name", nullptr, nullptr, true, true, std::nullopt,
                                                     Members<&NameLookupBinding::GetName,
                                                             &NameLookupBinding::SetName>{});
PropertyDescriptor* const nameLookupTable[] = {&namePD};

} // namespace

// Objects of one file are constructed in the order they are defined, so the descriptor and its
// table stand before the type that takes them.
const Type NameLookupBinding::StaticType(u"NameLookupBinding", u"Name Lookup", &Binding::StaticType,
                                         [] { return static_cast<Object*>(new NameLookupBinding()); },
                                         nameLookupTable, std::size(nameLookupTable));

void NameLookupBinding::GetDisplayName(StringBuffer& out) const
{
    // Whatever the caller's buffer held is dropped first. The name Pump shows as "Pump" with its
    // marks, an empty name as the two marks alone.
    out = StringBuffer();
    out.Format(u"\"%s\"", _name);
}

const char16_t* NameLookupBinding::GetDescription() const
{
    return u"Binds the property to a channel name that will be looked up in the database when KEPClient loads the "
           u"mimic or when KOVA plays it.";
}

void NameLookupBinding::SetName(const StringBuffer& name)
{
    namePD.SetIfChanged(this, _name, name);
}

} // namespace Drawing::Windows
