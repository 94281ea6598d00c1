/*
 * Lets a property that the drawing exports to a frame feed a target property. The binding computes
 * nothing and has no value type of its own: it takes on the type its converter or target asks for.
 * An exported property attaches itself as parent, and from then on the binding can tell whether
 * the two fit. The parent has to be set before activity is asked for and cleared before another
 * one is set.
 */
#include "DrawingLib/Bindings/FrameBinding.h"

#include "DrawingLib/Assert.h"
#include "DrawingLib/ConvertParams/ConvertParams.h"
#include "DrawingLib/PropertyDescriptors/IExportedPD.h"
#include "DrawingLib/PropertyDescriptors/StaticValuePropertyDescriptor.h"
#include "DrawingLib/PropertyDescriptors/StringPDTraits.h"

namespace Drawing {

DRAWING_ASSERT_SOURCE(u"Bindings\\FrameBinding");

namespace {

struct FrameBindingDescriptors {
    static inline StaticValuePropertyDescriptor<StringPDTraits> exportedPropertyNamePD{
        u"ExportedPropertyName", nullptr, nullptr, true, true, std::nullopt,
        Members<&FrameBinding::GetExportedPropertyName, &FrameBinding::SetExportedPropertyName>{}};

    static inline PropertyDescriptor* const table[] = {&exportedPropertyNamePD};
};

using D = FrameBindingDescriptors;

} // namespace

const Type FrameBinding::StaticType(u"FrameBinding", u"Frame Property", &Binding::StaticType,
                                    [] { return static_cast<Object*>(new FrameBinding()); }, D::table,
                                    std::size(D::table));

FrameBinding::FrameBinding(const FrameBinding& other)
    : Binding(other), IBindingToExportedPD(other), _exportedPropertyName(other._exportedPropertyName)
{
}

void FrameBinding::GetDisplayName(StringBuffer& out) const
{
    out.Format(u"FrameProp %s", _exportedPropertyName);
}

const char16_t* FrameBinding::GetValueTypeName() const
{
    // A converter comes first because the incoming value meets it before the target. Without one
    // the target decides, and a missing target or a descriptor that is no value property gives an
    // empty name.
    if (ConvertParams* convertParams = GetConvertParams())
        return convertParams->GetSourceDataTypeName();
    if (GetTargetObject() != nullptr) {
        if (PropertyDescriptor* target = GetTargetPropertyDescriptor())
            return target->AsValuePD() ? target->GetDataTypeName() : u"";
    }
    return u"";
}

const char16_t* FrameBinding::GetDescription() const
{
    return u"Binds the property to a Frame Property. The Frame Property can be assigned when this drawing is used "
           u"in a Frame in a larger drawing.";
}

void FrameBinding::GetSuitableConvertParamsTypes(std::vector<const Type*>& out,
                                                 const PropertyDescriptor* descriptor) const
{
    out.clear();
    // Offered without looking at the descriptor: with no converter the binding takes the target's
    // own type, so a direct write is a valid choice.
    out.push_back(nullptr);
    // The filter accepts each converter, since no fixed source type exists here that could rule
    // one out.
    AppendConvertParamsTypes(out, descriptor, [](ConvertParams*) { return true; });
}

bool FrameBinding::IsActive() const
{
    DRAWING_ASSERT(_parentExportedPD != nullptr, u"_parentExportedPD != nullptr");
    // The target object is tested before its descriptor is asked for, which asserts that there is
    // one.
    if (_parentExportedPD == nullptr || GetTargetObject() == nullptr)
        return false;
    PropertyDescriptor* target = GetTargetPropertyDescriptor();
    // Both halves of the path must fit: exported property to converter, and converter to target.
    // One failing half makes the binding inactive.
    if (ConvertParams* convertParams = GetConvertParams())
        return _parentExportedPD->IsCompatibleConverter(convertParams) && convertParams->CanConvertTo(target);
    return _parentExportedPD->IsCompatibleTarget(target);
}

void FrameBinding::SetParentExportedPD(IExportedPD* descriptor)
{
    // One parent at a time; the pointer is borrowed, so the parent must clear it before it goes
    // away.
    DRAWING_ASSERT(_parentExportedPD == nullptr, u"_parentExportedPD == nullptr");
    _parentExportedPD = descriptor;
}

void FrameBinding::ClearParentExportedPD(IExportedPD* descriptor)
{
    DRAWING_ASSERT(_parentExportedPD == descriptor, u"_parentExportedPD == parentExportedPD");
    _parentExportedPD = nullptr;
}

void FrameBinding::SetExportedPropertyName(const StringBuffer& name)
{
    // An equal name returns early and raises no notification.
    if (name == _exportedPropertyName)
        return;
    EventArgs args{&D::exportedPropertyNamePD, -1, -1};
    OnPropertyChanging(args);
    _exportedPropertyName = name;
    OnPropertyChanged(args);
}

} // namespace Drawing
