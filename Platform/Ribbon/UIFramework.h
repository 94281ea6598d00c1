#pragma once

// Stands in for the Windows Ribbon framework: command ids, property keys, typed property values, intrusive
// counts, collections, property sets, images and invalidation, without COM. The framework's contracts are
// kept: a handler answers E_NOTIMPL for what it leaves to the framework, values are written through the typed
// helpers (a key of another value type gives E_INVALIDARG), and keys compare by format and property id.
// Everything here belongs to the GUI thread; only the reference counts are atomic.

#include <atomic>
#include <cstdint>
#include <string>
#include <utility>
#include <vector>

class QImage;

namespace Platform::Ribbon {

// The HRESULT values the framework and its handlers exchange, with their Windows numbers.
using HRESULT = int32_t;
inline constexpr HRESULT S_OK = 0;
inline constexpr HRESULT S_FALSE = 1;
inline constexpr HRESULT E_NOTIMPL = int32_t(0x80004001);
inline constexpr HRESULT E_NOINTERFACE = int32_t(0x80004002);
inline constexpr HRESULT E_POINTER = int32_t(0x80004003);
inline constexpr HRESULT E_FAIL = int32_t(0x80004005);
inline constexpr HRESULT E_INVALIDARG = int32_t(0x80070057);
// ERROR_NOT_SUPPORTED as an HRESULT.
inline constexpr HRESULT E_NOT_SUPPORTED = int32_t(0x80070032);

inline constexpr bool Succeeded(HRESULT hr) noexcept
{
    return hr >= 0;
}

// The value types of property values, numbered as the Windows variant types.
enum class VarType : uint32_t {
    Empty = 0,
    Decimal = 14,
    Bool = 11,
    Unknown = 13,
    UInt32 = 19,
    String = 31,
    UnknownArray = 0x200D,
};

// A property of a command. As in the framework, the property id carries the value type, so two keys are equal
// only when both the format and the property id are.
struct PropertyKey {
    uint32_t format = 0;
    VarType type = VarType::Empty;

    friend constexpr bool operator==(const PropertyKey& a, const PropertyKey& b) noexcept
    {
        return a.format == b.format && a.type == b.type;
    }
    friend constexpr bool operator!=(const PropertyKey& a, const PropertyKey& b) noexcept { return !(a == b); }

    // The name the tests and the ribbon tool print.
    const char* Name() const noexcept;

