/*
 * Polls the host for one of its texts, picked by the StringType property, and writes a copy to the
 * target. The property is published through a descriptor table handed to the type, and the next
 * refresh reads whatever choice is stored then.
 */
#include "DrawingD2D/WindowsBindings/KEPClientStringBinding.h"

#include "DrawingLib/PropertyDescriptors/StaticValuePropertyDescriptor.h"

using namespace Drawing;

// Stands before StaticType, whose initializer takes the table's address and length.
struct KEPClientStringBindingDescriptors {
    using B = KEPClientStringBinding;

    static inline StaticValuePropertyDescriptor<KEPClientStringPDTraits> stringTypePD{
        u"StringType",
        nullptr,
        nullptr,
        true,
        true,
        _ENUM_KEPCLIENTSTRING::ActiveLanguage,
        Members<&B::GetStringType, &B::SetStringType>{}};

    static inline PropertyDescriptor* const table[] = {&stringTypePD};
};

using D = KEPClientStringBindingDescriptors;

const Type KEPClientStringBinding::StaticType(
    u"KEPClientStringBinding", u"KEPClient String Binding", &Binding::StaticType,
    [] { return static_cast<Object*>(new KEPClientStringBinding()); }, D::table, std::size(D::table));
const char16_t* const KEPClientStringBinding::description = u"Binds the property to the KEPClient String Type";
const char16_t* const KEPClientStringBinding::assertSource =
    u"WindowsBindings\\KEPClientStringBinding";

void KEPClientStringBinding::GetDisplayName(StringBuffer& out) const
{
    // The default choice reads "String Type: ActiveLanguage".
    out = StringBuffer::Formatted(u"String Type: %s", RowName<KEPClientStringPDTraits>(_stringType));
}

void KEPClientStringBinding::Refresh()
{
    // The host keeps the text: it is copied, never freed here.
    if (auto* host = Host())
        SetValue(CopyHostText(host->GetKEPClientString(static_cast<uint32_t>(_stringType))));
}

void KEPClientStringBinding::SetStringType(_ENUM_KEPCLIENTSTRING value)
{
    // Does not call Refresh itself, so a started binding picks up the new choice at the next tick
    // at the latest.
    D::stringTypePD.SetIfChanged(this, _stringType, value);
}
