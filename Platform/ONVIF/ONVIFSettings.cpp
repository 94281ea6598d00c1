/*
 * Reads the camera settings from the current user's registry hive. ReadText opens a key and
 * decodes one string value; ReadCamerasText uses it on the common key, ReadConfiguredStreamUri on
 * a subkey named after the camera. A missing key or value, or one of another type, yields nullopt,
 * or the default in the case of the time-out.
 */
#include "ONVIF/ONVIFSettings.h"

#include <QByteArray>
#include <QtEndian>

#include <algorithm>
#include <memory>

#include "Registry/Registry.h"

namespace DORONVIFLibrary {

namespace Registry = Platform::Registry;

namespace {

std::optional<QString> ReadText(const QString& keyPath, const QString& name)
{
    std::unique_ptr<Registry::Key> key;
    if (Registry::Key::Open(Registry::Hive::CurrentUser, keyPath, key) != Registry::Success)
        return std::nullopt;
    Registry::ValueType type{};
    QByteArray data;
    if (key->QueryValue(name, type, data) != Registry::Success || type != Registry::ValueType::String)
        return std::nullopt;
    QString text;
    // The data is little-endian UTF-16, read up to the first zero unit or the end, so a missing
    // terminator does no harm. An odd last byte is ignored: 5 bytes give at most two units.
    for (qsizetype i = 0; i + 1 < data.size(); i += 2) {
        const char16_t unit = qFromLittleEndian<uint16_t>(data.constData() + i);
        if (unit == 0)
            break;
        text.append(QChar(unit));
    }
    return text;
}

} // namespace

std::string StreamUriValueName(uint32_t profile)
{
    return "StreamUri" + std::to_string(profile);
}

int ReadRequestTimeoutMs()
{
    std::unique_ptr<Registry::Key> key;
    if (Registry::Key::Open(Registry::Hive::CurrentUser, QString::fromLatin1(CamerasSettingsKey), key) !=
        Registry::Success)
        return DefaultRequestTimeoutMs;
    Registry::ValueType type{};
    QByteArray data;
    if (key->QueryValue(QStringLiteral("RequestTimeout"), type, data) != Registry::Success ||
        type != Registry::ValueType::DWord || data.size() != 4)
        return DefaultRequestTimeoutMs;
    const uint32_t value = qFromLittleEndian<uint32_t>(data.constData());
    // Clamped while still unsigned, so that 0xFFFFFFFF becomes the maximum and not a negative int.
    return static_cast<int>(std::clamp<uint32_t>(value, MinRequestTimeoutMs, MaxRequestTimeoutMs));
}

std::optional<QString> ReadCamerasText(const QString& name)
{
    return ReadText(QString::fromLatin1(CamerasSettingsKey), name);
}

std::optional<std::string> ReadConfiguredStreamUri(const std::string& address, uint32_t profile)
{
    // The address names a key: one that could climb to another key is not looked up.
    const QString camera = QString::fromLatin1(address.data(), static_cast<qsizetype>(address.size()));
    if (camera.isEmpty() || camera.contains(u'\\') || camera.contains(u'/'))
        return std::nullopt;
    // Profile 2 is looked up as "StreamUri2" in the camera's own subkey.
    const std::optional<QString> uri = ReadText(QString::fromLatin1(CamerasSettingsKey) + u'\\' + camera,
                                                QString::fromStdString(StreamUriValueName(profile)));
    // An empty value counts as not configured, so callers never receive an empty address.
    if (!uri || uri->isEmpty())
        return std::nullopt;
    std::string text;
    for (const QChar c : *uri) {
        // A stream address is plain ASCII; anything else is not one.
        if (c.unicode() > 0x7F)
            return std::nullopt;
        text.push_back(static_cast<char>(c.unicode()));
    }
    return text;
}

} // namespace DORONVIFLibrary