    static const PropertyKey None;
    static const PropertyKey Enabled;
    static const PropertyKey Label;
    static const PropertyKey LabelDescription;
    static const PropertyKey SmallImage;
    static const PropertyKey LargeImage;
    static const PropertyKey ItemsSource;
    static const PropertyKey CategoryId;
    static const PropertyKey SelectedItem;
    static const PropertyKey ItemImage;
    static const PropertyKey BooleanValue;
    static const PropertyKey DecimalValue;
    static const PropertyKey StringValue;
    static const PropertyKey RepresentativeString;
    static const PropertyKey FontProperties;
    static const PropertyKey RecentItems;
    static const PropertyKey ContextAvailable;
    // The parts of the font control's property store.
    static const PropertyKey FontFamily;
    static const PropertyKey FontSize;
    static const PropertyKey FontBold;
    static const PropertyKey FontItalic;
    static const PropertyKey FontUnderline;
    static const PropertyKey FontStrikethrough;
    // The store of the parts the user changed, handed to the handler with the font control's Execute.
    static const PropertyKey FontChangedProperties;
};

inline constexpr PropertyKey PropertyKey::None{0, VarType::Empty};
inline constexpr PropertyKey PropertyKey::Enabled{1, VarType::Bool};
inline constexpr PropertyKey PropertyKey::LabelDescription{2, VarType::String};
inline constexpr PropertyKey PropertyKey::Label{4, VarType::String};
inline constexpr PropertyKey PropertyKey::LargeImage{7, VarType::Unknown};
inline constexpr PropertyKey PropertyKey::SmallImage{9, VarType::Unknown};
inline constexpr PropertyKey PropertyKey::ItemsSource{101, VarType::Unknown};
inline constexpr PropertyKey PropertyKey::CategoryId{103, VarType::UInt32};
inline constexpr PropertyKey PropertyKey::SelectedItem{104, VarType::UInt32};
inline constexpr PropertyKey PropertyKey::ItemImage{106, VarType::Unknown};
inline constexpr PropertyKey PropertyKey::BooleanValue{200, VarType::Bool};
inline constexpr PropertyKey PropertyKey::DecimalValue{201, VarType::Decimal};
inline constexpr PropertyKey PropertyKey::StringValue{202, VarType::String};
inline constexpr PropertyKey PropertyKey::RepresentativeString{208, VarType::String};
inline constexpr PropertyKey PropertyKey::FontProperties{300, VarType::Unknown};
inline constexpr PropertyKey PropertyKey::FontFamily{301, VarType::String};
inline constexpr PropertyKey PropertyKey::FontSize{302, VarType::Decimal};
inline constexpr PropertyKey PropertyKey::FontBold{303, VarType::UInt32};
inline constexpr PropertyKey PropertyKey::FontItalic{304, VarType::UInt32};
inline constexpr PropertyKey PropertyKey::FontUnderline{305, VarType::UInt32};
inline constexpr PropertyKey PropertyKey::FontStrikethrough{306, VarType::UInt32};
inline constexpr PropertyKey PropertyKey::FontChangedProperties{312, VarType::Unknown};
inline constexpr PropertyKey PropertyKey::RecentItems{350, VarType::UnknownArray};
inline constexpr PropertyKey PropertyKey::ContextAvailable{1000, VarType::UInt32};

// The answers to ContextAvailable and the font control's bold, italic and underline parts.
inline constexpr uint32_t ContextNotAvailable = 0;
inline constexpr uint32_t ContextAvailable = 1;
inline constexpr uint32_t FontPropertyNotAvailable = 0;
inline constexpr uint32_t FontPropertyNotSet = 1;
inline constexpr uint32_t FontPropertySet = 2;
// The index of no item of a gallery or combo box.
inline constexpr uint32_t NoItem = 0xFFFFFFFF;

// Which interface QueryInterface asks for.
enum class InterfaceId : uint32_t {
    Unknown,
    CommandHandler,
    Collection,
    SimplePropertySet,
    Image,
    PropertyStore,
};

// The intrusive count and interface query of every framework object. AddRef and Release answer the new count;
// the last Release deletes the object.
class IUnknown {
public:
    virtual HRESULT QueryInterface(InterfaceId iid, void** object) = 0;
    virtual uint32_t AddRef() = 0;
    virtual uint32_t Release() = 0;

protected:
    ~IUnknown() = default;
};

// One counted reference, adopted or added explicitly.
template <typename T>
class ComPtr {
public:
    ComPtr() noexcept = default;
    ComPtr(const ComPtr& other) noexcept : _p(other._p)
    {
        if (_p)
            _p->AddRef();
    }
    ComPtr(ComPtr&& other) noexcept : _p(std::exchange(other._p, nullptr)) {}
    ~ComPtr()
    {
        if (_p)
            _p->Release();
    }
    ComPtr& operator=(ComPtr other) noexcept
    {
        std::swap(_p, other._p);
        return *this;
    }
    // Takes over the caller's reference.
    static ComPtr Adopt(T* p) noexcept
    {
        ComPtr result;
        result._p = p;
        return result;
    }
    // Adds a reference of its own.
    static ComPtr Share(T* p) noexcept
    {
        if (p)
            p->AddRef();
        return Adopt(p);
    }
    T* Get() const noexcept { return _p; }
    T* operator->() const noexcept { return _p; }
    explicit operator bool() const noexcept { return _p != nullptr; }
    T* Detach() noexcept { return std::exchange(_p, nullptr); }
    void Reset() noexcept { ComPtr().Swap(*this); }
    void Swap(ComPtr& other) noexcept { std::swap(_p, other._p); }

private:
    T* _p = nullptr;
};

// A typed property value: empty, a boolean, an unsigned 32-bit number, a decimal, a string, an object or an
// array of objects. Copies share the objects.
class PropVariant {
public:
    PropVariant() = default;

