/*
 * Asks the host for one text by two numbers, a text type and an item index, and writes the answer
 * to the bound property. Both numbers are published through static descriptors that name the
 * getters and setters, and each setter goes back through its own descriptor. Refresh reads the two
 * fields at every call, so a changed number counts from the next refresh on; without a host it
 * writes nothing.
 */
#include "DrawingD2D/WindowsBindings/MiscellaneousStringBinding.h"

#include "DrawingLib/PropertyDescriptors/StaticValuePropertyDescriptor.h"
#include "DrawingLib/PropertyDescriptors/UInt32PDTraits.h"

using namespace Drawing;

struct MiscellaneousStringBindingDescriptors {
    using B = MiscellaneousStringBinding;

    static inline StaticValuePropertyDescriptor<MiscStringPDTraits> stringTypePD{
        u"StringType",
        nullptr,
        nullptr,
        true,
        true,
        _ENUM_MISC_STRING_BINDING::TimeType,
        Members<&B::GetStringType, &B::SetStringType>{}};
    // Hidden from the grid, still saved.
    static inline StaticValuePropertyDescriptor<UInt32PDTraits> itemIndexPD{
        u"ItemIndex",
        u"Is Used with Group Description to define the Group Number",
        nullptr,
        false,
        true,
        0u,
        Members<&B::GetItemIndex, &B::SetItemIndex>{}};

    // StaticType takes this table together with its size, so a new descriptor is published only
    // once it is listed here.
    static inline PropertyDescriptor* const table[] = {&stringTypePD, &itemIndexPD};
};

using D = MiscellaneousStringBindingDescriptors;

const Type MiscellaneousStringBinding::StaticType(
    u"MiscellaneousStringBinding", u"Misc String Binding", &Binding::StaticType,
    [] { return static_cast<Object*>(new MiscellaneousStringBinding()); }, D::table, std::size(D::table));
const char16_t* const MiscellaneousStringBinding::description = u"Binds the property to the String Type";
const char16_t* const MiscellaneousStringBinding::assertSource =
    u"WindowsBindings\\MiscellaneousStringBinding";

void MiscellaneousStringBinding::GetDisplayName(StringBuffer& out) const
{
    out = StringBuffer::Formatted(u"String Type: %s", RowName<MiscStringPDTraits>(_stringType));
}

void MiscellaneousStringBinding::Refresh()
{
    // The type goes to the host as its enum number: KCDateTime with item index 2 asks for (1, 2).
    if (auto* host = Host())
        SetValue(host->GetMiscellaneousString(static_cast<uint32_t>(_stringType), _itemIndex));
}

void MiscellaneousStringBinding::SetStringType(_ENUM_MISC_STRING_BINDING value)
{
    D::stringTypePD.SetIfChanged(this, _stringType, value);
}

void MiscellaneousStringBinding::SetItemIndex(uint32_t value)
{
    D::itemIndexPD.SetIfChanged(this, _itemIndex, value);
}
