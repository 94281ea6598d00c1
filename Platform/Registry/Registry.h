#pragma once

#include <cstdint>
#include <memory>

#include <QByteArray>
#include <QString>

// Stands in for the Windows registry: each hive is a text file under $XDG_CONFIG_HOME/Dorvik that a person can
// edit by hand. A section per key ("[Software\Dorvik]", matched in any letter case, as key paths are), one line
// per value: name=string:text, name=dword:0000002a, name=qword:..., name=hex:01,02 (binary) or
// name=hex(N):... for any other type. Value names are kept as given. Status codes are the Win32 ones.
namespace Platform::Registry {

enum class Hive { CurrentUser, LocalMachine };

enum class ValueType : uint32_t { String = 1, Binary = 3, DWord = 4, QWord = 11 };

inline constexpr int32_t Success = 0;
inline constexpr int32_t FileNotFound = 2;
inline constexpr int32_t AccessDenied = 5;

// An open key.
class Key {
public:
    // Opens the key, creating it and its parents when missing.
    static int32_t Create(Hive hive, const QString& path, std::unique_ptr<Key>& out);
    // Opens an existing key.
    static int32_t Open(Hive hive, const QString& path, std::unique_ptr<Key>& out);

    int32_t QueryValue(const QString& name, ValueType& type, QByteArray& data) const;
    int32_t SetValue(const QString& name, ValueType type, const QByteArray& data);
    int32_t DeleteValue(const QString& name);

private:
    Key(Hive hive, QString group) : _hive(hive), _group(std::move(group)) {}

    Hive _hive;
    QString _group;
};

// The file that holds a hive.
QString HiveFilePath(Hive hive);

} // namespace Platform::Registry
