#pragma once

#include <cstdint>
#include <string>

#include <QProcess>
#include <QTemporaryDir>

namespace TestSupport {

// The loopback RTSP server of tests/tools/rtsp-test-server.py, started for one test: a live test pattern as
// H.264 at /h264 and MJPEG at /mjpeg, optionally behind Basic authentication, with a log of its clients.
class RtspTestServer {
public:
    struct Options {
        std::string user; // empty: no authentication
        std::string password;
        int width = 352;
        int height = 288;
    };

    explicit RtspTestServer(const Options& options);
    RtspTestServer() : RtspTestServer(Options{}) {}
    ~RtspTestServer();

    // False when the server could not start; the test then fails on its first check.
    bool IsListening() const { return _port != 0; }
    uint16_t GetPort() const { return _port; }
    // "rtsp://127.0.0.1:PORT" + path.
    std::string Address(const std::string& path) const;
    // The connections the server accepted so far.
    int GetClientCount() const;
    // Ends the server at once, as a crashed camera would.
    void Kill();
    // Stops and resumes the process: its connections stay open and fall silent.
    void Freeze();
    void Thaw();

    // A loopback port that nothing listens on.
    static uint16_t ClosedPort();

private:
    QTemporaryDir _dir;
    QProcess _process;
    uint16_t _port = 0;
};

} // namespace TestSupport
