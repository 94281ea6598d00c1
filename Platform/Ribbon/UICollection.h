#pragma once

#include <vector>

#include "Ribbon/UIFramework.h"

namespace Platform::Ribbon {

// The framework's list behind a gallery or combo box: items in order, each held with one reference.
class UICollection final : public IUICollection {
public:
    // A new, empty collection with one reference for the caller.
    static ComPtr<UICollection> Create();

    HRESULT QueryInterface(InterfaceId iid, void** object) override;
    uint32_t AddRef() override;
    uint32_t Release() override;

    HRESULT GetCount(uint32_t* count) override;
    HRESULT GetItem(uint32_t index, IUnknown** item) override;
    HRESULT Add(IUnknown* item) override;
    HRESULT Insert(uint32_t index, IUnknown* item) override;
    HRESULT RemoveAt(uint32_t index) override;
    HRESULT Replace(uint32_t index, IUnknown* item) override;
    HRESULT Clear() override;

    const std::vector<ComPtr<IUnknown>>& Items() const noexcept { return _items; }

private:
    UICollection() = default;
    ~UICollection() = default;

    RefCount _refCount;
    std::vector<ComPtr<IUnknown>> _items;
};

// A property set of typed values kept by key: the font control's state, and the values a control hands to its
// handler with a command.
class PropertyStore final : public IPropertyStore {
public:
    static ComPtr<PropertyStore> Create();

    HRESULT QueryInterface(InterfaceId iid, void** object) override;
    uint32_t AddRef() override;
    uint32_t Release() override;

    // E_NOTIMPL for a key that holds no value.
    HRESULT GetValue(const PropertyKey& key, PropVariant* value) override;
    HRESULT SetValue(const PropertyKey& key, const PropVariant& value) override;
    HRESULT GetCount(uint32_t* count) override;
    HRESULT GetAt(uint32_t index, PropertyKey* key) override;

private:
    PropertyStore() = default;
    ~PropertyStore() = default;

    RefCount _refCount;
    std::vector<std::pair<PropertyKey, PropVariant>> _values;
};

// The label an item of a list answers, or an empty text.
std::u16string GetItemLabel(IUnknown* item);

} // namespace Platform::Ribbon
