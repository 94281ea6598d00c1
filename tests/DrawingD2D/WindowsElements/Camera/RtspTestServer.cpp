#include "RtspTestServer.h"

#include <arpa/inet.h>
#include <netinet/in.h>
#include <signal.h>
#include <sys/socket.h>
#include <unistd.h>

#include <QFile>
#include <QStringList>

namespace TestSupport {

namespace {

// Generous: starting GStreamer the first time loads every plugin.
constexpr int StartWaitMs = 60000;

} // namespace

RtspTestServer::RtspTestServer(const Options& options)
{
    QStringList arguments{QStringLiteral(KOVA_RTSP_TEST_SERVER), QStringLiteral("--log"),
                          _dir.filePath(QStringLiteral("clients.log")), QStringLiteral("--width"),
                          QString::number(options.width), QStringLiteral("--height"), QString::number(options.height)};
    if (!options.user.empty())
        arguments << QStringLiteral("--user") << QString::fromStdString(options.user) << QStringLiteral("--password")
                  << QString::fromStdString(options.password);
    _process.setProcessChannelMode(QProcess::ForwardedErrorChannel);
    _process.start(QStringLiteral(KOVA_SYSTEM_PYTHON), arguments);
    if (!_process.waitForStarted(StartWaitMs))
        return;
    QByteArray output;
    while (!output.contains('\n') && _process.waitForReadyRead(StartWaitMs))
        output += _process.readAll();
    const qsizetype colon = output.lastIndexOf(':');
    if (!output.startsWith("listening on 127.0.0.1:") || colon < 0)
        return;
    _port = static_cast<uint16_t>(output.mid(colon + 1).trimmed().toUInt());
}

RtspTestServer::~RtspTestServer()
{
    if (_process.state() == QProcess::NotRunning)
        return;
    Thaw();
    _process.terminate();
    if (!_process.waitForFinished(10000)) {
        _process.kill();
        _process.waitForFinished(10000);
    }
}

std::string RtspTestServer::Address(const std::string& path) const
{
    return "rtsp://127.0.0.1:" + std::to_string(_port) + path;
}

int RtspTestServer::GetClientCount() const
{
    QFile log(_dir.filePath(QStringLiteral("clients.log")));
    if (!log.open(QIODevice::ReadOnly))
        return 0;
    return static_cast<int>(log.readAll().count('\n'));
}

void RtspTestServer::Kill()
{
    _process.kill();
    _process.waitForFinished(10000);
}

void RtspTestServer::Freeze()
{
    if (_process.processId() > 0)
        ::kill(static_cast<pid_t>(_process.processId()), SIGSTOP);
}

void RtspTestServer::Thaw()
{
    if (_process.processId() > 0)
        ::kill(static_cast<pid_t>(_process.processId()), SIGCONT);
}

uint16_t RtspTestServer::ClosedPort()
{
    const int fd = ::socket(AF_INET, SOCK_STREAM, 0);
    sockaddr_in address{};
    address.sin_family = AF_INET;
    address.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
    socklen_t length = sizeof address;
    uint16_t port = 0;
    if (::bind(fd, reinterpret_cast<sockaddr*>(&address), sizeof address) == 0 &&
        ::getsockname(fd, reinterpret_cast<sockaddr*>(&address), &length) == 0)
        port = ntohs(address.sin_port);
    ::close(fd);
    return port;
}

} // namespace TestSupport
