/*
 * Sends one SOAP request to a camera over HTTP and sorts the result into a small set of outcomes.
 * Call builds the envelope, with a password digest when a user is set, and hands the whole request
 * to Transfer, which uses a new socket or a supplied exchange function. The bytes received go
 * through ParseHttp, and Call then reads the XML, looks for a fault and points the reply at the
 * answer element. Each failure goes through Fail, so a failed reply never carries a body.
 */
#include "ONVIF/SoapClient.h"

#include <QCryptographicHash>
#include <QDateTime>
#include <QDeadlineTimer>
#include <QRandomGenerator>
#include <QTcpSocket>

#include <array>

namespace DORONVIFLibrary {

namespace {

// Requests go out under SoapNamespace; this older one is only recognised in answers.
constexpr const char* Soap11Namespace = "http://schemas.xmlsoap.org/soap/envelope/";
constexpr const char* WsseNamespace =
    "http://docs.oasis-open.org/wss/2004/01/oasis-200401-wss-wssecurity-secext-1.0.xsd";
constexpr const char* WsuNamespace =
    "http://docs.oasis-open.org/wss/2004/01/oasis-200401-wss-wssecurity-utility-1.0.xsd";
constexpr const char* PasswordDigestType =
    "http://docs.oasis-open.org/wss/2004/01/oasis-200401-wss-username-token-profile-1.0#PasswordDigest";
constexpr const char* Base64BinaryType =
    "http://docs.oasis-open.org/wss/2004/01/oasis-200401-wss-soap-message-security-1.0#Base64Binary";

// A camera's answers are a few kilobytes; a longer one is refused rather than read on.
constexpr qsizetype MaxAnswerBytes = 1 << 20;

// Incomplete is the one result that makes Transfer read on; the other three end the exchange.
enum class Parse { Incomplete, Complete, Bad, TooLong };

struct HttpAnswer {
    int status = 0;
    QByteArray content;
    QString error;
};

// Never returns a negative number, because Qt's wait functions take -1 as waiting without limit.
// The upper bound keeps the value within an int.
int Remaining(const QDeadlineTimer& deadline)
{
    const qint64 left = deadline.remainingTime();
    return left <= 0 ? 0 : static_cast<int>(std::min<qint64>(left, 1 << 30));
}

// Decodes a chunked body; Incomplete until the last chunk arrived.
Parse Unchunk(const QByteArray& data, qsizetype at, QByteArray& content)
{
    // Starts from nothing on each call, since the caller passes all the data received so far and
    // not just the new part.
    content.clear();
    for (;;) {
        const qsizetype lineEnd = data.indexOf("\r\n", at);
        if (lineEnd < 0)
            return Parse::Incomplete;
        QByteArray sizeText = data.mid(at, lineEnd - at);
        // A chunk size may be followed by extensions after a semicolon: "1a;x=1" is read as
        // hexadecimal 1a, 26 bytes.
        if (const qsizetype semicolon = sizeText.indexOf(';'); semicolon >= 0)
            sizeText.truncate(semicolon);
        bool ok = false;
        const qlonglong size = sizeText.trimmed().toLongLong(&ok, 16);
        if (!ok || size < 0)
            return Parse::Bad;
        // Checked before the size is used in a sum or a cast, which keeps the arithmetic below far
        // from overflow.
        if (size > MaxAnswerBytes)
            return Parse::TooLong;
        at = lineEnd + 2;
        if (size == 0)
            return Parse::Complete; // trailers are not needed
        // The two extra bytes are the line end after the chunk's data. For a chunk of 4 bytes
        // whose data starts at 3, nine bytes must have arrived, and the next size line starts at
        // 9.
        if (data.size() < at + size + 2)
            return Parse::Incomplete;
        content.append(data.constData() + at, static_cast<qsizetype>(size));
        at += size + 2;
    }
}

// Reads the status, headers and body of an HTTP/1.x answer as far as it arrived.
Parse ParseHttp(const QByteArray& data, bool closed, HttpAnswer& answer)
{
    const qsizetype headEnd = data.indexOf("\r\n\r\n");
    if (headEnd < 0)
        return closed ? Parse::Bad : Parse::Incomplete;
    // Splitting at the line feed leaves a carriage return on each line; the trimmed calls remove
    // it.
    const QList<QByteArray> lines = data.left(headEnd).split('\n');
    const QList<QByteArray> statusLine = lines.front().trimmed().split(' ');
    bool ok = false;
    if (statusLine.size() < 2 || !statusLine[0].startsWith("HTTP/1."))
        return Parse::Bad;
    answer.status = statusLine[1].toInt(&ok);
    if (!ok)
        return Parse::Bad;
    // -1 stands for no Content-Length, as 0 is a valid length.
    qlonglong length = -1;
    bool chunked = false;
    for (qsizetype i = 1; i < lines.size(); ++i) {
        const qsizetype colon = lines[i].indexOf(':');
        if (colon < 0)
            continue;
        const QByteArray name = lines[i].left(colon).trimmed().toLower();
        const QByteArray value = lines[i].mid(colon + 1).trimmed();
        if (name == "content-length") {
            length = value.toLongLong(&ok);
            if (!ok || length < 0)
                return Parse::Bad;
            // Refused from the header alone, before the body has arrived.
            if (length > MaxAnswerBytes)
                return Parse::TooLong;
        } else if (name == "transfer-encoding" && value.toLower().contains("chunked")) {
            chunked = true;
        }
    }
    const qsizetype bodyStart = headEnd + 4;
    // Chunked coding wins over a Content-Length given beside it, as HTTP/1.1 demands.
    if (chunked) {
        const Parse parsed = Unchunk(data, bodyStart, answer.content);
        return parsed == Parse::Incomplete && closed ? Parse::Bad : parsed;
    }
    if (length >= 0) {
        // With a length of 5 and 3 bytes there, the answer is Incomplete on an open connection and
        // Bad on a closed one. Bytes beyond the length are left out of the content.
        if (data.size() - bodyStart < length)
            return closed ? Parse::Bad : Parse::Incomplete;
        answer.content = data.mid(bodyStart, static_cast<qsizetype>(length));
        return Parse::Complete;
    }
    // Neither length nor chunks: the answer ends with the connection.
    if (!closed)
        return Parse::Incomplete;
    answer.content = data.mid(bodyStart);
    return Parse::Complete;
}

bool IsSoapNamespace(const QString& ns)
{
    return ns == QLatin1String(SoapClient::SoapNamespace) || ns == QLatin1String(Soap11Namespace);
}

// Code, subcode and reason of a fault, kept short: the text comes from the camera.
QString FaultText(const XmlNode& fault)
{
    // Looks for the children in the fault's own namespace, so the envelope's version need not be
    // passed in.
    const QString ns = fault.namespaceUri;
    QString code, subcode, reason;
    if (const XmlNode* codeNode = fault.Child(ns, QStringLiteral("Code"))) {
        code = codeNode->ChildText(ns, QStringLiteral("Value"));
        if (const XmlNode* sub = codeNode->Child(ns, QStringLiteral("Subcode")))
            subcode = sub->ChildText(ns, QStringLiteral("Value"));
    }
    if (const XmlNode* reasonNode = fault.Child(ns, QStringLiteral("Reason")))
        reason = reasonNode->ChildText(ns, QStringLiteral("Text"));
    // SOAP 1.1 names them differently.
    if (code.isEmpty())
        code = fault.ChildText({}, QStringLiteral("faultcode"));
    if (reason.isEmpty())
        reason = fault.ChildText({}, QStringLiteral("faultstring"));
    QString text = QStringLiteral("SOAP fault %1").arg(code.isEmpty() ? QStringLiteral("(no code)") : code);
    // Call searches this text for "NotAuthorized", which cameras commonly give as the subcode.
    // Without the subcode such a refusal would be reported as a plain fault.
    if (!subcode.isEmpty())
        text += u' ' + subcode;
    if (!reason.isEmpty())
        text += QStringLiteral(": ") + reason.left(200);
    return text;
}

QString TooLongText()
{
    return QStringLiteral("the answer is longer than %1 bytes").arg(MaxAnswerBytes);
}

// Sets the outcome and drops the parsed tree together with the pointer into it. The detail must be
// a text of its own, not something that refers to the tree freed here.
void Fail(SoapClient::Reply& reply, SoapClient::Outcome outcome, QString detail)
{
    reply.outcome = outcome;
    reply.envelope.reset();
    reply.body = nullptr;
    reply.detail = std::move(detail);
}

} // namespace

SoapClient::SoapClient(QString host, uint16_t port, std::string user, std::string password, int timeoutMs)
    : _host(std::move(host)),
      _port(port),
      _user(std::move(user)),
      _password(std::move(password)),
      _timeoutMs(timeoutMs)
{
}

// Replaces the socket with a function that takes the request bytes and returns the whole answer.
// Host and port then serve only for the Host header, and no time-out applies.
SoapClient::SoapClient(Exchange exchange, std::string user, std::string password)
    : _host(QStringLiteral("127.0.0.1")),
      _port(80),
      _user(std::move(user)),
      _password(std::move(password)),
      _exchange(std::move(exchange))
{
}

// Base64 of the SHA-1 over nonce, creation time and password, in this order, as the WS-Security
// UsernameToken profile lays down. The nonce goes in as raw bytes, not in its Base64 form.
QByteArray SoapClient::PasswordDigest(const QByteArray& nonce, const QByteArray& created, const QByteArray& password)
{
    QCryptographicHash sha1(QCryptographicHash::Sha1);
    sha1.addData(nonce);
    sha1.addData(created);
    sha1.addData(password);
    return sha1.result().toBase64();
}

QString SoapClient::EscapeXml(const QString& text)
{
    // toHtmlEscaped leaves the apostrophe alone, so it is replaced afterwards. Done first, the
    // ampersand of its entity would itself be escaped.
    return text.toHtmlEscaped().replace(u'\'', QStringLiteral("&apos;"));
}

QByteArray SoapClient::Envelope(const QString& body) const
{
    QByteArray envelope = QByteArrayLiteral("<?xml version=\"1.0\" encoding=\"UTF-8\"?>") +
                          "<s:Envelope xmlns:s=\"" + SoapNamespace + "\">";
    // Without a user name the camera is asked without a token, as cameras open to anybody expect.
    if (!_user.empty()) {
        // Four 32-bit numbers make a nonce of 16 bytes, drawn anew for each envelope.
        std::array<quint32, 4> random{};
        QRandomGenerator::system()->fillRange(random.data(), random.size());
        const QByteArray nonce(reinterpret_cast<const char*>(random.data()), sizeof(random));
        // The same text goes into the digest and into the Created element. The camera computes the
        // digest from what it receives, so the two must agree to the last character.
        const QByteArray created = QDateTime::currentDateTimeUtc().toString(Qt::ISODateWithMs).toLatin1();
        // The camera keeps its password as Unicode text: the 8-bit password is hashed as its UTF-8.
        const QByteArray password =
            QString::fromLatin1(_password.data(), static_cast<qsizetype>(_password.size())).toUtf8();
        // The header carries the nonce in Base64, while the digest above was made from its raw
        // bytes; the camera decodes it before hashing.
        envelope += QByteArrayLiteral("<s:Header><wsse:Security s:mustUnderstand=\"1\" xmlns:wsse=\"") +
                    WsseNamespace + "\" xmlns:wsu=\"" + WsuNamespace + "\"><wsse:UsernameToken><wsse:Username>" +
                    EscapeXml(QString::fromLatin1(_user.data(), static_cast<qsizetype>(_user.size()))).toUtf8() +
                    "</wsse:Username><wsse:Password Type=\"" + PasswordDigestType + "\">" +
                    PasswordDigest(nonce, created, password) + "</wsse:Password><wsse:Nonce EncodingType=\"" +
                    Base64BinaryType + "\">" + nonce.toBase64() + "</wsse:Nonce><wsu:Created>" + created +
                    "</wsu:Created></wsse:UsernameToken></wsse:Security></s:Header>";
    }
    envelope += "<s:Body>" + body.toUtf8() + "</s:Body></s:Envelope>";
    return envelope;
}

// Returns true with status and content filled in, whatever the HTTP status is. On false the reply
// already holds the outcome and its text, and the caller just passes it on.
bool SoapClient::Transfer(const QByteArray& request, int& status, QByteArray& content, Reply& reply) const
{
    HttpAnswer answer;
    if (_exchange) {
        const QByteArray received = _exchange(request);
        if (received.isEmpty()) {
            Fail(reply, Outcome::Unreachable, QStringLiteral("the camera closed the connection without an answer"));
            return false;
        }
        // An exchange hands over everything at once, so the connection counts as closed and
        // ParseHttp cannot answer Incomplete.
        const Parse parsed = received.size() > MaxAnswerBytes ? Parse::TooLong : ParseHttp(received, true, answer);
        if (parsed == Parse::TooLong) {
            Fail(reply, Outcome::TooLong, TooLongText());
            return false;
        }
        if (parsed != Parse::Complete) {
            Fail(reply, Outcome::Malformed, QStringLiteral("the answer is no HTTP answer"));
            return false;
        }
        status = answer.status;
        content = answer.content;
        return true;
    }

    // One deadline covers connecting, sending and receiving. With 3000 ms, a connection that took
    // 1000 leaves 2000 for the rest.
    const QDeadlineTimer deadline(_timeoutMs);
    QTcpSocket socket;
    socket.connectToHost(_host, _port);
    if (!socket.waitForConnected(Remaining(deadline))) {
        if (socket.error() == QAbstractSocket::SocketTimeoutError || deadline.hasExpired())
            Fail(reply, Outcome::TimedOut, QStringLiteral("no connection within %1 ms").arg(_timeoutMs));
        else
            Fail(reply, Outcome::Unreachable, QStringLiteral("no connection (%1)").arg(socket.errorString()));
        return false;
    }
    socket.write(request);
    // write only fills the socket's buffer; the loop waits until all of it has been handed to the
    // system.
    while (socket.bytesToWrite() > 0)
        if (!socket.waitForBytesWritten(Remaining(deadline))) {
            if (deadline.hasExpired())
                Fail(reply, Outcome::TimedOut,
                     QStringLiteral("the request was not taken within %1 ms").arg(_timeoutMs));
            else
                Fail(reply, Outcome::Unreachable, QStringLiteral("the connection closed while sending"));
            return false;
        }

    QByteArray data;
    for (;;) {
        // A wait that fails for another reason than time means that the connection has ended. A
        // time-out must not count as closed, or a slow answer would be taken for a broken one.
        const bool closed = !socket.waitForReadyRead(Remaining(deadline)) &&
                            socket.error() != QAbstractSocket::SocketTimeoutError && !deadline.hasExpired();
        // Read even after a close, since the last bytes may have arrived with it.
        data += socket.readAll();
        // The limit covers all bytes received, headers and chunk sizes included, so the buffer
        // stops growing even if the headers never end.
        const Parse parsed = data.size() > MaxAnswerBytes ? Parse::TooLong : ParseHttp(data, closed, answer);
        if (parsed == Parse::Complete)
            break;
        if (parsed == Parse::TooLong) {
            Fail(reply, Outcome::TooLong, TooLongText());
            return false;
        }
        if (parsed == Parse::Bad) {
            // Nothing received at all is Unreachable, a broken answer is Malformed. ONVIFUser
            // depends on the difference: a Stop is sent again only when no answer came.
            if (data.isEmpty())
                Fail(reply, Outcome::Unreachable, QStringLiteral("the camera closed the connection without an answer"));
            else
                Fail(reply, Outcome::Malformed, QStringLiteral("the answer is no HTTP answer"));
            return false;
        }
        // Comes after parsing, so an answer completed by the last read is still taken when the
        // time has just run out.
        if (deadline.hasExpired()) {
            Fail(reply, Outcome::TimedOut, QStringLiteral("no complete answer within %1 ms").arg(_timeoutMs));
            return false;
        }
    }
    status = answer.status;
    content = std::move(answer.content);
    return true;
}

SoapClient::Reply SoapClient::Call(const QString& path, const QString& action, const QString& body) const
{
    Reply reply;
    const QByteArray content = Envelope(body);
    // A colon in the host marks an IPv6 address, which needs brackets so that its colons are not
    // mixed up with the one before the port.
    const QString hostHeader = _host.contains(u':') ? u'[' + _host + u']' : _host;
    // SOAP 1.2 carries the action as a parameter of the content type. The length counts the bytes
    // of the UTF-8 content, not its characters, and "Connection: close" lets an answer without a
    // stated length end with the connection.
    const QByteArray request = "POST " + path.toUtf8() + " HTTP/1.1\r\nHost: " + hostHeader.toUtf8() + ':' +
                               QByteArray::number(_port) +
                               "\r\nContent-Type: application/soap+xml; charset=utf-8; action=\"" + action.toUtf8() +
                               "\"\r\nContent-Length: " + QByteArray::number(content.size()) +
                               "\r\nConnection: close\r\n\r\n" + content;
    HttpAnswer answer;
    if (!Transfer(request, answer.status, answer.content, reply))
        return reply;

    // Handled before the XML is read, as a 401 often comes with an HTML page or no content, which
    // would otherwise be reported as malformed.
    if (answer.status == 401) {
        Fail(reply, Outcome::NotAuthorized, QStringLiteral("HTTP status 401"));
        return reply;
    }
    QString error;
    reply.envelope = XmlNode::Parse(answer.content, error);
    const XmlNode* envelope = reply.envelope.get();
    const XmlNode* soapBody = nullptr;
    // The status is not looked at yet, because SOAP faults usually arrive with 400 or 500 and
    // their text says more than the number does.
    if (envelope != nullptr && envelope->name == u"Envelope" && IsSoapNamespace(envelope->namespaceUri))
        soapBody = envelope->Child(envelope->namespaceUri, QStringLiteral("Body"));
    if (soapBody == nullptr) {
        Fail(reply, Outcome::Malformed,
             QStringLiteral("HTTP status %1 without a SOAP envelope%2")
                 .arg(answer.status)
                 .arg(error.isEmpty() ? QString() : QStringLiteral(": ") + error));
        return reply;
    }
    if (const XmlNode* fault = soapBody->Child(envelope->namespaceUri, QStringLiteral("Fault"))) {
        // Must be taken before Fail, which frees the tree that fault points into.
        const QString text = FaultText(*fault);
        Fail(reply, text.contains(QLatin1String("NotAuthorized")) ? Outcome::NotAuthorized : Outcome::Fault, text);
        return reply;
    }
    // Reached only without a fault, so another status than 200 counts as malformed here even if
    // the Body has content.
    if (answer.status != 200 || soapBody->children.empty()) {
        Fail(reply, Outcome::Malformed, QStringLiteral("HTTP status %1 with an empty answer").arg(answer.status));
        return reply;
    }
    reply.outcome = Outcome::Answered;
    // Points at the first child of the Body, inside the tree owned by reply.envelope, so it can be
    // used only as long as the envelope is kept.
    reply.body = soapBody->children.front().get();
    return reply;
}

} // namespace DORONVIFLibrary