    VarType GetType() const noexcept { return _type; }
    bool IsEmpty() const noexcept { return _type == VarType::Empty; }
    void Clear();

    bool GetBool() const noexcept { return _bool; }
    uint32_t GetUInt32() const noexcept { return _uint; }
    double GetDecimal() const noexcept { return _decimal; }
    const std::u16string& GetString() const noexcept { return _string; }
    IUnknown* GetUnknown() const noexcept { return _unknown.Get(); }
    const std::vector<ComPtr<IUnknown>>& GetUnknownArray() const noexcept { return _array; }

    void SetBool(bool value);
    void SetUInt32(uint32_t value);
    void SetDecimal(double value);
    void SetString(std::u16string value);
    void SetUnknown(IUnknown* value);
    void SetUnknownArray(std::vector<ComPtr<IUnknown>> values);

private:
    VarType _type = VarType::Empty;
    bool _bool = false;
    uint32_t _uint = 0;
    double _decimal = 0;
    std::u16string _string;
    ComPtr<IUnknown> _unknown;
    std::vector<ComPtr<IUnknown>> _array;
};

// The framework's typed writers: each checks the key's value type first and gives E_INVALIDARG, leaving the
// value untouched, when it differs.
HRESULT InitPropVariantFromBoolean(const PropertyKey& key, bool value, PropVariant* out);
HRESULT InitPropVariantFromUInt32(const PropertyKey& key, uint32_t value, PropVariant* out);
HRESULT InitPropVariantFromDecimal(const PropertyKey& key, double value, PropVariant* out);
HRESULT InitPropVariantFromString(const PropertyKey& key, const std::u16string& value, PropVariant* out);
HRESULT InitPropVariantFromInterface(const PropertyKey& key, IUnknown* value, PropVariant* out);
HRESULT InitPropVariantFromUnknownArray(const PropertyKey& key, std::vector<ComPtr<IUnknown>> values,
                                        PropVariant* out);
// The readers: E_INVALIDARG when the value holds another type; the output is then unchanged.
HRESULT PropVariantToBoolean(const PropVariant& value, bool& out);
HRESULT PropVariantToUInt32(const PropVariant& value, uint32_t& out);
HRESULT PropVariantToDecimal(const PropVariant& value, double& out);
HRESULT PropVariantToString(const PropVariant& value, std::u16string& out);

// A read-only bag of typed values: a gallery item, a recent file, the chosen entry of a list.
class IUISimplePropertySet : public IUnknown {
public:
    virtual HRESULT GetValue(const PropertyKey& key, PropVariant* value) = 0;

protected:
    ~IUISimplePropertySet() = default;
};

// A bag of typed values that can be written too: the font control's state. Its entries can be walked in
// the order they were first set.
class IPropertyStore : public IUISimplePropertySet {
public:
    virtual HRESULT SetValue(const PropertyKey& key, const PropVariant& value) = 0;
    virtual HRESULT GetCount(uint32_t* count) = 0;
    // E_INVALIDARG for an index past the last entry.
    virtual HRESULT GetAt(uint32_t index, PropertyKey* key) = 0;

protected:
    ~IPropertyStore() = default;
};

// An image of a control: the framework reads its pixels.
class IUIImage : public IUnknown {
public:
    // The image stays owned by the object.
    virtual HRESULT GetBitmap(const QImage** bitmap) = 0;

protected:
    ~IUIImage() = default;
};

// The list behind a gallery or combo box, filled by the handler when the framework asks for ItemsSource.
class IUICollection : public IUnknown {
public:
    virtual HRESULT GetCount(uint32_t* count) = 0;
    // The item with one more reference.
    virtual HRESULT GetItem(uint32_t index, IUnknown** item) = 0;
    virtual HRESULT Add(IUnknown* item) = 0;
    virtual HRESULT Insert(uint32_t index, IUnknown* item) = 0;
    virtual HRESULT RemoveAt(uint32_t index) = 0;
    virtual HRESULT Replace(uint32_t index, IUnknown* item) = 0;
    virtual HRESULT Clear() = 0;

protected:
    ~IUICollection() = default;
};

// What a control asks its handler to do. Only Execute is ever sent here: this ribbon shows no live previews.
enum class ExecutionVerb : uint32_t { Execute = 0, Preview = 1, CancelPreview = 2 };

// The kinds of commands the framework binds, as OnCreateUICommand is told.
enum class CommandType : uint32_t {
    Unknown = 0,
    Group = 1,
    Action = 2,
    Anchor = 3,
    Context = 4,
    Collection = 5,
    CommandCollection = 6,
    Decimal = 7,
    Boolean = 8,
    Font = 9,
    RecentItems = 10,
};

// The handler of one or more command ids.
class IUICommandHandler : public IUnknown {
public:
    virtual HRESULT Execute(uint32_t commandId, ExecutionVerb verb, const PropertyKey* key,
                            const PropVariant* currentValue, IUISimplePropertySet* commandExecutionProperties) = 0;
    virtual HRESULT UpdateProperty(uint32_t commandId, const PropertyKey& key, const PropVariant* currentValue,
                                   PropVariant* newValue) = 0;

protected:
    ~IUICommandHandler() = default;
};

// The host of a ribbon: it answers the handler of each command id while the markup loads.
class IUIApplication {
public:
    // S_OK with the handler and one reference for the caller, or E_NOTIMPL for an id without handler.
    virtual HRESULT OnCreateUICommand(uint32_t commandId, CommandType typeId, IUICommandHandler** handler) = 0;
    virtual HRESULT OnDestroyUICommand(uint32_t commandId, CommandType typeId, IUICommandHandler* handler) = 0;
    // Around one refresh of the pending commands: what the handlers learn from the drawing between the two
    // holds for that refresh only.
    virtual void OnRefreshStarting() {}
    virtual void OnRefreshEnded() {}

protected:
    ~IUIApplication() = default;
};

// What InvalidateUICommand is asked to refresh.
inline constexpr uint32_t InvalidationsState = 1;
inline constexpr uint32_t InvalidationsValue = 2;
inline constexpr uint32_t InvalidationsProperty = 4;
inline constexpr uint32_t InvalidationsAllProperties = 8;

// The framework as its users hold it. GUI thread only. The operations answer an HRESULT.
class IUIFramework {
public:
    virtual ~IUIFramework() = default;
    // Marks the property (or all properties) of the command as stale; the ribbon asks the handler again later.
    virtual HRESULT InvalidateUICommand(uint32_t commandId, uint32_t flags, PropertyKey key) = 0;
    // Shows the context popup (a command id of the markup) at a point in screen pixels.
    virtual HRESULT ShowContextualUI(uint32_t popupId, int32_t x, int32_t y) = 0;
    // Sets a property of the command directly, without asking its handler.
    virtual HRESULT SetUICommandProperty(uint32_t commandId, const PropertyKey& key, const PropVariant& value) = 0;
    virtual HRESULT GetUICommandProperty(uint32_t commandId, const PropertyKey& key, PropVariant* value) = 0;
};

// A framework without a ribbon on screen: it keeps one readable line per call.
class RecordingUIFramework : public IUIFramework {
public:
    HRESULT InvalidateUICommand(uint32_t commandId, uint32_t flags, PropertyKey key) override;
    HRESULT ShowContextualUI(uint32_t popupId, int32_t x, int32_t y) override;
    HRESULT SetUICommandProperty(uint32_t commandId, const PropertyKey& key, const PropVariant& value) override;
    HRESULT GetUICommandProperty(uint32_t commandId, const PropertyKey& key, PropVariant* value) override;

    std::vector<std::string> calls;
};

// The count that every framework object of this layer starts with.
class RefCount {
public:
    uint32_t Increment() noexcept { return ++_count; }
    uint32_t Decrement() noexcept { return --_count; }
    uint32_t Get() const noexcept { return _count; }

private:
    std::atomic<uint32_t> _count{1};
};

} // namespace Platform::Ribbon
