#pragma once

#include <cstdint>
#include <map>
#include <memory>
#include <mutex>
#include <stdexcept>
#include <string>

#include "DrawingLib/StringBuffer.h"
#include "Registry/Registry.h"

namespace Config::Windows {

// A failed registry call: the message and the Win32 status (0 for a value of the wrong type).
class RegistryError : public std::runtime_error {
public:
    RegistryError(const char* message, int32_t errorCode) : std::runtime_error(message), _errorCode(errorCode) {}
    int32_t GetErrorCode() const noexcept { return _errorCode; }

private:
    int32_t _errorCode;
};

// A setting's value. Its kind is fixed by the default: assigning copies only the member of the
// destination's kind.
struct DorSettingValue {
    enum Kind : uint32_t { Text = 0, Number64 = 1, Number32 = 2 };

    uint32_t kind = Text;
    uint64_t number = 0;
    Drawing::StringBuffer text;

    static DorSettingValue FromText(const Drawing::StringBuffer& text);
    static DorSettingValue FromNumber32(uint32_t number);
    static DorSettingValue FromNumber64(uint64_t number);

    DorSettingValue() = default;
    DorSettingValue(const DorSettingValue&) = default;
    DorSettingValue& operator=(const DorSettingValue& other);
};

// One setting with a cached value.
class DorSettingBase {
public:
    explicit DorSettingBase(const DorSettingValue& defaultValue) : _value(defaultValue) {}
    virtual ~DorSettingBase() = default;

    virtual const DorSettingValue& GetValue() const { return _value; }
    // Stores and writes through.
    virtual void SetValue(const DorSettingValue& value) = 0;
    // Stores without writing.
    virtual void SetCachedValue(const DorSettingValue& value) = 0;
    // Reads the stored value into the cache.
    virtual void Reload() = 0;

protected:
    DorSettingValue _value;
};

// One value of the registry. Reading and writing failures leave the cache as it is; only a key that
// cannot be created at construction is reported, as RegistryError.
class DorSettingRegistry : public DorSettingBase {
public:
    DorSettingRegistry(Platform::Registry::Hive hive, const Drawing::StringBuffer& fullPath,
                       const DorSettingValue& defaultValue);

    void SetValue(const DorSettingValue& value) override;
    void SetCachedValue(const DorSettingValue& value) override;
    void Reload() override;

private:
    void Read();
    void Write();

    Platform::Registry::Hive _hive;
    std::unique_ptr<Platform::Registry::Key> _key;
    QString _keyPath;
    QString _valueName;
};

// The process-wide table of named settings.
class DorSettings {
public:
    static DorSettings& Instance();

    // Takes ownership; a setting already registered under the name is replaced.
    void Register(const Drawing::StringBuffer& name, std::unique_ptr<DorSettingBase> setting);
    // A copy of the cached value; an unknown name gives a 32-bit value with every bit set.
    DorSettingValue GetValue(const Drawing::StringBuffer& name);
    // Runs the function on the named setting (null when unknown) under the table's lock.
    template <typename F>
    void WithSetting(const Drawing::StringBuffer& name, F function)
    {
        const std::lock_guard<std::recursive_mutex> lock(_mutex);
        const auto it = _settings.find(name);
        function(it != _settings.end() ? it->second.get() : nullptr);
    }

    ~DorSettings();

private:
    DorSettings() = default;

    std::recursive_mutex _mutex;
    std::map<Drawing::StringBuffer, std::unique_ptr<DorSettingBase>> _settings;
};

} // namespace Config::Windows
