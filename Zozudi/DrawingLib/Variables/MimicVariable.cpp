/*
 * Registers the identity properties of a mimic variable and builds its two qualified names. The
 * table hands the descriptors to the class record, which the typed variable classes name as their
 * base record. Of the two names, the one with the group number is the key by which setters address
 * the host, and the one with the group name goes into a setter's error message.
 */
#include "DrawingLib/Variables/MimicVariable.h"

#include "DrawingLib/PropertyDescriptors/BoolPDTraits.h"
#include "DrawingLib/PropertyDescriptors/StaticValuePropertyDescriptor.h"
#include "DrawingLib/PropertyDescriptors/StringPDTraits.h"
#include "DrawingLib/PropertyDescriptors/UInt32PDTraits.h"

namespace Drawing {

namespace {

using V = MimicVariable;

struct MimicVariableDescriptors {
    static inline StaticValuePropertyDescriptor<StringPDTraits> namePD{
        u"Name", u"The name of variable, that must be unique", nullptr,
        true, true, StringBuffer(u"Variable"), Members<&V::GetName, &V::SetName>{}};
    static inline StaticValuePropertyDescriptor<StringPDTraits> groupNamePD{
        u"GroupName", u"The group name of mimic variable", nullptr,
        false, true, StringBuffer(),
        Members<&V::GetGroupName, &V::SetGroupName>{}};
    static inline StaticValuePropertyDescriptor<BoolPDTraits> isLocalPD{
        u"IsLocal", u"If true, the variable is local, only available for current workstation", nullptr, true,
        true, true, Members<&V::IsLocal, &V::SetIsLocal>{}};
    static inline StaticValuePropertyDescriptor<BoolPDTraits> isRetainPD{
        u"IsRetain",
        u"If true, the latest value will be saved on runtime and default value on startup will be overwritten by that",
        nullptr, true, true, false, Members<&V::IsRetain, &V::SetIsRetain>{}};
    static inline StaticValuePropertyDescriptor<UInt32PDTraits> groupNumberPD{
        u"GroupNumber", u"The group number of mimic variable",
        nullptr, false, true, 1u,
        Members<&V::GetGroupNumber, &V::SetGroupNumber>{}};

    static inline PropertyDescriptor* const table[] = {&namePD, &groupNamePD, &isLocalPD, &isRetainPD, &groupNumberPD};
};

using D = MimicVariableDescriptors;

} // namespace

// No factory is given here, so objects come from the typed classes, whose records supply one.
const Type MimicVariable::StaticType(u"Variable", u"Variable", &Object::StaticType, nullptr, D::table,
                                     std::size(D::table));

StringBuffer MimicVariable::GetNameWithGroupNumber() const
{
    // Pads to two digits: group 1 with the name Level gives 01.Level, group 123 gives 123.Level.
    // Setters send this text to the host as the key, so a change of format would break their
    // lookups.
    return StringBuffer::Formatted(u"%02d.%s", static_cast<int32_t>(_groupNumber), _name);
}

StringBuffer MimicVariable::GetNameWithGroupName() const
{
    return StringBuffer::Formatted(u"%s.%s", _groupName, _name);
}

} // namespace Drawing
