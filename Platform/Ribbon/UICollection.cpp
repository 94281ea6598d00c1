/*
 * Implements two reference-counted containers, a list of objects and a store of typed values by
 * key, and a helper that reads an item's label. Both containers start in Create and end in the
 * Release that brings the count to zero. The list keeps a reference to each item it holds and
 * gives callers another when they fetch one, while the store copies values in and out.
 * GetItemLabel asks an item for its property set through QueryInterface, so it works with any item
 * that offers one.
 */
#include "Ribbon/UICollection.h"

namespace Platform::Ribbon {

ComPtr<UICollection> UICollection::Create()
{
    return ComPtr<UICollection>::Adopt(new UICollection());
}

// On success the caller owns one more reference and must release it; for an unsupported interface
// the out pointer is set to null.
HRESULT UICollection::QueryInterface(InterfaceId iid, void** object)
{
    if (object == nullptr)
        return E_POINTER;
    if (iid != InterfaceId::Unknown && iid != InterfaceId::Collection) {
        *object = nullptr;
        return E_NOINTERFACE;
    }
    *object = static_cast<IUICollection*>(this);
    AddRef();
    return S_OK;
}

uint32_t UICollection::AddRef()
{
    return _refCount.Increment();
}

uint32_t UICollection::Release()
{
    // The count is kept in a local because the object, with its _refCount, is gone after the
    // delete.
    const uint32_t count = _refCount.Decrement();
    if (count == 0)
        delete this;
    return count;
}

HRESULT UICollection::GetCount(uint32_t* count)
{
    if (count == nullptr)
        return E_POINTER;
    *count = static_cast<uint32_t>(_items.size());
    return S_OK;
}

// The copied pointer takes its own reference and Detach passes it to the caller, who must release
// it. The item thus outlives its removal from the list.
HRESULT UICollection::GetItem(uint32_t index, IUnknown** item)
{
    if (item == nullptr)
        return E_POINTER;
    if (index >= _items.size())
        return E_INVALIDARG;
    *item = ComPtr<IUnknown>(_items[index]).Detach();
    return S_OK;
}

HRESULT UICollection::Add(IUnknown* item)
{
    if (item == nullptr)
        return E_POINTER;
    _items.push_back(ComPtr<IUnknown>::Share(item));
    return S_OK;
}

HRESULT UICollection::Insert(uint32_t index, IUnknown* item)
{
    if (item == nullptr)
        return E_POINTER;
    // An index equal to the size is allowed and appends: with three items, Insert takes 0 to 3,
    // while RemoveAt and Replace take 0 to 2.
    if (index > _items.size())
        return E_INVALIDARG;
    _items.insert(_items.begin() + index, ComPtr<IUnknown>::Share(item));
    return S_OK;
}

HRESULT UICollection::RemoveAt(uint32_t index)
{
    if (index >= _items.size())
        return E_INVALIDARG;
    _items.erase(_items.begin() + index);
    return S_OK;
}

HRESULT UICollection::Replace(uint32_t index, IUnknown* item)
{
    if (item == nullptr)
        return E_POINTER;
    if (index >= _items.size())
        return E_INVALIDARG;
    // The new reference is taken before the old one is given up, so replacing an item by itself
    // does not destroy it.
    _items[index] = ComPtr<IUnknown>::Share(item);
    return S_OK;
}

HRESULT UICollection::Clear()
{
    _items.clear();
    return S_OK;
}

ComPtr<PropertyStore> PropertyStore::Create()
{
    return ComPtr<PropertyStore>::Adopt(new PropertyStore());
}

HRESULT PropertyStore::QueryInterface(InterfaceId iid, void** object)
{
    if (object == nullptr)
        return E_POINTER;
    if (iid != InterfaceId::Unknown && iid != InterfaceId::SimplePropertySet && iid != InterfaceId::PropertyStore) {
        *object = nullptr;
        return E_NOINTERFACE;
    }
    *object = static_cast<IPropertyStore*>(this);
    AddRef();
    return S_OK;
}

uint32_t PropertyStore::AddRef()
{
    return _refCount.Increment();
}

uint32_t PropertyStore::Release()
{
    const uint32_t count = _refCount.Decrement();
    if (count == 0)
        delete this;
    return count;
}

// Searches the entries in order; for an unknown key the caller's value is left untouched.
HRESULT PropertyStore::GetValue(const PropertyKey& key, PropVariant* value)
{
    if (value == nullptr)
        return E_POINTER;
    for (const auto& [k, v] : _values)
        if (k == key) {
            *value = v;
            return S_OK;
        }
    return E_NOTIMPL;
}

HRESULT PropertyStore::SetValue(const PropertyKey& key, const PropVariant& value)
{
    // Refusing a mismatched type keeps each stored value of the type its key declares, so readers
    // can rely on the key.
    if (value.GetType() != key.type)
        return E_INVALIDARG;
    // A known key is overwritten in place, so it appears once and the indexes used by GetAt do not
    // shift.
    for (auto& [k, v] : _values)
        if (k == key) {
            v = value;
            return S_OK;
        }
    _values.emplace_back(key, value);
    return S_OK;
}

HRESULT PropertyStore::GetCount(uint32_t* count)
{
    if (count == nullptr)
        return E_POINTER;
    *count = static_cast<uint32_t>(_values.size());
    return S_OK;
}

// Gives the key alone, in the order in which keys were first set; the value is then fetched with
// GetValue.
HRESULT PropertyStore::GetAt(uint32_t index, PropertyKey* key)
{
    if (key == nullptr)
        return E_POINTER;
    if (index >= _values.size())
        return E_INVALIDARG;
    *key = _values[index].first;
    return S_OK;
}

// A null item, one without a property set and one that answers no label all give an empty text.
std::u16string GetItemLabel(IUnknown* item)
{
    if (item == nullptr)
        return {};
    void* object = nullptr;
    if (!Succeeded(item->QueryInterface(InterfaceId::SimplePropertySet, &object)))
        return {};
    // QueryInterface already added a reference, so it is adopted here and released on return.
    ComPtr<IUISimplePropertySet> set = ComPtr<IUISimplePropertySet>::Adopt(static_cast<IUISimplePropertySet*>(object));
    PropVariant label;
    std::u16string text;
    if (Succeeded(set->GetValue(PropertyKey::Label, &label)))
        PropVariantToString(label, text);
    return text;
}

} // namespace Platform::Ribbon
