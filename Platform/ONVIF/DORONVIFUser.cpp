#include "ONVIF/DORONVIFUser.h"

#include <QLoggingCategory>
#include <QString>
#include <QtEndian>

#include "Registry/Registry.h"

namespace DORONVIFLibrary {

namespace {

Q_LOGGING_CATEGORY(onvifLog, "kova.onvif")

namespace Registry = Platform::Registry;

QString FromLatin1(const std::string& text)
{
    return QString::fromLatin1(text.data(), static_cast<qsizetype>(text.size()));
}

// Answers from the settings; the user name and password are kept only to be handed back, never logged.
class SettingsONVIFUser final : public IDORONVIFUser {
public:
    SettingsONVIFUser(std::string address, std::string user, std::string password)
        : _address(std::move(address)),
          _user(std::move(user)),
          _password(std::move(password))
    {
    }

    bool IsConnected() override { return true; }
    int32_t Connect() override { return 0; }
    const std::string& GetUser() override { return _user; }
    const std::string& GetPassword() override { return _password; }

    bool MovePTZ(int32_t action, uint32_t speed, int32_t, int32_t) override
    {
        qCWarning(onvifLog, "PTZ move %d at speed %u failed for camera %s: not supported", action, speed,
                  qUtf8Printable(FromLatin1(_address)));
        return false;
    }

    void SetRelay(uint32_t relay, int32_t state) override
    {
        qCWarning(onvifLog, "Setting relay %u to %d failed for camera %s: not supported", relay, state,
                  qUtf8Printable(FromLatin1(_address)));
    }

    bool GotoPreset(std::string presetToken, uint32_t profile) override
    {
        qCWarning(onvifLog, "Going to preset %s of profile %u failed for camera %s: not supported",
                  qUtf8Printable(FromLatin1(presetToken)), profile, qUtf8Printable(FromLatin1(_address)));
        return false;
    }

    bool GetStreamUri(std::string& uri, uint32_t profile) override
    {
        // The address names a key: one that could climb to another key is not looked up.
        const QString address = FromLatin1(_address);
        if (address.isEmpty() || address.contains(u'\\') || address.contains(u'/'))
            return false;
        std::unique_ptr<Registry::Key> key;
        if (Registry::Key::Open(Registry::Hive::CurrentUser,
                                QString::fromLatin1(CamerasSettingsKey) + u'\\' + address, key) != Registry::Success)
            return false;
        Registry::ValueType type{};
        QByteArray data;
        if (key->QueryValue(QString::fromStdString(StreamUriValueName(profile)), type, data) != Registry::Success ||
            type != Registry::ValueType::String)
            return false;
        std::string text;
        for (qsizetype i = 0; i + 1 < data.size(); i += 2) {
            const char16_t unit = qFromLittleEndian<uint16_t>(data.constData() + i);
            if (unit == 0)
                break;
            // A stream address is plain ASCII; anything else is not one.
            if (unit > 0x7F)
                return false;
            text.push_back(static_cast<char>(unit));
        }
        if (text.empty())
            return false;
        uri = std::move(text);
        return true;
    }

private:
    std::string _address;
    std::string _user;
    std::string _password;
};

} // namespace

std::string StreamUriValueName(uint32_t profile)
{
    return "StreamUri" + std::to_string(profile);
}

std::unique_ptr<IDORONVIFUser> CreateDORONVIFUser(std::string address, std::string user, std::string password)
{
    return std::make_unique<SettingsONVIFUser>(std::move(address), std::move(user), std::move(password));
}

} // namespace DORONVIFLibrary
