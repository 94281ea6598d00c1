#include "DrawingLib/Variables/MimicVariable.h"

#include "DrawingLib/PropertyDescriptors/BoolPDTraits.h"
#include "DrawingLib/PropertyDescriptors/StaticValuePropertyDescriptor.h"
#include "DrawingLib/PropertyDescriptors/StringPDTraits.h"
#include "DrawingLib/PropertyDescriptors/UInt32PDTraits.h"

namespace Drawing {

namespace {

using V = MimicVariable;

StaticValuePropertyDescriptor<StringPDTraits> namePD(u"Name", u"The name of variable, that must be unique", nullptr,
                                                     true, true, StringBuffer(u"Variable"), {&V::GetName, &V::SetName});
StaticValuePropertyDescriptor<StringPDTraits> groupNamePD(u"GroupName", u"The group name of mimic variable", nullptr,
                                                          false, true, StringBuffer(),
                                                          {&V::GetGroupName, &V::SetGroupName});
StaticValuePropertyDescriptor<BoolPDTraits>
    isLocalPD(u"IsLocal", u"If true, the variable is local, only available for current workstation", nullptr, true,
              true, true, {&V::IsLocal, &V::SetIsLocal});
StaticValuePropertyDescriptor<BoolPDTraits> isRetainPD(
    u"IsRetain",
    u"If true, the latest value will be saved on runtime and default value on startup will be overwritten by that",
    nullptr, true, true, false, {&V::IsRetain, &V::SetIsRetain});
StaticValuePropertyDescriptor<UInt32PDTraits> groupNumberPD(u"GroupNumber", u"The group number of mimic variable",
                                                            nullptr, false, true, 1u,
                                                            {&V::GetGroupNumber, &V::SetGroupNumber});

PropertyDescriptor* const variableTable[] = {&namePD, &groupNamePD, &isLocalPD, &isRetainPD, &groupNumberPD};

} // namespace

const Type MimicVariable::StaticType(u"Variable", u"Variable", &Object::StaticType, nullptr, variableTable,
                                     std::size(variableTable));

StringBuffer MimicVariable::GetNameWithGroupNumber() const
{
    return StringBuffer::Formatted(u"%02d.%s", static_cast<int32_t>(_groupNumber), _name);
}

StringBuffer MimicVariable::GetNameWithGroupName() const
{
    return StringBuffer::Formatted(u"%s.%s", _groupName, _name);
}

} // namespace Drawing
