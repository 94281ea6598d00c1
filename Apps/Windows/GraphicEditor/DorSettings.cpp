/*
 * Caches named settings and backs them with registry values. Callers reach the one table through
 * Instance and read copies of cached values, so a lookup does not touch the registry; Reload and
 * SetValue do. The kind of a setting's default decides how its value is read, assigned and
 * written. Registry failures travel as RegistryError inside a setting and are caught at Reload and
 * SetValue, while the constructor lets its own through.
 */
#include "DorSettings.h"

#include <QtEndian>

#include <atomic>

#include "ApplicationKey.h"
#include "DrawingD2D/QtStrings.h"

namespace Config::Windows {

using Drawing::StringBuffer;
namespace Registry = Platform::Registry;
using Drawing::Windows::ToQString;

namespace {

// Set once the table has been destroyed at exit: later use is a programming error, not a crash.
std::atomic<bool> tableDestroyed{false};

} // namespace

DorSettingValue DorSettingValue::FromText(const StringBuffer& text)
{
    DorSettingValue value;
    value.kind = Text;
    value.text = text;
    return value;
}

DorSettingValue DorSettingValue::FromNumber32(uint32_t number)
{
    DorSettingValue value;
    value.kind = Number32;
    value.number = number;
    return value;
}

DorSettingValue DorSettingValue::FromNumber64(uint64_t number)
{
    DorSettingValue value;
    value.kind = Number64;
    value.number = number;
    return value;
}

// The destination's kind picks the member and is itself left alone, so a Text value takes the
// source's text whatever the source's kind. Copy construction differs: it takes the kind and both
// members.
DorSettingValue& DorSettingValue::operator=(const DorSettingValue& other)
{
    switch (kind) {
    case Text:
        text = other.text;
        break;
    case Number64:
        number = other.number;
        break;
    default:
        // Replaces the low half and keeps the high one: 0xFFFFFFFF00000001 assigned 5 becomes
        // 0xFFFFFFFF00000005.
        number = (number & 0xFFFFFFFF00000000ull) | (other.number & 0xFFFFFFFFull);
        break;
    }
    return *this;
}

DorSettingRegistry::DorSettingRegistry(Registry::Hive hive, const StringBuffer& fullPath,
                                       const DorSettingValue& defaultValue)
    : DorSettingBase(defaultValue), _hive(hive)
{
    const QString path = ToQString(fullPath);
    // The last backslash parts key from value: "Software\App\Width" gives key "Software\App" and
    // value "Width". Without a backslash the key path is empty and the whole text is the value
    // name.
    const qsizetype split = path.lastIndexOf(u'\\');
    _keyPath = split < 0 ? QString() : path.left(split);
    _valueName = split < 0 ? path : path.mid(split + 1);
    // The key opened here is used by the Reload below, which then skips its own creation and
    // releases it.
    if (Registry::Key::Create(_hive, _keyPath, _key) != Registry::Success)
        throw RegistryError("Cannot create registry key: RegCreateKeyEx failed.", Registry::AccessDenied);
    Reload();
}

void DorSettingRegistry::Reload()
{
    try {
        if (!_key) {
            const int32_t status = Registry::Key::Create(_hive, _keyPath, _key);
            if (status != Registry::Success)
                throw RegistryError("Cannot create registry key: RegCreateKeyEx failed.", status);
        }
        Read();
    } catch (const RegistryError&) {
        // A missing or unreadable value leaves the cache as it was.
    }
    // Released after success and failure alike, so the next SetValue opens the key afresh.
    _key.reset();
}

void DorSettingRegistry::Read()
{
    Registry::ValueType type{};
    QByteArray data;
    // The status is checked inside each case so that the error names the kind being read. Each
    // throw comes before the cache is assigned, which is what keeps the old value on failure.
    const int32_t status = _key->QueryValue(_valueName, type, data);
    switch (_value.kind) {
    case DorSettingValue::Text: {
        if (status != Registry::Success)
            throw RegistryError("Cannot read string from registry", status);
        // Two bytes make one UTF-16 unit and an odd last byte is dropped. The stored text "AB"
        // with its terminator is 6 bytes, so 3 units.
        std::u16string text(static_cast<size_t>(data.size()) / 2, u'\0');
        for (size_t i = 0; i < text.size(); ++i)
            text[i] = qFromLittleEndian<uint16_t>(data.constData() + 2 * i);
        // Data may come with or without a terminator; one is removed if there, so the 3 units of
        // "AB" become 2.
        if (!text.empty() && text.back() == u'\0')
            text.pop_back();
        _value.text = StringBuffer(text.data(), static_cast<uint32_t>(text.size()));
        break;
    }
    case DorSettingValue::Number64:
        if (status != Registry::Success)
            throw RegistryError("Cannot read QWORD from registry", status);
        // Type and size are both checked before decoding, as the decoder reads eight bytes without
        // knowing the array's length.
        if (type != Registry::ValueType::QWord || data.size() != 8)
            throw RegistryError("Registry read but has wrong type", 0);
        _value.number = qFromLittleEndian<uint64_t>(data.constData());
        break;
    default:
        if (status != Registry::Success)
            throw RegistryError("Cannot read DWORD from registry", status);
        if (type != Registry::ValueType::DWord || data.size() != 4)
            throw RegistryError("Registry read but has wrong type", 0);
        _value = DorSettingValue::FromNumber32(qFromLittleEndian<uint32_t>(data.constData()));
        break;
    }
}

void DorSettingRegistry::SetValue(const DorSettingValue& value)
{
    // The cache is updated first because Write takes its data from it. The registry type thus
    // follows the setting's kind, not that of the argument.
    _value = value;
    try {
        if (!_key) {
            // Opens the key, where the constructor and Reload create it. It stays open afterwards,
            // so a run of SetValue calls shares one handle until Reload or SetCachedValue drops
            // it.
            const int32_t status = Registry::Key::Open(_hive, _keyPath, _key);
            if (status != Registry::Success)
                throw RegistryError("Cannot open registry key: RegOpenKeyEx failed.", status);
        }
        Write();
    } catch (const RegistryError&) {
        // The new value stays in the cache only, and the user hears of it.
        Config::Windows::TellSettingsNotStored();
    }
}

void DorSettingRegistry::Write()
{
    QByteArray data;
    Registry::ValueType type;
    const char* failure;
    switch (_value.kind) {
    case DorSettingValue::Text:
        type = Registry::ValueType::String;
        failure = "Cannot write string to registry";
        // One unit more than the length leaves room for the terminator, which the loop writes in
        // its last pass: "AB" takes (2 + 1) * 2 = 6 bytes.
        data.resize((static_cast<qsizetype>(_value.text.GetLength()) + 1) * 2);
        for (uint32_t i = 0; i <= _value.text.GetLength(); ++i)
            qToLittleEndian<uint16_t>(i < _value.text.GetLength() ? _value.text.GetText()[i] : 0, data.data() + 2 * i);
        break;
    case DorSettingValue::Number64:
        type = Registry::ValueType::QWord;
        failure = "Cannot write QWORD to registry";
        data.resize(8);
        qToLittleEndian<uint64_t>(_value.number, data.data());
        break;
    default:
        type = Registry::ValueType::DWord;
        failure = "Cannot write DWORD to registry";
        data.resize(4);
        // The cast keeps the low 32 bits, the half that assignment to this kind replaces.
        qToLittleEndian<uint32_t>(static_cast<uint32_t>(_value.number), data.data());
        break;
    }
    const int32_t status = _key->SetValue(_valueName, type, data);
    if (status != Registry::Success)
        throw RegistryError(failure, status);
}

void DorSettingRegistry::SetCachedValue(const DorSettingValue& value)
{
    // Dropping the key makes a later SetValue open it again; the registry keeps its old value
    // meanwhile, and a Reload that succeeds overwrites this one.
    _key.reset();
    _value = value;
}

DorSettings& DorSettings::Instance()
{
    if (tableDestroyed.load())
        throw std::logic_error("Dead Reference Detected");
    static DorSettings table; // thread-safe first use
    return table;
}

DorSettings::~DorSettings()
{
    // Set before the members are destroyed, so a setting whose destructor asks for the table gets
    // the exception from Instance.
    tableDestroyed = true;
}

void DorSettings::Register(const StringBuffer& name, std::unique_ptr<DorSettingBase> setting)
{
    // The mutex is recursive, so a function run by WithSetting may call back into the table on the
    // same thread.
    const std::lock_guard<std::recursive_mutex> lock(_mutex);
    _settings[name] = std::move(setting);
}

DorSettingValue DorSettings::GetValue(const StringBuffer& name)
{
    const std::lock_guard<std::recursive_mutex> lock(_mutex);
    const auto it = _settings.find(name);
    if (it == _settings.end()) {
        DorSettingValue unknown = DorSettingValue::FromNumber32(0);
        // Set directly because FromNumber32 would leave the high half zero; this way the number
        // reads as all ones at either width.
        unknown.number = ~0ull;
        return unknown;
    }
    // The copy is made while the lock is still held, so the caller's value is unaffected by a
    // later Register or change.
    return it->second->GetValue();
}

} // namespace Config::Windows
