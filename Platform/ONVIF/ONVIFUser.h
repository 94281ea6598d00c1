#pragma once

#include <cstdint>
#include <memory>
#include <mutex>
#include <optional>
#include <string>
#include <vector>

#include <QString>
#include <QStringList>

#include "ONVIF/DORONVIFUser.h"
#include "ONVIF/SoapClient.h"

namespace DORONVIFLibrary {

// One camera spoken to over ONVIF: the device service at "http://<address>/onvif/device_service" tells the
// media, PTZ and device-IO services (GetServices, or GetCapabilities on cameras without it) and the media
// profiles (GetProfiles); each operation then makes its request. Requests block the calling thread for at
// most the time-out each and go to the configured address only: a service address the camera gives on
// another host or port is asked at the configured one, under its own path. One request at a time per
// camera. Failures are logged with the camera's address, never with its user name or password.
//
// Numbers as the camera service passes them: a media profile is the index into the camera's profiles;
// moves and stops use the first profile with a PTZ configuration (else the first); a speed of 1 to 10 is
// a tenth of the camera's full speed per step (0 counts as 1, more than 10 as 10); a relay is the index
// into the camera's relay outputs.
class ONVIFUser final : public IDORONVIFUser {
public:
    ONVIFUser(std::string address, std::string user, std::string password, int timeoutMs);
    // Over the given client (not null), whatever it speaks to: for the fuzz target of the camera's answers.
    ONVIFUser(std::string address, std::string user, std::string password, std::unique_ptr<SoapClient> client);

    // True when the address names a camera (host, optionally ":port"): the object then takes requests and
    // finds the camera's services itself on the first one, and again after a failure.
    bool IsConnected() override;
    // Finds the camera's services and profiles now; 0, or one of the ConnectResult failures.
    int32_t Connect() override;
    const std::string& GetUser() override { return _user; }
    const std::string& GetPassword() override { return _password; }
    bool MovePTZ(int32_t action, uint32_t speed, int32_t reserved1, int32_t reserved2) override;
    void SetRelay(uint32_t relay, int32_t state) override;
    // A stream address in the settings wins; otherwise the camera's RTP-unicast RTSP address, its host
    // replaced by the configured one when it differs and without any user information.
    bool GetStreamUri(std::string& uri, uint32_t profile) override;
    bool GotoPreset(std::string presetToken, uint32_t profile) override;

private:
    struct Profile {
        QString token;
        bool hasPTZ = false;
    };

    // All with _mutex held.
    int32_t Discover();
    // Also sends again a Stop the camera gave no answer to, before any other operation.
    bool EnsureDiscovered(const char* operation);
    bool SendStop();
    // The request's answer when it is the expected response element; otherwise logs and forgets the services.
    SoapClient::Reply Request(const char* operation, const QString& path, const QString& action, const QString& body,
                              const QString& responseNamespace, const QString& responseName);
    void LogFailure(const char* operation, const QString& detail) const;
    // The path of a service address; an address on another host or port is added to elsewhere.
    QString ServicePath(const QString& xaddr, QStringList& elsewhere) const;
    std::optional<QString> ProfileToken(const char* operation, uint32_t profile);
    std::optional<QString> PTZProfileToken(const char* operation);

    const std::string _address;
    const std::string _user;
    const std::string _password;
    QString _host;
    uint16_t _port = 80;
    bool _usable = false;
    std::unique_ptr<SoapClient> _client;

    std::mutex _mutex;
    bool _discovered = false;
    bool _stopOwed = false; // a Stop went without an answer
    QString _mediaPath;
    QString _ptzPath;
    QString _relayPath;
    QString _relayNamespace;
    std::vector<Profile> _profiles;
    std::optional<std::vector<QString>> _relayTokens;
};

} // namespace DORONVIFLibrary
