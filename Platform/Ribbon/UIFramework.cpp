/*
 * Implements typed property values, the names of property keys and a framework that logs instead
 * of drawing. A value passes two checks: the Init functions compare the key's type with the one
 * they write before a PropVariant setter runs, and the readers compare the stored type before
 * copying out. Each setter empties the variant first, so fields other than the one the type
 * selects stay at their defaults. RecordingUIFramework turns invalidate, show and set calls into
 * text lines, taking the key's text from PropertyKey::Name.
 */
#include "Ribbon/UIFramework.h"

namespace Platform::Ribbon {

// Searches by value, so a copy of a key finds its name too. A key without a row, such as
// PropertyKey::None, gives "?" and never null, which lets callers build a std::string from the
// result directly.
const char* PropertyKey::Name() const noexcept
{
    struct Row {
        const PropertyKey* key;
        const char* name;
    };
    // Inside this member function the bare names mean the static keys of the class:
    // ContextAvailable is the key here, not the uint32_t constant of the namespace.
    static const Row rows[] = {
        {&Enabled, "Enabled"},
        {&Label, "Label"},
        {&LabelDescription, "LabelDescription"},
        {&SmallImage, "SmallImage"},
        {&LargeImage, "LargeImage"},
        {&ItemsSource, "ItemsSource"},
        {&CategoryId, "CategoryId"},
        {&SelectedItem, "SelectedItem"},
        {&ItemImage, "ItemImage"},
        {&BooleanValue, "BooleanValue"},
        {&DecimalValue, "DecimalValue"},
        {&StringValue, "StringValue"},
        {&RepresentativeString, "RepresentativeString"},
        {&FontProperties, "FontProperties"},
        {&RecentItems, "RecentItems"},
        {&ContextAvailable, "ContextAvailable"},
        {&FontFamily, "FontFamily"},
        {&FontSize, "FontSize"},
        {&FontBold, "FontBold"},
        {&FontItalic, "FontItalic"},
        {&FontUnderline, "FontUnderline"},
        {&FontStrikethrough, "FontStrikethrough"},
        {&FontChangedProperties, "FontChangedProperties"},
    };
    for (const Row& row : rows)
        if (*row.key == *this)
            return row.name;
    return "?";
}

// Assigning a fresh value drops the string and the object references together with the type, so a
// field added to the class is reset here as well.
void PropVariant::Clear()
{
    *this = PropVariant();
}

void PropVariant::SetBool(bool value)
{
    Clear();
    _type = VarType::Bool;
    _bool = value;
}

void PropVariant::SetUInt32(uint32_t value)
{
    Clear();
    _type = VarType::UInt32;
    _uint = value;
}

void PropVariant::SetDecimal(double value)
{
    Clear();
    _type = VarType::Decimal;
    _decimal = value;
}

void PropVariant::SetString(std::u16string value)
{
    // The parameter is already a separate string, so clearing cannot destroy the text even when
    // the caller passed this variant's own string.
    Clear();
    _type = VarType::String;
    _string = std::move(value);
}

// Null is accepted: the type becomes Unknown with no object, so IsEmpty answers false.
void PropVariant::SetUnknown(IUnknown* value)
{
    // The value may be held by this variant already.
    ComPtr<IUnknown> keep = ComPtr<IUnknown>::Share(value);
    Clear();
    _type = VarType::Unknown;
    _unknown = std::move(keep);
}

void PropVariant::SetUnknownArray(std::vector<ComPtr<IUnknown>> values)
{
    Clear();
    _type = VarType::UnknownArray;
    _array = std::move(values);
}

namespace {

// Null output is tested before the key, so it gives E_POINTER even with a wrong key. FontBold, for
// example, is a UInt32 key: writing it as a boolean gives E_INVALIDARG and set never runs.
template <typename Set>
HRESULT InitTyped(const PropertyKey& key, VarType type, PropVariant* out, Set set)
{
    if (out == nullptr)
        return E_POINTER;
    if (key.type != type)
        return E_INVALIDARG;
    set(*out);
    return S_OK;
}

} // namespace

HRESULT InitPropVariantFromBoolean(const PropertyKey& key, bool value, PropVariant* out)
{
    return InitTyped(key, VarType::Bool, out, [&](PropVariant& v) { v.SetBool(value); });
}

HRESULT InitPropVariantFromUInt32(const PropertyKey& key, uint32_t value, PropVariant* out)
{
    return InitTyped(key, VarType::UInt32, out, [&](PropVariant& v) { v.SetUInt32(value); });
}

HRESULT InitPropVariantFromDecimal(const PropertyKey& key, double value, PropVariant* out)
{
    return InitTyped(key, VarType::Decimal, out, [&](PropVariant& v) { v.SetDecimal(value); });
}

HRESULT InitPropVariantFromString(const PropertyKey& key, const std::u16string& value, PropVariant* out)
{
    return InitTyped(key, VarType::String, out, [&](PropVariant& v) { v.SetString(value); });
}

HRESULT InitPropVariantFromInterface(const PropertyKey& key, IUnknown* value, PropVariant* out)
{
    return InitTyped(key, VarType::Unknown, out, [&](PropVariant& v) { v.SetUnknown(value); });
}

// The array is moved on into the variant, so no counts change on that path. When a check fails,
// the parameter releases its references as it goes out of scope.
HRESULT InitPropVariantFromUnknownArray(const PropertyKey& key, std::vector<ComPtr<IUnknown>> values,
                                        PropVariant* out)
{
    return InitTyped(key, VarType::UnknownArray, out, [&](PropVariant& v) { v.SetUnknownArray(std::move(values)); });
}

// Like the other readers it converts nothing: a UInt32 holding 1 is refused as a boolean, and so
// is an empty value.
HRESULT PropVariantToBoolean(const PropVariant& value, bool& out)
{
    if (value.GetType() != VarType::Bool)
        return E_INVALIDARG;
    out = value.GetBool();
    return S_OK;
}

HRESULT PropVariantToUInt32(const PropVariant& value, uint32_t& out)
{
    if (value.GetType() != VarType::UInt32)
        return E_INVALIDARG;
    out = value.GetUInt32();
    return S_OK;
}

HRESULT PropVariantToDecimal(const PropVariant& value, double& out)
{
    if (value.GetType() != VarType::Decimal)
        return E_INVALIDARG;
    out = value.GetDecimal();
    return S_OK;
}

HRESULT PropVariantToString(const PropVariant& value, std::u16string& out)
{
    if (value.GetType() != VarType::String)
        return E_INVALIDARG;
    out = value.GetString();
    return S_OK;
}

HRESULT RecordingUIFramework::InvalidateUICommand(uint32_t commandId, uint32_t flags, PropertyKey key)
{
    // Flags are compared as a whole, not bit by bit. Command 12 with Label gives "Invalidate 12
    // Label" for flags 4, "Invalidate 12 all" for 8, and "Invalidate 12 Label flags=12" for 4 and
    // 8 combined.
    calls.push_back("Invalidate " + std::to_string(commandId) + " " +
                    (flags == InvalidationsAllProperties ? std::string("all") : std::string(key.Name())) +
                    (flags == InvalidationsProperty || flags == InvalidationsAllProperties
                         ? ""
                         : " flags=" + std::to_string(flags)));
    return S_OK;
}

HRESULT RecordingUIFramework::ShowContextualUI(uint32_t popupId, int32_t x, int32_t y)
{
    calls.push_back("Show " + std::to_string(popupId) + " at (" + std::to_string(x) + "," + std::to_string(y) + ")");
    return S_OK;
}

// The line names the command and key only; the value is not recorded.
HRESULT RecordingUIFramework::SetUICommandProperty(uint32_t commandId, const PropertyKey& key, const PropVariant&)
{
    calls.push_back("Set " + std::to_string(commandId) + " " + key.Name());
    return S_OK;
}

HRESULT RecordingUIFramework::GetUICommandProperty(uint32_t, const PropertyKey&, PropVariant*)
{
    return E_NOTIMPL;
}

} // namespace Platform::Ribbon
