#pragma once

#include <cstdint>
#include <functional>
#include <memory>
#include <string>

#include <QByteArray>
#include <QString>

#include "ONVIF/XmlNode.h"

namespace DORONVIFLibrary {

// One SOAP 1.2 request over HTTP/1.1 to one camera, signed with a WS-Security UsernameToken (password
// digest), made on the calling thread with a blocking socket and finished within the time-out whatever the
// camera does. Each call opens its own connection, so calls from several threads never share a socket.
// Neither the password nor the digest appears in any detail text.
class SoapClient {
public:
    enum class Outcome {
        Answered,      // an envelope with a body that is not a fault
        Fault,         // a SOAP fault
        NotAuthorized, // a fault saying so, or HTTP 401
        TimedOut,      // no complete answer within the time-out
        Unreachable,   // no connection, or closed before an answer
        Malformed,     // an answer that is no SOAP envelope, or an HTTP error without one
        TooLong,       // an answer longer than a camera's answers are (1 MB), not read
    };

    struct Reply {
        Outcome outcome = Outcome::Malformed;
        std::unique_ptr<XmlNode> envelope;
        // The body's first element when answered; null otherwise.
        const XmlNode* body = nullptr;
        // Why it failed, for the log.
        QString detail;
    };

    // host and port of the camera; user and password are 8-bit (Latin-1) texts.
    SoapClient(QString host, uint16_t port, std::string user, std::string password, int timeoutMs);
    // Hands every request (the whole HTTP message) to the function instead, and reads what it returns as all
    // the camera sent before closing: for the fuzz target of the camera's answers.
    using Exchange = std::function<QByteArray(const QByteArray& request)>;
    SoapClient(Exchange exchange, std::string user, std::string password);

    // Posts the body (one element, namespaces declared on it) to the path with the SOAP action.
    Reply Call(const QString& path, const QString& action, const QString& body) const;

    // Base64(SHA-1(nonce + created + password)), as the UsernameToken profile fixes it.
    static QByteArray PasswordDigest(const QByteArray& nonce, const QByteArray& created, const QByteArray& password);
    static QString EscapeXml(const QString& text);

    static constexpr const char* SoapNamespace = "http://www.w3.org/2003/05/soap-envelope";

private:
    QByteArray Envelope(const QString& body) const;
    // Sends the request and reads the HTTP answer's body into content; false with the reply failed.
    bool Transfer(const QByteArray& request, int& status, QByteArray& content, Reply& reply) const;

    QString _host;
    uint16_t _port;
    std::string _user;
    std::string _password;
    int _timeoutMs = 0;
    Exchange _exchange;
};

} // namespace DORONVIFLibrary
