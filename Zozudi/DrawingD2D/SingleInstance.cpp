#include "DrawingD2D/SingleInstance.h"
#include "Files/UserFolders.h"

#include <sys/socket.h>
#include <sys/stat.h>
#include <unistd.h>

#include <QByteArray>
#include <QDir>
#include <QFile>
#include <QLocalServer>
#include <QLocalSocket>
#include <QString>
#include <QtEndian>

#include <cstring>

namespace Drawing::Windows {

namespace {

// A command line is at most 32767 units; anything longer is no hand-off.
constexpr uint32_t MaxHandOffBytes = 16 + 2 * 32768;
constexpr int ConnectTimeoutMs = 1000;
// The running instance answers before it opens anything; a hung instance must not hang this start.
constexpr int AnswerTimeoutMs = 10000;

// The peer's user id as the kernel saw it at connect time.
bool PeerIsUser(const QLocalSocket& socket, uint32_t user)
{
    const qintptr descriptor = socket.socketDescriptor();
    ucred credentials{};
    socklen_t length = sizeof credentials;
    return descriptor >= 0 &&
           getsockopt(static_cast<int>(descriptor), SOL_SOCKET, SO_PEERCRED, &credentials, &length) == 0 &&
           length == sizeof credentials && credentials.uid == user;
}

// A folder only this user may enter: another user who made it first, or a link in its place, is refused.
QString PrivateFolder(const QString& path)
{
    const QByteArray native = QFile::encodeName(path);
    mkdir(native.constData(), 0700);
    struct stat info{};
    if (lstat(native.constData(), &info) != 0 || !S_ISDIR(info.st_mode) || info.st_uid != getuid() ||
        (info.st_mode & 077) != 0)
        return QString();
    return path;
}

bool ReadExactly(QLocalSocket& socket, char* out, qint64 count, int timeoutMs)
{
    qint64 done = 0;
    while (done < count) {
        if (socket.bytesAvailable() == 0 && !socket.waitForReadyRead(timeoutMs))
            return false;
        const qint64 got = socket.read(out + done, count - done);
        if (got < 0)
            return false;
        done += got;
    }
    return true;
}

} // namespace

uint32_t CurrentUserId()
{
    return getuid();
}

QString HandOffChannelName()
{
    // The runtime folder belongs to the user alone; the temporary folder is shared, so a folder of our own
    // keeps another user from taking the name first.
    QString folder = QString::fromStdString(Platform::Files::RuntimeFolder());
    if (folder.isEmpty())
        folder = PrivateFolder(QString::fromStdString(Platform::Files::TemporaryFolder()) +
                               QStringLiteral("/kova-%1").arg(getuid()));
    if (folder.isEmpty())
        return QString();
    return folder + u'/' + QString::fromUtf16(ProjectWindowClassName) + QStringLiteral("-%1").arg(getuid());
}

std::vector<uint8_t> MakeHandOffData(const StringBuffer& commandLine)
{
    std::vector<uint8_t> data(HandOffMarker.begin(), HandOffMarker.end());
    const size_t textBytes = (static_cast<size_t>(commandLine.GetLength()) + 1) * sizeof(char16_t);
    data.resize(HandOffMarker.size() + textBytes);
    for (uint32_t i = 0; i <= commandLine.GetLength(); ++i) {
        const char16_t unit = i < commandLine.GetLength() ? commandLine.GetText()[i] : u'\0';
        qToLittleEndian<uint16_t>(unit, data.data() + HandOffMarker.size() + 2 * i);
    }
    return data;
}

bool ParseHandOffData(const uint8_t* data, size_t size, StringBuffer& commandLine)
{
    if (size < HandOffMarker.size() || std::memcmp(data, HandOffMarker.data(), HandOffMarker.size()) != 0)
        return false;
    std::u16string text;
    for (size_t at = HandOffMarker.size(); at + 1 < size; at += 2) {
        const char16_t unit = qFromLittleEndian<uint16_t>(data + at);
        if (unit == u'\0')
            break; // the text ends at its NUL, whatever follows
        text.push_back(unit);
    }
    commandLine = StringBuffer(text.data(), static_cast<uint32_t>(text.size()));
    return true;
}

bool ActivateRunningInstance(const StringBuffer& commandLine, const QString& channel, uint32_t peerUser)
{
    if (channel.isEmpty())
        return false;
    QLocalSocket socket;
    socket.connectToServer(channel);
    if (!socket.waitForConnected(ConnectTimeoutMs))
        return false;
    // The drawing paths go to no one but this user's own instance.
    if (!PeerIsUser(socket, peerUser))
        return false;

    const std::vector<uint8_t> data = MakeHandOffData(commandLine);
    char header[4];
    qToLittleEndian<uint32_t>(static_cast<uint32_t>(data.size()), header);
    socket.write(header, sizeof header);
    socket.write(reinterpret_cast<const char*>(data.data()), static_cast<qint64>(data.size()));
    while (socket.bytesToWrite() > 0) {
        if (!socket.waitForBytesWritten(AnswerTimeoutMs))
            return false;
    }

    char answer[4];
    if (!ReadExactly(socket, answer, sizeof answer, AnswerTimeoutMs))
        return false;
    return qFromLittleEndian<int32_t>(answer) != 0;
}

HandOffListener::HandOffListener(Opener opener, uint32_t peerUser) : _opener(std::move(opener)), _peerUser(peerUser) {}

HandOffListener::~HandOffListener() = default;

bool HandOffListener::Listen(const QString& name)
{
    if (name.isEmpty())
        return false;
    {
        // A live instance answers; a channel left behind by a crashed one does not and is cleared.
        QLocalSocket probe;
        probe.connectToServer(name);
        if (probe.waitForConnected(ConnectTimeoutMs) && PeerIsUser(probe, _peerUser))
            return false;
    }
    QLocalServer::removeServer(name);
    _server = std::make_unique<QLocalServer>();
    _server->setSocketOptions(QLocalServer::UserAccessOption);
    QObject::connect(_server.get(), &QLocalServer::newConnection, [this] { OnNewConnection(); });
    if (!_server->listen(name)) {
        _server.reset();
        return false;
    }
    return true;
}

void HandOffListener::OnNewConnection()
{
    while (QLocalSocket* socket = _server->nextPendingConnection()) {
        QObject::connect(socket, &QLocalSocket::disconnected, socket, &QObject::deleteLater);
        if (!PeerIsUser(*socket, _peerUser)) {
            socket->abort();
            socket->deleteLater();
            continue;
        }
        // Each connection gathers its bytes until the whole message is there, then gets one answer.
        auto buffer = std::make_shared<QByteArray>();
        QObject::connect(socket, &QLocalSocket::readyRead, socket, [this, socket, buffer] {
            buffer->append(socket->readAll());
            if (buffer->size() < 4)
                return;
            const uint32_t size = qFromLittleEndian<uint32_t>(buffer->constData());
            if (size > MaxHandOffBytes) {
                socket->abort();
                return;
            }
            if (static_cast<uint32_t>(buffer->size()) - 4 < size)
                return;
            StringBuffer commandLine;
            const auto* data = reinterpret_cast<const uint8_t*>(buffer->constData()) + 4;
            const bool accepted = ParseHandOffData(data, size, commandLine);
            char answer[4];
            qToLittleEndian<int32_t>(accepted ? 1 : 0, answer);
            socket->write(answer, sizeof answer);
            socket->flush();
            buffer->clear();
            // Opened only after the answer, from the event loop: opening may show a modal dialog.
            if (accepted && _opener) {
                QMetaObject::invokeMethod(
                    _server.get(), [this, commandLine] { _opener(commandLine); }, Qt::QueuedConnection);
            }
        });
    }
}

} // namespace Drawing::Windows
